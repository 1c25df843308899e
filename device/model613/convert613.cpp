// The model 613 family's device records and measurement types, both ways: a record read from the
// collector becomes a measurement type (RecordToMea), a measurement type becomes the record written
// into the collector's route (Convert), and a balancing measurement becomes the record sent back.
//
// A record: byte 0 the letter, 1 the flags (bit 0: taken), 2-3 a 16-bit field, 4-9 the BCD stamp, 10
// the variant, from 11 on the definition and results of its letter. Bytes of a record shorter than a
// rule needs read as 0.
#include <cmath>
#include <cstring>

#include "device/model613/commd613.h"
#include "domain/codes/codes.h"
#include "domain/kinds/kinds613.h"
#include "domain/kinds/measurement.h"
#include "foundation/base/bytes.h"
#include "foundation/base/text.h"

namespace {

// The filter passbands of the model 613 in the order of their record codes.
const uint8_t kPassbands[] = {0, 1, 5, 6, 9};
// Spectrum ranges of the records (r12) and the type's range codes (p2).
const uint8_t kRanges[] = {0, 1, 2, 3, 5, 7, 9, 10, 11};
// Spectrum line codes of the records (r13) and the type's line codes (p3).
const uint8_t kLines[] = {1, 3, 5, 7, 9};

template <size_t N>
int32_t PositionOf(const uint8_t (&list)[N], int32_t value) {
  for (size_t i = 0; i < N; ++i) {
    if (list[i] == value) return static_cast<int32_t>(i);
  }
  return -1;
}

// The bytes of a record, read and written only inside it.
class CRecordBytes {
 public:
  CRecordBytes(uint8_t* data, int32_t size) : m_data(data), m_size(size) {}
  uint8_t Get(int32_t i) const { return i >= 0 && i < m_size ? m_data[i] : 0; }
  void Set(int32_t i, int32_t v) {
    if (i >= 0 && i < m_size) m_data[i] = static_cast<uint8_t>(v);
  }
  uint16_t Get16(int32_t i) const { return static_cast<uint16_t>(Get(i) | (Get(i + 1) << 8)); }
  void Set16(int32_t i, int32_t v) {
    Set(i, v & 0xFF);
    Set(i + 1, (v >> 8) & 0xFF);
  }
  float GetFloat(int32_t i) const {
    uint8_t b[4] = {Get(i), Get(i + 1), Get(i + 2), Get(i + 3)};
    float f;
    std::memcpy(&f, b, 4);
    return f;
  }
  void SetFloat(int32_t i, float f) {
    uint8_t b[4];
    std::memcpy(b, &f, 4);
    for (int32_t k = 0; k < 4; ++k) Set(i + k, b[k]);
  }
  double GetDouble(int32_t i) const {
    uint8_t b[8];
    for (int32_t k = 0; k < 8; ++k) b[k] = Get(i + k);
    double d;
    std::memcpy(&d, b, 8);
    return d;
  }
  void SetDouble(int32_t i, double d) {
    uint8_t b[8];
    std::memcpy(b, &d, 8);
    for (int32_t k = 0; k < 8; ++k) Set(i + k, b[k]);
  }
  void Copy(int32_t to, const CRecordBytes& from, int32_t at, int32_t count) {
    for (int32_t k = 0; k < count; ++k) Set(to + k, from.Get(at + k));
  }

 private:
  uint8_t* m_data;
  int32_t m_size;
};

// r10 of a spectrum record and the type's p0: 0 and 2, 1 and 1, 2 and 0, 3 and 3; another value is
// copied unchanged both ways.
int32_t SpectrumInputSwap(int32_t v) {
  if (v == 0) return 2;
  if (v == 2) return 0;
  return v;
}

// r10 of a phase record and the type's p0: 0 and 2, 1 and 1, 2 and 0.
int32_t PhaseQuantitySwap(int32_t v) {
  return v <= 2 ? 2 - v : v;
}

// --- Record to measurement type ---

void SpectrumRead(const CRecordBytes& r, CRecordBytes& p, int32_t code, uint8_t letter) {
  const bool twoChannels = letter == 'M' || letter == 'O';
  p.Set(13, twoChannels ? 2 : 1);
  p.Set(0, SpectrumInputSwap(r.Get(10)));
  p.Set(1, p.Get(0) == 3 && r.Get(11) <= 3 ? r.Get(11) : 0);
  if (r.Get(12) < sizeof kRanges) p.Set(2, kRanges[r.Get(12)]);
  // r13 0..4 are the line codes of every record, two-channel ones too (only the write raises the code
  // of a two-channel type); a code beyond them gives no value.
  const int32_t lines = r.Get(13);
  if (lines < static_cast<int32_t>(sizeof kLines)) p.Set(3, kLines[lines]);
  if (r.Get(19) <= 1) p.Set(4, r.Get(19));
  if (r.Get(16) <= 2) p.Set(5, r.Get(16));
  p.Set16(6, BcdDecode(r.Get(18)) * 100 + BcdDecode(r.Get(17)));
  if (r.Get(23) != 0 && r.Get(15) <= 4) p.Set(10, r.Get(15) + 1);
  p.Set16(11, r.Get16(24));
  if (code == kMeaTypeFreeVibration) {
    p.Set(14, r.Get(27));
    p.Set(15, r.Get(28));
    p.Set16(16, r.Get(29) - 128);
  }
}

void PhaseRead(const CRecordBytes& r, CRecordBytes& p, const uint8_t* raw, int32_t used) {
  const int32_t variant = r.Get(10);
  p.Set(0, PhaseQuantitySwap(variant));
  const int32_t type = variant <= 2 ? r.Get(11 + variant) : 0;
  if (type <= 2) p.Set(1, type + 2);
  p.Set(2, BcdDecode(r.Get(15)));
  const int32_t input = variant == 1 ? r.Get(11) : r.Get(12);
  const int32_t order = variant == 2 ? r.Get(11) : r.Get(13);
  const int32_t mode = used > 10 ? PhaseInputModeDecode(raw + 10, used - 10) : 0;
  p.Set(4, mode);
  if (mode == 1 || mode == 2) p.SetFloat(5, r.GetFloat(16));
  int32_t harmonic = 2;
  if (input & 0x10) harmonic = (input & 0x80) && (input & 0x03) != 2 ? 1 : order & 0x1F;
  p.Set(9, harmonic);
}

void LtrRead(const CRecordBytes& r, CRecordBytes& p) {
  const uint8_t letter = r.Get(31), variant = r.Get(32), code = r.Get(33);
  int32_t type = kMeaTypeNone;
  if (letter == 'A' && variant <= 3) type = variant;
  if (letter == 'B' && variant <= 2) type = kMeaTypeEnvelope + variant;
  if (letter == 'H') type = kMeaTypeCavitation;
  p.Set16(0, type);
  int32_t source = 255;
  if (letter == 'A' && code < sizeof kPassbands) source = kPassbands[code];
  if (letter == 'B' && code < 8) source = code;
  p.Set(2, source);
  p.Set(13, r.Get(35) > 0 ? r.Get(35) - 1 : 0);
  p.Copy(3, r, 11, 2);
  p.Copy(5, r, 13, 4);
  p.Copy(9, r, 17, 4);
}

// --- Measurement type to record ---

void SpectrumWrite(CRecordBytes& r, const CRecordBytes& p, int32_t code) {
  const bool twoChannels = p.Get(13) >= 2;
  if (code == kMeaTypeFFT) {
    r.Set(0, twoChannels ? 'M' : 'C');
  } else {
    r.Set(0, twoChannels ? 'O' : 'J');
  }
  r.Set(10, SpectrumInputSwap(p.Get(0)));
  r.Set(11, p.Get(0) == 3 && p.Get(1) <= 3 ? p.Get(1) : 0);
  const int32_t range = PositionOf(kRanges, p.Get(2));
  if (range >= 0) r.Set(12, range);
  const int32_t lines = PositionOf(kLines, p.Get(3));
  r.Set(13, (lines >= 0 ? lines : 0) + (twoChannels ? 1 : 0));
  if (p.Get(4) <= 1) r.Set(19, p.Get(4));
  if (p.Get(5) <= 2) r.Set(16, p.Get(5));
  // The number of averages: r17 the BCD of its low byte, r18 of its high byte, each 0 when that byte
  // is 100 or more (two BCD digits cannot hold it); the collector reads these bytes so.
  const int32_t averages = p.Get16(6);
  r.Set(17, BcdEncode(averages & 0xFF));
  r.Set(18, BcdEncode((averages >> 8) & 0xFF));
  const int32_t zoom = p.Get(10);
  if (code == kMeaTypeFFT && zoom != 0) {
    r.Set(23, 1);
    r.Set(15, zoom >= 1 && zoom <= 5 ? zoom - 1 : 0);
    r.Set16(24, p.Get16(11));
  }
  if (code == kMeaTypeFreeVibration) {
    r.Set(27, p.Get(14));
    r.Set(28, p.Get(15));
    r.Set(29, (static_cast<int16_t>(p.Get16(16)) + 128) & 0xFF);
  }
}

void PhaseWrite(CRecordBytes& r, const CRecordBytes& p) {
  r.Set(0, 'E');
  const int32_t variant = PhaseQuantitySwap(p.Get(0));
  r.Set(10, variant);
  if (variant > 2) return;
  const int32_t type = p.Get(1);
  if (type >= 2 && type <= 4) r.Set(11 + variant, type - 2);
  r.Set(15, BcdEncode(p.Get(2)));
  const int32_t inputAt = variant == 1 ? 11 : 12;
  const int32_t orderAt = variant == 2 ? 11 : 13;
  int32_t input = r.Get(inputAt);
  const int32_t mode = p.Get(4);
  if (mode == 1 || mode == 2) {
    input |= 0xC0 | mode;
    r.SetFloat(16, p.GetFloat(5));
  } else {
    input &= ~0xC0;
  }
  input |= 0x10;
  r.Set(inputAt, input);
  const int32_t harmonic = (input & 0x80) && (input & 0x03) != 2 ? 1 : p.Get(9);
  r.Set(orderAt, (r.Get(orderAt) & 0xE0) | (harmonic & 0x1F));
}

void LtrWrite(CRecordBytes& r, const CRecordBytes& p) {
  r.Set(0, 'L');
  const int32_t type = p.Get16(0);
  int32_t letter = 0, variant = 0;
  if (type >= kMeaTypeAcceleration && type <= kMeaTypeVD) {
    letter = 'A';
    variant = type;
  } else if (type == kMeaTypeCavitation) {
    letter = 'H';
  } else if (type >= kMeaTypeEnvelope && type <= kMeaTypeKurtosis) {
    letter = 'B';
    variant = type - kMeaTypeEnvelope;
  }
  r.Set(31, letter);
  r.Set(32, variant);
  const int32_t source = p.Get(2);
  if (letter == 'A') {
    const int32_t at = PositionOf(kPassbands, source);
    r.Set(33, at >= 0 ? at : 0);
  } else if (letter == 'B' && source <= 7) {
    r.Set(33, source);
  }
  r.Set(35, p.Get(13) + 1);
  r.Copy(11, p, 3, 2);
  r.Copy(13, p, 5, 4);
  r.Copy(17, p, 9, 4);
  r.Set(21, 1);
}

// The record size that Convert builds for a measurement type; 0 for a type this family has no
// record of.
int32_t RecordSizeGet(int32_t code) {
  switch (code) {
    case kMeaTypeAcceleration:
    case kMeaTypeVelocity:
    case kMeaTypeDisplacement:
    case kMeaTypeVD:
      return 30;
    case kMeaTypeEnvelope:
    case kMeaTypeImpulses:
    case kMeaTypeKurtosis:
      return 36;
    case kMeaTypeFFT:
      return 27;
    case kMeaTypeBalancing:
      return kBalancingRecordSize;
    case kMeaTypePhase:
      return 37;
    case kMeaTypeSpeed:
      return 15;
    case kMeaTypeTemperature:
      return 14;
    case kMeaTypeCavitation:
      return 17;
    case kMeaTypeTiming:
      return 24;
    case kMeaTypeFreeVibration:
      return 33;
    case kMeaTypeCoasting:
      return 40;
    case kMeaTypeLTR:
      return 59;
    default:
      return 0;
  }
}

const CRuleReport::structRule kConvertRules[] = {
    {CRuleReport::eRuleHeading, 1, "CRVXCommD613::Convert::"},
    {CRuleReport::eRuleEqual, eConvertShortSource, "Extended data has wrong format."},
    {CRuleReport::eRuleEqual, eConvertUnknownType, "Unknown measuremnt type."},
    {CRuleReport::eRuleEqual, eConvertNoMemory, "Cannot allocate memory for measurement."},
    {CRuleReport::eRuleEqual, eConvertIncompatible, "Measurement data are incompatible with device."},
    {CRuleReport::eRuleEqual, eConvertBalancingShort,
     "Passed balancing measurement size is less than required."},
    {CRuleReport::eRuleEqual, eConvertNotBalancing, "Incorrect measurement type retrived from source."},
    {CRuleReport::eRuleEnd, 0, nullptr},
};

}  // namespace

// --- Timing values ---

void DeviceValueEncode(double value, uint8_t* bytes) {
  if (!bytes) return;
  if (!(value >= -100.0)) value = value > 0 ? 100.0 : -100.0;  // NaN counts as -100
  if (value > 100.0) value = 100.0;
  double scaled = value * 100.0;
  int32_t count = static_cast<int32_t>(scaled < 0 ? -std::floor(-scaled + 0.5) : std::floor(scaled + 0.5));
  if (count > 10000) count = 10000;
  if (count < -10000) count = -10000;
  const int32_t whole = count / 100;  // toward zero
  bytes[0] = static_cast<uint8_t>(whole + 128);
  bytes[1] = static_cast<uint8_t>(static_cast<int8_t>(count - whole * 100));
}

double DeviceValueDecode(const uint8_t* bytes) {
  if (!bytes) return 0.0;
  return (bytes[0] - 128) + static_cast<int8_t>(bytes[1]) / 100.0;
}

namespace {

// The measurement type of a record from its letter (and, for A and B, its variant byte): eToMeaDone
// with *code set, or the RecordToMea failure of the letter or variant.
int32_t TypeCodeOfLetter(const CRecordBytes& r, uint8_t letter, int32_t* code) {
  switch (letter) {
    case 'A':
      if (r.Get(10) > 3) return eToMeaVariantA;
      *code = r.Get(10);
      break;
    case 'B':
      if (r.Get(10) > 2) return eToMeaVariantB;
      *code = kMeaTypeEnvelope + r.Get(10);
      break;
    case 'C':
    case 'M':
      *code = kMeaTypeFFT;
      break;
    case 'D':
      *code = kMeaTypeBalancing;
      break;
    case 'E':
      *code = kMeaTypePhase;
      break;
    case 'F':
      *code = kMeaTypeSpeed;
      break;
    case 'G':
      *code = kMeaTypeTemperature;
      break;
    case 'H':
      *code = kMeaTypeCavitation;
      break;
    case 'I':
    case 'N':
      *code = kMeaTypeTiming;
      break;
    case 'J':
    case 'O':
      *code = kMeaTypeFreeVibration;
      break;
    case 'K':
      *code = kMeaTypeCoasting;
      break;
    case 'L':
      *code = kMeaTypeLTR;
      break;
    default:
      return eToMeaUnknownLetter;
  }
  return eToMeaDone;
}

// The timing parameters of a collector record (letter I, or N with two inputs).
void TimingRead(const CRecordBytes& r, CRecordBytes& p, uint8_t letter) {
  p.Set(15, letter == 'N' ? 2 : 1);
  p.Set(0, r.Get(10));
  p.Set(1, r.Get(11));
  p.Set(2, r.Get(13));
  p.Set(3, r.Get(17));
  p.Set(4, r.Get(14));
  p.Copy(5, r, 15, 2);
  const uint8_t value[2] = {r.Get(21), r.Get(22)};
  p.SetDouble(7, DeviceValueDecode(value));
}

// The run-down parameters of a collector record (letter K).
void CoastingRead(const CRecordBytes& r, CRecordBytes& p) {
  p.Set(0, r.Get(10));
  p.Set(1, r.Get(29));
  p.SetDouble(2, r.GetFloat(13));
  p.SetDouble(10, r.GetFloat(17));
  p.SetDouble(18, r.GetFloat(21));
  p.Set(26, (r.Get(31) & 0x10) ? r.Get(36) & 0x1F : 2);
  p.Set(27, r.Get(12) > 0 ? r.Get(12) - 1 : 0);
}

// A balancing record for the collector: without a source the empty one of a new point; with one, the
// measured record copied (the collector's records only) with its sent mark set. A Convert result.
int32_t BalancingCopy(CRecordBytes& r, CRVXDevice50::structMeasurement& out,
                      const CRVXDbMea::MeasurementStruct* source) {
  if (!source) {
    r.Set(0, 'D');
    r.Set(10, 2);
    r.Set(11, 1);
    return eConvertDone;
  }
  if (source->deviceType != eDeviceKind613V50 && source->deviceType != eDeviceKindKR480)
    return eConvertIncompatible;
  if (source->raw.used < kBalancingRecordSize) return eConvertBalancingShort;
  if (!out.raw.BufferReset(source->raw.used, source->raw.used)) return eConvertNoMemory;
  std::memcpy(out.raw.data, source->raw.data, static_cast<size_t>(source->raw.used));
  out.raw.data[2] = out.raw.data[3] = 0;
  if (out.raw.data[0] != 'D') return eConvertNotBalancing;
  out.raw.data[11] = 1;
  return eConvertDone;
}

void TimingWrite(CRecordBytes& r, const CRecordBytes& p) {
  r.Set(0, p.Get(15) >= 2 ? 'N' : 'I');
  r.Set(10, p.Get(0));
  r.Set(11, p.Get(1));
  r.Set(13, p.Get(2));
  r.Set(17, p.Get(3));
  r.Set(14, p.Get(4));
  r.Copy(15, p, 5, 2);
  r.Set(18, 4);
  uint8_t value[2];
  DeviceValueEncode(p.GetDouble(7), value);
  r.Set(21, value[0]);
  r.Set(22, value[1]);
}

void CoastingWrite(CRecordBytes& r, const CRecordBytes& p) {
  r.Set(0, 'K');
  r.Set(10, p.Get(0));
  r.Set(29, p.Get(1));
  r.SetFloat(13, static_cast<float>(p.GetDouble(2)));
  r.SetFloat(17, static_cast<float>(p.GetDouble(10)));
  r.SetFloat(21, static_cast<float>(p.GetDouble(18)));
  r.Set(31, r.Get(31) | 0x10);
  r.Set(36, (r.Get(36) & 0xE0) | (p.Get(26) & 0x1F));
  r.Set(12, p.Get(27) + 1);
}

}  // namespace

// --- The two conversions ---

int32_t CRVXCommD613::RecordToMea(CRVXDbMea::PointStruct& type, const structMeasurement& record) {
  type.Clear();
  const uint8_t* raw = record.raw.data;
  const int32_t used = raw ? record.raw.used : 0;
  const CRecordBytes r(const_cast<uint8_t*>(raw), used);
  const uint8_t letter = record.letter;
  int32_t code = kMeaTypeNone;
  const int32_t kind = TypeCodeOfLetter(r, letter, &code);
  if (kind != eToMeaDone) return kind;
  type.typeCode = static_cast<uint16_t>(code);
  const int32_t alerts = AlertLimitsSize(code);
  type.alertLimits.used = 0;
  if (alerts > 0 && !type.alertLimits.BufferReset(alerts, alerts)) return eToMeaAlerts;
  const int32_t size = TypeParamsSize(code);
  type.typeParams.used = 0;
  if (size > 0 && !type.typeParams.BufferReset(size, size)) return eToMeaParams;
  CRecordBytes p(type.typeParams.data, size);
  switch (code) {
    case kMeaTypeAcceleration:
    case kMeaTypeVelocity:
    case kMeaTypeDisplacement:
    case kMeaTypeVD:
      if (r.Get(12) >= sizeof kPassbands) return eToMeaPassband;
      p.Set(0, kPassbands[r.Get(12)]);
      break;
    case kMeaTypeEnvelope:
    case kMeaTypeKurtosis: {
      const int32_t filter = r.Get(11 + r.Get(10));
      if (filter > 7) return eToMeaFilter;
      p.Set(0, filter);
      break;
    }
    case kMeaTypeFFT:
    case kMeaTypeFreeVibration:
      SpectrumRead(r, p, code, letter);
      break;
    case kMeaTypePhase:
      PhaseRead(r, p, raw, used);
      break;
    case kMeaTypeSpeed:
      p.Set(0, BcdDecode(r.Get(10)));
      break;
    case kMeaTypeTiming:
      TimingRead(r, p, letter);
      break;
    case kMeaTypeCoasting:
      CoastingRead(r, p);
      break;
    case kMeaTypeLTR:
      LtrRead(r, p);
      break;
    default:
      break;
  }
  return eToMeaDone;
}

int32_t CRVXCommD613::Convert(CStr* report, structMeasurement& out, const CRVXDbMea::PointStruct& type,
                              const CRVXDbMea::MeasurementStruct* source) {
  int32_t result = eConvertDone;
  out.Clear();
  const int32_t code = type.typeCode;
  const int32_t size = RecordSizeGet(code);
  if (source && source->raw.used < 4) {
    result = eConvertShortSource;
  } else if (size == 0) {
    result = eConvertUnknownType;
  } else if (!out.raw.BufferReset(size, size)) {
    result = eConvertNoMemory;
  }
  if (result == eConvertDone) {
    CRecordBytes r(out.raw.data, size);
    if (source) r.Copy(0, CRecordBytes(source->raw.data, source->raw.used), 0, 4);
    const CRecordBytes p(type.typeParams.data, type.typeParams.used);
    switch (code) {
      case kMeaTypeAcceleration:
      case kMeaTypeVelocity:
      case kMeaTypeDisplacement:
      case kMeaTypeVD: {
        r.Set(0, 'A');
        r.Set(10, code);
        const int32_t at = PositionOf(kPassbands, p.Get(0));
        r.Set(12, at >= 0 ? at : 0);
        break;
      }
      case kMeaTypeEnvelope:
      case kMeaTypeImpulses:
      case kMeaTypeKurtosis: {
        r.Set(0, 'B');
        const int32_t variant = code - kMeaTypeEnvelope;
        r.Set(10, variant);
        if (code != kMeaTypeImpulses && p.Get(0) <= 7) r.Set(11 + variant, p.Get(0));
        break;
      }
      case kMeaTypeFFT:
      case kMeaTypeFreeVibration:
        SpectrumWrite(r, p, code);
        break;
      case kMeaTypeBalancing:
        result = BalancingCopy(r, out, source);
        break;
      case kMeaTypePhase:
        PhaseWrite(r, p);
        break;
      case kMeaTypeSpeed:
        r.Set(0, 'F');
        r.Set(10, BcdEncode(p.Get(0)));
        break;
      case kMeaTypeTemperature:
        r.Set(0, 'G');
        break;
      case kMeaTypeCavitation:
        r.Set(0, 'H');
        break;
      case kMeaTypeTiming:
        TimingWrite(r, p);
        break;
      case kMeaTypeCoasting:
        CoastingWrite(r, p);
        break;
      case kMeaTypeLTR:
        LtrWrite(r, p);
        break;
      default:
        break;
    }
  }
  if (result == eConvertDone) {
    out.letter = out.raw.data[0];
    out.flags = out.raw.data[1];
    out.field = static_cast<uint16_t>(out.raw.data[2] | (out.raw.data[3] << 8));
  } else {
    out.raw.BytesClear();
  }
  // The message of a failure goes to the report (a success matches no rule).
  CRuleReport message(kConvertRules, static_cast<int8_t>(result), report);
  return result;
}
