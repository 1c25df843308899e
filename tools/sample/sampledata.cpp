#include "tools/sample/sampledata.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "domain/database/meatypes.h"
#include "domain/dataroot/config.h"
#include "domain/dataroot/dataroot.h"
#include "domain/dataroot/settings.h"
#include "domain/kinds/fftlines.h"
#include "domain/kinds/meaencode_testutil.h"
#include "domain/series/measseries.h"
#include "foundation/base/file.h"

// clang-format off
const structSampleNode g_SampleRoutes[] = {
    {0, -1, eLevelGroup, "Plant A", 0xFF},
    {1, -1, eLevelMachine, "Pump 1", 0xFF},
    {2, -1, eLevelPoint, "Drive end", 0xFF},
    {3, 1, 0, "", 1},    // velocity, 10 Hz - 1 kHz
    {3, 0, 0, "", 0xFF},  // acceleration
    {2, -1, eLevelPoint, "Fan end", 0xFF},
    {3, 1, 0, "", 1},
    {3, 5, 0, "", 0xFF},  // temperature
    {1, -1, eLevelMachine, "Fan 2", 0xFF},
    {2, -1, eLevelPoint, "Bearing", 0xFF},
    {3, 11, 0, "", 0xFF},  // bearing condition - envelope
    {3, 8, 0, "", 0xFF},   // FFT
    {0, -1, eLevelGroup, "Plant B", 0xFF},
    {1, -1, eLevelMachine, "Compressor", 0xFF},
    {2, -1, eLevelPoint, "Inlet", 0xFF},
    {3, 1, 0, "", 1},
    {3, 2, 0, "", 0xFF},  // displacement
};
// clang-format on
const int32_t g_SampleRouteCount = static_cast<int32_t>(sizeof g_SampleRoutes / sizeof g_SampleRoutes[0]);

namespace {

// The data root of the sample writer: settings and configuration file, no application.
class CSampleRoot : public CRVXMain {
 public:
  CRVXAppInterface* AppGet() override { return nullptr; }
};

// Appends one node into the chain; its own chain id, or 0 when it could not be written.
int32_t NodeAppend(CRVXDbMea& db, int32_t chain, const structSampleNode& node) {
  db.location.Clear();
  if (node.typeCode < 0) {
    CRVXDbMea::LocationStruct l;
    l.name.TextSet(node.name ? node.name : "");
    l.level = node.level;
    if (db.LocationWrite(l) < 1 || db.LocationAppend(chain) < 1) return 0;
  } else {
    CRVXDbMea::PointStruct p;
    p.name.TextSet(node.name ? node.name : "");
    p.typeCode = static_cast<uint16_t>(node.typeCode);
    p.TypeParamsDefault();
    if (node.firstParam != 0xFF) {
      uint8_t* params = p.TypeParamsGet();
      if (!params) return 0;
      params[0] = node.firstParam;
    }
    if (PointBlocksStoredSize(p) < 1) return 0;
    if (db.PointWrite(p) < 1 || db.PointAppend(chain) < 1) return 0;
  }
  return db.location.ownChainId;
}

}  // namespace

int32_t SampleTreeBuild(CRVXDbMea& database, int32_t chainId, const structSampleNode* nodes, int32_t count) {
  if (!nodes || count < 1) return eSampleNoNodes;
  std::vector<int32_t> chains{chainId};  // chains[d]: the chain that takes the nodes of depth d
  for (int32_t i = 0; i < count; ++i) {
    const structSampleNode& node = nodes[i];
    if (node.depth < 0 || node.depth >= static_cast<int32_t>(chains.size())) return eSampleBadDepth;
    chains.resize(static_cast<size_t>(node.depth) + 1);
    const int32_t own = NodeAppend(database, chains.back(), node);
    if (own < 1) return eSampleWriteFailed;
    chains.push_back(own);
  }
  return eSampleDone;
}

int32_t SampleDatabaseWrite(const char* fileName, const structSampleNode* nodes, int32_t count) {
  if (!nodes || count < 1) return eSampleNoNodes;
  CStr folder(fileName, -1);
  PathPartsExtract(folder.text, 2, folder.size);  // drive and folder of the full path
  if (!folder.TextIsBlank() && DirectoryCreateAll(folder.text) < 1) return eSampleFolderFailed;
  CRVXDbMea db(fileName);
  if (db.DatabaseOpenCheck() < 1) return eSampleOpenFailed;
  int32_t result = eSampleDone;
  for (int32_t property = 0; property < 2 && result == eSampleDone; ++property) {
    if (!db.PropertyRead(property)) {
      result = eSampleNoRoot;
      break;
    }
    result = SampleTreeBuild(db, db.location.ownChainId, nodes, count);
  }
  const int32_t closed = db.DatabaseClose();
  if (result == eSampleDone && closed < 1) result = eSampleCloseFailed;
  return result;
}

const char kSampleMeasurementsFile[] = "Database\\Measurements.db";

namespace {

const structSampleLocation kPlantC{"Plant C", "", "the sample plant of the measurement views"};
const structSampleLocation kPump3{"Pump 3", "P-3", "main feed pump"};
const structSampleLocation kPlantD{"Plant D", "", "the sample plant of the signal and run-down views"};
const structSampleLocation kGearbox4{"Gearbox 4", "G-4", "test stand gearbox"};
const structSampleLocation* const kC = &kPlantC;
const structSampleLocation* const kD = &kPlantD;
const structSampleLocation* const kPump = &kPump3;
const structSampleLocation* const kGearbox = &kGearbox4;

// The spectra run at 25 Hz with harmonics: alarm lines on the first two orders (the second's levels
// below what its peaks reach at times), an inactive one on the third; masks on the fourth order and,
// inactive, at 400 Hz.
const structSampleLine kSpectrumAlarms[] = {
    {25.0, 3.6, 2.8, "1x", 1}, {50.0, 1.6, 1.2, "2x", 1}, {75.0, 1.0, 0.8, "3x", 0}};
const structSampleLine kSpectrumAlarmsTwo[] = {{25.0, 3.0, 2.4, "running speed", 1}};
const structSampleLine kShaftMasks[] = {{100.0, 0, 0, "4x", 1}, {400.0, 0, 0, "gear mesh", 0}};
const structSampleSpectrumLines kSpectrumLines{kSpectrumAlarms, 3, kShaftMasks, 2, 5.0};
const structSampleSpectrumLines kSpectrumLinesTwo{kSpectrumAlarmsTwo, 1, nullptr, 0, 0.0};

}  // namespace

// clang-format off
const structSampleType g_SampleTypes[] = {
    {kC, kPump, "Drive end", kMeaTypeVelocity, 'A', 0, "velocity, hourly", kSampleVelocityCount, 2.5, 0, 0, {}},
    {kC, kPump, "Drive end", kMeaTypeAcceleration, 'A', 0, "acceleration with levels", 40, 6.0, 7.5, 6.5, {}},
    {kC, kPump, "Fan end", kMeaTypeVelocity, 'A', 0, "defined date hides the oldest", 30, 1.5, 0, 0, {2023, 1, 16}},
    {kC, kPump, "Fan end", kMeaTypeDisplacement, 'A', 0, "one measurement", 1, 20.0, 0, 0, {}},
    {kC, kPump, "Fan end", kMeaTypeAcceleration, 'A', 0, "no measurements yet", 0, 1.0, 0, 0, {}},
    {kD, kGearbox, "Oil sump", kMeaTypeTemperature, 'G', 0, "one channel: the temperature", 20, 45.0, 0, 0, {}},
    {kD, kGearbox, "Oil sump", kMeaTypeEnvelope, 'B', 0, "two channels: average and peak", 20, 0.8, 0, 0, {}},
    {kD, kGearbox, "Input shaft", kMeaTypeFFT, 'C', 0, "spectrum, one channel", 4, 3.0, 0, 0, {}, 0.0, &kSpectrumLines},
    {kD, kGearbox, "Input shaft", kMeaTypeFFT, 'M', 0, "spectrum, two channels", 4, 3.0, 0, 0, {}, 0.0, &kSpectrumLinesTwo},
    {kD, kGearbox, "Input shaft", kMeaTypePhase, 'E', 1, "phase, one input", 3, 5.0, 0, 0, {}, 0.0, nullptr, {180.0, 0.0}, 90.0, 45.0},
    {kD, kGearbox, "Input shaft", kMeaTypePhase, 'E', 3, "phase, inputs A and B", 3, 5.0, 0, 0, {}, 0.0, nullptr, {90.0, 270.0}, 120.0, 60.0},
    {kD, kGearbox, "Input shaft", kMeaTypeTiming, 'I', 0, "time signal, one channel", 3, 4.0, 0, 0, {}},
    {kD, kGearbox, "Input shaft", kMeaTypeTiming, 'N', 0, "time signal, two channels", 3, 4.0, 0, 0, {}},
    {kD, kGearbox, "Rotor", kMeaTypeBalancing, 'D', 1, "balancing, one plane", 2, 2.0, 0, 0, {}},
    {kD, kGearbox, "Rotor", kMeaTypeBalancing, 'D', 3, "balancing, two planes", 2, 2.0, 0, 0, {}},
    {kD, kGearbox, "Output shaft", kMeaTypeCoasting, 'K', 1, "run-down, input A", 2, 8.0, 0, 0, {}},
    {kD, kGearbox, "Output shaft", kMeaTypeCoasting, 'K', 2, "run-down, input B", 2, 8.0, 0, 0, {}},
    {kD, kGearbox, "Output shaft", kMeaTypeCoasting, 'K', 3, "run-down, inputs A and B", 2, 8.0, 0, 0, {}},
    {kD, kGearbox, "Housing", kMeaTypeLTR, 'L', 1, "recording, input A", 2, 3.0, 0, 0, {}},
    {kD, kGearbox, "Housing", kMeaTypeLTR, 'L', 2, "recording, input B", 2, 3.0, 0, 0, {}},
    {kD, kGearbox, "Housing", kMeaTypeLTR, 'L', 3, "recording, inputs A and B", 2, 3.0, 0, 0, {}},
    {kD, kGearbox, "Bearing", kMeaTypeVelocity, 'A', 0, "velocity rising towards its levels", 60, 2.0, 7.0, 4.5, {}, 1.0},
    {kD, kGearbox, "Coupling", kMeaTypeFreeVibration, 'J', 0, "free vibration, one channel", 3, 3.0, 0, 0, {}},
    {kD, kGearbox, "Coupling", kMeaTypeFreeVibration, 'O', 0, "free vibration, two channels", 3, 3.0, 0, 0, {}},
};
// clang-format on
const int32_t g_SampleTypeCount = static_cast<int32_t>(sizeof g_SampleTypes / sizeof g_SampleTypes[0]);

namespace {

// A fixed sequence of numbers in [0, 1).
class CSampleRandom {
 public:
  explicit CSampleRandom(uint32_t seed) : m_state(seed) {}
  double Next() {
    m_state = m_state * 1664525u + 1013904223u;
    return (m_state >> 8) / 16777216.0;
  }

 private:
  uint32_t m_state;
};

// The model 613 record of the type's kind, stamped with the date and time, its values from the
// random sequence around the type's level.
void RecordEncode(CRVXDbMea::MeasurementStruct& m, const structSampleType& t, const CDate& date,
                  const CTime& time, CSampleRandom& random, int32_t index) {
  m.Clear();
  m.deviceType = eDeviceKind613V50;
  m.deviceKind = static_cast<uint16_t>(static_cast<uint8_t>(t.kind));
  m.date = date;
  m.time = time;
  const double spread = random.Next();
  const double level = t.growth > 0 && t.count > 1
                           ? t.level * std::exp(t.growth * index / (t.count - 1)) * (0.95 + 0.1 * spread)
                           : t.level * (0.8 + 0.4 * spread);
  const double phase = random.Next() * 6.283185307179586;
  switch (t.kind) {
    case 'I':
    case 'N':  // 2048 elements at 4096 Hz: a 50 Hz tone, a second channel at half its amplitude
      meatest::TimingPut(m.raw, 1, 4, 3, [&](int32_t i) {
        const int32_t half = t.kind == 'N' ? 1024 : 2048;
        const double amplitude = i < half ? level : level / 2;
        return amplitude * std::sin(phase + 6.283185307179586 * 50.0 * (i % half) / 4096.0);
      });
      break;
    case 'C':
    case 'M':  // 1600 Hz in 400 lines (200 a channel for two): a running speed of 25 Hz with harmonics
      meatest::SpectrumPut(m.raw, 1, 4, 2, [&](int32_t i) {
        const int32_t lines = t.kind == 'M' ? 200 : 400;
        const double f = (i % lines + 1) * 1600.0 / lines;
        double v = 0.02 * level * (1.0 + random.Next());
        for (int32_t h = 1; h <= 4; ++h) {
          const double d = (f - 25.0 * h) / 3.0;
          v += level / h / (1.0 + d * d);
        }
        return std::min(v, level) * (i < lines ? 1.0 : 0.6);
      });
      break;
    case 'J':
    case 'O':  // 800 Hz in 200 lines (100 a channel for two): the ring-down of a resonance near 120 Hz
      meatest::FreeVibrationPut(m.raw, 1, 3, 1, [&](int32_t i) {
        const int32_t lines = t.kind == 'O' ? 100 : 200;
        const double f = (i % lines + 1) * 800.0 / lines, d = (f - 120.0) / 8.0;
        return (0.03 * level * (1.0 + random.Next()) + level / (1.0 + d * d)) * (i < lines ? 1.0 : 0.6);
      });
      break;
    case 'E': {  // the first harmonic order on input A and B, or the first and second on one input
      const double angle = phase, other = phase + (t.inputs == 3 ? 1.5 : 0.7);
      const double second = t.inputs == 3 ? 0.9 * level : 0.3 * level;
      meatest::PhasePut(m.raw, 1, t.inputs == 3 ? 0x81 : 0x10, 2, level * std::cos(angle),
                        level * std::sin(angle), second * std::cos(other), second * std::sin(other));
      break;
    }
    case 'D': {  // the runs of a job: initial, test masses, then three final runs each smaller
      const int32_t planes = t.inputs == 3 ? 2 : 1;
      std::vector<double> vectors;
      const int32_t runs = planes == 2 ? 6 + 2 * 3 : 2 + 3;
      for (int32_t r = 0; r < runs; ++r) {
        const int32_t final = planes == 2 ? (r < 6 ? -1 : (r - 6) / 2) : (r < 2 ? -1 : r - 2);
        const double amplitude = final < 0 ? level * (0.6 + 0.4 * random.Next()) : level * 0.3 / (final + 1);
        const double angle = phase + r * 0.9;
        vectors.push_back(amplitude * std::cos(angle));
        vectors.push_back(amplitude * std::sin(angle));
      }
      meatest::BalancingPut(m.raw, planes, {12.5, 8.5}, {30, 120}, vectors);
      break;
    }
    case 'K':  // a run-down from 50 Hz to 10 Hz in steps of 1 Hz through a resonance near 25 Hz: each
               // harmonic a complex value (real, imaginary) whose phase turns by half a turn across the
               // resonance, the N-th harmonic's through 360 degrees
      meatest::CoastingPut(
          m.raw, 1, t.inputs, 50.0, 10.0, 1.0,
          [&](int32_t j, int32_t input, int32_t component, int32_t second) {
            const double f = 50.0 - j, d = (f - 25.0) / 4.0;
            const double amplitude = level / (1.0 + d * d) * (input ? 0.7 : 1.0) * (component ? 0.5 : 1.0);
            const double radians = (component ? 5.5 : 1.5) + 2.0 * std::atan(d) + (input ? 0.3 : 0.0);
            return amplitude * (second ? std::sin(radians) : std::cos(radians));
          });
      break;
    case 'L':  // RMS, P-K and P-P of the velocity every 10 s over 120 samples
      meatest::RecordingPut(m.raw, 100, 15, 120, 'A', 1, t.inputs, 3, [&](int32_t a, int32_t b, int32_t i) {
        const double rms = level * (0.95 + 0.05 * std::sin(phase + i / 10.0)) * (a ? 0.8 : 1.0);
        return rms * (b == 0 ? 1.0 : b == 1 ? 1.41 : 2.82);
      });
      break;
    case 'G':  // the temperature in degrees C as an IEEE single at byte 10
      meatest::Float32Put(meatest::RawReset(m.raw, 14) + 10, level);
      break;
    case 'B': {  // the average and peak levels of the bearing condition at bytes 23 and 27
      uint8_t* raw = meatest::RawReset(m.raw, 31);
      meatest::Float32Put(raw + 23, level);
      meatest::Float32Put(raw + 27, level * 2.5);
      break;
    }
    default: {  // 'A', the overall values: RMS, peak and peak-to-peak as IEEE singles from byte 17
      uint8_t* raw = meatest::RawReset(m.raw, 29);
      meatest::Float32Put(raw + 17, level);
      meatest::Float32Put(raw + 21, level * 1.41);
      meatest::Float32Put(raw + 25, level * 2.82);
      break;
    }
  }
  meatest::Stamp613Put(m.raw.data, date.year, date.month, date.day, time.hour, time.minute, time.second);
}

// An IEEE double, little-endian, as the stored blocks hold it.
void F64LEPut(uint8_t* at, double v) {
  uint64_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  for (int32_t k = 0; k < 8; ++k) at[k] = static_cast<uint8_t>(bits >> (8 * k));
}

// The alarm/warning lines of the spectrum type into its alert block. 1; 0 when they cannot be written.
int32_t SpectrumAlarmsPut(CRVXDbMea::PointStruct& p, const structSampleSpectrumLines& lines) {
  CFFTAlarmWarning list;
  for (int32_t i = 0; i < lines.alarmCount; ++i) {
    const structSampleLine& l = lines.alarms[i];
    CFFTAlarmWarningLine* line = list.LineInsert(-1);
    if (!line || !line->NameGet()) return 0;
    line->frequency = l.frequency;
    line->alarmLevel = l.alarm;
    line->warningLevel = l.warning;
    line->flags = l.active ? kFFTLineActive : 0;
    line->NameGet()->TextSet(l.name);
  }
  return list.LinesWrite(&p.alertLimits) > 0 ? 1 : 0;
}

// The mask lines and the mask settings (width, the default width, the width before; flag byte: the
// masks shown) into the point. 1; 0 when they cannot be written.
int32_t PointMasksPut(CRVXDbMea::LocationStruct& point, const structSampleSpectrumLines& lines) {
  CFFTMask list;
  for (int32_t i = 0; i < lines.maskCount; ++i) {
    const structSampleLine& l = lines.masks[i];
    CFFTMaskLine* line = list.LineInsert(-1);
    if (!line || !line->NameGet()) return 0;
    line->frequency = l.frequency;
    line->flags = l.active ? kFFTLineActive : 0;
    line->NameGet()->TextSet(l.name);
  }
  if (list.LinesWrite(&point.maskLines) < 1) return 0;
  if (!point.maskSettings.BufferReset(kMaskSettingsSize, kMaskSettingsSize)) return 0;
  uint8_t* block = point.maskSettings.data;
  F64LEPut(block, lines.maskWidth);
  F64LEPut(block + 8, lines.maskWidth);
  F64LEPut(block + 16, 0.0);
  block[24] = 0x01;
  return 1;
}

// Appends the type with its measurements to the point's chain. 1; 0 a write failed.
int32_t SampleTypeWrite(CRVXDbMea& db, int32_t pointChain, const structSampleType& t, CSampleRandom& random) {
  CRVXDbMea::PointStruct p;
  p.typeCode = t.code;
  p.comment.TextSet(t.comment);
  p.TypeParamsDefault();
  p.definedDate = t.defined;
  const bool phaseLevels = t.centres[0] != 0 || t.centres[1] != 0 || t.phaseAlarm > 0 || t.phaseWarning > 0;
  if (t.alarm > 0 || t.warning > 0 || phaseLevels) {
    uint8_t* block = p.AlertLimitsGet();
    if (!block) return 0;
    F64LEPut(block, t.alarm);
    F64LEPut(block + 8, t.warning);
    if (phaseLevels) {
      // Phase: the centres of channels 1 and 3 at bytes 32 and 40, channel 1's pair at byte 48.
      F64LEPut(block + 32, t.centres[0]);
      F64LEPut(block + 40, t.centres[1]);
      F64LEPut(block + 48, t.phaseAlarm);
      F64LEPut(block + 56, t.phaseWarning);
    }
  }
  if (PointBlocksStoredSize(p) < 1) return 0;
  if (t.lines && t.lines->alarmCount > 0 && !SpectrumAlarmsPut(p, *t.lines)) return 0;
  db.location.Clear();
  if (db.PointWrite(p) < 1 || db.PointAppend(pointChain) < 1) return 0;
  const int32_t chain = db.location.ownChainId;
  CRVXDbMea::MeasurementStruct m;
  for (int32_t i = 0; i < t.count; ++i) {
    const int32_t step = t.count > 1000 ? i / 24 : i;
    CDate date;
    date.year = static_cast<uint16_t>(2023 + step / 336);
    date.month = static_cast<uint8_t>(1 + step / 28 % 12);
    date.day = static_cast<uint8_t>(1 + step % 28);
    CTime time;
    time.hour = static_cast<uint8_t>(t.count > 1000 ? i % 24 : 10);
    time.minute = static_cast<uint8_t>(i % 60);
    time.second = static_cast<uint8_t>((i * 7) % 60);
    RecordEncode(m, t, date, time, random, i);
    if (i % 10 == 3) m.comment.TextSet("after service\nsecond line");
    db.location.Clear();
    if (db.MeasurementWrite(m) < 1 || db.MeasurementAppend(chain) < 1) return 0;
  }
  return 1;
}

}  // namespace

int32_t SampleMeasurementsWrite(const char* fileName) {
  CStr folder(fileName, -1);
  PathPartsExtract(folder.text, 2, folder.size);
  if (!folder.TextIsBlank() && DirectoryCreateAll(folder.text) < 1) return eSampleFolderFailed;
  CRVXDbMea db(fileName);
  if (db.DatabaseOpenCheck() < 1) return eSampleOpenFailed;
  if (!db.PropertyRead(0)) {
    (void)db.DatabaseClose();  // error path: nothing was written
    return eSampleNoRoot;
  }
  const int32_t root = db.location.ownChainId;
  CSampleRandom random(20240501u);
  int32_t result = eSampleDone;
  // Appends a location into the chain: its own chain id, 0 when it could not be written.
  auto locationAdd = [&](const structSampleLocation& where, int32_t level, int32_t chain,
                         const structSampleSpectrumLines* masks = nullptr) {
    CRVXDbMea::LocationStruct l;
    l.name.TextSet(where.name);
    l.signature.TextSet(where.signature);
    l.comment.TextSet(where.comment);
    l.level = level;
    if (masks && !PointMasksPut(l, *masks)) return 0;
    db.location.Clear();
    return db.LocationWrite(l) > 0 && db.LocationAppend(chain) > 0 ? db.location.ownChainId : 0;
  };
  const structSampleLocation* group = nullptr;
  const structSampleLocation* machine = nullptr;
  const char* pointName = nullptr;
  int32_t groupChain = 0, machineChain = 0, pointChain = 0;
  std::vector<int32_t> pointIds;
  for (int32_t i = 0; i < g_SampleTypeCount && result == eSampleDone; ++i) {
    const structSampleType& t = g_SampleTypes[i];
    if (t.group != group) {
      group = t.group;
      machine = nullptr;
      if (!(groupChain = locationAdd(*group, eLevelGroup, root))) result = eSampleWriteFailed;
    }
    if (t.machine != machine && result == eSampleDone) {
      machine = t.machine;
      pointName = nullptr;
      if (!(machineChain = locationAdd(*machine, eLevelMachine, groupChain))) result = eSampleWriteFailed;
    }
    if ((!pointName || std::string(pointName) != t.point) && result == eSampleDone) {
      pointName = t.point;
      // The masks of the first type of this point that has some.
      const structSampleSpectrumLines* masks = nullptr;
      for (int32_t k = i; k < g_SampleTypeCount && !masks && std::string(g_SampleTypes[k].point) == t.point &&
                          g_SampleTypes[k].machine == machine;
           ++k) {
        if (g_SampleTypes[k].lines && g_SampleTypes[k].lines->maskCount > 0) masks = g_SampleTypes[k].lines;
      }
      if (!(pointChain = locationAdd({t.point, "", "bearing housing"}, eLevelPoint, machineChain, masks))) {
        result = eSampleWriteFailed;
        break;
      }
      pointIds.push_back(db.location.recordId);
    }
    if (result != eSampleDone) break;
    if (!SampleTypeWrite(db, pointChain, t, random)) result = eSampleWriteFailed;
  }
  // The alarm and warning counters of the types and of the locations above them, as the program keeps
  // them.
  CMeasurements counters(nullptr);
  for (const int32_t id : pointIds) {
    if (result != eSampleDone) break;
    CRVXDbMea::LocationStruct point;
    if (db.LocationGet(id, point) < 1 || db.RecordReadFound(id, eSelectRecordId) < 1) {
      result = eSampleWriteFailed;
      break;
    }
    counters.MeaTypeChainUpdateRelations(&db, db.location.ownChainId, &point);
  }
  const int32_t closed = db.DatabaseClose();
  if (result == eSampleDone && closed < 1) result = eSampleCloseFailed;
  return result;
}

int32_t SampleFolderWrite(const char* folder, int32_t port, const structSampleNode* nodes, int32_t count,
                          int32_t measurements) {
  if (!nodes) {
    nodes = g_SampleRoutes;
    count = g_SampleRouteCount;
  }
  std::error_code error;
  const std::filesystem::path before = std::filesystem::current_path(error);
  std::filesystem::create_directories(folder, error);
  std::filesystem::current_path(folder, error);
  if (error) return eSampleFolderFailed;
  int32_t result = SampleDatabaseWrite(kDatabaseDefault, nodes, count);
  if (result == eSampleDone) {
    if (measurements && !FileExists(kSampleMeasurementsFile))
      result = SampleMeasurementsWrite(kSampleMeasurementsFile);
  }
  if (result == eSampleDone) {
    CSampleRoot root;  // reads a configuration file that is there, registers the route database
    if (measurements) {
      const int32_t added = root.DatabaseAdd(kSampleMeasurementsFile, -1);
      if (added != eDatabaseAdded && added != eDatabaseListed) result = eSampleConfigFailed;
    }
    const std::string number = std::to_string(port);
    root.settings[eSettingPortMeasurements].TextSet(number.c_str());
    root.settings[eSettingPortRoutes].TextSet(number.c_str());
    if (root.ConfigWrite() != eConfigWriteAll) result = eSampleConfigFailed;
  }
  std::filesystem::current_path(before, error);
  return result;
}
