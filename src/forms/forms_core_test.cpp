/*
 * Checks three pure helpers against tables of inputs and expected results; each failure message
 * names the input that failed.
 */
#include <gtest/gtest.h>

#include "application.h"
#include "dialogs.h"
#include "locale_settings.h"

// The boundary is the full stop itself. '.' and every lower code, such as ')', '-', a blank or a
// line end, is left alone, while '/' and above get one; an empty message stays empty.
TEST(ErrorBoxText, AddsAFullStopOnlyAfterCodesAbove0x2E) {
    const struct {
        std::string message, shown;
    } cases[] = {
        {"'x' is not a valid floating point value", "'x' is not a valid floating point value."},
        {"ends in a digit 7", "ends in a digit 7."},
        {"ends in a bracket]", "ends in a bracket]."},
        {"ends with /", "ends with /."},  // 0x2F, the first code that gets one
        {"already ends.", "already ends."},
        {"ends in a parenthesis)", "ends in a parenthesis)"},
        {"ends in a dash-", "ends in a dash-"},
        {"ends in a blank ", "ends in a blank "},
        {"ends in a line end\n", "ends in a line end\n"},
        {"", ""},
        {"\xE9", "\xE9."},  // an 8-bit letter is above the full stop too
    };
    for (const auto& c : cases) EXPECT_EQ(ErrorBoxText(c.message), c.shown) << c.message;
}

// The cases expect a text of exactly one byte to be taken, except NUL, which falls back to the
// full stop. Longer or empty texts give '.'.
TEST(DecimalSeparatorFromText, TakesOneByteElseTheFullStop) {
    const struct {
        std::string text;
        char separator;
    } cases[] = {
        {",", ','}, {".", '.'}, {"", '.'}, {"\xD9\xAB", '.'} /* U+066B */, {",,", '.'},
        {std::string(1, '\0'), '.'},
    };
    for (const auto& c : cases) EXPECT_EQ(DecimalSeparatorFromText(c.text), c.separator) << c.text;
}

TEST(ParseFilter, PairsDescriptionsWithPatterns) {
    EXPECT_EQ(ParseFilter("Lumetta Files (*.srt)|*.srt|All files (*.*)|*.*"),
              (std::vector<TFilterEntry>{{"Lumetta Files (*.srt)", "*.srt"},
                                         {"All files (*.*)", "*.*"}}));
    // Several patterns joined by ';' stay together in one entry.
    EXPECT_EQ(ParseFilter("Subtitles|*.srt;*.sub"),
              (std::vector<TFilterEntry>{{"Subtitles", "*.srt;*.sub"}}));
    EXPECT_EQ(ParseFilter("Text|*.txt|Dangling"), (std::vector<TFilterEntry>{{"Text", "*.txt"}}));
    EXPECT_TRUE(ParseFilter("").empty());
}
