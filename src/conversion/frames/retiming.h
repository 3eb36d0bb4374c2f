// Times moved before their frames are worked out: shifted by a length of
// time, then scaled by the ratio of two frame rates (a file timed for a
// video at one rate, played with one at another). The moved time is a time
// as a time line could have written it, in whole milliseconds, so that its
// frames come from the same arithmetic as any other time's, and a time
// moved before zero goes by the one rule for such times (subtitle_frames.h).
#pragma once

#include <cstdint>

#include "frames/subtitle_frames.h"
#include "frames/time_codes.h"

struct Retiming {
    std::int64_t shift = 0;  // milliseconds added first
    // Then each time × from ÷ to, to the nearest millisecond, a half away
    // from zero; the rates from 1 to 1000 frames per second. Equal: none.
    float from = 1;
    float to = 1;
};

// A moved time beyond this many milliseconds either way (about 146 million
// years) is taken as this far: before zero it stays before zero, after it
// it is beyond the last frame number at any rate above 0.0000005 fps.
// Within it every moved time is exact.
inline constexpr std::int64_t kFarthestMovedTime = std::int64_t{1} << 62;
// The longest time the whole fields hold (2^32 - 1 hours and a little):
// a moved time beyond it is beyond the last frame number at any rate
// above 0.00014 fps, and is taken so.
inline constexpr std::int64_t kLongestFieldsTime = (std::int64_t{1} << 32) * 3600000 - 1;

// The milliseconds of four whole fields (hours, minutes, seconds,
// milliseconds), as the frame arithmetic takes them.
std::int64_t MillisecondsOf(const std::uint32_t* time);
// The milliseconds of a subtitle's start or end, negative before zero.
std::int64_t SignedMillisecondsOf(const SubtitleTimes& times, bool end);

// `milliseconds` shifted, then scaled, within ±kFarthestMovedTime.
std::int64_t MovedMilliseconds(std::int64_t milliseconds, const Retiming& retiming);

// A subtitle's two signed times as the rule takes them: each one's size
// carried as a clock carries it (minutes and seconds below 60, milliseconds
// below 1000), its sign in the flags.
SubtitleTimes TimesOfMilliseconds(std::int64_t start, std::int64_t end);

// The frames of a subtitle whose times, in milliseconds, are moved first;
// what the rule for times before zero makes of them.
SubtitleFrames FramesOfMovedTimes(std::int64_t start, std::int64_t end, const Retiming& retiming,
                                  const WholeTimeRate& rate, std::int32_t& startFrame, std::int32_t& endFrame);
