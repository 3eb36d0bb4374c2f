// The time line of a record into its eight fields, as the C library's
// sscanf reads the pattern "%f:%f:%f,%f --> %f:%f:%f,%f\n".
#pragma once

#include <string>
#include <string_view>

#include "time_codes.h"  // TimeFields, WholeTimeFields

// Scans `text` (NUL-terminated) like "%f:%f:%f,%f --> %f:%f:%f,%f\n".
// Fields from the first mismatch on keep their values. Returns the number of
// fields stored, or -1 when the text ended before the first number.
int ScanTimeLine(const char* text, TimeFields& fields);

// The usual time line, "HH:MM:SS,mmm --> HH:MM:SS,mmm" with one to four
// hour digits (the same number at both ends), read in place without a
// NUL-terminated copy; matched sixteen bytes at a time with SSE2. Stores
// what ScanTimeLine would store, and the same as whole numbers in `whole`
// for the integer frames, and gives true; false, nothing stored, for any
// other line.
bool ReadUsualTimeLine(std::string_view line, TimeFields& fields, WholeTimeFields& whole);
// The same by the position-by-position match alone, which is what a build
// without SSE2 (the 32-bit Windows program) runs; for the tests.
bool ReadUsualTimeLinePortably(std::string_view line, TimeFields& fields, WholeTimeFields& whole);

// A line as read (no NUL after it): by ReadUsualTimeLine where it takes the
// line (true: `whole` holds the fields too), else by ScanTimeLine over a
// copy in `copy` (false: `whole` untouched).
bool ScanTimeLine(std::string_view line, TimeFields& fields, WholeTimeFields& whole, std::string& copy);
