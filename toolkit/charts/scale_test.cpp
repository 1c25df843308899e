// Scales: step counts, section geometry and layout, zoom, band and keys, and the range record's
// 1-2-5 fitting. The tick drawing is checked on the native recording back end.
#include "toolkit/charts/scale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/canvas_metrics.h"

namespace {

using Canvas96 = CCanvasMetrics;

// A horizontal scale of count sections laid out on {0, 0, width - 1, 39}.
struct HorizontalScale {
  // Lays nothing out itself. SectionCountSet makes count - 1 the last visible section, so the
  // first Layout fits the whole count into the width.
  explicit HorizontalScale(int32_t count, int32_t width = 200, uint32_t flags = eScaleHorizontal) {
    scale.scaleFlags = flags;
    scale.thickness = CUIUnitValue(40, eUnitPixel);
    // Turns zooming, band, scrolling and fit-all off; a test that needs one sets its bit after
    // construction.
    scale.dataFlags.low = 0;
    scale.SectionCountSet(count);
    // Edges are inclusive: width 200 gives right = 199 and a length of 200 pixels, the number the
    // expected section sizes below are divided from.
    rect = CIntRect(0, 0, width - 1, 39);
  }
  // Reads rect at the time of the call, so a test may replace it after construction. A failed
  // layout is reported by the result alone; check it before using content or the scale's computed
  // fields.
  int32_t Layout() { return scale.ScaleLayout(&rect, &canvas, &content); }
  CUIScaleInput scale;
  Canvas96 canvas;
  CIntRect rect;
  CIntRect content;
};

TEST(StepCount, WholeStepsWithoutLosingTheLastToRounding) {
  struct Case {
    double span, step;
    int32_t n;
  };
  // In doubles 0.3 / 0.1 and 0.7 / 0.1 fall just short of 3 and 7, so a plain cut would lose a
  // step. 2.9999999999 is 1e-10 short of 3 and counts as 3, while 0.999999 is 1e-6 short of 1 and
  // stays 0. 1e300 / 1e-10 overflows although its span is finite, so it is held to INT32_MAX; an
  // infinite span gives 0 instead.
  const Case cases[] = {
      {0.3, 0.1, 3},
      {0.7, 0.1, 7},
      {1.0, 0.1, 10},
      {1000, 50, 20},
      {5, 2, 2},
      {-0.3, 0.1, -3},
      {0.29, 0.1, 2},
      {1, 0, 0},
      {1, 1e-301, 0},
      {NAN, 1, 0},
      {1e300, 1e-10, INT32_MAX},
      {INFINITY, 1, 0},
      {0.999999, 1, 0},
      {2.9999999999, 1, 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StepCountGet(c.span, c.step), c.n) << c.span << " / " << c.step;
  }
}

TEST(ScaleSections, CountFromARangeKeepsTheCountForAZeroStep) {
  CUIScale scale;
  // The new scale's lastVisible of 0 lies outside 1..2, so it is set to 3 - 1 = 2.
  scale.SectionsFromRange(0, 0.3, 0.1);
  EXPECT_EQ(scale.count, 3);
  EXPECT_EQ(scale.lastVisible, 2);
  EXPECT_EQ(scale.scaleFlags & (eScaleStepFit | eScaleNoSections), 0u);
  // With a zero step there is nothing to divide by: the 3 sections stay until a layout fits the
  // step, and eScaleStepFit records that this is due.
  scale.SectionsFromRange(0, 10, 0);
  EXPECT_EQ(scale.count, 3);
  EXPECT_NE(scale.scaleFlags & eScaleStepFit, 0u);
  // A range that gives no section keeps the count; a scale without sections is marked.
  CUIScale empty;
  // The span 5 - 5 holds 0 steps. That is not a positive count, so the initial 0 is kept, and a
  // count below 1 sets eScaleNoSections.
  empty.SectionsFromRange(5, 5, 1);
  EXPECT_EQ(empty.count, 0);
  EXPECT_NE(empty.scaleFlags & eScaleNoSections, 0u);
  // The last visible section stays where it lies inside the new count.
  scale.lastVisible = 1;
  // 50 / 10 gives 5 sections; 1 lies within 1..4 and is kept, so a new range does not undo a
  // visible range that is still valid.
  scale.SectionsFromRange(0, 50, 10);
  EXPECT_EQ(scale.lastVisible, 1);
  // 9 is past the end of a 5-section scale, so it falls back to 5 - 1 = 4.
  scale.lastVisible = 9;
  scale.SectionCountSet(5);
  EXPECT_EQ(scale.lastVisible, 4);
}

TEST(ScaleLayout, VisibleRangeFitsAndTheStripLiesOnItsSide) {
  struct Case {
    uint32_t flags;
    CIntRect frame;
    CIntRect content;
  };
  // Without a before or after flag the strip takes the top 40 rows and the content keeps the whole
  // rectangle. For a strip after the content the start is the far edge less the thickness: 99 - 40
  // = 59, and 40 pixels from there end at 98; the vertical case gives 199 - 40 = 159 in the same
  // way.
  const Case cases[] = {
      {eScaleHorizontal, {0, 0, 199, 39}, {0, 0, 199, 99}},
      {eScaleHorizontal | eScaleBefore, {0, 0, 199, 39}, {0, 40, 199, 99}},
      {eScaleHorizontal | eScaleAfter, {0, 59, 199, 98}, {0, 0, 199, 59}},
      {eScaleVertical | eScaleBefore, {0, 0, 39, 99}, {40, 0, 199, 99}},
      {eScaleVertical | eScaleAfter, {159, 0, 198, 99}, {0, 0, 159, 99}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    // Despite the fixture's name, the flags passed here replace the horizontal default, so the
    // same set-up also serves the vertical cases.
    HorizontalScale h(10, 200, c.flags);
    // The fixture's rectangle is only as high as the strip is thick; 100 rows leave room for
    // content beside it.
    h.rect = CIntRect(0, 0, 199, 99);
    ASSERT_EQ(h.Layout(), CUIScale::eLayoutDone);
    EXPECT_EQ(h.scale.frame.left, c.frame.left);
    EXPECT_EQ(h.scale.frame.top, c.frame.top);
    EXPECT_EQ(h.scale.frame.right, c.frame.right);
    EXPECT_EQ(h.scale.frame.bottom, c.frame.bottom);
    EXPECT_EQ(h.content.left, c.content.left);
    EXPECT_EQ(h.content.top, c.content.top);
    EXPECT_EQ(h.content.right, c.content.right);
    EXPECT_EQ(h.content.bottom, c.content.bottom);
    EXPECT_EQ(h.scale.firstVisible, 0);
    EXPECT_EQ(h.scale.lastVisible, 9);
  }
}

TEST(ScaleLayout, ManySectionsAreGroupedAndTheirTicksStayApart) {
  HorizontalScale h(1000);
  ASSERT_EQ(h.Layout(), CUIScale::eLayoutDone);
  EXPECT_EQ(h.scale.group, 5);  // only every sixth section has a size
  EXPECT_EQ(h.scale.SectionPixels(0, &h.canvas), 1);
  EXPECT_EQ(h.scale.SectionPixels(1, &h.canvas), 0);
  EXPECT_EQ(h.scale.SectionPixels(6, &h.canvas), 1);
  // The sized sections are 0, 6, 12 ... 996, which is 996 / 6 + 1 = 167 sections of one pixel
  // each. The others add nothing to the sum.
  EXPECT_EQ(h.scale.SectionsPixels(0, 999, &h.canvas), 167);
  EXPECT_LE(h.scale.SectionsPixels(0, 999, &h.canvas), 200);
  // A scale whose first visible index lies above its last fits the range between them in order.
  HorizontalScale swapped(100);
  swapped.scale.firstVisible = 59;
  swapped.scale.lastVisible = 20;
  EXPECT_EQ(swapped.scale.VisibleRangeFit(59, 20, &swapped.rect, &swapped.canvas), 1);
  EXPECT_EQ(swapped.scale.value, 5);  // 40 sections into 200 pixels
}

TEST(ScaleLayout, FailuresAreNothingToDraw) {
  // A scale without sections shares its result code with one that is too short, so a caller cannot
  // tell the two apart by the result.
  HorizontalScale none(0);
  EXPECT_EQ(none.Layout(), CUIScale::eLayoutTooShort);
  HorizontalScale h(10);
  EXPECT_EQ(h.scale.ScaleLayout(nullptr, &h.canvas, nullptr), CUIScale::eLayoutNoArgument);
  EXPECT_EQ(h.scale.ScaleLayout(&h.rect, nullptr, nullptr), CUIScale::eLayoutNoArgument);
  // The reserved end counts as margin: 200 of 200 pixels leave no length above the margins.
  h.scale.reservedEnd = 200;
  EXPECT_EQ(h.Layout(), CUIScale::eLayoutTooShort);
  HorizontalScale all(10);
  all.scale.dataFlags.low = eScaleDataFitAll;
  all.scale.reservedEnd = 20;
  ASSERT_EQ(all.Layout(), CUIScale::eLayoutDone);
  EXPECT_EQ(all.scale.value, 18);  // 10 sections into 180 pixels: the reserved end stays free
}

TEST(ScaleGeometry, LastVisibleSection) {
  struct Case {
    int32_t count, size, group, first, length;
    uint32_t flags;
    int32_t last;
  };
  // A sum that meets the length exactly ends the search at that section, so the sizeless 4 and 5
  // behind section 3 are left out. A section that crosses the end gives the index before it, even
  // a sizeless one: 6 crosses, so the answer is 5.
  const Case cases[] = {
      {10, 10, 0, 0, 100, 0, 9},  // the sum meets the length
      {10, 10, 0, 0, 95, 0, 8},   // section 9 crosses the end
      {10, 10, 0, 0, 95, eScaleCrossingVisible, 9},
      {10, 10, 0, 0, 500, 0, 9},    // the sections run out
      {10, 10, 0, 3, 30, 0, 5},     // from a later first
      {12, 10, 2, 0, 20, 0, 3},     // sized 0, 3, 6, 9: the sum meets 20 at section 3
      {12, 10, 2, 1, 15, 0, 5},     // from 1: 3 (10), 6 crosses: last is 5
      {10, 10, 0, 10, 100, 0, -1},  // first out of range
      {10, 10, 0, 0, 0, 0, -2},     // no length
  };
  for (const Case& c : cases) {
    CUIScale scale;
    scale.scaleFlags = eScaleHorizontal | c.flags;
    // The fields are set directly, without a layout: the search depends on count, size, group and
    // the arguments, not on a fitted visible range.
    scale.count = c.count;
    scale.value = c.size;
    scale.group = c.group;
    Canvas96 canvas;
    EXPECT_EQ(scale.VisibleLastFind(c.first, c.length, &canvas), c.last)
        << c.count << " " << c.size << " " << c.group << " " << c.first << " " << c.length;
  }
}

TEST(ScaleGeometry, PixelsMapToTheNearestTick) {
  struct Case {
    uint32_t flags;
    int32_t group, first, pixel, section;
  };
  // Ticks lie 10 pixels apart and the halfway pixel goes to the later one: 4 gives section 0, 5
  // gives 1. Pixel 95 is nearest to the end of section 9, where no section starts, hence -1. With
  // group 2 the ticks at 0, 10 and 20 belong to sections 0, 3 and 6, so 14 gives 3 and 16 gives 6.
  const Case cases[] = {
      {0, 0, 0, 0, 0},
      {0, 0, 0, 4, 0},
      {0, 0, 0, 5, 1},
      {0, 0, 0, 14, 1},
      {0, 0, 0, 95, -1},
      {0, 0, 2, 0, 2},
      {0, 0, 2, 16, 4},
      {eScaleReversed, 0, 0, 199, 0},
      {eScaleReversed, 0, 0, 180, 2},
      {0, 2, 0, 16, 6},
      {0, 2, 0, 14, 3},
      {0, 2, 0, 4, 0},
  };
  for (const Case& c : cases) {
    CUIScale scale;
    scale.scaleFlags = eScaleHorizontal | c.flags;
    scale.count = 10;
    scale.value = 10;
    scale.group = c.group;
    // lastVisible stays 0 in this test, yet later sections are found: the lookup counts from
    // firstVisible and is not bounded by the visible range.
    scale.firstVisible = c.first;
    // The reversed cases use a frame that does not start at 0, which shows that pixels are canvas
    // coordinates: 180 is 199 - 19, nearest to the tick 20 pixels from the right edge, section 2.
    scale.frame.RectSet(100, 0, 199, 9);
    if (!(c.flags & eScaleReversed)) scale.frame.RectSet(0, 0, 99, 9);
    Canvas96 canvas;
    EXPECT_EQ(scale.SectionAtPosition(c.pixel, &canvas), c.section)
        << c.flags << " g" << c.group << " @" << c.pixel;
  }
  // Section starts measured from the first visible one, back from the right edge when reversed.
  CUIScale scale;
  scale.scaleFlags = eScaleHorizontal | eScaleReversed;
  scale.count = 10;
  scale.value = 10;
  scale.firstVisible = 2;
  scale.frame.RectSet(0, 0, 99, 9);
  Canvas96 canvas;
  EXPECT_EQ(scale.SectionPositionGet(2, &canvas), 99);
  // Sections 2, 3 and 4 lie between the edge and the start of 5: 99 - 3 * 10 = 69.
  EXPECT_EQ(scale.SectionPositionGet(5, &canvas), 69);
  // A section before the first visible one has no pixels of its own on the strip and gets the
  // start of the first visible one.
  EXPECT_EQ(scale.SectionPositionGet(0, &canvas), 99);
  // 0 lies below first - 1 = 1, so not even the start margin is counted; index 4 below sums
  // sections 2..4 to 30.
  EXPECT_EQ(scale.SectionEndGet(0, &canvas), 0);
  EXPECT_EQ(scale.SectionEndGet(4, &canvas), 30);
}

TEST(ScaleInput, ZoomKeepsTheTickUnderThePointAcrossTheNextLayout) {
  HorizontalScale h(50);
  ASSERT_EQ(h.Layout(), CUIScale::eLayoutDone);
  EXPECT_EQ(h.scale.value, 4);
  const int32_t x = 120;  // the tick of section 30
  const int32_t before = h.scale.SectionAtPosition(x, &h.canvas);
  ASSERT_EQ(before, 30);
  // The steps are single pixels, 4 + 6 = 10, so an error in holding the point would have six
  // chances to add up.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(h.scale.ZoomAt(&h.canvas, x, 10, +1), 1);
  EXPECT_EQ(h.scale.value, 10);
  EXPECT_EQ(h.scale.SectionAtPosition(x, &h.canvas), before);
  // Pixel 120 is now 120 / 10 = 12 sections from the start, so section 30 can only stay under it
  // with 18 as the first visible section.
  const int32_t first = h.scale.firstVisible;
  EXPECT_GT(first, 0);
  // The next layout shows the same range.
  ASSERT_EQ(h.Layout(), CUIScale::eLayoutDone);
  // A layout computes the visible range anew. It arrives at the same one only because ZoomAt also
  // moved the scroll index.
  EXPECT_EQ(h.scale.firstVisible, first);
  EXPECT_EQ(h.scale.SectionAtPosition(x, &h.canvas), before);
  // Zooming is held between the minimum size and the length.
  for (int i = 0; i < 400; ++i) h.scale.ZoomAt(&h.canvas, x, 10, +1);
  // At the upper limit one section fills the whole strip.
  EXPECT_EQ(h.scale.value, 200);
  for (int i = 0; i < 400; ++i) h.scale.ZoomAt(&h.canvas, x, 10, -1);
  // minimumSize is {0, 0} here, so the lower limit is the width of the tick pen, 1 pixel. 400
  // steps are more than the 199 needed to get there.
  EXPECT_EQ(h.scale.value, 1);
}

// The button state goes in separately from the code because a release arrives with its button
// already up: code eMouseLeftUp, buttons 0.
CCommMouse::structMouseEvent Mouse(int32_t code, uint32_t buttons, int32_t x, int32_t y) {
  CCommMouse::structMouseEvent e;
  e.code = code;
  e.buttons = buttons;
  e.x = x;
  e.y = y;
  return e;
}

TEST(ScaleInput, ClicksZoomOnlyWhenAskedAndOnlyOnRelease) {
  HorizontalScale h(50);
  ASSERT_EQ(h.Layout(), CUIScale::eLayoutDone);
  const auto press = Mouse(eMouseLeftDown, eMouseButtonLeft, 100, 10);
  const auto release = Mouse(eMouseLeftUp, 0, 100, 10);
  const auto move = Mouse(eMouseMove, 0, 100, 10);
  EXPECT_EQ(h.scale.MouseProcess(&h.canvas, &release), 0);  // not switched on
  h.scale.dataFlags.low |= eScaleDataZoom;
  EXPECT_EQ(h.scale.MouseProcess(&h.canvas, &move), 0);
  // The press is left unused so that a press and release pair zooms once, on the release.
  EXPECT_EQ(h.scale.MouseProcess(&h.canvas, &press), 0);
  EXPECT_EQ(h.scale.value, 4);
  EXPECT_EQ(h.scale.MouseProcess(&h.canvas, &release), 1);
  EXPECT_EQ(h.scale.value, 5);
  const auto right = Mouse(eMouseRightUp, 0, 100, 10);
  EXPECT_EQ(h.scale.MouseProcess(&h.canvas, &right), 1);
  EXPECT_EQ(h.scale.value, 4);
  // x is inside the strip, but y = 50 is below its last row, 39, so the event is refused for its
  // position across the scale.
  const auto outside = Mouse(eMouseLeftUp, 0, 100, 50);
  EXPECT_EQ(h.scale.MouseProcess(&h.canvas, &outside), 0);
}

TEST(ScaleInput, ADraggedBandBecomesTheVisibleRange) {
  HorizontalScale h(50);
  h.scale.dataFlags.low = eScaleDataBand | eScaleDataZoom;
  ASSERT_EQ(h.Layout(), CUIScale::eLayoutDone);
  const auto press = Mouse(eMouseLeftDown, eMouseButtonLeft, 40, 10);  // section 10
  const auto drag = Mouse(eMouseMove, eMouseButtonLeft, 79, 10);       // section 20
  const auto release = Mouse(eMouseLeftUp, 0, 79, 10);
  EXPECT_EQ(h.scale.MouseProcess(&h.canvas, &press), 0);
  EXPECT_EQ(h.scale.bandStart, 10);
  // Press and drag return 0 although they start and extend the band; of the three events only the
  // release reports that it was used.
  EXPECT_EQ(h.scale.MouseProcess(&h.canvas, &drag), 0);
  // Pixel 79 is nearest to the tick of section 20 (79 / 4 = 19.75), and the band's end lies one
  // further. Both ends count, so 10..21 is 12 sections.
  EXPECT_EQ(h.scale.bandEnd, 21);
  EXPECT_EQ(h.scale.BandShown(), 1);
  // Zooming by clicks is on as well, but the release that ends a band must not zoom too: the size
  // below is 200 / 12 cut to 16, not 17.
  EXPECT_EQ(h.scale.MouseProcess(&h.canvas, &release), 1);
  EXPECT_EQ(h.scale.BandShown(), 0);
  EXPECT_EQ(h.scale.value, 16);  // 12 sections into 200 pixels
  ASSERT_EQ(h.Layout(), CUIScale::eLayoutDone);
  EXPECT_EQ(h.scale.firstVisible, 10);
  // 12 * 16 = 192 leaves 8 pixels, too few for section 22, so the layout ends at the band's last
  // section.
  EXPECT_EQ(h.scale.lastVisible, 21);
}

// Records a key in the keyboard state that all scales share, which is where KeyProcess finds Z and
// Ctrl held. The event handed to KeyProcess is a separate one.
void Key(int32_t code, int32_t state) {
  CCommKeyboard::structKeyEvent e;
  e.code = code;
  e.state = state;
  CCommKeyboard::KeyStateSet(&e);
}

TEST(ScaleInput, KeysNeedZHeldAndAPress) {
  struct Case {
    std::vector<int32_t> held;
    int32_t code;
    uint32_t flags;
    int32_t result;
  };
  // Either Ctrl key will do, and an arrow is taken only when it points along the scale: up is
  // refused by the horizontal scale and used by the vertical one.
  const Case cases[] = {
      {{}, eKeyHome, eScaleHorizontal, 0},
      {{eKeyZ}, eKeyHome, eScaleHorizontal, 1},
      {{eKeyZ}, eKeyArrowLeft, eScaleHorizontal, 0},
      {{eKeyZ, eKeyCtrlLeft}, eKeyArrowLeft, eScaleHorizontal, 1},
      {{eKeyZ, eKeyCtrlRight}, eKeyArrowUp, eScaleHorizontal, 0},
      {{eKeyZ, eKeyCtrlRight}, eKeyArrowUp, eScaleVertical, 1},
      {{eKeyZ, eKeyCtrlLeft}, eKeyEnd, eScaleHorizontal, 1},
      {{eKeyZ, eKeyCtrlLeft}, eKeyEnter, eScaleHorizontal, 0},
  };
  for (const Case& c : cases) {
    // The held keys outlive a case, so without the reset Z from one row would still be down in the
    // next.
    CCommKeyboard::KeyStateReset();
    for (int32_t k : c.held) Key(k, eKeyStateDown);
    HorizontalScale h(50, 200, c.flags);
    CCommKeyboard::structKeyEvent e;
    e.code = c.code;
    e.state = eKeyStateDown;
    EXPECT_EQ(h.scale.KeyProcess(&e, &h.canvas, 10, 10), c.result) << c.code;
    // The same key with the same keys held is refused on its release, so one stroke acts once.
    e.state = eKeyStateUp;
    EXPECT_EQ(h.scale.KeyProcess(&e, &h.canvas, 10, 10), 0);
  }
  CCommKeyboard::KeyStateReset();
}

TEST(ScaleInput, HomeAndEndKeysSurviveTheNextLayout) {
  HorizontalScale h(50);
  ASSERT_EQ(h.Layout(), CUIScale::eLayoutDone);
  // Six steps take the size from 4 to 10, so 20 of the 50 sections fit and there is something to
  // scroll.
  for (int i = 0; i < 6; ++i) h.scale.ZoomAt(&h.canvas, 150, 10, +1);
  ASSERT_EQ(h.Layout(), CUIScale::eLayoutDone);
  ASSERT_GT(h.scale.firstVisible, 0);
  CCommKeyboard::KeyStateReset();
  Key(eKeyZ, eKeyStateDown);
  CCommKeyboard::structKeyEvent home;
  home.code = eKeyHome;
  home.state = eKeyStateDown;
  EXPECT_EQ(h.scale.KeyProcess(&home, &h.canvas, 150, 10), 1);
  ASSERT_EQ(h.Layout(), CUIScale::eLayoutDone);
  EXPECT_EQ(h.scale.firstVisible, 0);  // scrolled to the start, still zoomed
  EXPECT_LT(h.scale.lastVisible, 49);
  // Z is still held from above; adding Ctrl turns End into the command that fits all sections, 200
  // / 50 = 4 pixels each.
  Key(eKeyCtrlLeft, eKeyStateDown);
  CCommKeyboard::structKeyEvent end;
  end.code = eKeyEnd;
  end.state = eKeyStateDown;
  EXPECT_EQ(h.scale.KeyProcess(&end, &h.canvas, 150, 10), 1);
  ASSERT_EQ(h.Layout(), CUIScale::eLayoutDone);
  EXPECT_EQ(h.scale.firstVisible, 0);
  EXPECT_EQ(h.scale.lastVisible, 49);  // all sections fitted
  CCommKeyboard::KeyStateReset();
}

TEST(ScaleInput, ScrollingIsHeldToTheGroupsThereAre) {
  HorizontalScale h(50);
  ASSERT_EQ(h.Layout(), CUIScale::eLayoutDone);
  for (int i = 0; i < 12; ++i) h.scale.ZoomAt(&h.canvas, 0, 10, +1);
  // ScrollBy may overshoot; the layout brings the index back to the last of the 50 positions, 49.
  h.scale.ScrollBy(1000);
  ASSERT_EQ(h.Layout(), CUIScale::eLayoutDone);
  EXPECT_EQ(h.scale.firstVisible, 49);
  EXPECT_EQ(h.scale.lastVisible, 49);
  h.scale.dataFlags.low |= eScaleDataScrollBack;
  h.scale.ScrollBy(3);
  // 49 - 3 = 46 shows that the layout wrote the held index back. Had it kept the overshoot,
  // scrolling back would seem dead for hundreds of steps.
  EXPECT_EQ(h.scale.scrollIndex, 46);
}

TEST(RangeFit, OneTwoFiveStepsFromTheListHalvingOrTheData) {
  static const double kList[27] = {0.001, 0.002, 0.005, 0.01,  0.02,  0.05,  0.1,    0.2,    0.5,
                                   1,     2,     5,     10,    20,    50,    100,    200,    500,
                                   1000,  2000,  5000,  10000, 20000, 50000, 100000, 200000, 500000};
  // position is listPosition before the fit and positionAfter the value left behind: 1 + the list
  // index in list mode, the number of halvings in halving mode.
  struct Case {
    int32_t mode;
    double sourceMinimum, sourceMaximum;
    int32_t requested;
    uint8_t position;
    double minimum, maximum, step;
    int32_t count;
    uint8_t positionAfter;
  };
  // For 3.7 the first entry above is 5, at index 11, so the position becomes 12 and 5 / 5 gives
  // step 1. For 0.0015 the entry is 0.002; 0.002 / 5 = 0.0004 is taken up to 0.0005, which leaves
  // 4 steps rather than the 5 requested. Halving 8 twice gives 2, and 0.4 goes up to 0.5. For
  // -3.2..3.7 the step 1.38 becomes 2 and both ends widen to -4..4.
  const Case cases[] = {
      {1, 0, 3.7, 5, 0, 0, 5, 1, 5, 12},
      {1, 0, 0.0015, 5, 0, 0, 0.002, 0.0005, 4, 2},
      {1, 0, 5, 5, 0, 0, 10, 2, 5, 13},                // 5 itself is not above 5
      {1, 0, 600000, 5, 0, 0, 500000, 100000, 5, 27},  // beyond the list: the last entry
      {1, 0, 7, 5, 3, 0, 0.005, 0.001, 5, 3},          // a chosen position is kept
      {1, 0, 7, 5, 99, 0, 500000, 100000, 5, 27},
      {2, 0, 8, 5, 2, 0, 2, 0.5, 4, 2},
      {0, 0, 3.7, 5, 0, 0, 4, 1, 4, 0},  // no mode: the source maximum
      {0, -3.2, 3.7, 5, 0, -4, 4, 2, 4, 0},
      {1, 0, 3.7, 0, 0, 0, 0, 0, 0, 12},  // no sections asked for
      {0, 0, 0, 5, 0, 0, 0, 0, 0, 0},     // nothing to show
      {0, 0, 0.3, 3, 0, 0, 0.3, 0.1, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << " " << c.sourceMinimum << ".." << c.sourceMaximum);
    CUIScaleRange range;
    range.mode = c.mode;
    range.list = kList;
    range.listLength = 27;
    range.sourceMinimum = c.sourceMinimum;
    range.sourceMaximum = c.sourceMaximum;
    range.requestedCount = c.requested;
    range.listPosition = c.position;
    range.RangeFit();
    // Steps such as 0.1 have no exact double, so the fitted values are compared with a tolerance
    // while the count must be exact.
    EXPECT_NEAR(range.minimum, c.minimum, 1e-12);
    EXPECT_NEAR(range.maximum, c.maximum, 1e-12);
    EXPECT_NEAR(range.step, c.step, 1e-12);
    EXPECT_EQ(range.count, c.count);
    EXPECT_EQ(range.listPosition, c.positionAfter);
  }
  // The chosen entry stays until the owner resets the position.
  CUIScaleRange range;
  range.mode = CUIScaleRange::eRangeList;
  range.list = kList;
  range.listLength = 27;
  range.requestedCount = 5;
  range.sourceMaximum = 0.0015;
  range.RangeFit();
  range.sourceMaximum = 0.0042;
  // Position 2 is remembered, so the maximum stays 0.002 although the data now reach 0.0042.
  // Setting it to 0 below starts a new search, which finds 0.005.
  range.RangeFit();
  EXPECT_NEAR(range.maximum, 0.002, 1e-15);
  range.listPosition = 0;
  range.RangeFit();
  EXPECT_NEAR(range.maximum, 0.005, 1e-15);
  // List mode without a list keeps the source maximum.
  CUIScaleRange bare;
  bare.mode = CUIScaleRange::eRangeList;
  bare.requestedCount = 5;
  bare.sourceMaximum = 3.7;
  // 3.7 / 5 = 0.74 goes up to step 1, and the maximum widens from 3.7 to 4.
  bare.RangeFit();
  EXPECT_EQ(bare.maximum, 4);
  bare.Reset();
  EXPECT_EQ(bare.mode, 0);
  EXPECT_EQ(bare.maximum, 0);
}

#if !defined(_WIN32)

TEST(ScaleDraw, TicksUpToTheEndOfTheLastSectionAndTheAxisLine) {
  CRecordingCanvas rec;
  HorizontalScale h(10, 100, eScaleHorizontal | eScaleAfter | eScaleAxisLine);
  h.rect = CIntRect(0, 0, 99, 59);
  h.scale.reservedEnd = 10;
  // The layout must use the canvas that is drawn on, since sizes are converted for the canvas at
  // each use; the fixture's own canvas is not involved.
  ASSERT_EQ(h.scale.ScaleLayout(&h.rect, &rec.canvas, nullptr), CUIScale::eLayoutDone);
  EXPECT_EQ(h.scale.value, 9);
  h.scale.ScaleDraw(&rec.canvas);
  const auto lines = rec.Calls(eDrawLine);
  // Ten section starts plus the end of the last section at 90, which has a pixel because the
  // reserved end keeps 90..99 free. The size is (100 - 10) / 10 = 9.
  ASSERT_EQ(lines.size(), 11u);
  for (int i = 0; i <= 10; ++i) {
    EXPECT_EQ(lines[i].rect.left, 9 * i);
    EXPECT_EQ(lines[i].rect.right, 9 * i);
    EXPECT_EQ(lines[i].rect.top, 19);
    EXPECT_EQ(lines[i].rect.bottom, 58);
    EXPECT_EQ(lines[i].flags, kDrawLineEndPixel);
  }
  // The axis line: the top side of the strip, towards the content.
  const auto frames = rec.Calls(eDrawFrame);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].flags, eSideTopBit);
  EXPECT_EQ(frames[0].rect.top, 19);
  // Reversed and vertical: ticks run up from the bottom.
  rec.recorder.calls.clear();
  HorizontalScale v(4, 100, eScaleVertical | eScaleReversed);
  v.rect = CIntRect(0, 0, 19, 39);
  ASSERT_EQ(v.scale.ScaleLayout(&v.rect, &rec.canvas, nullptr), CUIScale::eLayoutDone);
  v.scale.ScaleDraw(&rec.canvas);
  const auto ticks = rec.Calls(eDrawLine);
  // Four sections of 10 pixels fill all 40 rows, so the end of the last one would fall at -1 and
  // gets no tick: 39, 29, 19, 9.
  ASSERT_EQ(ticks.size(), 4u);
  EXPECT_EQ(ticks[0].rect.top, 39);
  EXPECT_EQ(ticks[3].rect.top, 9);
  EXPECT_EQ(ticks[0].rect.left, 19);
  // The fixture's thickness of 40 is more than the rectangle's 20 columns; the ticks are expected
  // to stay within 19..0.
  EXPECT_EQ(ticks[0].rect.right, 0);
}

TEST(ScaleDraw, BoldTicksAreTwiceAsWideAndNoTickIsDrawnWhenNoneIsAsked) {
  struct CLabelled : CUIScale {
    // index % 3 runs through the values of enumTick: none, normal, bold. Sections 0 and 3
    // therefore get no tick.
    int32_t LabelDraw(CCanvas*, structLabel* label) override { return label->index % 3; }
  };
  CRecordingCanvas rec;
  CLabelled scale;
  scale.scaleFlags = eScaleHorizontal;
  scale.dataFlags.low = 0;
  scale.thickness = CUIUnitValue(10, eUnitPixel);
  scale.SectionCountSet(6);
  scale.tickNormal.width = 2;
  CIntRect r(0, 0, 59, 9);
  ASSERT_EQ(scale.ScaleLayout(&r, &rec.canvas, nullptr), CUIScale::eLayoutDone);
  scale.ScaleDraw(&rec.canvas);
  const auto lines = rec.Calls(eDrawLine);
  ASSERT_EQ(lines.size(), 4u);  // sections 1, 2, 4, 5
  EXPECT_EQ(lines[0].rect.left, 10);
  EXPECT_EQ(lines[0].width, 2);
  EXPECT_EQ(lines[1].rect.left, 20);
  // Only the normal pen's width was set; the bold tick is expected to follow it, 2 * 2 = 4.
  EXPECT_EQ(lines[1].width, 4);
}

#endif

}  // namespace
