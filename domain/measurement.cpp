/*
 * Reads measurement values out of a record's raw bytes, guided by a table of parameter rows, and
 * turns them into text. For a value, RowGet picks the row, ElementOffset places the element and
 * RawValueRead decodes it within the used length. Texts, flags, dates and times are handed out as
 * pointers into members of the object, so a later call of the same sort overwrites them. The
 * remaining functions decode the BCD stamp of model 613 and look up units, factors and alert
 * limits in fixed tables.
 */
#include "domain/measurement.h"

#include <cmath>
#include <cstring>

#include "foundation/os/texttable.h"

CRVXMea::CRVXMea(CMeaRecord* record, int32_t paramCount, const structParam* params)
    : record(record), paramCount(paramCount), params(params) {}

CRVXMea::~CRVXMea() = default;

// --- Table access ---

const CRVXMea::structParam* CRVXMea::RowGet(int32_t i) const {
  if (!record || !params || paramCount < 1 || i < 0 || i >= paramCount) return nullptr;
  return &params[i];
}

// Null becomes an empty string. The text getters share this one buffer, so a caller needing two
// texts at once must copy the first.
const char* CRVXMea::TextReturn(const char* value) {
  text.TextCopy(value ? value : "");
  return text.text ? text.text : "";
}

const char* CRVXMea::TextOrBase(const char* special, int32_t i) {
  TextReturn(special);
  // The qualified call stays with this class's version, even when a derived kind has its own.
  if (TextIsBlank(text.text)) return CRVXMea::ParamTextGet(i);
  return text.text;
}

int32_t CRVXMea::ValueKindParamGet(int32_t) {
  return -1;
}

const char* CRVXMea::ParamNameGet(int32_t i) {
  const structParam* row = RowGet(i);
  return TextReturn(row ? row->name : "");
}

const char* CRVXMea::ParamUnitGet(int32_t i) {
  const structParam* row = RowGet(i);
  return TextReturn(row ? row->unit : "");
}

// --- Raw access ---

int32_t MeaRawUsed(const CMeaRecord* record) {
  // A used length of 40 in an allocation of 32 counts as 32, a negative one as 0.
  if (!record || !record->raw.data || record->raw.used < 0) return 0;
  // The used length never counts past the allocation.
  return record->raw.used < record->raw.capacity ? record->raw.used : record->raw.capacity;
}

int32_t CRVXMea::RawUsed() const {
  return MeaRawUsed(record);
}

const uint8_t* CRVXMea::RawData() const {
  return record ? record->raw.data : nullptr;
}

// -1 cannot be mistaken for data, since a stored byte gives 0 to 255.
int32_t CRVXMea::RawByteGet(int32_t offset) const {
  if (offset < 0 || offset >= RawUsed()) return -1;
  return record->raw.data[offset];
}

double CRVXMea::RawValueRead(uint32_t type, int64_t offset) const {
  int32_t size = ValueTypeSize(static_cast<int32_t>(type));
  // A computed row, an unknown type, or bytes outside the used raw bytes: nothing to read.
  if (size < 1 || offset < 0) return 0.0;
  // Held in 64 bits so that offset + size cannot wrap before the comparison.
  int64_t used = RawUsed();
  if (offset + size > used) return 0.0;
  return DataValueRead(record->raw.data + offset, static_cast<int32_t>(used - offset),
                       static_cast<enumValueType>(type));
}

// Row offset 4, no shift and a 4-byte type put element 2 at 12. A type without a size counts as 0
// bytes here; ParamValueGet and RawValueRead reject it by its size. The -1 for a negative n fails
// their offset checks.
int64_t CRVXMea::ElementOffset(const structParam& row, int32_t n) const {
  if (n < 0) return -1;
  int32_t size = ValueTypeSize(static_cast<int32_t>(row.dataType));
  if (size < 0) size = 0;
  return static_cast<int64_t>(row.offset) + offsetShift + static_cast<int64_t>(size) * n;
}

// Besides returning the value, this leaves its type and address in valueType and valueAddress.
// Without a row it returns first, so those two and rowOut keep what they held.
double CRVXMea::ParamValueGet(int32_t i, int32_t n, const structParam** rowOut) {
  const structParam* row = RowGet(i);
  if (!row) return 0.0;
  int64_t offset = ElementOffset(*row, n);
  int32_t size = ValueTypeSize(static_cast<int32_t>(row->dataType));
  valueType = row->dataType;
  // A value outside the used raw bytes (a short or damaged record) has no address.
  valueAddress =
      (size > 0 && offset >= 0 && offset + size <= RawUsed()) ? record->raw.data + offset : nullptr;
  if (rowOut) *rowOut = row;
  return RawValueRead(row->dataType, offset);
}

int32_t CRVXMea::ParamIntGet(int32_t i, int32_t n) {
  if (!RowGet(i)) return 0;
  // Truncating first lets 2147483647.9 pass as 2147483647. The negated range test below also
  // catches NaN, for which both comparisons are false.
  double v = std::trunc(ParamValueGet(i, n, nullptr));
  if (!(v >= -2147483648.0 && v <= 2147483647.0)) return INT32_MIN;
  return static_cast<int32_t>(v);
}

const char* CRVXMea::ParamTextGet(int32_t i) {
  const structParam* row = RowGet(i);
  if (!row) return TextReturn("-");
  double v = ParamValueGet(i, 0, nullptr);
  if (!text.text) return "";
  text.NumberFormat(v, 0, static_cast<int32_t>(row->decimals), nullptr);
  return text.text;
}

double CRVXMea::SpeedRowRPMGet(int32_t speedRow, int32_t i, int32_t n, const structParam** rowOut) {
  if (i != speedRow) return 0.0;
  return CRVXMea::ParamValueGet(i, n, rowOut) * 60.0;
}

// The slot is written only when made is set, and must then be a valid pointer.
int32_t CRVXMea::MeaSlotFill(CRVXMea* made, CRVXMea** slot, int32_t meaType) {
  if (!made) return kMeaNotCreated;
  made->meaType = meaType;
  *slot = made;
  return kMeaCreated;
}

// Needs no record, unlike RowGet, so the table can be searched by flags without one. The result
// points to a copy: writing to it leaves the table as it is, and the next call replaces it.
uint32_t* CRVXMea::ParamFlagsGet(int32_t i) {
  const structParam* row = (params && i >= 0 && i < paramCount) ? &params[i] : nullptr;
  flagsWord = row ? row->flags : 0;
  return &flagsWord;
}

// The argument is ignored. Without an own record the cache is returned as it stands, so the result
// is never null.
CDate* CRVXMea::DateGet(CMeaRecord*) {
  if (record) record->DateCheck(&dateCache);
  return &dateCache;
}

CTime* CRVXMea::TimeGet(CMeaRecord*) {
  if (record) record->TimeCheck(&timeCache);
  return &timeCache;
}

// --- Table helpers ---

int32_t CRVXMea::ParamCountByFlags(uint32_t mask) {
  int32_t count = 0;
  for (int32_t i = 0; params && i < paramCount; ++i) {
    // All bits of the mask must be set: flags 5 match mask 4 but not mask 6.
    if ((*ParamFlagsGet(i) & mask) == mask) ++count;
  }
  return count;
}

int32_t CRVXMea::ParamIndexByFlags(int32_t n, uint32_t mask) {
  if (n < 0) return -1;
  for (int32_t i = 0; params && i < paramCount; ++i) {
    // n counts down only on a matching row, because && skips the decrement otherwise. With matches
    // at rows 2 and 5, n = 1 returns 5.
    if ((*ParamFlagsGet(i) & mask) == mask && n-- == 0) return i;
  }
  return -1;
}

// indexOut tells a missing row (-1) from a real value of 0.0.
double CRVXMea::ResultValueGet(int32_t n, int32_t* indexOut) {
  int32_t index = ParamIndexByFlags(n, kParamNumeric);
  if (indexOut) *indexOut = index;
  return index < 0 ? 0.0 : ParamValueGet(index, 0, nullptr);
}

// An overshoot is not carried over: in the range 0 to 4, stepping 3 on from 4 lands on 0.
void CRVXMea::CyclicIndexStep(int32_t step) {
  selectedItem += step;
  if (selectedItem < lowestItem) {
    selectedItem = highestItem;
  } else if (selectedItem > highestItem) {
    selectedItem = lowestItem;
  }
}

// --- Model 613 stamp ---

namespace {

// The stamp takes bytes 4 to 9: second, minute, hour, day, month, year. kStampEnd is one past the
// last.
constexpr int32_t kStampOffset = 4;
constexpr int32_t kStampEnd = 10;

// BCD digits of a byte; -1 when a nibble is above 9.
int32_t BcdValue(uint8_t b) {
  int32_t high = b >> 4, low = b & 0x0F;
  if (high > 9 || low > 9) return -1;
  // 0x59 gives 5 * 10 + 9 = 59.
  return high * 10 + low;
}

const uint8_t* StampOf(const CMeaRecord* record) {
  // A record too short for the stamp has none.
  if (MeaRawUsed(record) < kStampEnd) return nullptr;
  return record->raw.data + kStampOffset;
}

}  // namespace

int32_t Mea613StampDateDecode(const uint8_t* stamp, CDate* date) {
  if (!stamp || !date) return 0;
  int32_t day = BcdValue(stamp[3]), month = BcdValue(stamp[4]), year = BcdValue(stamp[5]);
  // Corrupt stamp: a nibble that is not a decimal digit, or a month or day out of range (the day
  // checked against the days of its month, February by the leap year).
  if (day < 0 || month < 0 || year < 0) return 0;
  // Day and month are stored counting from zero: bytes 0x14, 0x01, 0x24 mean day 15, month 2,
  // 2024. The month is tested first below, so MonthDays is not asked about one above 12.
  day += 1;
  month += 1;
  if (month > 12 || day > MonthDays(static_cast<uint8_t>(month), static_cast<uint16_t>(year + 2000)))
    return 0;
  // Written only after all checks, so a rejected stamp leaves the caller's date unchanged.
  date->year = static_cast<uint16_t>(year + 2000);
  date->month = static_cast<uint8_t>(month);
  date->day = static_cast<uint8_t>(day);
  return 1;
}

int32_t Mea613StampTimeDecode(const uint8_t* stamp, CTime* time) {
  if (!stamp || !time) return 0;
  // The time fields are taken as stored, without the shift by one of day and month: 0x30, 0x45,
  // 0x13 is 13:45:30.
  int32_t second = BcdValue(stamp[0]), minute = BcdValue(stamp[1]), hour = BcdValue(stamp[2]);
  // Corrupt stamp: not BCD, or a field out of range.
  if (second < 0 || minute < 0 || hour < 0 || hour > 23 || minute > 59 || second > 59) return 0;
  time->zone = 0;
  time->hour = static_cast<uint8_t>(hour);
  time->minute = static_cast<uint8_t>(minute);
  time->second = static_cast<uint8_t>(second);
  return 1;
}

// Null means only that the record has no stamp. A corrupt one leaves the cache as it was and still
// returns it; MeaDateTimeDecode613 answers null in both cases.
CDate* CRVXMea::DateGet613(CMeaRecord* given) {
  const uint8_t* stamp = StampOf(given ? given : record);
  if (!stamp) return nullptr;
  Mea613StampDateDecode(stamp, &dateCache);
  return &dateCache;
}

CTime* CRVXMea::TimeGet613(CMeaRecord* given) {
  const uint8_t* stamp = StampOf(given ? given : record);
  if (!stamp) return nullptr;
  Mea613StampTimeDecode(stamp, &timeCache);
  return &timeCache;
}

CDateTime* MeaDateTimeDecode613(const CMeaRecord* record, CDateTime* out) {
  const uint8_t* stamp = StampOf(record);
  if (!stamp || !out) return nullptr;
  // Decoded into a copy, since a good date followed by a bad time would otherwise leave out half
  // changed.
  CDateTime decoded = *out;
  // An invalid stamp is a failure, not a decoded date.
  if (!Mea613StampDateDecode(stamp, &decoded.date) || !Mea613StampTimeDecode(stamp, &decoded.time)) {
    return nullptr;
  }
  *out = decoded;
  return out;
}

// --- Free operations ---

const char* ValueKindName(int32_t kind) {
  static const char* const names[CRVXMea::kValueKindCount] = {"RMS", "P-K", "P-P", "AVR", "VAL"};
  return (kind >= 0 && kind < CRVXMea::kValueKindCount) ? names[kind] : "";
}

namespace {

struct structQuantity {
  const char* unit;
  const char* letter;
  // Multiplies an SI value into the unit: 0.0045 m/s times 1000 is 4.5 mm/s.
  double factorFromSI;
};

// The quantity of a measurement-type code; null for a code that is not one.
const structQuantity* QuantityGet(int32_t quantity) {
  static const structQuantity quantities[] = {
      {"m/s2", "a", 1.0},      // kMeaTypeAcceleration
      {"mm/s", "v", 1000.0},   // kMeaTypeVelocity
      {"um", "d", 1000000.0},  // kMeaTypeDisplacement
  };
  if (quantity < kMeaTypeAcceleration || quantity > kMeaTypeDisplacement) return nullptr;
  // Indexed by distance from the first code, so the entries must stay in the order of the codes.
  return &quantities[quantity - kMeaTypeAcceleration];
}

}  // namespace

const char* QuantityUnit(int32_t quantity) {
  const structQuantity* q = QuantityGet(quantity);
  return q ? q->unit : "";
}

const char* QuantityLetter(int32_t quantity) {
  const structQuantity* q = QuantityGet(quantity);
  return q ? q->letter : "";
}

double QuantityFactorFromSI(int32_t quantity) {
  const structQuantity* q = QuantityGet(quantity);
  return q ? q->factorFromSI : 1.0;
}

// The result points into the point's own limit block, so writing through it changes that limit.
// For type code 7, limit 1 and kind 2 the phase table gives byte offset 24, the fourth double of
// the block.
double* AlertLimitOfValueKind(CRVXTreeRecords::PointStruct* point, int32_t limit, int32_t kind) {
  if (!point || limit < 0 || limit > 2 || kind < 0 || kind >= CRVXMea::kValueKindCount) return nullptr;
  // Byte offsets by [limit][value kind]; -1: no such level.
  static const int8_t overall[3][5] = {{0, 16, 32, -1, -1}, {8, 24, 40, -1, -1}, {-1, -1, -1, -1, -1}};
  static const int8_t bearing[3][5] = {{-1, 16, -1, 0, -1}, {-1, 24, -1, 8, -1}, {-1, -1, -1, -1, -1}};
  static const int8_t single[3][5] = {{-1, -1, -1, -1, 0}, {-1, -1, -1, -1, 8}, {-1, -1, -1, -1, -1}};
  static const int8_t phase[3][5] = {{0, 48, 16, 64, -1}, {8, 56, 24, 72, -1}, {-1, 32, -1, 40, -1}};
  const int8_t(*table)[5] = nullptr;
  switch (point->typeCode) {
    case 0:
    case 1:
    case 2:
    case 3:
      table = overall;
      break;
    case 4:
    case 11:
    case 12:
      table = bearing;
      break;
    case 5:
    case 6:
    case 10:
    case 13:
      table = single;
      break;
    case 7:
      table = phase;
      break;
    default:
      return nullptr;
  }
  int32_t offset = table[limit][kind];
  // Settled before AlertLimitsGet is called, so the block is not requested for a level that does
  // not exist.
  if (offset < 0) return nullptr;
  uint8_t* block = point->AlertLimitsGet();
  if (!block) return nullptr;
  return reinterpret_cast<double*>(block + offset);
}

// A negative text number keeps the row's present name or unit, so one entry can replace just one
// of them. Entries without a row are skipped.
void ParamTextsBind(const structParamTextBind* binds, int32_t count) {
  for (int32_t k = 0; binds && k < count; ++k) {
    if (!binds[k].row) continue;
    if (binds[k].nameText >= 0) binds[k].row->name = CLocalityRVX::TextGetUnchecked(binds[k].nameText);
    if (binds[k].unitText >= 0) binds[k].row->unit = CLocalityRVX::TextGetUnchecked(binds[k].unitText);
  }
}
