#include <sys/ioctl.h>
#include <unistd.h>

#include "terminal.h"

bool IsTerminal(std::FILE* stream) { return isatty(fileno(stream)) == 1; }

int ReportedTerminalColumns(std::FILE* stream) {
    struct winsize size {};
    if (ioctl(fileno(stream), TIOCGWINSZ, &size) != 0) return 0;
    return size.ws_col;
}
