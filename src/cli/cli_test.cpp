#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cli_options.h"
#include "run_converter.h"
#include "testing/test_support.h"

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

    // Long options abbreviated as long as they name one; an exact name wins.
    o = ParseCommandLine({"a.srt", "--verb", "--sp", "45m", "--output-d=out", "--rate", "24", "--no", "b.srt"});
    EXPECT_TRUE(o.verbose);
    EXPECT_EQ(o.splitSeconds, "45m");
    EXPECT_EQ(o.outputDir, "out");
    EXPECT_TRUE(o.noClobber);
    EXPECT_EQ(o.rateText, "24");
    EXPECT_EQ(o.inputs, (std::vector<std::string>{"a.srt", "b.srt"}));
    o = ParseCommandLine({"-nd", "out", "--rate-f", "v.mkv", "--output=x", "--h"});
    EXPECT_TRUE(o.noClobber && o.help);
    EXPECT_EQ(o.outputDir, "out");
    EXPECT_EQ(o.rateFrom, "v.mkv");
    EXPECT_EQ(o.output, "x");
    EXPECT_TRUE(ParseCommandLine({"--vers"}).version);
    // --fps is the rate; --fps-line keeps its name and --fps-l; the
    // abbreviations of --split still name it, --split- the restart.
    o = ParseCommandLine({"--fps", "23.976", "--fps-l", "--spli=9", "--split-", "a.srt"});
    EXPECT_EQ(o.rateText, "23.976");
    EXPECT_TRUE(o.rateGiven && o.fpsLine && o.splitRestart);
    EXPECT_EQ(o.splitSeconds, "9");
    EXPECT_FALSE(ParseCommandLine({"--fps-line", "a.srt"}).rateGiven);

    const std::vector<std::vector<std::string>> refused = {
        {}, {"-r"}, {"--rate"}, {"-x", "a"}, {"--bogus", "a"}, {"-o", "x", "a", "b"}, {"--output=x", "a", "b"},
        {"--ra", "25", "a"}, {"--v", "a"}, {"--output", "x", "-d", "y", "a"}, {"--no-clobber=1", "a"}, {"a", "--output-d"},
        {"--fp", "25", "a"}, {"--fps", "25", "--rate-from", "v.mkv", "a"}, {"--split-restart", "a"},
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
    WriteBytes(dir.File("c.sub"), srt);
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
        // A device has no second part beside it, and "/dev/null1" is never made.
        {"-s 10 -o /dev/null " + a, 2,
         "lumetta-convert: --split needs an output file: /dev/null is no regular file and has no second part\n" +
             tryHelp},
        {"-o '" + dir.File("a.sub") + "' - < '" + dir.path() + "'", 1,
         "lumetta-convert: standard input: Error opening the input file! (Is a directory)\n"},
        {"-o /no/such/dir/x.sub " + a, 1,
         "lumetta-convert: /no/such/dir/x.sub: Error opening the output file! (No such file or directory)\n"},
        {"-o " + a + " " + a, 1, "lumetta-convert: " + dir.File("a.srt") + ": The output file is the input file!\n"},
        // A failure of that INPUT alone: the others are converted, and a.sub is written.
        {"'" + dir.File("c.sub") + "' " + a, 1,
         "lumetta-convert: " + dir.File("c.sub") + ": The output file is the input file!\n"},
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
        // Checked, too, it is no empty file that passes.
        {"--check " + a + " - <&-", 1,
         "lumetta-convert: standard input: Error opening the input file! (Bad file descriptor)\n"},
        // Not started on a terminal, the input may be meant to come from standard input.
        {"", 2, "lumetta-convert: missing INPUT (give - to read standard input)\n" + tryHelp},
        {"<&-", 2, "lumetta-convert: missing INPUT\n" + tryHelp},
        {"- " + a, 2, "lumetta-convert: standard input (-) needs a single INPUT\n" + tryHelp},
        {"-o x.sub " + a + " " + b, 2,
         "lumetta-convert: --output needs a single INPUT (for several, --output-dir DIR)\n" + tryHelp},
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
    EXPECT_EQ(ReadBytes(dir.File("c.sub")), srt);
}

// Every text an option value may be, refused or taken: the status, the
// exact message and, when taken, the bytes written.
constexpr const char* kEarlier = "from an earlier run";

TEST(LumettaConvert, RefusesTheOptionTextsThatCanOnlyBeMistakes) {
    TempDir dir;
    WriteBytes(dir.File("a.srt"), "1\r\n00:00:01,000 --> 00:00:02,000\r\nA\r\n\r\n2\r\n00:00:10,000 --> 00:00:11,000\r\nB\r\n");
    const std::string a = "'" + dir.File("a.srt") + "' ";
    const std::string out = "-o '" + dir.File("b.sub") + "' ";
    const std::string tryHelp = "\nTry 'lumetta-convert --help' for more information.\n";
    const std::string notRate = " is not a frame rate (a positive number of frames per second)" + tryHelp;
    const std::string splitForms = "(whole seconds from 0 on, such as 2700, 45m, 1h30m or 45:00; 0 for none)";
    const std::string notSplit = " is not a split time " + splitForms + tryHelp;
    const std::string at25 = "{25}{50}A\r\n{250}{275}B\r\n";
    const std::string notReached = "lumetta-convert: " + dir.File("b1.sub") +
                                   " is from an earlier run; this run's split was not reached; left as it was\n";

    const struct {
        std::string arguments;  // ahead of "-o b.sub a.srt" unless they hold "-o"
        int status;
        std::string err;       // exact text on stderr, after "lumetta-convert: " when refused
        std::string written;   // b.sub, when taken
        std::string second = kEarlier;  // b1.sub after the run
    } cases[] = {
        // Rates: a positive finite number, written with its digits.
        {"-r 0", 2, "'0'" + notRate, ""},
        {"-r -0 --fps-line", 2, "'-0'" + notRate, ""},  // never "{1}{1}-0"
        {"-r -25", 2, "'-25'" + notRate, ""},
        {"-r .", 2, "'.'" + notRate, ""},
        {"-r 1e", 2, "'1e'" + notRate, ""},
        {"-r 1e+", 2, "'1e+'" + notRate, ""},
        {"-r 1e-50", 2, "'1e-50'" + notRate, ""},  // below the smallest rate: 0
        {"-r 1e39", 2, "'1e39'" + notRate, ""},
        {"-r nan", 2, "'nan'" + notRate, ""},
        {"-r inf", 2, "'inf'" + notRate, ""},
        {"-r 25,0", 2, "'25,0'" + notRate, ""},
        {"-r ''", 2, "''" + notRate, ""},
        {"-r 25x", 2, "'25x'" + notRate, ""},
        {"-r .5", 0,
         "lumetta-convert: " + dir.File("a.srt") +
             ":6: subtitle ends on or before the frame it starts ({5}{5}), shown for no frame; written as it is\n",
         "{0}{1}A\r\n{5}{5}B\r\n"},
        {"-r 12.5", 0, "", "{12}{25}A\r\n{125}{137}B\r\n"},
        {"-r 1e1", 0, "", "{10}{20}A\r\n{100}{110}B\r\n"},
        {"-r 23,976", 0, "", "{23}{47}A\r\n{239}{263}B\r\n"},  // the window's five, as it lists them
        {"-r 24", 0, "", "{24}{48}A\r\n{240}{264}B\r\n"},
        {"-r 25", 0, "", at25},
        {"-r 29,97", 0, "", "{29}{59}A\r\n{299}{329}B\r\n"},
        {"-r '30 '", 0, "", "{30}{60}A\r\n{300}{330}B\r\n"},
        // Split times: whole seconds from 0 on, whose frame fits a frame number.
        {"-s -5", 2, "'-5'" + notSplit, ""},
        {"-s '$FFFFFFFF'", 2, "'$FFFFFFFF'" + notSplit, ""},  // -1
        {"-s 1.5", 2, "'1.5'" + notSplit, ""},
        {"-s ten", 2, "'ten'" + notSplit, ""},
        {"-s 171798700", 2,
         "'171798700' seconds is past the last frame number at 25 fps: the latest split at this rate is 85899345" +
             tryHelp,
         ""},
        {"-r 29,97 -s 71654445", 2,
         "'71654445' seconds is past the last frame number at 29.97 fps: the latest split at this rate is "
         "71654444" + tryHelp,
         ""},
        {"-s 85899345", 0,
         notReached,
         at25},
        {"-s 0 -o - ", 0, "", ""},  // no split: standard output takes it
        {"-s '' -o - ", 0, "", ""},
        {"-s '$A'", 0, "", "{25}{50}A\r\n", "{250}{275}B\r\n"},  // 10, hexadecimal
        {"-s 0x0a", 0, "", "{25}{50}A\r\n", "{250}{275}B\r\n"},
        // Messages.
        {"-o '' ", 1, "'': Error opening the output file! (No such file or directory)\n", ""},
        {"-vr25", 0, dir.File("a.srt") + ": 25 fps -> " + dir.File("b.sub") + "\n", at25},
        {"-vs 11 -r25", 0,
         dir.File("a.srt") + ": 25 fps -> " + dir.File("b.sub") + " (split at 11 seconds not reached; " +
             dir.File("b1.sub") + ", from an earlier run, left untouched)\n",
         at25},
        {"-vx", 2, "invalid option -- 'x'" + tryHelp, ""},
        {"-r25 -v -s", 2, "option '-s' requires an argument" + tryHelp, ""},
        {"-r25 -v --sp", 2, "option '--split' requires an argument" + tryHelp, ""},
        // Long options abbreviated as getopt_long() takes them.
        {"--verb --ra 25", 2, "option '--ra' is ambiguous; possibilities: '--rate' '--rate-from'" + tryHelp, ""},
        {"--verbose=yes", 2, "option '--verbose' doesn't allow an argument" + tryHelp, ""},
        {"--bogus=1", 2, "unrecognized option '--bogus=1'" + tryHelp, ""},
        {"--verb --rate=25 --fps-l", 0, dir.File("a.srt") + ": 25 fps -> " + dir.File("b.sub") + "\n", "{1}{1}25\r\n" + at25},
        // --fps is the rate, as ffmpeg users type it; --fps-line keeps its name.
        {"--fps 23.976", 0, "", "{23}{47}A\r\n{239}{263}B\r\n"},
        {"--fps=30 --fps-line", 0, "", "{1}{1}30\r\n{30}{60}A\r\n{300}{330}B\r\n"},
        {"--fps 0", 2, "'0'" + notRate, ""},
        {"--fp 25", 2, "option '--fp' is ambiguous; possibilities: '--fps' '--fps-line'" + tryHelp, ""},
        {"-v --fps", 2, "option '--fps' requires an argument" + tryHelp, ""},
        // Rates up to 1000 fps, the bound that --rate-from keeps.
        {"-r 100000", 2, "'100000' frames per second: not a plausible rate (up to 1000)" + tryHelp, ""},
        {"-r 1000.001", 2, "'1000.001' frames per second: not a plausible rate (up to 1000)" + tryHelp, ""},
        {"-r 1000", 0, "", "{1000}{2000}A\r\n{10000}{11000}B\r\n"},
        // Split times as lengths of time, in whole seconds.
        {"-s 10s", 0, "", "{25}{50}A\r\n", "{250}{275}B\r\n"},
        {"-s 0:10", 0, "", "{25}{50}A\r\n", "{250}{275}B\r\n"},
        {"-s 00:00:10,000", 0, "", "{25}{50}A\r\n", "{250}{275}B\r\n"},
        {"-s 0m -o - ", 0, "", ""},
        {"-s 1.5s", 2, "'1.5s'" + notSplit, ""},
        {"-s 00:00:01,500", 2, "'00:00:01,500'" + notSplit, ""},
        {"-s 1.0005", 2, "'1.0005' is not a split time: finer than a millisecond " + splitForms + tryHelp, ""},
        {"-s 45m0.0001s", 2, "'45m0.0001s' is not a split time: finer than a millisecond " + splitForms + tryHelp, ""},
        {"-s -1m", 2, "'-1m'" + notSplit, ""},
        {"-s 1:60", 2, "'1:60'" + notSplit, ""},
        {"-s 45x", 2, "'45x'" + notSplit, ""},
        {"-s 23861h", 2,
         "'23861h' is past the last frame number at 25 fps: the latest split at this rate is 85899345 seconds" +
             tryHelp,
         ""},
        {"-s 23860h", 0, notReached, at25},
        // The second part counted from the split: 10 s is frame 250 at 25 fps.
        {"-s 10 --split-restart", 0, "", "{25}{50}A\r\n", "{0}{25}B\r\n"},
        {"-s 10 --split-restart --fps-line", 0, "", "{1}{1}25\r\n{25}{50}A\r\n", "{1}{1}25\r\n{0}{25}B\r\n"},
        {"-s 9 --split-restart", 0, "", "{25}{50}A\r\n", "{25}{50}B\r\n"},
        {"--split-restart", 2, "--split-restart needs --split TIME" + tryHelp, ""},
        // A split not reached, beside a second part of an earlier run: told without -v too.
        {"-s 1h", 0,
         notReached,
         at25},
    };
    for (const auto& c : cases) {
        std::remove(dir.File("b.sub").c_str());
        WriteBytes(dir.File("b1.sub"), kEarlier);
        const bool ownOutput = c.arguments.find("-o") != std::string::npos;
        // A missing argument must stay the last one.
        const bool last = c.err.find("requires an argument") != std::string::npos;
        Finished run = RunConverter(last ? a + c.arguments : c.arguments + " " + (ownOutput ? "" : out) + a);
        EXPECT_EQ(run.status, c.status) << c.arguments;
        EXPECT_EQ(run.err, (c.status == 0 ? "" : "lumetta-convert: ") + c.err) << c.arguments;
        if (c.status == 0 && !ownOutput) {
            EXPECT_EQ(ReadBytes(dir.File("b.sub")), c.written) << c.arguments;
        } else {
            EXPECT_FALSE(FileExists(dir.File("b.sub"))) << c.arguments;
        }
        EXPECT_EQ(ReadBytes(dir.File("b1.sub")), c.second) << c.arguments;
    }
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

// A season converted into a folder, then again with --no-clobber: what
// exists stays, named; what is missing is made.
TEST(LumettaConvert, OutputFolderAndNoClobberForABatch) {
    TempDir dir;
    std::filesystem::create_directories(dir.File("season"));
    std::filesystem::create_directories(dir.File("subs"));
    WriteBytes(dir.File("season/ep1.srt"), "1\n00:00:01,000 --> 00:00:02,000\nA\n\n2\n00:00:10,000 --> 00:00:11,000\nB\n");
    WriteBytes(dir.File("season/ep2.srt"), "1\n00:00:03,000 --> 00:00:04,000\nC\n");
    const std::string season = "'" + dir.File("season") + "/'";
    const std::string subs = "'" + dir.File("subs") + "'";
    Finished run = RunConverter("-s 5 -d " + subs + " " + season + "ep1.srt " + season + "ep2.srt");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(ReadBytes(dir.File("subs/ep1.sub")), "{25}{50}A\r\n");
    EXPECT_EQ(ReadBytes(dir.File("subs/ep11.sub")), "{250}{275}B\r\n");
    EXPECT_EQ(ReadBytes(dir.File("subs/ep2.sub")), "{75}{100}C\r\n");
    EXPECT_FALSE(FileExists(dir.File("season/ep1.sub")));

    // ep1's second part alone left, ep2's output kept, ep3 new.
    std::filesystem::remove(dir.File("subs/ep1.sub"));
    WriteBytes(dir.File("subs/ep2.sub"), "mine");
    WriteBytes(dir.File("season/ep3.srt"), "1\n00:00:04,000 --> 00:00:05,000\nD\n");
    // Quiet about what it leaves, as cp -n is; -v names that and what it converts.
    const std::string again = "-n -s 5 -d " + subs + " " + season + "ep1.srt " + season + "ep2.srt " + season + "ep3.srt";
    run = RunConverter(again);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_FALSE(FileExists(dir.File("subs/ep1.sub")));
    EXPECT_EQ(ReadBytes(dir.File("subs/ep2.sub")), "mine");
    EXPECT_EQ(ReadBytes(dir.File("subs/ep3.sub")), "{100}{125}D\r\n");
    std::filesystem::remove(dir.File("subs/ep3.sub"));
    run = RunConverter("-v " + again);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "lumetta-convert: " + dir.File("subs/ep11.sub") + " exists; left as it was (--no-clobber)\n"
                       "lumetta-convert: " + dir.File("subs/ep2.sub") + " exists; left as it was (--no-clobber)\n" +
                       dir.File("season/ep3.srt") + ": 25 fps -> " + dir.File("subs/ep3.sub") +
                       " (split at 5 seconds not reached)\n");
    EXPECT_EQ(ReadBytes(dir.File("subs/ep3.sub")), "{100}{125}D\r\n");

    // Without -n, an existing output is replaced as always.
    ASSERT_EQ(RunConverter("-d " + subs + " " + season + "ep2.srt").status, 0);
    EXPECT_EQ(ReadBytes(dir.File("subs/ep2.sub")), "{75}{100}C\r\n");
}

// -d makes its folder when it is missing, as mkdir would (its parent must
// exist, the modes 0777 less the umask); a file in its place, or a folder
// that cannot be made, stops the call before anything is written.
TEST(LumettaConvert, OutputFolderMadeWhenMissing) {
    TempDir dir;
    WriteBytes(dir.File("a.srt"), "1\n00:00:01,000 --> 00:00:02,000\nA\n");
    WriteBytes(dir.File("file"), "mine");
    WriteBytes(dir.File("latin.srt"), "1\n00:00:01,000 --> 00:00:02,000\n\xE9\n");
    const std::string a = " '" + dir.File("a.srt") + "'";
    const std::string tryHelp = "Try 'lumetta-convert --help' for more information.\n";
    const struct {
        std::string arguments;  // "@" stands for the test's folder
        mode_t umask;
        int status;
        std::string err;
        std::string made;  // the folder that holds a.sub after the run; empty: none made
        mode_t mode = 0;
    } cases[] = {
        {"-d @subs", 022, 0, "", "subs", 0755},
        {"-v -d @new/", 077, 0, "lumetta-convert: made the folder @new/\n@a.srt: 25 fps -> @new/a.sub\n", "new", 0700},
        {"-d @file", 022, 2, "lumetta-convert: --output-dir: @file is a file, not a folder\n" + tryHelp, ""},
        {"-d @no/subs", 022, 2,
         "lumetta-convert: --output-dir: cannot make the folder @no/subs (No such file or directory)\n", ""},
        // A command line refused for another reason makes no folder either.
        {"-d @twice" + a, 022, 2, "lumetta-convert: @a.srt is named twice\n", ""},
#ifndef LUMETTA_CONVERT_UNDER_EMULATOR  // under qemu the target's C library has no code pages
        {"--encoding=cp1250 -d @twice @latin.srt", 022, 2,
         "lumetta-convert: @latin.srt:3: text that does not read as UTF-8\nlumetta-convert: @latin.srt is not UTF-8 "
         "text: name its code page with --input-encoding=NAME (--encoding=help lists them)\n" + tryHelp,
         ""},
#endif
    };
    for (const auto& c : cases) {
        auto at = [&dir](const std::string& text) {
            std::string out;
            for (char ch : text) out += ch == '@' ? dir.path() + "/" : std::string(1, ch);
            return out;
        };
        const mode_t before = ::umask(c.umask);
        Finished run = RunConverter(at(c.arguments) + a);
        ::umask(before);
        EXPECT_EQ(run.status, c.status) << c.arguments;
        EXPECT_EQ(run.err, at(c.err)) << c.arguments;
        if (!c.made.empty()) {
            EXPECT_EQ(ReadBytes(dir.File(c.made + "/a.sub")), "{25}{50}A\r\n") << c.arguments;
            struct stat status;
            ASSERT_EQ(::stat(dir.File(c.made).c_str(), &status), 0);
            EXPECT_EQ(status.st_mode & 07777, c.mode) << c.arguments;
            std::filesystem::remove_all(dir.File(c.made));
        }
        // Nothing else made, nothing written beside the input.
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            left.push_back(entry.path().filename().string());
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, (std::vector<std::string>{"a.srt", "file", "latin.srt"})) << c.arguments;
    }
    EXPECT_EQ(ReadBytes(dir.File("file")), "mine");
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
