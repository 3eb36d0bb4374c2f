// The two readings of a record over fuzzed inputs. The first two bytes
// pick the settings, the rest is used twice:
//   byte 0      the rate: kRates[byte % 5]; byte / 5 the kind of slip put
//               into the well-formed file (well_formed_srt.h)
//   byte 1      the split seconds (0: no split), and + 1 the size of the
//               pieces of the reading by content
// - as the bytes from which a well-formed file is built, on which both
//   readings must give the same output and the reading by content must
//   find nothing to tell; with one slip in one record, every other record
//   must read as before, and the slipped one too or with a note on it;
// - as an input file of its own, which the reading by content must read
//   to its end whatever it holds.
#include <cstdint>
#include <string>

#include "convert_run.h"
#include "fuzz_check.h"
#include "testing/memory_io.h"
#include "srt/reading_notes.h"
#include "testing/slip_property.h"
#include "testing/test_support.h"
#include "testing/well_formed_srt.h"

namespace {

constexpr float kRates[5] = {23.976f, 24.0f, 25.0f, 29.97f, 30.0f};

class CountingNotes : public ReadingNotes {
public:
    void Note(ReadingNote note, std::int64_t line, std::string_view) override {
        FUZZ_CHECK(line >= 1);
        // A subtitle shown for no frame is no fault of the file.
        if (KindOfNote(note) != NoteKind::FrameWarning) ++count;
    }
    int count = 0;
};

MemoryRun ReadByContent(const std::string& srt, float rate, RecordingHost& host, CountingNotes& notes,
                        std::size_t piece) {
    RunOptions options;
    options.reading = RecordReading::ByContent;
    options.notes = &notes;
    return RunInMemory(srt, rate, host, options, piece);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const float rate = kRates[data[0] % 5];
    RecordingHost host;
    host.splitChecked = data[1] != 0;
    host.secondsText = std::to_string(data[1]);
    const std::size_t piece = data[1] + 1u;
    const std::string input(reinterpret_cast<const char*>(data) + 2, size - 2);

    std::size_t at = 0;
    const std::string srt = BuildWellFormedSrt(
        [&]() -> std::uint8_t { return at < input.size() ? static_cast<std::uint8_t>(input[at++]) : 0; });
    FUZZ_CHECK(IsWellFormedSrt(srt));
    const MemoryRun byPosition = RunInMemory(srt, rate, host);
    CountingNotes notes;
    const MemoryRun byContent = ReadByContent(srt, rate, host, notes, piece);
    FUZZ_CHECK(byPosition.end == RunEnd::Converted && byContent.end == RunEnd::Converted);
    FUZZ_CHECK(byContent.first == byPosition.first);
    FUZZ_CHECK(byContent.second == byPosition.second);
    FUZZ_CHECK(notes.count == 0);
    const auto slip = static_cast<SrtSlip>(data[0] / 5 % kSrtSlips);
    FUZZ_CHECK(SlipPropertyBroken(srt, slip, data[1] * 2654435761u, rate).empty());

    // Any bytes: read to the end, the same in whole and in pieces.
    CountingNotes anyNotes;
    const MemoryRun whole = ReadByContent(input, rate, host, anyNotes, SIZE_MAX);
    FUZZ_CHECK(whole.end == RunEnd::Converted || whole.end == RunEnd::NoSubtitle);
    CountingNotes pieceNotes;
    const MemoryRun inPieces = ReadByContent(input, rate, host, pieceNotes, piece);
    FUZZ_CHECK(inPieces.end == whole.end && inPieces.first == whole.first && inPieces.second == whole.second);
    FUZZ_CHECK(pieceNotes.count == anyNotes.count);
    return 0;
}
