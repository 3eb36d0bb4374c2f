#include "srt_line_kinds.h"

#include <cstddef>
#include <cstdint>

#include "ascii_digit.h"
#include "time_line.h"

namespace {

// Reads the time line's text from `at`, keeping its place.
class TimeText {
public:
    explicit TimeText(std::string_view line) : line_(line) {}

    void SkipSpaces() {
        while (at_ < line_.size() && IsSpaceOrTab(line_[at_])) ++at_;
    }
    // From `least` to `most` digits, as a whole number.
    bool Number(std::size_t least, std::size_t most, std::uint32_t& value) {
        std::size_t count = 0;
        value = 0;
        while (at_ < line_.size() && IsDigit(line_[at_]) && count < most) {
            value = value * 10 + static_cast<std::uint32_t>(line_[at_++] - '0');
            ++count;
        }
        return count >= least && !(at_ < line_.size() && IsDigit(line_[at_]));
    }
    bool Take(char c) {
        if (at_ < line_.size() && line_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    // A point or an exponent right after the last number, which the scan
    // would read on: that line is not taken.
    bool ContinuesNumber() const {
        return at_ < line_.size() && (line_[at_] == '.' || line_[at_] == 'e' || line_[at_] == 'E');
    }
    bool TakeArrow() { return Take('-') && Take('-') && Take('>'); }
    // hours:minutes:seconds, then the milliseconds after ",", "." or ":",
    // or none.
    bool Time(std::uint32_t* time) {
        if (!Number(1, 5, time[0]) || !Take(':') || !Number(1, 2, time[1]) || !Take(':') ||
            !Number(1, 2, time[2]))
            return false;
        time[3] = 0;
        if (Take(',') || Take('.') || Take(':')) return Number(1, 3, time[3]);
        return true;
    }

private:
    std::string_view line_;
    std::size_t at_ = 0;
};

}  // namespace

bool IsBlankLineByScan(std::string_view line) {
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (IsSpaceOrTab(line[i])) continue;
        if (line[i] == '\xC2' && i + 1 < line.size() && line[i + 1] == '\xA0') {
            ++i;
            continue;
        }
        return false;
    }
    return true;
}

bool IsCounterLineByScan(std::string_view line) {
    std::size_t i = 0;
    while (i < line.size() && IsSpaceOrTab(line[i])) ++i;
    const std::size_t digits = i;
    while (i < line.size() && IsDigit(line[i])) ++i;
    if (i == digits) return false;
    while (i < line.size() && IsSpaceOrTab(line[i])) ++i;
    return i == line.size();
}

TimeShape ReadTimeLineByContent(std::string_view line, WholeTimeFields& whole) {
    if (ReadUsualTimeLine(line, whole)) return TimeShape::Usual;
    WholeTimeFields read;
    TimeText text(line);
    text.SkipSpaces();
    if (!text.Time(&read[0])) return TimeShape::None;
    text.SkipSpaces();
    if (!text.TakeArrow()) return TimeShape::None;
    text.SkipSpaces();
    if (!text.Time(&read[4]) || text.ContinuesNumber()) return TimeShape::None;
    whole = read;
    return TimeShape::Other;
}
