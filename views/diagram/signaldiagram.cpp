/*
 * Serves measurement diagrams from arrays filled once per load, passes their input to a whole
 * group, and builds the view around them. The point functions need a loaded kind object in the
 * held measurement and a valid pointsRead before they answer. Scroll, key and mouse events go
 * through the group functions to the base class handlers of the members. GraphBuild has to come
 * before StatusUpdate, which does nothing while there is no status line.
 */
#include "views/diagram/signaldiagram.h"

#include <cmath>
#include <new>

#include "domain/series/measseries.h"
#include "foundation/base/str.h"
#include "toolkit/charts/axis.h"
#include "toolkit/controls/stddialogs.h"
#include "views/common/sectionrules.h"
#include "views/diagram/meadiagrammenu.h"

// --- The held measurement ---

int32_t CMeaHeld::Load(CMeasurements* series, int32_t i) {
  // Clearing first means that a failed load leaves no kind object and entry -1, not the
  // measurement loaded before.
  Clear();
  if (!series) return 0;
  if (i < 0) i = series->CurrentIndexGet();
  // The current index can itself be negative, so the range is tested again after the substitution.
  if (i < 0 || series->MeaRead(i, nullptr, &record) < 1) return 0;
  kind = cache.MeaGet(&record, series->type.typeCode);
  if (!kind) return 0;
  entry = i;
  return 1;
}

void CMeaHeld::Clear() {
  kind = nullptr;
  entry = -1;
}

void MeaTitleRoomMake(CStr& title) {
  // The buffer only grows here; a title that already has the room is left alone.
  if (title.size < CUIAxis::kTitleWorkSize) title.SizeSet(CUIAxis::kTitleWorkSize);
}

CUIMeaDiagramSignal::CUIMeaDiagramSignal(CRVXMain* rootIn, CMeasurements* seriesIn, int32_t slotCount,
                                         int32_t yLabelDepth, int32_t xDecimals)
    : CUIMeaDiagram(rootIn, seriesIn, nullptr, slotCount) {
  for (CUIAxisValue* axis : {static_cast<CUIAxisValue*>(&X()), static_cast<CUIAxisValue*>(&Y())}) {
    if (!axis->valueMap) continue;
    axis->valueMap->mode = CUIAxisValue::eValueDecimal;
    // -1 stands for automatic decimals.
    axis->valueMap->decimals = -1;
  }
  cursorMode = eCursorPlain;
  readoutDecimalsX = xDecimals;
  for (int32_t m : {eMarkerBandLow, eMarkerBandHigh})
    if (CUIMarker* marker = Chart().MarkerGet(m)) marker->flags |= CUIMarker::eMarkerHidden;
  X().thickness = CUIUnitValue(15, eUnitTenthMm);
  X().labelDepth = CUIUnitValue(40, eUnitTenthMm);
  X().titleDepth = CUIUnitValue(80, eUnitTenthMm);
  Y().thickness = CUIUnitValue(15, eUnitTenthMm);
  Y().labelDepth = CUIUnitValue(yLabelDepth, eUnitTenthMm);
  Y().titleDepth = CUIUnitValue(50, eUnitTenthMm);
  Chart().pointReduce = 1;
}

// --- Diagrams acting together ---

void CMeaDiagramGroup::GroupActionScroll(CUIMeaDiagram& self, CUIWin::structActionScroll* scroll) {
  const int32_t n = GroupCountGet();
  if (n < 1) {
    // The qualified call bypasses the virtual override, which would lead straight back into this
    // function and never end.
    self.CUIMeaDiagram::ActionScroll(scroll);
    return;
  }
  // The group contains self, so self gets its scroll in this loop and needs no call of its own.
  for (int32_t i = 0; i < n; ++i)
    if (CUIMeaDiagram* d = GroupMemberGet(i)) d->CUIMeaDiagram::ActionScroll(scroll);
}

int32_t CMeaDiagramGroup::GroupKeyboardProcess(CUIMeaDiagram& self) {
  // Self goes first and alone decides the result; the loop skips it so that one key does not move
  // it twice.
  const int32_t r = self.CUIWinDiagram::KeyboardProcess();
  for (int32_t i = 0; i < GroupCountGet(); ++i)
    if (CUIMeaDiagram* d = GroupMemberGet(i); d && d != &self) d->CUIWinDiagram::KeyboardProcess();
  return r;
}

void CMeaDiagramGroup::GroupMouseProcess(CUIMeaDiagram& self) {
  self.CUIMeaDiagram::MouseProcess();
  for (int32_t i = 0; i < GroupCountGet(); ++i)
    if (CUIMeaDiagram* d = GroupMemberGet(i); d && d != &self) d->CUIMeaDiagram::MouseProcess();
}

// --- The signal diagram ---

int32_t CUIMeaDiagramSignal::PointGet(const structPointIndex& which, structPoint* out, CCanvas* canvas) {
  if (!held.kind) return 0;
  if (which.index < 0) return -1;
  // This test has to precede the count test: with pointsRead at -3 every index would count as
  // beyond the end and give -2.
  if (pointsRead < 0) return kPointsUnreadable;
  if (which.index >= pointsRead) return -2;
  structPoint p;
  p.index = which.index;
  p.series = which.series;
  p.x = xs[static_cast<size_t>(which.index)];
  p.y = ys[static_cast<size_t>(which.index)];
  if (canvas) PointPixelsSet(&p, canvas);
  if (out) *out = p;
  return 1;
}

int32_t CUIMeaDiagramSignal::PointsPixelsGet(int32_t first, int32_t count, int32_t s, CIntPoint* out,
                                             CCanvas* canvas) {
  // As first is not negative here, first >= pointsRead also turns away empty arrays and the
  // unreadable state.
  if (!held.kind || !out || first < 0 || first >= pointsRead) return -1;
  // A run reaching past the end is shortened: with 100 points, first 90 and count 20, 10 are
  // placed and 10 is returned.
  if (count > pointsRead - first) count = pointsRead - first;
  CUIAxisValue::structTransform::PointsPlace(X().TransformGet(), Y().TransformGet(),
                                             &xs[static_cast<size_t>(first)], &ys[static_cast<size_t>(first)],
                                             1, count, Chart().OffsetXGet(canvas, s),
                                             Chart().OffsetYGet(canvas, s), out, nullptr);
  return count;
}

// The upper bound is excluded, so a point exactly on a section's start belongs to that section and
// not to the points before it. PointsBefore and PointsFrom of the same column therefore count no
// point twice.
int32_t CUIMeaDiagramSignal::PointsBefore(int32_t column) {
  return PointsBetween(-HUGE_VAL, SectionX(column), 0);
}

int32_t CUIMeaDiagramSignal::ColumnPointCount(int32_t column) {
  return PointsBetween(SectionX(column), SectionX(column + 1), 0);
}

int32_t CUIMeaDiagramSignal::PointsFrom(int32_t column) {
  return PointsBetween(SectionX(column), HUGE_VAL, 1);
}

double CUIMeaDiagramSignal::SectionX(int32_t column) const {
  return SectionXGet(column, X().valueMap.get());
}

// With minimum 20 and maximum 100 the current range is 20 to 100, while the whole range and the
// scale shown run from 0 to 100.
void CUIMeaDiagramSignal::XRangesFromZero(double minimum, double maximum, double step) {
  x.currentMinimum = minimum;
  x.currentMaximum = maximum;
  x.wholeMinimum = 0.0;
  x.wholeMaximum = maximum;
  x.step = step;
  x.minimum = 0.0;
  x.maximum = maximum;
  x.level = 0;
  XScaleShow();
}

void CUIMeaDiagramSignal::ZeroLineDraw(CCanvas* canvas) {
  const CIntRect& plane = Chart().chartRect;
  if (!Y().ValuesHas()) return;
  const int32_t zero = Y().ValuePositionGet(0.0);
  // Both edges count as inside, so a zero on the border of the chart still gets its line.
  if (zero >= plane.top && zero <= plane.bottom)
    X().tickNormal.LineDraw(canvas, plane.left, zero, plane.right, zero, 1);
}

// --- The view ---

void CUIMeaSignal::GraphBuild(CUIWin* const* diagrams, int32_t count, uint32_t kept, uint32_t set) {
  CMeasurements* s = SeriesGet();
  if (!s) return;
  constexpr uint32_t kCleared = 0x2000;
  s->flags &= ~kCleared;
  // The bit 0x2000 is gone before the mask applies, so kept cannot preserve it; only set can bring
  // it back. Flags 0x2003 with kept 0x2001 and set 0x10 give 0x0003, then 0x0001, then 0x0011.
  s->flags = (s->flags & kept) | set;
  // The status line is made once and reused by later calls. If the allocation fails it stays null,
  // and the graph is given no extra window.
  if (!status) status = new (std::nothrow) CUIStatus(this);
  // A child window of its own, whose text other programs read.
  if (status) status->StateSet(eStateChild);
  CUIWin* list[4] = {};
  // At most four diagrams are taken; with a count of 6 the last two are left out, and diagramCount
  // below is limited to match.
  for (int32_t i = 0; i < count && i < 4; ++i) list[i] = diagrams[i];
  CUIMeaResultsGraph::structContent content;
  MeaGraphDefaultsSet(content);
  content.diagrams = list;
  content.diagramCount = count < 4 ? count : 4;
  content.columns = 1;
  content.extra = status;
  GraphMake(content);
}

void CUIMeaSignal::StatusUpdate(int32_t redraw) {
  CMeasurements* s = SeriesGet();
  if (!status || !s) return;
  status->text.BufferClear(0);
  // The titles read the series' current record, which the results table may have used for a row.
  s->CurrentMeaRead();
  s->DateTitleText(status->text);
  s->ValueTitleText(status->text, nullptr);
  // The line is also the window's own text, as other programs read it.
  status->TitleSet(status->text.text);
  if (redraw) status->RectInvalidate(nullptr, 0);
}
