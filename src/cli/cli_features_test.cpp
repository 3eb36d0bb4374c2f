// The rate from a video, the frame-rate line, the markup rewrite and -v, on
// the real program; and the round trip of its output through ffmpeg.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "cli_options.h"
#include "run_converter.h"
#include "testing/test_support.h"
#include "test_videos.h"

namespace {

TEST(ParseCommandLine, TheRateFromAVideoAndTheFlags) {
    CliOptions o = ParseCommandLine({"--rate-from", "film.mkv", "-v", "--fps-line", "--markup", "a.srt"});
    EXPECT_EQ(o.rateFrom, "film.mkv");
    EXPECT_TRUE(o.verbose && o.fpsLine && o.markup);
    EXPECT_FALSE(o.rateGiven);
    EXPECT_EQ(o.inputs, std::vector<std::string>{"a.srt"});

    o = ParseCommandLine({"--rate-from=film.mkv", "--verbose", "a.srt"});
    EXPECT_EQ(o.rateFrom, "film.mkv");
    EXPECT_TRUE(o.verbose);
    EXPECT_FALSE(o.fpsLine || o.markup);
    EXPECT_FALSE(ParseCommandLine({"a.srt"}).verbose);

    const std::vector<std::vector<std::string>> refused = {
        {"-r", "25", "--rate-from", "v.mkv", "a.srt"}, {"--rate-from", "v.mkv", "--rate=25", "a.srt"},
        {"--rate-from"}, {"--markup=yes", "a.srt"}, {"-vx", "a.srt"},
    };
    for (const auto& args : refused) EXPECT_THROW(ParseCommandLine(args), UsageError) << testing::PrintToString(args);
}

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

const char kStyledSrt[] =
    "1\r\n00:00:01,000 --> 00:00:02,500\r\n<i>Where are you</i>\r\ngoing?\r\n\r\n"
    "2\r\n00:00:03,000 --> 00:00:04,000\r\n<b><i>Stop!</i></b>\r\n\r\n"
    "3\r\n00:00:05,000 --> 00:00:06,000\r\n<font color=\"#FF0000\">Red</font> I <3 you\r\n";

TEST(LumettaConvert, FrameRateLineAndMarkupInEveryPart) {
    TempDir dir;
    WriteBytes(dir.File("a.srt"), kStyledSrt);
    WriteBytes(dir.File("b.srt"), "1\n00:00:05,000 --> 00:00:06,000\n<u>B</u>\n");
    const std::string a = Quoted(dir.File("a.srt")), b = Quoted(dir.File("b.srt"));

    ASSERT_EQ(RunConverter("--fps-line --markup -r 25 -s 3 " + a + " " + b).status, 0);
    EXPECT_EQ(ReadBytes(dir.File("a.sub")), "{1}{1}25\r\n{25}{62}{y:i}Where are you|going?\r\n");
    EXPECT_EQ(ReadBytes(dir.File("a1.sub")),
              "{1}{1}25\r\n{75}{100}{y:b,i}Stop!\r\n{125}{150}{c:$0000FF}Red I <3 you\r\n");
    // The first subtitle already reaches the split: the first part holds the line alone.
    EXPECT_EQ(ReadBytes(dir.File("b.sub")), "{1}{1}25\r\n");
    EXPECT_EQ(ReadBytes(dir.File("b1.sub")), "{1}{1}25\r\n{125}{150}{y:u}B\r\n");

    // Each option alone; the rate line with the rate as the program has it.
    ASSERT_EQ(RunConverter("--fps-line -r 23.976 -o " + Quoted(dir.File("rate.sub")) + " " + b).status, 0);
    EXPECT_EQ(ReadBytes(dir.File("rate.sub")), "{1}{1}23.976\r\n{119}{143}<u>B</u>\r\n");
    ASSERT_EQ(RunConverter("--markup -r 29.97 -o " + Quoted(dir.File("markup.sub")) + " " + b).status, 0);
    EXPECT_EQ(ReadBytes(dir.File("markup.sub")), "{149}{179}{y:u}B\r\n");
    // An empty input read by position gets the line too: the file says its
    // rate. By content it has no subtitle, and nothing is written.
    WriteBytes(dir.File("empty.srt"), "");
    ASSERT_EQ(RunConverter("--strict --fps-line " + Quoted(dir.File("empty.srt"))).status, 0);
    EXPECT_EQ(ReadBytes(dir.File("empty.sub")), "{1}{1}25\r\n");
    EXPECT_EQ(RunConverter("--fps-line -o " + Quoted(dir.File("none.sub")) + " " + Quoted(dir.File("empty.srt"))).status, 1);
    EXPECT_FALSE(FileExists(dir.File("none.sub")));
}

class WithFfmpeg : public testing::Test {
protected:
    void SetUp() override {
        if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
    }
    TempDir dir_;
};

TEST_F(WithFfmpeg, TheRateFromAVideoServesEveryInput) {
    MakeVideo(dir_.File("film.mp4"), "30000/1001");
    WriteBytes(dir_.File("a.srt"), kStyledSrt);
    WriteBytes(dir_.File("b.srt"), kStyledSrt);
    const std::string a = Quoted(dir_.File("a.srt")), b = Quoted(dir_.File("b.srt"));

    Finished run = RunConverter("-v --fps-line --rate-from " + Quoted(dir_.File("film.mp4")) + " -s 3 " + a + " " + b);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, dir_.File("a.srt") + ": 30000/1001 = 29.97003 fps -> " + dir_.File("a.sub") + ", " +
                           dir_.File("a1.sub") + "\n" + dir_.File("b.srt") + ": 30000/1001 = 29.97003 fps -> " +
                           dir_.File("b.sub") + ", " + dir_.File("b1.sub") + "\n");
    // The same bytes as the rate given by its text, which reads back to the same float.
    ASSERT_EQ(RunConverter("--fps-line -r 29.97003 -s 3 -o " + Quoted(dir_.File("r.sub")) + " " + a).status, 0);
    EXPECT_EQ(ReadBytes(dir_.File("a.sub")), ReadBytes(dir_.File("r.sub")));
    EXPECT_EQ(ReadBytes(dir_.File("a1.sub")), ReadBytes(dir_.File("r1.sub")));
    EXPECT_EQ(ReadBytes(dir_.File("a.sub")), "{1}{1}29.97003\r\n{29}{74}<i>Where are you</i>|going?\r\n");

    run = RunConverter("-v -r 25 " + a);
    EXPECT_EQ(run.err, dir_.File("a.srt") + ": 25 fps -> " + dir_.File("a.sub") + "\n");
}

TEST_F(WithFfmpeg, ABadVideoStopsTheRunBeforeAnythingIsWritten) {
    WriteBytes(dir_.File("notes.mp4"), "just some text\n");
    MakeAudio(dir_.File("sound.wav"));
    // Rates no video has, as damaged headers give them.
    const std::string picture = "-f lavfi -i testsrc=size=32x32:duration=0.01:rate=";
    MakeWithFfmpeg(picture + "30000 -c:v mpeg4", dir_.File("fast.mp4"));
    MakeWithFfmpeg(picture + "23/100 -c:v mpeg4", dir_.File("slow.mp4"));
    WriteBytes(dir_.File("a.srt"), kStyledSrt);
    WriteBytes(dir_.File("b.sub"), "kept");
    const std::string inputs = Quoted(dir_.File("a.srt")) + " " + Quoted(dir_.File("b.srt"));
    const struct {
        std::string video;
        std::string what;
    } cases[] = {
        {dir_.File("notes.mp4"), "cannot be read as a video: Invalid data found when processing input"},
        {dir_.File("sound.wav"), "holds no video stream"},
        {dir_.File("missing.mkv"), "cannot be read as a video: No such file or directory"},
        {dir_.File("fast.mp4"), "gives 30000/1 frames per second, not a plausible rate (1 to 1000); give the rate with -r"},
        {dir_.File("slow.mp4"), "gives 23/100 frames per second, not a plausible rate (1 to 1000); give the rate with -r"},
    };
    for (const auto& c : cases) {
        Finished run = RunConverter("-v --fps-line --rate-from " + Quoted(c.video) + " -s 1 " + inputs);
        EXPECT_EQ(run.status, 2) << c.video;
        EXPECT_EQ(run.err, "lumetta-convert: " + c.video + ": " + c.what + "\n");
        EXPECT_FALSE(FileExists(dir_.File("a.sub")) || FileExists(dir_.File("a1.sub"))) << c.video;
        EXPECT_EQ(ReadBytes(dir_.File("b.sub")), "kept");
    }
}

// Start and end times in seconds of every subtitle of an .srt file.
std::vector<double> SrtTimes(const std::string& text) {
    std::vector<double> times;
    for (std::size_t at = text.find(" --> "); at != std::string::npos; at = text.find(" --> ", at + 1)) {
        int h1, m1, s1, ms1, h2, m2, s2, ms2;
        std::size_t lineStart = text.rfind('\n', at) + 1;  // npos + 1: the first line
        if (std::sscanf(text.c_str() + lineStart, "%d:%d:%d,%d --> %d:%d:%d,%d", &h1, &m1, &s1, &ms1, &h2, &m2, &s2,
                        &ms2) != 8)
            continue;
        times.push_back(h1 * 3600.0 + m1 * 60.0 + s1 + ms1 / 1000.0);
        times.push_back(h2 * 3600.0 + m2 * 60.0 + s2 + ms2 / 1000.0);
    }
    return times;
}

// Times on either side of a minute and of a frame, and a late one.
std::string FourRecordsOfOddTimes() {
    std::string srt;
    const char* times[] = {"00:00:01,000 --> 00:00:02,500", "00:00:59,999 --> 00:01:00,040",
                           "00:10:00,000 --> 00:10:03,210", "01:23:45,678 --> 01:23:50,000"};
    int counter = 0;
    for (const char* time : times) srt += std::to_string(++counter) + "\n" + time + "\nText\n\n";
    return srt;
}

// What a reader that no one here wrote makes of the output: ffmpeg takes the
// rate from the first line and gives back the times within one frame.
TEST_F(WithFfmpeg, ReadsTheTimesBackAtTheDeclaredRate) {
    const std::string srt = FourRecordsOfOddTimes();
    WriteBytes(dir_.File("in.srt"), srt);
    const std::vector<double> original = SrtTimes(srt);
    MakeVideo(dir_.File("film.mkv"), "24000/1001");

    const struct {
        std::string rateOption;
        double rate;
    } rates[] = {
        {"-r 25", 25},
        {"-r 23.976", 23.976},
        {"-r 29.97", 29.97},
        {"-r 50", 50},
        {"--rate-from " + Quoted(dir_.File("film.mkv")), 24000.0 / 1001},
    };
    for (const auto& r : rates) {
        const std::string sub = dir_.File("out.sub"), back = dir_.File("back.srt");
        ASSERT_EQ(RunConverter("--fps-line " + r.rateOption + " -o " + Quoted(sub) + " " + Quoted(dir_.File("in.srt"))).status, 0);
        ASSERT_TRUE(Shell("ffmpeg -v error -nostdin -y -i " + Quoted(sub) + " " + Quoted(back))) << r.rateOption;
        std::vector<double> read = SrtTimes(ReadBytes(back));
        ASSERT_EQ(read.size(), original.size()) << r.rateOption;
        for (std::size_t i = 0; i < read.size(); ++i)
            EXPECT_LE(std::fabs(read[i] - original[i]), 1 / r.rate) << r.rateOption << ", time " << i;
    }
}

TEST_F(WithFfmpeg, TurnsTheStylesIntoItsOwn) {
    WriteBytes(dir_.File("in.srt"), kStyledSrt);
    ASSERT_EQ(RunConverter("--fps-line --markup " + Quoted(dir_.File("in.srt"))).status, 0);
    ASSERT_TRUE(Shell("ffmpeg -v error -nostdin -y -i " + Quoted(dir_.File("in.sub")) + " " +
                      Quoted(dir_.File("back.ass"))));
    std::string ass = ReadBytes(dir_.File("back.ass"));
    for (const char* dialogue : {",,{\\i1}Where are you{\\i0}\\Ngoing?\r\n", ",,{\\i1}{\\b1}Stop!\r\n",
                                 ",,{\\c&H0000FF&}Red I <3 you\r\n"})
        EXPECT_NE(ass.find(dialogue), std::string::npos) << dialogue << "\n" << ass;
}

// Files of odd layouts, read by content: ffmpeg's reading of our output
// gives the times of its own reading of the input, within one frame.
TEST_F(WithFfmpeg, ReadsOddLayoutsAsFfmpegReadsThem) {
    const std::string odd =
        "1\n00:00:01,000 --> 00:00:02,500\nOne\n\n\n2\n00:00:03,000 --> 00:00:04,000\nTwo\n \n"
        "3\nLabel\n00:00:05.200 --> 00:00:06.800\nThree\n\n00:00:07,040 --> 00:00:08,000\nFour\n";
    const std::string usual = "1\r\n00:00:01,000 --> 00:00:02,000\r\nOne\r\n\r\n2\r\n00:00:03,500 --> 00:00:04,250\r\nTwo\r\n";
    auto utf16 = [](const std::string& text, bool little) {
        std::string bytes = little ? "\xFF\xFE" : "\xFE\xFF";
        for (char c : text) bytes += little ? std::string{c, '\0'} : std::string{'\0', c};
        return bytes;
    };
    std::string macText = usual;
    for (std::size_t at; (at = macText.find("\r\n")) != std::string::npos;) macText.replace(at, 2, "\r");
    const struct {
        const char* what;
        std::string bytes;
    } files[] = {
        {"blank lines, a label line, '.' before the milliseconds, no counter", odd},
        {"CR-only line ends", macText},
        {"UTF-16 little-endian", utf16(usual, true)},
        {"UTF-16 big-endian", utf16(usual, false)},
    };
    for (const auto& f : files) {
        const std::string in = dir_.File("in.srt"), sub = dir_.File("in.sub");
        const std::string back = dir_.File("back.srt"), reference = dir_.File("reference.srt");
        WriteBytes(in, f.bytes);
        ASSERT_EQ(RunConverter("-r 25 " + Quoted(in)).status, 0) << f.what;
        ASSERT_TRUE(Shell("ffmpeg -v error -nostdin -y -f microdvd -subfps 25 -i " + Quoted(sub) + " " + Quoted(back)));
        ASSERT_TRUE(Shell("ffmpeg -v error -nostdin -y -i " + Quoted(in) + " " + Quoted(reference)));
        const std::vector<double> read = SrtTimes(ReadBytes(back));
        const std::vector<double> expected = SrtTimes(ReadBytes(reference));
        ASSERT_EQ(read.size(), expected.size()) << f.what;
        ASSERT_GE(read.size(), 4u) << f.what;
        for (std::size_t i = 0; i < read.size(); ++i)
            EXPECT_LE(std::fabs(read[i] - expected[i]), 1 / 25.0 + 1e-9) << f.what << ", time " << i;
    }
}

// Shifted and retimed output as ffmpeg reads it: each time moved as the
// options say (the shift first, then the scale), within one frame, at the
// rates of the list and another.
TEST_F(WithFfmpeg, ReadsShiftedAndRetimedTimesBack) {
    const std::string srt = FourRecordsOfOddTimes();
    WriteBytes(dir_.File("in.srt"), srt);
    const std::vector<double> original = SrtTimes(srt);
    const struct {
        const char* options;
        double shift, scale;
    } moves[] = {
        {"--shift=2.5", 2.5, 1},
        {"--shift=-0.5", -0.5, 1},
        {"--shift=+00:01:00,250", 60.25, 1},
        {"--retime=25:23.976", 0, 25 / 23.976},
        {"--retime=23.976:25 --shift=-1500ms", -1.5, 23.976 / 25},
    };
    for (const char* rate : {"23.976", "24", "25", "29.97", "30", "50"}) {
        for (const auto& m : moves) {
            const std::string sub = dir_.File("out.sub"), back = dir_.File("back.srt");
            const std::string options = std::string("--fps-line -r ") + rate + " " + m.options;
            ASSERT_EQ(RunConverter(options + " -o " + Quoted(sub) + " " + Quoted(dir_.File("in.srt"))).status, 0)
                << options;
            ASSERT_TRUE(Shell("ffmpeg -v error -nostdin -y -i " + Quoted(sub) + " " + Quoted(back))) << options;
            const std::vector<double> read = SrtTimes(ReadBytes(back));
            ASSERT_EQ(read.size(), original.size()) << options;
            // A time moved before zero is at zero; ffmpeg writes whole milliseconds.
            for (std::size_t i = 0; i < read.size(); ++i)
                EXPECT_LE(std::fabs(read[i] - std::max(0.0, (original[i] + m.shift) * m.scale)),
                          1 / std::stod(rate) + 0.001)
                    << options << ", time " << i;
        }
    }
}

// A split counts the times as they are written once moved; nonsense is a
// bad command line before anything is written.
TEST(LumettaConvert, MovedTimesSplitAsWrittenAndNonsenseIsRefused) {
    TempDir dir;
    WriteBytes(dir.File("a.srt"), "1\n00:00:01,000 --> 00:00:02,000\nA\n\n2\n00:00:08,000 --> 00:00:09,000\nB\n");
    const std::string a = Quoted(dir.File("a.srt"));
    ASSERT_EQ(RunConverter("--shift=4 -s 6 " + a).status, 0);
    EXPECT_EQ(ReadBytes(dir.File("a.sub")), "{125}{150}A\r\n");
    EXPECT_EQ(ReadBytes(dir.File("a1.sub")), "{300}{325}B\r\n");
    ASSERT_EQ(RunConverter("--retime=25:50 -s 4 --strict " + a).status, 0);
    EXPECT_EQ(ReadBytes(dir.File("a.sub")), "{12}{25}A\r\n");
    EXPECT_EQ(ReadBytes(dir.File("a1.sub")), "{100}{112}B\r\n");

    const std::string b = Quoted(dir.File("b.srt"));
    WriteBytes(dir.File("b.srt"), "1\n00:00:01,000 --> 00:00:02,000\nA\n");
    for (const char* options : {"--shift=x", "--shift=", "--shift=1.5ms", "'--shift=2 s'", "--retime=25",
                                "--retime=25:", "--retime=0:25", "--retime=25:1001", "--retime=-25:25",
                                "--retime=a:b", "--retime=25:23.976:1", "--check --shift=later"}) {
        const Finished run = RunConverter(std::string(options) + " " + b);
        EXPECT_EQ(run.status, 2) << options;
        EXPECT_NE(run.err.find("Try 'lumetta-convert --help'"), std::string::npos) << options << run.err;
        EXPECT_FALSE(FileExists(dir.File("b.sub"))) << options;
    }
}

}  // namespace
