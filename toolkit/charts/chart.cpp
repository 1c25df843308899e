// Charts: series over a grid, clipping, the per-pixel reduction of points, three-dimensional
// staggering, zoom and band selection, and the chart's markers.
#include "toolkit/charts/chart.h"

#include <algorithm>
#include <cmath>

#include "foundation/base/bytes.h"
#include "toolkit/window/window.h"

// Series are drawn back to front by default: ChartDraw paints the frame, then SeriesChartDraw sets
// a clip rectangle, a pen and a range of points for each series. With pointReduce set, fetched
// pixels are condensed per pixel column, joined into a clipped path and flushed as polylines;
// otherwise each segment is clipped and drawn alone. In three dimensions every series plane is
// shifted by a multiple of the offsets, for which ChartLayout reserves room beforehand. Mouse
// input zooms cells or selects a band of them by changing the sizes and first cells that the next
// drawing uses, and markers are stretched across the rectangle that ChartRectSet leaves in
// chartRect.
const CColor g_ChartPalette[16] = {
    {0x00, 0x00, 0xFF}, {0xFF, 0x00, 0x00}, {0x00, 0xFF, 0x00}, {0xC0, 0xC0, 0xC0},
    {0xFF, 0x00, 0xFF}, {0xFF, 0xFF, 0x00}, {0x00, 0xFF, 0xFF}, {0x80, 0x00, 0x00},
    {0x00, 0x80, 0x00}, {0x00, 0x00, 0x80}, {0x80, 0x80, 0x00}, {0x00, 0x80, 0x80},
    {0x80, 0x00, 0x80}, {0x00, 0x00, 0x00}, {0x80, 0x80, 0x80}, {0xFF, 0xFF, 0xFF},
};

namespace {

constexpr int32_t kOffsetDefault = 500;  // 50 mm
// Tested before the step is added, so an offset of 490 still grows to 500, while 491 stays as it
// is.
constexpr int32_t kOffsetGrowLimit = 491;
constexpr int32_t kOffsetGrowStep = 10;  // 1 mm

// Rounds halves away from zero and holds the result to low..high. The comparisons are made in
// double before the cast, so a huge value cannot overflow the integer, and the negated test sends
// NaN to low.
int32_t RoundHeld(double v, int32_t low, int32_t high) {
  const double r = std::round(v);
  if (!(r >= low)) return low;
  if (r > high) return high;
  return static_cast<int32_t>(r);
}

// Changes the colour only; SeriesPenSet sets style and width and then calls PenCreate.
void PenColourSet(CUIPen& pen, const CColor& c) {
  pen.red = c.red;
  pen.green = c.green;
  pen.blue = c.blue;
}

}  // namespace

// Cuts the segment to the rectangle in place. The points are written only when eSegmentDrawn is
// returned with an end outside; a missed or touching segment leaves them as they were. With a
// rectangle of 0..99 both ways, (-50,10) to (50,60) enters at t = 0.5 and becomes (0,35) to
// (50,60).
int32_t SegmentClip(const CIntRect& r, CIntPoint* a, CIntPoint* b, bool* endMoved) {
  if (endMoved) *endMoved = false;
  if (!a || !b || r.IsEmpty()) return eSegmentMissed;
  const bool aIn = r.PointIn(*a) != 0;
  const bool bIn = r.PointIn(*b) != 0;
  if (aIn && bIn) return eSegmentDrawn;
  // The part of the segment inside the rectangle, as parameters t0..t1 along it (Liang and Barsky).
  const double x0 = a->x, y0 = a->y;
  // Taken in double, since the difference of two far-apart integer pixels could overflow.
  const double dx = static_cast<double>(b->x) - a->x, dy = static_cast<double>(b->y) - a->y;
  double t0 = 0.0, t1 = 1.0;
  // For each edge, in the order left, right, top, bottom, the points inside satisfy p * t <= q.
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x0 - r.left, r.right - x0, y0 - r.top, r.bottom - y0};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return eSegmentMissed;  // parallel to this edge and outside it
      continue;
    }
    const double t = q[i] / p[i];
    // A negative p means the segment enters across this edge, which can only raise t0; a positive
    // p means it leaves, which can only lower t1.
    if (p[i] < 0.0) {
      t0 = std::max(t0, t);
    } else {
      t1 = std::min(t1, t);
    }
  }
  // It would leave by one edge before entering by another, so it passes the rectangle by a corner.
  if (t0 > t1) return eSegmentMissed;
  CIntPoint from = *a, to = *b;
  if (!aIn) {
    // Held to the edges as well, so that rounding cannot put the new end a pixel outside.
    from.x = RoundHeld(x0 + t0 * dx, r.left, r.right);
    from.y = RoundHeld(y0 + t0 * dy, r.top, r.bottom);
  }
  if (!bIn) {
    to.x = RoundHeld(x0 + t1 * dx, r.left, r.right);
    to.y = RoundHeld(y0 + t1 * dy, r.top, r.bottom);
  }
  // Both ends lay outside and fall on one pixel, as when a line grazes a corner. A segment with
  // one end inside is still drawn even if it shrinks to a pixel.
  if (!aIn && !bIn && from.x == to.x && from.y == to.y) return eSegmentTouching;
  *a = from;
  *b = to;
  // Tells the caller that the line now stops on the edge instead of at its own end point.
  if (endMoved) *endMoved = !bIn;
  return eSegmentDrawn;
}

// --- CUIChart ---

CUIChart::CUIChart() : offsetX(kOffsetDefault, eUnitTenthMm), offsetY(kOffsetDefault, eUnitTenthMm) {}

// Called by SeriesChartDraw before the clip, pen and points of the series are set up.
void CUIChart::SeriesBegin(CCanvas*, int32_t) {}

// Called once the last path of the series has been flushed, with the record still holding its
// final state.
void CUIChart::SeriesEnd(CCanvas*, structSeries*) {}

// The current series, or the only one, takes seriesColour. The others take the grid line colour in
// three dimensions and a palette colour otherwise. A null record counts as series 0.
void CUIChart::SeriesPenSet(CCanvas*, structSeries* record) {
  const int32_t s = record ? record->series : 0;
  if (s == currentSeries || seriesCount == 1) {
    PenColourSet(seriesPen, seriesColour);
  } else if (StyleHas(eChart3D)) {
    const CColor grid = {linePen.red, linePen.green, linePen.blue};
    PenColourSet(seriesPen, grid);
  } else {
    // Series 0 takes entry 1 and series 15 wraps to entry 0. Adding 17 keeps the index in range
    // for negative numbers too: -1 gives entry 0.
    PenColourSet(seriesPen, g_ChartPalette[((s % 16) + 17) % 16]);
  }
  seriesPen.style = ePenSolid;
  seriesPen.width = 1;
  (void)seriesPen.PenCreate();  // a pen that cannot be made draws nothing
}

// The result steers the callers: negative means there is no such point and ends the series, 0
// means a point without a pixel, which is skipped, and a positive value means px and py can be
// drawn. This version gives no pixels, so it draws no line.
int32_t CUIChart::PointGet(const structPointIndex& which, structPoint* out, CCanvas*) {
  if (which.index < 0) return -1;
  if (out) {
    *out = structPoint();
    out->index = which.index;
    out->series = which.series;
  }
  return 0;
}

int32_t CUIChart::SegmentDraw(CCanvas* canvas, structSeries* record) {
  if (!record) return -1;
  // The first point has nothing to be joined to; it is reported as drawn although no line is made.
  if (record->previous.index < 0) return eSegmentDrawn;
  CIntPoint a = {record->previous.px, record->previous.py};
  CIntPoint b = {record->current.px, record->current.py};
  bool endMoved = false;
  const int32_t clipped = SegmentClip(record->clip, &a, &b, &endMoved);
  if (clipped != eSegmentDrawn) return clipped;
  seriesPen.x1 = a.x;
  seriesPen.y1 = a.y;
  seriesPen.x2 = b.x;
  seriesPen.y2 = b.y;
  seriesPen.LineDraw(canvas, a.x, a.y, b.x, b.y, endMoved ? 1 : 0);
  return eSegmentDrawn;
}

// Adds the segment from the last point to this one to the path. The first point of a series is
// only remembered.
void CUIChart::SegmentPath(CCanvas* canvas, structSeries* record, CIntPoint to) {
  if (!record->fromValid) {
    record->from = to;
    record->fromValid = 1;
    return;
  }
  CIntPoint a = record->from;
  CIntPoint b = to;
  // The unclipped point is kept, and before the clip test, so the next segment keeps its true
  // slope and a segment outside the clip still moves the line on.
  record->from = to;
  bool endMoved = false;
  if (SegmentClip(record->clip, &a, &b, &endMoved) != eSegmentDrawn) return;
  std::vector<CIntPoint>& path = *record->path;
  // A clipped start no longer meets the end of the path, as when the line comes back into the
  // rectangle elsewhere; the old path is drawn and a new one begun.
  if (path.empty() || record->pathEndPixel || path.back().x != a.x || path.back().y != a.y) {
    PathFlush(canvas, record);
    path.push_back(a);
  }
  path.push_back(b);
  if (endMoved) {
    // The line stops on the edge: it ends here, its last pixel included.
    record->pathEndPixel = 1;
    PathFlush(canvas, record);
  }
}

// Draws the collected path and empties it. The end pixel is put separately only where the line was
// cut at the edge; elsewhere the path is simply drawn up to its last point.
void CUIChart::PathFlush(CCanvas* canvas, structSeries* record) {
  std::vector<CIntPoint>& path = *record->path;
  if (path.size() >= 2) {
    seriesPen.PolylineDraw(canvas, path.data(), static_cast<int32_t>(path.size()));
    if (record->pathEndPixel) seriesPen.PixelDraw(canvas, path.back().x, path.back().y);
  }
  // Clearing keeps the vector's capacity, so later paths reuse the storage.
  path.clear();
  record->pathEndPixel = 0;
}

// Passes at most four points of the finished pixel column to the path. For y values 10, 4, 20, 12
// all four go on; for 5, 6, 7 the lowest is also the first and the highest also the last, so only
// 5 and 7 do.
void CUIChart::ColumnFlush(CCanvas* canvas, structSeries* record) {
  structSeries::structColumn& col = record->column;
  if (!col.active) return;
  col.active = 0;
  // First, lowest and highest in the order they came, last: the pixels of the whole run.
  struct structStep {
    int32_t order;
    CIntPoint point;
  };
  structStep steps[4] = {
      {0, col.first}, {col.lowOrder, col.low}, {col.highOrder, col.high}, {col.order, col.last}};
  std::sort(steps, steps + 4, [](const structStep& x, const structStep& y) { return x.order < y.order; });
  int32_t done = -1;
  for (const structStep& s : steps) {
    // Equal orders mean the same point, so it is passed once; for the same reason the unstable
    // sort does no harm.
    if (s.order == done) continue;
    done = s.order;
    SegmentPath(canvas, record, s.point);
  }
}

// Merges a point into the open pixel column, or closes that column and opens a new one. Only
// neighbouring points are merged: a line that returns to an earlier x starts a fresh column.
void CUIChart::ColumnTake(CCanvas* canvas, structSeries* record, CIntPoint p) {
  structSeries::structColumn& col = record->column;
  if (col.active && p.x == col.first.x) {
    ++col.order;
    // Strict comparisons keep the earliest of equal extremes, and with it its place in the drawing
    // order.
    if (p.y < col.low.y) {
      col.low = p;
      col.lowOrder = col.order;
    }
    if (p.y > col.high.y) {
      col.high = p;
      col.highOrder = col.order;
    }
    col.last = p;
    return;
  }
  ColumnFlush(canvas, record);
  col.active = 1;
  col.first = col.low = col.high = col.last = p;
  col.order = col.lowOrder = col.highOrder = 0;
}

// Gives the same result as calling ColumnTake for each delivered point. A change to the reduction
// rules has to be made in both.
void CUIChart::ColumnsTake(CCanvas* canvas, structSeries* record, const CIntPoint* points, int32_t count) {
  structSeries::structColumn& col = record->column;
  int32_t i = 0;
  while (i < count) {
    if (col.active) {
      // The run of points in the pixel column being reduced, with its state held locally.
      const int32_t x = col.first.x;
      int32_t lowY = col.low.y, highY = col.high.y, lastY = col.last.y;
      int32_t order = col.order, lowOrder = col.lowOrder, highOrder = col.highOrder;
      const int32_t from = i;
      for (; i < count && points[i].x == x; ++i) {
        const int32_t y = points[i].y;
        ++order;
        if (y < lowY) {
          lowY = y;
          lowOrder = order;
        }
        if (y > highY) {
          highY = y;
          highOrder = order;
        }
        lastY = y;
      }
      // Nothing is written back when the next point already lies in another column.
      if (i > from) {
        col.low = {x, lowY};
        col.high = {x, highY};
        col.last = {x, lastY};
        col.order = order;
        col.lowOrder = lowOrder;
        col.highOrder = highOrder;
      }
      if (i >= count) break;
    }
    // A point of another pixel column, or one not delivered.
    if (points[i].x != kNoPixel) ColumnTake(canvas, record, points[i]);
    // An undelivered point leaves the open column as it is, so the line bridges the gap instead of
    // breaking there.
    ++i;
  }
}

// Fetches and draws a single point. Index and counter move on whatever PointGet answers, so a
// skipped point is not asked for again. Returns 1 to go on and -1 to stop.
int32_t CUIChart::PointTake(CCanvas* canvas, structSeries* record) {
  structPointIndex which;
  which.index = record->index;
  which.series = record->series;
  const int32_t got = PointGet(which, &record->current, canvas);
  ++record->index;
  ++record->counter;
  if (got < 0) return -1;
  if (got == 0) return 1;
  if (pointReduce) {
    ColumnTake(canvas, record, CIntPoint{record->current.px, record->current.py});
    return 1;
  }
  const int32_t drawn = SegmentDraw(canvas, record);
  if (drawn < 0) return -1;
  if (drawn > 0) record->previous = record->current;
  return 1;
}

// Returns how many entries of out were filled. If PointGet fails at the fourth point the result is
// 3; if it fails at the first, -1. Points without a pixel count as filled and are marked with
// kNoPixel.
int32_t CUIChart::PointsPixelsGet(int32_t first, int32_t count, int32_t series, CIntPoint* out,
                                  CCanvas* canvas) {
  structPoint p;
  structPointIndex which;
  which.series = series;
  for (int32_t i = 0; i < count; ++i) {
    which.index = first + i;
    const int32_t got = PointGet(which, &p, canvas);
    if (got < 0) return i > 0 ? i : -1;
    out[i] = got > 0 ? CIntPoint{p.px, p.py} : CIntPoint{kNoPixel, kNoPixel};
  }
  return count;
}

// Draws the next columnCount points from record->index on. A result below 1 makes SeriesChartDraw
// stop the series.
int32_t CUIChart::SeriesDraw(CCanvas* canvas, structSeries* record) {
  if (!canvas) return -1;
  if (!record) return -2;
  if (!pointReduce) {
    for (int32_t i = 0; i < record->columnCount; ++i) {
      if (PointTake(canvas, record) < 1) return -3;
    }
    return 1;
  }
  // The plain drawing fetches the column's points in runs and reduces them per pixel column.
  constexpr int32_t kRun = 4096;
  if (m_chunk.size() < static_cast<size_t>(kRun)) m_chunk.resize(kRun);
  int32_t left = record->columnCount;
  while (left > 0) {
    // 10000 points are fetched as runs of 4096, 4096 and 1808, which bounds the buffer whatever
    // the column holds.
    const int32_t n = left < kRun ? left : kRun;
    const int32_t got = PointsPixelsGet(record->index, n, record->series, m_chunk.data(), canvas);
    if (got < 0) return -3;
    ColumnsTake(canvas, record, m_chunk.data(), got);
    record->index += got;
    record->counter += got;
    left -= got;
    // A short run means the points have ended; those delivered have already been taken into the
    // drawing.
    if (got < n) return -3;
  }
  return 1;
}

// Shift of a series plane to the right; 0 unless the chart is three-dimensional. The product is
// formed in 64 bits and saturated, so a large series number cannot wrap round.
int32_t CUIChart::OffsetXGet(const CCanvas* canvas, int32_t series) const {
  if (!StyleHas(eChart3D) || !canvas) return 0;
  return Saturate32(static_cast<int64_t>(series) * offsetX.ValueGet(eUnitPixel, canvas->widthAxis));
}

// Negative because pixel rows grow downwards: at 20 pixels a series, series 2 stands 40 pixels
// higher.
int32_t CUIChart::OffsetYGet(const CCanvas* canvas, int32_t series) const {
  if (!StyleHas(eChart3D) || !canvas) return 0;
  return Saturate32(-static_cast<int64_t>(series) * offsetY.ValueGet(eUnitPixel, canvas->heightAxis));
}

// Shares half of the size among the series and leaves the other half to the plane itself: 600
// pixels and 3 series give 100 pixels each. Sizes below 1 are replaced by the total of the columns
// or rows. The result is stored in the offset's own unit.
void CUIChart::SeriesOffsetFit(int32_t width, int32_t height, CCanvas* canvas) {
  if (!canvas) return;
  const structGridMetrics m = GridMetricsOf(canvas);
  // A chart without series shares the size as one of a single series would.
  const int32_t n = seriesCount > 0 ? seriesCount : 1;
  if (width < 1) width = Saturate32(ColumnTotalGet(eUnitPixel, m.width));
  if (height < 1) height = Saturate32(RowTotalGet(eUnitPixel, m.height));
  offsetX.value = CUIUnit::ValueConvert(offsetX.unit, eUnitPixel, width / 2 / n, m.width.size, m.width.dpi);
  offsetY.value =
      CUIUnit::ValueConvert(offsetY.unit, eUnitPixel, height / 2 / n, m.height.size, m.height.dpi);
}

void CUIChart::SeriesOffsetGrow() {
  // Both offsets grow or neither does, so the difference between them is kept.
  if (offsetX.value < kOffsetGrowLimit && offsetY.value < kOffsetGrowLimit) {
    offsetX.value += kOffsetGrowStep;
    offsetY.value += kOffsetGrowStep;
  }
}

void CUIChart::ChartLayout(CIntRect* rectangle, CCanvas* canvas) {
  if (!rectangle || !canvas) return;
  if (StyleHas(eChartOffsetFit)) {
    SeriesOffsetFit(rectangle->Width(), rectangle->Height(), canvas);
    // The fit is done once; later layouts keep the offsets, including any growth since.
    StyleClear(eChartOffsetFit);
  }
  if (!StyleHas(eChart3D) || seriesCount < 1) return;
  // Room is reserved for as many offsets as there are series, one more than the last plane is
  // shifted by: 3 series at 20 pixels take 60, while the last stands at 40.
  const int32_t sx =
      Saturate32(static_cast<int64_t>(seriesCount) * offsetX.ValueGet(eUnitPixel, canvas->widthAxis));
  const int32_t sy =
      Saturate32(static_cast<int64_t>(seriesCount) * offsetY.ValueGet(eUnitPixel, canvas->heightAxis));
  if (StyleHas(eGridColumnsLeft)) {
    rectangle->left += sx;
  } else {
    rectangle->right -= sx;
  }
  if (StyleHas(eGridRowsUp)) {
    rectangle->top += sy;
  } else {
    rectangle->bottom -= sy;
  }
}

// The layout has to come first, because chartRect is copied from frame. It is then moved to the
// current series' plane, where MarkersPlace needs it.
void CUIChart::ChartRectSet(const CIntRect& client, CCanvas* canvas) {
  Layout(client, GridMetricsOf(canvas), 0, 0, nullptr);
  chartRect.RectSet(&frame);
  if (seriesCount >= 2 && StyleHas(eChart3D)) {
    chartRect.Offset(OffsetXGet(canvas, currentSeries), OffsetYGet(canvas, currentSeries));
  }
}

void CUIChart::ChartDraw(CCanvas* canvas) {
  if (!canvas) return;
  const uint32_t kept = StyleGet();
  // The flat frame is drawn without grid lines in three dimensions; the kept flags let
  // SeriesChartDraw draw them in the current series' plane instead.
  if (StyleHas(eChart3D)) StyleClear(eGridRowLines | eGridColumnLines);
  FrameDraw(canvas);
  if (StyleHas(eChartFrontFirst)) {
    for (int32_t s = 0; s < seriesCount; ++s) SeriesChartDraw(canvas, kept, s);
  } else {
    // Back to front, so that series 0 is painted last and lies over the others.
    for (int32_t s = seriesCount - 1; s >= 0; --s) SeriesChartDraw(canvas, kept, s);
  }
  // The whole word is put back, so any style change made while drawing is dropped.
  CUIData::dataFlags.low = kept;
}

// Draws one series with its share of the depth lines and grid. The line is carried one point
// beyond the visible columns on both sides, so that it runs to the edges of the clip instead of
// stopping at the outermost visible points.
void CUIChart::SeriesChartDraw(CCanvas* canvas, uint32_t keptFlags, int32_t series) {
  if (!canvas) return;
  structSeries record;
  record.series = series;
  // All series share this one buffer, so a series must be flushed before the next begins.
  record.path = &m_path;
  m_path.clear();
  SeriesBegin(canvas, series);
  const bool depth = StyleHas(eChart3D);
  const int32_t dx = OffsetXGet(canvas, series);
  const int32_t dy = OffsetYGet(canvas, series);
  record.clip.RectSet(&frame);
  if (depth && series > 0) record.clip.Offset(dx, dy);
  const bool lastSeries = series == seriesCount - 1;
  const CIntRect client(&frame);
  // Left to the last series, which the default order paints first, so the other planes lie over
  // these lines.
  if (depth && lastSeries) {
    // The depth edge from the front plane's corner and the back plane's left and bottom sides.
    (void)linePen.PenCreate();  // a pen that cannot be made draws nothing
    linePen.LineDraw(canvas, client.left, client.bottom, client.left + dx, client.bottom + dy, 1);
    linePen.FrameDraw(canvas, record.clip.left, record.clip.top, record.clip.right, record.clip.bottom,
                      eSideLeftBit | eSideBottomBit);
  }
  const uint32_t lines = keptFlags & (eGridRowLines | eGridColumnLines);
  if (series == currentSeries && lines) {
    // The grid lines in the current series' plane.
    const uint32_t style = StyleGet();
    StyleSet(lines);
    // FrameDraw works on frame, so frame is moved to the plane for this call and put back from
    // client; leaving it moved would displace everything that follows.
    frame.CIntRect::RectSet(&record.clip);
    FrameDraw(canvas);
    frame.CIntRect::RectSet(&client);
    CUIData::dataFlags.low = style;
  }
  SeriesPenSet(canvas, &record);
  int32_t start = firstColumn;
  if (partBefore && start > 0) --start;
  // With 40 points before the first column, point 39 is where the line comes from and drawing
  // starts at index 40.
  const int32_t before = PointsBefore(start);
  if (before > 0) {
    structPointIndex which;
    which.index = before - 1;
    which.series = series;
    // The line enters from the point before the visible range.
    if (PointGet(which, &record.previous, canvas) < 1) record.previous = structPoint();
    if (pointReduce && record.previous.index >= 0) {
      // With reduction the entry point simply becomes the first of a pixel column; previous is
      // then cleared, since only SegmentDraw uses it.
      ColumnTake(canvas, &record, CIntPoint{record.previous.px, record.previous.py});
      record.previous = structPoint();
    }
  }
  record.index = before > 0 ? before : 0;
  int32_t end = lastColumn;
  if (partAfter) ++end;
  const structGridMetrics metrics = GridMetricsOf(canvas);
  int64_t across = client.left;
  bool ended = false;
  for (int32_t c = start; c <= end; ++c) {
    // No depth line follows the last column.
    if (depth && lastSeries && c < end) {
      across += ColumnSizeGet(c, eUnitPixel, metrics.width);
      const int32_t x = Saturate32(across);
      linePen.LineDraw(canvas, x, client.bottom, x + dx, client.bottom + dy, 1);
    }
    record.columnCount = ColumnPointCount(c);
    if (record.columnCount > 0 && SeriesDraw(canvas, &record) < 1) {
      ended = true;
      break;
    }
  }
  // Left out if the points ended early. The INT32_MAX test keeps end + 1 from overflowing.
  if (!ended && end < INT32_MAX && PointsFrom(end + 1) > 0) {
    // The line leaves towards the point after the visible range.
    record.columnCount = 1;
    PointTake(canvas, &record);
  }
  // The order matters: the open column still adds points to the path, which is drawn after it.
  if (pointReduce) ColumnFlush(canvas, &record);
  PathFlush(canvas, &record);
  SeriesEnd(canvas, &record);
}

// --- CUIChartInput ---

CUIChartInput::CUIChartInput() {
  // Edges are inclusive, so a right edge one below the left gives a width of 0: an empty band.
  band.RectSet(-1, -1, -2, -2);
}

// Inverting the same area a second time restores the picture, so it has to happen before the
// rectangle is reset. Without a canvas the selection is only forgotten.
void CUIChartInput::BandClear(CCanvas* canvas) {
  if (canvas) band.AreaInvert(canvas);
  bandFirstRow = bandLastRow = bandFirstColumn = bandLastColumn = -1;
  band.RectSet(-1, -1, -2, -2);
}

// The first call sets the anchor cell and shows nothing; each later one takes the old band off the
// screen and inverts the new one. A position outside the cells leaves the band as it is.
void CUIChartInput::BandUpdate(CCanvas* canvas, int32_t x, int32_t y) {
  const structGridMetrics m = GridMetricsOf(canvas);
  int32_t top = 0, height = 0, left = 0, width = 0;
  const int32_t row = RowFromY(y, m, &top, &height);
  const int32_t column = ColumnFromX(x, m, &left, &width);
  if (row < 0 || column < 0) return;
  if (bandFirstRow < 0 || bandFirstColumn < 0) {
    bandFirstRow = row;
    bandFirstColumn = column;
    // No last cell yet, which is how MouseProcess tells a plain click from a drag.
    bandLastRow = bandLastColumn = -1;
    band.RectSet(left, top, left - 1, top - 1);
    return;
  }
  band.AreaInvert(canvas);
  bandLastRow = row;
  bandLastColumn = column;
  // The band covers both cells and those between them.
  const int32_t firstLeft = ColumnPositionGet(bandFirstColumn, m);
  const int32_t firstTop = RowPositionGet(bandFirstRow, m);
  const int32_t firstWidth = ColumnSizeGet(bandFirstColumn, eUnitPixel, m.width);
  const int32_t firstHeight = RowSizeGet(bandFirstRow, eUnitPixel, m.height);
  band.left = std::min(firstLeft, left);
  band.top = std::min(firstTop, top);
  // With the anchor cell at 100 and the pointer's at 20, both 50 wide, the band runs from 20 to
  // 149, so dragging backwards works too.
  band.right = std::max(firstLeft + firstWidth, left + width) - 1;
  band.bottom = std::max(firstTop + firstHeight, top + height) - 1;
  band.AreaInvert(canvas);
}

// Changes the cell sizes by the given pixels, then shifts the first row and column so that the
// cell under the pointer stays there. Returns 0 if the position meets no cell, 1 otherwise.
int32_t CUIChartInput::ZoomAt(CCanvas* canvas, int32_t x, int32_t y, int32_t columnDelta, int32_t rowDelta) {
  const structGridMetrics m = GridMetricsOf(canvas);
  const int32_t row = RowFromY(y, m, nullptr, nullptr);
  const int32_t column = ColumnFromX(x, m, nullptr, nullptr);
  if (row < 0 || column < 0) return 0;
  // Sizes held between the parts' limits, at least a pixel and at most the rectangle.
  CUIColumn& columns = *ColumnsGet();
  CUIRow& rows = *RowsGet();
  // The lower limit is applied last, so a size of at least 1 pixel results even for an empty
  // frame.
  const int32_t columnPixels =
      std::max(1, std::min(frame.Width(), columns.ValueGet(eUnitPixel, m.width) + columnDelta));
  const int32_t rowPixels =
      std::max(1, std::min(frame.Height(), rows.ValueGet(eUnitPixel, m.height) + rowDelta));
  columns.SizeSetClamped(columnPixels, eUnitPixel, &columns, m.width);
  rows.SizeSetClamped(rowPixels, eUnitPixel, &rows, m.height);
  VisibleRangeGet(&frame, m);
  const int32_t rowAfter = RowFromY(y, m, nullptr, nullptr);
  const int32_t columnAfter = ColumnFromX(x, m, nullptr, nullptr);
  // If row 10 was under the pointer, row 8 is there now and the first row is 5, the first becomes
  // 5 + 10 - 8 = 7, held to the existing rows.
  if (rowAfter >= 0) firstRow = std::max(0, std::min(RowCountGet() - 1, firstRow + row - rowAfter));
  if (columnAfter >= 0)
    firstColumn = std::max(0, std::min(ColumnCountGet() - 1, firstColumn + column - columnAfter));
  VisibleRangeGet(&frame, m);
  // Kept as the scroll position, so that the next layout shows the same cells.
  scroll.row = firstRow / (rows.group > 0 ? rows.group + 1 : 1);
  // The scroll position counts whole groups: with group 2 each step covers three columns, so first
  // column 6 is stored as 2.
  scroll.column = firstColumn / (columns.group > 0 ? columns.group + 1 : 1);
  BandClear(canvas);
  return 1;
}

// Returns 1 when the visible cells were changed. Band drawing returns 0, as it has already
// inverted its area on the canvas. Events outside the frame are ignored and leave a begun band
// standing.
int32_t CUIChartInput::MouseProcess(CCanvas* canvas, const CCommMouse::structMouseEvent* event) {
  const uint32_t style = StyleGet();
  const bool bandOn = (style & (eChartBand | eGridAlignMask)) != 0;
  const bool zoomOn = (style & eChartZoom) != 0;
  if ((!bandOn && !zoomOn) || !canvas || !event || !frame.PointIn(event->x, event->y)) return 0;
  const bool down = (event->buttons & eMouseButtonLeft) != 0;
  const bool dragged = bandFirstRow >= 0 && bandFirstColumn >= 0 && bandLastRow >= 0 && bandLastColumn >= 0;
  // Tested before the plain button release, so that letting go after a drag fits the band to the
  // frame and does not also zoom.
  if (bandOn && event->code == eMouseLeftUp && dragged) {
    const structGridMetrics m = GridMetricsOf(canvas);
    RowSizeFit(bandFirstRow, bandLastRow, m.height);
    ColumnSizeFit(bandFirstColumn, bandLastColumn, m.width);
    // The drag may have run up or to the left, so the smaller cell comes first.
    firstRow = std::min(bandFirstRow, bandLastRow);
    firstColumn = std::min(bandFirstColumn, bandLastColumn);
    VisibleRangeGet(&frame, m);
    scroll.row = firstRow / (CUIRow::group > 0 ? CUIRow::group + 1 : 1);
    scroll.column = firstColumn / (CUIColumn::group > 0 ? CUIColumn::group + 1 : 1);
    BandClear(canvas);
    return 1;
  }
  if (event->code == eMouseLeftUp || event->code == eMouseRightUp) {
    BandClear(canvas);
    // The left button enlarges the cells by one pixel both ways, the right one shrinks them by
    // one.
    if (zoomOn)
      return ZoomAt(canvas, event->x, event->y, event->code == eMouseLeftUp ? 1 : -1,
                    event->code == eMouseLeftUp ? 1 : -1);
    return 0;
  }
  // A move extends the band only while the left button is held and an anchor exists, so a press
  // made outside the frame starts none.
  if (bandOn && (event->code == eMouseLeftDown || (event->code == eMouseMove && down && bandFirstRow >= 0))) {
    BandUpdate(canvas, event->x, event->y);
  }
  return 0;
}

// --- CUIChartMarker ---

void CUIChartMarker::MarkersPlace(CCanvas*) {
  for (int32_t k = 0; k < markerCount; ++k) {
    CUIMarker& m = markers[k];
    // Points at the member itself, so a later change of chartRect reaches the marker without
    // placing it again.
    m.limit = &chartRect;
    if (m.orientation == CUIMarker::eAlongX) {
      // A marker along X spans the full height and keeps its own x position; one along Y does the
      // reverse.
      m.top = chartRect.top;
      m.height = chartRect.Height();
      m.bottom = chartRect.bottom;
    } else if (m.orientation == CUIMarker::eAlongY) {
      m.left = chartRect.left;
      m.width = chartRect.Width();
      m.right = chartRect.right;
    } else {
      // A marker of neither orientation ends the pass, and those behind it are left as they are.
      break;
    }
  }
}

// Moves the grabbed marker along its own axis to the current mouse position. Positions outside the
// frame are ignored, so the marker stays where it last was.
void CUIChartMarker::MarkerDrag(CUIWin* window) {
  if (!grabbed || !window || !g_pMouseEventCurrent) return;
  CCanvasScreen* canvas = window->CanvasGet();
  if (!canvas) return;
  (void)canvas->ResourceOpen();  // the drag reads only its metrics, kept from the last paint
  const bool alongX = grabbed->orientation == CUIMarker::eAlongX;
  const int32_t at = alongX ? g_pMouseEventCurrent->x : g_pMouseEventCurrent->y;
  const int32_t low = alongX ? frame.left : frame.top;
  const int32_t high = alongX ? frame.right : frame.bottom;
  if (at != 0 && at >= low && at <= high) CUIMarker::MarkerMove(canvas, grabbed, at);
  // Pairs with ResourceOpen above; a return added between the two would have to close the canvas
  // as well.
  canvas->ResourceClose();
}
