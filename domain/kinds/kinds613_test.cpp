/*
 * Builds raw records byte by byte, lets the factory pick the kind object for each and compares
 * what that object reports with values worked out independently here. A record's letter and the
 * measurement type passed to Make choose the class, and the object keeps a pointer to the record
 * and reads its bytes when asked, so tests rewrite or cut a record under a living object. Each
 * group of byte writes therefore ends with Commit or Truncate before the next query. The tests go
 * from the factory and tables through stamps, scalar rows, spectra and phase to records cut at
 * every length, where a value outside the remaining bytes has to read as zero.
 */
#include "domain/kinds/kinds613.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "domain/kinds/balancing.h"
#include "domain/kinds/kindcheck_testutil.h"
#include "domain/kinds/kinds613_testutil.h"
#include "domain/kinds/kinds613time.h"
#include "domain/kinds/meacache.h"

namespace {

using meatest::RowsCheck;
using meatest::structRowExpect;
using meatest::ValueKindsCheck;
using meatest::ValueNear;

constexpr double kPiExact = 3.14159265358979323846;

// Hands back an empty pointer when the factory makes no object for the letter and type. The object
// refers to the record without copying it, so the record has to stay alive as long as the result
// is used.
std::unique_ptr<CRVXMea> Make(CMeaRecord& record, int32_t type) {
  return Make613(record, type);
}

// The stamp 15:30:12 on day - 1 = 4, month - 1 = 6, year 24: 12:30:15 on 5 July 2024.
void StampSet(CRaw613& raw) {
  // The bytes are BCD and day and month are stored less one: 0x04 is read as day 5, 0x06 as month
  // 7, and 0x24 as 2024.
  raw.Stamp(0x15, 0x30, 0x12, 0x04, 0x06, 0x24);
}

// Expects the stamp of StampSet. Asking for it also leaves a valid date in the object's cache,
// which the damaged stamp test relies on afterwards.
void StampCheck(CRVXMea& mea) {
  StampCheck613(mea, 2024, 7, 5, 12, 30, 15);
}

// --- Factory ---

TEST(MeaCreateD613, KindByLetterAndType) {
  // Each letter accepts its own types: 'A' takes 0 to 2 for the plain overall kind and 3 for V/D
  // but not 4, and 'B' takes 11 to 13 but neither 0 nor 10. The last two rows use letters just
  // outside the known range, '@' before 'A' and 'P' after 'O'.
  struct {
    char kind;
    int32_t type;
    const std::type_info* made;  // null: no object
  } cases[] = {
      {'A', 0, &typeid(CRVXMea_D613_TOT)},
      {'A', 2, &typeid(CRVXMea_D613_TOT)},
      {'A', 3, &typeid(CRVXMea_D613_TOT_VD)},
      {'A', 4, nullptr},
      {'B', 11, &typeid(CRVXMea_D613_BRG)},
      {'B', 12, &typeid(CRVXMea_D613_BRG)},
      {'B', 13, &typeid(CRVXMea_D613_BRG_K)},
      {'B', 10, nullptr},
      {'B', 0, nullptr},
      {'C', 8, &typeid(CRVXMea_D613_FFT)},
      {'M', 3, &typeid(CRVXMea_D613_FFT)},
      {'D', 9, &typeid(CRVXMea_D613_BAL)},
      {'E', 7, &typeid(CRVXMea_D613_PHI)},
      {'F', 6, &typeid(CRVXMea_D613_SPD)},
      {'G', 5, &typeid(CRVXMea_D613_TMP)},
      {'H', 10, &typeid(CRVXMea_D613_CAV)},
      {'I', 14, &typeid(CRVXMea_D613_TIM)},
      {'N', 14, &typeid(CRVXMea_D613_TIM)},
      {'J', 15, &typeid(CRVXMea_D613_MOD)},
      {'O', 15, &typeid(CRVXMea_D613_MOD)},
      {'K', 16, &typeid(CRVXMea_D613_CSD)},
      {'L', 17, &typeid(CRVXMea_D613_LTR)},
      {'P', 8, nullptr},
      {'@', 8, nullptr},
  };
  // Both families share one record format, so the whole table has to give the same classes for
  // either of them.
  for (uint16_t family : {eDeviceKind613V50, eDeviceKindKR480}) {
    for (const auto& c : cases) {
      CRaw613 raw(c.kind, 64, family);
      auto mea = Make(raw.record, c.type);
      if (!c.made) {
        EXPECT_EQ(mea, nullptr) << c.kind << " " << c.type;
        // Without an object there is nothing more to inspect, and the checks below would
        // dereference null.
        continue;
      }
      ASSERT_NE(mea, nullptr) << c.kind << " " << c.type;
      // Applied to a reference to a polymorphic object, typeid gives the class really made, not
      // CRVXMea. The named reference keeps the smart pointer's dereference out of the typeid
      // operand.
      const CRVXMea& made = *mea;
      EXPECT_EQ(typeid(made), *c.made) << c.kind << " " << c.type;
      EXPECT_EQ(mea->meaType, c.type);
      EXPECT_EQ(mea->record, &raw.record);
    }
  }
  // Another family is refused by the model 613 factory, and the slot stays empty.
  CRaw613 other('A', 64, eDeviceKind724V41);
  // Starts as null so that the check after the refused call shows that the factory has not stored
  // anything in it.
  CRVXMea* slot = nullptr;
  EXPECT_EQ(CRVXMea::MeaCreateD613(&other.record, &slot, 0), kMeaNotCreated);
  EXPECT_EQ(slot, nullptr);
  EXPECT_EQ(CRVXMea::MeaCreateD613(nullptr, &slot, 0), kMeaNotCreated);
}

TEST(Kinds613, EveryRowHasANameAndAUnit) {
  struct {
    const char* what;
    // Only a pointer to the first row is kept, which loses the array bound. The count beside it is
    // written by hand and has to follow the size of the table, or the loop below skips rows or
    // runs past the end.
    const CRVXMea::structParam* rows;
    int32_t count;
  } tables[] = {
      {"TOT", g_ParamsD613TOT, 3},    {"TOT_VD", g_ParamsD613TOTVD, 3}, {"BRG", g_ParamsD613BRG, 2},
      {"BRG_K", g_ParamsD613BRGK, 1}, {"SPD", g_ParamsD613SPD, 1},      {"TMP", g_ParamsD613TMP, 1},
      {"CAV", g_ParamsD613CAV, 1},    {"FFT", g_ParamsD613FFT, 10},     {"PHI", g_ParamsD613PHI, 5},
      {"TIM", g_ParamsD613TIM, 12},   {"MOD", g_ParamsD613MOD, 13},     {"CSD", g_ParamsD613CSD, 18},
      {"LTR", g_ParamsD613LTR, 6},
  };
  for (const auto& t : tables) {
    for (int32_t i = 0; i < t.count; ++i) {
      // Only a null pointer fails here. An empty string is a valid answer, as for the unit of the
      // speed row further down.
      EXPECT_NE(t.rows[i].name.Get(), nullptr) << t.what << " " << i;
      EXPECT_NE(t.rows[i].unit.Get(), nullptr) << t.what << " " << i;
    }
  }
  EXPECT_STREQ(g_ParamsD613SPD[0].name.Get(), "RPM");
  EXPECT_STREQ(g_ParamsD613SPD[0].unit.Get(), "");
  EXPECT_STREQ(g_ParamsD613CSD[4].unit.Get(), "Hz");
  EXPECT_STREQ(g_ParamsD613TIM[0].name.Get(), "Logging time");
}

TEST(Kinds613, TwoChannelKinds) {
  // The letters come in pairs for one and two channels: 'C' and 'M', 'I' and 'N', 'J' and 'O'. The
  // same class serves both letters of a pair, so the channel count is what tells them apart.
  CRaw613 c('C', 64), m('M', 64), i('I', 64), n('N', 64), j('J', 64), o('O', 64);
  // The object is a temporary that lives to the end of the full expression, so its field is read
  // before it is destroyed. The static cast does no check and depends on the letter and type
  // giving exactly this class.
  EXPECT_EQ(static_cast<CRVXMea_D613_FFT*>(Make(c.record, 8).get())->channelCount, 1);
  EXPECT_EQ(static_cast<CRVXMea_D613_FFT*>(Make(m.record, 8).get())->channelCount, 2);
  EXPECT_EQ(static_cast<CRVXMea_D613_TIM*>(Make(i.record, 14).get())->channelCount, 1);
  EXPECT_EQ(static_cast<CRVXMea_D613_TIM*>(Make(n.record, 14).get())->channelCount, 2);
  EXPECT_EQ(static_cast<CRVXMea_D613_MOD*>(Make(j.record, 15).get())->channelCount, 1);
  EXPECT_EQ(static_cast<CRVXMea_D613_MOD*>(Make(o.record, 15).get())->channelCount, 2);
}

// --- Date and time ---

TEST(Kinds613, StampDecodingAndDamagedStamps) {
  // Fourteen bytes are the stamp and the one temperature float at 10 to 13, with nothing after
  // them.
  CRaw613 raw('G', 14);
  StampSet(raw);
  raw.Commit();
  auto mea = Make(raw.record, 5);
  // This check has to come before the damaged stamps: it fills the date cache with 5 July 2024,
  // the value expected to survive each of them.
  StampCheck(*mea);

  // Invalid stamps leave the caches as they were; the caches' addresses are still returned.
  struct {
    const char* what;
    uint8_t stamp[6];
  } bad[] = {
      {"month 13", {0x15, 0x30, 0x12, 0x04, 0x12, 0x24}},
      {"day 32", {0x15, 0x30, 0x12, 0x31, 0x06, 0x24}},
      {"a day nibble above 9", {0x15, 0x30, 0x12, 0x0A, 0x06, 0x24}},
      {"a year nibble above 9", {0x15, 0x30, 0x12, 0x04, 0x06, 0x2F}},
  };
  for (const auto& b : bad) {
    // Only the date bytes are damaged. Month byte 0x12 means 12 + 1 = 13 and day byte 0x31 means
    // 31 + 1 = 32, so both are valid BCD but out of range, while 0x0A and 0x2F are not BCD at all.
    raw.Stamp(0x15, 0x30, 0x12, b.stamp[3], b.stamp[4], b.stamp[5]);
    raw.Commit();
    const CDate* date = mea->DateGet(nullptr);
    ASSERT_NE(date, nullptr) << b.what;
    EXPECT_EQ(date->year, 2024) << b.what;
    EXPECT_EQ(date->month, 7) << b.what;
    EXPECT_EQ(date->day, 5) << b.what;
    CDateTime out;
    // The decoder itself reports the damage with null. DateGet hides it by returning the cache, so
    // a caller of DateGet cannot tell an old date from a fresh one.
    EXPECT_EQ(MeaDateTimeDecode613(&raw.record, &out), nullptr) << b.what;
  }
  struct {
    const char* what;
    uint8_t second, minute, hour;
  } badTimes[] = {
      {"hour 24", 0x00, 0x00, 0x24}, {"minute 60", 0x00, 0x60, 0x10}, {"second nibble", 0x0B, 0, 0}};
  // The record still holds the last damaged date, so a valid stamp is put back and the time is
  // read once to fill the time cache before the damaged times are tried.
  StampSet(raw);
  raw.Commit();
  mea->TimeGet(nullptr);
  for (const auto& b : badTimes) {
    raw.Stamp(b.second, b.minute, b.hour, 0x04, 0x06, 0x24);
    raw.Commit();
    const CTime* time = mea->TimeGet(nullptr);
    ASSERT_NE(time, nullptr) << b.what;
    EXPECT_EQ(time->hour, 12) << b.what;
    EXPECT_EQ(time->minute, 30) << b.what;
    EXPECT_EQ(time->second, 15) << b.what;
  }

  // The argument is read when given; a record without the stamp bytes gives null.
  CRaw613 other('G', 12);
  // The highest stamp that decodes: 23:59:59 on 31 December 2099, as day byte 0x30 and month byte
  // 0x11 are each one less than the real number.
  other.Stamp(0x59, 0x59, 0x23, 0x30, 0x11, 0x99);
  other.Commit();
  // A record passed as the argument takes the place of the object's own record, whose stamp is
  // damaged at this point.
  const CDate* date = mea->DateGet(&other.record);
  EXPECT_EQ(date->year, 2099);
  EXPECT_EQ(date->month, 12);
  EXPECT_EQ(date->day, 31);
  EXPECT_EQ(mea->TimeGet(&other.record)->hour, 23);
  // The stamp ends with byte 9, so ten bytes are needed and nine are one too few. The answer is
  // then null even though the caches hold a valid date and time from the calls before.
  CRaw613 shortRecord('G', 9);
  EXPECT_EQ(mea->DateGet(&shortRecord.record), nullptr);
  EXPECT_EQ(mea->TimeGet(&shortRecord.record), nullptr);
  CRaw613 empty('G', 0);
  auto none = Make(empty.record, 5);
  EXPECT_EQ(none->DateGet(nullptr), nullptr);
  EXPECT_EQ(none->TimeGet(nullptr), nullptr);
}

// --- Scalar kinds, row by row ---

struct structScalarCase {
  const char* what;
  char kind;
  int32_t type;
  std::vector<std::pair<size_t, float>> floats;  // offset, value
  std::vector<structRowExpect> rows;
  // Expected rows for the value kinds RMS, P-K, P-P, AVR and VAL, in this order, with -1 where the
  // kind has no such row. Bearing rows thus give {-1, 1, -1, 0, -1}: P-K is row 1 and AVR row 0.
  int32_t valueKinds[5];
};

// Feeds each scalar kind floats that are exact in binary, so the widened doubles can be compared
// without rounding doubts. The three overall types share the same offsets 17, 21 and 25 and differ
// in units alone, while V/D reads the same floats under other names. Speed is the one kind that
// converts: 24.5 revolutions per second x 60 = 1470.
TEST(Kinds613, ScalarKindsRowByRow) {
  const double rms = 1.25, pk = 3.5, pp = 7.0;
  const std::vector<std::pair<size_t, float>> overall = {{17, 1.25f}, {21, 3.5f}, {25, 7.0f}};
  const structScalarCase cases[] = {
      {"overall acceleration",
       'A',
       0,
       overall,
       {{"RMS", "m/s2", rms, 7, "1.250"}, {"P-K", "m/s2", pk, 7, "3.500"}, {"P-P", "m/s2", pp, 7, "7.000"}},
       {0, 1, 2, -1, -1}},
      {"overall velocity",
       'A',
       1,
       overall,
       {{"RMS", "mm/s", rms, 7, "1.250"}, {"P-K", "mm/s", pk, 7, "3.500"}, {"P-P", "mm/s", pp, 7, "7.000"}},
       {0, 1, 2, -1, -1}},
      {"overall displacement",
       'A',
       2,
       overall,
       {{"RMS", "um", rms, 7, nullptr}, {"P-K", "um", pk, 7, nullptr}, {"P-P", "um", pp, 7, nullptr}},
       {0, 1, 2, -1, -1}},
      {"V/D",
       'A',
       3,
       overall,
       {{"RMS V", "mm/s", rms, 7, "1.250"}, {"RMS D", "um", pk, 7, "3.500"}, {"P-P D", "um", pp, 7, "7.000"}},
       {0, 1, 2, -1, -1}},
      {"envelope",
       'B',
       11,
       {{23, 0.75f}, {27, 2.5f}},
       {{"AVG", "m/s2", 0.75, 7, "0.75"}, {"P-K", "m/s2", 2.5, 7, "2.50"}},
       {-1, 1, -1, 0, -1}},
      {"impact pulses",
       'B',
       12,
       {{23, 18.5f}, {27, 1234.25f}},
       {{"AVG", "dB", 18.5, 7, "18.50"}, {"P-K", "dB", 1234.25, 7, "1 234.25"}},
       {-1, 1, -1, 0, -1}},
      {"kurtosis", 'B', 13, {{31, 3.75f}}, {{"KRT", "", 3.75, 7, nullptr}}, {-1, -1, -1, -1, 0}},
      {"speed", 'F', 6, {{11, 24.5f}}, {{"RPM", "", 1470.0, 7, "1 470.0"}}, {-1, -1, -1, -1, 0}},
      {"temperature", 'G', 5, {{10, -4.5f}}, {{"T", "C", -4.5, 7, "-4.5"}}, {-1, -1, -1, -1, 0}},
      {"cavitation", 'H', 10, {{10, 48.375f}}, {{"Cav", "dB", 48.375, 7, "48.4"}}, {-1, -1, -1, -1, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Forty bytes cover the furthest float used, the kurtosis at 31 to 34, so none of the expected
    // values is lost to the cut rule.
    CRaw613 raw(c.kind, 40);
    StampSet(raw);
    for (const auto& f : c.floats) raw.F32(f.first, f.second);
    raw.Commit();
    auto mea = Make(raw.record, c.type);
    ASSERT_NE(mea, nullptr);
    RowsCheck(*mea, c.rows);
    ValueKindsCheck(*mea, c.valueKinds);
    StampCheck(*mea);
    // Row numbers outside the table, on either side, give an empty name and unit, the value 0.0
    // and the text "-" instead of reading beyond the table.
    EXPECT_STREQ(mea->ParamNameGet(static_cast<int32_t>(c.rows.size())), "");
    EXPECT_STREQ(mea->ParamUnitGet(-1), "");
    EXPECT_EQ(mea->ParamValueGet(-1, 0, nullptr), 0.0);
    EXPECT_STREQ(mea->ParamTextGet(static_cast<int32_t>(c.rows.size())), "-");
  }
}

TEST(Kinds613, SpeedOtherRowsReadZero) {
  CRaw613 raw('F', 20);
  raw.F32(11, 2.0f);
  raw.Commit();
  auto mea = Make(raw.record, 6);
  const CRVXMea::structParam* row = nullptr;
  // Works out 2.0 x 60 and also reports the table row it came from.
  EXPECT_EQ(mea->ParamValueGet(0, 0, &row), 120.0);
  EXPECT_EQ(row, &g_ParamsD613SPD[0]);
  // Cleared again because the call for row 1 must leave it untouched. With the old pointer still
  // in it, that could not be told from a wrong write.
  row = nullptr;
  EXPECT_EQ(mea->ParamValueGet(1, 0, &row), 0.0);
  EXPECT_EQ(row, nullptr);
  // The integer form goes through the same factor of 60 and does not return the stored 2.
  EXPECT_EQ(mea->ParamIntGet(0, 0), 120);
}

// --- Spectra ---

// A model 613 spectrum record: range, lines and zoom codes, zoom line and zoom flag, quantity, the lines
// of both channels (value k at element k: 0.5 + k).
struct structSpectrumRecord {
  uint8_t range, lines, zoomCode, zoomed, quantity;
  uint16_t zoomLine;
};
// Writes the settings at their fixed offsets and then the lines as consecutive 4-byte floats,
// channel 0 followed directly by channel 1. With zero elements only the settings are written,
// which is enough for tests of frequencies and texts in a 40-byte record.
void SpectrumBuild(CRaw613& raw, const structSpectrumRecord& r, size_t elements, size_t linesAt = 27) {
  StampSet(raw);
  raw.U8(10, r.quantity);
  raw.U8(12, r.range);
  raw.U8(13, r.lines);
  raw.U8(15, r.zoomCode);
  raw.U8(16, 3);  // averaging code: "abs average"
  raw.U16(17, 12);
  raw.U8(19, 0);  // window: "Rectangular"
  raw.U8(23, r.zoomed);
  raw.U16(24, r.zoomLine);
  // The added 0.5 keeps element 0 from being zero, so a recorded line can be told from a missing
  // one, which reads as 0.0. The values rise steadily and are exact as floats.
  for (size_t k = 0; k < elements; ++k) raw.F32(linesAt + 4 * k, 0.5f + static_cast<float>(k));
  raw.Commit();
}

TEST(Kinds613Spectrum, LineFrequenciesInClosedForm) {
  struct {
    uint8_t range, lines, zoomCode, zoomed;
    uint16_t zoomLine;
    char kind;
  } cases[] = {
      {4, 4, 0, 0, 0, 'C'},   {0, 0, 0, 0, 0, 'C'},  {8, 2, 3, 0, 77, 'C'},  {4, 2, 0, 1, 100, 'C'},
      {6, 3, 4, 1, 333, 'C'}, {2, 1, 2, 1, 10, 'M'}, {7, 4, 1, 1, 900, 'M'}, {5, 0, 9, 1, 50, 'C'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "range " << int(c.range) << " lines " << int(c.lines) << " zoom "
                                    << int(c.zoomCode) << "/" << int(c.zoomed) << " " << c.kind);
    CRaw613 raw(c.kind, 40);
    // The initialiser follows the field order of structSpectrumRecord, with the quantity (0 here)
    // between the zoom flag and the zoom line. The case table has no quantity, so its columns do
    // not match one to one.
    SpectrumBuild(raw, {c.range, c.lines, c.zoomCode, c.zoomed, 0, c.zoomLine}, 0);
    auto mea = Make(raw.record, 8);
    auto* fft = static_cast<CRVXMea_D613_FFT*>(mea.get());
    const double range = 100.0 * std::pow(2.0, c.range);
    const int32_t channels = c.kind == 'M' ? 2 : 1;
    // Two channels share the lines of the code: code 1 means 200 lines, so an 'M' record has 100
    // for each channel.
    const int32_t n = static_cast<int32_t>(100 * std::pow(2.0, c.lines)) / channels;
    // Codes 0 to 4 give 2 to 32 and a code beyond them gives 1, which the last case checks with
    // code 9. The factor is reported even when the zoom flag is off, as in the third case, but
    // then it must not move the lines.
    const int32_t z = c.zoomCode <= 4 ? static_cast<int32_t>(std::pow(2.0, c.zoomCode + 1)) : 1;
    EXPECT_EQ(fft->LineCountGet(), n);
    EXPECT_EQ(fft->ZoomFactorGet(), z);
    EXPECT_EQ(fft->RangeFrequencyGet(), range);
    if (c.zoomed) {
      // The zoom line's frequency stands at line n / 2 - 1; the lines are R / (n z) apart.
      ValueNear(fft->LineFrequencyGet(n / 2 - 1), c.zoomLine * range / n);
      ValueNear(fft->LineFrequencyGet(n - 1) - fft->LineFrequencyGet(0), (n - 1) * range / (n * z));
    }
    for (int32_t i = 0; i < n; ++i) {
      // Unzoomed: (i + 1) R / n. Zoomed: the band of width R / z centred on the zoom line's frequency.
      const double expected =
          c.zoomed ? range / n * c.zoomLine + (range / z) * (i + 1 - n / 2.0) / n : (i + 1) * range / n;
      ValueNear(fft->LineFrequencyGet(i), expected);
    }
  }
  // The worked case: zoomed, 1600 Hz, 400 lines, zoom line 100, 1:2: line 0 at 400 + (1 - 200) x 2 Hz.
  CRaw613 raw('C', 40);
  SpectrumBuild(raw, {4, 2, 0, 1, 0, 100}, 0);
  auto mea = Make(raw.record, 8);
  EXPECT_DOUBLE_EQ(static_cast<CRVXMea_D613_FFT*>(mea.get())->LineFrequencyGet(0), 2.0);
}

TEST(Kinds613Spectrum, LinesAndFrequencyToLine) {
  // Unzoomed 1600 Hz with 1600 lines: line i at i + 1 Hz.
  CRaw613 raw('C', 27 + 4 * 1600);
  // The quantity code 1 makes this a velocity spectrum, which the name and unit checks below
  // depend on.
  SpectrumBuild(raw, {4, 4, 0, 0, 1, 0}, 1600);
  auto mea = Make(raw.record, 8);
  auto* fft = static_cast<CRVXMea_D613_FFT*>(mea.get());
  EXPECT_EQ(fft->LineAtFrequency(5.0), 4);
  EXPECT_EQ(fft->LineAtFrequency(1600.0), 1599);
  EXPECT_EQ(fft->LineAtFrequency(1601.0), eFrequencyToLineBeyond);
  EXPECT_EQ(fft->LineAtFrequency(0.5), eFrequencyToLineBelow);
  EXPECT_EQ(fft->LineAtFrequency(2.5), eFrequencyToLineBetween);
  for (int32_t i : {0, 1, 799, 1599}) EXPECT_EQ(fft->LineAmplitudeGet(i, 0), 0.5 + i);
  EXPECT_STREQ(fft->AmplitudeNameGet(), "v");
  EXPECT_STREQ(fft->AmplitudeUnitGet(), "mm/s");

  // An unknown range code: every line at 0 Hz, no spacing (no division by zero).
  raw.U8(12, 9);
  // The object is not made again. It takes the range code from the record at each query, so the
  // change shows at once.
  raw.Commit();
  // Both outputs start at -1, a value the call would not give, so the spacing of 0.0 checked below
  // has really been written by it.
  int32_t line = -1;
  double spacing = -1.0;
  EXPECT_EQ(fft->FrequencyToLine(100.0, &line, nullptr, &spacing), eFrequencyToLineNoSpacing);
  EXPECT_EQ(spacing, 0.0);
  EXPECT_EQ(fft->LineNearestGet(100.0), 0);
  // An unknown lines code: no lines at all.
  raw.U8(12, 4);
  raw.U8(13, 7);
  raw.Commit();
  // Code 7 is beyond the known codes 0 to 4. With no lines, the search for a frequency and the
  // search for maxima both have to end without touching a line.
  EXPECT_EQ(fft->LineCountGet(), 0);
  EXPECT_EQ(fft->LineAtFrequency(100.0), eFrequencyToLineNoSpacing);
  EXPECT_EQ(fft->LocalMaximaFind(), 0);
}

TEST(Kinds613Spectrum, TwoChannelsAndMasking) {
  CRaw613 raw('M', 27 + 4 * 400);
  SpectrumBuild(raw, {2, 2, 0, 0, 0, 0}, 400);  // 400 Hz, 200 lines a channel: line i at 2 (i + 1) Hz
  auto mea = Make(raw.record, 8);
  auto* fft = static_cast<CRVXMea_D613_FFT*>(mea.get());
  ASSERT_EQ(fft->LineCountGet(), 200);
  EXPECT_EQ(fft->LineAmplitudeGet(0, 0), 0.5);
  EXPECT_EQ(fft->LineAmplitudeGet(0, 1), 200.5);  // element 200
  EXPECT_EQ(fft->LineAmplitudeGet(199, 1), 399.5);

  // A mask line at 2 Hz with a band of 1 Hz hides line 0 on both channels.
  CRVXTreeRecords::LocationStruct location;
  CFFTMask list;
  // The mask goes through its stored form: the line is written into the location's bytes and the
  // settings are laid out by hand, with the band width as a double at offset 0 and the flags at
  // byte 24. Only MaskLinesLoad brings it into the spectrum.
  CFFTMask::CLine* mask = list.LineInsert(-1);
  mask->frequency = 2.0;
  mask->flags = kFFTLineActive;
  EXPECT_GT(list.LinesWrite(&location.maskLines), 0);
  location.maskSettings.BufferReset(kMaskSettingsSize, kMaskSettingsSize);
  const double width = 1.0;
  memcpy(location.maskSettings.data, &width, 8);  // little-endian in both builds
  location.maskSettings.data[24] = kMaskEnabled;
  fft->MaskLinesLoad(&location);
  EXPECT_EQ(fft->LineAmplitudeGet(0, 0), 0.0);
  EXPECT_EQ(fft->LineAmplitudeGet(0, 1), 0.0);
  EXPECT_EQ(fft->LineAmplitudeGet(1, 0), 1.5);
  EXPECT_EQ(fft->LineAmplitudeGet(1, 1), 201.5);

  // Local maxima: both channels rise to their last line (no fall): none; a dip makes one.
  EXPECT_EQ(fft->LocalMaximaFind(), 0);
  raw.F32(27 + 4 * 50, 1000.0f);  // channel 0 line 50 (102 Hz)
  raw.Commit();
  EXPECT_EQ(fft->LocalMaximaFind(), 1);
  EXPECT_EQ(fft->LocalMaximumGet(0, 0)->frequency, 102.0);
  EXPECT_EQ(fft->LocalMaximumGet(0, 0)->amplitude, 1000.0);
}

TEST(Kinds613Spectrum, RowsAndTexts) {
  CRaw613 raw('C', 27 + 4 * 400);
  SpectrumBuild(raw, {4, 2, 0, 1, 1, 100}, 400);
  auto mea = Make(raw.record, 8);
  RowsCheck(*mea, {
                      {"Range", "Hz", 4, 3, "1 600"},
                      {"Lines", "", 2, 3, "400"},
                      {"Zoom line", "", 100, 3, "400"},
                      {"Zoom scale", "", 0, 3, "1:2"},
                      {"", "", 0.5, 0, nullptr},
                      {"v", "mm/s", 1, 0, "1"},
                      {"Zen", "", 1, 0, "1"},
                      {"Aver.", "", 3, 3, "abs average"},
                      {"# of aver.", "", 12, 3, "12"},
                      {"Window", "", 0, 3, "Rectangular"},
                  });
  ValueKindsCheck(*mea, {-1, -1, -1, -1, -1});
  StampCheck(*mea);
}

// Changes one settings byte at a time and reads the text of its row. Known codes give a number or
// word, and unknown codes for range, lines, averaging and window print the code itself. Zoom rows
// depend on the zoom flag too: without it the zoom line reads "-" and the scale "OFF", while an
// unknown zoom code with the flag set reads "1:1".
TEST(Kinds613Spectrum, ParameterTextsByCode) {
  struct {
    int32_t row;
    size_t byte;
    uint8_t code;
    char kind;
    uint8_t zoomed;
    const char* text;
  } cases[] = {
      {0, 12, 0, 'C', 0, "100"}, {0, 12, 7, 'C', 0, "12 800"}, {0, 12, 8, 'C', 0, "25 600"},
      {0, 12, 9, 'C', 0, "9"},   {1, 13, 0, 'C', 0, "100"},    {1, 13, 4, 'C', 0, "1 600"},
      {1, 13, 0, 'M', 0, "50"},  {1, 13, 4, 'M', 0, "800"},    {1, 13, 5, 'C', 0, "5"},
      {2, 24, 100, 'C', 0, "-"}, {3, 15, 0, 'C', 0, "OFF"},    {3, 15, 1, 'C', 1, "1:4"},
      {3, 15, 2, 'C', 1, "1:8"}, {3, 15, 3, 'C', 1, "1:16"},   {3, 15, 4, 'C', 1, "1:32"},
      {3, 15, 5, 'C', 1, "1:1"}, {7, 16, 0, 'C', 0, "RMS"},    {7, 16, 1, 'C', 0, "OFF"},
      {7, 16, 6, 'C', 0, "max"}, {7, 16, 7, 'C', 0, "7"},      {9, 19, 1, 'C', 0, "Hanning"},
      {9, 19, 2, 'C', 0, "2"},
  };
  for (const auto& c : cases) {
    CRaw613 raw(c.kind, 40);
    SpectrumBuild(raw, {4, 2, 0, c.zoomed, 0, 0}, 0);
    // Has to follow SpectrumBuild, which writes these same bytes and would overwrite the code
    // under test. The record is then committed a second time.
    raw.U8(c.byte, c.code);
    raw.Commit();
    auto mea = Make(raw.record, 8);
    EXPECT_STREQ(mea->ParamTextGet(c.row), c.text) << "row " << c.row << " code " << int(c.code);
  }
  // The zoom line's frequency: zoom line x range / lines; an unknown lines code (no lines) counts as
  // one line instead of dividing by zero.
  struct {
    uint8_t range, lines;
    char kind;
    uint16_t zoomLine;
    const char* text;
  } zoom[] = {
      {4, 2, 'C', 100, "400"}, {8, 0, 'C', 3, "768"}, {4, 2, 'M', 100, "800"}, {4, 9, 'C', 5, "8 000"}};
  for (const auto& z : zoom) {
    CRaw613 raw(z.kind, 40);
    SpectrumBuild(raw, {z.range, z.lines, 0, 1, 0, z.zoomLine}, 0);
    auto mea = Make(raw.record, 8);
    // For example 3 x 25600 / 100 = 768. The same settings give 400 for one channel and 800 for
    // two, because halving the lines doubles the step. With lines code 9 the divisor becomes 1: 5
    // x 1600 = 8000.
    EXPECT_STREQ(mea->ParamTextGet(2), z.text) << z.zoomLine;
  }
  // Quantity names and units of row 5.
  const char* names[] = {"a", "v", "d", "E", ""};
  const char* units[] = {"m/s2", "mm/s", "um", "m/s2", ""};
  // Runs one past the last quantity code: 4 is unknown and must give an empty name and unit. Code
  // 3 has its own name but shares the unit of code 0.
  for (uint8_t q = 0; q < 5; ++q) {
    CRaw613 raw('C', 40);
    SpectrumBuild(raw, {4, 2, 0, 0, q, 0}, 0);
    auto mea = Make(raw.record, 8);
    auto* fft = static_cast<CRVXMea_D613_FFT*>(mea.get());
    EXPECT_STREQ(fft->AmplitudeNameGet(), names[q]);
    EXPECT_STREQ(fft->AmplitudeUnitGet(), units[q]);
  }
}

// --- Phase ---

TEST(Kinds613Phase, AmplitudeAndAngleThroughAtan2) {
  // Values a float holds exactly, worked in double.
  struct {
    double re, im;
  } vectors[] = {{-1, 0}, {0, -1}, {3, 4}, {1, 1}, {0, 0}, {-2.5, -0.75}, {0.125, -7}, {0, 2}};
  // Pairs each vector with each other one, so that a mix-up between the inputs A and B shows in
  // the results.
  for (const auto& a : vectors) {
    for (const auto& b : vectors) {
      CRaw613 raw('E', 36);
      raw.F32(20, static_cast<float>(a.re));
      raw.F32(24, static_cast<float>(a.im));
      raw.F32(28, static_cast<float>(b.re));
      raw.F32(32, static_cast<float>(b.im));
      raw.Commit();
      auto mea = Make(raw.record, 7);
      double phaseA = std::atan2(a.im, a.re) * 180.0 / kPiExact,
             phaseB = std::atan2(b.im, b.re) * 180.0 / kPiExact;
      // atan2 gives -180 to 180 degrees, while the kind reports 0 to 360. The vector (0, -1) gives
      // -90 and so becomes 270.
      if (phaseA < 0) phaseA += 360.0;
      if (phaseB < 0) phaseB += 360.0;
      SCOPED_TRACE(testing::Message() << a.re << "," << a.im << " / " << b.re << "," << b.im);
      ValueNear(mea->ParamValueGet(0, 0, nullptr), std::hypot(a.re, a.im));
      ValueNear(mea->ParamValueGet(1, 0, nullptr), phaseA);
      ValueNear(mea->ParamValueGet(2, 0, nullptr), std::hypot(b.re, b.im));
      ValueNear(mea->ParamValueGet(3, 0, nullptr), phaseB);
      // Row 4 holds the quantity code in the table, but the phase kind computes only rows 0 to 3
      // and returns 0.0 for the others.
      EXPECT_EQ(mea->ParamValueGet(4, 0, nullptr), 0.0);
    }
  }
  CRaw613 raw('E', 36);
  // Only the real part of input A is set, so the vector is (-1, 0) with amplitude 1 and an angle
  // of 180 degrees, the edge between the two signs of atan2.
  raw.F32(20, -1.0f);
  raw.Commit();
  auto mea = Make(raw.record, 7);
  EXPECT_NEAR(mea->ParamValueGet(1, 0, nullptr), 180.0, 1e-7);
  EXPECT_EQ(mea->ParamValueGet(0, 0, nullptr), 1.0);
  EXPECT_STREQ(mea->ParamTextGet(0), "1.000");
  EXPECT_STREQ(mea->ParamTextGet(1), "180.0");
}

TEST(Kinds613Phase, RowsAndDate) {
  CRaw613 raw('E', 36);
  StampSet(raw);
  raw.U8(10, 1);
  raw.U8(11, 0x81);  // quantity 1: the flag byte is byte 11; mode 1
  raw.F32(20, 3.0f);
  raw.F32(24, 4.0f);
  raw.F32(28, 0.0f);
  raw.F32(32, -2.0f);
  raw.Commit();
  auto mea = Make(raw.record, 7);
  // The vector (3, 4) has length 5 and (0, -2) points to 270 degrees. In flag byte 0x81 bit 7 is
  // set and the low bits are 1, which selects mode 1 and its input names. Row 3 then has no name
  // but keeps its unit and value.
  RowsCheck(*mea, {
                      {"Input A 1x", "mm/s", 5.0, 7, "5.000"},
                      {"Phase difference", "deg", std::atan2(4.0, 3.0) * 180.0 / kPiExact, 7, "53.1"},
                      {"Input B 1x", "mm/s", 2.0, 7, "2.000"},
                      {"", "deg", 270.0, 7, "270.0"},
                      {"v", "", 0.0, 0, "0"},
                  });
  ValueKindsCheck(*mea, {-1, -1, -1, -1, -1});
  StampCheck(*mea);
}

// Checks how quantity, flag byte and order byte together decide mode, order and names. With flag
// 0x92 bits 7 and 4 are set and the low bits are 2, so the order is taken from the low five bits
// of the order byte: 0x23 gives 3. Flag 0x82 lacks bit 4 and gives 2 whatever the order byte
// holds. Low bits of 3, as in 0x83, fall back to mode 0.
TEST(Kinds613Phase, NamesUnitsModesAndOrders) {
  struct {
    uint8_t quantity, b11, b12, b13;
    int32_t mode, order;
    const char* names[5];
    const char* unit;
  } cases[] = {
      {0, 0, 0x00, 0, 0, 2, {"RMS 1x", "Phase 1x", "RMS 2x", "Phase 2x", "a"}, "m/s2"},
      {0, 0, 0x10, 5, 0, 5, {"RMS 1x", "Phase 1x", "RMS 5x", "Phase 5x", "a"}, "m/s2"},
      {0, 0, 0x81, 0, 1, 2, {"Input A 1x", "Phase difference", "Input B 1x", "", "a"}, "m/s2"},
      {0, 0, 0x91, 7, 1, 1, {"Input A 1x", "Phase difference", "Input B 1x", "", "a"}, "m/s2"},
      {0, 0, 0x92, 0x23, 2, 3, {"Input A 3x", "Phase difference", "Input B 3x", "", "a"}, "m/s2"},
      {0, 0, 0x82, 9, 2, 2, {"Input A 2x", "Phase difference", "Input B 2x", "", "a"}, "m/s2"},
      {0, 0, 0x83, 0, 0, 2, {"RMS 1x", "Phase 1x", "RMS 2x", "Phase 2x", "a"}, "m/s2"},
      // Quantity 1: the flag byte is byte 11, the order byte 13.
      {1, 0x92, 0x00, 4, 2, 4, {"Input A 4x", "Phase difference", "Input B 4x", "", "v"}, "mm/s"},
      // Quantity 2: the order byte is byte 11, the flag byte 12.
      {2, 6, 0x92, 0, 2, 6, {"Input A 6x", "Phase difference", "Input B 6x", "", "d"}, "um"},
      {3, 0, 0x81, 0, 1, 2, {"Input A 1x", "Phase difference", "Input B 1x", "", ""}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "quantity " << int(c.quantity) << " flags " << int(c.b11) << "/"
                                    << int(c.b12));
    CRaw613 raw('E', 36);
    raw.U8(10, c.quantity);
    raw.U8(11, c.b11);
    raw.U8(12, c.b12);
    raw.U8(13, c.b13);
    raw.Commit();
    auto mea = Make(raw.record, 7);
    auto* phi = static_cast<CRVXMea_D613_PHI*>(mea.get());
    EXPECT_EQ(phi->InputModeGet(), c.mode);
    EXPECT_EQ(phi->HarmonicOrderGet(), c.order);
    // Each name is compared before the next is asked for, because phase names share one static
    // buffer. Two pointers kept side by side would both show the later name.
    for (int32_t i = 0; i < 5; ++i) EXPECT_STREQ(phi->ParamNameGet(i), c.names[i]) << "row " << i;
    EXPECT_STREQ(phi->ParamNameGet(5), "");
    EXPECT_STREQ(phi->ParamUnitGet(0), c.unit);
    EXPECT_STREQ(phi->ParamUnitGet(2), c.unit);
    EXPECT_STREQ(phi->ParamUnitGet(1), "deg");
    EXPECT_STREQ(phi->ParamUnitGet(3), "deg");
    EXPECT_STREQ(phi->ParamUnitGet(4), "");
    // The decoder gets the same bytes as the record holds from offset 10 on, so both ways of
    // reading the mode have to agree.
    const uint8_t device[3] = {c.quantity, c.b11, c.b12};
    EXPECT_EQ(PhaseInputModeDecode(device, 3), c.mode);
  }
}

TEST(Kinds613Phase, SelectedInputAndDecoderLimits) {
  CRaw613 raw('E', 36);
  raw.Commit();
  auto mea = Make(raw.record, 7);
  auto* phi = static_cast<CRVXMea_D613_PHI*>(mea.get());
  // Without an application object the object's own selected item chooses the input.
  EXPECT_EQ(phi->PhaseParamGet(), 1);
  EXPECT_EQ(phi->RMSParamGet(), 0);
  phi->selectedItem = 1;
  EXPECT_EQ(phi->PhaseParamGet(), 3);
  EXPECT_EQ(phi->RMSParamGet(), 2);
  // With the pane's kind object found, its selected item decides, whatever the asking object holds.
  static CRVXMea* paneKind = nullptr;
  // The finder replaces the lookup of the pane's object for the whole process. The lambda captures
  // nothing and can read paneKind only because that variable is static.
  auto previous = PaneKindFinderSet([]() { return paneKind; });
  auto pane = Make(raw.record, 7);
  paneKind = pane.get();
  pane->selectedItem = 0;
  EXPECT_EQ(phi->PhaseParamGet(), 1);
  EXPECT_EQ(phi->RMSParamGet(), 0);
  // The two objects now hold opposite items, so the answer shows which of them was asked.
  pane->selectedItem = 1;
  phi->selectedItem = 0;
  EXPECT_EQ(phi->PhaseParamGet(), 3);
  EXPECT_EQ(phi->RMSParamGet(), 2);
  paneKind = phi;  // the pane's object may be the asking one
  EXPECT_EQ(phi->PhaseParamGet(), 1);
  paneKind = nullptr;  // no object in the pane: the own item
  phi->selectedItem = 1;
  EXPECT_EQ(phi->PhaseParamGet(), 3);
  // Puts the former finder back, so that tests run later in the same process do not get their
  // answer from this one.
  PaneKindFinderSet(previous);

  const uint8_t one[3] = {1, 0x82, 0x81};
  EXPECT_EQ(PhaseInputModeDecode(one, 3), 2);
  // With quantity 1 the flag byte is the second byte, so two bytes are enough. Any other quantity
  // needs the third byte, which is why the same length gives 0 for the second array.
  EXPECT_EQ(PhaseInputModeDecode(one, 2), 2);
  EXPECT_EQ(PhaseInputModeDecode(one, 1), 0);  // the flag byte is not there
  const uint8_t other[3] = {0, 0x82, 0x81};
  EXPECT_EQ(PhaseInputModeDecode(other, 3), 1);
  EXPECT_EQ(PhaseInputModeDecode(other, 2), 0);
  EXPECT_EQ(PhaseInputModeDecode(nullptr, 3), 0);
  EXPECT_EQ(PhaseInputModeDecode(other, 0), 0);
}

// --- Cut records ---

// Every cut of a record of each kind: the values whose bytes lie inside the cut read as in the whole
// record, the others 0.0; the kind's own operations stay inside the bytes.
TEST(Kinds613, CutRecordsReadZero) {
  struct {
    const char* what;
    char kind;
    int32_t type;
    size_t size;
  } kinds[] = {{"overall", 'A', 1, 29},    {"V/D", 'A', 3, 29},   {"bearing", 'B', 11, 31},
               {"kurtosis", 'B', 13, 35},  {"speed", 'F', 6, 15}, {"temperature", 'G', 5, 14},
               {"cavitation", 'H', 10, 14}};
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.what);
    CRaw613 raw(k.kind, k.size);
    // Gives every byte a different value from 0x49 up to at most 0x61. The floats made of them are
    // finite, differ from each other and are not zero, so a value read from a wrong place or
    // wrongly kept after a cut cannot pass.
    for (size_t at = 10; at < k.size; ++at) raw.U8(at, static_cast<uint8_t>(0x3F + at));
    raw.Commit();
    auto whole = Make(raw.record, k.type);
    std::vector<double> full;
    // The expected values come from the uncut record through the same call, so conversions such as
    // the speed factor are included on both sides.
    for (int32_t i = 0; i < whole->paramCount; ++i) full.push_back(whole->ParamValueGet(i, 0, nullptr));
    whole.reset();
    for (size_t n = 0; n <= k.size; ++n) {
      raw.Truncate(n);
      auto mea = Make(raw.record, k.type);
      for (int32_t i = 0; i < mea->paramCount; ++i) {
        // A row counts as present only when all four bytes of its float are inside the cut: for
        // speed at offset 11 that means at least 15 bytes.
        const size_t end = mea->params[i].offset + 4;
        EXPECT_EQ(mea->ParamValueGet(i, 0, nullptr), end <= n ? full[static_cast<size_t>(i)] : 0.0)
            << "row " << i << " cut " << n;
        // These results are not compared. The text and an element index far beyond the record just
        // have to be handled without reading outside the bytes.
        mea->ParamTextGet(i);
        mea->ParamValueGet(i, 1000000, nullptr);
      }
    }
  }
}

TEST(Kinds613Spectrum, CutAndDamagedSpectra) {
  // 400 lines promised by the lines code, 10 present: the missing lines read 0.0.
  CRaw613 raw('M', 27 + 4 * 10);
  SpectrumBuild(raw, {4, 3, 0, 0, 0, 0}, 10);
  auto mea = Make(raw.record, 8);
  auto* fft = static_cast<CRVXMea_D613_FFT*>(mea.get());
  // Lines code 3 promises 800 lines, 400 for each channel. Channel 1 would begin at element 400,
  // and since only ten elements exist, it reads as zero throughout.
  ASSERT_EQ(fft->LineCountGet(), 400);
  for (int32_t i = 0; i < 400; ++i) {
    EXPECT_EQ(fft->LineAmplitudeGet(i, 0), i < 10 ? 0.5 + i : 0.0) << i;
    EXPECT_EQ(fft->LineAmplitudeGet(i, 1), 0.0) << i;
  }
  EXPECT_EQ(fft->LineAmplitudeGet(-1, 0), 0.0);
  EXPECT_EQ(fft->LocalMaximaFind(), 1);  // the fall behind line 9
  EXPECT_EQ(fft->LocalMaximumGet(0, 0)->amplitude, 9.5);

  // Every cut of a whole one-channel record: lines inside the cut as recorded, the rest 0.0, and the
  // settings read 0 once their byte is cut away.
  CRaw613 whole('C', 27 + 4 * 100);
  SpectrumBuild(whole, {1, 0, 0, 1, 2, 30}, 100);
  for (size_t n = 0; n <= whole.bytes.size(); ++n) {
    // The lengths rise from 0, so each cut has to be taken from the complete bytes and not from
    // the cut before it.
    whole.Truncate(n);
    auto cut = Make(whole.record, 8);
    auto* f = static_cast<CRVXMea_D613_FFT*>(cut.get());
    EXPECT_EQ(f->LineCountGet(), 100) << n;  // a cut lines code reads 0: 100 lines
    for (int32_t i = 0; i < 100; ++i) {
      const bool inside = 27 + 4 * static_cast<size_t>(i + 1) <= n;
      ASSERT_EQ(f->LineAmplitudeGet(i, 0), inside ? 0.5 + i : 0.0) << "line " << i << " cut " << n;
      f->LineFrequencyGet(i);
    }
    // From here on the calls are made for their own sake: texts, names and searches have to run
    // through on settings that are partly or wholly missing.
    for (int32_t r = 0; r < f->paramCount; ++r) f->ParamTextGet(r);
    f->AmplitudeNameGet();
    f->LocalMaximaFind();
    f->LineNearestGet(50.0);
  }
}

TEST(Kinds613Phase, CutPhaseRecords) {
  CRaw613 raw('E', 36);
  raw.U8(10, 0);
  raw.U8(12, 0x92);
  raw.U8(13, 0x04);
  raw.F32(20, 3.0f);
  raw.F32(24, 4.0f);
  raw.F32(28, -6.0f);
  raw.F32(32, 8.0f);
  for (size_t n = 0; n <= 36; ++n) {
    raw.Truncate(n);
    auto mea = Make(raw.record, 7);
    auto* phi = static_cast<CRVXMea_D613_PHI*>(mea.get());
    // Each part appears once its four bytes are complete, at 24, 28, 32 and 36 bytes. The lengths
    // stay whole numbers, up to 5 and 10, so the amplitudes can be compared exactly.
    const double reA = n >= 24 ? 3 : 0, imA = n >= 28 ? 4 : 0, reB = n >= 32 ? -6 : 0, imB = n >= 36 ? 8 : 0;
    EXPECT_EQ(phi->ParamValueGet(0, 0, nullptr), std::hypot(reA, imA)) << n;
    EXPECT_EQ(phi->ParamValueGet(2, 0, nullptr), std::hypot(reB, imB)) << n;
    EXPECT_EQ(phi->InputModeGet(), n > 12 ? 2 : 0) << n;
    // With 14 bytes or more the order byte gives 4. At 13 the flag byte still asks for it but it
    // reads as 0. Between 1 and 12 the flag byte itself reads as 0, so bit 4 is clear and the
    // order is 2. An empty record gives 0.
    EXPECT_EQ(phi->HarmonicOrderGet(), n > 13 ? 4 : (n > 12 ? 0 : (n > 0 ? 2 : 0))) << n;
    for (int32_t i = 0; i < 6; ++i) {
      phi->ParamNameGet(i);
      phi->ParamUnitGet(i);
      phi->ParamTextGet(i);
    }
  }
}

}  // namespace
