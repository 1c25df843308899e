#include "screens/editors/editorrules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "domain/database/meatypes.h"
#include "foundation/base/number.h"

namespace {

TEST(LocationEditorRules, LevelsUnderParentAndLock) {
  struct Case {
    int32_t parent;
    int32_t count;
    int32_t levels[3];
  };
  const Case cases[] = {{eLevelNone, 3, {eLevelGroup, eLevelMachine, eLevelPoint}},
                        {eLevelGroup, 2, {eLevelGroup, eLevelMachine, 0}},
                        {eLevelMachine, 1, {eLevelPoint, 0, 0}},
                        {eLevelPoint, 0, {0, 0, 0}}};
  for (const Case& c : cases) {
    int32_t levels[3] = {};
    ASSERT_EQ(LocationLevelsOffered(c.parent, levels), c.count) << c.parent;
    for (int32_t i = 0; i < c.count; ++i) EXPECT_EQ(levels[i], c.levels[i]) << c.parent;
  }
  // Under a machine the single offer fixes the level; live children fix any level.
  EXPECT_EQ(LocationLevelFixed(1, 0), 1);
  EXPECT_EQ(LocationLevelFixed(2, 0), 0);
  EXPECT_EQ(LocationLevelFixed(3, 1), 1);
}

TEST(LocationEditorRules, NameCutForMachinesAndPoints) {
  struct Case {
    const char* name;
    int32_t level;
    const char* stored;
    int32_t cut;
  };
  const std::string group40(40, 'g');
  const Case cases[] = {{"Machine-17-chars!", eLevelMachine, "Machine-17-chars", 1},
                        {"Point-16-chars!!", eLevelPoint, "Point-16-chars!!", 0},
                        {"Point name that is long", eLevelPoint, "Point name that ", 1},
                        {group40.c_str(), eLevelGroup, group40.c_str(), 0},
                        {"", eLevelMachine, "", 0}};
  for (const Case& c : cases) {
    CStr name(c.name, -1);
    EXPECT_EQ(LocationNameCut(name, c.level), c.cut) << c.name;
    EXPECT_STREQ(name.text, c.stored);
    // A second save of the cut name owes no second message.
    EXPECT_EQ(LocationNameCut(name, c.level), 0) << c.name;
  }
}

TEST(PointEditorRules, TypeListByEnabledVariants) {
  for (uint32_t mask = 1; mask < 0x80; mask <<= 1) {
    int32_t codes[18] = {};
    const int32_t n = MeaTypesOffered(mask, codes);
    ASSERT_GT(n, 0) << mask;
    for (int32_t i = 0; i < n; ++i) {
      EXPECT_NE(MeaTypeVariantMask(codes[i]) & mask, 0u);
      CStr text;
      // One variant enabled: plain names.
      EXPECT_STREQ(MeaTypeListText(codes[i], text, mask), MeaTypeName(codes[i]));
    }
  }
  // Two variants: a type not offered by every variant shows their names behind its own.
  int32_t codes[18] = {};
  const int32_t n = MeaTypesOffered(0x50, codes);
  int32_t named = 0;
  for (int32_t i = 0; i < n; ++i) {
    CStr text;
    const std::string shown = MeaTypeListText(codes[i], text, 0x50);
    if (shown == MeaTypeName(codes[i])) continue;
    ++named;
    EXPECT_NE(shown.find(" / "), std::string::npos) << shown;
  }
  EXPECT_GT(named, 0);
  EXPECT_EQ(MeaTypesOffered(0, codes), 0);
}

TEST(PointEditorRules, LockByLiveMeasurementNotCounter) {
  int32_t asked = 0;
  // A counter of 0 is not consulted: the chain's live record decides.
  EXPECT_EQ(PointTypeLocked(0, [&] { return ++asked, 1; }), 1);
  EXPECT_EQ(PointTypeLocked(0, [] { return 0; }), 0);
  // The route tree never locks, and does not walk the chain.
  EXPECT_EQ(PointTypeLocked(1, [&] { return ++asked, 1; }), 0);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(PointTypeLocked(0, nullptr), 0);
}

TEST(PointEditorRules, ResetOnlyOnTypeChange) {
  CRVXTreeRecords::PointStruct point;
  point.typeCode = 1;
  uint8_t* params = point.TypeParamsGet();
  ASSERT_NE(params, nullptr);
  params[0] = 4;
  double limit = 7.1;
  std::memcpy(point.AlertLimitsGet(), &limit, sizeof limit);
  // The same type keeps what was entered.
  EXPECT_EQ(PointTypeChange(point, 1), kTypeUnchanged);
  EXPECT_EQ(point.TypeParamsGet()[0], 4);
  const char* state = nullptr;
  EXPECT_EQ(point.AlertStateText(&state), kAlertStateActive);
  // Velocity to temperature: defaults and no limit left.
  EXPECT_EQ(PointTypeChange(point, 5), kTypeChanged);
  EXPECT_EQ(point.typeCode, 5);
  EXPECT_EQ(point.TypeParamsGet()[0], 0);
  EXPECT_EQ(point.AlertStateText(&state), kAlertStateInactive);
  EXPECT_STREQ(state, "Inactive");
  // Phase: its default block, the centres at 32 and 40 zeroed as well.
  std::memset(point.AlertLimitsGet(), 0x11, kAlertLimitsCapacity);
  EXPECT_EQ(PointTypeChange(point, 7), kTypeChanged);
  const uint8_t zero[kAlertLimitsCapacity] = {};
  EXPECT_EQ(std::memcmp(point.AlertLimitsGet(), zero, sizeof zero), 0);
  EXPECT_EQ(point.TypeParamsGet()[1], 2);
  EXPECT_EQ(point.TypeParamsGet()[9], 2);
  EXPECT_EQ(PointTypeChange(point, 18), kTypeBadCode);
  EXPECT_EQ(point.typeCode, 7);
}

TEST(ParamEditorRules, ChoicesByVariant) {
  int32_t indices[kTOTFilterChoiceCount] = {};
  const int32_t n = ParamChoicesOffered(g_TOTFilterChoices, kTOTFilterChoiceCount, 1u << 6, indices);
  const char* expected[] = {"2Hz - 1kHz", "10Hz - 1kHz", "100Hz - 1kHz", "1kHz - 10kHz", "10Hz - 10kHz"};
  ASSERT_EQ(n, 5);
  for (int32_t i = 0; i < n; ++i) EXPECT_STREQ(g_TOTFilterChoices[indices[i]].text, expected[i]);
  // Texts are found among all choices, offered or not.
  EXPECT_STREQ(ParamChoiceText(g_TOTFilterChoices, kTOTFilterChoiceCount, 4), "10Hz - 20kHz");
  EXPECT_STREQ(ParamChoiceText(g_TOTFilterChoices, kTOTFilterChoiceCount, 10), "");
}

// References computed with Python: min (max (rpm, 120), 20000) / 60, and the percent limited to
// 0..100 then int (p / 5) * 5.
TEST(ParamEditorRules, ConversionsAndClamps) {
  const struct {
    double rpm, hz;
  } speeds[] = {{3000.0, 50.0},
                {10.0, 2.0},
                {120.0, 2.0},
                {20000.0, 333.3333333333333},
                {25000.0, 333.3333333333333},
                {1500.5, 25.008333333333333},
                {59.9, 2.0},
                {7200.0, 120.0}};
  for (const auto& s : speeds) {
    EXPECT_DOUBLE_EQ(RpmToHzClamped(s.rpm, kPhaseRpmMin, kPhaseRpmMax), s.hz) << s.rpm;
  }
  EXPECT_DOUBLE_EQ(HzToRpm(50.0), 3000.0);
  const struct {
    int32_t typed, stored;
  } pretriggers[] = {{37, 35}, {35, 35},   {0, 0},     {4, 0},     {5, 5},
                     {99, 95}, {100, 100}, {104, 100}, {150, 100}, {-3, 0}};
  for (const auto& p : pretriggers) EXPECT_EQ(PretriggerFromTyped(p.typed), p.stored) << p.typed;

  const struct {
    const char* text;
    double lo, hi;
    int32_t result;
    double value;  // starts at 5
  } numbers[] = {{"150", 1, 99, eNumberRead, 99},
                 {"0", 1, 99, eNumberRead, 1},
                 {" 42 ", 1, 99, eNumberRead, 42},
                 {"4x2", 1, 99, eNumberNotNumber, 5},
                 {"", 1, 99, eNumberEmpty, 5}};
  for (const auto& c : numbers) {
    double value = 5;
    EXPECT_EQ(ParamNumberRead(c.text, c.lo, c.hi, &value), c.result) << c.text;
    EXPECT_DOUBLE_EQ(value, c.value) << c.text;
  }
}

TEST(ParamEditorRules, FFTRangesAndZoomCentre) {
  const struct {
    uint8_t kind, filter;
    uint32_t allowed;
  } sets[] = {{0, 0, 0xfff}, {2, 5, 0xfff}, {3, 0, 0x001}, {4, 1, 0x03f},
              {5, 2, 0x7ff}, {6, 3, 0xfff}, {3, 6, 0xfff}};
  for (const auto& s : sets) EXPECT_EQ(FFTRangesAllowed(s.kind, s.filter), s.allowed);

  // Envelope with "5Hz - 100Hz": the range becomes 100 Hz, the row is read-only, the centre follows.
  uint8_t params[28] = {};
  params[0] = 3, params[1] = 0, params[2] = 7;
  params[11] = 3000 & 0xff, params[12] = 3000 >> 8;
  EXPECT_EQ(FFTRangeApply(params), 1);
  EXPECT_EQ(params[2], 0);
  EXPECT_EQ(params[11] | (params[12] << 8), 100);
  // Lowering the range below the centre lowers the centre; above it leaves it.
  uint8_t fft[28] = {};
  fft[2] = 7, fft[11] = 2500 & 0xff, fft[12] = 2500 >> 8;
  EXPECT_EQ(FFTZoomCentreLower(fft), 0);
  fft[2] = 5;
  EXPECT_EQ(FFTZoomCentreLower(fft), 1);
  EXPECT_EQ(fft[11] | (fft[12] << 8), 1600);
  fft[2] = 40;  // an unknown code limits at 25.6 kHz
  EXPECT_EQ(FFTZoomCentreMax(fft), 25600);
}

TEST(ParamEditorRules, ChannelToggles) {
  // FFT to 2 channels: 1600 lines become 800 and the choice leaves device types 4 and 6.
  CRVXTreeRecords::PointStruct fft;
  ASSERT_EQ(PointTypeChange(fft, 8), kTypeChanged);
  fft.TypeParamsGet()[3] = 9;
  EXPECT_EQ(ParamChannelsToggle(fft, 0), kChannelsToggled);
  EXPECT_EQ(fft.TypeParamsGet()[13], 2);
  EXPECT_EQ(fft.TypeParamsGet()[3], 7);
  EXPECT_EQ(FFTLines1600Mask(2) & 0x50u, 0u);
  EXPECT_EQ(FFTLines1600Mask(1), 0x59u);
  // The channel count is a key parameter: a locked type refuses the click.
  EXPECT_EQ(ParamChannelsToggle(fft, 1), kChannelsLocked);
  EXPECT_EQ(fft.TypeParamsGet()[13], 2);

  // Timing: 8 s is code 1 with one channel and code 0 with two, both ways.
  CRVXTreeRecords::PointStruct timing;
  ASSERT_EQ(PointTypeChange(timing, 14), kTypeChanged);
  timing.TypeParamsGet()[1] = 1;
  EXPECT_EQ(ParamChannelsToggle(timing, 0), kChannelsToggled);
  EXPECT_EQ(timing.TypeParamsGet()[15], 2);
  EXPECT_EQ(timing.TypeParamsGet()[1], 0);
  EXPECT_EQ(ParamChannelsToggle(timing, 0), kChannelsToggled);
  EXPECT_EQ(timing.TypeParamsGet()[15], 1);
  EXPECT_EQ(timing.TypeParamsGet()[1], 1);
  // A stored 0 channels counts as 1.
  timing.TypeParamsGet()[15] = 0;
  EXPECT_EQ(ParamChannelsToggle(timing, 0), kChannelsToggled);
  EXPECT_EQ(timing.TypeParamsGet()[15], 2);
  // The logging code stays within its nine entries (0..8) at either end of the table.
  struct {
    uint8_t channels, code, toggled;  // before, and the code after the click
  } const ends[] = {{2, 8, 8}, {2, 7, 8}, {1, 0, 0}, {1, 1, 0}};
  for (const auto& e : ends) {
    timing.TypeParamsGet()[15] = e.channels;
    timing.TypeParamsGet()[1] = e.code;
    EXPECT_EQ(ParamChannelsToggle(timing, 0), kChannelsToggled);
    EXPECT_EQ(timing.TypeParamsGet()[15], e.channels == 1 ? 2 : 1);
    EXPECT_EQ(timing.TypeParamsGet()[1], e.toggled) << int(e.channels) << " " << int(e.code);
  }

  CRVXTreeRecords::PointStruct velocity;
  velocity.typeCode = 1;
  EXPECT_EQ(ParamChannelsToggle(velocity, 0), kChannelsNoRow);
}

}  // namespace

namespace {

TEST(ParamEditorRules, KeyRowsLockedOnlyWhenHeld) {
  CRVXTreeRecords::PointStruct fft;
  ASSERT_EQ(PointTypeChange(fft, 8), kTypeChanged);
  // Kinds 0..2: rows 0, 2 and 9 are keys; with an envelope kind the filter row too.
  const int32_t keys[] = {1, 0, 1, 0, 0, 0, 0, 0, 0, 1};
  for (int32_t row = 0; row < 10; ++row) {
    EXPECT_EQ(ParamRowKeyLocked(fft, row, 1), keys[row]) << row;
    EXPECT_EQ(ParamRowKeyLocked(fft, row, 0), 0) << row;
  }
  fft.TypeParamsGet()[0] = 3;
  EXPECT_EQ(ParamRowKeyLocked(fft, 1, 1), 1);
}

TEST(ParamEditorRules, PhaseRows) {
  uint8_t params[28] = {};
  params[9] = 7;
  PhaseDifferenceApply(params, 1);  // "Harmonic 1"
  EXPECT_EQ(params[9], 1);
  EXPECT_EQ(PhaseHarmonicEditable(params), 0);
  PhaseDifferenceApply(params, 2);  // back to "Harmonic N": raised to 2
  EXPECT_EQ(params[9], 2);
  EXPECT_EQ(PhaseHarmonicEditable(params), 1);
  params[9] = 40;
  PhaseDifferenceApply(params, 0);
  EXPECT_EQ(params[9], 20);

  PhaseSpeedStore(params, 3000.0);
  EXPECT_FLOAT_EQ(PhaseSpeedHz(params), 50.0f);
  PhaseSpeedStore(params, 10.0);
  EXPECT_FLOAT_EQ(PhaseSpeedHz(params), 2.0f);
  EXPECT_EQ(params[4], 0);  // the neighbours are untouched
  EXPECT_EQ(params[9], 20);
}

TEST(ParamEditorRules, BearingTimingAndLTRChoices) {
  const struct { int32_t code, first, count; } bearings[] = {{11, 0, 4}, {13, 5, 3}, {17, 0, 8}};
  for (const auto& b : bearings) {
    int32_t first = -1;
    EXPECT_EQ(BearingFiltersOfType(b.code, &first), b.count) << b.code;
    EXPECT_EQ(first, b.first) << b.code;
  }
  EXPECT_STREQ(g_BearingFilterChoices[5].text, "5kHz - 10kHz");

  // The logging-time entries of the current channel count are offered, the others not at all.
  for (int32_t entry = 0; entry < 18; ++entry) {
    EXPECT_EQ(TimingLoggingMask(entry, 1), entry < 9 ? 0x50u : 0u) << entry;
    EXPECT_EQ(TimingLoggingMask(entry, 0), entry < 9 ? 0x50u : 0u) << entry;
    EXPECT_EQ(TimingLoggingMask(entry, 2), entry < 9 ? 0u : 0x50u) << entry;
  }

  const struct {
    int32_t source, stored, filter, filterEditable;
  } sources[] = {{1, 1, 0, 1},  {13, 1, 5, 1}, {11, 1, 0, 1}, {10, 1, 0, 0},
                 {12, 1, 0, 0}, {8, 0, 9, 1},  {17, 0, 9, 1}, {-1, 0, 9, 1}};
  for (const auto& s : sources) {
    uint8_t params[28] = {};
    params[2] = 9;
    EXPECT_EQ(LTRSourceStore(params, s.source), s.stored) << s.source;
    EXPECT_EQ(params[0] | (params[1] << 8), s.stored ? s.source : 0) << s.source;
    EXPECT_EQ(params[2], s.filter) << s.source;
    EXPECT_EQ(LTRFilterEditable(params), s.filterEditable) << s.source;
  }
}

}  // namespace

namespace {

std::string PairsOf(const CBufferItems& set) {
  std::string all;
  CStr text(kTreeNameSize);
  for (int32_t n = 0; set.PairText(n, text); ++n) all += std::string(text.text) + ";";
  return all;
}

TEST(LocationEditorRules, BearingSetDeleteAndActive) {
  CRVXTreeRecords::LocationStruct point;
  for (const char* item : {"SKF", "6205", "FAG", "6306", "NSK", "7204"}) point.bearings.ItemTextAppend(item);
  EXPECT_EQ(BearingPairsListed(point.bearings), 3);
  EXPECT_EQ(BearingPairActivate(point.bearings, 0), 0);  // already active
  EXPECT_EQ(BearingPairActivate(point.bearings, 2), 1);
  EXPECT_EQ(PairsOf(point.bearings), "NSK:7204;FAG:6306;SKF:6205;");
  EXPECT_EQ(BearingPairDelete(point.bearings, 1), 1);
  EXPECT_EQ(PairsOf(point.bearings), "NSK:7204;SKF:6205;");
  EXPECT_EQ(BearingPairDelete(point.bearings, 2), 0);  // past the list
  EXPECT_EQ(BearingPairDelete(point.bearings, 1), 1);
  EXPECT_EQ(BearingPairActivate(point.bearings, 0), 0);  // a single pair stays
  EXPECT_EQ(BearingPairDelete(point.bearings, 0), 1);
  EXPECT_EQ(BearingPairsListed(point.bearings), 0);
  EXPECT_EQ(BearingPairDelete(point.bearings, 0), 0);

  // The list stops at the first pair without a text: a blank bearing type hides what follows.
  CRVXTreeRecords::LocationStruct gap;
  for (const char* item : {"SKF", "6205", "FAG", " ", "NSK", "7204"}) gap.bearings.ItemTextAppend(item);
  EXPECT_EQ(BearingPairsListed(gap.bearings), 1);
  EXPECT_EQ(BearingPairActivate(gap.bearings, 2), 0);
}

}  // namespace

namespace {

// References computed with Python: min (max (rpm, lo), hi) / 60; durations as
// ((h x 60 + m) x 60 + s) x 10 + t with h 0..9, m and s 0..59, t 0..9, or 1 for all zero, and the short
// form s x 10 + t with s 0..10.
TEST(ParamEditorRules, CoastingSpeedsAndLTRDurations) {
  uint8_t params[28] = {};
  const struct {
    int32_t row;
    double rpm;
    int32_t offset;
    double hz;
  } speeds[] = {{2, 3000, 2, 50.0},
                {3, 10, 10, 2.0},
                {4, 1, 18, 0.016666666666666666},
                {4, 100, 18, 1.6666666666666667},
                {4, 0.5, 18, 0.016666666666666666},
                {3, 25000, 10, 333.3333333333333}};
  for (const auto& s : speeds) {
    EXPECT_EQ(CoastingSpeedStore(params, s.row, s.rpm), 1) << s.row;
    EXPECT_DOUBLE_EQ(ParamF64At(params, s.offset), s.hz) << s.rpm;
  }
  EXPECT_EQ(CoastingSpeedStore(params, 5, 100), 0);

  const struct {
    int32_t row;
    const char* text;
    uint32_t tenths;
  } durations[] = {{3, "1h 02m 03.4s", 37234}, {4, "0h 00m 00.0s", 1},  {3, "12h 00m 00.0s", 324000},
                   {4, "0h 75m 00.0s", 35400}, {3, "0h 00m 05.0s", 50}, {2, "2.5s", 25},
                   {2, "15.0s", 100},          {2, "0.0s", 1},          {2, "10.9s", 109}};
  for (const auto& d : durations) {
    uint8_t block[28] = {};
    EXPECT_EQ(LTRDurationStore(block, d.row, d.text), 1) << d.text;
    uint32_t stored = 0;
    std::memcpy(&stored, block + (d.row == 2 ? 3 : d.row == 3 ? 5 : 9), d.row == 2 ? 2 : 4);
    EXPECT_EQ(stored, d.tenths) << d.text;
  }
  EXPECT_EQ(LTRDurationStore(params, 3, nullptr), 0);
  EXPECT_EQ(LTRDurationStore(params, 1, "1.0s"), 0);
}

}  // namespace

namespace {

TEST(ParamEditorRules, ResolutionsByChannels) {
  const struct {
    uint32_t enabled;
    int32_t channels;
    int32_t count;
    bool has1600;
  } cases[] = {{1u << 6, 1, 5, true},
               {1u << 6, 2, 4, false},
               {1u << 4, 0, 5, true},
               {1u << 0, 2, 5, true},
               {1u << 5, 2, 5, false}};
  for (const auto& c : cases) {
    int32_t indices[kFFTResolutionChoiceCount] = {};
    const int32_t n = FFTResolutionsOffered(c.enabled, c.channels, indices);
    EXPECT_EQ(n, c.count) << c.enabled << " " << c.channels;
    EXPECT_EQ(n > 0 && g_FFTResolutionChoices[indices[n - 1]].code == 9, c.has1600) << c.enabled;
  }
}

TEST(AlertEditorRules, TypedLimitsStrict) {
  const struct {
    const char* text;
    int32_t result;
    double limit;  // starts at 4.5
  } cases[] = {{"7.1", eNumberRead, 7.1},        {"-0.25", eNumberRead, -0.25},
               {"", eNumberEmpty, 0.0},          {"   ", eNumberEmpty, 0.0},
               {"7,1x", eNumberNotNumber, 4.5},  {"abc", eNumberNotNumber, 4.5},
               {"1e999", eNumberOutOfRange, 4.5}};
  for (const auto& c : cases) {
    double limit = 4.5;
    EXPECT_EQ(AlertLimitRead(c.text, &limit), c.result) << c.text;
    EXPECT_DOUBLE_EQ(limit, c.limit) << c.text;
  }
}

TEST(AlertEditorRules, ALimitFitsBesideTheOtherOfItsPair) {
  const struct {
    int32_t code, channel, row;
    double typed;
    double pair[2];  // alarm, warning as stored
    int32_t fits;
  } cases[] = {
      {1, 0, 0, 4.5, {0, 0}, kAlertLimitFits},
      {1, 0, 1, 2.8, {4.5, 0}, kAlertLimitFits},
      {1, 0, 1, 4.5, {4.5, 0}, kAlertLimitFits},            // equal is no fault
      {1, 0, 1, 5.0, {4.5, 0}, kAlertLimitWarningAbove},    // the warning typed above the alarm
      {1, 0, 0, 2.0, {4.5, 2.8}, kAlertLimitWarningAbove},  // the alarm typed below the warning
      {1, 0, 0, 0.0, {4.5, 2.8}, kAlertLimitFits},          // the alarm cleared: no pair to compare
      {1, 0, 1, 9.0, {0, 2.8}, kAlertLimitFits},            // no alarm set
      {1, 0, 1, -1.0, {4.5, 0}, kAlertLimitNegative},
      {8, 1, 0, -0.5, {0, 0}, kAlertLimitNegative},
      {5, 0, 0, -10.0, {0, -20.0}, kAlertLimitFits},  // temperatures go below 0
      {5, 0, 1, -5.0, {-10.0, 0}, kAlertLimitWarningAbove},
      {7, 1, 0, -30.0, {0, 0}, kAlertLimitFits},      // a phase angle
      {7, 0, 0, -30.0, {0, 0}, kAlertLimitNegative},  // a phase channel's amplitude
      {7, 1, 2, -30.0, {0, 0}, kAlertLimitFits},      // the centre row is no level
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AlertLimitFits(c.code, c.channel, c.row, c.typed, c.pair), c.fits)
        << c.code << " " << c.channel << " " << c.row << " " << c.typed;
  }
  EXPECT_EQ(AlertLimitRuleText(kAlertLimitFits), nullptr);
  EXPECT_NE(std::string(AlertLimitRuleText(kAlertLimitWarningAbove)).find("warning level must not be above"),
            std::string::npos);
}

}  // namespace

namespace {

TEST(StartDate, BlankClearsADaySetsAnythingElseLeavesIt) {
  struct {
    const char* typed;
    int32_t taken;
    const char* shown;
  } const cases[] = {
      {"2026-03-14", 1, "2026-03-14"},
      {"", 1, ""},
      {"   ", 1, ""},
      {nullptr, 1, ""},
      {"2026-02-30", 0, "2025-12-01"},
      {"soon", 0, "2025-12-01"},
      {"2026-13-01", 0, "2025-12-01"},
      {"2024-02-29", 1, "2024-02-29"},
  };
  for (const auto& c : cases) {
    CDateText date;
    ASSERT_EQ(date.TextParse("2025-12-01"), 1);
    EXPECT_EQ(StartDateTake(date, c.typed), c.taken) << (c.typed ? c.typed : "null");
    EXPECT_STREQ(StartDateText(date), c.shown) << (c.typed ? c.typed : "null");
  }
  CDateText unset;
  EXPECT_STREQ(StartDateText(unset), "");
}

}  // namespace
