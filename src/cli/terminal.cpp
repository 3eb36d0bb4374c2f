#include "terminal.h"

#include <cstdlib>

int TerminalColumns(std::FILE* stream) {
    if (int reported = ReportedTerminalColumns(stream); reported > 0) return reported;
    if (const char* columns = std::getenv("COLUMNS")) {
        char* end = nullptr;
        long value = std::strtol(columns, &end, 10);
        if (end != columns && *end == '\0' && value > 0 && value < 100000) return static_cast<int>(value);
    }
    return 80;
}
