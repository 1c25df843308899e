// Fuzz target: every measurement kind's decoding of a stored record. The input is a measurement record
// as the database keeps it (device type code, device kind, date, time, comment, raw bytes) followed by
// the blocks its measurement type and point hold for spectra (alert limits with the alarm lines, mask
// settings and mask lines). For every measurement type the kind for the record is made and asked for
// every row (name, unit, value of every element the record can hold, integer, text, flags, value
// kinds), its date and time, and the operations of its family: spectrum lines, maxima, alarm and mask
// lines; balancing runs, masses and the solution; phase inputs; time signal samples; coasting points;
// long-time recording series. Nothing may read past the record or a block, or crash.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "domain/kinds/balancing.h"
#include "domain/kinds/fourier.h"
#include "domain/kinds/measurement.h"

namespace {

// Reads so many lines, samples or points of a record at the most (an input of 8192 bytes holds no
// more).
constexpr int32_t kElementsMax = 8200;
// Spectra of at most so many lines are read line by line, their maxima and alarm lines checked.
constexpr int32_t kLinesWhole = 64;

template <class T>
T Take(const uint8_t*& p, const uint8_t* end) {
  T v = 0;
  for (size_t i = 0; i < sizeof(T) && p < end; ++i) v = static_cast<T>(v | static_cast<T>(*p++) << (8 * i));
  return v;
}

void Rows(CRVXMea& kind) {
  for (int32_t i = -1; i <= kind.paramCount; ++i) {
    kind.ParamNameGet(i);
    kind.ParamUnitGet(i);
    kind.ParamIntGet(i, 0);
    kind.ParamTextGet(i);
    kind.ParamFlagsGet(i);
    // The first elements, the middle, the last the record can hold and those just past it.
    const CRVXMea::structParam* row = nullptr;
    const int32_t used = kind.RawUsed();
    for (int32_t n :
         {-1, 0, 1, 2, 3, used / 8, used / 4, used / 2, used - 2, used - 1, used, used + 1, INT32_MAX}) {
      kind.ParamValueGet(i, n, &row);
    }
  }
  for (int32_t k = -1; k <= CRVXMea::kValueKindCount; ++k) kind.ValueKindParamGet(k);
  for (int32_t n = 0; n < 4; ++n) kind.ResultValueGet(n, nullptr);
  kind.ParamCountByFlags(kParamResult);
  kind.ParamIndexByFlags(1, kParamShown);
  kind.DateGet(kind.record);
  kind.TimeGet(kind.record);
  kind.DateGet613(nullptr);
  kind.TimeGet613(nullptr);
  kind.CyclicIndexStep(1);
  kind.CyclicIndexStep(-3);
}

void Family(CRVXMea& kind, CRVXTreeRecords::PointStruct& type, CRVXTreeRecords::LocationStruct& point) {
  if (auto* f = dynamic_cast<CRVXMeaFourierTransform*>(&kind)) {
    f->AlarmLinesLoad(&type);
    f->MaskLinesLoad(&point);
    // The line count comes from the record and may exceed its bytes many times: every line of a
    // spectrum the views could draw quickly, a few of a longer one.
    const int32_t lines = f->LineCountGet();
    auto line = [&](int32_t i) {
      f->LineFrequencyGet(i);
      for (int32_t c = 0; c < f->channelCount; ++c) f->LineAmplitudeGet(i, c);
    };
    if (lines <= kLinesWhole) {
      for (int32_t i = -1; i <= lines; ++i) line(i);
    } else {
      for (int32_t i : {-1, 0, 1, lines / 2, lines - 1, lines}) line(i);
    }
    f->ZoomFactorGet();
    f->AmplitudeNameGet();
    f->AmplitudeUnitGet();
    f->FrequencyNameGet();
    f->FrequencyUnitGet();
    f->LineAtFrequency(f->LineFrequencyGet(lines / 2));
    f->LineNearestGet(1000.0);
    if (lines <= kLinesWhole) {
      f->LocalMaximaFind();
      f->LocalMaximumGet(0, 0);
      const double tolerance = -5.0;
      uint32_t alarms = 0;
      uint32_t warnings = 0;
      for (int32_t c = 0; c < f->channelCount; ++c) f->AlarmLinesCheck(&tolerance, &alarms, &warnings, c);
    }
  }
  if (auto* b = dynamic_cast<CRVXMeaBalancing*>(&kind)) {
    const int32_t last = b->FinalRunLastGet();
    for (int32_t run = -1; run <= last + 1 && run < 64; ++run) {
      for (int32_t c = 0; c < 3; ++c) b->RunValueGet(run, c, nullptr);
    }
    for (int32_t plane = 0; plane < 3; ++plane) {
      b->MassGet(0, plane, nullptr);
      b->MassGet(1, plane, nullptr);
    }
    b->PlaneCountGet();
    double solution[8];
    b->SolutionCompute(solution);
  }
  if (auto* p = dynamic_cast<CRVXMeaVibrationPhase*>(&kind)) {
    p->InputModeGet();
    p->PhaseParamGet();
    p->RMSParamGet();
    p->HarmonicOrderGet();
  }
  if (auto* t = dynamic_cast<CRVXMeaTiming*>(&kind)) {
    const int32_t n = t->SampleCountGet();
    for (int32_t i = -1; i <= n && i < kElementsMax; ++i) {
      t->SampleGet(i, 0);
      t->SampleGet(i, 1);
      t->SampleTimeGet(i);
    }
  }
  if (auto* c = dynamic_cast<CRVXMeaCoasting*>(&kind)) {
    // A point's values are found by walking the blocks before it: some points, not all.
    const int32_t n = c->PointCountGet();
    for (int32_t i : {-1, 0, 1, 2, n / 2, n - 2, n - 1, n, n + 1}) {
      double a = 0.0;
      double b = 0.0;
      c->PointSpeedGet(i, &a);
      for (int32_t input = 0; input < 3; ++input) {
        for (int32_t component = 0; component < 3; ++component) c->PointValueGet(i, input, component, &a, &b);
      }
    }
    c->InputEnabledGet(0);
    c->InputEnabledGet(1);
    c->HarmonicOrderGet();
  }
  if (auto* l = dynamic_cast<CRVXMeaLTR*>(&kind)) {
    const int32_t n = l->SampleCountGet();
    for (int32_t s = -1; s < 5; ++s) {
      l->SeriesInputMaskGet(s);
      l->SeriesTypeGet(s);
      const int32_t values = l->SeriesValueCountGet(s);
      for (int32_t code = -1, k = 0; k <= values && k < 16; ++k) {
        code = l->SeriesValueNextGet(code, s);
        l->SeriesValueNameGet(code, s);
        l->SeriesValueUnitGet(code, s);
        for (int32_t i : {-1, 0, 1, n / 2, n - 1, n, n + 1}) {
          double out = 0.0;
          l->SampleTimeGet(i, &out);
          l->SeriesSampleGet(i, 0, code, &out, s);
          l->SeriesSampleGet(i, 1, code, &out, s);
        }
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 8192) return 0;
  const uint8_t* p = data;
  const uint8_t* end = data + size;
  // The record: 12 bytes of type, kind, date and time; the lengths of the comment, of the raw bytes
  // and of the alert-limit block; then the texts and blocks in that order, each cut at the input's end.
  CMeaRecord record;
  record.deviceType = Take<uint16_t>(p, end);
  record.deviceKind = Take<uint16_t>(p, end);
  record.date.year = Take<uint16_t>(p, end);
  record.date.month = Take<uint8_t>(p, end);
  record.date.day = Take<uint8_t>(p, end);
  record.time.zone = Take<uint8_t>(p, end);
  record.time.hour = Take<uint8_t>(p, end);
  record.time.minute = Take<uint8_t>(p, end);
  record.time.second = Take<uint8_t>(p, end);
  const uint16_t commentLength = Take<uint8_t>(p, end);
  const uint16_t rawLength = Take<uint16_t>(p, end);
  const uint16_t alertLength = Take<uint16_t>(p, end);
  auto take = [&](size_t n) {
    const size_t k = n < static_cast<size_t>(end - p) ? n : static_cast<size_t>(end - p);
    const uint8_t* at = p;
    p += k;
    return std::make_pair(at, static_cast<int32_t>(k));
  };
  const auto comment = take(commentLength);
  record.comment.TextSet(reinterpret_cast<const char*>(comment.first), comment.second);
  const auto raw = take(rawLength);
  if (raw.second > 0) record.raw.BytesWrite(-1, raw.second, raw.first, 0);
  // The measurement type with its alert limits and the point with its mask settings and lines (the rest).
  CRVXTreeRecords::PointStruct type;
  type.typeCode = kMeaTypeFFT;
  const auto alerts = take(alertLength);
  type.alertLimits.BufferReset(alerts.second, 0);
  if (alerts.second > 0) type.alertLimits.BytesWrite(-1, alerts.second, alerts.first, 0);
  CRVXTreeRecords::LocationStruct point;
  const auto settings = take(25);
  if (settings.second > 0) {
    point.maskSettings.BufferReset(settings.second, 0);
    point.maskSettings.BytesWrite(-1, settings.second, settings.first, 0);
  }
  const auto lines = take(static_cast<size_t>(end - p));
  if (lines.second > 0) point.maskLines.BytesWrite(-1, lines.second, lines.first, 0);
  // Every kind the record makes, once: the measurement types that make the same kind read alike.
  std::vector<std::type_index> seen;
  for (int32_t meaType = 0; meaType <= kMeaTypeNone; ++meaType) {
    CRVXMea* kind = nullptr;
    if (CRVXMea::MeaCreate(&record, &kind, meaType) != kMeaCreated || !kind) continue;
    const std::type_index made(typeid(*kind));
    if (std::find(seen.begin(), seen.end(), made) == seen.end()) {
      seen.push_back(made);
      Rows(*kind);
      Family(*kind, type, point);
    }
    delete kind;
  }
  return 0;
}
