#include "microdvd/markup_filter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// The subtitle's lines through one filter, as they would be joined by "|".
std::string Rewrite(MarkupFilter& filter, const Lines& lines) {
    filter.BeginSubtitle();
    std::string joined, out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        out = "left over";  // the filter clears it
        filter.RewriteLine(lines[i], out);
        joined += (i ? "|" : "") + out;
    }
    return joined;
}

TEST(MarkupFilter, RewritesTheSubtitlesLineByLine) {
    const struct {
        Lines lines;
        const char* expected;
    } cases[] = {
        {{"<i>Where are you</i>", "going?"}, "{y:i}Where are you|going?"},
        {{"<b><i>Stop!</i></b>"}, "{y:b,i}Stop!"},
        {{"<font color=\"#FF0000\">Red</font>"}, "{c:$0000FF}Red"},
        {{"plain", "text"}, "plain|text"},
        {{""}, ""},
        // Carried from line to line until closed; opened anywhere on the line.
        {{"<i>one", "two</i>", "three"}, "{y:i}one|{y:i}two|three"},
        {{"say <u>this</u>", "and <s>that"}, "{y:u}say this|{y:s}and that"},
        {{"<s><u><i><b>all"}, "{y:b,i,u,s}all"},
        // Nesting: the outer style stays on after the inner one closes.
        {{"<i>a <i>b</i> c", "d</i>", "e"}, "{y:i}a b c|{y:i}d|e"},
        {{"<font color=#00ff00>green <font color=\"#0000FF\">blue</font>", "green again</font>", "none"},
         "{c:$00FF00}green blue|{c:$00FF00}green again|none"},
        {{"<i><font color=\"#123456\">x", "y</font></i>"}, "{y:i}{c:$563412}x|{y:i}{c:$563412}y"},
        {{"a <font color=\"#FF0000\">b</font> <font color=\"#0000FF\">c</font>"}, "{c:$0000FF}a b c"},
        // Any letter case.
        {{"<I>loud</I> <B>and</b>", "<FONT COLOR=\"#abcdef\">x</FONT>"}, "{y:b,i}loud and|{c:$EFCDAB}x"},
        // Stray closing tags are taken out and change nothing.
        {{"</i>no</b> style</font>"}, "no style"},
        {{"<i>x</i></i>", "<i>y"}, "{y:i}x|{y:i}y"},
        // Anything else in angle brackets is text.
        {{"I <3 you", "a<b and c>d", "<<i>i>"}, "I <3 you|a<b and c>d|{y:i}<i>"},
        {{"<p>para</p>", "<ii>", "<i >", "<font>", "<font color=red>", "<font color=\"#FF00\">"},
         "<p>para</p>|<ii>|<i >|<font>|<font color=red>|<font color=\"#FF00\">"},
        {{"<font face=\"Arial\" color=\"#FF0000\">x", "<font color=\"#FF0000>y", "<i", "<"},
         "<font face=\"Arial\" color=\"#FF0000\">x|<font color=\"#FF0000>y|<i|<"},
        {{"<font  color = \"#010203\" >spaced"}, "{c:$030201}spaced"},
        // A line that is all tags still says what is on.
        {{"<i>", "x"}, "{y:i}|{y:i}x"},
        // MicroDVD codes already in the text are left as they are.
        {{"{y:u}<i>x"}, "{y:i}{y:u}x"},
        // Bytes beyond ASCII are copied.
        {{"<i>\xE4\xF6\xFC</i>"}, "{y:i}\xE4\xF6\xFC"},
    };
    MarkupFilter filter;
    for (const auto& c : cases) EXPECT_EQ(Rewrite(filter, c.lines), c.expected) << testing::PrintToString(c.lines);
}

TEST(MarkupFilter, NothingCarriesOverToTheNextSubtitle) {
    MarkupFilter filter;
    EXPECT_EQ(Rewrite(filter, {"<b><i><font color=\"#FF0000\">open"}), "{y:b,i}{c:$0000FF}open");
    EXPECT_EQ(Rewrite(filter, {"next"}), "next");
    EXPECT_EQ(Rewrite(filter, {"<i>again</i>"}), "{y:i}again");
}

}  // namespace
