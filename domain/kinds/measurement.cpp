/*
 * Decodes stored measurement bytes through a table of parameter rows, and holds the lookups that
 * go with them: value kind names, quantity units and alert limit addresses. To read a value,
 * RowGet admits or refuses the row number, ElementOffset turns row and element into a byte
 * position, and RawValueRead decodes it if it lies within what MeaRawUsed counts. ParamIntGet and
 * ParamTextGet go through the virtual ParamValueGet, so a kind that overrides the value changes
 * its integer and text too. Texts, flags, date, time and value address sit in fields of the object
 * that later requests overwrite.
 */
#include "domain/kinds/measurement.h"

#include <cmath>
#include <cstring>

#include "domain/codes/devicedecode.h"
#include "foundation/texts/texttable.h"

CRVXMea::CRVXMea(CMeaRecord* record, int32_t paramCount, const structParam* params)
    : record(record), paramCount(paramCount), params(params) {}

CRVXMea::~CRVXMea() = default;

// --- Table access ---

const char* CParamText::Get() const {
  // A nullptr in a table row selects the literal constructor and leaves the id at -1, so it falls
  // through to "".
  if (m_literal) return m_literal;
  return m_textId >= 0 ? CLocalityRVX::TextGetUnchecked(m_textId) : "";
}

const CRVXMea::structParam* CRVXMea::RowGet(int32_t i) const {
  // Requires a record even though the row itself comes from the table, so names and units also
  // read as "" without one.
  if (!record || !params || paramCount < 1 || i < 0 || i >= paramCount) return nullptr;
  return &params[i];
}

const char* CRVXMea::TextReturn(const char* value) {
  text.TextCopy(value ? value : "");
  return text.text ? text.text : "";
}

const char* CRVXMea::TextOrBase(const char* special, int32_t i) {
  TextReturn(special);
  // The call is qualified so that an override of ParamTextGet can end in this helper without
  // calling itself again.
  if (TextIsBlank(text.text)) return CRVXMea::ParamTextGet(i);
  return text.text;
}

int32_t CRVXMea::ValueKindParamGet(int32_t) {
  return -1;
}

const char* CRVXMea::ParamNameGet(int32_t i) {
  const structParam* row = RowGet(i);
  return TextReturn(row ? row->name.Get() : "");
}

const char* CRVXMea::ParamUnitGet(int32_t i) {
  const structParam* row = RowGet(i);
  return TextReturn(row ? row->unit.Get() : "");
}

// --- Raw access ---

int32_t MeaRawUsed(const CMeaRecord* record) {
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

int32_t CRVXMea::RawByteGet(int32_t offset) const {
  // -1 cannot be mistaken for data, because a stored byte reads as 0..255.
  if (offset < 0 || offset >= RawUsed()) return -1;
  return record->raw.data[offset];
}

double CRVXMea::RawValueRead(uint32_t type, int64_t offset) const {
  int32_t size = ValueTypeSize(static_cast<int32_t>(type));
  // A computed row, an unknown type, or bytes outside the used raw bytes: nothing to read.
  if (size < 1 || offset < 0) return 0.0;
  int64_t used = RawUsed();
  // The whole value must fit: a 4-byte value at offset 15 needs 19 used bytes, and with 18 it
  // reads as 0.0.
  if (offset + size > used) return 0.0;
  return DataValueRead(record->raw.data + offset, static_cast<int32_t>(used - offset),
                       static_cast<enumValueType>(type));
}

int64_t CRVXMea::ElementOffset(const structParam& row, int32_t n) const {
  if (n < 0) return -1;
  int32_t size = ValueTypeSize(static_cast<int32_t>(row.dataType));
  // A type without a size counts as 0 bytes, which puts every element at the row's own offset.
  if (size < 0) size = 0;
  // Widened before multiplying, since a large n would overflow 32 bits. With offset 11, 4-byte
  // values and no shift, element 2 lies at 11 + 4 * 2 = 19.
  return static_cast<int64_t>(row.offset) + offsetShift + static_cast<int64_t>(size) * n;
}

double CRVXMea::ParamValueGet(int32_t i, int32_t n, const structParam** rowOut) {
  const structParam* row = RowGet(i);
  if (!row) return 0.0;
  int64_t offset = ElementOffset(*row, n);
  int32_t size = ValueTypeSize(static_cast<int32_t>(row->dataType));
  // Type and address are stored even when the read below yields 0.0, so a null valueAddress tells
  // a missing value from a stored zero.
  valueType = row->dataType;
  // A value outside the used raw bytes (a short or damaged record) has no address.
  valueAddress =
      (size > 0 && offset >= 0 && offset + size <= RawUsed()) ? record->raw.data + offset : nullptr;
  if (rowOut) *rowOut = row;
  return RawValueRead(row->dataType, offset);
}

int32_t CRVXMea::ParamIntGet(int32_t i, int32_t n) {
  // Checked first because a missing row must give 0 whatever an overriding ParamValueGet returns
  // for it.
  if (!RowGet(i)) return 0;
  double v = std::trunc(ParamValueGet(i, n, nullptr));
  // Written as a negated range test so that NaN, which fails both comparisons, also ends up here.
  // Converting such a value with the cast below would be undefined.
  if (!(v >= -2147483648.0 && v <= 2147483647.0)) return INT32_MIN;
  return static_cast<int32_t>(v);
}

const char* CRVXMea::ParamTextGet(int32_t i) {
  const structParam* row = RowGet(i);
  if (!row) return TextReturn("-");
  // The virtual call lets a kind's scaled value reach the text; only the decimals come straight
  // from the row.
  double v = ParamValueGet(i, 0, nullptr);
  if (!text.text) return "";
  text.NumberFormat(v, 0, static_cast<int32_t>(row->decimals), nullptr);
  return text.text;
}

double CRVXMea::SpeedRowRPMGet(int32_t speedRow, int32_t i, int32_t n, const structParam** rowOut) {
  if (i != speedRow) return 0.0;
  // Qualified for use inside a kind's own ParamValueGet, where a virtual call would recurse. 25
  // revolutions per second become 1500 per minute.
  return CRVXMea::ParamValueGet(i, n, rowOut) * 60.0;
}

int32_t CRVXMea::MeaSlotFill(CRVXMea* made, CRVXMea** slot, int32_t meaType) {
  if (!made) return kMeaNotCreated;
  made->meaType = meaType;
  *slot = made;
  return kMeaCreated;
}

uint32_t* CRVXMea::ParamFlagsGet(int32_t i) {
  // Does not use RowGet: flags are constant table data and can be read without a record.
  const structParam* row = (params && i >= 0 && i < paramCount) ? &params[i] : nullptr;
  flagsWord = row ? row->flags : 0;
  return &flagsWord;
}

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
    // Comparing with mask demands every bit, not just one of them; a mask of 0 therefore matches
    // each row. The virtual call also leaves flagsWord at the last row visited.
    if ((*ParamFlagsGet(i) & mask) == mask) ++count;
  }
  return count;
}

int32_t CRVXMea::ParamIndexByFlags(int32_t n, uint32_t mask) {
  if (n < 0) return -1;
  for (int32_t i = 0; params && i < paramCount; ++i) {
    // n counts down only on matching rows, because && skips the decrement otherwise. With n = 1
    // the first match lowers it to 0 and the second is returned.
    if ((*ParamFlagsGet(i) & mask) == mask && n-- == 0) return i;
  }
  return -1;
}

double CRVXMea::ResultValueGet(int32_t n, int32_t* indexOut) {
  int32_t index = ParamIndexByFlags(n, kParamNumeric);
  if (indexOut) *indexOut = index;
  return index < 0 ? 0.0 : ParamValueGet(index, 0, nullptr);
}

void CRVXMea::CyclicIndexStep(int32_t step) {
  selectedItem += step;
  if (selectedItem < lowestItem) {
    // The overshoot is dropped, not carried over: in the range 0..9, stepping from 9 by 3 lands on
    // 0.
    selectedItem = highestItem;
  } else if (selectedItem > highestItem) {
    selectedItem = lowestItem;
  }
}

// --- Model 613 stamp ---

namespace {

constexpr int32_t kStampOffset = 4;
// One past the last stamp byte, 9, so it doubles as the smallest used length that holds the whole
// stamp.
constexpr int32_t kStampEnd = 10;

const uint8_t* StampOf(const CMeaRecord* record) {
  // A record too short for the stamp has none.
  if (MeaRawUsed(record) < kStampEnd) return nullptr;
  return record->raw.data + kStampOffset;
}

}  // namespace

CDate* CRVXMea::DateGet613(CMeaRecord* given) {
  const uint8_t* stamp = StampOf(given ? given : record);
  if (!stamp) return nullptr;
  // A damaged stamp leaves the cache as it was.
  (void)DeviceDateDecode(stamp, &dateCache);
  return &dateCache;
}

CTime* CRVXMea::TimeGet613(CMeaRecord* given) {
  const uint8_t* stamp = StampOf(given ? given : record);
  if (!stamp) return nullptr;
  (void)DeviceTimeDecode(stamp, &timeCache);
  return &timeCache;
}

CDateTime* MeaDateTimeDecode613(const CMeaRecord* record, CDateTime* out) {
  const uint8_t* stamp = StampOf(record);
  if (!stamp || !out) return nullptr;
  // Decoded into a copy, since the date may succeed before the time fails; out must not be left
  // half changed. Starting from *out keeps whatever neither decoder writes.
  CDateTime decoded = *out;
  // An invalid stamp is a failure, not a decoded date.
  if (DeviceDateDecode(stamp, &decoded.date) != kStampStored ||
      DeviceTimeDecode(stamp, &decoded.time) != kStampStored) {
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
  // The index relies on the three codes being consecutive and on the rows above following their
  // order.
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
  // Multiplies the stored value: 0.002 m/s times 1000 shows as 2 mm/s.
  return q ? q->factorFromSI : 1.0;
}

double* AlertLimitOfValueKind(CRVXTreeRecords::PointStruct* point, int32_t limit, int32_t kind) {
  if (!point || limit < 0 || limit > 2 || kind < 0 || kind >= CRVXMea::kValueKindCount) return nullptr;
  // Byte offsets by [limit][value kind]; -1: no such level.
  static const int8_t overall[3][5] = {{0, 16, 32, -1, -1}, {8, 24, 40, -1, -1}, {-1, -1, -1, -1, -1}};
  static const int8_t bearing[3][5] = {{-1, 16, -1, 0, -1}, {-1, 24, -1, 8, -1}, {-1, -1, -1, -1, -1}};
  static const int8_t single[3][5] = {{-1, -1, -1, -1, 0}, {-1, -1, -1, -1, 8}, {-1, -1, -1, -1, -1}};
  // The only layout here with third limits, for P-K and AVR. Its highest offset, 72, plus an
  // 8-byte double makes up the 80 bytes of the block.
  static const int8_t phase[3][5] = {{0, 48, 16, 64, -1}, {8, 56, 24, 72, -1}, {-1, 32, -1, 40, -1}};
  const int8_t(*table)[5] = nullptr;
  switch (point->typeCode) {
    case kMeaTypeAcceleration:
    case kMeaTypeVelocity:
    case kMeaTypeDisplacement:
    case kMeaTypeVD:
      table = overall;
      break;
    case kMeaTypeBearing724:
    case kMeaTypeEnvelope:
    case kMeaTypeImpulses:
      table = bearing;
      break;
    case kMeaTypeTemperature:
    case kMeaTypeSpeed:
    case kMeaTypeCavitation:
    case kMeaTypeKurtosis:
      table = single;
      break;
    case kMeaTypePhase:
      table = phase;
      break;
    default:
      return nullptr;
  }
  // For example phase, second limit, P-K is phase[1][1] = 56.
  int32_t offset = table[limit][kind];
  if (offset < 0) return nullptr;
  // Asked for only once the level is known to exist, so a refused combination does not grow the
  // point's block.
  uint8_t* block = point->AlertLimitsGet();
  if (!block) return nullptr;
  return reinterpret_cast<double*>(block + offset);
}
