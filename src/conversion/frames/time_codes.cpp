#include "frames/time_codes.h"

#include <bit>
#include <cstddef>
#include <limits>

#include "bit_cast.h"
#include "frames/extended_float.h"

namespace {

constexpr std::uint64_t kLastFrame = std::numeric_limits<std::int32_t>::max();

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

ExtendedFloat FramesOfSeconds(std::int32_t seconds, float rate) {
    return ExtendedFloat::FromInt32(seconds) * ExtendedFloat::FromFloat(rate);
}

// Whether a product of the frame arithmetic truncates to a frame number
// from 0 to 2^31 - 1.
bool TruncatesToFrameNumber(const ExtendedFloat& frames) {
    if (frames.kind == ExtendedFloat::Kind::Zero) return true;
    if (frames.kind != ExtendedFloat::Kind::Finite || frames.negative || frames.exponent >= 0) return false;
    return frames.exponent <= -64 || (frames.significand >> -frames.exponent) <= kLastFrame;
}

ExtendedFloat FramesOfWholeTime(const std::uint32_t* time, float rate) {
    const std::uint64_t seconds = (std::uint64_t{time[0]} * 60 + time[1]) * 60 + time[2];
    const ExtendedFloat c = kExtendedThousandth * ExtendedFloat::FromUInt64(time[3]);
    const ExtendedFloat t = ExtendedFloat::FromUInt64(seconds) + c;
    return t * ExtendedFloat::FromFloat(rate);
}

void ExtendedFrames(const TimeFields& fields, float rate, std::int32_t& startFrame,
                    std::int32_t& endFrame) {
    startFrame = TruncateToFrame(FramesOfTime(fields[0], fields[1], fields[2], fields[3], rate));
    endFrame = TruncateToFrame(FramesOfTime(fields[4], fields[5], fields[6], fields[7], rate));
}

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
    const auto bits = BitCast<std::uint32_t>(rate);
    const int biasedExponent = static_cast<int>(bits >> 23);
    if (biasedExponent < 1 || biasedExponent > 254) return;
    const std::uint32_t significand = (bits & 0x7FFFFF) | 0x800000;
    const int zeros = std::countr_zero(significand);
    // rate ÷ 1000 = odd part × 2^twos ÷ 125
    const int twos = biasedExponent - 150 + zeros - 3;
    const int shiftUp = twos > 0 ? twos : 0;
    const int shiftDown = twos < 0 ? -twos : 0;
    if (shiftUp > 63 || shiftDown > kLargestShiftDown) return;  // all left as for no rate
    const std::uint32_t oddPart = significand >> zeros;
    // Where even the multiplier overflows, the largest thousandths below is
    // 0, whose product is 0 whatever bits the shift cut off.
    multiplier_ = std::uint64_t{oddPart} << shiftUp;
    shiftDown_ = shiftDown;
    divisor_ = std::uint64_t{125} << shiftDown_;
    margin_ = (divisor_ + (std::uint64_t{1} << kDistanceBits) - 1) >> kDistanceBits;
    marginSpan_ = divisor_ - 2 * margin_;  // at least 125 - 2
    // The frames grow with the thousandths: the last whose frame is a frame
    // number, by halving, among those whose product fits 64 bits.
    std::uint64_t low = 0, high = (std::numeric_limits<std::uint64_t>::max() >> shiftUp) / oddPart;
    auto fits = [this](std::uint64_t thousandths) { return WholeFrames(thousandths * multiplier_) <= kLastFrame; };
    if (!fits(high)) {
        while (high - low > 1) {
            const std::uint64_t middle = low + (high - low) / 2;
            (fits(middle) ? low : high) = middle;
        }
        high = low;
    }
    largestThousandths_ = high;
}

std::int32_t TimeToFrame(float hours, float minutes, float seconds, float milliseconds,
                         float rate) {
    return TruncateToFrame(FramesOfTime(hours, minutes, seconds, milliseconds, rate));
}

std::int32_t WholeTimeToFrame(const std::uint32_t* time, float rate) {
    return TruncateToFrame(FramesOfWholeTime(time, rate));
}

bool ExtendedWholeTimeFrameInRange(const std::uint32_t* time, float rate, std::int32_t& frame) {
    const ExtendedFloat frames = FramesOfWholeTime(time, rate);
    if (!TruncatesToFrameNumber(frames)) return false;
    frame = TruncateToFrame(frames);
    return true;
}

// The usual whole fields go the integer way.
void FramesOfTimeLine(const TimeFields& fields, const WholeTimeRate& wholeRate,
                      std::int32_t& startFrame, std::int32_t& endFrame) {
    WholeTimeFields whole;
    if (AsWholeTimeFields(fields, whole)) {
        FramesOfWholeTimeLine(whole, wholeRate, startFrame, endFrame);
        return;
    }
    ExtendedFrames(fields, wholeRate.Value(), startFrame, endFrame);
}

std::int32_t SecondsToFrame(std::int32_t seconds, float rate) {
    return TruncateToFrame(FramesOfSeconds(seconds, rate));
}

std::int32_t LargestSecondsInFrames(float rate) {
    auto fits = [rate](std::int32_t seconds) { return TruncatesToFrameNumber(FramesOfSeconds(seconds, rate)); };
    // The frames grow with the seconds: the last that fits, by halving.
    std::int32_t low = 0, high = std::numeric_limits<std::int32_t>::max();
    if (fits(high)) return high;
    while (high - low > 1) {
        const std::int32_t middle = low + (high - low) / 2;
        (fits(middle) ? low : high) = middle;
    }
    return low;
}
