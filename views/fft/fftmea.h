// The spectrum views: CUIMeaFourierTransform shows a measurement type of code 8 (FFT) with one spectrum
// diagram per channel (fftdiagram.h); CUIMeaFreeVibration (code 15) is the same view with its own title
// and without the bearing, alarm/warning and mask groups of the toolbar.
//
// The view keeps the alarm/warning lines of the type, the mask lines of the point and the point's mask
// settings (CFftViewLines): read from the series when the view is shown, written back into the series
// when it is left, lent in between to every spectrum object its diagrams load, so that the series'
// reloads (a saved comment, saved properties, a removed measurement) and the change of the current
// result between device types keep what the user edited.
//
// Beside each spectrum the spectrum trend (ffttrend.h) of its channel, shown while the series display
// flag kFftTrendShown is set (the toolbar's scalar graph command in multiple selection): the graph then
// lays out two columns, spectrum and trend side by side per channel.
//
// A status line under the diagrams names the current measurement's date and time and its values.
//
// Ownership: the view owns its lists; the diagrams and the status line are the graph's children.
#pragma once

#include <cstdint>

#include "toolkit/controls/stddialogs.h"
#include "views/frame/mea.h"
#include "views/fft/fftdiagram.h"
#include "views/fft/ffttrend.h"
#include "views/fft/fftview.h"

// Capability words of the two views (the toolbar's buttons).
constexpr uint32_t kFftViewCapability = 0x42020F80;
constexpr uint32_t kFreeVibrationViewCapability = 0x42020E80;
// The series display flag of the spectrum trend.
constexpr uint32_t kFftTrendShown = 0x10;
// The series display flags a spectrum view keeps of those it finds.
constexpr uint32_t kFftViewFlagsKept = 0xA0006019;

// The channels of a spectrum view: 2 for the two-channel record kinds 'O' and 'M', else 1.
int32_t FftChannelCountGet(uint16_t deviceKind);

class CUIMeaFourierTransform : public CUIMea {
 public:
  // The view over the context under the measurements pane with the capability word (0: the FFT view's).
  CUIMeaFourierTransform(const structMeaViewContext& context, CWin* parentWin, uint32_t capability = 0);
  ~CUIMeaFourierTransform() override;

  // Direction 0 (to the series): the frame's exchange, then the lists and mask settings the user
  // changed; direction 1: the frame's, then the lists read once. The frame's result; 0 without series;
  // a kFftLinesWrite* step that failed.
  int32_t MeaDataExchange(int32_t direction) override;
  // Every diagram's spectrum loaded again (SpectraLoad: the series may hold new spectrum objects,
  // which borrow the view's lists); modes other than 0 also take the natural scales anew. 1; -1
  // without diagrams.
  int32_t DiagramsDataLoad(int32_t mode) override;
  // The shown spectrum loaded once for the channels' diagrams: the first loads it (its record, its
  // object, the lists lent), the second shares it. The first's ShownLoad result; 0 without diagrams.
  // The drawing loads no spectrum of its own after this in single selection.
  int32_t SpectraLoad();
  // The frame's, then the diagrams reload the current measurement and, on a change of the check marks,
  // take their natural scale again.
  int32_t ResultsSelectionChanged(int32_t code) override;
  int32_t DiagramsStaggered() override;
  // The frame's, then the trends shown or hidden as the series flag says (TrendLayoutApply).
  int32_t WindowShow() override;
  // The diagrams shown, in the graph's order (the trends only while they are shown): what the toolbar's
  // view commands and the printout take.
  int32_t DiagramCountGet() override;
  CUIWin* DiagramGet(int32_t n) override;
  // The frame's, then the toolbar's button 28 (the scalar graph) enabled in multiple selection only,
  // the line buttons 21-26 only for a type under a Point (the diagrams have the lists), and the view's
  // X buttons 36-38 while the spectrum trend is shown.
  void DiagramMenuStateUpdate() override;

  // The status line under the diagrams anew: the current measurement's date and time, then the type's
  // name and the values of the current result. 1; 0 without series or status line.
  int32_t StatusUpdate();
  // The graph's columns and visible diagrams from the series' kFftTrendShown: the spectra always, the
  // trends while it is set; the graph laid out again and redrawn. 1; 0 without graph or series.
  int32_t TrendLayoutApply();

  CFftViewLines lines;
  CUIDiagramFourierTransform* spectra[2] = {};  // the graph's children
  CUIScalarFourierTransform* trends[2] = {};    // the graph's children
  CUIStatus* status = nullptr;                  // the graph's child (its extra window)

 private:
  // The results table's value columns 3-6 and 8 are 21 mm wide, column 7 30 mm; the others the table's.
  int32_t ColumnWidthGet(int32_t column, int32_t unit, const structAxis& axis) override;
};

class CUIMeaFreeVibration : public CUIMeaFourierTransform {
 public:
  CUIMeaFreeVibration(const structMeaViewContext& context, CWin* parentWin);
};
