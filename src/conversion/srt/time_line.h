// The time line of a record into its eight fields, as the C library's
// sscanf reads the pattern "%f:%f:%f,%f --> %f:%f:%f,%f\n".
#pragma once

#include <string>
#include <string_view>

#include "frames/time_codes.h"  // TimeFields, WholeTimeFields

// Scans `text` (NUL-terminated) like "%f:%f:%f,%f --> %f:%f:%f,%f\n".
// Fields from the first mismatch on keep their values. Returns the number of
// fields stored, or -1 when the text ended before the first number.
int ScanTimeLine(const char* text, TimeFields& fields);

// The usual time line, "HH:MM:SS,mmm --> HH:MM:SS,mmm" with one to four
// hour digits (the same number at both ends), read in place without a
// NUL-terminated copy; matched sixteen bytes at a time with SSE2. Stores
// the eight fields ScanTimeLine would store, as the whole numbers they are,
// and gives true; false, nothing stored, for any other line.
bool ReadUsualTimeLine(std::string_view line, WholeTimeFields& whole);
// The same by the position-by-position match alone, which is what a build
// without SSE2 (the 32-bit Windows program) runs; for the tests.
bool ReadUsualTimeLinePortably(std::string_view line, WholeTimeFields& whole);

// The fields of a run's time lines. A line that the scan matches only in
// part leaves the rest of them as the lines before left them.
class TimeLineFields {
public:
    explicit TimeLineFields(const TimeFields& first = TimeFields{}) : fields_(first) {}

    // The frames at `rate` of a line as read (no NUL after it), from its
    // fields as the line leaves them: the usual line's by ReadUsualTimeLine,
    // straight from its whole fields into the integer frames; any other
    // line's by ScanTimeLine over a NUL-terminated copy.
    void ReadFrames(std::string_view line, const WholeTimeRate& rate, std::int32_t& startFrame,
                    std::int32_t& endFrame) {
        Read(line);
        if (wholeIsLatest_)
            FramesOfWholeTimeLine(whole_, rate, startFrame, endFrame);
        else
            FramesOfTimeLine(fields_, rate, startFrame, endFrame);
    }
    // The fields alone, the same way.
    void Read(std::string_view line);
    // Whether the last line was the usual one (else the scan read it).
    bool LastReadAsUsual() const { return wholeIsLatest_; }

    const WholeTimeFields& Whole() const { return whole_; }
    // How many fields the last line's scan stored (8 for a usual line).
    int LastStored() const { return wholeIsLatest_ ? 8 : lastStored_; }
    TimeFields Fields() const;

private:
    void Scan(std::string_view line);

    // The usual line's fields stay whole numbers until a later line needs
    // them as floats: most runs never do.
    TimeFields fields_;
    WholeTimeFields whole_{};
    bool wholeIsLatest_ = false;
    int lastStored_ = 0;  // by the scan
    std::string copy_;
};
