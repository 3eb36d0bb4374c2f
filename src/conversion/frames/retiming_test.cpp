// Moved times against an independent computation: the same file with its
// time lines rewritten, converted as it stands, at every rate of the list
// and by both readings.
#include "frames/retiming.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "listed_rates.h"
#include "testing/memory_io.h"
#include "srt/reading_notes.h"
#include "testing/test_support.h"

namespace {

struct Span {
    std::int64_t start, end;  // milliseconds
};

std::string Clock(std::int64_t ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld,%03lld", static_cast<long long>(ms / 3600000),
                  static_cast<long long>(ms / 60000 % 60), static_cast<long long>(ms / 1000 % 60),
                  static_cast<long long>(ms % 1000));
    return text;
}

std::string SrtOf(const std::vector<Span>& spans) {
    std::string srt;
    for (std::size_t i = 0; i < spans.size(); ++i)
        srt += std::to_string(i + 1) + "\r\n" + Clock(spans[i].start) + " --> " + Clock(spans[i].end) +
               "\r\nline " + std::to_string(i + 1) + "\r\n\r\n";
    return srt;
}

// Times of a film, and times right at and beside the frame boundaries of
// `rate`, where a millisecond more or less changes the frame.
std::vector<Span> GeneratedSpans(float rate) {
    std::mt19937 random(20261217);
    std::vector<Span> spans;
    std::int64_t at = 0;
    for (int i = 0; i < 150; ++i) {
        at += 1 + static_cast<std::int64_t>(random() % 4000);
        spans.push_back({at, at + 500 + static_cast<std::int64_t>(random() % 5000)});
    }
    for (std::int64_t frame : {1, 2, 3, 24, 25, 30, 1000, 1001, 86399, 200001}) {
        const std::int64_t ms = static_cast<std::int64_t>(static_cast<double>(frame) * 1000 / rate);
        for (std::int64_t near = ms - 2; near <= ms + 2; ++near) spans.push_back({near, near + 1});
    }
    spans.push_back({3 * 3600000 + 59 * 60000 + 59999, 10 * 3600000});  // fields that carry
    return spans;
}

float ListedRate(const TListedRate& listed) { return std::stof(std::string(listed.Value)); }

std::string Converted(const std::string& srt, float rate, RecordReading reading, const Retiming* retiming,
                      ReadingNotes* notes = nullptr) {
    RecordingHost host;
    RunOptions options;
    options.reading = reading;
    options.retiming = retiming;
    options.notes = notes;
    const MemoryRun run = RunInMemory(srt, rate, host, options);
    // Moved far enough, every subtitle is skipped: by content, a text
    // without a subtitle, which writes nothing.
    if (reading == RecordReading::ByContent && run.end == RunEnd::NoSubtitle) {
        EXPECT_EQ(run.first, "");
        return run.first;
    }
    EXPECT_EQ(run.end, RunEnd::Converted);
    return run.first;
}

// The file as it would have been written with every time moved: a time
// before zero written as zero, a subtitle that ends before zero left out.
std::string Rewritten(const std::vector<Span>& spans, std::int64_t (*move)(std::int64_t, const Retiming&),
                      const Retiming& retiming) {
    std::string srt;
    for (std::size_t i = 0; i < spans.size(); ++i) {
        const std::int64_t start = move(spans[i].start, retiming), end = move(spans[i].end, retiming);
        if (end < 0) continue;
        srt += std::to_string(i + 1) + "\r\n" + Clock(start < 0 ? 0 : start) + " --> " + Clock(end) +
               "\r\nline " + std::to_string(i + 1) + "\r\n\r\n";
    }
    return srt;
}

std::int64_t Shifted(std::int64_t ms, const Retiming& retiming) { return ms + retiming.shift; }

TEST(Retiming, AShiftIsTheFileWithItsTimeLinesWrittenThatMuchLater) {
    for (const TListedRate& listed : kListedRates) {
        const float rate = ListedRate(listed);
        const std::vector<Span> spans = GeneratedSpans(rate);
        for (std::int64_t shift : {2500, -1500, 1200, 60000, 1, -1, 999, -86400000, 3600000 - 1}) {
            const Retiming retiming{shift};
            const std::string expected = Converted(Rewritten(spans, Shifted, retiming), rate,
                                                   RecordReading::ByContent, nullptr);
            for (RecordReading reading : {RecordReading::ByContent, RecordReading::ByPosition})
                EXPECT_EQ(Converted(SrtOf(spans), rate, reading, &retiming), expected)
                    << listed.Value << " fps, shift " << shift;
        }
    }
}

#ifdef __SIZEOF_INT128__
// (ms + shift) × from ÷ to to the nearest millisecond, a half away from
// zero, in 128-bit integers: the rates from 1 to 1000 are whole numbers of
// 2^-23.
std::int64_t ScaledExactly(std::int64_t ms, const Retiming& retiming) {
    const std::int64_t moved = ms + retiming.shift;
    const auto from = static_cast<__int128>(std::ldexp(retiming.from, 23));
    const auto to = static_cast<__int128>(std::ldexp(retiming.to, 23));
    const __int128 product = static_cast<__int128>(moved < 0 ? -moved : moved) * from;
    const std::int64_t size = static_cast<std::int64_t>(product / to + (2 * (product % to) >= to ? 1 : 0));
    return moved < 0 ? -size : size;
}

TEST(Retiming, AScaleIsTheFileWithItsTimesScaledToTheNearestMillisecond) {
    const struct {
        float from, to;
        std::int64_t shift;
    } cases[] = {
        {25, 23.976f, 0}, {23.976f, 25, 0}, {24, 25, 0},    {30, 29.97f, 0},
        {25, 50, 0},      {50, 25, 0},      {1, 1000, 0},   {1000, 1, 0},
        {25, 23.976f, -2500}, {23.976f, 24, 700},
    };
    for (const TListedRate& listed : kListedRates) {
        const float rate = ListedRate(listed);
        const std::vector<Span> spans = GeneratedSpans(rate);
        for (const auto& c : cases) {
            const Retiming retiming{c.shift, c.from, c.to};
            const std::string expected = Converted(Rewritten(spans, ScaledExactly, retiming), rate,
                                                   RecordReading::ByContent, nullptr);
            for (RecordReading reading : {RecordReading::ByContent, RecordReading::ByPosition})
                EXPECT_EQ(Converted(SrtOf(spans), rate, reading, &retiming), expected)
                    << listed.Value << " fps, " << c.from << ":" << c.to << " shift " << c.shift;
        }
    }
}
#endif

TEST(Retiming, MovesInWholeMillisecondsAndCarriesAsAClock) {
    const struct {
        std::int64_t ms;
        Retiming retiming;
        std::int64_t moved;
    } cases[] = {
        {59000, {2000}, 61000},
        {1000, {-2500}, -1500},
        {1, {0, 25, 50}, 1},      // 0.5: away from zero
        {-1, {0, 25, 50}, -1},
        {3, {0, 25, 50}, 2},      // 1.5
        {2, {0, 25, 50}, 1},
        {1000, {0, 25, 23.976f}, 1043},
        {3600000, {0, 25, 23.976f}, 3753754},  // 3,753,753.78 ms
        {kFarthestMovedTime, {kFarthestMovedTime}, kFarthestMovedTime},
        {0, {INT64_MIN}, -(kFarthestMovedTime - 1)},  // the shift itself held within 2^62
        {-kFarthestMovedTime, {INT64_MIN}, -kFarthestMovedTime},
        {kFarthestMovedTime, {INT64_MAX}, kFarthestMovedTime},
        // Exact far beyond the old bound of 2^40 ms, in both directions of the scale.
        {2000000000, {0, 1000, 1}, 2000000000000},
        {2000000000000, {0, 1, 1000}, 2000000000},
        {kFarthestMovedTime / 1000 + 1, {0, 1000, 1}, kFarthestMovedTime},
        {kFarthestMovedTime, {0, 1, 1000}, kFarthestMovedTime / 1000 + 1},  // ...387.904 up
        {std::int64_t{1} << 55, {0, 1000, 23.976f}, 1502702588888372043},
        {kFarthestMovedTime, {0, 1000, 1}, kFarthestMovedTime},
    };
    for (const auto& c : cases) EXPECT_EQ(MovedMilliseconds(c.ms, c.retiming), c.moved) << c.ms;

    const SubtitleTimes times = TimesOfMilliseconds(61000, -(25LL * 3600000 + 61 * 1000 + 7));
    EXPECT_EQ(times.whole, (WholeTimeFields{0, 1, 1, 0, 25, 1, 1, 7}));
    EXPECT_EQ(times.negative, SubtitleTimes::kEndNegative);
}

// Before zero by the rule for such times, told once with the counts at the
// first time line; beyond the last frame number skipped, told the same way.
TEST(Retiming, TimesMovedBeforeZeroOrBeyondTheLastFrameAreToldOnce) {
    const std::string srt = SrtOf({{1000, 2000}, {3000, 4000}, {5000, 6000}, {500, 3500}, {9000, 9500}});
    for (RecordReading reading : {RecordReading::ByContent, RecordReading::ByPosition}) {
        RecordingNotes notes(false);  // the order of the times as read is not tested here
        const Retiming back{-3800};
        EXPECT_EQ(Converted(srt, 25, reading, &back, &notes), "{0}{4}line 2\r\n{30}{55}line 3\r\n{130}{142}line 5\r\n");
        EXPECT_EQ(notes.told, "2: subtitles moved before zero: 2 ending before it, skipped; 1 starting at frame 0\n");

        RecordingNotes far(false);
        const Retiming ahead{kFarthestMovedTime - 5000};
        EXPECT_EQ(Converted(srt, 25, reading, &ahead, &far), "");
        EXPECT_EQ(far.told, "2: subtitles moved beyond the last frame number, skipped: 5\n");
    }
}

// Moved far at a low rate, a time keeps every millisecond: its frames are
// the exact ones up to the last frame number, and beyond it the subtitle
// is skipped (the times held at 2^40 ms once gave a frame that looked right).
TEST(Retiming, FarMovedTimesKeepTheirFrames) {
    const std::string srt = SrtOf({{2000000000, 2000002000}, {4294967296, 4294968296}});
    const Retiming scaled{0, 1000, 1};
    for (RecordReading reading : {RecordReading::ByContent, RecordReading::ByPosition}) {
        RecordingNotes notes(false);
        EXPECT_EQ(Converted(srt, 0.5f, reading, &scaled, &notes), "{1000000000}{1000001000}line 1\r\n");
        EXPECT_EQ(notes.told, "6: subtitles moved beyond the last frame number, skipped: 1\n");
    }
}

}  // namespace
