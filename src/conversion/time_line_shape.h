// The shape of the usual time lines, "HH:MM:SS,mmm --> HH:MM:SS,mmm" with
// one to four hour digits, and its matchers. Internal to the time-line scan;
// apart only so that the tests can hold the two matchers side by side.
#pragma once

#include <array>
#include <cstddef>
#include <utility>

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

