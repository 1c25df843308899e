// Model 2860 measurement kinds (family codes 1 and 2): overall vibration, bearing condition (impact
// pulses), temperature and rotational speed.
//
// Raw bytes 0..3 hold the packed date-time stamp, most significant byte first (bit 0 least
// significant): bits 0-5 year - 1996, 6-9 month, 10-14 day, 15-19 hour, 20-25 minute, 26-31 second.
// The values follow as collector floats (type 12) and dB levels (type 14).
//
// The overall-vibration device kind names the quantity: 0, 1 acceleration (m/s2), 2, 3 velocity (stored
// in m/s, shown in mm/s), 4, 5 displacement (stored in m, shown in um).
#pragma once

#include "domain/kinds/measurement.h"

// Device kinds of the model 2860 records.
constexpr uint16_t kKind2860TotalLast = 5;
constexpr uint16_t kKind2860Bearing = 6;
constexpr uint16_t kKind2860Temperature = 8;
constexpr uint16_t kKind2860Speed = 10;

// The date and time of the packed stamp.
class CRVXMea_D2860 : public CRVXMeaScalar {
 public:
  using CRVXMeaScalar::CRVXMeaScalar;
  // The stamp of the given record, else of the own record, is kept in the flags word and unpacked: the
  // date cache is set when month <= 12 and day <= 31. With neither record, or fewer than 4 raw bytes,
  // the cache is left as it was. Returns the cache's address.
  CDate* DateGet(CMeaRecord* record) override;
  // The same for the time: set when hour < 24, minute < 60 and second < 60.
  CTime* TimeGet(CMeaRecord* record) override;

 protected:
  // Assembles the stamp of the record into the flags word: 1; 0 when it has fewer than 4 raw bytes.
  [[nodiscard]] int32_t StampRead(CMeaRecord* record);
};

// Overall vibration: RMS, P-K, P-P and an internal byte; units and scaling by the device kind.
class CRVXMea_D2860_TOT : public CRVXMea_D2860 {
 public:
  explicit CRVXMea_D2860_TOT(CMeaRecord* record);
  int32_t ValueKindParamGet(int32_t kind) override;  // RMS 0, P-K 1, P-P 2
  const char* ParamUnitGet(int32_t i) override;      // "m/s2", "mm/s", "um" by the device kind
  double ParamValueGet(int32_t i, int32_t n, const structParam** rowOut = nullptr) override;
  // Display factor of the device kind: 1000 for 2, 3; 1 000 000 for 4, 5; else 1.
  double QuantityFactor() const;
};

// Bearing condition: AVG and P-K levels in dB.
class CRVXMea_D2860_BRG : public CRVXMea_D2860 {
 public:
  explicit CRVXMea_D2860_BRG(CMeaRecord* record);
  int32_t ValueKindParamGet(int32_t kind) override;  // P-K 2, AVR 1
};

// Temperature in degrees C.
class CRVXMea_D2860_TMP : public CRVXMea_D2860 {
 public:
  explicit CRVXMea_D2860_TMP(CMeaRecord* record);
  int32_t ValueKindParamGet(int32_t kind) override;  // VAL 0
};

// Rotational speed: stored in Hz, shown in revolutions per minute.
class CRVXMea_D2860_SPD : public CRVXMea_D2860 {
 public:
  explicit CRVXMea_D2860_SPD(CMeaRecord* record);
  int32_t ValueKindParamGet(int32_t kind) override;  // VAL 0
  // Row 0 x 60; every other row 0.0.
  double ParamValueGet(int32_t i, int32_t n, const structParam** rowOut = nullptr) override;
};
