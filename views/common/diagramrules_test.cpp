/*
 * Checks the window-free diagram rules by calling them on plain structs and comparing returned
 * codes and changed fields with values worked out by hand. Toolbar rules take capability flags and
 * a type code; the zoom, range, scroll and colour operations change a state struct that the test
 * builds and owns. Many checks run in sequence on one state, so a command starts from what the
 * previous one left and reordering lines changes the expected numbers. The legend tests follow a
 * full cycle: setting text into slots, slots into a shown range, and the indexes back into the
 * text.
 */
#include "views/common/diagramrules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "domain/dataroot/settings.h"

namespace {

// The commands of a button list, 0 for a separator, a trailing "d" for a disabled button.
std::string Commands(uint32_t flags, int32_t typeCode) {
  // The buffer has the full kDiagramButtonsMax entries, so a count of -1 is not expected. If it
  // came, the loop would not run and the empty string would fail the comparison in the caller.
  structDiagramButton buttons[kDiagramButtonsMax];
  const int32_t n = MeaDiagramButtons(flags, typeCode, buttons, kDiagramButtonsMax);
  std::string out;
  for (int32_t i = 0; i < n; ++i) {
    if (!out.empty()) out += " ";
    out += buttons[i].command == 0 ? "|" : std::to_string(buttons[i].command);
    if (buttons[i].command != 0 && buttons[i].enabled == 0) out += "d";
    if (buttons[i].pressed != 0) out += "p";
  }
  return out;
}

TEST(MeaDiagramButtons, EveryKindOfView) {
  // The flags each view sets from what the series had: from nothing and from every bit except the one
  // that removes the first separator (which the views leave as it was).
  const uint32_t olds[] = {0u, ~0x20000000u};
  // Both starting values must give the same buttons, which proves that a view's masks settle the
  // capability bits whatever the series held. With all bits but 0x20000000 set, the scalar flags
  // become 0x8201F83F: the "unless" bits are masked away, while 0x20 and 0x2000000 remain for
  // commands 17 and 4.
  for (uint32_t old : olds) {
    const uint32_t scalar = ScalarSeriesFlags(old);
    for (int32_t code : {0, 1, 2, 3, 4, 5, 6, 10, 11, 12, 13})
      EXPECT_EQ(Commands(scalar, code), "1 2 | 4 15 16 8 9 10 11 | 17") << code << " " << old;
    // The AND mask lacks 0x20 and the OR value does not bring it back, so the last separator and
    // command 17 of the scalar list disappear here.
    const uint32_t phase = (old & 0xA201681Fu) | 0x02010806u;
    EXPECT_EQ(Commands(phase, 7), "1 2 | 4 15 16 8 9 10 11") << old;
    // 0x12000800 switches on the kind group and the natural scale. Type code 17 then gets command
    // 34 alone and unpressed, where type code 16 gets 34 pressed and 35 as well.
    const uint32_t ltr = ((old & ~0x2000u) & 0xB2006819u) | 0x12000800u;
    EXPECT_EQ(Commands(ltr, 17), "1 2 | 4 15 16 8 9 10 11 | 34") << old;
  }
  // Timing: its series flags with the data copy, natural scale and expand, the group bits cleared.
  EXPECT_EQ(Commands(0x43000000u, 14), "1 2 | 20d | 5 4 15 16 8 9 10 11 12d | 33");
  // Coasting's kind group with its first harmonic pressed.
  EXPECT_EQ(Commands(0x12000000u, 16), "1 2 | 4 15 16 8 9 10 11 | 34p 35");
  // The spectrum: cursor and spectrum groups, 3-D and the second graph, local maxima, data copy, the
  // three view buttons at the end.
  EXPECT_EQ(Commands(0x40020780u | 0x2000000u, 8),
            "1 2 | 3 18 19 20d | 29 30 31 | 21 22 23 | 24 25 26 | 4 15 16 8 9 10 11 12d 13 14 | 27 28 | "
            "32 33 | 36d 37d 38d");
  // Every "unless" bit, and the first separator removed.
  EXPECT_EQ(Commands(0x20FC0000u, 15), "1 2 20d | | 36d 37d 38d");
  // Only one of the two Y bits removes command 12 as well.
  EXPECT_EQ(Commands(0x400000u, 14), "1 2 | 20d | 15 16 8 9 10");
  // Balancing gets its zoom buttons, command 4 included.
  EXPECT_EQ(Commands(0x0E000000u, 9), "1 2 | 4 6 7 15 16 8 9 10 11");
}

TEST(MeaDiagramButtons, PicturesHintsAndCapacity) {
  structDiagramButton buttons[kDiagramButtonsMax];
  const int32_t n = MeaDiagramButtons(ScalarSeriesFlags(0), 1, buttons, kDiagramButtonsMax);
  // An assertion that stops the test, since entry 11 is read below and would be uninitialised with
  // a shorter list. The twelve entries are ten buttons and two separators, at indexes 2 and 10.
  ASSERT_EQ(n, 12);
  EXPECT_STREQ(buttons[0].picture, "FullScreen");
  EXPECT_EQ(buttons[0].hint, 210);
  EXPECT_STREQ(buttons[11].picture, "DocumentAnalyse");
  EXPECT_EQ(buttons[11].hint, 199);
  EXPECT_EQ(buttons[2].picture, nullptr);
  // Too small: the first entries and a failure.
  structDiagramButton few[3];
  // Twelve entries do not fit into three, so the result is -1, but the array is still filled as
  // far as it goes. A caller must therefore test the result and not the contents.
  EXPECT_EQ(MeaDiagramButtons(ScalarSeriesFlags(0), 1, few, 3), -1);
  EXPECT_EQ(few[1].command, 2);
  EXPECT_EQ(MeaDiagramButtons(0, 1, nullptr, 0), -1);
}

// Two gates are tested: the type code and the synchronisation bits. Command 8 on type code 8 needs
// kSyncCursor or kSyncActive, but 36 to 38 reach a channel diagram even with no bit set, and 38
// does nothing on type code 1.
TEST(MeaDiagramCommandScales, CommandsToAxisCommands) {
  const struct {
    int32_t command;
    int32_t code;
    uint32_t sync;
    int32_t result, x, y;
  } cases[] = {
      {4, 1, 0, 1, eScaleFit, eScaleFit},
      {4, 9, 0, 0, -1, -1},  // balancing: its zoom index instead
      {15, 1, 0, 1, eScaleFit, -1},
      {16, 1, 0, 1, -1, eScaleFit},
      {8, 1, 0, 1, eScaleExpand, -1},
      {9, 1, 0, 1, eScaleContract, -1},
      {10, 1, 0, 1, -1, eScaleExpand},
      {11, 1, 0, 1, -1, eScaleContract},
      // The channel kinds: X to the coupled or active diagrams, Y to the synchronised or active ones.
      {8, 8, 0, 0, -1, -1},
      {8, 8, kSyncCursor, 1, eScaleExpand, -1},
      {9, 14, kSyncActive, 1, eScaleContract, -1},
      {8, 15, kSyncY, 0, -1, -1},
      {10, 8, kSyncCursor, 0, -1, -1},
      {11, 8, kSyncY, 1, -1, eScaleContract},
      {16, 14, kSyncActive, 1, -1, eScaleFit},
      {16, 14, kSyncCursor, 0, -1, -1},
      {15, 8, 0, 1, eScaleFit, -1},
      {36, 8, 0, 1, eScaleFit, -1},
      {37, 15, 0, 1, eScaleExpand, -1},
      {38, 8, 0, 1, eScaleContract, -1},
      {38, 1, 0, 0, -1, -1},
      {17, 1, 0, 0, -1, -1},
  };
  for (const auto& c : cases) {
    // 99 is neither a scale command nor -1, so a function that left an output unwritten when it
    // returns 0 would be caught by the comparisons below.
    int32_t x = 99;
    int32_t y = 99;
    EXPECT_EQ(MeaDiagramCommandScales(c.command, c.code, c.sync, &x, &y), c.result)
        << c.command << " " << c.code;
    EXPECT_EQ(x, c.x) << c.command << " " << c.code << " " << c.sync;
    EXPECT_EQ(y, c.y) << c.command << " " << c.code << " " << c.sync;
  }
}

TEST(ScalarSeriesFlags, SetsClearsAndKeeps) {
  EXPECT_EQ(ScalarSeriesFlags(0), 0x02019826u);
  // With every bit set, the result is the union of the two masks: the AND mask decides what
  // survives, the OR value what is forced on.
  EXPECT_EQ(ScalarSeriesFlags(0xFFFFFFFFu), 0xA201F83Fu | 0x02019826u);
  // Extrapolation is off on every opening; selection mode and the results-list bit stay.
  EXPECT_EQ(ScalarSeriesFlags(0x40u) & 0x40u, 0u);
  // 0x2000 and 0x8 are in the AND mask but not in the OR value, so they come out set only because
  // they went in set. 0x40 is in neither mask and is cleared.
  EXPECT_EQ(ScalarSeriesFlags(0x2008u) & 0x2008u, 0x2008u);
}

TEST(RangeList, IndexFindAndLast) {
  const structScaleRange r1000 = {0, 1000, 100, nullptr, 0, 1};
  const structScaleRange r500 = {0, 500, 50, nullptr, 0, 1};
  const structScaleRange r200 = {0, 200, 20, nullptr, 0, 1};
  // The closing null ends the list, as no count is passed. The records must run from the largest
  // maximum to the smallest, because the search stops at the first one not above the value.
  const structScaleRange* const list[] = {&r1000, &r500, &r200, nullptr};
  const struct {
    double value;
    int32_t index;
  } cases[] = {{300, 1}, {500, 1}, {2000, 0}, {10, 2}, {1000, 0}, {200, 2}, {999.9, 0}, {-5, 2}};
  // For 300 the first maximum not above it is 200 at index 2; the two differ, so the record before
  // it, 500 at index 1, is the answer. For 500 the maximum is equal and index 1 itself is taken.
  // For -5 no maximum qualifies, which gives the last index, 2.
  for (const auto& c : cases) EXPECT_EQ(RangeListIndexFind(list, c.value), c.index) << c.value;
  const structScaleRange* const empty[] = {nullptr};
  EXPECT_EQ(RangeListIndexFind(empty, 5), 0);
  EXPECT_EQ(RangeListIndexFind(nullptr, 5), 0);
  EXPECT_EQ(RangeListLastIndex(list), 2);
  EXPECT_EQ(RangeListLastIndex(empty), -1);
  // A null list gives 0 and an empty one -1, so a result of 0 alone does not prove that there is a
  // record to read.
  EXPECT_EQ(RangeListLastIndex(nullptr), 0);
}

TEST(ScaleRanges, ListsHoldTheirRecords) {
  const struct {
    ScaleRangeList list;
    int32_t count;
    double first;
    double last;
  } lists[] = {{g_ScaleRanges1000, 16, 1000, 0.01},
               {g_ScaleRanges1000Fine, 19, 1000, 0.001},
               {g_ScaleRangesSymmetric500, 16, 500, 0.005},
               {g_ScaleRanges10000, 16, 10000, 0.1},
               {g_ScaleRanges10000Fine, 19, 10000, 0.01},
               {g_ScaleRanges50000, 8, 50000, 200},
               {g_ScaleRanges500, 7, 500, 5},
               {g_ScaleRanges100Linear, 6, 100, 10},
               {g_ScaleRanges100, 5, 100, 5},
               {g_ScaleRangesAngle, 1, 360, 360},
               {g_ScaleRangesFrequency, 9, 25600, 100}};
  for (const auto& l : lists) {
    // The last index is found by walking to the terminating null, so a missing terminator or a
    // record added without updating the count shows up here.
    EXPECT_EQ(RangeListLastIndex(l.list), l.count - 1) << l.first;
    EXPECT_DOUBLE_EQ(l.list[0]->maximum, l.first);
    EXPECT_DOUBLE_EQ(l.list[l.count - 1]->maximum, l.last);
    // Strictly falling maxima are what RangeListIndexFind depends on. Two equal or swapped records
    // would make it choose a range that is too wide or too narrow.
    for (int32_t i = 1; i < l.count; ++i) EXPECT_LT(l.list[i]->maximum, l.list[i - 1]->maximum);
  }
  EXPECT_DOUBLE_EQ(g_ScaleRanges500[6]->minimum, 0);
  EXPECT_DOUBLE_EQ(g_ScaleRangesSymmetric500[2]->minimum, -100);
  EXPECT_DOUBLE_EQ(g_ScaleRangesSymmetric500[2]->step, 20);
  EXPECT_DOUBLE_EQ(g_ScaleRangesSymmetric500[1]->step, 50);
  EXPECT_DOUBLE_EQ(g_ScaleRangesAngle[0]->step, 45);
  // The shared field is a pointer to a value, not the value itself, hence the dereference.
  EXPECT_EQ(*g_ScaleRangesFrequency[3]->shared, 5000.0);
}

// Starts with the shown and current ranges equal to the whole range at level 0. Tests then move
// the shown range by hand, leaving the whole range as the limit. The step of 60 matters to
// scrolling only; the zoom commands do not need it.
structDiagramX XWhole(double minimum, double maximum) {
  structDiagramX x;
  x.wholeMinimum = x.currentMinimum = x.minimum = minimum;
  x.wholeMaximum = x.currentMaximum = x.maximum = maximum;
  x.step = 60;
  return x;
}

TEST(DiagramXCommand, ZoomLevelsAndPlacement) {
  structDiagramX x = XWhole(0, 1024);
  // Level 1 halves the span to 1024 / 2 = 512. Centred on 500 it runs from 500 - 256 = 244 to 756,
  // inside the whole range, so no shift is needed.
  EXPECT_EQ(DiagramXCommand(x, eScaleExpand, 500), 1);
  EXPECT_EQ(x.level, 1);
  EXPECT_DOUBLE_EQ(x.minimum, 244);
  EXPECT_DOUBLE_EQ(x.maximum, 756);
  CStr legend(4);
  DiagramXLegendAppend(x.level, legend);
  EXPECT_STREQ(legend.text, "[1:2]");
  // Eight more steps bring level 1 to the limit of 9, where the span is 1024 / 512 = 2.
  for (int i = 0; i < 8; ++i) DiagramXCommand(x, eScaleExpand, 500);
  EXPECT_EQ(x.level, 9);
  const double minimum = x.minimum;
  EXPECT_EQ(DiagramXCommand(x, eScaleExpand, 500), 1);  // the tenth changes nothing
  EXPECT_EQ(x.level, 9);
  EXPECT_DOUBLE_EQ(x.minimum, minimum);
  EXPECT_DOUBLE_EQ(x.maximum - x.minimum, 2);

  // Near the end the start moves left so that the span stays inside.
  x = XWhole(0, 1024);
  // Centring on 1000 would give 744 to 1256. The end passes 1024, so the start is moved back to
  // 1024 - 512 = 512 and the span keeps its length.
  DiagramXCommand(x, eScaleExpand, 1000);
  EXPECT_DOUBLE_EQ(x.minimum, 512);
  EXPECT_DOUBLE_EQ(x.maximum, 1024);
  // A cursor outside the whole range keeps the shown start.
  x = XWhole(0, 1024);
  x.minimum = 100;
  DiagramXCommand(x, eScaleExpand, -5);
  EXPECT_DOUBLE_EQ(x.minimum, 100);
  EXPECT_DOUBLE_EQ(x.maximum, 612);
  // Contract back, fit, current; level 0 does not contract.
  EXPECT_EQ(DiagramXCommand(x, eScaleContract, -5), 1);
  EXPECT_EQ(x.level, 0);
  EXPECT_DOUBLE_EQ(x.minimum, 0);
  EXPECT_DOUBLE_EQ(x.maximum, 1024);
  // Already at level 0, the command still returns 1, so the result tells that the command is known
  // and not that the level moved.
  EXPECT_EQ(DiagramXCommand(x, eScaleContract, 10), 1);
  EXPECT_EQ(x.level, 0);
  DiagramXCommand(x, eScaleExpand, 10);
  // Cleared first, so that the 1 checked below can only come from the fit.
  x.sectionReset = 0;
  EXPECT_EQ(DiagramXCommand(x, eScaleFit, 10), 1);
  EXPECT_EQ(x.level, 0);
  EXPECT_EQ(x.sectionReset, 1);
  EXPECT_DOUBLE_EQ(x.maximum, 1024);
  x.currentMinimum = 5;
  x.currentMaximum = 6;
  EXPECT_EQ(DiagramXCommand(x, eScaleCurrent, 0), 1);
  EXPECT_DOUBLE_EQ(x.minimum, 5);
  EXPECT_EQ(DiagramXCommand(x, 4, 0), 0);
}

TEST(DiagramYCommand, RangeListSteps) {
  structDiagramY y;
  y.list = g_ScaleRanges500;
  y.slotCount = 3;
  y.slot = 1;
  y.dataMaximum = 37;
  // The data reach 37 and the narrowest range that holds them ends at 50, index 3. The index goes
  // to slot 1 because that is the current slot and it is below the slot count.
  EXPECT_EQ(DiagramYCommand(y, eScaleFit), 1);
  EXPECT_EQ(y.index, 3);  // 0..50
  EXPECT_DOUBLE_EQ(y.maximum, 50);
  EXPECT_EQ(y.slots[1], 3);
  EXPECT_EQ(y.sectionReset, 1);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(DiagramYCommand(y, eScaleExpand), 1);
  EXPECT_EQ(y.index, 6);
  // At the end of a long enough list the command still returns 1. kScaleNothingToStep is kept for
  // lists of fewer than three records.
  EXPECT_EQ(DiagramYCommand(y, eScaleExpand), 1);  // the narrowest stays
  EXPECT_EQ(y.index, 6);
  EXPECT_DOUBLE_EQ(y.maximum, 5);
  EXPECT_EQ(y.slots[1], 6);
  // Six steps lead from index 6 to 0; the other two must stay there and not run below the list.
  for (int i = 0; i < 8; ++i) DiagramYCommand(y, eScaleContract);
  EXPECT_EQ(y.index, 0);
  EXPECT_DOUBLE_EQ(y.maximum, 500);
  CStr legend(4);
  DiagramYLegendAppend(y, 0, legend);
  DiagramYLegendAppend(y, 1, legend);
  EXPECT_STREQ(legend.text, "[A:0][F:0]");

  // Two records: nothing to step.
  const structScaleRange a = {0, 10, 1, nullptr, 0, 1};
  const structScaleRange b = {0, 5, 1, nullptr, 0, 1};
  const structScaleRange* const two[] = {&a, &b, nullptr};
  structDiagramY t;
  t.list = two;
  // 1 and 2 match neither record, so a command that wrote a range in spite of the short list would
  // be seen.
  t.minimum = 1;
  t.maximum = 2;
  for (int32_t command : {eScaleFit, eScaleExpand, eScaleContract}) {
    EXPECT_EQ(DiagramYCommand(t, command), kScaleNothingToStep) << command;
    EXPECT_EQ(t.index, 0);
    EXPECT_DOUBLE_EQ(t.maximum, 2);
  }
  // The angle list has one record.
  t.list = g_ScaleRangesAngle;
  EXPECT_EQ(DiagramYCommand(t, eScaleExpand), kScaleNothingToStep);
  // An unknown command gives 0 even with a one-record list, so it stays distinct from
  // kScaleNothingToStep.
  EXPECT_EQ(DiagramYCommand(t, 4), 0);
}

TEST(DiagramYCommand, WithoutList) {
  structDiagramY y;
  y.dataMinimum = -2;
  y.dataMaximum = 8;
  y.savedMinimum = 1;
  y.savedMaximum = 3;
  EXPECT_EQ(DiagramYCommand(y, eScaleFit), 1);
  EXPECT_DOUBLE_EQ(y.minimum, -2);
  EXPECT_DOUBLE_EQ(y.maximum, 8);
  // Without a list both ends are halved, -2..8 to -1..4, but contracting doubles only the maximum,
  // to -1..8. Expanding and then contracting therefore does not restore the minimum.
  DiagramYCommand(y, eScaleExpand);
  EXPECT_DOUBLE_EQ(y.minimum, -1);
  EXPECT_DOUBLE_EQ(y.maximum, 4);
  DiagramYCommand(y, eScaleContract);
  EXPECT_DOUBLE_EQ(y.minimum, -1);
  EXPECT_DOUBLE_EQ(y.maximum, 8);
  DiagramYCommand(y, eScaleCurrent);
  EXPECT_DOUBLE_EQ(y.minimum, 1);
  EXPECT_DOUBLE_EQ(y.maximum, 3);
  CStr legend(4);
  DiagramYLegendAppend(y, 1, legend);
  EXPECT_STREQ(legend.text, "");
}

TEST(DiagramYEqualise, TheLargerIndexTakesTheSmaller) {
  structDiagramY a;
  structDiagramY b;
  a.list = b.list = g_ScaleRanges1000Fine;
  a.slotCount = b.slotCount = 3;
  a.slot = 0;
  b.slot = 2;
  a.index = 3;
  b.index = 5;
  // The value disagrees with index 3 on purpose: the equalising must replace the scale with the
  // record's maximum of 100, and not just change the index.
  b.maximum = 20;
  EXPECT_EQ(DiagramYEqualise(a, b), 1);
  EXPECT_EQ(a.index, 3);
  EXPECT_EQ(b.index, 3);
  EXPECT_DOUBLE_EQ(b.maximum, 100);
  EXPECT_EQ(b.slots[2], 3);
  // The diagram that already had the smaller index is left alone, so nothing is remembered in its
  // slot.
  EXPECT_EQ(a.slots[0], -1);
  EXPECT_EQ(DiagramYEqualise(a, b), 0);
  a.list = nullptr;
  EXPECT_EQ(DiagramYEqualise(a, b), -1);
}

TEST(DiagramReadout, StripAndSuffix) {
  EXPECT_EQ(ReadoutStripHeight(96), 13);  // 3.7 mm: 37 x 96 / 254 = 13.98 cut
  // 37 x 600 / 254 is 87.4, cut to 87.
  EXPECT_EQ(ReadoutStripHeight(600), 87);
  EXPECT_EQ(ReadoutStripHeight(0), 0);
  const struct {
    int32_t code;
    uint32_t sync;
    const char* suffix;
  } cases[] = {{8, kSyncActive, " <A>"},  {14, kSyncActive | kSyncCursor, " <A>"},
               {15, kSyncActive, " <A>"}, {8, kSyncActive | kSyncY, ""},
               {8, kSyncCursor, ""},      {1, kSyncActive, ""}};
  for (const auto& c : cases) {
    CStr text(4);
    DiagramTitleSuffixAppend(c.code, c.sync, text);
    EXPECT_STREQ(text.text, c.suffix) << c.code << " " << c.sync;
  }
}

TEST(DiagramYSlots, SetRememberApply) {
  structDiagramY y;
  y.slotCount = 2;
  EXPECT_EQ(DiagramYSlotSet(y, 1, 7), 1);
  // Slot 2 exists in the array but lies outside the count of 2, while slot 4 is past the array
  // itself. The two refusals have different codes.
  EXPECT_EQ(DiagramYSlotSet(y, 2, 7), kYSlotNotCounted);
  EXPECT_EQ(DiagramYSlotSet(y, 4, 7), kYSlotBeyond);
  y.list = g_ScaleRanges1000;
  y.dataMaximum = 3;
  // Fixed: the slot's index; automatic: the data maximum decides (index 8, 0..5), stored back.
  EXPECT_EQ(DiagramYApply(y, 1, 1), 1);
  EXPECT_EQ(y.index, 7);
  EXPECT_DOUBLE_EQ(y.maximum, 5);
  EXPECT_EQ(DiagramYApply(y, 1, 0), 1);
  EXPECT_EQ(y.index, 7);
  // For a maximum of 3 the fixed and the automatic choice both gave 7, which cannot tell them
  // apart. With 3 in the slot, the automatic call must ignore it and write 7 over it.
  y.slots[1] = 3;
  EXPECT_EQ(DiagramYApply(y, 1, 0), 1);
  EXPECT_EQ(y.index, 7);
  EXPECT_EQ(y.slots[1], 7);
  // A remembered index beyond the list follows the data.
  y.slots[0] = 40;
  // Index 40 is beyond the last index, 15, so even the fixed mode falls back to the data. The 0
  // returned is the slot number, not a failure.
  EXPECT_EQ(DiagramYApply(y, 0, 1), 0);
  EXPECT_EQ(y.index, 7);
  EXPECT_EQ(y.slot, 0);
}

TEST(DiagramLegendSetting, ReadsWholeEntries) {
  // The colon after an index is also the first character of the next key: in "0:1*0*1*0:5:5*0:12"
  // the entry ":5*0:" starts right behind the 5. An index too large for int32_t, such as
  // 99999999999, counts as a bad one.
  const struct {
    const char* setting;
    const char* key;
    int32_t result;
  } cases[] = {
      {"1:1*0*1*0:5", ":1*0*1*0:", 5},
      {"0:1*0*1*0:5:5*0:12", ":5*0:", 12},
      {"0:1*0*1*0:5:5*0:12", ":1*0*1*0:", 5},
      {"1:1*0*1*0:5", ":1*0*1*1:", kLegendAbsent},
      {"1", ":1*0*1*0:", kLegendAbsent},
      {"", ":1*0*1*0:", kLegendBlank},
      {"   ", ":1*0*1*0:", kLegendBlank},
      {nullptr, ":1*0*1*0:", kLegendBlank},
      {"1:1*0*1*0:x", ":1*0*1*0:", kLegendBadIndex},
      {"1:1*0*1*0:", ":1*0*1*0:", kLegendBadIndex},
      {"1:1*0*1*0:99999999999", ":1*0*1*0:", kLegendBadIndex},
      {"1:1*0*1*0:5", "1*0*1*0", kLegendNoKey},
      // An entry that lost its index: what follows it is not read as another type's key.
      {"1:4*1:5*1:7", ":5*1:", kLegendAbsent},
      // A key that occurs inside a longer text is not an entry.
      {"1:16*0*1*2*3*1*5*3*0:4", ":5*3*0:", kLegendAbsent},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DiagramLegendIndexRead(c.setting, c.key), c.result) << (c.setting ? c.setting : "null");
  EXPECT_EQ(DiagramLegendFixed("1:x:3"), 1);
  EXPECT_EQ(DiagramLegendFixed("0"), 0);
  EXPECT_EQ(DiagramLegendFixed(nullptr), 0);
}

// An existing entry is changed in place, and the text behind it moves when the number gets longer,
// as from 5 to 14. An entry without an index is completed, not added a second time. When the write
// is refused, the text stays as it was.
TEST(DiagramLegendSetting, WritesOneEntry) {
  const struct {
    const char* before;
    const char* key;
    int32_t index;
    int32_t result;
    const char* after;
  } cases[] = {
      {"1", ":1*0*1*0:", 5, kLegendWritten, "1:1*0*1*0:5"},
      {"0:1*0*1*0:5:5*0:12", ":5*0:", 3, kLegendWritten, "0:1*0*1*0:5:5*0:3"},
      {"0:1*0*1*0:5:5*0:12", ":1*0*1*0:", 14, kLegendWritten, "0:1*0*1*0:14:5*0:12"},
      {"0:1*0*1*0:5", ":5*0:", 0, kLegendWritten, "0:1*0*1*0:5:5*0:0"},
      {"0:5*0:", ":5*0:", 2, kLegendWritten, "0:5*0:2"},
      {"1:16*0*1*2*3*1*5*3*0:4", ":5*3*0:", 1, kLegendWritten, "1:16*0*1*2*3*1*5*3*0:4:5*3*0:1"},
      {"", ":5*0:", 2, kLegendNotSet, ""},
      {"x:5*0:1", ":5*0:", 2, kLegendNotSet, "x:5*0:1"},
      {"1", "5*0", 2, kLegendBadKey, "1"},
  };
  for (const auto& c : cases) {
    CStr setting(4);
    setting.TextSet(c.before);
    EXPECT_EQ(DiagramLegendIndexWrite(setting, c.key, c.index), c.result) << c.before;
    EXPECT_STREQ(setting.text, c.after) << c.before;
    // Reading back proves that writer and reader agree on where an entry begins and ends; after a
    // refusal there is no new index to find.
    if (c.result == kLegendWritten) {
      EXPECT_EQ(DiagramLegendIndexRead(setting.text, c.key), c.index);
    }
  }
}

// A velocity type with filter 1: keys ":1*0*1*<slot>:".
void VelocityType(CRVXTreeRecords::PointStruct& type) {
  type.typeCode = 1;
  type.TypeParamsGet()[0] = 1;
}

TEST(DiagramYRanges, LoadAndSaveThroughTheSetting) {
  CRVXTreeRecords::PointStruct type;
  VelocityType(type);
  structDiagramY y;
  EXPECT_EQ(DiagramYRangesLoad(y, 0, "1", &type), 0);
  // The count is refused before anything is stored, so the slot count stays at the 0 of the call
  // before.
  EXPECT_EQ(DiagramYRangesLoad(y, 5, "1", &type), kYRangesTooMany);
  EXPECT_EQ(y.slotCount, 0);
  // The slot number is the last part of the key. Slot 0 finds 5, slot 1 looks for ":1*0*1*1:" and
  // finds no entry, and slot 2 finds "x" where its index should be. One bad entry does not stop
  // the others.
  EXPECT_EQ(DiagramYRangesLoad(y, 3, "1:1*0*1*0:5:1*0*1*2:x", &type), 3);
  EXPECT_EQ(y.slots[0], 5);
  EXPECT_EQ(y.slots[1], kLegendAbsent);
  EXPECT_EQ(y.slots[2], kLegendBadIndex);
  // Fixed: the diagram opens at index 5 of its list.
  y.list = g_ScaleRanges1000;
  y.dataMaximum = 3;
  // The setting begins with "1", so the remembered index 5 wins although a data maximum of 3 would
  // choose 7.
  DiagramYApply(y, 0, DiagramLegendFixed("1:1*0*1*0:5"));
  EXPECT_EQ(y.index, 5);
  // Automatic: the data decide, and the index in use is written back at close.
  DiagramYRangesLoad(y, 3, "0:1*0*1*0:5", &type);
  DiagramYApply(y, 0, DiagramLegendFixed("0:1*0*1*0:5"));
  EXPECT_EQ(y.index, 7);
  y.slots[1] = 2;
  CStr setting(4);
  setting.TextSet("0:1*0*1*0:5");
  // Slot 0 is rewritten as 7 and slot 1 appended as 2; slot 2 holds a negative code and is
  // skipped. The result is the slot count of 3, not the number of entries written.
  EXPECT_EQ(DiagramYRangesSave(y, setting, &type), 3);
  EXPECT_STREQ(setting.text, "0:1*0*1*0:7:1*0*1*1:2");
  // A setting that lost its first character: nothing is written, the first slot named.
  setting.TextSet("");
  // Slot 0 is the first that cannot be written, which gives -(0 + 1) = -1.
  EXPECT_EQ(DiagramYRangesSave(y, setting, &type), -1);
  structDiagramY none;
  // The blank setting does no harm here: with no slots there is nothing to write, and the result
  // is 0.
  EXPECT_EQ(DiagramYRangesSave(none, setting, &type), 0);
  // No type: every key fails.
  EXPECT_EQ(DiagramYRangesLoad(y, 1, "1:1*0*1*0:5", nullptr), 1);
  EXPECT_EQ(y.slots[0], kLegendNoKey);
}

TEST(DiagramScroll, MapAndFailures) {
  structDiagramX x = XWhole(0, 1000);
  x.minimum = 200;
  x.maximum = 300;
  x.step = 10;
  structScrollMap map;
  // 500 pixels over 1000 units give a scale of 0.5, so the span of 100 becomes a page of 50 and
  // the start at 200 a position of 100.
  EXPECT_EQ(DiagramScrollMap(500, x, map), kScrollMapped);
  EXPECT_EQ(map.range, 500);
  EXPECT_EQ(map.page, 50);
  EXPECT_EQ(map.position, 100);
  EXPECT_DOUBLE_EQ(map.scale, 0.5);
  // Failures by their step.
  const struct {
    double wholeMinimum, wholeMaximum, minimum, maximum, step;
    int32_t result;
  } cases[] = {{0, 0, 0, 1, 1, kScrollBadRange},     {5, 1, 0, 1, 1, kScrollBadRange},
               {0, 10, 3, 3, 1, kScrollBadPage},     {0, 10, 4, 3, 1, kScrollBadPage},
               {0, 10, 0, 5, 0, kScrollBadStep},     {0, 10, 0, 5, -1, kScrollBadStep},
               {0, 10, 0, 5, 6, kScrollStepOverPage}};
  for (const auto& c : cases) {
    structDiagramX f = XWhole(c.wholeMinimum, c.wholeMaximum);
    f.minimum = c.minimum;
    f.maximum = c.maximum;
    f.step = c.step;
    EXPECT_EQ(DiagramScrollMap(100, f, map), c.result) << c.minimum << " " << c.maximum << " " << c.step;
  }
  // A span over the whole range: the page covers the bar.
  structDiagramX all = XWhole(0, 100);
  all.minimum = -50;
  all.maximum = 150;
  all.step = 1;
  // The span of 200 is held to the whole 100 and the start raised from -50 to 0. The page then
  // becomes one more than the range of 100 pixels.
  EXPECT_EQ(DiagramScrollMap(100, all, map), kScrollMapped);
  EXPECT_EQ(map.page, 101);
  EXPECT_EQ(map.position, 0);
}

TEST(DiagramScroll, ActionsStayInside) {
  structDiagramX x = XWhole(0, 1000);
  x.minimum = 200;
  x.maximum = 300;
  x.step = 60;
  EXPECT_EQ(DiagramScroll(x, eScrollLineForward, 0, 0.5), 1);
  EXPECT_DOUBLE_EQ(x.minimum, 260);
  EXPECT_EQ(DiagramScroll(x, eScrollPageBack, 0, 0.5), 1);  // 100 cut to 60
  EXPECT_DOUBLE_EQ(x.minimum, 200);
  EXPECT_DOUBLE_EQ(x.maximum, 300);
  // The thumb at 450 means 450 / 0.5 = 900, a move of 700 from 200. Eleven whole steps of 60 make
  // 660, so the start lands on 860.
  EXPECT_EQ(DiagramScroll(x, eScrollThumbTrack, 450, 0.5), 1);  // to 900: 700 cut to whole steps
  EXPECT_DOUBLE_EQ(x.minimum, 860);
  EXPECT_DOUBLE_EQ(x.maximum, 960);
  // A page of 100 is cut to one step of 60, giving 920, but the last start that keeps the span
  // inside is 1000 - 100 = 900.
  EXPECT_EQ(DiagramScroll(x, eScrollPageForward, 0, 0.5), 1);  // held at the end
  EXPECT_DOUBLE_EQ(x.minimum, 900);
  EXPECT_DOUBLE_EQ(x.maximum, 1000);
  EXPECT_EQ(DiagramScroll(x, eScrollPageForward, 0, 0.5), 0);
  // Fifteen steps of 60 lead from 900 to 0; the remaining calls must leave the range where it is.
  for (int i = 0; i < 40; ++i) DiagramScroll(x, eScrollLineBack, 0, 0.5);
  EXPECT_DOUBLE_EQ(x.minimum, 0);
  EXPECT_DOUBLE_EQ(x.maximum, 100);
  EXPECT_EQ(DiagramScroll(x, 7, 0, 0.5), 0);
  // A scale of 0 cannot turn a thumb position into an X value, so nothing moves.
  EXPECT_EQ(DiagramScroll(x, eScrollThumbTrack, 10, 0), 0);
}

TEST(DiagramColours, ScreenXorsTheCursor) {
  std::vector<CStr> settings(kSettingCount);
  SettingsAlloc(settings.data(), kSettingCount);
  // Twelve hexadecimal digits hold two colours: the first six for the screen, the last six for the
  // printer.
  settings[6].TextSet("FF00000000FF");  // cursor 1: red on the screen, blue on the printer
  settings[7].TextSet("00FF00");        // cursor 2: screen only
  settings[10].TextSet("0F0F0FFFFFFF");
  settings[3].TextSet("12345");          // too short: kept
  settings[17].TextSet("GG0000000000");  // not hexadecimal: kept
  settings[16].TextSet("010203040506");
  settings[13].TextSet("A00000B00000");
  structDiagramColours screen;
  // A colour unlike any in the settings, so that keeping it can be told from reading it.
  screen.marker[0] = {9, 9, 9};
  DiagramColoursLoad(screen, settings.data(), kSettingCount, kColourScreen);
  // The background is loaded as 0F0F0F and combined with FF0000, which gives F0, 0F, 0F. The
  // background must be read before this step, or the cursor would be mixed with the wrong colour.
  EXPECT_EQ(screen.cursor[0].red, 0xFF ^ 0x0F);
  EXPECT_EQ(screen.cursor[0].green, 0x0F);
  EXPECT_EQ(screen.cursor[1].green, 0xFF ^ 0x0F);
  EXPECT_EQ(screen.marker[0].red, 9);
  EXPECT_EQ(screen.grid.red, 192);
  EXPECT_EQ(screen.axis.blue, 3);
  structDiagramColours printer;
  DiagramColoursLoad(printer, settings.data(), kSettingCount, kColourPrinter);
  EXPECT_EQ(printer.cursor[0].blue, 0xFF);
  EXPECT_EQ(printer.cursor[0].red, 0);
  // Setting 7 has only six digits, so its printer half is missing and the default stays. The
  // printer group does no exclusive or.
  EXPECT_EQ(printer.cursor[1].red, 128);  // the default olive, read as it is
  EXPECT_EQ(printer.background.red, 0xFF);
  EXPECT_EQ(printer.axis.red, 4);
  CColor levels[3] = {};
  DiagramLevelColoursLoad(levels, settings.data(), kSettingCount, kColourPrinter);
  EXPECT_EQ(levels[0].red, 0xB0);
  // The struct still holds the white background of the printer load, and the exclusive or uses
  // what the struct holds: 128 becomes 127.
  DiagramColoursLoad(printer, nullptr, 0, kColourScreen);  // nothing to read: only the inversion
  EXPECT_EQ(printer.cursor[1].red, 128 ^ 0xFF);
}

}  // namespace
