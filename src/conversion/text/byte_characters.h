// The characters of an 8-bit code page, for decoding its text.
#pragma once

#include <array>
#include <cstdint>

// The code point of each byte, -1 where the page leaves the byte undefined.
using ByteCharacters = std::array<std::int32_t, 256>;
