// What the run options change: interruptions (and the same-file check made
// again before the outputs are put in place), the part header and the text
// filter.
#include <gtest/gtest.h>

#include <cctype>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "convert_file.h"
#include "testing/memory_io.h"
#include "files/raw_file.h"
#include "srt/reading_notes.h"
#include "testing/test_support.h"

namespace {

// Split at 63 s: the first record in the first part, the second in the second.
const std::string kTwoRecords =
    "1\n00:01:02,500 --> 00:01:05,250\nHello\nWorld\n\n"
    "2\n00:01:06,000 --> 00:01:07,000\nBye\n\n";
const std::string kFirstPart = "{1562}{1631}Hello|World\r\n";
const std::string kSecondPart = "{1650}{1675}Bye\r\n";

class RunOptionsTest : public testing::Test {
protected:
    std::string Contents(const std::string& path) { return FileExists(path) ? ReadBytes(path) : "<none>"; }

    TempDir dir;
    std::string input = dir.File("movie.srt");
    std::string output = dir.File("movie.sub");
    std::string secondPart = dir.File("movie1.sub");
    RecordingHost host;
    ConvertFailure failure;
    RunOptions options;
};

// When the progress has been told `at` times, does what a user or another
// program might do at that moment, then sets the flag unless told not to.
class InterruptingHost : public RecordingHost {
public:
    void SetProgress(std::int32_t position) override {
        RecordingHost::SetProgress(position);
        if (static_cast<int>(progress.size()) == at) {
            if (meanwhile) meanwhile();
            if (interrupts) flag = 1;
        }
    }
    int at = 0;
    std::function<void()> meanwhile;
    bool interrupts = true;
    volatile std::sig_atomic_t flag = 0;
};

const std::string kThreeRecords = kTwoRecords + "3\n00:01:08,000 --> 00:01:09,000\nEnd\n\n";

// The name of an output may come to stand for the input while the run
// writes beside it; it is looked at again before anything is put in place.
TEST_F(RunOptionsTest, NameThatBecomesTheInputIsNotReplaced) {
    const struct {
        const char* what;
        int at;            // the progress reports before the input takes the name
        std::string name;  // the name it takes
    } cases[] = {
        {"output", 2, output},
        {"second part", 8, secondPart},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(output);
        std::filesystem::remove(secondPart);
        WriteBytes(input, kThreeRecords);
        InterruptingHost moving;
        moving.splitChecked = true;
        moving.secondsText = "63";
        moving.at = c.at;
        moving.interrupts = false;
        moving.meanwhile = [&] { std::filesystem::rename(input, c.name); };
        options.failure = &failure;
        EXPECT_EQ(ConvertFile(input, output, 25, moving, options), 0) << c.what;
        EXPECT_EQ(moving.statusTexts, std::vector<std::string>{kErrorOutputIsInput}) << c.what;
        EXPECT_EQ(failure.path, c.name) << c.what;
        // The input under its new name, and nothing put in place.
        EXPECT_EQ(ReadBytes(c.name), kThreeRecords) << c.what;
        EXPECT_EQ(Contents(c.name == output ? secondPart : output), "<none>") << c.what;
        EXPECT_EQ(HiddenPartsIn(dir.path()), std::vector<std::string>{}) << c.what;
    }
}

// A run that may replace no file (--no-clobber) and finds a name taken,
// before it starts or while it reads, leaves that file as it is and puts
// nothing of its own in place, also not the other part of a split; the
// status line stays as it was.
TEST_F(RunOptionsTest, WithoutReplacingANameTakenMeanwhileIsLeft) {
    const std::string kUsers = "the user's own file";
    const struct {
        const char* what;
        int at;  // the progress reports before the name is taken; -1: taken before the run
        bool split;
        std::string name;
    } cases[] = {
        {"output there before", -1, false, output},
        {"output taken in the first record", 2, false, output},
        {"first part taken in the second part", 8, true, output},
        {"second part taken in the first record", 2, true, secondPart},
        {"second part taken after the switch", 8, true, secondPart},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(output);
        std::filesystem::remove(secondPart);
        WriteBytes(input, kThreeRecords);
        if (c.at < 0) WriteBytes(c.name, kUsers);
        InterruptingHost taking;
        taking.splitChecked = c.split;
        taking.secondsText = "63";
        taking.at = c.at;
        taking.interrupts = false;
        taking.meanwhile = [&] { WriteBytes(c.name, kUsers); };
        options.failure = &failure;
        options.replaceExisting = false;
        EXPECT_EQ(ConvertFile(input, output, 25, taking, options), 0) << c.what;
        EXPECT_EQ(failure.reason, kOutputExists) << c.what;
        EXPECT_EQ(failure.path, c.name) << c.what;
        EXPECT_TRUE(taking.statusTexts.empty()) << c.what;
        EXPECT_EQ(ReadBytes(c.name), kUsers) << c.what;
        EXPECT_EQ(Contents(c.name == output ? secondPart : output), "<none>") << c.what;
        EXPECT_EQ(PartsBeingWritten(dir.path()), 0u) << c.what;
    }
}

// The hidden files go; the earlier outputs, and a file that took an
// output's name meanwhile, stay as they were.
TEST_F(RunOptionsTest, InterruptedRunLeavesEveryFileAsItWas) {
    const std::string kUsers = "the user's own file", kOlder = "an older output";
    const struct {
        const char* what;
        int at;  // 0: interrupted before the run
        bool split;
        bool outputExists;
        bool takenOver;  // another file takes the output's name before the interruption
        std::size_t hiddenAtInterruption;
        std::string first, second;  // afterwards
    } cases[] = {
        {"before the first read", 0, true, true, false, 0, kOlder, kUsers},
        {"in the first record", 2, false, true, false, 1, kOlder, "<none>"},
        {"in the first record of a new output", 2, false, false, false, 1, "<none>", "<none>"},
        {"in the second part", 8, true, true, false, 2, kOlder, "<none>"},
        {"name taken over", 2, false, true, true, 1, kUsers, "<none>"},
    };
    for (const auto& c : cases) {
        WriteBytes(input, kThreeRecords);
        std::filesystem::remove(output);
        std::filesystem::remove(secondPart);
        if (c.outputExists) WriteBytes(output, kOlder);
        if (c.at == 0) WriteBytes(secondPart, kUsers);
        InterruptingHost interrupting;
        interrupting.splitChecked = c.split;
        interrupting.secondsText = "63";
        interrupting.at = c.at;
        interrupting.flag = c.at == 0;
        std::size_t hidden = 0;
        interrupting.meanwhile = [&] {
            hidden = PartsBeingWritten(dir.path());
            if (c.takenOver) std::filesystem::rename(dir.File("other"), output);
        };
        if (c.takenOver) WriteBytes(dir.File("other"), kUsers);
        options.failure = &failure;
        options.interrupted = &interrupting.flag;
        EXPECT_EQ(ConvertFile(input, output, 25, interrupting, options), 0) << c.what;
        EXPECT_EQ(failure.reason, kInterrupted) << c.what;
        EXPECT_TRUE(interrupting.statusTexts.empty()) << c.what;
        EXPECT_EQ(ReadBytes(input), kThreeRecords) << c.what;
        EXPECT_EQ(hidden, c.hiddenAtInterruption) << c.what;
        EXPECT_EQ(Contents(output), c.first) << c.what;
        EXPECT_EQ(Contents(secondPart), c.second) << c.what;
        EXPECT_EQ(HiddenPartsIn(dir.path()), std::vector<std::string>{}) << c.what;
    }
}

// Uppercases each line and numbers it within its subtitle.
class NumberingFilter : public SubtitleTextFilter {
public:
    void BeginSubtitle() override {
        line_ = 0;
        ++subtitles;
    }
    TextRewrite RewriteLine(std::string_view text, std::string& out) override {
        out = std::to_string(++line_) + ":";
        for (char c : text) out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (text == "WORLD" || text == "World") out += "\n";  // a line end of the filter's own
        return {};
    }
    int subtitles = 0;

private:
    int line_ = 0;
};

TEST_F(RunOptionsTest, HeaderStartsEachPartAndTheFilterRewritesTheText) {
    WriteBytes(input, kTwoRecords);
    NumberingFilter filter;
    options.partHeader = std::string("\xEF\xBB\xBF{1}{1}25.000\n", 16);  // raw: no CR added
    options.textFilter = &filter;
    host.splitChecked = true;
    host.secondsText = "63";
    ASSERT_EQ(ConvertFile(input, output, 25, host, options), 1);
    EXPECT_EQ(ReadBytes(output), options.partHeader + "{1562}{1631}1:HELLO|2:WORLD\r\n\r\n");
    EXPECT_EQ(ReadBytes(secondPart), options.partHeader + "{1650}{1675}1:BYE\r\n");
    EXPECT_EQ(filter.subtitles, 2);

    // Without options the same input gives today's bytes.
    ASSERT_EQ(ConvertFile(input, output, 25, host, RunOptions()), 1);
    EXPECT_EQ(ReadBytes(output), kFirstPart);
    EXPECT_EQ(ReadBytes(secondPart), kSecondPart);
}

// Keeps each line, telling a character lost for every "#" in it and a line
// that does not decode for one holding "!".
class LosingFilter : public SubtitleTextFilter {
public:
    void BeginSubtitle() override {}
    TextRewrite RewriteLine(std::string_view text, std::string& out) override {
        out.assign(text);
        TextRewrite rewrite;
        for (char c : text) rewrite.replaced += c == '#';
        rewrite.undecodable = text.find('!') != std::string_view::npos;
        return rewrite;
    }
};

class TellingNotes : public ReadingNotes {
public:
    void Note(ReadingNote note, std::int64_t line, std::string_view detail) override {
        if (note == ReadingNote::CharactersReplaced || note == ReadingNote::TextUndecodable)
            told += std::to_string(line) + ": " + DescribeNote(note, detail) + "\n";
    }
    std::string told;
};

// What the filter could not keep is told once, at the input line of the
// first loss with the count of them all, by either reading, wherever the
// reading by content took the line from (a blank line kept in the text, a
// digit line looked past, a line whose NUL byte was dropped). A line that
// does not decode ends the run there.
TEST(TextFilterLosses, AreToldAtTheirInputLine) {
    const std::string lostLater =
        "1\n00:00:01,000 --> 00:00:02,000\nfine\n\n"
        "2\n00:00:03,000 --> 00:00:04,000\nstill fine\nlost #\n\n"
        "3\n00:00:05,000 --> 00:00:06,000\n##\n\n";
    const struct {
        const char* what;
        std::string srt;
        RecordReading reading;
        RunEnd end;
        std::string told;
    } cases[] = {
        {"by content", lostLater, RecordReading::ByContent, RunEnd::Converted,
         "8: 3 characters not in the output's code page, written as '?' (the first on this line)\n"},
        {"by position", lostLater, RecordReading::ByPosition, RunEnd::Converted,
         "8: 3 characters not in the output's code page, written as '?' (the first on this line)\n"},
        {"after a blank line kept in the text", "1\n00:00:01,000 --> 00:00:02,000\nA\n\nB #\n\n",
         RecordReading::ByContent, RunEnd::Converted,
         "5: 1 character not in the output's code page, written as '?' (the first on this line)\n"},
        {"a digit line that starts no record", "1\n00:00:01,000 --> 00:00:02,000\nA\n42 #\nB\n",
         RecordReading::ByContent, RunEnd::Converted,
         "4: 1 character not in the output's code page, written as '?' (the first on this line)\n"},
        {"after blank lines before the text", "1\n00:00:01,000 --> 00:00:02,000\n\n \n#\n",
         RecordReading::ByContent, RunEnd::Converted,
         "5: 1 character not in the output's code page, written as '?' (the first on this line)\n"},
        {"in a line whose NUL byte was dropped", std::string("1\n00:00:01,000 --> 00:00:02,000\nA\n\n2\n00:00:03,000 --> 00:00:04,000\nB\0C #\n", 73),
         RecordReading::ByContent, RunEnd::Converted,
         "7: 1 character not in the output's code page, written as '?' (the first on this line)\n"},
        {"undecodable, by content", lostLater + "4\n00:00:07,000 --> 00:00:08,000\nno!\n", RecordReading::ByContent,
         RunEnd::TextUndecodable,
         "16: text that does not read as UTF-8\n"
         "8: 3 characters not in the output's code page, written as '?' (the first on this line)\n"},
        {"undecodable, by position", "1\n00:00:01,000 --> 00:00:02,000\nA\nB!\n", RecordReading::ByPosition,
         RunEnd::TextUndecodable, "4: text that does not read as UTF-8\n"},
    };
    for (const auto& c : cases) {
        RecordingHost host;
        LosingFilter filter;
        TellingNotes notes;
        RunOptions options;
        options.textFilter = &filter;
        options.notes = &notes;
        options.reading = c.reading;
        EXPECT_EQ(RunInMemory(c.srt, 25, host, options).end, c.end) << c.what;
        EXPECT_EQ(notes.told, c.told) << c.what;
    }
}

// A run that meets a line that does not decode leaves no output at all and
// every existing file as it was.
TEST_F(RunOptionsTest, TextThatDoesNotDecodeWritesNothing) {
    WriteBytes(input, kTwoRecords + "3\n00:01:08,000 --> 00:01:09,000\nEnd!\n\n");
    LosingFilter filter;
    options.textFilter = &filter;
    options.failure = &failure;
    host.splitChecked = true;
    host.secondsText = "63";
    WriteBytes(output, "kept");
    EXPECT_EQ(ConvertFile(input, output, 25, host, options), 0);
    EXPECT_EQ(host.statusTexts, std::vector<std::string>{kUndecodableInput});
    EXPECT_EQ(failure.path, input);
    EXPECT_EQ(Contents(output), "kept");
    EXPECT_EQ(Contents(secondPart), "<none>");
    EXPECT_EQ(HiddenPartsIn(dir.path()), std::vector<std::string>{});
}

}  // namespace
