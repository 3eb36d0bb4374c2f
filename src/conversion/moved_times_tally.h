// What moving the times (--shift, --retime) did to a run's subtitles, told
// once for each kind at the first time line it happened at: those the rule
// for times before zero skipped or started at frame 0, and those moved
// beyond the last frame number.
#pragma once

#include <cstdint>

#include "frames/subtitle_frames.h"
#include "srt/reading_notes.h"

class MovedTimesTally {
public:
    // A moved subtitle's frames as the rule made them, at its time line;
    // whether it is kept.
    bool Count(SubtitleFrames frames, std::int64_t timeLine);
    // Each kind once, with how many.
    void Tell(ReadingNotes& notes) const;

private:
    std::int64_t beforeZero_[2] = {};  // skipped, started at frame 0
    std::int64_t beyond_ = 0;
    std::int64_t firstBeforeZeroLine_ = 0;
    std::int64_t firstBeyondLine_ = 0;
};
