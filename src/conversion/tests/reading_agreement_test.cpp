// Both readings give the same bytes wherever a file is well formed, and
// the reading by content finds nothing to tell in it.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "testing/memory_io.h"
#include "srt/reading_notes.h"
#include "testing/slip_property.h"
#include "testing/test_support.h"
#include "testing/well_formed_srt.h"

namespace {

class CountingNotes : public ReadingNotes {
public:
    void Note(ReadingNote note, std::int64_t line, std::string_view detail) override {
        // A subtitle shown for no frame is no fault of the file.
        if (KindOfNote(note) == NoteKind::FrameWarning) return;
        if (told.empty()) told = std::to_string(line) + ": " + DescribeNote(note, detail);
        ++count;
    }
    int count = 0;
    std::string told;
};

// Both readings at the rate, with and without a split, in whole and in pieces.
void ExpectSameReadings(const std::string& srt, float rate, const std::string& what) {
    for (const char* seconds : {"", "7", "100"}) {
        RecordingHost host;
        host.splitChecked = seconds[0] != '\0';
        host.secondsText = seconds;
        const MemoryRun byPosition = RunInMemory(srt, rate, host);
        for (std::size_t piece : {SIZE_MAX, std::size_t{5}}) {
            CountingNotes notes;
            RunOptions options;
            options.reading = RecordReading::ByContent;
            options.notes = &notes;
            const MemoryRun byContent = RunInMemory(srt, rate, host, options, piece);
            EXPECT_EQ(byContent.end, byPosition.end) << what;
            EXPECT_EQ(byContent.first, byPosition.first) << what << " at " << rate << ", split " << seconds;
            EXPECT_EQ(byContent.second, byPosition.second) << what << " at " << rate << ", split " << seconds;
            EXPECT_EQ(notes.count, 0) << what << ": " << notes.told;
        }
    }
}

TEST(ReadingAgreement, GeneratedWellFormedFiles) {
    std::mt19937 random(20261217);
    for (int file = 0; file < 400; ++file) {
        const std::string srt = BuildWellFormedSrt([&] { return static_cast<std::uint8_t>(random()); });
        ASSERT_TRUE(IsWellFormedSrt(srt)) << srt;
        for (float rate : {23.976f, 25.0f, 29.97f}) ExpectSameReadings(srt, rate, "file " + std::to_string(file));
    }
}

// One slip of each kind, in a record picked at random: every other record
// reads as before, the slipped one as it surely means or with a note.
TEST(ReadingAgreement, OneSlipChangesOnlyItsRecordOrIsNoted) {
    std::mt19937 random(20261226);
    for (int file = 0; file < 200; ++file) {
        const std::string srt = BuildWellFormedSrt([&] { return static_cast<std::uint8_t>(random()); });
        for (int slip = 0; slip < kSrtSlips; ++slip) {
            const std::uint32_t pick = random();
            for (float rate : {23.976f, 25.0f, 29.97f}) {
                const std::string broken = SlipPropertyBroken(srt, static_cast<SrtSlip>(slip), pick, rate);
                EXPECT_EQ(broken, "") << "file " << file << ", slip " << slip << ", pick " << pick << " at "
                                      << rate << ":\n" << WithSlip(srt, static_cast<SrtSlip>(slip), pick).text;
            }
        }
    }
}

// The project's example and every seed and regression input that is well formed.
TEST(ReadingAgreement, WellFormedFilesOfTheProject) {
    const std::filesystem::path top(LUMETTA_SOURCE_DIR);
    std::error_code error;
    if (!std::filesystem::exists(top / "examples", error)) GTEST_SKIP() << "no source folder here";
    int wellFormed = 0;
    for (const char* folder : {"examples", "fuzz/corpus", "fuzz/regressions"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(top / folder)) {
            if (!entry.is_regular_file()) continue;
            std::string bytes = ReadBytes(entry.path().string());
            // The run's fuzz inputs begin with four bytes of settings.
            if (entry.path().parent_path().filename() == "convert_run") bytes.erase(0, 4);
            if (!IsWellFormedSrt(bytes)) continue;
            ++wellFormed;
            for (float rate : {23.976f, 25.0f, 29.97f}) ExpectSameReadings(bytes, rate, entry.path().string());
        }
    }
    EXPECT_TRUE(IsWellFormedSrt(ReadBytes((top / "examples/sample.srt").string())));
    EXPECT_GT(wellFormed, 1);
}

TEST(ReadingAgreement, WhatIsWellFormed) {
    EXPECT_TRUE(IsWellFormedSrt("1\n00:00:01,000 --> 00:00:02,000\nA\n"));
    EXPECT_TRUE(IsWellFormedSrt("\xEF\xBB\xBF" "1\r\n00:00:01,000 --> 00:00:02,000\r\nA\r\nB\r\n\r\n"
                                "2\r\n00:00:03,000 --> 00:00:04,000\r\nC"));
    for (const char* odd : {"", "1\n00:00:01,000 --> 00:00:02,000\n", "1\n00:00:01.000 --> 00:00:02,000\nA\n",
                            "1\n00:00:01,000 --> 00:00:02,000\nA\n\n\n2\n00:00:03,000 --> 00:00:04,000\nB\n",
                            "1\n00:00:01,000 --> 00:00:02,000\nA\n \n2\n00:00:03,000 --> 00:00:04,000\nB\n",
                            "1\r00:00:01,000 --> 00:00:02,000\rA\r"})
        EXPECT_FALSE(IsWellFormedSrt(odd)) << odd;
}

}  // namespace
