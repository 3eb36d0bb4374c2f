#include "reading_report.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr const char* kProgram = "lumetta-convert";

}  // namespace

void ReadingReport::Note(ReadingNote note, std::int64_t line, std::string_view detail) {
    notedAny_ = true;
    switch (use_) {
        case Use::Check:
            places_.push_back(Place{line, DescribeNote(note, detail), note, 1});
            return;
        case Use::Strict:
            if (note != ReadingNote::PositionOutOfStep || outOfStepTold_) return;
            outOfStepTold_ = true;
            if (beforeWarning_) beforeWarning_();
            std::fprintf(stderr, "%s: %s:%lld: %s; without --strict it is read by content\n", kProgram,
                         name_.c_str(), static_cast<long long>(line), DescribeNote(note, detail).c_str());
            return;
        case Use::Convert:
            if (IsWarning(note)) {
                if (beforeWarning_) beforeWarning_();
                std::fprintf(stderr, "%s: %s:%lld: %s\n", kProgram, name_.c_str(), static_cast<long long>(line),
                             DescribeNote(note, detail).c_str());
                return;
            }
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

void ReadingReport::Finish() {
    std::stable_sort(places_.begin(), places_.end(),
                     [](const Place& a, const Place& b) { return a.line < b.line; });
    for (const Place& place : places_) {
        if (use_ == Use::Check) {
            std::printf("%s:%lld: %s\n", name_.c_str(), static_cast<long long>(place.line), place.text.c_str());
        } else if (place.times == 1) {
            std::fprintf(stderr, "%s:%lld: %s\n", name_.c_str(), static_cast<long long>(place.line),
                         place.text.c_str());
        } else {
            std::fprintf(stderr, "%s:%lld: %s (%lld times)\n", name_.c_str(), static_cast<long long>(place.line),
                         place.text.c_str(), static_cast<long long>(place.times));
        }
    }
    places_.clear();
    if (use_ == Use::Check) std::fflush(stdout);
}
