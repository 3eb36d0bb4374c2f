#include "quote_name.h"

#include <gtest/gtest.h>

namespace {

// Each quoted form is what `ls --quoting-style=shell-escape` prints for the
// name in a UTF-8 locale (GNU coreutils 9.1).
TEST(QuoteName, QuotesOnlyNamesWithUnprintableBytes) {
    const struct {
        const char* name;
        const char* shown;
    } cases[] = {
        {"movie.srt", "movie.srt"},
        {"/my films/it's here.srt", "/my films/it's here.srt"},  // printable: as it is
        {"\xC3\xA9t\xC3\xA9.srt", "\xC3\xA9t\xC3\xA9.srt"},      // UTF-8 text is printable
        {"a\nb", "'a'$'\\n''b'"},
        {"\na", "''$'\\n''a'"},
        {"a\n", "'a'$'\\n'"},
        {"a\n\nb", "'a'$'\\n\\n''b'"},
        {"it's\x1B[31m", "'it'\\''s'$'\\033''[31m'"},
        {"\n'", "''$'\\n'\\'''"},
        {"t\tz\x01", "'t'$'\\t''z'$'\\001'"},
        {"x\x7Fy", "'x'$'\\177''y'"},
        {"", "''"},  // no file has it, but "-o ''" names it
        // C1 control characters and bytes that are no UTF-8, byte by byte.
        {"raw\x9B" "2J.srt", "'raw'$'\\233''2J.srt'"},
        {"c1\xC2\x85x", "'c1'$'\\302\\205''x'"},
        {"trunc\xE2\x82", "'trunc'$'\\342\\202'"},                 // cut short
        {"sur\xED\xA0\x80x", "'sur'$'\\355\\240\\200''x'"},        // a surrogate
        {"over\xC0\xAFx", "'over'$'\\300\\257''x'"},                // an overlong "/"
        {"big\xF4\x90\x80\x80x", "'big'$'\\364\\220\\200\\200''x'"},  // beyond U+10FFFF
        {"\xFF", "''$'\\377'"},
        {"\xC2\xC3\xA9", "''$'\\302''\xC3\xA9'"},                   // a lone lead byte before "é"
        {"\xC2\xA0\xF0\x9F\x98\x80", "\xC2\xA0\xF0\x9F\x98\x80"},    // U+00A0, U+1F600: printable
    };
    for (const auto& c : cases) EXPECT_EQ(QuoteName(c.name), c.shown) << c.name;
}

}  // namespace
