// Test helpers: raw measurement records built byte by byte with encoders written from the collectors'
// formats (not from the decoders), each returning the value the bytes stand for exactly.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "domain/kinds/measurement.h"

namespace meatest {

// A record of n zero raw bytes with the given family code and device kind.
inline void RecordInit(CMeaRecord& record, uint16_t family, uint16_t kind, int32_t n) {
  record.deviceType = family;
  record.deviceKind = kind;
  record.raw.BufferReset(n > 0 ? n : 1, n);
}

// 4-byte collector float: byte 0 the signed binary exponent e, byte 1 bit 7 the sign, bit 6 the
// mantissa's leading half, bits 0-5 with bytes 2 and 3 the remaining 22 bits: |v| = m 2^e, m in
// [0.5, 1). Returns the encoded value.
inline double DeviceFloatPut(uint8_t* at, double v) {
  std::memset(at, 0, 4);
  if (v == 0.0) return 0.0;
  int e = 0;
  double m = std::frexp(std::fabs(v), &e);  // m in [0.5, 1)
  uint32_t frac = static_cast<uint32_t>(std::lround((m - 0.5) * 8388608.0));
  if (frac >= (1u << 22)) {  // rounded up to 1.0
    frac = 0;
    ++e;
  }
  at[0] = static_cast<uint8_t>(static_cast<int8_t>(e));
  at[1] = static_cast<uint8_t>(0x40 | (frac >> 16) | (v < 0 ? 0x80 : 0));
  at[2] = static_cast<uint8_t>(frac >> 8);
  at[3] = static_cast<uint8_t>(frac);
  double back = (0.5 + frac / 8388608.0) * std::ldexp(1.0, e);
  return v < 0 ? -back : back;
}

// 3-byte collector float: as above with a 14-bit remainder of the mantissa.
inline double DeviceFloatShortPut(uint8_t* at, double v) {
  std::memset(at, 0, 3);
  if (v == 0.0) return 0.0;
  int e = 0;
  double m = std::frexp(std::fabs(v), &e);
  uint32_t frac = static_cast<uint32_t>(std::lround((m - 0.5) * 32768.0));
  if (frac >= (1u << 14)) {
    frac = 0;
    ++e;
  }
  at[0] = static_cast<uint8_t>(static_cast<int8_t>(e));
  at[1] = static_cast<uint8_t>(0x40 | (frac >> 8) | (v < 0 ? 0x80 : 0));
  at[2] = static_cast<uint8_t>(frac);
  double back = (0.5 + frac / 32768.0) * std::ldexp(1.0, e);
  return v < 0 ? -back : back;
}

// u16 with the most significant byte first.
inline void U16BEPut(uint8_t* at, uint16_t v) {
  at[0] = static_cast<uint8_t>(v >> 8);
  at[1] = static_cast<uint8_t>(v);
}

// IEEE single, least significant byte first. Returns the encoded value.
inline double Float32Put(uint8_t* at, double v) {
  float f = static_cast<float>(v);
  uint32_t bits = 0;
  std::memcpy(&bits, &f, 4);
  for (int k = 0; k < 4; ++k) at[k] = static_cast<uint8_t>(bits >> (8 * k));
  return f;
}

inline uint8_t Bcd(int32_t v) {
  return static_cast<uint8_t>((v / 10) * 16 + v % 10);
}

}  // namespace meatest
