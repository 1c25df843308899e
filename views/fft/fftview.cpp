/*
 * Carries the alarm and mask line lists of a spectrum view between the series' stored blocks and
 * the measurement whose spectrum is shown. FromSeries reads them and keeps a snapshot, the toggles
 * and commits edit them, and ToSeries stores what differs from that snapshot, so reading must come
 * first. FftViewMeaLoad selects an entry and lends the lists to its measurement. The remaining
 * functions turn a loaded spectrum into export text or a trend value, and the lists and settings
 * into pane row texts.
 */
#include "views/fft/fftview.h"

#include <cmath>
#include <cstring>
#include <new>

#include "domain/kinds/meacache.h"
#include "domain/series/measseries.h"
#include "foundation/texts/texttable.h"

namespace {

constexpr double kTiny = 1e-300;

bool SameFrequency(double a, double b) {
  return std::fabs(a - b) < kTiny;
}

// The index before which a line of frequency f goes (the first line of a greater frequency, or the
// count), or -1 - k when line k has the frequency f already.
template <class TList>
int32_t LinePlace(TList* list, double f) {
  // Relies on the lines standing in ascending frequency. With lines at 25, 50 and 75, f = 60 gives
  // 2, f = 80 gives 3 and f = 50 gives -2, which the caller turns back into index 1.
  const int32_t n = list->ItemCount();
  for (int32_t k = 0; k < n; ++k) {
    const typename TList::CLine* line = list->LineGet(k);
    if (!line) continue;
    if (SameFrequency(line->frequency, f)) return -1 - k;
    if (line->frequency > f) return k;
  }
  return n;
}

// Removes the line at f or inserts a new one at its sorted place. *added is set only for a new
// line, so callers can fill in its further fields without touching one that was removed.
template <class TList>
int32_t LineToggle(TList* list, double f, typename TList::CLine** added) {
  *added = nullptr;
  if (!list) return eFftLineNoList;
  if (!std::isfinite(f)) return eFftLineNoFrequency;
  const int32_t at = LinePlace(list, f);
  if (at < 0) {
    list->ItemsDelete(-1 - at, 1);
    return eFftLineRemoved;
  }
  typename TList::CLine* line = list->LineInsert(at == list->ItemCount() ? -1 : at);
  if (!line) return eFftLineListFull;
  line->frequency = f;
  line->flags = kFFTLineActive;
  *added = line;
  return eFftLineAdded;
}

// Lengths are compared first, so an empty buffer never reaches memcmp with a data pointer that may
// be null.
bool SameBytes(const CBuffer& a, const CBuffer& b) {
  return a.used == b.used && (a.used <= 0 || std::memcmp(a.data, b.data, static_cast<size_t>(a.used)) == 0);
}

// Values are compared by their bytes, so a NaN counts as unchanged against itself; going member by
// member keeps padding out of the result.
bool SameSettings(const structMaskSettings& a, const structMaskSettings& b) {
  return std::memcmp(&a.width, &b.width, sizeof a.width) == 0 &&
         std::memcmp(&a.fallback, &b.fallback, sizeof a.fallback) == 0 &&
         std::memcmp(&a.previous, &b.previous, sizeof a.previous) == 0 && a.flags == b.flags;
}

// Reads a stored list: the lines of a damaged list up to the first one that fails stay, the rest goes
// (it would be written back as zeroed lines); nothing readable leaves the list empty.
template <class TList>
void ListRead(TList* list, const CBuffer* stored) {
  const int32_t r = list->LinesRead(stored);
  if (r >= kFFTLinesReadEmpty) return;
  if (r < 0 && r > kFFTLinesReadNoMemory) {
    list->ItemsDelete(-1 - r, -1);
    return;
  }
  list->ItemsDelete(0, -1);
}

}  // namespace

CFftViewLines::CFftViewLines()
    : alarm(new (std::nothrow) CFFTAlarmWarning()), mask(new (std::nothrow) CFFTMask()) {}

int32_t CFftViewLines::FromSeries(CMeasurements* series) {
  if (!series || !alarm || !mask) return 0;
  ListRead(alarm.get(), &series->type.alertLimits);
  ListRead(mask.get(), &series->point.maskLines);
  const CBuffer& block = series->point.maskSettings;
  MaskSettingsRead(block.data, block.used > 0 ? static_cast<size_t>(block.used) : 0, &maskSettings);
  // The snapshots are the lists as written out again, not the stored bytes. ToSeries therefore
  // compares like with like, and a damaged list that was shortened on reading does not count as an
  // edit by itself.
  if (alarm->LinesWrite(&alarmRead) < 0 || mask->LinesWrite(&maskRead) < 0) return 0;
  settingsRead = maskSettings;
  read = true;
  return 1;
}

// Refuses until FromSeries has succeeded, since there would be no snapshot to compare with. The
// parts go in the order alarm, mask, settings, and the first failure ends the call, so an earlier
// part may already be stored.
int32_t CFftViewLines::ToSeries(CMeasurements* series) const {
  if (!series || !alarm || !mask || !read) return kFftLinesWriteNoSeries;
  CBuffer now;
  if (alarm->LinesWrite(&now) < 1) return kFftLinesWriteAlarm;
  if (!SameBytes(now, alarmRead) && alarm->LinesWrite(&series->type.alertLimits) < 1)
    return kFftLinesWriteAlarm;
  if (mask->LinesWrite(&now) < 1) return kFftLinesWriteMask;
  if (!SameBytes(now, maskRead) && mask->LinesWrite(&series->point.maskLines) < 1) return kFftLinesWriteMask;
  if (SameSettings(maskSettings, settingsRead)) return 1;
  CBuffer& block = series->point.maskSettings;
  // A short or empty block is extended with zeros before the settings go in; a longer one keeps
  // its length.
  if (block.used < kMaskSettingsSize) {
    if (block.SizeGrow(kMaskSettingsSize, 0) < 1) return kFftLinesWriteSettings;
    for (int32_t i = block.used; i < kMaskSettingsSize; ++i) block.data[i] = 0;
    block.used = kMaskSettingsSize;
  }
  MaskSettingsWrite(maskSettings, block.data);
  return 1;
}

int32_t CFftViewLines::Lend(CRVXMeaFourierTransform* mea) const {
  if (!mea || !alarm || !mask) return 0;
  mea->LinesLend(alarm, mask, maskSettings.width, maskSettings.fallback, maskSettings.previous,
                 maskSettings.flags);
  return 1;
}

// MeaSelect moves the series' record, and the cache is then asked for the object of that record,
// so the order matters. An entry of another kind fails the cast and gives null, which Lend
// tolerates.
CRVXMeaFourierTransform* FftViewMeaLoad(CMeasurements* series, int32_t entry, const CFftViewLines& lines) {
  if (!series || !series->kindCache || series->MeaSelect(entry) < 1) return nullptr;
  CRVXMeaFourierTransform* mea =
      dynamic_cast<CRVXMeaFourierTransform*>(series->kindCache->MeaGet(&series->mea, series->type.typeCode));
  lines.Lend(mea);
  return mea;
}

// The two levels apply only when a line is added; a call that removes a line ignores them.
int32_t FftAlarmLineToggle(CFFTAlarmWarning* list, double f, double alarmLevel, double warningLevel) {
  CFFTAlarmWarning::CLine* line = nullptr;
  const int32_t r = LineToggle(list, f, &line);
  if (line) {
    line->alarmLevel = alarmLevel;
    line->warningLevel = warningLevel;
  }
  return r;
}

int32_t FftMaskLineToggle(CFFTMask* list, double f) {
  CFFTMask::CLine* line = nullptr;
  return LineToggle(list, f, &line);
}

// Writes tab-separated rows of index, frequency and amplitude, with a second amplitude column for
// two channels. Without a measurement the text is empty and the result 0.
int32_t FftDataExportText(CRVXMeaFourierTransform* mea, int32_t typeCode, CStr& out) {
  out.TextSet("");
  if (!mea) return 0;
  const bool two = mea->channelCount > 1;
  const char* title = AppText(typeCode == kMeaTypeFFT ? eTextMeaTypeFFT : eTextMeaTypeFreeVibration);
  const char* fName = mea->FrequencyNameGet();
  const char* fUnit = mea->FrequencyUnitGet();
  CStr amplitudeName, amplitudeUnit;
  SpectrumAmplitudeTextsGet(mea, amplitudeName, amplitudeUnit);
  const char* aName = amplitudeName.text ? amplitudeName.text : "";
  const char* aUnit = amplitudeUnit.text ? amplitudeUnit.text : "";
  fName = fName ? fName : "";
  fUnit = fUnit ? fUnit : "";
  const int32_t step = 0xA0000;
  out.FormatAppendGrow(step, "%s\n#\t%s[%s]\t%s %s[%s]", title ? title : "", fName, fUnit,
                       two ? AppText(eTextChannelFirst) : "", aName, aUnit);
  if (two) out.FormatAppendGrow(step, "\t%s %s[%s]", AppText(eTextChannelSecond), aName, aUnit);
  out.TextAppend("\n", step);
  const int32_t n = mea->LineCountGet();
  for (int32_t i = 0; i < n; ++i) {
    out.FormatAppendGrow(step, "%i\t%f\t%f", i, mea->LineFrequencyGet(i), mea->LineAmplitudeGet(i, 0));
    if (two) out.FormatAppendGrow(step, "\t%f", mea->LineAmplitudeGet(i, 1));
    out.TextAppend("\n", step);
  }
  return n > 0 ? n : 0;
}

int32_t FftTrendValueGet(CRVXMeaFourierTransform* mea, int32_t channel, double trendFrequency,
                         double reference, double f1, double f2, double* value) {
  if (!mea || !value) return 0;
  // A reference of exactly 0 means no band, so the single line is read instead. For a trend with
  // its delta reference at 52 and the cursor at 20, reference and f1 are both 52 and f2 is 20.
  if (reference != 0.0 && std::isfinite(reference)) return SpectrumBandSumCalc(mea, channel, f1, f2, value);
  // The negated comparison also turns away NaN, and the -1 of a trend whose frequency is not set
  // yet ends here without a point.
  if (!(trendFrequency >= 0.0) || !std::isfinite(trendFrequency)) return 0;
  const int32_t line = mea->LineAtFrequency(trendFrequency);
  if (line < 0) return 0;
  *value = mea->LineAmplitudeGet(line, channel);
  return std::isfinite(*value) ? 1 : 0;
}

// Nothing in edit changes until the text has been read and found finite. A positive reader result
// other than eNumberRead becomes 0, so that it cannot pass for success.
int32_t FftSettingEditCommit(structFftSettingEdit* edit, const char* text, bool defaultChosen, bool percent) {
  if (!edit) return 0;
  double typed = edit->fallback;
  if (!defaultChosen) {
    const int32_t r = SpectrumTypedNumberRead(text, percent, &typed);
    if (r != eNumberRead) return r < 1 ? r : 0;
    if (!std::isfinite(typed)) return eNumberOutOfRange;
  }
  edit->isDefault = defaultChosen;
  // Only a value that differs from the fallback is remembered. With fallback 3 and value 5,
  // choosing the default sets previous to 5 and value to 3; typing 4 next leaves previous at 5.
  if (!(std::fabs(edit->value - edit->fallback) < kTiny)) edit->previous = edit->value;
  edit->value = typed;
  return 1;
}

// The levels are taken independently: a refused text leaves its old level standing while the other
// level and the name are still stored. A negative result holds the refused bits.
int32_t FftAlarmLineCommit(CFFTAlarmWarning::CLine* line, const char* alarmText, const char* warningText,
                           const char* name) {
  if (!line) return 0;
  int32_t refused = 0;
  double v = 0.0;
  if (SpectrumTypedNumberRead(alarmText, false, &v) == eNumberRead && std::isfinite(v)) {
    line->alarmLevel = v;
  } else {
    refused |= kFftLevelAlarmRefused;
  }
  if (SpectrumTypedNumberRead(warningText, false, &v) == eNumberRead && std::isfinite(v)) {
    line->warningLevel = v;
  } else {
    refused |= kFftLevelWarningRefused;
  }
  if (CStr* n = line->NameGet()) n->TextSet(name ? name : "");
  return refused ? -refused : 1;
}

// The list lines follow fixed setting rows: one width row for masks; alarm factor, warning factor
// and band width for alarms.
int32_t FftPaneRowCount(const CFftViewLines& lines, bool mask) {
  if (mask) return 1 + (lines.mask ? lines.mask->ItemCount() : 0);
  return 3 + (lines.alarm ? lines.alarm->ItemCount() : 0);
}

const char* FftPaneRowText(const CFftViewLines& lines, const structFftPaneValues& v, bool mask, int32_t row,
                           CStr& out) {
  out.TextSet("");
  const char* suffix = v.defaultText ? v.defaultText : "";
  const int32_t headers = mask ? 1 : 3;
  // This check also guards the list pointers below: without a list the count equals the header
  // rows, so no line row gets past it.
  if (row < 0 || row >= FftPaneRowCount(lines, mask)) return out.text ? out.text : "";
  if (row < headers) {
    if (mask)
      return BandWidthTextFormat(out, v.maskWidth, v.cursorFrequency, v.xDecimals, v.maskDefault, suffix);
    if (row == 2)
      return BandWidthTextFormat(out, v.bandWidth, v.cursorFrequency, v.xDecimals, v.bandDefault, suffix);
    const double factor = row == 0 ? v.alarmFactor : v.warningFactor;
    out.FormatAppendGrow(32, "%.2f", std::isfinite(factor) ? factor : 0.0);
    if (row == 0 ? v.alarmDefault : v.warningDefault) out.FormatAppendGrow(32, " - %s", suffix);
    return out.text ? out.text : "";
  }
  const int32_t i = row - headers;
  if (mask) {
    CFFTMask::CLine* line = lines.mask->LineGet(i);
    if (!line) return out.text ? out.text : "";
    const CStr* name = line->NameGet();
    // With one decimal, a line at 50 named belt reads 50.0[Hz] "belt".
    out.FormatAppendGrow(32, "%.*f[Hz] \"%s\"", v.xDecimals, line->frequency,
                         name && name->text ? name->text : "");
    return out.text ? out.text : "";
  }
  CFFTAlarmWarning::CLine* line = lines.alarm->LineGet(i);
  if (!line) return out.text ? out.text : "";
  const CStr* name = line->NameGet();
  out.FormatAppendGrow(32, "%.*f[Hz] %.*f %.*f \"%s\"", v.xDecimals, line->frequency, v.yDecimals,
                       line->alarmLevel, v.yDecimals, line->warningLevel,
                       name && name->text ? name->text : "");
  return out.text ? out.text : "";
}
