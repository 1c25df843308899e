/*
 * Drives the editing of a measurement type's parameter block from tables: a ParamRow gives a value
 * its caption, editor kind, byte offset, size and limits, and a ParamChoice gives a list entry its
 * stored code and variant mask. ParamRowsOf picks the rows for a type code, and the same rows then
 * serve showing a value as text, offering choices and storing. The property table's callbacks call
 * these functions and write straight into the point's block, so the dialog copies the block on
 * opening and can put it back.
 */
#include "screens/editors/paramedit.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <new>

#include "domain/codes/codes.h"
#include "domain/database/meatypes.h"
#include "domain/kinds/kinds613time.h"
#include "foundation/base/bytes.h"
#include "foundation/base/number.h"
#include "foundation/texts/texttable.h"
#include "toolkit/controls/controls.h"

namespace {

constexpr int32_t kCaptionTenthsMm = 800;
constexpr int32_t kValueTenthsMm = 600;
constexpr int32_t kChoiceListRows = 8;
constexpr int32_t kPaletteGreen = 8;
// Bit n of a variant mask stands for device type n: 0x50 is types 4 and 6, and 0x09 here is types
// 0 and 3. The phase row Harmonic is editable only when the enabled mask shares a bit with it.
constexpr uint32_t kHarmonicRowMask = 0x09;

// clang-format off
const ParamChoice kPhaseKinds[] = {{"Displacement", 0, 0x50}, {"Velocity", 1, 0x59}, {"Acceleration", 2, 0x50}};
const ParamChoice kTrackingFilters[] = {
    {"3%", 0, 0x09}, {"10%", 1, 0x09}, {"0.05 Hz", 2, 0x50}, {"0.5 Hz", 3, 0x50}, {"5 Hz", 4, 0x50}};
const ParamChoice kPhaseDifferences[] = {{"No", 0, 0x50}, {"Harmonic 1", 1, 0x50}, {"Harmonic N", 2, 0x50}};
const ParamChoice kFFTKinds[] = {
    {"Displacement", 0, 0x79}, {"Velocity", 1, 0x79}, {"Acceleration", 2, 0x79}, {"Envelope", 3, 0x50},
    {"Envelope E1", 4, 0x09},  {"Envelope E2", 5, 0x09}, {"Envelope E3", 6, 0x09}};
const ParamChoice kEnvelopeFilters[] = {
    {"5Hz - 100Hz", 0, 0x50},  {"50Hz - 1kHz", 1, 0x50}, {"500Hz - 10kHz", 2, 0x50}, {"5kHz - 30kHz", 3, 0x50},
    {"500Hz - 2kHz", 4, 0x08}, {"2kHz - 8kHz", 5, 0x08}, {"8kHz - 32kHz", 6, 0x08}};
// The masks split the ranges into two scales: type 5 (0x20) gets 100, 200 and 400 Hz and then 1.0,
// 2.0 and 4.0 kHz, while types 0, 3, 4 and 6 (0x59) go on from 400 Hz with 800 Hz, 1.6 kHz and so
// on.
const ParamChoice kFFTRanges[] = {
    {"100 Hz", 0, 0x79},  {"200 Hz", 1, 0x79},  {"400 Hz", 2, 0x79},   {"800 Hz", 3, 0x59},
    {"1.0 kHz", 4, 0x20}, {"1.6 kHz", 5, 0x59}, {"2.0 kHz", 6, 0x20},  {"3.2 kHz", 7, 0x59},
    {"4.0 kHz", 8, 0x20}, {"6.4 kHz", 9, 0x59}, {"12.8 kHz", 10, 0x59}, {"25.6 kHz", 11, 0x59}};
const ParamChoice kFFTWindows[] = {{"Rectangular", 0, 0x79}, {"Hanning", 1, 0x79}};
// List order and stored code differ: OFF comes first but stores 1, and max at index 1 stores 6.
// The list may be reordered, but changing a code changes what stored blocks mean.
const ParamChoice kFFTAveraging[] = {
    {"OFF", 1, 0x79}, {"max", 6, 0x29}, {"RMS", 0, 0x79}, {"abs average", 3, 0x29},
    {"square filter", 4, 0x29}, {"abs filter", 5, 0x29}, {"P-K", 2, 0x50}};
const ParamChoice kFFTZooms[] = {
    {"OFF", 0, 0x59}, {"1:2", 1, 0x59}, {"1:4", 2, 0x59}, {"1:8", 3, 0x59}, {"1:16", 4, 0x59}, {"1:32", 5, 0x09}};

const ParamChoice kTimingKinds[] = {{"Acceleration", 0, 0x40}, {"Velocity", 1, 0x40}, {"Displacement", 2, 0x40}};
// The logging times of one channel and of two (their masks are the current count's: TimingLoggingMask).
const ParamChoice kTimingLogging[2][9] = {
    {{"16 s", 0, 0}, {"8 s", 1, 0}, {"4 s", 2, 0}, {"2 s", 3, 0}, {"1 s", 4, 0}, {"500 ms", 5, 0},
     {"250 ms", 6, 0}, {"125 ms", 7, 0}, {"62.5 ms", 8, 0}},
    {{"8 s", 0, 0}, {"4 s", 1, 0}, {"2 s", 2, 0}, {"1 s", 3, 0}, {"500 ms", 4, 0}, {"250 ms", 5, 0},
     {"125 ms", 6, 0}, {"62.5 ms", 7, 0}, {"31.25 ms", 8, 0}}};
// A mask of 0 matches no variant, yet the entry has to stay: ParamValueText looks a stored code up
// without regard to masks, so a block holding code 3 still reads INT.A.
const ParamChoice kTimingTriggers[] = {
    {"LOC.", 0, 0x00}, {"EXT.", 1, 0x40}, {"INT.", 2, 0x40}, {"INT.A", 3, 0x00}, {"INT.B", 4, 0x00}};
const ParamChoice kTimingAverages[] = {{"OFF", 0, 0x40}, {"ON", 1, 0x40}};
// The coasting choices carry no variant of their own: every variant offers them.
const ParamChoice kCoastingKinds[] = {{"Acceleration", 0, 0x7f}, {"Velocity", 1, 0x7f}, {"Displacement", 2, 0x7f}};
const ParamChoice kCoastingInputs[] = {{"Input A", 0, 0x7f}, {"Input B", 1, 0x7f}, {"Inputs A & B", 2, 0x7f}};

#define KD_CHOICES(table) table, static_cast<int32_t>(sizeof table / sizeof table[0])

const ParamRow kTOTRows[] = {{"Filter", eParamChoice, 0, 1, g_TOTFilterChoices, kTOTFilterChoiceCount, 0, 0}};
const ParamRow kRevRows[] = {{"Number of rev.", eParamNumber, 0, 1, nullptr, 0, 1, 99}};
// Both bearing rows draw on one filter table: this one offers entries 0 to 3, the next one entries
// 5 to 7, and entry 4 belongs to neither.
const ParamRow kBearing11Rows[] = {{"Filter", eParamChoice, 0, 1, g_BearingFilterChoices, 4, 0, 0}};
const ParamRow kBearing13Rows[] = {{"Filter", eParamChoice, 0, 1, g_BearingFilterChoices + 5, 3, 0, 0}};
// The columns are caption, editor kind, byte offset, size in bytes, choices and their count, then
// the lowest and highest value. Offsets follow the sizes: the speed takes bytes 5 to 8, which puts
// N harmonic at byte 9. A changed offset or size would misread blocks that are already stored.
const ParamRow kPhaseRows[] = {
    {"Measurement kind", eParamChoice, 0, 1, KD_CHOICES(kPhaseKinds), 0, 0},
    {"Tracking filter", eParamChoice, 1, 1, KD_CHOICES(kTrackingFilters), 0, 0},
    {"Number of rev.", eParamNumber, 2, 1, nullptr, 0, 1, 99},
    {"Harmonic", eParamNumber, 3, 1, nullptr, 0, 1, 10},
    {"Phase difference", eParamChoice, 4, 1, KD_CHOICES(kPhaseDifferences), 0, 0},
    {"Rotation speed", eParamRpm, 5, 4, nullptr, 0, kPhaseRpmMin, kPhaseRpmMax},
    {"N harmonic", eParamNumber, 9, 1, nullptr, 0, 2, 20}};
const ParamRow kFFTRows[] = {
    {"Measurement kind", eParamChoice, 0, 1, KD_CHOICES(kFFTKinds), 0, 0},
    {"Envelope filter", eParamChoice, 1, 1, KD_CHOICES(kEnvelopeFilters), 0, 0},
    {"Range", eParamChoice, 2, 1, KD_CHOICES(kFFTRanges), 0, 0},
    {"Resolution", eParamChoice, 3, 1, g_FFTResolutionChoices, kFFTResolutionChoiceCount, 0, 0},
    {"Window", eParamChoice, 4, 1, KD_CHOICES(kFFTWindows), 0, 0},
    {"Aver.", eParamChoice, 5, 1, KD_CHOICES(kFFTAveraging), 0, 0},
    {"# of aver.", eParamNumber, 6, 2, nullptr, 0, 2, 999},
    {"Zoom", eParamChoice, 10, 1, KD_CHOICES(kFFTZooms), 0, 0},
    {"Zoom center frequency", eParamNumber, 11, 2, nullptr, 0, 0, 25600},
    {"Channels", eParamToggle, 13, 1, nullptr, 0, 1, 2}};
const ParamRow kTimingRows[] = {
    {"Type", eParamChoice, 0, 1, KD_CHOICES(kTimingKinds), 0, 0},
    {"Logging time", eParamLogging, 1, 1, kTimingLogging[0], 9, 0, 0},
    {"Triggering", eParamChoice, 2, 1, KD_CHOICES(kTimingTriggers), 0, 0},
    {"Pretrigger", eParamPretrigger, 3, 1, nullptr, 0, 0, 100},
    {"Averages", eParamChoice, 4, 1, KD_CHOICES(kTimingAverages), 0, 0},
    {"Number of averages", eParamNumber, 5, 2, nullptr, 0, 2, 99},
    {"Trigger level", eParamLevel, 7, 8, nullptr, 0, -100, 100},
    {"Channels", eParamToggle, 15, 1, nullptr, 0, 1, 2}};
// Start, Stop and Resolution are 8-byte values kept in Hz, which ParamValueText turns into rpm: a
// stored 25 Hz reads 1500.0.
const ParamRow kCoastingRows[] = {
    {"Type", eParamChoice, 0, 1, KD_CHOICES(kCoastingKinds), 0, 0},
    {"Number of averages", eParamNumber, 1, 1, nullptr, 0, 1, 100},
    {"Start", eParamCoasting, 2, 8, nullptr, 0, kPhaseRpmMin, kPhaseRpmMax},
    {"Stop", eParamCoasting, 10, 8, nullptr, 0, kPhaseRpmMin, kPhaseRpmMax},
    {"Resolution", eParamCoasting, 18, 8, nullptr, 0, 1, 100},
    {"N harmonic", eParamNumber, 26, 1, nullptr, 0, 2, 20},
    {"Input", eParamChoice, 27, 1, KD_CHOICES(kCoastingInputs), 0, 0}};
const ParamChoice kFreeKinds[] = {{"Displacement", 0, 0x40}, {"Velocity", 1, 0x40}, {"Acceleration", 2, 0x40}};
const ParamChoice kFreeWindows[] = {{"Exponential", 2, 0x40}};
const ParamChoice kFreeTriggers[] = {
    {"LOC.", 0, 0x40}, {"EXT.", 1, 0x40}, {"INT.", 2, 0x40}, {"INT.A", 3, 0x40}, {"INT.B", 4, 0x40}};
// Free vibration: the spectrum's rows with its own kinds and window, and the trigger rows.
const ParamRow kFreeRows[] = {
    {"Measurement kind", eParamChoice, 0, 1, KD_CHOICES(kFreeKinds), 0, 0},
    kFFTRows[1], kFFTRows[2], kFFTRows[3],
    {"Window", eParamChoice, 4, 1, KD_CHOICES(kFreeWindows), 0, 0},
    kFFTRows[5], kFFTRows[6], kFFTRows[7], kFFTRows[8], kFFTRows[9],
    {"Triggering", eParamChoice, 14, 1, KD_CHOICES(kFreeTriggers), 0, 0},
    {"Pretrigger", eParamPretrigger, 15, 1, nullptr, 0, 0, 100},
    {"Trigger level", eParamNumber, 16, 2, nullptr, 0, -100, 100}};
const ParamChoice kLTRInputs[] = {{"Input A", 0, 0x40}, {"Input B", 1, 0x40}, {"Inputs A & B", 2, 0x40}};
// The first two bytes hold the recorded type's code, and the Filter row has no list of its own
// because its choices depend on that code. Average time counts tenths of a second in 2 bytes, the
// other two times do so in 4.
const ParamRow kLTRRows[] = {
    {"Measurement", eParamSource, 0, 2, nullptr, 0, 0, 0},
    {"Filter", eParamSourceFilter, 2, 1, nullptr, 0, 0, 0},
    {"Average time", eParamDuration, 3, 2, nullptr, 0, 0, 0},
    {"Step time", eParamDuration, 5, 4, nullptr, 0, 0, 0},
    {"Total time", eParamDuration, 9, 4, nullptr, 0, 0, 0},
    {"Input", eParamChoice, 13, 1, KD_CHOICES(kLTRInputs), 0, 0}};
// clang-format on

#undef KD_CHOICES

constexpr int32_t kLTRSourceMask = 0x40;

// The types an LTR may record, by code: the recordable ones carry device type 6, the others no variant.
const ParamChoice* LTRSources() {
  // Built on the first call and kept for the program's run. Entry i describes type code i, so here
  // the choice index and the stored code are the same number; types that cannot be recorded stay
  // in the table to keep that match.
  static ParamChoice sources[kMeaTypeCount];
  static bool made = false;
  if (!made) {
    for (int32_t code = 0; code < kMeaTypeCount; ++code)
      sources[code] = {MeaTypeName(code), static_cast<uint8_t>(code),
                       MeaTypeLTRAllowed(code) ? static_cast<uint32_t>(kLTRSourceMask) : 0u};
    made = true;
  }
  return sources;
}

constexpr int32_t kTimingChannelsByte = 15;
constexpr uint32_t kLoggingMask = 0x50;  // the times of the current channel count

// The logging-time table of the block's channel count.
const ParamChoice* LoggingChoices(const uint8_t* params) {
  // The same stored code means another time in each half: code 3 reads 2 s with one channel and 1
  // s with two, so the channel byte has to be consulted before a code is shown.
  return kTimingLogging[ChannelsShown(params[kTimingChannelsByte]) >= 2 ? 1 : 0];
}

// These are row indices, not byte offsets, and have to move with any row inserted above them. The
// kFFTRow ones serve free vibration as well, whose first ten rows keep the spectrum's order.
constexpr int32_t kPhaseRowHarmonic = 3;
constexpr int32_t kPhaseRowDifference = 4;
constexpr int32_t kPhaseRowNHarmonic = 6;
constexpr int32_t kFFTRowKind = 0;
constexpr int32_t kFFTRowEnvelope = 1;
constexpr int32_t kFFTRowRange = 2;
constexpr int32_t kFFTRowResolution = 3;
constexpr int32_t kFFTRowZoomCentre = 8;

// The free-vibration rows that are neither shown nor edited: envelope filter, zoom, zoom centre and
// triggering.
bool FreeRowHidden(int32_t row) {
  return row == 1 || row == 7 || row == 8 || row == 10;
}

// Whether a row is edited through a choice list.
bool ChoiceKind(int32_t editor) {
  return editor == eParamChoice || editor == eParamLogging || editor == eParamSource ||
         editor == eParamSourceFilter;
}

// Reads 2-byte fields whole and any other size as its first byte, so the 4- and 8-byte rows need
// their own readers, as ParamValueText gives them. A free-vibration trigger level of -5 is stored
// by FieldSet as 65531 and comes back as -5 because the row's lower limit is negative.
int32_t FieldGet(const uint8_t* params, const ParamRow& row) {
  if (row.size == 2) {
    uint16_t v = 0;
    std::memcpy(&v, params + row.offset, sizeof v);
    // A field whose range reaches below 0 is signed.
    return row.lo < 0 ? static_cast<int16_t>(v) : v;
  }
  return params[row.offset];
}

void FieldSet(uint8_t* params, const ParamRow& row, int32_t value) {
  if (row.size == 2) {
    const uint16_t v = static_cast<uint16_t>(value);
    std::memcpy(params + row.offset, &v, sizeof v);
  } else {
    params[row.offset] = static_cast<uint8_t>(value);
  }
}

// The parameter rows of the types that have them: the types first to last share the rows.
struct structTypeRows {
  int32_t first, last;
  const ParamRow* rows;
  int32_t count;
};

template <size_t N>
constexpr structTypeRows TypeRows(int32_t first, int32_t last, const ParamRow (&rows)[N]) {
  return {first, last, rows, static_cast<int32_t>(N)};
}

const structTypeRows kTypeRows[] = {
    TypeRows(kMeaTypeAcceleration, kMeaTypeVD, kTOTRows),
    TypeRows(kMeaTypeSpeed, kMeaTypeSpeed, kRevRows),
    TypeRows(kMeaTypePhase, kMeaTypePhase, kPhaseRows),
    TypeRows(kMeaTypeFFT, kMeaTypeFFT, kFFTRows),
    TypeRows(kMeaTypeEnvelope, kMeaTypeEnvelope, kBearing11Rows),
    TypeRows(kMeaTypeKurtosis, kMeaTypeKurtosis, kBearing13Rows),
    TypeRows(kMeaTypeTiming, kMeaTypeTiming, kTimingRows),
    TypeRows(kMeaTypeFreeVibration, kMeaTypeFreeVibration, kFreeRows),
    TypeRows(kMeaTypeCoasting, kMeaTypeCoasting, kCoastingRows),
    TypeRows(kMeaTypeLTR, kMeaTypeLTR, kLTRRows),
};

}  // namespace

// Null with a count of 0 tells callers that the type has no parameters to edit, and the dialog's
// Open refuses such a type. The scan runs to the end, so if two ranges ever overlapped, the later
// entry would win.
const ParamRow* ParamRowsOf(int32_t code, int32_t* count) {
  const structTypeRows* found = nullptr;
  for (const structTypeRows& t : kTypeRows) {
    if (code >= t.first && code <= t.last) found = &t;
  }
  if (count) *count = found ? found->count : 0;
  return found ? found->rows : nullptr;
}

// The list can depend on the block itself: the logging row on the channel byte, the LTR filter on
// the recorded type. It has to be fetched again after such a change. A null result marks a row
// that has no list at present.
const ParamChoice* ParamRowChoices(const ParamRow& row, const uint8_t* params, int32_t* count) {
  int32_t n = 0;
  const ParamChoice* choices = nullptr;
  switch (row.editor) {
    case eParamChoice:
      choices = row.choices, n = row.choiceCount;
      break;
    case eParamLogging:
      choices = LoggingChoices(params), n = 9;
      break;
    case eParamSource:
      choices = LTRSources(), n = kMeaTypeCount;
      break;
    case eParamSourceFilter: {
      // The LTR source sits at byte 0, not at the filter row's own offset. A source that matches
      // neither branch leaves choices null, which ParamValueText shows as the eTextNone text.
      const int32_t source = LittleEndian16(params);
      if (source >= kMeaTypeAcceleration && source <= kMeaTypeVD) {
        choices = g_TOTFilterChoices, n = kTOTFilterChoiceCount;
      } else if (source == kMeaTypeEnvelope || source == kMeaTypeKurtosis) {
        int32_t first = 0;
        n = BearingFiltersOfType(source, &first);
        choices = g_BearingFilterChoices + first;
      }
      break;
    }
    default:
      break;
  }
  if (count) *count = choices ? n : 0;
  return choices;
}

const char* ParamValueText(const ParamRow& row, const uint8_t* params, CStr& text) {
  switch (row.editor) {
    case eParamChoice:
      text.TextCopy(ParamChoiceText(row.choices, row.choiceCount, FieldGet(params, row)));
      break;
    case eParamRpm:
      text.Format("%.1f", HzToRpm(PhaseSpeedHz(params)));
      break;
    case eParamToggle:
      text.Format("%i", static_cast<int>(ChannelsShown(params[row.offset])));
      break;
    case eParamLogging:
    case eParamSourceFilter: {
      int32_t n = 0;
      const ParamChoice* choices = ParamRowChoices(row, params, &n);
      const char* shown = choices ? ParamChoiceText(choices, n, params[row.offset]) : "";
      text.TextSet(shown && *shown ? shown : AppText(eTextNone), -1);
      break;
    }
    case eParamSource:
      text.TextSet(MeaTypeName(FieldGet(params, row)), -1);
      break;
    case eParamDuration:
      if (row.size == 2) {
        // The 2-byte field counts tenths of a second, so 125 reads 12.5s.
        const int32_t tenths = FieldGet(params, row);
        text.Format("%i.%is", static_cast<int>(tenths / 10), static_cast<int>(tenths % 10));
      } else {
        uint32_t tenths = 0;
        std::memcpy(&tenths, params + row.offset, sizeof tenths);
        DurationTextFormat(static_cast<int32_t>(tenths), text);
      }
      break;
    case eParamLevel:
      text.Format("%.2f %%", ParamF64At(params, row.offset));
      break;
    case eParamCoasting:
      text.Format("%.1f", HzToRpm(ParamF64At(params, row.offset)));
      break;
    default:
      text.Format("%i", static_cast<int>(FieldGet(params, row)));
      break;
  }
  return text.text;
}

int32_t ParamRowChoicesOffered(int32_t code, int32_t row, const uint8_t* params, uint32_t enabledMask,
                               int32_t* indices) {
  int32_t count = 0;
  const ParamRow* rows = ParamRowsOf(code, &count);
  if (!rows || row < 0 || row >= count) return 0;
  if (rows[row].editor == eParamLogging) {
    // The nine times of the channel count, offered by device types 4 and 6.
    const int32_t table = ChannelsShown(params[kTimingChannelsByte]) >= 2 ? 9 : 0;
    int32_t offered = 0;
    // TimingLoggingMask numbers both halves in one run, one channel from 0 and two from 9, while
    // the indices returned stay within the half: with two channels, entry 3 is asked for as 12 and
    // returned as 3.
    for (int32_t i = 0; i < 9; ++i)
      if (TimingLoggingMask(table + i, params[kTimingChannelsByte]) & enabledMask) indices[offered++] = i;
    return offered;
  }
  int32_t n = 0;
  const ParamChoice* choices = ParamRowChoices(rows[row], params, &n);
  if (!choices) return 0;
  // Resolution leaves early because its offer depends on the channel count at byte 13, where both
  // types keep it.
  if ((code == kMeaTypeFFT || code == kMeaTypeFreeVibration) && row == kFFTRowResolution)
    return FFTResolutionsOffered(enabledMask, ChannelsShown(params[13]), indices);
  const int32_t offered = ParamChoicesOffered(choices, n, enabledMask, indices);
  if ((code != kMeaTypeFFT && code != kMeaTypeFreeVibration) || row != kFFTRowRange) return offered;
  // Narrows the ranges by measurement kind and envelope filter, bytes 0 and 1. The bit tested is
  // the choice's code, so 400 Hz with code 2 needs bit 2. Surviving indices move to the front in
  // place, which works because kept never runs ahead of i.
  const uint32_t allowed = FFTRangesAllowed(params[0], params[1]);
  int32_t kept = 0;
  for (int32_t i = 0; i < offered; ++i)
    if (allowed & (1u << rows[row].choices[indices[i]].code)) indices[kept++] = indices[i];
  return kept;
}

int32_t ParamRowEditable(int32_t code, int32_t row, const uint8_t* params, uint32_t enabledMask) {
  if (code == kMeaTypePhase && row == kPhaseRowHarmonic) return enabledMask & kHarmonicRowMask ? 1 : 0;
  if (code == kMeaTypePhase && row == kPhaseRowNHarmonic) return PhaseHarmonicEditable(params);
  if (code == kMeaTypeLTR && row == 1) return LTRFilterEditable(params);
  if (code == kMeaTypeFreeVibration && FreeRowHidden(row)) return 0;
  if ((code == kMeaTypeFFT || code == kMeaTypeFreeVibration) && row == kFFTRowRange) {
    // FFTRangeApply may change the block it is given, and a question about editing must not, so it
    // runs on a copy. The row stays editable only for a result above 1.
    uint8_t copy[kTypeParamsCapacity];
    std::memcpy(copy, params, sizeof copy);
    return FFTRangeApply(copy) > 1 ? 1 : 0;
  }
  return 1;
}

// A row with a list takes choice, an index into that list, and ignores typed; the other rows read
// typed and ignore choice.
int32_t ParamRowStore(int32_t code, int32_t row, uint8_t* params, uint32_t enabledMask, int32_t choice,
                      const char* typed) {
  int32_t count = 0;
  const ParamRow* rows = ParamRowsOf(code, &count);
  if (!rows || !params || row < 0 || row >= count) return 0;
  const ParamRow& p = rows[row];
  int32_t n = 0;
  const ParamChoice* choices = ParamRowChoices(p, params, &n);
  if (choices) {
    int32_t indices[16];
    const int32_t offered = ParamRowChoicesOffered(code, row, params, enabledMask, indices);
    bool listed = false;
    // The index is checked against the current offer before choices is indexed with it, which
    // keeps out negative and oversized values as well as entries that the mask or the block rules
    // out.
    for (int32_t i = 0; i < offered; ++i) listed = listed || indices[i] == choice;
    if (!listed) return 0;
    const uint8_t value = choices[choice].code;
    if (p.editor == eParamSource) return LTRSourceStore(params, value);
    if (code == kMeaTypePhase && row == kPhaseRowDifference) {
      PhaseDifferenceApply(params, value);
      return 1;
    }
    FieldSet(params, p, value);
    const bool spectrum = code == kMeaTypeFFT || code == kMeaTypeFreeVibration;
    // The order matters: the new kind or filter must be in the block before the range is fitted to
    // it, and the range must be settled before the zoom centre is limited by it.
    if (spectrum && (row == kFFTRowKind || row == kFFTRowEnvelope)) FFTRangeApply(params);
    if (spectrum && (row == kFFTRowKind || row == kFFTRowEnvelope || row == kFFTRowRange))
      FFTZoomCentreLower(params);
    return 1;
  }
  // The table's limit of 25600 gives way to one computed from the block, so a typed centre
  // frequency is held to what the current settings allow.
  const double hi = (code == kMeaTypeFFT || code == kMeaTypeFreeVibration) && row == kFFTRowZoomCentre
                        ? FFTZoomCentreMax(params)
                        : p.hi;
  double value = p.lo;
  if (p.editor == eParamRpm) {
    // Limited in rpm by PhaseSpeedStore itself.
    if (ParamNumberRead(typed, -1e9, 1e9, &value) != eNumberRead) return 0;
    PhaseSpeedStore(params, value);
    return 1;
  }
  if (p.editor == eParamDuration) return LTRDurationStore(params, row, typed);
  if (p.editor == eParamCoasting) {
    if (ParamNumberRead(typed, -1e9, 1e9, &value) != eNumberRead) return 0;
    return CoastingSpeedStore(params, row, value);
  }
  if (p.editor == eParamLevel) {
    if (ParamNumberRead(typed, p.lo, p.hi, &value) != eNumberRead) return 0;
    // Copied as bytes because a double at offset 7 cannot be relied on to be aligned.
    std::memcpy(params + p.offset, &value, sizeof value);
    return 1;
  }
  if (p.editor == eParamPretrigger) {
    if (ParamNumberRead(typed, p.lo, p.hi, &value) != eNumberRead) return 0;
    params[p.offset] = static_cast<uint8_t>(PretriggerFromTyped(value));
    return 1;
  }
  // A source filter row without a list also ends up here. The editor test refuses it before typed
  // is read, which matters because ValueCommit passes null there for list rows.
  if (p.editor != eParamNumber || ParamNumberRead(typed, p.lo, hi, &value) != eNumberRead) return 0;
  // Rounds to the nearest whole number, halves away from zero: 12.5 is stored as 13.
  FieldSet(params, p, static_cast<int32_t>(std::lround(value)));
  return 1;
}

// --- The table ---

namespace {

CUIPointTypeParam* ParamTable(void* table) {
  return PropertyTableOf<CUIPointTypeParam>(table);
}

// Asked anew in each callback rather than kept in the table. Null stands for a table without a
// point or a point without a block, and callers have to handle it.
uint8_t* ParamsOf(const CUIPointTypeParam* table) {
  return table->point ? table->point->TypeParamsGet() : nullptr;
}

const char* ValueRead(void* table, int32_t row, CStr& text) {
  const CUIPointTypeParam* param = ParamTable(table);
  const uint8_t* params = ParamsOf(param);
  if (!params) return "";
  text.BufferClear(128);
  return ParamValueText(param->paramRows[row], params, text);
}

// A hidden row is locked as well, since ParamRowEditable refuses the same rows for the same
// reasons. The two tests have to stay in step, or a row could be out of sight and still editable.
uint32_t ValueState(void* table, int32_t row) {
  const CUIPointTypeParam* param = ParamTable(table);
  uint8_t* params = ParamsOf(param);
  if (!params) return eRowLocked | eRowGreyed;
  const int32_t code = param->point->typeCode;
  uint32_t state = 0;
  if ((code == kMeaTypePhase && row == kPhaseRowHarmonic && !(param->mask & kHarmonicRowMask)) ||
      (code == kMeaTypeFreeVibration && FreeRowHidden(row)))
    state |= eRowHidden;
  if (ParamRowKeyLocked(*param->point, row, param->keyLocked) ||
      !ParamRowEditable(code, row, params, param->mask))
    state |= eRowLocked | eRowGreyed;
  if (param->point->TypeParamUsed(row)) state |= eRowMarked;
  return state;
}

// The choices offered for the block and the mask, each with the variants that have it; item code the
// choice's index in the row's table.
int32_t ValueChoices(void* table, int32_t row, CRowChoices& choices) {
  const CUIPointTypeParam* param = ParamTable(table);
  const uint8_t* params = ParamsOf(param);
  if (!params) return 0;
  const ParamRow& p = param->paramRows[row];
  int32_t indices[16];
  const int32_t offered = ParamRowChoicesOffered(param->point->typeCode, row, params, param->mask, indices);
  // Only offered entries are compared with the stored code, so a code the enabled variants do not
  // have leaves selected as CRowChoices set it up.
  const int32_t stored = FieldGet(params, p);
  CStr text(128);
  const bool logging = p.editor == eParamLogging;
  const ParamChoice* offers = ParamRowChoices(p, params, nullptr);
  choices.visibleRows = kChoiceListRows;
  for (int32_t i = 0; i < offered; ++i) {
    const ParamChoice& c = offers[indices[i]];
    text.TextSet(c.text, -1);
    choices.Add(VariantNamesAppend(logging ? kLoggingMask : c.mask, text, param->mask), indices[i]);
    if (c.code == stored) choices.selected = i;
  }
  return choices.count;
}

int32_t ValueCommit(void* table, int32_t row, const structRowValue& value, CStr&) {
  CUIPointTypeParam* param = ParamTable(table);
  uint8_t* params = ParamsOf(param);
  if (!params) return eRowNothing;
  int32_t r = 0;
  if (ChoiceKind(param->paramRows[row].editor)) {
    r = value.choice >= 0
            ? ParamRowStore(param->point->typeCode, row, params, param->mask, value.choice, nullptr)
            : 0;
  } else {
    r = ParamRowStore(param->point->typeCode, row, params, param->mask, -1, value.typed);
  }
  // One value may change others (the range follows the filter, the zoom centre the range).
  param->RectInvalidate(nullptr, 0);
  return r > 0 ? eRowCommitted : eRowRefused;
}

// Ignores the value passed in and flips the channel count through ParamChannelsToggle; any answer
// but kChannelsToggled is reported as nothing done, not as a refusal.
int32_t ChannelsCommit(void* table, int32_t, const structRowValue&, CStr&) {
  CUIPointTypeParam* param = ParamTable(table);
  if (!param->point) return eRowNothing;
  const int32_t r = ParamChannelsToggle(*param->point, param->keyLocked);
  param->RectInvalidate(nullptr, 0);
  return r == kChannelsToggled ? eRowCommitted : eRowNothing;
}

}  // namespace

CUIPointTypeParam::CUIPointTypeParam(CWin* parentWin, CRVXDbMea::PointStruct* edited, int32_t keyLock,
                                     uint32_t enabledMask)
    : CUIPropertyTable(parentWin), point(edited), keyLocked(keyLock), mask(enabledMask) {
  captionTenthsMm = kCaptionTenthsMm;
  valueTenthsMm = kValueTenthsMm;
  markBackground = kPaletteGreen;
  // The rows are added in table order without leaving any out, because the callbacks use the
  // property table's row number as an index into paramRows. That is why rows are hidden through
  // ValueState and not skipped here.
  paramRows = ParamRowsOf(point ? point->typeCode : -1, &rowCount);
  for (int32_t i = 0; i < rowCount; ++i) {
    const int32_t kind = paramRows[i].editor;
    structPropertyRow row = {paramRows[i].caption, eRowNumber, ValueRead, ValueCommit, ValueState};
    if (ChoiceKind(kind)) {
      row.editor = eRowChoice;
      row.choices = ValueChoices;
    } else if (kind == eParamToggle) {
      row.editor = eRowCheck;
      row.commit = ChannelsCommit;
    }
    RowAdd(row);
  }
}

// --- The dialog ---

CUIMeaPointTypeParamDialog::CUIMeaPointTypeParamDialog(CWin* parentWin)
    : CUIButtonsCommon(parentWin, kButtonsOKCancel) {}

// Edits the caller's point in place, so edited has to outlive the dialog's use of it. 0 means that
// nothing was opened: no parameter block, a type without rows, no memory, or a failed DialogOpen.
int32_t CUIMeaPointTypeParamDialog::Open(CRVXDbMea::PointStruct* edited, int32_t keyLock,
                                         uint32_t enabledMask, int32_t fromDefaults) {
  uint8_t* params = edited ? edited->TypeParamsGet() : nullptr;
  if (!params || !ParamRowsOf(edited->typeCode, nullptr)) return 0;
  if (StateHas(eStateCreated)) WindowDestroy();
  content.reset();  // the previous table goes
  table = new (std::nothrow) CUIPointTypeParam(this, edited, keyLock, enabledMask);
  // content owns the table, and the table member is a second pointer to it that has to be set anew
  // whenever content is reset.
  content.reset(table);
  if (!table) return 0;
  // Taken before the defaults go in, so that a restore brings back the values from before them.
  std::memcpy(kept, params, sizeof kept);
  if (fromDefaults) edited->TypeParamsDefault();
  TitleSet(AppText(eTextEditPointParameter));
  if (DialogOpen(eOpenContent) > 0) return 1;
  std::memcpy(params, kept, sizeof kept);  // not shown: the defaults do not stay behind the user's back
  return 0;
}

void CUIMeaPointTypeParamDialog::ParamsRestore() {
  uint8_t* params = table && table->point ? table->point->TypeParamsGet() : nullptr;
  if (!params) return;
  // The cell editor ends first; ending it after the copy could write its value over the values
  // just put back.
  table->CellEditEnd(1, 0);
  std::memcpy(params, kept, sizeof kept);
}

int32_t CUIMeaPointTypeParamDialog::WindowClose() {
  ParamsRestore();
  CUIWin* up = ParentWindowGet();
  if (up) up->RectInvalidate(nullptr, 0);
  return CUIButtonsCommon::WindowClose();
}

// OK ends the cell editor without restoring here, while every other button puts the kept block
// back. The parent is fetched before the press, which may close this window, and redrawn after it.
int32_t CUIMeaPointTypeParamDialog::ActionButtonPressed(enumButton button) {
  if (button == eOK && table) {
    table->CellEditEnd(1, 1);
  } else {
    ParamsRestore();
  }
  CUIWin* up = ParentWindowGet();
  const int32_t r = CUIButtonsSet::ActionButtonPressed(button);
  if (up) up->RectInvalidate(nullptr, 0);
  return r;
}
