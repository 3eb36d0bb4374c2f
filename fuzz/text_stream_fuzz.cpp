// The text-mode reader and writer in memory, with block and piece sizes
// small enough that lines, CR LF pairs and Ctrl-Z bytes fall across blocks.
//   byte 0  reader block size - 1 (low six bits), times 5 when bit 6 is set,
//           so that blocks hold several 64-byte chunks
//   byte 1  size of the pieces the source hands out - 1 (low six bits)
//   byte 2  writer block size - 2 (low six bits)
//   byte 3  capacity of the sink, in 16-byte units; 255: no limit
// The rest is read as a file, then written back a line at a time; then
// read again with lone CRs ending lines.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "testing/memory_io.h"
#include "text/text_stream.h"

namespace {

struct ExpectedLine {
    std::string text;       // CR bytes gone, the LF kept
    std::int64_t position;  // offset in the input just past the line
};

// The rules stated plainly: the text ends at the first Ctrl-Z, LF ends a
// line, and CR bytes vanish wherever they stand.
std::vector<ExpectedLine> LinesOf(std::string_view input, std::int64_t& end) {
    input = input.substr(0, input.find('\x1a'));
    end = static_cast<std::int64_t>(input.size());
    std::vector<ExpectedLine> lines;
    std::string text;
    for (std::size_t i = 0; i < input.size(); ++i) {
        if (input[i] != '\r') text += input[i];
        if (input[i] == '\n') {
            lines.push_back({text, static_cast<std::int64_t>(i + 1)});
            text.clear();
        }
    }
    if (!text.empty()) lines.push_back({text, end});
    return lines;
}

// The same when a CR that no LF follows ends a line: a run of CRs right
// before an LF is one line end with it; any other CR ends a line alone.
std::vector<ExpectedLine> LinesEndedByLoneCrs(std::string_view input) {
    input = input.substr(0, input.find('\x1a'));
    std::vector<ExpectedLine> lines;
    std::string text;
    for (std::size_t i = 0; i < input.size(); ++i) {
        if (input[i] == '\r') {
            std::size_t after = i;
            while (after < input.size() && input[after] == '\r') ++after;
            if (after < input.size() && input[after] == '\n') i = after;  // to the LF, which ends the line
        }
        if (input[i] == '\n' || input[i] == '\r') {
            lines.push_back({text, static_cast<std::int64_t>(i + 1)});
            text.clear();
        } else {
            text += input[i];
        }
    }
    if (!text.empty()) lines.push_back({text, static_cast<std::int64_t>(input.size())});
    return lines;
}

std::string WithCrLf(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    const std::size_t readerBlock = ((data[0] & 63) + 1) * (data[0] & 64 ? 5 : 1);
    const std::size_t piece = (data[1] & 63) + 1;
    const std::size_t writerBlock = (data[2] & 63) + 2;
    const std::size_t capacity = data[3] == 255 ? SIZE_MAX : data[3] * std::size_t(16);
    const std::string_view input(reinterpret_cast<const char*>(data) + 4, size - 4);

    std::int64_t end;
    const std::vector<ExpectedLine> expected = LinesOf(input, end);
    MemorySource source(std::string(input), piece);
    TextReader reader(source, readerBlock);
    MemorySink sink(capacity);
    TextWriter writer(sink, writerBlock);
    std::string written;

    std::string_view line;
    for (const ExpectedLine& want : expected) {
        FUZZ_CHECK(reader.ReadLine(line) == TextReader::Result::Line);
        FUZZ_CHECK(line.find('\n') == std::string_view::npos);
        FUZZ_CHECK(reader.Position() == want.position);
        // An LF before the position is the one that ended the line; a line
        // cut off by the end (or a Ctrl-Z) leaves none there.
        const bool lineEnded = input[static_cast<std::size_t>(reader.Position() - 1)] == '\n';
        FUZZ_CHECK(std::string(line) + (lineEnded ? "\n" : "") == want.text);
        FUZZ_CHECK(reader.LineMayHoldNul() || line.find('\0') == std::string_view::npos);
        // Lines alternate between the two ways of writing text.
        if (written.size() & 1) {
            writer.WriteAsIs(line);
            if (lineEnded) writer.WriteLineEnd();
        } else {
            writer.Write(std::string(line) + (lineEnded ? "\n" : ""));
        }
        const std::string number = std::to_string(static_cast<std::int32_t>(want.position * 2654435761u));
        writer.WriteAsIs(number);
        writer.WriteCharacter('|');
        written += want.text;
        written += number;
        written += '|';
    }
    FUZZ_CHECK(reader.ReadLine(line) == TextReader::Result::End);
    FUZZ_CHECK(reader.Position() == end);
    FUZZ_CHECK(reader.ReadLine(line) == TextReader::Result::End);

    // Lone CRs ending lines, in pieces of the same size.
    MemorySource again(std::string(input), piece);
    TextReader loneCrReader(again, readerBlock, true);
    for (const ExpectedLine& want : LinesEndedByLoneCrs(input)) {
        FUZZ_CHECK(loneCrReader.ReadLine(line) == TextReader::Result::Line);
        FUZZ_CHECK(line == want.text);
        FUZZ_CHECK(loneCrReader.Position() == want.position);
    }
    FUZZ_CHECK(loneCrReader.ReadLine(line) == TextReader::Result::End);

    const std::string all = WithCrLf(written);
    if (writer.Flush()) {
        FUZZ_CHECK(!writer.Failed() && sink.bytes == all);
    } else {
        // Whole blocks reached the sink up to the one that did not fit.
        FUZZ_CHECK(writer.Failed() && all.size() > capacity);
        FUZZ_CHECK(sink.bytes.size() <= capacity && all.compare(0, sink.bytes.size(), sink.bytes) == 0);
    }
    return 0;
}
