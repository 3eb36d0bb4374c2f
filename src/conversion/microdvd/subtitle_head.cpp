#include "microdvd/subtitle_head.h"

#include <bit>
#include <cstring>

namespace {

static_assert(std::endian::native == std::endian::little, "the first digit is the lowest byte");

constexpr std::uint32_t kTenToEight = 100000000;
constexpr std::uint64_t kEightZeros = 0x3030303030303030ULL;  // eight '0' characters

// The eight decimal digits of `value` (below 10^8), leading zeros included,
// as eight characters in memory order: split in halves, quarters and
// digits, each step in all lanes of one 64-bit word at once.
std::uint64_t EightDigits(std::uint32_t value) {
    std::uint64_t lanes = value / 10000 | static_cast<std::uint64_t>(value % 10000) << 32;
    std::uint64_t high = (lanes * 10486 >> 20) & 0x0000007F0000007FULL;  // ÷ 100, exact below 10^4
    lanes = high | (lanes - high * 100) << 16;
    high = (lanes * 103 >> 10) & 0x000F000F000F000FULL;  // ÷ 10, exact below 100
    lanes = high | (lanes - high * 10) << 8;
    return lanes + kEightZeros;
}

// How many digits a value below 10^8 has, by comparisons: the frames of a
// file grow slowly, so the branch predictor knows the answer, and where the
// next text goes need not wait for the digits themselves to be worked out.
int DigitCount(std::uint32_t value) {
    if (value < 10000) {
        if (value < 100) return value < 10 ? 1 : 2;
        return value < 1000 ? 3 : 4;
    }
    if (value < 1000000) return value < 100000 ? 5 : 6;
    return value < 10000000 ? 7 : 8;
}

// One number: its sign, the one or two digits above the lowest eight (at
// most 21), then those eight, of which leading zeros are left out when
// nothing stands above them. Writes up to 8 bytes past its end.
char* PutNumber(char* p, std::int32_t value) {
    std::uint32_t magnitude = static_cast<std::uint32_t>(value);
    if (value < 0) {
        *p++ = '-';
        magnitude = 0 - magnitude;
    }
    if (magnitude >= kTenToEight) {
        const std::uint32_t above = magnitude / kTenToEight;
        if (above >= 10) *p++ = static_cast<char>('0' + above / 10);
        *p++ = static_cast<char>('0' + above % 10);
        const std::uint64_t digits = EightDigits(magnitude % kTenToEight);
        std::memcpy(p, &digits, 8);
        return p + 8;
    }
    const int count = DigitCount(magnitude);
    const std::uint64_t digits = EightDigits(magnitude) >> (8 * (8 - count));
    std::memcpy(p, &digits, 8);
    return p + count;
}

}  // namespace

// Frame numbers run to six digits in a long film (three hours at 30 fps
// is 324,000 frames), two per subtitle, so they are not made a digit at a
// time.
char* PutSubtitleHead(char* p, std::int32_t startFrame, std::int32_t endFrame) {
    *p++ = '{';
    p = PutNumber(p, startFrame);
    *p++ = '}';
    *p++ = '{';
    p = PutNumber(p, endFrame);
    *p++ = '}';
    return p;
}
