#include "srt/time_line.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "ascii_digit.h"
#include "decimal_number.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

const char* SkipSpaces(const char* p) {
    while (IsSpace(*p)) ++p;
    return p;
}

enum class FieldScan { Stored, Mismatch, EndOfText };

// One number: sign, digits with at most one ".", then an exponent whose
// letter is taken even when no digit follows it. "." is always the point.
FieldScan ScanNumber(const char*& p, float& field) {
    p = SkipSpaces(p);
    if (*p == '\0') return FieldScan::EndOfText;

    DecimalNumber number;
    if (*p == '+' || *p == '-') number.negative = *p++ == '-';
    const char* digits = p;
    while (IsDigit(*p)) ++p;
    number.integerDigits = std::string_view(digits, static_cast<std::size_t>(p - digits));
    if (*p == '.') {
        digits = ++p;
        while (IsDigit(*p)) ++p;
        number.fractionDigits = std::string_view(digits, static_cast<std::size_t>(p - digits));
    }
    if (number.integerDigits.empty() && number.fractionDigits.empty()) return FieldScan::Mismatch;

    if (*p == 'e' || *p == 'E') {
        ++p;
        bool negativeExponent = false;
        if (*p == '+' || *p == '-') negativeExponent = *p++ == '-';
        std::int64_t exponent = 0;
        while (IsDigit(*p)) exponent = DecimalNumber::AppendExponentDigit(exponent, *p++);
        number.exponent = negativeExponent ? -exponent : exponent;
    }
    field = ToFloat(number);
    return FieldScan::Stored;
}

constexpr const char* kTimeLinePattern = "%f:%f:%f,%f --> %f:%f:%f,%f\n";

// The usual shape with the same number of hour digits at both ends; 'd'
// stands for a digit.
template <int HourDigits>
struct FixedShape {
    static constexpr std::size_t kLength = 2 * HourDigits + 25;
    static constexpr std::size_t kEndHours = HourDigits + 15;  // where the end's hours start
    static constexpr std::array<char, kLength> Text() {
        std::array<char, kLength> text{};
        constexpr char kClock[] = ":dd:dd,ddd";
        constexpr char kArrow[] = " --> ";
        std::size_t at = 0;
        for (int end = 0; end < 2; ++end) {
            for (int i = 0; i < HourDigits; ++i) text[at++] = 'd';
            for (std::size_t i = 0; i + 1 < sizeof kClock; ++i) text[at++] = kClock[i];
            if (end == 0)
                for (std::size_t i = 0; i + 1 < sizeof kArrow; ++i) text[at++] = kArrow[i];
        }
        return text;
    }
    static constexpr std::array<char, kLength> kText = Text();
};

// One test per position, unrolled at compile time: where there is no SSE2
// (the 32-bit Windows program), and to check the other against.
template <int HourDigits, std::size_t... I>
bool MatchesShapeAt(const char* p, std::index_sequence<I...>) {
    constexpr auto& kText = FixedShape<HourDigits>::kText;
    return ((kText[I] == 'd' ? IsDigit(p[I]) : p[I] == kText[I]) && ...);
}

template <int HourDigits>
bool MatchesShapeByPosition(const char* p) {
    return MatchesShapeAt<HourDigits>(p, std::make_index_sequence<FixedShape<HourDigits>::kLength>());
}

#if defined(__SSE2__)
// Per position of a shape: all ones where a digit belongs, and the
// character that belongs there otherwise.
template <int HourDigits>
struct ShapeMasks {
    using Shape = FixedShape<HourDigits>;
    static constexpr auto Make(bool digits) {
        std::array<char, Shape::kLength> mask{};
        for (std::size_t i = 0; i < Shape::kLength; ++i) {
            bool digit = Shape::kText[i] == 'd';
            mask[i] = digits ? (digit ? static_cast<char>(0xFF) : 0) : (digit ? 0 : Shape::kText[i]);
        }
        return mask;
    }
    static constexpr auto kDigitPlaces = Make(true);
    static constexpr auto kLiterals = Make(false);
};

// Every position at once, in overlapping sixteen-byte loads.
template <int HourDigits>
bool MatchesShapeSixteenAtATime(const char* p) {
    using Masks = ShapeMasks<HourDigits>;
    constexpr std::size_t kLength = FixedShape<HourDigits>::kLength;
    static_assert(kLength > 16 && kLength <= 48);
    auto matches16 = [p](std::size_t at) {
        auto load = [](const char* from) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(from)); };
        const __m128i text = load(p + at);
        const __m128i places = load(Masks::kDigitPlaces.data() + at);
        const __m128i fromZero = _mm_sub_epi8(text, _mm_set1_epi8('0'));
        const __m128i isDigit = _mm_cmpeq_epi8(_mm_min_epu8(fromZero, _mm_set1_epi8(9)), fromZero);
        const __m128i isLiteral = _mm_cmpeq_epi8(text, load(Masks::kLiterals.data() + at));
        const __m128i good = _mm_or_si128(_mm_and_si128(places, isDigit), _mm_andnot_si128(places, isLiteral));
        return _mm_movemask_epi8(good) == 0xFFFF;
    };
    if (!matches16(0)) return false;
    if (kLength > 32 && !matches16(16)) return false;
    return matches16(kLength - 16);
}
#endif

template <int HourDigits, bool Portably>
bool MatchesShape(const char* p) {
#if defined(__SSE2__)
    if constexpr (!Portably) return MatchesShapeSixteenAtATime<HourDigits>(p);
#endif
    return MatchesShapeByPosition<HourDigits>(p);
}

// The line must hold at least the shape's length. Whatever follows the
// shape must not continue the last number, which the scan would then read
// on (a digit, a point, an exponent).
template <int HourDigits, bool Portably>
bool ReadFixedShape(std::string_view line, WholeTimeFields& whole) {
    using Shape = FixedShape<HourDigits>;
    const char* p = line.data();
    if (line.size() > Shape::kLength) {
        const char follower = p[Shape::kLength];
        if (IsDigit(follower) || follower == '.' || follower == 'e' || follower == 'E') return false;
    }
    if (!MatchesShape<HourDigits, Portably>(p)) return false;
    auto digitsAt = [p](std::size_t at, int count) {
        std::uint32_t value = 0;
        for (int i = 0; i < count; ++i) value = value * 10 + static_cast<std::uint32_t>(p[at + i] - '0');
        return value;
    };
    for (std::size_t end = 0; end < 2; ++end) {
        const std::size_t at = end * Shape::kEndHours;
        whole[4 * end] = digitsAt(at, HourDigits);
        whole[4 * end + 1] = digitsAt(at + HourDigits + 1, 2);
        whole[4 * end + 2] = digitsAt(at + HourDigits + 4, 2);
        whole[4 * end + 3] = digitsAt(at + HourDigits + 7, 3);
    }
    return true;
}

// By the width of the start's hours.
template <bool Portably>
bool ReadUsualShape(std::string_view line, WholeTimeFields& whole) {
    // Most lines have two digits of hours: told by three bytes, not counted.
    if (line.size() >= FixedShape<2>::kLength && line[2] == ':' && IsDigit(line[0]) && IsDigit(line[1]))
        return ReadFixedShape<2, Portably>(line, whole);
    std::size_t hourDigits = 0;
    while (hourDigits < line.size() && hourDigits < 5 && IsDigit(line[hourDigits])) ++hourDigits;
    auto fits = [&line](std::size_t length) { return line.size() >= length; };
    switch (hourDigits) {
        case 1: return fits(FixedShape<1>::kLength) && ReadFixedShape<1, Portably>(line, whole);
        case 2: return fits(FixedShape<2>::kLength) && ReadFixedShape<2, Portably>(line, whole);
        case 3: return fits(FixedShape<3>::kLength) && ReadFixedShape<3, Portably>(line, whole);
        case 4: return fits(FixedShape<4>::kLength) && ReadFixedShape<4, Portably>(line, whole);
        default: return false;
    }
}

}  // namespace

int ScanTimeLine(const char* text, TimeFields& fields) {
    const char* p = text;
    int stored = 0;
    for (const char* pattern = kTimeLinePattern; *pattern != '\0'; ++pattern) {
        if (pattern[0] == '%' && pattern[1] == 'f') {
            ++pattern;
            FieldScan scan = ScanNumber(p, fields[stored]);
            if (scan == FieldScan::EndOfText) return stored == 0 ? -1 : stored;
            if (scan == FieldScan::Mismatch) return stored;
            ++stored;
        } else if (IsSpace(*pattern)) {
            p = SkipSpaces(p);
        } else {
            if (*p != *pattern) return stored;
            ++p;
        }
    }
    return stored;
}

bool ReadUsualTimeLine(std::string_view line, WholeTimeFields& whole) {
    return ReadUsualShape<false>(line, whole);
}

bool ReadUsualTimeLinePortably(std::string_view line, WholeTimeFields& whole) {
    return ReadUsualShape<true>(line, whole);
}

void TimeLineFields::Read(std::string_view line) {
    if (ReadUsualTimeLine(line, whole_))
        wholeIsLatest_ = true;
    else
        Scan(line);
}

// Apart, so that the usual line's way keeps no registers for it.
void TimeLineFields::Scan(std::string_view line) {
    fields_ = Fields();
    wholeIsLatest_ = false;
    copy_.assign(line);
    lastStored_ = ScanTimeLine(copy_.c_str(), fields_);
}

// Exact: the usual fields have at most four digits.
TimeFields TimeLineFields::Fields() const {
    if (!wholeIsLatest_) return fields_;
    TimeFields fields;
    for (std::size_t i = 0; i < fields.size(); ++i) fields[i] = static_cast<float>(whole_[i]);
    return fields;
}
