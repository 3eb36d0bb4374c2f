#include "frames/retiming.h"

#include <algorithm>
#include <cmath>

namespace {

// A positive float as odd × 2^exponent, exactly.
struct Dyadic {
    std::uint64_t odd;
    int exponent;
};

Dyadic DyadicOf(float value) {
    int exponent = 0;
    const float fraction = std::frexp(value, &exponent);  // in [0.5, 1)
    Dyadic d{static_cast<std::uint64_t>(std::ldexp(fraction, 24)), exponent - 24};
    while (d.odd % 2 == 0) {
        d.odd /= 2;
        ++d.exponent;
    }
    return d;
}

// size × from ÷ to, to the nearest whole number, a half up. With size at
// most 2^40 and both rates from 1 to 1000, every step fits 64 bits: the odd
// parts are below 2^24 and the exponents' difference is within ±32.
std::uint64_t Scaled(std::uint64_t size, float from, float to) {
    const Dyadic f = DyadicOf(from), t = DyadicOf(to);
    const std::uint64_t product = size * f.odd;  // below 2^64
    const int shift = f.exponent - t.exponent;
    if (shift < 0) {
        const std::uint64_t divisor = t.odd << -shift;  // below 2^56
        const std::uint64_t quotient = product / divisor, remainder = product % divisor;
        return quotient + (2 * remainder >= divisor ? 1 : 0);
    }
    // (quotient + remainder ÷ t) × 2^shift, the remainder's part apart.
    const std::uint64_t quotient = product / t.odd, remainder = product % t.odd;
    const std::uint64_t rest = remainder << shift;  // below 2^56
    return (quotient << shift) + rest / t.odd + (2 * (rest % t.odd) >= t.odd ? 1 : 0);
}

}  // namespace

std::int64_t MillisecondsOf(const std::uint32_t* time) {
    return ((static_cast<std::int64_t>(time[0]) * 60 + time[1]) * 60 + time[2]) * 1000 + time[3];
}

std::int64_t SignedMillisecondsOf(const SubtitleTimes& times, bool end) {
    const std::int64_t size = MillisecondsOf(&times.whole[end ? 4 : 0]);
    const std::uint8_t bit = end ? SubtitleTimes::kEndNegative : SubtitleTimes::kStartNegative;
    return (times.negative & bit) ? -size : size;
}

std::int64_t MovedMilliseconds(std::int64_t milliseconds, const Retiming& retiming) {
    std::int64_t moved = std::clamp(milliseconds, -kFarthestMovedTime, kFarthestMovedTime);
    moved = std::clamp(moved + std::clamp(retiming.shift, -2 * kFarthestMovedTime, 2 * kFarthestMovedTime),
                       -kFarthestMovedTime, kFarthestMovedTime);
    if (retiming.from == retiming.to) return moved;
    const std::uint64_t size = Scaled(static_cast<std::uint64_t>(moved < 0 ? -moved : moved), retiming.from,
                                      retiming.to);
    const std::int64_t scaled = static_cast<std::int64_t>(std::min<std::uint64_t>(size, kFarthestMovedTime));
    return moved < 0 ? -scaled : scaled;
}

SubtitleTimes TimesOfMilliseconds(std::int64_t start, std::int64_t end) {
    SubtitleTimes times;
    auto put = [&times](std::int64_t milliseconds, int at, std::uint8_t negativeBit) {
        if (milliseconds < 0) times.negative |= negativeBit;
        const std::uint64_t size = static_cast<std::uint64_t>(milliseconds < 0 ? -milliseconds : milliseconds);
        times.whole[at] = static_cast<std::uint32_t>(size / 3600000);
        times.whole[at + 1] = static_cast<std::uint32_t>(size / 60000 % 60);
        times.whole[at + 2] = static_cast<std::uint32_t>(size / 1000 % 60);
        times.whole[at + 3] = static_cast<std::uint32_t>(size % 1000);
    };
    put(start, 0, SubtitleTimes::kStartNegative);
    put(end, 4, SubtitleTimes::kEndNegative);
    return times;
}

SubtitleFrames FramesOfMovedTimes(std::int64_t start, std::int64_t end, const Retiming& retiming,
                                  const WholeTimeRate& rate, std::int32_t& startFrame, std::int32_t& endFrame) {
    const SubtitleTimes times =
        TimesOfMilliseconds(MovedMilliseconds(start, retiming), MovedMilliseconds(end, retiming));
    return FramesOfSubtitle(times, rate, startFrame, endFrame);
}
