/*
 * Turns the raw records of two device types into measurement objects, among them scalar values,
 * spectra and vibration phase. MeaCreateD613 picks the class by the record's kind letter and, for
 * the letters A and B, by the measurement type; the class passes its row table to the base, which
 * reads values by type and offset. Spectra compute line count, range, zoom and line frequencies
 * from setting codes on each call. The phase kind turns two complex pairs into amplitudes and
 * angles, and finds its flag and order bytes at places that depend on the quantity byte.
 */
#include "domain/kinds/kinds613.h"

#include <new>

#include "domain/database/valuetexts.h"
#include "domain/kinds/balancing.h"
#include "domain/kinds/kinds613time.h"
#include "domain/kinds/meacache.h"
#include "foundation/texts/texttable.h"

// clang-format off
const CRVXMea::structParam g_ParamsD613TOT[3] = {
    {eValueTypeFloat32, 17, 3, kParamResult, "RMS", ""},
    {eValueTypeFloat32, 21, 3, kParamResult, "P-K", ""},
    {eValueTypeFloat32, 25, 3, kParamResult, "P-P", ""},
};
// The same bytes 17 to 28 as in the table above, read for another measurement type. Here the rows
// differ in quantity, so the units are fixed in the table.
const CRVXMea::structParam g_ParamsD613TOTVD[3] = {
    {eValueTypeFloat32, 17, 3, kParamResult, "RMS V", "mm/s"},
    {eValueTypeFloat32, 21, 3, kParamResult, "RMS D", "um"},
    {eValueTypeFloat32, 25, 3, kParamResult, "P-P D", "um"},
};
// The units are empty because they depend on the measurement type; ParamUnitGet supplies them.
const CRVXMea::structParam g_ParamsD613BRG[2] = {
    {eValueTypeFloat32, 23, 2, kParamResult, "AVG", ""},
    {eValueTypeFloat32, 27, 2, kParamResult, "P-K", ""},
};
const CRVXMea::structParam g_ParamsD613BRGK[1] = {
    {eValueTypeFloat32, 31, 1, kParamResult, "KRT", ""},
};
const CRVXMea::structParam g_ParamsD613SPD[1] = {
    {eValueTypeFloat32, 11, 1, kParamResult, eTextRPM, eTextRPMUnit},
};
const CRVXMea::structParam g_ParamsD613TMP[1] = {
    {eValueTypeFloat32, 10, 1, kParamResult, "T", "C"},
};
const CRVXMea::structParam g_ParamsD613CAV[1] = {
    {eValueTypeFloat32, 10, 1, kParamResult, "Cav", "dB"},
};
// The spectrum code addresses these rows by its eRow constants, so a row inserted or moved here
// must be matched there. Range, lines and zoom scale are stored as small codes, not as the values
// shown.
const CRVXMea::structParam g_ParamsD613FFT[10] = {
    {eValueTypeUInt8, 12, 0, kParamSetting, eTextParamRange, "Hz"},
    {eValueTypeUInt8, 13, 0, kParamSetting, eTextParamLines, ""},
    {eValueTypeUInt16, 24, 0, kParamSetting, eTextParamZoomLine, ""},
    {eValueTypeUInt8, 15, 0, kParamSetting, eTextParamZoomScale, ""},
    {eValueTypeFloat32, 27, 0, kParamInternal, "", ""},
    {eValueTypeUInt8, 10, 0, kParamInternal, "AVX", ""},
    {eValueTypeUInt8, 23, 0, kParamInternal, "Zen", ""},
    {eValueTypeUInt8, 16, 0, kParamSetting, eTextParamAveraging, ""},
    {eValueTypeUInt16, 17, 0, kParamSetting, eTextParamAverageCount, ""},
    {eValueTypeUInt8, 19, 0, kParamSetting, eTextParamWindow, ""},
};
// Rows 0 and 1 are stored as the two parts of one complex value, rows 2 and 3 as those of a
// second; ParamValueGet shows them as amplitude and angle. Row 4 is the quantity code, from which
// the amplitude units are derived.
const CRVXMea::structParam g_ParamsD613PHI[5] = {
    {eValueTypeFloat32, 20, 3, kParamResult, "", ""},
    {eValueTypeFloat32, 24, 1, kParamResult, "", ""},
    {eValueTypeFloat32, 28, 3, kParamResult, "", ""},
    {eValueTypeFloat32, 32, 1, kParamResult, "", ""},
    {eValueTypeUInt8, 10, 0, kParamInternal, "", ""},
};
// clang-format on

namespace {

// Phase record bytes.
constexpr int32_t kPhaseQuantityByte = 10;
constexpr int32_t kPhaseFlagByteOne =
    11;  // the flag byte when the quantity byte is 1; the order byte when it is 2
constexpr int32_t kPhaseFlagByte = 12;
constexpr int32_t kPhaseOrderByte = 13;
constexpr uint8_t kPhaseModePresent = 0x80;
constexpr uint8_t kPhaseOrderGiven = 0x10;

const char* Text(int32_t id) {
  return CLocalityRVX::TextGetUnchecked(id);
}

// The quantity code of a phase record (row 4 as stored; the kind's own value of row 4 is 0.0).
int32_t PhaseQuantityGet(CRVXMea& kind) {
  return static_cast<int32_t>(kind.CRVXMea::ParamValueGet(4, 0, nullptr));
}

// The input mode of a phase record's flag byte: bits 0-1 when bit 7 is set and they are 1 or 2, else 0.
int32_t PhaseModeOfFlags(int32_t flags) {
  // 0x82 gives mode 2, 0x83 gives 0 because 3 is no mode, and 0x02 gives 0 because bit 7 is clear.
  if (!(flags & kPhaseModePresent)) return 0;
  const int32_t mode = flags & 0x03;
  return (mode == 1 || mode == 2) ? mode : 0;
}

}  // namespace

int32_t PhaseInputModeDecode(const uint8_t* p, int32_t available) {
  if (!p) return 0;
  // p points at the quantity byte, so offsets 1 and 2 here are record bytes 11 and 12. The length
  // is tested before p[0] is read; with nothing available, offset 2 fails the next test.
  const int32_t at = (available > 0 && p[0] == 1) ? 1 : 2;
  if (at >= available) return 0;  // the flag byte lies beyond the record
  return PhaseModeOfFlags(p[at]);
}

// Code 3 is the envelope's own; 0, 1, 2 are the measurement-type codes of the quantities.
constexpr int32_t kQuantity613Envelope = 3;

const char* Quantity613Letter(int32_t code, bool envelope) {
  if (code == kQuantity613Envelope) return envelope ? "E" : "";
  return QuantityLetter(code);
}

const char* Quantity613Unit(int32_t code, bool envelope) {
  if (code == kQuantity613Envelope) return envelope ? "m/s2" : "";
  return QuantityUnit(code);
}

// --- Scalar kinds ---

namespace {

// RMS, P-K and P-P in rows 0, 1 and 2.
int32_t OverallValueKindRow(int32_t kind) {
  return (kind == CRVXMea::eValueKindRMS || kind == CRVXMea::eValueKindPK || kind == CRVXMea::eValueKindPP)
             ? kind
             : -1;
}

}  // namespace

int32_t CRVXMeaScalarSingle_613::ValueKindParamGet(int32_t kind) {
  return kind == eValueKindVAL ? 0 : -1;
}

CRVXMea_D613_TOT::CRVXMea_D613_TOT(CMeaRecord* record)
    : CRVXMeaScalar_613(record, ParamRowCount(g_ParamsD613TOT), g_ParamsD613TOT) {}

int32_t CRVXMea_D613_TOT::ValueKindParamGet(int32_t kind) {
  return OverallValueKindRow(kind);
}

const char* CRVXMea_D613_TOT::ParamUnitGet(int32_t i) {
  if (!RowGet(i)) return TextReturn("");
  // meaType is no constructor argument: the factory hands it to MeaSlotFill after construction,
  // and the unit depends on that step.
  return TextReturn(Quantity613Unit(meaType, false));
}

CRVXMea_D613_TOT_VD::CRVXMea_D613_TOT_VD(CMeaRecord* record)
    : CRVXMeaScalar_613(record, ParamRowCount(g_ParamsD613TOTVD), g_ParamsD613TOTVD) {}

int32_t CRVXMea_D613_TOT_VD::ValueKindParamGet(int32_t kind) {
  return OverallValueKindRow(kind);
}

CRVXMea_D613_BRG::CRVXMea_D613_BRG(CMeaRecord* record)
    : CRVXMeaScalar_613(record, ParamRowCount(g_ParamsD613BRG), g_ParamsD613BRG) {}

int32_t CRVXMea_D613_BRG::ValueKindParamGet(int32_t kind) {
  if (kind == eValueKindAVR) return 0;
  if (kind == eValueKindPK) return 1;
  return -1;
}

const char* CRVXMea_D613_BRG::ParamUnitGet(int32_t i) {
  if (!RowGet(i)) return TextReturn("");
  if (meaType == kMeaTypeEnvelope) return TextReturn("m/s2");
  if (meaType == kMeaTypeImpulses) return TextReturn("dB");
  return TextReturn("");
}

CRVXMea_D613_BRG_K::CRVXMea_D613_BRG_K(CMeaRecord* record)
    : CRVXMeaScalarSingle_613(record, ParamRowCount(g_ParamsD613BRGK), g_ParamsD613BRGK) {}

CRVXMea_D613_SPD::CRVXMea_D613_SPD(CMeaRecord* record)
    : CRVXMeaScalarSingle_613(record, ParamRowCount(g_ParamsD613SPD), g_ParamsD613SPD) {}

double CRVXMea_D613_SPD::ParamValueGet(int32_t i, int32_t n, const structParam** rowOut) {
  return SpeedRowRPMGet(0, i, n, rowOut);
}

CRVXMea_D613_TMP::CRVXMea_D613_TMP(CMeaRecord* record)
    : CRVXMeaScalarSingle_613(record, ParamRowCount(g_ParamsD613TMP), g_ParamsD613TMP) {}

CRVXMea_D613_CAV::CRVXMea_D613_CAV(CMeaRecord* record)
    : CRVXMeaScalarSingle_613(record, ParamRowCount(g_ParamsD613CAV), g_ParamsD613CAV) {}

// --- Spectrum ---

CRVXMea_D613_FFT::CRVXMea_D613_FFT(CMeaRecord* record)
    : CRVXMea_D613_FFT(record, ParamRowCount(g_ParamsD613FFT), g_ParamsD613FFT) {}

CRVXMea_D613_FFT::CRVXMea_D613_FFT(CMeaRecord* record, int32_t paramCount, const structParam* params)
    : CRVXMeaFourierTransform_613(record, paramCount, params) {}

int32_t CRVXMea_D613_FFT::LineCountGet() {
  const int32_t code = RowInt(eRowLines);
  if (code < 0 || code > 4) return 0;
  // Codes 0 to 4 mean 100 to 1600 lines. Two channels share them: code 3 is 800 lines, or 400 for
  // each channel. An unknown code gives 0, which callers must guard before dividing.
  const int32_t n = 100 << code;
  return channelCount == 2 ? n / 2 : n;
}

double CRVXMea_D613_FFT::RangeFrequencyGet() {
  const int32_t code = RowInt(eRowRange);
  if (code < 0 || code > 8) return 0.0;
  return 100.0 * (1 << code);
}

int32_t CRVXMea_D613_FFT::ZoomFactorGet() {
  const int32_t code = RowInt(eRowZoomScale);
  // An unknown code gives 1, so LineFrequencyGet can divide by the factor; the known codes give 2
  // to 32.
  if (code < 0 || code > 4) return 1;
  return 2 << code;
}

double CRVXMea_D613_FFT::LineFrequencyGet(int32_t i) {
  const int32_t n = LineCountGet();
  const double step = RangeFrequencyGet() / (n < 1 ? 1 : n);
  if (RowInt(eRowZoomEnabled) == 0) return (i + 1.0) * step;
  const int32_t zoomLine = RowInt(eRowZoomLine);
  return zoomLine * step + (i + 1.0 - n * 0.5) * step / ZoomFactorGet();
}

double CRVXMea_D613_FFT::LineAmplitudeGet(int32_t i, int32_t channel) {
  const int32_t element = channel == 0 ? i : LineCountGet() + i;
  return MaskApply(i, ParamValueGet(eRowSpectrum, element, nullptr));
}

const char* CRVXMea_D613_FFT::AmplitudeNameGet() {
  return ParamNameGet(eRowQuantity);
}

const char* CRVXMea_D613_FFT::AmplitudeUnitGet() {
  return ParamUnitGet(eRowQuantity);
}

const char* CRVXMea_D613_FFT::ParamNameGet(int32_t i) {
  if (i == eRowQuantity && RowGet(i)) return TextReturn(Quantity613Letter(RowInt(eRowQuantity), true));
  return CRVXMea::ParamNameGet(i);
}

const char* CRVXMea_D613_FFT::ParamUnitGet(int32_t i) {
  if (i == eRowQuantity && RowGet(i)) return TextReturn(Quantity613Unit(RowInt(eRowQuantity), true));
  return CRVXMea::ParamUnitGet(i);
}

const char* CRVXMea_D613_FFT::ParamTextGet(int32_t i) {
  static const char* const ranges[9] = {"100",   "200",   "400",    "800",   "1 600",
                                        "3 200", "6 400", "12 800", "25 600"};
  static const char* const lines1[5] = {"100", "200", "400", "800", "1 600"};
  static const char* const lines2[5] = {"50", "100", "200", "400", "800"};
  if (!RowGet(i)) return CRVXMea::ParamTextGet(i);
  const int32_t code = RowInt(i);
  const bool zoomed = RowInt(eRowZoomEnabled) != 0;
  switch (i) {
    case eRowRange:
      return TextOrBase(code >= 0 && code <= 8 ? ranges[code] : "", i);
    case eRowLines:
      if (code < 0 || code > 4) return TextOrBase("", i);
      // lines2 is lines1 halved, just as LineCountGet halves the count; the two must change
      // together.
      return TextOrBase(channelCount == 2 ? lines2[code] : lines1[code], i);
    case eRowZoomLine: {
      if (!zoomed) return TextOrBase("-", i);
      // The frequency of the zoom line, by the step of the line frequencies (n taken as 1 below 1, so
      // that an unknown lines code cannot divide by 0).
      const int32_t n = LineCountGet();
      char number[64];
      NumberFormat(number, sizeof number, code * RangeFrequencyGet() / (n < 1 ? 1 : n), 0, 0, nullptr);
      return TextOrBase(number, i);
    }
    case eRowZoomScale:
      if (!zoomed) return TextOrBase(Text(eTextZoomOff), i);
      // The text ids must stay consecutive: the first serves an unknown code, the next five the
      // codes 0 to 4, that is factors 2 to 32.
      return TextOrBase(Text(code >= 0 && code <= 4 ? eTextZoomScaleFirst + 1 + code : eTextZoomScaleFirst),
                        i);
    case eRowAveraging:
      return TextOrBase(FFTAveragingText(static_cast<uint8_t>(code)), i);
    case eRowWindow:
      return TextOrBase(FFTWindowText(static_cast<uint8_t>(code)), i);
    default:
      return CRVXMea::ParamTextGet(i);
  }
}

// --- Vibration phase ---

CRVXMea_D613_PHI::CRVXMea_D613_PHI(CMeaRecord* record)
    : CRVXMeaVibrationPhase_613(record, ParamRowCount(g_ParamsD613PHI), g_ParamsD613PHI) {}

double CRVXMea_D613_PHI::ParamValueGet(int32_t i, int32_t, const structParam**) {
  // Each call recomputes both pairs and stores the four results in the object, whatever row is
  // asked for. Stored parts 3 and 4 give an amplitude of 5. The base reads are qualified because a
  // plain ParamValueGet would call this method again without end.
  const CComplex a = {CRVXMea::ParamValueGet(0, 0, nullptr), CRVXMea::ParamValueGet(1, 0, nullptr)};
  const CComplex b = {CRVXMea::ParamValueGet(2, 0, nullptr), CRVXMea::ParamValueGet(3, 0, nullptr)};
  amplitudeA = ComplexMagnitude(a);
  amplitudeB = ComplexMagnitude(b);
  phaseA = ComplexAngleDegrees(a);
  phaseB = ComplexAngleDegrees(b);
  switch (i) {
    case 0:
      return amplitudeA;
    case 1:
      return phaseA;
    case 2:
      return amplitudeB;
    case 3:
      return phaseB;
    default:
      return 0.0;
  }
}

const char* CRVXMea_D613_PHI::ParamNameGet(int32_t i) {
  // The buffer is shared by all phase objects, so the returned text lasts until the next call and
  // must be copied to be kept. Clearing it first lets a row without a name, such as row 3 in modes
  // 1 and 2, return an empty text.
  static CStr names(128);
  names.BufferClear(0);
  if (i == 4) {
    names.TextCopy(Quantity613Letter(PhaseQuantityGet(*this), false));
    return names.text;
  }
  if (i < 0 || i > 3) return names.text;
  const int32_t mode = InputModeGet();
  const int32_t h = HarmonicOrderGet();
  switch (mode) {
    case 0:
      if (i == 0) names.Format(Text(eTextRMSHarmonic), 1);
      if (i == 1) names.Format(Text(eTextPhaseHarmonic), 1);
      if (i == 2) names.Format(Text(eTextRMSHarmonic), h);
      if (i == 3) names.Format(Text(eTextPhaseHarmonic), h);
      break;
    case 1:
    case 2: {
      // In these modes the pairs are inputs A and B at one order, not two harmonics as in mode 0.
      // HarmonicOrderGet can answer 2 in mode 1 when no order is given, so the order is set to 1
      // here.
      const int32_t order = mode == 1 ? 1 : h;
      if (i == 0) names.Format(Text(eTextInputHarmonic), 'A', order);
      if (i == 1) names.TextCopy(Text(eTextPhaseDifference));
      if (i == 2) names.Format(Text(eTextInputHarmonic), 'B', order);
      break;
    }
    default:
      break;
  }
  return names.text;
}

const char* CRVXMea_D613_PHI::ParamUnitGet(int32_t i) {
  if (i == 0 || i == 2) return TextReturn(Quantity613Unit(PhaseQuantityGet(*this), false));
  if (i == 1 || i == 3) return TextReturn("deg");
  return TextReturn("");
}

// The flag and order bytes by quantity: 0 has them at 12 and 13, 1 at 11 and 13, 2 at 12 and 11.
// Byte 11 thus changes its meaning, and OrderByteGet must be kept in step with this method.
int32_t CRVXMea_D613_PHI::FlagByteGet() {
  const int32_t quantity = RawByteGet(kPhaseQuantityByte);
  const int32_t b = RawByteGet(quantity == 1 ? kPhaseFlagByteOne : kPhaseFlagByte);
  return b < 0 ? 0 : b;  // a byte beyond the record reads as 0
}

int32_t CRVXMea_D613_PHI::OrderByteGet() {
  const int32_t quantity = RawByteGet(kPhaseQuantityByte);
  const int32_t b = RawByteGet(quantity == 2 ? kPhaseFlagByteOne : kPhaseOrderByte);
  return b < 0 ? 0 : b;
}

int32_t CRVXMea_D613_PHI::InputModeGet() {
  if (RawUsed() < 1) return 0;
  return PhaseModeOfFlags(FlagByteGet());
}

int32_t CRVXMea_D613_PHI::HarmonicOrderGet() {
  if (RawUsed() < 1) return 0;
  const int32_t flags = FlagByteGet();
  // Without a given order the answer is 2. Otherwise flags 0x10 or 0x92 take the low five bits of
  // the order byte, so 0x23 gives 3, while flags 0x91 give 1.
  if (!(flags & kPhaseOrderGiven)) return 2;
  if (!(flags & kPhaseModePresent) || (flags & 0x03) == 2) return OrderByteGet() & 0x1F;
  return 1;
}

int32_t CRVXMea_D613_PHI::PhaseParamGet() {
  // Item 1 of the pane stands for the second pair, rows 2 and 3, and other items for the first.
  // RMSParamGet makes the same choice, so angle and amplitude come from one pair.
  return PaneSelectedItemGet(this) == 1 ? 3 : 1;
}

int32_t CRVXMea_D613_PHI::RMSParamGet() {
  return PaneSelectedItemGet(this) == 1 ? 2 : 0;
}

// --- Factory ---

int32_t CRVXMea::MeaCreateD613(CMeaRecord* record, CRVXMea** slot, int32_t meaType) {
  if (!record || !slot) return kMeaNotCreated;
  if (record->deviceType != eDeviceKind613V50 && record->deviceType != eDeviceKindKR480)
    return kMeaNotCreated;
  CRVXMea* made = nullptr;
  switch (record->deviceKind) {
    case 'A':
      // The range test relies on the codes of acceleration, velocity and displacement being
      // consecutive.
      if (meaType >= kMeaTypeAcceleration && meaType <= kMeaTypeDisplacement) {
        made = new (std::nothrow) CRVXMea_D613_TOT(record);
      } else if (meaType == kMeaTypeVD) {
        made = new (std::nothrow) CRVXMea_D613_TOT_VD(record);
      }
      break;
    case 'B':
      if (meaType == kMeaTypeEnvelope || meaType == kMeaTypeImpulses) {
        made = new (std::nothrow) CRVXMea_D613_BRG(record);
      } else if (meaType == kMeaTypeKurtosis) {
        made = new (std::nothrow) CRVXMea_D613_BRG_K(record);
      }
      break;
    // From here on the switch does not check the type; it is just passed on to MeaSlotFill.
    case 'C':
    case 'M':
      made = new (std::nothrow) CRVXMea_D613_FFT(record);
      break;
    case 'D':
      made = new (std::nothrow) CRVXMea_D613_BAL(record);
      break;
    case 'E':
      made = new (std::nothrow) CRVXMea_D613_PHI(record);
      break;
    case 'F':
      made = new (std::nothrow) CRVXMea_D613_SPD(record);
      break;
    case 'G':
      made = new (std::nothrow) CRVXMea_D613_TMP(record);
      break;
    case 'H':
      made = new (std::nothrow) CRVXMea_D613_CAV(record);
      break;
    case 'I':
    case 'N':
      made = new (std::nothrow) CRVXMea_D613_TIM(record);
      break;
    case 'J':
    case 'O':
      made = new (std::nothrow) CRVXMea_D613_MOD(record);
      break;
    case 'K':
      made = new (std::nothrow) CRVXMea_D613_CSD(record);
      break;
    case 'L':
      made = new (std::nothrow) CRVXMea_D613_LTR(record);
      break;
    default:
      break;
  }
  return MeaSlotFill(made, slot, meaType);
}
