// The progress of one conversion as a bar on a terminal: one line, redrawn
// in place.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// The bar's line for `columns` terminal columns: "NAME [####    ]  42%",
// never as wide as the terminal, so that it never wraps. The bar narrows
// first, then the name is shortened from the left, behind "…" on a terminal
// that takes UTF-8, behind "..." byte by byte on any other.
std::string ProgressLine(const std::string& name, std::int32_t percent, int columns, bool utf8 = true);

// Columns a text takes on a terminal: UTF-8 characters counted one by one,
// the wide East Asian ones as two; any other byte as one. Every byte as one
// on a terminal that does not take UTF-8.
int TextColumns(const std::string& text, bool utf8 = true);

class ProgressBar {
public:
    // `name` as it should appear (already quoted); `terminal` is open on a
    // terminal.
    ProgressBar(std::FILE* terminal, std::string name);
    ~ProgressBar() { Clear(); }
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    // Never goes back: a conversion ends by resetting its progress to 0,
    // which is no news to someone who saw it reach 100.
    void Show(std::int32_t percent);
    // Blanks the line and returns to its start, for a message or the prompt.
    void Clear();

private:
    std::FILE* terminal_;
    std::string name_;
    bool utf8_;
    std::int32_t shown_ = -1;
    int drawnColumns_ = 0;
};
