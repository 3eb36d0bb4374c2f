#include "convert_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "exception.h"
#include "testing/test_support.h"

namespace {

struct Converted {
    int result;
    std::string output;
};

class ConvertFileTest : public testing::Test {
protected:
    Converted Convert(const std::string& srt, float rate = 25) {
        WriteBytes(input, srt);
        int result = ConvertFile(input, output, rate, host);
        return {result, FileExists(output) ? ReadBytes(output) : "<none>"};
    }

    TempDir dir;
    std::string input = dir.File("movie.srt");
    std::string output = dir.File("movie.sub");
    std::string secondPart = dir.File("movie1.sub");
    RecordingHost host;
};

const std::string kTwoRecords =
    "1\n00:01:02,500 --> 00:01:05,250\nHello\nWorld\n\n"
    "2\n00:01:06,000 --> 00:01:07,000\n<i>Bye</i> {x} | y\n\n";

// The records themselves are converted in memory (convert_run_test.cpp);
// here the same bytes reach a file.
TEST_F(ConvertFileTest, RecordsReachTheFile) {
    Converted got = Convert(kTwoRecords);
    EXPECT_EQ(got.result, 1);
    EXPECT_EQ(got.output, "{1562}{1631}Hello|World\r\n{1650}{1675}<i>Bye</i> {x} | y\r\n");
}

TEST_F(ConvertFileTest, ProgressFollowsTheReading) {
    // 10 + 31 + 6 + 6 + 1 bytes: counter, time line, two text lines, blank line.
    std::string srt = "123456789\n00:00:01,000 --> 00:00:02,000\r\nHello\nWorld\n\n";
    ASSERT_EQ(srt.size(), 54u);
    // After the counter, the time line, the first text line (read in the main
    // loop), the further line (after it is written), then the final empty read;
    // the blank line gets none. Back to 0 at the end. The reading by content,
    // which looks past the blank line, tells the same.
    for (RecordReading reading : {RecordReading::ByPosition, RecordReading::ByContent}) {
        host.progress.clear();
        RunOptions options;
        options.reading = reading;
        WriteBytes(input, srt);
        ASSERT_EQ(ConvertFile(input, output, 25, host, options), 1);
        EXPECT_EQ(host.progress, (std::vector<std::int32_t>{18, 75, 87, 98, 100, 0}))
            << (reading == RecordReading::ByContent ? "by content" : "by position");
    }
    EXPECT_TRUE(host.statusTexts.empty());  // success is the caller's to report

    host.progress.clear();
    EXPECT_EQ(Convert("").result, 1);
    EXPECT_EQ(host.progress, (std::vector<std::int32_t>{0, 0}));
}

TEST_F(ConvertFileTest, SecondPartFileIsTruncatedOrLeftAlone) {
    const std::string srt = "1\n00:00:01,000 --> 00:00:02,000\nA\n";
    host.splitChecked = true;
    host.secondsText = "1";
    WriteBytes(secondPart, "old contents, longer than the new");
    EXPECT_EQ(Convert(srt).result, 1);
    EXPECT_EQ(ReadBytes(secondPart), "{25}{50}A\r\n");

    host.secondsText = "2";  // not reached: the old file stays
    WriteBytes(secondPart, "old");
    EXPECT_EQ(Convert(srt).result, 1);
    EXPECT_EQ(ReadBytes(secondPart), "old");
}

TEST_F(ConvertFileTest, BadSecondsTextStopsBeforeAnythingIsOpened) {
    for (bool checked : {false, true}) {
        host.splitChecked = checked;
        host.secondsText = "10s";
        WriteBytes(input, kTwoRecords);
        try {
            ConvertFile(input, output, 25, host);
            ADD_FAILURE() << "no error raised";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), "'10s' is not a valid integer value");
        }
        EXPECT_FALSE(FileExists(output));
        EXPECT_TRUE(host.statusTexts.empty());
        EXPECT_TRUE(host.progress.empty());
    }
}

TEST_F(ConvertFileTest, FailuresAreReportedAndLoseNothing) {
    std::filesystem::create_directory(dir.File("taken1.sub"));
    WriteBytes(dir.File("other.sub"), "keep me");
    const struct {
        const char* what;
        std::string input, output;
        bool split;
        const char* status;
    } cases[] = {
        {"missing input", dir.File("nothing.srt"), dir.File("other.sub"), false, kErrorOpeningInput},
        {"empty input path", "", dir.File("other.sub"), false, kErrorOpeningInput},
        {"empty output path", input, "", false, kErrorOpeningOutput},
        {"output folder missing", input, dir.File("no/such/out.sub"), false, kErrorOpeningOutput},
        {"second part is a folder", input, dir.File("taken.sub"), true, kErrorOpeningOutput},
    };
    for (const auto& c : cases) {
        WriteBytes(input, kTwoRecords);
        host.statusTexts.clear();
        host.splitChecked = c.split;
        host.secondsText = "63";  // splits at the second record
        EXPECT_EQ(ConvertFile(c.input, c.output, 25, host), 0) << c.what;
        EXPECT_EQ(host.statusTexts, std::vector<std::string>{c.status}) << c.what;
        EXPECT_EQ(ReadBytes(input), kTwoRecords) << c.what;
        EXPECT_EQ(ReadBytes(dir.File("other.sub")), "keep me") << c.what;
    }
    // The first part is complete up to the split when the second cannot be opened.
    EXPECT_EQ(ReadBytes(dir.File("taken.sub")), "{1562}{1631}Hello|World\r\n");
}

TEST_F(ConvertFileTest, NeverWritesOverTheInput) {
    WriteBytes(input, kTwoRecords);
    std::filesystem::create_hard_link(input, dir.File("hard.sub"));
    std::filesystem::create_directory(dir.File("sub"));
    const struct {
        const char* what;
        std::string output;
    } cases[] = {
        {"same path", input},
        {"other spelling", dir.File("sub/../movie.srt")},
        {"hard link", dir.File("hard.sub")},
    };
    for (const auto& c : cases) {
        host.statusTexts.clear();
        EXPECT_EQ(ConvertFile(input, c.output, 25, host), 0) << c.what;
        EXPECT_EQ(host.statusTexts, std::vector<std::string>{kErrorOutputIsInput}) << c.what;
        EXPECT_EQ(ReadBytes(input), kTwoRecords) << c.what;
    }

    // The second part's name is the input: the first part is kept, the input too.
    std::string partInput = dir.File("film1.sub");
    WriteBytes(partInput, kTwoRecords);
    host.statusTexts.clear();
    host.splitChecked = true;
    host.secondsText = "63";
    EXPECT_EQ(ConvertFile(partInput, dir.File("film.sub"), 25, host), 0);
    EXPECT_EQ(host.statusTexts, std::vector<std::string>{kErrorOutputIsInput});
    EXPECT_EQ(ReadBytes(partInput), kTwoRecords);
    EXPECT_EQ(ReadBytes(dir.File("film.sub")), "{1562}{1631}Hello|World\r\n");
}

TEST(SecondPartName, OneBeforeTheFirstDotOfTheFileName) {
    const struct {
        const char* path;
        const char* separators;
        const char* name;
    } cases[] = {
        {"C:\\Subs\\movie.sub", "\\/:", "C:\\Subs\\movie1.sub"},
        {"C:\\My.Subs\\movie.sub", "\\/:", "C:\\My.Subs\\movie1.sub"},
        {"C:movie.sub", "\\/:", "C:movie1.sub"},
        {"/home/jo.doe/film.part.sub", "/", "/home/jo.doe/film1.part.sub"},
        {"film.part.sub", "/", "film1.part.sub"},
        {"movie", "/", "movie1"},
        {"/home/jo.doe/movie", "/", "/home/jo.doe/movie1"},
        {"dir.d/", "/", "dir.d/1"},
        {"a\\b.c/d.sub", "/", "a\\b.c/d1.sub"},  // "\" is a plain character here
        {"a\\b.c\\d.sub", "/", "a\\b1.c\\d.sub"},
        {"", "/", "1"},
    };
    for (const auto& c : cases) EXPECT_EQ(SecondPartName(c.path, c.separators), c.name) << c.path;

    std::string longPath = "/" + std::string(5000, 'd') + ".e/" + std::string(5000, 'f') + ".sub";
    EXPECT_EQ(SecondPartName(longPath), longPath.substr(0, longPath.size() - 4) + "1.sub");
}

}  // namespace
