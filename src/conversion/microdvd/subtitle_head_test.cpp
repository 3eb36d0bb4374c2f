#include "microdvd/subtitle_head.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

std::string Expected(std::int32_t start, std::int32_t end) {
    std::string head = "{";
    head += std::to_string(start);
    head += "}{";
    head += std::to_string(end);
    head += "}";
    return head;
}

using HeadWriter = char* (*)(char*, std::int32_t, std::int32_t);

// The head as `put` writes it, checked not to reach past its room.
std::string WrittenBy(HeadWriter put, std::int32_t start, std::int32_t end) {
    char buffer[kLongestHead + 16];
    std::memset(buffer, '#', sizeof buffer);
    const char* stop = put(buffer, start, end);
    for (std::size_t i = kLongestHead; i < sizeof buffer; ++i) EXPECT_EQ(buffer[i], '#') << start << " " << end;
    return std::string(static_cast<const char*>(buffer), stop);
}

// The run's writer, which takes both numbers at once where it can, and the
// one that a build without SSE2 runs: each writes the decimal text.
std::string Written(std::int32_t start, std::int32_t end) {
    const std::string portably = WrittenBy(PutSubtitleHeadPortably, start, end);
    EXPECT_EQ(portably, Expected(start, end));
    return WrittenBy(PutSubtitleHead, start, end);
}

TEST(SubtitleHead, EveryWidthAndSign) {
    // Each digit count's ends, where the leading zeros and the split into
    // eight low digits change, on both sides of the head.
    std::vector<std::int32_t> values = {0, INT32_MAX, INT32_MIN, INT32_MIN + 1, 21474836, 2000000000};
    for (std::int64_t power = 1; power <= 1000000000; power *= 10)
        for (std::int64_t v : {power - 1, power, power + 1, 2 * power + 7})
            if (v <= INT32_MAX) values.push_back(static_cast<std::int32_t>(v));
    const std::size_t count = values.size();
    for (std::size_t i = 0; i < count; ++i)
        if (values[i] != INT32_MIN) values.push_back(-values[i]);
    for (std::int32_t start : values)
        for (std::int32_t end : {std::int32_t{0}, std::int32_t{-7}, std::int32_t{99999999}, INT32_MIN, start})
            ASSERT_EQ(Written(start, end), Expected(start, end));
}

// Every value of up to five digits, and of every wider one up to 10^8 a
// spread, against values of other widths: each digit place with every
// digit, and each count of leading zeros on either side.
TEST(SubtitleHead, EveryShortValueAndASpreadOfLongOnes) {
    for (std::int32_t value = 0; value < 100000000; value += value < 100000 ? 1 : 997) {
        const auto other = static_cast<std::int32_t>((std::int64_t{value} * 7919 + 13) % 100000000 >> (value % 27));
        ASSERT_EQ(Written(value, other), Expected(value, other));
        ASSERT_EQ(Written(other, value), Expected(other, value));
    }
}

TEST(SubtitleHead, RandomPairs) {
    std::mt19937 random(20261216);
    for (int i = 0; i < 200000; ++i) {
        // Numbers of every width, not only the wide ones that most random bits give.
        const auto some = [&random] {
            const auto bits = static_cast<std::int32_t>(random());
            return bits >> (random() % 32);
        };
        const std::int32_t start = some(), end = some();
        ASSERT_EQ(Written(start, end), Expected(start, end));
    }
}

}  // namespace
