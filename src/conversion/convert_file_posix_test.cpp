// Runs against what only POSIX systems offer: a device that refuses every
// write, symbolic links, and folders that open like files.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert_file.h"
#include "raw_file.h"
#include "test_support.h"

namespace {

const std::string kTwoRecords =
    "1\n00:01:02,500 --> 00:01:05,250\nHello\nWorld\n\n"
    "2\n00:01:06,000 --> 00:01:07,000\n<i>Bye</i> {x} | y\n\n";

TEST(ConvertFilePosix, FullDiskFailsAndLosesNothing) {
    TempDir dir;
    const std::string input = dir.File("movie.srt");
    // Two records, and a file long enough to be read and written on threads.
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

// Only files on a disk are read ahead of the text.
TEST(ConvertFilePosix, DiskFilesAreTold) {
    TempDir dir;
    WriteBytes(dir.File("movie.srt"), kTwoRecords);
    ASSERT_EQ(::mkdir(dir.File("folder").c_str(), 0755), 0);
    const struct {
        std::string path;
        bool disk;
    } cases[] = {{dir.File("movie.srt"), true}, {dir.File("folder"), false}, {"/dev/null", false}};
    for (const auto& c : cases) {
        RawFile file;
        ASSERT_TRUE(file.Open(c.path, RawFile::Mode::Read)) << c.path;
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

// A folder opens for reading here; the first read fails.
TEST(ConvertFilePosix, FolderAsInputFailsAtTheFirstRead) {
    TempDir dir;
    ASSERT_EQ(::mkdir(dir.File("folder.srt").c_str(), 0755), 0);
    RecordingHost host;
    EXPECT_EQ(ConvertFile(dir.File("folder.srt"), dir.File("movie.sub"), 25, host), 0);
    EXPECT_EQ(host.statusTexts, std::vector<std::string>{kErrorReadingInput});
}

}  // namespace
