// Diagrams, charts and the circle diagram drawn by GDI under Wine, checked pixel by pixel on memory
// bitmaps: one cursor image after every redraw and pick, clipped lines that end on the edge, the
// reduced series identical to the full polyline, rings and vectors; a printed diagram on the metafile
// print target. Screenshots of a line chart with axes, cursor and markers and of a circle diagram.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "tests/gui/harness_win.h"
#include "toolkit/charts/circle.h"
#include "toolkit/charts/diagram.h"
#include "toolkit/charts/diagram_testutil.h"

namespace {

using kdgui::PixelGet;
using kdgui::structImage;

constexpr uint32_t kWhite = 0xFFFFFF;

uint32_t Rgb(const CColor& c) {
  return (static_cast<uint32_t>(c.red) << 16) | (static_cast<uint32_t>(c.green) << 8) | c.blue;
}

CColor ColourOf(uint32_t v) {
  CColor c;
  c.red = static_cast<uint8_t>(v >> 16);
  c.green = static_cast<uint8_t>(v >> 8);
  c.blue = static_cast<uint8_t>(v);
  return c;
}

class Diagrams : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(kdgui::HarnessStart()); }
  // A white memory picture with its canvas open.
  CCanvas* Blank(CUIPicture& picture, int w, int h) {
    const CColor white = ColourOf(kWhite);
    EXPECT_EQ(picture.PictureCreate(w, h, &white), 1);
    CCanvas* canvas = nullptr;
    EXPECT_EQ(picture.CanvasGet(&canvas), 1);
    return canvas;
  }
};

// A diagram of 0..100 by 0..10 without grid lines, its series in red.
struct LineChart {
  LineChart() {
    diagram.Chart().StyleClear(eGridRowLines | eGridColumnLines);
    diagram.Chart().seriesColour = ColourOf(0xC00000);
    diagram.RangesSet(0, 100, 0, 10);
    diagram.X().title.TextSet("Frequency [Hz]");
    diagram.Y().title.TextSet("Velocity [mm/s]");
  }
  void Points(int n, double amplitude, double centre) {
    diagram.series[0].clear();
    for (int i = 0; i < n; ++i) {
      const double x = 100.0 * i / (n - 1);
      diagram.series[0].push_back({x, centre + amplitude * std::sin(x * 0.9) * std::cos(i * 0.37)});
    }
  }
  CValuesDiagram diagram;
  CIntRect area{0, 0, 599, 399};
};

TEST_F(Diagrams, OneCursorImageAfterEveryRedrawAndPick) {
  CUIPicture picture;
  CCanvas* canvas = Blank(picture, 600, 400);
  LineChart chart;
  chart.Points(101, 1, 2);  // the series stays low: the upper half of the chart is empty
  CValuesDiagram& d = chart.diagram;
  d.DiagramDraw(canvas, &chart.area);
  const uint32_t cursor = Rgb(d.cursorColour) ^ kWhite;  // exclusive-or on white
  const int32_t y = d.Y().ValuePositionCalc(8.5);        // a row without series or grid
  auto cursorColumns = [&]() {
    const structImage image = kdgui::PixelsRead(picture);
    std::vector<int32_t> xs;
    for (int32_t x = d.Chart().frame.left; x <= d.Chart().frame.right; ++x) {
      if (image.At(x, y) == cursor) xs.push_back(x);
    }
    return xs;
  };
  EXPECT_TRUE(cursorColumns().empty());  // no cursor before the first pick
  d.DiagramDraw(canvas, &chart.area);
  EXPECT_TRUE(cursorColumns().empty());  // and no stray line at 0 after a redraw
  EXPECT_NE(PixelGet(picture, 0, 0), cursor);
  const int32_t first = d.X().ValuePositionCalc(30);
  d.CursorPick(canvas, first + 1, y);
  EXPECT_EQ(d.cursorPoint.index, 30);
  EXPECT_EQ(cursorColumns(), std::vector<int32_t>{first});
  for (int i = 0; i < 3; ++i) {
    d.DiagramDraw(canvas, &chart.area);
    EXPECT_EQ(cursorColumns(), std::vector<int32_t>{first}) << i;
  }
  // The Y line crosses the chart once at the point's height.
  const int32_t py = d.cursorPoint.py;
  int32_t across = 0;
  const structImage image = kdgui::PixelsRead(picture);
  for (int32_t x = d.Chart().frame.left; x <= d.Chart().frame.right; ++x)
    across += image.At(x, py) != kWhite ? 1 : 0;
  EXPECT_GE(across, d.Chart().frame.Width() - 4);
  const int32_t next = d.X().ValuePositionCalc(65);  // between two ticks
  d.CursorPick(canvas, next, y);
  EXPECT_EQ(cursorColumns(), std::vector<int32_t>{next});
  // The axis tab sits on the X strip under the line.
  EXPECT_EQ(PixelGet(picture, next, d.X().frame.top + 2), cursor);
  EXPECT_NE(PixelGet(picture, first, d.X().frame.top + 2), cursor);
}

// The pixels of the series colour outside the rectangle.
int32_t ColourOutside(CUIPicture& picture, uint32_t colour, const CIntRect& r) {
  const structImage image = kdgui::PixelsRead(picture);
  int32_t n = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      if (image.At(x, y) == colour && !r.PointIn(x, y)) ++n;
    }
  }
  return n;
}

TEST_F(Diagrams, ADiagramLowerThanItsTicksNeedStillDrawsItsCurve) {
  // A Y scale of ten fixed sections (as a range list gives it) in heights down to a few rows of text,
  // and a narrow width: the curve is drawn, within the chart.
  struct Case {
    int width, height;
  };
  const Case cases[] = {{600, 400}, {600, 120}, {600, 70}, {600, 45}, {160, 120}, {90, 60}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    CUIPicture picture;
    CCanvas* canvas = Blank(picture, c.width, c.height);
    LineChart chart;
    chart.Points(400, 4, 5);
    CValuesDiagram& d = chart.diagram;
    d.Y().ValueScaleSet(0, 10, 1);
    d.X().ValueScaleSet(0, 100, 10);
    const CIntRect area(0, 0, c.width - 1, c.height - 1);
    d.DiagramDraw(canvas, &area);
    const structImage image = kdgui::PixelsRead(picture);
    int32_t curve = 0;
    for (uint32_t p : image.pixels) curve += p == 0xC00000u ? 1 : 0;
    EXPECT_GT(curve, c.width / 4);
    EXPECT_EQ(ColourOutside(picture, 0xC00000, d.Chart().frame), 0);
    kdgui::ScreenshotPicture(picture,
                             "Diagrams-small-" + std::to_string(c.width) + "x" + std::to_string(c.height));
  }
}

TEST_F(Diagrams, ClippedLinesEndOnTheEdge) {
  for (int32_t reduce = 0; reduce <= 1; ++reduce) {
    SCOPED_TRACE(reduce);
    CUIPicture picture;
    CCanvas* canvas = Blank(picture, 600, 400);
    LineChart chart;
    CValuesDiagram& d = chart.diagram;
    d.Chart().pointReduce = reduce;
    // A peak far above the range and a dip far below it.
    d.series[0] = {{10, 5}, {20, 5}, {30, 40}, {40, 5}, {50, 5}, {60, -30}, {70, 5}, {90, 5}};
    d.DiagramDraw(canvas, &chart.area);
    const CIntRect& c = d.Chart().frame;
    EXPECT_EQ(ColourOutside(picture, 0xC00000, c), 0);
    // Both flanks of the peak reach the top row, those of the dip the bottom row.
    int32_t top = 0, bottom = 0;
    const structImage image = kdgui::PixelsRead(picture);
    for (int32_t x = c.left; x <= c.right; ++x) {
      top += image.At(x, c.top) == 0xC00000u ? 1 : 0;
      bottom += image.At(x, c.bottom) == 0xC00000u ? 1 : 0;
    }
    EXPECT_GE(top, 2);
    EXPECT_GE(bottom, 2);
  }
}

TEST_F(Diagrams, TheReducedSeriesDrawsThePixelsOfEveryPoint) {
  // What a series may hold besides smooth noise: values that give no number (gaps the line passes
  // over), a point or none per pixel column, and steep runs across and beyond the range.
  enum enumShape { eNoise, eGaps, eSparse, eSteep };
  struct Case {
    int points;
    double amplitude;
    enumShape shape;
  };
  const Case cases[] = {
      {6400, 4, eNoise},  {100000, 4, eNoise}, {100000, 9, eNoise},  // the last one beyond the range
      {100000, 4, eGaps}, {6400, 4, eGaps},    {300, 4, eSparse},
      {500, 9, eSparse},  {100000, 4, eSteep}, {2000, 9, eSteep},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.points << " shape " << c.shape);
    CUIPicture full, reduced;
    CCanvas* cf = Blank(full, 600, 400);
    CCanvas* cr = Blank(reduced, 600, 400);
    LineChart chart;
    chart.Points(c.points, c.amplitude, 5);
    std::vector<CValuesDiagram::structXY>& points = chart.diagram.series[0];
    for (size_t i = 0; i < points.size(); ++i) {
      if (c.shape == eGaps && (i % 97 < 11 || i % 1013 == 500 || i % 7 == 3)) {
        points[i].y = std::nan("");
      } else if (c.shape == eSteep) {
        // Whole-height jumps in runs of a few points, some far outside the range.
        const double sign = (i / 3) % 2 ? 1.0 : -1.0;
        points[i].y = 5 + sign * c.amplitude * (1.0 + 0.1 * static_cast<double>(i % 5));
      }
    }
    chart.diagram.Chart().pointReduce = 0;
    chart.diagram.DiagramDraw(cf, &chart.area);
    chart.diagram.Chart().pointReduce = 1;
    chart.diagram.DiagramDraw(cr, &chart.area);
    const structImage a = kdgui::PixelsRead(full);
    const structImage b = kdgui::PixelsRead(reduced);
    ASSERT_EQ(a.pixels.size(), b.pixels.size());
    int32_t differ = 0, series = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) {
      differ += a.pixels[i] != b.pixels[i] ? 1 : 0;
      series += a.pixels[i] == 0xC00000u ? 1 : 0;
    }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(series, 1000);
  }
}

TEST_F(Diagrams, ALineChartWithAxesCursorAndMarkers) {
  CUIPicture picture;
  CCanvas* canvas = Blank(picture, 640, 420);
  LineChart chart;
  chart.area = CIntRect(0, 0, 639, 419);
  CValuesDiagram& d = chart.diagram;
  // A spectrum of 6400 lines: peaks at the harmonics of 12.5 Hz over a noise floor.
  for (int i = 0; i < 6400; ++i) {
    const double f = 100.0 * i / 6399;
    double a = 0.4 + 0.15 * std::fabs(std::sin(i * 1.7)) * std::fabs(std::cos(i * 0.23));
    for (int h = 1; h <= 7; ++h) a += (8.5 / h) * std::exp(-std::pow((f - 12.5 * h) / 0.35, 2));
    d.series[0].push_back({f, a});
  }
  d.Chart().StyleSet(eGridRowLines | eGridColumnLines);
  d.Chart().linePen.style = ePenDot;
  PaletteColorGet(ePaletteLightGrey, d.Chart().linePen);
  d.cursorMode = eCursorBand;
  d.bandWidth = 10;
  d.DiagramDraw(canvas, &chart.area);
  d.CursorSet(canvas, 3200);
  d.DiagramDraw(canvas, &chart.area);
  EXPECT_TRUE(kdgui::ScreenshotPicture(picture, "line-chart"));
  // The axis labels and the band lines at the cursor value +- 5.
  const int32_t low = d.X().ValuePositionCalc(d.cursorPoint.x - 5);
  const int32_t high = d.X().ValuePositionCalc(d.cursorPoint.x + 5);
  const uint32_t band = Rgb(d.bandColour) ^ kWhite;
  const int32_t y = d.Y().ValuePositionCalc(9.5);
  EXPECT_EQ(PixelGet(picture, low, y), band);
  EXPECT_EQ(PixelGet(picture, high, y), band);
}

TEST_F(Diagrams, APrintedDiagramShowsEachMarkerOnce) {
  kdgui::CPrintTargetMetafile target;
  kdgui::CPrintTargetUse use(&target);
  LineChart chart;
  chart.Points(400, 3, 5);
  CValuesDiagram& d = chart.diagram;
  {
    CUIPicture picture;
    CCanvas* canvas = Blank(picture, 600, 400);
    d.DiagramDraw(canvas, &chart.area);
    d.CursorSet(canvas, 200);
  }
  // A page without the cursor, then one with it: the cursor adds one copy of each of its markers.
  const CIntRect page(200, 200, 2199, 1399);
  for (int32_t withCursor = 0; withCursor <= 1; ++withCursor) {
    CCanvasPrinter printer;
    ASSERT_EQ(printer.ResourceOpen(), 1);
    const int32_t index = d.cursorPoint.index;
    if (!withCursor) d.cursorPoint.index = -1;
    d.MarkersPrintSet();
    d.DiagramDraw(&printer, &page);
    d.cursorPoint.index = index;
    EXPECT_EQ(printer.ResourceClose(), CCanvasPrinter::ePrinterClosed);
  }
  ASSERT_EQ(target.pages.size(), 2u);
  int32_t copies[2] = {};
  for (size_t p = 0; p < 2; ++p) {
    for (DWORD type : target.PageRecords(p)) copies[p] += type == EMR_BITBLT ? 1 : 0;
  }
  EXPECT_EQ(copies[1] - copies[0], 4);  // both cursor lines and both tabs, once each
  const std::vector<std::string> texts = target.PageTexts(1);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "50"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Frequency [Hz]"), texts.end());
  EXPECT_TRUE(target.PageScreenshot(1, "diagram-printed"));
}

TEST_F(Diagrams, CircleDiagramRingsAndVectors) {
  CUIPicture picture;
  CCanvas* canvas = Blank(picture, 200, 200);
  CUICircleDiagram circle;
  circle.RectSet(0, 0, 199, 199);
  PaletteColorGet(ePaletteRed, circle.ring);
  circle.range.sourceMaximum = 4.2;
  circle.range.requestedCount = 5;
  circle.range.labelValuePrefix = 8;
  circle.range.labelUnit = 1;
  circle.range.labelDecimals = 0;
  circle.range.RangeFit();
  ASSERT_EQ(circle.range.count, 5);
  circle.DiagramDraw(canvas);
  const uint32_t red = 0xFF0000;
  // Each ring's rightmost pixel on the centre line, the outermost first; the cross at the centre.
  for (int32_t k = 0; k < 5; ++k) {
    EXPECT_EQ(PixelGet(picture, 169 - 14 * k, 100), red) << k;
    EXPECT_EQ(PixelGet(picture, 30 + 14 * k, 100), red) << k;
  }
  EXPECT_EQ(PixelGet(picture, 100, 100), red);
  EXPECT_EQ(PixelGet(picture, 105, 100), red);
  EXPECT_EQ(PixelGet(picture, 100, 95), red);
  EXPECT_EQ(PixelGet(picture, 107, 107), kWhite);
  // A vector to the outer ring at 0 degrees, then one joined to it at 90 degrees.
  const CColor blue = ColourOf(0x0000FF);
  CIntPoint end;
  circle.VectorDraw(canvas, &blue, 1, &end, 5, 0);
  EXPECT_EQ(end.x, 170);
  EXPECT_EQ(end.y, 100);
  for (int32_t x = 168; x <= 172; ++x) {
    EXPECT_EQ(PixelGet(picture, x, 98), 0x0000FFu) << x;
    EXPECT_EQ(PixelGet(picture, x, 102), 0x0000FFu) << x;
  }
  EXPECT_EQ(PixelGet(picture, 170, 100), red);  // inside the square: the ring shows through
  circle.VectorDraw(canvas, &blue, 0, &end, 5, 90);
  EXPECT_EQ(end.y, 30);
  EXPECT_EQ(PixelGet(picture, 135, 65), 0x0000FFu);  // on the joining line
  EXPECT_TRUE(kdgui::ScreenshotPicture(picture, "circle-diagram"));
}

}  // namespace
