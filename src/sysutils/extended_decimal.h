// A decimal number as the x87's extended format reads it and narrows it to
// double: rounded to 64 significant bits, then to 53, each to nearest, ties
// to even. Worked out in integers, so that every processor gives x86's
// result whatever its own `long double` is (binary128 on Arm and in
// WebAssembly, where rounding once to 113 bits and then to 53 can differ).
#pragma once

#include "decimal_number.h"

double ToDoubleThroughExtended(const DecimalNumber& number);
