#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cli_options.h"
#include "test_support.h"

namespace {

TEST(ParseCommandLine, OptionsAndInputs) {
    CliOptions o = ParseCommandLine({"-r", "23.976", "--split=600", "-oout.sub", "in.srt"});
    EXPECT_EQ(o.rateText, "23.976");
    EXPECT_EQ(o.splitSeconds, "600");
    EXPECT_EQ(o.output, "out.sub");
    EXPECT_EQ(o.inputs, std::vector<std::string>{"in.srt"});

    o = ParseCommandLine({"a.srt", "--rate", "30 ", "-s", "", "--", "-b.srt", "-"});
    EXPECT_EQ(o.rateText, "30 ");
    EXPECT_EQ(o.splitSeconds, "");
    EXPECT_FALSE(o.output);
    EXPECT_EQ(o.inputs, (std::vector<std::string>{"a.srt", "-b.srt", "-"}));
    EXPECT_TRUE(ParseCommandLine({"--help"}).help);
    EXPECT_TRUE(ParseCommandLine({"--version"}).version);

    const std::vector<std::vector<std::string>> refused = {
        {}, {"-r"}, {"--rate"}, {"-x", "a"}, {"--bogus", "a"}, {"-o", "x", "a", "b"}, {"--output=x", "a", "b"},
    };
    for (const auto& args : refused) EXPECT_THROW(ParseCommandLine(args), UsageError) << testing::PrintToString(args);
}

TEST(DefaultOutputName, ReplacesTheExtensionOfTheFileName) {
    const struct {
        const char* input;
        const char* output;
    } cases[] = {
        {"movie.srt", "movie.sub"},         {"/a.b/movie.en.srt", "/a.b/movie.en.sub"},
        {"/a.b/movie", "/a.b/movie.sub"},   {".hidden", ".hidden.sub"},
        {"dir/.hidden", "dir/.hidden.sub"}, {"movie.", "movie.sub"},
    };
    for (const auto& c : cases) EXPECT_EQ(DefaultOutputName(c.input, "/"), c.output) << c.input;
    EXPECT_EQ(DefaultOutputName("C:\\a.b\\movie", "\\/:"), "C:\\a.b\\movie.sub");
}

struct Finished {
    int status;
    std::string err;
};

// Runs the real program with stderr captured (not a terminal: no bar).
Finished RunConverter(const std::string& arguments) {
    std::string command = std::string(LUMETTA_CONVERT_PATH) + " " + arguments + " 2>&1 >/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    std::string err;
    char buffer[4096];
    while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) err.append(buffer, n);
    int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, err};
}

TEST(LumettaConvert, ExitStatusAndMessages) {
    TempDir dir;
    const std::string srt = "1\r\n00:00:01,000 --> 00:00:02,000\r\nA\r\n\r\n2\r\n00:00:10,000 --> 00:00:11,000\r\nB\r\n";
    WriteBytes(dir.File("a.srt"), srt);
    WriteBytes(dir.File("b.srt"), srt);
    const std::string a = "'" + dir.File("a.srt") + "'";
    const std::string b = "'" + dir.File("b.srt") + "'";
    const std::string missing = "'" + dir.File("missing.srt") + "'";

    const struct {
        std::string arguments;
        int status;
        std::string err;  // exact text on stderr
    } cases[] = {
        {a, 0, ""},
        {"-r 29.97 " + a + " " + b, 0, ""},
        {missing + " " + a, 1, "lumetta-convert: " + dir.File("missing.srt") + ": Error opening the input file!\n"},
        {"-o /dev/full " + a, 1, "lumetta-convert: " + dir.File("a.srt") + ": Error writing the output file!\n"},
        {"-o " + a + " " + a, 1, "lumetta-convert: " + dir.File("a.srt") + ": The output file is the input file!\n"},
        {"-r 25x " + a, 2, "lumetta-convert: '25x' is not a valid floating point value\n"},
        {"-s 1.5 " + a, 2, "lumetta-convert: '1.5' is not a valid integer value\n"},
        {"", 2, "lumetta-convert: missing INPUT\nTry 'lumetta-convert --help' for more information.\n"},
        {"--help", 0, ""},
    };
    for (const auto& c : cases) {
        Finished run = RunConverter(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments;
        EXPECT_EQ(run.err, c.err) << c.arguments;
    }
    EXPECT_EQ(ReadBytes(dir.File("a.srt")), srt);  // never written over
}

TEST(LumettaConvert, WritesTheSubFilesBesideTheInput) {
    TempDir dir;
    WriteBytes(dir.File("film.en.srt"),
               "1\n00:00:01,000 --> 00:00:02,000\nA\n\n2\n00:00:10,000 --> 00:00:11,000\nB\nC\n");
    ASSERT_EQ(RunConverter("-r 23,976 -s 10 '" + dir.File("film.en.srt") + "'").status, 0);
    EXPECT_EQ(ReadBytes(dir.File("film.en.sub")), "{23}{47}A\r\n");
    EXPECT_EQ(ReadBytes(dir.File("film1.en.sub")), "{239}{263}B|C\r\n");
}

}  // namespace
