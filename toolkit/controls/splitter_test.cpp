#include "toolkit/controls/splitter.h"

#include <gtest/gtest.h>

#include "toolkit/window/input.h"

namespace {

TEST(Splitter, FirstSizeByStateAndExtent) {
  struct Case {
    int32_t position, wholeShown, whole, extent, expected;
  };
  const Case cases[] = {
      {-1, 0, eSplitterWholeFirst, 900, 299},   // default share 333 per mille of 900
      {400, 0, eSplitterWholeFirst, 900, 400},  // the user's position
      {850, 0, eSplitterWholeFirst, 900, 695},  // the second pane keeps its least 200 (900 - 5 - 200)
      {10, 0, eSplitterWholeFirst, 900, 100},   // the first pane keeps its least 100
      {400, 1, eSplitterWholeFirst, 900, 895},  // double-clicked: the first pane all but the bar
      {400, 1, eSplitterWholeSecond, 900, 0},   // double-clicked: the second pane all
      {-1, 0, eSplitterWholeFirst, 250, 100},   // too small for both: the first keeps its least
      {-1, 0, eSplitterWholeFirst, 50, 45},     // smaller than its least: what there is
      {-1, 0, eSplitterWholeFirst, 3, 0},       // not even the bar
      {-2, 0, eSplitterWholeFirst, 900, 520},   // the owner's default (below: -2 sets defaultFirst 520)
  };
  for (const Case& c : cases) {
    CSplitter s(eSplitterHorizontal, c.whole, 100, 200);
    s.position = c.position < -1 ? -1 : c.position;
    if (c.position == -2) s.defaultFirst = 520;
    s.wholeShown = c.wholeShown;
    EXPECT_EQ(s.FirstSizeGet(c.extent), c.expected) << c.position << " " << c.extent;
  }
}

TEST(Splitter, PlaceSplitsBothAxes) {
  CSplitter v(eSplitterVertical, eSplitterWholeSecond, 0, 0);
  v.position = 300;
  CIntRect free(10, 20, 909, 619), first, bar;
  v.Place(free, first, bar);
  EXPECT_EQ(first.left, 10);
  EXPECT_EQ(first.right, 309);
  EXPECT_EQ(bar.left, 310);
  EXPECT_EQ(bar.right, 314);
  EXPECT_EQ(free.left, 315);
  EXPECT_EQ(free.right, 909);
  EXPECT_EQ(bar.top, 20);
  EXPECT_EQ(bar.bottom, 619);

  CSplitter h(eSplitterHorizontal, eSplitterWholeFirst, 0, 0);
  h.position = 100;
  CIntRect area(0, 0, 599, 399);
  h.Place(area, first, bar);
  EXPECT_EQ(first.bottom, 99);
  EXPECT_EQ(bar.top, 100);
  EXPECT_EQ(bar.bottom, 104);
  EXPECT_EQ(area.top, 105);
  EXPECT_EQ(area.bottom, 399);
}

// A press on the bar, moves and the release move the bar with the mouse, holding it where it was taken;
// a press beside the bar does nothing; a double click toggles the whole extent.
TEST(Splitter, DragAndDoubleClick) {
  CSplitter s(eSplitterHorizontal, eSplitterWholeFirst, 50, 60);
  s.position = 200;
  CIntRect free(0, 40, 799, 639), first, bar;  // 600 high, starting at 40
  s.Place(free, first, bar);
  ASSERT_EQ(bar.top, 240);
  EXPECT_EQ(s.MouseHandle(eMouseLeftDown, 100, 100), eSplitterNothing);  // beside the bar
  EXPECT_EQ(s.MouseHandle(eMouseMove, 100, 300), eSplitterNothing);
  EXPECT_EQ(s.position, 200);

  EXPECT_EQ(s.MouseHandle(eMouseLeftDown, 100, 242), eSplitterNothing);  // 2 pixels into the bar
  EXPECT_EQ(s.dragging, 1);
  EXPECT_EQ(s.MouseHandle(eMouseMove, 100, 342), eSplitterMoved);
  EXPECT_EQ(s.position, 300);
  EXPECT_EQ(s.MouseHandle(eMouseMove, 100, 10), eSplitterMoved);  // above the area: the least
  EXPECT_EQ(s.position, 50);
  EXPECT_EQ(s.MouseHandle(eMouseMove, 100, 5000), eSplitterMoved);  // below: the second keeps 60
  EXPECT_EQ(s.position, 600 - 5 - 60);
  EXPECT_EQ(s.MouseHandle(eMouseLeftUp, 100, 5000), eSplitterNothing);
  EXPECT_EQ(s.MouseHandle(eMouseMove, 100, 300), eSplitterNothing);  // released
  EXPECT_EQ(s.position, 535);

  free = CIntRect(0, 40, 799, 639);
  s.Place(free, first, bar);
  EXPECT_EQ(s.MouseHandle(eMouseLeftDouble, 10, bar.top + 1), eSplitterMoved);
  EXPECT_EQ(s.wholeShown, 1);
  free = CIntRect(0, 40, 799, 639);
  s.Place(free, first, bar);
  EXPECT_EQ(first.Height(), 595);
  EXPECT_EQ(bar.top, 635);
  EXPECT_EQ(s.MouseHandle(eMouseLeftDouble, 10, bar.top), eSplitterMoved);  // and back
  EXPECT_EQ(s.wholeShown, 0);
  EXPECT_EQ(s.position, 535);
}

TEST(Splitter, TextRoundTripAndBadTexts) {
  CSplitter s(eSplitterVertical, eSplitterWholeSecond, 0, 0);
  s.position = 321;
  s.wholeShown = 1;
  CStr text(32);
  EXPECT_STREQ(s.TextWrite(text), "321 1");
  CSplitter back(eSplitterVertical, eSplitterWholeSecond, 0, 0);
  EXPECT_EQ(back.TextRead(text.text), 1);
  EXPECT_EQ(back.position, 321);
  EXPECT_EQ(back.wholeShown, 1);

  const char* bad[] = {nullptr, "", "x", "12", "12 2", "-2 0", "12 0 7", "100001 0", "99999999999999999999 0",
                       "12,0"};
  for (const char* t : bad) {
    CSplitter d(eSplitterVertical, eSplitterWholeSecond, 0, 0);
    EXPECT_EQ(d.TextRead(t), 0) << (t ? t : "null");
    EXPECT_EQ(d.position, -1);
    EXPECT_EQ(d.wholeShown, 0);
  }
  CSplitter d(eSplitterVertical, eSplitterWholeSecond, 0, 0);
  EXPECT_EQ(d.TextRead("-1 0"), 1);
}

}  // namespace
