// Files on Windows: the many spellings of one path, files that other
// programs hold open, folders, and names outside the old code pages.
#include <windows.h>

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "convert_file.h"
#include "raw_file.h"
#include "test_support.h"

namespace {

const std::string kRecord = "1\n00:01:02,500 --> 00:01:05,250\nHello\n\n";
const std::string kConverted = "{1562}{1631}Hello\r\n";

std::string Backslashed(std::string path) {
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

// Another program's handle on a file, for as long as the object lives.
class HeldOpen {
public:
    HeldOpen(const std::string& path, DWORD access, DWORD share)
        : handle_(CreateFileA(path.c_str(), access, share, nullptr, OPEN_EXISTING, 0, nullptr)) {}
    ~HeldOpen() {
        if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    }
    bool ok() const { return handle_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE handle_;
};

TEST(RawFileWin32, EverySpellingOfTheInputIsTheInput) {
    TempDir dir;
    const std::string input = Backslashed(dir.File("a long subtitle name.srt"));
    WriteBytes(input, kRecord);
    char shortName[MAX_PATH] = {};
    ASSERT_GT(GetShortPathNameA(input.c_str(), shortName, MAX_PATH), 0u);
    std::string upper = input;
    CharUpperA(upper.data());
    const struct {
        const char* what;
        std::string output;
    } cases[] = {
        {"forward slashes", dir.File("a long subtitle name.srt")},
        {"other case", upper},
        {"short name", shortName},
        {"trailing dot", input + "."},
        {"no normalising prefix", "\\\\?\\" + input},
        {"through another folder", Backslashed(dir.File("nowhere\\..\\a long subtitle name.srt"))},
    };
    for (const auto& c : cases) {
        RecordingHost host;
        EXPECT_EQ(ConvertFile(input, c.output, 25, host), 0) << c.what << ": " << c.output;
        EXPECT_EQ(host.statusTexts, std::vector<std::string>{kErrorOutputIsInput}) << c.what;
        EXPECT_EQ(ReadBytes(input), kRecord) << c.what;
    }
}

TEST(RawFileWin32, FilesHeldOrProtectedByOtherPrograms) {
    TempDir dir;
    const std::string input = dir.File("movie.srt"), output = dir.File("movie.sub");
    const struct {
        const char* what;
        std::string held;  // the file another program has open
        DWORD access, share;
        int result;
        const char* status;  // null: none
    } cases[] = {
        {"input open in an editor", input, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, 1,
         nullptr},
        {"input locked", input, GENERIC_READ, 0, 0, kErrorOpeningInput},
        {"output locked", output, GENERIC_READ, 0, 0, kErrorOpeningOutput},
        {"output being read", output, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, 1, nullptr},
    };
    for (const auto& c : cases) {
        WriteBytes(input, kRecord);
        WriteBytes(output, "old");
        RecordingHost host;
        {
            HeldOpen other(c.held, c.access, c.share);
            ASSERT_TRUE(other.ok()) << c.what;
            EXPECT_EQ(ConvertFile(input, output, 25, host), c.result) << c.what;
        }
        EXPECT_EQ(host.statusTexts,
                  c.status ? std::vector<std::string>{c.status} : std::vector<std::string>{})
            << c.what;
        EXPECT_EQ(ReadBytes(input), kRecord) << c.what;
        EXPECT_EQ(ReadBytes(output), c.result == 1 ? kConverted : "old") << c.what;
    }
}

// Sets the flag at the first progress report.
class InterruptingHost : public RecordingHost {
public:
    void SetProgress(std::int32_t position) override {
        RecordingHost::SetProgress(position);
        flag = 1;
    }
    volatile std::sig_atomic_t flag = 0;
};

// The output is written beside its name and moved over it once the run has
// succeeded: another hard link keeps the old content, an interrupted run
// leaves the old output, and no hidden file stays behind.
TEST(RawFileWin32, OutputIsReplacedWholeOrNotAtAll) {
    TempDir dir;
    const std::string input = dir.File("movie.srt"), output = dir.File("movie.sub");
    WriteBytes(input, kRecord);
    WriteBytes(output, "old");
    ASSERT_TRUE(CreateHardLinkA(dir.File("other.sub").c_str(), output.c_str(), nullptr));
    RecordingHost host;
    ASSERT_EQ(ConvertFile(input, output, 25, host), 1);
    EXPECT_EQ(ReadBytes(output), kConverted);
    EXPECT_EQ(ReadBytes(dir.File("other.sub")), "old");

    WriteBytes(output, "old");
    InterruptingHost interrupting;
    RunOptions options;
    options.interrupted = &interrupting.flag;
    EXPECT_EQ(ConvertFile(input, output, 25, interrupting, options), 0);
    EXPECT_EQ(ReadBytes(output), "old");
    EXPECT_EQ(HiddenPartsIn(dir.path()), std::vector<std::string>{});
}

// A symbolic link, where the system lets one be made, stays a link.
TEST(RawFileWin32, SymbolicLinkAsTheOutputStays) {
    TempDir dir;
    const std::string input = dir.File("movie.srt"), output = dir.File("movie.sub");
    const std::string target = Backslashed(dir.File("target.sub"));
    WriteBytes(input, kRecord);
    WriteBytes(target, "old");
    if (!CreateSymbolicLinkA(output.c_str(), target.c_str(), 0))
        GTEST_SKIP() << "no symbolic links here (error " << GetLastError() << ")";
    // Wine makes a link that leads nowhere.
    DWORD attributes = GetFileAttributesA(output.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
        GTEST_SKIP() << "the link does not show as a reparse point here";
    RecordingHost host;
    ASSERT_EQ(ConvertFile(input, output, 25, host), 1);
    EXPECT_NE(GetFileAttributesA(output.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT, 0u);
    EXPECT_EQ(ReadBytes(target), kConverted);
}

// A folder does not open as a file here, as with the system's own "r".
TEST(RawFileWin32, FolderAsInputCannotBeOpened) {
    TempDir dir;
    ASSERT_TRUE(CreateDirectoryA(dir.File("folder.srt").c_str(), nullptr));
    RecordingHost host;
    EXPECT_EQ(ConvertFile(dir.File("folder.srt"), dir.File("movie.sub"), 25, host), 0);
    EXPECT_EQ(host.statusTexts, std::vector<std::string>{kErrorOpeningInput});
    EXPECT_FALSE(FileExists(dir.File("movie.sub")));
}

// Only files on a disk are read ahead of the text.
TEST(RawFileWin32, DiskFilesAreTold) {
    TempDir dir;
    WriteBytes(dir.File("movie.srt"), kRecord);
    RawFile file;
    ASSERT_TRUE(file.Open(dir.File("movie.srt"), RawFile::Mode::Read));
    EXPECT_TRUE(file.IsDiskFile());
    ASSERT_TRUE(file.Open("NUL", RawFile::Mode::Read));
    EXPECT_FALSE(file.IsDiskFile());
}

// The program runs with UTF-8 as its code page, so 8-bit paths reach any
// name the file system holds.
TEST(RawFileWin32, NamesOutsideTheOldCodePages) {
    ASSERT_EQ(GetACP(), static_cast<UINT>(CP_UTF8)) << "the manifest's code page is not in effect";
    TempDir dir;
    const std::string input = dir.File("\xE5\xAD\x97\xE5\xB9\x95 \xC3\x9C.srt");  // 字幕 Ü.srt
    const std::string output = dir.File("\xE5\x87\xBA\xE5\x8A\x9B.sub");          // 出力.sub
    WriteBytes(input, kRecord);
    RecordingHost host;
    ASSERT_EQ(ConvertFile(input, output, 25, host), 1);
    EXPECT_EQ(ReadBytes(output), kConverted);

    // The names on disk are the intended ones, as the wide functions see them.
    std::wstring folder(dir.path().begin(), dir.path().end());
    for (const wchar_t* name : {L"\\\u5B57\u5E55 \u00DC.srt", L"\\\u51FA\u529B.sub"})
        EXPECT_NE(GetFileAttributesW((folder + name).c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
