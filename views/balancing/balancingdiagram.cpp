#include "views/balancing/balancingdiagram.h"

#include "domain/kinds/meacache.h"
#include "domain/series/measseries.h"
#include "foundation/base/number.h"
#include "foundation/texts/texttable.h"
#include "toolkit/window/canvas.h"
#include "views/diagram/meadiagrammenu.h"

namespace {

// Chart style bits the balancing diagram clears (row and column lines and their kinds, the 3-D
// stagger's fit).
constexpr uint32_t kChartStyleCleared = 0x3080u | 0x1000000u;

CRVXMeaBalancing* BalancingOf(CMeasurements& series) {
  CRVXMea* kind = series.kindCache ? series.kindCache->MeaGet(&series.mea, series.type.typeCode) : nullptr;
  return dynamic_cast<CRVXMeaBalancing*>(kind);
}

}  // namespace

CUIDiagramBalancing::CUIDiagramBalancing(CRVXMain* rootIn, CMeasurements* seriesIn, CWin* parent)
    : CUIMeaDiagram(rootIn, seriesIn, parent, 0) {
  if (X().valueMap) X().valueMap->mode = CUIAxisValue::eValueNone;
  if (Y().valueMap) Y().valueMap->mode = CUIAxisValue::eValueNone;
  X().dataFlags.low &= ~eScaleDataFitAll;
  Y().dataFlags.low &= ~eScaleDataFitAll;
  X().ValueScaleReset(0.0, 2.0, 1.0);
  Y().ValueScaleReset(0.0, 1.0, 1.0);
  // The axes show no labels: the band under the planes would only take height from their squares
  // (two planes side by side are as high as the graph lets them be).
  X().labelDepth = CUIUnitValue(0, eUnitTenthMm);
  // Nor ticks beside the planes: a Y axis of labels would draw a lone tick at the graph's left.
  Y().labelDepth = CUIUnitValue(0, eUnitTenthMm);
  MarkersHide();
  AxisLinesHide();
  Chart().StyleClear(kChartStyleCleared);
  // The planes take the place of the segments: no point is reduced or joined by the chart.
  Chart().pointReduce = 0;
}

void CUIDiagramBalancing::AxisLinesHide() {
  X().scaleFlags &= ~(eScaleAxisLine | eScaleFrame);
  Y().scaleFlags &= ~(eScaleAxisLine | eScaleFrame);
}

void CUIDiagramBalancing::MarkersHide() {
  CUIMarkerCollectionInput* lists[3] = {&X(), &Y(), &Chart()};
  for (CUIMarkerCollectionInput* list : lists)
    for (int32_t i = 0; i < list->markerCount; ++i) list->markers[i].flags |= CUIMarker::eMarkerHidden;
}

int32_t CUIDiagramBalancing::BackgroundDraw(CCanvas* canvas, const CIntRect* rectangle) {
  if (CUIMeaDiagram::BackgroundDraw(canvas, rectangle) == 0) return 0;
  MarkersHide();
  AxisLinesHide();
  // No grid lines between the planes (the base's set-up draws them for the other kinds).
  Chart().StyleClear(kChartStyleCleared);
  Y().ValueScaleReset(0.0, 1.0, 1.0);
  built = structBalancingDiagram();
  mea = nullptr;
  if (!series || series->CurrentMeaRead() < 1) return 1;
  CRVXMeaBalancing* found = BalancingOf(*series);
  const int32_t planes = found ? found->PlaneCountGet() : 0;
  if (planes != 1 && planes != 2) return 1;
  X().ValueScaleReset(0.0, planes, 1.0);
  // The title's buffer takes the whole title (the texts below append within it).
  if (X().title.BufferClear(CUIAxis::kTitleWorkSize)) {
    series->DateTitleText(X().title);
    series->ValueTitleText(X().title,
                           AppText(planes == 2 ? eTextBalancingTwoPlanes : eTextBalancingOnePlane));
  }
  // The titles read the current measurement again: the object is the cache's after them.
  mea = BalancingOf(*series);
  if (!mea || BalancingDiagramBuild(mea, built) < 1) {
    mea = nullptr;
    return 1;
  }
  BalancingScaleSetUp(circle.range, built.maximum, &mea->prefixMask);
  X().dataFlags.low |= eScaleDataFitAll;
  Y().dataFlags.low |= eScaleDataFitAll;
  static_cast<CColor&>(circle.ring) = static_cast<const CColor&>(X().frame);
  circle.ring.style = ePenDot;
  circle.ring.width = 1;
  return 1;
}

void CUIDiagramBalancing::LabelTextGet(int32_t, CStr* out) {
  if (out && out->text && out->size > 0) out->text[0] = '\0';
}

int32_t CUIDiagramBalancing::ColumnPointCount(int32_t column) {
  return column >= 0 && column < built.planes ? 1 : 0;
}

int32_t CUIDiagramBalancing::PointCount() {
  return built.planes;
}

int32_t CUIDiagramBalancing::PointsBefore(int32_t column) {
  return column < 0 ? 0 : (column > built.planes ? built.planes : column);
}

int32_t CUIDiagramBalancing::PointsFrom(int32_t column) {
  if (column < 0) return built.planes;
  return column >= built.planes ? 0 : built.planes - column;
}

int32_t CUIDiagramBalancing::PointGet(const structPointIndex& which, structPoint* out, CCanvas*) {
  if (which.index < 0 || !out) return -1;
  out->index = which.index;
  out->series = which.series;
  return 1;
}

int32_t CUIDiagramBalancing::SeriesDraw(CCanvas* canvas, structSeries* record) {
  if (!canvas) return -1;
  if (!record) return -2;
  for (int32_t i = 0; i < record->columnCount; ++i) {
    const int32_t plane = record->index;
    const int32_t r = PlaneDraw(canvas, plane);
    if (plane >= 0 && plane < 2) lastPlaneDraw[plane] = r;
    ++record->index;
    ++record->counter;
  }
  return 1;
}

int32_t CUIDiagramBalancing::MenuCommand(int32_t command, CUIMeaDiagramMenu* menu) {
  switch (command) {
    case eDiagramNatural:
      BalancingZoomReset(circle.range);
      break;
    case eDiagramZoomIn:
      BalancingZoomExpand(circle.range, built.maximum);
      break;
    case eDiagramZoomOut:
      BalancingZoomContract(circle.range);
      break;
    default:
      return CUIMeaDiagram::MenuCommand(command, menu);
  }
  RectInvalidate(nullptr, 0);
  return 1;
}

int32_t CUIDiagramBalancing::PlaneDraw(CCanvas* canvas, int32_t plane) {
  if (!mea || !canvas) return kPlaneNoObject;
  if (!series || series->count < 1) return kPlaneNoEntries;
  if (plane < 0 || plane >= built.planes || plane > 1) return kPlaneBadIndex;
  CIntRect cell;
  if (Chart().CellRectGet(0, plane, GridMetricsOf(canvas), &cell) < 1) return kPlaneNoRoom;
  // The largest circle the cell holds with its ring and angle texts.
  lastCell[plane] = cell;
  const int32_t dpiX = canvas->widthAxis.dpi, dpiY = canvas->heightAxis.dpi;
  auto pixels = [](int32_t tenths, int32_t dpi) {
    return dpi == 0 ? 0 : CUIUnit::ValueConvert(eUnitPixel, eUnitTenthMm, tenths, 0, dpi);
  };
  const int32_t textHeight = pixels(CUICircleDiagram::kFontTenths, dpiY);
  // A font that cannot be made leaves no handle: the next layout makes it again, and the texts draw in
  // the canvas's own font meanwhile.
  if (circle.labelFont.SizeSet(textHeight) || !circle.labelFont.HandleHas())
    (void)circle.labelFont.FontCreate();
  structTextSize angleText;
  circle.labelFont.TextExtentGet(canvas, "180", &angleText);
  structBalancingPolarRoom room;
  room.textHeight = angleText.height > textHeight ? angleText.height : textHeight;
  room.angleWidth = angleText.width;
  room.tick = pixels(CUICircleDiagram::kTickTenths, dpiX);
  room.margin = pixels(CUICircleDiagram::kMarginTenths, dpiX);
  if (BalancingPolarFit(cell, room, lastPolar[plane]) < 1) return kPlaneNoRoom;
  const structBalancingPolar& polar = lastPolar[plane];
  circle.RectSet(polar.circle.left, polar.circle.top, polar.circle.right, polar.circle.bottom);
  circle.range.RangeFit();
  // Too small for its rings (they stand no further apart than the ring texts are high): the circle
  // draws nothing, and vectors without their rings would mean nothing either.
  if (circle.SpacingsSet(canvas) < 1 || circle.ringSpacingY <= textHeight) return kPlaneNoRoom;
  const structBalancingPlane& vectors = built.plane[plane];
  // The ring values stand in a column above the centre, on the side of the vertical axis that the vectors
  // cross least, the angle texts beside and below the outer ring: the captions keep off them, off each
  // other and off the vectors.
  CStr ringText(CUICircleDiagram::kLabelSize);
  int32_t ringWidth = 0;
  for (int32_t k = 0; k < circle.range.count; ++k) {
    ValueSIFormat(ringText, circle.range.maximum - k * circle.range.step, circle.range.labelValuePrefix,
                  circle.range.labelPrefixMask, circle.range.labelUnit, circle.range.labelWidth,
                  circle.range.labelDecimals, circle.range.labelSeparator);
    structTextSize size;
    circle.labelFont.TextExtentGet(canvas, ringText.text, &size);
    if (size.width > ringWidth) ringWidth = size.width;
  }
  const CIntPoint c = polar.centre;
  const int32_t r = polar.radius, t = room.tick, th = room.textHeight;
  CIntPoint from[kBalancingVectorsMax], to[kBalancingVectorsMax];
  for (int32_t i = 0; i < vectors.count; ++i) {
    const structBalancingVector& v = vectors.vectors[i];
    circle.VectorDraw(nullptr, nullptr, v.first, &to[i], v.amplitude, v.angle);
    from[i] = v.first || i == 0 ? c : to[i - 1];
  }
  circle.ringLabelSide = BalancingRingSideChoose(c, r, th, ringWidth, from, to, vectors.count);
  circle.DiagramDraw(canvas);
  // The zoom keeps the vectors inside the rings: unclipped they still stay in the cell.
  (void)canvas->ClipSet(cell);
  const CIntRect fixed[4] = {
      BalancingRingColumn(c, r, th, ringWidth, circle.ringLabelSide),
      {c.x + r, c.y - th / 2, c.x + r + t + room.angleWidth, c.y + th / 2},
      {c.x - r - t - room.angleWidth, c.y - th / 2, c.x - r, c.y + th / 2},
      {c.x - room.angleWidth / 2, c.y + r, c.x + room.angleWidth / 2, c.y + r + t + th},
  };
  for (int32_t i = 0; i < vectors.count; ++i) {
    const structBalancingVector& v = vectors.vectors[i];
    circle.VectorDraw(canvas, &vectorColour, v.first, &to[i], v.amplitude, v.angle);
    structTextSize size;
    circle.labelFont.TextExtentGet(canvas, v.caption, &size);
    labels[plane][i].anchor = to[i];
    labels[plane][i].width = size.width;
    labels[plane][i].height = size.height;
  }
  const int32_t gap = circle.endMarkerWidth > 0 ? circle.endMarkerWidth : 2;
  labelsCrowded[plane] =
      BalancingLabelsPlace(labels[plane], vectors.count, fixed, 4, from, to, vectors.count, gap, cell);
  for (int32_t i = 0; i < vectors.count; ++i)
    circle.labelFont.TextDrawAt(canvas, labels[plane][i].placed.left, labels[plane][i].placed.top,
                                eTextLeft | eTextTop, vectors.vectors[i].caption);
  canvas->ClipRemove();
  return kPlaneDrawn;
}

void CUIDiagramBalancing::ScaleRebuild() {
  BalancingZoomReset(circle.range);
  RectInvalidate(nullptr, 0);
}
