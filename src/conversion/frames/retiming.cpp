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

// An unsigned number of up to 128 bits, for the exact product of a moved
// time and a rate's odd part (no 128-bit type on every target).
struct Wide {
    std::uint64_t high = 0, low = 0;
};

// `size` × `factor` exactly, `size` below 2^63 and `factor` below 2^32.
Wide Product(std::uint64_t size, std::uint64_t factor) {
    const std::uint64_t lowPart = (size & 0xFFFFFFFFu) * factor;  // below 2^64
    const std::uint64_t highPart = (size >> 32) * factor;        // below 2^63
    Wide w;
    w.low = lowPart + (highPart << 32);
    w.high = (highPart >> 32) + (w.low < lowPart ? 1 : 0);
    return w;
}

// `n` ÷ `divisor` and the remainder, `divisor` below 2^32: long division
// in 32-bit digits, each step within 64 bits.
Wide Quotient(Wide n, std::uint64_t divisor, std::uint64_t& remainder) {
    const std::uint64_t digits[4] = {n.high >> 32, n.high & 0xFFFFFFFFu, n.low >> 32, n.low & 0xFFFFFFFFu};
    std::uint64_t q[4];
    remainder = 0;
    for (int i = 0; i < 4; ++i) {
        const std::uint64_t current = (remainder << 32) | digits[i];
        q[i] = current / divisor;
        remainder = current % divisor;
    }
    return Wide{(q[0] << 32) | q[1], (q[2] << 32) | q[3]};
}

// size × from ÷ to, to the nearest whole number, a half up, exactly for
// any size below 2^63; at most `limit`. With both rates from 1 to 1000 the
// odd parts are below 2^24 and the exponents' difference is within ±32,
// so that each remainder's step fits 64 bits.
std::uint64_t Scaled(std::uint64_t size, float from, float to, std::uint64_t limit) {
    const Dyadic f = DyadicOf(from), t = DyadicOf(to);
    std::uint64_t remainder = 0;
    const Wide quotient = Quotient(Product(size, f.odd), t.odd, remainder);  // of size × f.odd ÷ t.odd
    const int shift = f.exponent - t.exponent;
    if (shift >= 0) {
        // (quotient + remainder ÷ t) × 2^shift, the remainder's part apart.
        if (quotient.high != 0 || quotient.low > (limit >> shift)) return limit;
        const std::uint64_t rest = remainder << shift;  // below 2^56
        const std::uint64_t scaled = (quotient.low << shift) + rest / t.odd + (2 * (rest % t.odd) >= t.odd ? 1 : 0);
        return std::min(scaled, limit);
    }
    // (quotient × t + remainder) ÷ (t × 2^-shift): the quotient's low bits
    // join the remainder.
    const int down = -shift;
    const std::uint64_t whole = (quotient.low >> down) | (down == 0 ? 0 : quotient.high << (64 - down));
    if ((quotient.high >> down) != 0 || whole > limit) return limit;
    const std::uint64_t divisor = t.odd << down;  // below 2^56
    const std::uint64_t rest = (quotient.low & ((std::uint64_t{1} << down) - 1)) * t.odd + remainder;
    return std::min(whole + (2 * rest >= divisor ? 1 : 0), limit);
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
    // Each part within 2^62, so that their sum stays within 64 bits.
    constexpr std::int64_t kLargestShift = kFarthestMovedTime - 1;
    std::int64_t moved = std::clamp(milliseconds, -kFarthestMovedTime, kFarthestMovedTime);
    moved = std::clamp(moved + std::clamp(retiming.shift, -kLargestShift, kLargestShift), -kFarthestMovedTime,
                       kFarthestMovedTime);
    if (retiming.from == retiming.to) return moved;
    const std::uint64_t size = Scaled(static_cast<std::uint64_t>(moved < 0 ? -moved : moved), retiming.from,
                                      retiming.to, kFarthestMovedTime);
    const std::int64_t scaled = static_cast<std::int64_t>(size);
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
    const std::int64_t movedStart = MovedMilliseconds(start, retiming), movedEnd = MovedMilliseconds(end, retiming);
    if (movedStart > kLongestFieldsTime || movedEnd > kLongestFieldsTime) return SubtitleFrames::BeyondLastFrame;
    // Before zero, a time is before zero however far.
    const std::int64_t earliest = -kLongestFieldsTime;
    return FramesOfSubtitle(TimesOfMilliseconds(std::max(movedStart, earliest), std::max(movedEnd, earliest)), rate,
                            startFrame, endFrame);
}
