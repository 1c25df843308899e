// Tests of the merge, the backup and the report: measurement trees built with the database object in
// a temporary working directory, and measurements whose raw bytes are assembled field by field.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "domain/database/measdb.h"
#include "domain/kinds/measurement.h"

namespace copytest {

using LocationStruct = CRVXDbMea::LocationStruct;
using PointStruct = CRVXDbMea::PointStruct;
using MeasurementStruct = CRVXDbMea::MeasurementStruct;

inline std::string Text(const CStr& s) {
  return s.text ? s.text : "";
}

inline uint8_t Bcd(int32_t v) {
  return static_cast<uint8_t>((v / 10) * 16 + v % 10);
}

// A stamp of the model 613 family: date and time of day.
struct structStamp {
  int32_t year = 2024, month = 5, day = 10, hour = 0, minute = 0, second = 0;
};
inline structStamp At(int32_t hour, int32_t minute, int32_t day = 10) {
  structStamp s;
  s.hour = hour;
  s.minute = minute;
  s.day = day;
  return s;
}

// A model 613 overall measurement ('A', 29 raw bytes): the stamp at raw bytes 4..9 (BCD second,
// minute, hour, day - 1, month - 1, year - 2000) and the RMS, P-K and P-P values as little-endian
// IEEE singles at 17, 21 and 25.
inline void Overall613(MeasurementStruct& m, const structStamp& s, float rms, float pk = 0.0f,
                       float pp = 0.0f) {
  m.Clear();
  m.deviceType = 4;
  m.deviceKind = 'A';
  // The header date is the computer's at the transfer: it plays no part in the merge.
  m.date.DateSet(2030, 1, 1);
  uint8_t raw[29] = {};
  raw[4] = Bcd(s.second);
  raw[5] = Bcd(s.minute);
  raw[6] = Bcd(s.hour);
  raw[7] = Bcd(s.day - 1);
  raw[8] = Bcd(s.month - 1);
  raw[9] = Bcd(s.year - 2000);
  const float values[3] = {rms, pk, pp};
  for (int32_t k = 0; k < 3; ++k) {
    uint32_t bits = 0;
    memcpy(&bits, &values[k], 4);
    for (int32_t b = 0; b < 4; ++b) raw[17 + 4 * k + b] = static_cast<uint8_t>(bits >> (8 * b));
  }
  m.raw.BufferReset(sizeof raw, 0);
  m.raw.BytesWrite(0, sizeof raw, raw, 0);
}

// A measurement of another family (model 724, device type 0) dated by its header; raw bytes n zeroes
// but the first, which is tag.
inline void Other724(MeasurementStruct& m, int32_t day, int32_t hour, uint8_t tag, int32_t n = 16) {
  m.Clear();
  m.deviceType = 0;
  m.deviceKind = 1;
  m.date.DateSet(2024, 5, static_cast<uint8_t>(day));
  m.time.hour = static_cast<uint8_t>(hour);
  std::vector<uint8_t> raw(static_cast<size_t>(n), 0);
  raw[0] = tag;
  m.raw.BufferReset(n, 0);
  m.raw.BytesWrite(0, n, raw.data(), 0);
}

// Appends a location; its record id and own chain id.
inline void LocationAdd(CRVXDbMea& db, int32_t chain, const char* name, int32_t level, int32_t* id,
                        int32_t* own, const char* signature = "") {
  LocationStruct l;
  l.name.TextSet(name);
  l.signature.TextSet(signature);
  l.level = level;
  db.location.Clear();
  ASSERT_GT(db.LocationWrite(l), 0);
  ASSERT_GT(db.LocationAppend(chain), 0);
  *id = db.location.recordId;
  *own = db.location.ownChainId;
}

// Appends a measurement type of the code with parameter byte 0 (the band-pass filter of types 0-3).
inline void PointAdd(CRVXDbMea& db, int32_t chain, uint16_t code, int32_t* id, int32_t* own,
                     uint8_t filter = 0, const char* name = "") {
  PointStruct p;
  p.name.TextSet(name);
  p.typeCode = code;
  uint8_t* params = p.TypeParamsGet();
  ASSERT_NE(params, nullptr);
  params[0] = filter;
  db.location.Clear();
  ASSERT_GT(db.PointWrite(p), 0);
  ASSERT_GT(db.PointAppend(chain), 0);
  *id = db.location.recordId;
  *own = db.location.ownChainId;
}

// Sets the first alert limits of a measurement type (its limit block as doubles, in order).
inline void LimitsSet(CRVXDbMea& db, int32_t id, std::initializer_list<double> limits) {
  PointStruct p;
  ASSERT_GT(db.PointGet(id, p), 0);
  double* block = reinterpret_cast<double*>(p.AlertLimitsGet());
  int32_t k = 0;
  for (double v : limits) block[k++] = v;
  ASSERT_GT(db.PointUpdate(id, p), 0);
}

// Appends a measurement; its record id.
inline int32_t MeasurementAdd(CRVXDbMea& db, int32_t chain, const MeasurementStruct& m) {
  db.location.Clear();
  EXPECT_GT(db.MeasurementWrite(m), 0);
  EXPECT_GT(db.MeasurementAppend(chain), 0);
  return db.location.recordId;
}

// Sets or clears the removed flag of a record in place.
inline void RemovedSet(CRVXDbMea& db, int32_t id, bool removed = true) {
  ASSERT_GT(db.RecordReadFound(id, eSelectRecordId), 0);
  if (removed) {
    db.location.flags |= kRecordFlagRemoved;
  } else {
    db.location.flags = static_cast<uint16_t>(db.location.flags & ~kRecordFlagRemoved);
  }
  ASSERT_GT(db.RecordUpdate(id), 0);
}

// A database whose record updates can be refused (the rewrite of a measurement type fails).
class CTypeLockedDb : public CRVXDbMea {
 public:
  using CRVXDbMea::CRVXDbMea;
  bool locked = false;
  int32_t RecordChangeNotify(int32_t operation, int32_t phase, structChange* change) override {
    if (locked && operation == eChangeUpdate && phase == 0) return 0;
    return CRVXDbMea::RecordChangeNotify(operation, phase, change);
  }
};

// The used display-flag bytes of a measurement type.
inline std::string DisplayFlagsGet(CRVXDbMea& db, int32_t typeId) {
  PointStruct p;
  EXPECT_GT(db.PointGet(typeId, p), 0);
  return std::string(reinterpret_cast<const char*>(p.displayFlags.data),
                     static_cast<size_t>(p.displayFlags.used));
}

// Sets the display-flag bytes of a measurement type.
inline void DisplayFlagsPut(CRVXDbMea& db, int32_t typeId, const std::string& bytes) {
  PointStruct p;
  ASSERT_GT(db.PointGet(typeId, p), 0);
  p.displayFlags.BufferReset(static_cast<int32_t>(bytes.size()), static_cast<int32_t>(bytes.size()));
  if (!bytes.empty()) memcpy(p.displayFlags.data, bytes.data(), bytes.size());
  ASSERT_GT(db.PointUpdate(typeId, p), 0);
}

// One record of a chain as the tests look at it.
struct structSeen {
  int32_t recordId = 0;
  uint16_t flags = 0;
  uint16_t appBits = 0;
  std::string
      stamp;  // model 613: "hh:mm" of the stamp ("hh:mm/day" off the 10th); else "724#" and raw byte 0
};

inline std::vector<structSeen> ChainSee(CRVXDbMea& db, int32_t chain) {
  std::vector<structSeen> seen;
  CRecord work;
  CRecord::structChainScan scan;
  EXPECT_GT(db.ChainScanBegin(chain, &scan, &work), 0);
  MeasurementStruct m;
  while (db.ChainScanNextRecord(&scan) > 0) {
    structSeen s;
    s.recordId = work.location.recordId;
    s.flags = work.location.flags;
    s.appBits = work.location.appBits;
    if (work.location.dataKind == eDataMeasurement &&
        CRVXTreeRecords::MeasurementRecordRead(work, m, nullptr) > 0) {
      CDateTime dt;
      if (m.deviceType == eDeviceKind613V50 && MeaDateTimeDecode613(&m, &dt)) {
        char text[32];
        snprintf(text, sizeof text, dt.date.day == 10 ? "%02d:%02d" : "%02d:%02d/%d", dt.time.hour,
                 dt.time.minute, dt.date.day);
        s.stamp = text;
      } else {
        s.stamp = "724#" + std::to_string(m.raw.used > 0 ? m.raw.data[0] : 0);
      }
    }
    seen.push_back(s);
  }
  RecordReadBufferRelease(&scan);
  return seen;
}

// The stamps of the live measurements of a chain, joined by " ".
inline std::string LiveStamps(CRVXDbMea& db, int32_t chain) {
  std::string out;
  for (const structSeen& s : ChainSee(db, chain)) {
    if (s.flags & kRecordFlagRemoved) continue;
    if (!out.empty()) out += " ";
    out += s.stamp;
  }
  return out;
}

}  // namespace copytest
