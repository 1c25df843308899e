// Decoding of the collector's BCD date and time stamps and a logical shift for record fields.
//
// A model 613 record header starts with six BCD bytes: seconds, minutes, hours, day - 1, month - 1,
// year - 2000. A BCD byte b stands for (b >> 4) * 10 + (b & 0x0F).
#pragma once

#include <cstdint>

#include "foundation/base/datetime.h"

// Bytes of the stamp read by DeviceDateDecode and DeviceTimeDecode.
constexpr int32_t kDeviceStampDateSize = 6;
constexpr int32_t kDeviceStampTimeSize = 3;

// Reads the six stamp bytes at stamp (the caller guarantees them): month = BCD (byte 4) + 1, day =
// BCD (byte 3) + 1, year = BCD (byte 5) + 2000, stored into date only when the month is at most 12 and
// the day at most the days of that month in that year (date unchanged otherwise). Returns 1, also when nothing was stored; 0 for a null
// pointer.
int32_t DeviceDateDecode(const uint8_t* stamp, CDate* date);

// Reads the three bytes seconds, minutes, hours at stamp and stores {zone 0, hour, minute, second} into
// time only when hour <= 23, minute <= 59 and second <= 59 (time unchanged otherwise). Returns 1, also
// when nothing was stored; 0 for a null pointer.
int32_t DeviceTimeDecode(const uint8_t* stamp, CTime* time);

// value shifted right by n bits as an unsigned number; n below 1 gives value unchanged, n of 32 or more
// gives 0 (every bit shifted out).
uint32_t ValueShiftRightLogical(uint32_t value, int32_t n);
