#include "frames/subtitle_frames.h"

namespace {

bool IsZero(const std::uint32_t* time) { return (time[0] | time[1] | time[2] | time[3]) == 0; }

}  // namespace

SubtitleFrames FramesOfUnusualTimes(const SubtitleTimes& times, const WholeTimeRate& rate,
                                    std::int32_t& startFrame, std::int32_t& endFrame) {
    const std::uint32_t* start = &times.whole[0];
    const std::uint32_t* end = &times.whole[4];
    const bool startBeforeZero = (times.negative & SubtitleTimes::kStartNegative) != 0 && !IsZero(start);
    const bool endBeforeZero = (times.negative & SubtitleTimes::kEndNegative) != 0 && !IsZero(end);
    if (endBeforeZero) return SubtitleFrames::EndsBeforeZero;
    std::int32_t first = 0, last = 0;
    if (!WholeTimeFrameInRange(end, rate, last)) return SubtitleFrames::BeyondLastFrame;
    if (!startBeforeZero && !WholeTimeFrameInRange(start, rate, first)) return SubtitleFrames::BeyondLastFrame;
    startFrame = first;
    endFrame = last;
    return startBeforeZero ? SubtitleFrames::StartAtZero : SubtitleFrames::Kept;
}
