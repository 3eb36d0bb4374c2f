// The records of a run, converted in memory: the state machine over the
// lines, the frames, the text, and the switch to the second part.
#include "convert_run.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "testing/memory_io.h"
#include "testing/test_support.h"

namespace {

const std::string kTwoRecords =
    "1\n00:01:02,500 --> 00:01:05,250\nHello\nWorld\n\n"
    "2\n00:01:06,000 --> 00:01:07,000\n<i>Bye</i> {x} | y\n\n";

TEST(ConvertRecords, RecordsBecomeFrameLines) {
    const struct {
        const char* what;
        std::string srt;
        float rate;
        std::string sub;
    } cases[] = {
        {"two records", kTwoRecords, 25,
         "{1562}{1631}Hello|World\r\n{1650}{1675}<i>Bye</i> {x} | y\r\n"},
        {"CR LF input", "1\r\n00:01:02,500 --> 00:01:05,250\r\nHello\r\nWorld\r\n\r\n", 25,
         "{1562}{1631}Hello|World\r\n"},
        {"no final LF on a further line", "1\n00:01:02,500 --> 00:01:05,250\nHello\nWorld", 25,
         "{1562}{1631}Hello|World\r\n"},
        {"no final LF on the first line", "1\n00:01:02,500 --> 00:01:05,250\nHello", 25,
         "{1562}{1631}Hello\r\n"},
        {"23.976", "1\n01:00:00,000 --> 00:01:02,500\nA\n", 23.976f, "{86313}{1498}A\r\n"},
        {"29.97", "1\n00:10:00,000 --> 00:10:00,001\nA\n", 29.97f, "{17981}{17982}A\r\n"},
        {"extended precision", "1\n00:00:00,200 --> 00:00:02,120\nA\n", 25, "{4}{52}A\r\n"},
        {"empty input", "", 25, ""},
        {"cut before its text", "1\n00:00:01,000 --> 00:00:02,000\n", 25, ""},
        // Lines that end in CR alone, as four LFs read: the first record's text blank.
        {"only CR bytes", "\r\r\r\r", 25, "{0}{0}\r\n"},
        {"blank first text line",
         "1\n00:00:01,000 --> 00:00:02,000\n\n2\n00:00:03,000 --> 00:00:04,000\nB\n\n"
         "3\n00:00:05,000 --> 00:00:06,000\nC\n",
         25, "{25}{50}|2|00:00:03,000 --> 00:00:04,000|B\r\n{125}{150}C\r\n"},
        {"two blank lines",
         "1\n00:00:01,000 --> 00:00:02,000\nA\n\n\n2\n00:00:03,000 --> 00:00:04,000\nB\n\n"
         "3\n00:00:05,000 --> 00:00:06,000\nC\n",
         // the real counter line is scanned as the time line: 2 hours, the rest kept
         25, "{25}{50}A\r\n{180025}{50}00:00:03,000 --> 00:00:04,000|B\r\n{125}{150}C\r\n"},
        {"Ctrl-Z ends the input", "1\n00:00:01,000 --> 00:00:02,000\nA\x1a" "B\n\n2\n0:0:3,0 --> 0:0:4,0\nC\n",
         25, "{25}{50}A\r\n"},
        {"NUL ends a line's text", std::string("1\n0:0:1,0 --> 0:0:2,0\nA\0B\n\0C\nD\n", 31), 25,
         "{25}{50}A||D\r\n"},
        {"byte-order mark in the counter line", "\xEF\xBB\xBF" "1\n0:0:1,0 --> 0:0:2,0\n\xC3\xA9\xFF\n", 25,
         "{25}{50}\xC3\xA9\xFF\r\n"},
        {"fields start at 0 and a short scan keeps the rest",
         "1\n00:00:02.500 --> 00:00:03,000\nA\n\n2\n0:0:4,0 --> 0:0:5,0\nB\n\n"
         "3\n00:00:06.500 --> x\nC\n",
         25, "{62}{0}A\r\n{100}{125}B\r\n{162}{125}C\r\n"},
        {"a line of 255 characters ends no record",
         "1\n0:0:1,0 --> 0:0:2,0\n" + std::string(255, 'a') + "\n" + std::string(300, 'b') + "\n\n", 25,
         "{25}{50}" + std::string(255, 'a') + "|" + std::string(300, 'b') + "\r\n"},
    };
    for (const auto& c : cases) {
        // Whole, and in pieces that cut every line and CR LF pair.
        for (std::size_t piece : {SIZE_MAX, std::size_t(1), std::size_t(7)}) {
            RecordingHost host;
            MemoryRun got = RunInMemory(c.srt, c.rate, host, RunOptions(), piece);
            EXPECT_EQ(got.end, RunEnd::Converted) << c.what;
            EXPECT_EQ(got.first, c.sub) << c.what << ", pieces of " << piece;
            EXPECT_FALSE(got.second.has_value()) << c.what;
        }
    }
}

TEST(ConvertRecords, SplitAtTheThreshold) {
    // Subtitles at 9 s, 10 s, 11 s; at 29.97 fps 10 s is frame 299.
    const std::string srt =
        "1\n00:00:09,000 --> 00:00:09,500\nA\n\n"
        "2\n00:00:10,000 --> 00:00:10,500\nB\n\n"
        "3\n00:00:11,000 --> 00:00:11,500\nC\n\n";
    const struct {
        const char* what;
        bool checked;
        std::string seconds;
        std::string first;
        std::optional<std::string> second;  // none: never switched
    } cases[] = {
        {"equal start frame goes to part 2", true, "10", "{269}{284}A\r\n", "{299}{314}B\r\n{329}{344}C\r\n"},
        {"never reached", true, "12", "{269}{284}A\r\n{299}{314}B\r\n{329}{344}C\r\n", std::nullopt},
        {"zero never splits", true, "0", "{269}{284}A\r\n{299}{314}B\r\n{329}{344}C\r\n", std::nullopt},
        {"empty never splits", true, "", "{269}{284}A\r\n{299}{314}B\r\n{329}{344}C\r\n", std::nullopt},
        {"negative: all in part 2", true, "-5", "", "{269}{284}A\r\n{299}{314}B\r\n{329}{344}C\r\n"},
        {"first already reaches it", true, "  $9", "", "{269}{284}A\r\n{299}{314}B\r\n{329}{344}C\r\n"},
        {"unchecked", false, "10", "{269}{284}A\r\n{299}{314}B\r\n{329}{344}C\r\n", std::nullopt},
    };
    for (const auto& c : cases) {
        RecordingHost host;
        host.splitChecked = c.checked;
        host.secondsText = c.seconds;
        MemoryRun got = RunInMemory(srt, 29.97f, host);
        EXPECT_EQ(got.end, RunEnd::Converted) << c.what;
        EXPECT_EQ(got.first, c.first) << c.what;
        EXPECT_EQ(got.second, c.second) << c.what;
        EXPECT_EQ(host.splitQuestions, 3) << c.what;  // asked at every subtitle
    }
}

// With secondPartFromSplit, each frame of the second part is its frame in
// the film less the split threshold, the very frame the split compares a
// start frame with; the first part, and a run that never switches, keep
// the film's frames. Both readings alike.
TEST(ConvertRecords, SecondPartCountedFromTheSplit) {
    const std::string everySecond =
        "1\n00:00:09,000 --> 00:00:09,500\nA\n\n"
        "2\n00:00:10,000 --> 00:00:10,500\nB\n\n"
        "3\n00:00:11,000 --> 00:00:11,500\nC\n\n";
    // At 23.976 fps, 2700 s is 64735.19 frames: the threshold is 64735.
    const std::string atTheSplit =
        "1\n00:44:59,990 --> 00:45:00,000\nA\n\n"
        "2\n00:45:00,000 --> 00:45:00,040\nB\n\n"
        "3\n00:45:00,040 --> 00:45:01,000\nC\n\n";
    const struct {
        const char* what;
        std::string srt;
        float rate;
        std::string seconds;
        std::string header;  // RunOptions::partHeader, as --fps-line writes it
        std::string first;
        std::optional<std::string> second;
    } cases[] = {
        {"29.97 fps, threshold 299", everySecond, 29.97f, "10", "", "{269}{284}A\r\n", "{0}{15}B\r\n{30}{45}C\r\n"},
        {"a start right at the threshold starts at 0", atTheSplit, 23.976f, "2700", "", "{64734}{64735}A\r\n",
         "{0}{1}B\r\n{1}{24}C\r\n"},
        {"the rate line stays as it is", everySecond, 25, "10", "{1}{1}25\r\n", "{1}{1}25\r\n{225}{237}A\r\n",
         "{1}{1}25\r\n{0}{12}B\r\n{25}{37}C\r\n"},
        {"an end before the split goes below 0", "1\n0:0:10,0 --> 0:0:9,0\nB\n", 25, "10", "", "",
         "{0}{-25}B\r\n"},
        {"a negative threshold counts up", everySecond, 25, "-5", "", "", "{350}{362}A\r\n{375}{387}B\r\n{400}{412}C\r\n"},
        {"never reached", everySecond, 25, "12", "", "{225}{237}A\r\n{250}{262}B\r\n{275}{287}C\r\n", std::nullopt},
    };
    for (const auto& c : cases) {
        for (RecordReading reading : {RecordReading::ByPosition, RecordReading::ByContent}) {
            RecordingHost host;
            host.splitChecked = true;
            host.secondsText = c.seconds;
            RunOptions options;
            options.secondPartFromSplit = true;
            options.partHeader = c.header;
            options.reading = reading;
            MemoryRun got = RunInMemory(c.srt, c.rate, host, options);
            EXPECT_EQ(got.end, RunEnd::Converted) << c.what;
            EXPECT_EQ(got.first, c.first) << c.what;
            EXPECT_EQ(got.second, c.second) << c.what;
            // Without the option, the film's frames: the first part alike.
            options.secondPartFromSplit = false;
            EXPECT_EQ(RunInMemory(c.srt, c.rate, host, options).first, c.first) << c.what;
        }
    }
}

// A second part that cannot be had ends the run there; what came before
// it has reached the first part.
class NoSecondPart : public SecondPartOpener {
public:
    ByteSink* OpenSecondPart() override { return nullptr; }
};

TEST(ConvertRecords, EndsAtAFailure) {
    RecordingHost host;
    host.splitChecked = true;
    host.secondsText = "63";
    const std::int32_t threshold = SplitThreshold(host, 25);
    const struct {
        const char* what;
        bool readFails, secondPart;
        std::size_t capacity;
        RunEnd end;
        std::string first;
    } cases[] = {
        {"no second part", false, false, SIZE_MAX, RunEnd::SecondPartRefused, "{1562}{1631}Hello|World\r\n"},
        {"read error", true, true, SIZE_MAX, RunEnd::ReadFailed, ""},
        {"first part full", false, true, 10, RunEnd::WriteFailed, ""},
    };
    for (const auto& c : cases) {
        MemorySource input(c.readFails ? "1\n00:01:02,500 --> 00:01:05,250\nHel" : kTwoRecords, SIZE_MAX,
                           c.readFails);
        MemorySink first(c.capacity);
        MemorySecondPart second;
        NoSecondPart none;
        SecondPartOpener& opener = c.secondPart ? static_cast<SecondPartOpener&>(second) : none;
        const RunOptions options;
        const RecordRunSettings settings{.rate = 25, .splitThreshold = threshold, .options = options};
        EXPECT_EQ(ConvertRecords(input, 100, first, opener, host, settings), c.end) << c.what;
        EXPECT_EQ(first.bytes, c.first) << c.what;
    }
}

}  // namespace
