// Stop signals sent to a real conversion in the middle of its input, and
// outputs that appear meanwhile under --no-clobber. The input comes through
// a pipe that the test fills, so the run is sure to be under way, waiting
// for more, when the signal arrives or the file appears.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "testing/test_support.h"

namespace {

// Subtitles from `fromSecond` on, one a second.
std::string Records(int fromSecond, int count) {
    std::string srt;
    for (int s = fromSecond; s < fromSecond + count; ++s) {
        char times[64];
        std::snprintf(times, sizeof times, "%02d:%02d:%02d,000 --> %02d:%02d:%02d,500\r\n", s / 3600, s / 60 % 60,
                      s % 60, s / 3600, s / 60 % 60, s % 60);
        srt += std::to_string(s) + "\r\n" + times + "Some text of subtitle " + std::to_string(s) + "\r\n\r\n";
    }
    return srt;
}

template <class Condition>
bool WaitFor(Condition holds) {
    for (int i = 0; i < 1000; ++i) {
        if (holds()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

struct Stopped {
    int status = -1;  // exit status; -1 when it did not exit by itself
    std::string err;
};

// Waits at most ten seconds for `pid`, which writes its stderr to `errPipe`.
Stopped Collect(pid_t pid, int errPipe) {
    Stopped result;
    int status = 0;
    for (int i = 0; i < 2000 && waitpid(pid, &status, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (waitpid(pid, &status, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    } else if (WIFEXITED(status)) {
        result.status = WEXITSTATUS(status);
    }
    char buffer[4096];
    while (true) {
        ssize_t n = read(errPipe, buffer, sizeof buffer);
        if (n <= 0) break;
        result.err.append(buffer, static_cast<std::size_t>(n));
    }
    close(errPipe);
    return result;
}

TEST(StopSignals, RemoveTheRunsHiddenFilesAndLeaveEveryOtherFile) {
#ifdef LUMETTA_CONVERT_UNDER_EMULATOR
    GTEST_SKIP() << "the program is started directly here, which only the build machine's own programs can be";
#endif
    std::signal(SIGPIPE, SIG_IGN);  // the pipe's reader may be gone
    // The output may be another name of a file: the link stays, and so does
    // the file, with its old content under every name.
    enum class Output { File, SymbolicLink, HardLink };
    const struct {
        int signal;
        bool fromStandardInput;
        bool splitReached;
        Output output;
    } cases[] = {
        {SIGINT, false, true, Output::SymbolicLink},
        {SIGTERM, false, false, Output::HardLink},
        {SIGHUP, true, true, Output::File},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "signal " << c.signal);
        TempDir dir;
        const std::string input = dir.File("in.srt"), first = dir.File("in.sub"), second = dir.File("in1.sub");
        ASSERT_EQ(mkfifo(input.c_str(), 0600), 0);
        const std::string old = "an old output, kept by the run\r\n";
        const std::string file = c.output == Output::File ? first : dir.File("elsewhere.sub");
        WriteBytes(file, old);
        if (c.output == Output::SymbolicLink) {
            ASSERT_EQ(symlink("elsewhere.sub", first.c_str()), 0);
        } else if (c.output == Output::HardLink) {
            ASSERT_EQ(link(file.c_str(), first.c_str()), 0);
        }
        WriteBytes(dir.File("other.sub"), "unrelated\r\n");
        if (!c.splitReached) WriteBytes(second, "not reached, so never touched\r\n");

        int err[2];
        ASSERT_EQ(pipe(err), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            for (int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) std::signal(s, SIG_DFL);
            dup2(err[1], 2);
            if (c.fromStandardInput) {
                int fifo = open(input.c_str(), O_RDONLY);
                dup2(fifo, 0);
                execl(LUMETTA_CONVERT_PATH, LUMETTA_CONVERT_PATH, "-s", "100", "-o", first.c_str(), "-", nullptr);
            } else {
                execl(LUMETTA_CONVERT_PATH, LUMETTA_CONVERT_PATH, "-s", "100", input.c_str(), nullptr);
            }
            _exit(127);
        }
        close(err[1]);
        int fifo = open(input.c_str(), O_WRONLY);
        ASSERT_GE(fifo, 0);
        // Several pipe-fulls, past the split when it is to be reached.
        const std::string part = Records(1, c.splitReached ? 3000 : 90);
        ASSERT_EQ(write(fifo, part.data(), part.size()), static_cast<ssize_t>(part.size()));
        // Under way: both parts or the first being written beside their names.
        const std::size_t parts = c.splitReached ? 2 : 1;
        EXPECT_TRUE(WaitFor([&] { return PartsBeingWritten(dir.path(), pid) == parts; }));
        kill(pid, c.signal);
        Stopped run = Collect(pid, err[0]);
        close(fifo);

        EXPECT_EQ(run.status, 128 + c.signal);
        EXPECT_EQ(run.err, "lumetta-convert: interrupted\n");
        EXPECT_EQ(ReadBytes(first), old);
        EXPECT_EQ(ReadBytes(file), old);
        struct stat named, kept;
        ASSERT_EQ(lstat(first.c_str(), &named), 0);
        ASSERT_EQ(stat(file.c_str(), &kept), 0);
        EXPECT_EQ(S_ISLNK(named.st_mode), c.output == Output::SymbolicLink);
        if (c.output == Output::HardLink) {
            EXPECT_EQ(named.st_ino, kept.st_ino);
        }
        EXPECT_EQ(HiddenPartsIn(dir.path()), std::vector<std::string>{});
        if (c.splitReached) {
            EXPECT_FALSE(FileExists(second));
        } else {
            EXPECT_EQ(ReadBytes(second), "not reached, so never touched\r\n");
        }
        EXPECT_EQ(ReadBytes(dir.File("other.sub")), "unrelated\r\n");
    }
}

// True once `pid` catches `signal` and sleeps in the system call
// `number`: it waits there until a signal ends the wait.
bool WaitsInCallWithHandlerFor(pid_t pid, long number, int signal) {
    const std::string process = "/proc/" + std::to_string(pid);
    std::ifstream status(process + "/status");
    bool sleeping = false, catches = false;
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("State:", 0) == 0) sleeping = line.find('S') != std::string::npos;
        if (line.rfind("SigCgt:", 0) == 0) catches = (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
    }
    long inCall = -1;
    std::ifstream(process + "/syscall") >> inCall;  // "running" reads as no number
    return sleeping && catches && inCall == number;
}

// The first signal ends a run that waits for a FIFO to be opened at the
// other end or for a pipe to be emptied, and the run cleans up after itself.
TEST(StopSignals, EndARunThatWaitsOnAFifoOrAStalledPipe) {
#ifdef LUMETTA_CONVERT_UNDER_EMULATOR
    GTEST_SKIP() << "the program is started directly here, which only the build machine's own programs can be";
#endif
    enum class Waits { OpeningInput, OpeningOutput, Writing };
    const struct {
        Waits waits;
        int signal;
    } cases[] = {{Waits::OpeningInput, SIGINT}, {Waits::OpeningOutput, SIGTERM}, {Waits::Writing, SIGHUP}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "signal " << c.signal);
        TempDir dir;
        const std::string fifo = dir.File("nobody.fifo"), input = dir.File("in.srt");
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        // More than a pipe holds, so that the write stalls.
        WriteBytes(input, Records(1, 20000));
        WriteBytes(dir.File("in.sub"), "an old output\r\n");
        int err[2], out[2];
        ASSERT_EQ(pipe(err), 0);
        ASSERT_EQ(pipe(out), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            for (int s : {SIGINT, SIGTERM, SIGHUP}) std::signal(s, SIG_DFL);
            dup2(err[1], 2);
            dup2(out[1], 1);
            const char* program = LUMETTA_CONVERT_PATH;
            if (c.waits == Waits::OpeningInput) execl(program, program, fifo.c_str(), nullptr);
            if (c.waits == Waits::OpeningOutput) execl(program, program, "-o", fifo.c_str(), input.c_str(), nullptr);
            if (c.waits == Waits::Writing) execl(program, program, "-o", "-", input.c_str(), nullptr);
            _exit(127);
        }
        close(err[1]);
        close(out[1]);
        const long call = c.waits == Waits::Writing ? SYS_write : SYS_openat;
        EXPECT_TRUE(WaitFor([&] { return WaitsInCallWithHandlerFor(pid, call, c.signal); }));
        kill(pid, c.signal);
        Stopped run = Collect(pid, err[0]);
        close(out[0]);

        EXPECT_EQ(run.status, 128 + c.signal);
        EXPECT_EQ(run.err, "lumetta-convert: interrupted\n");
        EXPECT_EQ(ReadBytes(dir.File("in.sub")), "an old output\r\n");
        EXPECT_FALSE(FileExists(dir.File("nobody1.fifo")));
    }
}

// An output that appears while a run with --no-clobber reads a slow
// standard input is left as it is and named, as one found before the run
// would be, and so is the rest of the run's output: a split puts neither
// part in place. Without -n the last to finish wins, as ever.
TEST(NoClobber, AnOutputThatAppearsMeanwhileIsLeftAsItIs) {
#ifdef LUMETTA_CONVERT_UNDER_EMULATOR
    GTEST_SKIP() << "the program is started directly here, which only the build machine's own programs can be";
#endif
    std::signal(SIGPIPE, SIG_IGN);
    const std::string users = "the user's own file\r\n";
    const struct {
        const char* what;
        bool noClobber;
        bool split;
        bool firstAppears, secondAppears;
    } cases[] = {
        {"the output appears", true, false, true, false},
        {"the first part appears", true, true, true, false},
        {"the second part appears", true, true, false, true},
        {"without -n", false, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string first = dir.File("out.sub"), second = dir.File("out1.sub");
        int in[2], err[2];
        ASSERT_EQ(pipe(in), 0);
        ASSERT_EQ(pipe(err), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            dup2(in[0], 0);
            dup2(err[1], 2);
            close(in[1]);
            const char* program = LUMETTA_CONVERT_PATH;
            // -n names what it left under -v only.
            execl(program, program, c.noClobber ? "-nv" : "-v", "-s", c.split ? "100" : "0", "-o", first.c_str(), "-",
                  nullptr);
            _exit(127);
        }
        close(in[0]);
        close(err[1]);
        // Several pipe-fulls, past the split, and the run waits for the rest.
        const std::string head = Records(1, 3000), tail = Records(3001, 50);
        ASSERT_EQ(write(in[1], head.data(), head.size()), static_cast<ssize_t>(head.size()));
        const std::size_t parts = c.split ? 2 : 1;
        EXPECT_TRUE(WaitFor([&] { return PartsBeingWritten(dir.path(), pid) == parts; }));
        if (c.firstAppears) WriteBytes(first, users);
        if (c.secondAppears) WriteBytes(second, users);
        ASSERT_EQ(write(in[1], tail.data(), tail.size()), static_cast<ssize_t>(tail.size()));
        close(in[1]);
        Stopped run = Collect(pid, err[0]);

        EXPECT_EQ(run.status, 0);
        if (!c.noClobber) {
            EXPECT_NE(ReadBytes(first), users);
            EXPECT_NE(ReadBytes(second), users);
            continue;
        }
        const std::string& appeared = c.firstAppears ? first : second;
        EXPECT_EQ(run.err, "lumetta-convert: " + appeared + " exists; left as it was (--no-clobber)\n");
        EXPECT_EQ(ReadBytes(appeared), users);
        EXPECT_EQ(FileExists(first), c.firstAppears);
        EXPECT_EQ(FileExists(second), c.secondAppears);
        EXPECT_EQ(PartsBeingWritten(dir.path()), 0u);
    }
}

}  // namespace
