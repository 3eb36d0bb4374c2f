// Times into frame numbers.
//
// All frame arithmetic is done in the extended format (64-bit significand),
// rounding after every single operation, in software so that every
// processor gives the same frames; the results depend on that precision
// (00:00:00,200 at 25 fps is frame 4, not 5).
#pragma once

#include <array>
#include <cstdint>

// Start hours, minutes, seconds, milliseconds, then the same for the end.
using TimeFields = std::array<float, 8>;

std::int32_t TimeToFrame(float hours, float minutes, float seconds, float milliseconds,
                         float rate);
std::int32_t SecondsToFrame(std::int32_t seconds, float rate);
// The largest whole seconds from 0 on whose frame at a positive `rate`, by
// the arithmetic of SecondsToFrame, is a frame number below 2^31 rather
// than one cut down to its low 32 bits.
std::int32_t LargestSecondsInFrames(float rate);

// The integer shortcut for the usual whole fields: the frame in 64-bit
// integers, where that provably is the very frame of the extended
// arithmetic (the proof is below). It halves the time of converting a
// large file. The eight fields of a time line as whole numbers:
using WholeTimeFields = std::array<std::uint32_t, 8>;

// True, and the fields, when every one of them is a whole number from 0 to
// 2^20 - 1 (a negative zero counts as 0).
bool AsWholeTimeFields(const TimeFields& fields, WholeTimeFields& whole);

// The rate as odd part × a power of two, taken apart once for many times.
class WholeTimeRate {
public:
    explicit WholeTimeRate(float rate);

    float Value() const { return rate_; }

    // True, and the frame of the four fields from `time` on, when the rate
    // is a positive normal number, the frame below 2^31, and the exact
    // product not within 2^-30 of a whole frame (where the roundings of the
    // extended arithmetic could fall on either side). False otherwise,
    // `frame` untouched: the caller does it the long way.
    bool Frame(const std::uint32_t* time, std::int32_t& frame) const;

private:
    // scaled ÷ divisor_, as a shift and a division by the constant 125.
    std::uint64_t WholeFrames(std::uint64_t scaled) const { return (scaled >> shiftDown_) / 125; }

    float rate_;
    // A rate that cannot be used keeps these: every time but 0 is then past
    // the largest, and 0 is nearer than the margin to a whole frame.
    // thousandths × multiplier_ ÷ (125 × 2^shiftDown_) is the exact product,
    // multiplier_ being the rate's significand without its trailing zeros,
    // times 2^shiftUp (taken apart in the constructor).
    std::uint64_t multiplier_ = 0;
    int shiftDown_ = 0;
    // More would overflow 64 bits or give a frame beyond 2^31 - 1.
    std::uint64_t largestThousandths_ = 0;
    std::uint64_t divisor_ = 0;   // 125 × 2^shiftDown_
    std::uint64_t margin_ = 1;    // ⌈divisor_ × 2^-30⌉: the least distance kept from a whole frame
    std::uint64_t marginSpan_ = 0;  // divisor_ - 2 × margin_: remainders from margin_ on that keep it
};

// The frame of whole fields (`time` as AsWholeTimeFields gives them), by
// the extended arithmetic with the whole seconds formed in integers: for
// fields below 2^20 the extended arithmetic forms them exactly as well
// (h·60, ·60, m·60 and their sums with s are integers below 2^32), so only
// the milliseconds' product, the sum and the product with the rate are
// rounded. The same frame as TimeToFrame of the fields as floats.
std::int32_t WholeTimeToFrame(const std::uint32_t* time, float rate);
// The same frame, by the integers where they tell it, and false when the
// frame lies beyond the last frame number, 2^31 - 1, rather than one cut
// down to its low 32 bits. Inline, as it runs for both times of every
// subtitle read by content.
inline bool WholeTimeFrameInRange(const std::uint32_t* time, const WholeTimeRate& rate, std::int32_t& frame);
// Its long way alone, for a time the integers did not tell: by the
// extended arithmetic.
bool ExtendedWholeTimeFrameInRange(const std::uint32_t* time, float rate, std::int32_t& frame);

// TimeToFrame of a time line's start fields and of its end fields, in
// integers where they give the same frame (fields that are all whole go
// as FramesOfWholeTimeLine).
void FramesOfTimeLine(const TimeFields& fields, const WholeTimeRate& rate,
                      std::int32_t& startFrame, std::int32_t& endFrame);
// The same for fields known whole, which the usual time line reader fills
// without going through floats. Inline, as it runs for every record.
inline void FramesOfWholeTimeLine(const WholeTimeFields& whole, const WholeTimeRate& rate,
                                  std::int32_t& startFrame, std::int32_t& endFrame);

// Why the integers give the same frame. With whole fields below 2^20 the
// extended arithmetic forms the whole seconds t = h·3600 + m·60 + s exactly
// (integers below 2^64). Then four roundings follow, each off by at most
// 2^-64 of its value: 0.001 to its nearest extended value, its product with
// the milliseconds, the sum with t, and the product with the rate (which
// itself is exact). So the product that is truncated lies within
// 4·2^-64 < 2^-61 of V = (1000·t + ms) × rate ÷ 1000, and for V < 2^31 within
// 2^-30. Where V's fraction keeps at least 2^-30 from 0 and from 1, the
// product truncates to V's whole part, which the integers give exactly.
inline bool WholeTimeRate::Frame(const std::uint32_t* time, std::int32_t& frame) const {
    // Each field times its own unit: one multiply each, not a chain.
    const std::uint64_t thousandths = std::uint64_t{time[0]} * 3600000 + std::uint64_t{time[1]} * 60000 +
                                      std::uint64_t{time[2]} * 1000 + time[3];  // below 2^42
    if (thousandths > largestThousandths_) return false;
    const std::uint64_t scaled = thousandths * multiplier_;
    const std::uint64_t whole = WholeFrames(scaled);
    const std::uint64_t remainder = scaled - whole * divisor_;
    // remainder from margin_ to divisor_ - margin_, in one unsigned test.
    if (remainder - margin_ > marginSpan_) return false;
    frame = static_cast<std::int32_t>(whole);
    return true;
}

inline bool WholeTimeFrameInRange(const std::uint32_t* time, const WholeTimeRate& rate, std::int32_t& frame) {
    return rate.Frame(time, frame) || ExtendedWholeTimeFrameInRange(time, rate.Value(), frame);
}

// Each end the integers cannot tell (one near a whole frame) goes the long
// way on its own.
inline void FramesOfWholeTimeLine(const WholeTimeFields& whole, const WholeTimeRate& rate,
                                  std::int32_t& startFrame, std::int32_t& endFrame) {
    if (!rate.Frame(&whole[0], startFrame)) startFrame = WholeTimeToFrame(&whole[0], rate.Value());
    if (!rate.Frame(&whole[4], endFrame)) endFrame = WholeTimeToFrame(&whole[4], rate.Value());
}
