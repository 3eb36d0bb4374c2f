// What a caller may change about a conversion run beyond its files and
// rate, and what it learns about a failure.
#pragma once

#include <csignal>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "files/output_opener.h"
#include "microdvd/text_filter.h"
#include "text/byte_characters.h"

class LeftoverParts;
class RawFile;
class ReadingNotes;
struct Retiming;

// How a run tells the lines of a record apart: by their place in the
// record alone, as the window program reads, or by what they hold.
enum class RecordReading { ByPosition, ByContent };

// Which file a failed run was about, and why.
struct ConvertFailure {
    std::string path;    // the file concerned (input, output or second part)
    std::string reason;  // the system's own text (strerror / FormatMessage), empty when none
};

struct RunOptions {
    // Only a file kept on a disk as the input: a FIFO, a device or a socket
    // is refused with kErrorOpeningInput at once, so that a window never
    // waits on a writer that may never come.
    bool diskFileInput = false;
    // Filled when the run fails (result 0).
    ConvertFailure* failure = nullptr;
    // Each output part opened by its name is added, in order.
    std::vector<std::string>* partsWritten = nullptr;
    // When it turns non-zero, the run stops at the next line or read at the
    // latest, removes the hidden files it was writing (never a file that has
    // since taken their name), so that every existing file stays as it was,
    // leaves the status line as it is and returns 0 with the failure reason
    // "interrupted".
    const volatile std::sig_atomic_t* interrupted = nullptr;
    // Written first into each output part, raw bytes exactly as given.
    std::string partHeader;
    // False: the second part keeps the film's frames, as the window writes
    // them. True: they are counted from the split, each frame less the
    // split threshold, the frame that a start frame reaches to switch
    // (SplitThreshold), so that a subtitle starting right at the split
    // starts at frame 0; a second disc whose video starts at 0 plays it so.
    bool secondPartFromSplit = false;
    // Null: text copied as it is.
    SubtitleTextFilter* textFilter = nullptr;
    // Null: the times as read. Else every time moved before its frames
    // (retiming.h); a subtitle that the move puts before zero goes by the
    // rule for such times (subtitle_frames.h), one beyond the last frame
    // number is skipped, and the notes are told of each kind once.
    const Retiming* retiming = nullptr;
    RecordReading reading = RecordReading::ByPosition;
    // Null: the input is Unicode (or bytes). Else the input's 8-bit code
    // page, decoded before it is read (decoding_source.h), unless a
    // byte-order mark says otherwise.
    const ByteCharacters* inputCodePage = nullptr;
    // Told what the reading found (reading_notes.h); null: nothing is
    // looked for that the run does not need. By position, only the places
    // where the file's layout gets the reading out of step are told.
    ReadingNotes* notes = nullptr;
    // Empty: RawFile::Open. Tests hand back another file here; the window
    // opens without waiting.
    OutputOpener openOutput;
    // Clears and tells the hidden files that killed runs left beside the
    // outputs (output_part.h); one object for many runs looks at each
    // folder once. Null: the run clears with one of its own.
    LeftoverParts* leftovers = nullptr;
    // False (--no-clobber): an output part whose name names a file, when it
    // is opened or when it is to be put in place (the check and the rename
    // are one step where the system can), is left as it is with the rest
    // of the run's output, and the run returns 0 with the failure reason
    // kOutputExists for that name, its status line as it was.
    bool replaceExisting = true;
};

// The flag a run looks at for an interruption: the one given, else one that
// is never set, so that each look needs no test of the pointer.
inline constexpr std::sig_atomic_t kNeverInterrupted = 0;
inline const volatile std::sig_atomic_t& InterruptionFlag(const RunOptions& options) {
    return options.interrupted != nullptr ? *options.interrupted : kNeverInterrupted;
}

inline constexpr const char* kInterrupted = "interrupted";
// The failure reason of a run that may replace no file and found one.
inline constexpr const char* kOutputExists = "exists";
// The failure reason of a run that met a line longer than any subtitle's.
inline constexpr const char* kLineTooLong = "a line of more than 16 MiB: not a subtitle file";
