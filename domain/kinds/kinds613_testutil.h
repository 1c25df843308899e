// Test fixtures of the model 613 kinds: raw measurement records built byte by byte.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "domain/kinds/measurement.h"
#include "foundation/base/buffer.h"

// A measurement record of the model 613 family with hand-built raw bytes. Bytes are written little-endian
// field by field; Commit copies them into the record. Truncate keeps the bytes in the buffer but cuts the
// used length, so a read that ignored the used length would find the real values there.
class CRaw613 {
 public:
  CRaw613(char kind, size_t size, uint16_t family = 4) : bytes(size, 0) {
    record.deviceType = family;
    record.deviceKind = static_cast<uint16_t>(static_cast<uint8_t>(kind));
    Commit();
  }
  // The same kind and bytes in a record of its own.
  CRaw613(const CRaw613& other) : bytes(other.bytes) {
    record.deviceType = other.record.deviceType;
    record.deviceKind = other.record.deviceKind;
    Commit();
  }
  CRaw613& operator=(const CRaw613&) = delete;

  void U8(size_t at, uint8_t v) { Put(at, &v, 1); }
  void I8(size_t at, int8_t v) { U8(at, static_cast<uint8_t>(v)); }
  void U16(size_t at, uint16_t v) {
    const uint8_t b[2] = {static_cast<uint8_t>(v & 0xFF), static_cast<uint8_t>(v >> 8)};
    Put(at, b, 2);
  }
  void I16(size_t at, int16_t v) { U16(at, static_cast<uint16_t>(v)); }
  void U32(size_t at, uint32_t v) {
    const uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                          static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)};
    Put(at, b, 4);
  }
  void F32(size_t at, float v) {
    uint32_t bits;
    memcpy(&bits, &v, sizeof bits);
    U32(at, bits);
  }
  // The six stamp bytes 4..9 as given (BCD already).
  void Stamp(uint8_t second, uint8_t minute, uint8_t hour, uint8_t day0, uint8_t month0, uint8_t year0) {
    const uint8_t b[6] = {second, minute, hour, day0, month0, year0};
    Put(4, b, 6);
  }

  // The raw bytes of the record become the built bytes (all of them used), in a buffer of exactly their
  // size, so that the sanitizer sees a read past them.
  void Commit() {
    MemoryFree(record.raw.data);
    record.raw.data = nullptr;
    record.raw.capacity = record.raw.used = 0;
    if (bytes.empty()) return;
    record.raw.BufferReset(static_cast<int32_t>(bytes.size()), 0);
    record.raw.BytesWrite(0, static_cast<int32_t>(bytes.size()), bytes.data(), 0);
    record.raw.used = static_cast<int32_t>(bytes.size());
  }
  // Only the first n raw bytes count as used; the rest of the buffer keeps the built bytes.
  void Truncate(size_t n) {
    Commit();
    record.raw.used = static_cast<int32_t>(n < bytes.size() ? n : bytes.size());
  }

  CMeaRecord record;
  std::vector<uint8_t> bytes;

 private:
  void Put(size_t at, const uint8_t* b, size_t n) {
    if (at + n > bytes.size()) bytes.resize(at + n, 0);
    memcpy(bytes.data() + at, b, n);
  }
};

// The kind the factory makes for the record and measurement type (null when none).
inline std::unique_ptr<CRVXMea> Make613(CMeaRecord& record, int32_t type) {
  CRVXMea* mea = nullptr;
  if (CRVXMea::MeaCreate(&record, &mea, type) != kMeaCreated) return nullptr;
  return std::unique_ptr<CRVXMea>(mea);
}

// The kind's date and time are the given ones.
inline void StampCheck613(CRVXMea& mea, int year, int month, int day, int hour, int minute, int second) {
  const CDate* date = mea.DateGet(nullptr);
  ASSERT_NE(date, nullptr);
  EXPECT_EQ(date->year, year);
  EXPECT_EQ(date->month, month);
  EXPECT_EQ(date->day, day);
  const CTime* time = mea.TimeGet(nullptr);
  ASSERT_NE(time, nullptr);
  EXPECT_EQ(time->zone, 0);
  EXPECT_EQ(time->hour, hour);
  EXPECT_EQ(time->minute, minute);
  EXPECT_EQ(time->second, second);
}
