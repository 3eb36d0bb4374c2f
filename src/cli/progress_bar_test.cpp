#include "progress_bar.h"

#include <gtest/gtest.h>

namespace {

TEST(ProgressLine, KeepsTheUsualLineWhereItFits) {
    EXPECT_EQ(ProgressLine("a.srt", 0, 80), "a.srt [                              ]   0%");
    EXPECT_EQ(ProgressLine("a.srt", 50, 80), "a.srt [###############               ]  50%");
    EXPECT_EQ(ProgressLine("a.srt", 100, 80), "a.srt [##############################] 100%");
}

TEST(ProgressLine, NeverReachesTheLastColumns) {
    const std::string longName = "/home/someone/Videos/Series/Season 01/Episode 07 - The long night.srt";
    const std::string wide = "\xE6\x98\xA0\xE7\x94\xBB\xE3\x81\xAE\xE5\xAD\x97\xE5\xB9\x95.srt";  // 映画の字幕.srt
    for (const std::string& name : {std::string("a.srt"), longName, wide, std::string(300, 'x'),
                                    std::string("\xFF\xFE\x80") + longName}) {
        for (int columns : {1, 5, 12, 20, 21, 22, 30, 40, 46, 80, 200}) {
            for (int percent : {0, 7, 100}) {
                std::string line = ProgressLine(name, percent, columns);
                EXPECT_LE(TextColumns(line), std::max(columns - 3, 0)) << name << " at " << columns;
            }
        }
    }
    // Shortened from the left, so the file's own name stays in sight.
    std::string at40 = ProgressLine(longName, 42, 40);
    EXPECT_EQ(at40, "\xE2\x80\xA6The long night.srt [####      ]  42%");
    EXPECT_EQ(ProgressLine(wide, 100, 28), "\xE2\x80\xA6\xE5\xB9\x95.srt [##########] 100%");
    EXPECT_EQ(ProgressLine(longName, 100, 21), "100%");
    EXPECT_EQ(ProgressLine(longName, 100, 6), "");
}

// Where the terminal does not take UTF-8, each byte is a column and the
// ellipsis three dots.
TEST(ProgressLine, ShortensWithDotsWhereTheTerminalTakesNoUtf8) {
    const std::string longName = "/home/someone/Videos/Series/Season 01/Episode 07 - The long night.srt";
    EXPECT_EQ(ProgressLine(longName, 42, 40, false), "...e long night.srt [####      ]  42%");
    EXPECT_EQ(ProgressLine("a.srt", 50, 80, false), "a.srt [###############               ]  50%");
    const std::string accented = std::string(40, 'x') + "\xC3\xA9t\xC3\xA9.srt";  // "été" as 5 bytes
    EXPECT_EQ(ProgressLine(accented, 100, 32, false), "...\xA9t\xC3\xA9.srt [##########] 100%");
    for (int columns : {1, 5, 12, 20, 21, 22, 23, 24, 30, 40, 80}) {
        std::string line = ProgressLine(accented, 7, columns, false);
        EXPECT_LE(TextColumns(line, false), std::max(columns - 3, 0)) << columns;
        EXPECT_EQ(line.find("\xE2\x80\xA6"), std::string::npos) << columns;
    }
    EXPECT_EQ(TextColumns("\xE2\x80\xA6x", false), 4);
}

TEST(TextColumns, CountsCharactersNotBytes) {
    EXPECT_EQ(TextColumns("abc"), 3);
    EXPECT_EQ(TextColumns("\xE2\x80\xA6x"), 2);                // … is one column
    EXPECT_EQ(TextColumns("\xE6\x98\xA0x"), 3);                // 映 is two
    EXPECT_EQ(TextColumns("\xC3"), 1);                         // a cut character, shown as one
    EXPECT_EQ(TextColumns("\xE2\x80x"), 3);
}

}  // namespace
