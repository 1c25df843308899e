/*
 * Implements the flag word's mask operations and the copying of fixed-width fields to and from
 * record bytes. The public field functions only fix the width; FieldWrite and FieldRead do the
 * work, and both let FieldBytes limit the copy to what lies before the end.
 */
#include "foundation/base/list.h"

#include <cstring>

// ---------------------------------------------------------------------------------------------------------
// CFlags64

uint64_t CFlags64::FlagsSet(uint32_t maskLow, uint32_t maskHigh) {
  low |= maskLow;
  high |= maskHigh;
  return FlagsGet();
}

uint64_t CFlags64::FlagsClear(uint32_t maskLow, uint32_t maskHigh) {
  low &= ~maskLow;
  high &= ~maskHigh;
  return FlagsGet();
}

int32_t CFlags64::FlagsTestAny(uint32_t maskLow, uint32_t maskHigh) const {
  return ((low & maskLow) | (high & maskHigh)) ? 1 : 0;
}

int32_t CFlags64::FlagsTestAll(uint32_t maskLow, uint32_t maskHigh) const {
  // Each half is compared with its own mask, so one missing bit in either gives 0, while an empty
  // mask compares 0 with 0 and passes.
  return ((low & maskLow) == maskLow && (high & maskHigh) == maskHigh) ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------------------
// Fixed-width field copies

namespace {

// The bytes of a width-byte field that lie before end (all of them when end is null); 0 at or past end.
int32_t FieldBytes(const uint8_t* position, const uint8_t* end, int32_t width) {
  if (!end) return width;
  if (position >= end) return 0;
  const ptrdiff_t left = end - position;
  // The distance is compared at full width and narrowed only when it is below the field width, so
  // a long record cannot overflow the int32_t.
  return left < width ? static_cast<int32_t>(left) : width;
}

int32_t FieldWrite(uint8_t* position, const void* field, const uint8_t* end, int32_t width) {
  if (!position || !field) return 0;
  const int32_t n = FieldBytes(position, end, width);
  // memmove, because the field may overlap the record bytes.
  if (n > 0 && position != field) memmove(position, field, static_cast<size_t>(n));
  return n;
}

int32_t FieldRead(const uint8_t* position, void* field, const uint8_t* end, int32_t width) {
  if (!position || !field) return 0;
  const int32_t n = FieldBytes(position, end, width);
  // Leaves before the zero fill, which would otherwise clear bytes of the record itself when it
  // ends inside the field.
  if (position == field) return n;
  uint8_t* out = static_cast<uint8_t*>(field);
  if (n > 0) memmove(out, position, static_cast<size_t>(n));
  // A short field gets a defined tail: with width 4 and 3 bytes left, the fourth byte becomes 0.
  // With n 0 the whole field is cleared.
  memset(out + n, 0, static_cast<size_t>(width - n));
  return n;
}

}  // namespace

int32_t RecordFieldWrite12(uint8_t* position, const void* field, const uint8_t* end) {
  return FieldWrite(position, field, end, 12);
}

int32_t RecordFieldRead12(const uint8_t* position, void* field, const uint8_t* end) {
  return FieldRead(position, field, end, 12);
}

int32_t RecordFieldWrite4(uint8_t* position, const void* field, const uint8_t* end) {
  return FieldWrite(position, field, end, 4);
}

int32_t RecordFieldRead4(const uint8_t* position, void* field, const uint8_t* end) {
  return FieldRead(position, field, end, 4);
}

int32_t RecordFieldWrite2(uint8_t* position, const void* field, const uint8_t* end) {
  return FieldWrite(position, field, end, 2);
}

int32_t RecordFieldRead2(const uint8_t* position, void* field, const uint8_t* end) {
  return FieldRead(position, field, end, 2);
}

int32_t RecordFieldWrite1(uint8_t* position, const void* field, const uint8_t* end) {
  return FieldWrite(position, field, end, 1);
}

int32_t RecordFieldRead1(const uint8_t* position, void* field, const uint8_t* end) {
  return FieldRead(position, field, end, 1);
}
