// How lumetta-convert tells what the reading of one INPUT found: warnings
// in the order of their lines, each kind of slip once with how many lines
// had it, the repairs under -v, and for --check every place where the file
// is not well formed, as the reading finds them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "run_options.h"  // RecordReading
#include "srt/reading_notes.h"

class ReadingReport : public ReadingNotes {
public:
    // For a conversion that reads as `reading` says: by content, warnings
    // and the repairs under -v listed at the end (Finish); by position
    // (--strict), the first place where it gets out of step. `name` as
    // messages name the INPUT; `beforeWarning` clears the way for a warning
    // on standard error (a progress bar).
    ReadingReport(std::string name, RecordReading reading, bool verbose, std::function<void()> beforeWarning = {})
        : name_(std::move(name)), reading_(reading), verbose_(verbose), beforeWarning_(std::move(beforeWarning)) {}
    // For --check: every note, in the order of the lines, on standard
    // output as it comes, whichever reading made it.
    static ReadingReport ForCheck(std::string name) {
        ReadingReport report(std::move(name), RecordReading::ByContent, false);
        report.check_ = true;
        return report;
    }

    void Note(ReadingNote note, std::int64_t line, std::string_view detail) override;
    // --check tells them; a conversion lists them under -v.
    bool WantsRemarks() const override { return check_ || (reading_ == RecordReading::ByContent && verbose_); }
    // After the run: the slips and, under -v, the repairs (by content), or
    // the places not yet printed (--check).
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
    RecordReading reading_;
    bool check_ = false;
    bool verbose_;
    std::function<void()> beforeWarning_;
    bool notedAny_ = false;
    bool outOfStepTold_ = false;
    void PrintChecked(std::size_t count);
    void PrintPlace(const Place& place, bool warning);
    void Counted(ReadingNote note, std::int64_t line, std::string_view detail);
    void Pending(ReadingNote note, std::int64_t line, std::string_view detail);

    // --check: the places of the last few lines, printed in the order of
    // their lines once the reading is past them. By content: the first place
    // of each kind of slip or repair, counted.
    std::vector<Place> places_;
    std::int64_t furthestLine_ = 0;
    // By content, the warnings of their own not yet printed.
    std::vector<Place> pending_;
};
