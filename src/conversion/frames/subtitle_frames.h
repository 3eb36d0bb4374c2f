// What becomes of a subtitle's two times as frames: the one place that
// decides, for the reading by content and for any time moved before its
// frames are worked out. A time is its whole fields and a sign; a time
// before zero has no frame. So:
// - a subtitle that ends before zero is skipped;
// - one that starts before zero (and ends at or after it) starts at frame 0;
// - one with a frame beyond the last frame number, 2^31 - 1, is skipped.
// The caller tells each of these (a warning naming the subtitle).
#pragma once

#include <cstdint>

#include "frames/time_codes.h"  // WholeTimeFields, WholeTimeRate

// The two times of a subtitle: the whole fields of its start (hours,
// minutes, seconds, milliseconds) and then of its end, and for each
// whether a leading minus put it before zero ("-00:00:01,000" is one
// second before zero; "-00:00:00,000" is zero itself). A moved time goes
// the same way: its size in the fields (hours and minutes may be 0, the
// seconds any whole number), its sign in the flag.
struct SubtitleTimes {
    WholeTimeFields whole{};
    static constexpr std::uint8_t kStartNegative = 1, kEndNegative = 2;
    std::uint8_t negative = 0;  // the bits above
};

enum class SubtitleFrames {
    Kept,             // both frames as the arithmetic gives them
    StartAtZero,      // starts before zero: its start frame is 0
    EndsBeforeZero,   // skipped
    BeyondLastFrame,  // a frame beyond 2^31 - 1: skipped
};

// The frames of `times` at `rate` (by the frame arithmetic of time_codes.h)
// and what the rule above makes of them; the frames are set for Kept and
// StartAtZero only. Inline for the usual subtitle, the rest apart.
SubtitleFrames FramesOfUnusualTimes(const SubtitleTimes& times, const WholeTimeRate& rate,
                                    std::int32_t& startFrame, std::int32_t& endFrame);
inline SubtitleFrames FramesOfSubtitle(const SubtitleTimes& times, const WholeTimeRate& rate,
                                       std::int32_t& startFrame, std::int32_t& endFrame) {
    // Each time the integers cannot tell goes the long way on its own.
    if (times.negative == 0 && WholeTimeFrameInRange(&times.whole[0], rate, startFrame) &&
        WholeTimeFrameInRange(&times.whole[4], rate, endFrame))
        return SubtitleFrames::Kept;
    return FramesOfUnusualTimes(times, rate, startFrame, endFrame);
}
