// lumetta-convert.exe as the command prompt starts it: cmd.exe expands no
// patterns, so the program expands its INPUT patterns itself; the options
// are read by mingw-w64's getopt_long(), with the program's own messages.
#include <gtest/gtest.h>

#include <process.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Finished {
    int status;
    std::string said;  // standard output and error, without CRs
};

// The arguments as typed at a command prompt in `folder`.
Finished RunInFolder(const fs::path& folder, const std::string& arguments) {
    const std::string command =
        "cd /d \"" + folder.string() + "\" && \"" LUMETTA_CONVERT_EXE "\" " + arguments + " 2>&1";
    FILE* pipe = _popen(command.c_str(), "rb");
    std::string said;
    if (!pipe) return {-1, said};
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        for (std::size_t i = 0; i < n; ++i)
            if (buffer[i] != '\r') said += buffer[i];
    return {_pclose(pipe), said};
}

std::string Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Write(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

class CommandPrompt : public testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("lumetta-cmd-" + std::to_string(_getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "out");
        Write(folder_ / "ep1.srt", "1\r\n00:00:01,000 --> 00:00:02,000\r\nA\r\n");
        Write(folder_ / "ep2.srt", "1\r\n00:00:03,000 --> 00:00:04,000\r\nB\r\n");
        Write(folder_ / "notes.txt", "1\r\n00:00:05,000 --> 00:00:06,000\r\nC\r\n");
    }
    void TearDown() override { fs::remove_all(folder_); }

    fs::path folder_;
};

TEST_F(CommandPrompt, InputPatternsAreExpandedByTheProgram) {
    for (const char* pattern : {"*.srt", "ep?.srt"}) {
        SCOPED_TRACE(pattern);
        fs::remove(folder_ / "ep1.sub");
        fs::remove(folder_ / "ep2.sub");
        Finished run = RunInFolder(folder_, std::string("-r 25 ") + pattern);
        EXPECT_EQ(run.status, 0) << run.said;
        EXPECT_EQ(run.said, "");
        EXPECT_EQ(Bytes(folder_ / "ep1.sub"), "{25}{50}A\r\n");
        EXPECT_EQ(Bytes(folder_ / "ep2.sub"), "{75}{100}B\r\n");
        EXPECT_FALSE(fs::exists(folder_ / "notes.sub"));
    }
    // A pattern that matches nothing stays as typed, and is told as such;
    // the other INPUTs are converted.
    fs::remove(folder_ / "ep1.sub");
    Finished run = RunInFolder(folder_, "none*.srt ep1.srt");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.said, "lumetta-convert: none*.srt: Error opening the input file! (no file matches this pattern)\n");
    EXPECT_EQ(Bytes(folder_ / "ep1.sub"), "{25}{50}A\r\n");
}

TEST_F(CommandPrompt, AbbreviatedOptionsAndAnOutputFolder) {
    const std::string tryHelp = "Try 'lumetta-convert --help' for more information.\n";
    Finished run = RunInFolder(folder_, "--verb --ra 25 ep1.srt");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.said, "lumetta-convert: option '--ra' is ambiguous; possibilities: '--rate' '--rate-from'\n" + tryHelp);
    run = RunInFolder(folder_, "ep1.srt --split");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.said, "lumetta-convert: option '--split' requires an argument\n" + tryHelp);
    run = RunInFolder(folder_, "-xv ep1.srt");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.said, "lumetta-convert: invalid option -- 'x'\n" + tryHelp);
    run = RunInFolder(folder_, "--verbose=1 ep1.srt");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.said, "lumetta-convert: option '--verbose' doesn't allow an argument\n" + tryHelp);

    run = RunInFolder(folder_, "--verb --rate=25 -s 1m --output-d=out ep1.srt ep2.srt");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.said, "ep1.srt: 25 fps -> out\\ep1.sub (split at 60 seconds not reached)\n"
                        "ep2.srt: 25 fps -> out\\ep2.sub (split at 60 seconds not reached)\n");
    EXPECT_EQ(Bytes(folder_ / "out" / "ep1.sub"), "{25}{50}A\r\n");
    // -n quiet about what it leaves, unless -v.
    run = RunInFolder(folder_, "-n -d out ep1.srt");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.said, "");
    run = RunInFolder(folder_, "-vn -d out ep1.srt");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.said, "lumetta-convert: out\\ep1.sub exists; left as it was (--no-clobber)\n");

    // A folder of -d that is missing is made; a file in its place is told.
    run = RunInFolder(folder_, "-v --fps 23.976 -d made ep1.srt");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.said, "lumetta-convert: made the folder made\nep1.srt: 23.976 fps -> made\\ep1.sub\n");
    EXPECT_EQ(Bytes(folder_ / "made" / "ep1.sub"), "{23}{47}A\r\n");
    run = RunInFolder(folder_, "-d notes.txt ep1.srt");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.said, "lumetta-convert: --output-dir: notes.txt is a file, not a folder\n" + tryHelp);
    run = RunInFolder(folder_, "-d none\\made ep1.srt");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.said.rfind("lumetta-convert: --output-dir: cannot make the folder none\\made (", 0), 0u) << run.said;
    EXPECT_FALSE(fs::exists(folder_ / "none"));
}

// --help tells what this build does: no videos, stopped by Ctrl-C or
// Ctrl-Break, no signals of other systems.
TEST_F(CommandPrompt, HelpTellsTheWindowsBuild) {
    Finished run = RunInFolder(folder_, "--help");
    EXPECT_EQ(run.status, 0);
    for (const char* told : {"not in this build", "Ctrl-Break", "README.txt beside the program", "--fps RATE",
                             "--split-restart"})
        EXPECT_NE(run.said.find(told), std::string::npos) << told;
    for (const char* untold : {"libavformat", "signal N", "man lumetta-convert"})
        EXPECT_EQ(run.said.find(untold), std::string::npos) << untold;
}

// A read-only output is refused and kept, as opening it for writing is
// refused, also where the process could write it (Wine as root); --no-clobber
// leaves it as any file that exists.
TEST_F(CommandPrompt, AReadOnlyOutputIsKept) {
    Write(folder_ / "out" / "ep1.sub", "mine");
    fs::permissions(folder_ / "out" / "ep1.sub", fs::perms::all, fs::perm_options::remove);
    Finished run = RunInFolder(folder_, "-d out ep1.srt");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.said.rfind("lumetta-convert: out\\ep1.sub: Error opening the output file! (", 0), 0u) << run.said;
    EXPECT_EQ(Bytes(folder_ / "out" / "ep1.sub"), "mine");
    fs::permissions(folder_ / "out" / "ep1.sub", fs::perms::owner_write, fs::perm_options::add);
}

// The standard input, piped or redirected, is read through from a copy
// before anything reaches the standard output: a line near the end that is
// not UTF-8 leaves the output empty.
TEST_F(CommandPrompt, AStandardInputThatIsNotUtf8WritesNothing) {
    std::string srt;
    for (int i = 1; i <= 30000; ++i) srt += std::to_string(i) + "\r\n00:00:01,000 --> 00:00:02,000\r\nfine\r\n\r\n";
    Write(folder_ / "bad.srt", srt + "30001\r\n00:00:03,000 --> 00:00:04,000\r\n\xE8" "aj\r\n");
    for (const std::string feed : {"type bad.srt | \"" LUMETTA_CONVERT_EXE "\" --encoding=cp1250 -",
                                   "\"" LUMETTA_CONVERT_EXE "\" --encoding=cp1250 - < bad.srt"}) {
        SCOPED_TRACE(feed);
        const std::string command = "cd /d \"" + folder_.string() + "\" && " + feed + " > out.txt 2>nul";
        EXPECT_EQ(std::system(command.c_str()), 2);
        EXPECT_EQ(Bytes(folder_ / "out.txt"), "");
    }
}

}  // namespace
