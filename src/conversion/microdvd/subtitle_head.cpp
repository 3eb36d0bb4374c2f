#include "microdvd/subtitle_head.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

#if defined(__SSE2__)
// The eight digits of each of two values below 10^8, leading zeros
// included: the first's in bytes 0 to 7, the second's in 8 to 15, as
// numbers from 0 to 9. Each value splits into quarters below 10^4 and each
// quarter into pairs below 100, which all fit 16-bit lanes of one register;
// of each pair x, x × 6554 ÷ 2^16 is its tens, and the low 16 bits of that
// product (the fraction of x ÷ 10, times 2^16) times 10 ÷ 2^16 its units.
// All of it was checked for every value below 10^8 in either half once;
// the tests hold it against the portable writer over a spread.
__m128i SixteenDigits(std::uint32_t first, std::uint32_t second) {
    const __m128i values = _mm_set_epi32(0, static_cast<int>(second), 0, static_cast<int>(first));
    const __m128i highs = _mm_srli_epi64(_mm_mul_epu32(values, _mm_set1_epi32(static_cast<int>(0xD1B71759u))), 45);
    const __m128i lows = _mm_sub_epi32(values, _mm_mul_epu32(highs, _mm_set1_epi32(10000)));
    // 32-bit lanes: the first's high quarter, its low quarter, the second's high, its low.
    const __m128i quarters = _mm_or_si128(highs, _mm_slli_epi64(lows, 32));
    const __m128i hundreds = _mm_srli_epi16(_mm_mulhi_epu16(quarters, _mm_set1_epi32(5243)), 3);  // x × 5243 ÷ 2^19
    const __m128i rest = _mm_sub_epi32(quarters, _mm_madd_epi16(hundreds, _mm_set1_epi32(100)));
    const __m128i pairs = _mm_or_si128(hundreds, _mm_slli_epi32(rest, 16));  // 16-bit lanes in digit order
    const __m128i tens = _mm_mulhi_epu16(pairs, _mm_set1_epi16(6554));
    const __m128i units = _mm_mulhi_epu16(_mm_mullo_epi16(pairs, _mm_set1_epi16(6554)), _mm_set1_epi16(10));
    return _mm_or_si128(tens, _mm_slli_epi16(units, 8));
}

// Both frames from 0 to 10^8 - 1, the usual head: their digits at once,
// each number's leading zeros shifted out of its eight (the last digit
// always stays). Writes up to 8 bytes past its end.
char* PutUsualHead(char* p, std::uint32_t startFrame, std::uint32_t endFrame) {
    const __m128i digits = SixteenDigits(startFrame, endFrame);
    const unsigned significant = ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(digits, _mm_setzero_si128())));
    const auto startZeros = static_cast<unsigned>(std::countr_zero(significant | 0x80u));
    const auto endZeros = static_cast<unsigned>(std::countr_zero((significant >> 8) | 0x80u));
    const __m128i text = _mm_add_epi8(digits, _mm_set1_epi8('0'));
    *p++ = '{';
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_srl_epi64(text, _mm_cvtsi32_si128(static_cast<int>(8 * startZeros))));
    p += 8 - startZeros;
    std::memcpy(p, "}{", 2);
    p += 2;
    const __m128i endText = _mm_srl_epi64(text, _mm_cvtsi32_si128(static_cast<int>(8 * endZeros)));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_unpackhi_epi64(endText, endText));
    p += 8 - endZeros;
    *p++ = '}';
    return p;
}
#endif

}  // namespace

// Frame numbers run to six digits in a long film (three hours at 30 fps
// is 324,000 frames), two per subtitle, so they are not made a digit at a
// time. The SSE2 head earns (callgrind, -r 25, bench/make_srt.cpp's files,
// by content) 77.4M -> 73.7M instructions on 10 MiB, 715K -> 696K on
// 50 KB, over the portable one; SubtitleHead.RandomPairs and
// EveryShortValueAndASpreadOfLongOnes hold the two alike.
char* PutSubtitleHead(char* p, std::int32_t startFrame, std::int32_t endFrame) {
#if defined(__SSE2__)
    // Negative frames are far above 10^8 as unsigned numbers.
    const auto start = static_cast<std::uint32_t>(startFrame), end = static_cast<std::uint32_t>(endFrame);
    if (start < kTenToEight && end < kTenToEight) return PutUsualHead(p, start, end);
#endif
    return PutSubtitleHeadPortably(p, startFrame, endFrame);
}

char* PutSubtitleHeadPortably(char* p, std::int32_t startFrame, std::int32_t endFrame) {
    *p++ = '{';
    p = PutNumber(p, startFrame);
    *p++ = '}';
    *p++ = '{';
    p = PutNumber(p, endFrame);
    *p++ = '}';
    return p;
}
