// The sixteen-byte look at the chunks against its portable twin, which is
// what a processor without SSE2 (the 32-bit Windows program's baseline)
// runs.
#include "text/line_finder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

// Text made mostly of the bytes the look cares about, so that every mix of
// them comes up, at every offset.
std::string Scramble(std::mt19937& random, std::size_t size, const std::string& alphabet) {
    std::string text(size, ' ');
    for (char& c : text) c = alphabet[random() % alphabet.size()];
    return text;
}

// Half the time every CR then stands before an LF, the case in which the
// reader takes lines from the masks alone.
void MaybeOnlyCrLf(std::mt19937& random, std::string& text) {
    if (random() % 2) return;
    for (std::size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == '\r' && text[i + 1] != '\n') text[i] = 'a';
    if (!text.empty() && text.back() == '\r') text.back() = 'a';
}

TEST(LineFinder, ChunkFindingsAgreeWithThePortableLook) {
    std::mt19937 random(12);
    for (int round = 0; round < 50000; ++round) {
        // 65 bytes: the chunk and the one after it, which a last CR needs.
        std::string text = Scramble(random, 65, std::string("a\r\n\0", 4) + "bcdefgh");
        MaybeOnlyCrLf(random, text);
        std::uint64_t lfBits = 0;
        ChunkFindings fast = LookAtChunks(text.data(), 1, &lfBits);
        fast.lfBits = lfBits;
        const ChunkFindings portable = LookAtChunkByBytes(text.data());
        ASSERT_EQ(fast.lfBits, portable.lfBits);
        ASSERT_EQ(fast.crAlone, portable.crAlone) << testing::PrintToString(text);
        ASSERT_EQ(fast.nul, portable.nul);
    }
}

TEST(LineFinder, BlockFindingsAgreeWithThePortableLook) {
    std::mt19937 random(14);
    for (int round = 0; round < 3000; ++round) {
        const std::size_t count = 1 + random() % 20;
        std::string text = Scramble(random, count * 64 + 64, std::string("a\r\n", 3) + "bcdefghijklmnop");
        MaybeOnlyCrLf(random, text);
        if (random() % 2) text[random() % text.size()] = '\0';
        std::vector<std::uint64_t> expected(count), got(count);
        ChunkFindings want;
        for (std::size_t chunk = 0; chunk < count; ++chunk) {
            const ChunkFindings found = LookAtChunkByBytes(text.data() + chunk * 64);
            expected[chunk] = found.lfBits;
            want.crAlone |= found.crAlone;
            want.nul |= found.nul;
        }
        ChunkFindings all = LookAtChunks(text.data(), count, got.data());
        ASSERT_EQ(got, expected);
        ASSERT_EQ(all.crAlone, want.crAlone);
        ASSERT_EQ(all.nul, want.nul);
    }
}

TEST(LineFinder, LineEndCountsAgreeWithThePortableCount) {
    std::mt19937 random(16);
    // Sizes around the sixteen-byte rounds and past the 255 rounds after
    // which the byte counters are added up.
    for (const std::size_t size : {0, 1, 15, 16, 17, 255 * 16 - 1, 255 * 16, 255 * 16 + 1, 9000}) {
        for (int round = 0; round < 20; ++round) {
            const std::string text = Scramble(random, size, round % 2 ? std::string("\r\n") : std::string("a\r\nb\0"));
            const LineEndCounts fast = CountLineEndBytes(text.data(), text.size());
            const LineEndCounts portable = CountLineEndBytesByBytes(text.data(), text.size());
            ASSERT_EQ(fast.crs, portable.crs) << size;
            ASSERT_EQ(fast.lfs, portable.lfs) << size;
        }
    }
}

}  // namespace
