#include "progress_bar.h"

#include <algorithm>
#include <vector>

#include "terminal.h"

namespace {

// The bar's parts around the name and the bar itself: " [", "] ", " 42%".
constexpr int kFixedColumns = 8;
constexpr int kWidestBar = 30;
constexpr int kNarrowestBar = 10;
// Columns kept free at the right: the last one, which would wrap on some
// terminals, and two for the "^C" a terminal echoes on an interrupt.
constexpr int kKeptFree = 3;
const std::string& Ellipsis(bool utf8) {
    static const std::string unicode = "\xE2\x80\xA6", plain = "...";  // "…" and "..."
    return utf8 ? unicode : plain;
}

// The length of the UTF-8 character at `at`; 1 for a byte that starts none
// (a terminal shows one replacement character for it), and for every byte
// where the terminal does not take UTF-8.
std::size_t CharacterLength(const std::string& text, std::size_t at, bool utf8) {
    if (!utf8) return 1;
    unsigned char lead = static_cast<unsigned char>(text[at]);
    std::size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF8 ? 4 : 1;
    if (at + length > text.size()) return 1;
    for (std::size_t i = at + 1; i < at + length; ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return 1;
    return length;
}

bool IsWide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF && c != 0x303F) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
           (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1F64F) ||
           (c >= 0x1F900 && c <= 0x1F9FF) || (c >= 0x20000 && c <= 0x3FFFD);
}

// Columns of the one character that `text` holds at [begin, end); a lone
// byte takes one.
int CharacterColumns(const std::string& text, std::size_t begin, std::size_t end) {
    unsigned char lead = static_cast<unsigned char>(text[begin]);
    std::size_t length = end - begin;
    if (lead < 0xC0 || length < 2) return 1;
    char32_t c = lead & (lead >= 0xF0 ? 0x07 : lead >= 0xE0 ? 0x0F : 0x1F);
    for (std::size_t i = begin + 1; i < end; ++i) c = (c << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
    return IsWide(c) ? 2 : 1;
}

// Where the characters of `text` start, and its length at the end.
std::vector<std::size_t> CharacterStarts(const std::string& text, bool utf8) {
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < text.size(); i += CharacterLength(text, i, utf8)) starts.push_back(i);
    starts.push_back(text.size());
    return starts;
}

// The end of `name` that fits in `columns`, behind the ellipsis.
std::string ShortenFromLeft(const std::string& name, int columns, bool utf8) {
    const std::string& ellipsis = Ellipsis(utf8);
    std::vector<std::size_t> starts = CharacterStarts(name, utf8);
    int used = TextColumns(ellipsis, utf8);
    std::size_t keep = name.size();
    for (std::size_t i = starts.size() - 1; i > 0; --i) {
        int width = CharacterColumns(name, starts[i - 1], starts[i]);
        if (used + width > columns) break;
        used += width;
        keep = starts[i - 1];
    }
    return ellipsis + name.substr(keep);
}

std::string Percentage(std::int32_t percent) {
    char text[16];
    std::snprintf(text, sizeof text, "%3d%%", static_cast<int>(percent));
    return text;
}

}  // namespace

int TextColumns(const std::string& text, bool utf8) {
    std::vector<std::size_t> starts = CharacterStarts(text, utf8);
    int columns = 0;
    for (std::size_t i = 0; i + 1 < starts.size(); ++i) columns += CharacterColumns(text, starts[i], starts[i + 1]);
    return columns;
}

std::string ProgressLine(const std::string& name, std::int32_t percent, int columns, bool utf8) {
    percent = std::clamp<std::int32_t>(percent, 0, 100);
    const int room = columns - kKeptFree;
    const int nameColumns = TextColumns(name, utf8);
    int barWidth = std::min(kWidestBar, room - kFixedColumns - nameColumns);
    std::string shownName = name;
    if (barWidth < kNarrowestBar) {
        barWidth = kNarrowestBar;
        int nameRoom = room - kFixedColumns - barWidth;
        // Too narrow for a bar beside even a bit of the name: the figure alone.
        if (nameRoom <= TextColumns(Ellipsis(utf8), utf8)) return room >= 4 ? Percentage(percent) : std::string();
        shownName = ShortenFromLeft(name, nameRoom, utf8);
    }
    int filled = percent * barWidth / 100;
    return shownName + " [" + std::string(filled, '#') + std::string(barWidth - filled, ' ') + "] " +
           Percentage(percent);
}

ProgressBar::ProgressBar(std::FILE* terminal, std::string name)
    : terminal_(terminal), name_(std::move(name)), utf8_(TerminalTakesUtf8()) {}

void ProgressBar::Show(std::int32_t percent) {
    if (percent <= shown_) return;
    shown_ = percent;
    std::string line = ProgressLine(name_, percent, TerminalColumns(terminal_), utf8_);
    drawnColumns_ = std::max(drawnColumns_, TextColumns(line, utf8_));
    std::fprintf(terminal_, "\r%s", line.c_str());
    std::fflush(terminal_);
}

// Spaces rather than an erase sequence: every terminal and console knows them.
void ProgressBar::Clear() {
    if (drawnColumns_ == 0) return;
    int blank = std::min(drawnColumns_ + kKeptFree - 1, TerminalColumns(terminal_) - 1);
    std::fprintf(terminal_, "\r%s\r", std::string(std::max(blank, 0), ' ').c_str());
    std::fflush(terminal_);
    drawnColumns_ = 0;
}
