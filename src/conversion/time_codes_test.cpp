#include "time_codes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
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

TEST(TruncateToFrame, OutOfRangeProducts) {
    const long double inf = std::numeric_limits<long double>::infinity();
    const struct {
        long double product;
        std::int32_t frame;
    } cases[] = {
        {2147483647.9L, 2147483647},
        {2147483648.0L, -2147483647 - 1},      // low 32 bits of 2^31
        {4294967296.0L + 5, 5},                // low 32 bits
        {-2147483649.0L, 2147483647},
        {9223372036854775807.0L, -1},          // 2^63 - 1 is exact in extended
        {9223372036854774784.0L, -1024},       // just below 2^63
        {-9223372036854775808.0L, 0},
        {inf, 0},
        {-inf, 0},
        {std::nanl(""), 0},
        {-0.0L, 0},
        {0.99999L, 0},
        {-0.5L, 0},
        {1.0L, 1},
        {123.999L, 123},
        {-1.75L, -1},
        {std::numeric_limits<long double>::denorm_min(), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(TruncateToFrame(c.product), c.frame) << (double)c.product;

    // 99999 hours at 30 fps: beyond 32 bits, the low 32 bits stand.
    EXPECT_EQ(TimeToFrame(99999, 0, 0, 0, 30), static_cast<std::int32_t>(10799892000LL & 0xFFFFFFFF));
}

TEST(TimeToFrame, NonFiniteProductsGiveFrameZero) {
    EXPECT_EQ(TimeToFrame(INFINITY, -INFINITY, 0, 0, 25), 0);
    EXPECT_EQ(TimeToFrame(1e38f, 0, 0, 0, 25), 0);
    EXPECT_EQ(TimeToFrame(INFINITY, 0, 0, 0, 0), 0);  // infinity × 0 is NaN
}

}  // namespace
