// The property the reading by content keeps on a well-formed file with one
// slip put into one of its records (well_formed_srt.h): every other record
// gives the very line the reading by position gives it, and the slipped
// one gives its line too, or a note names one of the slipped record's lines.
// For the tests and the fuzz target that hold the reading to it.
#pragma once

#include <string>
#include <vector>

#include "testing/memory_io.h"
#include "srt/reading_notes.h"
#include "testing/test_support.h"
#include "testing/well_formed_srt.h"

class LinesNoted : public ReadingNotes {
public:
    void Note(ReadingNote note, std::int64_t line, std::string_view) override {
        const NoteKind kind = KindOfNote(note);
        if (kind != NoteKind::Remark && kind != NoteKind::FrameWarning) lines.push_back(line);
    }
    std::vector<std::int64_t> lines;
};

inline std::vector<std::string> SubLines(const std::string& sub) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < sub.size()) {
        const std::size_t end = sub.find("\r\n", at);
        lines.push_back(sub.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

// Empty when the property holds, else what broke it.
inline std::string SlipPropertyBroken(const std::string& srt, SrtSlip slip, std::uint32_t pick, float rate) {
    RecordingHost host;
    const std::vector<std::string> expected = SubLines(RunInMemory(srt, rate, host).first);
    const SlippedSrt slipped = WithSlip(srt, slip, pick);
    LinesNoted notes;
    RunOptions options;
    options.reading = RecordReading::ByContent;
    options.notes = &notes;
    const MemoryRun run = RunInMemory(slipped.text, rate, host, options);
    const std::vector<std::string> got = SubLines(run.first);
    const std::size_t r = slipped.record;
    const std::size_t after = expected.size() - r - 1;  // records after the slipped one
    if (got.size() + 1 < expected.size() || got.size() > expected.size()) return "a subtitle more or fewer than one";
    for (std::size_t i = 0; i < r; ++i)
        if (got[i] != expected[i]) return "record " + std::to_string(i) + " before the slip changed";
    for (std::size_t i = 0; i < after; ++i)
        if (got[got.size() - 1 - i] != expected[expected.size() - 1 - i])
            return "record " + std::to_string(expected.size() - 1 - i) + " after the slip changed";
    const bool same = got.size() == expected.size() && got[r] == expected[r];
    if (same) return "";
    for (std::int64_t line : notes.lines)
        if (line >= slipped.firstLine && line <= slipped.lastLine) return "";
    return "record " + std::to_string(r) + " changed without a note on its lines " +
           std::to_string(slipped.firstLine) + " to " + std::to_string(slipped.lastLine) + ": " +
           (got.size() == expected.size() ? got[r] : std::string("(none)")) + " for " + expected[r];
}
