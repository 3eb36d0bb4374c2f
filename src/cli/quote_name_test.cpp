#include "quote_name.h"

#include <gtest/gtest.h>

namespace {

TEST(QuoteName, QuotesOnlyNamesWithControlCharacters) {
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
    };
    for (const auto& c : cases) EXPECT_EQ(QuoteName(c.name), c.shown) << c.name;
}

}  // namespace
