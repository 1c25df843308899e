// Decoding of the collector's BCD date and time stamp and a logical shift for packed record fields:
// the one reading of these fields that the measurement kinds, the merge and the device layer share.
//
// A model 613 record header holds six BCD bytes at record bytes 4..9: seconds, minutes, hours, day - 1,
// month - 1, year - 2000. A BCD byte holds two decimal digits, the tens in the high nibble. A nibble
// above 9 never comes from the collector's clock: such a byte is a damaged stamp, read like a value out
// of range.
#pragma once

#include <cstdint>

#include "foundation/base/datetime.h"

// Bytes of the stamp read by DeviceDateDecode and DeviceTimeDecode.
constexpr int32_t kDeviceStampDateSize = 6;
constexpr int32_t kDeviceStampTimeSize = 3;

// Results of the stamp decoders.
constexpr int32_t kStampStored = 1;
constexpr int32_t kStampNotStored = 0;  // a null pointer or a damaged stamp: the target is unchanged

// Reads the six stamp bytes at stamp (the caller guarantees them): month = BCD (byte 4) + 1, day =
// BCD (byte 3) + 1, year = BCD (byte 5) + 2000, stored into date when all three bytes are BCD, the
// month is at most 12 and the day at most the days of that month in that year (no 31 February, no
// 29 February of a common year): kStampStored. Otherwise (or for a null pointer) the date is left as
// it was: kStampNotStored.
[[nodiscard]] int32_t DeviceDateDecode(const uint8_t* stamp, CDate* date);

// Reads the three bytes seconds, minutes, hours at stamp and stores {zone 0, hour, minute, second} into
// time when all three are BCD, hour <= 23, minute <= 59 and second <= 59: kStampStored. Otherwise (or
// for a null pointer) the time is left as it was: kStampNotStored.
[[nodiscard]] int32_t DeviceTimeDecode(const uint8_t* stamp, CTime* time);

// value shifted right by n bits as an unsigned number; n below 1 gives value unchanged, n of 32 or more
// gives 0 (every bit shifted out).
uint32_t ValueShiftRightLogical(uint32_t value, int32_t n);
