#include "domain/codes/devicedecode.h"

#include "foundation/base/bytes.h"

int32_t DeviceDateDecode(const uint8_t* stamp, CDate* date) {
  if (stamp == nullptr || date == nullptr) return kStampNotStored;
  const int32_t day = BcdDecodeChecked(stamp[3]), month = BcdDecodeChecked(stamp[4]),
                year = BcdDecodeChecked(stamp[5]);
  // A damaged stamp (a byte that is not BCD, a month or day out of range) leaves the date as it was.
  // The day is checked against the days of its month (February by the leap year), so that no
  // 31 February is stored.
  if (day == kBcdInvalid || month == kBcdInvalid || year == kBcdInvalid) return kStampNotStored;
  if (month + 1 > 12) return kStampNotStored;
  if (day + 1 > MonthDays(static_cast<uint8_t>(month + 1), static_cast<uint16_t>(year + 2000)))
    return kStampNotStored;
  date->year = static_cast<uint16_t>(year + 2000);
  date->month = static_cast<uint8_t>(month + 1);
  date->day = static_cast<uint8_t>(day + 1);
  return kStampStored;
}

int32_t DeviceTimeDecode(const uint8_t* stamp, CTime* time) {
  if (stamp == nullptr || time == nullptr) return kStampNotStored;
  const int32_t second = BcdDecodeChecked(stamp[0]), minute = BcdDecodeChecked(stamp[1]),
                hour = BcdDecodeChecked(stamp[2]);
  // A damaged stamp leaves the time as it was.
  if (second == kBcdInvalid || minute == kBcdInvalid || hour == kBcdInvalid) return kStampNotStored;
  if (hour > 23 || minute > 59 || second > 59) return kStampNotStored;
  time->zone = 0;
  time->hour = static_cast<uint8_t>(hour);
  time->minute = static_cast<uint8_t>(minute);
  time->second = static_cast<uint8_t>(second);
  return kStampStored;
}

uint32_t ValueShiftRightLogical(uint32_t value, int32_t n) {
  if (n < 1) return value;
  if (n >= 32) return 0;
  return value >> n;
}
