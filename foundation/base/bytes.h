// Small operations on the bytes of records and on integers that every layer shares: the saturating
// cast of a 64-bit value to 32 bits, the BCD byte (two decimal digits, the tens in the high nibble) and
// little-endian fields. Pure functions without state; the caller guarantees the bytes it names.
#pragma once

#include <cstdint>

// v held to the range of int32_t (INT32_MIN below it, INT32_MAX above it).
constexpr int32_t Saturate32(int64_t v) {
  return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v);
}

// The value of a BCD byte as the collectors' fields are read: (b >> 4) * 10 + (b & 0x0F), nibbles
// above 9 counted as they stand (0..165).
constexpr int32_t BcdDecode(uint8_t b) {
  return (b >> 4) * 10 + (b & 0x0F);
}
// BcdDecodeChecked's answer for a byte with a nibble above 9.
constexpr int32_t kBcdInvalid = -1;
// The value of a BCD byte, 0..99; kBcdInvalid when a nibble is above 9 (a damaged field).
constexpr int32_t BcdDecodeChecked(uint8_t b) {
  return (b >> 4) > 9 || (b & 0x0F) > 9 ? kBcdInvalid : BcdDecode(b);
}
// The BCD byte of 0..99; 0 for a value outside.
constexpr uint8_t BcdEncode(int32_t v) {
  return v < 0 || v >= 100 ? 0 : static_cast<uint8_t>(((v / 10) << 4) | (v % 10));
}

// The unsigned little-endian integer of the n bytes at bytes (n 0..4).
inline uint32_t LittleEndianRead(const uint8_t* bytes, int32_t n) {
  uint32_t v = 0;
  for (int32_t i = n - 1; i >= 0; --i) v = (v << 8) | bytes[i];
  return v;
}
// The 16-bit little-endian field at bytes.
inline uint16_t LittleEndian16(const uint8_t* bytes) {
  return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}
