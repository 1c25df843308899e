/*
 * Draws the amplitude and phase of a coasting measurement over its speed, in up to four diagrams
 * that share one harmonic. The view derives the layout from the enabled inputs, then gives each
 * diagram its mode, its measurement and its points, in that order, because the ranges depend on
 * both mode and measurement. The amplitude ranges are matched last, as they start from the range
 * index each diagram has found for itself. A harmonic button goes from a diagram to the view,
 * which reloads all diagrams.
 */
#include "views/signals/coasting.h"

#include <cmath>
#include <new>

#include "domain/kinds/measurement.h"
#include "domain/series/measseries.h"
#include "foundation/texts/texttable.h"
#include "toolkit/controls/stddialogs.h"
#include "toolkit/window/input.h"
#include "views/common/rangelists.h"
#include "views/diagram/meadiagrammenu.h"

namespace {

constexpr uint32_t kCoastingFlagsKept = 0xB2006819;
constexpr uint32_t kCoastingFlagsSet = 0x12000800;
constexpr double kTolerance = 1e-300;
constexpr double kSecondsPerMinute = 60.0;
constexpr int32_t kXReadoutDecimals = 2;
constexpr int32_t kYLabelDepth = 77;
constexpr int32_t kAmplitudeDecimals = 3;

// The speeds of the points read, from the lower speed up.
class CRunSpeeds : public CXSequence {
 public:
  // Keeps only a reference, so it must not outlive the diagram; PointsBetween uses one on its
  // stack.
  explicit CRunSpeeds(const CUIDiagramCoasting& d) : m_d(d) {}
  int32_t XCountGet() override { return m_d.pointsRead > 0 ? m_d.pointsRead : 0; }
  // There is no bounds check: the index has to lie below XCountGet.
  int32_t XGet(int32_t i, double* x) override {
    *x = m_d.xs[static_cast<size_t>(i)];
    return 1;
  }

 private:
  const CUIDiagramCoasting& m_d;
};

}  // namespace

// --- The diagram ---

CUIDiagramCoasting::CUIDiagramCoasting(CUIMeaCoasting* viewIn, CRVXMain* rootIn, CMeasurements* seriesIn,
                                       int32_t inputIn, int32_t harmonicIn, int32_t componentIn)
    : CUIMeaDiagramSignal(rootIn, seriesIn, 0, kYLabelDepth, kXReadoutDecimals),
      view(viewIn),
      input(inputIn),
      harmonic(harmonicIn),
      component(componentIn) {
  readoutFlags |= kReadoutDelta;
  // Starts without range slots; DiagramsDataLoad passes the number the layout asks for.
  ModeSet(inputIn, harmonicIn, componentIn, 0);
}

void CUIDiagramCoasting::ModeSet(int32_t inputIn, int32_t harmonicIn, int32_t componentIn, int32_t slots) {
  input = inputIn;
  harmonic = harmonicIn;
  component = componentIn;
  // Slots are loaded only when their number changes, so switching the harmonic under the same
  // layout does not reload them.
  if (slots != y.slotCount) YRangesLoad(slots);
  const bool phase = component == eCoastingPhase;
  y.list = phase ? g_ScaleRangesAngle : g_ScaleRanges1000;
  // Index 0 is the widest range and only a starting point: RangesSet has to follow to find the one
  // for the data.
  y.index = 0;
  if (Y().valueMap) Y().valueMap->mode = phase ? CUIAxisValue::eValueAngle : CUIAxisValue::eValueDecimal;
  // Angles go through the wrap-around segments, one by one.
  Chart().pointReduce = phase ? 0 : 1;
}

// Null both when nothing is held and when the held measurement is of another kind, so callers use
// it as their test for usable data.
CRVXMeaCoasting* CUIDiagramCoasting::CoastingGet() const {
  return dynamic_cast<CRVXMeaCoasting*>(held.kind);
}

int32_t CUIDiagramCoasting::MeasurementLoad(int32_t entry) {
  held.Load(series, entry);
  if (!CoastingGet()) held.Clear();
  return CoastingGet() ? 1 : 0;
}

int32_t CUIDiagramCoasting::RangesSet() {
  structCoastingRanges r;
  CRVXMeaCoasting* mea = CoastingGet();
  const int32_t got = CoastingRangesGet(mea, input, harmonic, component, &r);
  // Marked unreadable until every point is in, so that a failure halfway never passes off partly
  // filled xs and ys as points.
  pointsRead = kPointsUnreadable;
  if (got != eCoastingRangesDone) return got;
  ranges = r;
  xs.resize(static_cast<size_t>(r.count));
  ys.resize(static_cast<size_t>(r.count));
  for (int32_t i = 0; i < r.count; ++i) {
    const size_t k = static_cast<size_t>(i);
    if (mea->PointSpeedGet(i, &xs[k]) < 1 ||
        CoastingPointValueGet(mea, i, input, harmonic, component, &ys[k]) < 1)
      return eCoastingValueUnreadable;
  }
  pointsRead = r.count;
  XRangesFromZero(r.xMinimum, r.xMaximum, r.spacing);
  // The saved limits keep the measured extremes, while the data maximum is rounded up to the
  // list's record below: with index 2 in the amplitude list it becomes 200.
  y.savedMinimum = y.dataMinimum = r.yMinimum;
  y.savedMaximum = y.dataMaximum = r.yMaximum;
  if (y.list) {
    y.index = RangeListIndexFind(y.list, r.yMaximum);
    // An index on the closing null of the list leaves the measured maximum in place.
    if (const structScaleRange* record = y.list[y.index]) y.dataMaximum = record->maximum;
  }
  if (component == eCoastingAmplitude) {
    y.minimum = y.dataMinimum;
    y.maximum = y.dataMaximum;
    YRangeApply(0);
  } else {
    // The phase list has a single range, so the scale is set directly and no range slot is
    // involved.
    y.minimum = r.yMinimum;
    y.maximum = y.dataMaximum;
    Y().ValueScaleReset(y.minimum, y.maximum, 0.0);
  }
  return 1;
}

int32_t CUIDiagramCoasting::BackgroundDraw(CCanvas* canvas, const CIntRect* rectangle) {
  if (CUIMeaDiagramSignal::BackgroundDraw(canvas, rectangle) == 0 || !CoastingGet() || !series ||
      series->ShownCount() < 1)
    return 0;
  // A type without parameters uses quantity 0.
  const int32_t quantity =
      series->type.typeParams.used > 0 && series->type.typeParams.data ? series->type.typeParams.data[0] : 0;
  CStr title(128);
  CoastingYTitleBuild(title, input, component, harmonic,
                      static_cast<int32_t>(CoastingGet()->HarmonicOrderGet()), quantity);
  // Room is made before the in-place appends, which extend the titles left by the base class's
  // draw; that is why the base runs first.
  MeaTitleRoomMake(Y().title);
  MeaTitleRoomMake(X().title);
  if (!Y().title.TextIsBlank()) Y().title.TextAppendInPlace(" ");
  Y().title.TextAppendInPlace(title.text);
  CoastingXTitleAppend(X().title);
  return 1;
}

int32_t CUIDiagramCoasting::DiagramRefresh() {
  readoutDecimalsY = component == eCoastingAmplitude ? kAmplitudeDecimals : 0;
  // The read-out shows revolutions per minute; the cursor keeps its speed.
  const double speed = cursorPoint.x;
  // A speed of 25 per second reads as 1500. Without the restore after the base call, each refresh
  // would multiply the cursor's speed by 60 again.
  cursorPoint.x = speed * kSecondsPerMinute;
  const int32_t r = CUIMeaDiagramSignal::DiagramRefresh();
  cursorPoint.x = speed;
  return r;
}

void CUIDiagramCoasting::ValueTextGetX(int32_t index, CStr* out) {
  if (!out) return;
  const double speed = X().IndexValueGet(nullptr, index);
  CoastingSectionText(speed, X().valueMap ? X().valueMap->decimals : 0, *out);
}

int32_t CUIDiagramCoasting::ScaleCommandX(int32_t command) {
  const int32_t r = CUIMeaDiagramSignal::ScaleCommandX(command);
  if (r < 1) return 0;
  // Expanding or contracting can move the lower limit off zero; the limits are corrected in place
  // and the scale is shown again only if that was needed.
  if ((command == eScaleExpand || command == eScaleContract) &&
      CoastingXRangeFromZero(&x.minimum, &x.maximum))
    XScaleShow();
  return r;
}

int32_t CUIDiagramCoasting::ScaleCommandY(int32_t command) {
  if (component == eCoastingPhase) return kScaleNothingToStep;
  const int32_t r = CUIMeaDiagramSignal::ScaleCommandY(command);
  // Fitting picks a range for this diagram alone, so the view then carries it over to the other
  // amplitude diagrams.
  if (command == eScaleFit && view) view->AmplitudeRangesSync(this);
  return r;
}

int32_t CUIDiagramCoasting::MenuCommand(int32_t command, CUIMeaDiagramMenu* menu) {
  if (!view) return 0;
  if (command == 0) {
    // After every command the kind group shows the harmonic in use pressed.
    if (menu) {
      // Button indices count from zero, one below the command numbers.
      menu->ButtonPress(eDiagramKindFirst - 1, view->harmonic == eCoastingFirstHarmonic);
      menu->ButtonPress(eDiagramKindSecond - 1, view->harmonic == eCoastingNthHarmonic);
    }
    return 0;
  }
  if (command != eDiagramKindFirst && command != eDiagramKindSecond) return 0;
  view->HarmonicSet(command == eDiagramKindSecond ? eCoastingNthHarmonic : eCoastingFirstHarmonic);
  return 1;
}

// The group consists of the diagrams in use, so hidden ones take no part in group operations.
int32_t CUIDiagramCoasting::GroupCountGet() {
  return view ? view->countInUse : 0;
}

CUIMeaDiagram* CUIDiagramCoasting::GroupMemberGet(int32_t i) {
  return view ? view->DiagramGetCoasting(i) : nullptr;
}

int32_t CUIDiagramCoasting::PointCount() {
  // Tells apart no coasting measurement (-1) and one whose points could not be read (0).
  return CoastingGet() ? (pointsRead > 0 ? pointsRead : 0) : -1;
}

int32_t CUIDiagramCoasting::PointsBetween(double from, double to, int32_t toIncluded) {
  CRunSpeeds speeds(*this);
  // The speeds are handed out as stored, without sorting, so their direction goes along.
  return XCountBetween(speeds, from, to, toIncluded, kTolerance, ranges.ascending);
}

int32_t CUIDiagramCoasting::SegmentDraw(CCanvas* canvas, structSeries* record) {
  if (component == eCoastingPhase) return PhaseSegmentDraw(canvas, record);
  return CUIMeaDiagramSignal::SegmentDraw(canvas, record);
}

void CUIDiagramCoasting::SeriesPenSet(CCanvas* canvas, structSeries* record) {
  // The zero line comes first, so that the curve lies over it and the pen set by the base is the
  // one in effect afterwards.
  ZeroLineDraw(canvas);
  CUIMeaDiagramSignal::SeriesPenSet(canvas, record);
}

// --- The view ---

CUIMeaCoasting::CUIMeaCoasting(const structMeaViewContext& viewContext, CWin* parentWin)
    : CUIMeaSignal(viewContext, parentWin) {
  CaptionSet(AppText(eTextMeaTypeCoasting));
  // Without a series the view has no diagrams (nothing would own them).
  CMeasurements* s = SeriesGet();
  if (!s) return;
  CRVXMain* root = s->RootGet();
  // (A, phase), (A, amplitude), (B, phase), (B, amplitude) until the first load places them.
  const int32_t modes[4][2] = {
      {0, eCoastingPhase}, {0, eCoastingAmplitude}, {1, eCoastingPhase}, {1, eCoastingAmplitude}};
  for (int32_t i = 0; i < 4; ++i)
    diagrams[i] = new (std::nothrow) CUIDiagramCoasting(this, root, s, modes[i][0], harmonic, modes[i][1]);
  countInUse = 4;
  CUIWin* list[4] = {diagrams[0], diagrams[1], diagrams[2], diagrams[3]};
  GraphBuild(list, 4, kCoastingFlagsKept, kCoastingFlagsSet);
  DiagramsDataLoad(1);
}

CUIDiagramCoasting* CUIMeaCoasting::DiagramGetCoasting(int32_t n) const {
  return n >= 0 && n < countInUse ? diagrams[n] : nullptr;
}

// Returns 0 without a series and -1 when the current measurement cannot be loaded or is not a
// coasting one; in both cases the previous layout stays.
int32_t CUIMeaCoasting::DiagramsDataLoad(int32_t redraw) {
  CMeasurements* s = SeriesGet();
  if (!s) return 0;
  CMeaHeld current;
  if (current.Load(s, -1) < 1) return -1;
  CRVXMeaCoasting* mea = dynamic_cast<CRVXMeaCoasting*>(current.kind);
  if (!mea) return -1;
  layout = CoastingLayoutGet(mea->InputEnabledGet(0) ? 1 : 0, mea->InputEnabledGet(1) ? 1 : 0);
  countInUse = layout.count;
  selection = layout.selection;
  for (int32_t i = 0; i < layout.count; ++i) {
    const structCoastingLayout::structDiagram& d = layout.diagrams[i];
    if (diagrams[i]) diagrams[i]->ModeSet(d.input, harmonic, d.component, d.slots);
  }
  if (graph) {
    graph->diagramCount = countInUse;
    // Four diagrams make two columns and two make one; the lower bound keeps a count of 0 or 1
    // from giving no column.
    graph->columns = countInUse / 2 > 0 ? countInUse / 2 : 1;
  }
  // Runs over all four, not just those in use, because the surplus ones must be hidden when an
  // input drops out.
  for (int32_t i = 0; i < 4; ++i) {
    CUIDiagramCoasting* d = diagrams[i];
    if (!d) continue;
    if (i >= countInUse) {
      d->WindowHide();
      continue;
    }
    d->MeasurementLoad(-1);
    d->RangesSet();
    if (redraw) {
      d->RectInvalidate(nullptr, 0);
      d->WindowShow();
    }
  }
  if (redraw && graph) graph->ChildListLayout();
  // Has to follow the loop, since it reads the range indices set by RangesSet. Null means that no
  // diagram leads.
  AmplitudeRangesSync(nullptr);
  StatusUpdate(redraw);
  return 1;
}

// Brings the amplitude diagrams to matching ranges, led by the given diagram if there is one.
// Phase diagrams keep the index -1 and so stay out of it.
void CUIMeaCoasting::AmplitudeRangesSync(CUIDiagramCoasting* diagram) {
  int32_t indices[4] = {-1, -1, -1, -1};
  int32_t position = -1;
  for (int32_t i = 0; i < countInUse && i < 4; ++i) {
    CUIDiagramCoasting* d = diagrams[i];
    if (d && d->component == eCoastingAmplitude && d->y.list) indices[i] = d->y.index;
    if (d && d == diagram) position = i;
  }
  // A leading diagram that is not in use changes nothing.
  if (diagram && position < 0) return;
  // The new indices come back in the array and the result has one bit per diagram: 2 means that
  // only diagram 1 needs an update.
  const uint32_t changed = CoastingAmplitudeRangesSync(layout, indices, position);
  for (int32_t i = 0; i < countInUse && i < 4; ++i) {
    CUIDiagramCoasting* d = diagrams[i];
    if (!d || !(changed & (1u << i))) continue;
    // With a fixed legend the range is stored in the slot of the diagram's harmonic, provided that
    // slot exists; otherwise only the current index changes.
    if (d->LegendFixed() == 1 && d->harmonic >= 0 && d->harmonic < d->y.slotCount &&
        d->harmonic < kYRangeSlotsMax) {
      DiagramYSlotSet(d->y, d->harmonic, indices[i]);
      d->YRangeApply(d->harmonic);
    } else {
      d->y.index = indices[i];
      d->YScaleShow();
    }
    d->RectInvalidate(nullptr, 0);
  }
}

void CUIMeaCoasting::HarmonicSet(int32_t mode) {
  // Any value other than the nth harmonic falls back to the first.
  harmonic = mode == eCoastingNthHarmonic ? eCoastingNthHarmonic : eCoastingFirstHarmonic;
  DiagramsDataLoad(1);
}

int32_t CUIMeaCoasting::ColumnWidthGet(int32_t column, int32_t unit, const structAxis& axis) {
  return CoastingColumnWidthGet(column, unit, axis.size, axis.dpi);
}
