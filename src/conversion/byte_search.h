// Finding line-end bytes in short spans of text. Looks at eight bytes at a
// time: subtitle lines are a few dozen bytes long, and there a library call
// per line and byte class costs more than the search itself.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The first byte in [p, end) equal to `a` or `b`, or end.
inline const char* FindEither(const char* p, const char* end, char a, char b) {
#if defined(__SSE2__)
    // Sixteen bytes at a time where the processor has the instructions.
    const __m128i va = _mm_set1_epi8(a);
    const __m128i vb = _mm_set1_epi8(b);
    while (end - p >= 16) {
        __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        int hits = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(chunk, va), _mm_cmpeq_epi8(chunk, vb)));
        if (hits) return p + std::countr_zero(static_cast<unsigned>(hits));
        p += 16;
    }
#endif
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
        constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
        const std::uint64_t aa = kOnes * static_cast<unsigned char>(a);
        const std::uint64_t bb = kOnes * static_cast<unsigned char>(b);
        while (end - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, sizeof word);
            std::uint64_t xa = word ^ aa;
            std::uint64_t xb = word ^ bb;
            // A high bit for each zero byte; the lowest one is always exact.
            std::uint64_t hits = (((xa - kOnes) & ~xa) | ((xb - kOnes) & ~xb)) & kHighBits;
            if (hits) return p + std::countr_zero(hits) / 8;
            p += 8;
        }
    }
    while (p < end && *p != a && *p != b) ++p;
    return p;
}

inline char* FindEither(char* p, char* end, char a, char b) {
    return const_cast<char*>(FindEither(static_cast<const char*>(p), end, a, b));
}
