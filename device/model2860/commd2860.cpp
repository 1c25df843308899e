/*
 * Converts between single mask bits and measurement types with their first parameter byte, and
 * picks the device code stored with measurements. Each conversion depends on the version held in
 * the object, so the version query has to come first.
 */
#include "device/model2860/commd2860.h"

#include "domain/codes/codes.h"

namespace {

// The match is exact: a 2.3 would be handled like 2.1.
bool Version22(uint8_t major, uint8_t minor) {
  return major == 2 && minor == 2;
}

}  // namespace

CRVXCommD2860::CRVXCommD2860(CCommPort* given) : CRVXOnyxel2860(given) {}

int32_t CRVXCommD2860::MaskBitKind(uint32_t bit, int32_t* param) const {
  static const struct {
    uint32_t bit;
    int32_t type;
    int32_t param;
  } kTable[] = {
      {1, kMeaTypeAcceleration, 0},
      {2, kMeaTypeAcceleration, 1},
      {4, kMeaTypeVelocity, 0},
      {8, kMeaTypeVelocity, 1},
      {16, kMeaTypeDisplacement, 0},
      {32, kMeaTypeDisplacement, 1},
      {64, kMeaTypeImpulses, kMaskParamNone},
      {128, kMeaTypeTemperature, kMaskParamNone},
      {256, kMeaTypeSpeed, kMaskParamNone},
  };
  int32_t type = kMeaTypeNone;
  int32_t p = kMaskParamNone;
  for (const auto& row : kTable) {
    // Compares for equality, so pass one bit at a time: a combined mask such as 3 matches no row
    // and yields kMeaTypeNone.
    if (row.bit != bit) continue;
    type = row.type;
    p = row.param;
  }
  if (bit == 1 && Version22(versionMajor, versionMinor)) p = 4;
  if (param) *param = p;
  return type;
}

int32_t CRVXCommD2860::KindMaskBit(int32_t type, uint8_t param, uint16_t* bit) const {
  if (!bit) return eKindMaskBitNoTarget;
  // Gathered locally so that a refusal leaves the caller's *bit unchanged.
  uint16_t b = 0;
  switch (type) {
    case kMeaTypeAcceleration:
      // Parameter 4 is taken on every version, so outside 2.2 it gives bit 1, which MaskBitKind
      // turns back into 0.
      if (param == 4 || (param == 0 && !Version22(versionMajor, versionMinor))) {
        b = 1;
      } else if (param == 1) {
        b = 2;
      } else {
        return param <= 4 ? eKindMaskBitNotMeasured : eKindMaskBitNoKind;
      }
      break;
    case kMeaTypeVelocity:
      // Tested before the filter range, otherwise 5 would be reported as a filter.
      if (param > 3) return eKindMaskBitVelocityCode;
      if (param > 1) return eKindMaskBitVelocityFilter;
      b = param == 0 ? 4 : 8;
      break;
    case kMeaTypeDisplacement:
      if (param > 3) return eKindMaskBitDisplacementCode;
      if (param > 1) return eKindMaskBitDisplacementFilter;
      b = param == 0 ? 16 : 32;
      break;
    // From here on param is ignored.
    case kMeaTypeImpulses:
      b = 64;
      break;
    case kMeaTypeTemperature:
      b = 128;
      break;
    case kMeaTypeSpeed:
      b = 256;
      break;
    case kMeaTypePhase:
    case kMeaTypeFFT:
    case kMeaTypeBalancing:
      return eKindMaskBitNotMeasured;
    default:
      return eKindMaskBitNoKind;
  }
  *bit = b;
  return eKindMaskBitDone;
}

int32_t CRVXCommD2860::MeasurementDeviceKind() const {
  return Version22(versionMajor, versionMinor) ? eDeviceKind2860V22 : eDeviceKind2860V21;
}
