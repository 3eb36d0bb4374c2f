// Whole runs, in memory, over inputs no subtitle editor writes: binary
// data, other encodings, lines as long as a run takes, absurd time fields
// and rates. Every run but one with a longer line must end in success with
// exactly the bytes the layout rules give.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "testing/memory_io.h"
#include "testing/test_support.h"
#include "text/text_stream.h"

namespace {

class HostileInputTest : public testing::Test {
protected:
    struct Parts {
        std::string first, second;  // "<none>": no second part
    };

    Parts Convert(const std::string& bytes, float rate) {
        host.statusTexts.clear();
        MemoryRun run = RunInMemory(bytes, rate, host);
        EXPECT_EQ(run.end, RunEnd::Converted);
        EXPECT_TRUE(host.statusTexts.empty());
        return {run.first, run.second.value_or("<none>")};
    }

    RecordingHost host;
};

// Every byte value but LF, CR and Ctrl-Z, in order.
std::string OtherBytes() {
    std::string bytes;
    for (int b = 0x0b; b <= 0xff; ++b) {
        if (b != '\r' && b != '\x1a') bytes += static_cast<char>(b);
    }
    return bytes;
}

std::string AllBytes() {
    std::string bytes;
    for (int b = 0; b <= 0xff; ++b) {
        if (b != '\x1a') bytes += static_cast<char>(b);
    }
    return bytes;
}

const std::string kPng(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x01\x00\x00"
    "\x00\x01\x08\x02\x00\x00\x00\x90\x77\x53\xde\x00\x00\x00\x0c\x49\x44\x41\x54\x78\x9c\x63"
    "\xf8\xcf\xc0\x00\x00\x03\x01\x01\x00\xc9\xfe\x92\xef\x00\x00\x00\x00\x49\x45\x4e\x44\xae"
    "\x42\x60\x82",
    69);

// "1\r\n00:00:01,000 --> 00:00:02,000\r\nHi\r\n\r\n" in UTF-16, little-endian, with its mark.
std::string Utf16Record() {
    std::string bytes = "\xff\xfe";
    for (char c : std::string("1\r\n00:00:01,000 --> 00:00:02,000\r\nHi\r\n\r\n")) {
        bytes += c;
        bytes += '\0';
    }
    return bytes;
}

TEST_F(HostileInputTest, BinaryAndForeignFiles) {
    const struct {
        const char* what;
        std::string bytes;
        std::string sub;
    } cases[] = {
        {"NUL bytes only", std::string(4096, '\0'), ""},
        {"NUL lines", std::string("\0\n\0\n\0\n\0\n", 8), "{0}{0}|\r\n"},
        {"invalid UTF-8 is copied as it stands",
         "1\n0:0:1,0 --> 0:0:2,0\n\xff\xfe\xc0\x80\xed\xa0\x80\n\x80\xbf\n\n", "{25}{50}\xff\xfe\xc0\x80\xed\xa0\x80|\x80\xbf\r\n"},
        // The signature's Ctrl-Z ends the text after "\x89PNG".
        {"a PNG image", kPng, ""},
        // Decoded, as the mark tells, before the lines are read.
        {"UTF-16 with its byte-order mark", Utf16Record(), "{25}{50}Hi\r\n"},
        {"every byte value", AllBytes() + AllBytes() + AllBytes(),
         "{0}{0}" + OtherBytes() + "|" + OtherBytes() + "\r\n"},
    };
    for (const auto& c : cases) {
        Parts got = Convert(c.bytes, 25);
        EXPECT_EQ(got.first, c.sub) << c.what;
        EXPECT_EQ(got.second, "<none>") << c.what;
    }
}

// The longest line a run takes: 16 MiB, whole. One byte more fails the run
// (RunEnd::LineTooLong), in small memory, as an input without line ends does.
TEST_F(HostileInputTest, SixteenMegabyteLine) {
    const std::string text(TextReader::kLongestLine, 'x');
    EXPECT_EQ(RunInMemory("1\n0:0:1,0 --> 0:0:2,0\n" + text + "y\n\n", 25, host).end, RunEnd::LineTooLong);
    Parts got = Convert("1\n0:0:1,0 --> 0:0:2,0\n" + text + "\n\n2\n0:0:3,0 --> 0:0:4,0\nB", 25);
    const std::string_view sub = got.first;
    const std::size_t head = std::string_view("{25}{50}").size();
    ASSERT_EQ(sub.size(), head + text.size() + 2 + std::string_view("{75}{100}B\r\n").size());
    EXPECT_EQ(sub.substr(0, head), "{25}{50}");
    EXPECT_TRUE(sub.substr(head, text.size()) == text);
    EXPECT_EQ(sub.substr(head + text.size()), "\r\n{75}{100}B\r\n");
}

// A record for each case, then a plain one, to show the run goes on normally.
TEST_F(HostileInputTest, AbsurdTimeFieldsAndRates) {
    const struct {
        const char* what;
        const char* timeLine;
        float rate;
        const char* seconds;  // split after, box checked
        std::string first, second;
    } cases[] = {
        // 99999999999 reads as 99999997952; × 3600 × 25 keeps its low 32 bits.
        {"99999999999 hours", "99999999999:0:0,0 --> 16777217:0:0,0", 25, "",
         "{-1073872896}{-1879048192}A\r\n{25}{50}B\r\n", "<none>"},
        {"beyond 2^63", "1e38:0:0,0 --> -1e38:0:0,0", 25, "", "{0}{0}A\r\n{25}{50}B\r\n", "<none>"},
        {"the ends of 32 bits", "596523:14:07,0 --> 596523:14:08,0", 1, "",
         "{2147483647}{-2147483648}A\r\n{1}{2}B\r\n", "<none>"},
        {"one and two digits", "0:0:9,0 --> 0:0:10,0", 1, "", "{9}{10}A\r\n{1}{2}B\r\n", "<none>"},
        {"six and seven digits", "0:0:999999,0 --> 0:0:1000000,0", 1, "",
         "{999999}{1000000}A\r\n{1}{2}B\r\n", "<none>"},
        {"nine and ten digits", "0:0:99999,0 --> 0:0:100000,0", 10000, "",
         "{999990000}{1000000000}A\r\n{10000}{20000}B\r\n", "<none>"},
        {"huge exponents", "1e99999999999999999999:0:0,0 --> 0:0:1,1e-99999999999999999", 25, "",
         "{0}{25}A\r\n{25}{50}B\r\n", "<none>"},
        {"infinity minus infinity", "1e39:-1e39:0,0 --> 0:1e39:-1e39,0", 25, "",
         "{0}{0}A\r\n{25}{50}B\r\n", "<none>"},
        {"infinity times rate 0", "1e39:0:0,0 --> 0:0:1,0", 0, "1", "{0}{0}A\r\n{0}{0}B\r\n", "<none>"},
        {"negative zero", "-0:-0:-0,-0 --> -0:-0:-1,-0", 25, "", "{0}{-25}A\r\n{25}{50}B\r\n", "<none>"},
        // Later times give lower frames: the split comes at the second record.
        {"negative rate", "0:0:2,0 --> 0:0:3,0", -25, "1", "{-50}{-75}A\r\n", "{-25}{-50}B\r\n"},
        {"rate 3.4e38: every product beyond 2^63, no split", "0:0:2,0 --> 0:0:3,0", 3.4e38f, "1",
         "{0}{0}A\r\n{0}{0}B\r\n", "<none>"},
        {"rate denormal: every frame 0, no split", "0:0:2,0 --> 99999:0:0,0", 1e-45f, "1",
         "{0}{0}A\r\n{0}{0}B\r\n", "<none>"},
    };
    for (const auto& c : cases) {
        host.splitChecked = true;
        host.secondsText = c.seconds;
        Parts got = Convert(std::string("1\n") + c.timeLine + "\nA\n\n2\n0:0:1,0 --> 0:0:2,0\nB\n", c.rate);
        EXPECT_EQ(got.first, c.first) << c.what;
        EXPECT_EQ(got.second, c.second) << c.what;
    }
}

}  // namespace
