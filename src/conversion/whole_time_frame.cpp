#include "whole_time_frame.h"

#include <bit>
#include <limits>

namespace {

constexpr int kFieldBits = 20;
constexpr int kDistanceBits = 30;      // the least distance from a whole frame is 2^-30
constexpr int kLargestShiftDown = 56;  // 125 × 2^56 still fits 63 bits

}  // namespace

// One field at a time: the fields were just stored one at a time, and a
// wide load of them would have to wait for the stores to reach memory.
bool AsWholeTimeFields(const std::array<float, 8>& fields, WholeTimeFields& whole) {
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
