#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "terminal.h"

bool IsTerminal(std::FILE* stream) { return isatty(fileno(stream)) == 1; }

int ReportedTerminalColumns(std::FILE* stream) {
    struct winsize size {};
    if (ioctl(fileno(stream), TIOCGWINSZ, &size) != 0) return 0;
    return size.ws_col;
}

// The program sets no locale of its own, so the environment is asked.
bool TerminalTakesUtf8() {
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (!value || !*value) continue;
        std::string name = value;
        for (char& c : name) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        return name.find("utf-8") != std::string::npos || name.find("utf8") != std::string::npos;
    }
    return false;
}
