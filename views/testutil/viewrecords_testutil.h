// Test records of the model 613 kinds the time-signal, coasting, phase and recording views show, built
// byte by byte from the collector's record layouts with the encoders of domain/kinds, and the kind
// objects the factory makes for them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "domain/codes/codes.h"
#include "domain/kinds/meaencode_testutil.h"
#include "domain/kinds/measurement.h"

namespace viewtest {

constexpr uint16_t kFamily613 = 4;

// A little-endian u16.
inline void U16Put(uint8_t* at, uint16_t v) {
  at[0] = static_cast<uint8_t>(v);
  at[1] = static_cast<uint8_t>(v >> 8);
}
inline void U32Put(uint8_t* at, uint32_t v) {
  for (int k = 0; k < 4; ++k) at[k] = static_cast<uint8_t>(v >> (8 * k));
}

// A record with its kind object.
struct structRecord {
  CMeaRecord record;
  std::unique_ptr<CRVXMea> mea;
  uint8_t* Raw() { return record.raw.data; }
  void Make(int32_t type) {
    CRVXMea* made = nullptr;
    if (CRVXMea::MeaCreate(&record, &made, type) == kMeaCreated) mea.reset(made);
  }
};

// A time signal of kind 'I' (one channel) or 'N' (two): quantity (byte 10), sampling code (byte 11: 256 x
// 2^code Hz), sample count code (byte 18: 256 x 2^code values, halved per channel) and the values (f32
// from byte 24: channel 0, then channel 1). Values beyond the given ones are 0.
inline void TimingRecordBuild(structRecord& r, char kind, uint8_t quantity, uint8_t samplingCode,
                              uint8_t countCode, const std::vector<double>& values) {
  const int32_t elements = countCode <= 4 ? (256 << countCode) : 0;
  meatest::RecordInit(r.record, kFamily613, static_cast<uint16_t>(kind), 24 + 4 * elements);
  uint8_t* p = r.Raw();
  p[10] = quantity;
  p[11] = samplingCode;
  p[18] = countCode;
  for (size_t k = 0; k < values.size() && static_cast<int32_t>(k) < elements; ++k)
    meatest::Float32Put(p + 24 + 4 * k, values[k]);
  r.Make(kMeaTypeTiming);
}

// One point of a run: speed in revolutions per second and the complex values (re, im) per input and
// harmonic mode.
struct structCoastingPoint {
  double speed;
  double value[2][2][2];  // [input][harmonic mode][re, im]
};

// A coasting record 'K': quantity (byte 10), input mask (byte 12), start and stop speeds (bytes 13, 17),
// point count (byte 25), the harmonic order (bit 4 of byte 31 set, order in byte 36) and the 37-byte
// point blocks from byte 40 as given (a run-down's blocks are stored from the start speed down).
inline void CoastingRecordBuild(structRecord& r, uint8_t quantity, uint8_t inputMask, uint8_t order,
                                const std::vector<structCoastingPoint>& points, int32_t countField = -1) {
  const int32_t n = static_cast<int32_t>(points.size());
  meatest::RecordInit(r.record, kFamily613, 'K', 40 + 37 * n);
  uint8_t* p = r.Raw();
  p[10] = quantity;
  p[12] = inputMask;
  if (n > 0) {
    meatest::Float32Put(p + 13, points.front().speed);
    meatest::Float32Put(p + 17, points.back().speed);
  }
  U16Put(p + 25, static_cast<uint16_t>(countField >= 0 ? countField : n));
  p[31] = 0x10;
  p[36] = order;
  for (int32_t j = 0; j < n; ++j) {
    uint8_t* b = p + 40 + 37 * j;
    meatest::Float32Put(b, points[j].speed);
    for (int input = 0; input < 2; ++input)
      for (int h = 0; h < 2; ++h)
        for (int c = 0; c < 2; ++c)
          meatest::Float32Put(b + 4 + 16 * input + 8 * h + 4 * c, points[j].value[input][h][c]);
  }
  r.Make(kMeaTypeCoasting);
}

// A recording 'L' with one series: period in tenths of a second (byte 13), the point count field (byte 22,
// signed 16 bits), series 0 (bytes 31..35: letter, sub-kind, -, value mask, input mask) and the values
// (f32 from byte 59: per recorded input, per offered value, the points).
inline void RecordingRecordBuild(structRecord& r, uint32_t period, int16_t count, char letter, uint8_t sub,
                                 uint8_t inputMask, const std::vector<double>& values) {
  meatest::RecordInit(r.record, kFamily613, 'L', 59 + 4 * static_cast<int32_t>(values.size()));
  uint8_t* p = r.Raw();
  U32Put(p + 13, period);
  U16Put(p + 22, static_cast<uint16_t>(count));
  p[31] = static_cast<uint8_t>(letter);
  p[32] = sub;
  p[35] = inputMask;
  for (size_t k = 0; k < values.size(); ++k) meatest::Float32Put(p + 59 + 4 * k, values[k]);
  r.Make(kMeaTypeLTR);
}

// A phase record 'E' whose flag byte (12, quantity byte 10 = 0) gives the input mode: bit 7 with mode 1
// or 2 in bits 0-1; 0 for one input.
inline void PhaseRecordBuild(structRecord& r, int32_t inputMode) {
  meatest::RecordInit(r.record, kFamily613, 'E', 40);
  uint8_t* p = r.Raw();
  p[12] = inputMode == 0 ? 0 : static_cast<uint8_t>(0x80 | inputMode);
  r.Make(kMeaTypePhase);
}

}  // namespace viewtest
