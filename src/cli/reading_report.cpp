#include "reading_report.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "program_name.h"

namespace {

// "FILE:LINE", as compilers name a place.
std::string PlaceName(const std::string& name, std::int64_t line) { return name + ":" + std::to_string(line); }

bool IsWarning(ReadingNote note) {
    const NoteKind kind = KindOfNote(note);
    return kind == NoteKind::Warning || kind == NoteKind::FrameWarning || kind == NoteKind::CountedWarning;
}

}  // namespace

// The reading tells of a line at most this many lines after it has read
// it (a subtitle without text, at its time line, after the blank lines
// that followed it): places further back are printed.
constexpr std::int64_t kLinesBehind = 64;

void ReadingReport::Note(ReadingNote note, std::int64_t line, std::string_view detail) {
    const NoteKind kind = KindOfNote(note);
    if (kind != NoteKind::Remark && kind != NoteKind::FrameWarning) notedAny_ = true;
    if (check_) {
        // Well formed or not, whatever the frames at a rate make of it.
        if (kind == NoteKind::FrameWarning) return;
        // In the order of the lines: most come in order, and go last.
        const auto at = std::upper_bound(places_.begin(), places_.end(), line,
                                         [](std::int64_t l, const Place& p) { return l < p.line; });
        places_.insert(at, Place{line, DescribeNote(note, detail), note, 1});
        furthestLine_ = std::max(furthestLine_, line);
        std::size_t behind = 0;
        while (behind < places_.size() && places_[behind].line + kLinesBehind < furthestLine_) ++behind;
        if (behind > places_.size() / 2) PrintChecked(behind);
        return;
    }
    if (reading_ == RecordReading::ByPosition) {
        // What the options did to the text and the times is told as by content.
        if (note == ReadingNote::CharactersReplaced || note == ReadingNote::TextUndecodable ||
            note == ReadingNote::MovedBeforeZero || note == ReadingNote::MovedBeyondLastFrame)
            return Warn(line, DescribeNote(note, detail));
        if (note != ReadingNote::PositionOutOfStep || outOfStepTold_) return;
        outOfStepTold_ = true;
        return Warn(line, DescribeNote(note, detail) + "; without --strict it is read by content");
    }
    if (kind == NoteKind::Warning || kind == NoteKind::FrameWarning) return Pending(note, line, detail);
    if (kind == NoteKind::CountedWarning || verbose_) Counted(note, line, detail);
}

// A warning of its own, printed with the others in the order of their
// lines once the reading is done. Only a file with more than 65,536 of
// them (some 6 MB kept) has its earliest printed before, then ahead of
// the kinds of slip, whose counts are known at the end alone.
void ReadingReport::Pending(ReadingNote note, std::int64_t line, std::string_view detail) {
    constexpr std::size_t kMostPending = 1 << 16;
    pending_.push_back(Place{line, DescribeNote(note, detail), note, 1});
    if (pending_.size() < kMostPending) return;
    std::stable_sort(pending_.begin(), pending_.end(), [](const Place& a, const Place& b) { return a.line < b.line; });
    const auto half = pending_.begin() + static_cast<std::ptrdiff_t>(kMostPending / 2);
    for (auto p = pending_.begin(); p != half; ++p) Warn(p->line, p->text);
    pending_.erase(pending_.begin(), half);
}

void ReadingReport::Warn(std::int64_t line, const std::string& text) {
    if (beforeWarning_) beforeWarning_();
    std::fprintf(stderr, "%s: %s: %s\n", kProgram, PlaceName(name_, line).c_str(), text.c_str());
}

void ReadingReport::Counted(ReadingNote note, std::int64_t line, std::string_view detail) {
    for (Place& place : places_) {
        if (place.note == note) {
            ++place.times;
            place.line = std::min(place.line, line);
            return;
        }
    }
    places_.push_back(Place{line, DescribeNote(note, detail), note, 1});
}

// The first `count` places, which are in the order of their lines.
void ReadingReport::PrintChecked(std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        std::printf("%s: %s\n", PlaceName(name_, places_[i].line).c_str(), places_[i].text.c_str());
    places_.erase(places_.begin(), places_.begin() + static_cast<std::ptrdiff_t>(count));
}

void ReadingReport::Finish() {
    places_.insert(places_.end(), pending_.begin(), pending_.end());
    pending_.clear();
    std::stable_sort(places_.begin(), places_.end(),
                     [](const Place& a, const Place& b) { return a.line < b.line; });
    if (check_) {
        PrintChecked(places_.size());
        std::fflush(stdout);
        return;
    }
    // The warnings in the order of their lines, each kind of slip once
    // with its count; then, under -v, the repairs.
    for (bool warnings : {true, false}) {
        for (const Place& place : places_)
            if (IsWarning(place.note) == warnings) PrintPlace(place, warnings);
    }
    places_.clear();
}

// A warning, "PROGRAM: FILE:LINE: TEXT", or a repair, "FILE:LINE: TEXT";
// with the count of its lines (or times) when it was met more than once.
void ReadingReport::PrintPlace(const Place& place, bool warning) {
    const std::string where = PlaceName(name_, place.line);
    const char* prefix = warning ? kProgram : "";
    const char* colon = warning ? ": " : "";
    if (warning && beforeWarning_) beforeWarning_();
    if (place.times == 1) {
        std::fprintf(stderr, "%s%s%s: %s\n", prefix, colon, where.c_str(), place.text.c_str());
    } else {
        const std::string times = std::to_string(place.times);
        const char* unit = warning ? "lines" : "times";
        std::fprintf(stderr, "%s%s%s: %s (%s %s)\n", prefix, colon, where.c_str(), place.text.c_str(),
                     times.c_str(), unit);
    }
}
