// Runs against what only POSIX systems offer: a device that refuses every
// write, symbolic links, folders that open like files, and the standard
// input and output given as files, pipes or the input itself.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert_file.h"
#include "files/raw_file.h"
#include "testing/test_support.h"

namespace {

const std::string kTwoRecords =
    "1\n00:01:02,500 --> 00:01:05,250\nHello\nWorld\n\n"
    "2\n00:01:06,000 --> 00:01:07,000\n<i>Bye</i> {x} | y\n\n";

TEST(ConvertFilePosix, FullDiskFailsAndLosesNothing) {
    TempDir dir;
    const std::string input = dir.File("movie.srt");
    // Two records, and a file of many read and written blocks.
    std::string longer;
    while (longer.size() < (1 << 20)) longer += kTwoRecords;
    for (const std::string& srt : {kTwoRecords, longer}) {
        for (bool split : {false, true}) {
            WriteBytes(input, srt);
            RecordingHost host;
            host.splitChecked = split;
            host.secondsText = "63";  // splits at the second record
            EXPECT_EQ(ConvertFile(input, "/dev/full", 25, host), 0) << split;
            EXPECT_EQ(host.statusTexts, std::vector<std::string>{kErrorWritingOutput}) << split;
            EXPECT_TRUE(ReadBytes(input) == srt) << split;
        }
    }
}

// Only files on a disk are read ahead of the text; a folder does not open.
TEST(ConvertFilePosix, DiskFilesAreTold) {
    TempDir dir;
    WriteBytes(dir.File("movie.srt"), kTwoRecords);
    ASSERT_EQ(::mkdir(dir.File("folder").c_str(), 0755), 0);
    const struct {
        std::string path;
        bool opens;
        bool disk;
    } cases[] = {{dir.File("movie.srt"), true, true}, {dir.File("folder"), false, false}, {"/dev/null", true, false}};
    for (const auto& c : cases) {
        RawFile file;
        ASSERT_EQ(file.Open(c.path, RawFile::Mode::Read), c.opens) << c.path;
        EXPECT_EQ(file.IsDiskFile(), c.disk) << c.path;
    }
}

TEST(ConvertFilePosix, SymbolicLinkToTheInputIsTheInput) {
    TempDir dir;
    const std::string input = dir.File("movie.srt");
    WriteBytes(input, kTwoRecords);
    ASSERT_EQ(::symlink(input.c_str(), dir.File("link.sub").c_str()), 0);
    RecordingHost host;
    EXPECT_EQ(ConvertFile(input, dir.File("link.sub"), 25, host), 0);
    EXPECT_EQ(host.statusTexts, std::vector<std::string>{kErrorOutputIsInput});
    EXPECT_EQ(ReadBytes(input), kTwoRecords);
}

// A folder fails at opening, before the output is touched: an existing
// output keeps its bytes, a missing one is not created.
TEST(ConvertFilePosix, FolderAsInputFailsAtOpeningAndLeavesTheOutput) {
    TempDir dir;
    ASSERT_EQ(::mkdir(dir.File("folder.srt").c_str(), 0755), 0);
    for (bool outputExists : {true, false}) {
        const std::string output = dir.File("movie.sub");
        ::unlink(output.c_str());
        if (outputExists) WriteBytes(output, "the user's own file");
        RecordingHost host;
        ConvertFailure failure;
        RunOptions options;
        options.failure = &failure;
        EXPECT_EQ(ConvertFile(dir.File("folder.srt"), output, 25, host, options), 0);
        EXPECT_EQ(host.statusTexts, std::vector<std::string>{kErrorOpeningInput});
        EXPECT_EQ(failure.path, dir.File("folder.srt"));
        EXPECT_EQ(failure.reason, "Is a directory");
        EXPECT_EQ(FileExists(output) ? ReadBytes(output) : "<none>", outputExists ? "the user's own file" : "<none>");
    }
}

// Puts `fd` in the place of the standard descriptor `target` for as long
// as the object lives.
class StandardStreamAs {
public:
    StandardStreamAs(int target, int fd) : target_(target), saved_(::dup(target)) {
        std::fflush(stdout);
        ::dup2(fd, target);
    }
    ~StandardStreamAs() {
        ::dup2(saved_, target_);
        ::close(saved_);
    }

private:
    int target_, saved_;
};

TEST(ConvertFilePosix, StandardInputAndOutput) {
    TempDir dir;
    const std::string srt = dir.File("in.srt"), sub = dir.File("out.sub");
    const std::string converted = "{1562}{1631}Hello|World\r\n{1650}{1675}<i>Bye</i> {x} | y\r\n";
    enum class From { File, Pipe, TheOutput };
    enum class To { File, StandardOutput, TheInput };
    const struct {
        const char* what;
        From from;
        To to;
        int result;
        bool measured;  // the progress reaches 100
    } cases[] = {
        {"input from a file", From::File, To::File, 1, true},
        {"input from a pipe", From::Pipe, To::File, 1, false},
        {"output to a file", From::File, To::StandardOutput, 1, true},
        {"input is the output file", From::TheOutput, To::File, 0, false},
        {"output is the input file", From::File, To::TheInput, 0, false},
    };
    for (const auto& c : cases) {
        WriteBytes(srt, kTwoRecords);
        WriteBytes(sub, "the user's own file");
        int in = -1;
        if (c.from == From::Pipe) {
            int ends[2];
            ASSERT_EQ(::pipe(ends), 0);
            ASSERT_EQ(::write(ends[1], kTwoRecords.data(), kTwoRecords.size()), static_cast<ssize_t>(kTwoRecords.size()));
            ::close(ends[1]);
            in = ends[0];
        } else {
            in = ::open(c.from == From::TheOutput ? sub.c_str() : srt.c_str(), O_RDONLY);
        }
        // Opened as a shell's ">>" would: nothing emptied before the run.
        int out = ::open(c.to == To::TheInput ? srt.c_str() : sub.c_str(), O_WRONLY | O_APPEND);
        if (c.to == To::StandardOutput) {
            ASSERT_EQ(::ftruncate(out, 0), 0);
        }
        RecordingHost host;
        RunOptions options;
        const bool standardInput = c.from != From::File || c.to != To::File;
        const bool standardOutput = c.to != To::File;
        int result;
        {
            StandardStreamAs input(STDIN_FILENO, in), output(STDOUT_FILENO, out);
            result = ConvertFile(standardInput ? RunFile::StandardInput() : RunFile(srt),
                                 standardOutput ? RunFile::StandardOutput() : RunFile(sub), 25, host, options);
        }
        ::close(in);
        ::close(out);
        EXPECT_EQ(result, c.result) << c.what;
        bool reached100 = std::find(host.progress.begin(), host.progress.end(), 100) != host.progress.end();
        EXPECT_EQ(reached100, c.measured) << c.what;
        EXPECT_EQ(ReadBytes(srt), kTwoRecords) << c.what;
        if (c.result == 1) {
            EXPECT_EQ(ReadBytes(sub), converted) << c.what;
        } else {
            EXPECT_EQ(host.statusTexts, std::vector<std::string>{kErrorOutputIsInput}) << c.what;
            EXPECT_EQ(ReadBytes(sub), "the user's own file") << c.what;
        }
    }
}

// A device (a terminal, say) may be both ends, as for any filter typed at;
// only a disk file is refused as both.
TEST(ConvertFilePosix, OneDeviceAsStandardInputAndOutput) {
    int in = ::open("/dev/null", O_RDONLY), out = ::open("/dev/null", O_WRONLY);
    ASSERT_GE(in, 0);
    ASSERT_GE(out, 0);
    RecordingHost host;
    int result;
    {
        StandardStreamAs input(STDIN_FILENO, in), output(STDOUT_FILENO, out);
        result = ConvertFile(RunFile::StandardInput(), RunFile::StandardOutput(), 25, host);
    }
    ::close(in);
    ::close(out);
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(host.statusTexts.empty());
}

}  // namespace
