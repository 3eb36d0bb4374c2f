#include "time_codes.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

namespace {

constexpr long double kSecondsPerMillisecond = 0.001L;  // nearest extended value

}  // namespace

// Read from the value's bits rather than converted by the FPU: the x87
// conversion would need its control word switched to truncation and back
// around every frame, and that switch stalls the pipeline on every call.
std::int32_t TruncateToFrame(long double product) {
    // The x87 extended format in memory: a 64-bit significand with an
    // explicit leading bit, then 15 exponent bits (bias 16383) and the sign.
    static_assert(std::endian::native == std::endian::little);
    unsigned char bytes[sizeof(long double)];
    std::memcpy(bytes, &product, sizeof bytes);
    std::uint64_t significand;
    std::uint16_t signAndExponent;
    std::memcpy(&significand, bytes, 8);
    std::memcpy(&signAndExponent, bytes + 8, 2);

    constexpr int kBias = 16383;
    const int exponent = signAndExponent & 0x7FFF;
    // Below 1 the whole part is 0; from 2^63 on (also infinity and NaN,
    // whose exponent is all ones) the frame is 0 as well.
    if (exponent < kBias || exponent >= kBias + 63) return 0;
    std::uint64_t whole = significand >> (kBias + 63 - exponent);  // toward zero
    if (signAndExponent & 0x8000) whole = 0 - whole;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(whole));
}

namespace {

// The order of the operations is part of the result: each one is rounded
// to the extended format on its own.
long double FramesOfTime(float hours, float minutes, float seconds, float milliseconds, float rate) {
    long double a = static_cast<long double>(hours) * 60.0L;
    a = a * 60.0L;
    long double b = static_cast<long double>(minutes) * 60.0L;
    long double t = a + b;
    t = t + static_cast<long double>(seconds);
    long double c = kSecondsPerMillisecond * static_cast<long double>(milliseconds);
    t = t + c;
    return t * static_cast<long double>(rate);
}

// Both products are worked out before either is truncated, so that the two
// chains of dependent operations overlap.
void ExtendedFrames(const TimeFields& fields, float rate, std::int32_t& startFrame,
                    std::int32_t& endFrame) {
    long double start = FramesOfTime(fields[0], fields[1], fields[2], fields[3], rate);
    long double end = FramesOfTime(fields[4], fields[5], fields[6], fields[7], rate);
    startFrame = TruncateToFrame(start);
    endFrame = TruncateToFrame(end);
}

}  // namespace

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
    return TruncateToFrame(static_cast<long double>(seconds) * static_cast<long double>(rate));
}
