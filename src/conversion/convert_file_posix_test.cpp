// Runs against what only POSIX systems offer: a device that refuses every
// write, symbolic links, and folders that open like files.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert_file.h"
#include "test_support.h"

namespace {

const std::string kTwoRecords =
    "1\n00:01:02,500 --> 00:01:05,250\nHello\nWorld\n\n"
    "2\n00:01:06,000 --> 00:01:07,000\n<i>Bye</i> {x} | y\n\n";

TEST(ConvertFilePosix, FullDiskFailsAndLosesNothing) {
    TempDir dir;
    const std::string input = dir.File("movie.srt");
    for (bool split : {false, true}) {
        WriteBytes(input, kTwoRecords);
        RecordingHost host;
        host.splitChecked = split;
        host.secondsText = "63";  // splits at the second record
        EXPECT_EQ(ConvertFile(input, "/dev/full", 25, host), 0) << split;
        EXPECT_EQ(host.statusTexts, std::vector<std::string>{kErrorWritingOutput}) << split;
        EXPECT_EQ(ReadBytes(input), kTwoRecords) << split;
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
