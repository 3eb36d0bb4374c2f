// Where the lines of a block end: bit masks of the LF bytes over 64-byte
// chunks, and whether the block holds a NUL byte or a CR that does not stand
// right before an LF. The text reader takes every line end from these masks.
// Sixteen bytes at a time with SSE2 (the x86-64 baseline); byte by byte
// elsewhere, such as on the 32-bit Windows program, and to check the other
// against.
#pragma once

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
// chunk must be readable. With SSE2 the facts of the whole block are
// gathered in two registers and told once, not chunk by chunk.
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
