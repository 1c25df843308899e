// The diagram: layout of both axes and the chart, drawing, the cursor with its band and difference
// readings, and the harmonics.
#include "toolkit/charts/diagram.h"

#include <algorithm>
#include <cmath>

#include "foundation/base/bytes.h"
#include "foundation/base/numeric.h"

namespace {

constexpr int32_t kMarkerSizeTenths = 5;  // 0.5 mm

// False when the axis draws its title in a room of less than a third of the title's length (its fonts are
// set by the axis's layout; a vertical title runs along the text's height).
bool TitleShows(CUIAxis& axis, CCanvas* canvas, int32_t room) {
  if (axis.compact >= CUIAxis::eCompactNoTitle || axis.title.TextLength() == 0) return true;
  // No character of the font is wider than twice its size: a long room needs no measuring.
  const int32_t size = axis.titleFont.size > 0 ? axis.titleFont.size : 12;
  if (3 * room >= 2 * size * axis.title.TextLength()) return true;
  structTextSize extent;
  axis.titleFont.TextExtentGet(canvas, axis.title.text, &extent);
  return 3 * room >= (axis.IsHorizontal() ? extent.width : extent.height);
}

}  // namespace

CUIDiagram::CUIDiagram() : markerSize(kMarkerSizeTenths, eUnitTenthMm) {
  X().scaleFlags |= eScaleHorizontal | eScaleAfter | eScaleNoSections | eScaleStepFit | eScaleKeepMinimum |
                    eScaleKeepMaximum | eScaleHalfLabelEnd | eScaleAxisLine | eScaleCrossingVisible;
  Y().scaleFlags |= eScaleVertical | eScaleReversed | eScaleBefore | eScaleNoSections | eScaleStepFit |
                    eScaleKeepMinimum | eScaleKeepMaximum | eScaleHalfLabelEnd | eScaleAxisLine |
                    eScaleCrossingVisible;
  Chart().StyleSet(eGridRowsUp | eGridRowPartial | eGridColumnPartial);
  Chart().StyleClear(eGridAlignMask);
  // Markers that could not be had are not there: every use looks at the count first.
  (void)X().MarkersAlloc(1);
  (void)Y().MarkersAlloc(1);
  (void)Chart().MarkersAlloc(4);
  if (Chart().markerCount > eMarkerCursorY) Chart().markers[eMarkerCursorY].orientation = CUIMarker::eAlongY;
  PaletteColorGet(ePalettePurple, cursorColour);
  PaletteColorGet(ePaletteOlive, bandColour);
  PaletteColorGet(ePaletteWhite, backgroundColour);
  ColorsDefault();
}

void CUIDiagram::ColorsDefault() {
  PaletteColorGet(ePaletteRed, ownerColours[0]);
  PaletteColorGet(ePaletteOlive, ownerColours[1]);
  PaletteColorGet(ePaletteBlue, ownerColours[2]);
  PaletteColorGet(ePalettePurple, ownerColours[3]);
  PaletteColorGet(ePaletteGrey, ownerColours[4]);
}

void CUIDiagram::DataNotify(int32_t) {}

int32_t CUIDiagram::BackgroundDraw(CCanvas* canvas, const CIntRect* rectangle) {
  background.CIntRect::RectSet(rectangle);
  background.AreaFill(canvas, &backgroundColour);
  return 1;
}

int32_t CUIDiagram::ContentPrepare(CCanvas*, const CIntRect*) {
  return 1;
}

int32_t CUIDiagram::OverlayDraw(CCanvas* canvas, const CIntRect*) {
  CursorSet(canvas, cursorPoint.index);
  return 1;
}

int32_t CUIDiagram::DiagramRefresh() {
  return 0;
}

void CUIDiagram::DiagramDraw(CCanvas* canvas, const CIntRect* rectangle) {
  if (canvas) {
    X().AxisFontsSet(canvas);
    Y().AxisFontsSet(canvas);
  }
  if (BackgroundDraw(canvas, rectangle) == 0) return;
  if (DiagramLayout(canvas, rectangle) < 1) return;
  if (ContentPrepare(canvas, rectangle) == 0) return;
  PartsDraw(canvas);
  OverlayDraw(canvas, rectangle);
}

int32_t CUIDiagram::DiagramLayout(CCanvas* canvas, const CIntRect* rectangle) {
  if (!canvas || !rectangle) return eDiagramNoX;
  // Marker sizes: the X lines and tab wide, the Y line and tab high; cursor and band colours.
  const int32_t wX = markerSize.ValueGet(eUnitPixel, canvas->widthAxis);
  const int32_t wY = markerSize.ValueGet(eUnitPixel, canvas->heightAxis);
  CUIMarker* xTab = X().MarkerGet(0);
  CUIMarker* yTab = Y().MarkerGet(0);
  if (xTab) {
    xTab->width = wX;
    xTab->colour = &cursorColour;
  }
  if (yTab) {
    yTab->height = wY;
    yTab->colour = &cursorColour;
  }
  for (int32_t k = 0; k < Chart().markerCount; ++k) {
    CUIMarker& m = Chart().markers[k];
    if (k == eMarkerCursorY) {
      m.height = wY;
    } else {
      m.width = wX;
    }
    m.colour = k <= eMarkerCursorY ? &cursorColour : &bandColour;
  }
  if (Y().scaleFlags & eScaleReversed) Chart().StyleSet(eGridRowsUp);
  if (X().scaleFlags & eScaleReversed) Chart().StyleSet(eGridColumnsLeft);
  CIntRect w(rectangle);
  Chart().ChartLayout(&w, canvas);
  Y().AxisDefaultsApply();
  const bool yLeft = (Y().scaleFlags & eScaleBefore) != 0;
  // Where the axes' texts leave the sections no room (or the chart less than half the rectangle), they
  // give way one by one: the X title, which takes the height of a flat diagram, or the Y title, which
  // takes the width of a narrow one; both titles; then the X labels or the Y labels in the same order;
  // then both, so that a small diagram still draws its curve and keeps what its room allows of its
  // scale and units.
  static const int32_t kCompactSteps[][2] = {
      {CUIAxis::eCompactNone, CUIAxis::eCompactNone},
      {CUIAxis::eCompactNoTitle, CUIAxis::eCompactNone},
      {CUIAxis::eCompactNone, CUIAxis::eCompactNoTitle},
      {CUIAxis::eCompactNoTitle, CUIAxis::eCompactNoTitle},
      {CUIAxis::eCompactNoTexts, CUIAxis::eCompactNoTitle},
      {CUIAxis::eCompactNoTitle, CUIAxis::eCompactNoTexts},
      {CUIAxis::eCompactNoTexts, CUIAxis::eCompactNoTexts},
  };
  constexpr int32_t kCompactLast = static_cast<int32_t>(sizeof kCompactSteps / sizeof kCompactSteps[0]) - 1;
  int32_t laid = eDiagramNoX;
  for (int32_t step = 0; step <= kCompactLast; ++step) {
    X().compact = kCompactSteps[step][0];
    Y().compact = kCompactSteps[step][1];
    const int32_t d =
        Y().ThicknessPixels(canvas) + Y().LabelBandPixels(canvas) + Y().TitleBandPixels(canvas) - 1;
    CIntRect along(w);
    if (d > 0) {
      if (yLeft) {
        along.left += d;
      } else {
        along.right -= d;
      }
    }
    CIntRect content;
    if (X().ValueLayout(canvas, &along, &content) < 1) {
      laid = eDiagramNoX;
      continue;
    }
    if (d > 0) {
      if (yLeft) {
        content.left -= d;
      } else {
        content.right += d;
      }
    }
    if (Y().ValueLayout(canvas, &content, nullptr) < 1) {
      laid = eDiagramNoY;
      continue;
    }
    laid = eDiagramLaidOut;
    // Texts that leave the chart less than half of the rectangle either way give way as well, and so
    // does a title kept where its axis shows less than a third of it (an ellipsis after a few letters).
    const bool roomy = 2 * X().frame.Width() >= w.Width() && 2 * Y().frame.Height() >= w.Height() &&
                       TitleShows(X(), canvas, X().frame.Width()) &&
                       TitleShows(Y(), canvas, Y().frame.Height());
    if (roomy || step == kCompactLast) break;
  }
  if (laid != eDiagramLaidOut) return laid;
  // The chart's grid follows the axes.
  CUIChartMarker& chart = Chart();
  chart.ColumnCountSet(X().count);
  chart.RowCountSet(Y().count);
  chart.CUIColumn::unit = eUnitPixel;
  chart.CUIColumn::value = X().SectionPixels(0, canvas);
  chart.CUIColumn::group = X().group;
  chart.CUIRow::unit = eUnitPixel;
  chart.CUIRow::value = Y().SectionPixels(0, canvas);
  chart.CUIRow::group = Y().group;
  chart.scroll.column = X().scrollIndex;
  chart.scroll.row = Y().scrollIndex;
  chart.partBefore = X().startMargin >= 0 ? 1 : 0;
  chart.partAfter = X().endMargin >= 0 ? 1 : 0;
  const CIntRect client(X().frame.left, Y().frame.top, X().frame.right, Y().frame.bottom);
  chart.ChartRectSet(client, canvas);
  chart.MarkersPlace(canvas);
  diagramFrame.CIntRect::RectSet(rectangle);
  return eDiagramLaidOut;
}

void CUIDiagram::PartsDraw(CCanvas* canvas) {
  if (!canvas) return;
  canvas->foreground = X().labelColour;
  X().AxisDraw(canvas);
  canvas->foreground = X().titleColour;
  X().TitleDraw(canvas);
  canvas->foreground = Y().labelColour;
  Y().AxisDraw(canvas);
  canvas->foreground = Y().titleColour;
  Y().TitleDraw(canvas);
  Chart().ChartDraw(canvas);
  Chart().MarkersDraw(canvas);
}

void CUIDiagram::PointPixelsSet(structPoint* point, const CCanvas* canvas) const {
  if (!point) return;
  point->px = Saturate32(static_cast<int64_t>(X().ValuePositionGet(point->x)) +
                         Chart().OffsetXGet(canvas, point->series));
  point->py = Saturate32(static_cast<int64_t>(Y().ValuePositionGet(point->y)) +
                         Chart().OffsetYGet(canvas, point->series));
}

void CUIDiagram::CursorPick(CCanvas* canvas, int32_t x, int32_t y) {
  structPoint point;
  pickX = x;
  pickY = y;
  CUIChartMarker& chart = Chart();
  const int32_t s = chart.currentSeries;
  const int32_t dx = chart.OffsetXGet(canvas, s);
  const int32_t dy = chart.OffsetYGet(canvas, s);
  if (cursorFlags & (eCursorPointBefore | eCursorPointNearest)) {
    // The last visible X section that starts at or before the pointer.
    const bool reversed = (X().scaleFlags & eScaleReversed) != 0;
    const int32_t at = x - dx;
    int32_t c = -1;
    const int32_t last = X().lastVisible + (chart.partAfter ? 1 : 0);
    for (int32_t k = X().firstVisible; k >= 0 && k <= last; ++k) {
      const int32_t start = X().SectionPositionGet(k, canvas);
      if (reversed ? start < at : start > at) break;
      c = k;
    }
    int32_t base = c >= 0 ? chart.PointsBefore(c) : -1;
    int32_t k = c;
    while (base >= 0 && k >= X().firstVisible && k >= 0 && chart.ColumnPointCount(k) <= 0) --k;
    if (base >= 0 && k >= 0 && k >= X().firstVisible) {
      const int32_t n = chart.ColumnPointCount(k);
      int32_t from = base;
      if (k != c) {
        base = chart.PointsBefore(k);
        from = base + n - 1;  // only the last point of an earlier column
      }
      structPoint before;
      structPoint fetched;
      bool found = false;
      // The walk goes one point past the column: the point right of the pointer may be the first of a
      // later column, and with 0x8 the nearer one is taken.
      for (int32_t i = from; i <= base + n; ++i) {
        structPointIndex which;
        which.index = i;
        which.series = s;
        structPoint p;
        if (chart.PointGet(which, &p, canvas) < 1) continue;
        const bool right = reversed ? p.px < x : p.px > x;
        if (i == base + n && !right) break;
        if (i < base + n) fetched = p;
        if (!right) {
          before = p;
          continue;
        }
        // The first point right of the pointer: it, or the one before it.
        if ((cursorFlags & eCursorPointBefore) && before.index >= 0) {
          const bool rightNearer =
              (cursorFlags & eCursorPointNearest) &&
              std::abs(static_cast<int64_t>(x) - before.px) >= std::abs(static_cast<int64_t>(p.px) - x);
          point = rightNearer ? p : before;
        } else {
          point = p;
        }
        found = true;
        break;
      }
      if (!found) point = fetched;
    }
  }
  if (cursorFlags & eCursorSnapX) {
    const int32_t section = X().SectionAtPosition(x - dx, canvas);
    if (section >= 0) {
      const int32_t start = X().SectionPositionGet(section, canvas);
      point.px = start + dx;
      point.x = X().PositionValueGet(start);
    }
  }
  if (cursorFlags & eCursorSnapY) {
    const int32_t section = Y().SectionAtPosition(y - dy, canvas);
    if (section >= 0) point.py = Y().SectionPositionGet(section, canvas) + dy;
  }
  CursorMarkersPlace(canvas, point, cursorMode, 0);
}

int32_t CUIDiagram::CursorSet(CCanvas* canvas, int32_t index) {
  structPointIndex which;
  which.index = index == -1 ? cursorPoint.index : index;
  which.series = Chart().currentSeries;
  structPoint point;
  if (Chart().PointGet(which, &point, canvas) < 1) return 0;
  pickX = point.px;
  pickY = point.py;
  return CursorMarkersPlace(canvas, point, cursorMode, 0) > 0 ? 1 : -1;
}

int32_t CUIDiagram::CursorMarkersPlace(CCanvas* canvas, const structPoint& point, uint32_t mode,
                                       int32_t setReference) {
  if (!canvas) return 0;
  CUIChartMarker& chart = Chart();
  const int32_t dx = chart.OffsetXGet(canvas, chart.currentSeries);
  const int32_t dy = chart.OffsetYGet(canvas, chart.currentSeries);
  const double v = point.x;
  CUIMarker* high = chart.MarkerGet(eMarkerBandHigh);
  // A line the new reading has no place for is taken off the screen and stays off at the next redraw.
  auto takeAway = [&](CUIMarker* m) {
    if (!m || !m->Placed()) return;
    m->MarkerPaint(canvas);
    m->flags |= CUIMarker::eMarkerOffCanvas;
  };
  // The band's upper line has no place in a difference reading, neither band line in the plain one.
  if (cursorMode == eCursorBand && mode == eCursorDifference) takeAway(high);
  if (cursorMode != eCursorPlain && mode == eCursorPlain) {
    takeAway(chart.MarkerGet(eMarkerBandLow));
    takeAway(high);
  }
  cursorMode = mode;
  if (mode == eCursorDifference && setReference) bandA[1] = cursorPoint.x;
  inverse = 0.0;
  CUIMarker::MarkerMove(canvas, X().MarkerGet(0), point.px - dx);
  CUIMarker* cursorX = chart.MarkerGet(eMarkerCursorX);
  CUIMarker::MarkerMove(canvas, cursorX, point.px);
  if (CursorBandCalc(v) > 0) {
    // A band line on the cursor line would cancel it: it is taken away instead.
    auto bandLine = [&](CUIMarker* m, double value) {
      if (!m) return;
      const int32_t position = X().ValuePositionCalc(value) + dx;
      if (cursorX && position == cursorX->position) {
        m->MarkerPaint(canvas);
        m->flags |= CUIMarker::eMarkerOffCanvas;
      } else {
        CUIMarker::MarkerMove(canvas, m, position);
      }
    };
    bandLine(chart.MarkerGet(eMarkerBandLow), bandLow);
    if (cursorMode == eCursorBand) bandLine(high, bandHigh);
  }
  CUIMarker::MarkerMove(canvas, Y().MarkerGet(0), point.py - dy);
  CUIMarker::MarkerMove(canvas, chart.MarkerGet(eMarkerCursorY), point.py);
  if (point.index >= 0) {
    cursorPoint = point;
  } else {
    cursorPoint = structPoint();
  }
  return DiagramRefresh();
}

int32_t CUIDiagram::CursorBandCalc(double value) {
  if (cursorMode == eCursorDifference) {
    bandB[1] = value;
    bandWidth = bandB[1] - bandA[1];
    inverse = std::fabs(bandWidth) >= kValueTolerance ? 1.0 / bandWidth : 0.0;
    bandLow = bandA[1];
    bandHigh = bandB[1];
    return 1;
  }
  if (cursorMode == eCursorBand) {
    const double t = bandWidth >= 0 ? bandWidth : -bandWidth * value / 100.0;
    bandA[0] = -0.5 * t;
    bandB[0] = 0.5 * t;
    bandLow = value + bandA[0];
    bandHigh = value + bandB[0];
    return 1;
  }
  return 0;
}

void CUIDiagram::HarmonicsCalc() {
  const int32_t n = std::max(0, std::min(harmonicCount, kHarmonicsMax));
  for (int32_t k = 0; k < kHarmonicsMax; ++k) harmonics[k] = k < n ? (k + 2) * harmonicBase : 0.0;
}

void CUIDiagram::SubharmonicsCalc() {
  const int32_t n = std::max(0, std::min(subharmonicCount, kHarmonicsMax));
  for (int32_t k = 0; k < kHarmonicsMax; ++k) subharmonics[k] = k < n ? harmonicBase / (k + 2) : 0.0;
}

void CUIDiagram::MarkersPrintSet() {
  X().CUIMarkerCollection::MarkersPrintSet();
  Y().CUIMarkerCollection::MarkersPrintSet();
  Chart().CUIMarkerCollection::MarkersPrintSet();
}

void CUIDiagram::AxesFromChart(CCanvas* canvas) {
  CUIChartMarker& chart = Chart();
  const structGridMetrics m = GridMetricsOf(canvas);
  struct structAxisPart {
    CUIAxisValue& axis;
    int32_t first, last, group, pixels;
  };
  const structAxisPart parts[] = {
      {X(), chart.firstColumn, chart.lastColumn, chart.CUIColumn::group,
       chart.CUIColumn::ValueGet(eUnitPixel, m.width)},
      {Y(), chart.firstRow, chart.lastRow, chart.CUIRow::group, chart.CUIRow::ValueGet(eUnitPixel, m.height)},
  };
  for (const structAxisPart& p : parts) {
    const structAxis axis = p.axis.AxisMetricsPick(0, canvas);
    p.axis.firstVisible = p.first;
    p.axis.lastVisible = p.last < p.first ? p.first : p.last;
    p.axis.group = p.group;
    p.axis.value = CUIUnit::ValueConvert(p.axis.unit, eUnitPixel, p.pixels, axis.size, axis.dpi);
    p.axis.scrollIndex = p.first / (p.group > 0 ? p.group + 1 : 1);
  }
}
