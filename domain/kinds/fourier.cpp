/*
 * Converts frequencies to spectral lines, picks the highest amplitude peaks, and counts or hides
 * lines that fall into user-drawn frequency bands. Line data is read through the virtual
 * operations of the leaf classes; the object itself keeps the maxima, the two band lists and the
 * mask settings. The lists have to be loaded or lent before AlarmLinesCheck and MaskApply have
 * bands to work on. The linesLent flag decides whether the load calls may read stored lines into
 * the lists held.
 */
#include "domain/kinds/fourier.h"

#include <cmath>
#include <new>

#include "foundation/base/level.h"
#include "foundation/base/number.h"
#include "foundation/base/numeric.h"
#include "foundation/texts/texttable.h"

namespace {

constexpr int32_t kUnitHz = 11;

// Mask settings block: three f64, then the flag byte.
constexpr int32_t kMaskFlagsOffset = 24;

// True when f lies in center +- width / 2, edges included (differences below 1e-300 count as equal).
bool InBand(double f, double center, double width) {
  // With center 50 and width 2 the band runs from 49 to 51, and both ends are inside.
  const double low = center - width / 2.0, high = center + width / 2.0;
  return !ValueGreater(low, f) && !ValueGreater(f, high);
}

}  // namespace

CRVXMeaFourierTransform::CRVXMeaFourierTransform(CMeaRecord* record, int32_t paramCount,
                                                 const structParam* params)
    : CRVXMea(record, paramCount, params) {
  if (record && (record->deviceKind == 'M' || record->deviceKind == 'O')) channelCount = 2;
}

CRVXMeaFourierTransform::~CRVXMeaFourierTransform() = default;

const char* CRVXMeaFourierTransform::FrequencyNameGet() {
  return CLocalityRVX::TextGetUnchecked(eTextFrequency);
}

const char* CRVXMeaFourierTransform::FrequencyUnitGet() {
  const char* unit = g_UnitSymbols[kUnitHz];
  return TextIsBlank(unit) ? "" : unit;
}

// --- Lines ---

int32_t CRVXMeaFourierTransform::FrequencyToLine(double frequency, int32_t* line, double* remainder,
                                                 double* spacing) {
  const int32_t n = LineCountGet();
  int32_t l = 0;
  double r = 0.0, d = 0.0;
  int32_t result;
  double f0 = 0.0;
  // The spacing is the mean over the n - 1 gaps, so at least two lines are needed to avoid
  // dividing by zero.
  if (n >= 2) {
    f0 = LineFrequencyGet(0);
    d = (LineFrequencyGet(n - 1) - f0) / (n - 1);
  }
  if (n < 2 || !std::isfinite(d) || std::fabs(d) < kValueTolerance) {
    // No spacing (an empty or one-line spectrum, an unknown range): no line can be computed.
    result = eFrequencyToLineNoSpacing;
  } else {
    r = std::fmod(frequency, d);
    const double q = std::trunc((frequency - f0) / d);
    // The quotient is limited before the cast because converting a double outside the int32_t
    // range is undefined behaviour.
    if (q < 0.0) {
      l = q < -2147483648.0 ? INT32_MIN : static_cast<int32_t>(q);
    } else {
      l = q > 2147483647.0 ? INT32_MAX : static_cast<int32_t>(q);
    }
    if (f0 > frequency) {
      result = eFrequencyToLineBelow;
    } else if (std::fabs(r) >= kValueTolerance) {
      result = eFrequencyToLineBetween;
    } else if (l < 0) {
      // Reached only when the frequencies fall from line to line: once f0 <= frequency, a positive
      // d cannot give a negative q.
      result = eFrequencyToLineNegative;
    } else if (l >= n) {
      result = eFrequencyToLineBeyond;
    } else {
      result = eFrequencyToLineDone;
    }
  }
  // The line is handed out whatever the result code, and LineNearestGet depends on that.
  if (line) *line = l;
  if (remainder) *remainder = r;
  if (spacing) *spacing = d;
  return result;
}

int32_t CRVXMeaFourierTransform::LineAtFrequency(double frequency) {
  int32_t line = 0;
  const int32_t r = FrequencyToLine(frequency, &line, nullptr, nullptr);
  // The failure codes are all negative, so they cannot be confused with a line number; the success
  // code 1 could be, and is replaced by the line.
  return r == eFrequencyToLineDone ? line : r;
}

int32_t CRVXMeaFourierTransform::LineNearestGet(double frequency) {
  int32_t line = 0;
  FrequencyToLine(frequency, &line, nullptr, nullptr);
  const int32_t n = LineCountGet();
  // The upper limit has to be applied first: an empty spectrum gives n - 1 = -1 here, which the
  // next test lifts to 0.
  if (line >= n) line = n - 1;
  if (line < 0) line = 0;
  return line;
}

// --- Local maxima ---

void CRVXMeaFourierTransform::MaximumInsert(int32_t line, int32_t channel) {
  // Each channel is a column sorted from high to low, with empty items at amplitude 0. Walking
  // from the top meets an equal amplitude before any smaller one, so duplicates are dropped before
  // anything moves. Amplitudes of 0 or less never displace an empty item.
  const double a = LineAmplitudeGet(line, channel);
  for (int32_t k = 0; k < kLocalMaximaCount; ++k) {
    if (std::fabs(a - localMaxima[k][channel].amplitude) < kValueTolerance) return;  // already kept
    if (localMaxima[k][channel].amplitude < a) {
      // Shifting runs from the bottom up so that no item is overwritten before it is copied; the
      // lowest one drops out. Inserting 7 into 9, 5, 3 gives 9, 7, 5, 3.
      for (int32_t m = kLocalMaximaCount - 1; m > k; --m)
        localMaxima[m][channel] = localMaxima[m - 1][channel];
      localMaxima[k][channel].frequency = LineFrequencyGet(line);
      localMaxima[k][channel].amplitude = a;
      return;
    }
  }
}

int32_t CRVXMeaFourierTransform::LocalMaximaFind() {
  for (auto& item : localMaxima) {
    for (auto& m : item) m = structMaximum();
  }
  int32_t found = 0;
  const int32_t n = LineCountGet();
  // The limit keeps the channel index inside the columns of localMaxima.
  const int32_t channels = channelCount < kSpectrumChannelsMax ? channelCount : kSpectrumChannelsMax;
  for (int32_t c = 0; c < channels; ++c) {
    double previous = 0.0;
    int32_t slope = 0;
    for (int32_t i = 0; i < n; ++i) {
      const double a = LineAmplitudeGet(i, c);
      const double d = a - previous;
      // Equal neighbours leave the slope as it was, so a flat top counts once and is marked at its
      // last line: 1, 3, 3, 2 marks the second 3. A spectrum that ends while rising gives no
      // maximum for its last line.
      if (std::fabs(d) >= kValueTolerance) {
        const int32_t next = d > 0.0 ? 1 : -1;
        if (next != slope && next == -1) {
          MaximumInsert(i > 0 ? i - 1 : 0, c);
          // Counts the maxima that MaximumInsert drops as well.
          ++found;
        }
        slope = next;
      }
      previous = a;
    }
  }
  return found;
}

CRVXMeaFourierTransform::structMaximum* CRVXMeaFourierTransform::LocalMaximumGet(int32_t k, int32_t channel) {
  if (k < 0 || k >= kLocalMaximaCount || channel < 0 || channel >= kSpectrumChannelsMax) return nullptr;
  return &localMaxima[k][channel];
}

// --- Line lists ---

CFFTAlarmWarning* CRVXMeaFourierTransform::AlarmLinesLoad(CRVXTreeRecords::PointStruct* point) {
  if (linesLent) return alarmList.get();
  if (!alarmList) alarmList.reset(new (std::nothrow) CFFTAlarmWarning());
  if (alarmList && point && alarmList->LinesRead(&point->alertLimits) == kFFTLinesReadNoMemory)
    return nullptr;
  return alarmList.get();
}

CFFTMask* CRVXMeaFourierTransform::MaskLinesLoad(CRVXTreeRecords::LocationStruct* location) {
  if (linesLent) return maskList.get();
  if (!maskList) maskList.reset(new (std::nothrow) CFFTMask());
  if (!maskList || !location) return maskList.get();
  if (maskList->LinesRead(&location->maskLines) == kFFTLinesReadNoMemory) return nullptr;
  CBuffer& settings = location->maskSettings;
  if (settings.used < kMaskSettingsSize) {
    // On failure the mask settings in the object also keep their previous values, although the
    // mask lines have already been read.
    if (settings.SizeGrow(kMaskSettingsSize, 0) < 1)
      return maskList.get();  // no memory: settings as they were
    // Only the bytes past the used part are cleared, so settings already stored survive the
    // growth. This changes the location's own block, not a copy.
    for (int32_t i = settings.used; i < kMaskSettingsSize; ++i) settings.data[i] = 0;
    settings.used = kMaskSettingsSize;
  }
  maskTolerance = DataValueRead(settings.data, kMaskSettingsSize, eValueTypeFloat64);
  maskSetting1 = DataValueRead(settings.data + 8, kMaskSettingsSize - 8, eValueTypeFloat64);
  maskSetting2 = DataValueRead(settings.data + 16, kMaskSettingsSize - 16, eValueTypeFloat64);
  maskFlags = settings.data[kMaskFlagsOffset];
  return maskList.get();
}

void CRVXMeaFourierTransform::LinesLend(const std::shared_ptr<CFFTAlarmWarning>& alarm,
                                        const std::shared_ptr<CFFTMask>& mask, double tolerance,
                                        double setting1, double setting2, uint8_t flags) {
  alarmList = alarm;
  maskList = mask;
  maskTolerance = tolerance;
  maskSetting1 = setting1;
  maskSetting2 = setting2;
  maskFlags = flags;
  // Both lists must be given for the flag to be set. With one missing, the next load call would
  // treat the other as the object's own and read stored lines into it.
  linesLent = alarm && mask;
}

void CRVXMeaFourierTransform::LinesReturn() {
  // The shares must be dropped together with the flag; otherwise the next load would read stored
  // lines into the holder's lists.
  alarmList.reset();
  maskList.reset();
  maskTolerance = maskSetting1 = maskSetting2 = 0.0;
  maskFlags = 0;
  linesLent = false;
}

int32_t CRVXMeaFourierTransform::AlarmLinesCheck(const double* tolerance, uint32_t* alarmCount,
                                                 uint32_t* warningCount, int32_t channel) {
  uint32_t alarms = 0, warnings = 0;
  // Cleared before the early exits, so callers get 0 rather than old values when there is no list
  // or no line.
  if (alarmCount) *alarmCount = 0;
  if (warningCount) *warningCount = 0;
  if (!alarmList) return -1;
  const int32_t n = LineCountGet();
  if (n < 1) return n;
  const double tol = tolerance ? *tolerance : 0.0;
  const int32_t lines = alarmList->ItemCount();
  for (int32_t i = 0; i < n; ++i) {
    const double f = LineFrequencyGet(i);
    const double a = LineAmplitudeGet(i, channel);
    int32_t alarmHits = 0, warningHits = 0;
    for (int32_t k = 0; k < lines; ++k) {
      const CFFTAlarmWarning::CLine* line = *alarmList->ItemSlot(k);
      if (!line || !(line->flags & kFFTLineActive)) continue;
      if (!InBand(f, line->frequency, LevelFromPercent(line->frequency, tol))) continue;
      if (ValueGreater(a, line->alarmLevel)) ++alarmHits;
      if (ValueGreater(a, line->warningLevel)) ++warningHits;
    }
    // A spectral line is counted once however many bands it lies in, and an alarm in one band
    // outranks a warning in another.
    if (alarmHits > 0) {
      ++alarms;
    } else if (warningHits > 0) {
      ++warnings;
    }
  }
  if (alarmCount) *alarmCount = alarms;
  if (warningCount) *warningCount = warnings;
  return n;
}

double CRVXMeaFourierTransform::MaskApply(int32_t line, double amplitude) {
  if (!maskList || !(maskFlags & kMaskEnabled)) return amplitude;
  // Only the frequency is read here. Leaves call this from LineAmplitudeGet, so reading the
  // amplitude back would recurse.
  const double f = LineFrequencyGet(line);
  const int32_t lines = maskList->ItemCount();
  for (int32_t k = 0; k < lines; ++k) {
    const CFFTMask::CLine* mask = *maskList->ItemSlot(k);
    if (!mask || !(mask->flags & kFFTLineActive)) continue;
    if (InBand(f, mask->frequency, LevelFromPercent(mask->frequency, maskTolerance))) return 0.0;
  }
  return amplitude;
}
