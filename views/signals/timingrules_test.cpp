/*
 * Checks the timing rules on measurements built as device records, and on a fake kind where no
 * record gives the wanted count or interval. TimingRecordBuild fills a structRecord, Timing()
 * takes the kind out of it, and the rule under test reads through that pointer, so the record has
 * to stay in scope. Section counts are compared with included reference data, the other results
 * with values worked out beside the calls. The tests share no state; those for expanding make
 * their own CTimingExpand instead of using the program's.
 */
#include "views/signals/timingrules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "domain/kinds/kinds613time.h"
#include "toolkit/charts/diagram.h"
#include "views/testutil/viewrecords_testutil.h"

namespace {

#include "views/signals/testdata/viewrules_reference.inc"

using viewtest::structRecord;

// The kind still belongs to the record; the pointer is null when the record holds another kind.
CRVXMeaTiming* Timing(structRecord& r) {
  return dynamic_cast<CRVXMeaTiming*>(r.mea.get());
}

// A timing kind whose count and interval are given, for counts no record layout produces.
class CTimingFake : public CRVXMeaTiming {
 public:
  // The base gets no record at all, which is enough because the rules read a kind only through the
  // three methods overridden here.
  CTimingFake(int32_t n, double interval)
      : CRVXMeaTiming(nullptr, 0, nullptr), m_n(n), m_interval(interval) {}
  int32_t SampleCountGet() override { return m_n; }
  double SampleGet(int32_t i, int32_t) override { return i; }
  double SampleTimeGet(int32_t i) override { return i * m_interval; }

 private:
  int32_t m_n;
  double m_interval;
};

TEST(TimingRules, RangesAreSymmetricAroundTheLargerMagnitude) {
  // Samples -3 .. 2 on channel B of a two-channel record at 512 Hz (128 samples a channel).
  std::vector<double> values(256, 0.5);
  // Channel B follows A in the values, so its sample 5 is value 128 + 5. The numbers used here are
  // exact in binary, which is why EXPECT_EQ can compare doubles.
  values[128 + 5] = -3.0;
  values[128 + 90] = 2.0;
  structRecord r;
  viewtest::TimingRecordBuild(r, 'N', 1, 1, 0, values);
  structTimingRanges ranges;
  ASSERT_EQ(TimingRangesGet(Timing(r), 1, &ranges), 1);
  EXPECT_EQ(ranges.count, 128);
  EXPECT_EQ(ranges.interval, 1.0 / 512);
  EXPECT_EQ(ranges.xMinimum, 0.0);
  // The last of 128 samples is number 127, so the range ends one interval short of 128 / 512.
  EXPECT_EQ(ranges.xMaximum, 127.0 / 512);
  EXPECT_EQ(ranges.wholeXMaximum, 127.0 / 512);
  EXPECT_EQ(ranges.xScale.start, 0.0);
  EXPECT_EQ(ranges.xScale.end, 127.0 / 512);
  EXPECT_EQ(ranges.yMinimum, -3.0);
  EXPECT_EQ(ranges.yMaximum, 2.0);
  EXPECT_EQ(ranges.yAbsolute, 3.0);
  // Channel A holds only 0.5.
  ASSERT_EQ(TimingRangesGet(Timing(r), 0, &ranges), 1);
  // A scan that began with 0 instead of the first sample would report a minimum of 0 here.
  EXPECT_EQ(ranges.yMinimum, 0.5);
  EXPECT_EQ(ranges.yAbsolute, 0.5);
  // The extremes on the first and on the last sample of either channel.
  struct {
    int32_t channel;
    size_t low, high;  // the samples of the smallest and the largest value
  } edges[] = {{0, 0, 127}, {0, 127, 0}, {1, 128, 255}, {1, 255, 128}};
  // Each row puts the extremes on the outermost samples of a channel, once in each order. A loop
  // that starts late, stops early or reads into the neighbouring channel would miss one of them.
  for (const auto& e : edges) {
    SCOPED_TRACE(testing::Message() << "channel " << e.channel << ": " << e.low << " " << e.high);
    std::vector<double> edge(256, 0.5);
    edge[e.low] = -4.0;
    edge[e.high] = 6.0;
    structRecord er;
    viewtest::TimingRecordBuild(er, 'N', 1, 1, 0, edge);
    ASSERT_EQ(TimingRangesGet(Timing(er), e.channel, &ranges), 1);
    EXPECT_EQ(ranges.yMinimum, -4.0);
    EXPECT_EQ(ranges.yMaximum, 6.0);
    EXPECT_EQ(ranges.yAbsolute, 6.0);
  }
}

TEST(TimingRules, WithoutAUsableIntervalThereAreNoPoints) {
  struct structCase {
    const char* name;
    uint8_t samplingCode, countCode;
  } cases[] = {
      {"sampling code whose frequency does not fit: t(1) = 0", 30, 2},
      {"unknown sample count code: no samples", 2, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    structRecord r;
    viewtest::TimingRecordBuild(r, 'I', 1, c.samplingCode, c.countCode, {1.0, 2.0});
    EXPECT_EQ(TimingSampleCountGet(Timing(r)), 0);
    structTimingRanges ranges;
    // Preset to a wrong count, so that the 0 below proves that a failed call clears the structure.
    ranges.count = 9;
    EXPECT_EQ(TimingRangesGet(Timing(r), 0, &ranges), 0);
    EXPECT_EQ(ranges.count, 0);
    EXPECT_EQ(TimingSamplesBetween(Timing(r), -HUGE_VAL, HUGE_VAL), 0);
  }
  struct structFake {
    const char* name;
    int32_t n;
    double interval;
  } fakes[] = {
      {"one sample", 1, 0.01},
      {"negative count", -5, 0.01},
      {"zero interval", 10, 0.0},
      {"negative interval", 10, -0.01},
      {"interval not a number", 10, std::nan("")},
  };
  for (const auto& f : fakes) {
    SCOPED_TRACE(f.name);
    CTimingFake fake(f.n, f.interval);
    EXPECT_EQ(TimingSampleCountGet(&fake), 0);
    structTimingRanges ranges;
    EXPECT_EQ(TimingRangesGet(&fake, 0, &ranges), 0);
    EXPECT_EQ(TimingSamplesBetween(&fake, -HUGE_VAL, HUGE_VAL), 0);
    // Finding -1 .. 1 again afterwards shows that a failed On leaves the caller's scale alone.
    structValueScale y{-1.0, 1.0, 0.0};
    CTimingExpand expand;
    EXPECT_EQ(expand.On(&fake, 0, 0.0, 1.0, &y), CTimingExpand::eExpandNoSamples);
    EXPECT_EQ(y.start, -1.0);
    EXPECT_EQ(y.end, 1.0);
  }
  EXPECT_EQ(TimingSampleCountGet(nullptr), 0);
  CTimingFake two(2, 0.5);
  EXPECT_EQ(TimingSampleCountGet(&two), 2);
}

TEST(TimingRules, SectionCountsMatchNumpySearchsorted) {
  // 1024 samples at 2048 Hz (code 3 with count code 2); sections x(s) = s x 0.0013 - 0.01.
  structRecord r;
  viewtest::TimingRecordBuild(r, 'I', 1, 3, 2, {});
  CRVXMeaTiming* mea = Timing(r);
  ASSERT_EQ(TimingSampleCountGet(mea), 1024);
  // At 2048 Hz a section of 0.0013 s spans 2.66 sample intervals, so well inside the signal it
  // holds 2 or 3 samples. The first sections end before time 0 and hold none.
  const CUIAxisValue::structValueMap map = SectionMapMake(0.0013, -0.01);
  for (const auto& c : kTimingSectionReference) {
    const double x = SectionXGet(c.section, &map), next = SectionXGet(c.section + 1, &map);
    EXPECT_EQ(TimingSamplesBetween(mea, x, next), c.inside) << c.section;
    EXPECT_EQ(TimingSamplesBetween(mea, -HUGE_VAL, x), c.before) << c.section;
  }
}

TEST(TimingRules, SectionCountsAddUp) {
  // 256 samples at 256 Hz: t(i) = i / 256 exactly.
  structRecord r;
  viewtest::TimingRecordBuild(r, 'I', 1, 0, 0, {});
  CRVXMeaTiming* mea = Timing(r);
  EXPECT_EQ(TimingSamplesBetween(mea, -HUGE_VAL, HUGE_VAL), 256);
  // An end before the start gives 0. An end that falls on a sample leaves it out: 0 .. 1/256 holds
  // sample 0 only, and -1 .. 0 holds nothing. The last sample lies at 255/256, well before 2.
  EXPECT_EQ(TimingSamplesBetween(mea, 0.5, 0.25), 0);
  EXPECT_EQ(TimingSamplesBetween(mea, 0.0, 1.0 / 256), 1);
  EXPECT_EQ(TimingSamplesBetween(mea, -1.0, 0.0), 0);
  EXPECT_EQ(TimingSamplesBetween(mea, 2.0, HUGE_VAL), 0);
  // Sections of a step that is no multiple of the interval: before (s) + in (s) = before (s + 1).
  const CUIAxisValue::structValueMap map = SectionMapMake(0.013, -0.05);
  // A section spans 3.328 intervals. The 90 sections run from -0.05 to 1.12, so they begin before
  // the first sample and go on past the last one.
  for (int32_t s = 0; s < 90; ++s) {
    const double x = SectionXGet(s, &map), next = SectionXGet(s + 1, &map);
    EXPECT_EQ(TimingSamplesBetween(mea, -HUGE_VAL, x) + TimingSamplesBetween(mea, x, next),
              TimingSamplesBetween(mea, -HUGE_VAL, next))
        << s;
    EXPECT_EQ(TimingSamplesBetween(mea, -HUGE_VAL, x) + TimingSamplesBetween(mea, x, HUGE_VAL), 256) << s;
  }
}

TEST(TimingRules, ExpandFitsTheSamplesInViewAndRestoresTheScaleExactly) {
  // 256 samples at 256 Hz; values i / 10 - 3 from sample 0 on.
  std::vector<double> values;
  for (int32_t i = 0; i < 256; ++i) values.push_back(i / 10.0 - 3.0);
  structRecord r;
  viewtest::TimingRecordBuild(r, 'I', 1, 0, 0, values);
  CRVXMeaTiming* mea = Timing(r);
  const structValueScale before{-5.0, 5.0, 1.0};
  structValueScale y = before;
  CTimingExpand expand;
  // In view: samples 0 .. 64 (t = 0 .. 0.25), sample 0 included: it is the smallest, and the scale
  // starts at its value.
  ASSERT_EQ(expand.On(mea, 0, 0.0, 0.25, &y), CTimingExpand::eExpandDone);
  // Samples come back from the record in single precision, so the expected values are rounded to
  // float too; 3.4 would differ as a double.
  const double low = static_cast<float>(0 / 10.0 - 3.0), high = static_cast<float>(64 / 10.0 - 3.0);
  EXPECT_DOUBLE_EQ(y.start, low);
  EXPECT_DOUBLE_EQ(y.end, high);
  EXPECT_EQ(y.step, 0.0);
  // Centring a scale of another span keeps the span around the middle of the samples.
  structValueScale wide{0.0, 20.0, 0.0};
  // The middle of the samples is 0.2 and that of the scale 10, so the scale moves by -9.8 to -9.8
  // .. 10.2.
  ASSERT_EQ(expand.Centre(mea, 0, 0.0, 0.25, &wide), CTimingExpand::eExpandDone);
  EXPECT_DOUBLE_EQ(wide.end - wide.start, 20.0);
  EXPECT_DOUBLE_EQ((wide.start + wide.end) / 2, (low + high) / 2);
  expand.Off(&y);
  EXPECT_EQ(y.start, before.start);
  EXPECT_EQ(y.end, before.end);
  EXPECT_EQ(y.step, before.step);
  // One sample in view: a scale one wide centred on it. None in view: unchanged, still restorable.
  y = before;
  // Sample 10 alone lies between 10/256 and 10.5/256, and its value is 10 / 10 - 3 = -2. Equal
  // ends first give -2 .. -1, then Centre moves that by -0.5 to -2.5 .. -1.5.
  ASSERT_EQ(expand.On(mea, 0, 10.0 / 256, 10.5 / 256, &y), CTimingExpand::eExpandDone);
  EXPECT_DOUBLE_EQ(y.start, static_cast<float>(1.0 - 3.0) - 0.5);
  EXPECT_DOUBLE_EQ(y.end, static_cast<float>(1.0 - 3.0) + 0.5);
  y = before;
  EXPECT_EQ(expand.On(mea, 0, 2.0, 3.0, &y), CTimingExpand::eExpandNoSamples);
  EXPECT_EQ(y.start, before.start);
  expand.Off(&y);
  EXPECT_EQ(y.end, before.end);
}

TEST(TimingRules, CaptionsAndTitles) {
  struct structCase {
    int32_t quantity;
    const char* type;
    bool expanded;
    double span;
    const char* expected;
  } cases[] = {
      {1, "Timing", true, 12.0, "Timing Velocity [mm/s] {12}"},
      {1, "Timing", false, 12.0, "Timing Velocity [mm/s]"},
      {0, nullptr, false, 0.0, "Acceleration [m/s2]"},
      {2, "", true, 0.4, "Displacement [\xB5m] {0}"},
      {3, "Timing", false, 0.0, "Timing "},
      {7, nullptr, false, 0.0, ""},
  };
  // A null span stands for a diagram that is not expanded. Spans lose their decimals, so 0.4 shows
  // as {0}. A blank type name brings no separating blank either, while a quantity code without a
  // name still leaves "Timing " with its blank.
  for (const auto& c : cases) {
    CStr out(128);
    EXPECT_STREQ(TimingValueCaptionBuild(out, c.quantity, c.type, c.expanded ? &c.span : nullptr), c.expected)
        << c.quantity;
  }
  // A caption buffer too small for the type name keeps the quantity.
  CStr small(24);
  EXPECT_STREQ(TimingValueCaptionBuild(small, 1, "A rather long type name", nullptr), " Velocity [mm/s]");

  struct structTitle {
    const char* legend;
    int32_t channels, channel;
    const char* expected;
  } titles[] = {
      {"[1:1]", 1, 0, "[1:1] Time [s]"},
      {"[1:2]", 2, 0, "[1:2] Channel A Time [s]"},
      {"[1:1]", 2, 1, "[1:1] Channel B Time [s]"},
      {"", 1, 0, "Time [s]"},
  };
  for (const auto& t : titles) {
    CStr title(256);
    title.TextCopy(t.legend);
    EXPECT_STREQ(TimingXTitleAppend(title, t.channels, t.channel), t.expected);
  }
  EXPECT_EQ(TimingChannelCountGet('N'), 2);
  EXPECT_EQ(TimingChannelCountGet('I'), 1);
}

TEST(TimingRules, SamplesTextForTheClipboard) {
  // Two channels at 256 Hz (128 samples a channel), velocity: channel A i / 4, channel B -i.
  std::vector<double> values(256);
  for (int32_t i = 0; i < 128; ++i) {
    values[i] = i / 4.0;
    values[128 + i] = -i;
  }
  structRecord two;
  viewtest::TimingRecordBuild(two, 'N', 1, 0, 0, values);
  CStr out;
  ASSERT_EQ(TimingSamplesTextBuild(Timing(two), 2, 1, out), 1);
  auto startsWith = [](const std::string& text, const std::string& head) {
    return text.compare(0, head.size(), head) == 0;
  };
  auto endsWith = [](const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
  };
  // Sample 1 lies at 1/256 = 0.00390625 s, printed as 0.003906, and sample 127 at 0.49609375 s,
  // printed as 0.496094. The line count is the two header lines plus one per sample.
  std::string text = out.text;
  const std::string header = "Timing\n#\tTime [s]\tChannel A Velocity [mm/s]\tChannel B Velocity [mm/s]\n";
  EXPECT_TRUE(
      startsWith(text, header + "0\t0.000000\t0.000000\t0.000000\n1\t0.003906\t0.250000\t-1.000000\n"))
      << text.substr(0, 160);
  EXPECT_TRUE(endsWith(text, "\n127\t0.496094\t31.750000\t-127.000000\n"));
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2 + 128);

  // One channel: the channel name is empty, leaving "\t " before the caption; 4096 samples whole.
  structRecord one;
  // Only two values are given and the last row below reads 0 for a sample past them. The same out
  // is used again, so the two-channel text must be replaced, not added to.
  viewtest::TimingRecordBuild(one, 'I', 0, 4, 4, {-1.5, 2.25});
  ASSERT_EQ(TimingSamplesTextBuild(Timing(one), 1, 0, out), 1);
  text = out.text;
  EXPECT_TRUE(startsWith(
      text, "Timing\n#\tTime [s]\t Acceleration [m/s2]\n0\t0.000000\t-1.500000\n1\t0.000244\t2.250000\n"))
      << text.substr(0, 80);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2 + 4096);
  EXPECT_TRUE(endsWith(text, "\n4095\t0.999756\t0.000000\n"));

  // No usable interval: the header alone; no kind: nothing.
  CTimingFake flat(10, 0.0);
  ASSERT_EQ(TimingSamplesTextBuild(&flat, 1, 1, out), 1);
  EXPECT_STREQ(out.text, "Timing\n#\tTime [s]\t Velocity [mm/s]\n");
  EXPECT_EQ(TimingSamplesTextBuild(nullptr, 1, 1, out), 0);
  EXPECT_STREQ(out.text, "");
}

TEST(TimingRules, SpaceSwitchesTheDifferenceReading) {
  struct structCase {
    uint32_t mode;
    double difference;
    uint32_t expected;
    int32_t reference;
  } cases[] = {
      {eCursorPlain, 0.0, eCursorDifference, 1},        // on, measured from the cursor
      {eCursorBand, 0.5, eCursorDifference, 1},         //
      {eCursorDifference, 0.02, eCursorDifference, 1},  // a new reference at the cursor
      {eCursorDifference, -0.02, eCursorDifference, 1},
      {eCursorDifference, 0.0, eCursorPlain, 0},  // nothing read yet: off
      {eCursorDifference, 1e-301, eCursorPlain, 0},
  };
  // reference starts at -1, a value the rule does not write, so a missing write would show. The
  // limit applies to the magnitude: -0.02 keeps the difference reading, while 1e-301 lies below
  // 1e-300 and counts as none.
  for (const auto& c : cases) {
    int32_t reference = -1;
    EXPECT_EQ(TimingSpaceCursorMode(c.mode, c.difference, &reference), c.expected)
        << c.mode << " " << c.difference;
    EXPECT_EQ(reference, c.reference);
  }
}

TEST(TimingRules, ColumnWidths) {
  struct structCase {
    int32_t column, unit, size, dpi, expected;
  } cases[] = {
      {3, 0, 0, 96, 96},  // 255 x 96 / 254
      {3, 1, 0, 96, 255},    {5, 1, 0, 0, 333}, {4, 0, 0, 96, 86}, {8, 0, 0, 600, 543},
      {6, 2, 1000, 96, 869},  // 230 x 10000 / 254 x 96 / 1000
      {7, 2, 0, 96, 0},      {6, 0, 0, 0, 0},   {2, 0, 0, 96, -1}, {9, 1, 0, 96, -1},
  };
  // Pixel widths are cut, not rounded: 230 x 96 / 254 is 86.9 and gives 86. Unit 1 returns the
  // table's figure as it stands, even at dpi 0. Column 2 has no width of its own and column 9 lies
  // past the table, so both give -1.
  for (const auto& c : cases)
    EXPECT_EQ(TimingColumnWidthGet(c.column, c.unit, c.size, c.dpi), c.expected) << c.column << " " << c.unit;
}

}  // namespace
