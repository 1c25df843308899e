// The model 2860 family's transfer object (device types 1 and 2). Here: what the bits of a point's
// masks stand for, both ways: the measurement type code and first parameter byte of a mask bit, the
// mask bit of a measurement type, and the device type code of measurements of this collector.
//
//   bit  type code                               parameter byte 0
//   1    Acceleration                            4 on a version 2.2 collector, else 0
//   2    Acceleration                            1
//   4    Velocity                                0
//   8    Velocity                                1
//   16   Displacement                            0
//   32   Displacement                            1
//   64   Bearing condition - impact pulses (12)  none
//   128  Temperature                             none
//   256  Revolutional speed                      none
#pragma once

#include <cstdint>

#include "device/onyxel2860.h"

// MaskBitKind's parameter byte for a kind that has none.
constexpr int32_t kMaskParamNone = -1;

// Results of CRVXCommD2860::KindMaskBit.
enum enumKindMaskBit : int32_t {
  eKindMaskBitDone = 1,
  eKindMaskBitNoTarget = 0,
  eKindMaskBitNotMeasured = -1,     // acceleration with parameter 2 or 3 (or 0 on version 2.2); types 7, 8, 9
  eKindMaskBitNoKind = -2,          // acceleration above 4; types 3, 4, 10, 11 and above 12
  eKindMaskBitVelocityFilter = -3,  // velocity with parameter 2 or 3
  eKindMaskBitVelocityCode = -4,    // velocity above 3
  eKindMaskBitDisplacementFilter = -5,  // displacement with parameter 2 or 3
  eKindMaskBitDisplacementCode = -6,    // displacement above 3
};

class CRVXCommD2860 : public CRVXOnyxel2860 {
 public:
  using structRouteItem = CRVXDevice21::structRouteItem;

  explicit CRVXCommD2860(CCommPort* port = nullptr);

  // The measurement type code (kMeaType*, domain/codes/codes.h) of one mask bit by the table above, and its
  // parameter byte 0 into *param (may be null; kMaskParamNone when the kind has none). kMeaTypeNone for any
  // other value. The version is the one the last version query stored.
  int32_t MaskBitKind(uint32_t bit, int32_t* param) const;
  // The mask bit of a measurement type with parameter byte 0, the inverse of the table; on a version
  // 2.2 collector acceleration takes only the parameter 4 for bit 1, on others 0 or 4
  // (enumKindMaskBit: 1 with *bit set, 0 for a null target, else the refusal).
  int32_t KindMaskBit(int32_t type, uint8_t param, uint16_t* bit) const;
  // The device type code of measurements of this collector: 2 for version 2.2, else 1.
  int32_t MeasurementDeviceKind() const;
};
