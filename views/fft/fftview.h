// The spectrum view's model, without windows:
// - CFftViewLines, the alarm/warning lines of the measurement type, the mask lines of the point and the
//   point's 25-byte mask settings while the view is open. The view reads them from the series once
//   (exchange to the view) and writes them back on leaving (exchange to the series); in between every
//   spectrum object its diagrams show borrows them (CRVXMeaFourierTransform::LinesLend). The series
//   renews its kind cache at every load (a saved comment, saved properties, a removed measurement) and
//   keeps one object per device type, so the lists must not live on those objects: the user's edits
//   would be lost and an empty list written over the stored one.
// - the line toggles of the toolbar's add-or-remove commands;
// - the text of the data export of a spectrum;
// - the value of a spectrum trend point.
//
// Ownership: CFftViewLines holds its lists (shared with the objects it lends them to); the series and
// the kind objects are not owned.
#pragma once

#include <cstdint>
#include <memory>

#include "domain/kinds/fourier.h"
#include "foundation/base/str.h"
#include "views/fft/fftrules.h"

class CMeasurements;

// Results of CFftViewLines::ToSeries below 0.
constexpr int32_t kFftLinesWriteNoSeries = 0;
constexpr int32_t kFftLinesWriteAlarm = -1;     // the alarm/warning lines could not be written
constexpr int32_t kFftLinesWriteMask = -2;      // the mask lines could not be written
constexpr int32_t kFftLinesWriteSettings = -3;  // the mask settings block could not be grown

class CFftViewLines {
 public:
  // Empty lists, zero mask settings, nothing read.
  CFftViewLines();

  // Replaces the lists by the type's alarm/warning lines and the point's mask lines (a stored list that
  // cannot be read leaves that list empty) and reads the point's mask settings (a short block: zero
  // settings). Returns 1; 0 without a series (nothing changed) or when the lists' stored forms could
  // not be made.
  [[nodiscard]] int32_t FromSeries(CMeasurements* series);
  // Writes what changed since FromSeries into the series' type and point: a list whose stored form
  // differs from the one read, the mask settings (into the point's block, grown to 25 bytes) when they
  // differ from those read. What the user did not change stays byte for byte as it is, also a stored
  // list that could not be read whole. Returns 1; kFftLinesWriteNoSeries (also before FromSeries) or a
  // kFftLinesWrite* step that failed.
  [[nodiscard]] int32_t ToSeries(CMeasurements* series) const;
  // Lends the lists and the mask settings to a spectrum object (null: nothing, 0). Returns 1.
  int32_t Lend(CRVXMeaFourierTransform* mea) const;

  std::shared_ptr<CFFTAlarmWarning> alarm;
  std::shared_ptr<CFFTMask> mask;
  structMaskSettings maskSettings;
  bool read = false;  // FromSeries has run

 private:
  // The stored forms of the lists and the settings as read.
  CBuffer alarmRead;
  CBuffer maskRead;
  structMaskSettings settingsRead;
};

// The spectrum object of series entry i, its record read into the series' current measurement, taken
// from the series' kind cache, with the view's lists lent to it. Null when the entry cannot be read or
// is no spectrum.
CRVXMeaFourierTransform* FftViewMeaLoad(CMeasurements* series, int32_t entry, const CFftViewLines& lines);

// Results of the line toggles.
enum enumFftLineToggle : int32_t {
  eFftLineAdded = 1,
  eFftLineRemoved = 2,
  eFftLineNoList = 0,
  eFftLineListFull = -1,    // the list holds the most lines a stored list may: nothing is added
  eFftLineNoFrequency = -2  // the frequency is not finite
};

// At frequency f: a line whose frequency equals f (difference below 1e-300) is removed; otherwise an
// active line with the levels and an empty name goes before the first line of a greater frequency, or
// at the end. An enumFftLineToggle result.
int32_t FftAlarmLineToggle(CFFTAlarmWarning* list, double f, double alarmLevel, double warningLevel);
int32_t FftMaskLineToggle(CFFTMask* list, double f);

// A setting of the line editors' header rows: an alarm or warning factor, the band width of the
// alarm/warning lines, the mask band width.
struct structFftSettingEdit {
  double value = 0.0;
  double previous = 0.0;  // the last value before the current one that differed from the default
  double fallback = 0.0;  // the default
  bool isDefault = false;
};

// Commits a header row: with defaultChosen the default (isDefault set); otherwise the typed text read
// strictly (percent: a trailing '%' makes it a percentage, a negative value), isDefault cleared. The
// current value becomes the previous one when it differs from the default by at least 1e-300. Returns 1;
// the strict reader's result (below 1) when the text is no number: nothing is changed, where the
// stored value would have become 0.
[[nodiscard]] int32_t FftSettingEditCommit(structFftSettingEdit* edit, const char* text, bool defaultChosen,
                                           bool percent);

// Commits a line row of the alarm/warning editor: each level text read strictly (a text that is no
// number leaves its level as it was), the name replaced. Returns 1 when both levels were read; else
// kFftLevelAlarmRefused and/or kFftLevelWarningRefused ORed into a negative result (the name is taken
// all the same).
constexpr int32_t kFftLevelAlarmRefused = 0x1;
constexpr int32_t kFftLevelWarningRefused = 0x2;
[[nodiscard]] int32_t FftAlarmLineCommit(CFFTAlarmWarning::CLine* line, const char* alarmText,
                                         const char* warningText, const char* name);

// The value text of a row of the alarm/warning pane (rows 0, 1, 2: the alarm factor, the warning factor,
// the band width; 3 + i: line i) or, with mask set, of the mask pane (row 0: the mask width; 1 + i:
// mask line i) into out (replaced): a factor with 2 decimals, a width as BandWidthTextFormat gives it
// (xDecimals, the cursor frequency), each followed by " - " and defaultText when its default is in
// effect; a line "<frequency>[Hz] <alarm> <warning> \"<name>\"" (levels with yDecimals; a mask line
// without levels). Returns out's text; "" outside the rows.
struct structFftPaneValues {
  double alarmFactor = 0.0, warningFactor = 0.0, bandWidth = 0.0, maskWidth = 0.0;
  bool alarmDefault = false, warningDefault = false, bandDefault = false, maskDefault = false;
  double cursorFrequency = 0.0;
  int32_t xDecimals = 2, yDecimals = 3;
  const char* defaultText = "Default value";
};
const char* FftPaneRowText(const CFftViewLines& lines, const structFftPaneValues& values, bool mask,
                           int32_t row, CStr& out);
// The rows of a pane: 3 + the alarm/warning lines, or 1 + the mask lines.
int32_t FftPaneRowCount(const CFftViewLines& lines, bool mask);

// The data export of a spectrum into out (replaced; grown as needed): the title line ("FFT" for type
// code 8, "Free vibration" else), the header "#\t<frequency name>[<unit>]\t<channel> <amplitude
// name>[<unit>]" (the channel "Channel A" only with two channels, then a column "Channel B ..."), then one
// line "i\tfrequency\tamplitude A[\tamplitude B]" per spectrum line; every line ends with "\n". Returns
// the number of spectrum lines written; 0 (out emptied) without a spectrum.
int32_t FftDataExportText(CRVXMeaFourierTransform* mea, int32_t typeCode, CStr& out);

// The value of a spectrum trend point: with a delta reference (reference not 0) the band sum between the
// delta frequencies f1 and f2 (SpectrumBandSumCalc), otherwise the amplitude of the line at the trended
// frequency (LineAtFrequency). Returns 1 with *value; 0 when there is no value to show: no spectrum,
// the trended frequency not yet set (below 0) or on no line, or no band sum.
int32_t FftTrendValueGet(CRVXMeaFourierTransform* mea, int32_t channel, double trendFrequency,
                         double reference, double f1, double f2, double* value);
