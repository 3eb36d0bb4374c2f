// How lumetta-convert tells what the reading of one INPUT found: warnings
// as they come, each kind of slip once with how many lines had it, the
// repairs under -v, and for --check every place where the file is not
// well formed, as the reading finds them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "srt/reading_notes.h"

class ReadingReport : public ReadingNotes {
public:
    enum class Use {
        Convert,  // read by content: warnings at once, repairs listed at the end under -v
        Strict,   // read by position: the first place where it gets out of step
        Check,    // every note, in the order of the lines, on standard output as it comes
    };
    // `name` as messages name the INPUT; `beforeWarning` clears the way
    // for a warning on standard error (a progress bar).
    ReadingReport(std::string name, Use use, bool verbose, std::function<void()> beforeWarning = {})
        : name_(std::move(name)), use_(use), verbose_(verbose), beforeWarning_(std::move(beforeWarning)) {}

    void Note(ReadingNote note, std::int64_t line, std::string_view detail) override;
    // --check tells them; a conversion lists them under -v.
    bool WantsRemarks() const override { return use_ == Use::Check || (use_ == Use::Convert && verbose_); }
    // After the run: the slips and, under -v, the repairs (Convert), or the
    // places not yet printed (Check).
    void Finish();
    // Whether anything but a remark on odd times was noted (Check: the
    // file is not well formed).
    bool NotedAny() const { return notedAny_; }

private:
    struct Place {
        std::int64_t line;
        std::string text;
        ReadingNote note;
        std::int64_t times;
    };

    // "PROGRAM: FILE:LINE: text" on standard error, at once.
    void Warn(std::int64_t line, const std::string& text);

    std::string name_;
    Use use_;
    bool verbose_;
    std::function<void()> beforeWarning_;
    bool notedAny_ = false;
    bool outOfStepTold_ = false;
    void PrintChecked(std::size_t count);
    void Counted(ReadingNote note, std::int64_t line, std::string_view detail);

    // Check: the places of the last few lines, printed in the order of
    // their lines once the reading is past them. Convert: the first place
    // of each kind of slip or repair, counted.
    std::vector<Place> places_;
    std::int64_t furthestLine_ = 0;
};
