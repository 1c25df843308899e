#include "device/shared/devicedecode.h"

namespace {

int32_t BcdValue(uint8_t b) {
  return (b >> 4) * 10 + (b & 0x0F);
}

}  // namespace

int32_t DeviceDateDecode(const uint8_t* stamp, CDate* date) {
  if (stamp == nullptr || date == nullptr) return 0;
  const int32_t day = BcdValue(stamp[3]) + 1;
  const int32_t month = BcdValue(stamp[4]) + 1;
  const int32_t year = BcdValue(stamp[5]) + 2000;
  // A damaged stamp leaves the date as it was; the day is checked against the days of its month
  // (February by the leap year), so that no 31 February is stored.
  if (month > 12 || day > MonthDays(static_cast<uint8_t>(month), static_cast<uint16_t>(year))) return 1;
  date->year = static_cast<uint16_t>(year);
  date->month = static_cast<uint8_t>(month);
  date->day = static_cast<uint8_t>(day);
  return 1;
}

int32_t DeviceTimeDecode(const uint8_t* stamp, CTime* time) {
  if (stamp == nullptr || time == nullptr) return 0;
  const int32_t second = BcdValue(stamp[0]);
  const int32_t minute = BcdValue(stamp[1]);
  const int32_t hour = BcdValue(stamp[2]);
  // A damaged stamp leaves the time as it was.
  if (hour > 23 || minute > 59 || second > 59) return 1;
  time->zone = 0;
  time->hour = static_cast<uint8_t>(hour);
  time->minute = static_cast<uint8_t>(minute);
  time->second = static_cast<uint8_t>(second);
  return 1;
}

uint32_t ValueShiftRightLogical(uint32_t value, int32_t n) {
  if (n < 1) return value;
  if (n >= 32) return 0;
  return value >> n;
}
