/*
 * Builds the spectrum view of a measurement series, and the free vibration view derived from it.
 * The constructor reads the current measurement to learn the channel count, makes one diagram per
 * channel over a shared set of line lists, and hands the diagrams with a status window to the
 * results graph. When the series or the selection changes, each diagram drops its loaded entry and
 * then either loads at once or is marked for a scale reset.
 */
#include "views/fftmea.h"

#include <new>

#include "domain/series/measseries.h"
#include "foundation/texts/texttable.h"
#include "screens/mainwindow.h"
#include "screens/measurements.h"
#include "views/meadiagrammenu.h"

int32_t FftChannelCountGet(uint16_t deviceKind) {
  return deviceKind == 'O' || deviceKind == 'M' ? 2 : 1;
}

CUIMeaFourierTransform::CUIMeaFourierTransform(CWin* parentWin, uint32_t capability) : CUIMea(parentWin) {
  CaptionSet(CLocalityRVX::TextGetUnchecked(eTextMeaTypeFFT));
  CMeasurements* s = SeriesGet();
  if (!s) return;
  // Bits in kFftViewFlagsKept survive from the series; the others come from the capability passed
  // in, or from kFftViewCapability when that is 0.
  s->flags = (s->flags & kFftViewFlagsKept) | (capability ? capability : kFftViewCapability);
  // Must come before the channel count, which depends on the device kind of the measurement read
  // here.
  s->CurrentMeaRead();
  channelCount = FftChannelCountGet(s->mea.deviceKind);
  CRVXMain* root = pane && pane->application ? pane->application->root : nullptr;
  CUIWin* diagrams[2] = {};
  for (int32_t c = 0; c < channelCount; ++c) {
    spectra[c] = new (std::nothrow) CUIDiagramFourierTransform(root, s, nullptr, c, &lines);
    diagrams[c] = spectra[c];
  }
  // Linked both ways or not at all: with one channel, or after a failed allocation, neither
  // diagram gets a partner.
  if (spectra[0] && spectra[1]) {
    spectra[0]->partner = spectra[1];
    spectra[1]->partner = spectra[0];
  }
  CUIMeaResultsGraph::structContent content;
  content.diagrams = diagrams;
  content.diagramCount = channelCount;
  content.columns = 1;
  status = new (std::nothrow) CUIStatus(nullptr);
  content.extra = status;
  StatusUpdate();
  graph = new (std::nothrow) CUIMeaResultsGraph(&content, s->flags, this);
}

CUIMeaFourierTransform::~CUIMeaFourierTransform() {
  // The spectrum objects of the series' cache give the lists back: they outlive the view.
  CMeasurements* s = SeriesGet();
  for (CUIDiagramFourierTransform* d : spectra) {
    // The generations must match before mea is followed: after the series has renewed its cache,
    // the pointer may name an object that is gone.
    if (d && d->mea && s && d->loadedGeneration == s->kindCacheGeneration) d->mea->LinesReturn();
  }
}

int32_t CUIMeaFourierTransform::MeaDataExchange(CMeasurements* series, int32_t direction) {
  const int32_t r = CUIMea::MeaDataExchange(series, direction);
  if (r < 1 || !series) return r;
  if (direction == eExchangeToSeries) {
    // A failed write of the lists replaces the base's success as the result.
    const int32_t written = lines.ToSeries(series);
    return written < 1 ? written : r;
  }
  // The lists come first, because the diagrams hold a pointer to this same object and load right
  // after.
  lines.FromSeries(series);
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

int32_t CUIMeaFourierTransform::DiagramsDataLoad(int32_t mode) {
  if (!spectra[0]) return -1;
  for (CUIDiagramFourierTransform* d : spectra) {
    if (!d) continue;
    d->loadedEntry = -1;  // the series may hold new spectrum objects
    d->mea = nullptr;
    // Mode 0 loads the shown entry now; another mode only requests a new scale and leaves the
    // entry marked as not loaded.
    if (mode == 0) {
      d->ShownLoad(d->shownCurrent);
    } else {
      d->scaleReset = 1;
    }
    d->RectInvalidate(nullptr, 0);
  }
  return 1;
}

int32_t CUIMeaFourierTransform::ResultsSelectionChanged(int32_t code) {
  const int32_t r = CUIMea::ResultsSelectionChanged(code);
  // The base loads nothing when the current entry moves under kViewMultiple, so the spectra are
  // reset here for that case too.
  if (code == eResultsCurrentMoved || code == eResultsChecksChanged) {
    for (CUIDiagramFourierTransform* d : spectra) {
      if (!d) continue;
      d->loadedEntry = -1;
      d->mea = nullptr;
      d->scaleReset = 1;
      d->RectInvalidate(nullptr, 0);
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
      bar->ButtonEnable(command - 1);
    } else {
      bar->ButtonDisable(command - 1);
    }
  };
  enable(eDiagramScalarGraph, (s->flags & kViewMultiple) != 0);
  for (int32_t command : {eDiagramViewFitX, eDiagramViewExpandX, eDiagramViewContractX})
    enable(command, (s->flags & kFftTrendShown) != 0);
}

int32_t CUIMeaFourierTransform::ColumnWidthGet(int32_t column, int32_t unit, const structAxis& axis) {
  int32_t tenths = -1;
  // Widths are in tenths of a millimetre: 210 is 21 mm, 300 is 30 mm. Other columns return -1, as
  // in the base.
  if ((column >= 3 && column <= 6) || column == 8) tenths = 210;
  if (column == 7) tenths = 300;
  if (tenths < 0) return -1;
  return CUIUnit::ValueConvert(unit, eUnitTenthMm, tenths, axis.size, axis.dpi);
}

int32_t CUIMeaFourierTransform::DiagramsStaggered() {
  return spectra[0] && spectra[0]->Chart().StyleHas(eChart3D) ? 1 : 0;
}

CUIMeaFreeVibration::CUIMeaFreeVibration(CWin* parentWin)
    : CUIMeaFourierTransform(parentWin, kFreeVibrationViewCapability) {
  CaptionSet(CLocalityRVX::TextGetUnchecked(eTextMeaTypeFreeVibration));
}
