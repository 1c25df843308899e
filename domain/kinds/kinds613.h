// Measurement kinds of the model 613 collector and the Sonvek KR480 (family codes 4 and 6), which share
// one record format: overall values, bearing condition, spectra, vibration phase, speed, temperature
// and cavitation, and the factory that picks the kind of every model 613 record. The timing, free
// vibration, coasting and long-time recording kinds are in kinds613time.h, balancing in balancing.h.
//
// The collector stores its results in display units as 4-byte IEEE floats. Raw record bytes:
//   4..9    the stamp: second, minute, hour, day - 1, month - 1, year - 2000, each BCD
//   10 on   kind-specific data at the offsets of the parameter tables
// The device kind of a record is a letter: 'A' overall, 'B' bearing, 'C' / 'M' spectrum (one / two
// channels), 'D' balancing, 'E' phase, 'F' speed, 'G' temperature, 'H' cavitation, 'I' / 'N' timing,
// 'J' / 'O' free vibration, 'K' coasting, 'L' long-time recording.
//
// Every value is read within the record's used raw bytes: a value, byte or spectrum line that lies
// outside them reads as 0.0 (or 0).
#pragma once

#include <cstdint>

#include "domain/kinds/fourier.h"
#include "domain/kinds/measurement.h"

// Parameter tables (constant; a name or unit given by a text id is fetched when it is asked for).
extern const CRVXMea::structParam g_ParamsD613TOT[3];
extern const CRVXMea::structParam g_ParamsD613TOTVD[3];
extern const CRVXMea::structParam g_ParamsD613BRG[2];
extern const CRVXMea::structParam g_ParamsD613BRGK[1];
extern const CRVXMea::structParam g_ParamsD613SPD[1];
extern const CRVXMea::structParam g_ParamsD613TMP[1];
extern const CRVXMea::structParam g_ParamsD613CAV[1];
extern const CRVXMea::structParam g_ParamsD613FFT[10];
extern const CRVXMea::structParam g_ParamsD613PHI[5];

// The input mode of a phase device record: p points at its quantity byte p[0] and available bytes may
// be read from p. The flag byte is p[1] when p[0] is 1, else p[2]; when its bit 7 is set, its bits 0-1
// give the mode 1 or 2; every other case (another value, a null pointer, a flag byte beyond the
// available bytes) gives 0.
int32_t PhaseInputModeDecode(const uint8_t* p, int32_t available);

// The name of a quantity letter code: 0 "a", 1 "v", 2 "d"; with envelope, 3 "E"; "" otherwise.
const char* Quantity613Letter(int32_t code, bool envelope);
// The unit of a quantity code: 0 "m/s2", 1 "mm/s", 2 "um"; with envelope, 3 "m/s2"; "" otherwise.
const char* Quantity613Unit(int32_t code, bool envelope);

// --- Scalar kinds ---

// The scalar kinds' family: the date and time of the record's stamp.
class CRVXMeaScalar_613 : public CRVXMeaScalar {
 public:
  using CRVXMeaScalar::CRVXMeaScalar;
  // The stamp of the record (the argument, else the own record): null without one or with fewer than
  // 10 raw bytes; the cache is set only from a valid stamp.
  CDate* DateGet(CMeaRecord* record) override { return DateGet613(record); }
  CTime* TimeGet(CMeaRecord* record) override { return TimeGet613(record); }
};

// The kinds of one value (row 0): VAL -> 0.
class CRVXMeaScalarSingle_613 : public CRVXMeaScalar_613 {
 public:
  using CRVXMeaScalar_613::CRVXMeaScalar_613;
  int32_t ValueKindParamGet(int32_t kind) override;
};

// 'A' measured as acceleration, velocity or displacement (types 0-2): "RMS", "P-K", "P-P".
class CRVXMea_D613_TOT : public CRVXMeaScalar_613 {
 public:
  explicit CRVXMea_D613_TOT(CMeaRecord* record);
  // RMS 0, P-K 1, P-P 2.
  int32_t ValueKindParamGet(int32_t kind) override;
  // Every row by the measurement type: 0 "m/s2", 1 "mm/s", 2 "um"; "" for another type.
  const char* ParamUnitGet(int32_t i) override;
};

// 'A' measured as V/D (type 3): "RMS V" [mm/s], "RMS D" [um], "P-P D" [um].
class CRVXMea_D613_TOT_VD : public CRVXMeaScalar_613 {
 public:
  explicit CRVXMea_D613_TOT_VD(CMeaRecord* record);
  int32_t ValueKindParamGet(int32_t kind) override;
};

// 'B' as envelope or impact pulses (types 11, 12): "AVG", "P-K".
class CRVXMea_D613_BRG : public CRVXMeaScalar_613 {
 public:
  explicit CRVXMea_D613_BRG(CMeaRecord* record);
  // AVR 0, P-K 1.
  int32_t ValueKindParamGet(int32_t kind) override;
  // Every row by the measurement type: 11 "m/s2", 12 "dB", "" otherwise.
  const char* ParamUnitGet(int32_t i) override;
};

// 'B' as kurtosis (type 13): "KRT".
class CRVXMea_D613_BRG_K : public CRVXMeaScalarSingle_613 {
 public:
  explicit CRVXMea_D613_BRG_K(CMeaRecord* record);
};

// 'F' revolution speed: "RPM", the stored revolutions per second times 60.
class CRVXMea_D613_SPD : public CRVXMeaScalarSingle_613 {
 public:
  explicit CRVXMea_D613_SPD(CMeaRecord* record);
  // Row 0 x 60; other rows 0.0 (rowOut untouched).
  double ParamValueGet(int32_t i, int32_t n, const structParam** rowOut = nullptr) override;
};

// 'G' temperature: "T" [C].
class CRVXMea_D613_TMP : public CRVXMeaScalarSingle_613 {
 public:
  explicit CRVXMea_D613_TMP(CMeaRecord* record);
};

// 'H' cavitation: "Cav" [dB].
class CRVXMea_D613_CAV : public CRVXMeaScalarSingle_613 {
 public:
  explicit CRVXMea_D613_CAV(CMeaRecord* record);
};

// --- Spectrum ---

// The model 613 spectrum family: the date and time of the record's stamp.
class CRVXMeaFourierTransform_613 : public CRVXMeaFourierTransform {
 public:
  using CRVXMeaFourierTransform::CRVXMeaFourierTransform;
  CDate* DateGet(CMeaRecord* record) override { return DateGet613(record); }
  CTime* TimeGet(CMeaRecord* record) override { return TimeGet613(record); }
};

// 'C' (one channel) and 'M' (two channels) spectra. Rows: 0 range code, 1 lines code, 2 zoom line,
// 3 zoom code, 4 the lines (channel 0, then channel 1), 5 quantity code, 6 zoom enabled, 7 averaging
// code, 8 number of averages, 9 window code. The free-vibration kind uses the same row numbers.
class CRVXMea_D613_FFT : public CRVXMeaFourierTransform_613 {
 public:
  enum enumRow : int32_t {
    eRowRange = 0,
    eRowLines = 1,
    eRowZoomLine = 2,
    eRowZoomScale = 3,
    eRowSpectrum = 4,
    eRowQuantity = 5,
    eRowZoomEnabled = 6,
    eRowAveraging = 7,
    eRowAverages = 8,
    eRowWindow = 9,
  };

  explicit CRVXMea_D613_FFT(CMeaRecord* record);

  // Lines code 0..4 -> 100, 200, 400, 800, 1600 (halved for two channels); another code 0.
  int32_t LineCountGet() override;
  // With n lines, step = range / n (n taken as 1 when below 1), zoom line ZL and zoom factor z: not
  // zoomed (i + 1) x step; zoomed ZL x step + (i + 1 - n / 2) x step / z.
  double LineFrequencyGet(int32_t i) override;
  // Zoom code 0..4 -> 2, 4, 8, 16, 32; another code 1.
  int32_t ZoomFactorGet() override;
  // Element i (channel 0) or line count + i (channel 1) of the lines, masked at the frequency of line i.
  double LineAmplitudeGet(int32_t i, int32_t channel) override;
  const char* AmplitudeNameGet() override;  // the name of row 5
  const char* AmplitudeUnitGet() override;  // the unit of row 5
  // Range code 0..8 -> 100 x 2^code Hz (100 .. 25600); another code 0.
  double RangeFrequencyGet();

  // Row 5 by the quantity code: 0 "a", 1 "v", 2 "d", 3 "E"; other rows from the table.
  const char* ParamNameGet(int32_t i) override;
  // Row 5: 0 and 3 "m/s2", 1 "mm/s", 2 "um"; other rows from the table.
  const char* ParamUnitGet(int32_t i) override;
  // Range, lines, zoom line, zoom scale, averaging and window texts; an empty or blank special text,
  // and every other row, the base text.
  const char* ParamTextGet(int32_t i) override;

 protected:
  // For the free-vibration kind: its own table.
  CRVXMea_D613_FFT(CMeaRecord* record, int32_t paramCount, const structParam* params);
  // Integer value of row i, element 0.
  int32_t RowInt(int32_t i) { return ParamIntGet(i, 0); }
};

// --- Vibration phase ---

class CRVXMeaVibrationPhase_613 : public CRVXMeaVibrationPhase {
 public:
  using CRVXMeaVibrationPhase::CRVXMeaVibrationPhase;
  CDate* DateGet(CMeaRecord* record) override { return DateGet613(record); }
  CTime* TimeGet(CMeaRecord* record) override { return TimeGet613(record); }
};

// 'E' vibration phase: rows 0-3 the real and imaginary parts of inputs A and B, row 4 the quantity
// code; raw bytes 11, 12 and 13 describe the inputs (see PhaseInputModeDecode and HarmonicOrderGet).
class CRVXMea_D613_PHI : public CRVXMeaVibrationPhase_613 {
 public:
  explicit CRVXMea_D613_PHI(CMeaRecord* record);

  // Recomputes the four members from rows 0-3 (amplitude sqrt (re^2 + im^2), phase atan2 (im, re) in
  // degrees, 0..360) and returns row 0 amplitude A, 1 phase A, 2 amplitude B, 3 phase B, other rows 0.0
  // (element and rowOut are not used).
  double ParamValueGet(int32_t i, int32_t n, const structParam** rowOut = nullptr) override;
  // Names by the input mode (one static 128-byte buffer shared by every phase object, overwritten by
  // the next name); row 4 the quantity letter.
  const char* ParamNameGet(int32_t i) override;
  // Rows 0 and 2 by the quantity code: 0 "m/s2", 1 "mm/s", 2 "um"; rows 1 and 3 "deg"; others "".
  const char* ParamUnitGet(int32_t i) override;

  // 0 without raw bytes or when bit 7 of the flag byte is clear; else 1 or 2 from its bits 0-1 (0 for
  // another value).
  int32_t InputModeGet() override;
  // 3 / 2 when the selected input is 1, else 1 / 0. The selected input is the selected item of the kind
  // object that the measurement pane's series holds for its current measurement (PaneSelectedItemGet),
  // this object's own without an application, a pane or a series.
  int32_t PhaseParamGet() override;
  int32_t RMSParamGet() override;
  // 0 without raw bytes; 2 when bit 4 of the flag byte is clear; else bits 0-4 of the order byte when bit
  // 7 of the flag byte is clear or its bits 0-1 are 2; else 1.
  int32_t HarmonicOrderGet() override;

  double amplitudeA = 0.0;
  double amplitudeB = 0.0;
  double phaseA = 0.0;  // degrees
  double phaseB = 0.0;

 private:
  int32_t FlagByteGet();
  int32_t OrderByteGet();
};
