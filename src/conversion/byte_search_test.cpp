// The sixteen-byte searches and matchers, and the time-line reader in one
// go, against their portable twins, which are what a processor without SSE2
// (the 32-bit Windows program's baseline) runs, and which cannot be run on
// that program here.
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdint>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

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

// Half the time every CR then stands before an LF, the case in which the
// reader takes lines from the masks.
void MaybeOnlyCrLf(std::mt19937& random, std::string& text) {
    if (random() % 2) return;
    for (std::size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == '\r' && text[i + 1] != '\n') text[i] = 'a';
    if (!text.empty() && text.back() == '\r') text.back() = 'a';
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
        std::string text = Scramble(random, 65, std::string("a\r\n\0", 4) + "bcdefgh");
        MaybeOnlyCrLf(random, text);
        const ChunkFindings fast = LookAtChunk(text.data());
        const ChunkFindings portable = LookAtChunkByBytes(text.data());
        ASSERT_EQ(fast.lfBits, portable.lfBits);
        ASSERT_EQ(fast.crAlone, portable.crAlone) << testing::PrintToString(text);
        ASSERT_EQ(fast.nul, portable.nul);
    }
}

#if defined(__SSE2__)
// Whole blocks of chunks, by every way this processor has, against the
// chunk-by-chunk portable look.
TEST(ByteSearch, BlockFindingsAgreeWithThePortableLook) {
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
#if defined(LUMETTA_HAVE_AVX2_PATH)
        if (ProcessorHasAvx2()) {
            std::vector<std::uint64_t> wide(count);
            all = LookAtChunksAvx2(text.data(), count, wide.data());
            ASSERT_EQ(wide, expected);
            ASSERT_EQ(all.crAlone, want.crAlone);
            ASSERT_EQ(all.nul, want.nul);
        }
#endif
    }
}
#endif

// A usual time line with random digits (nines often, for the largest
// fields) and, in every other line, up to two characters changed, so that
// every position is tried with a digit, the right character and a wrong one.
template <int HourDigits>
std::string SomeShapeLine(std::mt19937& random) {
    std::string line;
    for (char c : FixedShape<HourDigits>::kText)
        line += c == 'd' ? static_cast<char>(random() % 4 == 0 ? '9' : '0' + random() % 10) : c;
    for (int changes = random() % 2 ? random() % 3 : 0; changes > 0; --changes)
        line[random() % line.size()] = "0189:,-> .xe\n"[random() % 13];
    return line + "\r\n";
}

// `check` with lines of every hour width, many times over.
template <typename Check>
void ForEveryHourWidth(unsigned seed, Check check) {
    std::mt19937 random(seed);
    for (int round = 0; round < 20000; ++round) {
        check(std::integral_constant<int, 1>(), random);
        check(std::integral_constant<int, 2>(), random);
        check(std::integral_constant<int, 3>(), random);
        check(std::integral_constant<int, 4>(), random);
    }
}

TEST(TimeLineShape, SixteenAtATimeAgreesWithThePortableMatch) {
#if defined(__SSE2__)
    ForEveryHourWidth(13, []<int HourDigits>(std::integral_constant<int, HourDigits>, std::mt19937& random) {
        const std::string line = SomeShapeLine<HourDigits>(random);
        ASSERT_EQ(MatchesFixedShapeSixteenAtATime<HourDigits>(line.data()),
                  MatchesFixedShapeByPosition<HourDigits>(line.data()))
            << line;
    });
#else
    GTEST_SKIP() << "no SSE2 here: only the portable match is built";
#endif
}

// The fields that the digits of a line in the shape spell.
std::array<std::uint32_t, 8> FieldsSpelled(const std::string& line) {
    std::array<std::uint32_t, 8> fields{};
    std::size_t at = 0;
    for (std::uint32_t& field : fields) {
        while (!std::isdigit(static_cast<unsigned char>(line[at]))) ++at;
        for (; std::isdigit(static_cast<unsigned char>(line[at])); ++at) field = field * 10 + (line[at] - '0');
    }
    return fields;
}

void ExpectFields(const std::array<std::uint32_t, 8>& whole, const std::array<float, 8>& fields,
                  const std::string& line) {
    const std::array<std::uint32_t, 8> expected = FieldsSpelled(line);
    ASSERT_EQ(whole, expected) << line;
    for (std::size_t i = 0; i < 8; ++i) ASSERT_EQ(fields[i], static_cast<float>(expected[i])) << line;
}

// The digit-at-a-time reader (where there is no AVX2, and on 32-bit
// Windows) gives the fields that the digits spell; the one-go reader takes
// exactly the lines that the portable match takes, and gives the same.
TEST(TimeLineShape, ReadersGiveTheFieldsTheDigitsSpell) {
    ForEveryHourWidth(31, []<int HourDigits>(std::integral_constant<int, HourDigits>, std::mt19937& random) {
        const std::string line = SomeShapeLine<HourDigits>(random);
        const bool matches = MatchesFixedShapeByPosition<HourDigits>(line.data());
        std::array<std::uint32_t, 8> whole{};
        std::array<float, 8> fields{};
        if (matches) {
            ReadMatchedFixedShape<HourDigits>(line.data(), whole.data(), fields.data());
            ExpectFields(whole, fields, line);
        }
#if defined(LUMETTA_HAVE_AVX2_PATH)
        if (!ProcessorHasAvx2()) return;
        whole = {};
        fields = {};
        ASSERT_EQ(ReadFixedShapeAvx2<HourDigits>(line.data(), whole.data(), fields.data()), matches) << line;
        if (matches) ExpectFields(whole, fields, line);
#endif
    });
}

}  // namespace
