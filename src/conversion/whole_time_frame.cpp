#include "whole_time_frame.h"

#include <bit>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr int kFieldBits = 20;
constexpr int kDistanceBits = 30;      // the least distance from a whole frame is 2^-30
constexpr int kLargestShiftDown = 56;  // 125 × 2^56 still fits 63 bits

}  // namespace

bool AsWholeTimeFieldsOneByOne(const std::array<float, 8>& fields, WholeTimeFields& whole) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const float field = fields[i];
        if (!(field >= 0.0f && field < static_cast<float>(1 << kFieldBits))) return false;  // NaN too
        whole[i] = static_cast<std::uint32_t>(field);
        if (static_cast<float>(whole[i]) != field) return false;
    }
    return true;
}

#if defined(__SSE2__)
// All eight at once: truncated to 32-bit integers (a NaN or a value out of
// their range becomes 0x80000000), back to floats to see that nothing was
// cut off, and the integers' top twelve bits all clear.
bool AsWholeTimeFieldsFourAtATime(const std::array<float, 8>& fields, WholeTimeFields& whole) {
    const __m128 start = _mm_loadu_ps(&fields[0]);
    const __m128 end = _mm_loadu_ps(&fields[4]);
    const __m128i startWhole = _mm_cvttps_epi32(start);
    const __m128i endWhole = _mm_cvttps_epi32(end);
    const __m128 same = _mm_and_ps(_mm_cmpeq_ps(_mm_cvtepi32_ps(startWhole), start),
                                   _mm_cmpeq_ps(_mm_cvtepi32_ps(endWhole), end));
    const __m128i high = _mm_or_si128(_mm_srli_epi32(startWhole, kFieldBits), _mm_srli_epi32(endWhole, kFieldBits));
    if (_mm_movemask_ps(same) != 0xF ||
        _mm_movemask_epi8(_mm_cmpeq_epi32(high, _mm_setzero_si128())) != 0xFFFF)
        return false;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&whole[0]), startWhole);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&whole[4]), endWhole);
    return true;
}
#endif

bool AsWholeTimeFields(const std::array<float, 8>& fields, WholeTimeFields& whole) {
#if defined(__SSE2__)
    return AsWholeTimeFieldsFourAtATime(fields, whole);
#else
    return AsWholeTimeFieldsOneByOne(fields, whole);
#endif
}

WholeTimeRate::WholeTimeRate(float rate) : rate_(rate) {
    // A positive normal single is (2^23 + fraction) × 2^(exponent - 150);
    // the sign bit puts a negative one's exponent field above 255.
    const auto bits = std::bit_cast<std::uint32_t>(rate);
    const int biasedExponent = static_cast<int>(bits >> 23);
    if (biasedExponent < 1 || biasedExponent > 254) return;
    const std::uint32_t significand = (bits & 0x7FFFFF) | 0x800000;
    const int zeros = std::countr_zero(significand);
    oddPart_ = significand >> zeros;
    // rate ÷ 1000 = odd part × 2^twos ÷ 125
    const int twos = biasedExponent - 150 + zeros - 3;
    shiftUp_ = twos > 0 ? twos : 0;
    shiftDown_ = twos < 0 ? -twos : 0;
    if (shiftUp_ > 63 || shiftDown_ > kLargestShiftDown) return;
    largestThousandths_ = (std::numeric_limits<std::uint64_t>::max() >> shiftUp_) / oddPart_;
    divisor_ = std::uint64_t{125} << shiftDown_;
    margin_ = (divisor_ + (std::uint64_t{1} << kDistanceBits) - 1) >> kDistanceBits;
    usable_ = true;
}
