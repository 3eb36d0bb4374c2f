// What the run options change: the same-file check made on the files as
// opened, interruptions, the part header and the text filter.
#include <gtest/gtest.h>

#include <cctype>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "convert_file.h"
#include "raw_file.h"
#include "test_support.h"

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

// The name of an output may come to stand for another file between a look
// at the name and the opening; the seam opens that other file in its place.
TEST_F(RunOptionsTest, SameFileIsFoundOnTheOpenedFile) {
    const struct {
        const char* what;
        std::string askedFor;    // the name the run opens
        std::string opened;      // the file it gets instead
        const char* status;
        std::string first;       // the first part afterwards
    } cases[] = {
        {"output is the input", output, input, kErrorOutputIsInput, "<none>"},
        {"second part is the input", secondPart, input, kErrorOutputIsInput, kFirstPart},
        {"second part is the first part", secondPart, output, kErrorOpeningOutput, kFirstPart},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(output);
        std::filesystem::remove(secondPart);
        WriteBytes(input, kTwoRecords);
        host.statusTexts.clear();
        host.splitChecked = true;
        host.secondsText = "63";
        options.failure = &failure;
        options.openOutput = [&c](const std::string& path, RawFile& file) {
            return file.Open(path == c.askedFor ? c.opened : path, RawFile::Mode::Write);
        };
        EXPECT_EQ(ConvertFile(input, output, 25, host, options), 0) << c.what;
        EXPECT_EQ(host.statusTexts, std::vector<std::string>{c.status}) << c.what;
        EXPECT_EQ(failure.path, c.askedFor) << c.what;
        EXPECT_EQ(ReadBytes(input), kTwoRecords) << c.what;
        EXPECT_EQ(Contents(output), c.first) << c.what;
        EXPECT_EQ(Contents(secondPart), "<none>") << c.what;
    }
}

// Sets the flag when the progress has been told `at` times, after doing
// what a user or another program might do at that moment.
class InterruptingHost : public RecordingHost {
public:
    void SetProgress(std::int32_t position) override {
        RecordingHost::SetProgress(position);
        if (static_cast<int>(progress.size()) == at) {
            if (meanwhile) meanwhile();
            flag = 1;
        }
    }
    int at = 0;
    std::function<void()> meanwhile;
    volatile std::sig_atomic_t flag = 0;
};

TEST_F(RunOptionsTest, InterruptedRunRemovesOnlyWhatItMade) {
    const std::string kUsers = "the user's own file";
    const struct {
        const char* what;
        int at;  // 0: interrupted before the run
        bool split;
        bool takenOver;  // another file takes the output's name before the interruption
        int partsAtInterruption;
        std::string first, second;  // afterwards
    } cases[] = {
        {"before the first read", 0, true, false, 0, "<none>", kUsers},
        {"in the first record", 2, false, false, 1, "<none>", "<none>"},
        {"in the second part", 8, true, false, 2, "<none>", "<none>"},
        {"name taken over", 2, false, true, 1, kUsers, "<none>"},
    };
    for (const auto& c : cases) {
#ifdef _WIN32
        // Windows lets no other file take the name of one the run holds open.
        if (c.takenOver) continue;
#endif
        const std::string srt = kTwoRecords + "3\n00:01:08,000 --> 00:01:09,000\nEnd\n\n";
        WriteBytes(input, srt);
        WriteBytes(output, "an older output, emptied by the run");
        std::filesystem::remove(secondPart);
        if (c.at == 0) WriteBytes(secondPart, kUsers);
        InterruptingHost interrupting;
        interrupting.splitChecked = c.split;
        interrupting.secondsText = "63";
        interrupting.at = c.at;
        interrupting.flag = c.at == 0;
        int parts = 0;
        interrupting.meanwhile = [&] {
            parts = FileExists(output) + FileExists(secondPart);
            if (c.takenOver) std::filesystem::rename(dir.File("other"), output);
        };
        if (c.takenOver) WriteBytes(dir.File("other"), kUsers);
        options.failure = &failure;
        options.interrupted = &interrupting.flag;
        EXPECT_EQ(ConvertFile(input, output, 25, interrupting, options), 0) << c.what;
        EXPECT_EQ(failure.reason, kInterrupted) << c.what;
        EXPECT_TRUE(interrupting.statusTexts.empty()) << c.what;
        EXPECT_EQ(ReadBytes(input), srt) << c.what;
        if (c.at != 0) {
            EXPECT_EQ(parts, c.partsAtInterruption) << c.what;
        }
        EXPECT_EQ(Contents(output), c.first) << c.what;
        EXPECT_EQ(Contents(secondPart), c.second) << c.what;
    }
}

// Uppercases each line and numbers it within its subtitle.
class NumberingFilter : public SubtitleTextFilter {
public:
    void BeginSubtitle() override {
        line_ = 0;
        ++subtitles;
    }
    void RewriteLine(std::string_view text, std::string& out) override {
        out = std::to_string(++line_) + ":";
        for (char c : text) out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (text == "WORLD" || text == "World") out += "\n";  // a line end of the filter's own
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

}  // namespace
