/*
 * Checks the spectrum family class through a small leaf whose frequencies and amplitudes are plain
 * vectors. The tests cover frequency-to-line conversion, local maxima, alarm and warning counts,
 * masking, and the lending of line lists. MaskStore and AlarmStore write lines into the stored
 * blocks with the list classes' own LinesWrite, so the load calls are tested on real block
 * contents. Expected values are worked out by hand or by a separate brute-force search.
 */
#include "domain/kinds/fourier.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/texts/texttable.h"

namespace {

// A spectrum whose lines are given directly: the family operations on a small fixture.
class CTestSpectrum : public CRVXMeaFourierTransform {
 public:
  explicit CTestSpectrum(CMeaRecord* record = nullptr) : CRVXMeaFourierTransform(record, 0, nullptr) {}

  // The line count follows the frequencies alone, so a test can set up frequencies without giving
  // any amplitudes.
  int32_t LineCountGet() override { return static_cast<int32_t>(frequencies.size()); }
  double LineFrequencyGet(int32_t i) override {
    return (i >= 0 && i < LineCountGet()) ? frequencies[static_cast<size_t>(i)] : 0.0;
  }
  int32_t ZoomFactorGet() override { return 1; }
  double LineAmplitudeGet(int32_t i, int32_t channel) override {
    const std::vector<double>& a = amplitudes[channel == 0 ? 0 : 1];
    // Amplitudes go through MaskApply, as the base class expects of its leaves; the mask tests
    // depend on it. Lines without a stored amplitude read as 0.
    return MaskApply(i, (i >= 0 && i < static_cast<int32_t>(a.size())) ? a[static_cast<size_t>(i)] : 0.0);
  }
  const char* AmplitudeNameGet() override { return "a"; }
  const char* AmplitudeUnitGet() override { return "m/s2"; }

  // Lines at first, first + step, ...
  void LinesSet(int32_t n, double first, double step) {
    // Replaces the frequencies only; amplitudes from an earlier setup stay and have to be set
    // separately.
    frequencies.clear();
    for (int32_t i = 0; i < n; ++i) frequencies.push_back(first + step * i);
  }

  std::vector<double> frequencies;
  std::vector<double> amplitudes[2];
};

void PutF64(uint8_t* p, double v) {
  // Shifting the bits out writes the lowest byte first whatever the byte order of the host, and
  // memcpy gets at the bits without breaking the aliasing rules.
  uint64_t bits;
  memcpy(&bits, &v, sizeof bits);
  for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(bits >> (8 * i));
}

// Mask lines and settings stored in a location as the database keeps them.
void MaskStore(CRVXTreeRecords::LocationStruct& location,
               const std::vector<std::pair<double, uint8_t>>& lines, double tolerance, uint8_t flags) {
  CFFTMask list;
  for (const auto& l : lines) {
    CFFTMask::CLine* line = list.LineInsert(-1);
    line->frequency = l.first;
    line->flags = l.second;
  }
  // ASSERT_GT needs a function returning void, and on failure it leaves only this helper; the
  // calling test carries on.
  ASSERT_GT(list.LinesWrite(&location.maskLines), 0);
  uint8_t settings[kMaskSettingsSize] = {};
  // The doubles go to offsets 0, 8 and 16 and the flag byte to 24, matching the reads in
  // MaskLinesLoad. The values 7.5 and -1.25 differ so that swapped offsets would show, and both
  // are exact in binary, so the tests can compare with EXPECT_EQ.
  PutF64(settings, tolerance);
  PutF64(settings + 8, 7.5);
  PutF64(settings + 16, -1.25);
  settings[24] = flags;
  location.maskSettings.BufferReset(kMaskSettingsSize, 0);
  location.maskSettings.BytesWrite(0, kMaskSettingsSize, settings, 0);
}

// The tests fill this by position, so the field order matters: frequency, alarm level, warning
// level, flags.
struct structAlarm {
  double frequency, alarm, warning;
  uint8_t flags;
};
void AlarmStore(CRVXTreeRecords::PointStruct& point, const std::vector<structAlarm>& lines) {
  CFFTAlarmWarning list;
  for (const auto& l : lines) {
    CFFTAlarmWarning::CLine* line = list.LineInsert(-1);
    line->frequency = l.frequency;
    line->alarmLevel = l.alarm;
    line->warningLevel = l.warning;
    line->flags = l.flags;
  }
  ASSERT_GT(list.LinesWrite(&point.alertLimits), 0);
}

TEST(CRVXMeaFourierTransform, ChannelCountByDeviceKind) {
  struct {
    uint16_t kind;
    int32_t channels;
  } cases[] = {{'C', 1}, {'M', 2}, {'O', 2}, {'J', 1}, {8, 1}};
  for (const auto& c : cases) {
    // The record is declared before the spectrum and therefore outlives it.
    CMeaRecord record;
    record.deviceKind = c.kind;
    CTestSpectrum s(&record);
    EXPECT_EQ(s.channelCount, c.channels) << c.kind;
  }
  CTestSpectrum none;
  EXPECT_EQ(none.channelCount, 1);
}

TEST(CRVXMeaFourierTransform, FrequencyNameAndUnit) {
  CTestSpectrum s;
  // Emptied first, so that the later check proves FrequencyNameGet itself set the current text.
  g_pTextCurrent = "";
  EXPECT_STREQ(s.FrequencyNameGet(), "Frequency");
  EXPECT_STREQ(g_pTextCurrent, "Frequency");
  EXPECT_STREQ(s.FrequencyUnitGet(), "Hz");
}

TEST(CRVXMeaFourierTransform, FrequencyToLineResults) {
  CTestSpectrum s;
  s.LinesSet(400, 1.0, 1.0);  // lines at 1, 2, ... 400 Hz
  struct {
    double frequency;
    int32_t result, line;
    // The line column holds the truncated value even for failures: 0.5 Hz gives trunc(-0.5) = 0
    // although it lies below the first line, and 1000 Hz gives 999 although there are only 400
    // lines.
    double remainder;
  } cases[] = {
      {0.5, eFrequencyToLineBelow, 0, 0.5},       {2.5, eFrequencyToLineBetween, 1, 0.5},
      {1000.0, eFrequencyToLineBeyond, 999, 0.0}, {401.0, eFrequencyToLineBeyond, 400, 0.0},
      {1.0, eFrequencyToLineDone, 0, 0.0},        {3.0, eFrequencyToLineDone, 2, 0.0},
      {400.0, eFrequencyToLineDone, 399, 0.0},
  };
  for (const auto& c : cases) {
    // Start values that no case expects, so an out value left unwritten fails the test.
    int32_t line = -99;
    double remainder = -9.0, spacing = -9.0;
    EXPECT_EQ(s.FrequencyToLine(c.frequency, &line, &remainder, &spacing), c.result) << c.frequency;
    EXPECT_EQ(line, c.line) << c.frequency;
    EXPECT_DOUBLE_EQ(remainder, c.remainder) << c.frequency;
    EXPECT_DOUBLE_EQ(spacing, 1.0) << c.frequency;
    EXPECT_EQ(s.LineAtFrequency(c.frequency), c.result == eFrequencyToLineDone ? c.line : c.result);
  }
  EXPECT_EQ(s.FrequencyToLine(5.0, nullptr, nullptr, nullptr), eFrequencyToLineDone);

  // Falling frequencies: a frequency above the first line gives a negative line.
  s.LinesSet(10, 10.0, -1.0);
  int32_t line = 0;
  // The lines run from 10 down to 1 Hz, so d = (1 - 10) / 9 = -1 and 11 Hz gives (11 - 10) / -1 =
  // -1 with remainder 0.
  EXPECT_EQ(s.FrequencyToLine(11.0, &line, nullptr, nullptr), eFrequencyToLineNegative);
  EXPECT_EQ(line, -1);
}

TEST(CRVXMeaFourierTransform, FrequencyToLineWithoutSpacing) {
  CTestSpectrum s;
  // The first two cases stop at the line count; the third has three lines but a spacing of (0 - 0)
  // / 2 = 0, which is below the tolerance.
  struct {
    const char* what;
    std::vector<double> lines;
    double spacing;
  } cases[] = {
      {"no lines", {}, 0.0},
      {"one line", {50.0}, 0.0},
      {"all lines at one frequency (an unknown range)", {0.0, 0.0, 0.0}, 0.0},
  };
  for (const auto& c : cases) {
    s.frequencies = c.lines;
    int32_t line = -99;
    double remainder = -9.0, spacing = -9.0;
    EXPECT_EQ(s.FrequencyToLine(50.0, &line, &remainder, &spacing), eFrequencyToLineNoSpacing) << c.what;
    EXPECT_EQ(line, 0) << c.what;
    EXPECT_EQ(remainder, 0.0) << c.what;
    EXPECT_EQ(spacing, c.spacing) << c.what;
    EXPECT_EQ(s.LineAtFrequency(50.0), eFrequencyToLineNoSpacing) << c.what;
    // For the empty spectrum this also checks that the result is 0 and not n - 1 = -1.
    EXPECT_EQ(s.LineNearestGet(50.0), 0) << c.what;
  }
}

TEST(CRVXMeaFourierTransform, LineNearestIsClamped) {
  CTestSpectrum s;
  s.LinesSet(100, 2.0, 2.0);  // 2 .. 200 Hz
  // (5000 - 2) / 2 = 2499 is cut to the last line, 99.
  EXPECT_EQ(s.LineNearestGet(5000.0), 99);
  // (0.5 - 2) / 2 = -0.75 truncates to 0, while -40 Hz below gives -21 and needs the lower clamp.
  EXPECT_EQ(s.LineNearestGet(0.5), 0);
  EXPECT_EQ(s.LineNearestGet(-40.0), 0);
  EXPECT_EQ(s.LineNearestGet(41.0), 19);  // between lines: the line below
  EXPECT_EQ(s.LineNearestGet(42.0), 20);
}

// Local maxima by brute force: every line where the amplitude falls after a rise (plateaus skipped).
std::vector<std::pair<double, double>> MaximaExpected(const std::vector<double>& a,
                                                      const std::vector<double>& f) {
  std::vector<std::pair<double, double>> found;  // {amplitude, frequency}
  for (size_t i = 0; i < a.size(); ++i) {
    // The level before line i, skipping equal values; 0 before the first line.
    size_t j = i;
    double before = 0.0;
    while (j > 0 && a[j - 1] == a[i]) --j;
    if (j > 0) before = a[j - 1];
    // Zeros at the start are no rise from the level 0 and cannot be a maximum.
    if (j == 0 && a[i] == 0.0) continue;
    size_t k = i + 1;
    // The next line has to be strictly lower, so a plateau is marked at its last line and the
    // final line of the spectrum never counts, as in LocalMaximaFind.
    if (k >= a.size() || !(a[k] < a[i]) || !(a[i] > before)) continue;
    found.push_back({a[i], f[i]});
  }
  return found;
}

TEST(CRVXMeaFourierTransform, LocalMaximaSmallFixtures) {
  CTestSpectrum s;
  s.LinesSet(7, 1.0, 1.0);
  s.amplitudes[0] = {0, 1, 3, 2, 2, 5, 1};
  EXPECT_EQ(s.LocalMaximaFind(), 2);
  EXPECT_EQ(s.LocalMaximumGet(0, 0)->frequency, 6.0);  // line 5
  EXPECT_EQ(s.LocalMaximumGet(0, 0)->amplitude, 5.0);
  EXPECT_EQ(s.LocalMaximumGet(1, 0)->frequency, 3.0);  // line 2
  EXPECT_EQ(s.LocalMaximumGet(1, 0)->amplitude, 3.0);
  for (int32_t k = 2; k < 10; ++k) EXPECT_EQ(s.LocalMaximumGet(k, 0)->amplitude, 0.0);
  EXPECT_EQ(s.LocalMaximumGet(10, 0), nullptr);
  EXPECT_EQ(s.LocalMaximumGet(-1, 0), nullptr);
  EXPECT_EQ(s.LocalMaximumGet(0, 2), nullptr);

  // Two equal maxima give one item; a first fall marks line 0.
  s.LinesSet(5, 10.0, 10.0);
  s.amplitudes[0] = {4, 1, 4, 0.5, 0};
  EXPECT_EQ(s.LocalMaximaFind(), 2);
  EXPECT_EQ(s.LocalMaximumGet(0, 0)->frequency, 10.0);
  EXPECT_EQ(s.LocalMaximumGet(0, 0)->amplitude, 4.0);
  EXPECT_EQ(s.LocalMaximumGet(1, 0)->amplitude, 0.0);
}

TEST(CRVXMeaFourierTransform, LocalMaximaKeepTheTenHighestPerChannel) {
  CMeaRecord record;
  record.deviceKind = 'M';
  CTestSpectrum s(&record);
  // 15 peaks of heights chosen out of order on channel 0, a few on channel 1.
  const double heights[15] = {3, 9, 1, 12, 7, 15, 2, 11, 5, 14, 8, 4, 13, 6, 10};
  s.amplitudes[0].clear();
  for (double h : heights) {
    s.amplitudes[0].push_back(0.5);
    s.amplitudes[0].push_back(h);
  }
  // The last height needs a fall after it; without this closing line the peak of 10 would not be
  // found.
  s.amplitudes[0].push_back(0.0);
  s.LinesSet(static_cast<int32_t>(s.amplitudes[0].size()), 0.0, 2.5);
  s.amplitudes[1].assign(s.amplitudes[0].size(), 0.0);
  s.amplitudes[1][4] = 1.5;
  s.amplitudes[1][9] = 2.5;
  // 15 peaks on channel 0 and 2 on channel 1: the count includes the five peaks of channel 0 that
  // do not fit into its ten items.
  EXPECT_EQ(s.LocalMaximaFind(), 17);
  auto expected = MaximaExpected(s.amplitudes[0], s.frequencies);
  ASSERT_EQ(expected.size(), 15u);
  // Pairs compare by amplitude first, so sorting with greater puts the highest peak at the front,
  // the order in which the object keeps them.
  std::sort(expected.begin(), expected.end(), std::greater<std::pair<double, double>>());
  for (int32_t k = 0; k < 10; ++k) {
    EXPECT_EQ(s.LocalMaximumGet(k, 0)->amplitude, expected[static_cast<size_t>(k)].first) << k;
    EXPECT_EQ(s.LocalMaximumGet(k, 0)->frequency, expected[static_cast<size_t>(k)].second) << k;
  }
  EXPECT_EQ(s.LocalMaximumGet(0, 1)->amplitude, 2.5);
  EXPECT_EQ(s.LocalMaximumGet(0, 1)->frequency, 22.5);
  EXPECT_EQ(s.LocalMaximumGet(1, 1)->amplitude, 1.5);
  EXPECT_EQ(s.LocalMaximumGet(1, 1)->frequency, 10.0);
  EXPECT_EQ(s.LocalMaximumGet(2, 1)->amplitude, 0.0);
}

TEST(CRVXMeaFourierTransform, AlarmAndWarningLineCounts) {
  CTestSpectrum s;
  s.LinesSet(10, 10.0, 10.0);  // 10 .. 100 Hz
  s.amplitudes[0] = {1.0, 6.0, 3.0, 6.0, 0.5, 2.5, 4.0, 1.0, 9.0, 3.0};
  // Values other than 0, so the next check proves that the counts are cleared even when there is
  // no list.
  uint32_t alarms = 7, warnings = 7;
  const double tolerance = 20.0;
  EXPECT_EQ(s.AlarmLinesCheck(&tolerance, &alarms, &warnings, 0), -1);  // no list yet
  EXPECT_EQ(alarms, 0u);
  EXPECT_EQ(warnings, 0u);

  CRVXTreeRecords::PointStruct point;
  // Bands (width 20 Hz): 20 +- 10 covers 10, 20, 30 (both edges included); 60 +- 10 covers 50..70;
  // the inactive line at 90 covers nothing.
  AlarmStore(point,
             {{20.0, 5.0, 2.0, kFFTLineActive}, {60.0, 3.0, 2.0, kFFTLineActive}, {90.0, 0.1, 0.1, 0}});
  ASSERT_NE(s.AlarmLinesLoad(&point), nullptr);
  EXPECT_EQ(s.alarmList->ItemCount(), 3);
  // 10 Hz: 1.0 nothing; 20: 6.0 alarm; 30: 3.0 warning; 40 (6.0) in no band; 50: 0.5 nothing; 60: 2.5
  // warning; 70: 4.0 alarm.
  EXPECT_EQ(s.AlarmLinesCheck(&tolerance, &alarms, &warnings, 0), 10);
  EXPECT_EQ(alarms, 2u);
  EXPECT_EQ(warnings, 2u);

  // A percentage: -10 % of 20 Hz is 2 Hz wide (19..21: 20 Hz in alarm), of 60 Hz 6 Hz (57..63: 60 Hz in
  // warning).
  const double percent = -10.0;
  EXPECT_EQ(s.AlarmLinesCheck(&percent, &alarms, &warnings, 0), 10);
  EXPECT_EQ(alarms, 1u);
  EXPECT_EQ(warnings, 1u);

  // Band edge exactly on a line: 25 +- 5 reaches 20 and 30.
  AlarmStore(point, {{25.0, 2.5, 1.0, kFFTLineActive}});
  // Loading again replaces the three earlier lines; if they stayed, the bands around 20 and 60 Hz
  // would still add to the counts.
  s.AlarmLinesLoad(&point);
  const double ten = 10.0;
  EXPECT_EQ(s.AlarmLinesCheck(&ten, &alarms, &warnings, 0), 10);
  EXPECT_EQ(alarms, 2u);  // 6.0 and 3.0 both exceed 2.5
  EXPECT_EQ(warnings, 0u);

  // Channel 1 reads its own amplitudes; an empty spectrum gives its count.
  s.amplitudes[1].assign(10, 0.0);
  // Channel 1 holds only zeros, which do not exceed the warning level of 1.0.
  EXPECT_EQ(s.AlarmLinesCheck(&ten, &alarms, &warnings, 1), 10);
  EXPECT_EQ(alarms + warnings, 0u);
  s.frequencies.clear();
  EXPECT_EQ(s.AlarmLinesCheck(&ten, &alarms, &warnings, 0), 0);
}

TEST(CRVXMeaFourierTransform, MaskBands) {
  CTestSpectrum s;
  // The frequencies are deliberately out of order: MaskApply judges each line by its own frequency
  // and does not depend on its neighbours.
  s.frequencies = {48.5, 49.0, 49.5, 50.0, 50.5, 51.0, 51.5, 47.5, 52.5, 47.0, 53.0};
  s.amplitudes[0].assign(s.frequencies.size(), 2.0);
  CRVXTreeRecords::LocationStruct location;
  MaskStore(location, {{50.0, kFFTLineActive}, {20.0, 0}}, 2.0, kMaskEnabled);
  ASSERT_NE(s.MaskLinesLoad(&location), nullptr);
  EXPECT_EQ(s.maskTolerance, 2.0);
  EXPECT_EQ(s.maskSetting1, 7.5);
  EXPECT_EQ(s.maskSetting2, -1.25);
  EXPECT_EQ(s.maskFlags, kMaskEnabled);
  // The band is 50 +- 1 Hz, so 49 and 51 are masked as edges while 48.5 and 51.5 keep their
  // amplitude.
  const double twoHz[] = {2, 0, 0, 0, 0, 0, 2, 2, 2, 2, 2};
  for (size_t i = 0; i < s.frequencies.size(); ++i)
    EXPECT_EQ(s.LineAmplitudeGet(static_cast<int32_t>(i), 0), twoHz[i]) << s.frequencies[i];

  MaskStore(location, {{50.0, kFFTLineActive}}, -10.0, kMaskEnabled);
  s.MaskLinesLoad(&location);
  // -10 stands for 10 % of 50 Hz, a width of 5 Hz: 47.5 and 52.5 are masked as edges, 47 and 53
  // are not.
  const double tenPercent[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 2};
  for (size_t i = 0; i < s.frequencies.size(); ++i)
    EXPECT_EQ(s.LineAmplitudeGet(static_cast<int32_t>(i), 0), tenPercent[i]) << s.frequencies[i];

  // Masking off, or the only line inactive: nothing hidden.
  MaskStore(location, {{50.0, kFFTLineActive}}, 2.0, 0);
  s.MaskLinesLoad(&location);
  EXPECT_EQ(s.LineAmplitudeGet(3, 0), 2.0);
  MaskStore(location, {{50.0, 0}}, 2.0, kMaskEnabled);
  s.MaskLinesLoad(&location);
  EXPECT_EQ(s.LineAmplitudeGet(3, 0), 2.0);
}

TEST(CRVXMeaFourierTransform, MaskSettingsBlockIsGrown) {
  CTestSpectrum s;
  // Set to values that the load must overwrite; the flags have to end up 0 from the cleared byte
  // 24.
  s.maskTolerance = 9.0;
  s.maskFlags = 1;
  CRVXTreeRecords::LocationStruct location;
  location.maskSettings.BufferReset(4, 0);  // a short block: grown to 25 zero bytes
  location.maskSettings.used = 3;
  location.maskSettings.data[0] = 0x55;
  ASSERT_NE(s.MaskLinesLoad(&location), nullptr);
  EXPECT_EQ(location.maskSettings.used, kMaskSettingsSize);
  EXPECT_GE(location.maskSettings.capacity, kMaskSettingsSize);
  // The used bytes are kept, and clearing starts at byte 3.
  EXPECT_EQ(location.maskSettings.data[0], 0x55);
  for (int32_t i = 3; i < kMaskSettingsSize; ++i) EXPECT_EQ(location.maskSettings.data[i], 0) << i;
  EXPECT_EQ(s.maskFlags, 0);
  EXPECT_EQ(s.maskList->ItemCount(), 0);

  // Without a location the lists are handed back as they are.
  s.maskFlags = 1;
  // A null location returns before the settings are read, which is why the flags set above are
  // still 1 afterwards.
  EXPECT_EQ(s.MaskLinesLoad(nullptr), s.maskList.get());
  EXPECT_EQ(s.maskFlags, 1);
  CFFTAlarmWarning* alarms = s.AlarmLinesLoad(nullptr);
  ASSERT_NE(alarms, nullptr);
  EXPECT_EQ(alarms->ItemCount(), 0);
  // The second call has to hand back the same list, not make a new one.
  EXPECT_EQ(s.AlarmLinesLoad(nullptr), alarms);
}

// Lent lists stand in for the object's own: the stored lines are not read into them, masking and the
// alarm counts work on them with the lent settings, and they outlive the object.
TEST(CRVXMeaFourierTransform, LentListsAreNeverReadOver) {
  auto alarm = std::make_shared<CFFTAlarmWarning>();
  auto mask = std::make_shared<CFFTMask>();
  CFFTAlarmWarning::CLine* a = alarm->LineInsert(-1);
  a->frequency = 30.0;
  a->alarmLevel = 1.0;
  a->warningLevel = 0.5;
  a->flags = kFFTLineActive;
  CFFTMask::CLine* m = mask->LineInsert(-1);
  m->frequency = 20.0;
  m->flags = kFFTLineActive;

  CRVXTreeRecords::LocationStruct location;
  // The stored lines and flags differ from the lent ones in every value checked below, so reading
  // them by mistake would show.
  MaskStore(location, {{50.0, kFFTLineActive}}, 2.0, 0);
  CRVXTreeRecords::PointStruct type;
  AlarmStore(type, {{60.0, 5.0, 2.0, kFFTLineActive}, {70.0, 5.0, 2.0, kFFTLineActive}});
  const int32_t storedUsed = location.maskSettings.used;
  {
    // The object lives in an inner scope so that it is destroyed before the last checks on the
    // lists.
    auto s = std::make_unique<CTestSpectrum>();
    s->LinesSet(5, 10.0, 10.0);  // 10 .. 50 Hz
    s->amplitudes[0] = {1.0, 2.0, 3.0, 4.0, 5.0};
    s->LinesLend(alarm, mask, 2.0, 0.0, 0.0, kMaskEnabled);
    EXPECT_TRUE(s->LinesLent());
    EXPECT_EQ(s->MaskLinesLoad(&location), mask.get());
    EXPECT_EQ(s->AlarmLinesLoad(&type), alarm.get());
    EXPECT_EQ(mask->ItemCount(), 1);
    EXPECT_EQ(alarm->ItemCount(), 1);
    EXPECT_EQ(mask->LineGet(0)->frequency, 20.0);
    EXPECT_EQ(location.maskSettings.used, storedUsed);
    EXPECT_EQ(s->maskFlags, kMaskEnabled);      // the lent flags, not the stored 0
    EXPECT_EQ(s->LineAmplitudeGet(1, 0), 0.0);  // 20 Hz inside the lent mask
    EXPECT_EQ(s->LineAmplitudeGet(4, 0), 5.0);  // 50 Hz: the stored mask does not apply
    uint32_t alarms = 0, warnings = 0;
    const double tolerance = 2.0;
    // The lent alarm band is 30 +- 1 Hz and takes in just the line at 30 Hz.
    EXPECT_EQ(s->AlarmLinesCheck(&tolerance, &alarms, &warnings, 0), 5);
    EXPECT_EQ(alarms, 1u);  // 30 Hz: 3.0 above the lent alarm level
    EXPECT_EQ(warnings, 0u);

    s->LinesReturn();
    EXPECT_FALSE(s->LinesLent());
    EXPECT_EQ(s->maskFlags, 0);
    // After LinesReturn the load has to create a list of its own. It receives the two stored
    // lines, and the holder's list must still have one at the end.
    ASSERT_NE(s->AlarmLinesLoad(&type), nullptr);
    EXPECT_NE(s->alarmList.get(), alarm.get());
    EXPECT_EQ(s->alarmList->ItemCount(), 2);
    // Lent once more so that the object is destroyed while it shares the lists; its end must
    // release only its own share.
    s->LinesLend(alarm, mask, 2.0, 0.0, 0.0, 0);
  }
  // The object is gone; the holder's lists are whole.
  ASSERT_EQ(alarm->ItemCount(), 1);
  EXPECT_EQ(alarm->LineGet(0)->frequency, 30.0);
  EXPECT_EQ(mask->LineGet(0)->frequency, 20.0);
}

}  // namespace
