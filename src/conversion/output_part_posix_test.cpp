// Outputs written beside their names and renamed over them, on POSIX:
// permission bits, links, failures after opening, folders that take no new
// file, files the user may not write to, and runs that race for one name.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "convert_file.h"
#include "output_part.h"
#include "raw_file.h"
#include "test_support.h"

namespace {

const std::string kTwoRecords =
    "1\n00:01:02,500 --> 00:01:05,250\nHello\nWorld\n\n"
    "2\n00:01:06,000 --> 00:01:07,000\nBye\n\n";
const std::string kConverted = "{1562}{1631}Hello|World\r\n{1650}{1675}Bye\r\n";
const std::string kOld = "an earlier output\r\n";

struct stat StatusOf(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return status;
}

std::string LinkText(const std::string& path) {
    char text[4096];
    ssize_t length = ::readlink(path.c_str(), text, sizeof text);
    return length < 0 ? "<no link>" : std::string(text, static_cast<std::size_t>(length));
}

class OutputPartPosix : public testing::Test {
protected:
    TempDir dir;
    std::string input = dir.File("movie.srt");
    RecordingHost host;
    ConvertFailure failure;
    RunOptions options;
};

TEST_F(OutputPartPosix, NewFilesFollowTheUmaskReplacedOnesKeepTheirBits) {
    WriteBytes(input, kTwoRecords);
    const mode_t umaskBefore = ::umask(027);
    const std::string output = dir.File("movie.sub");
    EXPECT_EQ(ConvertFile(input, output, 25, host), 1);
    EXPECT_EQ(StatusOf(output).st_mode & 07777, 0640u);
    for (mode_t bits : {0600, 0664, 0751}) {
        ASSERT_EQ(::chmod(output.c_str(), bits), 0);
        EXPECT_EQ(ConvertFile(input, output, 25, host), 1) << bits;
        EXPECT_EQ(StatusOf(output).st_mode & 07777, bits);
        EXPECT_EQ(ReadBytes(output), kConverted);
    }
    ::umask(umaskBefore);
}

// A symbolic link stays and the file at its end is replaced, or made when
// there is none; another hard link keeps the old content.
TEST_F(OutputPartPosix, LinksAsTheOutput) {
    WriteBytes(input, kTwoRecords);
    ASSERT_EQ(::mkdir(dir.File("real").c_str(), 0755), 0);
    const std::string output = dir.File("movie.sub");
    const struct {
        const char* what;
        std::vector<std::pair<std::string, std::string>> links;  // name, what it holds
        std::string target;                                      // where the bytes go
        bool targetExists;
    } cases[] = {
        {"link to a file", {{output, "real/target.sub"}}, dir.File("real/target.sub"), true},
        {"links to a link", {{output, "step.sub"}, {dir.File("step.sub"), dir.File("real/target.sub")}},
         dir.File("real/target.sub"), true},
        {"dangling link", {{output, "real/new.sub"}}, dir.File("real/new.sub"), false},
    };
    for (const auto& c : cases) {
        std::remove(c.target.c_str());
        if (c.targetExists) WriteBytes(c.target, kOld);
        for (const auto& [name, to] : c.links) {
            std::remove(name.c_str());
            ASSERT_EQ(::symlink(to.c_str(), name.c_str()), 0) << c.what;
        }
        EXPECT_EQ(ConvertFile(input, output, 25, host), 1) << c.what;
        for (const auto& [name, to] : c.links) EXPECT_EQ(LinkText(name), to) << c.what;
        EXPECT_EQ(ReadBytes(c.target), kConverted) << c.what;
        EXPECT_EQ(HiddenPartsIn(dir.File("real")), std::vector<std::string>{}) << c.what;
    }

    std::remove(output.c_str());
    WriteBytes(output, kOld);
    ASSERT_EQ(::link(output.c_str(), dir.File("other.sub").c_str()), 0);
    EXPECT_EQ(ConvertFile(input, output, 25, host), 1);
    EXPECT_EQ(ReadBytes(output), kConverted);
    EXPECT_EQ(ReadBytes(dir.File("other.sub")), kOld);
    EXPECT_EQ(StatusOf(output).st_nlink, 1u);
}

// Puts `fd` in the place of standard input for as long as the object lives.
class StandardInputAs {
public:
    explicit StandardInputAs(int fd) : saved_(::dup(STDIN_FILENO)) { ::dup2(fd, STDIN_FILENO); }
    ~StandardInputAs() {
        ::dup2(saved_, STDIN_FILENO);
        ::close(saved_);
    }

private:
    int saved_;
};

// What fails once the files are open leaves the earlier outputs byte for
// byte; a folder as standard input fails before any output is touched.
TEST_F(OutputPartPosix, FailuresLeaveTheEarlierOutput) {
    const std::string output = dir.File("movie.sub");
    WriteBytes(input, kTwoRecords);
    const struct {
        const char* what;
        std::string input;  // "-": a folder as standard input
        const char* status;
        std::string reason;
    } cases[] = {
        {"input that fails to read", "/proc/self/mem", kErrorReadingInput, "Input/output error"},
        {"folder as standard input", "-", kErrorOpeningInput, "Is a directory"},
    };
    for (const auto& c : cases) {
        WriteBytes(output, kOld);
        host.statusTexts.clear();
        options.failure = &failure;
        int folder = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
        int result;
        {
            StandardInputAs in(folder);
            result = ConvertFile(c.input == "-" ? RunFile::StandardInput() : RunFile(c.input), output, 25, host,
                                 options);
        }
        ::close(folder);
        EXPECT_EQ(result, 0) << c.what;
        EXPECT_EQ(host.statusTexts, std::vector<std::string>{c.status}) << c.what;
        EXPECT_EQ(failure.reason, c.reason) << c.what;
        EXPECT_EQ(ReadBytes(output), kOld) << c.what;
        EXPECT_EQ(HiddenPartsIn(dir.path()), std::vector<std::string>{}) << c.what;
    }
}

// A device has no name beside it: the split fails at the switch, after the
// first part, and never makes "/dev/null1".
TEST_F(OutputPartPosix, SplitNeedsARegularFile) {
    WriteBytes(input, kTwoRecords);
    host.splitChecked = true;
    host.secondsText = "63";
    options.failure = &failure;
    EXPECT_EQ(ConvertFile(input, "/dev/null", 25, host, options), 0);
    EXPECT_EQ(host.statusTexts, std::vector<std::string>{kErrorOpeningOutput});
    EXPECT_EQ(failure.path, "/dev/null");
    EXPECT_EQ(failure.reason, "a split needs a regular file as output");
    EXPECT_FALSE(FileExists("/dev/null1"));

    host.splitChecked = false;  // without a split a device is written as before
    host.statusTexts.clear();
    EXPECT_EQ(ConvertFile(input, "/dev/null", 25, host, options), 1);
    EXPECT_TRUE(host.statusTexts.empty());
}

// A user-mode emulator (qemu for a cross build) may hang in a child made
// by fork before the child runs a line of it, as qemu-i386 does.
bool UnderEmulator() {
#ifdef LUMETTA_TESTS_UNDER_EMULATOR
    return true;
#else
    return false;
#endif
}
constexpr const char* kForkUnderEmulator = "a child process is made here, which the emulator cannot be trusted with";

// Runs `run` in a child process as a user without privileges ("nobody"
// when the test runs as root, who would pass every permission check) and
// returns its exit status.
int AsUnprivilegedUser(const std::function<int()>& run) {
    std::fflush(nullptr);
    pid_t pid = ::fork();
    if (pid == 0) {
        constexpr uid_t kNobody = 65534;
        if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(125);
        ::_exit(run());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// What a run in the child ended with: 0 converted, else 1 + the status's
// place among the failures here.
int Ending(int result, const RecordingHost& host) {
    if (result == 1) return 0;
    const char* statuses[] = {kErrorOpeningOutput, kErrorOutputIsInput};
    for (int i = 0; i < 2; ++i)
        if (host.statusTexts == std::vector<std::string>{statuses[i]}) return 1 + i;
    return 9;
}

// A folder that takes no new file: the file is written in place, as the
// file it is, and checked as opened. A file the user may not write to is
// refused, although its folder would let a rename replace it.
TEST_F(OutputPartPosix, PermissionsOfTheFolderAndTheFile) {
    if (UnderEmulator()) GTEST_SKIP() << kForkUnderEmulator;
    WriteBytes(input, kTwoRecords);
    ASSERT_EQ(::chmod(input.c_str(), 0666), 0);
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    const std::string locked = dir.File("locked"), open = dir.File("open");
    ASSERT_EQ(::mkdir(locked.c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(open.c_str(), 0777), 0);
    ASSERT_EQ(::chmod(open.c_str(), 0777), 0);
    const std::string inLocked = locked + "/movie.sub", inOpen = open + "/movie.sub";
    WriteBytes(inLocked, kOld);
    WriteBytes(inOpen, kOld);
    ASSERT_EQ(::chmod(inLocked.c_str(), 0666), 0);
    ASSERT_EQ(::chmod(inOpen.c_str(), 0444), 0);
    ASSERT_EQ(::chmod(locked.c_str(), 0555), 0);
    const ino_t lockedFile = StatusOf(inLocked).st_ino;

    EXPECT_EQ(AsUnprivilegedUser([&] { return Ending(ConvertFile(input, inLocked, 25, host), host); }), 0);
    EXPECT_EQ(ReadBytes(inLocked), kConverted);
    EXPECT_EQ(StatusOf(inLocked).st_ino, lockedFile);

    // Written in place, the opened file is the one compared with the input.
    options.openOutput = [&](const std::string&, RawFile& file) { return file.Open(input, RawFile::Mode::Write); };
    EXPECT_EQ(AsUnprivilegedUser([&] { return Ending(ConvertFile(input, inLocked, 25, host, options), host); }), 2);
    EXPECT_EQ(ReadBytes(input), kTwoRecords);

    EXPECT_EQ(AsUnprivilegedUser([&] { return Ending(ConvertFile(input, inOpen, 25, host), host); }), 1);
    EXPECT_EQ(ReadBytes(inOpen), kOld);
    EXPECT_EQ(HiddenPartsIn(open), std::vector<std::string>{});
    ::chmod(locked.c_str(), 0755);

    // A folder that may be written but not listed takes a new output.
    const std::string unlisted = dir.File("unlisted");
    ASSERT_EQ(::mkdir(unlisted.c_str(), 0755), 0);
    ASSERT_EQ(::chmod(unlisted.c_str(), 0333), 0);
    EXPECT_EQ(AsUnprivilegedUser([&] { return Ending(ConvertFile(input, unlisted + "/movie.sub", 25, host), host); }),
              0);
    ::chmod(unlisted.c_str(), 0755);
    EXPECT_EQ(ReadBytes(unlisted + "/movie.sub"), kConverted);
}

// In a folder with the sticky bit only a file's owner may replace it; the
// file of another user that may be written is written in place.
TEST_F(OutputPartPosix, AnotherUsersFileInAStickyFolder) {
    if (UnderEmulator()) GTEST_SKIP() << kForkUnderEmulator;
    if (::geteuid() != 0) GTEST_SKIP() << "needs a file of another user: run as root";
    WriteBytes(input, kTwoRecords);
    const std::string shared = dir.File("shared");
    ASSERT_EQ(::mkdir(shared.c_str(), 01777), 0);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    const std::string output = shared + "/movie.sub";
    WriteBytes(output, kOld);
    ASSERT_EQ(::chmod(output.c_str(), 0666), 0);
    const ino_t file = StatusOf(output).st_ino;
    EXPECT_EQ(AsUnprivilegedUser([&] { return Ending(ConvertFile(input, output, 25, host), host); }), 0);
    EXPECT_EQ(ReadBytes(output), kConverted);
    EXPECT_EQ(StatusOf(output).st_ino, file);
    EXPECT_EQ(HiddenPartsIn(shared), std::vector<std::string>{});
}

// Two runs on one output at once: both succeed, the output is the whole
// output of one of them, and nothing is left beside it.
TEST_F(OutputPartPosix, ConcurrentRunsOnOneOutput) {
    if (UnderEmulator()) GTEST_SKIP() << kForkUnderEmulator;
    const std::string output = dir.File("movie.sub");
    std::string inputs[2], outputs[2];
    for (int i = 0; i < 2; ++i) {
        std::string srt;
        for (int s = 1; s <= 20000; ++s)
            srt += std::to_string(s) + "\n0:0:" + std::to_string(s) + ",0 --> 0:0:" + std::to_string(s) +
                   ",500\nRun " + std::to_string(i) + "\n\n";
        inputs[i] = dir.File("in" + std::to_string(i) + ".srt");
        WriteBytes(inputs[i], srt);
        ASSERT_EQ(ConvertFile(inputs[i], output, 25, host), 1);
        outputs[i] = ReadBytes(output);
    }
    for (int round = 0; round < 10; ++round) {
        pid_t runs[2];
        for (int i = 0; i < 2; ++i) {
            std::fflush(nullptr);
            runs[i] = ::fork();
            if (runs[i] == 0) ::_exit(ConvertFile(inputs[i], output, 25, host) == 1 ? 0 : 1);
        }
        for (pid_t run : runs) {
            int status = 0;
            ::waitpid(run, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << round;
        }
        std::string got = ReadBytes(output);
        EXPECT_TRUE(got == outputs[0] || got == outputs[1]) << round << ": " << got.size() << " bytes";
        EXPECT_EQ(HiddenPartsIn(dir.path()), std::vector<std::string>{}) << round;
    }
}

TEST(HiddenPartName, SaysWhatItIsAndStaysShort) {
    EXPECT_EQ(HiddenPartName("film.sub", 0), ".film.sub.lumetta-000000.tmp");
    EXPECT_EQ(HiddenPartName("film.sub", 35 + 36 * 10), ".film.sub.lumetta-za0000.tmp");
    // 150 two-byte letters after an "a": cut before a letter, never inside one.
    std::string longName = "a";
    for (int i = 0; i < 150; ++i) longName += "\xC3\xA9";
    std::string hidden = HiddenPartName(longName, 7);
    EXPECT_EQ(hidden, "." + longName.substr(0, 199) + ".lumetta-700000.tmp");
    EXPECT_LE(hidden.size(), 255u);
    EXPECT_EQ(HiddenPartName(longName + "x", 7), hidden);
}

}  // namespace
