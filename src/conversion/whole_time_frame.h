// The frame of a time of whole hours, minutes, seconds and milliseconds,
// worked out in 64-bit integers instead of the extended format, for the
// cases where that provably gives the very frame that the extended
// arithmetic of TimeToFrame gives, and much sooner.
#pragma once

#include <cstdint>
#include <limits>

// The rate as odd part × a power of two, taken apart once for many times.
class WholeTimeRate {
public:
    explicit WholeTimeRate(float rate);

    float Value() const { return rate_; }

    // True, and the frame, when every field is a whole number from 0 to
    // 2^20 - 1, the rate a positive normal number, the frame below 2^31,
    // and the exact product not within 2^-30 of a whole frame (where the
    // roundings of the extended arithmetic could fall on either side).
    // False otherwise, `frame` untouched: the caller does it the long way.
    bool Frame(float hours, float minutes, float seconds, float milliseconds,
               std::int32_t& frame) const;

private:
    static bool AsWholeField(float field, std::uint64_t& value);

    float rate_;
    bool usable_ = false;
    std::uint32_t oddPart_ = 0;   // the rate's significand without its trailing zeros
    int shiftUp_ = 0;             // thousandths × odd part × 2^shiftUp_ ...
    int shiftDown_ = 0;           // ... ÷ (125 × 2^shiftDown_) is the exact product
    std::uint64_t largestThousandths_ = 0;  // more would overflow 64 bits
    std::uint64_t divisor_ = 0;   // 125 × 2^shiftDown_
    std::uint64_t margin_ = 0;    // ⌈divisor_ × 2^-30⌉: the least distance kept from a whole frame
};

// `value` when `field` is a whole number from 0 to 2^20 - 1.
inline bool WholeTimeRate::AsWholeField(float field, std::uint64_t& value) {
    if (!(field >= 0.0f && field < 1048576.0f)) return false;  // NaN too
    const auto whole = static_cast<std::uint32_t>(field);
    value = whole;
    return static_cast<float>(whole) == field;
}

// Why the integers give the same frame. With whole fields below 2^20 the
// extended arithmetic forms the whole seconds t = h·3600 + m·60 + s exactly
// (integers below 2^64). Then four roundings follow, each off by at most
// 2^-64 of its value: 0.001 to its nearest extended value, its product with
// the milliseconds, the sum with t, and the product with the rate (which
// itself is exact). So the product that is truncated lies within
// 4·2^-64 < 2^-61 of V = (1000·t + ms) × rate ÷ 1000, and for V < 2^31 within
// 2^-30. Where V's fraction keeps at least 2^-30 from 0 and from 1, the
// product truncates to V's whole part, which the integers give exactly.
inline bool WholeTimeRate::Frame(float hours, float minutes, float seconds, float milliseconds,
                                 std::int32_t& frame) const {
    std::uint64_t h, m, s, ms;
    if (!usable_ || !AsWholeField(hours, h) || !AsWholeField(minutes, m) ||
        !AsWholeField(seconds, s) || !AsWholeField(milliseconds, ms))
        return false;
    const std::uint64_t thousandths = ((h * 60 + m) * 60 + s) * 1000 + ms;  // below 2^42
    if (thousandths > largestThousandths_) return false;
    const std::uint64_t scaled = thousandths * oddPart_ << shiftUp_;
    // scaled ÷ divisor_, as a shift and a division by the constant 125.
    const std::uint64_t high = scaled >> shiftDown_;
    const std::uint64_t whole = high / 125;
    const std::uint64_t remainder =
        (high - whole * 125) << shiftDown_ | (scaled & ((std::uint64_t{1} << shiftDown_) - 1));
    if (whole > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()) ||
        remainder < margin_ || divisor_ - remainder < margin_)
        return false;
    frame = static_cast<std::int32_t>(whole);
    return true;
}
