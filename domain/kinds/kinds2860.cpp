/*
 * Turns raw 2860 records into measurement objects with rows, units and a date and time.
 * MeaCreateD2860 is the way in: it picks a class by family code, device kind and measurement type,
 * and that class hands its static row table to the base. The base reads a row by the table's value
 * type and offset, while the overrides here scale values, choose units and tell which row carries
 * a value kind. Date and time are decoded on request, each call assembling the stamp anew into the
 * shared flags word.
 */
#include "domain/kinds/kinds2860.h"

#include <new>

#include "domain/codes/devicedecode.h"
#include "foundation/texts/textids.h"

namespace {

const CRVXMea::structParam g_Param2860TOT[] = {
    {eValueTypeDeviceFloat, 4, 3, kParamResult, "RMS", ""},
    {eValueTypeDeviceFloat, 8, 3, kParamResult, "P-K", ""},
    {eValueTypeDeviceFloat, 12, 3, kParamResult, "P-P", ""},
    {eValueTypeUInt8, 16, 0, kParamInternal, "", ""},
};
// The rows do not follow the byte order: AVG at byte 10 is row 1 and P-K at byte 8 is row 2.
// ValueKindParamGet answers with these row numbers, so both must change together.
const CRVXMea::structParam g_Param2860BRG[] = {
    {eValueTypeNone, 4, 0, kParamInternal, "", ""},
    {eValueTypeFixed8_8, 10, 0, kParamResult, "AVG", "dB"},
    {eValueTypeFixed8_8, 8, 0, kParamResult, "P-K", "dB"},
};
const CRVXMea::structParam g_Param2860TMP[] = {
    {eValueTypeDeviceFloat, 4, 1, kParamResult, "T", "C"},
};
const CRVXMea::structParam g_Param2860SPD[] = {
    {eValueTypeDeviceFloat, 4, 1, kParamResult, eTextRPM, eTextRPMUnit},
};

}  // namespace

// --- Stamp ---

int32_t CRVXMea_D2860::StampRead(CMeaRecord* r) {
  // A record too short for the stamp: the caches stay as they were.
  if (MeaRawUsed(r) < 4) return 0;
  const uint8_t* b = r->raw.data;
  flagsWord = (static_cast<uint32_t>(b[0]) << 24) | (static_cast<uint32_t>(b[1]) << 16) |
              (static_cast<uint32_t>(b[2]) << 8) | b[3];
  return 1;
}

CDate* CRVXMea_D2860::DateGet(CMeaRecord* given) {
  if (!StampRead(given ? given : record)) return &dateCache;
  // Stamp bytes 00 00 28 4C give 0x284C: shifted by 10 it is 10 for the day, shifted by 6 and
  // masked it is 1 for the month, and its low six bits are 12 for 2008.
  const uint32_t day = ValueShiftRightLogical(flagsWord, 10) & 0x1F;
  const uint32_t month = ValueShiftRightLogical(flagsWord, 6) & 0x0F;
  const uint32_t year = (flagsWord & 0x3F) + 1996;
  dateCache.DateSet(static_cast<uint16_t>(year), static_cast<uint8_t>(month), static_cast<uint8_t>(day));
  return &dateCache;
}

CTime* CRVXMea_D2860::TimeGet(CMeaRecord* given) {
  if (!StampRead(given ? given : record)) return &timeCache;
  const uint32_t hour = ValueShiftRightLogical(flagsWord, 15) & 0x1F;
  const uint32_t minute = ValueShiftRightLogical(flagsWord, 20) & 0x3F;
  const uint32_t second = ValueShiftRightLogical(flagsWord, 26) & 0x3F;
  // The fields can hold an hour of 31 or a minute of 63, so they are checked together and one bad
  // field keeps the whole old time. The flags word has already changed by then.
  if (hour < 24 && minute < 60 && second < 60) {
    timeCache.zone = 0;
    timeCache.hour = static_cast<uint8_t>(hour);
    timeCache.minute = static_cast<uint8_t>(minute);
    timeCache.second = static_cast<uint8_t>(second);
  }
  return &timeCache;
}

// --- Overall vibration ---

CRVXMea_D2860_TOT::CRVXMea_D2860_TOT(CMeaRecord* record)
    : CRVXMea_D2860(record, ParamRowCount(g_Param2860TOT), g_Param2860TOT) {}

// The kind codes equal the row numbers, so the code itself is the answer; reordering the table
// would break this.
int32_t CRVXMea_D2860_TOT::ValueKindParamGet(int32_t kind) {
  return (kind >= eValueKindRMS && kind <= eValueKindPP) ? kind : -1;
}

namespace {
// The quantity of an overall-vibration device kind: 0, 1 acceleration, 2, 3 velocity, 4, 5
// displacement; -1 for another kind.
int32_t QuantityOf2860(uint16_t kind) {
  return kind <= kKind2860TotalLast ? kind / 2 : -1;
}
}  // namespace

const char* CRVXMea_D2860_TOT::ParamUnitGet(int32_t i) {
  if (!RowGet(i)) return TextReturn("");
  return TextReturn(QuantityUnit(QuantityOf2860(record->deviceKind)));
}

double CRVXMea_D2860_TOT::QuantityFactor() const {
  if (!record) return 1.0;
  return QuantityFactorFromSI(QuantityOf2860(record->deviceKind));
}

double CRVXMea_D2860_TOT::ParamValueGet(int32_t i, int32_t n, const structParam** rowOut) {
  // The factor applies to the internal byte too: for a velocity kind 0.0021 m/s reads 2.1 and a
  // byte of 3 reads 3000. A value of 0.0 from beyond the record stays 0.0.
  return CRVXMea::ParamValueGet(i, n, rowOut) * QuantityFactor();
}

// --- Bearing, temperature, speed ---

CRVXMea_D2860_BRG::CRVXMea_D2860_BRG(CMeaRecord* record)
    : CRVXMea_D2860(record, ParamRowCount(g_Param2860BRG), g_Param2860BRG) {}

int32_t CRVXMea_D2860_BRG::ValueKindParamGet(int32_t kind) {
  if (kind == eValueKindPK) return 2;
  if (kind == eValueKindAVR) return 1;
  return -1;
}

CRVXMea_D2860_TMP::CRVXMea_D2860_TMP(CMeaRecord* record)
    : CRVXMea_D2860(record, ParamRowCount(g_Param2860TMP), g_Param2860TMP) {}

int32_t CRVXMea_D2860_TMP::ValueKindParamGet(int32_t kind) {
  return kind == eValueKindVAL ? 0 : -1;
}

CRVXMea_D2860_SPD::CRVXMea_D2860_SPD(CMeaRecord* record)
    : CRVXMea_D2860(record, ParamRowCount(g_Param2860SPD), g_Param2860SPD) {}

int32_t CRVXMea_D2860_SPD::ValueKindParamGet(int32_t kind) {
  return kind == eValueKindVAL ? 0 : -1;
}

double CRVXMea_D2860_SPD::ParamValueGet(int32_t i, int32_t n, const structParam** rowOut) {
  return SpeedRowRPMGet(0, i, n, rowOut);
}

// --- Factory ---

int32_t CRVXMea::MeaCreateD2860(CMeaRecord* record, CRVXMea** slot, int32_t meaType) {
  if (!record || !slot) return kMeaNotCreated;
  if (record->deviceType != eDeviceKind2860V21 && record->deviceType != eDeviceKind2860V22)
    return kMeaNotCreated;
  uint16_t kind = record->deviceKind;
  CRVXMea* made = nullptr;
  if (kind <= kKind2860TotalLast) {
    if (meaType == kMeaTypeAcceleration || meaType == kMeaTypeVelocity || meaType == kMeaTypeDisplacement) {
      made = new (std::nothrow) CRVXMea_D2860_TOT(record);
    }
  } else if (kind == kKind2860Bearing) {
    if (meaType == kMeaTypeImpulses) made = new (std::nothrow) CRVXMea_D2860_BRG(record);
  } else if (kind == kKind2860Temperature) {
    if (meaType == kMeaTypeTemperature) made = new (std::nothrow) CRVXMea_D2860_TMP(record);
  } else if (kind == kKind2860Speed) {
    if (meaType == kMeaTypeSpeed) made = new (std::nothrow) CRVXMea_D2860_SPD(record);
  }
  // made is still null for an unlisted kind, for a type that does not fit the kind, and for a
  // failed allocation, since the nothrow new returns null instead of throwing.
  return MeaSlotFill(made, slot, meaType);
}
