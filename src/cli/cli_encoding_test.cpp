// --encoding and --input-encoding on the real program: the bytes it writes,
// what iconv reads back from them, and the inputs and names it refuses.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "run_converter.h"
#include "testing/test_support.h"
#include "utf8.h"

namespace {

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// Czech, Russian and a few characters that cp1250 lacks ("ï", the rouble
// sign, an emoji), in UTF-8.
const std::string kMixedSrt =
    "1\r\n00:00:01,000 --> 00:00:02,500\r\nP\u0159\u00edli\u0161 \u017elu\u0165ou\u010dk\u00fd k\u016f\u0148\r\n"
    "<i>\u00fap\u011bl \u010f\u00e1belsk\u00e9 \u00f3dy</i>\r\n\r\n"
    "2\r\n00:00:03,000 --> 00:00:04,000\r\nna\u00efve \u2014 \u201eok\u201c\r\n\r\n"
    "3\r\n00:00:05,000 --> 00:00:06,000\r\n\u041f\u0440\u0438\u0432\u0435\u0442 \u20bd \U0001F600\r\n";

// The text of `path` decoded from `page` by iconv.
std::string DecodedByIconv(const std::string& path, const std::string& page) {
    const std::string command = "iconv -f " + page + " -t UTF-8 " + Quoted(path);
    FILE* pipe = popen(command.c_str(), "r");
    std::string text;
    char buffer[4096];
    while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, n);
    EXPECT_EQ(pclose(pipe), 0) << command;
    return text;
}

// Whether `decoded` is `original`, character for character, where a "?"
// may stand for any character that is not ASCII; counts those.
bool SameTextQuestionMarksAside(const std::string& original, const std::string& decoded, int& standIns) {
    standIns = 0;
    std::size_t a = 0, b = 0;
    while (a < original.size() && b < decoded.size()) {
        char32_t c = 0, d = 0;
        const std::size_t la = DecodeUtf8(original.data() + a, original.size() - a, c);
        const std::size_t lb = DecodeUtf8(decoded.data() + b, decoded.size() - b, d);
        if (la == 0 || lb == 0) return false;
        if (c != d) {
            if (d != '?' || c < 0x80) return false;
            ++standIns;
        }
        a += la;
        b += lb;
    }
    return a == original.size() && b == decoded.size();
}

class Encodings : public testing::Test {
protected:
    std::string File(const std::string& name) const { return Quoted(dir_.File(name)); }
    TempDir dir_;
};

TEST_F(Encodings, WritesTheTextInTheCodePageAndTellsWhatItLacks) {
    WriteBytes(dir_.File("in.srt"), kMixedSrt);
    ASSERT_EQ(RunConverter("-o " + File("utf8.sub") + " " + File("in.srt")).status, 0);
    const std::string utf8 = ReadBytes(dir_.File("utf8.sub"));

    const Finished run = RunConverter("--encoding=cp1250 -o " + File("1250.sub") + " " + File("in.srt"));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(ReadBytes(dir_.File("1250.sub")),
              "{25}{62}P\xF8\xEDli\x9A \x9Elu\x9Dou\xE8k\xFD k\xF9\xF2|<i>\xFAp\xECl \xEF\xE1\x62\x65lsk\xE9 \xF3\x64y</i>\r\n"
              "{75}{100}na?ve \x97 \x84ok\x93\r\n"
              "{125}{150}?????? ? ?\r\n");
    // One warning: the first line that lost a character, and how many did.
    EXPECT_EQ(run.err, "lumetta-convert: " + dir_.File("in.srt") +
                           ":8: 9 characters not in the output's code page, written as '?' (the first on this line)\n");
    int standIns = 0;
    EXPECT_TRUE(SameTextQuestionMarksAside(utf8, DecodedByIconv(dir_.File("1250.sub"), "CP1250"), standIns));
    EXPECT_EQ(standIns, 9);

    // Each code page takes back what it has: the same text, "?" aside.
    for (const char* page : {"cp1251", "cp1252", "cp1257", "ISO-8859-2", "ISO-8859-5", "KOI8-R"}) {
        const Finished other = RunConverter(std::string("--encoding ") + page + " -o " + File("page.sub") + " " +
                                            File("in.srt"));
        EXPECT_EQ(other.status, 0) << page;
        EXPECT_TRUE(SameTextQuestionMarksAside(utf8, DecodedByIconv(dir_.File("page.sub"), page), standIns))
            << page;
        EXPECT_GT(standIns, 0) << page;
    }
    // Russian in the Cyrillic code pages, nothing lost.
    WriteBytes(dir_.File("ru.srt"), "1\n00:00:01,000 --> 00:00:02,000\n\u0401\u043b\u043a\u0430, \u0436\u0443\u043a!\n");
    for (const char* page : {"cp1251", "KOI8-R", "ISO-8859-5"}) {
        const Finished ru = RunConverter(std::string("--encoding=") + page + " -o " + File("ru.sub") + " " +
                                         File("ru.srt"));
        EXPECT_EQ(ru.status, 0) << page;
        EXPECT_EQ(ru.err, "") << page;
        EXPECT_EQ(DecodedByIconv(dir_.File("ru.sub"), page),
                  "{25}{50}\u0401\u043b\u043a\u0430, \u0436\u0443\u043a!\r\n")
            << page;
    }
}

// The reading by position writes the same, and so do both parts of a split
// and a UTF-16 input, which is Unicode too.
TEST_F(Encodings, AppliesToEveryReadingAndEveryPart) {
    WriteBytes(dir_.File("in.srt"), kMixedSrt);
    ASSERT_EQ(RunConverter("--encoding=cp1250 -o " + File("content.sub") + " " + File("in.srt")).status, 0);
    const Finished strict = RunConverter("--strict --encoding=cp1250 -o " + File("strict.sub") + " " + File("in.srt"));
    EXPECT_EQ(strict.status, 0);
    EXPECT_NE(strict.err.find("in.srt:8: 9 characters"), std::string::npos) << strict.err;
    EXPECT_EQ(ReadBytes(dir_.File("strict.sub")), ReadBytes(dir_.File("content.sub")));

    ASSERT_EQ(RunConverter("--encoding=cp1250 --fps-line -s 3 -o " + File("part.sub") + " " + File("in.srt")).status,
              0);
    const std::string whole = ReadBytes(dir_.File("content.sub"));
    const std::size_t second = whole.find("{75}");
    EXPECT_EQ(ReadBytes(dir_.File("part.sub")), "{1}{1}25\r\n" + whole.substr(0, second));
    EXPECT_EQ(ReadBytes(dir_.File("part1.sub")), "{1}{1}25\r\n" + whole.substr(second));

    const std::string ru = "1\r\n00:00:01,000 --> 00:00:02,000\r\n\u0416\u0443\u043a\r\n";
    std::string utf16 = "\xFF\xFE";
    for (std::size_t at = 0; at < ru.size();) {
        char32_t c = 0;
        at += DecodeUtf8(ru.data() + at, ru.size() - at, c);
        utf16 += static_cast<char>(c & 0xFF);
        utf16 += static_cast<char>(c >> 8);
    }
    WriteBytes(dir_.File("utf16.srt"), utf16);
    ASSERT_EQ(RunConverter("--encoding=cp1251 " + File("utf16.srt")).status, 0);
    EXPECT_EQ(ReadBytes(dir_.File("utf16.sub")), "{25}{50}\xC6\xF3\xEA\r\n");
}

// An 8-bit input is no UTF-8: refused as a bad command line, its output
// left as it was, until its code page is named; then it converts into
// UTF-8 (the default) or any other code page.
TEST_F(Encodings, AnEightBitInputNeedsItsCodePageNamed) {
    const std::string cp1250 =
        "1\r\n00:00:01,000 --> 00:00:02,000\r\nfine\r\n\r\n"
        "2\r\n00:00:03,000 --> 00:00:04,000\r\n\xE8" "aj a k\xE1va\r\n";
    WriteBytes(dir_.File("in.srt"), cp1250);
    WriteBytes(dir_.File("in.sub"), "earlier");
    WriteBytes(dir_.File("later.srt"), "1\n00:00:01,000 --> 00:00:02,000\nlater\n");
    for (const char* options : {"--encoding=cp1250", "--encoding=KOI8-R --strict", "--input-encoding=utf-8 --encoding=cp1251"}) {
        // Named after another INPUT, or alone: nothing of either is written.
        const Finished refused = RunConverter(std::string(options) + " " + File("later.srt") + " " + File("in.srt"));
        EXPECT_EQ(refused.status, 2) << options;
        EXPECT_EQ(refused.err, "lumetta-convert: " + dir_.File("in.srt") +
                                   ":7: text that does not read as UTF-8\n"
                                   "lumetta-convert: " + dir_.File("in.srt") +
                                   " is not UTF-8 text: name its code page with --input-encoding=NAME "
                                   "(--encoding=help lists them)\n"
                                   "Try 'lumetta-convert --help' for more information.\n")
            << options;
        EXPECT_EQ(ReadBytes(dir_.File("in.sub")), "earlier") << options;
        EXPECT_FALSE(FileExists(dir_.File("later.sub"))) << options;
        EXPECT_EQ(HiddenPartsIn(dir_.path()), std::vector<std::string>{}) << options;
        const Finished alone = RunConverter(std::string(options) + " -o " + File("alone.sub") + " " + File("in.srt"));
        EXPECT_EQ(alone.status, 2) << options;
        EXPECT_EQ(alone.err, refused.err) << options;
        EXPECT_FALSE(FileExists(dir_.File("alone.sub"))) << options;
    }
    // Without --encoding the bytes pass as they always have, --encoding=utf-8 too.
    for (const char* options : {"", "--encoding=utf-8"}) {
        ASSERT_EQ(RunConverter(std::string(options) + " " + File("in.srt")).status, 0) << options;
        EXPECT_EQ(ReadBytes(dir_.File("in.sub")), "{25}{50}fine\r\n{75}{100}\xE8" "aj a k\xE1va\r\n") << options;
    }

    ASSERT_EQ(RunConverter("--input-encoding=cp1250 " + File("in.srt")).status, 0);
    EXPECT_EQ(ReadBytes(dir_.File("in.sub")), "{25}{50}fine\r\n{75}{100}\u010daj a k\u00e1va\r\n");
    ASSERT_EQ(RunConverter("--input-encoding=windows-1250 --encoding=ISO-8859-2 " + File("in.srt")).status, 0);
    EXPECT_EQ(ReadBytes(dir_.File("in.sub")), "{25}{50}fine\r\n{75}{100}\xE8" "aj a k\xE1va\r\n");
    const Finished lacking = RunConverter("--input-encoding=cp1250 --encoding=cp1251 " + File("in.srt"));
    EXPECT_EQ(lacking.status, 0);
    EXPECT_NE(lacking.err.find("in.srt:7: 2 characters not in the output's code page"), std::string::npos)
        << lacking.err;
    EXPECT_EQ(ReadBytes(dir_.File("in.sub")), "{25}{50}fine\r\n{75}{100}?aj a k?va\r\n");
}

// ASCII text as UTF-16 units, low byte first.
std::string Utf16LittleEndian(const std::string& ascii) {
    std::string units;
    for (char c : ascii) units += std::string{c, '\0'};
    return units;
}

// The input's code page decodes it before it is read: whether a line is
// blank is told by its characters, a byte-order mark wins over the page,
// and a byte the page leaves undefined is warned at its line.
TEST_F(Encodings, AnInputInACodePageIsReadAsItsCharacters) {
    const struct {
        const char* what;
        std::string input;
        const char* options;
        std::string sub;
        std::string err;
    } cases[] = {
        {"KOI8-R box lines (0xA0 is U+2550) are text, its no-break space (0x9A) is blank",
         "1\r\n00:00:01,000 --> 00:00:02,000\r\n\xA0\xA0\r\nA\r\n\r\n2\r\n00:00:03,000 --> 00:00:04,000\r\n\x9A\r\nB\r\n",
         "--input-encoding=KOI8-R", "{25}{50}\u2550\u2550|A\r\n{75}{100}B\r\n", ""},
        {"a UTF-16 mark wins over the code page",
         "\xFF\xFE" + Utf16LittleEndian("1\n00:00:01,000 --> 00:00:02,000\n") + std::string("\x7D\x01\n\0", 4),
         "--input-encoding=cp1250", "{25}{50}\u017d\r\n",
         "in.srt:1: UTF-16 (little-endian) text: read as such, not in the code page given\n"},
        {"bytes cp1250 leaves undefined, in UTF-8 and in cp1250 out",
         "1\r\n00:00:01,000 --> 00:00:02,000\r\nA\x81\x98\r\nB\x81\r\n", "--input-encoding=cp1250",
         "{25}{50}A\uFFFD\uFFFD|B\uFFFD\r\n",
         "in.srt:3: byte not defined in the input's code page, written as U+FFFD (2 lines)\n"},
        {"... and into cp1250, where they are no character it lacks",
         "1\r\n00:00:01,000 --> 00:00:02,000\r\nA\x81\x98\r\nB\x81\r\n", "--input-encoding=cp1250 --encoding=cp1250",
         "{25}{50}A??|B?\r\n",
         "in.srt:3: byte not defined in the input's code page, written as U+FFFD (2 lines)\n"},
    };
    for (const auto& c : cases) {
        WriteBytes(dir_.File("in.srt"), c.input);
        const Finished run = RunConverter(std::string(c.options) + " " + File("in.srt"));
        EXPECT_EQ(run.status, 0) << c.what;
        EXPECT_EQ(ReadBytes(dir_.File("in.sub")), c.sub) << c.what;
        EXPECT_EQ(run.err, c.err.empty() ? "" : "lumetta-convert: " + dir_.File(c.err)) << c.what;
    }
}

// Written to the standard output, which keeps whatever reached it, a long
// input is read through first, named or as the standard input of any kind
// (from a copy in a temporary file): a line that does not decode near its
// end leaves the output empty, a file or a pipe alike. One that decodes is
// written whole.
TEST_F(Encodings, AnInputThatIsNotUtf8WritesNothingToTheStandardOutput) {
    std::string srt, converted;
    for (int i = 1; i <= 30000; ++i) {
        srt += std::to_string(i) + "\n00:00:01,000 --> 00:00:02,000\nfine \u010daj\n\n";
        converted += "{25}{50}fine \xE8" "aj\r\n";
    }
    ASSERT_GT(srt.size(), 1u << 20);
    WriteBytes(dir_.File("good.srt"), srt);
    WriteBytes(dir_.File("bad.srt"), srt + "30001\n00:00:03,000 --> 00:00:04,000\n\xE8" "aj\n");
    const struct {
        const char* what;
        std::string input;  // the command with INPUT where the file goes
        bool toPipe;
    } cases[] = {
        {"named", "PROGRAM -o - INPUT", false},
        {"named, to a pipe", "PROGRAM -o - INPUT", true},
        {"piped in", "cat INPUT | PROGRAM -", false},
        {"piped in, to a pipe", "cat INPUT | PROGRAM -", true},
        {"redirected", "PROGRAM - <INPUT", false},
        {"redirected, to a pipe", "PROGRAM - <INPUT", true},
    };
    const std::string out = dir_.File("out.txt"), status = dir_.File("status");
    for (const auto& c : cases) {
        for (const std::string input : {"good.srt", "bad.srt"}) {
            std::string run = c.input;
            run.replace(run.find("INPUT"), 5, File(input));
            run.replace(run.find("PROGRAM"), 7, std::string(LUMETTA_CONVERT_PATH) + " --encoding=cp1250");
            run = "{ " + run + " 2>/dev/null; echo $? >" + Quoted(status) + "; }";
            run += c.toPipe ? " | cat >" + Quoted(out) : " >" + Quoted(out);
            ASSERT_EQ(std::system(run.c_str()), 0) << run;
            const bool good = input == "good.srt";
            EXPECT_EQ(ReadBytes(status), good ? "0\n" : "2\n") << c.what << ", " << input;
            EXPECT_TRUE(ReadBytes(out) == (good ? converted : "")) << c.what << ", " << input << ": "
                                                                    << ReadBytes(out).size() << " bytes";
        }
    }
}

TEST_F(Encodings, RefusesNamesItDoesNotKnowBeforeAnythingIsWritten) {
    WriteBytes(dir_.File("in.srt"), kMixedSrt);
    for (const char* options : {"--encoding=cp999", "--encoding=", "--input-encoding=utf-16", "--encoding cp1250x",
                                "--check --encoding=latin9", "--encoding"}) {
        const Finished run = RunConverter(std::string(options) + " " + File("in.srt"));
        EXPECT_EQ(run.status, 2) << options;
        EXPECT_NE(run.err.find("Try 'lumetta-convert --help'"), std::string::npos) << options << run.err;
        EXPECT_FALSE(FileExists(dir_.File("in.sub"))) << options;
    }
    const Finished unknown = RunConverter("--encoding=cp999 " + File("in.srt"));
    EXPECT_EQ(unknown.err.substr(0, unknown.err.find('\n')),
              "lumetta-convert: 'cp999' is no encoding of --encoding (--encoding=help lists them)");
}

TEST_F(Encodings, ListsTheNames) {
    const std::string list = dir_.File("list.txt");
    for (const char* options : {"--encoding=help", "--input-encoding help"}) {
        ASSERT_EQ(std::system((std::string(LUMETTA_CONVERT_PATH) + " " + options + " > " + Quoted(list)).c_str()), 0);
        const std::string names = ReadBytes(list);
        EXPECT_EQ(names.substr(0, names.find('\n')), "UTF-8 (the default)") << options;
        for (const char* name : {"\ncp1250 (also windows-1250)\n", "\ncp1257", "\nISO-8859-1 (also latin1)\n",
                                 "\nISO-8859-2", "\nISO-8859-5", "\nISO-8859-7", "\nISO-8859-9", "\nKOI8-R\n"})
            EXPECT_NE(names.find(name), std::string::npos) << name;
    }
}

}  // namespace
