/*
 * Builds and runs the view that shows one spectrum per channel with its trend beside it. The
 * constructor makes and links the diagrams and hands them to the graph; afterwards the data
 * exchange, the frame's reloads and the moves in the results list all end in SpectraLoad, followed
 * by the trends. The diagrams point to the view's own line lists, which are read from the series
 * before the spectra are loaded and written back when the exchange runs the other way. One array
 * of visibility marks in the graph decides which diagrams are shown and counted.
 */
#include "views/fft/fftmea.h"

#include <new>

#include "domain/series/measseries.h"
#include "foundation/texts/texttable.h"
#include "views/diagram/meadiagrammenu.h"

int32_t FftChannelCountGet(uint16_t deviceKind) {
  return deviceKind == 'O' || deviceKind == 'M' ? 2 : 1;
}

CUIMeaFourierTransform::CUIMeaFourierTransform(const structMeaViewContext& viewContext, CWin* parentWin,
                                               uint32_t capability)
    : CUIMea(viewContext, parentWin) {
  CaptionSet(AppText(eTextMeaTypeFFT));
  // The spectrum's layout does not depend on the results-list-only flag (the series sets it for a type
  // of one measurement, whose spectrum is still to be seen).
  layoutFlagsIgnored = kViewResultsOnly;
  CMeasurements* s = SeriesGet();
  // Without a series the view stays without graph and diagrams, so the other methods test for
  // both.
  if (!s) return;
  // Only the flags in kFftViewFlagsKept survive from what the series held; the capability word
  // supplies the rest.
  s->flags = (s->flags & kFftViewFlagsKept) | (capability ? capability : kFftViewCapability);
  // The current record is read first because its device kind decides how many channels are built.
  s->CurrentMeaRead();
  channelCount = FftChannelCountGet(s->mea.deviceKind);
  CRVXMain* root = context.root;
  // Interleaved per channel: spectrum 0, trend 0, spectrum 1, trend 1.
  CUIWin* diagrams[4] = {};
  for (int32_t c = 0; c < channelCount; ++c) {
    spectra[c] = new (std::nothrow) CUIDiagramFourierTransform(root, s, nullptr, c, &lines);
    trends[c] = new (std::nothrow) CUIScalarFourierTransform(root, s, nullptr, c);
    // The pair is linked only when both were made. The trend also takes over the spectrum's y.list
    // here.
    if (spectra[c] && trends[c]) {
      spectra[c]->trend = trends[c];
      trends[c]->spectrum = spectra[c];
      trends[c]->y.list = spectra[c]->y.list;
    }
    diagrams[2 * c] = spectra[c];
    diagrams[2 * c + 1] = trends[c];
  }
  if (spectra[0] && spectra[1]) {
    spectra[0]->partner = spectra[1];
    spectra[1]->partner = spectra[0];
  }
  if (trends[0] && trends[1]) {
    trends[0]->partner = trends[1];
    trends[1]->partner = trends[0];
  }
  CUIMeaResultsGraph::structContent content;
  MeaGraphDefaultsSet(content);
  content.diagrams = diagrams;
  content.diagramCount = 2 * channelCount;
  content.columns = 2;
  status = new (std::nothrow) CUIStatus(nullptr);
  content.extra = status;
  StatusUpdate();
  GraphMake(content);
  TrendLayoutApply();
}

int32_t CUIMeaFourierTransform::WindowShow() {
  const int32_t r = CUIMea::WindowShow();
  // The constructor's call could only set columns and marks; once the graph has its window, this
  // one also shows and hides the diagrams' windows.
  TrendLayoutApply();
  return r;
}

int32_t CUIMeaFourierTransform::DiagramCountGet() {
  int32_t n = 0;
  while (DiagramGet(n)) ++n;
  return n;
}

CUIWin* CUIMeaFourierTransform::DiagramGet(int32_t n) {
  if (!graph || n < 0) return nullptr;
  for (int32_t i = 0; i < graph->diagramCount; ++i) {
    if (graph->visible && !graph->visible[i]) continue;
    // n counts down over the visible diagrams only: with the marks 1, 0, 1, 0 and n = 1, slot 0
    // brings n to 0, slot 1 is skipped and slot 2 is returned.
    if (n-- == 0) return graph->DiagramGet(i);
  }
  return nullptr;
}

int32_t CUIMeaFourierTransform::TrendLayoutApply() {
  CMeasurements* s = SeriesGet();
  if (!s || !graph || graph->diagramCount < 1) return 0;
  const bool shown = (s->flags & kFftTrendShown) != 0;
  graph->columns = shown ? 2 : 1;
  if (!graph->visible) {
    graph->visible.reset(new (std::nothrow) int32_t[graph->diagramCount]);
    if (!graph->visible) return 0;
    // A new array starts with everything visible. Later only the odd slots, the trends, are
    // changed, so the spectra keep their 1.
    for (int32_t i = 0; i < graph->diagramCount; ++i) graph->visible[i] = 1;
  }
  for (int32_t c = 0; c < 2; ++c) {
    // With one channel the graph has two diagrams, and slot 3 of the second pass would lie beyond
    // the array.
    if (2 * c + 1 < graph->diagramCount) graph->visible[2 * c + 1] = shown ? 1 : 0;
    if (trends[c]) trends[c]->Reload(1);
  }
  if (graph->OSWindowHas()) {
    // The boxes anew, then every diagram shown in its box (which moves its window) or hidden.
    graph->ChildListLayout();
    for (int32_t i = 0; i < graph->diagramCount; ++i) {
      CUIWin* d = graph->diagrams ? graph->diagrams[i] : nullptr;
      if (!d || !d->OSWindowHas()) continue;
      if (graph->visible[i]) {
        d->WindowShow();
        d->RectInvalidate(nullptr, 0);
      } else {
        d->WindowHide();
      }
    }
  }
  DiagramMenuStateUpdate();
  return 1;
}

CUIMeaFourierTransform::~CUIMeaFourierTransform() {
  // The spectrum objects of the series' cache give the lists back: they outlive the view.
  CMeasurements* s = SeriesGet();
  for (CUIDiagramFourierTransform* d : spectra) {
    // The generation is compared before the pointer is followed: once the cache has moved on, mea
    // may point to an object that no longer exists.
    if (d && d->mea && s && d->loadedGeneration == s->kindCacheGeneration) d->mea->LinesReturn();
  }
}

int32_t CUIMeaFourierTransform::MeaDataExchange(int32_t direction) {
  CMeasurements* series = SeriesGet();
  // The frame's exchange goes first in both directions, and the lists are touched only if it
  // succeeded. A failed write of the lists replaces the frame's result.
  const int32_t r = CUIMea::MeaDataExchange(direction);
  if (r < 1 || !series) return r;
  if (direction == eExchangeToSeries) {
    const int32_t written = lines.ToSeries(series);
    return written < 1 ? written : r;
  }
  // Lists whose stored forms could not be made stay empty; the view shows the spectrum without them.
  (void)lines.FromSeries(series);
  // The lists must be filled before this load, which lends them to the spectrum objects.
  DiagramsDataLoad(0);
  StatusUpdate();
  return r;
}

int32_t CUIMeaFourierTransform::StatusUpdate() {
  CMeasurements* s = SeriesGet();
  if (!s || !status) return 0;
  status->text.TextSet("");
  s->DateTitleText(status->text);
  s->ValueTitleText(status->text, s->type.name.text);
  status->RectInvalidate(nullptr, 0);
  return 1;
}

int32_t CUIMeaFourierTransform::SpectraLoad() {
  CUIDiagramFourierTransform* first = spectra[0];
  if (!first) return 0;
  const int32_t loaded = first->ShownLoad(first->shownCurrent);
  // The other channel's diagram shows the same record: it takes the spectrum loaded.
  CUIDiagramFourierTransform* second = spectra[1];
  // Sharing needs a successful first load, the same shownCurrent in both diagrams and a
  // SpectrumShare that accepts; otherwise the second diagram loads for itself.
  if (second && !(loaded && second->shownCurrent == first->shownCurrent && second->SpectrumShare(*first)))
    second->ShownLoad(second->shownCurrent);
  return loaded;
}

int32_t CUIMeaFourierTransform::DiagramsDataLoad(int32_t mode) {
  if (!spectra[0]) return -1;
  for (CUIDiagramFourierTransform* d : spectra) {
    if (!d) continue;
    // Both diagrams forget their spectrum before either loads, so neither keeps a pointer from the
    // earlier state.
    d->loadedEntry = -1;  // the series may hold new spectrum objects
    d->mea = nullptr;
    if (mode != 0) d->scaleReset = 1;
    d->RectInvalidate(nullptr, 0);
  }
  SpectraLoad();
  for (CUIScalarFourierTransform* t : trends) {
    if (!t) continue;
    t->Reload(1);
    t->RectInvalidate(nullptr, 0);
  }
  return 1;
}

int32_t CUIMeaFourierTransform::ResultsSelectionChanged(int32_t code) {
  const int32_t r = CUIMea::ResultsSelectionChanged(code);
  if (code == eResultsCurrentMoved || code == eResultsChecksChanged) {
    // The frame reloaded the diagrams (DiagramsDataLoad) but at a move of the current result in
    // multiple selection: the spectra are loaded anew here then.
    CMeasurements* s = SeriesGet();
    if (code == eResultsCurrentMoved && (!s || (s->flags & kViewMultiple))) {
      for (CUIDiagramFourierTransform* d : spectra) {
        if (!d) continue;
        d->loadedEntry = -1;
        d->mea = nullptr;
        d->scaleReset = 1;
        d->RectInvalidate(nullptr, 0);
      }
      SpectraLoad();
    }
    for (CUIScalarFourierTransform* t : trends) {
      if (!t) continue;
      // A change of the check marks passes 1 to the trend, a mere move of the current result 0.
      t->Reload(code == eResultsChecksChanged ? 1 : 0);
      t->RectInvalidate(nullptr, 0);
    }
    StatusUpdate();
  }
  return r;
}

void CUIMeaFourierTransform::DiagramMenuStateUpdate() {
  CUIMea::DiagramMenuStateUpdate();
  CMeasurements* s = SeriesGet();
  auto* bar = graph && graph->toolbars && graph->toolbarCount > 0
                  ? dynamic_cast<CUIWinToolbar*>(graph->toolbars[0])
                  : nullptr;
  if (!s || !bar || !bar->OSWindowHas()) return;
  const auto enable = [bar](int32_t command, bool on) {
    if (on) {
      // Commands count from 1 and the bar's buttons from 0, hence the subtraction.
      bar->ButtonEnable(command - 1);
    } else {
      bar->ButtonDisable(command - 1);
    }
  };
  enable(eDiagramScalarGraph, (s->flags & kViewMultiple) != 0);
  // The line panes and their lines belong to a type under a Point only.
  const bool lines = spectra[0] && spectra[0]->lines;
  // The loop relies on the commands from eDiagramAlarmProperties to eDiagramMasks having
  // consecutive values.
  for (int32_t command = eDiagramAlarmProperties; command <= eDiagramMasks; ++command) enable(command, lines);
  for (int32_t command : {eDiagramViewFitX, eDiagramViewExpandX, eDiagramViewContractX})
    enable(command, (s->flags & kFftTrendShown) != 0);
}

int32_t CUIMeaFourierTransform::ColumnWidthGet(int32_t column, int32_t unit, const structAxis& axis) {
  int32_t tenths = -1;
  if ((column >= 3 && column <= 6) || column == 8) tenths = 210;
  if (column == 7) tenths = 300;
  // The -1 leaves the width of this column to the table.
  if (tenths < 0) return -1;
  return CUIUnit::ValueConvert(unit, eUnitTenthMm, tenths, axis.size, axis.dpi);
}

int32_t CUIMeaFourierTransform::DiagramsStaggered() {
  return spectra[0] && spectra[0]->Chart().StyleHas(eChart3D) ? 1 : 0;
}

CUIMeaFreeVibration::CUIMeaFreeVibration(const structMeaViewContext& viewContext, CWin* parentWin)
    : CUIMeaFourierTransform(viewContext, parentWin, kFreeVibrationViewCapability) {
  // The base constructor has already set the FFT caption, so this one has to come after it.
  CaptionSet(AppText(eTextMeaTypeFreeVibration));
}
