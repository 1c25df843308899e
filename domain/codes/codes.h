// The codes that the measurement domain and the device layer share: the kinds of collector and the
// measurement types. Each is defined here once; the databases store them as they stand.
#pragma once

#include <cstdint>

// Device type codes: the kind of collector. A measurement record's first u16 is the code of the
// collector that took it; bit n of a device-variant mask stands for code n.
enum enumDeviceKind : int32_t {
  eDeviceKind724V41 = 0,
  eDeviceKind2860V21 = 1,
  eDeviceKind2860V22 = 2,
  eDeviceKind724V43 = 3,
  eDeviceKind613V50 = 4,
  eDeviceKind724V30 = 5,  // the model 724 version-3 record layout
  eDeviceKindKR480 = 6,   // shares the model 613 records
  eDeviceKindNone = 8,    // not (yet) detected
};
// Device type codes 0 .. kDeviceKindCount - 1 name a collector (and a bit of the variant mask).
constexpr int32_t kDeviceKindCount = 7;

// Measurement type codes: what a measurement type (a point's PointData record) measures.
constexpr int32_t kMeaTypeAcceleration = 0;
constexpr int32_t kMeaTypeVelocity = 1;
constexpr int32_t kMeaTypeDisplacement = 2;
constexpr int32_t kMeaTypeVD = 3;
constexpr int32_t kMeaTypeBearing724 = 4;  // bearing condition, impact pulses of the model 724
constexpr int32_t kMeaTypeTemperature = 5;
constexpr int32_t kMeaTypeSpeed = 6;
constexpr int32_t kMeaTypePhase = 7;
constexpr int32_t kMeaTypeFFT = 8;
constexpr int32_t kMeaTypeBalancing = 9;
constexpr int32_t kMeaTypeCavitation = 10;
constexpr int32_t kMeaTypeEnvelope = 11;
constexpr int32_t kMeaTypeImpulses = 12;
constexpr int32_t kMeaTypeKurtosis = 13;
constexpr int32_t kMeaTypeTiming = 14;
constexpr int32_t kMeaTypeFreeVibration = 15;
constexpr int32_t kMeaTypeCoasting = 16;
constexpr int32_t kMeaTypeLTR = 17;
// Codes 0 .. kMeaTypeCount - 1 are measurement types; kMeaTypeNone stands for none.
constexpr int32_t kMeaTypeCount = 18;
constexpr int32_t kMeaTypeNone = 19;
// The scalar types: one value per channel and measurement, shown as a trend over the measurement date
// (codes 0 .. 6 and 10 .. 13).
constexpr bool MeaTypeIsScalar(int32_t code) {
  return (code >= kMeaTypeAcceleration && code <= kMeaTypeSpeed) ||
         (code >= kMeaTypeCavitation && code <= kMeaTypeKurtosis);
}
