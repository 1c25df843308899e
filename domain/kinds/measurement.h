// Measurement kinds: the objects through which every reader takes values out of a stored measurement.
//
// A measurement record (CRVXTreeRecords::MeasurementStruct, also known as CRVXDbMea::MeasurementStruct)
// holds the collector's raw measurement bytes unchanged. A kind object (a class derived from CRVXMea)
// interprets them through a static table of parameter rows: where a value lies, how it is encoded, its
// decimals, its roles (flags), its name and its unit. Kinds override single operations where a value
// needs scaling, a computed text or a formula; the family classes below add the operations of spectra,
// balancing, vibration phase, time signals, coasting and long-time recording.
//
// Ownership: a kind object points at its record but never owns or changes it; the record must outlive
// every call. The parameter tables are constant data shared by every object of a kind. Texts returned by a
// kind live in the object's 256-byte text buffer and are overwritten by the next text request.
//
// Raw reads never leave the record's used bytes: a value that lies wholly or partly outside them (a short
// or damaged record, an element number past what the record holds, a negative element) reads as 0.0 and
// leaves the value address null.
#pragma once

#include <cstdint>

#include "domain/codes/codes.h"
#include "domain/database/treerecords.h"
#include "foundation/base/datetime.h"
#include "foundation/base/number.h"
#include "foundation/base/str.h"
#include "foundation/texts/textids.h"

using CMeaRecord = CRVXTreeRecords::MeasurementStruct;

// Parameter row flags.
constexpr uint32_t kParamNumeric = 0x1;  // the value is a number (series values)
constexpr uint32_t kParamShown = 0x2;    // shown in the results table
constexpr uint32_t kParamAlert = 0x4;    // evaluated against the alert limits
constexpr uint32_t kParamInternal = 0;
constexpr uint32_t kParamText = kParamShown;
constexpr uint32_t kParamSetting = kParamNumeric | kParamShown;
constexpr uint32_t kParamResult = kParamNumeric | kParamShown | kParamAlert;

// Size of the text buffer of every kind object.
constexpr int32_t kMeaTextSize = 256;

// Results of the factories.
constexpr int32_t kMeaCreated = 1;
constexpr int32_t kMeaNotCreated = 0;

// The name or the unit of a parameter row: a literal, or an application text that is fetched each time
// it is asked for, so that the tables stay constant data.
class CParamText {
 public:
  // Not explicit: a table row gives either form directly.
  constexpr CParamText(const char* literal) : m_literal(literal) {}
  constexpr CParamText(enumTextId id) : m_textId(id) {}
  // The literal; else the application text of the id (which becomes the current text); "" for a null
  // literal. Never null.
  const char* Get() const;

 private:
  const char* m_literal = nullptr;
  int32_t m_textId = -1;
};

class CRVXMea {
 public:
  // One row of a parameter table. Element n of the row lies at offset + n * ValueTypeSize (dataType)
  // in the raw bytes (plus the object's offset shift).
  struct structParam {
    uint32_t dataType;  // enumValueType 0..17; 17 = computed, no record bytes
    uint32_t offset;    // byte offset of element 0
    uint32_t decimals;  // decimals of the value's text
    uint32_t flags;     // kParamNumeric, kParamShown, kParamAlert
    CParamText name;
    CParamText unit;  // "" when none
  };

  enum enumValueKind : int32_t {
    eValueKindRMS = 0,
    eValueKindPK = 1,
    eValueKindPP = 2,
    eValueKindAVR = 3,
    eValueKindVAL = 4,
  };
  static constexpr int32_t kValueKindCount = 5;

  // Binds the record (not owned) and the table (static, not owned); date and time caches zero, a
  // zero-filled 256-byte text buffer, data type 17, measurement type 19, selection 0.
  CRVXMea(CMeaRecord* record, int32_t paramCount, const structParam* params);
  CRVXMea(const CRVXMea&) = delete;
  CRVXMea& operator=(const CRVXMea&) = delete;
  // Frees the text buffer; never touches the record.
  virtual ~CRVXMea();

  // --- The ten operations common to every kind ---

  // The row that carries the value kind (enumValueKind); -1 when the kind does not carry it.
  virtual int32_t ValueKindParamGet(int32_t kind);
  // Name / unit of row i; "" without record or table, or for i outside 0..count-1.
  virtual const char* ParamNameGet(int32_t i);
  virtual const char* ParamUnitGet(int32_t i);
  // Element n of row i decoded from the raw bytes. 0.0 without record, table, for a row outside the
  // table (rowOut's target then untouched), a computed row, or an element outside the used raw bytes.
  // For a row in the table, stores the row's data type, the value address (null when outside) and the
  // row (through rowOut when given).
  virtual double ParamValueGet(int32_t i, int32_t n, const structParam** rowOut = nullptr);
  // The same value cut toward zero; 0 outside the table. Values outside the 32-bit range (and values
  // that are not numbers) give INT32_MIN, as the processor's conversion does.
  virtual int32_t ParamIntGet(int32_t i, int32_t n);
  // Element 0 of row i written with NumberFormat and the row's decimals (digit groups of blanks) into
  // the text buffer; "-" outside the table. Returns the text buffer's text.
  virtual const char* ParamTextGet(int32_t i);
  // Sets the flags word to row i's flags (0 outside the table) and returns its address.
  virtual uint32_t* ParamFlagsGet(int32_t i);
  // Base: reads the object's own record (the argument is ignored): when month <= 12 and day <= 31 the
  // date cache takes the record's date. Returns the cache's address in every case.
  virtual CDate* DateGet(CMeaRecord* record);
  // Base: with a record copies its checked time (MeasurementStruct::TimeCheck) into the time cache.
  // Returns the cache's address.
  virtual CTime* TimeGet(CMeaRecord* record);

  // --- Table helpers ---

  // Rows whose flags contain every bit of mask; 0 for an empty table.
  int32_t ParamCountByFlags(uint32_t mask);
  // Index of the n-th (from 0) row whose flags contain every bit of mask; -1 when none.
  int32_t ParamIndexByFlags(int32_t n, uint32_t mask);
  // The value of element 0 of the n-th numeric row (mask 1); its index through indexOut when given
  // (-1 and 0.0 when there is none).
  double ResultValueGet(int32_t n, int32_t* indexOut);
  // selectedItem += step; below lowestItem it becomes highestItem, above highestItem lowestItem.
  void CyclicIndexStep(int32_t step);

  // --- Factories ---

  // Deletes the object in *slot and empties it, then creates the kind for the record's family code
  // (724: 0, 3, 5; 2860: 1, 2; 613: 4, 6), device kind and measurement type, stores it in *slot and
  // writes the type into it: kMeaCreated. kMeaNotCreated (slot empty) for a null record or slot, another
  // family code, an undefined combination or a failed allocation.
  [[nodiscard]] static int32_t MeaCreate(CMeaRecord* record, CRVXMea** slot, int32_t meaType);
  // The family factories (the slot must be empty; a record of another family gives kMeaNotCreated).
  // MeaCreateD724 is defined with the model 724 kinds, MeaCreateD2860 with the model 2860 kinds and
  // MeaCreateD613 with the model 613 kinds.
  static int32_t MeaCreateD724(CMeaRecord* record, CRVXMea** slot, int32_t meaType);
  static int32_t MeaCreateD2860(CMeaRecord* record, CRVXMea** slot, int32_t meaType);
  static int32_t MeaCreateD613(CMeaRecord* record, CRVXMea** slot, int32_t meaType);

  // --- Raw access for the kinds (all bounded by the record's used raw bytes) ---

  // Number of used raw bytes; 0 without record or raw data.
  int32_t RawUsed() const;
  // The raw bytes (null without record or raw data).
  const uint8_t* RawData() const;
  // Raw byte at offset; -1 when outside the used bytes (or no record).
  int32_t RawByteGet(int32_t offset) const;
  // The value of the type at the byte offset (64-bit so that offsets from a damaged count cannot wrap);
  // 0.0 when any of its bytes lies outside the used raw bytes or the type is 17 or unknown.
  double RawValueRead(uint32_t type, int64_t offset) const;
  // Byte offset of element n of row (the object's offset shift included); -1 for a negative n.
  int64_t ElementOffset(const structParam& row, int32_t n) const;

  // Model 613 header stamp (BCD at raw bytes 4..9: second, minute, hour, day - 1, month - 1,
  // year - 2000), read by DeviceDateDecode and DeviceTimeDecode. Record: the argument, else the
  // object's own record. Both return null without a record or when the record holds fewer than 10 raw
  // bytes; else the cache's address, the cache set only when every byte is valid BCD and the date
  // (month 1..12, day 1..31) or time (hour <= 23, minute and second <= 59) is valid.
  CDate* DateGet613(CMeaRecord* record);
  CTime* TimeGet613(CMeaRecord* record);

  // --- Fields (read and set by the views and the kinds) ---

  CMeaRecord* record = nullptr;  // not owned; null: no record
  CDate dateCache;               // filled by DateGet
  CTime timeCache;               // filled by TimeGet
  CStr text{kMeaTextSize};       // texts returned by the object
  uint32_t flagsWord = 0;        // ParamFlagsGet's answer (the 2860 kinds also keep their stamp here)
  const uint8_t* valueAddress = nullptr;  // raw bytes of the last value read; null when outside
  uint32_t valueType = eValueTypeNone;    // data type of the last value read
  int32_t paramCount = 0;
  const structParam* params = nullptr;
  int32_t meaType = kMeaTypeNone;  // the measurement-type code the object was made for
  int32_t selectedItem = 0;        // the channel / input / final run the views move through
  int32_t lowestItem = 0;
  int32_t highestItem = 0;
  // Added to every row offset: a record layout whose block begins later than the table says (the model
  // 724 balancing block of family code 5 lies 19 bytes later). Set once by the kind for its record.
  int32_t offsetShift = 0;

 protected:
  // The row i when it is inside the table and there is a record; else null.
  const structParam* RowGet(int32_t i) const;
  // Writes the text into the text buffer (cut to its size) and returns it.
  const char* TextReturn(const char* value);
  // Writes special into the text buffer; when it is empty or blank returns the base ParamTextGet (i).
  const char* TextOrBase(const char* special, int32_t i);
  // For the speed kinds: element n of the speed row, stored in revolutions per second, in revolutions
  // per minute; 0.0 (rowOut untouched) for row i other than speedRow.
  double SpeedRowRPMGet(int32_t speedRow, int32_t i, int32_t n, const structParam** rowOut);
  // The end of every family factory: a made object gets the measurement type and goes into the slot
  // (kMeaCreated); null (nothing made, or no memory) leaves the slot as it is: kMeaNotCreated.
  static int32_t MeaSlotFill(CRVXMea* made, CRVXMea** slot, int32_t meaType);
};

// Number of rows of a static parameter table.
template <int32_t N>
constexpr int32_t ParamRowCount(const CRVXMea::structParam (&)[N]) {
  return N;
}

// --- Family classes (the leaf kinds of each collector model derive from these) ---

// Overall values, bearing condition, speed, temperature, cavitation: no operations of their own.
class CRVXMeaScalar : public CRVXMea {
 public:
  using CRVXMea::CRVXMea;
};

// Vibration phase.
class CRVXMeaVibrationPhase : public CRVXMea {
 public:
  using CRVXMea::CRVXMea;
  // 0 one input; 1 or 2 two inputs A and B.
  virtual int32_t InputModeGet() = 0;
  // Row of the phase / the RMS value of the selected input.
  virtual int32_t PhaseParamGet() = 0;
  virtual int32_t RMSParamGet() = 0;
  // The harmonic order of the second pair of values.
  virtual int32_t HarmonicOrderGet() = 0;
};

// Time signal.
class CRVXMeaTiming : public CRVXMea {
 public:
  using CRVXMea::CRVXMea;
  // Samples of one channel.
  virtual int32_t SampleCountGet() = 0;
  // Sample i of channel 0 or 1; 0.0 outside.
  virtual double SampleGet(int32_t i, int32_t channel) = 0;
  // Time of sample i in seconds (a negative i: the whole duration).
  virtual double SampleTimeGet(int32_t i) = 0;
};

// Coasting run-up / run-down.
class CRVXMeaCoasting : public CRVXMea {
 public:
  using CRVXMea::CRVXMea;
  virtual int32_t PointCountGet() = 0;
  // Speed of point i (revolutions per second) into *out: 1; 0 outside or without data.
  virtual int32_t PointSpeedGet(int32_t i, double* out) = 0;
  // The two f32 of (input, component) of point i: 1; 0 i < 0, -1 i >= count, -2 no data, -3 bad
  // input or component.
  virtual int32_t PointValueGet(int32_t i, int32_t input, int32_t component, double* first,
                                double* second) = 0;
  // 1 when the input (0 A, 1 B) is recorded.
  virtual uint32_t InputEnabledGet(int32_t input) = 0;
  virtual uint32_t HarmonicOrderGet() = 0;
};

// Long-time recording: up to four series.
class CRVXMeaLTR : public CRVXMea {
 public:
  using CRVXMea::CRVXMea;
  virtual int32_t SampleCountGet() = 0;
  // Time of point i in seconds into *out: 1; -1 i < 0, -2 i beyond the count.
  virtual int32_t SampleTimeGet(int32_t i, double* out) = 0;
  virtual uint8_t SeriesInputMaskGet(int32_t s) = 0;
  virtual int32_t SeriesValueCountGet(int32_t s) = 0;
  virtual int32_t SeriesSampleGet(int32_t i, int32_t input, int32_t valueCode, double* out, int32_t s) = 0;
  virtual int32_t SeriesValueNextGet(int32_t valueCode, int32_t s) = 0;
  virtual int32_t SeriesTypeGet(int32_t s) = 0;
  virtual const char* SeriesValueNameGet(int32_t valueCode, int32_t s) = 0;
  virtual const char* SeriesValueUnitGet(int32_t valueCode, int32_t s) = 0;
};

// --- Free operations ---

// The record's used raw bytes, never counted past the allocation; 0 for a null record, no raw data or
// a negative count. Every raw read of the kinds is bounded by it.
int32_t MeaRawUsed(const CMeaRecord* record);

// "RMS", "P-K", "P-P", "AVR", "VAL" for the value kinds 0..4; "" otherwise.
const char* ValueKindName(int32_t kind);

// A vibration quantity by its measurement-type code (kMeaTypeAcceleration, kMeaTypeVelocity,
// kMeaTypeDisplacement); each collector model's own quantity code is mapped to these by its kinds.
// Display unit "m/s2", "mm/s", "um"; "" for another code.
const char* QuantityUnit(int32_t quantity);
// Letter "a", "v", "d"; "" for another code.
const char* QuantityLetter(int32_t quantity);
// Factor from the stored SI value (m/s2, m/s, m) to the display unit: 1, 1000, 1 000 000; 1 for
// another code.
double QuantityFactorFromSI(int32_t quantity);

// Address of the limit (0 first, 1 second, 2 third) of the value kind inside the measurement type's
// alert-limit block (grown to 80 bytes first); null for a null type, a missing block, or a type, limit
// or value kind without such a level. Types 0-3: RMS, P-K, P-P at 0/8, 16/24, 32/40; 4, 11, 12: AVR,
// P-K at 0/8, 16/24; 5, 6, 10, 13: VAL at 0/8; 7: RMS 0/8, P-K 48/56/32, P-P 16/24, AVR 64/72/40.
double* AlertLimitOfValueKind(CRVXTreeRecords::PointStruct* point, int32_t limit, int32_t kind);

// The model 613 header stamp of the record (raw bytes 7..9 the date, 4..6 the time) into out, date
// first: out; null for a null record or out, fewer than 10 raw bytes, a byte that is not BCD, or an
// invalid date or time (out is then unchanged).
CDateTime* MeaDateTimeDecode613(const CMeaRecord* record, CDateTime* out);
