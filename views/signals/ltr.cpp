/*
 * Draws a long-time recording as one or two stacked diagrams and keeps them in step. The view
 * works out from the recorded inputs how many diagrams it needs, then has each load its own copy
 * of the measurement, take its input and set its ranges, which also reads its points. The shared Y
 * range comes last, because setting the ranges gives each diagram an index of its own. Stepping to
 * another value kind goes through the same range setting and the same final sync.
 */
#include "views/signals/ltr.h"

#include <cmath>
#include <new>

#include "domain/kinds/measurement.h"
#include "domain/series/measseries.h"
#include "foundation/texts/texttable.h"
#include "toolkit/controls/stddialogs.h"
#include "views/common/rangelists.h"
#include "views/diagram/meadiagrammenu.h"

namespace {

constexpr uint32_t kLTRFlagsKept = 0xB2006819;
constexpr uint32_t kLTRFlagsSet = 0x12000800;
constexpr int32_t kXReadoutDecimals = 2;
constexpr int32_t kYLabelDepth = 77;
constexpr int32_t kRangeSlots = 3;

ScaleRangeList RangeListGet(int32_t code) {
  switch (code) {
    case eLTRRangeList1000:
      return g_ScaleRanges1000;
    case eLTRRangeList10000:
      return g_ScaleRanges10000;
    case eLTRRangeList50000:
      return g_ScaleRanges50000;
    case eLTRRangeList100:
      return g_ScaleRanges100;
    default:
      return nullptr;
  }
}

// Reads the source type from a copy of its own, because the constructor needs the list before the
// diagram has loaded its measurement. Null, for another measurement kind or a source type without
// a list, makes RangesSet scale the Y axis from the data.
ScaleRangeList SourceRangeList(CMeasurements* series) {
  CMeaHeld current;
  if (current.Load(series, -1) < 1) return nullptr;
  CRVXMeaLTR* mea = dynamic_cast<CRVXMeaLTR*>(current.kind);
  return mea ? RangeListGet(LTRRangeListOf(mea->SeriesTypeGet(kLTRSeries))) : nullptr;
}

}  // namespace

// --- The diagram ---

CUIDiagramLTR::CUIDiagramLTR(CUIMeaLTR* viewIn, CRVXMain* rootIn, CMeasurements* seriesIn, int32_t inputIn)
    : CUIMeaDiagramSignal(rootIn, seriesIn, 0, kYLabelDepth, kXReadoutDecimals),
      view(viewIn),
      input(inputIn) {
  readoutFlags &= ~kReadoutDelta;
  y.list = SourceRangeList(seriesIn);
  y.index = 0;
  if (y.list) YRangesLoad(kRangeSlots);
  MeasurementLoad(-1);
}

CRVXMeaLTR* CUIDiagramLTR::RecordingGet() const {
  return dynamic_cast<CRVXMeaLTR*>(held.kind);
}

int32_t CUIDiagramLTR::MeasurementLoad(int32_t entry) {
  held.Load(series, entry);
  // Another measurement kind is dropped at once, so everything below sees either an LTR recording
  // or none; the point count then becomes 0.
  if (!RecordingGet()) held.Clear();
  pointCount = LTRPointCountGet(RecordingGet());
  if (!RecordingGet()) return 0;
  // The first value kind the source offers; a reload keeps the one chosen.
  if (valueKind == kLTRValueNone) valueKind = LTRValueKindNext(RecordingGet(), kLTRValueNone);
  return 1;
}

int32_t CUIDiagramLTR::ValueKindStep() {
  const int32_t next = LTRValueKindNext(RecordingGet(), valueKind);
  if (next == valueKind) return 0;
  valueKind = next;
  RangesSet();
  return 1;
}

int32_t CUIDiagramLTR::RangesSet() {
  structLTRRanges r;
  const int32_t got = LTRRangesGet(RecordingGet(), input, valueKind, &r);
  // Read before the result is checked, so that the points match the input and value kind even when
  // the ranges cannot be set.
  PointsRead();
  if (got == eLTRRangesNone || got == eLTRXUnreadable) return got;
  // Reached also when only the Y values were unreadable: the X axis then follows the recording and
  // the Y axis stays as it was.
  XRangesFromZero(r.xMinimum, r.xMaximum, r.xStep);
  if (got != eLTRRangesDone) return got;
  y.savedMinimum = y.dataMinimum = r.yMinimum;
  y.savedMaximum = y.dataMaximum = r.yMaximum;
  if (y.list) {
    // The saved pair keeps the measured extremes, while this call replaces dataMaximum with the
    // maximum of the chosen list record.
    YRangeIndexSet(RangeListIndexFind(y.list, r.yMaximum));
  } else {
    Y().zoomLevel = 0;
    y.minimum = y.dataMinimum;
    // The data range holds 0, so it is flat only when the values are all 0; 0 to 0 then becomes 0
    // to 1, an axis that has a height.
    y.maximum = std::fabs(y.dataMaximum - y.dataMinimum) < 1e-300 ? y.dataMaximum + 1.0 : y.dataMaximum;
    YScaleShow();
  }
  return got;
}

void CUIDiagramLTR::PointsRead() {
  CRVXMeaLTR* mea = RecordingGet();
  // The chart count is -1 without a recording; taken as 0 it empties the arrays, and the loop
  // never touches the null pointer.
  const int32_t n = PointCount() > 0 ? PointCount() : 0;
  xs.resize(static_cast<size_t>(n));
  ys.resize(static_cast<size_t>(n));
  pointsRead = n;
  for (int32_t i = 0; i < n; ++i) {
    const size_t k = static_cast<size_t>(i);
    if (mea->SampleTimeGet(i, &xs[k]) < 1 ||
        mea->SeriesSampleGet(i, input, valueKind, &ys[k], kLTRSeries) < 1) {
      pointsRead = kPointsUnreadable;
      return;
    }
  }
}

// An index outside the list changes nothing. With a data minimum of -2 and a record maximum of 50
// the axis runs from -2 to 50.
void CUIDiagramLTR::YRangeIndexSet(int32_t index) {
  if (!y.list || index < 0 || index > RangeListLastIndex(y.list) || !y.list[index]) return;
  y.index = index;
  y.dataMaximum = y.list[index]->maximum;
  y.minimum = y.dataMinimum;
  y.maximum = y.dataMaximum;
  YRangeRemember();
  // The data minimum (0 or below) up to the record's maximum.
  Y().ValueScaleReset(y.minimum, y.maximum, 0.0);
}

int32_t CUIDiagramLTR::BackgroundDraw(CCanvas* canvas, const CIntRect* rectangle) {
  if (CUIMeaDiagramSignal::BackgroundDraw(canvas, rectangle) == 0 || !view || !RecordingGet() || !series ||
      series->ShownCount() < 1)
    return 0;
  CStr title(256);
  LTRYTitleBuild(title, RecordingGet(), valueKind, input);
  MeaTitleRoomMake(Y().title);
  MeaTitleRoomMake(X().title);
  if (!Y().title.TextIsBlank()) Y().title.TextAppendInPlace(" ");
  Y().title.TextAppendInPlace(title.text);
  LTRXTitleAppend(X().title);
  return 1;
}

int32_t CUIDiagramLTR::MenuCommand(int32_t command, CUIMeaDiagramMenu*) {
  if (command != eDiagramKindFirst || !view) return 0;
  return view->DiagramsSwitch();
}

int32_t CUIDiagramLTR::GroupCountGet() {
  return view ? view->countInUse : 0;
}

CUIMeaDiagram* CUIDiagramLTR::GroupMemberGet(int32_t i) {
  return view && i >= 0 && i < view->countInUse && i < 2 ? view->diagrams[i] : nullptr;
}

int32_t CUIDiagramLTR::PointCount() {
  return LTRChartPointCountGet(RecordingGet(), input, valueKind);
}

int32_t CUIDiagramLTR::PointsBetween(double from, double to, int32_t toIncluded) {
  return LTRPointsBetween(RecordingGet(), from, to, toIncluded);
}

// --- The view ---

CUIMeaLTR::CUIMeaLTR(const structMeaViewContext& viewContext, CWin* parentWin)
    : CUIMeaSignal(viewContext, parentWin) {
  CaptionSet(AppText(eTextMeaTypeLTR));
  CMeasurements* s = SeriesGet();
  if (!s) return;
  CRVXMain* root = s->RootGet();
  diagrams[0] = new (std::nothrow) CUIDiagramLTR(this, root, s, 0);
  diagrams[1] = new (std::nothrow) CUIDiagramLTR(this, root, s, 1);
  countInUse = 2;
  CUIWin* list[2] = {diagrams[0], diagrams[1]};
  GraphBuild(list, 2, kLTRFlagsKept, kLTRFlagsSet);
  DiagramsDataLoad(0);
}

int32_t CUIMeaLTR::DiagramsDataLoad(int32_t redraw) {
  CMeasurements* s = SeriesGet();
  if (!s) return 0;
  CMeaHeld current;
  current.Load(s, -1);
  CRVXMeaLTR* mea = dynamic_cast<CRVXMeaLTR*>(current.kind);
  if (!mea) return 0;
  const structLTRLayout layout = LTRLayoutOf(mea);
  // An input mask of 0x02 gives count 1 and inputs[0] = 1: diagram 0 shows input B and diagram 1
  // is hidden.
  countInUse = layout.count;
  if (graph) graph->diagramCount = countInUse;
  int32_t result = 1;
  for (int32_t i = 0; i < 2; ++i) {
    CUIDiagramLTR* d = diagrams[i];
    if (!d) continue;
    if (i >= countInUse) {
      d->WindowHide();
      continue;
    }
    if (d->MeasurementLoad(-1) < 1) {
      result = 0;
      break;
    }
    // The input has to be set before the ranges, which read the samples of exactly that input.
    d->input = layout.inputs[i];
    d->RangesSet();
  }
  if (redraw && graph) {
    graph->ChildListLayout();
    for (int32_t i = 0; i < countInUse; ++i) {
      if (!diagrams[i]) continue;
      diagrams[i]->StateSet(0x40000000);
      diagrams[i]->RectInvalidate(nullptr, 0);
      diagrams[i]->WindowShow();
    }
  }
  YRangesSync();
  StatusUpdate(redraw);
  return result;
}

// Returns 1 as soon as one diagram has a recording, even if its source offers a single kind and
// nothing changes.
int32_t CUIMeaLTR::DiagramsSwitch() {
  int32_t any = 0;
  for (int32_t i = 0; i < countInUse; ++i)
    if (diagrams[i] && diagrams[i]->RecordingGet()) {
      diagrams[i]->ValueKindStep();
      any = 1;
    }
  if (!any) return 0;
  YRangesSync();
  for (int32_t i = 0; i < countInUse; ++i)
    if (diagrams[i]) diagrams[i]->RectInvalidate(nullptr, 0);
  return 1;
}

void CUIMeaLTR::YRangesSync() {
  if (countInUse != 2 || !diagrams[0] || !diagrams[1] || !diagrams[0]->y.list || !diagrams[1]->y.list) return;
  int32_t i0 = diagrams[0]->y.index, i1 = diagrams[1]->y.index;
  // Indices 3 and 5 both become 3 and changed is 2, so only diagram 1 applies a new range.
  const uint32_t changed = LTRRangesSync(&i0, &i1);
  if (changed & 1) diagrams[0]->YRangeIndexSet(i0);
  if (changed & 2) diagrams[1]->YRangeIndexSet(i1);
}
