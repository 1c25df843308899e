/*
 * Writes measurement records byte by byte, turns them into kind objects through
 * CRVXMea::MeaCreateD724 and compares what the objects report with values worked out here. The put
 * helpers return the value as the record holds it after encoding, and expectations are built from
 * that value, so rounding in the device formats does not enter the comparison. An object keeps a
 * pointer to its record and reads it on each call, which lets a test change a byte and ask the
 * same object again. The record therefore has to outlive the object. The last test walks the kinds
 * through shortened records, where reads past the end must give zero.
 */
#include "domain/kinds/kinds724.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "domain/kinds/kindcheck_testutil.h"
#include "domain/kinds/meaencode_testutil.h"

using namespace meatest;

namespace {

constexpr double kPiExact = 3.14159265358979323846;

// Creates an object the way callers do and takes ownership of what the factory left in the slot.
// The return code is dropped: a refused record leaves the slot null, so callers assert on the
// pointer before using it. The record is declared ahead of the result in the tests because the
// object refers to it.
std::unique_ptr<CRVXMea> Make(CMeaRecord& record, int32_t type) {
  CRVXMea* slot = nullptr;
  CRVXMea::MeaCreateD724(&record, &slot, type);
  return std::unique_ptr<CRVXMea>(slot);
}

// --- Factory ---

TEST(Kinds724, FactoryChoosesTheClassByFamilyDeviceKindAndType) {
  // The expected outcome is named by an enum because the cases differ in C++ class, which a table
  // cannot hold directly; the switch below turns each name into a cast.
  enum { kNone, kTot, kTot3, kPhi, kSpd, kBal1, kBal2, kFft, kFft3, kBrg };
  // Each accepted combination has close neighbours that must be refused. Overall vibration takes
  // types 0, 1 and 2 but not 3, phase takes 7 but not 8, and family 5 has no phase, speed or
  // bearing kind. Families 1, 4 and 6 are refused even with a valid device kind.
  struct {
    uint16_t family, kind;
    int32_t type;
    int expected;
  } const cases[] = {
      {0, 1, 0, kTot},   {3, 1, 1, kTot},   {0, 1, 2, kTot},  {5, 1, 1, kTot3},  {0, 1, 3, kNone},
      {0, 4, 7, kPhi},   {5, 4, 7, kNone},  {0, 4, 8, kNone}, {3, 5, 6, kSpd},   {5, 5, 6, kNone},
      {0, 6, 9, kBal1},  {5, 6, 9, kBal1},  {0, 6, 8, kNone}, {3, 7, 9, kBal2},  {5, 7, 9, kBal2},
      {0, 8, 8, kFft},   {3, 8, 8, kFft},   {5, 8, 8, kFft3}, {0, 8, 15, kNone}, {0, 9, 4, kBrg},
      {5, 9, 4, kNone},  {0, 9, 12, kNone}, {0, 0, 0, kNone}, {0, 2, 0, kNone},  {0, 3, 0, kNone},
      {0, 10, 0, kNone}, {1, 1, 0, kNone},  {4, 1, 0, kNone}, {6, 8, 8, kNone},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.family << "/" << c.kind << "/" << c.type);
    CMeaRecord record;
    RecordInit(record, c.family, c.kind, 200);
    CRVXMea* slot = nullptr;
    // The factory is called directly here, not through Make, because the return code is under test
    // together with the slot.
    int32_t result = CRVXMea::MeaCreateD724(&record, &slot, c.type);
    // Ownership is taken before the first check, so the object is freed even when a failed
    // assertion leaves the test early.
    std::unique_ptr<CRVXMea> made(slot);
    EXPECT_EQ(result, c.expected == kNone ? kMeaNotCreated : kMeaCreated);
    if (c.expected == kNone) {
      EXPECT_EQ(slot, nullptr);
      continue;
    }
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->meaType, c.type);
    EXPECT_EQ(slot->record, &record);
    // The class and the row count are checked together. The cast alone would accept the right
    // class built with the wrong row table, such as a one-plane balancing object with 38 rows.
    bool right = false;
    switch (c.expected) {
      case kTot:
        right = dynamic_cast<CRVXMea_D724_TOT*>(slot) && slot->paramCount == 11;
        break;
      case kTot3:
        right = dynamic_cast<CRVXMea_D724_3_TOT*>(slot) && slot->paramCount == 2;
        break;
      case kPhi:
        right = dynamic_cast<CRVXMea_D724_PHI*>(slot) && slot->paramCount == 16;
        break;
      case kSpd:
        right = dynamic_cast<CRVXMea_D724_SPD*>(slot) && slot->paramCount == 3;
        break;
      case kBal1:
        right = dynamic_cast<CRVXMea_D724_BAL1*>(slot) && slot->paramCount == 15;
        break;
      case kBal2:
        right = dynamic_cast<CRVXMea_D724_BAL2*>(slot) && slot->paramCount == 38;
        break;
      case kFft:
        right = dynamic_cast<CRVXMea_D724_FFT*>(slot) && slot->paramCount == 19;
        break;
      case kFft3:
        right = dynamic_cast<CRVXMea_D724_3_FFT*>(slot) && slot->paramCount == 5;
        break;
      case kBrg:
        right = dynamic_cast<CRVXMea_D724_BRG*>(slot) && slot->paramCount == 8;
        break;
    }
    EXPECT_TRUE(right);
  }
  CRVXMea* slot = nullptr;
  // A null record must be refused before anything in it is read.
  EXPECT_EQ(CRVXMea::MeaCreateD724(nullptr, &slot, 0), kMeaNotCreated);
}

// --- Overall vibration ---

struct structTotRecord {
  // An overall record of 38 bytes: six single bytes from 15, four 4-byte floats at 21, 25, 29 and
  // 33, and a closing byte at 37. The quantity code is the second of the six, at byte 16. The
  // double members keep the encoded values for the expectations.
  CMeaRecord record;
  double range, rms, pk, pp;
  explicit structTotRecord(uint8_t avx) {
    RecordInit(record, 0, kKind724Total, 38);
    record.date = {2019, 11, 30};
    record.time.hour = 17;
    record.time.minute = 5;
    record.time.second = 9;
    uint8_t* b = record.raw.data;
    const uint8_t bytes[6] = {1, avx, 3, 2, 5, 6};
    std::memcpy(b + 15, bytes, 6);
    range = DeviceFloatPut(b + 21, 25.0);
    rms = DeviceFloatPut(b + 25, 0.0045);
    pk = DeviceFloatPut(b + 29, 0.00636);
    pp = DeviceFloatPut(b + 33, 0.0127);
    b[37] = 1;
  }
};

TEST(Kinds724, OverallVibrationRowsByQuantity) {
  // Stored RMS is 0.0045 in SI units, so code 20 shows 4.500 mm/s and code 30 shows 4 500.000 um,
  // with a space between the thousands. Code 99 is unknown and must leave the value unscaled and
  // without a unit.
  struct {
    uint8_t avx;
    const char* unit;
    double factor;
    const char* rmsText;
  } const cases[] = {{20, "mm/s", 1e3, "4.500"},
                     {10, "m/s2", 1.0, "0.004"},
                     {30, "um", 1e6, "4 500.000"},
                     {99, "", 1.0, "0.004"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.avx));
    structTotRecord r(c.avx);
    // The requested type stays velocity while the unit changes from case to case, so the unit has
    // to come from the record and not from the type.
    auto mea = Make(r.record, kMeaTypeVelocity);
    ASSERT_TRUE(mea);
    const double k = c.factor;
    // The factor applies to the single-byte rows as well as the floats. With code 20 the State
    // byte 1 reads 1000 and the quantity byte itself reads 20000, both labelled mm/s.
    RowsCheck(*mea, {
                        {"State", c.unit, 1 * k, 0, nullptr},
                        {"AVX", c.unit, c.avx * k, 0, nullptr},
                        {"Filter", c.unit, 3 * k, 0, nullptr},
                        {"Input", c.unit, 2 * k, 0, nullptr},
                        {"Sensor", c.unit, 5 * k, 0, nullptr},
                        {"GainSetMethod", c.unit, 6 * k, 0, nullptr},
                        {"Range", c.unit, r.range * k, 0, nullptr},
                        {"RMS", c.unit, r.rms * k, 7, c.rmsText},
                        {"P-K", c.unit, r.pk * k, 7, nullptr},
                        {"P-P", c.unit, r.pp * k, 7, nullptr},
                        {"Over", c.unit, 1 * k, 0, nullptr},
                    });
    // The expected rows stand in the order RMS, P-K, P-P, average, single value; -1 means that the
    // kind has no such row.
    ValueKindsCheck(*mea, {7, 8, 9, -1, -1});
    EXPECT_NEAR(r.rms, 0.0045, 1e-9);
    // The date and time of the record header.
    EXPECT_EQ(mea->DateGet(nullptr)->year, 2019);
    EXPECT_EQ(mea->DateGet(nullptr)->day, 30);
    EXPECT_EQ(mea->TimeGet(nullptr)->minute, 5);
  }
}

TEST(Kinds724, Version3OverallVibrationByQuantityBits) {
  // Only bits 0 and 2 of the byte count. 0x03 & 5 is 1 and gives velocity, 0x06 & 5 is 4 and gives
  // displacement, while 0x05 keeps both bits, matches no quantity and falls back to factor 1 with
  // no unit.
  struct {
    uint8_t byte2;
    const char* unit;
    double factor;
  } const cases[] = {{0x00, "m/s2", 1.0}, {0x01, "mm/s", 1e3}, {0x03, "mm/s", 1e3},
                     {0x04, "um", 1e6},   {0x06, "um", 1e6},   {0x05, "", 1.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.byte2));
    CMeaRecord record;
    RecordInit(record, eDeviceKind724V30, kKind724Total, 12);
    record.raw.data[2] = c.byte2;
    double rms = DeviceFloatPut(record.raw.data + 4, 0.0031);
    double pk = DeviceFloatPut(record.raw.data + 8, 0.0044);
    auto mea = Make(record, kMeaTypeAcceleration);
    ASSERT_TRUE(mea);
    RowsCheck(*mea,
              {{"RMS", c.unit, rms * c.factor, 7, nullptr}, {"P-K", c.unit, pk * c.factor, 7, nullptr}});
    ValueKindsCheck(*mea, {0, 1, -1, -1, -1});
  }
}

// --- Phase, speed, bearing ---

TEST(Kinds724, PhaseRowsInDisplayUnits) {
  // Pi must give 180 degrees and -1 radian must give -57.30. The negative case shows that the
  // angle keeps its sign: wrapping into 0 to 360 would give 302.70.
  for (double phase : {kPiExact, -1.0}) {
    SCOPED_TRACE(phase);
    CMeaRecord record;
    RecordInit(record, 0, kKind724Phase, 52);
    uint8_t* b = record.raw.data;
    // Rows 0 to 7 are the bytes 15 to 22, filled with 1 to 8 so that a row reading its neighbour's
    // byte shows up.
    for (int k = 0; k < 8; ++k) b[15 + k] = static_cast<uint8_t>(k + 1);
    double rms = DeviceFloatPut(b + 23, 0.002);
    double phi = DeviceFloatPut(b + 27, phase);
    double speed = DeviceFloatPut(b + 31, 24.5);
    double r11 = DeviceFloatPut(b + 35, 1.5);
    double r12 = DeviceFloatPut(b + 39, 2.5);
    b[43] = 7;
    double r14 = DeviceFloatPut(b + 44, 3.25);
    double harm = DeviceFloatPut(b + 48, 2.0);
    auto mea = Make(record, kMeaTypePhase);
    ASSERT_TRUE(mea);
    double degrees = phi * 180.0 / kPiExact;
    RowsCheck(*mea, {
                        {"", "", 1, 0, nullptr},
                        {"", "", 2, 0, nullptr},
                        {"", "", 3, 0, nullptr},
                        {"", "", 4, 0, nullptr},
                        {"", "", 5, 0, nullptr},
                        {"", "", 6, 0, nullptr},
                        {"", "", 7, 0, nullptr},
                        {"", "", 8, 0, nullptr},
                        {"RMS", "mm/s", rms * 1000.0, 3, "2.000"},
                        {"Phase", "deg", degrees, 3, phase > 0 ? "180.00" : "-57.30"},
                        {"Velocity", "Hz", speed, 3, "24.500"},
                        {"", "", r11, 0, nullptr},
                        {"", "", r12, 0, nullptr},
                        {"", "", 7, 0, nullptr},
                        {"", "", r14, 0, nullptr},
                        {"Harm.", "", harm, 3, "2.00"},
                    });
    EXPECT_NEAR(rms, 0.002, 1e-9);
    ValueKindsCheck(*mea, {-1, -1, -1, -1, -1});
    // The getters are called through the shared phase base class, as code that does not know the
    // model would call them. The row numbers they return must agree with the RMS and Phase rows
    // checked above.
    auto* phase724 = dynamic_cast<CRVXMeaVibrationPhase*>(mea.get());
    ASSERT_NE(phase724, nullptr);
    EXPECT_EQ(phase724->InputModeGet(), 0);
    EXPECT_EQ(phase724->PhaseParamGet(), 9);
    EXPECT_EQ(phase724->RMSParamGet(), 8);
    EXPECT_EQ(phase724->HarmonicOrderGet(), 0);
  }
}

TEST(Kinds724, SpeedAndBearingRows) {
  CMeaRecord speed;
  RecordInit(speed, 3, kKind724Speed, 21);
  // Both bytes are non-zero although rows 0 and 1 are expected to read 0.0. This proves that the
  // kind suppresses these rows rather than finding zeros in the record.
  speed.raw.data[15] = 1;
  speed.raw.data[16] = 4;
  DeviceFloatPut(speed.raw.data + 17, 24.5);
  auto spd = Make(speed, kMeaTypeSpeed);
  ASSERT_TRUE(spd);
  RowsCheck(*spd,
            {{"State", "", 0.0, 0, "0"}, {"Count", "", 0.0, 0, "0"}, {"RPM", "", 1470.0, 7, "1 470.0"}});
  ValueKindsCheck(*spd, {-1, -1, -1, -1, 2});

  CMeaRecord bearing;
  RecordInit(bearing, 0, kKind724Bearing, 28);
  uint8_t* b = bearing.raw.data;
  b[15] = 1, b[16] = 2, b[17] = 3, b[18] = 4;
  double r4 = DeviceFloatPut(b + 19, 0.75);
  // These rows are two-byte numbers with the whole part first and the fraction in 256ths: 192 /
  // 256 is 0.75 and 64 / 256 is 0.25. Their texts carry no decimals, so 32.75 prints as 33.
  b[23] = 32, b[24] = 192;  // 32.75 dB
  b[25] = 45, b[26] = 64;   // 45.25 dB
  b[27] = 9;
  auto brg = Make(bearing, kMeaTypeBearing724);
  ASSERT_TRUE(brg);
  RowsCheck(*brg, {{"", "", 1, 0, nullptr},
                   {"", "", 2, 0, nullptr},
                   {"", "", 3, 0, nullptr},
                   {"", "", 4, 0, nullptr},
                   {"", "", r4, 0, nullptr},
                   {"AVG", "dB", 32.75, 7, "33"},
                   {"P-K", "dB", 45.25, 7, "45"},
                   {"", "", 9, 0, nullptr}});
  ValueKindsCheck(*brg, {-1, 6, -1, 5, -1});
}

// --- Spectra ---

struct structFftRecord {
  // A spectrum record of families 0 and 3: a 52-byte head followed by 3 bytes for each line. The
  // fields the tests vary are the quantity at byte 26, the line count at 28, the zoom line at 36
  // and the zoom code at 38. Amplitudes run from 0.001 to 0.007 and repeat, so adjacent lines
  // differ and a read that is off by one line fails.
  CMeaRecord record;
  double fres, zakres;
  std::vector<double> lines;
  structFftRecord(uint8_t zoomCode, uint16_t zoomLine, uint16_t count, uint8_t avx = 20) {
    RecordInit(record, 0, kKind724Spectrum, 52 + 3 * count);
    uint8_t* b = record.raw.data;
    U16BEPut(b + 15, 4);
    zakres = DeviceFloatPut(b + 17, 400.0);
    fres = DeviceFloatPut(b + 21, 2.0);
    b[25] = 1;
    b[26] = avx;
    b[27] = 2;
    U16BEPut(b + 28, count);
    b[30] = 30;  // 400 Hz
    b[31] = 20;  // 400 lines
    b[32] = 3, b[33] = 4, b[34] = 1, b[35] = 8;
    U16BEPut(b + 36, zoomLine);
    b[38] = zoomCode;
    b[39] = 2;
    U16BEPut(b + 40, 3);
    for (int32_t i = 0; i < count; ++i)
      lines.push_back(DeviceFloatShortPut(b + 52 + 3 * i, 0.001 * (i % 7 + 1)));
  }
};

TEST(Kinds724, SpectrumRowsAndTexts) {
  structFftRecord r(20, 100, 16);
  auto mea = Make(r.record, kMeaTypeFFT);
  ASSERT_TRUE(mea);
  // Some rows have a text that differs from their value. Zoom line keeps the value 100 but prints
  // 200, which is 100 times the 2 Hz resolution. Row 18 shows the first line unscaled; the
  // quantity factor is applied in LineAmplitudeGet only.
  RowsCheck(*mea, {
                      {"FAVReq", "", 4, 0, "4"},        {"Zakres", "", r.zakres, 0, "400"},
                      {"FRes", "", 2.0, 0, "2.000"},    {"Sensor", "", 1, 0, nullptr},
                      {"v", "mm/s", 20, 0, nullptr},    {"Input", "", 2, 0, nullptr},
                      {"Length", "", 16, 0, "16"},      {"Range", "Hz", 30, 3, "400"},
                      {"Lines", "", 20, 3, "400"},      {"Fav", "", 3, 0, nullptr},
                      {"Ovl", "", 4, 0, nullptr},       {"Win", "", 1, 0, nullptr},
                      {"TCnt", "", 8, 0, nullptr},      {"Zoom line", "", 100, 3, "200"},
                      {"Zoom scale", "", 20, 3, "1:2"}, {"DSPState", "", 2, 0, nullptr},
                      {"FAVDone", "", 3, 0, nullptr},   {"", "", 0.0, 0, "0"},
                      {"", "", r.lines[0], 0, nullptr},
                  });
  ValueKindsCheck(*mea, {-1, -1, -1, -1, -1});
  auto* fft = dynamic_cast<CRVXMea_D724_FFT*>(mea.get());
  ASSERT_NE(fft, nullptr);
  EXPECT_STREQ(fft->AmplitudeNameGet(), "v");
  EXPECT_STREQ(fft->AmplitudeUnitGet(), "mm/s");
  EXPECT_EQ(fft->channelCount, 1);

  // Code texts, and unknown codes falling back to the number.
  struct {
    int32_t row;
    uint8_t code;
    const char* text;
  } const codes[] = {{7, 10, "100"},   {7, 35, "800"},    {7, 45, "1 600"},  {7, 55, "3 200"},
                     {7, 65, "6 400"}, {7, 70, "12 800"}, {7, 75, "25 600"}, {7, 33, "33"},
                     {8, 5, "100"},    {8, 10, "200"},    {8, 30, "800"},    {8, 40, "1 600"},
                     {8, 41, "41"},    {14, 10, "1:1"},   {14, 40, "1:8"},   {14, 50, "1:16"},
                     {14, 60, "1:32"}, {14, 0, "0"},      {14, 25, "25"},    {14, 70, "70"}};
  // Maps a row to the raw byte holding its code. Only the entries for rows 7, 8 and 14 are filled
  // in; a new case for another row needs its offset here, or it would overwrite byte 0.
  const int32_t at[19] = {0, 0, 0, 0, 0, 0, 0, 30, 31, 0, 0, 0, 0, 0, 38};
  for (const auto& c : codes) {
    // The record changes under the living object, so a text decoded once at creation and kept
    // would fail here.
    r.record.raw.data[at[c.row]] = c.code;
    EXPECT_STREQ(mea->ParamTextGet(c.row), c.text) << c.row << " " << int(c.code);
  }
  // Names and units of the quantity row by code.
  const struct {
    uint8_t avx;
    const char *name, *unit;
  } q[] = {{10, "a", "m/s2"}, {20, "v", "mm/s"}, {30, "d", "um"}, {40, "", ""}};
  for (const auto& c : q) {
    r.record.raw.data[26] = c.avx;
    EXPECT_STREQ(mea->ParamNameGet(4), c.name);
    EXPECT_STREQ(mea->ParamUnitGet(4), c.unit);
    EXPECT_STREQ(fft->AmplitudeNameGet(), c.name);
  }
}

TEST(Kinds724, SpectrumLineFrequenciesInClosedForm) {
  const uint16_t count = 16;
  const uint16_t zoomLine = 100;
  // The last three codes are unknown: the zoom factor must be reported as 0, yet the frequencies
  // must come out as if it were 1.
  struct {
    uint8_t code;
    int32_t z;
  } const zooms[] = {{10, 1}, {20, 2}, {30, 4}, {40, 8}, {50, 16}, {60, 32}, {0, 0}, {15, 0}, {255, 0}};
  for (const auto& c : zooms) {
    SCOPED_TRACE(int(c.code));
    structFftRecord r(c.code, zoomLine, count);
    auto mea = Make(r.record, kMeaTypeFFT);
    auto* fft = dynamic_cast<CRVXMeaFourierTransform*>(mea.get());
    ASSERT_NE(fft, nullptr);
    EXPECT_EQ(fft->ZoomFactorGet(), c.z);
    EXPECT_EQ(fft->LineCountGet(), count);
    for (int32_t i = 0; i < count; ++i) {
      double f = fft->LineFrequencyGet(i);
      // Dividing by an unknown zoom factor of 0 would give an infinite frequency, so this is
      // asserted before the value is compared.
      ASSERT_TRUE(std::isfinite(f));
      if (c.z <= 1) {
        // Unzoomed (and an unknown zoom code): line i at (i + 1) resolutions.
        EXPECT_DOUBLE_EQ(f, 2.0 * (i + 1));
      } else {
        // A band of 16 lines spaced 2 / z Hz whose line L/2 - 1 lies on the zoom line (100 x 2 Hz).
        EXPECT_NEAR(f, 2.0 * zoomLine + (i - (count / 2 - 1)) * 2.0 / c.z, 1e-9);
      }
    }
  }
  // The worked case: zoom 1:2, resolution 2 Hz, zoom line 100, 400 lines: line 0 at 1.0 Hz.
  structFftRecord big(20, 100, 400);
  auto mea = Make(big.record, kMeaTypeFFT);
  auto* fft = dynamic_cast<CRVXMeaFourierTransform*>(mea.get());
  // With 400 lines the offset term vanishes, since 100 - 400 / (2 x 2) is 0, and the band runs
  // from 1 to 400 Hz in steps of 1 Hz.
  EXPECT_DOUBLE_EQ(fft->LineFrequencyGet(0), 1.0);
  EXPECT_DOUBLE_EQ(fft->LineFrequencyGet(199), 200.0);
  EXPECT_DOUBLE_EQ(fft->LineFrequencyGet(399), 400.0);
}

TEST(Kinds724, SpectrumAmplitudesAreScaledAndMasked) {
  structFftRecord r(10, 0, 16);
  auto mea = Make(r.record, kMeaTypeFFT);
  auto* fft = dynamic_cast<CRVXMeaFourierTransform*>(mea.get());
  ASSERT_NE(fft, nullptr);
  for (int32_t i = 0; i < 16; ++i) EXPECT_DOUBLE_EQ(fft->LineAmplitudeGet(i, 0), r.lines[i] * 1000.0);
  EXPECT_NEAR(r.lines[3], 0.004, 1e-6);
  // Lines past the record's count read 0.0.
  EXPECT_EQ(fft->LineAmplitudeGet(16, 0), 0.0);
  EXPECT_EQ(fft->LineAmplitudeGet(-1, 0), 0.0);
  // A mask line at 10 Hz, band 2 Hz: lines 4 and 5 (10 and 12 Hz)... only 9..11 Hz are hidden.
  fft->maskList.reset(new CFFTMask);
  CFFTMask::CLine* line = fft->maskList->LineInsert(-1);
  ASSERT_NE(line, nullptr);
  line->frequency = 10.0;
  line->flags = kFFTLineActive;
  fft->maskTolerance = 2.0;
  fft->maskFlags = kMaskEnabled;
  for (int32_t i = 0; i < 16; ++i) {
    double expected = (i == 4) ? 0.0 : r.lines[i] * 1000.0;
    // Channel 1 is asked for although the kind has a single channel, because the argument must
    // make no difference.
    EXPECT_DOUBLE_EQ(fft->LineAmplitudeGet(i, 1), expected) << i;
  }
  // Displacement: um.
  r.record.raw.data[26] = 30;
  fft->maskFlags = 0;
  EXPECT_DOUBLE_EQ(fft->LineAmplitudeGet(0, 0), r.lines[0] * 1e6);
  r.record.raw.data[26] = 10;
  EXPECT_DOUBLE_EQ(fft->LineAmplitudeGet(0, 0), r.lines[0]);
}

TEST(Kinds724, Version3SpectrumRowsLinesAndTexts) {
  CMeaRecord record;
  // The version-3 spectrum has a 71-byte head before its 3-byte lines, with the resolution at byte
  // 40, the count at 47 and the two codes at 49 and 50. Byte 2 selects the quantity.
  RecordInit(record, eDeviceKind724V30, kKind724Spectrum, 71 + 3 * 8);
  uint8_t* b = record.raw.data;
  b[2] = 1;
  double fres = DeviceFloatPut(b + 40, 1.25);
  U16BEPut(b + 47, 8);
  b[49] = 40;
  b[50] = 10;
  std::vector<double> lines;
  for (int32_t i = 0; i < 8; ++i) lines.push_back(DeviceFloatShortPut(b + 71 + 3 * i, 0.0005 * (i + 1)));
  auto mea = Make(record, kMeaTypeFFT);
  ASSERT_TRUE(mea);
  RowsCheck(*mea, {{"Length", "", 8, 0, "8"},
                   {"FRes", "", fres, 0, "1.250"},
                   {"", "", lines[0], 0, nullptr},
                   {"Range", "Hz", 40, 3, "1 000"},
                   {"Lines", "", 10, 3, "63"}});
  auto* fft = dynamic_cast<CRVXMeaFourierTransform*>(mea.get());
  ASSERT_NE(fft, nullptr);
  EXPECT_EQ(fft->ZoomFactorGet(), 1);
  EXPECT_EQ(fft->LineCountGet(), 8);
  for (int32_t i = 0; i < 8; ++i) {
    EXPECT_DOUBLE_EQ(fft->LineFrequencyGet(i), 1.25 * (i + 1));
    EXPECT_DOUBLE_EQ(fft->LineAmplitudeGet(i, 0), lines[i] * 1000.0);
  }
  EXPECT_STREQ(fft->AmplitudeNameGet(), "v");
  EXPECT_STREQ(fft->AmplitudeUnitGet(), "mm/s");
  // This layout has code tables of its own. Lines code 40 reads 500 here but 1 600 in the other
  // layout, and code 60 is known for the range yet unknown for the line count, where the number
  // itself is printed.
  const struct {
    int32_t row;
    uint8_t code;
    const char* text;
  } codes[] = {{3, 10, "100"},   {3, 20, "200"},   {3, 30, "400"}, {3, 50, "2 000"},
               {3, 60, "4 000"}, {3, 70, "70"},    {4, 20, "125"}, {4, 30, "250"},
               {4, 40, "500"},   {4, 50, "1 000"}, {4, 60, "60"}};
  for (const auto& c : codes) {
    b[c.row == 3 ? 49 : 50] = c.code;
    EXPECT_STREQ(mea->ParamTextGet(c.row), c.text) << c.row << " " << int(c.code);
  }
  // 0xF0 has neither of the two quantity bits set, so it counts as acceleration.
  const struct {
    uint8_t bits;
    const char *name, *unit;
  } q[] = {{0, "a", "m/s2"}, {4, "d", "um"}, {5, "", ""}, {0xF0, "a", "m/s2"}};
  for (const auto& c : q) {
    b[2] = c.bits;
    EXPECT_STREQ(fft->AmplitudeNameGet(), c.name);
    EXPECT_STREQ(fft->AmplitudeUnitGet(), c.unit);
  }
}

// --- Balancing rows (the computations are tested with the balancing) ---

// Fills a balancing block: every state byte its row number, values and angles from a formula; returns
// the encoded value of every row (SI, as stored).
std::vector<double> BalancingBlockFill(CMeaRecord& record, const CRVXMea::structParam* rows, int32_t count,
                                       int32_t shift) {
  // The offsets come from the object's own row table plus the shift, so the caller must pass the
  // shift of the record's layout. Even rows get negative values and odd rows positive ones,
  // growing by row: row 4 holds -0.005 and row 5 holds 0.006. Each row thus has a value of its
  // own.
  std::vector<double> stored;
  for (int32_t i = 0; i < count; ++i) {
    uint8_t* at = record.raw.data + rows[i].offset + shift;
    if (rows[i].dataType == eValueTypeUInt8) {
      *at = static_cast<uint8_t>(i);
      stored.push_back(i);
    } else {
      stored.push_back(DeviceFloatPut(at, 0.001 * (i + 1) * (i % 2 ? 1 : -1)));
    }
  }
  return stored;
}

TEST(Kinds724, BalancingRowsOfBothLayoutsSideBySide) {
  struct {
    uint16_t kind;
    int32_t rows;
  } const kinds[] = {{kKind724Balancing1, 15}, {kKind724Balancing2, 38}};
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.kind);
    // Objects of both layouts live at the same time; each reads its own offsets.
    CMeaRecord r0, r5;
    RecordInit(r0, eDeviceKind724V41, k.kind, 140);
    RecordInit(r5, eDeviceKind724V30, k.kind, 160);
    auto a = Make(r0, kMeaTypeBalancing);
    auto b = Make(r5, kMeaTypeBalancing);
    ASSERT_TRUE(a && b);
    ASSERT_EQ(a->paramCount, k.rows);
    // Both objects share one row table, so the shift has to live in the object. Adding it to the
    // table would move the rows of the other layout too.
    EXPECT_EQ(a->params, b->params);
    std::vector<double> s0 = BalancingBlockFill(r0, a->params, k.rows, 0);
    std::vector<double> s5 = BalancingBlockFill(r5, b->params, k.rows, 19);
    auto c = Make(r0, kMeaTypeBalancing);  // made after the version-3 object
    for (CRVXMea* mea : {a.get(), b.get(), c.get()}) {
      const std::vector<double>& s = mea == b.get() ? s5 : s0;
      std::vector<structRowExpect> expect;
      for (int32_t i = 0; i < k.rows; ++i) {
        const char* name = mea->params[i].name.Get();
        std::string n = name;
        double scale = 1.0;
        const char* unit = "";
        // The order of these tests matters. "MassValue" also contains "Value", so testing the
        // shorter name first would expect masses in mm/s and multiplied by 1000.
        if (n.find("Angle") != std::string::npos) {
          scale = 180.0 / kPiExact;
          unit = "deg";
        } else if (n.find("MassValue") != std::string::npos) {
          unit = "g";
        } else if (n.find("Value") != std::string::npos) {
          scale = 1000.0;
          unit = "mm/s";
        } else if (n.find("Speed") != std::string::npos) {
          unit = "Hz";
        }
        expect.push_back({name, unit, s[i] * scale, 0, nullptr});
      }
      RowsCheck(*mea, expect);
    }
    // The first row of the block lies at 15, or 34 in the version-3 layout.
    EXPECT_EQ(a->params[0].offset, 15u);
    EXPECT_EQ(b->offsetShift, 19);
    EXPECT_EQ(c->offsetShift, 0);
  }
}

TEST(Kinds724, BalancingRunsAndMasses) {
  CMeaRecord record;
  RecordInit(record, eDeviceKind724V43, kKind724Balancing2, 140);
  auto mea = Make(record, kMeaTypeBalancing);
  auto* bal = dynamic_cast<CRVXMeaBalancing*>(mea.get());
  ASSERT_NE(bal, nullptr);
  std::vector<double> s = BalancingBlockFill(record, mea->params, 38, 0);
  EXPECT_EQ(bal->PlaneCountGet(), 2);
  EXPECT_EQ(bal->FinalRunLastGet(), 1);
  // The value row of each run; its angle and speed are the next two rows, so run 3 uses rows 19,
  // 20 and 21. The step is 4 except between runs 2 and 3, where the mass rows 16 and 17 of the
  // second plane lie in between.
  const int32_t first[8] = {4, 8, 12, 19, 23, 27, 31, 35};
  for (int32_t run = 0; run < 8; ++run) {
    const CRVXMea::structParam* row = nullptr;
    ValueNear(bal->RunValueGet(run, 0, &row), s[first[run]] * 1000.0);
    // The row handed out must be the entry of the object's table itself, not a copy, so the
    // addresses are compared.
    EXPECT_EQ(row, &mea->params[first[run]]);
    ValueNear(bal->RunValueGet(run, 1, &row), s[first[run] + 1] * 180.0 / kPiExact);
    ValueNear(bal->RunValueGet(run, 2, &row), s[first[run] + 2]);
    EXPECT_EQ(row->decimals, 3u);
  }
  // An unknown run or component reads 0.0, whereas an unknown mass component below gives -1.0.
  EXPECT_EQ(bal->RunValueGet(8, 0, nullptr), 0.0);
  EXPECT_EQ(bal->RunValueGet(0, 3, nullptr), 0.0);
  ValueNear(bal->MassGet(0, 0, nullptr), s[1]);
  ValueNear(bal->MassGet(1, 0, nullptr), s[2] * 180.0 / kPiExact);
  ValueNear(bal->MassGet(0, 1, nullptr), s[16]);
  // Plane 5 does not exist, and any plane other than 0 reads the second plane's rows.
  ValueNear(bal->MassGet(1, 5, nullptr), s[17] * 180.0 / kPiExact);
  EXPECT_EQ(bal->MassGet(2, 0, nullptr), -1.0);

  CMeaRecord one;
  RecordInit(one, eDeviceKind724V41, kKind724Balancing1, 63);
  auto mea1 = Make(one, kMeaTypeBalancing);
  auto* bal1 = dynamic_cast<CRVXMeaBalancing*>(mea1.get());
  ASSERT_NE(bal1, nullptr);
  std::vector<double> s1 = BalancingBlockFill(one, mea1->params, 15, 0);
  EXPECT_EQ(bal1->PlaneCountGet(), 1);
  EXPECT_EQ(bal1->FinalRunLastGet(), 1);
  for (int32_t run = 0; run < 3; ++run)
    ValueNear(bal1->RunValueGet(run, 0, nullptr), s1[4 + 4 * run] * 1000.0);
  EXPECT_EQ(bal1->RunValueGet(3, 0, nullptr), 0.0);
  EXPECT_EQ(bal1->RunValueGet(0, 3, nullptr), 0.0);
  EXPECT_EQ(bal1->RunValueGet(-1, 0, nullptr), 0.0);
  EXPECT_EQ(bal1->MassGet(2, 0, nullptr), -1.0);
  ValueNear(bal1->MassGet(0, 7, nullptr), s1[1]);
  EXPECT_EQ(bal1->prefixMask, kBalancingPrefixMask);
}

// --- Cut records ---

TEST(Kinds724, EveryKindReadsZeroPastTheEndOfACutRecord) {
  // Sizes are those of complete records: the version-3 balancing sizes 82 and 156 are 63 and 137
  // plus the shift of 19. The spectra hold 16 and 8 lines, so 20 and 10 elements reach past the
  // end even before anything is cut.
  struct {
    uint16_t family, kind;
    int32_t type, size, elements, shift;
  } const kinds[] = {
      {0, 1, 0, 38, 2, 0},   {5, 1, 1, 12, 2, 0},   {0, 4, 7, 52, 2, 0},  {0, 5, 6, 21, 2, 0},
      {0, 9, 4, 28, 2, 0},   {0, 6, 9, 63, 2, 0},   {5, 6, 9, 82, 2, 19}, {3, 7, 9, 137, 2, 0},
      {5, 7, 9, 156, 2, 19}, {0, 8, 8, 100, 20, 0}, {5, 8, 8, 95, 10, 0},
  };
  for (const auto& k : kinds) {
    SCOPED_TRACE(testing::Message() << k.family << "/" << k.kind);
    CMeaRecord record;
    RecordInit(record, k.family, k.kind, k.size);
    // The pattern wraps at 256 and is 0 only at byte 137 among these sizes, so zeros expected past
    // the end stand out from the stored data.
    for (int32_t i = 0; i < k.size; ++i) record.raw.data[i] = static_cast<uint8_t>(0x41 + i * 7);
    // Counts that promise far more than the record holds.
    if (k.kind == kKind724Spectrum) {
      U16BEPut(record.raw.data + (k.family == 5 ? 47 : 28), 60000);
      record.raw.data[38] = 20;
    }
    CutRecordSweep(
        record,
        [&](CMeaRecord* r) {
          CRVXMea* slot = nullptr;
          CRVXMea::MeaCreateD724(r, &slot, k.type);
          return slot;
        },
        k.elements, k.shift,
        [](CRVXMea& mea) {
          if (auto* fft = dynamic_cast<CRVXMeaFourierTransform*>(&mea)) {
            int32_t n = fft->LineCountGet();
            // The count may claim 60000 lines, so every 97th is probed, about 620 for each object.
            for (int32_t i = 0; i < n; i += 97) {
              double a = fft->LineAmplitudeGet(i, 0);
              // Line i ends at 52 + 3 (i + 1) in the layout of families 0 and 3. Version-3 lines
              // start later, at 71, so a line past this limit is past the end there as well, and
              // one condition serves both.
              if (52 + 3 * (i + 1) > mea.RawUsed()) {
                EXPECT_EQ(a, 0.0);
              }
              EXPECT_TRUE(std::isfinite(fft->LineFrequencyGet(i)));
            }
            // The results are ignored; the calls must merely cope with a record too short to hold
            // the quantity byte.
            fft->AmplitudeNameGet();
            fft->AmplitudeUnitGet();
          }
          if (auto* bal = dynamic_cast<CRVXMeaBalancing*>(&mea)) {
            // The array is left unset and all eight elements are checked afterwards, so
            // SolutionCompute has to fill each one, for one plane as well as two, even when its
            // input rows read zero.
            double result[8];
            EXPECT_EQ(bal->SolutionCompute(result), 1);
            for (double v : result) EXPECT_TRUE(std::isfinite(v));
            // Eight runs are asked of both balancing kinds, so the one-plane kind also receives
            // run numbers beyond its three.
            for (int32_t run = 0; run < 8; ++run) bal->RunValueGet(run, 0, nullptr);
            bal->MassGet(0, 1, nullptr);
          }
          // With no raw bytes left, each row must read exactly 0.0, whatever its type or factor.
          if (mea.RawUsed() == 0) {
            for (int32_t i = 0; i < mea.paramCount; ++i) EXPECT_EQ(mea.ParamValueGet(i, 0, nullptr), 0.0);
          }
        });
  }
}

}  // namespace
