// Whole conversion runs, in memory, over fuzzed inputs. The first four
// bytes pick the settings, the rest is the input file:
//   byte 0      the rate: kRates[byte & 15]
//   byte 1      bit 0: split checked; bit 1: the seconds text is left empty;
//               the rest + 1: the size of the pieces of a second run, which
//               must give the same bytes
//   bytes 2, 3  the split seconds, a signed 16-bit number, low byte first
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "convert_run.h"
#include "fuzz_check.h"
#include "testing/memory_io.h"
#include "testing/test_support.h"
#include "frames/time_codes.h"

namespace {

constexpr float kRates[16] = {
    23.976f, 24.0f, 25.0f, 29.97f, 30.0f, 0.0f, -0.0f, -25.0f, 3.4e38f, -3.4e38f, 1e-45f,
    std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(), 1.0f,
    0.001f, 1000.0f,
};

// Whether the window's reading decodes the input first: UTF-16 or UTF-32
// with a mark.
bool DecodedFirst(std::string_view input) {
    return input.starts_with("\xFF\xFE") || input.starts_with("\xFE\xFF") ||
           input.starts_with(std::string_view("\0\0\xFE\xFF", 4));
}

// The text as the run sees it: nothing from a Ctrl-Z on, no CR bytes; in a
// file whose first 64 KiB hold two CRs or more and no LF, every CR that no
// LF follows an LF.
std::string TextOf(std::string_view input) {
    const std::string_view start = input.substr(0, 1 << 16);
    const bool crOnly = start.find('\n') == std::string_view::npos && std::count(start.begin(), start.end(), '\r') >= 2;
    std::string translated(input);
    if (crOnly)
        for (std::size_t i = 0; i < translated.size(); ++i)
            if (translated[i] == '\r' && (i + 1 == translated.size() || translated[i + 1] != '\n')) translated[i] = '\n';
    std::string_view kept(translated);
    kept = kept.substr(0, kept.find('\x1a'));
    std::string text;
    std::remove_copy(kept.begin(), kept.end(), std::back_inserter(text), '\r');
    return text;
}

// Records that reach their first text line: lines count by place alone, and
// from the first text line on only a blank line ends the record.
std::size_t RecordsWithText(std::string_view text) {
    std::size_t records = 0;
    int place = 0;
    bool collecting = false;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t lf = text.find('\n', i);
        bool blank = text[i] == '\n';
        i = lf == std::string_view::npos ? text.size() : lf + 1;
        if (collecting) {
            if (blank) collecting = false, place = 0;
        } else if (++place == 3) {
            ++records;
            collecting = true;
        }
    }
    return records;
}

// A frame number as written: signed decimal, no plus, no leading zeros.
std::int32_t ParseFrame(std::string_view& line) {
    std::size_t end = line.find('}');
    FUZZ_CHECK(end != std::string_view::npos);
    std::string_view digits = line.substr(0, end);
    std::string_view magnitude = digits.substr(digits.substr(0, 1) == "-" ? 1 : 0);
    FUZZ_CHECK(!magnitude.empty() && (magnitude[0] != '0' || digits == "0"));
    std::int32_t value;
    auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    FUZZ_CHECK(ec == std::errc() && ptr == digits.data() + digits.size());
    line.remove_prefix(end + 1);
    return value;
}

struct OutputLine {
    std::int32_t start;
    std::string_view text;  // the text lines joined by "|"
};

// Every line is "{start}{end}text" and ends in CR LF; no other CR or LF.
std::vector<OutputLine> LinesOf(std::string_view bytes) {
    std::vector<OutputLine> lines;
    while (!bytes.empty()) {
        std::size_t lf = bytes.find('\n');
        FUZZ_CHECK(lf != std::string_view::npos && lf > 0 && bytes[lf - 1] == '\r');
        std::string_view line = bytes.substr(0, lf - 1);
        bytes.remove_prefix(lf + 1);
        FUZZ_CHECK(line.find('\r') == std::string_view::npos);
        FUZZ_CHECK(line.substr(0, 1) == "{");
        line.remove_prefix(1);
        std::int32_t start = ParseFrame(line);
        FUZZ_CHECK(line.substr(0, 1) == "{");
        line.remove_prefix(1);
        ParseFrame(line);
        lines.push_back({start, line});
    }
    return lines;
}

// The texts, "|" aside, are pieces of the input taken in order.
bool ComeFromInOrder(const std::vector<OutputLine>& lines, std::string_view text) {
    std::size_t at = 0;
    for (const OutputLine& line : lines) {
        for (char c : line.text) {
            if (c == '|') continue;
            while (at < text.size() && text[at] != c) ++at;
            if (at == text.size()) return false;
            ++at;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    const float rate = kRates[data[0] & 15];
    RecordingHost host;
    host.splitChecked = data[1] & 1;
    const auto seconds = static_cast<std::int16_t>(data[2] | data[3] << 8);
    if (!(data[1] & 2)) host.secondsText = std::to_string(seconds);
    const std::string_view input(reinterpret_cast<const char*>(data) + 4, size - 4);

    const MemoryRun run = RunInMemory(std::string(input), rate, host);
    FUZZ_CHECK(run.end == RunEnd::Converted);
    FUZZ_CHECK(host.statusTexts.empty());

    FUZZ_CHECK(!host.progress.empty());
    FUZZ_CHECK(std::is_sorted(host.progress.begin(), host.progress.end()));
    FUZZ_CHECK(host.progress.front() >= 0 && host.progress.back() <= 100);

    // Pieces of any size give the same bytes.
    RecordingHost again;
    again.splitChecked = host.splitChecked;
    again.secondsText = host.secondsText;
    const MemoryRun inPieces = RunInMemory(std::string(input), rate, again, RunOptions(), (data[1] >> 2) + 1u);
    FUZZ_CHECK(inPieces.end == RunEnd::Converted && inPieces.first == run.first && inPieces.second == run.second);

    const std::optional<std::string>& second = run.second;
    std::vector<OutputLine> lines = LinesOf(run.first);
    const std::size_t firstPartLines = lines.size();
    if (second) {
        std::vector<OutputLine> more = LinesOf(*second);
        FUZZ_CHECK(!more.empty());
        lines.insert(lines.end(), more.begin(), more.end());
    }

    if (!DecodedFirst(input)) {
        const std::string text = TextOf(input);
        FUZZ_CHECK(lines.size() == RecordsWithText(text));
        FUZZ_CHECK(ComeFromInOrder(lines, text));
    }

    // The switch comes at the first subtitle that reaches the threshold.
    const std::int32_t threshold = host.secondsText.empty() ? 0 : SecondsToFrame(seconds, rate);
    const bool splits = host.splitChecked && threshold != 0;
    if (!splits) FUZZ_CHECK(!second);
    for (std::size_t i = 0; splits && i < firstPartLines; ++i) FUZZ_CHECK(lines[i].start < threshold);
    if (second) FUZZ_CHECK(lines[firstPartLines].start >= threshold);
    FUZZ_CHECK(host.splitQuestions == static_cast<int>(lines.size()));
    return 0;
}
