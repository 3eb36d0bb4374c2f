// The head of a subtitle in the output, "{start}{end}": both frame numbers
// in signed decimal, no padding, put straight into memory.
#pragma once

#include <cstddef>
#include <cstdint>

// The longest head (two signs, twenty digits, four braces) and the 8 bytes
// that may be written past a head.
inline constexpr std::size_t kLongestHead = 2 * 11 + 4 + 8;

// Writes the head from `p` on and gives its end; `p` needs kLongestHead bytes of room.
// Both numbers' digits at once with SSE2 where both are from 0 to 10^8 - 1.
char* PutSubtitleHead(char* p, std::int32_t startFrame, std::int32_t endFrame);
// The same one number at a time in 64-bit words, for every other head; all
// that a build without SSE2 (the 32-bit Windows program) runs. For the tests.
char* PutSubtitleHeadPortably(char* p, std::int32_t startFrame, std::int32_t endFrame);
