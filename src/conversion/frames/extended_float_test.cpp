#include "frames/extended_float.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

using Kind = ExtendedFloat::Kind;

// m × 2^e for a whole m > 0, normalized.
ExtendedFloat Finite(bool negative, std::uint64_t m, std::int32_t e) {
    const int shift = std::countl_zero(m);
    return {Kind::Finite, negative, e - shift, m << shift};
}

bool Same(const ExtendedFloat& a, const ExtendedFloat& b) {
    if (a.kind != b.kind) return false;
    if (a.kind == Kind::NaN) return true;  // no payloads kept
    if (a.negative != b.negative) return false;
    return a.kind != Kind::Finite || (a.exponent == b.exponent && a.significand == b.significand);
}

std::string Show(const ExtendedFloat& x) {
    const char* kinds[] = {"zero", "finite", "infinity", "NaN"};
    return std::string(x.negative ? "-" : "+") + kinds[static_cast<int>(x.kind)] + " " +
           std::to_string(x.significand) + " × 2^" + std::to_string(x.exponent);
}

TEST(ExtendedFloat, FromSingleAndFromInteger) {
    const float kLargest = std::numeric_limits<float>::max();
    const struct {
        ExtendedFloat got, expected;
    } cases[] = {
        {ExtendedFloat::FromFloat(0.0f), {Kind::Zero, false, 0, 0}},
        {ExtendedFloat::FromFloat(-0.0f), {Kind::Zero, true, 0, 0}},
        {ExtendedFloat::FromFloat(1.0f), Finite(false, 1, 0)},
        {ExtendedFloat::FromFloat(-2.5f), Finite(true, 5, -1)},
        {ExtendedFloat::FromFloat(23.976f), Finite(false, 0xBFCED9, -19)},
        {ExtendedFloat::FromFloat(kLargest), Finite(false, 0xFFFFFF, 104)},
        {ExtendedFloat::FromFloat(1e-45f), Finite(false, 1, -149)},        // least subnormal
        {ExtendedFloat::FromFloat(1.1754942e-38f), Finite(false, 0x7FFFFF, -149)},  // largest subnormal
        {ExtendedFloat::FromFloat(INFINITY), {Kind::Infinity, false, 0, 0}},
        {ExtendedFloat::FromFloat(-INFINITY), {Kind::Infinity, true, 0, 0}},
        {ExtendedFloat::FromFloat(NAN), {Kind::NaN, false, 0, 0}},
        {ExtendedFloat::FromInt32(0), {Kind::Zero, false, 0, 0}},
        {ExtendedFloat::FromInt32(60), Finite(false, 60, 0)},
        {ExtendedFloat::FromInt32(-5), Finite(true, 5, 0)},
        {ExtendedFloat::FromInt32(2147483647), Finite(false, 2147483647, 0)},
        {ExtendedFloat::FromInt32(-2147483647 - 1), Finite(true, 1, 31)},
    };
    for (const auto& c : cases) EXPECT_TRUE(Same(c.got, c.expected)) << Show(c.got) << " vs " << Show(c.expected);
}

TEST(ExtendedFloat, ThousandthIsTheNearestValue) {
    // 1000 × the significand against 2^73, in 64-bit halves: short of it by
    // 392, less than half of 1000.
    const std::uint64_t s = kExtendedThousandth.significand;
    const std::uint64_t lowProduct = (s & 0xFFFFFFFF) * 1000;
    const std::uint64_t highProduct = (s >> 32) * 1000 + (lowProduct >> 32);
    EXPECT_EQ(highProduct >> 32, 511u);  // 2^73 = 2^9 × 2^64, less the borrow of the shortfall
    const std::uint64_t low64 = (highProduct << 32) | (lowProduct & 0xFFFFFFFF);
    EXPECT_EQ(0 - low64, 392u);
    EXPECT_EQ(kExtendedThousandth.exponent, -73);
    EXPECT_FALSE(kExtendedThousandth.negative);
}

// Results worked out by hand: the rounding on every processor, whatever
// its own long double.
TEST(ExtendedFloat, RoundsToNearestTiesToEven) {
    const std::uint64_t kTop = std::uint64_t{1} << 63;
    const ExtendedFloat three = Finite(false, 3, 0);
    const ExtendedFloat half = Finite(false, 1, -1);
    const ExtendedFloat inf{Kind::Infinity, false, 0, 0};
    const ExtendedFloat zero{Kind::Zero, false, 0, 0};
    const struct {
        const char* what;
        ExtendedFloat got, expected;
    } cases[] = {
        // (2^63 + 1) × 3 = 2^64 + 2^63 + 3: one bit too many, exactly half.
        {"tie up to even", Finite(false, kTop + 1, 0) * three, Finite(false, kTop + (kTop >> 1) + 2, 1)},
        // (2^63 + 3) × 3 = 2^64 + 2^63 + 9: the lower neighbour is the even one.
        {"tie down to even", Finite(false, kTop + 3, 0) * three, Finite(false, kTop + (kTop >> 1) + 4, 1)},
        // (2^63 + 1)^2 = 2^126 + 2^64 + 1.
        {"below half", Finite(false, kTop + 1, 0) * Finite(false, kTop + 1, -63), Finite(false, kTop + 2, 0)},
        // (1.5 × 2^63 + 1) × 1.5 × 2^63 = 2^127 + 2^124 + 2^63 + 2^62.
        {"above half", Finite(false, kTop + (kTop >> 1) + 1, 0) * Finite(false, kTop + (kTop >> 1), 0),
         Finite(false, kTop + (kTop >> 3) + 1, 64)},
        {"largest significands", Finite(false, ~std::uint64_t{0}, 0) * Finite(false, ~std::uint64_t{0}, 0),
         Finite(false, ~std::uint64_t{0} - 1, 64)},
        {"sum tie to even", Finite(false, kTop, 0) + half, Finite(false, kTop, 0)},
        {"sum tie up", Finite(false, kTop + 1, 0) + half, Finite(false, kTop + 2, 0)},
        {"sum carries", Finite(false, ~std::uint64_t{0}, 0) + Finite(false, 1, 0), Finite(false, 1, 64)},
        {"rounding carries", Finite(false, ~std::uint64_t{0}, 0) + half, Finite(false, 1, 64)},
        {"far smaller addend", Finite(false, kTop, 0) + Finite(false, 1, -1000), Finite(false, kTop, 0)},
        // Below 2^63 the step is 1/2: 2^63 - 3/16 is nearest 2^63, 2^63 - 3/4
        // a tie between 2^63 - 1/2 and the even 2^63 - 1.
        {"difference near a power of two", Finite(false, kTop, 0) + Finite(true, 3, -4), Finite(false, kTop, 0)},
        {"difference tie", Finite(false, kTop, 0) + Finite(true, 3, -2), Finite(false, ~std::uint64_t{0} - 1, -1)},
        // 2^63 - 1/4 - 2^-65: only the bit that fell out makes it nearer 2^63 - 1/2.
        {"difference with fallen bits", Finite(false, kTop, 0) + Finite(true, kTop + 1, -65),
         Finite(false, ~std::uint64_t{0}, -1)},
        {"cancellation", Finite(false, kTop + 5, 0) + Finite(true, kTop + 4, 0), Finite(false, 1, 0)},
        {"x - x", Finite(false, 12345, 7) + Finite(true, 12345, 7), zero},
        {"-0 + -0", ExtendedFloat{Kind::Zero, true, 0, 0} + ExtendedFloat{Kind::Zero, true, 0, 0},
         ExtendedFloat{Kind::Zero, true, 0, 0}},
        {"-0 + 0", ExtendedFloat{Kind::Zero, true, 0, 0} + zero, zero},
        {"zero times negative", zero * Finite(true, 3, 0), ExtendedFloat{Kind::Zero, true, 0, 0}},
        {"inf × 0", inf * zero, {Kind::NaN, false, 0, 0}},
        {"inf - inf", inf + ExtendedFloat{Kind::Infinity, true, 0, 0}, {Kind::NaN, false, 0, 0}},
        {"inf × -3", inf * Finite(true, 3, 0), {Kind::Infinity, true, 0, 0}},
        {"inf + 3", inf + three, inf},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(Same(c.got, c.expected)) << c.what << ": " << Show(c.got) << " vs " << Show(c.expected);
}

TEST(ExtendedFloat, TruncatesToAFrame) {
    const std::uint64_t kTop = std::uint64_t{1} << 63;
    const struct {
        ExtendedFloat value;
        std::int32_t frame;
    } cases[] = {
        {Finite(false, (std::uint64_t{0x7FFFFFFF} << 32) | 0xE0000000, -32), 2147483647},
        {Finite(false, 1, 31), -2147483647 - 1},          // low 32 bits of 2^31
        {Finite(false, (std::uint64_t{1} << 32) + 5, 0), 5},  // low 32 bits
        {Finite(true, 2147483649, 0), 2147483647},
        {Finite(false, kTop - 1, 0), -1},                // 2^63 - 1
        {Finite(false, kTop - 1024, 0), -1024},
        {Finite(true, 1, 63), 0},                        // -2^63
        {Finite(false, 1, 63), 0},
        {{Kind::Infinity, false, 0, 0}, 0},
        {{Kind::Infinity, true, 0, 0}, 0},
        {{Kind::NaN, false, 0, 0}, 0},
        {{Kind::Zero, true, 0, 0}, 0},
        {Finite(false, ~std::uint64_t{0}, -64), 0},      // just below 1
        {Finite(true, 1, -1), 0},
        {Finite(false, 1, 0), 1},
        {Finite(false, 495, -2), 123},                   // 123.75
        {Finite(true, 7, -2), -1},                       // -1.75
        {Finite(false, 1, -16445), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(TruncateToFrame(c.value), c.frame) << Show(c.value);
}

// Against the processor's own extended format, where there is one.
constexpr bool kHardwareExtended =
    std::numeric_limits<long double>::digits == 64 && std::numeric_limits<long double>::max_exponent == 16384;

// The x87 format in memory: 64-bit significand with its leading bit, then
// 15 exponent bits (bias 16383) and the sign.
ExtendedFloat FromHardware(long double x) {
    unsigned char bytes[sizeof(long double)];
    std::memcpy(bytes, &x, sizeof bytes);
    std::uint64_t significand;
    std::uint16_t signAndExponent;
    std::memcpy(&significand, bytes, 8);
    std::memcpy(&signAndExponent, bytes + 8, 2);
    const bool negative = signAndExponent >> 15;
    const int biased = signAndExponent & 0x7FFF;
    if (biased == 0x7FFF) return {(significand << 1) ? Kind::NaN : Kind::Infinity, negative, 0, 0};
    if (significand == 0) return {Kind::Zero, negative, 0, 0};
    return Finite(negative, significand, biased - 16383 - 63);  // subnormals normalized
}

long double ToHardware(const ExtendedFloat& x) {
    long double value = 0;
    std::uint64_t significand = x.significand;
    std::uint16_t signAndExponent = x.negative ? 0x8000 : 0;
    switch (x.kind) {
        case Kind::Zero: significand = 0; break;
        case Kind::Infinity: significand = std::uint64_t{1} << 63; signAndExponent |= 0x7FFF; break;
        case Kind::NaN: significand = std::uint64_t{3} << 62; signAndExponent |= 0x7FFF; break;
        case Kind::Finite: signAndExponent |= static_cast<std::uint16_t>(x.exponent + 16383 + 63); break;
    }
    unsigned char bytes[sizeof(long double)] = {};
    std::memcpy(bytes, &significand, 8);
    std::memcpy(bytes + 8, &signAndExponent, 2);
    std::memcpy(&value, bytes, sizeof bytes);
    return value;
}

// The frame the hardware gives, by its own conversion to a 64-bit integer.
std::int32_t HardwareFrame(long double product) {
    if (!(std::fabs(product) < 9223372036854775808.0L)) return 0;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::int64_t>(product)));
}

struct HardwareCheck {
    long long compared = 0;
    int failures = 0;

    void Compare(const char* op, const ExtendedFloat& software, long double hardware,
                 const ExtendedFloat& a, const ExtendedFloat& b) {
        ++compared;
        if (Same(software, FromHardware(hardware)) || ++failures > 10) return;
        ADD_FAILURE() << Show(a) << " " << op << " " << Show(b) << ": software " << Show(software)
                      << ", hardware " << Show(FromHardware(hardware));
    }
    void Operations(const ExtendedFloat& a, const ExtendedFloat& b) {
        const long double x = ToHardware(a), y = ToHardware(b);
        Compare("×", a * b, x * y, a, b);
        Compare("+", a + b, x + y, a, b);
        const ExtendedFloat product = a * b;
        ++compared;
        if (TruncateToFrame(product) != HardwareFrame(x * y) && ++failures <= 10)
            ADD_FAILURE() << "frame of " << Show(product);
    }
};

std::vector<ExtendedFloat> EdgeValues() {
    const std::uint64_t kTop = std::uint64_t{1} << 63;
    std::vector<ExtendedFloat> values;
    for (float f : {0.0f, -0.0f, 1e-45f, -1e-45f, 1.1754942e-38f, 1.17549435e-38f,
                    std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(), 1.0f, 0.5f,
                    60.0f, 1000.0f, 23.976f, 29.97f, INFINITY, -INFINITY, NAN}) {
        values.push_back(ExtendedFloat::FromFloat(f));
    }
    for (std::int32_t i : {1, -1, 3, 2147483647, -2147483647 - 1}) values.push_back(ExtendedFloat::FromInt32(i));
    for (std::uint64_t m : {kTop, kTop + 1, kTop + 3, ~std::uint64_t{0}, ~std::uint64_t{0} - 1, kTop | (kTop >> 1)}) {
        for (std::int32_t e : {-64, -63, -1, 0, 1, 63}) {
            values.push_back(Finite(false, m, e));
            values.push_back(Finite(true, m, e));
        }
    }
    values.push_back(kExtendedThousandth);
    return values;
}

TEST(ExtendedFloat, AgreesWithTheHardwareOnEdgeValues) {
    if (!kHardwareExtended) GTEST_SKIP() << "no extended format in hardware here";
    EXPECT_EQ(FromHardware(0.001L).significand, kExtendedThousandth.significand);
    EXPECT_EQ(FromHardware(0.001L).exponent, kExtendedThousandth.exponent);
    HardwareCheck check;
    const auto values = EdgeValues();
    for (const auto& a : values)
        for (const auto& b : values) check.Operations(a, b);
    for (float f : {0.0f, -0.0f, 1e-45f, 1.1754942e-38f, std::numeric_limits<float>::max(), INFINITY, NAN})
        check.Compare("from single", ExtendedFloat::FromFloat(f), static_cast<long double>(f), {}, {});

    // Exact ties: an odd significand below 2^64 / 1.5 times 3 has one bit
    // too many, and it is a one; a whole number from 2^63 on plus 1/2.
    std::mt19937_64 random(1);
    for (int i = 0; i < 10000; ++i) {
        const std::uint64_t odd = ((std::uint64_t{1} << 63) + random() % 0x2AAAAAAAAAAAAAAAULL) | 1;
        check.Operations(Finite(false, odd, static_cast<std::int32_t>(i % 100) - 50), Finite(false, 3, 0));
        const ExtendedFloat whole = Finite(i % 2, odd + (i % 4 < 2), 0);
        check.Operations(whole, Finite(i % 2, 1, -1));
    }
    EXPECT_EQ(check.failures, 0);
}

TEST(ExtendedFloat, AgreesWithTheHardwareOnRandomOperands) {
    if (!kHardwareExtended) GTEST_SKIP() << "no extended format in hardware here";
    std::mt19937_64 random(20261216);
    std::uniform_int_distribution<std::int32_t> exponent(-220, 160);
    std::uniform_int_distribution<std::int32_t> nearby(-70, 70);
    // Singles of any bits, whole numbers, and any 64-bit significands; sums
    // also at nearby exponents, where the alignment and cancellation are.
    auto pick = [&](int kind) {
        switch (kind) {
            case 0: return ExtendedFloat::FromFloat(std::bit_cast<float>(static_cast<std::uint32_t>(random())));
            case 1: return ExtendedFloat::FromInt32(static_cast<std::int32_t>(random()));
            default: return Finite(random() & 1, random() | 1, exponent(random));
        }
    };
    HardwareCheck check;
    constexpr int kPairs = 1'000'000;
    for (int i = 0; i < kPairs && check.failures == 0; ++i) {
        const ExtendedFloat a = pick(i % 3);
        ExtendedFloat b = pick(i / 3 % 3);
        if (i % 2 && a.kind == Kind::Finite && b.kind == Kind::Finite) b.exponent = a.exponent + nearby(random);
        check.Operations(a, b);
    }
    EXPECT_EQ(check.failures, 0);
    EXPECT_GE(check.compared, 3 * kPairs);
}

}  // namespace
