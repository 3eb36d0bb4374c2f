#include "time_codes.h"

#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "decimal_number.h"
#include "extended_float.h"
#include "time_line_shape.h"

namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Whether the general scan would read `c` as part of the number before it;
// the quick scans take a number only where it ends.
bool ContinuesNumber(char c) { return IsDigit(c) || c == '.' || c == 'e' || c == 'E'; }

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

// A time line of eight plain digit runs in the pattern's shape (hours past
// 99, say), read directly from the line; the general scan gives the same
// fields for it. Anything else (signs, points, exponents, long numbers, a
// NUL, a short line) is left to the general scan and nothing is stored here.
bool ScanPlainTimeLine(std::string_view line, TimeFields& fields) {
    const char* p = line.data();
    const char* const end = p + line.size();
    auto at = [end](const char* q) { return q < end ? *q : '\0'; };  // the text ends in a NUL
    auto skipSpaces = [&](const char* q) {
        while (q < end && IsSpace(*q)) ++q;
        return q;
    };
    TimeFields got;
    for (int i = 0; i < 8; ++i) {
        std::uint32_t value = 0;
        int digits = 0;
        for (; IsDigit(at(p)) && digits < 9; ++p, ++digits) value = value * 10 + static_cast<std::uint32_t>(*p - '0');
        const char next = at(p);
        if (digits == 0 || ContinuesNumber(next)) return false;
        got[i] = static_cast<float>(value);
        if (i == 7) break;
        if (i == 3) {
            p = skipSpaces(p);
            if (at(p) != '-' || at(p + 1) != '-' || at(p + 2) != '>') return false;
            p = skipSpaces(p + 3);
        } else {
            char expected = (i == 2 || i == 6) ? ',' : ':';
            if (at(p) != expected) return false;
            ++p;
        }
    }
    fields = got;
    return true;
}

// The line must hold at least the shape's length. Gives the fields both as
// the floats the scan stores and as the whole numbers they are.
template <int HourDigits>
bool ScanFixedTimeLine(std::string_view line, TimeFields& fields, WholeTimeFields& whole) {
    using Shape = FixedShape<HourDigits>;
    const char* p = line.data();
    const char follower = line.size() > Shape::kLength ? p[Shape::kLength] : '\0';  // the text ends in a NUL
    if (ContinuesNumber(follower)) return false;
#if defined(LUMETTA_HAVE_AVX2_PATH)
    if (ProcessorHasAvx2()) return ReadFixedShapeAvx2<HourDigits>(p, whole.data(), fields.data());
#endif
    if (!MatchesFixedShape<HourDigits>(p)) return false;
    ReadMatchedFixedShape<HourDigits>(p, whole.data(), fields.data());
    return true;
}

// By the width of the start's hours.
bool ScanFixedTimeLine(std::string_view line, TimeFields& fields, WholeTimeFields& whole) {
    std::size_t hourDigits = 0;
    while (hourDigits < line.size() && hourDigits < 5 && IsDigit(line[hourDigits])) ++hourDigits;
    auto fits = [&line](std::size_t length) { return line.size() >= length; };
    switch (hourDigits) {
        case 1: return fits(FixedShape<1>::kLength) && ScanFixedTimeLine<1>(line, fields, whole);
        case 2: return fits(FixedShape<2>::kLength) && ScanFixedTimeLine<2>(line, fields, whole);
        case 3: return fits(FixedShape<3>::kLength) && ScanFixedTimeLine<3>(line, fields, whole);
        case 4: return fits(FixedShape<4>::kLength) && ScanFixedTimeLine<4>(line, fields, whole);
        default: return false;
    }
}

// Any hours up to nine digits wide, read by position. Whatever follows must
// not continue the last number.
constexpr char kAfterStartHours[] = ":dd:dd,ddd --> ";
constexpr char kAfterEndHours[] = ":dd:dd,ddd";

// A digit where the shape has 'd', the shape's own character elsewhere; one
// test per position, unrolled at compile time. The caller makes sure that
// the text is long enough.
template <const char* Shape, std::size_t... I>
bool MatchesShape(const char* p, std::index_sequence<I...>) {
    return ((Shape[I] == 'd' ? IsDigit(p[I]) : p[I] == Shape[I]) && ...);
}

template <const char* Shape>
bool MatchesShapeAt(const char*& p, const char* end) {
    constexpr std::size_t kLength = std::char_traits<char>::length(Shape);
    if (end - p < static_cast<std::ptrdiff_t>(kLength) ||
        !MatchesShape<Shape>(p, std::make_index_sequence<kLength>()))
        return false;
    p += kLength;
    return true;
}

// One to nine digits at p, taken; false when there are none.
bool TakeWholeNumber(const char*& p, const char* end, std::uint32_t& value) {
    const char* first = p;
    value = 0;
    while (p < end && IsDigit(*p) && p - first < 9) value = value * 10 + static_cast<std::uint32_t>(*p++ - '0');
    return p != first;
}

// Minutes, seconds and milliseconds from a text in the shape ":dd:dd,ddd".
void StoreClock(const char* p, float* fields) {
    auto two = [](const char* d) { return (d[0] - '0') * 10 + (d[1] - '0'); };
    fields[0] = static_cast<float>(two(p + 1));
    fields[1] = static_cast<float>(two(p + 4));
    fields[2] = static_cast<float>(two(p + 7) * 10 + (p[9] - '0'));
}

bool ScanClockTimeLine(std::string_view line, TimeFields& fields) {
    const char* p = line.data();
    const char* const end = p + line.size();
    std::uint32_t startHours, endHours;
    if (!TakeWholeNumber(p, end, startHours)) return false;
    const char* startClock = p;
    if (!MatchesShapeAt<kAfterStartHours>(p, end)) return false;
    if (!TakeWholeNumber(p, end, endHours)) return false;
    const char* endClock = p;
    if (!MatchesShapeAt<kAfterEndHours>(p, end)) return false;
    const char follower = p < end ? *p : '\0';  // the text ends in a NUL
    if (ContinuesNumber(follower)) return false;
    fields[0] = static_cast<float>(startHours);
    StoreClock(startClock, &fields[1]);
    fields[4] = static_cast<float>(endHours);
    StoreClock(endClock, &fields[5]);
    return true;
}

}  // namespace

bool ScanUsualTimeLine(std::string_view line, TimeFields& fields) {
    WholeTimeFields whole;
    return ScanFixedTimeLine(line, fields, whole) || ScanClockTimeLine(line, fields) ||
           ScanPlainTimeLine(line, fields);
}

int ScanTimeLine(const char* text, TimeFields& fields) {
    if (ScanUsualTimeLine(text, fields)) return 8;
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

namespace {

// The order of the operations is part of the result: each one is rounded
// to the extended format on its own.
ExtendedFloat FramesOfTime(float hours, float minutes, float seconds, float milliseconds, float rate) {
    const ExtendedFloat sixty = ExtendedFloat::FromInt32(60);
    ExtendedFloat a = ExtendedFloat::FromFloat(hours) * sixty;
    a = a * sixty;
    ExtendedFloat b = ExtendedFloat::FromFloat(minutes) * sixty;
    ExtendedFloat t = a + b;
    t = t + ExtendedFloat::FromFloat(seconds);
    ExtendedFloat c = kExtendedThousandth * ExtendedFloat::FromFloat(milliseconds);
    t = t + c;
    return t * ExtendedFloat::FromFloat(rate);
}

void ExtendedFrames(const TimeFields& fields, float rate, std::int32_t& startFrame,
                    std::int32_t& endFrame) {
    startFrame = TruncateToFrame(FramesOfTime(fields[0], fields[1], fields[2], fields[3], rate));
    endFrame = TruncateToFrame(FramesOfTime(fields[4], fields[5], fields[6], fields[7], rate));
}

}  // namespace

namespace {

constexpr int kFieldBits = 20;
constexpr int kDistanceBits = 30;      // the least distance from a whole frame is 2^-30
constexpr int kLargestShiftDown = 56;  // 125 × 2^56 still fits 63 bits

}  // namespace

// One field at a time: the fields were just stored one at a time, and a
// wide load of them would have to wait for the stores to reach memory.
bool AsWholeTimeFields(const TimeFields& fields, WholeTimeFields& whole) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const float field = fields[i];
        if (!(field >= 0.0f && field < static_cast<float>(1 << kFieldBits))) return false;  // NaN too
        whole[i] = static_cast<std::uint32_t>(field);
        if (static_cast<float>(whole[i]) != field) return false;
    }
    return true;
}

WholeTimeRate::WholeTimeRate(float rate) : rate_(rate) {
    // A positive normal single is (2^23 + fraction) × 2^(exponent - 150);
    // the sign bit puts a negative one's exponent field above 255.
    const auto bits = std::bit_cast<std::uint32_t>(rate);
    const int biasedExponent = static_cast<int>(bits >> 23);
    if (biasedExponent < 1 || biasedExponent > 254) return;
    const std::uint32_t significand = (bits & 0x7FFFFF) | 0x800000;
    const int zeros = std::countr_zero(significand);
    // rate ÷ 1000 = odd part × 2^twos ÷ 125
    const int twos = biasedExponent - 150 + zeros - 3;
    const int shiftUp = twos > 0 ? twos : 0;
    const int shiftDown = twos < 0 ? -twos : 0;
    if (shiftUp > 63 || shiftDown > kLargestShiftDown) return;  // all left as for no rate
    oddPart_ = significand >> zeros;
    shiftUp_ = shiftUp;
    shiftDown_ = shiftDown;
    largestThousandths_ = (std::numeric_limits<std::uint64_t>::max() >> shiftUp_) / oddPart_;
    divisor_ = std::uint64_t{125} << shiftDown_;
    margin_ = (divisor_ + (std::uint64_t{1} << kDistanceBits) - 1) >> kDistanceBits;
    marginSpan_ = divisor_ - 2 * margin_;  // at least 125 - 2
}

std::int32_t TimeToFrame(float hours, float minutes, float seconds, float milliseconds,
                         float rate) {
    return TruncateToFrame(FramesOfTime(hours, minutes, seconds, milliseconds, rate));
}

// The usual whole fields go the integer way.
void TimeLineToFrames(const TimeFields& fields, const WholeTimeRate& wholeRate,
                      std::int32_t& startFrame, std::int32_t& endFrame) {
    WholeTimeFields whole;
    if (AsWholeTimeFields(fields, whole) && wholeRate.Frame(&whole[0], startFrame) &&
        wholeRate.Frame(&whole[4], endFrame))
        return;
    ExtendedFrames(fields, wholeRate.Value(), startFrame, endFrame);
}

std::int32_t SecondsToFrame(std::int32_t seconds, float rate) {
    return TruncateToFrame(ExtendedFloat::FromInt32(seconds) * ExtendedFloat::FromFloat(rate));
}

// The fixed shapes' fields are whole and far below 2^20, so they go to the
// integer frames without a look at the floats.
bool UsualTimeLineToFrames(std::string_view line, const WholeTimeRate& rate, TimeFields& fields,
                           std::int32_t& startFrame, std::int32_t& endFrame) {
    WholeTimeFields whole;
    if (ScanFixedTimeLine(line, fields, whole)) {
        if (!rate.Frame(&whole[0], startFrame) || !rate.Frame(&whole[4], endFrame))
            ExtendedFrames(fields, rate.Value(), startFrame, endFrame);
        return true;
    }
    if (!ScanClockTimeLine(line, fields) && !ScanPlainTimeLine(line, fields)) return false;
    TimeLineToFrames(fields, rate, startFrame, endFrame);
    return true;
}
