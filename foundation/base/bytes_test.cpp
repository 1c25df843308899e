#include "foundation/base/bytes.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(Bytes, SaturatingCastHoldsTheEdges) {
  const struct {
    int64_t v;
    int32_t expected;
  } cases[] = {
      {0, 0},
      {-5, -5},
      {INT32_MAX, INT32_MAX},
      {int64_t{INT32_MAX} + 1, INT32_MAX},
      {INT64_MAX, INT32_MAX},
      {INT32_MIN, INT32_MIN},
      {int64_t{INT32_MIN} - 1, INT32_MIN},
      {INT64_MIN, INT32_MIN},
  };
  for (const auto& c : cases) EXPECT_EQ(Saturate32(c.v), c.expected) << c.v;
}

// Every byte: the checked decoder answers the two digits or refuses the byte, the plain one counts the
// nibbles as they stand, and the encoder turns the digits back into the byte.
TEST(Bytes, BcdOfEveryByte) {
  for (int32_t b = 0; b < 256; ++b) {
    const int32_t high = b / 16, low = b % 16;
    const auto byte = static_cast<uint8_t>(b);
    EXPECT_EQ(BcdDecode(byte), high * 10 + low) << b;
    if (high <= 9 && low <= 9) {
      EXPECT_EQ(BcdDecodeChecked(byte), high * 10 + low) << b;
      EXPECT_EQ(BcdEncode(high * 10 + low), byte) << b;
    } else {
      EXPECT_EQ(BcdDecodeChecked(byte), kBcdInvalid) << b;
    }
  }
  EXPECT_EQ(BcdEncode(-1), 0);
  EXPECT_EQ(BcdEncode(100), 0);
}

TEST(Bytes, LittleEndianFields) {
  const uint8_t bytes[] = {0x78, 0x56, 0x34, 0x12};
  EXPECT_EQ(LittleEndianRead(bytes, 0), 0u);
  EXPECT_EQ(LittleEndianRead(bytes, 1), 0x78u);
  EXPECT_EQ(LittleEndianRead(bytes, 3), 0x345678u);
  EXPECT_EQ(LittleEndianRead(bytes, 4), 0x12345678u);
  EXPECT_EQ(LittleEndian16(bytes + 2), 0x1234);
}

}  // namespace
