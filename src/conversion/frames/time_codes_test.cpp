#include "frames/time_codes.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

namespace {

// The rates of the rate box, as they reach the run.
constexpr float k23976 = 23.976f;
constexpr float k2997 = 29.97f;

struct TimeCase {
    float hours, minutes, seconds, milliseconds, rate;
    std::int32_t frame;
};

TEST(TimeToFrame, WorkedExamples) {
    const TimeCase cases[] = {
        {0, 1, 2, 500, 25, 1562},
        {0, 1, 5, 250, 25, 1631},
        {0, 0, 0, 999, 25, 24},        // truncated, not rounded
        {0, 0, 0, 40, 25, 1},
        {0, 0, 0, 200, 25, 4},         // 4.99999999999999999957: 5 in double
        {0, 0, 1, 200, 25, 30},
        {0, 0, 2, 120, 25, 52},        // 52.99999999999999999653: 53 in double
        {0, 0, 1, 0, k23976, 23},
        {0, 1, 2, 500, k23976, 1498},
        {1, 0, 0, 0, k23976, 86313},
        {0, 10, 0, 0, k2997, 17981},   // the single-precision rate shows
        {1, 23, 45, 678, 30, 150770},
        {0, 0, -1, 500, 25, -12},      // -12.5 truncates toward zero
        {0, 0, 75, 0, 25, 1875},       // no field is range-checked
        {1, 2, 3, 4, 0, 0},            // rate 0
        {0, 0, 10, 0, -25, -250},      // negative rate
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TimeToFrame(c.hours, c.minutes, c.seconds, c.milliseconds, c.rate), c.frame)
            << c.hours << ":" << c.minutes << ":" << c.seconds << "," << c.milliseconds << " at "
            << c.rate;
    }
}

TEST(SecondsToFrame, WorkedExamples) {
    const struct {
        std::int32_t seconds;
        float rate;
        std::int32_t threshold;
    } cases[] = {
        {600, 25, 15000}, {600, k2997, 17981}, {3600, k23976, 86313},
        {0, 25, 0},       {0, k2997, 0},       {-5, 25, -125},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SecondsToFrame(c.seconds, c.rate), c.threshold) << c.seconds << " s at " << c.rate;
    }
}

TEST(SecondsToFrame, WholeSecondStartsMatchTheThreshold) {
    // A subtitle that starts exactly at the split time must reach the threshold.
    for (float rate : {k23976, 24.0f, 25.0f, k2997, 30.0f}) {
        for (std::int32_t s : {1, 59, 600, 3599, 5400, 86399}) {
            EXPECT_EQ(TimeToFrame(static_cast<float>(s / 3600), static_cast<float>(s / 60 % 60),
                                  static_cast<float>(s % 60), 0, rate),
                      SecondsToFrame(s, rate))
                << s << " s at " << rate;
        }
    }
}

// The largest seconds give a frame below 2^31, one more would be cut to
// its low 32 bits; at a rate below 1 every whole number fits.
TEST(LargestSecondsInFrames, TheLastSecondBeforeTheFrameNumbersWrap) {
    const struct {
        float rate;
        std::int32_t largest;
    } cases[] = {
        {25, 85899345}, {30, 71582788}, {k23976, 89568054}, {1000, 2147483}, {1, 2147483647}, {0.5f, 2147483647},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LargestSecondsInFrames(c.rate), c.largest) << c.rate;
        EXPECT_GE(SecondsToFrame(c.largest, c.rate), SecondsToFrame(c.largest - 1, c.rate)) << c.rate;
        if (c.largest < 2147483647) {
            EXPECT_LT(SecondsToFrame(c.largest + 1, c.rate), 0) << c.rate;
        }
    }
    EXPECT_EQ(LargestSecondsInFrames(3e38f), 0);  // even 1 second is beyond
}

TEST(TimeToFrame, BeyondThirtyTwoBits) {
    // 99999 hours at 30 fps: beyond 32 bits, the low 32 bits stand.
    EXPECT_EQ(TimeToFrame(99999, 0, 0, 0, 30), static_cast<std::int32_t>(10799892000LL & 0xFFFFFFFF));
}

TEST(TimeToFrame, NonFiniteProductsGiveFrameZero) {
    EXPECT_EQ(TimeToFrame(INFINITY, -INFINITY, 0, 0, 25), 0);
    EXPECT_EQ(TimeToFrame(1e38f, 0, 0, 0, 25), 0);
    EXPECT_EQ(TimeToFrame(INFINITY, 0, 0, 0, 0), 0);  // infinity × 0 is NaN
}

// Whole fields from 0 up, as the usual time lines give them.
bool FrameOfWholeTime(const WholeTimeRate& rate, float h, float m, float s, float ms,
                      std::int32_t& frame) {
    WholeTimeFields whole;
    return AsWholeTimeFields({h, m, s, ms, 0, 0, 0, 0}, whole) && rate.Frame(&whole[0], frame);
}

// Wherever the integer way gives a frame, it is the extended arithmetic's;
// and the extended arithmetic over whole seconds formed in integers, which
// takes the rest, gives it everywhere.
void ExpectSameFrameWhereGiven(const WholeTimeRate& rate, float h, float m, float s, float ms,
                               int& given) {
    const std::int32_t expected = TimeToFrame(h, m, s, ms, rate.Value());
    WholeTimeFields whole;
    ASSERT_TRUE(AsWholeTimeFields({h, m, s, ms, 0, 0, 0, 0}, whole));
    ASSERT_EQ(WholeTimeToFrame(&whole[0], rate.Value()), expected)
        << h << ":" << m << ":" << s << "," << ms << " at " << rate.Value();
    std::int32_t frame = -7;
    if (!FrameOfWholeTime(rate, h, m, s, ms, frame)) return;
    ++given;
    ASSERT_EQ(frame, expected) << h << ":" << m << ":" << s << "," << ms << " at " << rate.Value();
}

TEST(WholeTimeRate, EveryMillisecondOfSpreadTimesAtUsualRates) {
    for (float rate : {23.976f, 24.0f, 25.0f, 29.97f, 30.0f, 50.0f, 59.94f, 60.0f, 120.0f, 240.0f}) {
        const WholeTimeRate whole(rate);
        int given = 0;
        for (std::int64_t t : {0, 1, 2, 59, 61, 599, 3599, 3600, 5399, 35999, 86399, 359999, 3599999}) {
            for (int ms = 0; ms < 1000; ++ms) {
                ExpectSameFrameWhereGiven(whole, static_cast<float>(t / 3600),
                                          static_cast<float>(t / 60 % 60), static_cast<float>(t % 60),
                                          static_cast<float>(ms), given);
            }
        }
        // Nearly every time is far from a whole frame, so the shortcut is taken.
        EXPECT_GT(given, 12000) << rate;
    }
}

TEST(WholeTimeRate, RandomFieldsAndRates) {
    std::mt19937_64 random(20261216);
    std::uniform_int_distribution<std::uint32_t> field(0, (1 << 20) - 1);
    std::uniform_int_distribution<std::uint32_t> small(0, 99);
    std::uniform_int_distribution<std::uint32_t> rateBits(0x00800000, 0x7F7FFFFF);  // positive normals
    int given = 0;
    for (int i = 0; i < 200000; ++i) {
        // Every fourth rate any bit pattern at all: negative, zero,
        // subnormal, infinite or NaN, which only the long way takes.
        const float rate = i % 4 == 3 ? std::bit_cast<float>(static_cast<std::uint32_t>(random()))
                           : i % 2    ? std::bit_cast<float>(rateBits(random))
                                      : static_cast<float>(small(random) + 1) / 4.0f;
        const WholeTimeRate whole(rate);
        auto pick = [&] { return static_cast<float>(i % 3 ? small(random) : field(random)); };
        const float h = pick(), m = pick(), s = pick(), ms = pick();
        ExpectSameFrameWhereGiven(whole, h, m, s, ms, given);
        if (HasFatalFailure()) return;
    }
    EXPECT_GT(given, 1000);
}

TEST(WholeTimeRate, LeavesTheDoubtfulAndTheUnusualToTheLongWay) {
    const struct {
        float h, m, s, ms, rate;
    } cases[] = {
        {0, 0, 0, 200, 25},        // exactly frame 5; the extended product is just below it
        {0, 0, 2, 120, 25},        // exactly 53, likewise
        {0, 0, 0, 0, 25},          // exactly 0
        {0, 0, 0.5f, 0, 25},       // not whole
        {0, 0, -1, 500, 25},       // negative
        {-0.0f, 0, 1, 500, 25},    // a negative zero is whole; fine either way, checked below
        {0, 0, 1, 1048576, 25},    // 2^20 milliseconds
        {0, 0, 1, NAN, 25},
        {0, 0, 1, INFINITY, 25},
        {0, 0, 1, 500, -25},       // negative rate
        {0, 0, 1, 500, 0},
        {0, 0, 1, 500, 1e-40f},    // denormal rate
        {0, 0, 1, 500, INFINITY},
        {0, 0, 1, 500, NAN},
        {0, 0, 0, 0, NAN},         // time 0 at rates that cannot be used
        {0, 0, 0, 0, -25},
        {0, 0, 0, 0, 3.4e38f},     // the rate's power of two beyond any shift
        {0, 0, 0, 0, 1e-30f},
        {1000, 0, 0, 500, 3.4e38f},  // frame far beyond 2^31
        {23860, 55, 46, 501, 25},    // 2^31 + 0.525: beyond the last 32-bit frame
    };
    for (const auto& c : cases) {
        const WholeTimeRate whole(c.rate);
        std::int32_t frame = -7;
        const bool given = FrameOfWholeTime(whole, c.h, c.m, c.s, c.ms, frame);
        WholeTimeFields wholeFields;
        if (AsWholeTimeFields({c.h, c.m, c.s, c.ms, 0, 0, 0, 0}, wholeFields)) {
            EXPECT_EQ(WholeTimeToFrame(&wholeFields[0], c.rate), TimeToFrame(c.h, c.m, c.s, c.ms, c.rate))
                << c.h << ":" << c.m << ":" << c.s << "," << c.ms << " at " << c.rate;
        }
        if (given) {
            EXPECT_EQ(frame, TimeToFrame(c.h, c.m, c.s, c.ms, c.rate));
            EXPECT_TRUE(std::signbit(c.h)) << "only the negative zero may be given";
        } else {
            EXPECT_EQ(frame, -7) << "untouched";
        }
    }
}

// About the last frame number, 2^31 - 1, where the integers stop: each frame
// they give is the extended arithmetic's, none beyond it (which the
// extended arithmetic gives cut to 32 bits, negative here), and below it
// they give nearly all (at rates where most times fall between frames).
TEST(WholeTimeRate, UpToTheLastFrameNumberAndNoFurther) {
    for (float rate : {1.001f, 23.976f, 25.0f, 29.97f, 59.94f, 999.9f}) {
        const WholeTimeRate whole(rate);
        const auto firstBeyond = static_cast<std::int64_t>(2147483648.0 * 1000 / rate);
        int givenBelow = 0, beyond = 0;
        for (std::int64_t t = firstBeyond - 3000; t <= firstBeyond + 3000; ++t) {
            const WholeTimeFields fields{static_cast<std::uint32_t>(t / 3600000), static_cast<std::uint32_t>(t / 60000 % 60),
                                         static_cast<std::uint32_t>(t / 1000 % 60), static_cast<std::uint32_t>(t % 1000)};
            const std::int32_t expected = WholeTimeToFrame(&fields[0], rate);
            std::int32_t frame = -7;
            if (expected < 0) ++beyond;
            if (!whole.Frame(&fields[0], frame)) continue;
            ASSERT_EQ(frame, expected) << t << " ms at " << rate;
            ASSERT_GE(frame, 0) << t << " ms at " << rate;
            ++givenBelow;
        }
        EXPECT_GT(givenBelow, 2000) << rate;
        EXPECT_GT(beyond, 2000) << rate;
    }
}

TEST(AsWholeTimeFields, TakesWholeNumbersBelowTwoToTheTwentyOnly) {
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float value;
        bool whole;
    } cases[] = {
        {0, true},          {-0.0f, true},    {59, true},        {1048575, true},
        {1048576, false},   {-1, false},      {0.5f, false},     {999.999f, false},
        {1e-45f, false},    {3e9f, false},    {-3e9f, false},    {1e20f, false},
        {INFINITY, false},  {-INFINITY, false}, {kNaN, false},
    };
    for (const auto& c : cases) {
        for (std::size_t place = 0; place < 8; ++place) {
            std::array<float, 8> fields{1, 2, 3, 4, 5, 6, 7, 8};
            fields[place] = c.value;
            WholeTimeFields whole{};
            EXPECT_EQ(AsWholeTimeFields(fields, whole), c.whole) << c.value << " at " << place;
            if (c.whole) {
                EXPECT_EQ(whole[place], static_cast<std::uint32_t>(c.value));
            }
        }
    }
}

TEST(WholeTimeRate, TimeLinesGetTheExtendedFrames) {
    // The run's entry: whole fields by the integers, the rest the long way.
    const TimeFields lines[] = {
        {0, 0, 0, 200, 0, 0, 2, 120},    // both exactly on a frame
        {1, 2, 3, 456, 1, 2, 4, 0},
        {0, 0, 1.5f, 0, 0, 0, 2, 500},  // a fractional start
        {0, 0, -1, 500, 0, 0, 75, 0},
    };
    for (float rate : {23.976f, 25.0f, 29.97f, -25.0f}) {
        const WholeTimeRate whole(rate);
        for (const auto& f : lines) {
            std::int32_t start = -7, end = -7;
            FramesOfTimeLine(f, whole, start, end);
            EXPECT_EQ(start, TimeToFrame(f[0], f[1], f[2], f[3], rate));
            EXPECT_EQ(end, TimeToFrame(f[4], f[5], f[6], f[7], rate));
            // And from fields the reader already has as whole numbers.
            WholeTimeFields wholeFields{};
            if (AsWholeTimeFields(f, wholeFields)) {
                std::int32_t wholeStart = -7, wholeEnd = -7;
                FramesOfWholeTimeLine(wholeFields, whole, wholeStart, wholeEnd);
                EXPECT_EQ(wholeStart, start);
                EXPECT_EQ(wholeEnd, end);
            }
        }
    }
}

}  // namespace
