/*
 * Checks the 2860 kinds from the outside: records are filled with known bytes, opened through the
 * factory and compared row by row with expected names, units, values, flags and texts. Make turns
 * the factory's slot into an owning pointer, and StampPut packs a date and time in the layout the
 * decoder unpacks. The kind object keeps reading the record it was made from, so the record has to
 * outlive it; the stamp test relies on this by rewriting bytes between calls.
 */
#include "domain/kinds/kinds2860.h"

#include <gtest/gtest.h>

#include <memory>

#include "domain/kinds/kindcheck_testutil.h"
#include "domain/kinds/meaencode_testutil.h"

using namespace meatest;

namespace {

std::unique_ptr<CRVXMea> Make(CMeaRecord& record, int32_t type) {
  // The slot must start as null: for a foreign family the factory returns without writing to it,
  // and the owning pointer would otherwise delete a stray address.
  CRVXMea* slot = nullptr;
  CRVXMea::MeaCreateD2860(&record, &slot, type);
  return std::unique_ptr<CRVXMea>(slot);
}

// The packed stamp, most significant byte first.
void StampPut(CMeaRecord& record, uint32_t year, uint32_t month, uint32_t day, uint32_t hour, uint32_t minute,
              uint32_t second) {
  // The year must lie in 1996 to 2059 to fit its six bits; a later one would spill into the month.
  uint32_t s = (year - 1996) | (month << 6) | (day << 10) | (hour << 15) | (minute << 20) | (second << 26);
  for (int k = 0; k < 4; ++k) record.raw.data[k] = static_cast<uint8_t>(s >> (24 - 8 * k));
}

TEST(Kinds2860, FactoryChoosesTheClassByDeviceKindAndType) {
  enum { kNone, kTot, kBrg, kTmp, kSpd };
  // Each case is family, device kind, type and expected class. Case 1/3/0 shows that a velocity
  // kind may be opened with another overall type, and kinds 7, 9 and 11 lie between or beyond the
  // known ones.
  struct {
    uint16_t family, kind;
    int32_t type;
    int expected;
  } const cases[] = {
      {1, 0, 0, kTot},   {2, 1, 1, kTot},   {1, 2, 2, kTot},   {1, 3, 0, kTot},  {2, 4, 1, kTot},
      {1, 5, 2, kTot},   {1, 0, 3, kNone},  {1, 5, 12, kNone}, {1, 6, 12, kBrg}, {2, 6, 4, kNone},
      {1, 6, 11, kNone}, {1, 7, 0, kNone},  {1, 8, 5, kTmp},   {1, 8, 6, kNone}, {2, 9, 5, kNone},
      {1, 10, 6, kSpd},  {2, 10, 5, kNone}, {1, 11, 6, kNone}, {0, 0, 0, kNone}, {4, 6, 12, kNone},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.family << "/" << c.kind << "/" << c.type);
    CMeaRecord record;
    RecordInit(record, c.family, c.kind, 20);
    auto mea = Make(record, c.type);
    if (c.expected == kNone) {
      EXPECT_FALSE(mea);
      continue;
    }
    ASSERT_TRUE(mea);
    EXPECT_EQ(mea->meaType, c.type);
    bool right =
        (c.expected == kTot && dynamic_cast<CRVXMea_D2860_TOT*>(mea.get()) && mea->paramCount == 4) ||
        (c.expected == kBrg && dynamic_cast<CRVXMea_D2860_BRG*>(mea.get()) && mea->paramCount == 3) ||
        (c.expected == kTmp && dynamic_cast<CRVXMea_D2860_TMP*>(mea.get()) && mea->paramCount == 1) ||
        (c.expected == kSpd && dynamic_cast<CRVXMea_D2860_SPD*>(mea.get()) && mea->paramCount == 1);
    EXPECT_TRUE(right);
  }
}

TEST(Kinds2860, OverallVibrationRowsByDeviceKind) {
  struct {
    uint16_t kind;
    const char* unit;
    double factor;
  } const cases[] = {{0, "m/s2", 1.0}, {1, "m/s2", 1.0}, {2, "mm/s", 1e3},
                     {3, "mm/s", 1e3}, {4, "um", 1e6},   {5, "um", 1e6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    CMeaRecord record;
    RecordInit(record, eDeviceKind2860V22, c.kind, 17);
    double rms = DeviceFloatPut(record.raw.data + 4, 0.0021);
    double pk = DeviceFloatPut(record.raw.data + 8, 0.003);
    double pp = DeviceFloatPut(record.raw.data + 12, 0.0059);
    record.raw.data[16] = 3;
    auto mea = Make(record, kMeaTypeAcceleration);
    ASSERT_TRUE(mea);
    RowsCheck(*mea, {{"RMS", c.unit, rms * c.factor, 7, nullptr},
                     {"P-K", c.unit, pk * c.factor, 7, nullptr},
                     {"P-P", c.unit, pp * c.factor, 7, nullptr},
                     {"", c.unit, 3 * c.factor, 0, nullptr}});
    ValueKindsCheck(*mea, {0, 1, 2, -1, -1});
    if (c.kind == 3) {
      EXPECT_STREQ(mea->ParamTextGet(0), "2.100");
    }
  }
}

TEST(Kinds2860, BearingTemperatureAndSpeedRows) {
  CMeaRecord bearing;
  RecordInit(bearing, eDeviceKind2860V21, kKind2860Bearing, 12);
  // A level is a whole byte followed by a byte of 256ths: 41 + 64 / 256 = 41.25. With no decimals
  // it shows as 41, while 28.75 rounds to 29.
  bearing.raw.data[8] = 41, bearing.raw.data[9] = 64;     // P-K 41.25 dB
  bearing.raw.data[10] = 28, bearing.raw.data[11] = 192;  // AVG 28.75 dB
  auto brg = Make(bearing, kMeaTypeImpulses);
  ASSERT_TRUE(brg);
  RowsCheck(*brg, {{"", "", 0.0, 0, "0"}, {"AVG", "dB", 28.75, 7, "29"}, {"P-K", "dB", 41.25, 7, "41"}});
  ValueKindsCheck(*brg, {-1, 2, -1, 1, -1});

  CMeaRecord temperature;
  RecordInit(temperature, eDeviceKind2860V21, kKind2860Temperature, 8);
  double t = DeviceFloatPut(temperature.raw.data + 4, -12.25);
  auto tmp = Make(temperature, kMeaTypeTemperature);
  ASSERT_TRUE(tmp);
  RowsCheck(*tmp, {{"T", "C", t, 7, "-12.2"}});
  ValueKindsCheck(*tmp, {-1, -1, -1, -1, 0});

  CMeaRecord speed;
  RecordInit(speed, eDeviceKind2860V22, kKind2860Speed, 8);
  DeviceFloatPut(speed.raw.data + 4, 50.0);
  auto spd = Make(speed, kMeaTypeSpeed);
  ASSERT_TRUE(spd);
  RowsCheck(*spd, {{"RPM", "", 3000.0, 7, "3 000.0"}});
  ValueKindsCheck(*spd, {-1, -1, -1, -1, 0});
  EXPECT_EQ(spd->ParamValueGet(1, 0, nullptr), 0.0);
}

TEST(Kinds2860, PackedStampGivesDateAndTime) {
  CMeaRecord record;
  RecordInit(record, eDeviceKind2860V21, 2, 17);
  // 00 00 28 4C: 10 January 2008, 00:00:00.
  const uint8_t bytes[4] = {0x00, 0x00, 0x28, 0x4C};
  std::memcpy(record.raw.data, bytes, 4);
  auto mea = Make(record, kMeaTypeVelocity);
  ASSERT_TRUE(mea);
  CDate* d = mea->DateGet(nullptr);
  ASSERT_EQ(d, &mea->dateCache);
  EXPECT_EQ(d->year, 2008);
  EXPECT_EQ(d->month, 1);
  EXPECT_EQ(d->day, 10);
  EXPECT_EQ(mea->flagsWord, 0x284Cu);
  CTime* t = mea->TimeGet(nullptr);
  EXPECT_EQ(t->hour, 0);
  EXPECT_EQ(t->minute, 0);
  EXPECT_EQ(t->second, 0);

  // The object is not made again: the next calls must read the new bytes from the same record.
  StampPut(record, 2031, 12, 31, 23, 59, 58);
  EXPECT_EQ(mea->DateGet(nullptr)->year, 2031);
  EXPECT_EQ(mea->dateCache.month, 12);
  EXPECT_EQ(mea->dateCache.day, 31);
  EXPECT_EQ(mea->TimeGet(nullptr)->hour, 23);
  EXPECT_EQ(mea->timeCache.minute, 59);
  EXPECT_EQ(mea->timeCache.second, 58);

  // Month 13 and hour 24 leave the caches as they were.
  StampPut(record, 2010, 13, 5, 24, 1, 2);
  EXPECT_EQ(mea->DateGet(nullptr), &mea->dateCache);
  EXPECT_EQ(mea->dateCache.year, 2031);
  // Hour 24 rejects the whole time, though minute 1 and second 2 would be valid.
  EXPECT_EQ(mea->TimeGet(nullptr)->hour, 23);

  // Another record given as the argument is read instead.
  CMeaRecord other;
  RecordInit(other, eDeviceKind2860V21, 2, 4);
  StampPut(other, 1999, 6, 7, 8, 9, 10);
  EXPECT_EQ(mea->DateGet(&other)->year, 1999);
  EXPECT_EQ(mea->TimeGet(&other)->second, 10);

  // Fewer than four raw bytes: nothing decoded.
  record.raw.used = 3;
  // StampPut still writes four bytes, but the used count says 3, so the caches keep the values of
  // the other record: year 1999 and second 10.
  StampPut(record, 2001, 1, 1, 1, 1, 1);
  EXPECT_EQ(mea->DateGet(nullptr)->year, 1999);
  EXPECT_EQ(mea->TimeGet(nullptr)->second, 10);
}

TEST(Kinds2860, EveryKindReadsZeroPastTheEndOfACutRecord) {
  struct {
    uint16_t kind;
    int32_t type, size;
  } const kinds[] = {{3, 1, 17}, {6, 12, 12}, {8, 5, 8}, {10, 6, 8}};
  // Each size ends with the last byte a row uses, such as 16 + 1 = 17 for the overall kind, so
  // even the cut one byte shorter loses part of a value.
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.kind);
    CMeaRecord record;
    RecordInit(record, eDeviceKind2860V21, k.kind, k.size);
    // None of these fill bytes is 0 (they run from 19 up to 195), so a read past the cut is likely
    // to show as something other than 0.0.
    for (int32_t i = 0; i < k.size; ++i) record.raw.data[i] = static_cast<uint8_t>(0x13 + i * 11);
    // The 3 passed last is the element count, not a shift: elements 0 to 2 of each row are tried,
    // also for rows that hold a single value.
    CutRecordSweep(
        record,
        [&](CMeaRecord* r) {
          CRVXMea* slot = nullptr;
          CRVXMea::MeaCreateD2860(r, &slot, k.type);
          return slot;
        },
        3);
  }
}

}  // namespace
