// Flag translation of the window layer.
#include "foundation/os/winflags.h"

namespace {

int32_t BitCount(uint32_t v) {
  int32_t n = 0;
  // v & (v - 1) clears the lowest set bit, so the loop turns once per set bit: 5 becomes 4, then
  // 0, giving 2.
  for (; v; v &= v - 1) ++n;
  return n;
}

}  // namespace

uint64_t WindowStylesConvert(uint64_t flags, const structStyleRow* table) {
  if (!table || table[0].mask == 0) return 0;
  uint64_t style = 0;
  // Past the first row a zero mask does not end the table: such a row is skipped, and a zero style
  // stops the loop.
  for (const structStyleRow* row = table; row->style != 0; ++row) {
    if (row->mask != 0 && (flags & row->mask) == row->mask) style |= row->style;
  }
  return style;
}

int32_t FlagsRowFind(const structFlagsRow* rows, uint32_t flags, int32_t count) {
  if (!rows || count < 1) return -1;
  int32_t found = -1;
  int32_t best = -1;
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t mask = rows[i].mask;
    if ((flags & mask) != mask) continue;
    const int32_t bits = BitCount(mask);
    // best starts at -1 so that an empty mask, with 0 bits, can still win; >= gives ties to the
    // later row.
    if (bits >= best) {
      best = bits;
      found = i;
    }
  }
  return found;
}

uint32_t TextAlignFlagsConvert(uint32_t flags) {
  static const uint32_t kPairs[][2] = {{1, 1}, {2, 2}, {4, 4}, {8, 8}, {0, 0}};
  uint32_t bits = 0;
  for (int i = 0; kPairs[i][0]; ++i) {
    if (flags & kPairs[i][0]) bits |= kPairs[i][1];
  }
  return bits;
}
