// Spectrum measurements: the family class of every spectrum kind (FFT spectra and the free-vibration
// spectra). It fixes the operations through which the views and the alarm counters read a spectrum
// (line count, line frequency, amplitude, names and units), converts a frequency to a line, finds the
// local maxima and keeps the two line lists the user draws on a spectrum (fftlines.h): the alarm/warning
// lines of the measurement type and the mask lines of the point with the point's mask settings.
//
// The object holds both lists; they describe the last measurement type and location they were loaded
// for (the kind cache reuses the object). A holder that must keep the lists across the cache's renewals
// (the spectrum view, whose user edits them) lends its own lists and mask settings (LinesLend): while
// lent, the object works on them and never reads stored lines into them. Leaf kinds supply the line
// operations.
#pragma once

#include <cstdint>
#include <memory>

#include "domain/database/treerecords.h"
#include "domain/kinds/fftlines.h"
#include "domain/kinds/measurement.h"

// Results of FrequencyToLine (and the negative answers of LineAtFrequency).
enum enumFrequencyToLine : int32_t {
  eFrequencyToLineDone = 1,
  eFrequencyToLineBelow = -1,      // the frequency lies below the first line
  eFrequencyToLineBetween = -2,    // the frequency is not a whole multiple of the spacing
  eFrequencyToLineNegative = -3,   // the line would be negative
  eFrequencyToLineBeyond = -4,     // the line would be at or past the line count
  eFrequencyToLineNoSpacing = -5,  // fewer than two lines, or a spacing below 1e-300 (an unknown range)
};

// Local maxima kept per channel, and channels of a spectrum.
constexpr int32_t kLocalMaximaCount = 10;
constexpr int32_t kSpectrumChannelsMax = 2;
// Mask flag bit: masking enabled.
constexpr uint8_t kMaskEnabled = 0x01;

class CRVXMeaFourierTransform : public CRVXMea {
 public:
  // One local maximum.
  struct structMaximum {
    double frequency = 0.0;
    double amplitude = 0.0;
  };

  // Channel count 2 when the record's device kind is 'M' or 'O' (the two-channel model 613 spectra),
  // else 1 (also without a record); no lists, zero mask settings and maxima.
  CRVXMeaFourierTransform(CMeaRecord* record, int32_t paramCount, const structParam* params);
  // Drops its share of both lists (a list nobody else holds goes with its lines and names).
  ~CRVXMeaFourierTransform() override;

  // --- Operations of the leaves ---

  // Lines of one channel.
  virtual int32_t LineCountGet() = 0;
  // Frequency [Hz] of line i.
  virtual double LineFrequencyGet(int32_t i) = 0;
  // 1 when the spectrum is not zoomed.
  virtual int32_t ZoomFactorGet() = 0;
  // Amplitude of line i of channel 0 or 1 in display units, after masking (MaskApply).
  virtual double LineAmplitudeGet(int32_t i, int32_t channel) = 0;
  // Short name ("a", "v", "d", "E") and unit of the amplitude quantity.
  virtual const char* AmplitudeNameGet() = 0;
  virtual const char* AmplitudeUnitGet() = 0;
  // Application text 692 "Frequency" (made the current text).
  virtual const char* FrequencyNameGet();
  // The unit text "Hz" of the unit table; "" when that text is empty or blank.
  virtual const char* FrequencyUnitGet();

  // --- Lines and maxima ---

  // With n = LineCountGet, f0 the frequency of line 0 and the spacing d = (frequency of line n - 1 - f0)
  // / (n - 1): *spacing = d, *remainder = fmod (frequency, d), *line = (frequency - f0) / d cut toward
  // zero. eFrequencyToLineBelow when f0 > frequency; eFrequencyToLineBetween when |remainder| >= 1e-300;
  // eFrequencyToLineNegative, eFrequencyToLineBeyond for a line outside 0..n - 1; else
  // eFrequencyToLineDone. A spectrum of fewer than two lines, or one whose spacing is below 1e-300 or not
  // finite, has no spacing: eFrequencyToLineNoSpacing with line 0, remainder 0 and *spacing = d (0 for
  // fewer than two lines). Each out pointer may be null.
  int32_t FrequencyToLine(double frequency, int32_t* line, double* remainder, double* spacing);
  // The line when FrequencyToLine gives eFrequencyToLineDone, else its (negative) code.
  int32_t LineAtFrequency(double frequency);
  // The line of FrequencyToLine whatever its code, clamped to 0..n - 1 (0 for an empty spectrum).
  int32_t LineNearestGet(double frequency);
  // Fills the local maxima of every channel: each fall after a rise (or a first fall) of the amplitudes
  // marks the line before it; differences below 1e-300 are no change. Each channel keeps its ten
  // highest maxima sorted by amplitude, highest first; a maximum whose amplitude equals (within 1e-300)
  // one already kept is not kept twice. Returns the number of maxima found over all channels (it may
  // exceed the 20 kept).
  int32_t LocalMaximaFind();
  // Item k (0..9) of channel 0 or 1; null outside.
  structMaximum* LocalMaximumGet(int32_t k, int32_t channel);

  // --- Line lists ---

  // Creates the alarm/warning list when missing; with a measurement type, reads the list from its
  // alert-limit block (the lines are replaced; a damaged block keeps the lines read before the damage).
  // Returns the list; null when it cannot be made or its lines had no memory. While the lists are lent
  // the lent list is returned as it is.
  CFFTAlarmWarning* AlarmLinesLoad(CRVXTreeRecords::PointStruct* point);
  // Creates the mask list when missing; with a location, reads its mask lines, grows its mask settings
  // block to 25 bytes (zero-filled) when shorter and copies the settings (three doubles, the flag byte)
  // into the object. Returns the list; null when it cannot be made or its lines had no memory. While the
  // lists are lent the lent list is returned and neither it nor the mask settings are read (the location
  // is left as it is).
  CFFTMask* MaskLinesLoad(CRVXTreeRecords::LocationStruct* location);
  // Lends the holder's lists (both given) and mask settings (band width, the two carried values, the
  // flags) to the object: they replace its own lists until LinesLend is called again or LinesReturn.
  // The object shares them, so a list stays valid for the holder when the cache drops the object.
  void LinesLend(const std::shared_ptr<CFFTAlarmWarning>& alarm, const std::shared_ptr<CFFTMask>& mask,
                 double tolerance, double setting1, double setting2, uint8_t flags);
  // Gives the lent lists back: the object has no lists and zero mask settings again.
  void LinesReturn();
  bool LinesLent() const { return linesLent; }
  // Counts the spectral lines of the channel that lie inside the band of an active alarm/warning line
  // (width LevelFromPercent (line frequency, *tolerance), centred, edges included) and exceed its alarm
  // level (alarm count) or, failing that, its warning level (warning count). Returns the line count n;
  // -1 without a list (counts 0); n itself when below 1. A null tolerance counts as 0.
  int32_t AlarmLinesCheck(const double* tolerance, uint32_t* alarmCount, uint32_t* warningCount,
                          int32_t channel);
  // The amplitude of the line, or 0.0 when masking is enabled and the line's frequency lies inside the
  // band (width LevelFromPercent (mask frequency, mask tolerance), centred, edges included) of an active
  // mask line.
  double MaskApply(int32_t line, double amplitude);

  // --- Fields ---

  int32_t channelCount = 1;
  std::shared_ptr<CFFTMask> maskList;  // created on first need, or lent
  double maskTolerance = 0.0;          // the mask settings of the point (band width, percent when negative)
  double maskSetting1 = 0.0;           // carried, not read here
  double maskSetting2 = 0.0;           // carried, not read here
  uint8_t maskFlags = 0;               // kMaskEnabled
  // Item k of channel c at [k][c].
  structMaximum localMaxima[kLocalMaximaCount][kSpectrumChannelsMax];
  std::shared_ptr<CFFTAlarmWarning> alarmList;  // created on first need, or lent

 private:
  bool linesLent = false;
  void MaximumInsert(int32_t line, int32_t channel);
};
