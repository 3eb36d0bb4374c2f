#include "video_rate.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

#include "testing/test_support.h"
#include "test_videos.h"

namespace {

TEST(RateOfFraction, TheDoubleQuotientNarrowed) {
    EXPECT_EQ(RateOfFraction(24000, 1001), 23.97602462768555f);
    EXPECT_EQ(RateOfFraction(25, 1), 25.0f);
    EXPECT_EQ(RateOfFraction(30000, 1001), static_cast<float>(30000.0 / 1001.0));
    constexpr int kMax = std::numeric_limits<int>::max();
    EXPECT_EQ(RateOfFraction(1, kMax), static_cast<float>(1.0 / kMax));
    for (auto [num, den] : {std::pair{0, 1}, {1, 0}, {0, 0}, {-25, 1}, {25, -1}})
        EXPECT_FALSE(RateOfFraction(num, den)) << num << "/" << den;
}

TEST(CheckPlausibleRate, FromOneToAThousandFramesPerSecond) {
    for (auto [num, den] : {std::pair{1, 1}, {24000, 1001}, {1000, 1}, {1000000, 1000}})
        EXPECT_NO_THROW(CheckPlausibleRate({num, den, *RateOfFraction(num, den)}, "v.mkv")) << num << "/" << den;
    for (auto [num, den] : {std::pair{30000, 1}, {23, 100}, {1001, 1}, {999, 1000}}) {
        try {
            CheckPlausibleRate({num, den, *RateOfFraction(num, den)}, "v.mkv");
            ADD_FAILURE() << num << "/" << den << " taken";
        } catch (const VideoRateError& e) {
            EXPECT_EQ(e.subject(), "v.mkv");
            EXPECT_EQ(std::string(e.what()), "gives " + std::to_string(num) + "/" + std::to_string(den) +
                                                 " frames per second, not a plausible rate (1 to 1000); give the "
                                                 "rate with -r");
        }
    }
}

class VideoFiles : public testing::Test {
protected:
    void SetUp() override {
        if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
    }
    TempDir dir_;
};

TEST_F(VideoFiles, GiveTheRateOfTheirVideoStream) {
    const struct {
        const char* rate;
        int numerator, denominator;
    } rates[] = {{"24000/1001", 24000, 1001}, {"25", 25, 1}, {"30000/1001", 30000, 1001}, {"50", 50, 1}};
    for (const char* container : {"mp4", "mkv"}) {
        for (const auto& r : rates) {
            std::string path = dir_.File("video." + std::string(container));
            MakeVideo(path, r.rate);
            VideoRate read = ReadVideoRate(path);
            EXPECT_EQ(read.numerator, r.numerator) << path << " " << r.rate;
            EXPECT_EQ(read.denominator, r.denominator) << path << " " << r.rate;
            EXPECT_EQ(read.rate, RateOfFraction(r.numerator, r.denominator)) << path << " " << r.rate;
        }
    }
}

// The first stream that is a video counts; a cover picture is no video.
TEST_F(VideoFiles, TheFirstVideoStreamCounts) {
    const std::string sound = "-f lavfi -i sine=duration=0.3 ";
    const std::string picture = "-f lavfi -i testsrc=size=32x32:rate=";
    MakeWithFfmpeg(sound + picture + "50:duration=0.3 " + picture + "25:duration=0.3 -map 0 -map 1 -map 2 -c:v mpeg4",
                   dir_.File("three.mkv"));
    EXPECT_EQ(ReadVideoRate(dir_.File("three.mkv")).rate, 50.0f);

    MakeWithFfmpeg(picture + "1 -frames:v 1", dir_.File("cover.png"));
    MakeWithFfmpeg(sound + "-i '" + dir_.File("cover.png") + "' -map 0 -map 1 -c:v copy -disposition:v attached_pic",
                   dir_.File("song.mp3"));
    try {
        ReadVideoRate(dir_.File("song.mp3"));
        ADD_FAILURE() << "a cover picture gave a rate";
    } catch (const VideoRateError& e) {
        EXPECT_STREQ(e.what(), "holds no video stream");
    }
}

TEST_F(VideoFiles, NamesWhatIsWrongWithABadOne) {
    WriteBytes(dir_.File("notes.mp4"), "just some text\nin a file\n");
    MakeAudio(dir_.File("sound.wav"));
    MakeVideo(dir_.File("a:b.mkv"), "25");  // a colon, as a protocol would have
    const struct {
        std::string path;
        std::string what;
    } cases[] = {
        {dir_.File("notes.mp4"), "cannot be read as a video: Invalid data found when processing input"},
        {dir_.File("missing.mkv"), "cannot be read as a video: No such file or directory"},
        {dir_.path(), "cannot be read as a video: Is a directory"},
        {dir_.File("sound.wav"), "holds no video stream"},
    };
    for (const auto& c : cases) {
        try {
            ReadVideoRate(c.path);
            ADD_FAILURE() << c.path << " gave a rate";
        } catch (const VideoRateError& e) {
            EXPECT_EQ(e.subject(), c.path);
            EXPECT_EQ(e.what(), c.what) << c.path;
        }
    }
    EXPECT_EQ(ReadVideoRate(dir_.File("a:b.mkv")).rate, 25.0f);
}

// Only the start of a large file is read: a video whose index stands after
// 30 MB of frames gives its rate, a subtitle file of 17 MB is refused.
TEST_F(VideoFiles, ALargeFileIsReadOnlyAsFarAsAVideoNeeds) {
    MakeWithFfmpeg("-f lavfi -i testsrc=size=320x240:rate=25:duration=8 -c:v rawvideo -pix_fmt uyvy422",
                   dir_.File("large.mov"));
    ASSERT_GT(std::filesystem::file_size(dir_.File("large.mov")), 16u << 20);
    EXPECT_EQ(ReadVideoRate(dir_.File("large.mov")).rate, 25.0f);

    std::string srt;
    for (int s = 0; srt.size() <= (17u << 20); ++s)
        srt += std::to_string(s + 1) + "\r\n00:00:01,000 --> 00:00:02,000\r\nA subtitle's text\r\n\r\n";
    WriteBytes(dir_.File("large.srt"), srt);
    try {
        ReadVideoRate(dir_.File("large.srt"));
        ADD_FAILURE() << "a subtitle file gave a rate";
    } catch (const VideoRateError& e) {
        EXPECT_STREQ(e.what(), "holds no video stream in its first 16 MiB");
    }
}

}  // namespace
