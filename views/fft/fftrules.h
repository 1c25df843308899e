// The spectrum diagram's rules, without windows: the 80-byte FFT settings block of a measurement type
// and the 25-byte mask settings of a point, their defaults, the line grid of a spectrum, the lines
// between two frequencies, the band sum of the delta cursor, the band of an alarm/warning or mask line
// and the typed numbers of the line editors.
//
// A spectrum is read through its kind object (not owned; it must outlive the call). Its lines lie at
// f(i) = f(0) + i x spacing with spacing = (f(n - 1) - f(0)) / (n - 1).
#pragma once

#include <cstddef>
#include <cstdint>

#include "domain/kinds/fourier.h"
#include "foundation/base/geometry.h"
#include "foundation/base/str.h"
#include "views/common/rangelists.h"

// Display-flag bits of the spectrum diagram (the others belong to the cursor read-out).
constexpr uint32_t kFftShowSubharmonics = 0x0040;
constexpr uint32_t kFftShowHarmonics = 0x0080;
constexpr uint32_t kFftShowBase = 0x0200;
constexpr uint32_t kFftHarmonicCountDefault = 0x0400;
constexpr uint32_t kFftSubharmonicCountDefault = 0x0800;
constexpr uint32_t kFftBandWidthDefault = 0x1000;
constexpr uint32_t kFftAlarmFactorDefault = 0x2000;
constexpr uint32_t kFftWarningFactorDefault = 0x4000;
constexpr uint32_t kFftShowLines = 0x8000;
constexpr uint32_t kFftReferenceByUser = 0x10000;
// A stored flag word of 0 reads as this.
constexpr uint32_t kFftFlagsInitial = 0xF0D9;

// The Y range list of the spectrum and its trend from the measurement type's parameter bytes (used of
// them; none without bytes): the first byte 0 the list from 0..10000 down to 0..0.01, 1 to 6 the list
// from 0..1000 down to 0..0.001 (both in 1-2-5 steps, so that small spectra get a range of their own);
// any other value, or no byte, none (null).
ScaleRangeList FftYRangeListOf(const uint8_t* params, int32_t used);

constexpr int32_t kBearingHarmonicsMax = 100;

// Mask settings flag bits.
constexpr uint8_t kMaskShown = 0x01;
constexpr uint8_t kMaskWidthDefault = 0x02;

// The FFT settings block of a measurement type, field by field.
struct structFftSettings {
  double reference = 0.0;     // 0: no delta cursor; the user's value when kFftReferenceByUser is set
  double harmonicBase = 0.0;  // [Hz], 0: none
  uint8_t kept[8] = {};       // bytes 16..23, written back as read
  uint32_t flags = kFftFlagsInitial;
  int32_t harmonicCount = 0;     // below 1: the default
  int32_t subharmonicCount = 0;  // below 1: the default
  uint32_t bearingMask = 0;      // fault frequencies shown, bit i for i = 0..3
  uint32_t bearingFlags = 0;     // bit 0: bearing markers shown
  int32_t bearingHarmonics = 1;  // 1..kBearingHarmonicsMax
  double shaftFrequency = 0.0;   // [Hz], 0: no bearing markers
  double alarmFactor = 0.0;      // 0: the default
  double warningFactor = 0.0;    // 0: the default
  double bandWidth = 0.0;        // Hz when positive, minus a percentage when negative; 0: the default
};

// Reads the block (size bytes; a shorter block, or a null one, gives the fields of a fresh block: all 0
// and the flag word kFftFlagsInitial). A flag word of 0 reads as kFftFlagsInitial. A stored value that is
// not finite, or a negative harmonic base, shaft frequency or count, reads as 0 (its default); the bearing
// harmonic count is clamped to 1..kBearingHarmonicsMax. Returns 1 when read, 0 for a fresh block.
int32_t FftSettingsRead(const uint8_t* block, size_t size, structFftSettings* out);

// Writes the 80 bytes of the settings. The harmonic and subharmonic counts are written as 0 while their
// default flags are set; the reference as given (the caller passes the user's value or the default).
void FftSettingsWrite(const structFftSettings& settings, uint8_t block[kFFTBlockSize]);

// The mask settings of a point.
struct structMaskSettings {
  double width = 0.0;     // Hz when positive, minus a percentage when negative
  double fallback = 0.0;  // the default width
  double previous = 0.0;  // the last width before the current one that differed from the default
  uint8_t flags = 0;      // kMaskShown, kMaskWidthDefault
};

// Reads the 25 bytes (shorter or null: all 0, result 0; else 1). A value that is not finite reads as 0.
int32_t MaskSettingsRead(const uint8_t* block, size_t size, structMaskSettings* out);
void MaskSettingsWrite(const structMaskSettings& settings, uint8_t block[kMaskSettingsSize]);

// The texts of the program settings that give the spectrum diagram's defaults (null or empty: none).
struct structFftSettingTexts {
  const char* harmonicCount = nullptr;     // an integer
  const char* subharmonicCount = nullptr;  // an integer
  const char* alarmFactor = nullptr;       // a number
  const char* warningFactor = nullptr;     // a number
  const char* bandWidth = nullptr;         // a number, or a percentage ending in '%'
  const char* reference = nullptr;         // a number, or a percentage ending in '%'
  const char* maskWidth = nullptr;         // a number, or a percentage ending in '%'
};

// The defaults read from those texts. A text that is no number (by the strict reader) gives 0.
struct structFftDefaults {
  double reference = 0.0;
  int32_t harmonicCount = 0;
  int32_t subharmonicCount = 0;
  double alarmFactor = 0.0;
  double warningFactor = 0.0;
  double bandWidth = 0.0;
  double maskWidth = 0.0;
};
structFftDefaults FftDefaultsRead(const structFftSettingTexts& texts);

// The diagram's settings with their defaults put in, before each drawing: the reference takes its
// default unless kFftReferenceByUser is set; a factor or band width of magnitude below 1e-300 (or not
// finite) sets its default flag, and each flagged value takes its default; each factor is then clamped
// (below 1, or not finite: 1; above 10: 10); a count below 1 sets its default flag and takes its default.
// A mask width of magnitude below 1e-300 (or not finite) sets kMaskShown and kMaskWidthDefault; while
// kMaskWidthDefault is set the width is the default. mask may be null.
void FftSettingsDefaultsApply(structFftSettings* settings, const structFftDefaults& defaults,
                              structMaskSettings* mask);

// The line grid of a spectrum.
struct structSpectrumGrid {
  int32_t count = 0;
  double first = 0.0;    // frequency of line 0
  double last = 0.0;     // frequency of line count - 1
  double spacing = 0.0;  // (last - first) / (count - 1)
};

// The grid into *out: 1; 0 (out cleared) without a kind, with fewer than two lines, or when the spacing
// is not above 0 or not finite: such a spectrum gives no scale from its data, no band sum and no lines
// between.
int32_t SpectrumGridGet(CRVXMeaFourierTransform* mea, structSpectrumGrid* out);

// The number of lines between two frequencies (-1 for either stands for the first or the last line),
// the range clamped to the spectrum: (to - from) / spacing, rounded up when positive, down otherwise.
// 0 without a grid, when either frequency is not finite, or when the range lies wholly outside.
int32_t SpectrumLinesBetween(CRVXMeaFourierTransform* mea, double from, double to);

// The band sum of the delta cursor between f1 and f2 (either order) on a channel: the lower raised to
// the first line, the upper cut to the last; lines i0 = ceil((f1 - f(0)) / spacing) up to but without
// i1 = floor((f2 - f(0)) / spacing); the square root of the sum of their squared amplitudes into *sum.
// Returns 1 with a sum (0.0 for an empty index range); 0 (*sum = 0.0) without a grid or with a
// frequency that is not finite.
int32_t SpectrumBandSumCalc(CRVXMeaFourierTransform* mea, int32_t channel, double f1, double f2, double* sum);

// The band of a line at frequency with width (LevelFromPercent: Hz, or minus a percentage of the
// frequency): *low = frequency - w / 2, *high = frequency + w / 2. Returns 1; 0 (both 0) when the
// frequency or the width is not finite or the width is below 1e-300 in magnitude (nothing is drawn).
int32_t SpectrumLineBandGet(double frequency, double width, double* low, double* high);

// A typed level, factor or frequency of the line editors, read with the strict reader into *out;
// percent: a trailing '%' is allowed and makes the value negative (a percentage). The strict reader's
// result: eNumberRead, eNumberEmpty, or negative when refused (*out unchanged unless read).
[[nodiscard]] int32_t SpectrumTypedNumberRead(const char* text, bool percent, double* out);

// The band-width text of the line editors: the magnitude of the width with the decimals (digit groups
// separated by blanks); then, for a width of 0 or above and a cursor frequency that is not 0,
// " / <width as a percentage of the cursor frequency> %"; for a negative width (a percentage),
// " % / <the equivalent width at the cursor frequency>"; then, when isDefault, " - " and defaultText.
// A width or cursor frequency that is not finite counts as 0. The text grows as needed; returns it.
const char* BandWidthTextFormat(CStr& out, double width, double cursorFrequency, int32_t decimals,
                                bool isDefault, const char* defaultText);

// The amplitude's name and unit of a spectrum, each copied into its own text: the kind answers both from
// one text buffer, so the second answer would overwrite the first. Empty without a kind.
void SpectrumAmplitudeTextsGet(CRVXMeaFourierTransform* mea, CStr& name, CStr& unit);

// The Y title of a spectrum behind the legend into out (emptied first): the type's name, " - ", its
// parameters, " ", the amplitude's name, " [", its unit and "]"; a blank piece is left out with the
// separator before it (a type without a name gives "Displacement 100 Hz v [mm/s]", never " - ..."), and
// so are the brackets of a blank unit. Null stands for blank. Returns out's text.
const char* SpectrumYTitleBuild(CStr& out, const char* typeName, const char* params,
                                const char* amplitudeName, const char* amplitudeUnit);

// The local-maxima table of a spectrum: 11 rows (the header and ten maxima) and 3 columns (number,
// amplitude and frequency of channel A) or 5 for a spectrum of more than one channel (then channel B).
constexpr int32_t kLocalMaximaRows = 11;
int32_t LocalMaximaColumnsGet(CRVXMeaFourierTransform* mea);  // 0 without a kind

// The text of a cell as the table draws it: row 0 "No", then per channel "Channel A" or "Channel B"
// (only with more than one channel), "\n", the amplitude or frequency name, "\n[", its unit and "]";
// rows 1..10 the row number and the maximum's amplitude and frequency with 2 decimals. Returns 1; 0
// (out emptied) without a kind or outside the table.
int32_t LocalMaximaCellText(CRVXMeaFourierTransform* mea, int32_t row, int32_t column, CStr& out);

// The whole table as text for the clipboard: cells with every "\n" replaced by a blank, separated by
// "\t" within a row and "\n" between rows (none after the last); never cut: the button promises the
// whole table, and a text cut after 511 characters ended a table of two channels with large amplitudes
// in the middle of a number. Returns 1; 0 (out emptied) without a kind.
int32_t LocalMaximaCopyText(CRVXMeaFourierTransform* mea, CStr& out);

// The natural scale of a spectrum diagram over one or more measurements (the shown ones in multiple
// mode): the smallest first and the largest last line frequency, the largest line count and the
// smallest spacing; Y the smallest and largest finite amplitude of the channel and, with alarm/warning
// lines shown (lines not null), the largest finite alarm or warning level of an active line. The natural
// X scale runs from 0 to xLast, the natural Y scale from 0 to yMaximum.
struct structSpectrumScale {
  int32_t count = 0;
  double xFirst = 0.0;
  double xLast = 0.0;
  double spacing = 0.0;
  double yMinimum = 0.0;
  double yMaximum = 0.0;
};

// Measurements without a grid (SpectrumGridGet) are left out. Returns the number of measurements taken
// (out filled); 0 (out cleared) when none has a grid: the diagram keeps the scale it has.
int32_t SpectrumScaleNaturalGet(CRVXMeaFourierTransform* const* meas, int32_t count, int32_t channel,
                                CFFTAlarmWarning* lines, structSpectrumScale* out);

// The frequency axis after the axis' own step fit (offset .. end shown with step): a negative start is
// raised to 0 with the span kept (the end moves by as much), and a step below 0.01 Hz becomes 0.01, the
// span then widened to at least two steps. Returns 1 when something changed, 0 when nothing did (also
// for null pointers or values that are not finite).
constexpr double kSpectrumStepMinimum = 0.01;
int32_t SpectrumAxisStepRaise(double* offset, double* end, double* step);

// One fault-frequency marker of the bearing markers: fault i (0..3: "BPFO", "BPFI", "BPF", "BTF"),
// harmonic k (1..) and its frequency k x factor(i) x shaft frequency.
struct structBearingMarker {
  int32_t fault = 0;
  int32_t harmonic = 0;
  double frequency = 0.0;
};
constexpr int32_t kBearingFaults = 4;
// The name of fault i; "" outside 0..3.
const char* BearingFaultNameGet(int32_t fault);

// The fault markers of a segment from low to high (edges included) into out (capacity entries): for
// each fault whose bit (1 << i) is set in mask, harmonics k = 1 .. harmonics (at most
// kBearingHarmonicsMax); a frequency below the range is skipped, the first one above it ends that
// fault's walk. No markers for a shaft frequency or factor that is not above 0 or not finite. Returns
// the number of markers (at most capacity).
int32_t BearingMarkersInRange(const double factors[kBearingFaults], uint32_t mask, int32_t harmonics,
                              double shaftFrequency, double low, double high, structBearingMarker* out,
                              int32_t capacity);

// How far a marker's caption goes up among the captions already placed (placed, count of them; null for
// none) so that it shares no pixel with one of them: 0 when caption (where its marker puts it) meets
// none; otherwise it goes up until its bottom stands just above the caption it meets, and again above
// the next one it then meets, at most rows - 1 times (its marker's line then reaches up to it). A raised
// caption must keep its top at or below ceiling (the plot's top edge); one not raised stays where its
// marker puts it. The pixels raised; -1 when there is no room: the caption is left out and its marker
// keeps its line. rows below 1 count as 1.
constexpr int32_t kMarkerCaptionRows = 3;
int32_t MarkerCaptionRaiseGet(const CIntRect* placed, int32_t count, const CIntRect& caption, int32_t rows,
                              int32_t ceiling);
