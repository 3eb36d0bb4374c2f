// Well-formed .srt files, and such a file with one slip of a real file's
// kind put into one record (WithSlip), for the tests and fuzz targets that
// hold the readings to each other on them. Well formed: every record is a
// counter line of digits, a time line of the usual shape, one or more text
// lines that are neither blank nor time lines, and one empty line (the
// last may be missing); LF or CR LF line ends; a UTF-8 byte-order mark
// allowed; no CR elsewhere, no NUL and no Ctrl-Z.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "srt/srt_line_kinds.h"
#include "srt/time_line.h"

// What a well-formed file holds next, line by line; Broken once it is not
// well formed.
enum class WellFormedNext { Counter, Time, FirstText, Text, Broken };

inline WellFormedNext AfterLine(std::string_view line, WellFormedNext expected) {
    WholeTimeFields whole;
    switch (expected) {
        case WellFormedNext::Counter:
            return line.empty() || line.find_first_not_of("0123456789") != std::string_view::npos
                       ? WellFormedNext::Broken
                       : WellFormedNext::Time;
        case WellFormedNext::Time:
            return ReadUsualTimeLine(line, whole) ? WellFormedNext::FirstText : WellFormedNext::Broken;
        case WellFormedNext::FirstText:
        case WellFormedNext::Text:
            if (line.empty() && expected == WellFormedNext::Text) return WellFormedNext::Counter;
            return IsBlankLine(line) || IsTimeLineByContent(line) ? WellFormedNext::Broken : WellFormedNext::Text;
        case WellFormedNext::Broken: break;
    }
    return WellFormedNext::Broken;
}

// By the definition above, line by line.
inline bool IsWellFormedSrt(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    if (text.empty()) return false;
    WellFormedNext expected = WellFormedNext::Counter;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t lf = text.find('\n', at);
        std::string_view line = text.substr(at, lf == std::string_view::npos ? std::string_view::npos : lf - at);
        at = lf == std::string_view::npos ? text.size() : lf + 1;
        if (line.ends_with('\r') && lf != std::string_view::npos) line.remove_suffix(1);
        if (line.find_first_of(std::string_view("\r\x1a\0", 3)) != std::string_view::npos) return false;
        expected = AfterLine(line, expected);
        if (expected == WellFormedNext::Broken) return false;
    }
    return expected == WellFormedNext::Counter || expected == WellFormedNext::Text;
}

// A well-formed file made from a stream of bytes (`next` gives one byte
// at a time, 0 once they run out), so that a fuzzer's input and a seeded
// generator both serve.
template <class NextByte>
std::string BuildWellFormedSrt(NextByte next) {
    std::string srt;
    if (next() % 8 == 0) srt += "\xEF\xBB\xBF";
    const int records = 1 + next() % 24;
    const bool crLf = next() % 2 == 0;
    auto end = [&] { srt += crLf || next() % 16 == 0 ? "\r\n" : "\n"; };
    std::uint32_t ms = next() * 997u;
    for (int r = 0; r < records; ++r) {
        srt += std::to_string(next() % 4 == 0 ? next() * 1000 + r : r + 1);
        end();
        const int hourDigits = 1 + next() % 4 / 3;  // 1 or 2, now and then more
        const std::uint32_t start = ms + next() * 37u;
        const std::uint32_t stop = start + next() * 41u;
        ms = stop;
        char line[96];
        auto clock = [&](std::uint32_t t, char* out) {
            return std::snprintf(out, 40, "%0*u:%02u:%02u,%03u", hourDigits, t / 3600000 % 10000, t / 60000 % 60,
                                 t / 1000 % 60, t % 1000);
        };
        int n = clock(start, line);
        n += std::snprintf(line + n, 8, " --> ");
        clock(stop, line + n);
        srt += line;
        if (next() % 8 == 0) srt += "  X1:100 X2:600 Y1:40 Y2:80";
        end();
        const int lines = 1 + next() % 3;
        for (int l = 0; l < lines; ++l) {
            std::string text;
            const int length = 1 + next() % 40;
            static const char kPieces[][4] = {"a", "b", "Z", " ", "7", "0", ":", ",", "-", ">", "|", "{",
                                              "}", "<", "i", ".", "\t", "\xC3\xA9", "\xC2\xA0"};
            for (int c = 0; c < length; ++c) {
                const std::uint8_t pick = next() % (sizeof kPieces / sizeof *kPieces);
                text += kPieces[pick];
            }
            if (IsBlankLine(text) || IsTimeLineByContent(text)) text = "x" + text;
            srt += text;
            end();
        }
        if (r + 1 < records || next() % 2 == 0) end();
    }
    return srt;
}

// One slip of a kind found in real files, put into one record of a
// well-formed file: the reading by content reads every other record as
// before, and the slipped one as it surely means or with a note naming one
// of its lines.
enum class SrtSlip {
    Arrow, Separator, Widths, NoHours, LetterO, StartBeforeZero, EndBeforeZero, BeyondLastFrame,
    UnreadableTime, LoneCrInText, NulInText, NumberLineInText, CrOnlyRecord, NoBlankLineAfter,
    LabelLine, NoBreakSpaceBlank,
};
inline constexpr int kSrtSlips = 16;

struct SlippedSrt {
    std::string text;
    std::size_t record = 0;          // the record slipped, from 0
    std::int64_t firstLine = 0;      // its lines in the slipped text, from 1
    std::int64_t lastLine = 0;       // (the line after its text included)
};

// A well-formed file as its records, each its lines without line ends.
struct SrtRecords {
    std::string mark;  // the UTF-8 byte-order mark, when the file has one
    bool crLf = false;
    std::vector<std::vector<std::string>> records;
};

inline SrtRecords RecordsOf(const std::string& srt) {
    SrtRecords out;
    std::string_view text = srt;
    if (text.starts_with("\xEF\xBB\xBF")) {
        out.mark = "\xEF\xBB\xBF";
        text.remove_prefix(3);
    }
    out.records.resize(1);
    out.crLf = text.find("\r\n") != std::string_view::npos;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t lf = text.find('\n', at);
        std::string_view line = text.substr(at, lf == std::string_view::npos ? std::string_view::npos : lf - at);
        at = lf == std::string_view::npos ? text.size() : lf + 1;
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (line.empty()) {
            out.records.emplace_back();
        } else {
            out.records.back().emplace_back(line);
        }
    }
    if (out.records.back().empty()) out.records.pop_back();
    return out;
}

// A slip of the time line; false when `slip` is of another kind.
inline bool SlipTimeLine(std::string& time, SrtSlip slip, std::uint32_t variant) {
    switch (slip) {
        case SrtSlip::Arrow: {
            static const char* const kArrows[] = {" -> ", " - > ", " -- > ", "-->", "  --->  "};
            time.replace(time.find(" --> "), 5, kArrows[variant % 5]);
            return true;
        }
        case SrtSlip::Separator: time[time.rfind(',')] = ".;:"[variant % 3]; return true;
        case SrtSlip::Widths: time.insert(time.find(':') + 1, 1, '0'); return true;
        case SrtSlip::NoHours:
            if (time.starts_with("00:") && time.find(" --> 00:") != std::string::npos) {
                time.erase(0, 3);
                time.erase(time.find(" --> ") + 5, 3);
            }
            return true;
        case SrtSlip::LetterO: {
            const std::size_t zero = time.find('0');
            if (zero != std::string::npos && zero < time.find(" -->")) time[zero] = 'O';
            return true;
        }
        case SrtSlip::StartBeforeZero: time.insert(0, 1, '-'); return true;
        case SrtSlip::EndBeforeZero:
            time = '-' + time.substr(0, time.find(" --> ")) + " --> -" + time.substr(time.find(" --> ") + 5);
            return true;
        case SrtSlip::BeyondLastFrame: time.insert(0, "3000000"); return true;
        case SrtSlip::UnreadableTime: time.insert(time.find(','), ":5:5"); return true;
        default: return false;
    }
}

// The line ends of the slipped record: `end` after each of its lines,
// `afterRecord` in place of the empty line after it.
struct SlippedEnds {
    std::string end;
    std::string afterRecord;
};

// A slip of the record's other lines or of its line ends.
inline void SlipRecord(std::vector<std::string>& r, SrtSlip slip, std::uint32_t variant, SlippedEnds& ends) {
    switch (slip) {
        case SrtSlip::LoneCrInText: r.back() += "\rtail"; break;
        case SrtSlip::NulInText: r.back().insert(r.back().size() / 2, 1, '\0'); break;
        case SrtSlip::NumberLineInText:  // a number after a blank line inside the text
            r.push_back("");
            r.push_back(std::to_string(variant % 3 + 1));
            break;
        case SrtSlip::CrOnlyRecord:
            ends.end.assign(1, '\r');
            ends.afterRecord.assign(1, '\r');
            break;
        case SrtSlip::NoBlankLineAfter: ends.afterRecord.clear(); break;
        case SrtSlip::LabelLine: r.insert(r.begin() + 1, "Subtitles"); break;
        case SrtSlip::NoBreakSpaceBlank: ends.afterRecord = "\xA0" + ends.end; break;
        default: break;
    }
}

// The records written back, the one `out.record` with its slipped ends;
// `out`'s lines of that record counted on the way.
inline void JoinRecords(const SrtRecords& in, const SlippedEnds& ends, SlippedSrt& out) {
    out.text = in.mark;
    std::int64_t line = 1;
    const std::string usualEnd = in.crLf ? "\r\n" : "\n";
    for (std::size_t i = 0; i < in.records.size(); ++i) {
        const bool slipped = i == out.record;
        if (slipped) out.firstLine = line;
        for (const std::string& l : in.records[i]) {
            out.text += l + (slipped ? ends.end : usualEnd);
            ++line;
        }
        if (slipped) out.lastLine = line;
        if (i + 1 < in.records.size()) {
            out.text += slipped ? ends.afterRecord : usualEnd;
            if (!(slipped && ends.afterRecord.empty())) ++line;
        }
    }
}

// `srt` well formed; `pick` chooses the record and the variant.
inline SlippedSrt WithSlip(const std::string& srt, SrtSlip slip, std::uint32_t pick) {
    SrtRecords records = RecordsOf(srt);
    SlippedSrt out;
    out.record = pick % records.records.size();
    std::vector<std::string>& r = records.records[out.record];
    const std::uint32_t variant = pick / 7;
    const std::string usualEnd = records.crLf ? "\r\n" : "\n";
    SlippedEnds ends{usualEnd, usualEnd};
    if (!SlipTimeLine(r[1], slip, variant)) SlipRecord(r, slip, variant, ends);
    JoinRecords(records, ends, out);
    return out;
}
