// Where the lines of a block end: bit masks of the LF bytes over 64-byte
// chunks, and whether the block holds a NUL byte or a CR that does not stand
// right before an LF. The text reader takes every LF from these masks (a
// lone CR that ends a line it looks for itself). Also how many CRs and LFs
// a text holds, for the look at the line ends of an input's start before it
// is read (decoding_source.h).
// Sixteen bytes at a time with SSE2 (the x86-64 baseline); byte by byte
// elsewhere, such as in the 32-bit Windows program, and in the tests, which
// hold the two against each other.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Bytes per LF mask.
inline constexpr std::size_t kChunkSize = 64;

// What 64 bytes from `p` on hold: the LF bits (bit i set when p[i] is an
// LF), and whether some CR among them is not followed by an LF (p[64] is
// looked at for the last one) or some byte is NUL.
struct ChunkFindings {
    std::uint64_t lfBits = 0;
    bool crAlone = false;
    bool nul = false;
};

inline ChunkFindings LookAtChunkByBytes(const char* p) {
    ChunkFindings found;
    for (std::size_t i = 0; i < kChunkSize; ++i) {
        found.lfBits |= static_cast<std::uint64_t>(p[i] == '\n') << i;
        found.crAlone |= p[i] == '\r' && p[i + 1] != '\n';
        found.nul |= p[i] == '\0';
    }
    return found;
}

// The findings of `count` chunks from `p` on: their LF bits into
// lfBits[0..count), the rest or-ed together. The 64 bytes after the last
// chunk must be readable. With SSE2 the facts of the whole block are
// gathered in two registers and told once, not chunk by chunk: that earns
// (callgrind, -r 25, bench/make_srt.cpp's files, by content) 225M -> 73.7M
// instructions on 10 MiB and 1.44M -> 0.70M on 50 KB. Held to the byte by
// byte look by LineFinder.BlockFindingsAgreeWithThePortableLook.
inline ChunkFindings LookAtChunks(const char* p, std::size_t count, std::uint64_t* lfBits) {
    ChunkFindings all;
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    __m128i crAlone = _mm_setzero_si128();
    __m128i least = _mm_set1_epi8(-1);  // the smallest byte: 0 when a NUL is among them
    for (std::size_t chunk = 0; chunk < count; ++chunk, p += kChunkSize) {
        std::uint64_t bits = 0;
        for (int part = 0; part < 4; ++part) {
            const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * part));
            const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * part + 1));
            bits |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(here, lf))))
                    << (16 * part);
            crAlone = _mm_or_si128(crAlone, _mm_andnot_si128(_mm_cmpeq_epi8(next, lf), _mm_cmpeq_epi8(here, cr)));
            least = _mm_min_epu8(least, here);
        }
        lfBits[chunk] = bits;
    }
    all.crAlone = _mm_movemask_epi8(crAlone) != 0;
    all.nul = _mm_movemask_epi8(_mm_cmpeq_epi8(least, _mm_setzero_si128())) != 0;
#else
    for (std::size_t chunk = 0; chunk < count; ++chunk) {
        const ChunkFindings found = LookAtChunkByBytes(p + chunk * kChunkSize);
        lfBits[chunk] = found.lfBits;
        all.crAlone |= found.crAlone;
        all.nul |= found.nul;
    }
#endif
    return all;
}

// How many CR and how many LF bytes `size` bytes from `p` on hold: for a
// look at a text's line ends that most texts need not go further than.
struct LineEndCounts {
    std::size_t crs = 0;
    std::size_t lfs = 0;
};

inline LineEndCounts CountLineEndBytesByBytes(const char* p, std::size_t size) {
    LineEndCounts counts;
    for (std::size_t i = 0; i < size; ++i) {
        counts.crs += p[i] == '\r';
        counts.lfs += p[i] == '\n';
    }
    return counts;
}

// With SSE2 it earns (callgrind, -r 25, by content) 875K -> 696K
// instructions on a 50 KB file, which it counts whole (0.3 % of 10 MiB,
// of which it counts the first 64 KiB). Held to the byte by byte count by
// LineFinder.LineEndCountsAgreeWithThePortableCount.
inline LineEndCounts CountLineEndBytes(const char* p, std::size_t size) {
#if defined(__SSE2__)
    // Counted sixteen at a time into bytes, which are added up before 255
    // rounds could make one of them overflow.
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i zero = _mm_setzero_si128();
    LineEndCounts counts;
    std::size_t at = 0;
    while (size - at >= 16) {
        __m128i crs = zero, lfs = zero;
        const std::size_t rounds = std::min<std::size_t>((size - at) / 16, 255);
        for (std::size_t round = 0; round < rounds; ++round, at += 16) {
            const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
            crs = _mm_sub_epi8(crs, _mm_cmpeq_epi8(here, cr));  // a match is -1
            lfs = _mm_sub_epi8(lfs, _mm_cmpeq_epi8(here, lf));
        }
        auto sum = [zero](__m128i bytes) {
            const __m128i halves = _mm_sad_epu8(bytes, zero);
            return static_cast<std::size_t>(_mm_cvtsi128_si32(halves)) +
                   static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_unpackhi_epi64(halves, halves)));
        };
        counts.crs += sum(crs);
        counts.lfs += sum(lfs);
    }
    const LineEndCounts rest = CountLineEndBytesByBytes(p + at, size - at);
    counts.crs += rest.crs;
    counts.lfs += rest.lfs;
    return counts;
#else
    return CountLineEndBytesByBytes(p, size);
#endif
}
