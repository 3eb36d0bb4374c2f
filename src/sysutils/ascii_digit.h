// The one test for a decimal digit that every text reader here shares: the
// ASCII digits only, whatever the locale (std::isdigit depends on it and
// takes no plain char).
#pragma once

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }
