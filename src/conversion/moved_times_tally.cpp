#include "moved_times_tally.h"

#include <string>

bool MovedTimesTally::Count(SubtitleFrames frames, std::int64_t timeLine) {
    if (frames == SubtitleFrames::Kept) return true;
    if (frames == SubtitleFrames::BeyondLastFrame) {
        if (beyond_++ == 0) firstBeyondLine_ = timeLine;
        return false;
    }
    const bool kept = frames == SubtitleFrames::StartAtZero;
    if (beforeZero_[0] + beforeZero_[1] == 0) firstBeforeZeroLine_ = timeLine;
    ++beforeZero_[kept ? 1 : 0];
    return kept;
}

void MovedTimesTally::Tell(ReadingNotes& notes) const {
    const std::int64_t skipped = beforeZero_[0], atZero = beforeZero_[1];
    std::string kinds;
    if (skipped != 0) kinds = std::to_string(skipped) + " ending before it, skipped";
    if (atZero != 0) kinds += (kinds.empty() ? "" : "; ") + std::to_string(atZero) + " starting at frame 0";
    if (!kinds.empty()) notes.Note(ReadingNote::MovedBeforeZero, firstBeforeZeroLine_, kinds);
    if (beyond_ != 0) notes.Note(ReadingNote::MovedBeyondLastFrame, firstBeyondLine_, std::to_string(beyond_));
}
