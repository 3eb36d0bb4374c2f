#include "frames/extended_float.h"

#include <bit>

#include "bit_cast.h"

namespace {

using Kind = ExtendedFloat::Kind;

// 128 bits as two halves; 32-bit targets have no 128-bit integer.
struct Wide {
    std::uint64_t high, low;
};

Wide MultiplyWide(std::uint64_t a, std::uint64_t b) {
#if defined(__SIZEOF_INT128__)
    const unsigned __int128 p = static_cast<unsigned __int128>(a) * b;
    return {static_cast<std::uint64_t>(p >> 64), static_cast<std::uint64_t>(p)};
#else
    const std::uint64_t aLow = a & 0xFFFFFFFF, aHigh = a >> 32;
    const std::uint64_t bLow = b & 0xFFFFFFFF, bHigh = b >> 32;
    const std::uint64_t lowLow = aLow * bLow, lowHigh = aLow * bHigh;
    const std::uint64_t highLow = aHigh * bLow, highHigh = aHigh * bHigh;
    const std::uint64_t middle = (lowLow >> 32) + (lowHigh & 0xFFFFFFFF) + (highLow & 0xFFFFFFFF);
    return {highHigh + (lowHigh >> 32) + (highLow >> 32) + (middle >> 32),
            (middle << 32) | (lowLow & 0xFFFFFFFF)};
#endif
}

ExtendedFloat Special(Kind kind, bool negative) { return {kind, negative, 0, 0}; }

// A 128-bit magnitude `high:low` × 2^exponent whose top bit is set, and
// whether anything nonzero lies below `low`, rounded to the top 64 bits.
ExtendedFloat Round(bool negative, std::int32_t exponent, Wide bits, bool sticky) {
    const bool roundBit = bits.low >> 63;
    const bool below = (bits.low << 1) != 0 || sticky;
    std::uint64_t significand = bits.high;
    exponent += 64;
    if (roundBit && (below || (significand & 1))) {
        if (++significand == 0) {  // carried out of the top
            significand = std::uint64_t{1} << 63;
            ++exponent;
        }
    }
    return {Kind::Finite, negative, exponent, significand};
}

// Shifts `bits` left until the top bit is set; the caller makes sure they
// are not all zero.
Wide Normalize(Wide bits, std::int32_t& exponent) {
    if (bits.high == 0) {
        bits = {bits.low, 0};
        exponent -= 64;
    }
    const int shift = std::countl_zero(bits.high);
    if (shift != 0) {
        bits = {(bits.high << shift) | (bits.low >> (64 - shift)), bits.low << shift};
        exponent -= shift;
    }
    return bits;
}

// The significand × 2^64 shifted right by `distance` bits, with whether
// ones fell out.
Wide ShiftedRight(std::uint64_t significand, std::int32_t distance, bool& sticky) {
    sticky = false;
    if (distance == 0) return {significand, 0};
    if (distance < 64) return {significand >> distance, significand << (64 - distance)};
    if (distance == 64) return {0, significand};
    if (distance < 128) {
        sticky = (significand << (128 - distance)) != 0;
        return {0, significand >> (distance - 64)};
    }
    sticky = true;  // the significand is never 0
    return {0, 0};
}

bool MagnitudeBelow(const ExtendedFloat& a, const ExtendedFloat& b) {
    return a.exponent != b.exponent ? a.exponent < b.exponent : a.significand < b.significand;
}

}  // namespace

ExtendedFloat ExtendedFloat::FromFloat(float value) {
    const auto bits = BitCast<std::uint32_t>(value);
    const bool negative = bits >> 31;
    const int biasedExponent = static_cast<int>((bits >> 23) & 0xFF);
    std::uint64_t fraction = bits & 0x7FFFFF;
    if (biasedExponent == 0xFF) return Special(fraction ? Kind::NaN : Kind::Infinity, negative);
    if (biasedExponent == 0 && fraction == 0) return Special(Kind::Zero, negative);
    // Normal: (2^23 + fraction) × 2^(e - 150); subnormal: fraction × 2^-149.
    const std::uint64_t whole = biasedExponent == 0 ? fraction : fraction | 0x800000;
    const std::int32_t exponent = biasedExponent == 0 ? -149 : biasedExponent - 150;
    const int shift = std::countl_zero(whole);
    return {Kind::Finite, negative, exponent - shift, whole << shift};
}

ExtendedFloat ExtendedFloat::FromInt32(std::int32_t value) {
    ExtendedFloat magnitude = FromUInt64(value < 0 ? 0 - static_cast<std::uint64_t>(value)
                                                   : static_cast<std::uint64_t>(value));
    magnitude.negative = value < 0;
    return magnitude;
}

ExtendedFloat ExtendedFloat::FromUInt64(std::uint64_t value) {
    if (value == 0) return Special(Kind::Zero, false);
    const int shift = std::countl_zero(value);
    return {Kind::Finite, false, -shift, value << shift};
}

ExtendedFloat operator*(const ExtendedFloat& a, const ExtendedFloat& b) {
    const bool negative = a.negative != b.negative;
    if (a.kind == Kind::NaN || b.kind == Kind::NaN) return Special(Kind::NaN, false);
    if (a.kind == Kind::Infinity || b.kind == Kind::Infinity) {
        const bool timesZero = a.kind == Kind::Zero || b.kind == Kind::Zero;
        return Special(timesZero ? Kind::NaN : Kind::Infinity, negative);
    }
    if (a.kind == Kind::Zero || b.kind == Kind::Zero) return Special(Kind::Zero, negative);
    std::int32_t exponent = a.exponent + b.exponent;
    const Wide product = Normalize(MultiplyWide(a.significand, b.significand), exponent);  // at most 1 bit
    return Round(negative, exponent, product, false);
}

ExtendedFloat operator+(const ExtendedFloat& a, const ExtendedFloat& b) {
    if (a.kind == Kind::NaN || b.kind == Kind::NaN) return Special(Kind::NaN, false);
    if (a.kind == Kind::Infinity || b.kind == Kind::Infinity) {
        if (a.kind == Kind::Infinity && b.kind == Kind::Infinity && a.negative != b.negative)
            return Special(Kind::NaN, false);
        return a.kind == Kind::Infinity ? a : b;
    }
    if (a.kind == Kind::Zero && b.kind == Kind::Zero)
        return Special(Kind::Zero, a.negative && b.negative);  // -0 only from -0 + -0
    if (b.kind == Kind::Zero) return a;
    if (a.kind == Kind::Zero) return b;

    // The larger magnitude first; the smaller one aligned to it, the bits it
    // loses kept as a sticky bit.
    const bool swap = MagnitudeBelow(a, b);
    const ExtendedFloat& large = swap ? b : a;
    const ExtendedFloat& small = swap ? a : b;
    bool sticky;
    const Wide aligned = ShiftedRight(small.significand, large.exponent - small.exponent, sticky);
    std::int32_t exponent = large.exponent - 64;  // of the low bit of the 128

    if (large.negative == small.negative) {
        Wide sum{large.significand + aligned.high, aligned.low};
        if (sum.high < large.significand) {  // carried out: one bit right
            sticky = sticky || (sum.low & 1);
            sum = {(sum.high >> 1) | (std::uint64_t{1} << 63), (sum.low >> 1) | (sum.high << 63)};
            ++exponent;
        }
        return Round(large.negative, exponent, sum, sticky);
    }

    // large - small, where ones fell out of small: the exact difference lies
    // strictly between the truncated difference less 1 and the truncated
    // difference, so take the former and keep the sticky bit.
    Wide difference{large.significand - aligned.high - (aligned.low != 0), 0 - aligned.low};
    if (sticky) {
        if (difference.low-- == 0) --difference.high;
    }
    if (difference.high == 0 && difference.low == 0 && !sticky) return Special(Kind::Zero, false);
    // Cancellation of more than one bit happens only when the operands were
    // at most one bit apart, and then nothing fell out.
    difference = Normalize(difference, exponent);
    return Round(large.negative, exponent, difference, sticky);
}

std::int32_t TruncateToFrame(const ExtendedFloat& value) {
    // Below 1 the whole part is 0; from 2^63 on the frame is 0 as well.
    if (value.kind != Kind::Finite || value.exponent <= -64 || value.exponent >= 0) return 0;
    std::uint64_t whole = value.significand >> -value.exponent;  // toward zero
    if (value.negative) whole = 0 - whole;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(whole));
}
