// The extended-precision format (64-bit significand) in software: exactly
// the operations that turn times into frames, each rounded to 64
// significant bits, to nearest, ties to even, the same on every processor
// whatever its own `long double` is.
#pragma once

#include <cstdint>

struct ExtendedFloat {
    enum class Kind : std::uint8_t { Zero, Finite, Infinity, NaN };
    Kind kind = Kind::Zero;
    bool negative = false;
    // A finite value is significand × 2^exponent, the significand's top bit
    // set. The exponent is not bounded: operands from single precision stay
    // within ±2^400 or so after the few operations of a frame, far inside the
    // hardware format's range of ±2^16383, so no result the hardware would
    // overflow or make subnormal ever arises.
    std::int32_t exponent = 0;
    std::uint64_t significand = 0;

    static ExtendedFloat FromFloat(float value);      // exact
    static ExtendedFloat FromInt32(std::int32_t value);  // exact
    static ExtendedFloat FromUInt64(std::uint64_t value);  // exact
};

ExtendedFloat operator*(const ExtendedFloat& a, const ExtendedFloat& b);
ExtendedFloat operator+(const ExtendedFloat& a, const ExtendedFloat& b);

// The extended value nearest to 0.001: 9444732965739290427 × 2^-73, below
// 0.001 by 392 × 2^-73 (2^73 = 9444732965739290427392).
inline constexpr ExtendedFloat kExtendedThousandth{ExtendedFloat::Kind::Finite, false, -73,
                                                   0x83126E978D4FDF3BULL};

// Truncated toward zero to 64 bits, low 32 bits kept; 0 for NaN, infinities
// and magnitudes of 2^63 or more.
std::int32_t TruncateToFrame(const ExtendedFloat& value);
