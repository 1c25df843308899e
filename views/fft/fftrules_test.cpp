/*
 * Checks the rules behind a spectrum view with plain inputs and exact expected results, without a
 * window or a measured record. Settings go from stored bytes into structs, take their defaults and
 * go back to bytes; spectra come from a fake whose lines and amplitudes each test sets before it
 * asks for grids, sums, scales or tables. The remaining tests feed tables of cases to the
 * functions for axis steps, typed numbers, titles, bearing markers and caption places. The tests
 * share constants, reference tables and small helpers but no changing state, so they can run in
 * any order.
 */
#include "views/fft/fftrules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "foundation/base/number.h"
#include "views/common/diagramrules.h"

namespace {

// Declared ahead of the include below so that the reference tables can use it. The band test reads
// f1, f2 and sum; i0 and i1 take no part in its checks.
struct structReferenceBand {
  double f1;
  double f2;
  int32_t i0;
  int32_t i1;
  double sum;
};

#include "views/fft/fftrules_reference.inc"

// NaN compares unequal even to itself, so the tests check for the value it is replaced by, or use
// std::isnan, and do not compare with kNaN.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// A spectrum whose lines and amplitudes are given, for line counts and spacings no record produces.
class CSpectrumFake : public CRVXMeaFourierTransform {
 public:
  // The base class gets no record at all, so what a test asks of the spectrum has to come from the
  // overrides and the two vectors.
  CSpectrumFake() : CRVXMeaFourierTransform(nullptr, 0, nullptr) {}
  int32_t LineCountGet() override { return static_cast<int32_t>(frequencies.size()); }
  // There is no range check: i must lie in 0 .. LineCountGet() - 1.
  double LineFrequencyGet(int32_t i) override { return frequencies[static_cast<size_t>(i)]; }
  int32_t ZoomFactorGet() override { return 1; }
  // Channels other than 0 give half the stored amplitude, so a mix-up of channels shows in the
  // results: 1000011.5 on channel 0 reads as 500005.75 on channel 1.
  double LineAmplitudeGet(int32_t i, int32_t channel) override {
    return channel == 0 ? amplitudes[static_cast<size_t>(i)] : amplitudes[static_cast<size_t>(i)] / 2.0;
  }
  const char* AmplitudeNameGet() override { return "Acceleration envelope"; }
  const char* AmplitudeUnitGet() override { return "m/s2"; }
  const char* FrequencyNameGet() override { return "Frequency"; }
  const char* FrequencyUnitGet() override { return "Hz"; }

  // Each frequency is computed from its index and not by adding up steps, so rounding errors do
  // not pile up. The amplitudes are reset to 1.0, so a test must set its own after this call.
  void LinesSet(int32_t n, double first, double step) {
    frequencies.clear();
    for (int32_t i = 0; i < n; ++i) frequencies.push_back(first + step * i);
    amplitudes.assign(static_cast<size_t>(n), 1.0);
  }

  // The line count follows this vector alone. The amplitudes must be at least as long, or
  // LineAmplitudeGet reads past their end.
  std::vector<double> frequencies;
  std::vector<double> amplitudes;
};

// An 80-byte block written field by field at the stored offsets, independent of the writer.
struct structBlock {
  // Zeroed at the start, so a field a test does not write is stored as 0.
  uint8_t bytes[kFFTBlockSize] = {};
  // Copying bytes works at any offset without regard to alignment. The caller keeps at + 8 within
  // the block.
  void F64(size_t at, double v) { std::memcpy(bytes + at, &v, 8); }
  void I32(size_t at, int32_t v) { std::memcpy(bytes + at, &v, 4); }
};

TEST(SpectrumSettings, BlockReadsFieldsAtTheirOffsetsAndWritesThemBack) {
  structBlock b;
  b.F64(0, 12.5);
  b.F64(8, 24.75);
  // These eight bytes, 0xB0 .. 0xB7, belong to none of the fields checked below. The memcmp still
  // requires them back, so reading and writing must carry them through unchanged.
  for (size_t i = 16; i < 24; ++i) b.bytes[i] = static_cast<uint8_t>(0xA0 + i);
  // The flag word must leave both count default flags clear: with them set the writer would store
  // 0 instead of 7 and 3, and the byte comparison would fail.
  b.I32(24, 0x180C0);
  b.I32(28, 7);
  b.I32(32, 3);
  b.I32(36, 0x5);
  b.I32(40, 1);
  b.I32(44, 12);
  b.F64(48, 29.5);
  b.F64(56, 1.2);
  b.F64(64, 1.05);
  b.F64(72, -5.0);
  structFftSettings s;
  ASSERT_EQ(FftSettingsRead(b.bytes, sizeof b.bytes, &s), 1);
  EXPECT_EQ(s.reference, 12.5);
  EXPECT_EQ(s.harmonicBase, 24.75);
  EXPECT_EQ(s.flags, 0x180C0u);
  EXPECT_EQ(s.harmonicCount, 7);
  EXPECT_EQ(s.subharmonicCount, 3);
  EXPECT_EQ(s.bearingMask, 5u);
  EXPECT_EQ(s.bearingFlags, 1u);
  EXPECT_EQ(s.bearingHarmonics, 12);
  EXPECT_EQ(s.shaftFrequency, 29.5);
  EXPECT_EQ(s.alarmFactor, 1.2);
  EXPECT_EQ(s.warningFactor, 1.05);
  EXPECT_EQ(s.bandWidth, -5.0);
  uint8_t written[kFFTBlockSize];
  // The filler makes a byte the writer skips differ from the source block.
  std::memset(written, 0xEE, sizeof written);
  FftSettingsWrite(s, written);
  EXPECT_EQ(std::memcmp(written, b.bytes, sizeof written), 0);

  // Counts whose default flag is set are stored as 0.
  s.flags |= kFftHarmonicCountDefault | kFftSubharmonicCountDefault;
  FftSettingsWrite(s, written);
  // The two counts lie next to each other at offsets 28 and 32, so one copy fetches both.
  int32_t counts[2];
  std::memcpy(counts, written + 28, sizeof counts);
  EXPECT_EQ(counts[0], 0);
  EXPECT_EQ(counts[1], 0);
}

// Each bad field is replaced on its own and the read still returns 1; a bad value does not reject
// the block.
TEST(SpectrumSettings, BadStoredValuesTakeTheirDefaults) {
  structBlock b;  // flag word 0
  b.F64(0, kNaN);
  b.F64(8, -3.0);
  b.I32(28, -4);
  b.I32(32, -1);
  b.I32(44, 250);
  b.F64(48, kInf);
  b.F64(56, kNaN);
  b.F64(64, -kInf);
  b.F64(72, kNaN);
  structFftSettings s;
  ASSERT_EQ(FftSettingsRead(b.bytes, sizeof b.bytes, &s), 1);
  // A stored flag word of 0 comes back as the initial flags, not as 0.
  EXPECT_EQ(s.flags, kFftFlagsInitial);
  EXPECT_EQ(s.reference, 0.0);
  EXPECT_EQ(s.harmonicBase, 0.0);
  EXPECT_EQ(s.harmonicCount, 0);
  EXPECT_EQ(s.subharmonicCount, 0);
  // The stored 250 is cut to the upper limit; the -2 stored further down is raised to 1, the lower
  // limit.
  EXPECT_EQ(s.bearingHarmonics, kBearingHarmonicsMax);
  EXPECT_EQ(s.shaftFrequency, 0.0);
  EXPECT_EQ(s.alarmFactor, 0.0);
  EXPECT_EQ(s.warningFactor, 0.0);
  EXPECT_EQ(s.bandWidth, 0.0);

  // Only this field changes in the block, so the second read tests the lower limit with the other
  // bad values still in place.
  b.I32(44, -2);
  ASSERT_EQ(FftSettingsRead(b.bytes, sizeof b.bytes, &s), 1);
  EXPECT_EQ(s.bearingHarmonics, 1);

  // A block shorter than 80 bytes reads as a fresh one.
  s.alarmFactor = 3.0;
  // The size is one byte short. The 3.0 set just before proves that a refused read resets the
  // struct and does not leave old values in it.
  EXPECT_EQ(FftSettingsRead(b.bytes, kFFTBlockSize - 1, &s), 0);
  EXPECT_EQ(s.flags, kFftFlagsInitial);
  EXPECT_EQ(s.alarmFactor, 0.0);
  EXPECT_EQ(FftSettingsRead(nullptr, 0, &s), 0);
}

// The third stored number is NaN and must read as 0 while its two neighbours keep their values, so
// the numbers are judged one by one.
TEST(SpectrumSettings, MaskSettingsRoundTripAndRefuseNonFiniteValues) {
  uint8_t bytes[kMaskSettingsSize] = {};
  const double values[3] = {-5.0, 2.5, kNaN};
  std::memcpy(bytes, values, sizeof values);
  // The flags follow the three 8-byte numbers, hence offset 24.
  bytes[24] = kMaskShown;
  structMaskSettings m;
  ASSERT_EQ(MaskSettingsRead(bytes, sizeof bytes, &m), 1);
  EXPECT_EQ(m.width, -5.0);
  EXPECT_EQ(m.fallback, 2.5);
  EXPECT_EQ(m.previous, 0.0);
  EXPECT_EQ(m.flags, kMaskShown);
  uint8_t written[kMaskSettingsSize];
  MaskSettingsWrite(m, written);
  structMaskSettings again;
  // The round trip is compared through a second read and not byte by byte, because the stored NaN
  // has become 0 and the bytes differ there.
  ASSERT_EQ(MaskSettingsRead(written, sizeof written, &again), 1);
  EXPECT_EQ(again.width, -5.0);
  EXPECT_EQ(again.fallback, 2.5);
  EXPECT_EQ(again.flags, kMaskShown);
  EXPECT_EQ(MaskSettingsRead(bytes, kMaskSettingsSize - 1, &m), 0);
  // The width was -5.0 before, so 0.0 shows that the short read cleared it.
  EXPECT_EQ(m.width, 0.0);
}

// A comma or a point may mark the decimals and a blank may group the digits, so "1 234,5" gives
// 1234.5. A percentage becomes a negative number, "5%" giving -5.0, which is how widths tell
// percent from Hz. A text that is no number gives 0.
TEST(SpectrumSettings, DefaultsReadStrictlyFromTheSettingTexts) {
  structFftSettingTexts t;
  t.harmonicCount = "10";
  t.subharmonicCount = "abc";
  t.alarmFactor = "1.09";
  t.warningFactor = "1,03";
  t.bandWidth = "5%";
  t.reference = "1 234,5";
  t.maskWidth = "1.2.3";
  const structFftDefaults d = FftDefaultsRead(t);
  EXPECT_EQ(d.harmonicCount, 10);
  EXPECT_EQ(d.subharmonicCount, 0);
  EXPECT_DOUBLE_EQ(d.alarmFactor, 1.09);
  EXPECT_DOUBLE_EQ(d.warningFactor, 1.03);
  EXPECT_EQ(d.bandWidth, -5.0);
  EXPECT_EQ(d.reference, 1234.5);
  EXPECT_EQ(d.maskWidth, 0.0);
  EXPECT_EQ(FftDefaultsRead(structFftSettingTexts()).alarmFactor, 0.0);
}

// A factor of 0 or one that is not finite takes the default and sets its flag. Other values are
// clamped to 1 .. 10 and leave the flag clear: 0.5 becomes 1.0 and 25.0 becomes 10.0.
TEST(SpectrumSettings, DefaultsApplyFlagsAndClampsTheFactors) {
  structFftDefaults d;
  d.alarmFactor = 1.09;
  d.warningFactor = 1.03;
  d.bandWidth = 2.0;
  d.harmonicCount = 10;
  d.subharmonicCount = 3;
  d.reference = 40.0;
  struct structCase {
    double stored;
    double factor;
    bool flagged;
  } cases[] = {
      {0.0, 1.09, true}, {kNaN, 1.09, true},  {0.5, 1.0, false},   {25.0, 10.0, false},
      {1.0, 1.0, false}, {10.0, 10.0, false}, {-kInf, 1.09, true}, {2.5, 2.5, false},
  };
  for (const structCase& c : cases) {
    structFftSettings s;
    // No default flag is set here, so whether a default goes in depends on the stored value alone.
    s.flags = kFftShowLines;
    s.alarmFactor = c.stored;
    s.warningFactor = c.stored;
    s.bandWidth = 3.0;
    s.harmonicCount = 4;
    s.subharmonicCount = 0;
    s.reference = 7.0;
    FftSettingsDefaultsApply(&s, d, nullptr);
    EXPECT_EQ(s.alarmFactor, c.factor) << c.stored;
    EXPECT_EQ((s.flags & kFftAlarmFactorDefault) != 0, c.flagged) << c.stored;
    // The warning factor follows the same rules with its own default: stored 0.0, NaN and
    // -infinity give 1.03, the rest the same clamped factor as the alarm.
    EXPECT_EQ(s.warningFactor, c.stored == 0.0 || !std::isfinite(c.stored) ? 1.03 : c.factor) << c.stored;
    EXPECT_EQ(s.bandWidth, 3.0);
    EXPECT_EQ(s.harmonicCount, 4);
    // The stored count was 0, so the default 3 goes in and its flag is set, while the harmonic
    // count of 4 stays unflagged.
    EXPECT_EQ(s.subharmonicCount, 3);
    EXPECT_TRUE(s.flags & kFftSubharmonicCountDefault);
    EXPECT_FALSE(s.flags & kFftHarmonicCountDefault);
    EXPECT_EQ(s.reference, 40.0);  // not set by the user
  }

  // The default flags of a fresh word put every default in; the user's reference stays.
  structFftSettings s;
  // Under this flag word the stored alarm factor 2.0 and band width 3.0 give way to the defaults,
  // though both are usable values. The harmonic count 5 holds against the default 10.
  s.flags = kFftFlagsInitial | kFftReferenceByUser;
  s.alarmFactor = 2.0;
  s.bandWidth = 3.0;
  s.reference = 7.0;
  s.harmonicCount = 5;
  FftSettingsDefaultsApply(&s, d, nullptr);
  EXPECT_EQ(s.alarmFactor, 1.09);
  EXPECT_EQ(s.warningFactor, 1.03);
  EXPECT_EQ(s.bandWidth, 2.0);
  EXPECT_EQ(s.harmonicCount, 5);
  EXPECT_EQ(s.reference, 7.0);
}

TEST(SpectrumSettings, MaskWidthZeroTakesTheDefault) {
  structFftSettings s;
  structFftDefaults d;
  structMaskSettings m;
  FftSettingsDefaultsApply(&s, d, &m);  // width 0, default 0: masks shown but no band to draw
  EXPECT_EQ(m.flags, kMaskShown | kMaskWidthDefault);
  EXPECT_EQ(m.width, 0.0);
  double low = 1.0;
  double high = 1.0;
  // A width of 0 yields no band, so masks that are shown without a width draw nothing.
  EXPECT_EQ(SpectrumLineBandGet(100.0, m.width, &low, &high), 0);

  d.maskWidth = -4.0;
  m = structMaskSettings();
  // A width that is no number is treated like 0 and takes the default, here -4.0, which means 4
  // percent.
  m.width = kNaN;
  FftSettingsDefaultsApply(&s, d, &m);
  EXPECT_EQ(m.width, -4.0);
  m.width = 6.0;
  // The default flag from the call before is cleared along with setting an own width, so the next
  // call has to leave both the width and the flags as they are.
  m.flags = kMaskShown;
  FftSettingsDefaultsApply(&s, d, &m);
  EXPECT_EQ(m.width, 6.0);
  EXPECT_EQ(m.flags, kMaskShown);
}

// The width is the whole band, half on either side of the line. Positive widths are in Hz: 4.0 at
// 200 Hz gives 198 .. 202. Negative ones are percent of the frequency: -5.0 at 200 Hz is 10 Hz
// wide, giving 195 .. 205.
TEST(SpectrumLines, BandsOfALineInHertzAndPercent) {
  struct structCase {
    double frequency;
    double width;
    int32_t result;
    double low;
    double high;
  } cases[] = {
      {200.0, -5.0, 1, 195.0, 205.0}, {200.0, 4.0, 1, 198.0, 202.0}, {200.0, 0.0, 0, 0.0, 0.0},
      {200.0, kNaN, 0, 0.0, 0.0},     {kInf, 4.0, 0, 0.0, 0.0},
  };
  for (const structCase& c : cases) {
    // Starting at -1 shows that a refused call writes 0 to both limits and does not leave them
    // alone.
    double low = -1.0;
    double high = -1.0;
    EXPECT_EQ(SpectrumLineBandGet(c.frequency, c.width, &low, &high), c.result) << c.width;
    EXPECT_DOUBLE_EQ(low, c.low);
    EXPECT_DOUBLE_EQ(high, c.high);
  }
}

// A grid needs at least two lines with finite, rising frequencies. The five spectra miss this in
// turn: no line, one line, step 0, step -1 and a NaN as the last frequency.
TEST(SpectrumLines, SpectraWithoutASpacingGiveNoGridSumOrLines) {
  CSpectrumFake none;
  CSpectrumFake one;
  one.LinesSet(1, 10.0, 1.0);
  CSpectrumFake equal;
  equal.LinesSet(5, 10.0, 0.0);
  CSpectrumFake falling;
  falling.LinesSet(5, 10.0, -1.0);
  CSpectrumFake notFinite;
  notFinite.LinesSet(5, 10.0, 1.0);
  notFinite.frequencies[4] = kNaN;
  for (CSpectrumFake* mea : {&none, &one, &equal, &falling, &notFinite}) {
    structSpectrumGrid g;
    // A count left from earlier use must be cleared when there is no grid, and so must the sum
    // below.
    g.count = 9;
    EXPECT_EQ(SpectrumGridGet(mea, &g), 0);
    EXPECT_EQ(g.count, 0);
    EXPECT_EQ(SpectrumLinesBetween(mea, -1.0, -1.0), 0);
    double sum = 5.0;
    EXPECT_EQ(SpectrumBandSumCalc(mea, 0, 0.0, 100.0, &sum), 0);
    EXPECT_EQ(sum, 0.0);
  }
  EXPECT_EQ(SpectrumGridGet(nullptr, nullptr), 0);
}

// The frequency axis after the step fit: a negative start raised to 0 with the span kept, a step below
// 0.01 Hz raised to 0.01 with at least two steps shown; what already fits stays as it is.
TEST(SpectrumLines, AxisStartsAtZeroWithAStepOfAtLeastAHundredthHertz) {
  // In "negative start" the offset -250 moves to 0 and the end by the same 250 to 6250. In "both"
  // the span 0.004 is kept first, then the step rises to 0.01 and the end to 0.02, two steps. The
  // two-step minimum applies only when the step was raised: a step of exactly 0.01 over a span of
  // 0.01 stays.
  const struct {
    const char* name;
    double offset, end, step;
    int32_t changed;
    double offsetAfter, endAfter, stepAfter;
  } cases[] = {
      {"fits", 0.0, 6400.0, 500.0, 0, 0.0, 6400.0, 500.0},
      {"negative start", -250.0, 6000.0, 500.0, 1, 0.0, 6250.0, 500.0},
      {"small step", 0.0, 1.0, 0.002, 1, 0.0, 1.0, 0.01},
      {"small step over a tiny span", 0.0, 0.004, 0.001, 1, 0.0, 0.02, 0.01},
      {"both", -0.003, 0.001, 0.0005, 1, 0.0, 0.02, 0.01},
      {"a step of exactly 0.01", 0.0, 0.01, 0.01, 0, 0.0, 0.01, 0.01},
      {"one section of a wide step", 0.0, 100.0, 100.0, 0, 0.0, 100.0, 100.0},
      {"not a number", kNaN, 100.0, 10.0, 0, kNaN, 100.0, 10.0},
  };
  for (const auto& c : cases) {
    double offset = c.offset, end = c.end, step = c.step;
    EXPECT_EQ(SpectrumAxisStepRaise(&offset, &end, &step), c.changed) << c.name;
    // A NaN offset must come back untouched, and an equality check would fail on it.
    if (std::isnan(c.offsetAfter)) {
      EXPECT_TRUE(std::isnan(offset)) << c.name;
    } else {
      EXPECT_DOUBLE_EQ(offset, c.offsetAfter) << c.name;
    }
    EXPECT_DOUBLE_EQ(end, c.endAfter) << c.name;
    EXPECT_DOUBLE_EQ(step, c.stepAfter) << c.name;
  }
  double v = 1.0;
  EXPECT_EQ(SpectrumAxisStepRaise(nullptr, &v, &v), 0);
}

TEST(SpectrumLines, LinesBetweenTwoFrequencies) {
  CSpectrumFake mea;
  mea.LinesSet(401, 0.0, 1.25);  // 0 .. 500 Hz
  structSpectrumGrid g;
  ASSERT_EQ(SpectrumGridGet(&mea, &g), 1);
  EXPECT_EQ(g.count, 401);
  EXPECT_EQ(g.spacing, 1.25);
  struct structCase {
    double from;
    double to;
    int32_t lines;
  } cases[] = {
      {-1.0, -1.0, 400}, {0.0, 10.0, 8},    {0.0, 10.1, 9},    {10.1, 0.0, -9}, {-50.0, 2.5, 2},
      {490.0, 900.0, 8}, {600.0, 900.0, 0}, {-90.0, -20.0, 0}, {kNaN, 10.0, 0}, {5.0, kInf, 0},
  };
  for (const structCase& c : cases) {
    EXPECT_EQ(SpectrumLinesBetween(&mea, c.from, c.to), c.lines) << c.from << " " << c.to;
  }
}

TEST(SpectrumLines, BandSumsAgreeWithNumpy) {
  CSpectrumFake mea;
  const int32_t n = static_cast<int32_t>(sizeof g_ReferenceAmplitudes / sizeof g_ReferenceAmplitudes[0]);
  mea.LinesSet(n, g_ReferenceFirst, g_ReferenceSpacing);
  // This must come after LinesSet, which would put the amplitudes back to 1.0.
  mea.amplitudes.assign(g_ReferenceAmplitudes, g_ReferenceAmplitudes + n);
  for (const structReferenceBand& band : g_ReferenceBands) {
    double sum = -1.0;
    ASSERT_EQ(SpectrumBandSumCalc(&mea, 0, band.f1, band.f2, &sum), 1) << band.f1 << " " << band.f2;
    EXPECT_NEAR(sum, band.sum, 1e-12) << band.f1 << " " << band.f2;
  }
  double sum = -1.0;
  // A limit that is no number refuses the sum and sets the output to 0.
  EXPECT_EQ(SpectrumBandSumCalc(&mea, 0, kNaN, 10.0, &sum), 0);
  EXPECT_EQ(sum, 0.0);
}

// A percent sign is accepted only where the caller allows it, and the value is then returned
// negative. The output stays untouched unless the result is eNumberRead, which the starting value
// 99 shows. A text that is too long is told apart from one that is no number.
TEST(SpectrumLines, TypedNumbersAreReadStrictly) {
  struct structCase {
    const char* text;
    bool percent;
    int32_t result;
    double value;  // 99 when unchanged
  } cases[] = {
      {"1 234,5", false, eNumberRead, 1234.5},
      {"2,5", false, eNumberRead, 2.5},
      {"abc", false, eNumberNotNumber, 99.0},
      {"1.2.3", true, eNumberNotNumber, 99.0},
      {"", true, eNumberEmpty, 99.0},
      {nullptr, true, eNumberEmpty, 99.0},
      {"5%", true, eNumberRead, -5.0},
      {" 5 % ", true, eNumberRead, -5.0},
      {"5%", false, eNumberNotNumber, 99.0},
      {"%", true, eNumberNotNumber, 99.0},
      {"x%", true, eNumberNotNumber, 99.0},
      {"12345678901234567890123456789012345678901234567890123%", true, eNumberTooLong, 99.0},
  };
  for (const structCase& c : cases) {
    double v = 99.0;
    // Streaming a null character pointer is not allowed, so the message names it instead.
    EXPECT_EQ(SpectrumTypedNumberRead(c.text, c.percent, &v), c.result) << (c.text ? c.text : "null");
    EXPECT_EQ(v, c.value) << (c.text ? c.text : "null");
  }
}

TEST(SpectrumTexts, BandWidthTexts) {
  // The text shows the width in its own unit and then converted at the cursor: 4 Hz at 200 Hz is 2
  // %, and 5 % at 200 Hz is 10 Hz. With the cursor at 0 there is nothing to divide by, so a width
  // in Hz stands alone. A width or cursor that is not finite shows as 0.
  struct structCase {
    double width;
    double cursor;
    int32_t decimals;
    bool isDefault;
    const char* text;
  } cases[] = {
      {4.0, 200.0, 2, false, "4.00 / 2.00 %"}, {-5.0, 200.0, 2, false, "5.00 % / 10.00"},
      {0.0, 200.0, 2, false, "0.00 / 0.00 %"}, {4.0, 0.0, 1, false, "4.0"},
      {-5.0, 0.0, 1, false, "5.0 % / 0.0"},    {1234.5, 0.0, 1, true, "1 234.5 - Default value"},
      {kNaN, kInf, 1, false, "0.0"},
  };
  for (const structCase& c : cases) {
    CStr text;
    EXPECT_STREQ(BandWidthTextFormat(text, c.width, c.cursor, c.decimals, c.isDefault, "Default value"),
                 c.text);
  }
}

// Splits a copied table into rows of cells.
std::vector<std::vector<std::string>> CellsSplit(const char* text) {
  // Starts with one row holding one empty cell, so an empty text still gives a row. A line end
  // after the last row would give an extra row, which the row counts checked below would catch.
  std::vector<std::vector<std::string>> rows(1, std::vector<std::string>(1));
  for (const char* p = text; *p; ++p) {
    if (*p == '\n') {
      rows.emplace_back(1);
    } else if (*p == '\t') {
      rows.back().emplace_back();
    } else {
      rows.back().back() += *p;
    }
  }
  return rows;
}

TEST(SpectrumTexts, LocalMaximaTableCopiedWhole) {
  CSpectrumFake mea;
  mea.LinesSet(6400, 0.0, 1.0);
  mea.amplitudes.assign(6400, 0.0);
  // Isolated peaks at 6390 - 10 k Hz, amplitudes 1000000.5 + k.
  for (int32_t k = 0; k < 12; ++k) mea.amplitudes[static_cast<size_t>(6390 - 10 * k)] = 1000000.5 + k;
  mea.channelCount = 2;
  mea.LocalMaximaFind();
  // One column for the number plus amplitude and frequency for each of two channels: 1 + 2 * 2 =
  // 5.
  ASSERT_EQ(LocalMaximaColumnsGet(&mea), 5);
  CStr text;
  ASSERT_EQ(LocalMaximaCopyText(&mea, text), 1);
  // Makes sure the table is long enough that a cut at 511 characters would show in the cells
  // checked below.
  EXPECT_GT(text.TextLength(), 511);
  const std::vector<std::vector<std::string>> rows = CellsSplit(text.text);
  ASSERT_EQ(rows.size(), 11u);
  // The widths are asserted before cells are indexed, as a missing cell would be read out of
  // range.
  for (const std::vector<std::string>& row : rows) ASSERT_EQ(row.size(), 5u);
  EXPECT_EQ(rows[0][0], "No");
  EXPECT_EQ(rows[0][1], "Channel A Acceleration envelope [m/s2]");
  EXPECT_EQ(rows[0][4], "Channel B Frequency [Hz]");
  EXPECT_EQ(rows[1][0], "1");
  EXPECT_EQ(rows[1][1], "1000011.50");
  EXPECT_EQ(rows[1][2], "6280.00");
  EXPECT_EQ(rows[1][3], "500005.75");
  EXPECT_EQ(rows[10][0], "10");
  EXPECT_EQ(rows[10][2], "6370.00");
  EXPECT_EQ(rows[10][4], "6370.00");                 // the last cell whole, far past character 511
  EXPECT_EQ(text.text[text.TextLength() - 1], '0');  // no line end after the last row

  // One channel with three maxima: no channel texts, the rows past the maxima show 0.00.
  CSpectrumFake one;
  one.LinesSet(100, 0.0, 2.5);
  one.amplitudes.assign(100, 0.0);
  // The lines are 2.5 Hz apart, so the indexes 10, 20 and 30 stand for 25, 50 and 75 Hz.
  one.amplitudes[10] = 3.0;
  one.amplitudes[20] = 2.0;
  one.amplitudes[30] = 1.0;
  one.LocalMaximaFind();
  ASSERT_EQ(LocalMaximaCopyText(&one, text), 1);
  const std::vector<std::vector<std::string>> oneRows = CellsSplit(text.text);
  ASSERT_EQ(oneRows.size(), 11u);
  EXPECT_EQ(oneRows[0], (std::vector<std::string>{"No", " Acceleration envelope [m/s2]", " Frequency [Hz]"}));
  EXPECT_EQ(oneRows[3], (std::vector<std::string>{"3", "1.00", "75.00"}));
  EXPECT_EQ(oneRows[4], (std::vector<std::string>{"4", "0.00", "0.00"}));
  CStr cell;
  EXPECT_EQ(LocalMaximaCellText(&one, 0, 2, cell), 1);
  // The single cell breaks its heading over lines. The copied table has blanks in those places,
  // hence the leading blank in " Frequency [Hz]"; a line break there would split the heading row.
  EXPECT_STREQ(cell.text, "\nFrequency\n[Hz]");
  // With one channel the valid columns are 0 .. 2 and the rows 0 .. 10, heading included. This
  // call and the next go one past each end.
  EXPECT_EQ(LocalMaximaCellText(&one, 0, 3, cell), 0);
  EXPECT_EQ(LocalMaximaCellText(&one, 11, 0, cell), 0);
  EXPECT_EQ(LocalMaximaCopyText(nullptr, text), 0);
}

}  // namespace

namespace {

// The scale joins the spectra that have a grid: largest line count, lowest start, highest end and
// finest spacing, which may come from different spectra. The end 501.25 = 1.25 + 400 * 1.25 comes
// from a, the count 801 and spacing 0.5 from b. The NaN amplitude is passed over. The return value
// is the number of spectra taken.
TEST(SpectrumLines, NaturalScaleOverTheShownSpectraAndTheActiveLines) {
  CSpectrumFake a;
  a.LinesSet(401, 1.25, 1.25);
  a.amplitudes[7] = 4.0;
  a.amplitudes[8] = kNaN;
  a.amplitudes[9] = 0.25;
  CSpectrumFake b;
  b.LinesSet(801, 0.0, 0.5);
  CSpectrumFake one;
  one.LinesSet(1, 0.0, 1.0);
  one.amplitudes[0] = 100.0;  // no grid: not taken
  CRVXMeaFourierTransform* shown[] = {&a, &one, &b};
  structSpectrumScale s;
  ASSERT_EQ(SpectrumScaleNaturalGet(shown, 3, 0, nullptr, &s), 2);
  EXPECT_EQ(s.count, 801);
  EXPECT_EQ(s.xFirst, 0.0);
  EXPECT_EQ(s.xLast, 501.25);
  EXPECT_EQ(s.spacing, 0.5);
  EXPECT_EQ(s.yMinimum, 0.25);
  EXPECT_EQ(s.yMaximum, 4.0);

  CFFTAlarmWarning lines;
  // Pairs of alarm and warning level. With the second line inactive and the infinite level
  // ignored, 9.0, 5.0 and 6.0 remain; the largest, 9.0, is above the spectrum's own 4.0.
  const double levels[][2] = {{9.0, 5.0}, {20.0, 30.0}, {kInf, 6.0}};
  const uint8_t flags[] = {kFFTLineActive, 0, kFFTLineActive};
  for (int32_t i = 0; i < 3; ++i) {
    CFFTAlarmWarningLine* line = lines.LineInsert(i);
    ASSERT_NE(line, nullptr);
    line->alarmLevel = levels[i][0];
    line->warningLevel = levels[i][1];
    line->flags = flags[i];
  }
  ASSERT_EQ(SpectrumScaleNaturalGet(shown, 1, 0, &lines, &s), 1);
  EXPECT_EQ(s.yMaximum, 9.0);  // the inactive line and the infinite level do not count
  EXPECT_EQ(s.xFirst, 1.25);

  CRVXMeaFourierTransform* none[] = {&one};
  s.count = 5;
  // Active lines alone make no scale: without a spectrum that has a grid the result is 0 and the
  // old count is cleared.
  EXPECT_EQ(SpectrumScaleNaturalGet(none, 1, 0, &lines, &s), 0);
  EXPECT_EQ(s.count, 0);
}

}  // namespace

namespace {

TEST(SpectrumLines, BearingMarkersOfASegment) {
  const double factors[kBearingFaults] = {3.5, 5.5, kNaN, 0.4};
  structBearingMarker m[256];
  // BPFO and BTF shown on a 10 Hz shaft over 30 .. 71 Hz: BPFO at 35 and 70 (105 ends its walk), BTF at
  // 4 k Hz for k = 8 .. 17.
  int32_t n = BearingMarkersInRange(factors, 0x9, 20, 10.0, 30.0, 71.0, m, 256);
  ASSERT_EQ(n, 12);
  EXPECT_EQ(m[0].fault, 0);
  EXPECT_EQ(m[0].harmonic, 1);
  EXPECT_EQ(m[1].frequency, 70.0);
  EXPECT_EQ(m[2].fault, 3);
  EXPECT_EQ(m[2].harmonic, 8);
  EXPECT_DOUBLE_EQ(m[11].frequency, 68.0);
  EXPECT_STREQ(BearingFaultNameGet(m[2].fault), "BTF");
  // A marker on either edge of the segment is in it: BPFO at 35 and 70 over 35 .. 70 Hz.
  n = BearingMarkersInRange(factors, 0x1, 20, 10.0, 35.0, 70.0, m, 256);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(m[0].frequency, 35.0);
  EXPECT_EQ(m[1].frequency, 70.0);

  // More than 100 harmonics are drawn as 100; a fault with a factor that is no number draws none.
  n = BearingMarkersInRange(factors, 0xC, 250, 10.0, 0.0, 1e9, m, 256);
  ASSERT_EQ(n, kBearingHarmonicsMax);
  EXPECT_EQ(m[n - 1].harmonic, kBearingHarmonicsMax);
  EXPECT_DOUBLE_EQ(m[n - 1].frequency, 400.0);

  // The last argument is the room in the array; filling stops there and the number written is
  // returned.
  EXPECT_EQ(BearingMarkersInRange(factors, 0xF, 20, 10.0, 0.0, 1e9, m, 5), 5);
  // A shaft frequency of 0 or infinity gives no marker positions, so nothing is written.
  EXPECT_EQ(BearingMarkersInRange(factors, 0xF, 20, 0.0, 0.0, 1e9, m, 256), 0);
  EXPECT_EQ(BearingMarkersInRange(factors, 0xF, 20, kInf, 0.0, 1e9, m, 256), 0);
  EXPECT_STREQ(BearingFaultNameGet(4), "");
}

}  // namespace

// The bytes after the first do not matter, as {0, 9} and {0} give the same list. A first byte
// without a list, or no bytes at all, gives null, which callers must test before indexing.
TEST(SpectrumRules, TheYRangeListFollowsTheTypesFirstParameterByte) {
  struct structCase {
    std::vector<uint8_t> params;
    ScaleRangeList list;
    double smallest;  // the narrowest range's maximum
  };
  const structCase cases[] = {
      {{0}, g_ScaleRanges10000Fine, 0.01},
      {{0, 9}, g_ScaleRanges10000Fine, 0.01},
      {{1}, g_ScaleRanges1000Fine, 0.001},
      {{6, 0}, g_ScaleRanges1000Fine, 0.001},
      {{7}, nullptr, 0.0},
      {{0xFF}, nullptr, 0.0},
      {{}, nullptr, 0.0},
  };
  for (const structCase& c : cases) {
    // The conditional yields an int, so the trace prints the byte as a number and not as a
    // character; -1 marks an empty list of bytes.
    SCOPED_TRACE(c.params.empty() ? -1 : c.params[0]);
    const ScaleRangeList list = FftYRangeListOf(c.params.data(), static_cast<int32_t>(c.params.size()));
    EXPECT_EQ(list, c.list);
    if (!list) continue;
    // The ranges run from widest to narrowest. The expected widest maximum is derived from the
    // narrowest: 0.01 belongs to the list starting at 10000, 0.001 to the one starting at 1000.
    EXPECT_DOUBLE_EQ(list[0]->maximum, c.smallest == 0.01 ? 10000.0 : 1000.0);
    EXPECT_DOUBLE_EQ(list[RangeListLastIndex(list)]->maximum, c.smallest);
  }
  EXPECT_EQ(FftYRangeListOf(nullptr, 1), nullptr);
}

// The Y title leaves out a blank piece with the separator before it: a type without a name has no
// leading " - ", a blank unit no empty brackets.
TEST(SpectrumTexts, YTitleWithoutDanglingSeparators) {
  struct structCase {
    const char* name;
    const char* params;
    const char* amplitude;
    const char* unit;
    const char* title;
  };
  const structCase cases[] = {
      {"FFT", "Displacement 100 Hz", "v", "mm/s", "FFT - Displacement 100 Hz v [mm/s]"},
      {"", "Displacement 100 Hz", "v", "mm/s", "Displacement 100 Hz v [mm/s]"},
      {"   ", "Displacement 100 Hz", "v", "mm/s", "Displacement 100 Hz v [mm/s]"},
      {nullptr, "Displacement 100 Hz", "v", "mm/s", "Displacement 100 Hz v [mm/s]"},
      {"FFT", "", "v", "mm/s", "FFT v [mm/s]"},
      {"FFT", "Displacement 100 Hz", "", "mm/s", "FFT - Displacement 100 Hz [mm/s]"},
      {"FFT", "Displacement 100 Hz", "a", "", "FFT - Displacement 100 Hz a"},
      {"", "", "", "g", "[g]"},
      {"", " ", nullptr, nullptr, ""},
  };
  for (const structCase& c : cases) {
    SCOPED_TRACE(c.title);
    CStr out;
    // Old text must be replaced, not added to. This matters most in the last case, where nothing
    // is left to write and the title must be empty.
    out.TextSet("left over");
    EXPECT_STREQ(SpectrumYTitleBuild(out, c.name, c.params, c.amplitude, c.unit), c.title);
    EXPECT_STREQ(out.text, c.title);
  }
}

// A caption that would meet one already written goes up just above it, then above the next one it meets;
// with no room in the rows allowed, or raised above the plot's top, it is left out (-1). One not raised
// stays where its marker puts it, also above the top.
TEST(SpectrumRules, MarkerCaptionsGoUpAboveTheCaptionsTheyMeet) {
  // Captions 40 x 10 pixels at x = 100 with their tops at y = 200; the plot's top at y = 150.
  const CIntRect caption(100, 200, 139, 209);
  // The raise puts the caption's bottom one pixel above the top of the one it meets: a top at 203
  // needs a bottom at 202, so 7. Above two captions it goes up 10, meets the second and ends at
  // 20. With a third in the way 30 would still be below the plot's top, 170 against 150, but
  // exceeds three rows, so -1.
  struct structCase {
    const char* name;
    std::vector<CIntRect> placed;
    CIntRect caption;
    int32_t rows;
    int32_t ceiling;
    int32_t raise;
  };
  const structCase cases[] = {
      {"alone", {}, caption, 3, 150, 0},
      {"beside, one pixel apart", {CIntRect(60, 200, 99, 209)}, caption, 3, 150, 0},
      {"overlapping by one pixel", {CIntRect(60, 200, 100, 209)}, caption, 3, 150, 10},
      {"a caption three pixels lower", {CIntRect(120, 203, 159, 212)}, caption, 3, 150, 7},
      {"crossing like a plus sign", {CIntRect(110, 195, 120, 215)}, caption, 3, 150, 15},
      {"above two", {CIntRect(90, 200, 129, 209), CIntRect(95, 190, 134, 199)}, caption, 3, 150, 20},
      {"three in its way",
       {CIntRect(90, 200, 129, 209), CIntRect(95, 190, 134, 199), CIntRect(80, 180, 119, 189)},
       caption,
       3,
       150,
       -1},
      {"one row allowed", {CIntRect(90, 200, 129, 209)}, caption, 1, 150, -1},
      {"no rows asked: where it stands", {}, caption, 0, 150, 0},
      {"raised above the plot's top", {CIntRect(90, 200, 129, 209)}, caption, 3, 195, -1},
      {"raised to the plot's top", {CIntRect(90, 200, 129, 209)}, caption, 3, 190, 10},
      {"standing above the top", {}, CIntRect(100, 100, 139, 109), 3, 150, 0},
      {"one above it is no hindrance", {CIntRect(100, 190, 139, 199)}, caption, 3, 150, 0},
  };
  for (const structCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MarkerCaptionRaiseGet(c.placed.empty() ? nullptr : c.placed.data(),
                                    static_cast<int32_t>(c.placed.size()), c.caption, c.rows, c.ceiling),
              c.raise);
  }
  // A null list counts as no captions placed, whatever count comes with it.
  EXPECT_EQ(MarkerCaptionRaiseGet(nullptr, 3, caption, 3, 150), 0);
}
