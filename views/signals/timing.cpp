/*
 * Draws a recorded time signal as one diagram per channel and ties the diagrams to axes, keys,
 * clipboard and status line, leaving the arithmetic to timingrules.h. Data comes in through
 * MeasurementLoad, which copies times and samples into xs and ys before RangesSet derives both
 * axis ranges. It runs in each diagram's constructor and again from DiagramsDataLoad. DataNotify
 * switches the fitted Y scale on and off: the scale to give back lives in g_TimingExpand, shared
 * by the diagrams, while the range index is kept in the diagram itself.
 */
#include "views/signals/timing.h"

#include <cmath>
#include <new>

#include "domain/database/meatypes.h"
#include "domain/kinds/measurement.h"
#include "domain/series/measseries.h"
#include "foundation/os/clipboard.h"
#include "foundation/texts/texttable.h"
#include "screens/measurements/measurements.h"
#include "toolkit/controls/stddialogs.h"
#include "toolkit/window/input.h"
#include "views/common/rangelists.h"
#include "views/diagram/meadiagrammenu.h"

CTimingExpand g_TimingExpand;

namespace {

// Series display flags of the view: kept by the mask, then set (cursor shown, "Expand graph.",
// natural scale, data copy).
constexpr uint32_t kTimingFlagsKept = 0xE3006819;
constexpr uint32_t kTimingFlagsSet = 0x43000800;
constexpr int32_t kXReadoutDecimals = 5;
constexpr int32_t kYLabelDepth = 80;

}  // namespace

// --- The diagram ---

CUIDiagramTiming::CUIDiagramTiming(CRVXMain* rootIn, CMeasurements* seriesIn, int32_t channelIn)
    : CUIMeaDiagramSignal(rootIn, seriesIn, 1, kYLabelDepth, kXReadoutDecimals), channel(channelIn) {
  // The list must be in place before MeasurementLoad, because RangesSet looks up the Y range in
  // it; with a null list the range would be plain -yAbsolute .. yAbsolute.
  y.list = g_ScaleRangesSymmetric500;
  y.index = 0;
  MeasurementLoad(-1);
  readoutFlags |= kReadoutDelta;
  captions[2] = AppText(eTextReadoutDeltaTime);
  captions[3] = AppText(eTextReadoutFrequency);
}

CRVXMeaTiming* CUIDiagramTiming::TimingGet() const {
  return dynamic_cast<CRVXMeaTiming*>(held.kind);
}

int32_t CUIDiagramTiming::MeasurementLoad(int32_t entry) {
  held.Load(series, entry);
  // A measurement of another kind is dropped, so the pointer is fetched again afterwards and is
  // then null. That makes the count 0 and the arrays empty, and the loop never touches the null
  // pointer.
  if (!TimingGet()) held.Clear();
  CRVXMeaTiming* mea = TimingGet();
  sampleCount = TimingSampleCountGet(mea);
  xs.resize(static_cast<size_t>(sampleCount));
  ys.resize(static_cast<size_t>(sampleCount));
  for (int32_t i = 0; i < sampleCount; ++i) {
    xs[static_cast<size_t>(i)] = mea->SampleTimeGet(i);
    ys[static_cast<size_t>(i)] = mea->SampleGet(i, channel);
  }
  pointsRead = sampleCount;
  // Without drawable samples this leaves the axis ranges as they were. The result below is still 1
  // then: it tells whether a timing measurement is loaded, not whether it has points.
  RangesSet();
  return TimingGet() ? 1 : 0;
}

int32_t CUIDiagramTiming::RangesSet() {
  structTimingRanges r;
  if (TimingRangesGet(TimingGet(), channel, &r) < 1) return 0;
  // With two samples or more and an interval above 0 the last time lies above 0: the scale is
  // 0 .. that time.
  XRangesFromZero(r.xMinimum, r.xScale.end, r.interval);
  // Samples from -3 to 2 save the range -3 .. 2, while the data range starts as -3 .. 3 and gives
  // way to the list record found for 3, if there is one.
  y.savedMinimum = r.yMinimum;
  y.savedMaximum = r.yMaximum;
  y.dataMinimum = -r.yAbsolute;
  y.dataMaximum = r.yAbsolute;
  if (y.list) {
    y.index = RangeListIndexFind(y.list, r.yAbsolute);
    if (const structScaleRange* record = y.list[y.index]) {
      y.dataMinimum = record->minimum;
      y.dataMaximum = record->maximum;
    }
  }
  // Equal ends are moved one apart: samples that are all 0, with no list record, give 0 .. 1
  // instead of a scale without a span.
  y.minimum = y.dataMinimum;
  y.maximum = std::fabs(y.dataMaximum - y.dataMinimum) < 1e-300 ? y.dataMaximum + 1.0 : y.dataMaximum;
  YRangeApply(0);
  return 1;
}

int32_t CUIDiagramTiming::QuantityGet() const {
  if (!series || series->type.typeParams.used < 1 || !series->type.typeParams.data) return 0;
  return series->type.typeParams.data[0];
}

int32_t CUIDiagramTiming::ChannelCountGet() const {
  return TimingChannelCountGet(held.kind ? held.record.deviceKind : 0);
}

const char* CUIDiagramTiming::ValueCaptionBuild(CStr& out, int32_t withTypeName, int32_t withSpan) {
  double span = 0.0;
  const CUIAxisValue::structValueMap* m = Y().valueMap.get();
  if (m) span = m->end - m->offset;
  const char* typeName = withTypeName && series ? MeaTypeName(series->type.typeCode) : nullptr;
  return TimingValueCaptionBuild(out, QuantityGet(), typeName, withSpan && expand ? &span : nullptr);
}

int32_t CUIDiagramTiming::SamplesTextGet(CStr& out) {
  return TimingSamplesTextBuild(TimingGet(), ChannelCountGet(), QuantityGet(), out);
}

void CUIDiagramTiming::DataNotify(int32_t mode) {
  const CUIAxisValue::structValueMap* xm = X().valueMap.get();
  const CUIAxisValue::structValueMap* ym = Y().valueMap.get();
  if (!xm || !ym) return;
  // The scale as the diagram asked for it (the layout may round the shown ends outward); the samples
  // in view are those of the X range shown.
  structValueScale scale;
  scale.start = ym->minimum;
  scale.end = ym->maximum;
  // The index is noted before the list is dropped, as mode 2 needs it to find the same record
  // again. With no sample in view the return comes before y.minimum and y.maximum are touched.
  if (mode == 0) {
    expandedIndex = y.index;
    y.list = nullptr;
    if (g_TimingExpand.On(TimingGet(), channel, xm->offset, xm->end, &scale) != CTimingExpand::eExpandDone)
      return;
  } else if (mode == 1) {
    if (g_TimingExpand.Centre(TimingGet(), channel, xm->offset, xm->end, &scale) !=
        CTimingExpand::eExpandDone)
      return;
  } else if (mode == 2) {
    y.list = g_ScaleRangesSymmetric500;
    // The legend comes back with the index it had, beside the scale given back.
    y.index = expandedIndex >= 0 && expandedIndex <= RangeListLastIndex(y.list) ? expandedIndex : 0;
    g_TimingExpand.Off(&scale);
  } else {
    return;
  }
  // Only start and end of the scale were filled in above, so the step is 0 in all three modes and
  // the axis chooses its own.
  y.minimum = scale.start;
  y.maximum = scale.end;
  Y().ValueScaleReset(scale.start, scale.end, scale.step);
}

int32_t CUIDiagramTiming::BackgroundDraw(CCanvas* canvas, const CIntRect* rectangle) {
  // The base goes first, as the captions below are appended to the legends it leaves in the
  // titles.
  if (CUIMeaDiagramSignal::BackgroundDraw(canvas, rectangle) == 0 || !TimingGet() || !series ||
      series->ShownCount() < 1)
    return 0;
  CStr caption(128);
  ValueCaptionBuild(caption, 1, 1);
  MeaTitleRoomMake(Y().title);
  MeaTitleRoomMake(X().title);
  if (!Y().title.TextIsBlank()) Y().title.TextAppendInPlace(" ");
  Y().title.TextAppendInPlace(caption.text);
  TimingXTitleAppend(X().title, ChannelCountGet(), channel);
  return 1;
}

int32_t CUIDiagramTiming::MenuCommand(int32_t command, CUIMeaDiagramMenu*) {
  if (command != eDiagramDataPut) return 0;
  CStr text;
  if (SamplesTextGet(text) < 1) return 0;
  return TextToClipboard(text.text) == eClipboardDone ? 1 : -1;
}

int32_t CUIDiagramTiming::KeyboardProcess() {
  const int32_t r = CUIMeaDiagramSignal::KeyboardProcess();
  if (r < 0) return -2;
  const CCommKeyboard::structKeyEvent& key = g_KeyEventCurrent;
  // Only the press counts; acting on the release too would switch the mode a second time.
  if (key.code != eKeySpace || key.state != eKeyStateDown) return r;
  CCanvasScreen* canvas = CanvasGet();
  if (!canvas) return r;
  int32_t reference = 0;
  // bandWidth serves as the difference read so far. The plain cursor turns to the difference
  // reading with reference 1; a press while that reading is 0 goes back to the plain cursor with
  // reference 0.
  const uint32_t mode = TimingSpaceCursorMode(cursorMode, bandWidth, &reference);
  (void)canvas->ResourceOpen();  // without a context the drawing below does nothing
  CursorMarkersPlace(canvas, cursorPoint, mode, reference);
  canvas->ResourceClose();
  return 0;
}

void CUIDiagramTiming::SeriesPenSet(CCanvas* canvas, structSeries* record) {
  // The zero line comes before the base sets the series pen, so that pen is in force when the
  // samples are drawn.
  ZeroLineDraw(canvas);
  CUIMeaDiagramSignal::SeriesPenSet(canvas, record);
}

int32_t CUIDiagramTiming::PointCount() {
  // -1 stands for no timing measurement at all, 0 for one whose samples cannot be drawn.
  return TimingGet() ? sampleCount : -1;
}

int32_t CUIDiagramTiming::PointsBetween(double from, double to, int32_t) {
  return TimingSamplesBetween(TimingGet(), from, to);
}

// --- The view ---

CUIMeaTiming::CUIMeaTiming(const structMeaViewContext& viewContext, CWin* parentWin)
    : CUIMeaSignal(viewContext, parentWin) {
  CaptionSet(AppText(eTextMeaTypeTiming));
  CMeasurements* s = SeriesGet();
  if (!s) return;
  CRVXMain* root = s->RootGet();
  diagrams[0] = new (std::nothrow) CUIDiagramTiming(root, s, 0);
  if (!diagrams[0]) return;
  // The first diagram loaded the measurement in its constructor, so it can tell the channel count.
  // If the second cannot be allocated, the view goes on with channel 0 alone and no partners are
  // linked.
  diagramCount = diagrams[0]->ChannelCountGet();
  if (diagramCount == 2) {
    diagrams[1] = new (std::nothrow) CUIDiagramTiming(root, s, 1);
    if (!diagrams[1]) diagramCount = 1;
  }
  CUIWin* list[2] = {diagrams[0], diagrams[1]};
  GraphBuild(list, diagramCount, kTimingFlagsKept, kTimingFlagsSet);
  if (diagramCount == 2) {
    diagrams[0]->partner = diagrams[1];
    diagrams[1]->partner = diagrams[0];
  }
  channelCount = diagramCount;
  StatusUpdate(0);
}

int32_t CUIMeaTiming::DiagramsDataLoad(int32_t redraw) {
  CMeasurements* s = SeriesGet();
  if (!s) return 0;
  int32_t result = 1;
  for (int32_t i = 0; i < diagramCount; ++i) {
    if (!diagrams[i]) continue;
    // One failed diagram turns the result to 0, but the other is still loaded and the status line
    // still updated.
    if (diagrams[i]->MeasurementLoad(-1) < 1) result = 0;
    if (redraw) diagrams[i]->RectInvalidate(nullptr, 0);
  }
  StatusUpdate(redraw);
  return result;
}

int32_t CUIMeaTiming::ColumnWidthGet(int32_t column, int32_t unit, const structAxis& axis) {
  return TimingColumnWidthGet(column, unit, axis.size, axis.dpi);
}
