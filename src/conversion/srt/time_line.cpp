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
// Per position of a shape the least and the greatest byte it takes: '0' and
// '9' where a digit belongs, the character itself twice otherwise.
template <int HourDigits>
struct ShapeBounds {
    using Shape = FixedShape<HourDigits>;
    static constexpr auto Make(bool least) {
        std::array<char, Shape::kLength> bound{};
        for (std::size_t i = 0; i < Shape::kLength; ++i)
            bound[i] = Shape::kText[i] == 'd' ? (least ? '0' : '9') : Shape::kText[i];
        return bound;
    }
    static constexpr auto kLeast = Make(true);
    static constexpr auto kGreatest = Make(false);
};

__m128i Load16(const char* from) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(from)); }

// All ones in the bytes of `text` (the shape's bytes from `at` on) that are
// right: those that clamping between their bounds leaves as they are.
template <int HourDigits>
__m128i RightBytes(__m128i text, std::size_t at) {
    using Bounds = ShapeBounds<HourDigits>;
    const __m128i least = Load16(Bounds::kLeast.data() + at), greatest = Load16(Bounds::kGreatest.data() + at);
    return _mm_cmpeq_epi8(_mm_min_epu8(_mm_max_epu8(text, least), greatest), text);
}

// Every position at once, in overlapping sixteen-byte loads. With the
// fields read from the same loads (below), it earns (callgrind, -r 25,
// bench/make_srt.cpp's files, by content) 85.1M -> 73.7M instructions on
// 10 MiB, 752K -> 696K on 50 KB, over the match position by position;
// ReadUsualTimeLine.AgreesWithTheScanForEveryHourWidth holds the two alike.
template <int HourDigits>
bool MatchesShapeSixteenAtATime(const char* p) {
    constexpr std::size_t kLength = FixedShape<HourDigits>::kLength;
    static_assert(kLength > 16 && kLength <= 48);
    auto right = [p](std::size_t at) { return RightBytes<HourDigits>(Load16(p + at), at); };
    __m128i good = _mm_and_si128(right(0), right(kLength - 16));
    if constexpr (kLength > 32) good = _mm_and_si128(good, right(16));
    return _mm_movemask_epi8(good) == 0xFFFF;
}

// The four fields of one end ("HH:MM:SS,mmm") of a matched line with two
// hour digits, from sixteen bytes that hold it at places 2 to 13. Then each
// field's digits lie within one group of four bytes, the milliseconds' first
// once the 16-bit lane that holds it is copied into the last; one multiply-add
// of the 16-bit lanes (low byte l, high byte h: l + 256 h) and one of their
// high bytes give each group's digits weighted and summed: 4 × 32 bits, the
// hours, minutes, seconds and milliseconds.
__m128i EndFields(__m128i text) {
    const __m128i digits = _mm_and_si128(text, _mm_set1_epi8(0x0F));  // each below 16
    const __m128i lanes = _mm_shufflehi_epi16(digits, _MM_SHUFFLE(1, 2, 1, 0));
    const __m128i highs = _mm_srli_epi16(lanes, 8);
    // Weight c for a low byte and d for the high byte of a lane: c on the
    // lane, d - 256 c on its high byte.
    const __m128i fromLanes = _mm_madd_epi16(lanes, _mm_setr_epi16(0, 10, 0, 1, 10, 0, 10, 0));
    const __m128i fromHighs = _mm_madd_epi16(highs, _mm_setr_epi16(0, 1 - 2560, 10, -256, 1 - 2560, 0, 1 - 2560, 100));
    return _mm_add_epi32(fromLanes, fromHighs);
}

// The usual line, "HH:MM:SS,mmm --> HH:MM:SS,mmm" (29 bytes), matched in
// its first and last sixteen bytes and read from the same two loads, each
// moved so that its end's hours stand at place 2. Reading the fields so
// earns 76.4M -> 73.7M instructions on 10 MiB (--strict 72.0M -> 70.3M),
// 709K -> 696K on 50 KB, over reading them digit by digit after the
// match; ReadUsualTimeLine.EveryDigitInEveryPlace holds the two alike.
bool ReadTwoHourDigitsSixteenAtATime(const char* p, WholeTimeFields& whole) {
    constexpr std::size_t kLast = FixedShape<2>::kLength - 16;
    static_assert(FixedShape<2>::kEndHours == kLast + 4);
    const __m128i first = Load16(p), last = Load16(p + kLast);
    if (_mm_movemask_epi8(_mm_and_si128(RightBytes<2>(first, 0), RightBytes<2>(last, kLast))) != 0xFFFF) return false;
    const __m128i start = EndFields(_mm_slli_si128(first, 2)), end = EndFields(_mm_srli_si128(last, 2));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&whole[0]), start);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&whole[4]), end);
    return true;
}
#endif

template <int HourDigits, bool Portably>
bool MatchesShape(const char* p) {
#if defined(__SSE2__)
    if constexpr (!Portably) return MatchesShapeSixteenAtATime<HourDigits>(p);
#endif
    return MatchesShapeByPosition<HourDigits>(p);
}

// The fields of a matched line, digit by digit.
template <int HourDigits>
void ReadFieldsByDigit(const char* p, WholeTimeFields& whole) {
    using Shape = FixedShape<HourDigits>;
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
}

// A digit, a point or an exponent's letter, told by one bit test: they all
// lie within 64 of '.'.
bool ContinuesANumber(char c) {
    constexpr auto bit = [](char of) { return std::uint64_t{1} << (of - '.'); };
    constexpr std::uint64_t kContinuing = bit('.') | bit('e') | bit('E') | (bit('9') * 2 - bit('0'));
    const unsigned offset = static_cast<unsigned char>(c) - unsigned{'.'};
    return offset < 64 && (kContinuing >> offset & 1) != 0;
}

// The line must hold at least the shape's length. Whatever follows the
// shape must not continue the last number, which the scan would then read
// on (a digit, a point, an exponent).
template <int HourDigits, bool Portably>
bool ReadFixedShape(std::string_view line, WholeTimeFields& whole) {
    using Shape = FixedShape<HourDigits>;
    const char* p = line.data();
    if (line.size() > Shape::kLength && ContinuesANumber(p[Shape::kLength])) return false;
#if defined(__SSE2__)
    // The usual two hour digits; the other widths are rare.
    if constexpr (!Portably && HourDigits == 2) return ReadTwoHourDigitsSixteenAtATime(p, whole);
#endif
    if (!MatchesShape<HourDigits, Portably>(p)) return false;
    ReadFieldsByDigit<HourDigits>(p, whole);
    return true;
}

// By the width of the start's hours, for the lines without two.
template <bool Portably>
bool ReadOtherHourWidths(std::string_view line, WholeTimeFields& whole) {
    std::size_t hourDigits = 0;
    while (hourDigits < line.size() && hourDigits < 5 && IsDigit(line[hourDigits])) ++hourDigits;
    auto fits = [&line](std::size_t length) { return line.size() >= length; };
    switch (hourDigits) {
        case 1: return fits(FixedShape<1>::kLength) && ReadFixedShape<1, Portably>(line, whole);
        case 2: return false;  // no ':' after them, or too short: taken above otherwise
        case 3: return fits(FixedShape<3>::kLength) && ReadFixedShape<3, Portably>(line, whole);
        case 4: return fits(FixedShape<4>::kLength) && ReadFixedShape<4, Portably>(line, whole);
        default: return false;
    }
}

template <bool Portably>
bool ReadUsualShape(std::string_view line, WholeTimeFields& whole) {
    // Most lines have two digits of hours: told by the ':' after them, not
    // counted. A ':' there fits no other width (a line too short for two
    // goes on, and fails there too).
    if (line.size() >= FixedShape<2>::kLength && line[2] == ':') return ReadFixedShape<2, Portably>(line, whole);
    return ReadOtherHourWidths<Portably>(line, whole);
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

// Any line that is not the usual one.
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
