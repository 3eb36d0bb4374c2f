#include "unicode_inputs.h"

#include "convert_run.h"
#include "files/raw_file.h"
#include "read_through.h"
#include "srt/reading_notes.h"

namespace {

class UndecodableLine : public ReadingNotes {
public:
    void Note(ReadingNote note, std::int64_t line, std::string_view) override {
        if (note == ReadingNote::TextUndecodable) this->line = line;
    }
    std::int64_t line = 0;
};

}  // namespace

std::optional<UndecodableInput> FirstUndecodableInput(const std::vector<PlannedRun>& runs, float rate,
                                                      const RunOptions& options) {
    for (std::size_t i = 0; i < runs.size(); ++i) {
        // The standard input only as a copy on a disk, which can be read
        // again (standard_input_copy.h).
        RawFile input;
        const bool standard = runs[i].input.IsStandardStream();
        if (!runs[i].input.OpenIn(input, RawFile::Mode::Read) || (standard && !input.IsDiskFile())) continue;
        DiscardingSink output;
        NoSecondPart noSecondPart;
        SilentHost host;
        UndecodableLine notes;
        RunOptions readOnly;
        readOnly.textFilter = options.textFilter;
        readOnly.retiming = options.retiming;
        readOnly.reading = options.reading;
        readOnly.interrupted = options.interrupted;
        readOnly.notes = &notes;
        const RecordRunSettings settings{.rate = rate, .splitThreshold = 0, .options = readOnly};
        if (ConvertRecords(input, 0, output, noSecondPart, host, settings) == RunEnd::TextUndecodable)
            return UndecodableInput{i, notes.line};
        if (standard) input.Rewind();
    }
    return std::nullopt;
}
