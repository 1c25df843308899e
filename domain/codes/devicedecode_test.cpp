/*
 * Checks the stamp decoders and the logical shift against tables of inputs and expected results.
 * For the decoders, a row holds raw stamp bytes, whether they must be accepted and the fields that
 * must then be stored. The target is filled with known values before the call, so a refused stamp
 * that still changed a field fails the test. Null pointers are tested apart from the tables.
 */
#include "domain/codes/devicedecode.h"

#include <gtest/gtest.h>

namespace {

// The stamp is full length although the date decoder reads only bytes 3 to 5. In refused rows the
// zeros for year, month and day are fillers and are not compared.
struct structDateCase {
  uint8_t stamp[kDeviceStampDateSize];
  int32_t stored;  // 1 when the date is written
  uint16_t year;
  uint8_t month;
  uint8_t day;
};

TEST(DeviceDateDecode, ReadsTheBcdBytesAndStoresOnlyAPlausibleDate) {
  // The last three rows would pass the range checks if nibbles were simply weighted by ten and
  // one: 0x0A, 0x0B, 0x0C would give 10, 11, 12, that is 11 December 2012. Only the BCD check
  // refuses them.
  const structDateCase cases[] = {
      {{0x00, 0x00, 0x00, 0x14, 0x02, 0x19}, 1, 2019, 3, 15},  // day - 1 = 14, month - 1 = 2
      {{0x59, 0x59, 0x23, 0x00, 0x00, 0x00}, 1, 2000, 1, 1},
      {{0x00, 0x00, 0x00, 0x30, 0x11, 0x99}, 1, 2099, 12, 31},  // the largest plausible values
      {{0x00, 0x00, 0x00, 0x31, 0x11, 0x20}, 0, 0, 0, 0},       // day 32
      {{0x00, 0x00, 0x00, 0x10, 0x12, 0x20}, 0, 0, 0, 0},       // month 13
      {{0x00, 0x00, 0x00, 0x30, 0x01, 0x24}, 0, 0, 0, 0},       // 31 February
      {{0x00, 0x00, 0x00, 0x28, 0x01, 0x24}, 1, 2024, 2, 29},   // 29 February of a leap year
      {{0x00, 0x00, 0x00, 0x28, 0x01, 0x23}, 0, 0, 0, 0},       // 29 February of another year
      {{0x00, 0x00, 0x00, 0x30, 0x10, 0x24}, 0, 0, 0, 0},       // 31 November
      {{0x00, 0x00, 0x00, 0x28, 0x01, 0x00}, 1, 2000, 2, 29},   // 29 February 2000 (divisible by 400)
      {{0x00, 0x00, 0x00, 0x29, 0x03, 0x24}, 1, 2024, 4, 30},   // 30 April
      {{0x00, 0x00, 0x00, 0x30, 0x03, 0x24}, 0, 0, 0, 0},       // 31 April
      {{0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF}, 0, 0, 0, 0},       // no BCD at all
      // A nibble above 9 is a damaged stamp, even where the digits would make a plausible date.
      {{0x00, 0x00, 0x00, 0x0A, 0x0B, 0x0C}, 0, 0, 0, 0},
      {{0x00, 0x00, 0x00, 0x04, 0x06, 0x2F}, 0, 0, 0, 0},  // the year byte alone
      {{0x00, 0x00, 0x00, 0x1A, 0x06, 0x24}, 0, 0, 0, 0},  // the day byte alone
  };
  for (const auto& c : cases) {
    CDate date;
    // The decoder adds 2000 to the year, so 1999 cannot come from a stored stamp.
    date.DateSet(1999, 7, 4);
    EXPECT_EQ(DeviceDateDecode(c.stamp, &date), c.stored ? kStampStored : kStampNotStored);
    if (c.stored) {
      EXPECT_EQ(date.year, c.year);
      EXPECT_EQ(date.month, c.month);
      EXPECT_EQ(date.day, c.day);
    } else {
      EXPECT_EQ(date.year, 1999);
      EXPECT_EQ(date.month, 7);
      EXPECT_EQ(date.day, 4);
    }
  }
}

// The stamp runs seconds, minutes, hours, the reverse of the expected fields: 05 30 12 is
// 12:30:05.
struct structTimeCase {
  uint8_t stamp[kDeviceStampTimeSize];
  int32_t stored;
  uint8_t hour;
  uint8_t minute;
  uint8_t second;
};

TEST(DeviceTimeDecode, ReadsTheBcdBytesAndStoresOnlyAPlausibleTime) {
  const structTimeCase cases[] = {
      {{0x05, 0x30, 0x12}, 1, 12, 30, 5},  {{0x00, 0x00, 0x00}, 1, 0, 0, 0},
      {{0x59, 0x59, 0x23}, 1, 23, 59, 59}, {{0x60, 0x00, 0x00}, 0, 0, 0, 0},  // second 60
      {{0x00, 0x60, 0x00}, 0, 0, 0, 0},                                       // minute 60
      {{0x00, 0x00, 0x24}, 0, 0, 0, 0},                                       // hour 24
      {{0x0F, 0x00, 0x00}, 0, 0, 0, 0},                                       // a nibble above 9
      {{0x00, 0x00, 0x1A}, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    CTime time;
    // The zone is not zero here, so the test sees both that success clears it and that a refusal
    // keeps it.
    time.zone = 0x85;
    time.hour = 7;
    time.minute = 8;
    time.second = 9;
    EXPECT_EQ(DeviceTimeDecode(c.stamp, &time), c.stored ? kStampStored : kStampNotStored);
    if (c.stored) {
      EXPECT_EQ(time.zone, 0);
      EXPECT_EQ(time.hour, c.hour);
      EXPECT_EQ(time.minute, c.minute);
      EXPECT_EQ(time.second, c.second);
    } else {
      EXPECT_EQ(time.zone, 0x85);
      EXPECT_EQ(time.hour, 7);
      EXPECT_EQ(time.minute, 8);
      EXPECT_EQ(time.second, 9);
    }
  }
}

TEST(DeviceStampDecode, NullPointers) {
  // A valid stamp, 1 January 2020 at 00:00:00, so that only the null pointer can cause the
  // refusal.
  const uint8_t stamp[kDeviceStampDateSize] = {0, 0, 0, 0, 0, 0x20};
  CDate date;
  CTime time;
  EXPECT_EQ(DeviceDateDecode(nullptr, &date), kStampNotStored);
  EXPECT_EQ(DeviceDateDecode(stamp, nullptr), kStampNotStored);
  EXPECT_EQ(DeviceTimeDecode(nullptr, &time), kStampNotStored);
  EXPECT_EQ(DeviceTimeDecode(stamp, nullptr), kStampNotStored);
  EXPECT_TRUE(date.IsEmpty());
}

TEST(ValueShiftRightLogical, ShiftsAsUnsigned) {
  struct structCase {
    uint32_t value;
    int32_t n;
    uint32_t expected;
  };
  // The top-bit rows tell a logical from an arithmetic shift: 0x80000000 by 1 would give
  // 0xC0000000 with sign extension. Counts below 0 or from 32 up are undefined for the C++
  // operator on 32 bits, so the function must answer them itself.
  const structCase cases[] = {
      {0x80000000u, 31, 1},           {0x80000000u, 1, 0x40000000u},
      {0xFFFFFFFFu, 4, 0x0FFFFFFFu},  {0x12345678u, 0, 0x12345678u},
      {0x12345678u, -5, 0x12345678u}, {0xFFFFFFFFu, 32, 0},
      {0xFFFFFFFFu, 1000, 0},         {1, 1, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ValueShiftRightLogical(c.value, c.n), c.expected) << c.value << " >> " << c.n;
  }
}

}  // namespace
