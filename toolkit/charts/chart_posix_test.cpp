// Charts: segment clip codes, series walked column by column with the line entering and leaving the
// visible range, colours, three-dimensional staggering, the point reduction, zoom and band selection,
// and the chart's markers. Drawing is checked on the native recording back end.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>

#include "tests/canvas_metrics.h"
#include "toolkit/charts/chart.h"
#include "toolkit/charts/chart_testutil.h"

namespace {

TEST(SegmentClip, ClipCodesAndEndsOnTheEdges) {
  struct Case {
    CIntPoint a, b;
    int32_t result;
    CIntPoint ca, cb;
    bool endMoved;
  };
  const CIntRect r(10, 10, 109, 59);
  const Case cases[] = {
      {{20, 20}, {50, 40}, eSegmentDrawn, {20, 20}, {50, 40}, false},     // inside
      {{20, 20}, {150, 20}, eSegmentDrawn, {20, 20}, {109, 20}, true},    // leaves on the right edge
      {{0, 30}, {50, 30}, eSegmentDrawn, {10, 30}, {50, 30}, false},      // enters from the left
      {{0, 0}, {120, 120}, eSegmentDrawn, {10, 10}, {59, 59}, true},      // through the corner and the bottom
      {{60, 0}, {60, 100}, eSegmentDrawn, {60, 10}, {60, 59}, true},      // crosses top to bottom
      {{0, 0}, {5, 100}, eSegmentMissed, {0, 0}, {5, 100}, false},        // left of it
      {{60, 70}, {60, 200}, eSegmentMissed, {60, 70}, {60, 200}, false},  // below, on a line that crosses it
      {{0, 50}, {5, 70}, eSegmentMissed, {0, 50}, {5, 70}, false},        // whose line would cross it
      {{0, 20}, {20, 0}, eSegmentTouching, {0, 20}, {20, 0}, false},      // touches the corner only
      {{109, 59}, {200, 59}, eSegmentDrawn, {109, 59}, {109, 59}, true},  // from the corner outwards
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a.x << "," << c.a.y << " " << c.b.x << "," << c.b.y);
    CIntPoint a = c.a, b = c.b;
    bool moved = !c.endMoved;
    EXPECT_EQ(SegmentClip(r, &a, &b, &moved), c.result);
    EXPECT_EQ(a.x, c.ca.x);
    EXPECT_EQ(a.y, c.ca.y);
    EXPECT_EQ(b.x, c.cb.x);
    EXPECT_EQ(b.y, c.cb.y);
    EXPECT_EQ(moved, c.endMoved);
  }
}

// The lines drawn, as (from, to) pairs of points.
std::vector<std::pair<CIntPoint, CIntPoint>> Segments(const CRecordingCanvas& rec) {
  std::vector<std::pair<CIntPoint, CIntPoint>> out;
  for (const structDrawCall& c : rec.Calls(eDrawLine)) {
    out.push_back({{c.rect.left, c.rect.top}, {c.rect.right, c.rect.bottom}});
  }
  return out;
}

// A chart of 10 columns of 10 pixels on {100, 50, 199, 149} with one series.
struct Chart {
  Chart() {
    chart.GridSet(10, 10, 10, CIntRect(100, 50, 199, 149), &rec.canvas);
    chart.series.resize(1);
  }
  CRecordingCanvas rec;
  CPointsChart chart;
};

TEST(Chart, TheLineEntersAndLeavesTheVisibleRangeAtItsEdges) {
  for (int32_t reduce = 0; reduce <= 1; ++reduce) {
    SCOPED_TRACE(reduce);
    Chart c;
    c.chart.pointReduce = reduce;
    // Points every 10 pixels over 30 columns; the visible range starts at column 10.
    for (int i = 0; i < 30; ++i) c.chart.series[0].push_back({i * 10.0 + 5, i % 2 ? 70.0 : 120.0});
    c.chart.scroll.column = 10;
    c.chart.ColumnCountSet(30);
    c.chart.ChartRectSet(CIntRect(100, 50, 199, 149), &c.rec.canvas);
    ASSERT_EQ(c.chart.firstColumn, 10);
    c.chart.ChartDraw(&c.rec.canvas);
    const auto segments = Segments(c.rec);
    ASSERT_FALSE(segments.empty());
    // From the left edge towards the first visible point, to the right edge towards the point after.
    EXPECT_EQ(segments.front().first.x, 100);
    EXPECT_EQ(segments.front().second.x, 105);
    EXPECT_EQ(segments.back().second.x, 199);
    for (const auto& s : segments) {
      EXPECT_GE(std::min(s.first.x, s.second.x), 100);
      EXPECT_LE(std::max(s.first.x, s.second.x), 199);
    }
    // The clipped end's pixel is drawn: the line reaches the edge.
    bool edge = false;
    for (const structDrawCall& l : c.rec.Calls(eDrawLine))
      edge |= l.rect.right == 199 && l.flags == kDrawLineEndPixel;
    for (const structDrawCall& p : c.rec.Calls(eDrawPixel)) edge |= p.rect.left == 199;
    EXPECT_TRUE(edge);
  }
}

TEST(Chart, SegmentsWhollyOutsideDrawNothingButMoveOn) {
  Chart c;
  c.chart.pointReduce = 0;
  c.chart.series[0] = {{5, 100}, {15, 10}, {25, 20}, {35, 100}, {45, 100}};  // 10 and 20 lie above the chart
  c.chart.ChartDraw(&c.rec.canvas);
  const auto segments = Segments(c.rec);
  ASSERT_EQ(segments.size(), 3u);
  EXPECT_EQ(segments[0].second.y, 50);  // up to the top edge; the segment 15..25 draws nothing
  EXPECT_EQ(segments[1].first.y, 50);   // and the next comes in from the top edge
  EXPECT_EQ(segments[1].first.x, 100 + 29);
  EXPECT_EQ(segments[2].first.x, 135);
  EXPECT_EQ(c.chart.fetched, 5);
}

TEST(Chart, SeriesColours) {
  struct Case {
    int32_t count, current, series;
    bool depth;
    CColor colour;
  };
  const CColor black = {0, 0, 0};
  const CColor grid = {1, 2, 3};
  const Case cases[] = {
      {1, 0, 0, false, black},
      {3, 1, 1, false, black},
      {3, 1, 0, false, g_ChartPalette[1]},
      {3, 1, 2, false, g_ChartPalette[3]},
      {3, 1, 2, true, grid},
  };
  for (const Case& c : cases) {
    CPointsChart chart;
    chart.seriesCount = c.count;
    chart.currentSeries = c.current;
    chart.linePen.red = 1;
    chart.linePen.green = 2;
    chart.linePen.blue = 3;
    if (c.depth) chart.StyleSet(eChart3D);
    CUIChart::structSeries record;
    record.series = c.series;
    chart.SeriesPenSet(nullptr, &record);
    EXPECT_EQ(chart.seriesPen.red, c.colour.red) << c.series;
    EXPECT_EQ(chart.seriesPen.green, c.colour.green) << c.series;
    EXPECT_EQ(chart.seriesPen.blue, c.colour.blue) << c.series;
  }
  EXPECT_EQ(g_ChartPalette[1].red, 0xFF);  // series 0 red
  EXPECT_EQ(g_ChartPalette[3].red, 0xC0);  // series 2 light grey
}

TEST(Chart, ThreeDimensionalSeriesAreStaggeredAndTheBackOneDrawnFirst) {
  CRecordingCanvas rec;
  CPointsChart chart;
  chart.StyleSet(eChart3D | eGridRowsUp);
  chart.seriesCount = 3;
  chart.offsetX = CUIUnitValue(20, eUnitTenthMm);
  chart.offsetY = CUIUnitValue(20, eUnitTenthMm);
  CIntRect r(0, 0, 399, 299);
  chart.ChartLayout(&r, &rec.canvas);
  // 3 x 2 mm (7 pixels at 96 dpi each) at the right and, with rows from the bottom, at the top.
  EXPECT_EQ(r.right, 399 - 21);
  EXPECT_EQ(r.top, 21);
  EXPECT_EQ(chart.OffsetXGet(&rec.canvas, 2), 14);
  EXPECT_EQ(chart.OffsetYGet(&rec.canvas, 2), -14);
  chart.series.assign(3, {{5, 100}, {95, 120}});
  chart.GridSet(10, 10, 10, CIntRect(100, 50, 199, 149), &rec.canvas);
  chart.ChartDraw(&rec.canvas);
  EXPECT_EQ(chart.order, (std::vector<int32_t>{2, 1, 0}));
  chart.StyleSet(eChartFrontFirst);
  chart.order.clear();
  chart.ChartDraw(&rec.canvas);
  EXPECT_EQ(chart.order, (std::vector<int32_t>{0, 1, 2}));
  // Offsets fitted to a size, shared by the series; a chart without series counts as one.
  chart.SeriesOffsetFit(300, 200, &rec.canvas);
  EXPECT_EQ(chart.offsetX.value, 50 * 254 / 96);
  chart.seriesCount = 0;
  chart.SeriesOffsetFit(300, 200, &rec.canvas);
  EXPECT_EQ(chart.offsetY.value, 100 * 254 / 96);
}

TEST(Chart, OffsetsGrowUntilEitherReaches491) {
  CPointsChart chart;
  chart.offsetX.value = 470;
  chart.offsetY.value = 300;
  for (int i = 0; i < 10; ++i) chart.SeriesOffsetGrow();
  EXPECT_EQ(chart.offsetX.value, 500);
  EXPECT_EQ(chart.offsetY.value, 330);
}

TEST(Chart, ManyPointsInAPixelColumnReduceToItsExtremes) {
  Chart c;
  // 10 000 points over 100 pixels: a hundred points in each pixel column, swinging 60..140.
  for (int i = 0; i < 10000; ++i) c.chart.series[0].push_back({i / 100.0, 100 + 40 * std::sin(i * 0.7)});
  c.chart.ChartDraw(&c.rec.canvas);
  EXPECT_EQ(c.chart.fetched, 10000);
  const auto segments = Segments(c.rec);
  EXPECT_LE(segments.size(), 100u * 4);
  // Every pixel column spans the run's lowest to highest pixel.
  std::vector<int32_t> low(100, 1000), high(100, -1000);
  for (int i = 0; i < 10000; ++i) {
    const int32_t x = i / 100;
    const int32_t y = static_cast<int32_t>(100 + 40 * std::sin(i * 0.7));
    low[x] = std::min(low[x], y);
    high[x] = std::max(high[x], y);
  }
  std::vector<int32_t> seenLow(100, 1000), seenHigh(100, -1000);
  for (const auto& s : segments) {
    for (const CIntPoint& p : {s.first, s.second}) {
      const int32_t x = p.x - 100;
      seenLow[x] = std::min(seenLow[x], p.y);
      seenHigh[x] = std::max(seenHigh[x], p.y);
    }
  }
  for (int x = 0; x < 99; ++x) {
    EXPECT_EQ(seenLow[x], std::max(50, low[x])) << x;
    EXPECT_EQ(seenHigh[x], std::min(149, high[x])) << x;
  }
  // Joined segments reach the drawing layer as one polyline of many points.
  EXPECT_LE(c.rec.Count(eDrawPixel), 1);
}

CCommMouse::structMouseEvent Mouse(int32_t code, uint32_t buttons, int32_t x, int32_t y) {
  CCommMouse::structMouseEvent e;
  e.code = code;
  e.buttons = buttons;
  e.x = x;
  e.y = y;
  return e;
}

TEST(ChartInput, ADraggedBandOfCellsFillsTheChart) {
  Chart c;
  c.chart.ColumnCountSet(20);
  c.chart.RowCountSet(20);
  c.chart.StyleSet(eChartBand);
  c.chart.ChartRectSet(CIntRect(100, 50, 199, 149), &c.rec.canvas);
  const auto press = Mouse(eMouseLeftDown, eMouseButtonLeft, 125, 75);  // column 2, row 2
  const auto drag = Mouse(eMouseMove, eMouseButtonLeft, 165, 95);       // column 6, row 4
  const auto release = Mouse(eMouseLeftUp, 0, 165, 95);
  EXPECT_EQ(c.chart.CUIChartInput::MouseProcess(&c.rec.canvas, &press), 0);
  EXPECT_EQ(c.chart.bandFirstColumn, 2);
  EXPECT_EQ(c.chart.bandLastColumn, -1);
  EXPECT_EQ(c.chart.CUIChartInput::MouseProcess(&c.rec.canvas, &drag), 0);
  EXPECT_EQ(c.chart.band.left, 120);
  EXPECT_EQ(c.chart.band.right, 169);
  EXPECT_EQ(c.chart.band.bottom, 99);
  EXPECT_EQ(c.rec.Count(eDrawInvert), 1);
  EXPECT_EQ(c.chart.CUIChartInput::MouseProcess(&c.rec.canvas, &release), 1);
  EXPECT_EQ(c.chart.CUIColumn::value, 20);  // 5 columns into 100 pixels
  EXPECT_EQ(c.chart.CUIRow::value, 33);     // 3 rows
  EXPECT_EQ(c.chart.firstColumn, 2);
  EXPECT_EQ(c.chart.firstRow, 2);
  EXPECT_EQ(c.rec.Count(eDrawInvert), 2);  // inverted away
  // The next layout keeps the band's cells.
  c.chart.ChartRectSet(CIntRect(100, 50, 199, 149), &c.rec.canvas);
  EXPECT_EQ(c.chart.firstColumn, 2);
  EXPECT_EQ(c.chart.lastColumn, 6);
  // A click without a drag fits nothing.
  const auto click = Mouse(eMouseLeftDown, eMouseButtonLeft, 125, 75);
  EXPECT_EQ(c.chart.CUIChartInput::MouseProcess(&c.rec.canvas, &click), 0);
  EXPECT_EQ(c.chart.CUIChartInput::MouseProcess(&c.rec.canvas, &release), 0);
  EXPECT_EQ(c.chart.CUIColumn::value, 20);
}

TEST(ChartInput, ClicksZoomAboutTheCellUnderThePoint) {
  Chart c;
  c.chart.ColumnCountSet(40);
  c.chart.RowCountSet(40);
  c.chart.CUIColumn::value = 4;
  c.chart.CUIRow::value = 4;
  c.chart.StyleSet(eChartZoom);
  c.chart.ChartRectSet(CIntRect(100, 50, 199, 149), &c.rec.canvas);
  const auto move = Mouse(eMouseMove, 0, 150, 100);
  EXPECT_EQ(c.chart.CUIChartInput::MouseProcess(&c.rec.canvas, &move), 0);
  const auto click = Mouse(eMouseLeftUp, 0, 150, 100);  // cell 12, 12
  for (int i = 0; i < 6; ++i) EXPECT_EQ(c.chart.CUIChartInput::MouseProcess(&c.rec.canvas, &click), 1);
  EXPECT_EQ(c.chart.CUIColumn::value, 10);
  const structGridMetrics m = GridMetricsOf(&c.rec.canvas);
  EXPECT_EQ(c.chart.ColumnFromX(150, m, nullptr, nullptr), 12);
  EXPECT_EQ(c.chart.RowFromY(100, m, nullptr, nullptr), 12);
  c.chart.ChartRectSet(CIntRect(100, 50, 199, 149), &c.rec.canvas);
  EXPECT_EQ(c.chart.ColumnFromX(150, m, nullptr, nullptr), 12);
  const auto right = Mouse(eMouseRightUp, 0, 150, 100);
  EXPECT_EQ(c.chart.CUIChartInput::MouseProcess(&c.rec.canvas, &right), 1);
  EXPECT_EQ(c.chart.CUIColumn::value, 9);
  const auto outside = Mouse(eMouseLeftUp, 0, 20, 20);
  EXPECT_EQ(c.chart.CUIChartInput::MouseProcess(&c.rec.canvas, &outside), 0);
}

TEST(ChartMarker, CursorLinesSpanTheChartRectangle) {
  Chart c;
  (void)c.chart.MarkersAlloc(3);
  c.chart.markers[1].orientation = CUIMarker::eAlongY;
  c.chart.markers[2].orientation = 7;
  c.chart.MarkersPlace(&c.rec.canvas);
  EXPECT_EQ(c.chart.markers[0].limit, &c.chart.chartRect);
  EXPECT_EQ(c.chart.markers[0].top, 50);
  EXPECT_EQ(c.chart.markers[0].height, 100);
  EXPECT_EQ(c.chart.markers[1].left, 100);
  EXPECT_EQ(c.chart.markers[1].width, 100);
  EXPECT_EQ(c.chart.markers[2].limit, &c.chart.chartRect);
}

}  // namespace
