// The parts of the user's regional settings the program reads.
#pragma once

#include <string>

// The decimal separator as last read from the regional settings: at
// Initialize() and at every change the platform announces. "." until then.
char DecimalSeparator();

// The separator the settings name, as the platform reports it: used when it
// is one single byte, otherwise (unreadable, empty, several bytes) ".".
char DecimalSeparatorFromText(const std::string& text);

// Stores the separator that DecimalSeparator() returns.
void SetDecimalSeparator(char separator);
