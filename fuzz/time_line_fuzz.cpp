// The time-line scan and the frame arithmetic behind it, over any text.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "fuzz_check.h"
#include "frames/time_codes.h"
#include "srt/time_line.h"

namespace {

// Every field starts as a NaN with its own payload: the scan never stores a
// NaN, so a field that still holds its own was not touched.
float Untouched(int field) {
    std::uint32_t bits = 0x7fc00000u | static_cast<std::uint32_t>(field + 1);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

TimeFields UntouchedFields() {
    TimeFields fields;
    for (int i = 0; i < 8; ++i) fields[i] = Untouched(i);
    return fields;
}

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The C library's %f follows the same rules, except that it also reads
// "inf", "nan" and hexadecimal numbers, which a time line never holds.
bool LibraryScanAgrees(const char* text) {
    for (const char* p = text; *p; ++p) {
        char c = *p | 0x20;
        if (c == 'i' || c == 'n' || c == 'x') return false;
    }
    return true;
}

std::int32_t Negated(std::int32_t frame) {
    return static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(frame));
}

// Rounding to nearest and truncating toward zero are both symmetric, so a
// negated time code, or a negated rate, gives the negated frame (in 32 bits).
void CheckFrames(const float* time, float rate) {
    std::int32_t frame = TimeToFrame(time[0], time[1], time[2], time[3], rate);
    FUZZ_CHECK(TimeToFrame(-time[0], -time[1], -time[2], -time[3], rate) == Negated(frame));
    FUZZ_CHECK(TimeToFrame(time[0], time[1], time[2], time[3], -rate) == Negated(frame));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    TimeFields fields = UntouchedFields();
    int stored = ScanTimeLine(text.c_str(), fields);
    FUZZ_CHECK(stored >= -1 && stored <= 8);
    for (int i = 0; i < 8; ++i) {
        if (i < stored) {
            FUZZ_CHECK(!std::isnan(fields[i]));
        } else {
            FUZZ_CHECK(SameBits(fields[i], Untouched(i)));
        }
    }

    // The reader of the usual shape in place, without a NUL at its end: the
    // same fields when it takes the line, none touched when it leaves it to
    // the scan.
    WholeTimeFields inPlaceWhole{};
    const bool usual = ReadUsualTimeLine(text, inPlaceWhole);
    if (usual) {
        FUZZ_CHECK(stored == 8);
        WholeTimeFields fromFloats{};
        FUZZ_CHECK(AsWholeTimeFields(fields, fromFloats) && fromFloats == inPlaceWhole);
    } else {
        FUZZ_CHECK(inPlaceWhole == WholeTimeFields{});
    }
    // And the run's way over a line as read, whichever of the two it takes;
    // up to a NUL, since a line in the input has none after it.
    TimeLineFields asRead(UntouchedFields());
    asRead.Read(std::string_view(text.c_str()));
    const bool readUsual = asRead.LastReadAsUsual();
    if (text.find('\0') == std::string::npos) FUZZ_CHECK(readUsual == usual);
    const TimeFields asReadFields = asRead.Fields();
    for (int i = 0; i < 8; ++i) FUZZ_CHECK(SameBits(asReadFields[i], fields[i]));

    if (LibraryScanAgrees(text.c_str())) {
        TimeFields expected = UntouchedFields();
        int count = std::sscanf(text.c_str(), "%f:%f:%f,%f --> %f:%f:%f,%f\n", &expected[0],
                                &expected[1], &expected[2], &expected[3], &expected[4],
                                &expected[5], &expected[6], &expected[7]);
        FUZZ_CHECK(count == stored);
        for (int i = 0; i < 8; ++i) FUZZ_CHECK(SameBits(fields[i], expected[i]));
    }

    // The run computes frames from whatever the scan left; fields it did not
    // reach hold 0 at the start of a run.
    for (int i = stored < 0 ? 0 : stored; i < 8; ++i) fields[i] = 0;
    const float rates[] = {23.976f, 25.0f, 29.97f, 0.0f, 3.4e38f, 1e-45f, fields[3], fields[7]};
    for (float rate : rates) {
        CheckFrames(&fields[0], rate);
        CheckFrames(&fields[4], rate);
        // The run's ways to both frames, in integers where they can, give the
        // extended arithmetic's frames.
        const WholeTimeRate wholeRate(rate);
        std::int32_t start = 0, end = 0;
        FramesOfTimeLine(fields, wholeRate, start, end);
        FUZZ_CHECK(start == TimeToFrame(fields[0], fields[1], fields[2], fields[3], rate));
        FUZZ_CHECK(end == TimeToFrame(fields[4], fields[5], fields[6], fields[7], rate));
        if (usual) {
            std::int32_t wholeStart = 0, wholeEnd = 0;
            FramesOfWholeTimeLine(inPlaceWhole, wholeRate, wholeStart, wholeEnd);
            FUZZ_CHECK(wholeStart == start && wholeEnd == end);
        }
        // A time code of whole seconds alone reaches the split threshold of
        // the same seconds exactly.
        for (float value : fields) {
            if (std::fabs(value) < 16777216.0f && std::trunc(value) == value) {
                FUZZ_CHECK(SecondsToFrame(static_cast<std::int32_t>(value), rate) ==
                           TimeToFrame(0, 0, value, 0, rate));
            }
        }
    }
    return 0;
}
