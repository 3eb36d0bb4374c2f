#include "output_plan.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

#include "option_values.h"
#include "testing/test_support.h"

namespace {

// The plan of a command line, its -s read as the program reads it (at 25 fps).
std::vector<PlannedRun> Plan(const std::vector<std::string>& arguments) {
    const CliOptions options = ParseCommandLine(arguments);
    return PlanRuns(options, CommandLineSplitSeconds(options.splitSeconds, 25), "/");
}

// "@" in the cases stands for the test's folder.
std::string InFolder(const std::string& text, const TempDir& dir) {
    std::string out;
    for (char c : text) out += c == '@' ? dir.path() + "/" : std::string(1, c);
    return out;
}

TEST(CheckCollisions, RefusesOutputsThatWriteOverInputsOrEachOther) {
    const struct {
        std::vector<std::string> arguments;
        std::string collision;  // empty: none
    } cases[] = {
        {{"@x.srt", "@x.sub"}, "@x.sub (output of @x.srt) would overwrite the input @x.sub"},
        {{"@a.srt", "@a.txt"}, "@a.sub (output of @a.txt) would overwrite @a.sub (output of @a.srt)"},
        // One input named twice, by any spelling or link.
        {{"@a.srt", "@a.srt"}, "@a.srt is named twice"},
        {{"@a.srt", "@./a.srt"}, "@a.srt is named twice"},
        {{"@x.srt", "@b.sub"}, "@x.srt is named twice"},
        {{"@a.srt", "@sub/../a.txt"},
         "@sub/../a.sub (output of @sub/../a.txt) would overwrite @a.sub (output of @a.srt)"},
        {{"-s", "60", "@ep.srt", "@ep1.srt"},
         "@ep1.sub (output of @ep1.srt) would overwrite @ep1.sub (second part of @ep.srt)"},
        {{"-s", "60", "-o", "@a.sub", "@a1.sub"}, "@a1.sub (second part of @a1.sub) would overwrite the input @a1.sub"},
        // Existing files by identity: a link to an input, a link to the first part.
        {{"@b.srt", "@x.srt"}, "@b.sub (output of @b.srt) would overwrite the input @x.srt"},
        {{"-s", "5", "@c.srt"}, "@c1.sub (second part of @c.srt) would overwrite @c.sub (output of @c.srt)"},
        // A dangling link stands for the file it would make, through a chain
        // of links, relative or absolute, and for a second part too.
        {{"@e.srt", "@f.srt"}, "@f.sub (output of @f.srt) would overwrite @e.sub (output of @e.srt)"},
        {{"@k.srt", "@f.srt"}, "@f.sub (output of @f.srt) would overwrite @k.sub (output of @k.srt)"},
        {{"@m.srt", "@sub/n.srt"}, "@sub/n.sub (output of @sub/n.srt) would overwrite @m.sub (output of @m.srt)"},
        {{"-s", "2", "@g.srt", "@f.srt"}, "@f1.sub (second part of @f.srt) would overwrite @g.sub (output of @g.srt)"},
        {{"-s", "1", "-o", "@out.sub", "@a.srt"},
         "@out1.sub (second part of @a.srt) would overwrite @out.sub (output of @a.srt)"},
        // Else the run would find it only at the split.
        {{"-s", "60", "@h.srt"}, "@h1.sub (second part of @h.srt) is a folder"},
        // A run's first part against its own input is the run's to refuse.
        {{"-o", "@a.srt", "@a.srt"}, ""},
        // Without a threshold there is no second part.
        {{"-s", "0", "@ep.srt", "@ep1.srt"}, ""},
        {{"-s", "", "@ep.srt", "@ep1.srt"}, ""},
        {{"-s", "60", "@a.srt", "@d.srt", "@x.srt"}, ""},
        {{"-", "-o", "-"}, ""},
        {{"-", "-o", "@x.srt"}, ""},
        // In an output folder, each output where it will be written.
        {{"-d", "@sub", "@a.srt", "@sub/a.txt"}, "@sub/a.sub (output of @sub/a.txt) would overwrite @sub/a.sub (output of @a.srt)"},
        {{"-d", "@", "@sub/x.srt", "@x.sub"}, "@x.sub (output of @sub/x.srt) would overwrite the input @x.sub"},
        {{"-d", "@sub", "-s", "5", "@a.srt", "@a1.srt"},
         "@sub/a1.sub (output of @a1.srt) would overwrite @sub/a1.sub (second part of @a.srt)"},
        {{"-d", "@sub", "@x.srt", "@c.srt"}, ""},
    };
    for (const auto& c : cases) {
        TempDir dir;
        ASSERT_EQ(mkdir(dir.File("sub").c_str(), 0777), 0);
        for (const char* name : {"x.srt", "x.sub", "a1.sub", "c.srt", "c.sub"}) WriteBytes(dir.File(name), "");
        ASSERT_EQ(symlink(dir.File("x.srt").c_str(), dir.File("b.sub").c_str()), 0);
        ASSERT_EQ(link(dir.File("c.sub").c_str(), dir.File("c1.sub").c_str()), 0);
        ASSERT_EQ(mkdir(dir.File("h1.sub").c_str(), 0777), 0);
        // Links to files that do not exist yet.
        for (auto [link, target] : {std::pair{"e.sub", "f.sub"}, {"k.sub", "e.sub"}, {"g.sub", "f1.sub"},
                                    {"out1.sub", "out.sub"}, {"m.sub", "@sub/n.sub"}})
            ASSERT_EQ(symlink(InFolder(target, dir).c_str(), dir.File(link).c_str()), 0);

        std::vector<std::string> arguments;
        for (const std::string& a : c.arguments) arguments.push_back(InFolder(a, dir));
        const std::vector<PlannedRun> runs = Plan(arguments);
        std::string collision;
        try {
            CheckCollisions(runs, "/");
        } catch (const OutputCollision& e) {
            collision = e.what();
        }
        EXPECT_EQ(collision, InFolder(c.collision, dir)) << testing::PrintToString(c.arguments);
    }
}

TEST(PlanRuns, StandardStreamsServeOneInputAndNoSplit) {
    std::vector<PlannedRun> runs = Plan({"-"});
    ASSERT_EQ(runs.size(), 1u);
    // Read from a pipe, written to one.
    EXPECT_TRUE(runs[0].input.IsStandardStream());
    EXPECT_TRUE(runs[0].output.IsStandardStream());
    EXPECT_EQ(runs[0].output.Name(), "standard output");
    runs = Plan({"-o", "-", "a.srt"});
    EXPECT_FALSE(runs[0].input.IsStandardStream());
    EXPECT_TRUE(runs[0].output.IsStandardStream());
    runs = Plan({"-o", "x.sub", "-"});
    EXPECT_TRUE(runs[0].input.IsStandardStream());
    EXPECT_EQ(runs[0].output.Name(), "x.sub");
    EXPECT_FALSE(runs[0].output.IsStandardStream());
    runs = Plan({"-s", "10", "a.srt", "dir.x/b"});
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[1].output.Name(), "dir.x/b.sub");
    EXPECT_EQ(runs[1].secondPart, "dir.x/b1.sub");

    // A split that splits nothing is no split, and goes with standard output.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"-s", "0", "-"}, {"--split=", "-"}}) {
        runs = Plan(args);
        EXPECT_TRUE(runs[0].output.IsStandardStream());
        EXPECT_EQ(runs[0].secondPart, std::nullopt);
    }

    const std::vector<std::vector<std::string>> refused = {
        {"-", "a.srt"}, {"a.srt", "-"}, {"-s", "10", "-o", "-", "a.srt"},
    };
    for (const auto& args : refused)
        EXPECT_THROW(Plan(args), UsageError) << testing::PrintToString(args);
}

TEST(PlanRuns, AnOutputFolderTakesTheDefaultNames) {
    TempDir dir;
    ASSERT_EQ(mkdir(dir.File("out").c_str(), 0777), 0);
    WriteBytes(dir.File("file"), "");
    for (const std::string& folder : {dir.File("out"), dir.File("out") + "/"}) {
        const std::vector<PlannedRun> runs = Plan({"-d", folder, "-s", "60", "s1/ep.1.srt", "ep2"});
        ASSERT_EQ(runs.size(), 2u);
        EXPECT_EQ(runs[0].output.Name(), dir.File("out/ep.1.sub"));
        EXPECT_EQ(runs[0].secondPart, dir.File("out/ep1.1.sub"));
        EXPECT_EQ(runs[1].output.Name(), dir.File("out/ep2.sub"));
    }
    // A file in the folder's place, no name, or standard input, which has
    // no name to take.
    for (const std::string& folder : {dir.File("file"), std::string()})
        EXPECT_THROW(Plan({"-d", folder, "a.srt"}), UsageError) << folder;
    EXPECT_THROW(Plan({"-d", dir.File("out"), "-"}), UsageError);

    // A folder still missing is planned as it will be, and made apart.
    const std::vector<PlannedRun> runs = Plan({"-d", dir.File("new"), "ep.srt"});
    EXPECT_EQ(runs[0].output.Name(), dir.File("new/ep.sub"));
    EXPECT_FALSE(FileExists(dir.File("new")));
    const CliOptions options = ParseCommandLine({"-d", dir.File("new"), "ep.srt"});
    EXPECT_TRUE(MakeOutputFolder(options));
    EXPECT_FALSE(MakeOutputFolder(options));  // there now: left as it is
    EXPECT_FALSE(MakeOutputFolder(ParseCommandLine({"ep.srt"})));
    EXPECT_THROW(MakeOutputFolder(ParseCommandLine({"-d", dir.File("no/new"), "ep.srt"})), OutputFolderUnusable);
}

}  // namespace
