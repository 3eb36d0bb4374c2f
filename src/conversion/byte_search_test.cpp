// The sixteen-byte searches and matchers against their portable twins,
// which are what a processor without SSE2 (the 32-bit Windows program's
// baseline) runs, and which cannot be run on that program here.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "byte_search.h"
#include "time_line_shape.h"

namespace {

// Text made mostly of the bytes the searches care about, so that every mix
// of them comes up, at every offset.
std::string Scramble(std::mt19937& random, std::size_t size, const std::string& alphabet) {
    std::string text(size, ' ');
    for (char& c : text) c = alphabet[random() % alphabet.size()];
    return text;
}

TEST(ByteSearch, SixteenAtATimeAgreesWithThePortableSearch) {
    std::mt19937 random(11);
    for (int round = 0; round < 20000; ++round) {
        const std::string text = Scramble(random, random() % 80, std::string("ab\r\n\0\x1a", 6) + "xyz");
        const char* end = text.data() + text.size();
        for (std::size_t from = 0; from <= text.size(); from += 1 + random() % 5) {
            ASSERT_EQ(FindEither(text.data() + from, end, '\r', '\n'),
                      FindEitherByWords(text.data() + from, end, '\r', '\n'));
            ASSERT_EQ(FindEither(text.data() + from, end, '\n', '\0'),
                      FindEitherByWords(text.data() + from, end, '\n', '\0'));
        }
    }
}

TEST(ByteSearch, ChunkFindingsAgreeWithThePortableLook) {
    std::mt19937 random(12);
    for (int round = 0; round < 50000; ++round) {
        // 65 bytes: the chunk and the one after it, which a last CR needs.
        const std::string text = Scramble(random, 65, std::string("a\r\n\0", 4) + "bcdefgh");
        const ChunkFindings fast = LookAtChunk(text.data());
        const ChunkFindings portable = LookAtChunkByBytes(text.data());
        ASSERT_EQ(fast.lfBits, portable.lfBits);
        ASSERT_EQ(fast.crAlone, portable.crAlone) << testing::PrintToString(text);
        ASSERT_EQ(fast.nul, portable.nul);
    }
}

#if defined(__SSE2__)
// A usual time line with some of its characters changed, so that every
// position is tried with a digit, the right character and a wrong one.
template <int HourDigits>
void CheckShapeMatchers(std::mt19937& random) {
    std::string line;
    for (char c : FixedShape<HourDigits>::kText) line += c == 'd' ? static_cast<char>('0' + random() % 10) : c;
    for (int changes = random() % 3; changes > 0; --changes)
        line[random() % line.size()] = "0189:,-> .xe\n"[random() % 13];
    ASSERT_EQ(MatchesFixedShapeSixteenAtATime<HourDigits>(line.data()),
              MatchesFixedShapeByPosition<HourDigits>(line.data()))
        << line;
}
#endif

TEST(TimeLineShape, SixteenAtATimeAgreesWithThePortableMatch) {
#if defined(__SSE2__)
    std::mt19937 random(13);
    for (int round = 0; round < 20000; ++round) {
        CheckShapeMatchers<1>(random);
        CheckShapeMatchers<2>(random);
        CheckShapeMatchers<3>(random);
        CheckShapeMatchers<4>(random);
    }
#else
    GTEST_SKIP() << "no SSE2 here: only the portable match is built";
#endif
}

}  // namespace
