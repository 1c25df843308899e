#include "screens/base/panes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Rect {
  int32_t l, t, r, b;
};
constexpr Rect kNone{0, 0, -1, -1};

bool Same(const CIntRect& a, const Rect& b) {
  return a.left == b.l && a.top == b.t && a.right == b.r && a.bottom == b.b;
}
std::string Text(const CIntRect& a) {
  return "{" + std::to_string(a.left) + "," + std::to_string(a.top) + "," + std::to_string(a.right) + "," +
         std::to_string(a.bottom) + "}";
}

TEST(BenchLayout, PanesByViewFlags) {
  struct Case {
    uint32_t flags;
    int32_t width, toolbar;
    Rect toolbarRect, databases, measurements, communication;
  };
  const Case cases[] = {
      // The program: the databases column the left third, the data transfer pane the right two thirds.
      {0x509, 900, 0, {0, 0, 899, -1}, {0, 0, 299, 599}, kNone, {300, 0, 899, 599}},
      // Databases third, measurements the top half of the rest, communication the bottom half.
      {0x181, 900, 0, {0, 0, 899, -1}, {0, 0, 299, 599}, {300, 0, 899, 299}, {300, 300, 899, 599}},
      {0x181, 900, 40, {0, 0, 899, 39}, {0, 40, 299, 599}, {300, 40, 899, 319}, {300, 320, 899, 599}},
      {0x081, 900, 0, {0, 0, 899, -1}, {0, 0, 299, 599}, {300, 0, 899, 599}, kNone},
      {0x001, 900, 0, {0, 0, 899, -1}, {0, 0, 899, 599}, kNone, kNone},
      {0x180, 900, 0, {0, 0, 899, -1}, kNone, {0, 0, 899, 299}, {0, 300, 899, 599}},
      // An odd width: the remainder of the third goes to the pane on the right.
      {0x101, 901, 0, {0, 0, 900, -1}, {0, 0, 299, 599}, kNone, {300, 0, 900, 599}},
      // No flags: nothing is laid out, not even the toolbar.
      {0x000, 900, 40, kNone, kNone, kNone, kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.flags << std::dec << " width " << c.width);
    CIntRect free(0, 0, c.width - 1, 599);
    CIntRect out;
    const Rect* expected[] = {&c.toolbarRect, &c.databases, &c.measurements, &c.communication};
    for (int32_t pane = eBenchToolbar; pane <= eBenchCommunication; ++pane) {
      EXPECT_EQ(BenchChildPlace(c.flags, pane, c.toolbar, free, out), ePanePlaced);
      EXPECT_TRUE(Same(out, *expected[pane])) << "pane " << pane << " " << Text(out);
    }
    EXPECT_EQ(BenchChildPlace(c.flags, eBenchOther, c.toolbar, free, out), ePaneNotHere);
  }
}

// Beside the communication pane the measurements pane gets half the height, at least its least height
// while the communication pane keeps its own, and never more than the communication pane leaves.
TEST(BenchLayout, MeasurementsPaneLeastHeightBesideTheCommunicationPane) {
  struct Case {
    int32_t height, measurements;
  };
  const Case cases[] = {
      {1200, 600},  // the half is more than the least height
      {900, 520},   // the least height, the communication pane keeps 380
      {746, 446},   // the test display's main window: the communication pane keeps its 300
      {620, 320},   // the communication pane keeps 300, the measurements pane more than half
      {400, 200},   // too low for both least heights: the half
      {100, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "height " << c.height);
    CIntRect free(0, 0, 599, c.height - 1), out;
    ASSERT_EQ(BenchChildPlace(0x180, eBenchMeasurements, 0, free, out), ePanePlaced);
    EXPECT_EQ(out.top, 0);
    EXPECT_EQ(out.bottom, c.measurements - 1);
    ASSERT_EQ(BenchChildPlace(0x180, eBenchCommunication, 0, free, out), ePanePlaced);
    EXPECT_EQ(out.top, c.measurements);
    EXPECT_EQ(out.bottom, c.height - 1);
  }
  // Without the communication pane the measurements pane takes the whole height.
  CIntRect free(0, 0, 599, 745), out;
  ASSERT_EQ(BenchChildPlace(0x080, eBenchMeasurements, 0, free, out), ePanePlaced);
  EXPECT_EQ(out.bottom, 745);
}

TEST(DatabasesLayout, ShownPanesShareTheHeight) {
  struct Case {
    uint32_t flags;
    Rect meaTree, route, bearings;
  };
  // 601 rows: a third is 200 and a half 300, so one row stays empty at the bottom.
  const Case cases[] = {
      {0x2A, {0, 0, 299, 199}, {0, 200, 299, 399}, {0, 400, 299, 599}},
      {0x0A, {0, 0, 299, 299}, {0, 300, 299, 599}, kNone},
      {0x08, kNone, {0, 0, 299, 600}, kNone},
      {0x509, kNone, {0, 0, 299, 600}, kNone},
      {0x28, kNone, {0, 0, 299, 299}, {0, 300, 299, 599}},
      {0x22, {0, 0, 299, 299}, kNone, {0, 300, 299, 599}},
      {0x01, kNone, kNone, kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.flags);
    CIntRect free(0, 0, 299, 600);
    CIntRect out;
    int32_t shared = -7;
    const Rect* expected[] = {&c.meaTree, &c.route, &c.bearings};
    for (int32_t pane = eDatabasesMeaTree; pane <= eDatabasesBearings; ++pane) {
      EXPECT_EQ(DatabasesChildPlace(c.flags, pane, shared, free, out), ePanePlaced);
      EXPECT_TRUE(Same(out, *expected[pane])) << "pane " << pane << " " << Text(out);
    }
    EXPECT_EQ(DatabasesChildPlace(c.flags, eDatabasesOther, shared, free, out), ePaneNotHere);
  }
}

TEST(CommunicationLayout, ReadScreenTopHalfRouteScreenTheRest) {
  CIntRect free(300, 0, 899, 600);
  CIntRect out;
  EXPECT_EQ(CommunicationChildPlace(0, free, out), ePanePlaced);
  EXPECT_TRUE(Same(out, {300, 0, 899, 299})) << Text(out);
  EXPECT_EQ(CommunicationChildPlace(1, free, out), ePanePlaced);
  EXPECT_TRUE(Same(out, {300, 300, 899, 600})) << Text(out);
  EXPECT_EQ(CommunicationChildPlace(2, free, out), ePaneNotHere);
}

TEST(TreePaneLayout, ToolbarStripThenTree) {
  struct Case {
    int32_t toolbar;
    Rect bar, tree;
  };
  const Case cases[] = {
      {26, {0, 0, 299, 25}, {0, 26, 299, 399}},
      {0, {0, 0, 299, -1}, {0, 0, 299, 399}},
      {500, {0, 0, 299, 399}, {0, 400, 299, 399}},  // a bar taller than the pane takes all of it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.toolbar);
    CIntRect free(0, 0, 299, 399);
    CIntRect out;
    EXPECT_EQ(TreePaneChildPlace(eTreePaneToolbar, c.toolbar, free, out), ePanePlaced);
    EXPECT_TRUE(Same(out, c.bar)) << Text(out);
    EXPECT_EQ(TreePaneChildPlace(eTreePaneTree, c.toolbar, free, out), ePanePlaced);
    EXPECT_TRUE(Same(out, c.tree)) << Text(out);
    EXPECT_EQ(TreePaneChildPlace(eTreePaneOther, c.toolbar, free, out), ePaneNotHere);
  }
}

}  // namespace
