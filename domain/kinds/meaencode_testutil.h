// Test helpers: raw measurement records built byte by byte with encoders written from the collectors'
// formats (not from the decoders), each returning the value the bytes stand for exactly.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "domain/kinds/measurement.h"

namespace meatest {

// A record of n zero raw bytes with the given family code and device kind.
inline void RecordInit(CMeaRecord& record, uint16_t family, uint16_t kind, int32_t n) {
  record.deviceType = family;
  record.deviceKind = kind;
  record.raw.BufferReset(n > 0 ? n : 1, n);
}

// 4-byte collector float: byte 0 the signed binary exponent e, byte 1 bit 7 the sign, bit 6 the
// mantissa's leading half, bits 0-5 with bytes 2 and 3 the remaining 22 bits: |v| = m 2^e, m in
// [0.5, 1). Returns the encoded value.
inline double DeviceFloatPut(uint8_t* at, double v) {
  std::memset(at, 0, 4);
  if (v == 0.0) return 0.0;
  int e = 0;
  double m = std::frexp(std::fabs(v), &e);  // m in [0.5, 1)
  uint32_t frac = static_cast<uint32_t>(std::lround((m - 0.5) * 8388608.0));
  if (frac >= (1u << 22)) {  // rounded up to 1.0
    frac = 0;
    ++e;
  }
  at[0] = static_cast<uint8_t>(static_cast<int8_t>(e));
  at[1] = static_cast<uint8_t>(0x40 | (frac >> 16) | (v < 0 ? 0x80 : 0));
  at[2] = static_cast<uint8_t>(frac >> 8);
  at[3] = static_cast<uint8_t>(frac);
  double back = (0.5 + frac / 8388608.0) * std::ldexp(1.0, e);
  return v < 0 ? -back : back;
}

// 3-byte collector float: as above with a 14-bit remainder of the mantissa.
inline double DeviceFloatShortPut(uint8_t* at, double v) {
  std::memset(at, 0, 3);
  if (v == 0.0) return 0.0;
  int e = 0;
  double m = std::frexp(std::fabs(v), &e);
  uint32_t frac = static_cast<uint32_t>(std::lround((m - 0.5) * 32768.0));
  if (frac >= (1u << 14)) {
    frac = 0;
    ++e;
  }
  at[0] = static_cast<uint8_t>(static_cast<int8_t>(e));
  at[1] = static_cast<uint8_t>(0x40 | (frac >> 8) | (v < 0 ? 0x80 : 0));
  at[2] = static_cast<uint8_t>(frac);
  double back = (0.5 + frac / 32768.0) * std::ldexp(1.0, e);
  return v < 0 ? -back : back;
}

// u16 with the most significant byte first.
inline void U16BEPut(uint8_t* at, uint16_t v) {
  at[0] = static_cast<uint8_t>(v >> 8);
  at[1] = static_cast<uint8_t>(v);
}

// IEEE single, least significant byte first. Returns the encoded value.
inline double Float32Put(uint8_t* at, double v) {
  float f = static_cast<float>(v);
  uint32_t bits = 0;
  std::memcpy(&bits, &f, 4);
  for (int k = 0; k < 4; ++k) at[k] = static_cast<uint8_t>(bits >> (8 * k));
  return f;
}

inline uint8_t Bcd(int32_t v) {
  return static_cast<uint8_t>((v / 10) * 16 + v % 10);
}

// u16 and u32 with the least significant byte first.
inline void U16LEPut(uint8_t* at, uint16_t v) {
  at[0] = static_cast<uint8_t>(v);
  at[1] = static_cast<uint8_t>(v >> 8);
}
inline void U32LEPut(uint8_t* at, uint32_t v) {
  for (int k = 0; k < 4; ++k) at[k] = static_cast<uint8_t>(v >> (8 * k));
}

// The model 613 record header: the collector's stamp in BCD at bytes 4-9 (seconds, minutes, hours,
// day - 1, month - 1, year - 2000).
inline void Stamp613Put(uint8_t* raw, int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
                        int32_t second) {
  raw[4] = Bcd(second);
  raw[5] = Bcd(minute);
  raw[6] = Bcd(hour);
  raw[7] = Bcd(day - 1);
  raw[8] = Bcd(month - 1);
  raw[9] = Bcd(year - 2000);
}

// Zeroed raw bytes of size n, every one of them used.
inline uint8_t* RawReset(CBuffer& raw, int32_t n) {
  raw.BufferReset(n, n);
  std::memset(raw.data, 0, static_cast<size_t>(n));
  return raw.data;
}

// The model 613 time signal (kind 'I', one channel; 'N', two): byte 10 the quantity (0 acceleration,
// 1 velocity, 2 displacement), 11 the sampling code c (256 x 2^c Hz), 13 the trigger code, 14 averaging
// on, 15-16 the number of averages, 17 the pretrigger in %, 18 the sample count code k (256 x 2^k
// elements for all channels), 21 and 22 the trigger level (byte 21 - 128 plus signed byte 22 / 100),
// the elements as IEEE singles from byte 24, all of channel 0, then all of channel 1. Element i holds
// value(i); the encoded values go to encoded when given. The stamp is left to the caller.
inline void TimingPut(CBuffer& raw, uint8_t quantity, uint8_t samplingCode, uint8_t countCode,
                      const std::function<double(int32_t)>& value, std::vector<double>* encoded = nullptr) {
  const int32_t elements = 256 << countCode;
  uint8_t* at = RawReset(raw, 24 + 4 * elements);
  at[10] = quantity;
  at[11] = samplingCode;
  at[13] = 2;
  at[14] = 1;
  U16LEPut(at + 15, 4);
  at[17] = 10;
  at[18] = countCode;
  at[21] = 128 + 20;
  if (encoded) encoded->clear();
  for (int32_t i = 0; i < elements; ++i) {
    const double v = Float32Put(at + 24 + 4 * i, value(i));
    if (encoded) encoded->push_back(v);
  }
}

// The model 613 coasting record (kind 'K'): byte 10 the quantity, 11 the range, 12 the input mask
// (bit 0 input A, bit 1 input B), IEEE singles start speed at 13, stop speed at 17 and resolution at 21
// [Hz], 25-26 the point count, 29 the number of averages, 34 the speed display code (1 Hz, 2 RPM); point
// block j of 37 bytes from byte 40 + 37 j: the speed, then for input A component 0, A 1, B 0, B 1 two
// singles each (at +4 + 16 input + 8 component and 4 bytes later). The blocks step from start towards
// stop; value(j, input, component, second) gives the numbers.
inline void CoastingPut(CBuffer& raw, uint8_t quantity, uint8_t inputMask, double start, double stop,
                        double resolution,
                        const std::function<double(int32_t, int32_t, int32_t, int32_t)>& value) {
  const int32_t count = static_cast<int32_t>(std::lround(std::fabs(start - stop) / resolution)) + 1;
  uint8_t* at = RawReset(raw, 40 + 37 * count);
  at[10] = quantity;
  at[11] = 2;
  at[12] = inputMask;
  Float32Put(at + 13, start);
  Float32Put(at + 17, stop);
  Float32Put(at + 21, resolution);
  U16LEPut(at + 25, static_cast<uint16_t>(count));
  at[29] = 4;
  at[34] = 2;
  const double step = start > stop ? -resolution : resolution;
  for (int32_t j = 0; j < count; ++j) {
    uint8_t* block = at + 40 + 37 * j;
    Float32Put(block, start + step * j);
    for (int32_t input = 0; input < 2; ++input) {
      if (!(inputMask & (1 << input))) continue;
      for (int32_t component = 0; component < 2; ++component) {
        for (int32_t second = 0; second < 2; ++second)
          Float32Put(block + 4 + 16 * input + 8 * component + 4 * second, value(j, input, component, second));
      }
    }
  }
}

// The model 613 long-time recording (kind 'L') of one series: 11-12 the average time and 13-16 the
// period in tenths of a second, 22-23 the sample count n (signed), series block 0 at byte 31 (letter
// 'A' overall vibration with the measurement type as sub-kind, 'B' bearing condition, 'H' cavitation;
// sub-kind; value mask at +3; input mask at +4); the samples as IEEE singles from byte 59, input by
// input, within an input value by value, within a value sample by sample. value(input position, value
// position, i) gives them.
inline void RecordingPut(CBuffer& raw, uint32_t period, uint16_t average, int16_t n, uint8_t letter,
                         uint8_t sub, uint8_t inputMask, int32_t values,
                         const std::function<double(int32_t, int32_t, int32_t)>& value) {
  const int32_t inputs = (inputMask & 1) + ((inputMask >> 1) & 1);
  uint8_t* at = RawReset(raw, 59 + 4 * inputs * values * n);
  U16LEPut(at + 11, average);
  U32LEPut(at + 13, period);
  U16LEPut(at + 22, static_cast<uint16_t>(n));
  at[31] = letter;
  at[32] = sub;
  at[35] = inputMask;
  int32_t k = 0;
  for (int32_t a = 0; a < inputs; ++a) {
    for (int32_t b = 0; b < values; ++b) {
      for (int32_t i = 0; i < n; ++i) Float32Put(at + 59 + 4 * k++, value(a, b, i));
    }
  }
}

// The model 613 spectrum (kind 'C', one channel; 'M', two): byte 10 the quantity (0 acceleration,
// 1 velocity, 2 displacement, 3 envelope), 12 the range code r (100 x 2^r Hz), 13 the lines code k
// (100 x 2^k lines for all channels), 15 the zoom code, 16 the averaging code, 17-18 the number of
// averages, 19 the window code, 23 zoom enabled, 24-25 the zoom line, the line amplitudes as IEEE
// singles from byte 27, all of channel 0, then all of channel 1. Element i holds value(i); zoom off.
// The bytes 10-19 of a model 613 spectrum and free vibration on zeroed raw bytes of the size: quantity,
// range code, lines code, averaging code 1 with 4 averages, window code 1. Returns the bytes.
inline uint8_t* SpectrumHeadPut(CBuffer& raw, int32_t size, uint8_t quantity, uint8_t rangeCode,
                                uint8_t linesCode) {
  uint8_t* at = RawReset(raw, size);
  at[10] = quantity;
  at[12] = rangeCode;
  at[13] = linesCode;
  at[16] = 1;
  U16LEPut(at + 17, 4);
  at[19] = 1;
  return at;
}

inline void SpectrumPut(CBuffer& raw, uint8_t quantity, uint8_t rangeCode, uint8_t linesCode,
                        const std::function<double(int32_t)>& value) {
  const int32_t elements = 100 << linesCode;
  uint8_t* at = SpectrumHeadPut(raw, 27 + 4 * elements, quantity, rangeCode, linesCode);
  for (int32_t i = 0; i < elements; ++i) Float32Put(at + 27 + 4 * i, value(i));
}

// The model 613 free vibration (kind 'J', one channel; 'O', two): the spectrum's bytes 10-25 (quantity,
// range code, lines code, zoom, averaging, window, zoom enabled and line), 27 the trigger code, 28 the
// pretrigger, 29 the trigger level in %, the line amplitudes as IEEE singles from byte 33, all of
// channel 0, then all of channel 1. Element i holds value(i); zoom off.
inline void FreeVibrationPut(CBuffer& raw, uint8_t quantity, uint8_t rangeCode, uint8_t linesCode,
                             const std::function<double(int32_t)>& value) {
  const int32_t elements = 100 << linesCode;
  uint8_t* at = SpectrumHeadPut(raw, 33 + 4 * elements, quantity, rangeCode, linesCode);
  at[27] = 3;
  at[28] = 20;
  at[29] = 50;
  for (int32_t i = 0; i < elements; ++i) Float32Put(at + 33 + 4 * i, value(i));
}

// The model 613 phase record (kind 'E'): byte 10 the quantity (0 acceleration, 1 velocity,
// 2 displacement); the flag byte (byte 11 for velocity, else byte 12): bit 7 the input mode given,
// bits 0-1 the mode (0 one input; 1 or 2 inputs A and B), bit 4 the harmonic order given; the order
// byte (byte 11 for displacement, else byte 13), bits 0-4; real and imaginary parts as IEEE singles of
// input A at 20 and 24, of input B (or the second harmonic order of the one input) at 28 and 32.
inline void PhasePut(CBuffer& raw, uint8_t quantity, uint8_t flags, uint8_t order, double reA, double imA,
                     double reB, double imB) {
  uint8_t* at = RawReset(raw, 36);
  at[10] = quantity;
  at[quantity == 1 ? 11 : 12] = flags;
  at[quantity == 2 ? 11 : 13] = order;
  Float32Put(at + 20, reA);
  Float32Put(at + 24, imA);
  Float32Put(at + 28, reB);
  Float32Put(at + 32, imB);
}

// A test mass as the model 613 balancing record holds it (4 bytes): digits V = BCD(byte 1) + 100 x the
// low nibble of byte 2, byte 0 0x21 (the point one digit from the right, no scale), so the value in
// tenths, 0 to 99.9. Returns the encoded value.
inline double BalancingMassPut(uint8_t* at, double v) {
  const int32_t digits = static_cast<int32_t>(std::lround(v * 10.0)) % 1000;
  at[0] = 0x21;
  at[1] = Bcd(digits % 100);
  at[2] = static_cast<uint8_t>(digits / 100);
  at[3] = 0;
  return digits / 10.0;
}

// An angle in whole degrees as three BCD digits: BCD(byte 0) + 100 x the low nibble of byte 1.
inline void BalancingAnglePut(uint8_t* at, int32_t degrees) {
  at[0] = Bcd(degrees % 100);
  at[1] = static_cast<uint8_t>(degrees / 100 % 10);
}

// The model 613 balancing record (kind 'D'): byte 10 the plane count; one plane: the test mass at 24
// and its angle at 28, the run vectors from byte 42; two planes: the masses of planes 1 and 2 at 30 and
// 36, their angles at 34 and 40, the run vectors from byte 198. The vectors are IEEE single triples
// (an unread element, the real part, the imaginary part): one plane the initial run, the test run, then
// the final runs; two planes the initial run at sensors 1 and 2, the test mass in plane 1 at sensors 1
// and 2, in plane 2 at sensors 1 and 2, then the final runs, sensor 1 and 2 each. Byte 0 is the letter
// 'D'; the record has the collector's 614 bytes (zero behind the vectors), more when the vectors need it.
constexpr int32_t kBalancingRecordBytes = 614;
inline void BalancingPut(CBuffer& raw, int32_t planes, const double (&mass)[2], const int32_t (&angle)[2],
                         const std::vector<double>& realImaginary) {
  const int32_t vectorsAt = planes == 2 ? 198 : 42;
  const int32_t triples = static_cast<int32_t>(realImaginary.size() / 2);
  const int32_t used = vectorsAt + 12 * triples;
  uint8_t* at = RawReset(raw, used > kBalancingRecordBytes ? used : kBalancingRecordBytes);
  at[0] = 'D';
  at[10] = static_cast<uint8_t>(planes);
  for (int32_t p = 0; p < planes; ++p) {
    BalancingMassPut(at + (planes == 2 ? 30 + 6 * p : 24), mass[p]);
    BalancingAnglePut(at + (planes == 2 ? 34 + 6 * p : 28), angle[p]);
  }
  for (int32_t j = 0; j < triples; ++j) {
    Float32Put(at + vectorsAt + 12 * j + 4, realImaginary[2 * j]);
    Float32Put(at + vectorsAt + 12 * j + 8, realImaginary[2 * j + 1]);
  }
}

}  // namespace meatest
