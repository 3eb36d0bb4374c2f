#include "srt/srt_line_kinds.h"

#include <cstddef>
#include <algorithm>
#include <cstdint>

#include "ascii_digit.h"
#include "srt/time_arrow.h"
#include "srt/time_line.h"

namespace {

bool IsDigitOrO(char c) { return IsDigit(c) || c == 'O' || c == 'o'; }
bool IsMillisecondsSeparator(char c) { return c == ',' || c == '.' || c == ';'; }
bool IsTimeSeparator(char c) { return c == ':' || IsMillisecondsSeparator(c); }

// Reads a time line's text from `at`, keeping its place.
class TimeText {
public:
    explicit TimeText(std::string_view line) : line_(line) {}

    bool AtEnd() const { return at_ == line_.size(); }
    char Next() const { return AtEnd() ? '\0' : line_[at_]; }
    // Whether any blank was passed over.
    bool SkipSpaces() {
        const std::size_t from = at_;
        while (at_ < line_.size() && IsSpaceOrTab(line_[at_])) ++at_;
        return at_ != from;
    }
    bool Take(char c) {
        if (Next() != c || AtEnd()) return false;
        ++at_;
        return true;
    }
    // An arrow (time_arrow.h); `usual` whether it is "-->".
    bool TakeArrow(bool& usual) {
        const std::size_t length = ArrowLengthAt(line_, at_);
        if (length == 0) return false;
        usual = line_.substr(at_, length) == "-->";
        at_ += length;
        return true;
    }
    // A time, by the rule in the header, into `time` (four fields);
    // `count` how many fields before the milliseconds it wrote (2 or 3).
    bool Time(std::uint32_t* time, bool& negative, int& count, unsigned& slips) {
        fieldIndex_ = 0;
        negative = Take('-');
        std::uint32_t fields[4];
        std::size_t widths[4];
        count = 0;
        for (;;) {
            if (count == 4 || !Field(fields[count], widths[count], slips)) return false;
            ++count;
            if (Next() != ':' || !TakeSeparator(slips)) break;
        }
        std::uint32_t milliseconds = 0;
        std::size_t millisecondDigits = 3;
        const char separator = Next();
        if (IsMillisecondsSeparator(separator) && TakeSeparator(slips)) {
            if (count < 2 || count > 3) return false;
            if (separator != ',') slips |= kSeparatorSlip;
            Milliseconds(milliseconds, millisecondDigits, slips);
        } else if (count == 4) {
            slips |= kSeparatorSlip;  // ":" before the milliseconds
            --count;
            milliseconds = FirstDigits(fieldText_[3]);
            millisecondDigits = widths[3];
        } else if (count >= 2) {
            slips |= kNoMillisecondsSlip;
        } else {
            return false;
        }
        if (count == 2) slips |= kNoHoursSlip;
        if (millisecondDigits != 3 || widths[count - 1] != 2 || (count == 3 && widths[1] != 2)) slips |= kWidthSlip;
        time[0] = count == 3 ? fields[0] : 0;
        time[1] = fields[count - 2];
        time[2] = fields[count - 1];
        time[3] = milliseconds;
        return true;
    }

private:
    // The separator at the place, and the blanks after it, when a digit
    // (or O) follows them; else nothing is taken.
    bool TakeSeparator(unsigned& slips) {
        std::size_t after = at_ + 1;
        while (after < line_.size() && IsSpaceOrTab(line_[after])) ++after;
        if (after == line_.size() || !IsDigitOrO(line_[after])) return false;
        if (after != at_ + 1) slips |= kSpaceSlip;
        at_ = after;
        return true;
    }
    // Digits (or O), as a whole number that fits 32 bits.
    bool Field(std::uint32_t& value, std::size_t& width, unsigned& slips) {
        const std::size_t from = at_;
        std::uint64_t number = 0;
        while (at_ < line_.size() && IsDigitOrO(line_[at_])) {
            const char c = line_[at_++];
            if (!IsDigit(c)) slips |= kLetterOSlip;
            number = number * 10 + (IsDigit(c) ? static_cast<std::uint64_t>(c - '0') : 0);
            if (number > UINT32_MAX) return false;
        }
        width = at_ - from;
        fieldText_[std::min<std::size_t>(fieldIndex_++, 3)] = line_.substr(from, width);
        value = static_cast<std::uint32_t>(number);
        return width > 0;
    }
    // Up to three digits as written; the rest, a finer fraction, dropped.
    static std::uint32_t FirstDigits(std::string_view digits) {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < digits.size() && i < 3; ++i)
            value = value * 10 + (IsDigit(digits[i]) ? static_cast<std::uint32_t>(digits[i] - '0') : 0);
        return value;
    }
    void Milliseconds(std::uint32_t& value, std::size_t& width, unsigned& slips) {
        const std::size_t from = at_;
        while (at_ < line_.size() && IsDigitOrO(line_[at_])) {
            if (!IsDigit(line_[at_])) slips |= kLetterOSlip;
            ++at_;
        }
        width = at_ - from;
        value = FirstDigits(line_.substr(from, width));
    }

    std::string_view line_;
    std::size_t at_ = 0;
    std::string_view fieldText_[4];
    std::size_t fieldIndex_ = 0;
};

// One side of an arrow that looks like a time, read or not: a word that
// begins with a digit (or a minus, or O), and holds at least two digits,
// a ":" and another of the separators ":" "," "." ";" (a number such as
// "1,000,000", a date or an address has no colon).
bool LooksLikeTime(std::string_view word) {
    if (word.starts_with('-')) word.remove_prefix(1);
    if (word.empty() || !IsDigitOrO(word[0])) return false;
    int digits = 0, separators = 0, colons = 0;
    for (char c : word) {
        digits += IsDigit(c);
        separators += IsTimeSeparator(c);
        colons += c == ':';
    }
    return digits >= 2 && separators >= 2 && colons >= 1;
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsSpaceOrTab(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpaceOrTab(text.back())) text.remove_suffix(1);
    return text;
}

// Two words that look like times around an arrow, the first word being
// the line's first: a time line whatever its times hold.
bool ShapedLikeTimeLine(std::string_view line) {
    const ArrowPlace arrow = FindArrow(line);
    if (!arrow.Found()) return false;
    const std::string_view before = Trimmed(line.substr(0, arrow.at));
    std::string_view after = Trimmed(line.substr(arrow.at + arrow.length));
    for (std::size_t i = 0; i < after.size(); ++i) {
        if (IsSpaceOrTab(after[i])) {
            after = after.substr(0, i);
            break;
        }
    }
    for (char c : before)
        if (IsSpaceOrTab(c)) return false;
    return LooksLikeTime(before) && LooksLikeTime(after);
}

}  // namespace

bool HoldsArrow(std::string_view line) { return FindArrow(line).Found(); }

bool IsBlankLineByScan(std::string_view line) {
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (IsSpaceOrTab(line[i])) continue;
        if (line[i] == '\xA0') continue;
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

TimeShape ReadOtherTimeLine(std::string_view line, SubtitleTimes& times, unsigned& slips) {
    slips = 0;
    SubtitleTimes read;
    unsigned startSlips = 0, endSlips = 0;
    TimeText text(line);
    text.SkipSpaces();
    bool startNegative = false, endNegative = false, usualArrow = false;
    int startFields = 0, endFields = 0;
    bool readable = text.Time(&read.whole[0], startNegative, startFields, startSlips);
    const bool blankBefore = readable && text.SkipSpaces();
    readable = readable && text.TakeArrow(usualArrow);
    const bool blankAfter = readable && text.SkipSpaces();
    readable = readable && text.Time(&read.whole[4], endNegative, endFields, endSlips);
    // What follows the end time must not go on with it.
    readable = readable && !IsDigitOrO(text.Next()) && !IsTimeSeparator(text.Next()) && text.Next() != '-';
    if (!readable) return ShapedLikeTimeLine(line) ? TimeShape::Unreadable : TimeShape::None;
    if (endFields < startFields) {
        // "00:03:20 --> 03:22": the end's fields are the start's last ones,
        // its hours the start's.
        read.whole[4] = read.whole[0];
        endSlips = (endSlips & ~unsigned{kNoHoursSlip}) | kShortEndSlip;
    }
    unsigned found = startSlips | endSlips;
    if (!usualArrow || !blankBefore || !blankAfter) found |= kArrowSlip;
    read.negative = static_cast<std::uint8_t>((startNegative ? SubtitleTimes::kStartNegative : 0) |
                                              (endNegative ? SubtitleTimes::kEndNegative : 0));
    times = read;
    slips = found;
    return TimeShape::Other;
}
