// The model 2860 family's operations over the protocol 2 commands: the clock set from the computer's
// local clock, and the measurement index that a mask bit stands for.
#pragma once

#include <cstdint>

#include "device/link/device21.h"

// Results of CRVXOnyxel2860::ClockSet.
enum enumClockSet : int32_t {
  eClockSetDone = 1,
  eClockSetDate = -1,   // the local date could not be read or is out of range
  eClockSetTime = -2,   // the local time could not be read or is out of range
  eClockSetWrite = -3,  // CRVXDevice21::ClockWrite failed
};
// MaskBitIndex of a value that is not one of the mask bits.
constexpr uint8_t kMaskBitNone = 255;

class CRVXOnyxel2860 : public CRVXDevice21 {
 public:
  explicit CRVXOnyxel2860(CCommPort* port = nullptr);

  // Sets the collector's clock to the local date (CDate::TodaySet) and time (CTime::NowSet) through
  // CRVXDevice21::ClockWrite (enumClockSet). The date and time sent stay in clockDate and clockTime.
  [[nodiscard]] int32_t ClockSet();
  // The measurement index (the index of PointDataRead) of one mask bit: 1 0, 2 1, 4 2, 8 3, 16 4,
  // 32 5, 64 6, 128 8, 256 10; kMaskBitNone for any other value.
  static uint8_t MaskBitIndex(uint32_t bit);

  CDate clockDate;  // the date of the last ClockSet
  CTime clockTime;  // the time of the last ClockSet
};
