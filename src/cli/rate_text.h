// A frame rate as the shortest decimal text that reads back to the same
// single-precision value: 25 gives "25", 23.976f "23.976", 24000/1001
// narrowed to float "23.976025". Never an exponent.
#pragma once

#include <string>

std::string ShortestRateText(float rate);
