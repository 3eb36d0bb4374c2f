// The shape of the usual time lines, "HH:MM:SS,mmm --> HH:MM:SS,mmm" with
// one to four hour digits, its matchers, and a reader of such lines in one
// go for processors with AVX2. Internal to the time-line scan; apart only
// so that the tests can hold the ways side by side.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "byte_search.h"  // whether there is an AVX2 way, and whether the processor has it

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Hours of the same width at both ends; 'd' stands for a digit.
template <int HourDigits>
struct FixedShape {
    static constexpr std::size_t kLength = 2 * HourDigits + 25;
    static constexpr std::size_t kEndHours = HourDigits + 15;  // where the end's hours start
    // 'd' for a digit, else the character itself.
    static constexpr std::array<char, kLength> Text() {
        std::array<char, kLength> text{};
        constexpr char kClock[] = ":dd:dd,ddd";
        constexpr char kArrow[] = " --> ";
        std::size_t at = 0;
        for (int end = 0; end < 2; ++end) {
            for (int i = 0; i < HourDigits; ++i) text[at++] = 'd';
            for (std::size_t i = 0; i + 1 < sizeof kClock; ++i) text[at++] = kClock[i];
            if (end == 0)
                for (std::size_t i = 0; i + 1 < sizeof kArrow; ++i) text[at++] = kArrow[i];
        }
        return text;
    }
    static constexpr std::array<char, kLength> kText = Text();
};

#if defined(__SSE2__)
// Per position of a shape: all ones where a digit belongs, and the
// character that belongs there otherwise.
template <int HourDigits>
struct ShapeMasks {
    using Shape = FixedShape<HourDigits>;
    static constexpr auto Make(bool digits) {
        std::array<char, Shape::kLength> mask{};
        for (std::size_t i = 0; i < Shape::kLength; ++i) {
            bool digit = Shape::kText[i] == 'd';
            mask[i] = digits ? (digit ? static_cast<char>(0xFF) : 0) : (digit ? 0 : Shape::kText[i]);
        }
        return mask;
    }
    static constexpr auto kDigitPlaces = Make(true);
    static constexpr auto kLiterals = Make(false);
};

// Every position at once, in overlapping sixteen-byte loads.
template <int HourDigits>
bool MatchesFixedShapeSixteenAtATime(const char* p) {
    using Masks = ShapeMasks<HourDigits>;
    constexpr std::size_t kLength = FixedShape<HourDigits>::kLength;
    static_assert(kLength > 16 && kLength <= 48);
    auto matches16 = [p](std::size_t at) {
        auto load = [](const char* from) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(from)); };
        const __m128i text = load(p + at);
        const __m128i places = load(Masks::kDigitPlaces.data() + at);
        const __m128i fromZero = _mm_sub_epi8(text, _mm_set1_epi8('0'));
        const __m128i isDigit = _mm_cmpeq_epi8(_mm_min_epu8(fromZero, _mm_set1_epi8(9)), fromZero);
        const __m128i isLiteral = _mm_cmpeq_epi8(text, load(Masks::kLiterals.data() + at));
        const __m128i good = _mm_or_si128(_mm_and_si128(places, isDigit), _mm_andnot_si128(places, isLiteral));
        return _mm_movemask_epi8(good) == 0xFFFF;
    };
    if (!matches16(0)) return false;
    if (kLength > 32 && !matches16(16)) return false;
    return matches16(kLength - 16);
}
#endif

// One test per position, unrolled at compile time: where there is no SSE2,
// and to check the sixteen-byte matcher against.
template <int HourDigits, std::size_t... I>
bool MatchesFixedShapeAt(const char* p, std::index_sequence<I...>) {
    constexpr auto& kText = FixedShape<HourDigits>::kText;
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    return ((kText[I] == 'd' ? isDigit(p[I]) : p[I] == kText[I]) && ...);
}
template <int HourDigits>
bool MatchesFixedShapeByPosition(const char* p) {
    return MatchesFixedShapeAt<HourDigits>(p, std::make_index_sequence<FixedShape<HourDigits>::kLength>());
}

// Whether the shape's length of text from `p` on is in the shape.
template <int HourDigits>
bool MatchesFixedShape(const char* p) {
#if defined(__SSE2__)
    return MatchesFixedShapeSixteenAtATime<HourDigits>(p);
#else
    return MatchesFixedShapeByPosition<HourDigits>(p);
#endif
}


// The eight fields of a line already matched to the shape, start then end
// (hours, minutes, seconds, milliseconds), as whole numbers and as the floats
// they are; a digit at a time.
template <int HourDigits>
void ReadMatchedFixedShape(const char* p, std::uint32_t* whole, float* fields) {
    using Shape = FixedShape<HourDigits>;
    auto digitsAt = [p](std::size_t at, int count) {
        std::uint32_t value = 0;
        for (int i = 0; i < count; ++i) value = value * 10 + static_cast<std::uint32_t>(p[at + i] - '0');
        return value;
    };
    // Each field goes to both arrays as soon as it is read: converting the
    // whole numbers afterwards would load them back in wide pieces, which
    // must wait until the single stores have reached memory.
    auto store = [&](std::size_t i, std::uint32_t value) {
        whole[i] = value;
        fields[i] = static_cast<float>(value);
    };
    for (std::size_t end = 0; end < 2; ++end) {
        const std::size_t at = end * Shape::kEndHours;
        store(4 * end, digitsAt(at, HourDigits));
        store(4 * end + 1, digitsAt(at + HourDigits + 1, 2));
        store(4 * end + 2, digitsAt(at + HourDigits + 4, 2));
        store(4 * end + 3, digitsAt(at + HourDigits + 7, 3));
    }
}

#if defined(LUMETTA_HAVE_AVX2_PATH)
// For the reader below: per byte of the line's first and last sixteen
// (the two halves of one register), all ones where a digit belongs and the
// shape's own character elsewhere; and where each digit of the start (from
// the first sixteen) and of the end (from the last) goes for the sums: the
// hours as four digits, missing ones 0, then minutes, seconds and
// milliseconds with gaps between. 0x80 puts a 0.
template <int HourDigits>
struct FixedShapeRegisters {
    using Shape = FixedShape<HourDigits>;
    static constexpr std::size_t kLastSixteen = Shape::kLength - 16;
    static constexpr auto Make(int what) {
        std::array<char, 32> bytes{};
        for (std::size_t half = 0; half < 2; ++half) {
            const std::size_t from = half == 0 ? 0 : kLastSixteen;
            for (std::size_t i = 0; i < 16; ++i) {
                const char c = Shape::kText[from + i];
                bytes[16 * half + i] = what == 0 ? (c == 'd' ? static_cast<char>(0xFF) : 0) : (c == 'd' ? 0 : c);
            }
        }
        if (what == 2) {
            for (char& b : bytes) b = static_cast<char>(0x80);
            for (int end = 0; end < 2; ++end) {
                // Where this end's hours start within its sixteen bytes.
                const int base = end == 0 ? 0 : static_cast<int>(Shape::kEndHours - kLastSixteen);
                auto put = [&](int place, int offset) { bytes[16 * end + place] = static_cast<char>(base + offset); };
                for (int i = 0; i < HourDigits; ++i) put(4 - HourDigits + i, i);
                put(4, HourDigits + 1);
                put(5, HourDigits + 2);
                put(8, HourDigits + 4);
                put(9, HourDigits + 5);
                put(12, HourDigits + 7);
                put(13, HourDigits + 8);
                put(14, HourDigits + 9);
            }
        }
        return bytes;
    }
    static constexpr std::array<char, 32> kDigitPlaces = Make(0);
    static constexpr std::array<char, 32> kLiterals = Make(1);
    static constexpr std::array<char, 32> kGather = Make(2);
};

// The whole line at once: the shape matched in the line's first and last
// sixteen bytes (with four hour digits one byte lies between them), then the
// digits gathered, weighed and added in pairs (tens and ones of the hours'
// hundreds and of the rest, minutes, seconds; 100 × and 10 × plus the ones
// of the milliseconds), and in pairs again into the eight fields, given as
// whole numbers and as the floats they are. False, nothing stored, for a
// line not in the shape; the line must hold the shape's length.
template <int HourDigits>
__attribute__((target("avx2"))) bool ReadFixedShapeAvx2(const char* p, std::uint32_t* whole, float* fields) {
    using Registers = FixedShapeRegisters<HourDigits>;
    const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i last = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + Registers::kLastSixteen));
    const __m256i text = _mm256_inserti128_si256(_mm256_castsi128_si256(first), last, 1);
    const __m256i digits = _mm256_sub_epi8(text, _mm256_set1_epi8('0'));
    const __m256i isDigit = _mm256_cmpeq_epi8(_mm256_min_epu8(digits, _mm256_set1_epi8(9)), digits);
    const __m256i places = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Registers::kDigitPlaces.data()));
    const __m256i literals = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Registers::kLiterals.data()));
    const __m256i isLiteral = _mm256_cmpeq_epi8(text, literals);
    const __m256i good = _mm256_or_si256(_mm256_and_si256(places, isDigit), _mm256_andnot_si256(places, isLiteral));
    if (_mm256_movemask_epi8(good) != -1) return false;
    if constexpr (Registers::kLastSixteen > 16) {
        if (p[16] != FixedShape<HourDigits>::kText[16]) return false;
    }
    const __m256i order = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Registers::kGather.data()));
    const __m256i gathered = _mm256_shuffle_epi8(digits, order);
    const __m256i pairs = _mm256_maddubs_epi16(
        gathered, _mm256_setr_epi8(10, 1, 10, 1, 10, 1, 0, 0, 10, 1, 0, 0, 100, 10, 1, 0,
                                   10, 1, 10, 1, 10, 1, 0, 0, 10, 1, 0, 0, 100, 10, 1, 0));
    const __m256i values =
        _mm256_madd_epi16(pairs, _mm256_setr_epi16(100, 1, 1, 0, 1, 0, 1, 1, 100, 1, 1, 0, 1, 0, 1, 1));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(whole), values);
    _mm256_storeu_ps(fields, _mm256_cvtepi32_ps(values));
    return true;
}
#endif
