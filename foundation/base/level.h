// Levels and band widths given either as values or as percentages: the alarm and warning lines of
// spectra, their band widths and the cursor read-out of a band width take both forms.
//
// A negative level or band width stands for a percentage of a base value (-5: 5 % of the base).
#pragma once

#include <cstdint>

#include "foundation/base/str.h"

// The value itself when it is positive or its magnitude is below 1e-300; else base x |value| / 100.
double LevelFromPercent(double base, double value);

// Writes the value into text's existing buffer with NumberFormat (the given decimals, no field width,
// digit groups separated by blanks), cut at size - 1; a negative value (by at least 1e-300) is written as
// its magnitude followed by " %", appended as far as the buffer holds. The text is never grown. Returns
// text's buffer (null without one).
char* LevelTextFormat(CStr& text, int32_t decimals, double value);
