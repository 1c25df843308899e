#include "views/signals/vibrationphase.h"

#include <cstring>
#include <new>

#include "domain/series/measseries.h"
#include "foundation/texts/texttable.h"
#include "views/common/rangelists.h"
#include "views/diagram/meadiagrammenu.h"

namespace {

constexpr uint32_t kPhaseFlagsKept = 0xA201681F;
constexpr uint32_t kPhaseFlagsSet = 0x02010806;
constexpr uint32_t kSeriesChannelSelect = 0x2;
constexpr uint32_t kRedrawAll = 0x40000000;
constexpr int32_t kRMSSlots = 4;
constexpr int32_t kResultsShare = 4;
// The phase centres in the type's alert-limit block: the f64 at byte 32 (channel 1) and 40 (channel 3).
constexpr int32_t kCentreOffsets[2] = {32, 40};

}  // namespace

CRVXMea* MeaManagerCurrentGet(CMeasurements* series) {
  return series ? series->CurrentMeaKindGet() : nullptr;
}

// --- The diagrams ---

CUIDiagramVibrationPhase::CUIDiagramVibrationPhase(CUIMeaVibrationPhase* viewIn, CRVXMain* rootIn,
                                                   CMeasurements* seriesIn, int32_t kindIn)
    : CUIMeaDiagramScalar(rootIn, seriesIn, nullptr, kindIn == ePhaseDiagramPhase ? 0 : kRMSSlots),
      view(viewIn),
      kind(kindIn) {
  if (kind == ePhaseDiagramPhase) {
    y.list = g_ScaleRangesAngle;
    y.index = 0;
    if (Y().valueMap) Y().valueMap->mode = CUIAxisValue::eValueAngle;
    centre = &centreValue;
    // The angles go through the wrap-around segments one by one (the squares follow the line).
    Chart().pointReduce = 0;
  } else {
    y.list = g_ScaleRanges1000;
    y.index = 0;
  }
  xTitleDepth = X().titleDepth;
}

int32_t CUIDiagramVibrationPhase::LeastHeightGet(const CCanvas* canvas) const {
  if (!canvas) return 0;
  const CUIUnitValue plane(kPhasePlaneLeastTenthMm, eUnitTenthMm);
  return ReadoutStripHeight(canvas->heightAxis.dpi) + X().LabelDepthPixels(canvas) +
         xTitleDepth.ValueGet(eUnitPixel, canvas->heightAxis) +
         plane.ValueGet(eUnitPixel, canvas->heightAxis);
}

int32_t CUIDiagramVibrationPhase::BackgroundDraw(CCanvas* canvas, const CIntRect* rectangle) {
  X().titleDepth = xTitleDepth;
  const int32_t height = rectangle ? rectangle->bottom - rectangle->top + 1 : 0;
  const int32_t r = TrendBackgroundDraw(canvas, rectangle);
  if (r == 0 || !rectangle || height >= LeastHeightGet(canvas)) return r;
  // Too low to draw whole: the plane takes the readout strip back and the X title band (the labels keep
  // the dates).
  const_cast<CIntRect*>(rectangle)->top = readoutStrip.top;
  readoutStrip = CIntRect(0, 0, -1, -1);
  X().titleDepth = CUIUnitValue(0, eUnitTenthMm);
  X().title.TextSet("");
  return r;
}

int32_t CUIDiagramVibrationPhase::TrendBackgroundDraw(CCanvas* canvas, const CIntRect* rectangle) {
  if (!root || !series || series->ShownCount() < 1) return 0;
  CRVXMea* mea = MeaManagerCurrentGet(series);
  const int32_t chosen = PhaseDiagramChannelChoose(kind, mea, series->channels);
  if (kind != ePhaseDiagramPhase) {
    channel = -1;
    return CUIMeaDiagramScalar::BackgroundDraw(canvas, rectangle);
  }
  channel = chosen;
  centreValue = 0.0;
  const CBuffer& block = series->type.alertLimits;
  const int32_t at = kCentreOffsets[channel == 3 ? 1 : 0];
  if (block.data && block.used >= at + 8) std::memcpy(&centreValue, block.data + at, sizeof centreValue);
  const uint32_t keep = series->flags & kSeriesChannelSelect;
  series->flags &= ~kSeriesChannelSelect;
  const int32_t r = CUIMeaDiagramScalar::BackgroundDraw(canvas, rectangle);
  series->flags |= keep;
  return r;
}

int32_t CUIDiagramVibrationPhase::SegmentDraw(CCanvas* canvas, structSeries* record) {
  if (kind != ePhaseDiagramPhase) return CUIMeaDiagramScalar::SegmentDraw(canvas, record);
  return PhaseSegmentDraw(canvas, record);
}

int32_t CUIDiagramVibrationPhase::GroupCountGet() {
  return view ? view->countInUse : 0;
}

CUIMeaDiagram* CUIDiagramVibrationPhase::GroupMemberGet(int32_t i) {
  return view && i >= 0 && i < view->countInUse && i < 3 ? view->diagrams[i] : nullptr;
}

// --- The view ---

CUIMeaVibrationPhase::CUIMeaVibrationPhase(const structMeaViewContext& viewContext, CWin* parentWin)
    : CUIMea(viewContext, parentWin) {
  CaptionSet(AppText(eTextMeaTypePhase));
  resultsShare = kResultsShare;
  CMeasurements* s = SeriesGet();
  if (!s) return;
  s->flags = (s->flags & kPhaseFlagsKept) | kPhaseFlagsSet;
  CRVXMea* mea = MeaManagerCurrentGet(s);
  PhaseInputBoundsSet(mea);
  DiagramsBuild(PhaseLayoutOf(mea).count);
}

void CUIMeaVibrationPhase::DiagramsBuild(int32_t count) {
  CMeasurements* s = SeriesGet();
  if (!s) return;
  CRVXMain* root = s->RootGet();
  countInUse = count == 3 ? 3 : 2;
  CUIWin* list[3] = {};
  for (int32_t i = 0; i < 3; ++i) {
    diagrams[i] = i < countInUse ? new (std::nothrow) CUIDiagramVibrationPhase(this, root, s, i) : nullptr;
    list[i] = diagrams[i];
  }
  CUIMeaResultsGraph::structContent content;
  MeaGraphDefaultsSet(content);
  content.diagrams = list;
  content.diagramCount = countInUse;
  content.columns = 1;
  const bool shown = graph && graph->StateHas(eStateCreated);
  GraphMake(content);
  channelCount = countInUse;
  if (shown && graph) {
    (void)graph->WindowCreate();  // a graph that cannot be made shows nothing
    ChildListLayout();
    graph->WindowShow();
  }
}

int32_t CUIMeaVibrationPhase::GraphLeastHeightGet() {
  CUIDiagramVibrationPhase* first = diagrams[0];
  if (!graph || !first || countInUse < 1) return 0;
  CCanvasScreen* canvas = first->CanvasGet();
  if (!canvas || canvas->ResourceOpen() < 1) return 0;
  const int32_t least = first->LeastHeightGet(canvas);
  canvas->ResourceClose();
  if (least < 1) return 0;
  int32_t toolbarHeight = 0;
  CUIWin* bar = graph->toolbarCount > 0 && graph->toolbars ? graph->toolbars[0] : nullptr;
  structContentSize size;
  if (bar && bar->ContentSizeGet(&size) > 0) toolbarHeight = size.height;
  // The graph's client edge: two pixels on each side.
  constexpr int32_t kEdges = 4;
  return toolbarHeight + countInUse * least + kEdges;
}

int32_t CUIMeaVibrationPhase::DiagramsDataLoad(int32_t redraw) {
  CMeasurements* s = SeriesGet();
  if (!s) return 0;
  s->ChannelSelectApply();
  const int32_t first = s->entries.EntryFind(0, kEntryValid | kEntrySelected);
  if (first < 0 || first >= s->count) return 0;
  // The first listed measurement read into the series' current slots gives the diagrams their channel
  // and its parameter. The current measurement goes back into the slots after it: the removal question
  // and the comment pane read them as the current one.
  const int32_t listedRead = s->MeaSelect(first);
  CRVXMea* listed = listedRead > 0 && s->kindCache ? s->kindCache->MeaGet(&s->mea, s->type.typeCode) : nullptr;
  const int32_t channel = s->ChannelSelectionGet(0);
  const int32_t parameter = listed ? listed->ParamIndexByFlags(channel, kParamShown) : -1;
  CRVXMea* mea = MeaManagerCurrentGet(s);
  if (listedRead < 1) return 0;
  if (!listed || !mea) return -1;
  // The diagrams follow the current measurement's input mode.
  if (PhaseViewRebuildNeeded(countInUse, mea)) {
    PhaseInputBoundsSet(mea);
    DiagramsBuild(PhaseLayoutOf(mea).count);
    if (ResultsTableGet()) ResultsTableGet()->RectInvalidate(nullptr, 0);
  }
  for (int32_t i = 0; i < countInUse; ++i) {
    CUIDiagramVibrationPhase* d = diagrams[i];
    if (!d) continue;
    // Until the diagram draws and chooses its own (the phase, or input A or B of two).
    d->channel = channel;
    d->parameter = parameter;
    d->PointsStale();
    if (!redraw) continue;
    if (d->Y().valueMap) {
      d->Y().valueMap->offset = 0.0;
      d->Y().valueMap->end = 0.0;
    }
    d->StateSet(kRedrawAll);
    d->RectInvalidate(nullptr, 0);
  }
  return 1;
}
