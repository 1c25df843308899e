// Model 613 (and Sonvek KR480) kinds that hold series rather than single values: the time signal ('I',
// two channels 'N'), the free-vibration spectrum taken with triggering ('J', two channels 'O'), the
// coasting run-up or run-down ('K') and the long-time recording ('L') of up to four overall, bearing or
// cavitation series. Also the duration texts of the recording kind and its parameter editor.
//
// Record header, stamp and value types as in kinds613.h; every read stays within the used raw bytes (a
// value outside them reads as 0.0).
#pragma once

#include <cstdint>

#include "domain/kinds/kinds613.h"
#include "domain/kinds/measurement.h"
#include "foundation/base/str.h"

extern const CRVXMea::structParam g_ParamsD613TIM[12];
extern const CRVXMea::structParam g_ParamsD613MOD[13];
extern const CRVXMea::structParam g_ParamsD613CSD[18];
extern const CRVXMea::structParam g_ParamsD613LTR[6];

// --- Durations in tenths of a second ---

// Writes "%ih %02im %02i.%is" into text's buffer (cut at size - 1): hours = tenths / 36000, minutes =
// (tenths - hours x 36000) / 600, seconds = (tenths - (hours x 60 + minutes) x 600) / 10 and the tenths
// left, all by integer division. Returns text's buffer ("" without one).
const char* DurationTextFormat(int32_t tenths, CStr& text);
// Reads "%ih %02im %02i.%is" (hours, at most two digits of minutes, at most two of seconds, tenths; the
// numbers decimal, blanks before each number skipped); the fields from the first that is missing or
// does not match count as 0. Hours are clamped to 0..9, minutes and seconds to 0..59, tenths to 0..9;
// stores ((hours x 60 + minutes) x 60 + seconds) x 10 + tenths, or 1 when all four are 0. Returns 1;
// 0 (nothing stored) for a null text or pointer.
[[nodiscard]] int32_t DurationTextParse(const char* text, int32_t* tenths);
// Reads "%i.%is": seconds clamped to 0..10, tenths to 0..9; stores seconds x 10 + tenths, or 1 when both
// are 0. Returns 1; 0 for a null text or pointer.
[[nodiscard]] int32_t DurationShortTextParse(const char* text, int32_t* tenths);

// --- Time signal ---

// Rows: 0 logging time (computed), 1 trigger code, 2 trigger level, 3 pretrigger, 4 averages (computed
// text), 5 high-pass filter, 6 quantity, 7 sampling frequency code, 8 averaging on, 9 number of
// averages, 10 sample count code, 11 the samples (channel 0, then channel 1).
class CRVXMea_D613_TIM : public CRVXMeaTiming {
 public:
  explicit CRVXMea_D613_TIM(CMeaRecord* record);
  CDate* DateGet(CMeaRecord* record) override { return DateGet613(record); }
  CTime* TimeGet(CMeaRecord* record) override { return TimeGet613(record); }

  // Code (row 10) 0..4 -> 256, 512, 1024, 2048, 4096 (halved for two channels); another code 0.
  int32_t SampleCountGet() override;
  // 0.0 for i outside 0..count - 1; else element i (channel 0) or count + i (channel 1) of row 11.
  double SampleGet(int32_t i, int32_t channel) override;
  // i / fs seconds (fs = SamplingFrequencyGet); a negative i stands for the count (the whole duration);
  // 0.0 when fs is 0.
  double SampleTimeGet(int32_t i) override;
  // 256 x 2^c Hz for the code c of row 7; 0 for a code whose frequency does not fit 32 bits.
  int32_t SamplingFrequencyGet();

  // Row 2: (byte 21 - 128) + (byte 22 as a signed byte) / 100 in single precision; other rows as the
  // base.
  double ParamValueGet(int32_t i, int32_t n, const structParam** rowOut = nullptr) override;
  // Row 6 by its code: 0 "Acceleration", 1 "Velocity", 2 "Displacement", "" otherwise; other rows from
  // the table.
  const char* ParamNameGet(int32_t i) override;
  // Logging time, trigger level, averages, quantity letter and the texts of the timing parameter rows
  // (one static 128-byte buffer shared by every timing object, overwritten by the next text).
  const char* ParamTextGet(int32_t i) override;

  uint8_t channelCount = 1;  // 2 for device kind 'N'
};

// Free vibration 'J' / 'O': the spectrum operations of CRVXMea_D613_FFT on its own table (the lines at
// raw byte 33), with rows 10 trigger code, 11 trigger level, 12 pretrigger.
class CRVXMea_D613_MOD : public CRVXMea_D613_FFT {
 public:
  explicit CRVXMea_D613_MOD(CMeaRecord* record);
  // Row 11: byte 29 - 128; other rows as the base.
  double ParamValueGet(int32_t i, int32_t n, const structParam** rowOut = nullptr) override;
  // Row 9: "Exponential"; other rows as CRVXMea_D613_FFT.
  const char* ParamTextGet(int32_t i) override;
};

// Coasting 'K': rows 0 quantity, 1 kind text (computed), 2 range, 3 input mask, 4 start, 5 stop [Hz],
// 6 resolution [Hz], 7 point count, 9 number of averages, 14 speed display code, 16 start of the point
// blocks, 17 point count text (computed). Point block j (37 bytes from raw byte 40 + 37 j): f32 speed
// [Hz], then per input A, B and component 0, 1 two f32.
class CRVXMea_D613_CSD : public CRVXMeaCoasting {
 public:
  explicit CRVXMea_D613_CSD(CMeaRecord* record);
  CDate* DateGet(CMeaRecord* record) override { return DateGet613(record); }
  CTime* TimeGet(CMeaRecord* record) override { return TimeGet613(record); }

  // Row 7.
  int32_t PointCountGet() override;
  // Speed of point i into *out: 1; 0 without record or raw bytes, or for i outside 0..count - 1.
  int32_t PointSpeedGet(int32_t i, double* out) override;
  // The two f32 of (input, component) of point i: 1; 0 for i < 0, -1 for i >= count, -2 without record,
  // table or raw bytes, -3 for an input or component other than 0 and 1.
  int32_t PointValueGet(int32_t i, int32_t input, int32_t component, double* first, double* second) override;
  // Bit input of row 3 (0 A, 1 B); 0 for another input.
  uint32_t InputEnabledGet(int32_t input) override;
  // 0 without raw bytes; 2 when bit 4 of raw byte 31 is clear; else bits 0-4 of raw byte 36.
  uint32_t HarmonicOrderGet() override;

  // Rows 4 and 5: "RPM"; other rows from the table.
  const char* ParamUnitGet(int32_t i) override;
  // Quantity, kind, speeds in rpm, speed display and point count texts (one static 128-byte buffer
  // shared by every coasting object); other rows the base text.
  const char* ParamTextGet(int32_t i) override;

  // 1 when the start speed exceeds the stop speed by at least 1e-300 (a run-down). Computed from the
  // record on every call and kept in descending, since the kind cache reuses the object for the next
  // measurement read into the same record.
  int32_t DescendingGet();
  int32_t descending = 0;

 private:
  // Block index of point i: reversed for a run-down so that points run from the lower speed up.
  int32_t BlockOfPoint(int32_t i);
};

// Long-time recording 'L': rows 0 real time (computed), 1 period, 2 average time (tenths of a second),
// 3 sample count n, 4 the series blocks (7 bytes each from raw byte 31: kind letter, sub-kind, -, value
// mask, input mask), 5 the samples.
class CRVXMea_D613_LTR : public CRVXMeaLTR {
 public:
  static constexpr int32_t kSeriesCount = 4;
  // Value codes of the series.
  enum enumValueCode : int32_t {
    eValueRMS = 0,
    eValuePK = 1,
    eValuePP = 2,
    eValueKurtosis = 3,
    eValueAverage = 4,  // also the cavitation value
    eValueNone = 5,
  };

  explicit CRVXMea_D613_LTR(CMeaRecord* record);
  CDate* DateGet(CMeaRecord* record) override { return DateGet613(record); }
  CTime* TimeGet(CMeaRecord* record) override { return TimeGet613(record); }

  // Row 3.
  int32_t SampleCountGet() override;
  // -1 for i < 0, -2 for i >= n; else *out = (period x i) x 0.1 (single precision), cut at 4 decimals,
  // as f32; 1.
  int32_t SampleTimeGet(int32_t i, double* out) override;
  // Byte 4 of series block s; 0 for s outside 0..3 or a byte beyond the record.
  uint8_t SeriesInputMaskGet(int32_t s) override;
  // With bit 7 of the value mask set, the number of its set bits minus 1; else by series type: 0-3 3,
  // 10 and 13 1, 11 and 12 2, other -1. -1 for s outside 0..3.
  int32_t SeriesValueCountGet(int32_t s) override;
  // Sample i of input k and value code v of series s into *out (element ((m a + b) n + i) of row 5):
  // 1; 0 for n < 1, -1 for i outside 0..n - 1, -2 input not recorded, -3 value not offered, -4 bad
  // series.
  int32_t SeriesSampleGet(int32_t i, int32_t input, int32_t valueCode, double* out, int32_t s) override;
  // The next value code the series offers, cyclic (v outside 0..5 counts as 5).
  int32_t SeriesValueNextGet(int32_t valueCode, int32_t s) override;
  // 'A' with sub-kind 0..3 -> 0..3; 'B' with 0, 1, 2 -> 11, 12, 13; 'H' -> 10; anything else, and s
  // outside 0..3, 19.
  int32_t SeriesTypeGet(int32_t s) override;
  // Name and unit of a value code of the series (static texts; "" when not offered).
  const char* SeriesValueNameGet(int32_t valueCode, int32_t s) override;
  const char* SeriesValueUnitGet(int32_t valueCode, int32_t s) override;
  // Rows 0 (period x (n - 1)), 1 and 2 as durations; other rows the base text.
  const char* ParamTextGet(int32_t i) override;

  // Position of the value code within the values of series s; -1 when not offered.
  int32_t SeriesValuePosition(int32_t valueCode, int32_t s);
  // Position of input k within the inputs of series s: 0 with one input recorded, k (0 or 1) with two;
  // -1 otherwise.
  int32_t SeriesInputPosition(int32_t s, int32_t input);

 private:
  // Byte b of series block s; 0 beyond the record.
  uint8_t SeriesByte(int32_t s, int32_t b);
};
