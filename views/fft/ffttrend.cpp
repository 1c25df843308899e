#include "views/fft/ffttrend.h"

#include <algorithm>
#include <cmath>

#include "domain/database/meatypes.h"
#include "domain/series/measseries.h"
#include "foundation/texts/texttable.h"
#include "screens/base/meaview.h"
#include "views/common/scalartrend.h"
#include "views/fft/fftdiagram.h"
#include "views/fft/fftview.h"

CUIScalarFourierTransform::CUIScalarFourierTransform(CRVXMain* rootIn, CMeasurements* seriesIn,
                                                     CWin* parentWin, int32_t channelIn)
    : CUIMeaDiagramScalar(rootIn, seriesIn, parentWin, 1), fftChannel(channelIn == 1 ? 1 : 0) {}

double CUIScalarFourierTransform::FrequencySet(double f) {
  if (f >= 0.0 && std::isfinite(f)) frequency = f;
  return frequency;
}

void CUIScalarFourierTransform::Reload(int32_t full) {
  reload = 1;
  if (full) fullReload = 1;
}

int32_t CUIScalarFourierTransform::DeltaOn() const {
  return spectrum && spectrum->cursorMode == eCursorDifference && std::isfinite(spectrum->bandA[1]) ? 1 : 0;
}

int32_t CUIScalarFourierTransform::KeyHeld() const {
  return CCommKeyboard::KeyStateGet(keyCode) == 1 ? 1 : 0;
}

void CUIScalarFourierTransform::TitleSuffixGet(CStr& out) {
  CUIMeaDiagram::TitleSuffixGet(out);
  if (DeltaOn()) out.TextAppend("(D)", 8);
}

int32_t CUIScalarFourierTransform::PointValueGet(int32_t entry, CRVXMea* kind, int32_t, double* value) {
  auto* mea = dynamic_cast<CRVXMeaFourierTransform*>(kind);
  if (!mea || !value || !series || !series->EntryIsShown(entry)) return 0;
  if (spectrum) spectrum->LinesLendTo(mea);
  const bool delta = DeltaOn() != 0;
  const double reference = delta ? spectrum->bandA[1] : 0.0;
  const double cursor = delta ? spectrum->cursorPoint.x : 0.0;
  return FftTrendValueGet(mea, fftChannel, frequency, reference, reference, cursor, value);
}

double CUIScalarFourierTransform::ValueMaximum() const {
  return pointY.empty() ? 0.0 : *std::max_element(pointY.begin(), pointY.end());
}

int32_t CUIScalarFourierTransform::PointValueAt(int32_t i, double* value, double* seconds) const {
  if (i < 0 || i >= static_cast<int32_t>(pointY.size())) return 0;
  if (value) *value = pointY[static_cast<size_t>(i)];
  if (seconds) *seconds = pointX[static_cast<size_t>(i)];
  return 1;
}

int32_t CUIScalarFourierTransform::BackgroundDraw(CCanvas* canvas, const CIntRect* rectangle) {
  if (!canvas || !root || !series) return 0;
  if (CUIMeaDiagram::BackgroundDraw(canvas, rectangle) == 0) return 0;
  LevelColoursLoad(canvas);
  if (!(series->flags & kViewMultiple)) {
    // In single selection the trend has no data.
    pointX.clear();
    pointY.clear();
    pointEntry.clear();
    return 0;
  }
  const bool renew = reload || !pointsLoaded || pointsSignature != PointsSignature();
  if (renew) {
    reload = 0;
    PointsLoad();
    // Reading the points moved the series' record: the spectrum reads its measurement again.
    if (spectrum) spectrum->loadedEntry = -1;
    // The cursor on the series' current measurement.
    const auto at = std::find(pointEntry.begin(), pointEntry.end(), series->CurrentIndexGet());
    if (at != pointEntry.end()) cursorPoint.index = static_cast<int32_t>(at - pointEntry.begin());
  }
  if (pointEntry.empty()) return 0;
  // The X axis over the points: from the first point's time (rounded down to the tick step) to the
  // last one's.
  const structDiagramX before = x;
  const double first = pointX.front(), last = *std::max_element(pointX.begin(), pointX.end());
  const CDateTime origin = OriginGet();
  const CDateTime end = TrendOriginMove(origin, static_cast<int32_t>(last));
  structTrendX tx;
  const double tick = TrendXSetup(origin, end, nullptr, x, &tx);
  if (tick > 0.0 && first > 0.0) {
    const double start = std::floor(first / tick) * tick;
    if (start < x.wholeMaximum) x.wholeMinimum = x.currentMinimum = x.minimum = start;
  }
  if (fullReload || !xShown) {
    fullReload = 0;
    x.level = 0;
    XScaleShow();
    xShown = 1;
  } else {
    x.minimum = before.minimum;
    x.maximum = before.maximum;
    x.level = before.level;
  }
  // The Y axis: the spectrum's scale, as the spectrum shows it; a band sum above its top raises the top
  // (a band sum may exceed every line). Without a spectrum scale from 0 to the largest value.
  if (renew || !(y.maximum > y.minimum)) {
    const double largest = ValueMaximum();
    const bool spectrumScale = spectrum && spectrum->y.maximum > spectrum->y.minimum &&
                               std::isfinite(spectrum->y.minimum) && std::isfinite(spectrum->y.maximum);
    if (spectrumScale && !(DeltaOn() && largest > spectrum->y.maximum)) {
      // The range record the spectrum shows (both take the same list), or its range.
      y.index = spectrum->y.index;
      y.dataMinimum = y.minimum = spectrum->y.minimum;
      y.dataMaximum = y.maximum = spectrum->y.maximum;
    } else {
      const double top = largest > 0.0 && std::isfinite(largest) ? largest : 1.0;
      y.dataMinimum = y.minimum = spectrumScale ? spectrum->y.minimum : 0.0;
      y.dataMaximum = y.maximum = top;
      if (y.list) DiagramYCommand(y, eScaleFit);
    }
    YScaleShow();
  }
  // The titles: the spectrum's Y title (without a spectrum the type's name); the measurement date.
  CStr text(128);
  if (spectrum) {
    spectrum->YTitleGet(text);
  } else {
    text.TextAppend(series->type.name.text ? series->type.name.text : "", 64);
  }
  if (Y().title.text && Y().title.text[0]) Y().title.TextAppend(" ", 16);
  Y().title.TextAppend(text.text ? text.text : "", 64);
  X().title.FormatAppendGrow(64, " %s - %s", AppText(eTextMeasurementDate),
                             MeaTypeName(series->type.typeCode));
  readoutDecimalsY = 3;
  alarm = warning = 0.0;
  return 1;
}

int32_t CUIScalarFourierTransform::OverlayDraw(CCanvas* canvas, const CIntRect* rectangle) {
  const int32_t r = CUIMeaDiagram::OverlayDraw(canvas, rectangle);
  if (series && spectrum) spectrum->ShownLoad(spectrum->shownCurrent);
  return r;
}
