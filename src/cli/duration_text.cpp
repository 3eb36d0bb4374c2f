#include "duration_text.h"

#include <limits>

#include "ascii_digit.h"

namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

// Reads the text left to right; every step leaves `at` past what it took.
class DurationReader {
public:
    explicit DurationReader(const std::string& text) : text_(text) {}

    bool AtEnd() const { return at_ == text_.size(); }
    bool Take(char c) {
        if (at_ < text_.size() && text_[at_] == c) return ++at_, true;
        return false;
    }
    bool TakeWord(const char* word) {
        std::size_t i = 0;
        while (word[i] && at_ + i < text_.size() && text_[at_ + i] == word[i]) ++i;
        if (word[i]) return false;
        at_ += i;
        return true;
    }
    char Peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }

    // A run of digits (possibly none) as a value; false when it overflows.
    bool Digits(std::int64_t& value, std::size_t& count) {
        value = 0;
        count = 0;
        for (; at_ < text_.size() && IsDigit(text_[at_]); ++at_, ++count) {
            const int digit = text_[at_] - '0';
            if (value > (kMax - digit) / 10) return false;
            value = value * 10 + digit;
        }
        return true;
    }

    // The digits of a fraction as they stand, without the point.
    std::string FractionDigits() {
        const std::size_t start = at_;
        while (at_ < text_.size() && IsDigit(text_[at_])) ++at_;
        return text_.substr(start, at_ - start);
    }

private:
    const std::string& text_;
    std::size_t at_ = 0;
};

// whole + 0.fraction units of `unit` milliseconds, if that is within range.
// A value that is no whole number of milliseconds sets `finer` and is
// truncated, so that the rest of the text is still read.
std::optional<std::int64_t> Scaled(std::int64_t whole, std::string fraction, std::int64_t unit, bool& finer) {
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    // Nine digits and an hour's 3,600,000 still fit; more are never whole.
    if (fraction.size() > 9) {
        finer = true;
        fraction.resize(9);
    }
    std::int64_t numerator = 0, denominator = 1;
    for (char c : fraction) numerator = numerator * 10 + (c - '0'), denominator *= 10;
    if (numerator * unit % denominator != 0) finer = true;
    if (whole > (kMax - numerator * unit / denominator) / unit) return std::nullopt;
    return whole * unit + numerator * unit / denominator;
}

bool Add(std::int64_t& total, std::int64_t part) {
    if (part > kMax - total) return false;
    total += part;
    return true;
}

// "45:00", "1:30:00", "00:00:01,200": the first field unbounded, each later
// one two digits below 60, a fraction after the last.
std::optional<std::int64_t> Clock(DurationReader& in, std::int64_t first, bool& finer) {
    std::int64_t fields[3] = {first, 0, 0};
    int count = 1;
    while (count < 3 && in.Take(':')) {
        std::int64_t value = 0;
        std::size_t digits = 0;
        if (!in.Digits(value, digits) || digits != 2 || value >= 60) return std::nullopt;
        fields[count++] = value;
    }
    if (count == 1) return std::nullopt;
    std::string fraction;
    if (in.Take('.') || in.Take(',')) {
        fraction = in.FractionDigits();
        if (fraction.empty()) return std::nullopt;
    }
    if (!in.AtEnd()) return std::nullopt;
    std::int64_t total = 0;
    const std::int64_t hour = 3600000, minute = 60000;
    if (count == 3) {
        if (first > kMax / hour) return std::nullopt;
        total = first * hour + fields[1] * minute;
    } else {
        if (first > kMax / minute) return std::nullopt;
        total = first * minute;
    }
    const auto seconds = Scaled(fields[count - 1], fraction, 1000, finer);
    if (!seconds || !Add(total, *seconds)) return std::nullopt;
    return total;
}

// The unit after a number, in milliseconds; 0 when none follows.
std::int64_t TakeUnit(DurationReader& in) {
    static const struct {
        const char* name;
        std::int64_t milliseconds;
    } kUnits[] = {{"h", 3600000}, {"ms", 1}, {"m", 60000}, {"s", 1000}};  // "ms" before "m"
    for (const auto& u : kUnits)
        if (in.TakeWord(u.name)) return u.milliseconds;
    return 0;
}

// "90", "2.5", "90s", "1h30m", "2s500ms": numbers, each with a unit smaller
// than the one before; a number alone is seconds and ends the text.
std::optional<std::int64_t> Units(DurationReader& in, std::int64_t whole, std::size_t wholeDigits, bool& finer) {
    std::int64_t total = 0;
    std::int64_t lastUnit = kMax;
    for (bool first = true;; first = false) {
        if (!first && !in.Digits(whole, wholeDigits)) return std::nullopt;
        std::string fraction;
        if (in.Take('.')) fraction = in.FractionDigits();
        if (wholeDigits == 0 && fraction.empty()) return std::nullopt;
        const std::int64_t unit = TakeUnit(in);
        if (unit == 0) {
            // Plain seconds, only as the whole text.
            if (!first || !in.AtEnd()) return std::nullopt;
            return Scaled(whole, fraction, 1000, finer);
        }
        if (unit >= lastUnit) return std::nullopt;
        lastUnit = unit;
        const auto part = Scaled(whole, fraction, unit, finer);
        if (!part || !Add(total, *part)) return std::nullopt;
        if (in.AtEnd()) return total;
    }
}

}  // namespace

std::optional<std::int64_t> DurationMilliseconds(const std::string& text, bool* finerThanAMillisecond) {
    if (finerThanAMillisecond) *finerThanAMillisecond = false;
    DurationReader in(text);
    const bool negative = in.Take('-');
    if (!negative) in.Take('+');
    std::int64_t whole = 0;
    std::size_t digits = 0;
    if (!in.Digits(whole, digits)) return std::nullopt;
    bool finer = false;
    const auto value = digits > 0 && in.Peek() == ':' ? Clock(in, whole, finer) : Units(in, whole, digits, finer);
    if (!value) return std::nullopt;
    if (finer) {
        if (finerThanAMillisecond) *finerThanAMillisecond = true;
        return std::nullopt;
    }
    return negative ? -*value : *value;
}
