// Flag translation of the window layer: the framework's state and text flags into the platform's
// style and alignment bits through tables of rows, and the row of a table that fits a flag word best.
// Platform-free: the tables with the platform's values belong to the window layer.
#pragma once

#include <cstdint>

// A row of a style table: applies when every bit of its (non-zero) mask is set in the flags.
struct structStyleRow {
  uint64_t mask;
  uint64_t style;
};

// The OR of the styles of every row whose mask is wholly in the flags, up to the first row whose
// style is 0 (which ends the table). 0 for a null table or one whose first mask is 0.
uint64_t WindowStylesConvert(uint64_t flags, const structStyleRow* table);

// A row of a table searched by FlagsRowFind: two values and the mask it stands for.
struct structFlagsRow {
  int32_t first;
  int32_t second;
  uint32_t mask;
};

// Among the rows whose mask is wholly in the flags, the index of the one with the most mask bits (the
// later row on equal counts); -1 when none matches, for a null table or a count below 1.
int32_t FlagsRowFind(const structFlagsRow* rows, uint32_t flags, int32_t count);

// The text alignment bits of the framework's text flags (1, 2, 4 and 8 pass as they are).
uint32_t TextAlignFlagsConvert(uint32_t flags);
