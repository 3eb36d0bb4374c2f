#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cli_options.h"
#include "run_converter.h"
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

TEST(LumettaConvert, ExitStatusAndMessages) {
    TempDir dir;
    const std::string srt = "1\r\n00:00:01,000 --> 00:00:02,000\r\nA\r\n\r\n2\r\n00:00:10,000 --> 00:00:11,000\r\nB\r\n";
    WriteBytes(dir.File("a.srt"), srt);
    WriteBytes(dir.File("b.srt"), srt);
    WriteBytes(dir.File("a.txt"), srt);
    std::filesystem::create_directory(dir.File("a1.sub"));
    const std::string a = "'" + dir.File("a.srt") + "'";
    const std::string b = "'" + dir.File("b.srt") + "'";
    const std::string missing = "'" + dir.File("missing.srt") + "'";
    const std::string tryHelp = "Try 'lumetta-convert --help' for more information.\n";

    const struct {
        std::string arguments;
        int status;
        std::string err;  // exact text on stderr
    } cases[] = {
        {a, 0, ""},
        {"-r 29.97 " + a + " " + b, 0, ""},
        {missing + " " + a, 1,
         "lumetta-convert: " + dir.File("missing.srt") + ": Error opening the input file! (No such file or directory)\n"},
        {"-o /dev/full " + a, 1, "lumetta-convert: /dev/full: Error writing the output file! (No space left on device)\n"},
        {"-o /no/such/dir/x.sub " + a, 1,
         "lumetta-convert: /no/such/dir/x.sub: Error opening the output file! (No such file or directory)\n"},
        {"-o " + a + " " + a, 1, "lumetta-convert: " + dir.File("a.srt") + ": The output file is the input file!\n"},
        // No line end ever: given up in small memory, with the reason.
        {"-o - /dev/zero", 1,
         "lumetta-convert: /dev/zero: Error reading the input file! (a line of more than 16 MiB: not a subtitle file)\n"},
        // A name with a newline is printed quoted, never raw.
        {"'" + dir.File("new\nline.srt") + "'", 1,
         "lumetta-convert: '" + dir.File("new") + "'$'\\n''line.srt': Error opening the input file! (No such file or directory)\n"},
        // Started without standard output or input: no file takes their place.
        {"-o - " + a + " >&-", 1,
         "lumetta-convert: standard output: Error opening the output file! (Bad file descriptor)\n"},
        {"- <&-", 1, "lumetta-convert: standard input: Error opening the input file! (Bad file descriptor)\n"},
        {"-r 25x " + a, 2, "lumetta-convert: '25x' is not a valid floating point value\n"},
        {"-s 1.5 " + a, 2, "lumetta-convert: '1.5' is not a valid integer value\n"},
        {"", 2, "lumetta-convert: missing INPUT\n" + tryHelp},
        {"- " + a, 2, "lumetta-convert: standard input (-) needs a single INPUT\n" + tryHelp},
        {"-s 10 -o - " + a, 2, "lumetta-convert: --split needs an output file: standard output has no second part\n" + tryHelp},
        {a + " " + a, 2, "lumetta-convert: " + dir.File("a.srt") + " is named twice\n"},
        {"-s 5 " + a, 2,
         "lumetta-convert: " + dir.File("a1.sub") + " (second part of " + dir.File("a.srt") + ") is a folder\n"},
        {a + " '" + dir.File("a.txt") + "'", 2,
         "lumetta-convert: " + dir.File("a.sub") + " (output of " + dir.File("a.txt") + ") would overwrite " +
             dir.File("a.sub") + " (output of " + dir.File("a.srt") + ")\n"},
        {"--help", 0, ""},
    };
    for (const auto& c : cases) {
        std::remove(dir.File("a.sub").c_str());
        Finished run = RunConverter(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments;
        EXPECT_EQ(run.err, c.err) << c.arguments;
        // A refused command line writes nothing.
        if (c.status == 2) {
            EXPECT_FALSE(FileExists(dir.File("a.sub"))) << c.arguments;
        }
    }
    EXPECT_EQ(ReadBytes(dir.File("a.srt")), srt);  // never written over
}

// Standard input and output carry the same bytes as files, from a pipe
// as from a redirected file.
TEST(LumettaConvert, StandardStreamsGiveTheBytesOfFiles) {
    TempDir dir;
    std::string srt;
    for (int i = 1; i <= 300; ++i)
        srt += std::to_string(i) + "\r\n00:0" + std::to_string(i / 60 % 10) + ":" + std::to_string(10 + i % 50) +
               ",250 --> 00:10:00,999\r\nline " + std::to_string(i) + "\r\nsecond\r\n\r\n";
    WriteBytes(dir.File("in.srt"), srt);
    const std::string in = "'" + dir.File("in.srt") + "'";
    const std::string out = "'" + dir.File("out.sub") + "'";
    ASSERT_EQ(RunConverter("-r 23.976 -o " + out + " " + in).status, 0);
    const std::string expected = ReadBytes(dir.File("out.sub"));
    ASSERT_FALSE(expected.empty());

    const std::string program = std::string(LUMETTA_CONVERT_PATH) + " -r 23.976 ";
    const std::string commands[] = {
        program + "- < " + in + " > " + out,                // standard output by default
        program + "-o - " + in + " > " + out,
        program + "-o " + out + " - < " + in,
        "cat " + in + " | " + program + "- > " + out,       // pipes both ways
        program + "-o - - < " + in + " | cat > " + out,
    };
    for (const std::string& command : commands) {
        std::remove(dir.File("out.sub").c_str());
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        EXPECT_EQ(ReadBytes(dir.File("out.sub")), expected) << command;
    }
    EXPECT_FALSE(FileExists(dir.File("-")));
    EXPECT_FALSE(FileExists(dir.File("-.sub")));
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
