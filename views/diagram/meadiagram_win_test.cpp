// The measurement diagram and its toolbar under Wine, driven by the messages of a user's clicks: the
// toolbar's zoom, fit and natural-scale buttons change the visible ranges and the legends, and the
// scroll bar's line, page and thumb messages move the X range within the whole range.
#include <gtest/gtest.h>
#include <windows.h>
// The common controls need the platform's types first.
#include <commctrl.h>

#include <string>
#include <vector>

#include "domain/dataroot/dataroot.h"
#include "domain/series/measseries.h"
#include "foundation/os/application.h"
#include "screens/testutil/program_testutil.h"
#include "tests/gui/harness_win.h"
#include "tests/workdir.h"
#include "toolkit/charts/diagram_testutil.h"
#include "toolkit/window/window_win.h"
#include "views/common/diagramrules.h"
#include "views/common/rangelists.h"
#include "views/diagram/meadiagram.h"
#include "views/diagram/meadiagrammenu.h"
#include "views/testutil/diagramframe_win_testutil.h"

namespace {

// A kind diagram over 101 points at X 0..100: its data set-up gives the whole X range 0..100 and the
// Y data range 0..10 once, as a kind does after a load.
class CTestDiagram : public TValuesDiagram<CUIMeaDiagram> {
 public:
  using TValuesDiagram<CUIMeaDiagram>::TValuesDiagram;
  int32_t BackgroundDraw(CCanvas* canvas, const CIntRect* rectangle) override {
    if (CUIMeaDiagram::BackgroundDraw(canvas, rectangle) == 0) return 0;
    if (!loaded) {
      loaded = 1;
      x.wholeMinimum = x.currentMinimum = x.minimum = 0;
      x.wholeMaximum = x.currentMaximum = x.maximum = 100;
      x.level = 0;
      y.dataMinimum = y.minimum = 0;
      y.dataMaximum = y.maximum = top;
      XScaleShow();
      if (y.list) {
        YRangeApply(0);
      } else {
        YScaleShow();
      }
    }
    Y().title.TextAppend(" Velocity [mm/s]");
    return 1;
  }
  int32_t loaded = 0;
  double top = 10;  // the data maximum of the next load
};

using diagramtest::CFrame;

class MeaDiagramWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kdgui::HarnessStart());
    programtest::ResourcesLink();
    series.type.typeCode = 1;
    series.flags = ScalarSeriesFlags(0) | kSeriesCursorShown;
  }
  void Build(ScaleRangeList list = nullptr) {
    menu = new CUIMeaDiagramMenu(series.flags, &frame, &root);
    frame.bar = menu;
    diagram = new CTestDiagram(&root, &series, &frame, 1);
    diagram->y.list = list;
    diagram->StateSet(eStateHScroll);
    for (int i = 0; i <= 100; ++i) diagram->series[0].push_back({static_cast<double>(i), 2 + (i % 10) * 0.5});
    menu->first = diagram;
    ASSERT_EQ(frame.WindowCreate(), 1);
    frame.WindowShow();
    frame.ChildListLayout();
    kdgui::MessagesPump();
    Repaint();
  }
  void TearDown() override { kdgui::MessagesPump(10, 500); }

  HWND Bar() { return WindowHandleGet(menu); }
  HWND Diagram() { return WindowHandleGet(diagram); }
  void Repaint() {
    RedrawWindow(Diagram(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    kdgui::MessagesPump();
  }
  // Clicks the button of the command as a user does, then lets the diagram repaint.
  void Click(int32_t command) {
    ASSERT_TRUE(kdgui::ToolbarCommandClick(Bar(), command)) << command;
    kdgui::MessagesPump(20, 500);
    Repaint();
  }
  void Scroll(int code, int thumb = 0) {
    SendMessageA(Diagram(), WM_HSCROLL, MAKEWPARAM(code, thumb), 0);
    kdgui::MessagesPump();
    Repaint();
  }
  double XMin() { return diagram->X().valueMap->offset; }
  double XMax() { return diagram->X().valueMap->end; }
  double YMin() { return diagram->Y().valueMap->offset; }
  double YMax() { return diagram->Y().valueMap->end; }
  std::string XLegend() { return diagram->X().title.text ? diagram->X().title.text : ""; }
  std::string YLegend() { return diagram->Y().title.text ? diagram->Y().title.text : ""; }

  kdtest::CWorkDirTemp dir;
  CRVXComm root;
  CMeasurements series{&root};
  CFrame frame{760, 480, "Measurement diagram"};
  CUIMeaDiagramMenu* menu = nullptr;
  CTestDiagram* diagram = nullptr;
};

TEST_F(MeaDiagramWindow, TheScalarToolbarShowsItsButtonsInOrder) {
  Build();
  // Commands 1 and 2, a separator, 4, 15, 16, 8, 9, 10, 11, a separator and 17 (0: a separator).
  const std::vector<int> expected = {1, 2, 0, 4, 15, 16, 8, 9, 10, 11, 0, 17};
  std::vector<int> shown;
  const int n = static_cast<int>(SendMessageA(Bar(), TB_BUTTONCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    TBBUTTON b = {};
    ASSERT_TRUE(SendMessageA(Bar(), TB_GETBUTTON, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&b)));
    shown.push_back(b.fsStyle & BTNS_SEP ? 0 : b.idCommand);
  }
  EXPECT_EQ(shown, expected);
  EXPECT_TRUE(kdgui::ScreenshotWindow(&frame, "meadiagram-toolbar"));
}

TEST_F(MeaDiagramWindow, ZoomFitAndNaturalButtonsChangeTheVisibleRanges) {
  Build();
  EXPECT_DOUBLE_EQ(XMin(), 0);
  EXPECT_DOUBLE_EQ(XMax(), 100);
  EXPECT_EQ(XLegend(), "[1:1]");
  // A kind appends its title behind the legend in place: the whole title stays.
  const std::string title = " Measurement date and time of the selected channel";
  diagram->X().title.TextAppendInPlace(title.c_str());
  EXPECT_EQ(XLegend(), "[1:1]" + title);
  diagram->CursorSet(diagram->CanvasGet(), 40);
  // Zoom in X halves the span around the cursor; the legend shows the new factor.
  Click(eDiagramExpandX);
  EXPECT_DOUBLE_EQ(diagram->X().valueMap->minimum, 15);
  EXPECT_DOUBLE_EQ(diagram->X().valueMap->maximum, 65);
  EXPECT_EQ(XLegend(), "[1:2]");
  Click(eDiagramExpandX);
  EXPECT_DOUBLE_EQ(diagram->X().valueMap->minimum, 27.5);
  EXPECT_DOUBLE_EQ(diagram->X().valueMap->maximum, 52.5);
  EXPECT_EQ(XLegend(), "[1:3]");
  // The level stops at 9: further clicks change nothing.
  for (int i = 0; i < 9; ++i) Click(eDiagramExpandX);
  EXPECT_EQ(XLegend(), "[1:10]");
  EXPECT_NEAR(diagram->x.maximum - diagram->x.minimum, 100.0 / 512, 1e-9);
  EXPECT_LE(XMin(), diagram->x.minimum);
  EXPECT_GE(XMax(), diagram->x.maximum);
  Click(eDiagramContractX);
  EXPECT_EQ(XLegend(), "[1:9]");
  EXPECT_NEAR(diagram->x.maximum - diagram->x.minimum, 100.0 / 256, 1e-9);
  // Fit X shows the whole range again.
  Click(eDiagramFitX);
  EXPECT_DOUBLE_EQ(XMin(), 0);
  EXPECT_DOUBLE_EQ(XMax(), 100);
  EXPECT_EQ(XLegend(), "[1:1]");
  // Without a range list Zoom in Y halves both ends, Zoom out Y doubles the maximum.
  Click(eDiagramExpandY);
  EXPECT_DOUBLE_EQ(diagram->Y().valueMap->minimum, 0);
  EXPECT_DOUBLE_EQ(diagram->Y().valueMap->maximum, 5);
  Click(eDiagramContractY);
  Click(eDiagramContractY);
  EXPECT_DOUBLE_EQ(diagram->Y().valueMap->maximum, 20);
  Click(eDiagramFitY);
  EXPECT_DOUBLE_EQ(diagram->Y().valueMap->maximum, 10);
  // Natural scale fits both axes.
  Click(eDiagramExpandX);
  Click(eDiagramExpandY);
  Click(eDiagramNatural);
  EXPECT_DOUBLE_EQ(XMin(), 0);
  EXPECT_DOUBLE_EQ(XMax(), 100);
  EXPECT_DOUBLE_EQ(diagram->Y().valueMap->maximum, 10);
  EXPECT_EQ(XLegend(), "[1:1]");
  EXPECT_TRUE(kdgui::ScreenshotWindow(&frame, "meadiagram-natural"));
}

TEST_F(MeaDiagramWindow, WithARangeListTheYButtonsStepThroughItAndTheLegendNamesTheIndex) {
  Build(g_ScaleRanges100);
  // The data maximum 10 opens at the smallest range that holds it, in the automatic mode.
  const int32_t fit = RangeListIndexFind(g_ScaleRanges100, 10);
  EXPECT_EQ(diagram->y.index, fit);
  EXPECT_EQ(YLegend().substr(0, 5), "[A:" + std::to_string(fit) + "]");
  EXPECT_DOUBLE_EQ(YMax(), g_ScaleRanges100[fit]->maximum);
  Click(eDiagramContractY);
  EXPECT_EQ(diagram->y.index, fit - 1);
  EXPECT_DOUBLE_EQ(YMax(), g_ScaleRanges100[fit - 1]->maximum);
  EXPECT_EQ(YLegend().substr(0, 5), "[A:" + std::to_string(fit - 1) + "]");
  Click(eDiagramNatural);
  EXPECT_EQ(diagram->y.index, fit);
  EXPECT_DOUBLE_EQ(YMin(), g_ScaleRanges100[fit]->minimum);
  // The slot remembers the index in use.
  EXPECT_EQ(diagram->y.slots[0], fit);
  EXPECT_TRUE(kdgui::ScreenshotWindow(&frame, "meadiagram-range-list"));
}

// The legends name the scales the drawing shows, also when its own set-up changed them: the first
// drawing after a load already reads as the second.
TEST_F(MeaDiagramWindow, TheLegendsFollowTheScaleOfTheSameDrawing) {
  Build(g_ScaleRanges100);
  Click(eDiagramExpandX);
  ASSERT_EQ(XLegend(), "[1:2]");
  const int32_t before = diagram->y.index;
  // Other data: the next drawing's set-up fits Y to a larger maximum and shows the whole X range.
  diagram->top = 60;
  diagram->loaded = 0;
  Repaint();
  const int32_t fit = RangeListIndexFind(g_ScaleRanges100, 60);
  ASSERT_NE(fit, before);
  EXPECT_EQ(diagram->y.index, fit);
  const std::string y = "[A:" + std::to_string(fit) + "] Velocity [mm/s]";
  EXPECT_EQ(YLegend(), y);
  EXPECT_EQ(XLegend(), "[1:1]");
  Repaint();
  EXPECT_EQ(YLegend(), y);
  EXPECT_EQ(XLegend(), "[1:1]");
  EXPECT_TRUE(kdgui::ScreenshotWindow(&frame, "meadiagram-legend-after-load"));
}

TEST_F(MeaDiagramWindow, TheScrollBarMovesTheXRangeWithinTheWholeRange) {
  Build();
  diagram->CursorSet(diagram->CanvasGet(), 50);
  Click(eDiagramExpandX);
  Click(eDiagramExpandX);
  const double span = XMax() - XMin();
  const double step = diagram->X().valueMap->step;
  ASSERT_GT(step, 0);
  const double start = XMin();
  Scroll(SB_LINERIGHT);
  EXPECT_DOUBLE_EQ(XMin(), start + step);
  Scroll(SB_LINELEFT);
  EXPECT_DOUBLE_EQ(XMin(), start);
  Scroll(SB_PAGERIGHT);
  EXPECT_NEAR(XMin(), start + span, step);
  // Pages past the end stop at the end of the whole range.
  for (int i = 0; i < 5; ++i) Scroll(SB_PAGERIGHT);
  EXPECT_LE(XMax(), 100 + 1e-9);
  EXPECT_NEAR(XMax(), 100, step);
  for (int i = 0; i < 8; ++i) Scroll(SB_PAGELEFT);
  EXPECT_NEAR(XMin(), 0, 1e-9);
  // The thumb goes to the position's value (in whole steps). Only a drag of the thumb gives the
  // track position, so the scroll record the window procedure fills goes as the framework's message.
  SCROLLINFO info = {};
  info.cbSize = sizeof(info);
  info.fMask = SIF_ALL;
  ASSERT_TRUE(GetScrollInfo(Diagram(), SB_HORZ, &info));
  ASSERT_GT(info.nMax, 0);
  diagram->action.scrollEvent = eScrollTrackH;
  diagram->action.hPos = info.nMax / 2;
  PostMessageA(Diagram(), g_WindowMessageID, eActionScroll,
               reinterpret_cast<LPARAM>(static_cast<CWin*>(diagram)));
  kdgui::MessagesPump();
  Repaint();
  EXPECT_NEAR(XMin(), 50, step + 1e-9);
  EXPECT_TRUE(kdgui::ScreenshotWindow(&frame, "meadiagram-scrolled"));
}

// The read-out's delta values for pairs of cursor positions, the diagram's points standing at X 0..100:
// in the difference reading the difference from the reference and its inverse (by hand: 1 / 7 is
// 0.142857...), in the band reading the band's width at the cursor; nothing without a difference.
TEST_F(MeaDiagramWindow, TheReadoutShowsTheDifferenceOfEveryCursorPair) {
  Build();
  diagram->readoutFlags |= kReadoutDelta;
  diagram->captions[2] = "D:";
  diagram->captions[3] = "1/D:";
  struct structCase {
    uint32_t mode;
    double width;  // the band's width setting (band reading)
    int32_t from, to;
    const char* delta;  // the read-out's end; null: no delta values
  } cases[] = {
      {eCursorDifference, 0, 10, 30, "D:20.0000  1/D:0.0500"},
      {eCursorDifference, 0, 30, 10, "D:-20.0000  1/D:-0.0500"},
      {eCursorDifference, 0, 0, 100, "D:100.0000  1/D:0.0100"},
      {eCursorDifference, 0, 40, 47, "D:7.0000  1/D:0.1429"},
      {eCursorDifference, 0, 64, 60, "D:-4.0000  1/D:-0.2500"},
      {eCursorDifference, 0, 25, 25, nullptr},
      {eCursorBand, 4, 50, 50, "D:4.0000"},
      {eCursorBand, -10, 60, 60, "D:6.0000"},  // 10 % of the cursor value 60
      {eCursorPlain, 4, 20, 30, nullptr},
  };
  CCanvasScreen* canvas = diagram->CanvasGet();
  ASSERT_NE(canvas, nullptr);
  for (const auto& c : cases) {
    canvas->ResourceOpen();
    diagram->CursorMarkersPlace(canvas, diagram->cursorPoint, eCursorPlain, 0);
    ASSERT_EQ(diagram->CursorSet(canvas, c.from), 1) << c.from;
    diagram->bandWidth = c.width;
    diagram->CursorMarkersPlace(canvas, diagram->cursorPoint, c.mode, 1);
    ASSERT_EQ(diagram->CursorSet(canvas, c.to), 1) << c.to;
    canvas->ResourceClose();
    ASSERT_EQ(diagram->cursorPoint.index, c.to);
    CStr readout;
    diagram->ReadoutTextGet(readout);
    const std::string text = readout.text;
    if (c.delta) {
      const std::string end = c.delta;
      ASSERT_GE(text.size(), end.size()) << text;
      EXPECT_EQ(text.substr(text.size() - end.size()), end) << c.from << " " << c.to << ": " << text;
    } else {
      EXPECT_EQ(text.find("D:"), std::string::npos) << c.from << " " << c.to << ": " << text;
    }
    if (c.mode == eCursorDifference && c.from == 10 && c.to == 30) {
      Repaint();
      EXPECT_TRUE(kdgui::ScreenshotWindow(&frame, "meadiagram-delta"));
    }
  }
  // Switched off, a difference reading shows no delta values.
  canvas->ResourceOpen();
  ASSERT_EQ(diagram->CursorSet(canvas, 10), 1);
  diagram->CursorMarkersPlace(canvas, diagram->cursorPoint, eCursorDifference, 1);
  ASSERT_EQ(diagram->CursorSet(canvas, 30), 1);
  canvas->ResourceClose();
  diagram->readoutFlags &= ~kReadoutDelta;
  CStr readout;
  diagram->ReadoutTextGet(readout);
  EXPECT_EQ(std::string(readout.text).find("D:"), std::string::npos) << readout.text;
}

}  // namespace
