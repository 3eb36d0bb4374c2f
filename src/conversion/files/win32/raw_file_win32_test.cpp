// Files on Windows: the many spellings of one path, files that other
// programs hold open, folders, and names outside the old code pages.
#include <windows.h>

#include <aclapi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include "convert_file.h"
#include "files/output_part.h"
#include "files/raw_file.h"
#include "testing/test_support.h"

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

// Every output path the plain functions take is written, also where the
// hidden name beside it is longer than MAX_PATH.
TEST(RawFileWin32, OutputPathsUpToTheLimit) {
    TempDir dir;
    const std::string input = dir.File("movie.srt");
    WriteBytes(input, kRecord);
    char full[MAX_PATH];
    ASSERT_GT(GetFullPathNameA(dir.path().c_str(), MAX_PATH, full, nullptr), 0u);
    const std::size_t base = std::string(full).size() + 1;  // with the separator
    ASSERT_LT(base + 20, 200u);
    // A folder of 100 characters, so the name stays within 255.
    const std::string folder = dir.File(std::string(100, 'f'));
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    for (std::size_t length : {230u, 241u, 250u, 255u, 259u}) {
        const std::string output = folder + "/" + std::string(length - base - 101 - 4, 'n') + ".sub";
        ASSERT_EQ(GetFullPathNameA(output.c_str(), MAX_PATH, full, nullptr), length);
        for (bool existing : {false, true}) {
            if (existing) WriteBytes(output, "old");
            RecordingHost host;
            ConvertFailure failure;
            RunOptions options;
            options.failure = &failure;
            EXPECT_EQ(ConvertFile(input, output, 25, host, options), 1)
                << length << (existing ? " over a file: " : ": ") << failure.reason;
            EXPECT_EQ(ReadBytes(output), kConverted) << length;
            EXPECT_EQ(HiddenPartsIn(folder), std::vector<std::string>{}) << length;
        }
        DeleteFileA(output.c_str());
    }
}

// A file that another program holds open, sharing it for writing and
// deleting, cannot be replaced: it is written as it is.
TEST(RawFileWin32, OutputHeldOpenWithFullSharingIsWrittenInPlace) {
    TempDir dir;
    const std::string input = dir.File("movie.srt"), output = dir.File("movie.sub");
    WriteBytes(input, kRecord);
    WriteBytes(output, "old");
    const FileIdentity before = IdentityOfPath(output);
    RecordingHost host;
    {
        HeldOpen other(output, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
        ASSERT_TRUE(other.ok());
        EXPECT_EQ(ConvertFile(input, output, 25, host), 1);
        EXPECT_EQ(host.statusTexts, std::vector<std::string>{});
    }
    EXPECT_EQ(ReadBytes(output), kConverted);
    EXPECT_TRUE(IdentityOfPath(output).IsSameAs(before));
    EXPECT_EQ(HiddenPartsIn(dir.path()), std::vector<std::string>{});
}

// The replacement keeps the attributes of the file it replaces, and its
// access list where the system keeps one. A read-only file is refused, as
// opening it for writing is, and kept as it was, also where the process
// could write it (Wine as root).
TEST(RawFileWin32, ReplacementKeepsAttributesAndAccessList) {
    TempDir dir;
    const std::string input = dir.File("movie.srt"), output = dir.File("movie.sub");
    WriteBytes(input, kRecord);
    const DWORD kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_READONLY;
    for (DWORD attributes :
         {DWORD{FILE_ATTRIBUTE_HIDDEN}, DWORD{FILE_ATTRIBUTE_SYSTEM}, DWORD{FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM},
          DWORD{FILE_ATTRIBUTE_READONLY}, DWORD{FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN}}) {
        SetFileAttributesA(output.c_str(), FILE_ATTRIBUTE_NORMAL);
        WriteBytes(output, "old");
        ASSERT_TRUE(SetFileAttributesA(output.c_str(), attributes));
        RecordingHost host;
        const bool readOnly = (attributes & FILE_ATTRIBUTE_READONLY) != 0;
        EXPECT_EQ(ConvertFile(input, output, 25, host), readOnly ? 0 : 1) << attributes;
        EXPECT_EQ(host.statusTexts, readOnly ? std::vector<std::string>{kErrorOpeningOutput}
                                             : std::vector<std::string>{})
            << attributes;
        EXPECT_EQ(ReadBytes(output), readOnly ? "old" : kConverted) << attributes;
        EXPECT_EQ(GetFileAttributesA(output.c_str()) & kept, attributes) << attributes;
        EXPECT_EQ(HiddenPartsIn(dir.path()), std::vector<std::string>{}) << attributes;
    }
    SetFileAttributesA(output.c_str(), FILE_ATTRIBUTE_NORMAL);

    // An access list of its own, protected from the folder's: the owner
    // may do everything, everyone else only read.
    WriteBytes(output, "old");
    EXPLICIT_ACCESS_A entries[2] = {};
    char owner[] = "CREATOR OWNER", everyone[] = "EVERYONE";
    BuildExplicitAccessWithNameA(&entries[0], owner, GENERIC_ALL, SET_ACCESS, NO_INHERITANCE);
    BuildExplicitAccessWithNameA(&entries[1], everyone, GENERIC_READ, SET_ACCESS, NO_INHERITANCE);
    PACL list = nullptr;
    ASSERT_EQ(SetEntriesInAclA(1, &entries[1], nullptr, &list), static_cast<DWORD>(ERROR_SUCCESS));
    std::string path = output;
    const DWORD set = SetNamedSecurityInfoA(path.data(), SE_FILE_OBJECT,
                                            DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr,
                                            nullptr, list, nullptr);
    LocalFree(list);
    auto entryCount = [](std::string name, ACCESS_MASK* firstMask) -> long {
        PACL acl = nullptr;
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        if (GetNamedSecurityInfoA(name.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &acl,
                                  nullptr, &descriptor) != ERROR_SUCCESS)
            return -1;
        long count = acl != nullptr ? acl->AceCount : -1;
        void* ace = nullptr;
        if (count > 0 && GetAce(acl, 0, &ace)) *firstMask = static_cast<ACCESS_ALLOWED_ACE*>(ace)->Mask;
        LocalFree(descriptor);
        return count;
    };
    ACCESS_MASK maskBefore = 0, maskAfter = 0;
    if (set != ERROR_SUCCESS || entryCount(output, &maskBefore) != 1)
        GTEST_SKIP() << "no access list of a file's own here (" << set << ")";
    RecordingHost host;
    ASSERT_EQ(ConvertFile(input, output, 25, host), 1);
    EXPECT_EQ(ReadBytes(output), kConverted);
    EXPECT_EQ(entryCount(output, &maskAfter), 1);
    EXPECT_EQ(maskAfter, maskBefore);
}

// An output that is no disk file, a pipe, is written through the handle
// that found it (opened twice, the pipe's reader would see its end at the
// first close): success only when every byte reached the pipe, else "Error
// writing the output file!".
TEST(RawFileWin32, PipeAsTheOutputIsWrittenThrough) {
    TempDir dir;
    const std::string input = dir.File("movie.srt");
    std::string records;
    for (int i = 1; i <= 2000; ++i) records += std::to_string(i) + "\n00:00:01,000 --> 00:00:02,000\nSome text\n\n";
    std::string converted;
    for (int i = 1; i <= 2000; ++i) converted += "{25}{50}Some text\r\n";
    WriteBytes(input, records);
    const struct {
        const char* what;
        std::size_t readsUpTo;  // then the reader closes its end
        int result;
        std::vector<std::string> status;
    } cases[] = {
        {"read to the end", SIZE_MAX, 1, {}},
        {"reader gone", 10, 0, {kErrorWritingOutput}},
    };
    for (const auto& c : cases) {
        const std::string pipe = "\\\\.\\pipe\\lumetta-test-" + std::to_string(GetCurrentProcessId());
        HANDLE server = CreateNamedPipeA(pipe.c_str(), PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096,
                                         0, nullptr);
        ASSERT_NE(server, INVALID_HANDLE_VALUE) << c.what;
        std::string got;
        std::thread reader([&] {
            ConnectNamedPipe(server, nullptr);
            char buffer[4096];
            DWORD n = 0;
            while (got.size() < c.readsUpTo &&
                   ReadFile(server, buffer, static_cast<DWORD>(std::min<std::size_t>(sizeof buffer, c.readsUpTo - got.size())),
                            &n, nullptr) &&
                   n > 0)
                got.append(buffer, n);
            CloseHandle(server);
        });
        RecordingHost host;
        EXPECT_EQ(ConvertFile(input, pipe, 25, host), c.result) << c.what;
        EXPECT_EQ(host.statusTexts, c.status) << c.what;
        reader.join();
        if (c.result == 1) {
            EXPECT_TRUE(got == converted) << c.what << ": " << got.size() << " bytes of " << converted.size();
        }
    }
}

// A file made as a killed run leaves it: under the hidden name for
// `output` that carries its own mark. Its name.
std::string MarkedLeftover(const TempDir& dir, const std::string& output) {
    const std::string made = dir.File("made");
    WriteBytes(made, "partial");
    const std::string hidden = HiddenPartName(output, HiddenPartMark(IdentityOfPath(made)));
    EXPECT_TRUE(MoveFileA(made.c_str(), dir.File(hidden).c_str()));
    return hidden;
}

// A hidden file that carries its own mark and that no program holds open
// any more is what a killed run left: the next run on that output removes
// it; one still open stays, and so do a user's file of a name like ours and
// the hidden files of other outputs.
TEST(RawFileWin32, HiddenFilesOfKilledRunsCleared) {
    TempDir dir;
    const std::string input = dir.File("movie.srt"), output = dir.File("movie.sub");
    WriteBytes(input, kRecord);
    const std::string left = MarkedLeftover(dir, "movie.sub"), held = MarkedLeftover(dir, "movie.sub"),
                      other = MarkedLeftover(dir, "other.sub"), users = ".movie.sub.lumetta-backup.tmp";
    WriteBytes(dir.File(users), "the user's own");
    HeldOpen open(dir.File(held), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
    ASSERT_TRUE(open.ok());
    LeftoverParts leftovers;
    RunOptions options;
    options.leftovers = &leftovers;
    RecordingHost host;
    ASSERT_EQ(ConvertFile(input, output, 25, host, options), 1);
    EXPECT_EQ(ReadBytes(output), kConverted);
    EXPECT_EQ(leftovers.Removed(), std::vector<std::string>{dir.File(left)});
    std::vector<std::string> still = HiddenPartsIn(dir.path());
    std::sort(still.begin(), still.end());
    std::vector<std::string> expected = {held, other, users};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(still, expected);
    EXPECT_EQ(ReadBytes(dir.File(users)), "the user's own");
}

}  // namespace
