/*
 * Turns the raw bytes of four model 613 kinds (time signal, free vibration, coasting and long-time
 * recording) into values, names, units and texts. Each kind hands a table of rows to its base
 * class, and its methods then read the record by row number, overriding the base where a row is
 * coded specially or its text depends on other rows. Sample and point getters first take the count
 * from the record, check the index against it, and then compute an element or byte position. The
 * duration helpers at the top convert between tenths of a second and text, and the recording kind
 * uses them for its rows.
 */
#include "domain/kinds/kinds613time.h"

#include <cmath>

#include "domain/database/valuetexts.h"
#include "foundation/base/number.h"
#include "foundation/base/numeric.h"
#include "foundation/texts/texttable.h"

// clang-format off
const CRVXMea::structParam g_ParamsD613TIM[12] = {
    {eValueTypeNone, 0, 0, kParamText, eTextTimingLoggingTime, ""},
    {eValueTypeUInt8, 13, 0, kParamText, eTextTimingTriggering, ""},
    {eValueTypeUInt8, 21, 2, kParamText, eTextTimingTriggerLevel, "%"},
    {eValueTypeUInt8, 17, 0, kParamText, eTextTimingPretrigger, "%"},
    {eValueTypeNone, 0, 0, kParamText, eTextTimingAverages, ""},
    {eValueTypeUInt8, 20, 0, kParamInternal, eTextTimingFilterHP, ""},
    {eValueTypeUInt8, 10, 0, kParamInternal, eTextTimingType, ""},
    {eValueTypeUInt8, 11, 0, kParamInternal, eTextTimingSampling, ""},
    {eValueTypeUInt8, 14, 0, kParamInternal, eTextTimingAverages, ""},
    {eValueTypeUInt16, 15, 0, kParamInternal, eTextTimingAverageCount, ""},
    {eValueTypeUInt8, 18, 0, kParamInternal, "", ""},
    {eValueTypeFloat32, 24, 0, kParamInternal, "", ""},
};
// The row order is a contract: kModRowTriggerLevel and eRowWindow pick rows by position, so a row
// inserted in the middle shifts what they refer to.
const CRVXMea::structParam g_ParamsD613MOD[13] = {
    {eValueTypeUInt8, 12, 0, kParamSetting, eTextParamRange, "Hz"},
    {eValueTypeUInt8, 13, 0, kParamSetting, eTextParamLines, ""},
    {eValueTypeUInt16, 24, 0, kParamInternal, eTextParamZoomLine, ""},
    {eValueTypeUInt8, 15, 0, kParamInternal, eTextParamZoomScale, ""},
    {eValueTypeFloat32, 33, 0, kParamInternal, "", ""},
    {eValueTypeUInt8, 10, 0, kParamInternal, "AVX", ""},
    {eValueTypeUInt8, 23, 0, kParamInternal, "ZEN", ""},
    {eValueTypeUInt8, 16, 0, kParamSetting, eTextParamAveraging, ""},
    {eValueTypeUInt16, 17, 0, kParamSetting, eTextParamAverageCount, ""},
    {eValueTypeUInt8, 19, 0, kParamSetting, eTextParamWindow, ""},
    {eValueTypeUInt8, 27, 0, kParamInternal, eTextFreeVibrationTriggering, ""},
    {eValueTypeUInt8, 29, 0, kParamSetting, eTextFreeVibrationTriggerLevel, "%"},
    {eValueTypeUInt8, 28, 0, kParamSetting, eTextFreeVibrationPretrigger, ""},
};
// Row 16 has no value type of its own. Its offset, 40, is where the point blocks begin, and the
// point getters add their block distance to it. Rows 1 and 17 have no bytes at all; their texts
// are computed from start, stop and resolution.
const CRVXMea::structParam g_ParamsD613CSD[18] = {
    {eValueTypeUInt8, 10, 0, kParamInternal, eTextCoastingParameter, ""},
    {eValueTypeNone, 0, 0, kParamSetting, eTextCoastingType, ""},
    {eValueTypeUInt8, 11, 0, kParamInternal, eTextCoastingRange, ""},
    {eValueTypeUInt8, 12, 0, kParamInternal, eTextCoastingInput, ""},
    {eValueTypeFloat32, 13, 0, kParamSetting, eTextCoastingStart, eTextCoastingHz},
    {eValueTypeFloat32, 17, 0, kParamSetting, eTextCoastingStop, eTextCoastingHz},
    {eValueTypeFloat32, 21, 0, kParamSetting, eTextCoastingResolution, ""},
    {eValueTypeUInt16, 25, 0, kParamInternal, "", ""},
    {eValueTypeUInt16, 27, 0, kParamInternal, "", ""},
    {eValueTypeUInt8, 29, 0, kParamSetting, eTextCoastingAverageCount, ""},
    {eValueTypeFloat32, 30, 0, kParamInternal, "", ""},
    {eValueTypeFloat32, 31, 0, kParamInternal, "", ""},
    {eValueTypeFloat32, 32, 0, kParamInternal, "", ""},
    {eValueTypeFloat32, 33, 0, kParamInternal, "", ""},
    {eValueTypeUInt8, 34, 0, kParamInternal, "", ""},
    {eValueTypeFloat32, 35, 0, kParamInternal, "", ""},
    {eValueTypeNone, 40, 0, kParamInternal, "", ""},
    {eValueTypeNone, 0, 0, kParamSetting, eTextCoastingPoints, ""},
};
// Row 0 has no bytes because its text is computed from the period and the count. Samples start at
// byte 59, which is 31 + 4 * 7, so four series headers of seven bytes fit before them.
const CRVXMea::structParam g_ParamsD613LTR[6] = {
    {eValueTypeNone, 0, 0, kParamSetting, eTextLTRRealTime, "h mm ss.s"},
    {eValueTypeUInt32, 13, 0, kParamSetting, eTextLTRPeriod, "h mm ss.s"},
    {eValueTypeUInt16, 11, 0, kParamSetting, eTextLTRAverageTime, "h mm ss.s"},
    {eValueTypeInt16, 22, 0, kParamSetting, eTextLTRPoints, ""},
    {eValueTypeUInt8, 31, 0, kParamInternal, "", ""},
    {eValueTypeFloat32, 59, 0, kParamInternal, "", ""},
};
// clang-format on

namespace {

constexpr int32_t kStaticTextSize = 128;

// Timing rows.
constexpr int32_t kTimRowLogging = 0;
constexpr int32_t kTimRowTriggerLevel = 2;
constexpr int32_t kTimRowAveragesText = 4;
constexpr int32_t kTimRowQuantity = 6;
constexpr int32_t kTimRowSampling = 7;
constexpr int32_t kTimRowAveragesOn = 8;
constexpr int32_t kTimRowAverageCount = 9;
constexpr int32_t kTimRowSampleCode = 10;
constexpr int32_t kTimRowSamples = 11;
// The trigger level takes two bytes, whole part and hundredths, while its table row describes just
// the first. ParamValueGet therefore reads both by byte offset.
constexpr int32_t kTimTriggerLevelByte = 21;
constexpr int32_t kTimTriggerFractionByte = 22;

// Free-vibration rows and bytes.
constexpr int32_t kModRowTriggerLevel = 11;
constexpr int32_t kModTriggerLevelByte = 29;

// Coasting rows and bytes.
constexpr int32_t kCsdRowQuantity = 0;
constexpr int32_t kCsdRowKind = 1;
constexpr int32_t kCsdRowInputs = 3;
constexpr int32_t kCsdRowStart = 4;
constexpr int32_t kCsdRowStop = 5;
constexpr int32_t kCsdRowResolution = 6;
constexpr int32_t kCsdRowPointCount = 7;
constexpr int32_t kCsdRowSpeedDisplay = 14;
constexpr int32_t kCsdRowBlocks = 16;
constexpr int32_t kCsdRowPoints = 17;
// One block is a 4-byte speed, then two inputs of 16 bytes each, which makes 36, and one more byte
// that the point getters skip.
constexpr int32_t kCsdBlockSize = 37;
constexpr int32_t kCsdOrderFlagByte = 31;
constexpr int32_t kCsdOrderByte = 36;

// Recording rows and bytes.
constexpr int32_t kLtrRowRealTime = 0;
constexpr int32_t kLtrRowPeriod = 1;
constexpr int32_t kLtrRowAverageTime = 2;
constexpr int32_t kLtrRowCount = 3;
constexpr int32_t kLtrRowSamples = 5;
constexpr int32_t kLtrSeriesOffset = 31;
// Bytes 0 and 1 of a series header give its type, byte 3 its value mask and byte 4 its input mask.
constexpr int32_t kLtrSeriesSize = 7;

const char* Text(int32_t id) {
  return CLocalityRVX::TextGetUnchecked(id);
}

// A whole number without digit groups into text.
const char* WholeNumberText(CStr& text, double value) {
  // The text has no buffer to write into, so callers get an empty string and not a null pointer.
  if (!text.text) return "";
  NumberFormat(text.text, text.size, value, 0, 0, "");
  return text.text;
}

// Each step clears the lowest set bit, so the loop runs once per set bit: 0x87 gives 4.
int32_t BitCount(uint32_t v) {
  int32_t n = 0;
  for (; v; v &= v - 1) ++n;
  return n;
}

// A 64-bit count of tenths held in the 32-bit range of the duration texts.
int32_t TenthsClamp(int64_t tenths) {
  if (tenths > INT32_MAX) return INT32_MAX;
  if (tenths < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(tenths);
}

// A scanner for the duration texts: each number is decimal, optionally signed, after skipped blanks,
// read up to width characters (sign included; width 0: unlimited). Saturates instead of overflowing.
class CDurationScanner {
 public:
  explicit CDurationScanner(const char* text) : m_p(text) {}
  bool Number(int32_t width, int32_t* out) {
    if (!m_ok) return false;
    BlanksSkip();
    int32_t used = 0;
    bool negative = false;
    if (*m_p == '+' || *m_p == '-') {
      negative = *m_p == '-';
      ++m_p;
      ++used;
    }
    int64_t v = 0;
    int32_t digits = 0;
    // A sign already counts towards the width, so with width 2 the text "-12" yields -1 and leaves
    // the 2 unread.
    while (*m_p >= '0' && *m_p <= '9' && (width == 0 || used < width)) {
      // Once v has ten digits, further digits are consumed but no longer added. The largest
      // possible v is 9999999999, which fits 64 bits and is then cut to INT32_MAX.
      if (v < 1000000000) v = v * 10 + (*m_p - '0');
      ++m_p;
      ++used;
      ++digits;
    }
    if (digits == 0) return m_ok = false;
    if (v > INT32_MAX) v = INT32_MAX;
    *out = static_cast<int32_t>(negative ? -v : v);
    return true;
  }
  // A blank in the pattern matches any run of blanks, including none, so it cannot fail by itself.
  // Other characters must match exactly.
  bool Literal(char c) {
    if (!m_ok) return false;
    if (c == ' ') {
      BlanksSkip();
      return true;
    }
    if (*m_p != c) return m_ok = false;
    ++m_p;
    return true;
  }

 private:
  void BlanksSkip() {
    while (*m_p == ' ' || *m_p == '\t' || *m_p == '\n' || *m_p == '\r') ++m_p;
  }

  const char* m_p;
  bool m_ok = true;
};

int32_t Clamp(int32_t v, int32_t low, int32_t high) {
  return v < low ? low : (v > high ? high : v);
}

}  // namespace

// --- Durations ---

const char* DurationTextFormat(int32_t tenths, CStr& text) {
  if (!text.text) return "";
  const int32_t hours = tenths / 36000;
  const int32_t minutes = (tenths - hours * 36000) / 600;
  const int32_t seconds = (tenths - (hours * 60 + minutes) * 600) / 10;
  const int32_t rest = tenths - ((hours * 60 + minutes) * 60 + seconds) * 10;
  text.Format("%ih %02im %02i.%is", hours, minutes, seconds, rest);
  return text.text;
}

// Fails just for null pointers; unreadable text still returns 1. Fields read before a mismatch
// count: "2h 5" has no 'm' after the 5, yet gives 2 hours 5 minutes, or 75000 tenths.
int32_t DurationTextParse(const char* text, int32_t* tenths) {
  if (!text || !tenths) return 0;
  int32_t h = 0, m = 0, s = 0, t = 0;
  CDurationScanner scan(text);
  // "%ih %02im %02i.%is": the fields after the first mismatch stay 0.
  scan.Number(0, &h) && scan.Literal('h') && scan.Literal(' ') && scan.Number(2, &m) && scan.Literal('m') &&
      scan.Literal(' ') && scan.Number(2, &s) && scan.Literal('.') && scan.Number(0, &t);
  // Out-of-range fields are limited one by one and do not carry over, so 75 minutes becomes 59 and
  // not 1 hour 15. A total of 0 is raised to 1 tenth, so the result is never zero.
  h = Clamp(h, 0, 9);
  m = Clamp(m, 0, 59);
  s = Clamp(s, 0, 59);
  t = Clamp(t, 0, 9);
  const int32_t value = ((h * 60 + m) * 60 + s) * 10 + t;
  *tenths = value == 0 ? 1 : value;
  return 1;
}

// Reads seconds and tenths without hours or minutes: "2.5" gives 25. Seconds stop at 10, so the
// result lies between 1 and 109 tenths.
int32_t DurationShortTextParse(const char* text, int32_t* tenths) {
  if (!text || !tenths) return 0;
  int32_t s = 0, t = 0;
  CDurationScanner scan(text);
  scan.Number(0, &s) && scan.Literal('.') && scan.Number(0, &t);
  s = Clamp(s, 0, 10);
  t = Clamp(t, 0, 9);
  const int32_t value = s * 10 + t;
  *tenths = value == 0 ? 1 : value;
  return 1;
}

// --- Time signal ---

CRVXMea_D613_TIM::CRVXMea_D613_TIM(CMeaRecord* record)
    : CRVXMeaTiming(record, ParamRowCount(g_ParamsD613TIM), g_ParamsD613TIM) {
  // Kind 'N' holds two channels in one record. The channel count must be set here because the
  // sample count, the sample positions and the row texts depend on it.
  if (record && record->deviceKind == 'N') channelCount = 2;
}

// Returns samples per channel. Codes 0 to 4 stand for 256 to 4096 stored samples, which two
// channels share: code 2 gives 1024 for one channel or 512 for each of two. Other codes give 0,
// and SampleGet then rejects every index.
int32_t CRVXMea_D613_TIM::SampleCountGet() {
  const int32_t code = ParamIntGet(kTimRowSampleCode, 0);
  if (code < 0 || code > 4) return 0;
  const int32_t n = 256 << code;
  return channelCount == 2 ? n / 2 : n;
}

double CRVXMea_D613_TIM::SampleGet(int32_t i, int32_t channel) {
  const int32_t n = SampleCountGet();
  if (i < 0 || i >= n) return 0.0;
  // The channels lie one after the other, not interleaved. With 512 samples per channel, sample 10
  // of the second channel is element 522.
  return ParamValueGet(kTimRowSamples, channel == 0 ? i : n + i, nullptr);
}

int32_t CRVXMea_D613_TIM::SamplingFrequencyGet() {
  const int32_t code = ParamIntGet(kTimRowSampling, 0);
  // A damaged code whose frequency would not fit 32 bits gives no frequency.
  if (code < 0 || code > 22) return 0;
  // Code 22 gives 2^30, the last doubling that fits a signed 32-bit number.
  return 256 << code;
}

// A negative index asks for the length of the whole signal, as the logging time row does. With
// 1024 samples at 2048 per second that is 0.5. An unknown frequency gives 0.0, which avoids
// dividing by zero.
double CRVXMea_D613_TIM::SampleTimeGet(int32_t i) {
  const int32_t fs = SamplingFrequencyGet();
  if (fs == 0) return 0.0;
  if (i < 0) i = SampleCountGet();
  return static_cast<double>(i) / fs;
}

double CRVXMea_D613_TIM::ParamValueGet(int32_t i, int32_t n, const structParam** rowOut) {
  if (i != kTimRowTriggerLevel || !RowGet(i)) return CRVXMea::ParamValueGet(i, n, rowOut);
  CRVXMea::ParamValueGet(i, n, rowOut);  // the row's address and type as for every row
  const int32_t whole = RawByteGet(kTimTriggerLevelByte), fraction = RawByteGet(kTimTriggerFractionByte);
  if (whole < 0 || fraction < 0) return 0.0;  // beyond a short record
  // The whole part is stored with 128 added, the hundredths as a signed byte. Bytes 138 and 50
  // give 10.5, while 138 and 206 give 10 - 0.5 = 9.5.
  const int32_t signedFraction = fraction > 127 ? fraction - 256 : fraction;
  return static_cast<float>((whole - 128) + signedFraction / 100.0);
}

const char* CRVXMea_D613_TIM::ParamNameGet(int32_t i) {
  if (i != kTimRowQuantity || !RowGet(i)) return CRVXMea::ParamNameGet(i);
  const int32_t code = ParamIntGet(i, 0);
  // The three quantity names must stay consecutive in the text table, as the code is added to the
  // first id. Other codes give an empty name.
  return TextReturn(code >= 0 && code <= 2 ? Text(eTextQuantityFirst + code) : "");
}

const char* CRVXMea_D613_TIM::ParamTextGet(int32_t i) {
  // The buffer is static and shared by all objects, so a text built in it holds until the next
  // call on any time signal. Callers that keep a text must copy it.
  static CStr timing(kStaticTextSize);
  timing.BufferClear(0);
  switch (i) {
    case kTimRowLogging: {
      const double t = SampleTimeGet(-1);
      // Signals shorter than one second are shown in milliseconds, with one decimal if there is a
      // fraction: 0.5 s shows as 500, 0.0625 s as 62.5.
      if (ValueGreater(1.0, t)) {
        const double ms = t * 1000.0;
        timing.NumberFormat(ms, 0, ValueGreater(ValueFraction(ms), 0.0) ? 1 : 0, nullptr);
        timing.TextAppendInPlace("[ms]");
      } else {
        timing.NumberFormat(t, 0, 0, nullptr);
        timing.TextAppendInPlace("[s]");
      }
      return timing.text;
    }
    case kTimRowTriggerLevel:
      timing.TextCopy(PretriggerText(TimingParamRowGet(kTimRowTriggerLevel), ParamValueGet(i, 0, nullptr)));
      return timing.text;
    case kTimRowAveragesText: {
      // With averaging on, the row shows the text of the average count; with it off, the text of
      // the on/off row itself.
      const int32_t p = ParamIntGet(kTimRowAveragesOn, 0) != 0 ? kTimRowAverageCount : kTimRowAveragesOn;
      return TimingParamText(TimingParamRowGet(p), ParamIntGet(p, 0), channelCount, timing);
    }
    case kTimRowQuantity:
      timing.TextCopy(Quantity613Letter(ParamIntGet(i, 0), false));
      return timing.text;
    default:
      return TimingParamText(TimingParamRowGet(i), ParamIntGet(i, 0), channelCount, timing);
  }
}

// --- Free vibration ---

CRVXMea_D613_MOD::CRVXMea_D613_MOD(CMeaRecord* record)
    : CRVXMea_D613_FFT(record, ParamRowCount(g_ParamsD613MOD), g_ParamsD613MOD) {}

double CRVXMea_D613_MOD::ParamValueGet(int32_t i, int32_t n, const structParam** rowOut) {
  if (i != kModRowTriggerLevel || !RowGet(i)) return CRVXMea_D613_FFT::ParamValueGet(i, n, rowOut);
  // The returned value is dropped; the call is made for rowOut, which must be filled as for other
  // rows. The level itself is stored with 128 added, so byte 138 means 10.
  CRVXMea::ParamValueGet(i, n, rowOut);
  const int32_t b = RawByteGet(kModTriggerLevelByte);
  return b < 0 ? 0.0 : b - 128.0;  // beyond a short record: 0.0
}

const char* CRVXMea_D613_MOD::ParamTextGet(int32_t i) {
  // The window text is the exponential one whatever code the record holds.
  if (i == eRowWindow && RowGet(i)) return TextOrBase(Text(eTextExponential), i);
  return CRVXMea_D613_FFT::ParamTextGet(i);
}

// --- Coasting ---

CRVXMea_D613_CSD::CRVXMea_D613_CSD(CMeaRecord* record)
    : CRVXMeaCoasting(record, ParamRowCount(g_ParamsD613CSD), g_ParamsD613CSD) {
  // Sets the descending member at once, so it is valid before the first point is read.
  DescendingGet();
}

int32_t CRVXMea_D613_CSD::DescendingGet() {
  // Equal start and stop speeds count as not descending.
  descending = ValueGreater(ParamValueGet(kCsdRowStart, 0, nullptr), ParamValueGet(kCsdRowStop, 0, nullptr));
  return descending;
}

int32_t CRVXMea_D613_CSD::PointCountGet() {
  return ParamIntGet(kCsdRowPointCount, 0);
}

// Maps a point index to its stored block. A descending run is read back to front: with 5 points,
// point 0 is block 4 and point 4 is block 0. The direction is worked out anew on each call, so it
// follows changes in the record.
int32_t CRVXMea_D613_CSD::BlockOfPoint(int32_t i) {
  if (!DescendingGet()) return i;
  return static_cast<uint16_t>(PointCountGet()) - 1 - i;
}

// Returns 0 and leaves out untouched for an index outside the count. For a descending run of 5
// points, point 1 is block 3, so its speed is read at byte 40 + 3 * 37 = 151.
int32_t CRVXMea_D613_CSD::PointSpeedGet(int32_t i, double* out) {
  if (!out || RawUsed() < 1) return 0;
  if (i < 0 || i >= PointCountGet()) return 0;
  const int64_t block = static_cast<int64_t>(params[kCsdRowBlocks].offset) +
                        static_cast<int64_t>(kCsdBlockSize) * BlockOfPoint(i);
  *out = RawValueRead(eValueTypeFloat32, block);  // a block beyond the record reads 0.0
  return 1;
}

// Reads a pair of neighbouring floats, and either output may be null. Input 1, component 1 lies 4
// + 16 + 8 = 28 bytes into its block, with the second float at 32. Results: 1 read, 0 negative
// index, -1 index past the count, -2 no data, -3 bad input or component.
int32_t CRVXMea_D613_CSD::PointValueGet(int32_t i, int32_t input, int32_t component, double* first,
                                        double* second) {
  if (!record || !params || RawUsed() < 1) return -2;
  if (i < 0) return 0;
  if (i >= PointCountGet()) return -1;
  if (input < 0 || input > 1 || component < 0 || component > 1) return -3;
  const int64_t at = static_cast<int64_t>(params[kCsdRowBlocks].offset) +
                     static_cast<int64_t>(kCsdBlockSize) * BlockOfPoint(i) + 4 + 16 * input + 8 * component;
  // A block beyond the record reads 0.0.
  if (first) *first = RawValueRead(eValueTypeFloat32, at);
  if (second) *second = RawValueRead(eValueTypeFloat32, at + 4);
  return 1;
}

uint32_t CRVXMea_D613_CSD::InputEnabledGet(int32_t input) {
  if (input < 0 || input > 1) return 0;
  // Each input has one bit, input 0 the lowest: a stored 2 means that just input 1 is on.
  return (static_cast<uint32_t>(ParamIntGet(kCsdRowInputs, 0)) >> input) & 1u;
}

uint32_t CRVXMea_D613_CSD::HarmonicOrderGet() {
  if (RawUsed() < 1) return 0;
  const int32_t flags = RawByteGet(kCsdOrderFlagByte);
  if (flags < 0) return 0;  // beyond a short record
  // With the flag bit clear the order is fixed at 2 and the order byte is not consulted. With it
  // set, the low five bits count, so 0x23 gives 3.
  if (!(flags & 0x10)) return 2;
  const int32_t order = RawByteGet(kCsdOrderByte);
  return order < 0 ? 0 : static_cast<uint32_t>(order & 0x1F);
}

const char* CRVXMea_D613_CSD::ParamUnitGet(int32_t i) {
  // The table gives Hz, but ParamTextGet shows these two rows multiplied by 60. Unit and text must
  // change together.
  if ((i == kCsdRowStart || i == kCsdRowStop) && RowGet(i)) return TextReturn(Text(eTextCoastingRPM));
  return CRVXMea::ParamUnitGet(i);
}

const char* CRVXMea_D613_CSD::ParamTextGet(int32_t i) {
  static CStr coasting(kStaticTextSize);
  if (!RowGet(i)) return CRVXMea::ParamTextGet(i);
  coasting.BufferClear(0);
  const double start = ParamValueGet(kCsdRowStart, 0, nullptr), stop = ParamValueGet(kCsdRowStop, 0, nullptr);
  switch (i) {
    case kCsdRowQuantity:
      CoastingParamText(0, ParamValueGet(i, 0, nullptr), coasting);
      return coasting.TextIsBlank() ? CRVXMea::ParamTextGet(i) : coasting.text;
    case kCsdRowKind:
      coasting.TextCopy(CoastingKindText(start, stop));
      return coasting.text;
    case kCsdRowStart:
    case kCsdRowStop:
    case kCsdRowResolution:
      // Stored per second, shown per minute: 25 becomes 1500. ParamValueGet still returns the
      // stored value.
      return WholeNumberText(coasting, ParamValueGet(i, 0, nullptr) * 60.0);
    case kCsdRowSpeedDisplay: {
      const int32_t code = ParamIntGet(i, 0);
      coasting.TextCopy(code == 1 ? Text(eTextCoastingHz) : (code == 2 ? Text(eTextCoastingRPM) : ""));
      return coasting.text;
    }
    case kCsdRowPoints: {
      // The number shown is derived from the run's settings, not from PointCountGet: 50 down to 10
      // in steps of 0.5 gives 80.
      const double resolution = ParamValueGet(kCsdRowResolution, 0, nullptr);
      // A resolution of 0 gives no step count.
      const double points =
          std::fabs(resolution) < kValueTolerance ? 0.0 : std::fabs(start - stop) / resolution;
      return WholeNumberText(coasting, points);
    }
    default:
      return CRVXMea::ParamTextGet(i);
  }
}

// --- Long-time recording ---

CRVXMea_D613_LTR::CRVXMea_D613_LTR(CMeaRecord* record)
    : CRVXMeaLTR(record, ParamRowCount(g_ParamsD613LTR), g_ParamsD613LTR) {}

// The count is a signed 16-bit field, so a record can yield a negative number. Callers test for n
// < 1 or compare the index against it.
int32_t CRVXMea_D613_LTR::SampleCountGet() {
  return ParamIntGet(kLtrRowCount, 0);
}

int32_t CRVXMea_D613_LTR::SampleTimeGet(int32_t i, double* out) {
  if (i < 0) return -1;
  if (i >= SampleCountGet()) return -2;
  const double period = ParamValueGet(kLtrRowPeriod, 0, nullptr);
  // The period is in tenths of a second. 0.1f is slightly more than 0.1, so period 10 and sample 3
  // give about 3.00000004; cutting to four decimals leaves 3.0.
  const double t = ValueTruncateDecimals(4, period * i * static_cast<double>(0.1f));
  if (out) *out = static_cast<float>(t);
  return 1;
}

// Does not check s, which the public series getters do first. Series 2, byte 4 is raw byte 31 + 14
// + 4 = 49.
uint8_t CRVXMea_D613_LTR::SeriesByte(int32_t s, int32_t b) {
  const int32_t v = RawByteGet(kLtrSeriesOffset + kLtrSeriesSize * s + b);
  return v < 0 ? 0 : static_cast<uint8_t>(v);  // beyond a short record: 0
}

uint8_t CRVXMea_D613_LTR::SeriesInputMaskGet(int32_t s) {
  if (s < 0 || s >= kSeriesCount) return 0;
  return SeriesByte(s, 4);
}

int32_t CRVXMea_D613_LTR::SeriesTypeGet(int32_t s) {
  if (s < 0 || s >= kSeriesCount) return kMeaTypeNone;
  const uint8_t letter = SeriesByte(s, 0), sub = SeriesByte(s, 1);
  // The second byte is used directly as the type number for 'A' and as a distance from
  // kMeaTypeEnvelope for 'B', so the type constants must keep their values. 'H' ignores the second
  // byte.
  if (letter == 'A' && sub <= 3) return sub;
  if (letter == 'B' && sub <= 2) return kMeaTypeEnvelope + sub;
  if (letter == 'H') return kMeaTypeCavitation;
  return kMeaTypeNone;
}

int32_t CRVXMea_D613_LTR::SeriesValueCountGet(int32_t s) {
  if (s < 0 || s >= kSeriesCount) return -1;
  const uint8_t mask = SeriesByte(s, 3);
  // The top bit marks the mask as valid and is not itself a value: 0x87 has four bits set and
  // means 3 values. Without it, the count follows from the series type.
  if (mask & 0x80) return BitCount(mask) - 1;
  switch (SeriesTypeGet(s)) {
    case kMeaTypeAcceleration:
    case kMeaTypeVelocity:
    case kMeaTypeDisplacement:
    case kMeaTypeVD:
      return 3;
    case kMeaTypeCavitation:
    case kMeaTypeKurtosis:
      return 1;
    case kMeaTypeEnvelope:
    case kMeaTypeImpulses:
      return 2;
    default:
      return -1;
  }
}

int32_t CRVXMea_D613_LTR::SeriesValuePosition(int32_t v, int32_t s) {
  switch (SeriesTypeGet(s)) {
    case kMeaTypeAcceleration:
    case kMeaTypeVelocity:
    case kMeaTypeDisplacement:
    case kMeaTypeVD:
      // The value constant doubles as the storage position, so RMS to PP must stay in stored
      // order.
      return (v >= eValueRMS && v <= eValuePP) ? v : -1;
    case kMeaTypeCavitation:
      return v == eValueAverage ? 0 : -1;
    case kMeaTypeEnvelope:
    case kMeaTypeImpulses:
      return v == eValuePK ? 0 : (v == eValueAverage ? 1 : -1);
    case kMeaTypeKurtosis:
      return v == eValueKurtosis ? 0 : -1;
    default:
      return -1;
  }
}

// A series with one input accepts any input number, since there is just one set of values. With
// two, the number must be 0 or 1. An empty mask or more than two bits gives -1.
int32_t CRVXMea_D613_LTR::SeriesInputPosition(int32_t s, int32_t input) {
  const int32_t inputs = BitCount(SeriesInputMaskGet(s));
  if (inputs == 1) return 0;
  if (inputs == 2 && (input == 0 || input == 1)) return input;
  return -1;
}

// The results tell the failures apart: 0 no samples, -1 bad index, -2 bad input, -3 value not in
// this type, -4 no value count. On these, out is left unchanged.
int32_t CRVXMea_D613_LTR::SeriesSampleGet(int32_t i, int32_t input, int32_t v, double* out, int32_t s) {
  const int32_t n = SampleCountGet();
  if (n < 1) return 0;
  if (i < 0 || i >= n) return -1;
  const int32_t a = SeriesInputPosition(s, input);
  if (a < 0) return -2;
  const int32_t b = SeriesValuePosition(v, s);
  if (b < 0) return -3;
  const int32_t m = SeriesValueCountGet(s);
  if (m < 0) return -4;
  // All samples of one value are contiguous, then comes the next value, then the next input. With
  // 3 values and 100 samples, input 1, position 2, sample 5 is element (3 + 2) * 100 + 5 = 505.
  const int64_t element = (static_cast<int64_t>(m) * a + b) * n + i;
  // An element beyond the record (a damaged count) reads 0.0.
  const double value =
      element > INT32_MAX ? 0.0 : ParamValueGet(kLtrRowSamples, static_cast<int32_t>(element));
  if (out) *out = value;
  return 1;
}

// Steps through the values of a type in a ring, for example RMS, PK, PP and RMS again. Passing
// eValueNone gives the first value; a value foreign to the type gives eValueNone, so the following
// call starts afresh.
int32_t CRVXMea_D613_LTR::SeriesValueNextGet(int32_t v, int32_t s) {
  if (v < 0 || v > eValueNone) v = eValueNone;
  switch (SeriesTypeGet(s)) {
    case kMeaTypeAcceleration:
    case kMeaTypeVelocity:
    case kMeaTypeDisplacement:
    case kMeaTypeVD:
      if (v == eValueRMS) return eValuePK;
      if (v == eValuePK) return eValuePP;
      if (v == eValuePP || v == eValueNone) return eValueRMS;
      return eValueNone;
    case kMeaTypeCavitation:
      return (v == eValueAverage || v == eValueNone) ? eValueAverage : eValueNone;
    case kMeaTypeEnvelope:
    case kMeaTypeImpulses:
      if (v == eValuePK) return eValueAverage;
      if (v == eValueAverage || v == eValueNone) return eValuePK;
      return eValueNone;
    case kMeaTypeKurtosis:
      return (v == eValueKurtosis || v == eValueNone) ? eValueKurtosis : eValueNone;
    default:
      return eValueNone;
  }
}

// Names are borrowed from the tables of the single-measurement kinds, so reordering rows there
// changes the names here. Unknown combinations give an empty string, never null.
const char* CRVXMea_D613_LTR::SeriesValueNameGet(int32_t v, int32_t s) {
  const int32_t type = SeriesTypeGet(s);
  const char* name = nullptr;
  switch (type) {
    case kMeaTypeAcceleration:
    case kMeaTypeVelocity:
    case kMeaTypeDisplacement:
      if (v >= eValueRMS && v <= eValuePP) name = g_ParamsD613TOT[v].name.Get();
      break;
    case kMeaTypeVD:
      if (v >= eValueRMS && v <= eValuePP) name = g_ParamsD613TOTVD[v].name.Get();
      break;
    case kMeaTypeCavitation:
      name = g_ParamsD613CAV[0].name.Get();
      break;
    case kMeaTypeEnvelope:
    case kMeaTypeImpulses:
      // The bearing table has the average in row 0 and PK in row 1, the reverse of the positions
      // SeriesValuePosition returns.
      if (v == eValuePK) name = g_ParamsD613BRG[1].name.Get();
      if (v == eValueAverage) name = g_ParamsD613BRG[0].name.Get();
      break;
    case kMeaTypeKurtosis:
      if (v == eValueKurtosis) name = g_ParamsD613BRGK[0].name.Get();
      break;
    default:
      break;
  }
  return name ? name : "";
}

const char* CRVXMea_D613_LTR::SeriesValueUnitGet(int32_t v, int32_t s) {
  const int32_t type = SeriesTypeGet(s);
  const char* unit = nullptr;
  switch (type) {
    case kMeaTypeAcceleration:
    case kMeaTypeVelocity:
    case kMeaTypeDisplacement:
      if (v >= eValueRMS && v <= eValuePP) unit = Quantity613Unit(type, false);
      // These three types share value rows, so the unit comes from the type and not from a table
      // row.
      break;
    case kMeaTypeVD:
      if (v >= eValueRMS && v <= eValuePP) unit = g_ParamsD613TOTVD[v].unit.Get();
      break;
    case kMeaTypeCavitation:
      unit = g_ParamsD613CAV[0].unit.Get();
      break;
    default:
      break;  // bearing and kurtosis values have no unit
  }
  return unit ? unit : "";
}

const char* CRVXMea_D613_LTR::ParamTextGet(int32_t i) {
  if (!RowGet(i) || !text.text) return CRVXMea::ParamTextGet(i);
  switch (i) {
    case kLtrRowRealTime: {
      const int32_t n = SampleCountGet();
      const int64_t period = static_cast<int64_t>(ParamValueGet(kLtrRowPeriod, 0, nullptr));
      // n samples span n - 1 periods: 101 samples at 600 tenths last 60000 tenths, shown as "1h
      // 40m 00.0s". The text sits in the object's own buffer, so the next duration text of the
      // same object overwrites it.
      return DurationTextFormat(n < 1 ? 0 : TenthsClamp(period * (n - 1)), text);
    }
    case kLtrRowPeriod:
    case kLtrRowAverageTime:
      return DurationTextFormat(TenthsClamp(static_cast<int64_t>(ParamValueGet(i, 0, nullptr))), text);
    default:
      return CRVXMea::ParamTextGet(i);
  }
}
