// What an .srt line is by its content, for the reading that tells lines
// apart by what they hold rather than by their place in the record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "ascii_digit.h"
#include "frames/subtitle_frames.h"  // SubtitleTimes
#include "srt/time_line.h"              // ReadUsualTimeLine

bool IsBlankLineByScan(std::string_view line);
bool IsCounterLineByScan(std::string_view line);

constexpr bool IsSpaceOrTab(char c) { return c == ' ' || c == '\t'; }

// A space, a tab, the first byte of a UTF-8 no-break space or the 8-bit
// one (0xA0 in the Western code pages): what a blank line's first byte is.
constexpr bool MayStartBlank(char c) { return IsSpaceOrTab(c) || c == '\xC2' || c == '\xA0'; }

// Empty, or only spaces, tabs and no-break spaces (UTF-8 C2 A0, or a lone
// A0 byte, which in UTF-8 text is no character at all). Inline, as
// it is asked of every text line: most are told by their first byte.
inline bool IsBlankLine(std::string_view line) {
    if (line.empty()) return true;
    if (!MayStartBlank(line[0])) return false;
    return IsBlankLineByScan(line);
}

// Whether every byte of `word` is an ASCII digit, all bytes at once: a
// digit XOR '0' is 0 to 9, and adding 0x76 then sets the top bit of a byte
// that is 10 or more (a carry out of such a byte only marks bytes that
// would fail anyway).
template <class Word>
constexpr bool AllBytesDigits(Word word) {
    constexpr Word kOnes = static_cast<Word>(~Word{0}) / 0xFF;  // 0x01 in every byte
    const Word x = word ^ (kOnes * 0x30);
    return (((x + kOnes * 0x76) | x) & (kOnes * 0x80)) == 0;
}

// Whether a line of 1 to 16 bytes is digits alone, in two overlapping
// words read within the line, so that the usual counter takes no loop.
// Earns (callgrind, -r 25, bench/make_srt.cpp's files, by content) 76.7M ->
// 73.7M instructions on 10 MiB, 703K -> 696K on 50 KB, over the loop of
// IsCounterLine; SrtLineKinds.ShortCounterLinesByteByByte holds the two alike.
inline bool IsShortDigitLine(std::string_view line) {
    const char* p = line.data();
    const std::size_t n = line.size();
    if (n >= 8) {
        std::uint64_t first, last;
        std::memcpy(&first, p, 8);
        std::memcpy(&last, p + n - 8, 8);
        return AllBytesDigits(first) && AllBytesDigits(last);
    }
    if (n >= 4) {
        std::uint32_t first, last;
        std::memcpy(&first, p, 4);
        std::memcpy(&last, p + n - 4, 4);
        return AllBytesDigits(first) && AllBytesDigits(last);
    }
    return IsDigit(p[0]) && IsDigit(p[n / 2]) && IsDigit(p[n - 1]);
}

// Digits only, spaces and tabs around them allowed. Inline for the usual
// counter, which is digits alone.
inline bool IsCounterLine(std::string_view line) {
    if (line.empty()) return false;
    if (line.size() <= 16) return IsShortDigitLine(line) || IsCounterLineByScan(line);
    for (char c : line)
        if (!IsDigit(c)) return IsCounterLineByScan(line);
    return true;
}

// The number a counter line holds, the blanks around it left out;
// UINT64_MAX for one of more than 19 digits (any 19 fit in 64 bits). Asked
// of every record's counter, so no division.
inline std::uint64_t CounterValue(std::string_view line) {
    std::uint64_t value = 0;
    int digits = 0;
    for (char c : line) {
        if (!IsDigit(c)) continue;
        if (++digits > 19) return UINT64_MAX;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return value;
}

// How a time line by content was written, where it is not the usual
// "HH:MM:SS,mmm --> HH:MM:SS,mmm": one bit per kind of slip, each read as
// what it surely means.
enum TimeSlip : unsigned {
    kArrowSlip = 1,         // an arrow other than "-->" (time_arrow.h), or one without a blank each side
    kSeparatorSlip = 2,     // ".", ";" or ":" before the milliseconds
    kWidthSlip = 4,         // minutes or seconds not of two digits, milliseconds not of three
    kNoHoursSlip = 8,       // minutes and seconds only
    kNoMillisecondsSlip = 16,  // no milliseconds after the seconds
    kLetterOSlip = 32,      // the letter O in place of a digit 0
    kSpaceSlip = 64,        // blanks after a separator ("00: 00: 01,000")
    kShortEndSlip = 128,    // an end without the hours its start has ("00:03:20 --> 03:22")
};
inline constexpr unsigned kTimeSlipKinds = 8;

enum class TimeShape {
    None,        // no time line
    Usual,       // "H:MM:SS,mmm --> H:MM:SS,mmm" as ReadUsualTimeLine takes it
    Other,       // a time line written otherwise, read (its slips told)
    Unreadable,  // shaped like a time line (two times and an arrow), but its times do not read
};

// A time line: two times with an arrow (time_arrow.h) between them and
// nothing else. A time is an optional minus (the whole time before zero),
// two or three fields of digits separated by ":" (minutes and seconds, or
// hours, minutes and seconds), then optionally ",", "." or ";" and the
// milliseconds; or four fields, of which the last are the milliseconds.
// Blanks may follow each separator. Up to three digits of milliseconds are
// the milliseconds as written (",08" is 8); more are a finer fraction, of
// which the whole milliseconds are kept (",4567" is 456). An end with
// fewer fields than its start takes the start's hours. Blanks may stand
// around the line and the arrow; what follows the end time after a blank
// is ignored. The letter O (either case) may stand for a digit 0. The
// times are stored for Usual and Other only, with the slips for Other.
// The one entry for every reader by content; inline for the usual line,
// which has no slips (`slips` is set for Other only).
TimeShape ReadOtherTimeLine(std::string_view line, SubtitleTimes& times, unsigned& slips);
inline TimeShape ReadTimeLineByContent(std::string_view line, SubtitleTimes& times, unsigned& slips) {
    if (ReadUsualTimeLine(line, times.whole)) [[likely]] {
        times.negative = 0;
        return TimeShape::Usual;
    }
    return ReadOtherTimeLine(line, times, slips);
}
// Whether the line is a time line, read or not: never a text line.
inline bool IsTimeLineByContent(std::string_view line) {
    SubtitleTimes unused;
    unsigned slips = 0;
    return ReadTimeLineByContent(line, unused, slips) != TimeShape::None;
}

// Whether the line holds an arrow (time_arrow.h) anywhere.
bool HoldsArrow(std::string_view line);

// Whether a line whose first character that is not a space or tab, at
// `at`, is neither a digit nor blank may yet be a time line: one of a
// time before zero, or with a digit 0 mistyped as O ("-00:", "O0:",
// "OO:"), and with an arrow somewhere.
inline bool MayStartOddTime(std::string_view line, std::size_t at) {
    const char c = line[at];
    if (c != '-' && c != 'O' && c != 'o') return false;
    const char next = at + 1 < line.size() ? line[at + 1] : ' ';
    return (IsDigit(next) || next == 'O' || next == 'o' || next == ':') && HoldsArrow(line);
}

// The UTF-8 byte-order mark, which at the start of a line after the first
// tells of another file joined to this one.
inline constexpr std::string_view kMark = "\xEF\xBB\xBF";
inline bool StartsWithMark(std::string_view line) { return line.starts_with(kMark); }

// A line that can be nothing but text: it begins with a byte that is
// neither white space (nor the first of a no-break space) nor a digit, and
// is no time line written oddly nor a line after a byte-order mark.
// Told by a table of first bytes, as it is asked of every text line: true
// where a line that begins with the byte is text, whatever follows.
struct PlainTextStarts {
    bool plain[256];
    constexpr PlainTextStarts() : plain() {
        for (int c = 0; c < 256; ++c) {
            const char b = static_cast<char>(c);
            plain[c] = !MayStartBlank(b) && !IsDigit(b) && b != '-' && b != 'O' && b != 'o' && b != kMark[0];
        }
    }
};
inline constexpr PlainTextStarts kPlainTextStarts;
inline bool IsPlainTextLine(std::string_view line) {
    if (line.empty()) return false;
    if (kPlainTextStarts.plain[static_cast<unsigned char>(line[0])]) return true;
    return !MayStartBlank(line[0]) && !IsDigit(line[0]) && !MayStartOddTime(line, 0) && !StartsWithMark(line);
}

// Whether the line could be a counter or a time line at all: its first
// character that is not a space or tab is a digit, or may start an odd
// time in a line with an arrow. Most text lines are told apart by this
// alone.
inline bool MayBeCounterOrTime(std::string_view line) {
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (IsSpaceOrTab(line[i])) continue;
        return IsDigit(line[i]) || MayStartOddTime(line, i);
    }
    return false;
}
