/*
 * Turns the stored bytes of one instrument family's measurement records into readable values,
 * units and texts. MeaCreateD724 picks a class from the record's family, kind and requested type,
 * and the constructor binds that class to a constant table of rows with a value type and byte
 * offset. Requests then travel by row number through the base class readers, while the overrides
 * convert stored units to displayed ones and replace codes by texts. Row numbers are written into
 * the methods, so table order is part of the contract. Version-3 records have their own total and
 * spectrum tables, while balancing shares its tables through an offset shift.
 */
#include "domain/kinds/kinds724.h"

#include <new>

#include "foundation/base/numeric.h"
#include "foundation/texts/texttable.h"

namespace {

// Short names keep the tables readable. The offsets below show the widths: an F4 row takes four
// bytes, and an L row two, as in the bearing table where offsets run 23, 25, 27.
constexpr uint32_t F4 = eValueTypeDeviceFloat;
constexpr uint32_t U8 = eValueTypeUInt8;
constexpr uint32_t L = eValueTypeFixed8_8;

// Rows are addressed by position: RMS, P-K and P-P are rows 7, 8 and 9, and the quantity code is
// row 1 at byte 16. A row inserted before them shifts the numbers used in ValueKindParamGet; a
// moved quantity byte also affects the raw reads.
const CRVXMea::structParam g_Param724TOT[] = {
    {U8, 15, 0, kParamInternal, "State", ""},  {U8, 16, 0, kParamInternal, "AVX", ""},
    {U8, 17, 0, kParamInternal, "Filter", ""}, {U8, 18, 0, kParamInternal, "Input", ""},
    {U8, 19, 0, kParamInternal, "Sensor", ""}, {U8, 20, 0, kParamInternal, "GainSetMethod", ""},
    {F4, 21, 2, kParamInternal, "Range", ""},  {F4, 25, 3, kParamResult, "RMS", ""},
    {F4, 29, 3, kParamResult, "P-K", ""},      {F4, 33, 3, kParamResult, "P-P", ""},
    {U8, 37, 0, kParamInternal, "Over", ""},
};
// Version 3 has no quantity row here. The quantity comes from bits of byte 2, which V30Bits
// extracts.
const CRVXMea::structParam g_Param724V30TOT[] = {
    {F4, 4, 3, kParamResult, "RMS", ""},
    {F4, 8, 3, kParamResult, "P-K", ""},
};
// Rows 8 and 9 (RMS and phase) are converted by number in CRVXMea_D724_PHI::ParamValueGet, so the
// unnamed rows before them must stay as placeholders even though they show nothing.
const CRVXMea::structParam g_Param724PHI[] = {
    {U8, 15, 0, kParamInternal, "", ""},
    {U8, 16, 0, kParamInternal, "", ""},
    {U8, 17, 0, kParamInternal, "", ""},
    {U8, 18, 0, kParamInternal, "", ""},
    {U8, 19, 0, kParamInternal, "", ""},
    {U8, 20, 0, kParamInternal, "", ""},
    {U8, 21, 0, kParamInternal, "", ""},
    {U8, 22, 0, kParamInternal, "", ""},
    {F4, 23, 3, kParamSetting, "RMS", "mm/s"},
    {F4, 27, 2, kParamSetting, eTextPhase, "deg"},
    {F4, 31, 3, kParamSetting, eTextPhaseQuantityVelocity, "Hz"},
    {F4, 35, 2, kParamInternal, "", ""},
    {F4, 39, 2, kParamInternal, "", ""},
    {U8, 43, 0, kParamInternal, "", ""},
    {F4, 44, 2, kParamInternal, "", ""},
    {F4, 48, 2, kParamSetting, "Harm.", ""},
};
// The speed is row 2, the number passed to SpeedRowRPMGet and returned for eValueKindVAL.
const CRVXMea::structParam g_Param724SPD[] = {
    {U8, 15, 0, kParamInternal, "State", ""},
    {U8, 16, 0, kParamInternal, "Count", ""},
    {F4, 17, 1, kParamResult, eTextRPM, eTextRPMUnit},
};
// AVG is row 5 and P-K is row 6, both already in dB, so the bearing class needs no scaling
// override.
const CRVXMea::structParam g_Param724BRG[] = {
    {U8, 15, 0, kParamInternal, "", ""},   {U8, 16, 0, kParamInternal, "", ""},
    {U8, 17, 0, kParamInternal, "", ""},   {U8, 18, 0, kParamInternal, "", ""},
    {F4, 19, 0, kParamInternal, "", ""},   {L, 23, 0, kParamResult, "AVG", "dB"},
    {L, 25, 0, kParamResult, "P-K", "dB"}, {U8, 27, 0, kParamInternal, "", ""},
};

// A run of a balancing record: state byte, value, angle, speed.
#define KD_RUN(state, value, angle, speed, at)                                                \
  {U8, (at), 0, kParamInternal, state, ""}, {F4, (at) + 1, 2, kParamInternal, value, "mm/s"}, \
      {F4, (at) + 5, 0, kParamInternal, angle, "deg"}, {                                      \
    F4, (at) + 9, 3, kParamInternal, speed, "Hz"                                              \
  }
// The test mass: state byte, value, angle.
#define KD_MASS(state, value, angle, at)                                                     \
  {U8, (at), 0, kParamInternal, state, ""}, {F4, (at) + 1, 2, kParamInternal, value, "g"}, { \
    F4, (at) + 5, 0, kParamInternal, angle, "deg"                                            \
  }

// A mass block fills 3 rows and 9 bytes, a run block 4 rows and 13 bytes. Hence the start offsets
// 15, 24, 37, 50, and the value rows 1, 4, 8 and 12 that the BAL1 methods use.
const CRVXMea::structParam g_Param724BAL1[] = {
    KD_MASS("MassState", "MassValue", "MassAngle", 15),
    KD_RUN("P.State", "P.Value", "P.Angle", "P.Speed", 24),
    KD_RUN("TestState", "TestValue", "TestAngle", "TestSpeed", 37),
    KD_RUN("FinalState", "FinalValue", "FinalAngle", "FinalSpeed", 50),
};
// The first 15 rows match the one-plane table. The second mass then starts at byte 50 + 13 = 63
// and row 15, so its value is row 16, and the later runs have their values in rows 19, 23, 27, 31
// and 35.
const CRVXMea::structParam g_Param724BAL2[] = {
    KD_MASS("MassState1", "MassValue1", "MassAngle1", 15),
    KD_RUN("P.State1", "P.Value1", "P.Angle1", "P.Speed1", 24),
    KD_RUN("TestState1", "TestValue1", "TestAngle1", "TestSpeed1", 37),
    KD_RUN("FinalState1", "FinalValue1", "FinalAngle1", "FinalSpeed1", 50),
    KD_MASS("MassState2", "MassValue2", "MassAngle2", 63),
    KD_RUN("P.State2", "P.Value2", "P.Angle2", "P.Speed2", 72),
    KD_RUN("TestState12", "TestValue12", "TestAngle12", "TestSpeed12", 85),
    KD_RUN("TestState21", "TestValue21", "TestAngle21", "TestSpeed21", 98),
    KD_RUN("TestState22", "TestValue22", "TestAngle22", "TestSpeed22", 111),
    KD_RUN("FinalState2", "FinalValue2", "FinalAngle2", "FinalSpeed2", 124),
};
constexpr uint32_t U16 = eValueTypeUInt16BE;
constexpr uint32_t F3 = eValueTypeDeviceFloatShort;

// One row can stand for a whole array: the last one marks where the spectrum starts, and the
// second argument of ParamValueGet selects the line. The kRowFFT constants must follow any change
// of order here.
const CRVXMea::structParam g_Param724FFT[] = {
    {U16, 15, 0, kParamInternal, "FAVReq", ""},
    {F4, 17, 0, kParamInternal, "Zakres", ""},
    {F4, 21, 3, kParamInternal, "FRes", ""},
    {U8, 25, 0, kParamInternal, "Sensor", ""},
    {U8, 26, 0, kParamInternal, "AVX", ""},
    {U8, 27, 0, kParamInternal, "Input", ""},
    {U16, 28, 0, kParamInternal, "Length", ""},
    {U8, 30, 0, kParamSetting, eTextParamRange, "Hz"},
    {U8, 31, 0, kParamSetting, eTextParamLines, ""},
    {U8, 32, 0, kParamInternal, "Fav", ""},
    {U8, 33, 0, kParamInternal, "Ovl", ""},
    {U8, 34, 0, kParamInternal, "Win", ""},
    {U8, 35, 0, kParamInternal, "TCnt", ""},
    {U16, 36, 0, kParamSetting, eTextParamZoomLine, ""},
    {U8, 38, 0, kParamSetting, eTextParamZoomScale, ""},
    {U8, 39, 0, kParamInternal, "DSPState", ""},
    {U16, 40, 0, kParamInternal, "FAVDone", ""},
    {eValueTypeNone, 42, 0, kParamInternal, "", ""},
    {F3, 52, 0, kParamInternal, "", ""},
};
// Rows are not in byte order, which does no harm because each carries its own offset. What matters
// is that their positions agree with the kRowV30 constants.
const CRVXMea::structParam g_Param724V30FFT[] = {
    {U16, 47, 0, kParamInternal, "Length", ""},
    {F4, 40, 3, kParamInternal, "FRes", ""},
    {F3, 71, 0, kParamInternal, "", ""},
    {U8, 49, 0, kParamSetting, eTextParamRange, "Hz"},
    {U8, 50, 0, kParamSetting, eTextParamLines, ""},
};

#undef KD_RUN
#undef KD_MASS

// Angles are stored in radians but their rows are labelled "deg", so the overrides multiply by
// this.
constexpr double kRadToDeg = 180.0 / kPi;

// A code's text from a table of {code, text}; null when the code is not listed.
struct structCodeText {
  int32_t code;
  const char* text;
};
// The table size is deduced from the array, so entries can be added without changing a count. The
// returned text is a string literal and needs no release.
template <int32_t N>
const char* CodeTextFind(const structCodeText (&table)[N], int32_t code) {
  for (const structCodeText& entry : table) {
    if (entry.code == code) return entry.text;
  }
  return nullptr;
}

}  // namespace

// --- Quantities ---

namespace {

// The quantity of the code "AVX" (10, 20, 30); -1 for another code.
int32_t QuantityOf724(int32_t code) {
  if (code == 10) return kMeaTypeAcceleration;
  if (code == 20) return kMeaTypeVelocity;
  if (code == 30) return kMeaTypeDisplacement;
  return -1;
}

// The quantity of the version-3 bits (0, 1, 4); -1 for other bits.
int32_t QuantityOfV30(int32_t bits) {
  if (bits == 0) return kMeaTypeAcceleration;
  if (bits == 1) return kMeaTypeVelocity;
  if (bits == 4) return kMeaTypeDisplacement;
  return -1;
}

}  // namespace

const char* Quantity724Unit(int32_t code) {
  return QuantityUnit(QuantityOf724(code));
}

double Quantity724Factor(int32_t code) {
  return QuantityFactorFromSI(QuantityOf724(code));
}

const char* Quantity724V30Unit(int32_t bits) {
  return QuantityUnit(QuantityOfV30(bits));
}

double Quantity724V30Factor(int32_t bits) {
  return QuantityFactorFromSI(QuantityOfV30(bits));
}

// --- Overall vibration ---

CRVXMea_D724_TOT::CRVXMea_D724_TOT(CMeaRecord* record)
    : CRVXMeaScalar(record, ParamRowCount(g_Param724TOT), g_Param724TOT) {}

// The sum fits the table when the kinds are numbered from 0 in the order RMS, P-K, P-P: kind 0
// gives row 7, kind 2 gives row 9. Reordering either the enumeration or the table breaks this.
int32_t CRVXMea_D724_TOT::ValueKindParamGet(int32_t kind) {
  return (kind >= eValueKindRMS && kind <= eValueKindPP) ? 7 + kind : -1;
}

const char* CRVXMea_D724_TOT::ParamUnitGet(int32_t i) {
  if (!RowGet(i)) return TextReturn("");
  // A record too short for the quantity byte reads code -1: no unit.
  return TextReturn(Quantity724Unit(RawByteGet(16)));
}

// The quantity code is read with RawByteGet rather than as row 1 of this method, since that would
// make the method call itself without end.
double CRVXMea_D724_TOT::ParamValueGet(int32_t i, int32_t n, const structParam** rowOut) {
  return CRVXMea::ParamValueGet(i, n, rowOut) * Quantity724Factor(RawByteGet(16));
}

CRVXMea_D724_3_TOT::CRVXMea_D724_3_TOT(CMeaRecord* record)
    : CRVXMeaScalar(record, ParamRowCount(g_Param724V30TOT), g_Param724V30TOT) {}

// The version-3 table holds no peak-to-peak row, so that kind gets -1 like the other unsupported
// ones.
int32_t CRVXMea_D724_3_TOT::ValueKindParamGet(int32_t kind) {
  if (kind == eValueKindRMS) return 0;
  if (kind == eValueKindPK) return 1;
  return -1;
}

namespace {
// The version-3 quantity bits; -1 when the record is too short for byte 2.
int32_t V30Bits(const CRVXMea& mea) {
  int32_t b = mea.RawByteGet(2);
  return b < 0 ? -1 : (b & 5);
}
}  // namespace

const char* CRVXMea_D724_3_TOT::ParamUnitGet(int32_t i) {
  if (!RowGet(i)) return TextReturn("");
  return TextReturn(Quantity724V30Unit(V30Bits(*this)));
}

double CRVXMea_D724_3_TOT::ParamValueGet(int32_t i, int32_t n, const structParam** rowOut) {
  return CRVXMea::ParamValueGet(i, n, rowOut) * Quantity724V30Factor(V30Bits(*this));
}

// --- Phase, speed, bearing ---

CRVXMea_D724_PHI::CRVXMea_D724_PHI(CMeaRecord* record)
    : CRVXMeaVibrationPhase(record, ParamRowCount(g_Param724PHI), g_Param724PHI) {}

// Row 8 is stored in m/s and shown in mm/s, so 0.0045 becomes 4.5. The frequency in row 10 and the
// remaining rows pass through unchanged.
double CRVXMea_D724_PHI::ParamValueGet(int32_t i, int32_t n, const structParam** rowOut) {
  double v = CRVXMea::ParamValueGet(i, n, rowOut);
  if (i == 8) return v * 1000.0;
  if (i == 9) return v * kRadToDeg;
  return v;
}

CRVXMea_D724_SPD::CRVXMea_D724_SPD(CMeaRecord* record)
    : CRVXMeaScalar(record, ParamRowCount(g_Param724SPD), g_Param724SPD) {}

int32_t CRVXMea_D724_SPD::ValueKindParamGet(int32_t kind) {
  return kind == eValueKindVAL ? 2 : -1;
}

// The RPM conversion is left to SpeedRowRPMGet, which is told that row 2 is the speed row.
double CRVXMea_D724_SPD::ParamValueGet(int32_t i, int32_t n, const structParam** rowOut) {
  return SpeedRowRPMGet(2, i, n, rowOut);
}

CRVXMea_D724_BRG::CRVXMea_D724_BRG(CMeaRecord* record)
    : CRVXMeaScalar(record, ParamRowCount(g_Param724BRG), g_Param724BRG) {}

int32_t CRVXMea_D724_BRG::ValueKindParamGet(int32_t kind) {
  if (kind == eValueKindPK) return 6;
  if (kind == eValueKindAVR) return 5;
  return -1;
}

// --- Balancing ---

CRVXMea_D724_BAL::CRVXMea_D724_BAL(CMeaRecord* record, int32_t paramCount, const structParam* params)
    : CRVXMeaBalancing(record, paramCount, params) {
  // The version-3 layout: the block begins 19 bytes later. Kept in the object, so that the shared
  // tables are never changed.
  offsetShift = (record && record->deviceType == eDeviceKind724V30) ? kBalancing724V30Shift : 0;
}

// AngleRow and VibrationRow come from the one-plane or two-plane class, so this conversion serves
// both. Mass values in grams and run speeds in Hz belong to neither set and stay as stored.
double CRVXMea_D724_BAL::ParamValueGet(int32_t i, int32_t n, const structParam** rowOut) {
  double v = CRVXMea::ParamValueGet(i, n, rowOut);
  if (AngleRow(i)) return v * kRadToDeg;
  if (VibrationRow(i)) return v * 1000.0;
  return v;
}

// Calls the base reader by its full name to skip the display conversion above: the angle must
// reach ComplexFromPolar in radians, not degrees. It relies on the angle row directly following
// its value row, which both block macros guarantee.
CComplex CRVXMea_D724_BAL::VectorOfRows(int32_t valueRow) {
  return ComplexFromPolar(CRVXMea::ParamValueGet(valueRow, 0, nullptr),
                          CRVXMea::ParamValueGet(valueRow + 1, 0, nullptr));
}

// Unlike VectorOfRows, this goes through the converting ParamValueGet, so callers get mm/s and
// degrees. A negative row yields 0 and leaves rowOut untouched.
double CRVXMea_D724_BAL::RowValue(int32_t row, const structParam** rowOut) {
  if (row < 0) return 0.0;
  return ParamValueGet(row, 0, rowOut);
}

CRVXMea_D724_BAL1::CRVXMea_D724_BAL1(CMeaRecord* record)
    : CRVXMea_D724_BAL(record, ParamRowCount(g_Param724BAL1), g_Param724BAL1) {}

// Row 2 is the mass angle; 5, 9 and 13 are the angles of the three runs.
bool CRVXMea_D724_BAL1::AngleRow(int32_t i) const {
  return i == 2 || i == 5 || i == 9 || i == 13;
}
bool CRVXMea_D724_BAL1::VibrationRow(int32_t i) const {
  return i == 4 || i == 8 || i == 12;
}

// Runs are numbered initial 0, test 1, final 2; components are value 0, angle 1, speed 2. Run 2
// with component 1 reads row 12 + 1 = 13, the final angle.
double CRVXMea_D724_BAL1::RunValueGet(int32_t run, int32_t component, const structParam** rowOut) {
  static const int32_t first[3] = {4, 8, 12};
  if (run < 0 || run > 2 || component < 0 || component > 2) return 0.0;
  return RowValue(first[run] + component, rowOut);
}

// A mass has no speed, so components stop at 1. An invalid component gives -1 here, whereas
// RunValueGet gives 0; callers have to tell the two apart.
double CRVXMea_D724_BAL1::MassGet(int32_t component, int32_t, const structParam** rowOut) {
  if (component < 0 || component > 1) return -1.0;
  return RowValue(1 + component, rowOut);
}

// The vectors go to the solver in the order mass, initial, test, final, in stored units. The
// return value 1 says that the solver was called, not that its result is usable.
int32_t CRVXMea_D724_BAL1::SolutionCompute(double* result) {
  if (!result) return 0;
  BalancingOnePlaneSolve(VectorOfRows(1), VectorOfRows(4), VectorOfRows(8), VectorOfRows(12), result);
  return 1;
}

CRVXMea_D724_BAL2::CRVXMea_D724_BAL2(CMeaRecord* record)
    : CRVXMea_D724_BAL(record, ParamRowCount(g_Param724BAL2), g_Param724BAL2) {}

// The rows are the value rows plus one, for two masses and eight runs; they have to change
// together with VibrationRow and the list in RunValueGet.
bool CRVXMea_D724_BAL2::AngleRow(int32_t i) const {
  switch (i) {
    case 2:
    case 5:
    case 9:
    case 13:
    case 17:
    case 20:
    case 24:
    case 28:
    case 32:
    case 36:
      return true;
    default:
      return false;
  }
}

// The mass values in rows 1 and 16 are left out on purpose: they are grams and must not be
// multiplied by 1000.
bool CRVXMea_D724_BAL2::VibrationRow(int32_t i) const {
  switch (i) {
    case 4:
    case 8:
    case 12:
    case 19:
    case 23:
    case 27:
    case 31:
    case 35:
      return true;
    default:
      return false;
  }
}

// Run numbers follow table order: 0 to 2 are the first block's initial, test and final runs, 3 is
// the second initial run, 4 to 6 are tests 12, 21 and 22, and 7 is the second final run. Run 4
// with component 2 reads row 25, TestSpeed12.
double CRVXMea_D724_BAL2::RunValueGet(int32_t run, int32_t component, const structParam** rowOut) {
  static const int32_t first[8] = {4, 8, 12, 19, 23, 27, 31, 35};
  if (run < 0 || run > 7 || component < 0 || component > 2) return 0.0;
  return RowValue(first[run] + component, rowOut);
}

// Plane 0 selects the first mass and any other number the second, so plane 1 with component 1
// reads row 17.
double CRVXMea_D724_BAL2::MassGet(int32_t component, int32_t plane, const structParam** rowOut) {
  if (component < 0 || component > 1) return -1.0;
  return RowValue((plane == 0 ? 1 : 16) + component, rowOut);
}

// The input fields are filled by row number, not in table order: the final run of the first plane
// is row 12, ahead of all the cross tests. Swapping t12 and t21 would exchange the influence of
// the two planes without any error showing.
int32_t CRVXMea_D724_BAL2::SolutionCompute(double* result) {
  if (!result) return 0;
  structBalancingTwoPlane in;
  in.m1 = VectorOfRows(1);
  in.m2 = VectorOfRows(16);
  in.p1 = VectorOfRows(4);
  in.p2 = VectorOfRows(19);
  in.t1 = VectorOfRows(8);
  in.t12 = VectorOfRows(23);
  in.t21 = VectorOfRows(27);
  in.t22 = VectorOfRows(31);
  in.f1 = VectorOfRows(12);
  in.f2 = VectorOfRows(35);
  BalancingTwoPlaneSolve(in, result);
  return 1;
}

// --- Spectra ---

namespace {

// Positions in g_Param724FFT, counted from 0.
constexpr int32_t kRowFFTFRes = 2;
constexpr int32_t kRowFFTAVX = 4;
constexpr int32_t kRowFFTLength = 6;
constexpr int32_t kRowFFTRange = 7;
constexpr int32_t kRowFFTLines = 8;
constexpr int32_t kRowFFTZoomLine = 13;
constexpr int32_t kRowFFTZoomScale = 14;
constexpr int32_t kRowFFTSpectrum = 18;

// Positions in g_Param724V30FFT; the spectrum is row 2 here, ahead of range and lines.
constexpr int32_t kRowV30Length = 0;
constexpr int32_t kRowV30FRes = 1;
constexpr int32_t kRowV30Spectrum = 2;
constexpr int32_t kRowV30Range = 3;
constexpr int32_t kRowV30Lines = 4;

// The two generations give different meanings to the same code, so their tables cannot be merged:
// line code 10 is "200" here but "63" in version 3. The codes are unevenly spaced, which is why
// they are looked up rather than calculated.
const structCodeText g_FFTRangeTexts[] = {{10, "100"},   {20, "200"},    {30, "400"},
                                          {35, "800"},   {45, "1 600"},  {55, "3 200"},
                                          {65, "6 400"}, {70, "12 800"}, {75, "25 600"}};
const structCodeText g_FFTLinesTexts[] = {{5, "100"}, {10, "200"}, {20, "400"}, {30, "800"}, {40, "1 600"}};
const structCodeText g_V30RangeTexts[] = {{10, "100"},   {20, "200"},   {30, "400"},
                                          {40, "1 000"}, {50, "2 000"}, {60, "4 000"}};
const structCodeText g_V30LinesTexts[] = {{10, "63"}, {20, "125"}, {30, "250"}, {40, "500"}, {50, "1 000"}};

}  // namespace

CRVXMea_D724_FFT::CRVXMea_D724_FFT(CMeaRecord* record)
    : CRVXMeaFourierTransform(record, ParamRowCount(g_Param724FFT), g_Param724FFT) {}

// The quantity row shows the letter of the measured quantity in place of its fixed table name.
// AmplitudeNameGet relies on this replacement.
const char* CRVXMea_D724_FFT::ParamNameGet(int32_t i) {
  if (i == kRowFFTAVX && RowGet(i)) return TextReturn(QuantityLetter(QuantityOf724(RawByteGet(26))));
  return CRVXMea::ParamNameGet(i);
}

const char* CRVXMea_D724_FFT::ParamUnitGet(int32_t i) {
  if (i == kRowFFTAVX && RowGet(i)) return TextReturn(Quantity724Unit(RawByteGet(26)));
  return CRVXMea::ParamUnitGet(i);
}

// Replaces stored codes by texts where one is known. A code without a text leaves special null,
// which becomes an empty string before TextOrBase sees it.
const char* CRVXMea_D724_FFT::ParamTextGet(int32_t i) {
  if (!RowGet(i)) return CRVXMea::ParamTextGet(i);
  int32_t code = ParamIntGet(i, 0);
  const char* special = nullptr;
  switch (i) {
    case kRowFFTRange:
      special = CodeTextFind(g_FFTRangeTexts, code);
      break;
    case kRowFFTLines:
      special = CodeTextFind(g_FFTLinesTexts, code);
      break;
    case kRowFFTZoomLine: {
      double frequency = ParamValueGet(kRowFFTZoomLine, 0) * ParamValueGet(kRowFFTFRes, 0);
      text.NumberFormat(frequency, 0, 0, nullptr);
      return TextOrBase(text.text, i);
    }
    case kRowFFTZoomScale:
      // The range test guards an unchecked text lookup. Codes 10 to 60 map to six consecutive text
      // identifiers, so code 30 takes the third; those identifiers must stay adjacent and in this
      // order.
      if (code >= 10 && code <= 60 && code % 10 == 0) {
        special = CLocalityRVX::TextGetUnchecked(eTextZoomScaleFirst + (code / 10 - 1));
      }
      break;
    default:
      break;
  }
  return TextOrBase(special ? special : "", i);
}

int32_t CRVXMea_D724_FFT::LineCountGet() {
  return ParamIntGet(kRowFFTLength, 0);
}

// Each step of 10 in the code doubles the factor. The 0 for an unknown code has to be handled by
// callers before dividing.
int32_t CRVXMea_D724_FFT::ZoomFactorGet() {
  switch (ParamIntGet(kRowFFTZoomScale, 0)) {
    case 10:
      return 1;
    case 20:
      return 2;
    case 30:
      return 4;
    case 40:
      return 8;
    case 50:
      return 16;
    case 60:
      return 32;
    default:
      return 0;
  }
}

double CRVXMea_D724_FFT::LineFrequencyGet(int32_t i) {
  double resolution = ParamValueGet(kRowFFTFRes, 0);
  int32_t z = ZoomFactorGet();
  // Not zoomed, or an unknown zoom code (factor 0): no division by the factor.
  if (z <= 1) return resolution * (i + 1.0);
  double zoomLine = ParamValueGet(kRowFFTZoomLine, 0);
  double lines = LineCountGet();
  return resolution * (i + 1.0) / z + resolution * (zoomLine - lines / (2.0 * z));
}

// Byte 26 holds the quantity code of this layout, the same byte that supplies the unit, so number
// and unit agree. The mask is applied after scaling.
double CRVXMea_D724_FFT::LineAmplitudeGet(int32_t i, int32_t) {
  double a = ParamValueGet(kRowFFTSpectrum, i) * Quantity724Factor(RawByteGet(26));
  return MaskApply(i, a);
}

const char* CRVXMea_D724_FFT::AmplitudeNameGet() {
  return ParamNameGet(kRowFFTAVX);
}

const char* CRVXMea_D724_FFT::AmplitudeUnitGet() {
  return ParamUnitGet(kRowFFTAVX);
}

CRVXMea_D724_3_FFT::CRVXMea_D724_3_FFT(CMeaRecord* record)
    : CRVXMeaFourierTransform(record, ParamRowCount(g_Param724V30FFT), g_Param724V30FFT) {}

// Only range and line count have code texts here; this layout has no zoom rows.
const char* CRVXMea_D724_3_FFT::ParamTextGet(int32_t i) {
  if (!RowGet(i)) return CRVXMea::ParamTextGet(i);
  const char* special = nullptr;
  if (i == kRowV30Range) special = CodeTextFind(g_V30RangeTexts, ParamIntGet(i, 0));
  if (i == kRowV30Lines) special = CodeTextFind(g_V30LinesTexts, ParamIntGet(i, 0));
  return TextOrBase(special ? special : "", i);
}

int32_t CRVXMea_D724_3_FFT::LineCountGet() {
  return ParamIntGet(kRowV30Length, 0);
}

// Without zoom, a line's frequency is simply its number counted from 1 times the spacing.
double CRVXMea_D724_3_FFT::LineFrequencyGet(int32_t i) {
  return (i + 1.0) * ParamValueGet(kRowV30FRes, 0);
}

// The quantity comes from byte 2, as in the version-3 totals, since the spectrum table has no
// quantity row.
double CRVXMea_D724_3_FFT::LineAmplitudeGet(int32_t i, int32_t) {
  return MaskApply(i, ParamValueGet(kRowV30Spectrum, i) * Quantity724V30Factor(V30Bits(*this)));
}

const char* CRVXMea_D724_3_FFT::AmplitudeNameGet() {
  return TextReturn(QuantityLetter(QuantityOfV30(V30Bits(*this))));
}

const char* CRVXMea_D724_3_FFT::AmplitudeUnitGet() {
  return TextReturn(Quantity724V30Unit(V30Bits(*this)));
}

namespace {
// The spectrum kinds of family codes 0/3 and 5.
CRVXMea* Spectrum724Create(CMeaRecord* record) {
  if (record->deviceType == eDeviceKind724V30) return new (std::nothrow) CRVXMea_D724_3_FFT(record);
  return new (std::nothrow) CRVXMea_D724_FFT(record);
}
}  // namespace

// --- Factory ---

int32_t CRVXMea::MeaCreateD724(CMeaRecord* record, CRVXMea** slot, int32_t meaType) {
  if (!record || !slot) return kMeaNotCreated;
  uint16_t family = record->deviceType;
  if (family != eDeviceKind724V41 && family != eDeviceKind724V43 && family != eDeviceKind724V30)
    return kMeaNotCreated;
  bool v30 = family == eDeviceKind724V30;
  CRVXMea* made = nullptr;
  switch (record->deviceKind) {
    case kKind724Total:
      // The three types lead to the same class, because the object takes its quantity from the
      // record's own byte and not from meaType.
      if (meaType == kMeaTypeAcceleration || meaType == kMeaTypeVelocity || meaType == kMeaTypeDisplacement) {
        if (v30) {
          made = new (std::nothrow) CRVXMea_D724_3_TOT(record);
        } else {
          made = new (std::nothrow) CRVXMea_D724_TOT(record);
        }
      }
      break;
    case kKind724Phase:
      // Phase, speed and bearing have no version-3 table, so such records are refused instead of
      // being read with the wrong offsets.
      if (meaType == kMeaTypePhase && !v30) made = new (std::nothrow) CRVXMea_D724_PHI(record);
      break;
    case kKind724Speed:
      if (meaType == kMeaTypeSpeed && !v30) made = new (std::nothrow) CRVXMea_D724_SPD(record);
      break;
    case kKind724Balancing1:
      // There is no version test for balancing: the constructor of the common base sets the offset
      // shift itself.
      if (meaType == kMeaTypeBalancing) made = new (std::nothrow) CRVXMea_D724_BAL1(record);
      break;
    case kKind724Balancing2:
      if (meaType == kMeaTypeBalancing) made = new (std::nothrow) CRVXMea_D724_BAL2(record);
      break;
    case kKind724Spectrum:
      if (meaType == kMeaTypeFFT) made = Spectrum724Create(record);
      break;
    case kKind724Bearing:
      if (meaType == kMeaTypeBearing724 && !v30) made = new (std::nothrow) CRVXMea_D724_BRG(record);
      break;
    default:
      break;
  }
  return MeaSlotFill(made, slot, meaType);
}
