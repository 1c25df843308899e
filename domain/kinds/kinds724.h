// Model 724 measurement kinds: family codes 0 and 3 (one record layout) and 5 (the version-3 layout with
// its own overall-vibration and spectrum kinds).
//
// The collector stores SI values (m/s2, m/s, m, radians, Hz) as collector floats of 4 bytes (type 12)
// and 3 bytes (type 13); the kinds scale them for display to mm/s, um, degrees and revolutions per
// minute. The quantity byte "AVX" of the overall and spectrum records: 10 acceleration, 20 velocity,
// 30 displacement; the version-3 layout keeps it in raw byte 2 & 5: 0 acceleration, 1 velocity,
// 4 displacement.
#pragma once

#include "domain/kinds/balancing.h"
#include "domain/kinds/fourier.h"
#include "domain/kinds/measurement.h"

// Device kinds of the model 724 records.
constexpr uint16_t kKind724Total = 1;
constexpr uint16_t kKind724Phase = 4;
constexpr uint16_t kKind724Speed = 5;
constexpr uint16_t kKind724Balancing1 = 6;
constexpr uint16_t kKind724Balancing2 = 7;
constexpr uint16_t kKind724Spectrum = 8;
constexpr uint16_t kKind724Bearing = 9;

// The balancing block of family code 5 records lies this many bytes later than the tables say.
constexpr int32_t kBalancing724V30Shift = 19;

// Display unit and factor of the quantity byte "AVX" (10, 20, 30) and of the version-3 quantity bits
// (0, 1, 4); "" and 1 for other codes.
const char* Quantity724Unit(int32_t code);
double Quantity724Factor(int32_t code);
const char* Quantity724V30Unit(int32_t bits);
double Quantity724V30Factor(int32_t bits);

// Overall vibration (11 rows; RMS, P-K, P-P rows 7, 8, 9). Every row's unit and factor by raw byte 16.
class CRVXMea_D724_TOT : public CRVXMeaScalar {
 public:
  explicit CRVXMea_D724_TOT(CMeaRecord* record);
  int32_t ValueKindParamGet(int32_t kind) override;
  const char* ParamUnitGet(int32_t i) override;
  double ParamValueGet(int32_t i, int32_t n, const structParam** rowOut = nullptr) override;
};

// Overall vibration of the version-3 layout (RMS row 0, P-K row 1). Unit and factor by raw byte 2 & 5.
class CRVXMea_D724_3_TOT : public CRVXMeaScalar {
 public:
  explicit CRVXMea_D724_3_TOT(CMeaRecord* record);
  int32_t ValueKindParamGet(int32_t kind) override;
  const char* ParamUnitGet(int32_t i) override;
  double ParamValueGet(int32_t i, int32_t n, const structParam** rowOut = nullptr) override;
};

// Vibration phase (16 rows): row 8 RMS x 1000 (mm/s), row 9 phase x 180 / pi (degrees, not wrapped).
class CRVXMea_D724_PHI : public CRVXMeaVibrationPhase {
 public:
  explicit CRVXMea_D724_PHI(CMeaRecord* record);
  double ParamValueGet(int32_t i, int32_t n, const structParam** rowOut = nullptr) override;
  int32_t InputModeGet() override { return 0; }
  int32_t PhaseParamGet() override { return 9; }
  int32_t RMSParamGet() override { return 8; }
  int32_t HarmonicOrderGet() override { return 0; }
};

// Rotational speed: row 2 x 60 (revolutions per minute); rows 0 and 1 read 0.0.
class CRVXMea_D724_SPD : public CRVXMeaScalar {
 public:
  explicit CRVXMea_D724_SPD(CMeaRecord* record);
  int32_t ValueKindParamGet(int32_t kind) override;  // VAL 2
  double ParamValueGet(int32_t i, int32_t n, const structParam** rowOut = nullptr) override;
};

// Bearing condition: AVG (row 5) and P-K (row 6) in dB, unscaled.
class CRVXMea_D724_BRG : public CRVXMeaScalar {
 public:
  explicit CRVXMea_D724_BRG(CMeaRecord* record);
  int32_t ValueKindParamGet(int32_t kind) override;  // P-K 6, AVR 5
};

// Balancing of one plane (15 rows) and of two planes (38 rows). The offsets of a family code 5 record
// are shifted by kBalancing724V30Shift inside the object (offsetShift), fixed at construction from the
// record, so that objects of either layout may live side by side.
class CRVXMea_D724_BAL : public CRVXMeaBalancing {
 public:
  CRVXMea_D724_BAL(CMeaRecord* record, int32_t paramCount, const structParam* params);
  // Angle rows x 180 / pi, vibration rows x 1000, others unscaled.
  double ParamValueGet(int32_t i, int32_t n, const structParam** rowOut = nullptr) override;
  int32_t FinalRunLastGet() override { return 1; }

 protected:
  // The vector of a value row and the angle row behind it, unscaled (m/s or g, radians).
  CComplex VectorOfRows(int32_t valueRow);
  // The value of a row with rowOut set; 0.0 (rowOut untouched) for a row < 0.
  double RowValue(int32_t row, const structParam** rowOut);
  virtual bool AngleRow(int32_t i) const = 0;
  virtual bool VibrationRow(int32_t i) const = 0;
};

class CRVXMea_D724_BAL1 : public CRVXMea_D724_BAL {
 public:
  explicit CRVXMea_D724_BAL1(CMeaRecord* record);
  int32_t PlaneCountGet() override { return 1; }
  // Runs 0 P, 1 Test, 2 Final; component 0 value (mm/s), 1 angle (deg), 2 speed (Hz); 0.0 otherwise.
  double RunValueGet(int32_t run, int32_t component, const structParam** rowOut) override;
  // Component 0 "MassValue", 1 "MassAngle" (deg); -1.0 otherwise. The plane is not used.
  double MassGet(int32_t component, int32_t plane, const structParam** rowOut) override;
  int32_t SolutionCompute(double* result) override;

 protected:
  bool AngleRow(int32_t i) const override;
  bool VibrationRow(int32_t i) const override;
};

class CRVXMea_D724_BAL2 : public CRVXMea_D724_BAL {
 public:
  explicit CRVXMea_D724_BAL2(CMeaRecord* record);
  int32_t PlaneCountGet() override { return 2; }
  // Runs 0..7: P1, Test1, Final1, P2, Test12, Test21, Test22, Final2; components as BAL1.
  double RunValueGet(int32_t run, int32_t component, const structParam** rowOut) override;
  // Plane 0: rows 1, 2; other planes rows 16, 17; -1.0 for another component.
  double MassGet(int32_t component, int32_t plane, const structParam** rowOut) override;
  int32_t SolutionCompute(double* result) override;

 protected:
  bool AngleRow(int32_t i) const override;
  bool VibrationRow(int32_t i) const override;
};

// Spectrum of families 0 and 3 (19 rows; the lines are row 18, 3-byte floats). Row 4 "AVX" is named
// and given its unit by the quantity code.
class CRVXMea_D724_FFT : public CRVXMeaFourierTransform {
 public:
  explicit CRVXMea_D724_FFT(CMeaRecord* record);
  const char* ParamNameGet(int32_t i) override;
  const char* ParamUnitGet(int32_t i) override;
  // Rows 7 (range code), 8 (lines code), 13 (zoom line as a frequency), 14 (zoom scale) as texts; an
  // unknown code, and every other row, the base text.
  const char* ParamTextGet(int32_t i) override;
  int32_t LineCountGet() override;  // row 6 "Length"
  // FRes (i + 1) / z when z <= 1, FRes (i + 1) / z + FRes (ZL - L / (2 z)) when z > 1 (a band of L
  // lines centred at zoom line ZL). A zoom factor of 0 (an unknown zoom code) counts as 1.
  double LineFrequencyGet(int32_t i) override;
  // Zoom code 10, 20, 30, 40, 50, 60 -> 1, 2, 4, 8, 16, 32; other codes 0.
  int32_t ZoomFactorGet() override;
  // Element i of row 18 x the quantity factor, then the mask; the channel is not used.
  double LineAmplitudeGet(int32_t i, int32_t channel) override;
  const char* AmplitudeNameGet() override;
  const char* AmplitudeUnitGet() override;
};

// Spectrum of the version-3 layout (5 rows; the lines are row 2).
class CRVXMea_D724_3_FFT : public CRVXMeaFourierTransform {
 public:
  explicit CRVXMea_D724_3_FFT(CMeaRecord* record);
  // Rows 3 (range code) and 4 (lines code) as texts; other codes and rows the base text.
  const char* ParamTextGet(int32_t i) override;
  int32_t LineCountGet() override;              // row 0 "Length"
  double LineFrequencyGet(int32_t i) override;  // (i + 1) FRes
  int32_t ZoomFactorGet() override { return 1; }
  double LineAmplitudeGet(int32_t i, int32_t channel) override;
  const char* AmplitudeNameGet() override;  // "a", "v", "d" by the quantity bits 0, 1, 4
  const char* AmplitudeUnitGet() override;
};
