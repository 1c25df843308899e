// Diagrams on the native recording back end: the layout of both axes and the chart, what a failed
// layout leaves, the cursor's images after redraws, picks and printouts, band and difference readings,
// snapping and harmonics.
#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "tests/canvas_metrics.h"
#include "toolkit/charts/diagram.h"
#include "toolkit/charts/diagram_testutil.h"
#include "toolkit/charts/diagramwin.h"

namespace {

// The exclusive-or images left after the last background fill of the rectangle.
std::map<std::tuple<int, int, int, int>, int> ImagesLeft(const CDrawRecorder& recorder,
                                                         const CIntRect& whole) {
  std::map<std::tuple<int, int, int, int>, int> parity;
  for (const structDrawCall& c : recorder.calls) {
    if (c.kind == eDrawFill && c.rect.left == whole.left && c.rect.top == whole.top &&
        c.rect.right == whole.right && c.rect.bottom == whole.bottom)
      parity.clear();
    if (c.kind != eDrawPicture || c.flags != eRasterInvert) continue;
    parity[{c.rect.left, c.rect.top, c.rect.right, c.rect.bottom}] ^= 1;
  }
  for (auto it = parity.begin(); it != parity.end();) it = it->second ? std::next(it) : parity.erase(it);
  return parity;
}

// The images the cursor's markers should leave: each placed marker once at its rectangle.
std::map<std::tuple<int, int, int, int>, int> CursorImages(CUIDiagram& g, bool withBand = false) {
  std::map<std::tuple<int, int, int, int>, int> out;
  std::vector<const CUIMarker*> markers = {&g.X().markers[0], &g.Y().markers[0],
                                           &g.Chart().markers[eMarkerCursorX],
                                           &g.Chart().markers[eMarkerCursorY]};
  if (withBand) {
    markers.push_back(&g.Chart().markers[eMarkerBandLow]);
    markers.push_back(&g.Chart().markers[eMarkerBandHigh]);
  }
  for (const CUIMarker* m : markers) out[{m->left, m->top, m->Width(), m->Height()}] = 1;
  return out;
}

// A diagram of 0..100 by 0..10 with a point every 1 on {0, 0, 599, 399} of an 800 x 600 canvas at 96 dpi.
struct Diagram {
  Diagram() {
    for (int i = 0; i <= 100; ++i)
      diagram.series[0].push_back({static_cast<double>(i), 5 + 4 * ((i % 7) / 7.0)});
    diagram.RangesSet(0, 100, 0, 10);
  }
  void Draw(CCanvas* on = nullptr) { diagram.DiagramDraw(on ? on : &rec.canvas, &area); }
  CRecordingCanvas rec;
  CValuesDiagram diagram;
  CIntRect area{0, 0, 599, 399};
};

TEST(Diagram, AxesAndChartShareTheRectangle) {
  Diagram d;
  ASSERT_EQ(d.diagram.DiagramLayout(&d.rec.canvas, &d.area), CUIDiagram::eDiagramLaidOut);
  CUIDiagram& g = d.diagram;
  // The Y strip is 56 + 18 + 5 pixels wide; the X axis starts on its last column.
  EXPECT_EQ(g.X().frame.left, 78);
  EXPECT_EQ(g.X().frame.right, 599);
  EXPECT_EQ(g.X().frame.top, 346);
  EXPECT_EQ(g.Y().frame.left, 74);
  EXPECT_EQ(g.Y().frame.right, 78);
  EXPECT_EQ(g.Y().frame.top, 0);
  EXPECT_EQ(g.Y().frame.bottom, 346);
  EXPECT_EQ(g.Y().labelBand.left, 18);
  EXPECT_EQ(g.X().titleBand.bottom, 399);
  // The chart's grid follows both axes.
  EXPECT_EQ(g.Chart().ColumnCountGet(), g.X().count);
  EXPECT_EQ(g.Chart().RowCountGet(), g.Y().count);
  EXPECT_EQ(g.Chart().frame.left, 78);
  EXPECT_EQ(g.Chart().frame.top, 0);
  EXPECT_EQ(g.Chart().frame.bottom, 346);
  EXPECT_EQ(g.Chart().CUIColumn::value, g.X().SectionPixels(0, &d.rec.canvas));
  EXPECT_EQ(g.Chart().chartRect.left, 78);
  EXPECT_EQ(g.Chart().markers[eMarkerCursorX].height, 347);
  EXPECT_EQ(g.Chart().markers[eMarkerCursorX].width, 1);  // 0.5 mm
  EXPECT_EQ(g.X().markers[0].colour, &g.cursorColour);
  EXPECT_EQ(g.Chart().markers[eMarkerBandLow].colour, &g.bandColour);
  EXPECT_TRUE(g.Chart().StyleHas(eGridRowsUp));
  EXPECT_EQ(g.diagramFrame.right, 599);
  // The values lie where both axes put them.
  CUIChart::structPoint p;
  p.x = 0;
  p.y = 0;
  g.PointPixelsSet(&p, &d.rec.canvas);
  EXPECT_EQ(p.px, 78);
  EXPECT_EQ(p.py, 346);
}

TEST(Diagram, AnAreaNarrowerThanTheYTextsLeavesThemOutAndOneWithoutRoomDrawsTheBackgroundOnly) {
  {
    Diagram d;
    d.area = CIntRect(0, 0, 70, 399);  // narrower than the Y strip with its title and labels
    d.Draw();
    EXPECT_EQ(d.diagram.DiagramLayout(&d.rec.canvas, &d.area), CUIDiagram::eDiagramLaidOut);
    EXPECT_EQ(d.diagram.Y().compact, CUIAxis::eCompactNoTexts);
    EXPECT_GT(d.diagram.Chart().chartRect.Width(), 0);
    EXPECT_GT(d.rec.recorder.calls.size(), 1u);
  }
  Diagram d;
  d.area = CIntRect(0, 0, 1, 399);  // no room for the axis itself
  d.Draw();
  EXPECT_EQ(d.diagram.DiagramLayout(&d.rec.canvas, &d.area), CUIDiagram::eDiagramNoX);
  ASSERT_EQ(d.rec.Count(eDrawFill), 1);
  EXPECT_EQ(d.rec.recorder.calls.size(), 1u);
  EXPECT_EQ(d.rec.Calls(eDrawFill)[0].colour, RgbOf(0xFFFFFF));
}

// Where the texts leave the chart too little room they give way one by one, those that take the scarce
// side first: a flat diagram gives up the X title, then the X labels, and keeps its Y labels; a narrow
// one gives up the Y title, then the Y labels, and keeps its X labels; a title its axis would show less
// than a third of goes too; each draws its curve.
TEST(Diagram, AFlatOrNarrowAreaLeavesOutTheTextsThatTakeItsScarceSide) {
  const char* const kLongTitle = "[A:6] Timing Acceleration [m/s2] of the second channel";
  const struct {
    const char* name;
    CIntRect area;
    const char* yTitle;
    int32_t x, y;  // the compact modes of the axes
  } cases[] = {
      {"roomy", CIntRect(0, 0, 599, 399), "Y", CUIAxis::eCompactNone, CUIAxis::eCompactNone},
      {"flat", CIntRect(0, 0, 599, 89), "Y", CUIAxis::eCompactNoTitle, CUIAxis::eCompactNone},
      {"flat with a long Y title", CIntRect(0, 0, 599, 89), kLongTitle, CUIAxis::eCompactNoTitle,
       CUIAxis::eCompactNoTitle},
      {"roomy with a long Y title", CIntRect(0, 0, 599, 399), kLongTitle, CUIAxis::eCompactNone,
       CUIAxis::eCompactNone},
      {"flatter", CIntRect(0, 0, 599, 34), "Y", CUIAxis::eCompactNoTexts, CUIAxis::eCompactNoTitle},
      {"narrow", CIntRect(0, 0, 150, 399), "Y", CUIAxis::eCompactNone, CUIAxis::eCompactNoTitle},
      {"narrower", CIntRect(0, 0, 110, 399), "Y", CUIAxis::eCompactNoTitle, CUIAxis::eCompactNoTexts},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Diagram d;
    d.diagram.X().title.TextSet("X");
    d.diagram.Y().title.TextSet(c.yTitle);
    d.area = c.area;
    d.Draw();
    ASSERT_EQ(d.diagram.DiagramLayout(&d.rec.canvas, &d.area), CUIDiagram::eDiagramLaidOut);
    EXPECT_EQ(d.diagram.X().compact, c.x);
    EXPECT_EQ(d.diagram.Y().compact, c.y);
    EXPECT_GT(d.diagram.Chart().chartRect.Width(), 0);
    EXPECT_GT(d.diagram.Chart().chartRect.Height(), 0);
    // The labels kept are drawn: texts of the recording beside the curve's lines.
    EXPECT_GT(d.rec.Count(eDrawText), 0);
    EXPECT_GT(d.rec.Count(eDrawLine), 0);
  }
}

TEST(Diagram, OneCursorImageAfterEveryRedrawAndPick) {
  Diagram d;
  d.Draw();
  EXPECT_TRUE(ImagesLeft(d.rec.recorder, d.area).empty());  // no cursor yet
  d.Draw();
  EXPECT_TRUE(ImagesLeft(d.rec.recorder, d.area).empty());
  CUIDiagram& g = d.diagram;
  const int32_t x = g.X().ValuePositionCalc(30.2);
  g.CursorPick(&d.rec.canvas, x, 100);
  EXPECT_EQ(g.cursorPoint.index, 30);
  // The X and Y lines and both tabs, each once at the cursor's place.
  auto left = ImagesLeft(d.rec.recorder, d.area);
  EXPECT_EQ(left, CursorImages(g));
  for (int i = 0; i < 3; ++i) d.Draw();
  EXPECT_EQ(ImagesLeft(d.rec.recorder, d.area), left);
  EXPECT_GE(d.diagram.refreshes, 4);
  // The band lines come with the band mode; a width of 0 puts them on the cursor line: taken away.
  g.bandWidth = 4;
  g.cursorMode = eCursorBand;
  d.Draw();
  EXPECT_EQ(ImagesLeft(d.rec.recorder, d.area).size(), 6u);
  g.bandWidth = 0;
  d.Draw();
  EXPECT_EQ(ImagesLeft(d.rec.recorder, d.area).size(), 4u);
}

TEST(Diagram, APrintoutShowsEachMarkerOnceAtItsPlace) {
  Diagram d;
  d.Draw();
  CUIDiagram& g = d.diagram;
  g.cursorMode = eCursorBand;
  g.bandWidth = 10;
  g.CursorSet(&d.rec.canvas, 50);
  d.Draw();
  d.rec.recorder.calls.clear();
  CCanvasMetrics printer(2400, 1600, 300, eCanvasPrinter);
  (void)printer.ResourceOpen();
  g.MarkersPrintSet();
  const CIntRect page(0, 0, 2399, 1599);
  g.DiagramDraw(&printer, &page);
  const auto copies = d.rec.Calls(eDrawPicture);
  EXPECT_EQ(copies.size(), 6u);  // two cursor lines, two tabs, two band lines
  std::map<std::tuple<int, int, int, int>, int> placed;
  for (const structDrawCall& c : copies) {
    EXPECT_EQ(c.flags, eRasterCopy);
    placed[{c.rect.left, c.rect.top, c.rect.right, c.rect.bottom}] = 1;
  }
  EXPECT_EQ(placed, CursorImages(g, true));
  // At 300 dpi the lines are 5 pixels wide.
  EXPECT_EQ(g.Chart().markers[eMarkerCursorX].width, 5);
}

TEST(Diagram, BandAndDifferenceReadings) {
  struct Case {
    uint32_t mode;
    double width, reference, value;
    double low, high, difference, inverse;
    int32_t result;
  };
  const Case cases[] = {
      {eCursorBand, 2, 0, 50, 49, 51, 2, 0, 1},
      {eCursorBand, -10, 0, 50, 47.5, 52.5, -10, 0, 1},
      {eCursorDifference, 0, 10, 12.5, 10, 12.5, 2.5, 0.4, 1},
      {eCursorDifference, 0, 10, 10, 10, 10, 0, 0, 1},
      {eCursorPlain, 2, 0, 50, 0, 0, 2, 0, 0},
  };
  for (const Case& c : cases) {
    CValuesDiagram g;
    g.cursorMode = c.mode;
    g.bandWidth = c.width;
    g.bandA[1] = c.reference;
    EXPECT_EQ(g.CursorBandCalc(c.value), c.result);
    EXPECT_DOUBLE_EQ(g.bandLow, c.low);
    EXPECT_DOUBLE_EQ(g.bandHigh, c.high);
    EXPECT_DOUBLE_EQ(g.bandWidth, c.difference);
    EXPECT_DOUBLE_EQ(g.inverse, c.inverse);
  }
}

TEST(Diagram, PicksTakeThePointBeforeOrTheNearer) {
  Diagram d;
  d.diagram.series[0] = {{10, 5}, {20, 5}, {30, 5}, {40, 5}};
  d.Draw();
  CUIDiagram& g = d.diagram;
  const int32_t a = g.X().ValuePositionCalc(20);
  const int32_t b = g.X().ValuePositionCalc(30);
  ASSERT_GT(b - a, 10);
  struct Case {
    uint32_t flags;
    int32_t x;
    int32_t index;
  };
  const Case cases[] = {
      {eCursorPointBefore | eCursorPointNearest, a + (b - a) * 4 / 10, 1},
      {eCursorPointBefore | eCursorPointNearest, a + (b - a) * 6 / 10, 2},
      {eCursorPointBefore, a + (b - a) * 4 / 10, 1},
      {eCursorPointBefore, a + (b - a) * 6 / 10, 1},
      {eCursorPointBefore, b, 2},                  // on the point itself
      {eCursorPointBefore, g.X().frame.right, 3},  // past the last point: the last
  };
  for (const Case& c : cases) {
    g.cursorFlags = c.flags;
    g.CursorPick(&d.rec.canvas, c.x, 50);
    EXPECT_EQ(g.cursorPoint.index, c.index) << c.flags << " @" << c.x;
    EXPECT_EQ(g.pickX, c.x);
  }
  // Snapped to the nearest X tick: the value there, wherever the points are.
  g.cursorFlags = eCursorPointBefore | eCursorSnapX;
  const int32_t tick = g.X().SectionPositionGet(3, &d.rec.canvas);
  g.CursorPick(&d.rec.canvas, tick + 2, 50);
  EXPECT_EQ(g.cursorPoint.px, tick);
  EXPECT_DOUBLE_EQ(g.cursorPoint.x, g.X().PositionValueGet(tick));
  g.cursorFlags = eCursorPointBefore | eCursorSnapY;
  const int32_t row = g.Y().SectionPositionGet(2, &d.rec.canvas);
  g.CursorPick(&d.rec.canvas, b, row - 1);
  EXPECT_EQ(g.cursorPoint.py, row);
}

TEST(Diagram, HarmonicsAndSubharmonics) {
  CValuesDiagram g;
  g.harmonicBase = 25;
  g.harmonicCount = 3;
  g.subharmonicCount = 2;
  g.HarmonicsCalc();
  g.SubharmonicsCalc();
  EXPECT_EQ(g.harmonics[0], 50);
  EXPECT_EQ(g.harmonics[2], 100);
  EXPECT_EQ(g.harmonics[3], 0);
  EXPECT_DOUBLE_EQ(g.subharmonics[1], 25.0 / 3);
  EXPECT_EQ(g.subharmonics[2], 0);
  g.harmonicCount = 150;
  g.HarmonicsCalc();
  EXPECT_EQ(g.harmonics[99], 101 * 25);
  g.harmonicCount = -5;
  g.HarmonicsCalc();
  EXPECT_EQ(g.harmonics[0], 0);
}

TEST(Diagram, DifferenceModeTakesItsReferenceAndDropsTheUpperBandLine) {
  Diagram d;
  CUIDiagram& g = d.diagram;
  g.cursorMode = eCursorBand;
  g.bandWidth = 10;
  d.Draw();
  g.CursorSet(&d.rec.canvas, 40);
  EXPECT_EQ(ImagesLeft(d.rec.recorder, d.area).size(), 6u);
  CUIChart::structPoint p;
  CUIChart::structPointIndex which;
  which.index = 60;
  g.PointGet(which, &p, &d.rec.canvas);
  g.CursorMarkersPlace(&d.rec.canvas, p, eCursorDifference, 1);
  EXPECT_EQ(g.bandA[1], 40);
  EXPECT_DOUBLE_EQ(g.bandWidth, 20);
  EXPECT_DOUBLE_EQ(g.inverse, 0.05);
  EXPECT_EQ(ImagesLeft(d.rec.recorder, d.area).size(), 5u);  // the reference line stays, the upper one goes
  d.Draw();
  EXPECT_EQ(ImagesLeft(d.rec.recorder, d.area).size(), 5u);
}

TEST(Diagram, PlainReadingTakesTheBandLinesAway) {
  // From a band reading and from a difference reading straight to the plain one: the screen shows what a
  // whole redraw in the plain reading shows.
  for (const uint32_t from : {static_cast<uint32_t>(eCursorBand), static_cast<uint32_t>(eCursorDifference)}) {
    SCOPED_TRACE(from);
    Diagram d;
    CUIDiagram& g = d.diagram;
    g.cursorMode = from;
    g.bandWidth = 10;
    d.Draw();
    g.CursorSet(&d.rec.canvas, 40);
    CUIChart::structPoint p;
    CUIChart::structPointIndex which;
    which.index = 60;
    g.PointGet(which, &p, &d.rec.canvas);
    g.CursorMarkersPlace(&d.rec.canvas, p, eCursorPlain, 0);
    const size_t shown = ImagesLeft(d.rec.recorder, d.area).size();
    Diagram plain;
    plain.diagram.bandWidth = 10;
    plain.Draw();
    plain.diagram.CursorSet(&plain.rec.canvas, 40);
    plain.diagram.PointGet(which, &p, &plain.rec.canvas);
    plain.diagram.CursorMarkersPlace(&plain.rec.canvas, p, eCursorPlain, 0);
    EXPECT_EQ(shown, ImagesLeft(plain.rec.recorder, plain.area).size());
    d.Draw();
    EXPECT_EQ(shown, ImagesLeft(d.rec.recorder, d.area).size());
  }
}

}  // namespace

namespace {

TEST(DiagramWindowNative, ViewCentringWithoutAStepOrAPoint) {
  struct Case {
    double step;
    double cursor;
    bool point;
    double offset, end;
  };
  const Case cases[] = {
      {10, 130, true, 50, 150},  // whole steps, at least half the range
      {0, 110, true, 50, 150},   // no step: moved by the distance, at least half the range
      {0, 170, true, 70, 170},  {10, 130, false, 0, 100},  // no cursor point: nothing moves
      {10, 60, true, 0, 100},                              // inside: nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cursor);
    TValuesDiagram<CUIWinDiagram> d;
    d.X().ValueScaleSet(0, 100, c.step);
    d.cursorPoint.index = c.point ? 7 : -1;
    d.cursorPoint.x = c.cursor;
    d.ViewCentre();
    EXPECT_DOUBLE_EQ(d.X().valueMap->offset, c.offset);
    EXPECT_DOUBLE_EQ(d.X().valueMap->end, c.end);
  }
}

}  // namespace
