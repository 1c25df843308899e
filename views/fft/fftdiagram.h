// The spectrum diagram: one channel of a spectrum measurement (FFT and free vibration), amplitude over
// frequency with one point per line. Over the spectrum it draws the mask bands of the point along the
// frequency axis, the alarm/warning lines of the type as peak marks at their levels, the harmonic,
// subharmonic and base markers of a base frequency and the fault-frequency markers of the point's
// bearing. Its cursor stays on a frequency; Space switches the delta cursor, whose read-out gives the
// frequency difference ("Diff f:") and the band sum ("Sum:") between the reference and the cursor. In
// multiple selection it draws the shown measurements of the series, staggered in 3-D mode.
//
// Its settings are the 80-byte FFT settings block of the measurement type (fftrules.h): read at
// construction whatever the level the type hangs under, and put by SettingsWrite into the series' copy of
// the type after every change the user makes (a toolbar command, the delta cursor, a line pane's edit, the
// bearing markers). The diagram writes no file: the measurements pane's save of the view (the series'
// SelectionSave) writes the changed block into the type's record when the view goes. The line lists and the mask settings are the view's (CFftViewLines, fftview.h), lent to every spectrum object
// the diagram loads.
//
// Ownership: the diagram owns its bearing markers record with its table and its local-maxima window; never
// the lists, the series or the spectrum objects (those of the series' kind cache). Results: above 0 success,
// 0 nothing done, negative the failed step.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "views/diagram/meadiagram.h"
#include "views/fft/bearingmarkers.h"
#include "views/fft/fftrules.h"
#include "views/fft/fftview.h"

class CUILocalMaximum;
class CUIFFTAlarmWarning;
class CUIFFTMask;
class CUIBearingsMarkersPane;
class CUIScalarFourierTransform;

class CUIDiagramFourierTransform : public CUIMeaDiagram {
 public:
  // The diagram of channel 0 or 1 under parent for the series; lines: the view's lists (may be null:
  // no lines and no masks are drawn or edited). The lists are taken only for a type that hangs under a
  // Point: elsewhere the diagram has no line panes and draws no lines and no masks (lines stays null).
  CUIDiagramFourierTransform(CRVXMain* root, CMeasurements* series, CWin* parent, int32_t channel,
                             CFftViewLines* lines);
  ~CUIDiagramFourierTransform() override;

  // Clears the series' multiple selection (a spectrum opens on its current measurement alone), then
  // the base's creation.
  int32_t WindowCreate() override;

  // --- Drawing ---
  // The base's painting, then the read-out box: its title (ReadoutBoxTitleGet) and its width
  // (ReadoutBoxWidthGet), placed again at the diagram's top right when it no longer stands there. The
  // base's result.
  int32_t WindowDraw(CCanvas* canvas) override;
  // The base's (on the screen with the read-out strip made as high as the read-out box standing in
  // it), then the settings' defaults, the shown measurements, the natural scale on the first drawing (or
  // after a reset) and the titles. 0 without a spectrum.
  int32_t BackgroundDraw(CCanvas* canvas, const CIntRect* rectangle) override;
  // Counts of the drawing cleared. 1.
  int32_t ContentPrepare(CCanvas* canvas, const CIntRect* rectangle) override;
  // The axis' step fit, then the frequency axis from 0 with a step of at least 0.01 Hz
  // (SpectrumAxisStepRaise).
  void StepFitX(int32_t length, int32_t spacing) override;
  // Over the axes and the spectrum the markers, the mask bars and the alarm/warning marks; the cursor on the
  // line nearest to the cursor frequency; then the base. 1.
  int32_t OverlayDraw(CCanvas* canvas, const CIntRect* rectangle) override;
  // The base's refresh, the cursor frequency upkeep and the delta read-out (frequency difference and
  // band sum). 1.
  int32_t DiagramRefresh() override;
  // In the delta reading on a line: the frequency difference from the reference and the band sum;
  // otherwise the base's values.
  void ReadoutDeltaGet(double values[2]) override;
  // Space switches the delta cursor (consumed), unless the key of the channel's trend is held (Left
  // Ctrl, CUIScalarFourierTransform::KeyHeld): then Space, like every other key, goes to the base.
  int32_t KeyboardProcess() override;
  // The spectrum's commands of the diagram toolbar.
  int32_t MenuCommand(int32_t command, CUIMeaDiagramMenu* menu) override;

  // --- The chart's data: the lines of the loaded spectrum ---
  void SeriesBegin(CCanvas* canvas, int32_t series) override;
  void SeriesEnd(CCanvas* canvas, structSeries* record) override;
  int32_t ColumnPointCount(int32_t column) override;
  int32_t PointCount() override;
  int32_t PointsBefore(int32_t column) override;
  int32_t PointsFrom(int32_t column) override;
  int32_t PointGet(const structPointIndex& which, structPoint* out, CCanvas* canvas) override;
  // The pixels of a run of lines in one pass, as PointGet places them (while the chart draws a series,
  // from the lines' values kept for it).
  int32_t PointsPixelsGet(int32_t first, int32_t count, int32_t series, CIntPoint* out,
                          CCanvas* canvas) override;

  // --- Operations ---
  // Loads series entry i (its record into the series' current measurement, the lists lent) with its
  // local maxima: 1; 0 when it is not a spectrum (the diagram then has no spectrum).
  int32_t MeasurementLoad(int32_t entry);
  // Takes the spectrum another diagram of the same series loaded (the other channel of the view's
  // record): no record is read and no list lent again. 1; 0 when it has none of the series' cache.
  int32_t SpectrumShare(const CUIDiagramFourierTransform& loaded);
  // Lends the view's lists and the mask settings in effect to a spectrum object. 1; 0 without lists or
  // object.
  int32_t LinesLendTo(CRVXMeaFourierTransform* other) const;
  // Tells the trend (in multiple selection) the cursor frequency and the delta cursor when either
  // changed since it was told last: the trend reads its points again. 1 told; 0 nothing to tell.
  int32_t TrendNotify();
  // The shown measurement at shown position s (0 in single selection: the current one): 1 loaded; 0.
  int32_t ShownLoad(int32_t s);
  // The spectrum object when it still belongs to the series' cache, else the current shown measurement
  // loaded again (a reload of the series deletes the objects), with its local maxima up to date (found
  // again when its lines changed since): null without one.
  CRVXMeaFourierTransform* MeaCurrentGet();
  // The natural scale of the shown spectra (SpectrumScaleNaturalGet); with apply the axes take it.
  // 1; 0 when no shown spectrum has a grid.
  int32_t ScaleNaturalCalc(int32_t apply);
  // The delta cursor on (the reference at the cursor frequency, captions "Diff f:" and "Sum:") or off.
  // 1 when switched on, 0 when switched off.
  int32_t DeltaCursorToggle(CCanvas* canvas);
  // Adds or removes an alarm/warning line (alarm 1) or a mask line (alarm 0) at the cursor line: an
  // enumFftLineToggle result. The alarm line's levels are the line's amplitude times the factors.
  int32_t LineToggleAtCursor(int32_t alarm);
  // The settings into the type's FFT block (grown to 80 bytes). 1; 0 without series; -1 no memory (said:
  // the change stands on the screen only).
  [[nodiscard]] int32_t SettingsWrite();
  // The settings in effect for the line panes: factors, widths, their default marks, the cursor
  // frequency and the decimals.
  structFftPaneValues PaneValuesGet();
  // Shows the local-maxima window (made on the first call) with the spectrum shown. 1; 0 when it could
  // not be made.
  int32_t LocalMaximumShow();
  // The read-out box's title: the Y axis' title, led by the channel ("Channel A - ", "Channel B - ")
  // when the spectrum has two.
  void ReadoutBoxTitleGet(CStr& out) const;
  // The read-out box's greatest width: a quarter of the read-out strip, at least
  // kReadoutBoxWidthLeast pixels.
  static constexpr int32_t kReadoutBoxWidthLeast = 120;
  int32_t ReadoutBoxWidthGet() const;
  // The X title ("Channel A " / "Channel B " only with two channels, then "Frequency [Hz]").
  void XTitleAppend(CStr& title) const;
  // The Y title behind the legend into out (emptied first): the type's name, " - ", its parameters and
  // the amplitude's name and unit, " %s [%s]", without the separator of a blank piece
  // (SpectrumYTitleBuild). The trend of the channel takes the same title.
  void YTitleGet(CStr& out);

  int32_t channel;
  double cursorFrequency = 0.0;
  CRVXMeaFourierTransform* mea = nullptr;  // not owned: the series' kind cache's
  int32_t loadedEntry = -1;                // the entry mea holds
  uint32_t loadedGeneration = 0;           // the series' cache generation mea belongs to
  int32_t lineCount = 0;
  CFftViewLines* lines;                        // not owned
  CUIScalarFourierTransform* trend = nullptr;  // the trend of the channel; not owned
  double trendTold[3] = {-1.0, -1.0, -1.0};    // cursor frequency, delta on, reference last told
  structFftSettings settings;
  structFftDefaults defaults;
  std::unique_ptr<structBearingMarkers> bearing;  // only for a point with a bearings set
  std::unique_ptr<CUILocalMaximum> localMaximum;  // made by LocalMaximumShow
  std::unique_ptr<CUIFFTAlarmWarning> alarmPane;  // shown and hidden by the toolbar
  std::unique_ptr<CUIFFTMask> maskPane;
  std::unique_ptr<CUIBearingsMarkersPane> bearingPane;  // shown and hidden by the toolbar
  double bandSum = 0.0;
  // The values before the current ones of the alarm/warning pane's header rows (while the view is open).
  double previousAlarmFactor = 0.0, previousWarningFactor = 0.0, previousBandWidth = 0.0;
  int32_t shownCount = 1;
  int32_t shownCurrent = 0;
  int32_t scaleReset = 1;  // the natural scale is computed at the next drawing
  int32_t masksDrawn = 0;  // bars and marks of the last drawing, for the tests
  int32_t marksDrawn = 0;
  int32_t namesDrawn = 0;  // the lines' names written at their marks
  int32_t markersDrawn = 0;
  // The markers' captions written by the last drawing (at most one per bearing marker), and the
  // captions without room (their markers keep their lines).
  static constexpr int32_t kCaptionsMax = kBearingFaults * kBearingHarmonicsMax;
  CIntRect captionBoxes[kCaptionsMax];
  int32_t captionCount = 0;
  int32_t captionsLeftOut = 0;

 private:
  // The frequency and amplitude of every line of a loaded spectrum as its kind gives them, read once and
  // kept while what they come from stays the same: the record (its bytes, device type and kind), the
  // spectrum object of the series' cache generation, the channel and the masking (the lent mask lines,
  // their band width and the switch). A redraw then reads no record and masks no line again.
  struct structLineValues {
    uint64_t signature = 0;
    int32_t count = 0;
    std::unique_ptr<double[]> frequency;
    std::unique_ptr<double[]> amplitude;
  };
  // The signature of what the lines of the loaded spectrum come from.
  uint64_t LineValuesSignature() const;
  // The kept values of the loaded spectrum at shown position s, read anew when they are out of date:
  // null without a spectrum or when there is no memory for them (the lines are then read one by one).
  const structLineValues* LineValuesGet(int32_t s);
  std::vector<structLineValues> lineValues;       // per shown position
  const structLineValues* drawnValues = nullptr;  // those of the series the chart draws
  int32_t drawnSeries = -1;
  int32_t drawnEntry = -1;

  // MeasurementLoad and MeaCurrentGet without the local maxima, for the drawing: only the maxima's
  // readers (the local-maxima window) go through the public ones, which find them again.
  int32_t SpectrumLoad(int32_t entry);
  CRVXMeaFourierTransform* SpectrumCurrentGet();
  // Finds the local maxima of the loaded spectrum again when its lines changed since they were found.
  void MaximaUpdate();
  uint64_t maximaSignature = 0;    // what the lines came from when the maxima were found; 0 none yet
  uint64_t maximaFingerprint = 0;  // the maxima as they were found

  // The shown position -> series entry (in single selection the current entry).
  int32_t EntryOfShown(int32_t s) const;
  int32_t FrequencyColumnLines(double x) const;
  // One marker of the current spectrum at the frequency (nothing outside the spectrum or the plane); its
  // square's edge with the pen edge.
  void MarkerDraw(CCanvas* canvas, double frequency, const CColor& colour, const char* caption, CUIPen& edge);
  // The base, subharmonic, harmonic and bearing markers over the spectrum (after the chart, so that
  // the spectrum's points are drawn reduced per pixel column).
  void MarkersDraw(CCanvas* canvas);
  void MasksDraw(CCanvas* canvas);
  void AlarmWarningLinesDraw(CCanvas* canvas);
  int32_t BandPixels(double low, double high, int32_t* left, int32_t* right, int32_t* sides) const;
  void DefaultsRead();
};

// The sides of the frame r (enumFrameSide bits) as CUIPen::FrameDraw draws them, the same pixels in
// fewer calls: each run of sides that follow one another clockwise (top, right, bottom, left) as one
// polyline, which leaves out only its last point, and that point. The pen (solid, one pixel wide) keeps
// its handle, so that the many frames of one colour a drawing has share the pen its first frame made.
// 1 drawn (also for no sides: nothing to draw); 0 without canvas or context; -1 a polyline, -2 an end
// point failed.
int32_t FrameSidesDraw(CUIPen& pen, CCanvas* canvas, const CIntRect& r, int32_t sides);
