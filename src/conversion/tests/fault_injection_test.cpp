// Runs that meet a failing system: a disk that fills up part way, a close
// that reports an error, a folder that goes away before the switch, a second
// part that is the input under another name. Each must fail with its status
// text, never report success, and leave the input as it was.
#include <cerrno>
#include <cstdarg>
#include <dlfcn.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "convert_file.h"
#include "files/output_part.h"
#include "testing/failing_close.h"
#include "testing/test_support.h"

namespace {

// Set to the stop signal's number by the next rename (or link to the final
// name), as if the signal came
// just then.
volatile std::sig_atomic_t* stopAtRename = nullptr;
// Not 0: renames to the name `failingName` (and links of a file to it)
// fail with this error.
int renameError = 0;
std::string failingName;

bool RenameFails(const char* to) { return renameError != 0 && std::string_view(to) == failingName; }

}  // namespace

// The test program's own renameat stands in front of the C library's.
extern "C" int renameat(int fromFolder, const char* from, int toFolder, const char* to) noexcept {
    using RenameFunction = int (*)(int, const char*, int, const char*);
    static RenameFunction next = reinterpret_cast<RenameFunction>(dlsym(RTLD_NEXT, "renameat"));
    if (stopAtRename != nullptr) *stopAtRename = SIGTERM;
    if (RenameFails(to)) {
        errno = renameError;
        return -1;
    }
    return next(fromFolder, from, toFolder, to);
}

// And so does linkat, where it gives a file its final name (a file without
// a name, linked straight to a name that names nothing); a hidden name is
// given as ever.
extern "C" int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags) noexcept {
    using LinkFunction = int (*)(int, const char*, int, const char*, int);
    static LinkFunction next = reinterpret_cast<LinkFunction>(dlsym(RTLD_NEXT, "linkat"));
    if (std::string_view(to).find(kHiddenPartMark) == std::string_view::npos) {
        if (stopAtRename != nullptr) *stopAtRename = SIGTERM;
        if (RenameFails(to)) {
            errno = renameError;
            return -1;
        }
    }
    return next(fromFolder, from, toFolder, to, flags);
}

// Not 0: files without a name cannot be made, as on a file system that has
// none; their making fails with this error.
int unnamedError = 0;

// The test program's own openat (openat64 where file offsets are made 64
// bits wide) refuses O_TMPFILE while unnamedError is set.
namespace {

using OpenFunction = int (*)(int, const char*, int, ...);

int OpenAt(OpenFunction next, int folder, const char* path, int flags, va_list arguments) {
    mode_t mode = 0;
#ifdef O_TMPFILE
    const bool unnamed = (flags & O_TMPFILE) == O_TMPFILE;
#else
    const bool unnamed = false;
#endif
    if ((flags & O_CREAT) != 0 || unnamed) mode = static_cast<mode_t>(va_arg(arguments, unsigned));
    if (unnamed && unnamedError != 0) {
        errno = unnamedError;
        return -1;
    }
    return next(folder, path, flags, mode);
}

}  // namespace

extern "C" int openat(int folder, const char* path, int flags, ...) {
    static OpenFunction next = reinterpret_cast<OpenFunction>(dlsym(RTLD_NEXT, "openat"));
    va_list arguments;
    va_start(arguments, flags);
    const int fd = OpenAt(next, folder, path, flags, arguments);
    va_end(arguments);
    return fd;
}

extern "C" int openat64(int folder, const char* path, int flags, ...) {
    static OpenFunction next = reinterpret_cast<OpenFunction>(dlsym(RTLD_NEXT, "openat64"));
    va_list arguments;
    va_start(arguments, flags);
    const int fd = OpenAt(next, folder, path, flags, arguments);
    va_end(arguments);
    return fd;
}

namespace {

// A tmpfs of a few pages mounted on `folder`, seen by this process only, so
// nothing is left mounted if the test dies. Needs root.
class SmallDisk {
public:
    SmallDisk(const std::string& folder, std::size_t bytes) : folder_(folder) {
        ::mkdir(folder.c_str(), 0755);
        static const bool privateMounts =
            ::unshare(CLONE_NEWNS) == 0 && ::mount("none", "/", "none", MS_REC | MS_PRIVATE, nullptr) == 0;
        std::string size = "size=" + std::to_string(bytes);
        mounted_ = privateMounts && ::mount("tmpfs", folder.c_str(), "tmpfs", 0, size.c_str()) == 0;
    }
    ~SmallDisk() {
        if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
    }

    bool mounted() const { return mounted_; }

    // Takes every free byte, so that the next write fails.
    void Fill() const {
        int fd = ::open((folder_ + "/filler").c_str(), O_WRONLY | O_CREAT, 0644);
        std::vector<char> block(4096, 'f');
        while (::write(fd, block.data(), block.size()) > 0) {
        }
        ::close(fd);
    }

private:
    std::string folder_;
    bool mounted_ = false;
};

// `count` records a second apart, each with one text line of `length` bytes.
std::string Records(int count, std::size_t length) {
    std::string srt;
    for (int i = 1; i <= count; ++i) {
        std::string s = std::to_string(i);
        srt += s + "\n0:0:" + s + ",0 --> 0:0:" + s + ",500\n" + std::string(length, 'a' + i % 26) + "\n\n";
    }
    return srt;
}

class FaultInjectionTest : public testing::Test {
protected:
    // Runs that must fail with `status`; checks what every failure shares.
    void ExpectFailure(const std::string& what, const std::string& in, const std::string& out,
                       const char* status) {
        host.statusTexts.clear();
        std::string before = ReadBytes(in);
        EXPECT_EQ(ConvertFile(in, out, 25, host), 0) << what;
        EXPECT_EQ(host.statusTexts, std::vector<std::string>{status}) << what;
        EXPECT_EQ(ReadBytes(in), before) << what << ": the input was changed";
    }

    TempDir dir;
    std::string input = dir.File("movie.srt");
    RecordingHost host;
};

// Whatever fails, the outputs of an earlier run keep every byte, and the
// run leaves no hidden file behind.
TEST_F(FaultInjectionTest, DiskFillsUpPartWay) {
    const std::string disk = dir.File("disk");
    SmallDisk small(disk, 256 << 10);
    if (!small.mounted()) GTEST_SKIP() << "mounting a small tmpfs needs root; not run";

    const struct {
        const char* what;
        std::string srt;
        const char* seconds;  // split after, box checked
        bool fullBeforehand;
    } cases[] = {
        // Blocks of 256 KiB: the first fits, a later one does not.
        {"a later write", Records(10000, 100), "", false},
        // Small enough to stay in the buffer until the run's last write.
        {"the last write, before closing", Records(3, 10), "", true},
        {"a later write of the second part", Records(10000, 100), "10", false},
    };
    const std::string out = disk + "/movie.sub", outSecond = disk + "/movie1.sub";
    for (bool earlierOutputs : {false, true}) {
        for (const auto& c : cases) {
            host.splitChecked = true;
            host.secondsText = c.seconds;
            WriteBytes(input, c.srt);
            ::unlink((disk + "/filler").c_str());
            ::unlink(out.c_str());
            ::unlink(outSecond.c_str());
            if (earlierOutputs) {
                WriteBytes(out, "an earlier output\r\n");
                WriteBytes(outSecond, "its second part\r\n");
            }
            if (c.fullBeforehand) small.Fill();

            ExpectFailure(c.what, input, out, kErrorWritingOutput);
            EXPECT_EQ(FileExists(out) ? ReadBytes(out) : "<none>", earlierOutputs ? "an earlier output\r\n" : "<none>")
                << c.what;
            EXPECT_EQ(FileExists(outSecond) ? ReadBytes(outSecond) : "<none>",
                      earlierOutputs ? "its second part\r\n" : "<none>")
                << c.what;
            EXPECT_EQ(HiddenPartsIn(disk), std::vector<std::string>{}) << c.what;
        }
    }
}

TEST_F(FaultInjectionTest, CloseReportsAnError) {
    const std::string out = dir.File("movie.sub"), outSecond = dir.File("movie1.sub");
    const struct {
        const char* what;
        bool split;
        std::string failing;
    } cases[] = {
        {"closing the output", false, out},
        {"closing the first part at the switch", true, out},
        {"closing the second part", true, outSecond},
    };
    // A short file, and one of many read and written blocks.
    for (const std::string& srt : {Records(20, 10), Records(3000, 100)}) {
        for (const auto& c : cases) {
            WriteBytes(input, srt);
            WriteBytes(out, "an earlier output");
            WriteBytes(outSecond, "its second part");
            host.splitChecked = c.split;
            host.secondsText = "10";
            FailingClose failing(c.failing, c.failing == outSecond ? 2 : 1);
            ExpectFailure(c.what, input, out, kErrorWritingOutput);
            EXPECT_EQ(failing.failures(), 1) << c.what << ", " << srt.size() << " bytes";
            EXPECT_EQ(ReadBytes(out), "an earlier output") << c.what;
            EXPECT_EQ(ReadBytes(outSecond), "its second part") << c.what;
            EXPECT_EQ(HiddenPartsIn(dir.path()), std::vector<std::string>{}) << c.what;
        }
    }
}

// Moves the output's folder away while the run asks whether to split.
class FolderMovingHost : public RecordingHost {
public:
    std::string from, to;
    int moveAtQuestion = 0;
    bool IsSplitChecked() override {
        if (splitQuestions + 1 == moveAtQuestion) ::rename(from.c_str(), to.c_str());
        return RecordingHost::IsSplitChecked();
    }
};

TEST_F(FaultInjectionTest, SecondPartFolderGoneAtTheSwitch) {
    FolderMovingHost moving;
    moving.from = dir.File("out");
    moving.to = dir.File("moved");
    moving.moveAtQuestion = 2;  // the second subtitle is the first at 2 s
    moving.splitChecked = true;
    moving.secondsText = "2";
    ::mkdir(moving.from.c_str(), 0755);
    WriteBytes(input, Records(3, 4));

    EXPECT_EQ(ConvertFile(input, moving.from + "/movie.sub", 25, moving), 0);
    EXPECT_EQ(moving.statusTexts, std::vector<std::string>{kErrorOpeningOutput});
    EXPECT_EQ(ReadBytes(input), Records(3, 4));
    // The first part went along with its folder, complete up to the split.
    EXPECT_EQ(ReadBytes(moving.to + "/movie.sub"), "{25}{37}bbbb\r\n");
    EXPECT_EQ(HiddenPartsIn(moving.to), std::vector<std::string>{});
}

TEST_F(FaultInjectionTest, SecondPartIsTheInputUnderAnotherName) {
    ::mkdir(dir.File("sub").c_str(), 0755);
    const struct {
        const char* what;
        std::string in;
        std::string out;  // its second part names the input
        void (*link)(const std::string& in, const std::string& secondPart);
    } cases[] = {
        {"symbolic link", input, dir.File("film.sub"),
         [](const std::string& in, const std::string& to) { ASSERT_EQ(::symlink(in.c_str(), to.c_str()), 0); }},
        {"hard link", input, dir.File("film.sub"),
         [](const std::string& in, const std::string& to) { ASSERT_EQ(::link(in.c_str(), to.c_str()), 0); }},
        {"another spelling", dir.File("clip1.sub"), dir.File("sub/../clip.sub"), nullptr},
    };
    for (const auto& c : cases) {
        WriteBytes(c.in, Records(3, 4));
        if (c.link) c.link(c.in, SecondPartName(c.out));
        host.splitChecked = true;
        host.secondsText = "2";
        ExpectFailure(c.what, c.in, c.out, kErrorOutputIsInput);
        EXPECT_EQ(ReadBytes(c.out), "{25}{37}bbbb\r\n") << c.what;
        if (c.link) ::unlink(SecondPartName(c.out).c_str());
    }
}

// A second part that is the first part under another name would truncate
// what was just written; the switch refuses it.
TEST_F(FaultInjectionTest, SecondPartIsTheFirstPartUnderAnotherName) {
    WriteBytes(input, Records(3, 4));
    const std::string first = dir.File("film.sub");
    WriteBytes(first, "");
    ASSERT_EQ(::link(first.c_str(), SecondPartName(first).c_str()), 0);
    host.splitChecked = true;
    host.secondsText = "2";
    ExpectFailure("hard link between the parts", input, first, kErrorOpeningOutput);
    EXPECT_EQ(ReadBytes(first), "{25}{37}bbbb\r\n");
}

// A stop signal while the parts are put in place: both are the new output,
// and the run still ends as stopped.
TEST_F(FaultInjectionTest, StopSignalDuringTheRenames) {
    const std::string out = dir.File("movie.sub"), outSecond = dir.File("movie1.sub");
    WriteBytes(input, Records(20, 10));
    WriteBytes(out, "an earlier output");
    WriteBytes(outSecond, "its second part");
    host.splitChecked = true;
    host.secondsText = "10";
    volatile std::sig_atomic_t stop = 0;
    ConvertFailure failure;
    RunOptions options;
    options.interrupted = &stop;
    options.failure = &failure;
    stopAtRename = &stop;
    const int result = ConvertFile(input, out, 25, host, options);
    stopAtRename = nullptr;
    EXPECT_EQ(result, 0);
    EXPECT_EQ(failure.reason, kInterrupted);
    EXPECT_TRUE(host.statusTexts.empty());
    EXPECT_EQ(ReadBytes(out).substr(0, 12), "{25}{37}bbbb");
    EXPECT_EQ(ReadBytes(outSecond).substr(0, 14), "{250}{262}kkkk");
    EXPECT_EQ(HiddenPartsIn(dir.path()), std::vector<std::string>{});
}

// The second part's rename fails after every check has passed: the first
// part, already renamed, is taken back, so the earlier pair (or nothing,
// where there was none) is left as it was.
TEST_F(FaultInjectionTest, SecondPartsRenameFailsAfterTheFirst) {
    const std::string out = dir.File("movie.sub"), outSecond = dir.File("movie1.sub");
    WriteBytes(input, Records(20, 10));
    host.splitChecked = true;
    host.secondsText = "10";
    for (bool earlier : {true, false}) {
        std::remove(out.c_str());
        std::remove(outSecond.c_str());
        if (earlier) {
            WriteBytes(out, "an earlier output");
            WriteBytes(outSecond, "its second part");
        }
        ConvertFailure failure;
        RunOptions options;
        options.failure = &failure;
        host.statusTexts.clear();
        renameError = EIO;
        failingName = "movie1.sub";
        const int result = ConvertFile(input, out, 25, host, options);
        renameError = 0;
        EXPECT_EQ(result, 0) << earlier;
        EXPECT_EQ(host.statusTexts, std::vector<std::string>{kErrorWritingOutput}) << earlier;
        EXPECT_EQ(failure.path, outSecond) << earlier;
        EXPECT_EQ(FileExists(out) ? ReadBytes(out) : "<none>", earlier ? "an earlier output" : "<none>") << earlier;
        EXPECT_EQ(FileExists(outSecond) ? ReadBytes(outSecond) : "<none>", earlier ? "its second part" : "<none>")
            << earlier;
        EXPECT_EQ(HiddenPartsIn(dir.path()), std::vector<std::string>{}) << earlier;
    }
}

// Where the file system makes no files without a name, each part is
// written under a hidden name that carries its own mark, which a run
// killed meanwhile leaves for the next run on that output to clear; a
// user's file of a name like it stays. --no-clobber holds at the rename.
TEST_F(FaultInjectionTest, AFileSystemWithoutUnnamedFiles) {
#ifdef LUMETTA_TESTS_UNDER_EMULATOR
    GTEST_SKIP() << "a child process is made here, which the emulator cannot be trusted with";
#endif
    const std::string out = dir.File("movie.sub"), fifo = dir.File("in.fifo");
    const std::string users = ".movie.sub.lumetta-backup.tmp";
    WriteBytes(dir.File(users), "the user's own");
    unnamedError = EOPNOTSUPP;
    // A run that waits on a FIFO for the rest of its input, killed.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::fflush(nullptr);
    pid_t killed = ::fork();
    if (killed == 0) ::_exit(ConvertFile(fifo, out, 25, host));
    int writer = ::open(fifo.c_str(), O_WRONLY);
    ASSERT_GE(writer, 0);
    const std::string records = Records(3, 10);
    ASSERT_EQ(::write(writer, records.data(), records.size()), static_cast<ssize_t>(records.size()));
    for (int i = 0; i < 1000 && HiddenPartsIn(dir.path()).size() < 2; ++i) ::usleep(5000);
    ::kill(killed, SIGKILL);
    ::waitpid(killed, nullptr, 0);
    ::close(writer);
    std::vector<std::string> left = HiddenPartsIn(dir.path());
    left.erase(std::remove(left.begin(), left.end(), users), left.end());
    ASSERT_EQ(left.size(), 1u);
    struct stat status;
    ASSERT_EQ(::stat(dir.File(left[0]).c_str(), &status), 0);
    EXPECT_TRUE(IsMarkedHiddenPart(left[0], {true, static_cast<std::uint64_t>(status.st_dev),
                                              static_cast<std::uint64_t>(status.st_ino)}))
        << left[0];

    WriteBytes(input, records);
    LeftoverParts leftovers;
    RunOptions options;
    options.leftovers = &leftovers;
    EXPECT_EQ(ConvertFile(input, out, 25, host, options), 1);
    EXPECT_EQ(leftovers.Removed(), std::vector<std::string>{dir.File(left[0])});
    EXPECT_EQ(HiddenPartsIn(dir.path()), std::vector<std::string>{users});

    // A name taken while the run writes, with --no-clobber.
    std::remove(out.c_str());
    class TakingHost : public RecordingHost {
    public:
        explicit TakingHost(std::string name) : name_(std::move(name)) {}
        void SetProgress(std::int32_t position) override {
            if (progress.empty()) WriteBytes(name_, "taken meanwhile");
            RecordingHost::SetProgress(position);
        }

    private:
        std::string name_;
    } taking(out);
    ConvertFailure failure;
    options.failure = &failure;
    options.replaceExisting = false;
    EXPECT_EQ(ConvertFile(input, out, 25, taking, options), 0);
    EXPECT_EQ(failure.reason, kOutputExists);
    EXPECT_EQ(ReadBytes(out), "taken meanwhile");
    EXPECT_EQ(HiddenPartsIn(dir.path()), std::vector<std::string>{users});
    unnamedError = 0;
}

}  // namespace
