/*
 * Passes local time to the collector's clock and turns single mask bits into data indexes.
 */
#include "device/model2860/onyxel2860.h"

CRVXOnyxel2860::CRVXOnyxel2860(CCommPort* given) : CRVXDevice21(given) {}

int32_t CRVXOnyxel2860::ClockSet() {
  CDate date;
  if (date.TodaySet() < 1) return eClockSetDate;
  CTime time;
  if (time.NowSet() < 1) return eClockSetTime;
  // Stored only once both reads succeed, and kept even if the write fails.
  clockDate = date;
  clockTime = time;
  return ClockWrite(date, time) > 0 ? eClockSetDone : eClockSetWrite;
}

uint8_t CRVXOnyxel2860::MaskBitIndex(uint32_t bit) {
  // A shift count would not do, as indexes 7 and 9 are skipped: 128 is 1 << 7 but gives 8.
  static const struct {
    uint32_t bit;
    uint8_t index;
  } kTable[] = {{1, 0}, {2, 1}, {4, 2}, {8, 3}, {16, 4}, {32, 5}, {64, 6}, {128, 8}, {256, 10}};
  for (const auto& row : kTable) {
    if (row.bit == bit) return row.index;
  }
  return kMaskBitNone;
}
