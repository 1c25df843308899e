// The spectrum trend: beside each spectrum diagram of a spectrum view, how one spectral value develops
// over the checked measurements of a multiple selection. One point per shown measurement at its date and
// time: the amplitude of the line at the spectrum's cursor frequency, or, while the spectrum's delta
// cursor is set, the band sum between the delta reference and the cursor (the title then ends in
// "(D)"). It is the scalar trend (meadiagramscalar.h) with its points taken from the partner spectrum
// (FftTrendValueGet, fftview.h); in single selection it shows no points. The spectrum sets the trended
// frequency and asks for a reload whenever its cursor or its delta cursor moves; until it has set a
// frequency the trend shows no points.
//
// The trend reads against the spectrum: its Y scale is set to the spectrum's (the range in effect there,
// zoomed or not) whenever its points are read again, and its Y title is the spectrum's title. Band sums
// can lie above every line of the spectrum: then the top is raised to the largest one, so that no point
// is drawn outside the diagram. Space goes to the trend's own handling (the evaluation of a point)
// while its key, Left Ctrl, is held: the spectrum then leaves Space alone.
//
// Ownership: the spectrum, the series and the spectrum objects are not the trend's; its point arrays
// are. Results: above 0 success, 0 nothing done, negative the failed step.
#pragma once

#include <cstdint>

#include "toolkit/window/input.h"
#include "views/diagram/meadiagramscalar.h"

class CUIDiagramFourierTransform;

class CUIScalarFourierTransform : public CUIMeaDiagramScalar {
 public:
  // The trend of channel 0 or 1 of the spectra of the series.
  CUIScalarFourierTransform(CRVXMain* root, CMeasurements* series, CWin* parent, int32_t channel);

  // Stores f when it is 0 or above (finite); returns the stored frequency (-1 before the first): a
  // negative argument only reads it.
  double FrequencySet(double f);
  // The points are read again at the next drawing; with full the X axis returns to its natural scale.
  void Reload(int32_t full);
  // 1 while the partner spectrum's delta cursor is set (the points are band sums).
  int32_t DeltaOn() const;
  // 1 while the trend's key (keyCode) is held down.
  int32_t KeyHeld() const;

  // " <A>"-style suffix of the base, then "(D)" while the points are band sums.
  void TitleSuffixGet(CStr& out) override;
  // The data set-up: in multiple selection the points read again when asked (or when the series
  // changed), the X axis over the points' dates; with the points read again the Y axis set to the
  // spectrum's Y scale (band sums above it raise the top to the largest, fitted to the range list),
  // without a spectrum scale from 0 to the largest value; the spectrum's Y title. 0 in single
  // selection, without points or series.
  int32_t BackgroundDraw(CCanvas* canvas, const CIntRect* rectangle) override;
  // The base's overlay; then the spectrum takes the series' current measurement again (reading the
  // points moved the series' record).
  int32_t OverlayDraw(CCanvas* canvas, const CIntRect* rectangle) override;
  // The value of a checked entry's spectrum (kind) on the trend's channel, the spectrum's lines and
  // masks lent to it; an unchecked entry gives no point.
  int32_t PointValueGet(int32_t entry, CRVXMea* kind, int32_t row, double* value) override;

  // The largest value of the points loaded (0 without points).
  double ValueMaximum() const;
  // Point i's value and its seconds from the series' trend origin: 1; 0 outside the points.
  int32_t PointValueAt(int32_t i, double* value, double* seconds) const;

  CUIDiagramFourierTransform* spectrum = nullptr;  // the partner spectrum of the channel; not owned
  int32_t reload = 1;                              // read the points at the next drawing
  int32_t fullReload = 1;                          // also the X axis to its natural scale
  double frequency = -1.0;                         // the trended frequency; -1: not yet set
  int32_t fftChannel = 0;
  int32_t keyCode = eKeyCtrlLeft;  // the key that gives Space to the trend
};
