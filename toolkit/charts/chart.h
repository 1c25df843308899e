// Charts: one or more series of data points drawn as polylines over a grid whose columns and rows are
// the sections of a diagram's X and Y axes.
//
// The chart holds no data: it walks the visible columns and asks its owner through the data queries
// how many points fall into each column (ColumnPointCount, PointCount, PointsBefore, PointsFrom) and
// for each point with its pixel position (PointGet). It clips, colours, staggers several series in a
// three-dimensional mode and joins the line across the edges of the visible range. The owner's points
// are ordered by X value, and PointsBefore (c) + ColumnPointCount (c) = PointsBefore (c + 1).
//
// Drawing cost follows the pixels, not the points: by default (pointReduce) the points that fall into
// one pixel column are reduced to the first, the lowest, the highest and the last of them, which draw
// the same pixels as every point, and the joined segments go to the drawing layer as polylines. An
// owner whose SegmentDraw draws more than the plain segment (markers on the points, wrapped angles)
// clears pointReduce, and every segment then goes through its SegmentDraw.
//
// CUIChartInput adds zooming and band selection of cells with the mouse; CUIChartMarker adds the
// chart's marker collection (the cursor lines). Platform-free; one thread.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/base/geometry.h"
#include "toolkit/charts/marker.h"
#include "toolkit/tables/grid.h"
#include "toolkit/window/draw.h"
#include "toolkit/window/input.h"
#include "toolkit/window/units.h"

// Chart flags in the grid's style word, besides the grid's own.
enum enumChartFlags : uint32_t {
  eChartZoom = 0x4000,          // clicks zoom
  eChartBand = 0x8000,          // dragging selects a band of cells
  eChart3D = 0x200000,          // several series staggered in depth
  eChartFrontFirst = 0x400000,  // draw the series from 0 up instead of from the last down
  eChartOffsetFit = 0x800000,   // compute the series offsets from the size at the next layout
};

// The 16 colours of the chart palette: blue, red, green, light grey, magenta, yellow, cyan, dark red,
// dark green, navy, olive, teal, purple, black, grey, white.
extern const CColor g_ChartPalette[16];

// Results of CUIChart::SegmentDraw.
enum enumSegment : int32_t {
  eSegmentDrawn = 1,     // drawn, or nothing to draw without a previous point
  eSegmentMissed = 2,    // the segment misses the clipping rectangle
  eSegmentTouching = 3,  // both ends outside and the segment only touches the rectangle
};

// Clips the segment from a to b to the rectangle (edges included). eSegmentDrawn with a and b moved
// onto the rectangle's edges where they lay outside (*endMoved tells whether b moved), or
// eSegmentMissed / eSegmentTouching; a and b are unchanged then.
int32_t SegmentClip(const CIntRect& rectangle, CIntPoint* a, CIntPoint* b, bool* endMoved);

class CUIChart : public CUIGrid {
 public:
  // A data point: index below 0 means no point.
  struct structPoint {
    int32_t index = -1;
    int32_t series = 0;
    double x = 0.0;
    double y = 0.0;
    int32_t px = -1;
    int32_t py = -1;
  };
  // The point asked for.
  struct structPointIndex {
    int32_t index = 0;
    int32_t series = 0;
  };
  // The record of one series being drawn.
  struct structSeries {
    int32_t counter = 0;      // points handled
    int32_t columnCount = 0;  // points of the current column
    int32_t index = 0;        // the running index into the owner's data
    int32_t series = 0;
    structPoint previous;
    structPoint current;
    CIntRect clip;
    // The pixel column being reduced: its first, lowest, highest and last points (with the order in
    // which they came), the point the reduced line goes on from, and the joined path waiting for the
    // drawing layer.
    struct structColumn {
      int32_t active = 0;
      CIntPoint first, low, high, last;
      int32_t lowOrder = 0, highOrder = 0, order = 0;
    } column;
    CIntPoint from;
    int32_t fromValid = 0;
    std::vector<CIntPoint>* path = nullptr;
    int32_t pathEndPixel = 0;  // the path ends on the clipping edge: its last pixel is drawn too
  };

  // One series, current series 0, black series colour, solid 1-pixel series pen, offsets {1, 500}
  // (50 mm), empty chart rectangle, point reduction on.
  CUIChart();
  ~CUIChart() override = default;

  // --- The owner's operations ---
  // Before a series is drawn; the base does nothing.
  virtual void SeriesBegin(CCanvas* canvas, int32_t series);
  // Selects the series pen: the series colour for the current series (or a chart of one series), the
  // grid pen's colour for the other series in three-dimensional mode, else chart palette entry
  // (series + 1) mod 16; solid, 1 pixel.
  virtual void SeriesPenSet(CCanvas* canvas, structSeries* record);
  // Draws the points of the current column: each is fetched at the running index and joined to the one
  // before. 1; -1 without canvas, -2 without record; below 1 ends the series.
  virtual int32_t SeriesDraw(CCanvas* canvas, structSeries* record);
  // After a series is drawn; the base does nothing.
  virtual void SeriesEnd(CCanvas* canvas, structSeries* record);
  // The number of points whose X value lies in the column's value interval.
  virtual int32_t ColumnPointCount(int32_t column) = 0;
  // The number of points.
  virtual int32_t PointCount() = 0;
  // The number of points before the column's X value (the index of its first point).
  virtual int32_t PointsBefore(int32_t column) = 0;
  // The number of points from the column's X value to the end.
  virtual int32_t PointsFrom(int32_t column) = 0;
  // Delivers a point with its pixel position: above 0 delivered, 0 none, below 0 stop. The base clears
  // the point (values 0, pixel -1, -1), takes index and series and delivers nothing (0); -1 for a
  // negative index.
  virtual int32_t PointGet(const structPointIndex& which, structPoint* out, CCanvas* canvas);
  // The pixel positions of count points of the series from first on into out, as PointGet places
  // them, a point it does not deliver as {kNoPixel, kNoPixel}: the number of entries written, fewer
  // when a point stops the series there (below 0 when the very first does). The base asks PointGet for
  // each; an owner with its points at hand answers in one pass. The plain drawing (pointReduce) takes
  // its points through here.
  virtual int32_t PointsPixelsGet(int32_t first, int32_t count, int32_t series, CIntPoint* out,
                                  CCanvas* canvas);
  static constexpr int32_t kNoPixel = INT32_MIN;
  // Draws the segment from the previous to the current point, clipped to the record's rectangle: a
  // clipped end lies on the edge and its pixel is drawn, an end inside is left out as lines leave it.
  // enumSegment; -1 without record.
  virtual int32_t SegmentDraw(CCanvas* canvas, structSeries* record);

  // --- Geometry ---
  // The stagger of a series in pixels: 0 outside three-dimensional mode, else series x the offset (the
  // Y offset upwards, negative).
  int32_t OffsetXGet(const CCanvas* canvas, int32_t series) const;
  int32_t OffsetYGet(const CCanvas* canvas, int32_t series) const;
  // Makes room for the stagger: with eChartOffsetFit the offsets are fitted first (and the flag
  // cleared); in three-dimensional mode the rectangle loses series count x the offsets at the right (left
  // with 0x200) and at the bottom (top with 0x100).
  void ChartLayout(CIntRect* rectangle, CCanvas* canvas);
  // The grid's layout in the client rectangle, then the chart rectangle: the plane of the current
  // series.
  void ChartRectSet(const CIntRect& client, CCanvas* canvas);
  // Offsets from a size: half the width and half the height shared by the series (a size below 1 is
  // the total of all columns or rows), in the offsets' own units.
  void SeriesOffsetFit(int32_t width, int32_t height, CCanvas* canvas);
  // Both offsets grow by 10 while both are below 491.
  void SeriesOffsetGrow();

  // --- Drawing ---
  // The grid's frame and lines, then every series, the front one last.
  void ChartDraw(CCanvas* canvas);
  // One series: its plane, grid lines of the current series, and its points column by column, entering
  // from the point before the visible range and leaving towards the point after it.
  void SeriesChartDraw(CCanvas* canvas, uint32_t keptFlags, int32_t series);

  CUILine seriesPen;
  CColor seriesColour;  // the current series' colour, and of a chart of one series
  int32_t seriesCount = 1;
  int32_t currentSeries = 0;
  CUIUnitValue offsetX;
  CUIUnitValue offsetY;
  CIntRect chartRect;       // the plane of the current series; the markers' limit
  int32_t partBefore = 0;   // a part of the column before the visible ones is shown
  int32_t partAfter = 0;    // a part of the column after them is shown
  int32_t pointReduce = 1;  // the plain segments: points reduced per pixel column, drawn as polylines

 protected:
  // The points of a reduced pixel column and the path go to the drawing layer.
  void ColumnFlush(CCanvas* canvas, structSeries* record);
  void PathFlush(CCanvas* canvas, structSeries* record);
  // One point fetched for the series: joined to the previous one (through SegmentDraw, or reduced).
  // Below 1 ends the series.
  int32_t PointTake(CCanvas* canvas, structSeries* record);

 private:
  // The plain segment from the record's point to go on from to the point, onto the record's path.
  void SegmentPath(CCanvas* canvas, structSeries* record, CIntPoint to);
  // A point of the plain drawing into the pixel column being reduced.
  void ColumnTake(CCanvas* canvas, structSeries* record, CIntPoint p);
  // The points of a run into the pixel columns, a point not delivered ({kNoPixel, kNoPixel}) passed
  // over: as ColumnTake on each, in one pass.
  void ColumnsTake(CCanvas* canvas, structSeries* record, const CIntPoint* points, int32_t count);
  std::vector<CIntPoint> m_path;
  std::vector<CIntPoint> m_chunk;  // points fetched together
};

class CUIChartInput : public CUIChart {
 public:
  CUIChartInput();

  // Zooming by a click (eChartZoom: a left click in, a right click out) and a band of cells dragged
  // with the left button (eChartBand, or any of the alignment bits): the release fits the band's rows
  // and columns into the chart. Only for events inside the client rectangle. 1 when the view changed.
  int32_t MouseProcess(CCanvas* canvas, const CCommMouse::structMouseEvent* event);
  // Row and column sizes grow by the deltas, keeping the cell under the point in place. 1; 0 when the
  // point lies outside the visible cells.
  int32_t ZoomAt(CCanvas* canvas, int32_t x, int32_t y, int32_t columnDelta, int32_t rowDelta);
  // Starts the band at the cell under the point, or moves its far corner there.
  void BandUpdate(CCanvas* canvas, int32_t x, int32_t y);
  // Inverts the band away; no band.
  void BandClear(CCanvas* canvas);

  CUIRectangle band;
  int32_t bandFirstRow = -1, bandLastRow = -1, bandFirstColumn = -1, bandLastColumn = -1;
};

class CUIChartMarker : public CUIChartInput, public CUIMarkerCollectionInput {
 public:
  // Every marker's limit is the chart rectangle; a marker along X spans its height, one along Y its
  // width.
  void MarkersPlace(CCanvas* canvas) override;
  // The grabbed marker follows the mouse within the client rectangle (on the window's own canvas).
  void MarkerDrag(CUIWin* window) override;
};
