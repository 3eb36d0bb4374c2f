// Finding line-end bytes: in short spans of text, sixteen or eight bytes at
// a time (subtitle lines are a few dozen bytes long, and there a library
// call per line and byte class costs more than the search itself), and as
// bit masks over 64-byte chunks of a whole block.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define LUMETTA_HAVE_AVX2_PATH 1
#endif

// The first byte in [p, end) equal to `a` or `b`, or end: eight bytes at a
// time, then byte by byte. Where there is no SSE2, and for the short rest.
inline const char* FindEitherByWords(const char* p, const char* end, char a, char b) {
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

// The same, sixteen bytes at a time where the processor has the instructions.
inline const char* FindEither(const char* p, const char* end, char a, char b) {
#if defined(__SSE2__)
    const __m128i va = _mm_set1_epi8(a);
    const __m128i vb = _mm_set1_epi8(b);
    while (end - p >= 16) {
        __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        int hits = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(chunk, va), _mm_cmpeq_epi8(chunk, vb)));
        if (hits) return p + std::countr_zero(static_cast<unsigned>(hits));
        p += 16;
    }
#endif
    return FindEitherByWords(p, end, a, b);
}

inline char* FindEither(char* p, char* end, char a, char b) {
    return const_cast<char*>(FindEither(static_cast<const char*>(p), end, a, b));
}

// What 64 bytes from `p` on hold, for the text-mode reader: the LF bits
// (bit i set when p[i] is an LF), and whether some CR among them is not
// followed by an LF (p[64] is looked at for the last one) or some byte is
// NUL; those two are or-ed into `crAlone` and `nul`.
struct ChunkFindings {
    std::uint64_t lfBits = 0;
    bool crAlone = false;
    bool nul = false;
};

// Byte by byte: where there is no SSE2, and to check the other against.
inline ChunkFindings LookAtChunkByBytes(const char* p) {
    ChunkFindings found;
    for (int i = 0; i < 64; ++i) {
        found.lfBits |= static_cast<std::uint64_t>(p[i] == '\n') << i;
        found.crAlone |= p[i] == '\r' && p[i + 1] != '\n';
        found.nul |= p[i] == '\0';
    }
    return found;
}

inline ChunkFindings LookAtChunk(const char* p) {
#if defined(__SSE2__)
    ChunkFindings found;
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i zero = _mm_setzero_si128();
    __m128i crAlone = zero;
    __m128i nul = zero;
    for (int part = 0; part < 4; ++part) {
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * part));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * part + 1));
        const __m128i isLf = _mm_cmpeq_epi8(here, lf);
        found.lfBits |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(isLf))) << (16 * part);
        crAlone = _mm_or_si128(crAlone, _mm_andnot_si128(_mm_cmpeq_epi8(next, lf), _mm_cmpeq_epi8(here, cr)));
        nul = _mm_or_si128(nul, _mm_cmpeq_epi8(here, zero));
    }
    found.crAlone = _mm_movemask_epi8(crAlone) != 0;
    found.nul = _mm_movemask_epi8(nul) != 0;
    return found;
#else
    return LookAtChunkByBytes(p);
#endif
}

// The findings of `count` chunks from `p` on: their LF bits into
// lfBits[0..count), the rest or-ed together. The 64 bytes after the last
// chunk must be readable.
inline ChunkFindings LookAtChunks(const char* p, std::size_t count, std::uint64_t* lfBits) {
    ChunkFindings all;
    for (std::size_t chunk = 0; chunk < count; ++chunk) {
        const ChunkFindings found = LookAtChunk(p + chunk * 64);
        lfBits[chunk] = found.lfBits;
        all.crAlone |= found.crAlone;
        all.nul |= found.nul;
    }
    return all;
}

#if defined(LUMETTA_HAVE_AVX2_PATH)
// The same 32 bytes at a time, for processors that have AVX2 (the program
// asks the processor before it takes this way).
__attribute__((target("avx2"))) inline ChunkFindings LookAtChunksAvx2(const char* p, std::size_t count,
                                                                     std::uint64_t* lfBits) {
    const __m256i lf = _mm256_set1_epi8('\n');
    const __m256i cr = _mm256_set1_epi8('\r');
    const __m256i zero = _mm256_setzero_si256();
    __m256i crAlone = zero;
    __m256i nul = zero;
    for (std::size_t chunk = 0; chunk < count; ++chunk, p += 64) {
        const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
        const __m256i lfLow = _mm256_cmpeq_epi8(low, lf);
        const __m256i lfHigh = _mm256_cmpeq_epi8(high, lf);
        lfBits[chunk] = static_cast<std::uint32_t>(_mm256_movemask_epi8(lfLow)) |
                        static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(lfHigh))) << 32;
        const __m256i lfAfterLow = _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 1)), lf);
        const __m256i lfAfterHigh = _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 33)), lf);
        crAlone = _mm256_or_si256(crAlone, _mm256_andnot_si256(lfAfterLow, _mm256_cmpeq_epi8(low, cr)));
        crAlone = _mm256_or_si256(crAlone, _mm256_andnot_si256(lfAfterHigh, _mm256_cmpeq_epi8(high, cr)));
        nul = _mm256_or_si256(nul, _mm256_or_si256(_mm256_cmpeq_epi8(low, zero), _mm256_cmpeq_epi8(high, zero)));
    }
    ChunkFindings all;
    all.crAlone = !_mm256_testz_si256(crAlone, crAlone);
    all.nul = !_mm256_testz_si256(nul, nul);
    return all;
}

inline bool ProcessorHasAvx2() {
    static const bool kHas = __builtin_cpu_supports("avx2");
    return kHas;
}
#endif
