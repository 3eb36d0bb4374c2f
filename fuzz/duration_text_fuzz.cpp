// The reader of lengths of time over any text: it answers a value or none,
// never anything else; a value comes only from the characters of its forms,
// reads back from its own milliseconds, and a sign put before an unsigned
// text gives the same length, negated for "-".
#include <cstdint>
#include <string>

#include "duration_text.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto value = DurationMilliseconds(text);
    if (!value) return 0;
    FUZZ_CHECK(text.find_first_not_of("0123456789+-.,:hms") == std::string::npos);
    FUZZ_CHECK(DurationMilliseconds(std::to_string(*value) + "ms") == value);
    if (text[0] != '+' && text[0] != '-') {
        FUZZ_CHECK(DurationMilliseconds("+" + text) == value);
        FUZZ_CHECK(DurationMilliseconds("-" + text) == -*value);
    }
    return 0;
}
