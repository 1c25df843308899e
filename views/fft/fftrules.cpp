/*
 * Turns stored bytes, setting texts and spectrum data into the numbers and strings a spectrum
 * diagram draws. Settings pass through three steps in order: the blocks are decoded with unusable
 * values replaced, the setting texts are parsed into defaults, and the defaults are put in where a
 * flag or an unset value asks for them. Calculations on a spectrum's lines first obtain its grid
 * and stop when there is none, so later divisions by the spacing have a positive, finite divisor.
 * Nothing is kept between calls; results go to the caller's output, which is usually reset before
 * the inputs are tested.
 */
#include "views/fft/fftrules.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "foundation/base/bytes.h"
#include "foundation/base/level.h"
#include "foundation/base/number.h"

namespace {

// Magnitudes below this count as "not set", so a stored 0 and a denormal remnant are treated
// alike.
constexpr double kTiny = 1e-300;

uint32_t U32Read(const uint8_t* p) {
  return LittleEndianRead(p, 4);
}

// The bytes are placed by shifting, lowest first, so the stored form does not depend on the
// machine's byte order and matches what U32Read expects.
void U32Write(uint8_t* p, uint32_t v) {
  for (int32_t i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

double F64Read(const uint8_t* p) {
  return DataValueRead(p, 8, eValueTypeFloat64);
}

// The bit pattern is copied into an integer first, because shifts need an integer and memcpy
// avoids an aliasing violation.
void F64Write(uint8_t* p, double v) {
  uint64_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  for (int32_t i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(bits >> (8 * i));
}

// A stored value that is not finite reads as 0; with nonNegative, a negative one too.
double Stored(double v, bool nonNegative) {
  if (!std::isfinite(v)) return 0.0;
  return (nonNegative && v < 0.0) ? 0.0 : v;
}

// The stored word is taken as signed: 0xFFFFFFFF is -1 and gives 0, which FftSettingsDefaultsApply
// later replaces by the default count.
int32_t StoredCount(const uint8_t* p) {
  const int32_t v = static_cast<int32_t>(U32Read(p));
  return v < 0 ? 0 : v;
}

// A setting's number: the strict reader's value, 0 when it is no number.
double SettingNumber(const char* text, bool percent) {
  double v = 0.0;
  return SpectrumTypedNumberRead(text, percent, &v) == eNumberRead ? v : 0.0;
}

// A fraction is cut toward zero, so "2.9" gives 2. The range test comes before the cast because
// converting a double outside the int32 range is undefined; written as a negated condition, it
// also turns a NaN into 0.
int32_t SettingInteger(const char* text) {
  const double v = SettingNumber(text, false);
  if (!(v > -2147483648.0 && v < 2147483648.0)) return 0;
  return static_cast<int32_t>(v);
}

bool Unset(double v) {
  return !std::isfinite(v) || std::fabs(v) < kTiny;
}

// The negated finite test comes first since a NaN would pass both comparisons and be returned as
// it is.
double FactorClamp(double v) {
  if (!std::isfinite(v) || v < 1.0) return 1.0;
  return v > 10.0 ? 10.0 : v;
}

}  // namespace

// The fields lie at fixed offsets that must agree with FftSettingsWrite. The output is reset
// before the size test, so a caller that ignores the result still holds usable settings.
int32_t FftSettingsRead(const uint8_t* block, size_t size, structFftSettings* out) {
  if (!out) return 0;
  *out = structFftSettings();
  if (!block || size < static_cast<size_t>(kFFTBlockSize)) return 0;
  // The sign is kept for the reference and, further down, for the band width, where a negative
  // number means a percentage.
  out->reference = Stored(F64Read(block + 0), false);
  out->harmonicBase = Stored(F64Read(block + 8), true);
  std::memcpy(out->kept, block + 16, sizeof out->kept);
  out->flags = U32Read(block + 24);
  // A flag word of 0 therefore cannot survive a write and a read: it comes back as the initial
  // flags.
  if (out->flags == 0) out->flags = kFftFlagsInitial;
  out->harmonicCount = StoredCount(block + 28);
  out->subharmonicCount = StoredCount(block + 32);
  out->bearingMask = U32Read(block + 36);
  out->bearingFlags = U32Read(block + 40);
  // Read as signed, so a word with its top bit set is negative and is raised to 1 instead of being
  // cut to the maximum.
  const int32_t harmonics = static_cast<int32_t>(U32Read(block + 44));
  out->bearingHarmonics =
      harmonics < 1 ? 1 : (harmonics > kBearingHarmonicsMax ? kBearingHarmonicsMax : harmonics);
  out->shaftFrequency = Stored(F64Read(block + 48), true);
  out->alarmFactor = Stored(F64Read(block + 56), false);
  out->warningFactor = Stored(F64Read(block + 64), false);
  out->bandWidth = Stored(F64Read(block + 72), false);
  return 1;
}

void FftSettingsWrite(const structFftSettings& s, uint8_t block[kFFTBlockSize]) {
  F64Write(block + 0, s.reference);
  F64Write(block + 8, s.harmonicBase);
  std::memcpy(block + 16, s.kept, sizeof s.kept);
  U32Write(block + 24, s.flags);
  // The 0 makes the next read and FftSettingsDefaultsApply take the then current default, not the
  // one that was in force at this write.
  U32Write(block + 28, static_cast<uint32_t>((s.flags & kFftHarmonicCountDefault) ? 0 : s.harmonicCount));
  U32Write(block + 32,
           static_cast<uint32_t>((s.flags & kFftSubharmonicCountDefault) ? 0 : s.subharmonicCount));
  U32Write(block + 36, s.bearingMask);
  U32Write(block + 40, s.bearingFlags);
  U32Write(block + 44, static_cast<uint32_t>(s.bearingHarmonics));
  F64Write(block + 48, s.shaftFrequency);
  F64Write(block + 56, s.alarmFactor);
  F64Write(block + 64, s.warningFactor);
  F64Write(block + 72, s.bandWidth);
}

// Three doubles are followed by a single flag byte at offset 24, which makes up the 25 bytes.
int32_t MaskSettingsRead(const uint8_t* block, size_t size, structMaskSettings* out) {
  if (!out) return 0;
  *out = structMaskSettings();
  if (!block || size < static_cast<size_t>(kMaskSettingsSize)) return 0;
  out->width = Stored(F64Read(block + 0), false);
  out->fallback = Stored(F64Read(block + 8), false);
  out->previous = Stored(F64Read(block + 16), false);
  out->flags = block[24];
  return 1;
}

void MaskSettingsWrite(const structMaskSettings& s, uint8_t block[kMaskSettingsSize]) {
  F64Write(block + 0, s.width);
  F64Write(block + 8, s.fallback);
  F64Write(block + 16, s.previous);
  block[24] = s.flags;
}

// The percent argument decides the sign: a band width text "3%" becomes -3, while the factors go
// to the strict reader with any '%' still in the text.
structFftDefaults FftDefaultsRead(const structFftSettingTexts& t) {
  structFftDefaults d;
  d.reference = SettingNumber(t.reference, true);
  d.harmonicCount = SettingInteger(t.harmonicCount);
  d.subharmonicCount = SettingInteger(t.subharmonicCount);
  d.alarmFactor = SettingNumber(t.alarmFactor, false);
  d.warningFactor = SettingNumber(t.warningFactor, false);
  d.bandWidth = SettingNumber(t.bandWidth, true);
  d.maskWidth = SettingNumber(t.maskWidth, true);
  return d;
}

// Each value is handled in the same order: an unset value raises its flag, then the flag pulls in
// the default. A flag that is already set therefore overrides even a usable stored value. The
// raised flags stay in the settings and are stored with them by the next write.
void FftSettingsDefaultsApply(structFftSettings* s, const structFftDefaults& d, structMaskSettings* mask) {
  if (!s) return;
  if (!(s->flags & kFftReferenceByUser) || !std::isfinite(s->reference)) s->reference = d.reference;
  if (Unset(s->alarmFactor)) s->flags |= kFftAlarmFactorDefault;
  if (Unset(s->warningFactor)) s->flags |= kFftWarningFactorDefault;
  if (Unset(s->bandWidth)) s->flags |= kFftBandWidthDefault;
  if (s->flags & kFftAlarmFactorDefault) s->alarmFactor = d.alarmFactor;
  if (s->flags & kFftWarningFactorDefault) s->warningFactor = d.warningFactor;
  if (s->flags & kFftBandWidthDefault) s->bandWidth = d.bandWidth;
  // Clamping comes after the defaults so that these are bounded too: a stored factor of 0 with a
  // default text that is no number takes the default 0 and ends as 1.
  s->alarmFactor = FactorClamp(s->alarmFactor);
  s->warningFactor = FactorClamp(s->warningFactor);
  if (!std::isfinite(s->bandWidth)) s->bandWidth = 0.0;
  // The initial flags hold the default bits of the factors and the band width but not those of the
  // counts; for a fresh block, whose counts are 0, this test and the one for the subharmonics set
  // them.
  if (s->harmonicCount < 1) s->flags |= kFftHarmonicCountDefault;
  if (s->flags & kFftHarmonicCountDefault) s->harmonicCount = d.harmonicCount;
  if (s->subharmonicCount < 1) s->flags |= kFftSubharmonicCountDefault;
  if (s->flags & kFftSubharmonicCountDefault) s->subharmonicCount = d.subharmonicCount;
  if (!mask) return;
  // An unset width also switches the mask on, so mask settings that were never stored start out
  // shown.
  if (Unset(mask->width)) mask->flags |= kMaskShown | kMaskWidthDefault;
  // Refreshed on each call, whether or not the width follows it, so the fallback reflects the
  // current setting text.
  mask->fallback = std::isfinite(d.maskWidth) ? d.maskWidth : 0.0;
  if (mask->flags & kMaskWidthDefault) mask->width = mask->fallback;
}

int32_t SpectrumGridGet(CRVXMeaFourierTransform* mea, structSpectrumGrid* out) {
  if (!out) return 0;
  *out = structSpectrumGrid();
  if (!mea) return 0;
  const int32_t n = mea->LineCountGet();
  if (n < 2) return 0;
  const double first = mea->LineFrequencyGet(0);
  const double last = mea->LineFrequencyGet(n - 1);
  const double spacing = (last - first) / (n - 1);
  // The negated comparison refuses a spacing of 0 and descending frequencies; the finite tests
  // catch a difference that overflowed.
  if (!std::isfinite(first) || !std::isfinite(last) || !std::isfinite(spacing) || !(spacing > 0.0)) return 0;
  out->count = n;
  out->first = first;
  out->last = last;
  out->spacing = spacing;
  return 1;
}

// The result carries the direction: with a spacing of 0.5, 10 to 11.2 is 2.4 spacings and gives 3,
// and 11.2 to 10 gives -3. Rounding goes away from zero both ways, so swapping the ends changes
// only the sign.
int32_t SpectrumLinesBetween(CRVXMeaFourierTransform* mea, double from, double to) {
  structSpectrumGrid g;
  if (!SpectrumGridGet(mea, &g)) return 0;
  if (from == -1.0) from = g.first;
  if (to == -1.0) to = g.last;
  if (!std::isfinite(from) || !std::isfinite(to)) return 0;
  const double lo = from < to ? from : to;
  const double hi = from < to ? to : from;
  if (hi < g.first || lo > g.last) return 0;
  if (from < g.first) from = g.first;
  if (from > g.last) from = g.last;
  if (to < g.first) to = g.first;
  if (to > g.last) to = g.last;
  const double lines = (to - from) / g.spacing;
  // Clamped to the spectrum, the count lies within -(count - 1) .. count - 1.
  return static_cast<int32_t>(lines > 0.0 ? std::ceil(lines) : std::floor(lines));
}

int32_t SpectrumBandSumCalc(CRVXMeaFourierTransform* mea, int32_t channel, double f1, double f2,
                            double* sum) {
  if (!sum) return 0;
  *sum = 0.0;
  structSpectrumGrid g;
  if (!SpectrumGridGet(mea, &g) || !std::isfinite(f1) || !std::isfinite(f2)) return 0;
  double lo = f1 < f2 ? f1 : f2;
  double hi = f1 < f2 ? f2 : f1;
  if (lo < g.first) lo = g.first;
  if (hi > g.last) hi = g.last;
  // A band wholly outside the spectrum is crossed over after the clamping; it counts as an empty
  // band with sum 0, not as a failure.
  if (hi < lo) return 1;
  // Both positions lie within 0 .. count - 1 once the band is clamped.
  const int32_t i0 = static_cast<int32_t>(std::ceil((lo - g.first) / g.spacing));
  int32_t i1 = static_cast<int32_t>(std::floor((hi - g.first) / g.spacing));
  if (i1 > g.count) i1 = g.count;
  double squares = 0.0;
  for (int32_t i = i0 < 0 ? 0 : i0; i < i1; ++i) {
    const double a = mea->LineAmplitudeGet(i, channel);
    squares += a * a;
  }
  *sum = std::sqrt(squares);
  return 1;
}

int32_t SpectrumLineBandGet(double frequency, double width, double* low, double* high) {
  if (!low || !high) return 0;
  *low = 0.0;
  *high = 0.0;
  if (!std::isfinite(frequency) || Unset(width)) return 0;
  // A width of -4 at 100 Hz is 4 % of it, so w is 4 and the band runs from 98 to 102.
  const double w = LevelFromPercent(frequency, width);
  if (!std::isfinite(w)) return 0;
  *low = frequency - w / 2.0;
  *high = frequency + w / 2.0;
  return 1;
}

int32_t SpectrumTypedNumberRead(const char* text, bool percent, double* out) {
  if (!out) return eNumberEmpty;
  if (!percent || !text) return TextToNumberStrict(text, out);
  const size_t length = std::strlen(text);
  // Blanks after the '%' are skipped, so "5% " is still recognised as a percentage.
  size_t end = length;
  while (end > 0 && text[end - 1] == ' ') --end;
  if (end == 0 || text[end - 1] != '%') return TextToNumberStrict(text, out);
  // The text without its '%' must leave room for the terminating zero that the cleared buffer
  // supplies.
  if (end - 1 >= static_cast<size_t>(kNumberParseBufferSize)) return eNumberTooLong;
  char number[kNumberParseBufferSize] = {};
  std::memcpy(number, text, end - 1);
  double v = 0.0;
  const int32_t result = TextToNumberStrict(number, &v);
  if (result == eNumberEmpty) return eNumberNotNumber;  // a lone '%' is no number
  // The magnitude is taken first, so "5%" and "-5%" both give -5 and a percentage can never turn
  // into a width in Hz.
  if (result == eNumberRead) *out = -std::fabs(v);
  return result;
}

const char* BandWidthTextFormat(CStr& out, double width, double cursorFrequency, int32_t decimals,
                                bool isDefault, const char* defaultText) {
  if (!std::isfinite(width)) width = 0.0;
  if (!std::isfinite(cursorFrequency)) cursorFrequency = 0.0;
  char number[64];
  NumberFormat(number, sizeof number, std::fabs(width), 0, decimals, " ");
  out.TextSet(number);
  // A width of -5 at a cursor of 200 Hz reads "5 % / 10"; dividing by -100 removes the sign. In
  // the other branch a width of 3 at 150 Hz adds " / 2 %", and a cursor at 0 adds nothing because
  // it would be the divisor. The digits after the point follow decimals.
  if (width < 0.0) {
    NumberFormat(number, sizeof number, cursorFrequency * width / -100.0, 0, decimals, " ");
    out.FormatAppendGrow(16, " %% / %s", number);
  } else if (cursorFrequency != 0.0) {
    NumberFormat(number, sizeof number, width / cursorFrequency * 100.0, 0, decimals, " ");
    out.FormatAppendGrow(16, " / %s %%", number);
  }
  if (isDefault) out.FormatAppendGrow(16, " - %s", defaultText ? defaultText : "");
  return out.text ? out.text : "";
}

void SpectrumAmplitudeTextsGet(CRVXMeaFourierTransform* mea, CStr& name, CStr& unit) {
  name.TextSet("");
  unit.TextSet("");
  if (!mea) return;
  const char* n = mea->AmplitudeNameGet();
  name.TextSet(n ? n : "");
  const char* u = mea->AmplitudeUnitGet();
  unit.TextSet(u ? u : "");
}

int32_t LocalMaximaColumnsGet(CRVXMeaFourierTransform* mea) {
  if (!mea) return 0;
  // More than two channels still give five columns, so only the first two are listed.
  return mea->channelCount > 1 ? 5 : 3;
}

int32_t LocalMaximaCellText(CRVXMeaFourierTransform* mea, int32_t row, int32_t column, CStr& out) {
  out.TextSet("");
  const int32_t columns = LocalMaximaColumnsGet(mea);
  if (columns == 0 || row < 0 || row >= kLocalMaximaRows || column < 0 || column >= columns) return 0;
  if (column == 0) {
    if (row == 0) {
      out.TextSet("No");
    } else {
      out.FormatAppendGrow(16, "%i", row);
    }
    return 1;
  }
  // Columns 1 and 2 belong to channel 0, columns 3 and 4 to channel 1; within each pair the odd
  // column is the amplitude and the even one the frequency.
  const int32_t channel = (column - 1) / 2;
  const bool amplitude = (column % 2) == 1;
  if (row == 0) {
    if (columns > 3) out.TextSet(channel == 0 ? "Channel A" : "Channel B");
    CStr name, unit;
    if (amplitude) {
      SpectrumAmplitudeTextsGet(mea, name, unit);
    } else {
      const char* n = mea->FrequencyNameGet();
      name.TextSet(n ? n : "");
      const char* u = mea->FrequencyUnitGet();
      unit.TextSet(u ? u : "");
    }
    out.FormatAppendGrow(32, "\n%s\n[%s]", name.text ? name.text : "", unit.text ? unit.text : "");
    return 1;
  }
  const CRVXMeaFourierTransform::structMaximum* m = mea->LocalMaximumGet(row - 1, channel);
  // A maximum that does not exist is shown as 0.00, so the table keeps its full number of rows.
  const double value = m ? (amplitude ? m->amplitude : m->frequency) : 0.0;
  out.FormatAppendGrow(32, "%.2f", value);
  return 1;
}

int32_t LocalMaximaCopyText(CRVXMeaFourierTransform* mea, CStr& out) {
  out.TextSet("");
  const int32_t columns = LocalMaximaColumnsGet(mea);
  if (columns == 0) return 0;
  CStr cell;
  for (int32_t row = 0; row < kLocalMaximaRows; ++row) {
    for (int32_t column = 0; column < columns; ++column) {
      LocalMaximaCellText(mea, row, column, cell);
      // Header cells contain line breaks, which would otherwise read as row ends in the pasted
      // table.
      cell.CharReplace('\n', ' ');
      out.TextAppend(cell.text ? cell.text : "", 256);
      if (column + 1 < columns) {
        out.TextAppend("\t", 256);
      } else if (row + 1 < kLocalMaximaRows) {
        out.TextAppend("\n", 256);
      }
    }
  }
  return 1;
}

// The shift is done before the step is raised, so the widening works from the final start: -5 to
// 95 becomes 0 to 100. With a step of 0.001, 0 to 0.005 becomes 0 to 0.02 with a step of 0.01.
int32_t SpectrumAxisStepRaise(double* offset, double* end, double* step) {
  if (!offset || !end || !step) return 0;
  if (!std::isfinite(*offset) || !std::isfinite(*end) || !std::isfinite(*step)) return 0;
  int32_t changed = 0;
  if (*offset < 0.0) {
    *end -= *offset;
    *offset = 0.0;
    changed = 1;
  }
  if (*step < kSpectrumStepMinimum) {
    *step = kSpectrumStepMinimum;
    if (*end - *offset < 2.0 * *step) *end = *offset + 2.0 * *step;
    changed = 1;
  }
  return changed;
}

int32_t SpectrumScaleNaturalGet(CRVXMeaFourierTransform* const* meas, int32_t count, int32_t channel,
                                CFFTAlarmWarning* lines, structSpectrumScale* out) {
  if (!out) return 0;
  *out = structSpectrumScale();
  int32_t taken = 0;
  bool yFound = false;
  for (int32_t m = 0; meas && m < count; ++m) {
    structSpectrumGrid g;
    if (!SpectrumGridGet(meas[m], &g)) continue;
    // The first measurement taken sets the values outright; compared with the cleared output, a
    // first line at 0.5 Hz would lose against the initial 0.
    if (taken == 0 || g.first < out->xFirst) out->xFirst = g.first;
    if (taken == 0 || g.last > out->xLast) out->xLast = g.last;
    if (taken == 0 || g.spacing < out->spacing) out->spacing = g.spacing;
    if (g.count > out->count) out->count = g.count;
    ++taken;
    for (int32_t i = 0; i < g.count; ++i) {
      const double a = meas[m]->LineAmplitudeGet(i, channel);
      if (!std::isfinite(a)) continue;
      // yFound is separate from taken because a measurement can have a grid and yet no finite
      // amplitude; the next one must then still set both limits.
      if (!yFound || a < out->yMinimum) out->yMinimum = a;
      if (!yFound || a > out->yMaximum) out->yMaximum = a;
      yFound = true;
    }
  }
  if (taken == 0) return 0;
  const int32_t n = lines ? lines->ItemCount() : 0;
  for (int32_t i = 0; i < n; ++i) {
    const CFFTAlarmWarningLine* line = lines->LineGet(i);
    if (!line || !(line->flags & kFFTLineActive)) continue;
    for (double level : {line->alarmLevel, line->warningLevel}) {
      // Levels only raise the maximum, so a line above the data stays within the scale while
      // yMinimum remains that of the amplitudes.
      if (std::isfinite(level) && level > out->yMaximum) out->yMaximum = level;
    }
  }
  return taken;
}

const char* BearingFaultNameGet(int32_t fault) {
  static const char* const kNames[kBearingFaults] = {"BPFO", "BPFI", "BPF", "BTF"};
  return fault >= 0 && fault < kBearingFaults ? kNames[fault] : "";
}

int32_t BearingMarkersInRange(const double factors[kBearingFaults], uint32_t mask, int32_t harmonics,
                              double shaftFrequency, double low, double high, structBearingMarker* out,
                              int32_t capacity) {
  if (!factors || !out || !std::isfinite(shaftFrequency) || !(shaftFrequency > 0.0)) return 0;
  if (harmonics > kBearingHarmonicsMax) harmonics = kBearingHarmonicsMax;
  int32_t n = 0;
  for (int32_t i = 0; i < kBearingFaults; ++i) {
    // The factor must be above 0 because the walk below relies on frequencies that rise with k.
    if (!(mask & (1u << i)) || !std::isfinite(factors[i]) || !(factors[i] > 0.0)) continue;
    for (int32_t k = 1; k <= harmonics; ++k) {
      const double f = k * factors[i] * shaftFrequency;
      if (f < low) continue;
      // With a factor of 3.5, a shaft frequency of 10 and the range 50 to 120, 35 is skipped, 70
      // and 105 are taken, and 140 ends this fault.
      if (f > high) break;
      // A full output ends the whole search. Markers come fault by fault, not sorted by frequency,
      // so the later faults are the ones cut off.
      if (n >= capacity) return n;
      out[n].fault = i;
      out[n].harmonic = k;
      out[n].frequency = f;
      ++n;
    }
  }
  return n;
}

ScaleRangeList FftYRangeListOf(const uint8_t* params, int32_t used) {
  // The count is tested before the first byte is read, so an empty parameter array is not
  // accessed.
  if (!params || used < 1) return nullptr;
  if (params[0] == 0) return g_ScaleRanges10000Fine;
  if (params[0] <= 6) return g_ScaleRanges1000Fine;
  return nullptr;
}

const char* SpectrumYTitleBuild(CStr& out, const char* typeName, const char* params,
                                const char* amplitudeName, const char* amplitudeUnit) {
  constexpr int32_t kStep = 64;
  out.TextSet("", kStep);
  auto present = [](const char* text) { return text && !TextIsBlank(text); };
  const struct {
    const char* text;
    const char* separator;
  } pieces[] = {{typeName, ""}, {params, " - "}, {amplitudeName, " "}};
  // Each separator belongs to the piece after it and is written only when text already stands
  // before it, so leaving out any piece leaves no stray separator.
  for (const auto& piece : pieces) {
    if (!present(piece.text)) continue;
    if (out.text && out.text[0]) out.TextAppend(piece.separator, kStep);
    out.TextAppend(piece.text, kStep);
  }
  if (present(amplitudeUnit)) {
    if (out.text && out.text[0]) out.TextAppend(" ", kStep);
    out.FormatAppendGrow(kStep, "[%s]", amplitudeUnit);
  }
  return out.text ? out.text : "";
}

namespace {

// 1 when the two boxes share a pixel (edges included).
bool BoxesMeet(const CIntRect& a, const CIntRect& b) {
  return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

}  // namespace

// Pixel rows grow downward, so raising means smaller values. With three rows, a caption at 100 to
// 110 that meets a box at 105 to 115 moves to 94 to 104 (6 raised); if it then meets one at 90 to
// 100, it moves to 79 to 89 (21 raised). Another meeting there gives -1.
int32_t MarkerCaptionRaiseGet(const CIntRect* placed, int32_t count, const CIntRect& caption, int32_t rows,
                              int32_t ceiling) {
  if (rows < 1) rows = 1;
  CIntRect box = caption;
  const int32_t height = caption.bottom - caption.top;
  for (int32_t raised = 0;; ++raised) {
    const CIntRect* met = nullptr;
    // All placed captions are searched again after each move, since the new place can touch one
    // that was passed before.
    for (int32_t i = 0; placed && i < count && !met; ++i)
      if (BoxesMeet(box, placed[i])) met = &placed[i];
    if (!met) return caption.top - box.top;
    if (raised + 1 >= rows) return -1;
    // Edges count as shared, hence the extra pixel. The new bottom lies above the met box, so each
    // move goes strictly upward and the same box cannot be met twice.
    box.bottom = met->top - 1;
    box.top = box.bottom - height;
    // Tested only after a move, so a caption that meets nothing at its original place is accepted
    // even above the ceiling.
    if (box.top < ceiling) return -1;
  }
}
