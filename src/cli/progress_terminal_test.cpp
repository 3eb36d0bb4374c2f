// The bar as a terminal receives it: the program run on a pseudo-terminal
// of a given width, everything it sends read back.
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "progress_bar.h"
#include "testing/test_support.h"

namespace {

struct OnTerminal {
    int status = -1;
    std::string sent;  // all the program wrote to the terminal
};

OnTerminal RunOnTerminal(unsigned short columns, const char* columnsVariable, const char* locale,
                         const std::vector<std::string>& args) {
    struct winsize size {};
    size.ws_row = 24;
    size.ws_col = columns;
    int master = -1;
    pid_t pid = forkpty(&master, nullptr, nullptr, &size);
    if (pid == 0) {
        if (columnsVariable) {
            setenv("COLUMNS", columnsVariable, 1);
        } else {
            unsetenv("COLUMNS");
        }
        setenv("LC_ALL", locale, 1);
        std::vector<char*> argv{const_cast<char*>(LUMETTA_CONVERT_PATH)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(LUMETTA_CONVERT_PATH, argv.data());
        _exit(127);
    }
    OnTerminal result;
    if (pid < 0) return result;
    char buffer[4096];
    ssize_t n;
    while ((n = read(master, buffer, sizeof buffer)) > 0) result.sent.append(buffer, static_cast<std::size_t>(n));
    close(master);
    int status = 0;
    waitpid(pid, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::vector<std::string> SplitAtReturns(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find('\r', from)) != std::string::npos; from = at + 1)
        parts.push_back(text.substr(from, at - from));
    parts.push_back(text.substr(from));
    return parts;
}

TEST(ProgressOnTerminal, OneLineRedrawnInPlaceAtTheTerminalsWidth) {
#ifdef LUMETTA_CONVERT_UNDER_EMULATOR
    GTEST_SKIP() << "the program is started directly here, which only the build machine's own programs can be";
#endif
    TempDir dir;
    const std::string input =
        dir.File("Episode 07 - The long night of the very long file name, part one.srt");
    std::string srt;
    for (int i = 0; i < 20000; ++i) srt += "1\r\n00:00:01,000 --> 00:00:02,000\r\nSome text, and more of it\r\n\r\n";
    WriteBytes(input, srt);

    const struct {
        unsigned short reported;    // by the terminal; 0: none
        const char* columnsVariable;
        int width;                  // what the bar must stay within
        const char* locale = "C.UTF-8";
    } cases[] = {{40, nullptr, 40}, {80, nullptr, 80}, {80, "30", 80}, {0, "50", 50}, {0, nullptr, 80},
                 {60, nullptr, 60, "C"}, {60, nullptr, 60, "en_US.ISO-8859-1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "terminal " << c.reported << ", COLUMNS "
                                        << (c.columnsVariable ? c.columnsVariable : "unset") << ", " << c.locale);
        OnTerminal run = RunOnTerminal(c.reported, c.columnsVariable, c.locale, {"-o", dir.File("out.sub"), input});
        const bool utf8 = std::string(c.locale).find("UTF-8") != std::string::npos;
        ASSERT_EQ(run.status, 0) << run.sent;
        EXPECT_EQ(run.sent.find('\n'), std::string::npos) << "a line was ended: " << run.sent;

        // "\rBAR\rBAR...\r    \r": each bar drawn over the last, then blanked.
        std::vector<std::string> parts = SplitAtReturns(run.sent);
        ASSERT_GE(parts.size(), 4u) << run.sent;
        EXPECT_EQ(parts.front(), "");
        EXPECT_EQ(parts.back(), "");
        const std::string& blank = parts[parts.size() - 2];
        EXPECT_EQ(blank.find_first_not_of(' '), std::string::npos) << blank;
        int last = -1;
        for (std::size_t i = 1; i + 2 < parts.size(); ++i) {
            const std::string& bar = parts[i];
            EXPECT_LT(TextColumns(bar, utf8), c.width) << bar;
            EXPECT_EQ(bar.rfind(utf8 ? "\xE2\x80\xA6" : "...", 0), 0u) << "the name shortened from the left: " << bar;
            EXPECT_NE(bar.find("part one.srt ["), std::string::npos) << bar;
            int percent = std::atoi(bar.substr(bar.size() - 4, 3).c_str());
            EXPECT_GT(percent, last) << "went back: " << bar;
            last = percent;
        }
        EXPECT_EQ(last, 100);
        EXPECT_GE(blank.size(), TextColumns(parts[parts.size() - 3]));
    }
}

// Typed at a terminal, a missing INPUT is only that: no hint at reading
// standard input, which would wait for typing.
TEST(ProgressOnTerminal, MissingInputWithoutTheHintOfAPipe) {
#ifdef LUMETTA_CONVERT_UNDER_EMULATOR
    GTEST_SKIP() << "the program is started directly here, which only the build machine's own programs can be";
#endif
    OnTerminal run = RunOnTerminal(80, nullptr, "C.UTF-8", {"-r", "25"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.sent, "lumetta-convert: missing INPUT\r\nTry 'lumetta-convert --help' for more information.\r\n");
}

}  // namespace
