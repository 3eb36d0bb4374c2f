#include "testing/well_formed_srt.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Three records; a pick of 1 slips the middle one (lines 5 to 7 and the
// empty line 8 after it) in its first variant, 7 the same in its second.
const std::string kBefore = "1\n00:00:01,000 --> 00:00:02,000\nOne\n\n";
const std::string kAfter = "3\n00:00:05,000 --> 00:00:06,000\nThree\n";
const std::string kTime = "00:00:03,000 --> 00:00:04,500";

TEST(WithSlip, SlipsOneRecordAndNamesItsLines) {
    using std::string_literals::operator""s;
    const struct {
        SrtSlip slip;
        std::uint32_t pick;
        std::string record;  // the slipped record, with what follows it before the next
        std::int64_t lastLine;
    } cases[] = {
        {SrtSlip::Arrow, 1, "2\n00:00:03,000 -> 00:00:04,500\nTwo\n\n", 8},
        {SrtSlip::Arrow, 7, "2\n00:00:03,000 - > 00:00:04,500\nTwo\n\n", 8},
        {SrtSlip::Separator, 1, "2\n00:00:03,000 --> 00:00:04.500\nTwo\n\n", 8},
        {SrtSlip::Separator, 7, "2\n00:00:03,000 --> 00:00:04;500\nTwo\n\n", 8},
        {SrtSlip::Widths, 1, "2\n00:000:03,000 --> 00:00:04,500\nTwo\n\n", 8},
        {SrtSlip::NoHours, 1, "2\n00:03,000 --> 00:04,500\nTwo\n\n", 8},
        {SrtSlip::LetterO, 1, "2\nO0:00:03,000 --> 00:00:04,500\nTwo\n\n", 8},
        {SrtSlip::StartBeforeZero, 1, "2\n-" + kTime + "\nTwo\n\n", 8},
        {SrtSlip::EndBeforeZero, 1, "2\n-00:00:03,000 --> -00:00:04,500\nTwo\n\n", 8},
        {SrtSlip::BeyondLastFrame, 1, "2\n3000000" + kTime + "\nTwo\n\n", 8},
        {SrtSlip::UnreadableTime, 1, "2\n00:00:03:5:5,000 --> 00:00:04,500\nTwo\n\n", 8},
        {SrtSlip::LoneCrInText, 1, "2\n" + kTime + "\nTwo\rtail\n\n", 8},
        {SrtSlip::NulInText, 1, "2\n" + kTime + "\nT\0wo\n\n"s, 8},
        {SrtSlip::NumberLineInText, 1, "2\n" + kTime + "\nTwo\n\n1\n\n", 10},
        {SrtSlip::NumberLineInText, 7, "2\n" + kTime + "\nTwo\n\n2\n\n", 10},
        {SrtSlip::CrOnlyRecord, 1, "2\r" + kTime + "\rTwo\r\r", 8},
        {SrtSlip::NoBlankLineAfter, 1, "2\n" + kTime + "\nTwo\n", 8},
        {SrtSlip::LabelLine, 1, "2\nSubtitles\n" + kTime + "\nTwo\n\n", 9},
        {SrtSlip::NoBreakSpaceBlank, 1, "2\n" + kTime + "\nTwo\n\xA0\n", 8},
    };
    const std::string srt = kBefore + "2\n" + kTime + "\nTwo\n\n" + kAfter;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "slip " << static_cast<int>(c.slip) << ", pick " << c.pick);
        const SlippedSrt slipped = WithSlip(srt, c.slip, c.pick);
        EXPECT_EQ(slipped.text, kBefore + c.record + kAfter);
        EXPECT_EQ(slipped.record, 1u);
        EXPECT_EQ(slipped.firstLine, 5);
        EXPECT_EQ(slipped.lastLine, c.lastLine);
    }
}

// The mark stays in front, the other records keep CR LF, and the slipped
// one is chosen by the pick among all of them.
TEST(WithSlip, KeepsTheMarkAndTheLineEnds) {
    const std::string srt = "\xEF\xBB\xBF" "1\r\n00:00:01,000 --> 00:00:02,000\r\nOne\r\n\r\n"
                            "2\r\n00:00:03,000 --> 00:00:04,500\r\nTwo\r\nmore\r\n";
    const SlippedSrt first = WithSlip(srt, SrtSlip::StartBeforeZero, 2);
    EXPECT_EQ(first.text, "\xEF\xBB\xBF" "1\r\n-00:00:01,000 --> 00:00:02,000\r\nOne\r\n\r\n"
                          "2\r\n00:00:03,000 --> 00:00:04,500\r\nTwo\r\nmore\r\n");
    EXPECT_EQ(first.record, 0u);
    EXPECT_EQ(first.firstLine, 1);
    EXPECT_EQ(first.lastLine, 4);
    // The last record has no empty line after it to slip.
    const SlippedSrt last = WithSlip(srt, SrtSlip::NoBreakSpaceBlank, 1);
    EXPECT_EQ(last.text, srt);
    EXPECT_EQ(last.record, 1u);
    EXPECT_EQ(last.firstLine, 5);
    EXPECT_EQ(last.lastLine, 9);
}

}  // namespace
