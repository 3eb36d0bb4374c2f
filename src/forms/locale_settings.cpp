#include "locale_settings.h"

namespace {
char separator = '.';
}

char DecimalSeparator() { return separator; }

void SetDecimalSeparator(char value) { separator = value; }

char DecimalSeparatorFromText(const std::string& text) {
    if (text.size() != 1 || text[0] == '\0') return '.';
    return text[0];
}
