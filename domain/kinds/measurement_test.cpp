/*
 * Checks the base measurement object, the model 613 stamp readers and the free lookups against
 * records built byte by byte. Most of the object tests share one fixture and one six-row table, so
 * their expected numbers follow from the offsets in that table and the bytes the fixture writes.
 * Several tests then shorten the record, damage its stamp or change its header, to see that reads
 * fall back to neutral results and that caches and outputs keep their earlier contents. The texts
 * an object returns share one buffer, so they are compared before the next one is requested.
 */
#include "domain/kinds/measurement.h"

#include <gtest/gtest.h>

#include <cstring>

#include "domain/kinds/meaencode_testutil.h"

using namespace meatest;

namespace {

// A kind built on a table of its own: every value type the kinds use, an array row and a computed row.
CRVXMea::structParam g_TestTable[] = {
    {eValueTypeUInt8, 0, 0, kParamInternal, "Code", ""},
    {eValueTypeInt16, 1, 1, kParamText, "Signed", "mV"},
    {eValueTypeDeviceFloat, 3, 3, kParamResult, "RMS", "mm/s"},
    {eValueTypeFloat32, 7, 2, kParamSetting, "Gain", "dB"},
    {eValueTypeNone, 0, 0, kParamResult, "Computed", ""},
    {eValueTypeFloat32, 11, 2, kParamResult, "Lines", "g"},  // array of f32 to the end of the record
};
// Must equal the number of rows in g_TestTable. RowGet checks indexes against this count alone, so
// a larger one would let it read past the array.
constexpr int32_t kTestRows = 6;

// Overrides nothing, so calls through it exercise the base operations themselves.
class CTestKind : public CRVXMea {
 public:
  explicit CTestKind(CMeaRecord* record) : CRVXMea(record, kTestRows, g_TestTable) {}
};

// Routes the two virtual calls to the stamp readers, so the tests reach them the way a caller
// holding a CRVXMea would.
class CTestKind613 : public CRVXMea {
 public:
  explicit CTestKind613(CMeaRecord* record) : CRVXMea(record, kTestRows, g_TestTable) {}
  CDate* DateGet(CMeaRecord* r) override { return DateGet613(r); }
  CTime* TimeGet(CMeaRecord* r) override { return TimeGet613(r); }
};

// Code 200, signed -1234, RMS 4.5 (collector float), gain -2.7, lines 1.5, -2.25, 1e20.
struct structFixture {
  CMeaRecord record;
  // What DeviceFloatPut returned for the 4.5 it was given, kept so that a test can confirm the
  // encoding lost nothing.
  double rms = 0.0;
  structFixture() {
    // The 23 raw bytes are the table's extent: the array row starts at 11 and holds three 4-byte
    // values, 11 + 3 * 4 = 23.
    RecordInit(record, eDeviceKind724V41, 1, 23);
    uint8_t* b = record.raw.data;
    b[0] = 200;
    b[1] = 0x2E;  // -1234 = 0xFB2E little-endian
    b[2] = 0xFB;
    rms = DeviceFloatPut(b + 3, 4.5);
    Float32Put(b + 7, -2.7);
    Float32Put(b + 11, 1.5);
    Float32Put(b + 15, -2.25);
    Float32Put(b + 19, 1e20);
  }
};

// Expected values are those after storage: the gain is compared with -2.7f, because a 32-bit float
// cannot hold -2.7 exactly. The computed row has no bytes and must read as 0.0 while still
// reporting its flags and row.
TEST(MeasurementBase, EveryRowOfTheTableReadsItsNameUnitValueFlagsAndText) {
  structFixture f;
  CTestKind mea(&f.record);
  struct {
    int32_t row;
    const char* name;
    const char* unit;
    double value;
    uint32_t flags;
    const char* text;
  } const cases[] = {
      {0, "Code", "", 200.0, 0, "200"},    {1, "Signed", "mV", -1234.0, 2, "-1 234.0"},
      {2, "RMS", "mm/s", 4.5, 7, "4.500"}, {3, "Gain", "dB", static_cast<double>(-2.7f), 3, "-2.70"},
      {4, "Computed", "", 0.0, 7, "0"},    {5, "Lines", "g", 1.5, 7, "1.50"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    EXPECT_STREQ(mea.ParamNameGet(c.row), c.name);
    EXPECT_STREQ(mea.ParamUnitGet(c.row), c.unit);
    // Reset for each row, so that a pointer left from the previous one cannot satisfy the check on
    // row below.
    const CRVXMea::structParam* row = nullptr;
    EXPECT_DOUBLE_EQ(mea.ParamValueGet(c.row, 0, &row), c.value);
    EXPECT_EQ(row, &g_TestTable[c.row]);
    EXPECT_EQ(mea.valueType, g_TestTable[c.row].dataType);
    EXPECT_EQ(*mea.ParamFlagsGet(c.row), c.flags);
    EXPECT_STREQ(mea.ParamTextGet(c.row), c.text);
  }
  // Shows that 4.5 survives the collector's float format exactly, which the comparison in the loop
  // depends on.
  EXPECT_EQ(f.rms, 4.5);
  // The value address is that of the element read.
  mea.ParamValueGet(5, 1, nullptr);
  // Element 1 of the array row: 11 + 1 * 4 = 15.
  EXPECT_EQ(mea.valueAddress, f.record.raw.data + 15);
  EXPECT_DOUBLE_EQ(mea.ParamValueGet(5, 1, nullptr), -2.25);
}

// Covers the index below the table, the first one past it (6) and one far outside. Each getter has
// its own neutral answer: 0.0, 0, "-", "" or no flags.
TEST(MeasurementBase, RowsOutsideTheTableGiveNeutralResults) {
  structFixture f;
  CTestKind mea(&f.record);
  const CRVXMea::structParam* untouched = &g_TestTable[0];
  for (int32_t row : {-1, kTestRows, 1000}) {
    SCOPED_TRACE(row);
    const CRVXMea::structParam* out = untouched;
    EXPECT_EQ(mea.ParamValueGet(row, 0, &out), 0.0);
    // The caller's pointer must not be cleared either, so a caller has to preset it to recognise a
    // missing row.
    EXPECT_EQ(out, untouched);
    EXPECT_EQ(mea.ParamIntGet(row, 0), 0);
    EXPECT_STREQ(mea.ParamTextGet(row), "-");
    EXPECT_STREQ(mea.ParamNameGet(row), "");
    EXPECT_STREQ(mea.ParamUnitGet(row), "");
    EXPECT_EQ(*mea.ParamFlagsGet(row), 0u);
  }
  // Without a record nothing is read.
  CTestKind none(nullptr);
  // Row 2 is a valid row of the table; the missing record alone makes the value 0.0 and the name
  // empty.
  EXPECT_EQ(none.ParamValueGet(2, 0, nullptr), 0.0);
  EXPECT_STREQ(none.ParamNameGet(2), "");
  EXPECT_EQ(none.ValueKindParamGet(CRVXMea::eValueKindRMS), -1);
}

// The negative inputs tell truncation from flooring, which would give -3 for both. Rounding is
// ruled out by -2.7, which would become -3, and by 2.7, which would become 3.
TEST(MeasurementBase, IntegerValuesAreCutTowardZero) {
  structFixture f;
  CTestKind mea(&f.record);
  EXPECT_EQ(mea.ParamIntGet(3, 0), -2);  // -2.7
  EXPECT_EQ(mea.ParamIntGet(5, 1), -2);  // -2.25
  EXPECT_EQ(mea.ParamIntGet(5, 0), 1);   // 1.5
  EXPECT_EQ(mea.ParamIntGet(1, 0), -1234);
  // A value outside 32 bits gives what the processor's conversion gives.
  EXPECT_EQ(mea.ParamIntGet(5, 2), INT32_MIN);
  // Overwrites the gain bytes in place; the object keeps no copy, so the next read sees the new
  // value.
  Float32Put(f.record.raw.data + 7, 2.7);
  EXPECT_EQ(mea.ParamIntGet(3, 0), 2);
}

TEST(MeasurementBase, ReadsOutsideTheUsedRawBytesGiveZero) {
  structFixture f;
  CTestKind mea(&f.record);
  // Elements past the record's end, a negative element, and a value cut by the end.
  for (int32_t n : {3, 4, 1000000, INT32_MAX, -1, INT32_MIN}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(mea.ParamValueGet(5, n, nullptr), 0.0);
    EXPECT_EQ(mea.valueAddress, nullptr);
    EXPECT_EQ(mea.ParamIntGet(5, n), 0);
  }
  // Every cut of the record: each row reads its value while whole, and 0.0 once a byte is missing.
  const int32_t ends[] = {1, 3, 7, 11, 15};
  for (int32_t row = 0; row < 4; ++row) {
    // Read while all 23 bytes are in use, as the reference for the shortened reads.
    double whole = mea.ParamValueGet(row, 0, nullptr);
    for (int32_t used = 0; used <= 23; ++used) {
      f.record.raw.used = used;
      // The entries of ends are offset plus size. Row 2 occupies bytes 3..6, so it reads 0.0 with
      // 6 used bytes and 4.5 with 7.
      double expected = used >= ends[row] ? whole : 0.0;
      EXPECT_EQ(mea.ParamValueGet(row, 0, nullptr), expected) << "row " << row << " used " << used;
    }
    // Restored so that the next row's reference value again comes from a complete record.
    f.record.raw.used = 23;
  }
  // A used length that claims more than the allocation is held to the allocation.
  f.record.raw.used = 1 << 30;
  EXPECT_EQ(mea.RawUsed(), f.record.raw.capacity);
  // Offsets on both sides of the allocation give -1, even though the claimed length would cover
  // the upper one.
  EXPECT_EQ(mea.RawByteGet(-1), -1);
  EXPECT_EQ(mea.RawByteGet(f.record.raw.capacity), -1);
}

TEST(MeasurementBase, BaseDateAndTimeComeFromTheRecordHeader) {
  structFixture f;
  CTestKind mea(&f.record);
  f.record.date = {2021, 3, 14};
  f.record.time.zone = 0;
  f.record.time.hour = 9;
  f.record.time.minute = 26;
  f.record.time.second = 53;
  // The base ignores its argument and reads the object's own record, so nullptr is enough here.
  CDate* d = mea.DateGet(nullptr);
  EXPECT_EQ(d, &mea.dateCache);
  EXPECT_EQ(d->year, 2021);
  EXPECT_EQ(d->month, 3);
  EXPECT_EQ(d->day, 14);
  CTime* t = mea.TimeGet(nullptr);
  EXPECT_EQ(t, &mea.timeCache);
  EXPECT_EQ(t->hour, 9);
  EXPECT_EQ(t->minute, 26);
  EXPECT_EQ(t->second, 53);
  // An invalid date or time leaves the caches as they were.
  f.record.date.month = 13;
  f.record.time.hour = 24;
  // Month 13 and hour 24 are refused, so the caches still hold the 3 and 9 from the reads above.
  EXPECT_EQ(mea.DateGet(nullptr)->month, 3);
  EXPECT_EQ(mea.TimeGet(nullptr)->hour, 9);
}

TEST(MeasurementBase, RowsAreCountedAndFoundByFlags) {
  structFixture f;
  CTestKind mea(&f.record);
  // Rows 2, 4 and 5 carry the alert flag. Rows 1 to 5 are shown, rows 2 to 5 are numeric, and a
  // mask of 0 asks for no bit and so counts all six.
  EXPECT_EQ(mea.ParamCountByFlags(kParamAlert), 3);
  EXPECT_EQ(mea.ParamCountByFlags(kParamShown), 5);
  EXPECT_EQ(mea.ParamCountByFlags(kParamNumeric), 4);
  EXPECT_EQ(mea.ParamCountByFlags(0), kTestRows);
  EXPECT_EQ(mea.ParamIndexByFlags(0, kParamShown), 1);
  // The numeric rows are 2, 3, 4 and 5, so n = 1 finds row 3 and n = 4 is one too many.
  EXPECT_EQ(mea.ParamIndexByFlags(1, kParamNumeric), 3);
  EXPECT_EQ(mea.ParamIndexByFlags(4, kParamNumeric), -1);
  EXPECT_EQ(mea.ParamIndexByFlags(-1, kParamNumeric), -1);
  // Starts at a number that is no row index, so the first check of index proves that it was
  // written.
  int32_t index = 99;
  EXPECT_EQ(mea.ResultValueGet(0, &index), 4.5);
  EXPECT_EQ(index, 2);
  // The fourth numeric row is the array row, whose element 0 is 1.5.
  EXPECT_EQ(mea.ResultValueGet(3, &index), 1.5);
  EXPECT_EQ(index, 5);
  EXPECT_EQ(mea.ResultValueGet(4, &index), 0.0);
  EXPECT_EQ(index, -1);

  // A table without shown rows.
  static CRVXMea::structParam hidden[] = {{eValueTypeUInt8, 0, 0, 0, "a", ""}};
  CRVXMea plain(&f.record, 1, hidden);
  EXPECT_EQ(plain.ParamIndexByFlags(0, kParamShown), -1);
  CRVXMea empty(&f.record, 0, nullptr);
  // Without a table even a mask of 0 finds nothing, although it matches each row of a real one.
  EXPECT_EQ(empty.ParamCountByFlags(0), 0);
}

// Stepping uses only the three selection fields, so the object needs no record. Both ends wrap,
// and a step of -3 from 9 stays inside the range and gives 6.
TEST(MeasurementBase, SelectedItemStepsCyclically) {
  CTestKind mea(nullptr);
  mea.lowestItem = 0;
  mea.highestItem = 9;
  mea.selectedItem = 9;
  mea.CyclicIndexStep(1);
  EXPECT_EQ(mea.selectedItem, 0);
  mea.CyclicIndexStep(-1);
  EXPECT_EQ(mea.selectedItem, 9);
  mea.CyclicIndexStep(-3);
  EXPECT_EQ(mea.selectedItem, 6);
}

TEST(MeasurementBase, ValueKindNames) {
  const char* const expected[] = {"RMS", "P-K", "P-P", "AVR", "VAL", "", ""};
  // The last two entries, 5 and -1, lie just outside the valid kinds on either side and must give
  // "".
  const int32_t kinds[] = {0, 1, 2, 3, 4, 5, -1};
  for (int32_t k = 0; k < 7; ++k) EXPECT_STREQ(ValueKindName(kinds[k]), expected[k]);
}

// Each case states where in the block the limit must lie, or -1 where no address may come back.
// Besides levels missing from a type's layout, the refused cases include types 8, 9 and 14, limits
// 3 and -1, and value kind 5.
TEST(MeasurementBase, AlertLimitsByValueKind) {
  CRVXTreeRecords::PointStruct point;
  // {type, limit, kind, byte offset or -1}
  struct {
    uint16_t type;
    int32_t limit, kind, offset;
  } const cases[] = {
      {0, 0, 0, 0},   {1, 0, 1, 16}, {2, 0, 2, 32}, {3, 1, 0, 8},   {3, 1, 1, 24},  {3, 1, 2, 40},
      {0, 2, 0, -1},  {0, 0, 3, -1}, {0, 0, 4, -1}, {4, 0, 3, 0},   {11, 0, 1, 16}, {12, 1, 3, 8},
      {12, 1, 1, 24}, {4, 0, 0, -1}, {5, 0, 4, 0},  {6, 1, 4, 8},   {10, 0, 4, 0},  {13, 1, 4, 8},
      {13, 0, 0, -1}, {7, 0, 0, 0},  {7, 0, 1, 48}, {7, 0, 2, 16},  {7, 0, 3, 64},  {7, 1, 0, 8},
      {7, 1, 1, 56},  {7, 1, 2, 24}, {7, 1, 3, 72}, {7, 2, 1, 32},  {7, 2, 3, 40},  {7, 2, 0, -1},
      {7, 0, 4, -1},  {8, 0, 0, -1}, {9, 0, 0, -1}, {14, 0, 0, -1}, {0, 3, 0, -1},  {0, -1, 0, -1},
      {0, 0, 5, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " " << c.limit << " " << c.kind);
    point.typeCode = c.type;
    double* limit = AlertLimitOfValueKind(&point, c.limit, c.kind);
    if (c.offset < 0) {
      EXPECT_EQ(limit, nullptr);
    } else {
      ASSERT_NE(limit, nullptr);
      // Measured from the block as it stands after the call, because the call itself may have
      // created or enlarged it.
      EXPECT_EQ(reinterpret_cast<uint8_t*>(limit) - point.alertLimits.data, c.offset);
      // The highest offset in use is 72, and a double there ends at byte 80.
      EXPECT_GE(point.alertLimits.used, 80);
    }
  }
  EXPECT_EQ(AlertLimitOfValueKind(nullptr, 0, 0), nullptr);
}

// Raw bytes 4..9 of a model 613 record: second, minute, hour, day - 1, month - 1, year - 2000 (BCD).
void StampPut(CMeaRecord& record, const uint8_t (&stamp)[6]) {
  // The record must already have at least 10 raw bytes. The copy goes past RawUsed and does not
  // check.
  std::memcpy(record.raw.data + 4, stamp, 6);
}

// Day and month are stored one lower than their value, so 0x04 and 0x06 stand for 5 July. The
// cases cover month lengths, leap years, digits above 9 and time limits, each with the used length
// that applies to it.
TEST(MeasurementBase, Model613StampIsDecodedOnlyWhenValid) {
  struct {
    uint8_t stamp[6];
    int32_t used;
    bool valid;
  } const cases[] = {
      {{0x15, 0x30, 0x12, 0x04, 0x06, 0x24}, 10, true},   // 12:30:15 on 5 July 2024
      {{0x59, 0x59, 0x23, 0x30, 0x11, 0x99}, 12, true},   // 23:59:59 on 31 December 2099
      {{0x15, 0x30, 0x12, 0x04, 0x12, 0x24}, 10, false},  // month 13
      {{0x15, 0x30, 0x12, 0x31, 0x06, 0x24}, 10, false},  // day 32
      {{0x00, 0x00, 0x12, 0x30, 0x01, 0x24}, 10, false},  // 31 February
      {{0x00, 0x00, 0x12, 0x28, 0x01, 0x24}, 10, true},   // 29 February of a leap year
      {{0x00, 0x00, 0x12, 0x28, 0x01, 0x23}, 10, false},  // 29 February of another year
      {{0x00, 0x00, 0x12, 0x28, 0x01, 0x00}, 10, true},   // 29 February 2000 (divisible by 400)
      {{0x00, 0x00, 0x12, 0x30, 0x03, 0x24}, 10, false},  // 31 April
      {{0x00, 0x00, 0x12, 0x29, 0x03, 0x24}, 10, true},   // 30 April
      {{0x15, 0x30, 0x12, 0x0A, 0x06, 0x24}, 10, false},  // day byte not BCD
      {{0x15, 0x30, 0x12, 0x04, 0x06, 0xA4}, 10, false},  // year byte not BCD
      {{0x15, 0x30, 0x24, 0x04, 0x06, 0x24}, 10, false},  // hour 24
      {{0x60, 0x30, 0x12, 0x04, 0x06, 0x24}, 10, false},  // second 60
      {{0x1F, 0x30, 0x12, 0x04, 0x06, 0x24}, 10, false},  // second byte not BCD
      {{0x15, 0x30, 0x12, 0x04, 0x06, 0x24}, 9, false},   // record too short for the stamp
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.stamp[0]) << " " << int(c.stamp[3]) << " used " << c.used);
    CMeaRecord record;
    RecordInit(record, eDeviceKind613V50, 'A', 12);
    StampPut(record, c.stamp);
    // The stamp is written in full for each case and the length set afterwards, so in the 9-byte
    // case the used length alone makes the decoder refuse.
    record.raw.used = c.used;
    CDateTime out;
    // Recognisable contents that differ from each valid stamp, so that a partial write shows.
    out.date = {1999, 1, 2};
    out.time.hour = 7;
    CDateTime* got = MeaDateTimeDecode613(&record, &out);
    if (!c.valid) {
      EXPECT_EQ(got, nullptr);
      // The hour 24 and second 60 cases matter most here: their date bytes are valid, yet the date
      // must not reach out when the time fails.
      EXPECT_EQ(out.date.year, 1999);
      EXPECT_EQ(out.time.hour, 7);
      continue;
    }
    ASSERT_EQ(got, &out);
    // Works the digits out independently of the decoder: 0x24 is 2 * 10 + 4 = 24.
    auto bcd = [](uint8_t b) { return (b >> 4) * 10 + (b & 15); };
    EXPECT_EQ(out.date.year, 2000 + bcd(c.stamp[5]));
    EXPECT_EQ(out.date.month, bcd(c.stamp[4]) + 1);
    EXPECT_EQ(out.date.day, bcd(c.stamp[3]) + 1);
    EXPECT_EQ(out.time.hour, bcd(c.stamp[2]));
    EXPECT_EQ(out.time.minute, bcd(c.stamp[1]));
    EXPECT_EQ(out.time.second, bcd(c.stamp[0]));
    // None of the six stamp bytes holds a zone, and the result must come out with zone 0.
    EXPECT_EQ(out.time.zone, 0);
  }
  CDateTime out;
  EXPECT_EQ(MeaDateTimeDecode613(nullptr, &out), nullptr);
  // A newly made record has no raw bytes in use, so it is refused like a null one.
  CMeaRecord empty;
  EXPECT_EQ(MeaDateTimeDecode613(&empty, &out), nullptr);
}

TEST(MeasurementBase, Model613DateAndTimeOperationsKeepTheCacheOnABadStamp) {
  CMeaRecord record;
  RecordInit(record, eDeviceKind613V50, 'A', 10);
  StampPut(record, {0x15, 0x30, 0x12, 0x04, 0x06, 0x24});
  CTestKind613 mea(&record);
  CDate* d = mea.DateGet(nullptr);
  ASSERT_EQ(d, &mea.dateCache);
  EXPECT_EQ(d->year, 2024);
  EXPECT_EQ(d->month, 7);
  EXPECT_EQ(d->day, 5);
  CTime* t = mea.TimeGet(nullptr);
  ASSERT_EQ(t, &mea.timeCache);
  EXPECT_EQ(t->hour, 12);
  EXPECT_EQ(t->minute, 30);
  EXPECT_EQ(t->second, 15);
  // Another record given as the argument is read instead of the own one.
  CMeaRecord other;
  RecordInit(other, eDeviceKind613V50, 'A', 10);
  // Zero day and month bytes mean 1 January, because both are stored less one; 0x10 is the year
  // 2010.
  StampPut(other, {0x00, 0x00, 0x00, 0x00, 0x00, 0x10});
  // The other record's date goes into the same cache, replacing 2024. That is why the failed read
  // further down is expected to leave 2010.
  EXPECT_EQ(mea.DateGet(&other)->year, 2010);
  // Month 13 and a non-BCD hour leave the caches unchanged but still answer with them.
  StampPut(record, {0x15, 0x30, 0x3A, 0x04, 0x12, 0x24});
  EXPECT_EQ(mea.DateGet(nullptr), &mea.dateCache);
  EXPECT_EQ(mea.dateCache.year, 2010);
  // Still the hour of the first record: the other record was asked only for its date, and 0x3A is
  // not BCD.
  EXPECT_EQ(mea.TimeGet(nullptr)->hour, 12);
  // No raw bytes, or too few for the stamp: no date.
  record.raw.used = 9;
  // With 9 bytes only the year is cut off, but the time is refused too, because both readers
  // require the complete stamp.
  EXPECT_EQ(mea.DateGet(nullptr), nullptr);
  EXPECT_EQ(mea.TimeGet(nullptr), nullptr);
  CTestKind613 none(nullptr);
  EXPECT_EQ(none.DateGet(nullptr), nullptr);
}

TEST(MeasurementBase, RowsAreNamedFromTheTextTable) {
  static const CRVXMea::structParam rows[] = {{eValueTypeUInt8, 0, 0, 0, eTextRPM, eTextRPMUnit},
                                              {eValueTypeUInt8, 0, 0, 0, "kept", eTextCoastingHz},
                                              {eValueTypeUInt8, 0, 0, 0, nullptr, nullptr}};
  // Names come from the table alone, but the lookup still insists on a record, so one is supplied.
  CMeaRecord record;
  RecordInit(record, eDeviceKind613V50, 'A', 12);
  CRVXMea kind(&record, 3, rows);
  EXPECT_STREQ(kind.ParamNameGet(0), "RPM");
  EXPECT_STREQ(kind.ParamUnitGet(0), "");
  // Name and unit choose their form separately: this row pairs a literal name with a unit taken by
  // text id.
  EXPECT_STREQ(kind.ParamNameGet(1), "kept");
  EXPECT_STREQ(kind.ParamUnitGet(1), "Hz");
  EXPECT_STREQ(kind.ParamNameGet(2), "");  // neither a literal nor a text
  EXPECT_STREQ(kind.ParamUnitGet(2), "");
}

}  // namespace
