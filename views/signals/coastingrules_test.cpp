/*
 * Checks the coasting rules on small runs whose results can be worked out by hand, then on the
 * sample database against tables of reference values. RunUp makes the points, CoastingRecordBuild
 * puts them into a record, and Coasting hands out the run object that the record owns, so the
 * record must stay alive while the run is read. The last test writes the database into a temporary
 * directory, collects its coasting records by walking the chains, makes a run object from each and
 * compares it with the rows that carry the same date and mask.
 */
#include "views/signals/coastingrules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <iterator>
#include <memory>
#include <vector>

#include "domain/codes/codes.h"
#include "domain/database/measdb.h"
#include "domain/database/treerecords.h"
#include "tests/workdir.h"
#include "tools/sample/sampledata.h"
#include "views/testutil/viewrecords_testutil.h"

namespace {

#include "views/signals/testdata/viewrules_reference.inc"

using viewtest::structCoastingPoint;
using viewtest::structRecord;

// Null when the record holds another kind of measurement; the rules then answer as they do without
// a measurement. Ownership stays with the record.
CRVXMeaCoasting* Coasting(structRecord& r) {
  return dynamic_cast<CRVXMeaCoasting*>(r.mea.get());
}

// A run-up of n points from 0 to 50 revolutions per second; input A, first harmonic: (i + 1, 0); the
// N-th harmonic the angle 10 i - 20 degrees of magnitude 2; input B: (-(i + 1), 0) and (0, i).
std::vector<structCoastingPoint> RunUp(int32_t n) {
  // Needs n of at least 2, because the speed step divides by n - 1. With 11 points the speeds are
  // 0, 5, 10 and so on up to 50.
  std::vector<structCoastingPoint> points;
  for (int32_t i = 0; i < n; ++i) {
    structCoastingPoint p{};
    p.speed = 50.0 * i / (n - 1);
    // The indices are input, harmonic and then real (0) or imaginary (1) part; parts not set here
    // stay 0 from the initialisation of p.
    p.value[0][0][0] = i + 1;
    const double a = (10.0 * i - 20.0) * 3.14159265358979323846 / 180.0;
    p.value[0][1][0] = 2 * std::cos(a);
    p.value[0][1][1] = 2 * std::sin(a);
    // The negative real part puts every point at 180 degrees, which gives the phase test a known
    // angle away from 0.
    p.value[1][0][0] = -(i + 1);
    p.value[1][1][1] = i;
    points.push_back(p);
  }
  return points;
}

TEST(CoastingRules, ComponentsMatchNumpy) {
  for (const auto& c : kComponentReference) {
    // The amplitude tolerance grows with the value, since rounding errors do too; the phase is
    // bounded by 360 and gets a fixed one.
    EXPECT_NEAR(ComponentValue(eCoastingAmplitude, c.re, c.im), c.amplitude, 1e-9 * (1 + c.amplitude))
        << c.re;
    EXPECT_NEAR(ComponentValue(eCoastingPhase, c.re, c.im), c.phase, 1e-9) << c.re << " " << c.im;
  }
  // Codes on both sides of the valid ones must give 0; falling through to the amplitude would show
  // as 5 for (3, 4).
  EXPECT_EQ(ComponentValue(2, 3.0, 4.0), 0.0);
  EXPECT_EQ(ComponentValue(-1, 3.0, 4.0), 0.0);
}

TEST(CoastingRules, LayoutByRecordedInputs) {
  struct structCase {
    int32_t a, b, count, columns, selection;
    int32_t diagrams[4][3];  // input, component, slots
  } cases[] = {
      {1, 1, 4, 2, 2, {{0, 1, 0}, {1, 1, 0}, {0, 0, 2}, {1, 0, 2}}},
      {1, 0, 2, 1, 0, {{0, 1, 0}, {0, 0, 2}}},
      {0, 1, 2, 1, 1, {{1, 1, 0}, {1, 0, 2}}},
      {0, 0, 0, 0, 2, {}},
  };
  for (const auto& c : cases) {
    // The traced number names the combination: 3 both inputs, 2 only A, 1 only B, 0 neither.
    SCOPED_TRACE(c.a * 2 + c.b);
    const structCoastingLayout layout = CoastingLayoutGet(c.a, c.b);
    EXPECT_EQ(layout.count, c.count);
    EXPECT_EQ(layout.columns, c.columns);
    EXPECT_EQ(layout.selection, c.selection);
    // Only the diagrams in use are compared, so the rows left out of the shorter cases do not
    // matter.
    for (int32_t i = 0; i < layout.count; ++i) {
      EXPECT_EQ(layout.diagrams[i].input, c.diagrams[i][0]) << i;
      EXPECT_EQ(layout.diagrams[i].component, c.diagrams[i][1]) << i;
      EXPECT_EQ(layout.diagrams[i].slots, c.diagrams[i][2]) << i;
    }
  }
}

TEST(CoastingRules, AmplitudeDiagramsShareTheWidestRange) {
  const structCoastingLayout both = CoastingLayoutGet(1, 1);  // amplitude diagrams 2 and 3
  // In the expected bits 4 stands for diagram 2 and 8 for diagram 3. After loading, the indices 5
  // and 3 meet at 3, so only diagram 2 changes.
  struct structCase {
    const char* name;
    int32_t before[4], diagram, after[4];
    uint32_t changed;
  } cases[] = {
      {"after loading", {0, 0, 5, 3}, -1, {0, 0, 3, 3}, 4},
      {"fit on the narrower one: the other keeps its wider range", {0, 0, 6, 3}, 2, {0, 0, 6, 3}, 0},
      {"fit on the wider one: the other widens", {0, 0, 2, 4}, 2, {0, 0, 2, 2}, 8},
      {"fit on a phase diagram", {0, 0, 2, 4}, 0, {0, 0, 2, 4}, 0},
      {"one amplitude diagram without a list", {0, 0, -1, 4}, -1, {0, 0, -1, 4}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The call changes the indices in place, so each case works on a copy and its table row stays
    // as written.
    int32_t indices[4] = {c.before[0], c.before[1], c.before[2], c.before[3]};
    EXPECT_EQ(CoastingAmplitudeRangesSync(both, indices, c.diagram), c.changed);
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(indices[i], c.after[i]) << i;
    // Neither amplitude diagram is left narrower than the one fitted.
    if (c.diagram >= 2) {
      // 5 minus the position gives the other amplitude diagram: 2 leads to 3 and 3 to 2.
      EXPECT_LE(indices[5 - c.diagram], indices[c.diagram]);
    }
  }
  // With one input there is a single amplitude diagram, at position 1, and nothing to share with;
  // its index 7 must survive.
  int32_t two[4] = {0, 7, 0, 0};
  EXPECT_EQ(CoastingAmplitudeRangesSync(CoastingLayoutGet(0, 1), two, -1), 0u);
  EXPECT_EQ(two[1], 7);
}

TEST(CoastingRules, RangesOfEachDiagram) {
  structRecord r;
  viewtest::CoastingRecordBuild(r, 1, 0x03, 3, RunUp(11));
  CRVXMeaCoasting* mea = Coasting(r);
  structCoastingRanges ranges;
  ASSERT_EQ(CoastingRangesGet(mea, 0, eCoastingFirstHarmonic, eCoastingAmplitude, &ranges),
            eCoastingRangesDone);
  EXPECT_EQ(ranges.count, 11);
  EXPECT_EQ(ranges.xMinimum, 0.0);
  EXPECT_EQ(ranges.xMaximum, 50.0);
  // Eleven points have ten gaps of 5, but the spacing is the span over the count: 50 / 11, about
  // 4.55.
  EXPECT_DOUBLE_EQ(ranges.spacing, 50.0 / 11);
  EXPECT_EQ(ranges.yMinimum, 1.0);
  EXPECT_EQ(ranges.yMaximum, 11.0);
  EXPECT_EQ(ranges.ascending, 1);
  // Input B's first harmonic lies at 180 degrees; the phase range always ends at 360.
  ASSERT_EQ(CoastingRangesGet(mea, 1, eCoastingFirstHarmonic, eCoastingPhase, &ranges), eCoastingRangesDone);
  EXPECT_NEAR(ranges.yMinimum, 180.0, 1e-9);
  EXPECT_EQ(ranges.yMaximum, 360.0);
  // Input A's N-th harmonic: -20 and -10 degrees are shown as 340 and 350, 0 as 0.
  double v = 0.0;
  ASSERT_EQ(CoastingPointValueGet(mea, 1, 0, eCoastingNthHarmonic, eCoastingPhase, &v), 1);
  EXPECT_NEAR(v, 350.0, 1e-4);
  ASSERT_EQ(CoastingPointValueGet(mea, 0, 0, eCoastingNthHarmonic, eCoastingPhase, &v), 1);
  EXPECT_NEAR(v, 340.0, 1e-4);
  ASSERT_EQ(CoastingRangesGet(mea, 0, eCoastingNthHarmonic, eCoastingPhase, &ranges), eCoastingRangesDone);
  // Point 2 lies at 0 degrees and sets the minimum, although the two points before it are shown
  // near 340 and 350.
  EXPECT_NEAR(ranges.yMinimum, 0.0, 1e-4);
  ASSERT_EQ(CoastingRangesGet(mea, 0, eCoastingNthHarmonic, eCoastingAmplitude, &ranges),
            eCoastingRangesDone);
  // All points of this harmonic have magnitude 2, whatever their angle.
  EXPECT_NEAR(ranges.yMaximum, 2.0, 1e-6);

  // Failures leave the ranges as they were.
  structCoastingRanges kept;
  // A marker no run here could produce; it must still be there after all three failures.
  kept.count = 77;
  EXPECT_EQ(CoastingRangesGet(nullptr, 0, 0, 0, &kept), eCoastingNoMeasurement);
  structRecord empty;
  viewtest::CoastingRecordBuild(empty, 1, 0x01, 2, {});
  EXPECT_EQ(CoastingRangesGet(Coasting(empty), 0, 0, 0, &kept), eCoastingNoPoints);
  // There is no input 2. The speed of the point is read first and succeeds, so the value is what
  // gets reported.
  EXPECT_EQ(CoastingRangesGet(mea, 2, 0, 0, &kept), eCoastingValueUnreadable);
  EXPECT_EQ(kept.count, 77);
}

TEST(CoastingRules, PointsBetweenSpeedsBothEndsIncluded) {
  structRecord r;
  viewtest::CoastingRecordBuild(r, 1, 0x03, 3, RunUp(11));  // speeds 0, 5, .. 50
  CRVXMeaCoasting* mea = Coasting(r);
  // The ends 9.9 and 5.1 show that a point just outside is left out, and 20 .. 10 that a reversed
  // range is empty. The last case repeats 5 .. 10 with the flag at 0: both ways of counting must
  // agree on 2.
  struct structCase {
    double lo, hi;
    int32_t ascending, expected;
  } cases[] = {
      {-HUGE_VAL, HUGE_VAL, 1, 11}, {5.0, 10.0, 1, 2},      {5.0, 9.9, 1, 1},   {5.1, 9.9, 1, 0},
      {-HUGE_VAL, 0.0, 1, 1},       {50.0, HUGE_VAL, 1, 1}, {20.0, 10.0, 1, 0}, {5.0, 10.0, 0, 2},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CoastingPointsBetween(mea, c.lo, c.hi, c.ascending), c.expected) << c.lo << " " << c.hi;
  EXPECT_EQ(CoastingPointsBetween(nullptr, 0.0, 1.0, 1), kCountNoSource);

  // Speeds that go back and forth are counted one by one, as the ranges report.
  std::vector<structCoastingPoint> wobbly = RunUp(5);
  // Replaces 12.5, so the next speed, 25, is a step back.
  wobbly[1].speed = 30.0;  // 0, 30, 25, 37.5, 50
  structRecord w;
  viewtest::CoastingRecordBuild(w, 1, 0x03, 3, wobbly);
  structCoastingRanges ranges;
  ASSERT_EQ(CoastingRangesGet(Coasting(w), 0, 0, 0, &ranges), eCoastingRangesDone);
  EXPECT_EQ(ranges.ascending, 0);
  // 30 and 25 lie inside; a search that trusted the order could miss one of them.
  EXPECT_EQ(CoastingPointsBetween(Coasting(w), 20.0, 31.0, ranges.ascending), 2);
}

TEST(CoastingRules, SpeedAxisInRevolutionsPerMinute) {
  struct structCase {
    double speed;
    int32_t decimals;
    const char* expected;
  } cases[] = {{0.0, 0, "0"}, {50.0, 0, "3 000"}, {12.5, 1, "750.0"}, {0.25, 0, "15"}};
  // 50 revolutions per second are 3000 per minute, written with a blank between the thousands;
  // 0.25 gives 15.
  for (const auto& c : cases) {
    CStr text(32);
    EXPECT_STREQ(CoastingSectionText(c.speed, c.decimals, text), c.expected);
  }
  // A contracted range below 0 is moved to begin at 0 with its span; one at 0 stays.
  struct structRange {
    double start, end;
    int32_t moved;
    double newStart, newEnd;
  } ranges[] = {{-5.0, 20.0, 1, 0.0, 25.0},
                {0.0, 25.0, 0, 0.0, 25.0},
                {3.0, 9.0, 0, 3.0, 9.0},
                {-1e-301, 5.0, 0, -1e-301, 5.0}};
  // The last range starts below 0 by less than the tolerance and has to come back unchanged, start
  // included.
  for (const auto& c : ranges) {
    double start = c.start, end = c.end;
    EXPECT_EQ(CoastingXRangeFromZero(&start, &end), c.moved) << c.start;
    EXPECT_EQ(start, c.newStart);
    EXPECT_EQ(end, c.newEnd);
  }
}

TEST(CoastingRules, TitlesAndUnits) {
  struct structCase {
    int32_t input, component, harmonic, order, quantity;
    const char* expected;
  } cases[] = {
      {0, eCoastingAmplitude, 0, 3, 1, "Input A, Velocity [mm/s] 1X"},
      {1, eCoastingAmplitude, 1, 3, 1, "Input B, Velocity [mm/s] 3X"},
      {1, eCoastingPhase, 0, 3, 1, "Input B, Phase [deg] 1X"},
      {0, eCoastingPhase, 1, 12, 0, "Input A, Phase [deg] 12X"},
      {0, eCoastingAmplitude, 0, 2, 0, "Input A, Acceleration [mm/s2] 1X"},
      {1, eCoastingAmplitude, 1, 2, 2, "Input B, Displacement [\xB5m] 2X"},
      {0, eCoastingAmplitude, 0, 2, 3, "Input A,  1X"},
  };
  // An order of 3 with the first harmonic must still give 1X. Quantity 3 has neither name nor
  // unit, which leaves two blanks after the comma.
  for (const auto& c : cases) {
    CStr title(256);
    // Old text that the Y title has to replace completely, unlike the X title below, which keeps
    // what it finds.
    title.TextCopy("[1:1] old");
    EXPECT_STREQ(CoastingYTitleBuild(title, c.input, c.component, c.harmonic, c.order, c.quantity),
                 c.expected);
  }
  CStr title(256);
  title.TextCopy("[1:4]");
  EXPECT_STREQ(CoastingXTitleAppend(title), "[1:4] Speed [RPM]");
  CStr unit(32);
  unit.TextCopy("x");
  // The same buffer serves all four calls, so text left by one of the first three would also spoil
  // the last.
  EXPECT_STREQ(CoastingUnitText(4, unit), "x");
  EXPECT_STREQ(CoastingUnitText(3, unit), "x");
  EXPECT_STREQ(CoastingUnitText(-1, unit), "x");
  EXPECT_STREQ(CoastingUnitText(1, unit), "x [mm/s]");
  // Unit 1 returns the tenths of a millimetre as they stand. Unit 0 gives pixels, rounded down:
  // 230 at 96 dpi is 230 * 96 / 254 = 86.9, so 86, and 255 gives 96.
  EXPECT_EQ(CoastingColumnWidthGet(6, 1, 0, 96), 333);
  EXPECT_EQ(CoastingColumnWidthGet(5, 0, 0, 96), 86);
  EXPECT_EQ(CoastingColumnWidthGet(3, 0, 0, 96), 96);
  EXPECT_EQ(CoastingColumnWidthGet(9, 0, 0, 96), -1);
}

}  // namespace

namespace {

// The run-downs of the sample measurement database against numpy's amplitude and phase of every point
// (views/signals/coastingrules_reference.py, from the records as the independent record reader finds them).
struct structSampleCoastingPoint {
  int32_t year, month, day, mask, input, harmonic, point;
  double speed, amplitude, phase;
};
struct structSampleCoastingRange {
  int32_t year, month, day, mask, input, harmonic, count;
  // There is no upper phase, because the phase range ends at 360 for every run.
  double speedLow, speedHigh, amplitudeLow, amplitudeHigh, phaseLow;
};
#include "views/signals/testdata/coasting_sample_reference.inc"

// The coasting measurements below a chain, depth first.
void CoastingRecordsRead(CRVXDbMea& db, int32_t chain, std::deque<CMeaRecord>& out) {
  // The scan puts each record into this one object, so whatever is needed from it has to be taken
  // before the next step.
  CRecord work;
  CRecord::structChainScan scan;
  // The ASSERT macros return without a value, which is why the records come back through a
  // parameter.
  ASSERT_GT(db.ChainScanBegin(chain, &scan, &work), 0);
  // Chains found on the way are visited only after this scan has released its buffer, so the
  // recursion never holds two scans open at once.
  std::vector<int32_t> below;
  while (db.ChainScanNextRecord(&scan) > 0) {
    if (work.location.dataKind != eDataMeasurement) {
      below.push_back(work.location.ownChainId);
      continue;
    }
    // The record is read straight into the new last element and dropped again if its device kind
    // is not 'K'. Adding to or removing from the end of a deque leaves the other elements where
    // they are.
    out.emplace_back();
    ASSERT_GT(CRVXTreeRecords::MeasurementRecordRead(work, out.back(), nullptr), 0);
    if (out.back().deviceKind != 'K') out.pop_back();
  }
  RecordReadBufferRelease(&scan);
  for (const int32_t c : below) CoastingRecordsRead(db, c, out);
}

TEST(CoastingRules, SampleRunDownsMatchNumpy) {
  // Declared before the database, so it is destroyed after it.
  kdtest::CWorkDirTemp dir;
  ASSERT_EQ(SampleMeasurementsWrite("Measurements.db"), eSampleDone);
  CRVXDbMea db("Measurements.db");
  ASSERT_GT(db.DatabaseOpenCheck(), 0);
  ASSERT_TRUE(db.PropertyRead(0));
  std::deque<CMeaRecord> runs;
  CoastingRecordsRead(db, db.location.ownChainId, runs);
  // The records have been read into runs by now, so the evaluation below works without the open
  // database.
  EXPECT_GT(db.DatabaseClose(), 0);
  // Without this stop an empty list would skip the loop and every comparison in it.
  ASSERT_FALSE(runs.empty());
  // Rows are counted as they are met, so one whose run is not found fails the test at the end
  // instead of passing unnoticed.
  size_t rangesMatched = 0, pointsMatched = 0;
  for (CMeaRecord& m : runs) {
    CRVXMea* made = nullptr;
    ASSERT_EQ(CRVXMea::MeaCreate(&m, &made, kMeaTypeCoasting), kMeaCreated);
    // Takes the object over at once, so that a failed ASSERT further down still frees it.
    std::unique_ptr<CRVXMea> owner(made);
    auto* mea = dynamic_cast<CRVXMeaCoasting*>(made);
    ASSERT_NE(mea, nullptr);
    // Together with the date the mask selects the rows, which keeps runs of one day with different
    // masks apart.
    const int32_t mask = m.raw.data[12];
    // Takes any row type, as the range and the point tables both carry these four fields.
    auto same = [&](const auto& r) {
      return r.year == m.date.year && r.month == m.date.month && r.day == m.date.day && r.mask == mask;
    };
    for (const auto& r : kSampleCoastingRanges) {
      if (!same(r)) continue;
      ++rangesMatched;
      SCOPED_TRACE(testing::Message()
                   << r.day << " mask " << r.mask << " input " << r.input << " harmonic " << r.harmonic);
      structCoastingRanges amplitude, phase;
      ASSERT_EQ(CoastingRangesGet(mea, r.input, r.harmonic, eCoastingAmplitude, &amplitude),
                eCoastingRangesDone);
      ASSERT_EQ(CoastingRangesGet(mea, r.input, r.harmonic, eCoastingPhase, &phase), eCoastingRangesDone);
      EXPECT_EQ(amplitude.count, r.count);
      EXPECT_DOUBLE_EQ(amplitude.xMinimum, r.speedLow);
      EXPECT_DOUBLE_EQ(amplitude.xMaximum, r.speedHigh);
      // The lower end is also measured against the high amplitude: near 0 a tolerance scaled by
      // its own size would be too strict.
      EXPECT_NEAR(amplitude.yMinimum, r.amplitudeLow, 1e-12 * r.amplitudeHigh);
      EXPECT_NEAR(amplitude.yMaximum, r.amplitudeHigh, 1e-12 * r.amplitudeHigh);
      EXPECT_NEAR(phase.yMinimum, r.phaseLow, 1e-9);
      EXPECT_EQ(phase.yMaximum, 360.0);
    }
    for (const auto& p : kSampleCoastingPoints) {
      if (!same(p)) continue;
      ++pointsMatched;
      SCOPED_TRACE(testing::Message() << p.day << " mask " << p.mask << " input " << p.input << " harmonic "
                                      << p.harmonic << " point " << p.point);
      double speed = 0, amplitude = 0, phase = 0;
      ASSERT_EQ(mea->PointSpeedGet(p.point, &speed), 1);
      EXPECT_DOUBLE_EQ(speed, p.speed);
      ASSERT_EQ(CoastingPointValueGet(mea, p.point, p.input, p.harmonic, eCoastingAmplitude, &amplitude), 1);
      ASSERT_EQ(CoastingPointValueGet(mea, p.point, p.input, p.harmonic, eCoastingPhase, &phase), 1);
      EXPECT_NEAR(amplitude, p.amplitude, 1e-12 * (1 + p.amplitude));
      // Angles compared on the circle: 359.999... and 0 are neighbours.
      EXPECT_NEAR(std::remainder(phase - p.phase, 360.0), 0.0, 1e-9);
    }
  }
  // Every row of the tables belongs to a run of the database.
  EXPECT_EQ(rangesMatched, std::size(kSampleCoastingRanges));
  // The totals must match exactly, so a row that fitted two runs would be noticed as well.
  EXPECT_EQ(pointsMatched, std::size(kSampleCoastingPoints));
}

}  // namespace
