// Outputs written beside their names and renamed over them, on POSIX:
// permission bits, links, failures after opening, folders that take no new
// file, files the user may not write to, and runs that race for one name.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "convert_file.h"
#include "files/output_part.h"
#include "files/raw_file.h"
#include "testing/test_support.h"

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

// A replaced file keeps its owner and group: root gives them to the new
// file; a user, who may not, writes the file as it is, so that it never
// changes hands nor carries a set-user or set-group bit for a new owner
// (the system drops those bits when another user writes the file).
TEST_F(OutputPartPosix, OwnerAndGroupKept) {
    if (UnderEmulator()) GTEST_SKIP() << kForkUnderEmulator;
    if (::geteuid() != 0) GTEST_SKIP() << "needs files of other users: run as root";
    constexpr uid_t kNobody = 65534;
    WriteBytes(input, kTwoRecords);
    ASSERT_EQ(::chmod(input.c_str(), 0644), 0);
    ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);  // no sticky bit
    const std::string output = dir.File("movie.sub");
    const struct {
        const char* what;
        bool asNobody;  // else as root
        uid_t owner;
        gid_t group;
        mode_t bits;
        bool replaced;  // else written in place
        mode_t bitsAfter;
    } cases[] = {
        {"root over a user's private file", false, kNobody, kNobody, 0600, true, 0600},
        {"root over a user's set-user file", false, kNobody, kNobody, 04755, true, 04755},
        {"root over a user's set-group file", false, kNobody, 0, 02770, true, 02770},
        {"a user over root's set-user file", true, 0, 0, 04777, false, 0777},
        {"a user over a file of a group not theirs", true, kNobody, 0, 0666, false, 0666},
        {"a user over a file of their own", true, kNobody, kNobody, 0640, true, 0640},
    };
    for (const auto& c : cases) {
        std::remove(output.c_str());
        WriteBytes(output, kOld);
        ASSERT_EQ(::chown(output.c_str(), c.owner, c.group), 0) << c.what;
        ASSERT_EQ(::chmod(output.c_str(), c.bits), 0) << c.what;
        const ino_t before = StatusOf(output).st_ino;
        auto run = [&] { return Ending(ConvertFile(input, output, 25, host), host); };
        EXPECT_EQ(c.asNobody ? AsUnprivilegedUser(run) : run(), 0) << c.what;
        const struct stat after = StatusOf(output);
        EXPECT_EQ(ReadBytes(output), kConverted) << c.what;
        EXPECT_EQ(after.st_uid, c.owner) << c.what;
        EXPECT_EQ(after.st_gid, c.group) << c.what;
        EXPECT_EQ(after.st_mode & 07777, c.bitsAfter) << c.what;
        EXPECT_EQ(after.st_ino != before, c.replaced) << c.what;
        EXPECT_EQ(HiddenPartsIn(dir.path()), std::vector<std::string>{}) << c.what;
    }
}

// A file made as a killed run leaves it in the moment it is named: under
// the hidden name for `output` that carries its own mark. Its name.
std::string MarkedLeftover(const TempDir& dir, const std::string& output, const std::string& bytes) {
    const std::string made = dir.File("made");
    WriteBytes(made, bytes);
    struct stat status = StatusOf(made);
    const std::string hidden = HiddenPartName(output, HiddenPartMark({true, static_cast<std::uint64_t>(status.st_dev),
                                                                      static_cast<std::uint64_t>(status.st_ino)}));
    EXPECT_EQ(::rename(made.c_str(), dir.File(hidden).c_str()), 0);
    return hidden;
}

// What a run killed with SIGKILL leaves: nothing where the file is written
// without a name. A file of our naming is cleared by the next run on that
// output, and told, only when it carries its own mark and is ours; nothing
// else is: not a user's file that merely looks like ours, not a file that a
// live run holds, not the hidden files of other outputs.
TEST_F(OutputPartPosix, HiddenFilesOfKilledRunsCleared) {
    if (UnderEmulator()) GTEST_SKIP() << kForkUnderEmulator;
    const std::string output = dir.File("movie.sub");
    // A run that waits on a FIFO for the rest of its input, killed.
    const std::string fifo = dir.File("in.fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::fflush(nullptr);
    pid_t killed = ::fork();
    if (killed == 0) ::_exit(ConvertFile(fifo, output, 25, host));
    int writer = ::open(fifo.c_str(), O_WRONLY);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(::write(writer, kTwoRecords.data(), kTwoRecords.size()), static_cast<ssize_t>(kTwoRecords.size()));
    for (int i = 0; i < 1000 && PartsBeingWritten(dir.path(), killed) == 0; ++i) ::usleep(5000);
    EXPECT_EQ(PartsBeingWritten(dir.path(), killed), 1u);
    const bool unnamed = HiddenPartsIn(dir.path()).empty();
    ::kill(killed, SIGKILL);
    ::waitpid(killed, nullptr, 0);
    ::close(writer);
    std::vector<std::string> leftByKill = HiddenPartsIn(dir.path());
    EXPECT_EQ(leftByKill.size(), unnamed ? 0u : 1u);
    // One killed in the moment its file has a hidden name.
    leftByKill.push_back(MarkedLeftover(dir, "movie.sub", kOld));

    std::vector<std::string> kept = {
        ".movie.sub.lumetta-ABCDEF.tmp",  // not our naming
        ".movie.sub.lumetta-abc12.tmp",   // nor this
        ".movie.sub.lumetta-backup.tmp",  // a user's file of our naming
        MarkedLeftover(dir, "other.sub", kOld),  // another output's
        MarkedLeftover(dir, "movie.sub", kOld),  // a live run's, locked below
    };
    for (const std::string& name : {kept[0], kept[1], kept[2]}) WriteBytes(dir.File(name), kOld);
    const int held = ::open(dir.File(kept[4]).c_str(), O_RDONLY);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    // A link and a folder with their own marks.
    ASSERT_EQ(::symlink(input.c_str(), dir.File("made").c_str()), 0);
    struct stat link = StatusOf(dir.File("made"));
    kept.push_back(HiddenPartName("movie.sub", HiddenPartMark({true, link.st_dev, link.st_ino})));
    ASSERT_EQ(::rename(dir.File("made").c_str(), dir.File(kept.back()).c_str()), 0);
    ASSERT_EQ(::mkdir(dir.File("made").c_str(), 0755), 0);
    struct stat folder = StatusOf(dir.File("made"));
    kept.push_back(HiddenPartName("movie.sub", HiddenPartMark({true, folder.st_dev, folder.st_ino})));
    ASSERT_EQ(::rename(dir.File("made").c_str(), dir.File(kept.back()).c_str()), 0);
    if (::geteuid() == 0) {
        // Root clears the files its runs gave to the output's owner, and
        // no other user's.
        WriteBytes(output, kOld);
        ASSERT_EQ(::chown(output.c_str(), 4242, 4242), 0);
        leftByKill.push_back(MarkedLeftover(dir, "movie.sub", kOld));
        ASSERT_EQ(::chown(dir.File(leftByKill.back()).c_str(), 4242, 4242), 0);
        kept.push_back(MarkedLeftover(dir, "movie.sub", kOld));
        ASSERT_EQ(::chown(dir.File(kept.back()).c_str(), 4343, 4343), 0);
    }

    WriteBytes(input, kTwoRecords);
    LeftoverParts leftovers;
    options.leftovers = &leftovers;
    EXPECT_EQ(ConvertFile(input, output, 25, host, options), 1);
    EXPECT_EQ(ReadBytes(output), kConverted);
    std::vector<std::string> removed = leftovers.Removed();
    std::sort(removed.begin(), removed.end());
    std::vector<std::string> expected;
    for (const std::string& name : leftByKill) expected.push_back(dir.File(name));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(removed, expected);
    std::vector<std::string> left = HiddenPartsIn(dir.path());
    std::sort(left.begin(), left.end());
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(left, kept);
    EXPECT_EQ(ReadBytes(dir.File(".movie.sub.lumetta-backup.tmp")), kOld);

    // The folder was looked at once for the object: what appears later is
    // for the next object (the next call of the program) to clear.
    const std::string later = MarkedLeftover(dir, "movie.sub", kOld);
    EXPECT_EQ(ConvertFile(input, output, 25, host, options), 1);
    EXPECT_TRUE(FileExists(dir.File(later)));
    LeftoverParts next;
    options.leftovers = &next;
    EXPECT_EQ(ConvertFile(input, output, 25, host, options), 1);
    EXPECT_EQ(next.Removed(), std::vector<std::string>{dir.File(later)});
    ::close(held);
}

// A file being written is never taken for a leftover: unnamed, it has no
// name to be found by; named (where the system makes no unnamed files), it
// stays locked from its making until it is put in place, also once the
// descriptor it was written through is closed. Another run that clears
// leftovers in between leaves it, and it is put in place.
TEST_F(OutputPartPosix, FileBeingWrittenIsNoLeftover) {
    const std::string output = dir.File("movie.sub");
    WriteBytes(input, kTwoRecords);
    auto heldByAnother = [](const std::string& path) {
        const int fd = ::open(path.c_str(), O_RDONLY);
        const bool held = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        if (fd >= 0) ::close(fd);
        return held;
    };
    for (bool existing : {false, true}) {
        ::unlink(output.c_str());
        if (existing) WriteBytes(output, kOld);
        OutputPart part;
        LeftoverParts ours;
        ASSERT_TRUE(part.Open(output, {}, ours)) << existing;
        EXPECT_EQ(PartsBeingWritten(dir.path()), 1u) << existing;
        const std::vector<std::string> hidden = HiddenPartsIn(dir.path());
        ASSERT_TRUE(part.file().Write("new\r\n", 5));
        ASSERT_TRUE(part.Close());
        EXPECT_EQ(PartsBeingWritten(dir.path()), 1u) << existing << ", closed";
        if (!hidden.empty()) {
            EXPECT_TRUE(heldByAnother(dir.File(hidden[0]))) << existing << ", closed";
        }

        LeftoverParts theirs;
        options.leftovers = &theirs;
        EXPECT_EQ(ConvertFile(input, output, 25, host, options), 1) << existing;
        EXPECT_EQ(theirs.Removed(), std::vector<std::string>{}) << existing;
        part.TargetNow();
        EXPECT_TRUE(part.CanPutInPlace()) << existing << ": " << part.ErrorText();
        EXPECT_TRUE(part.PutInPlace()) << existing << ": " << part.ErrorText();
        EXPECT_EQ(ReadBytes(output), "new\r\n") << existing;
        EXPECT_EQ(PartsBeingWritten(dir.path()), 0u) << existing;
    }
}

TEST(StemOfHiddenPart, OnlyOurNaming) {
    const struct {
        std::string name;
        std::string stem;
    } cases[] = {
        {HiddenPartName("film.sub", 12345), "film.sub"},
        {".film.sub.lumetta-a1b2c3.tmp", "film.sub"},
        {"..lumetta-a1b2c3.tmp.lumetta-000000.tmp", ".lumetta-a1b2c3.tmp"},
        {".film.sub.lumetta-A1B2C3.tmp", ""},
        {".film.sub.lumetta-a1b2c.tmp", ""},
        {"film.sub.lumetta-a1b2c3.tmp", ""},
        {".film.sub.lumetta-a1b2c3.tmpx", ""},
        {"..lumetta-a1b2c3.tmp", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(StemOfHiddenPart(c.name), c.stem) << c.name;
    std::string longName(300, 'x');
    EXPECT_EQ(StemOfHiddenPart(HiddenPartName(longName, 1)), HiddenPartStem(longName));
}

// Two runs on one output at once: both succeed, the output is the whole
// output of one of them, and nothing is left beside it; split, both parts
// come from the same run.
TEST_F(OutputPartPosix, ConcurrentRunsOnOneOutput) {
    if (UnderEmulator()) GTEST_SKIP() << kForkUnderEmulator;
    const std::string output = dir.File("movie.sub"), second = dir.File("movie1.sub");
    std::string inputs[2];
    for (int i = 0; i < 2; ++i) {
        std::string srt;
        for (int s = 1; s <= 20000; ++s)
            srt += std::to_string(s) + "\n0:0:" + std::to_string(s) + ",0 --> 0:0:" + std::to_string(s) +
                   ",500\nRun " + std::to_string(i) + "\n\n";
        inputs[i] = dir.File("in" + std::to_string(i) + ".srt");
        WriteBytes(inputs[i], srt);
    }
    for (bool split : {false, true}) {
        host.splitChecked = split;
        host.secondsText = "10000";
        std::string outputs[2][2];  // each run's first part and second
        for (int i = 0; i < 2; ++i) {
            ASSERT_EQ(ConvertFile(inputs[i], output, 25, host), 1);
            outputs[i][0] = ReadBytes(output);
            outputs[i][1] = split ? ReadBytes(second) : "";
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
            std::string got[2] = {ReadBytes(output), split ? ReadBytes(second) : ""};
            EXPECT_TRUE((got[0] == outputs[0][0] && got[1] == outputs[0][1]) ||
                        (got[0] == outputs[1][0] && got[1] == outputs[1][1]))
                << round << (split ? ", split" : "") << ": " << got[0].size() << " and " << got[1].size() << " bytes";
            EXPECT_EQ(HiddenPartsIn(dir.path()), std::vector<std::string>{}) << round;
        }
    }
}

// Asks `act` to change the files at the `actAt`th question whether to split
// (one question a subtitle until the switch).
class ActingHost : public RecordingHost {
public:
    int actAt = 0;
    std::function<void()> act;
    bool IsSplitChecked() override {
        bool checked = RecordingHost::IsSplitChecked();
        if (splitQuestions == actAt) act();
        return checked;
    }
};

// A split replaces both parts or neither: the second part's name made a
// folder during the run fails it before the first part is renamed. Where
// the second part cannot be opened, the first is put in place, complete up
// to the split, and when even that fails the run says so for the first.
TEST_F(OutputPartPosix, SplitReplacesBothPartsOrNeither) {
    const std::string threeRecords = kTwoRecords + "3\n00:01:10,000 --> 00:01:11,000\nLast\n\n";
    WriteBytes(input, threeRecords);
    const std::string output = dir.File("movie.sub"), second = dir.File("movie1.sub");
    const auto makeFolder = [](const std::string& path) {
        std::remove(path.c_str());
        ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);
    };
    const struct {
        const char* what;
        bool secondIsALoop;
        int actAt;
        std::string madeFolder;
        std::string failedPath;
        const char* status;
        std::string reason;
        std::string firstAfter;  // "": no longer a file
    } cases[] = {
        {"second part made a folder", false, 3, second, second, kErrorWritingOutput, "Is a directory", kOld},
        {"second part a loop", true, 0, "", second, kErrorOpeningOutput, "Too many levels of symbolic links",
         "{1562}{1631}Hello|World\r\n"},
        {"second part a loop, first made a folder", true, 1, output, output, kErrorWritingOutput, "Is a directory",
         ""},
    };
    for (const auto& c : cases) {
        ::rmdir(output.c_str());
        ::rmdir(second.c_str());
        std::remove(second.c_str());
        WriteBytes(output, kOld);
        if (c.secondIsALoop) {
            ASSERT_EQ(::symlink("movie1.sub", second.c_str()), 0);
        } else {
            WriteBytes(second, kOld);
        }
        ActingHost acting;
        acting.splitChecked = true;
        acting.secondsText = "63";
        acting.actAt = c.actAt;
        acting.act = [&] { makeFolder(c.madeFolder); };
        options.failure = &failure;
        EXPECT_EQ(ConvertFile(input, output, 25, acting, options), 0) << c.what;
        EXPECT_EQ(acting.statusTexts, std::vector<std::string>{c.status}) << c.what;
        EXPECT_EQ(failure.path, c.failedPath) << c.what;
        EXPECT_EQ(failure.reason, c.reason) << c.what;
        EXPECT_EQ(StatusOf(output).st_mode & S_IFMT, c.firstAfter.empty() ? S_IFDIR : S_IFREG) << c.what;
        if (!c.firstAfter.empty()) {
            EXPECT_EQ(ReadBytes(output), c.firstAfter) << c.what;
        }
        EXPECT_EQ(HiddenPartsIn(dir.path()), std::vector<std::string>{}) << c.what;
    }
}

// A hidden name is a file's own when its letters are the mark of that
// file's device and number, and of no other file.
TEST(IsMarkedHiddenPart, OnlyTheFileItsMarkNames) {
    const FileIdentity file{true, 2049, 1234567}, otherNumber{true, 2049, 1234568}, otherDevice{true, 2050, 1234567};
    const std::string marked = HiddenPartName("film.sub", HiddenPartMark(file));
    const struct {
        std::string name;
        FileIdentity identity;
        bool marked;
    } cases[] = {
        {marked, file, true},
        {marked, otherNumber, false},
        {marked, otherDevice, false},
        {marked, FileIdentity{}, false},
        {".film.sub.lumetta-backup.tmp", file, false},
        {HiddenPartName("other.sub", HiddenPartMark(file)), file, true},
        {"film.sub", file, false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsMarkedHiddenPart(c.name, c.identity), c.marked) << c.name;
    EXPECT_NE(HiddenPartMark(file) % (36ull * 36 * 36 * 36 * 36 * 36),
              HiddenPartMark(otherNumber) % (36ull * 36 * 36 * 36 * 36 * 36));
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
