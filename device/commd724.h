// The model 724 family's transfer object (device types 0, 3 and 5). Here: what a stored block stands
// for, read from the block buffer of CRVXOnyxel724: its record type, the measurement type it becomes
// with the type's first parameter byte, and the device type code of the measurement made from it.
//
// Block layout as read here (byte offsets):
//   version 4.x: 0 record type; 1-10 identity; 16 quantity of type 1 and parameter of type 4;
//                17 parameter of type 1; 26 parameter of type 8.
//   version 3.0: 0 record type; 1 bits 5-6 (0x60) the parameter of type 1; 2 bits 0 and 2 (mask 5) the
//                quantity of type 1 and the parameter of type 8; 24-33 identity.
// A field that lies past the block's end holds no value.
#pragma once

#include <cstdint>

#include "device/onyxel724.h"

class CRVXCommD724 : public CRVXOnyxel724 {
 public:
  explicit CRVXCommD724(CCommPort* port = nullptr);

  // The record type of the last block read (its byte 0). A version 3 collector keeps only the types 1,
  // 6, 7 and 8: any other counts as 0. -1 when no block is held.
  int32_t RecordTypeGet() const;
  // The measurement type code (kMeaType*, domain/codes/codes.h) of record type t for the last block read, by
  // the table of the collector's version, and the type's first parameter byte into *param (may be null; 0
  // when the table gives none):
  //   t  version 4.x                                   version 3.0
  //   1  byte 16: 10 Acceleration, 20 Velocity,        byte 2 & 5: 0 Acceleration, 1 Velocity,
  //      30 Displacement; param byte 17: 10 0, 20 1,   4 Displacement; param byte 1 & 0x60: 0x00 7,
  //      30 2, 40 3                                    0x20 1, 0x40 2, 0x60 8
  //   4  Vibration phase; param byte 16: 10 2, 20 1,   -
  //      30 0
  //   5  Revolutional speed                            -
  //   6, 7  Balancing                                  Balancing
  //   8  FFT; param byte 26: 10 2, 20 1, 30 0, 45 4,   FFT; param byte 2 & 5: 0 2, 1 1, 4 0
  //      46 5, 47 6
  //   9  Bearing condition - impact pulses (724)       -
  // Any other t or value: kMeaTypeNone (a parameter value outside its list leaves the byte 0). A
  // field past the block's end counts as a value outside the list.
  int32_t KindFromBlock(int32_t t, uint8_t* param) const;
  // The device type code of measurements of this collector: 5 for version major 3, else 3 when the
  // minor version is 3, else 0.
  int32_t MeasurementDeviceKind() const;
};
