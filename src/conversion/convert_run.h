// The records of an .srt text, from a byte source, into MicroDVD lines in a
// byte sink, switching to a second sink at the split. It knows no files, so
// it can be driven in memory; ConvertFile (convert_file.h) runs it over the
// files it opened.
#pragma once

#include <cstdint>

#include "text/byte_io.h"
#include "convert_host.h"
#include "run_options.h"

// Where the output goes on at the split.
class SecondPartOpener {
public:
    virtual ~SecondPartOpener() = default;
    // Called at most once, when everything of the first part has reached
    // its sink. The sink for the rest of the run, or nullptr when there is
    // none; the opener has then told the host why.
    virtual ByteSink* OpenSecondPart() = 0;
};

// The frame from which subtitles go to the second part (0: never), from the
// host's seconds text, whether or not splitting is on. Raises EConvertError
// for a text that is neither empty nor a whole number.
std::int32_t SplitThreshold(ConvertHost& host, float rate);

enum class RunEnd {
    Converted,          // everything written has reached the sinks
    ReadFailed,
    LineTooLong,        // a read failed at a line longer than TextReader::kLongestLine
    WriteFailed,        // a write into the current sink failed
    SecondPartRefused,  // the opener gave no sink and has told the host
    Interrupted,
    NoSubtitle,         // read by content: a text with lines, none of them a subtitle
    TextUndecodable,    // the text filter found a line that does not decode
};

// What a run of ConvertRecords is set to, apart from what it converts.
struct RecordRunSettings {
    float rate = 25.0f;               // frames per second
    std::int32_t splitThreshold = 0;  // the frame from SplitThreshold; 0: never switch
    // Of these, the header, the text filter, the interruption flag, the
    // reading and its notes are used here.
    const RunOptions& options;
};

// `inputSize` is the number of bytes the source holds, 0 when unknown; the
// host is told the percentage read after the reads. Nothing is said to the
// host about the end: its status text and the final progress of 0 are the
// caller's, who knows what closing the files gave.
RunEnd ConvertRecords(ByteSource& input, std::int64_t inputSize, ByteSink& firstPart,
                      SecondPartOpener& secondPart, ConvertHost& host, const RecordRunSettings& settings);
