#include "reading_report.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "program_name.h"

namespace {

// "FILE:LINE", as compilers name a place.
std::string PlaceName(const std::string& name, std::int64_t line) { return name + ":" + std::to_string(line); }

}  // namespace

void ReadingReport::Note(ReadingNote note, std::int64_t line, std::string_view detail) {
    notedAny_ = true;
    switch (use_) {
        case Use::Check:
            places_.push_back(Place{line, DescribeNote(note, detail), note, 1});
            return;
        case Use::Strict:
            // What the options did to the text and the times is told as by content.
            if (note == ReadingNote::CharactersReplaced || note == ReadingNote::TextUndecodable ||
                note == ReadingNote::MovedBeforeZero || note == ReadingNote::MovedBeyondLastFrame)
                return Warn(line, DescribeNote(note, detail));
            if (note != ReadingNote::PositionOutOfStep || outOfStepTold_) return;
            outOfStepTold_ = true;
            return Warn(line, DescribeNote(note, detail) + "; without --strict it is read by content");
        case Use::Convert:
            if (IsWarning(note)) return Warn(line, DescribeNote(note, detail));
            if (!verbose_) return;
            for (Place& place : places_) {
                if (place.note == note) {
                    ++place.times;
                    place.line = std::min(place.line, line);
                    return;
                }
            }
            places_.push_back(Place{line, DescribeNote(note, detail), note, 1});
            return;
    }
}

void ReadingReport::Warn(std::int64_t line, const std::string& text) {
    if (beforeWarning_) beforeWarning_();
    std::fprintf(stderr, "%s: %s: %s\n", kProgram, PlaceName(name_, line).c_str(), text.c_str());
}

void ReadingReport::Finish() {
    std::stable_sort(places_.begin(), places_.end(),
                     [](const Place& a, const Place& b) { return a.line < b.line; });
    for (const Place& place : places_) {
        const std::string where = PlaceName(name_, place.line);
        if (use_ == Use::Check) {
            std::printf("%s: %s\n", where.c_str(), place.text.c_str());
        } else if (place.times == 1) {
            std::fprintf(stderr, "%s: %s\n", where.c_str(), place.text.c_str());
        } else {
            const std::string times = std::to_string(place.times);
            std::fprintf(stderr, "%s: %s (%s times)\n", where.c_str(), place.text.c_str(), times.c_str());
        }
    }
    places_.clear();
    if (use_ == Use::Check) std::fflush(stdout);
}
