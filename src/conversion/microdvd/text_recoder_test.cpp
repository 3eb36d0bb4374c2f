#include "microdvd/text_recoder.h"

#include <gtest/gtest.h>

#include <string>

#include "microdvd/code_pages.h"
#include "microdvd/markup_filter.h"
#include "testing/memory_io.h"
#include "text/decoding_source.h"

namespace {

const CodePage& Page(const char* name) {
    const CodePage* page = FindCodePage(name);
    EXPECT_NE(page, nullptr) << name;
    return page ? *page : Utf8CodePage();
}

struct Recoded {
    std::string text;
    TextRewrite rewrite;
};

// Text of a code page as the decoding gives it to the reading: UTF-8.
std::string Decoded(const char* from, const std::string& text) {
    const ByteCharacters characters = CharactersOf(Page(from));
    MemorySource source(text, 7);
    DecodingSource decoding(source, DecodingSource::kLookAhead, DecodingRule::ByContent, &characters);
    std::string utf8;
    char buffer[64];
    for (std::int64_t got; (got = decoding.Read(buffer, sizeof buffer)) > 0;)
        utf8.append(buffer, static_cast<std::size_t>(got));
    return utf8;
}

// From `from` (UTF-8 or a code page, decoded first) into `to`.
Recoded Recode(const char* from, const char* to, const std::string& text) {
    const std::string utf8 = Page(from).IsUtf8() ? text : Decoded(from, text);
    if (Page(to).IsUtf8()) return Recoded{utf8, {}};
    TextRecoder recoder(Page(to));
    recoder.BeginSubtitle();
    Recoded result{"left over", {}};  // the recoder clears it
    result.rewrite = recoder.RewriteLine(utf8, result.text);
    return result;
}

// The system's conversion at hand; under qemu the target's C library comes
// without its gconv modules, and only there may it be missing.
class Recoding : public testing::Test {
protected:
    void SetUp() override {
#ifdef LUMETTA_CODE_PAGES_MAY_BE_MISSING
        try {
            SystemCodePage probe(Page("cp1250"));
        } catch (const CodePageUnavailable& e) {
            GTEST_SKIP() << e.what();
        }
#endif
    }
};

TEST(CodePages, KnowEveryNameByItsUsualSpellings) {
    const struct {
        const char* spelling;
        const char* name;
    } cases[] = {
        {"cp1250", "cp1250"},         {"CP1250", "cp1250"},         {"windows-1250", "cp1250"},
        {"Windows1251", "cp1251"},    {"cp1257", "cp1257"},         {"ISO-8859-2", "ISO-8859-2"},
        {"iso8859_2", "ISO-8859-2"},  {"latin1", "ISO-8859-1"},     {"iso-8859-9", "ISO-8859-9"},
        {"koi8-r", "KOI8-R"},         {"KOI8R", "KOI8-R"},          {"utf-8", "UTF-8"},
        {"UTF8", "UTF-8"},
    };
    for (const auto& c : cases) {
        const CodePage* page = FindCodePage(c.spelling);
        ASSERT_NE(page, nullptr) << c.spelling;
        EXPECT_STREQ(page->name, c.name) << c.spelling;
    }
    for (const char* unknown : {"", "-", "cp125", "cp999", "utf-16", "ISO-8859-3", "help", "cp1250x"})
        EXPECT_EQ(FindCodePage(unknown), nullptr) << unknown;
    EXPECT_TRUE(Utf8CodePage().IsUtf8());
    EXPECT_NE(CodePageList().find("cp1250 (also windows-1250)\n"), std::string::npos);
    EXPECT_NE(CodePageList().find("KOI8-R\n"), std::string::npos);
}

// Letters of each code page's own script into its bytes, as its tables
// have them; ASCII around them as it is.
TEST_F(Recoding, WritesEachCodePagesLettersAsItsBytes) {
    const struct {
        const char* page;
        const char* utf8;
        const char* expected;
    } cases[] = {
        {"cp1250", "P\u0159\u00ed\u0161ern\u011b \u017elu\u0165ou\u010dk\u00fd k\u016f\u0148",
         "P\xF8\xED\x9A" "ern\xEC \x9Elu\x9Dou\xE8k\xFD k\xF9\xF2"},
        {"cp1250", "\u017b\u00f3\u0142w \u0105 \u0151", "\xAF\xF3\xB3w \xB9 \xF5"},
        {"cp1251", "\u041f\u0440\u0438\u0432\u0435\u0442, \u0451\u0436!", "\xCF\xF0\xE8\xE2\xE5\xF2, \xB8\xE6!"},
        {"cp1252", "caf\u00e9 \u20ac5 \u0153uvre", "caf\xE9 \x80" "5 \x9Cuvre"},
        {"cp1253", "\u03b1\u03a9", "\xE1\xD9"},
        {"cp1254", "\u011f\u015f\u0130", "\xF0\xFE\xDD"},
        {"cp1255", "\u05d0\u05e9", "\xE0\xF9"},
        {"cp1256", "\u0627", "\xC7"},
        {"cp1257", "\u0105\u0117\u0161\u017e", "\xE0\xEB\xF0\xFE"},
        {"ISO-8859-1", "\u00e9\u00df", "\xE9\xDF"},
        {"ISO-8859-2", "\u010d\u0159\u017e\u0161\u0142\u0105", "\xE8\xF8\xBE\xB9\xB3\xB1"},
        {"ISO-8859-5", "\u041f\u0440\u0438\u0432\u0435\u0442", "\xBF\xE0\xD8\xD2\xD5\xE2"},
        {"ISO-8859-7", "\u03b1\u03a9", "\xE1\xD9"},
        {"ISO-8859-9", "\u011f\u015f\u0130", "\xF0\xFE\xDD"},
        {"KOI8-R", "\u041f\u0440\u0438\u0432\u0435\u0442", "\xF0\xD2\xC9\xD7\xC5\xD4"},
    };
    for (const auto& c : cases) {
        const Recoded out = Recode("UTF-8", c.page, c.utf8);
        EXPECT_EQ(out.text, c.expected) << c.page << " " << c.utf8;
        EXPECT_EQ(out.rewrite.replaced, 0) << c.page << " " << c.utf8;
        EXPECT_FALSE(out.rewrite.undecodable);
    }
}

// ASCII is taken eight bytes at a time where eight are left, and byte by
// byte in the last few: a letter, a character the page lacks and a byte
// that is no UTF-8 at every place of lines up to three words long read the
// same either way.
TEST_F(Recoding, EveryPlaceOfAWordReadsAlike) {
    for (std::size_t length = 0; length <= 24; ++length) {
        for (std::size_t at = 0; at <= length; ++at) {
            const std::string before(at, 'a'), after(length - at, 'b');
            const Recoded letter = Recode("UTF-8", "cp1250", before + "\u0159" + after);
            EXPECT_EQ(letter.text, before + "\xF8" + after) << length << " " << at;
            EXPECT_EQ(letter.rewrite.replaced, 0);
            const Recoded lacking = Recode("UTF-8", "cp1250", before + "\u20ac" + "\u0418" + after);
            EXPECT_EQ(lacking.text, before + "\x80?" + after) << length << " " << at;
            EXPECT_EQ(lacking.rewrite.replaced, 1);
            const Recoded broken = Recode("UTF-8", "cp1250", before + "\xFF" + after);
            EXPECT_TRUE(broken.rewrite.undecodable) << length << " " << at;
            EXPECT_EQ(broken.text, "");
        }
    }
}

// Without best fit: a character without its own byte is a "?", counted,
// never a look-alike ("i" for "ï", "l" for "ł", "-" for an em dash).
TEST_F(Recoding, WritesAQuestionMarkForACharacterTheCodePageLacks) {
    const struct {
        const char* page;
        const char* utf8;
        const char* expected;
        std::int64_t replaced;
    } cases[] = {
        {"cp1250", "na\u00efve", "na?ve", 1},
        {"cp1252", "\u0141\u00f3d\u017a", "?\xF3" "d?", 2},
        {"ISO-8859-1", "5 \u20ac \u2014 ok", "5 ? ? ok", 2},
        {"ISO-8859-2", "\u201equoted\u201c", "?quoted?", 2},
        {"cp1251", "\u010dau", "?au", 1},
        {"KOI8-R", "\u00e9", "?", 1},
        // Beyond the Basic Multilingual Plane: one "?" per character.
        {"cp1250", "ok \U0001F600!", "ok ?!", 1},
        // A real question mark stays, and is not counted.
        {"cp1250", "why?", "why?", 0},
    };
    for (const auto& c : cases) {
        const Recoded out = Recode("UTF-8", c.page, c.utf8);
        EXPECT_EQ(out.text, c.expected) << c.page << " " << c.utf8;
        EXPECT_EQ(out.rewrite.replaced, c.replaced) << c.page << " " << c.utf8;
    }
}

// Text that should be UTF-8 and is not is refused, not guessed at.
TEST_F(Recoding, FindsTextThatIsNotUtf8) {
    for (const char* text : {"caf\xE9", "\xC3", "\x80" "abc", "\xED\xA0\x80", "\xC0\xAF", "\xF4\x90\x80\x80"}) {
        const Recoded out = Recode("UTF-8", "cp1250", text);
        EXPECT_TRUE(out.rewrite.undecodable) << text;
    }
    EXPECT_FALSE(Recode("UTF-8", "cp1250", "plain ASCII").rewrite.undecodable);
}

// Every code page of the list: ASCII is ASCII (what the frames around the
// text rely on), and every byte it defines reads back as that byte.
TEST_F(Recoding, TakesEveryDefinedByteOfEachCodePageThereAndBack) {
    for (const char* name : {"cp1250", "cp1251", "cp1252", "cp1253", "cp1254", "cp1255", "cp1256", "cp1257",
                             "ISO-8859-1", "ISO-8859-2", "ISO-8859-5", "ISO-8859-7", "ISO-8859-9", "KOI8-R"}) {
        std::string ascii;
        for (int c = 1; c < 0x80; ++c)
            if (c != '\n') ascii += static_cast<char>(c);
        EXPECT_EQ(Recode("UTF-8", name, ascii).text, ascii) << name;
        EXPECT_EQ(Recode(name, "UTF-8", ascii).text, ascii) << name;

        int defined = 0;
        for (int b = 0x80; b < 0x100; ++b) {
            const std::string byte(1, static_cast<char>(b));
            const Recoded utf8 = Recode(name, "UTF-8", byte);
            if (utf8.text == "\xEF\xBF\xBD") continue;  // undefined in this code page
            ++defined;
            EXPECT_GE(utf8.text.size(), 2u) << name << " " << b;
            const Recoded back = Recode("UTF-8", name, utf8.text);
            EXPECT_EQ(back.text, byte) << name << " " << b;
            EXPECT_EQ(back.rewrite.replaced, 0) << name << " " << b;
        }
        EXPECT_GE(defined, 100) << name;
    }
}

// One code page into another goes by way of Unicode.
TEST_F(Recoding, ReadsACodePageIntoUtf8OrAnotherCodePage) {
    EXPECT_EQ(Recode("cp1250", "UTF-8", "\xE8" "aj a k\xE1va").text, "\u010daj a k\u00e1va");
    EXPECT_EQ(Recode("cp1251", "UTF-8", "\xCF\xF0\xE8\xE2\xE5\xF2").text, "\u041f\u0440\u0438\u0432\u0435\u0442");
    EXPECT_EQ(Recode("cp1251", "KOI8-R", "\xCF\xF0\xE8\xE2\xE5\xF2").text, "\xF0\xD2\xC9\xD7\xC5\xD4");
    const Recoded lacking = Recode("cp1250", "cp1251", "\xE8" "aj");
    EXPECT_EQ(lacking.text, "?aj");
    EXPECT_EQ(lacking.rewrite.replaced, 1);
    // A byte the input's page leaves undefined: U+FFFD, which the output's
    // page lacks, counted apart as well. Which bytes those are is the
    // system's word: Windows reads cp1250's 0x81 and 0x98 as the controls
    // U+0081 and U+0098, which go back to the same bytes.
#ifdef _WIN32
    EXPECT_EQ(Recode("cp1250", "UTF-8", "\x81x\x98").text, "\u0081x\u0098");
    EXPECT_EQ(Recode("cp1250", "cp1250", "\x81x\xE8").text, "\x81x\xE8");
#else
    EXPECT_EQ(Recode("cp1250", "UTF-8", "\x81x\x98").text, "\uFFFDx\uFFFD");
    const Recoded undefined = Recode("cp1250", "cp1250", "\x81x\xE8");
    EXPECT_EQ(undefined.text, "?x\xE8");
    EXPECT_EQ(undefined.rewrite.replaced, 1);
    EXPECT_EQ(undefined.rewrite.replacementCharacters, 1);
#endif
    EXPECT_EQ(Recode("ISO-8859-2", "cp1250", "\xB9\xBE").text, "\x9A\x9E");  // š ž
}

// After the styling filter: its codes, then the text recoded.
TEST_F(Recoding, RecodesWhatAFilterBeforeItWrites) {
    MarkupFilter markup;
    TextRecoder recoder(Page("cp1250"), &markup);
    std::string out;
    recoder.BeginSubtitle();
    recoder.RewriteLine("<i>\u010daj", out);
    EXPECT_EQ(out, "{y:i}\xE8" "aj");
    recoder.RewriteLine("k\u00e1va</i> \u00ef", out);
    EXPECT_EQ(out, "{y:i}k\xE1va ?");
    recoder.BeginSubtitle();  // the styles end with the subtitle
    recoder.RewriteLine("\u0161", out);
    EXPECT_EQ(out, "\x9A");
}

}  // namespace
