/*
 * Checks the phase view's rules on kind objects built from small phase records, one for each input
 * mode used, and on plain numbers for the angles. The cases stand in tables, and a failure message
 * carries the case's name or inputs. Where an input is chosen, the bounds are set first, because
 * the wrapping reads them from the kind object.
 */
#include "views/common/phaserules.h"

#include <gtest/gtest.h>

#include "views/testutil/viewrecords_testutil.h"

namespace {

using viewtest::structRecord;

// Sets count and selection freely, so a case can start from a selection the code under test has to
// replace or leave alone.
CMeasurements::structChannels Channels(int32_t count, int32_t first, int32_t second) {
  CMeasurements::structChannels channels;
  channels.count = count;
  channels.first = first;
  channels.second = second;
  return channels;
}

TEST(PhaseRules, DiagramsFollowTheCurrentMeasurementsInputMode) {
  struct structCase {
    int32_t mode, count, dropped;
  } cases[] = {{0, 2, 0}, {1, 3, 1}, {2, 3, 1}};
  for (const auto& c : cases) {
    structRecord r;
    viewtest::PhaseRecordBuild(r, c.mode);
    ASSERT_NE(r.mea, nullptr);
    const structPhaseLayout layout = PhaseLayoutOf(r.mea.get());
    EXPECT_EQ(layout.count, c.count) << c.mode;
    EXPECT_EQ(layout.tableColumnsDropped, c.dropped) << c.mode;
  }
  // Mode 3 is neither 1 nor 2 and falls back to the layout of one input, as a missing kind object
  // does.
  EXPECT_EQ(PhaseLayoutGet(3).count, 2);
  EXPECT_EQ(PhaseLayoutOf(nullptr).count, 2);
  // A view built for one input must be rebuilt when a two-input measurement becomes current, and back.
  structRecord one, two;
  viewtest::PhaseRecordBuild(one, 0);
  viewtest::PhaseRecordBuild(two, 2);
  // What counts is the difference between the diagrams in use and those needed, in either
  // direction; equal counts need no rebuild.
  EXPECT_EQ(PhaseViewRebuildNeeded(2, two.mea.get()), 1);
  EXPECT_EQ(PhaseViewRebuildNeeded(3, one.mea.get()), 1);
  EXPECT_EQ(PhaseViewRebuildNeeded(3, two.mea.get()), 0);
  EXPECT_EQ(PhaseViewRebuildNeeded(2, one.mea.get()), 0);
}

TEST(PhaseRules, InputsWrapAtBothEnds) {
  structRecord r;
  viewtest::PhaseRecordBuild(r, 1);
  CRVXMea* mea = r.mea.get();
  PhaseInputBoundsSet(mea);
  struct structCase {
    int32_t n, expected;
  } cases[] = {{0, 0}, {1, 1}, {2, 0}, {-1, 1}, {7, 0}};
  // The same object goes through the cases in turn, and a result does not depend on the input left
  // by the case before. The bounds are 0 and 1, so 7 goes to 0 and is not reduced by a remainder,
  // which would give 1.
  for (const auto& c : cases) {
    PhaseInputSet(mea, c.n);
    EXPECT_EQ(mea->selectedItem, c.expected) << c.n;
  }
}

TEST(PhaseRules, ChannelsOfEachDiagram) {
  struct structCase {
    const char* name;
    int32_t mode, diagram, count, first, second;
    int32_t channel, newFirst, newSecond, input;
  } cases[] = {
      // Two inputs: channels 1 (phase), 0 (RMS A) and 2 (RMS B), whatever was selected before.
      {"two inputs, phase", 1, ePhaseDiagramPhase, 4, 2, 3, 1, 0, 1, 0},
      {"two inputs, RMS A", 2, ePhaseDiagramRMSA, 4, 3, 2, 0, 0, 1, 0},
      {"two inputs, RMS B", 2, ePhaseDiagramRMSB, 4, 0, 1, 2, 2, 3, 1},
      // Fewer than three channels: RMS B leaves the selection as it was.
      {"two inputs, two channels, RMS B", 1, ePhaseDiagramRMSB, 2, 0, 1, 0, 0, 1, 1},
      {"two inputs, three channels, RMS B", 1, ePhaseDiagramRMSB, 3, 0, 1, 2, 2, 1, 1},
      // One input: the RMS diagram shows the selected channel, the phase diagram the current input's
      // phase channel; nothing is reselected.
      {"one input, RMS", 0, ePhaseDiagramRMSA, 4, 2, 3, 2, 2, 3, 0},
      {"one input, phase", 0, ePhaseDiagramPhase, 4, 2, 3, 1, 2, 3, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new record for each case, since the choice changes the current input in the kind object.
    structRecord r;
    viewtest::PhaseRecordBuild(r, c.mode);
    PhaseInputBoundsSet(r.mea.get());
    CMeasurements::structChannels channels = Channels(c.count, c.first, c.second);
    // The call both returns the channel and changes its arguments, so the selection and the input
    // are checked after it. With two channels, RMS B still makes input 1 current but returns
    // channel 0, the old selection.
    EXPECT_EQ(PhaseDiagramChannelChoose(c.diagram, r.mea.get(), channels), c.channel);
    EXPECT_EQ(channels.first, c.newFirst);
    EXPECT_EQ(channels.second, c.newSecond);
    EXPECT_EQ(r.mea->selectedItem, c.input);
  }
  // The phase diagram of a one-input measurement follows the kind's current input.
  structRecord r;
  viewtest::PhaseRecordBuild(r, 0);
  PhaseInputBoundsSet(r.mea.get());
  PhaseInputSet(r.mea.get(), 1);
  CMeasurements::structChannels channels = Channels(4, 0, 1);
  // Input 1 gives channel 1 x 2 + 1 = 3, although channel 0 is the selected one.
  EXPECT_EQ(PhaseDiagramChannelChoose(ePhaseDiagramPhase, r.mea.get(), channels), 3);
  EXPECT_EQ(PhaseDiagramChannelChoose(ePhaseDiagramPhase, nullptr, channels), -1);
}

TEST(PhaseRules, LevelLinesInOneTurn) {
  struct structCase {
    double centre, alarm, warning;
    // The expected lines follow the order of the function: plus and minus alarm, plus and minus
    // warning, centre. For centre -90 and alarm 400 the second is -490, whose remainder is -130
    // and which ends as 230.
    double lines[kPhaseLevelLineCount];
  } cases[] = {
      {10.0, 30.0, 20.0, {40.0, 340.0, 30.0, 350.0, 10.0}},
      {350.0, 30.0, 5.0, {20.0, 320.0, 355.0, 345.0, 350.0}},
      {-90.0, 400.0, 0.0, {310.0, 230.0, 270.0, 270.0, 270.0}},
      {720.0, 360.0, 180.0, {0.0, 0.0, 180.0, 180.0, 0.0}},
  };
  for (const auto& c : cases) {
    double lines[kPhaseLevelLineCount];
    PhaseLevelLinesGet(c.centre, c.alarm, c.warning, lines);
    for (int32_t k = 0; k < kPhaseLevelLineCount; ++k)
      EXPECT_DOUBLE_EQ(lines[k], c.lines[k]) << c.centre << " " << k;
  }
  // One angle below the turn and one above it, the second with a fraction that the remainder must
  // keep.
  EXPECT_DOUBLE_EQ(PhaseAngleInTurn(-10.0), 350.0);
  EXPECT_DOUBLE_EQ(PhaseAngleInTurn(370.5), 10.5);
}

TEST(PhaseRules, LargeStepsWrapAroundTheTurn) {
  struct structCase {
    double from, to;
    // The limit is tried from both sides: a step of 180 gives two segments, 179 gives one. 200 to
    // 30 is a step of -170, so its size decides and not its sign.
    int32_t count;
    structAngleSegment segments[2];
  } cases[] = {
      {350.0, 10.0, 2, {{-10.0, 10.0}, {350.0, 370.0}}},  // leaves the top, enters from the bottom
      {10.0, 350.0, 2, {{370.0, 350.0}, {10.0, -10.0}}},
      {0.0, 180.0, 2, {{360.0, 180.0}, {0.0, -180.0}}},
      {10.0, 189.0, 1, {{10.0, 189.0}, {}}},
      {200.0, 30.0, 1, {{200.0, 30.0}, {}}},
  };
  for (const auto& c : cases) {
    structAngleSegment out[2];
    ASSERT_EQ(PhaseSegmentSplit(c.from, c.to, out), c.count) << c.from << " " << c.to;
    // Only the segments reported are compared; for a plain step the second element is not written.
    // Exact comparison works because whole degrees are added and subtracted without rounding.
    for (int32_t k = 0; k < c.count; ++k) {
      EXPECT_EQ(out[k].from, c.segments[k].from) << c.from << " " << k;
      EXPECT_EQ(out[k].to, c.segments[k].to) << c.from << " " << k;
    }
  }
}

}  // namespace
