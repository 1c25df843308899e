#include "tools/sample/sampledata.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "domain/dataroot/config.h"
#include "domain/dataroot/dataroot.h"
#include "domain/dataroot/settings.h"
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

// The model 613 overall-value record (kind 'A'): the collector's BCD stamp (seconds, minutes, hours,
// day - 1, month - 1, year - 2000) at bytes 4-9 and the RMS, peak and peak-to-peak values as 4-byte
// floats from byte 17.
void OverallEncode(CRVXDbMea::MeasurementStruct& m, const CDate& date, const CTime& time, double rms) {
  constexpr int32_t kSize = 29;
  m.Clear();
  m.deviceType = eDeviceKind613V50;
  m.deviceKind = 'A';
  m.date = date;
  m.time = time;
  m.raw.BufferReset(kSize, kSize);
  uint8_t* raw = m.raw.data;
  raw[4] = meatest::Bcd(time.second);
  raw[5] = meatest::Bcd(time.minute);
  raw[6] = meatest::Bcd(time.hour);
  raw[7] = meatest::Bcd(date.day - 1);
  raw[8] = meatest::Bcd(date.month - 1);
  raw[9] = meatest::Bcd(date.year - 2000);
  meatest::Float32Put(raw + 17, rms);
  meatest::Float32Put(raw + 21, rms * 1.41);
  meatest::Float32Put(raw + 25, rms * 2.82);
}

struct structSampleType {
  const char* point;  // the point it stands under (a new point when it differs from the one before)
  uint16_t code;      // measurement type code
  const char* comment;
  int32_t count;          // measurements, one a day from 2023-01-01 on (one an hour for large counts)
  double level;           // typical RMS value
  double alarm, warning;  // levels of channel 0 (0: none)
  CDate defined;          // hides what is dated before
};

// Appends the type with its measurements to the point's chain. 1; 0 a write failed.
int32_t SampleTypeWrite(CRVXDbMea& db, int32_t pointChain, const structSampleType& t, CSampleRandom& random) {
  CRVXDbMea::PointStruct p;
  p.typeCode = t.code;
  p.comment.TextSet(t.comment);
  p.TypeParamsDefault();
  p.definedDate = t.defined;
  if (t.alarm > 0 || t.warning > 0) {
    double* limits = reinterpret_cast<double*>(p.AlertLimitsGet());
    if (!limits) return 0;
    limits[0] = t.alarm;
    limits[1] = t.warning;
    p.alertLimits.used = AlertLimitsSize(t.code);
  }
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
    OverallEncode(m, date, time, t.level * (0.8 + 0.4 * random.Next()));
    if (i % 10 == 3) m.comment.TextSet("after service\nsecond line");
    db.location.Clear();
    if (db.MeasurementWrite(m) < 1 || db.MeasurementAppend(chain) < 1) return 0;
  }
  return 1;
}

CDate SampleDate(uint16_t y, uint8_t m, uint8_t d) {
  CDate date;
  date.year = y;
  date.month = m;
  date.day = d;
  return date;
}

}  // namespace

int32_t SampleMeasurementsWrite(const char* fileName) {
  CStr folder(fileName, -1);
  PathPartsExtract(folder.text, 2, folder.size);
  if (!folder.TextIsBlank() && DirectoryCreateAll(folder.text) < 1) return eSampleFolderFailed;
  CRVXDbMea db(fileName);
  if (db.DatabaseOpenCheck() < 1) return eSampleOpenFailed;
  if (!db.PropertyRead(0)) {
    db.DatabaseClose();
    return eSampleNoRoot;
  }
  const int32_t root = db.location.ownChainId;
  const structSampleType types[] = {
      {"Drive end", 1, "velocity, hourly", kSampleVelocityCount, 2.5, 0, 0, CDate()},
      {"Drive end", 0, "acceleration with levels", 40, 6.0, 7.5, 6.5, CDate()},
      {"Fan end", 1, "defined date hides the oldest", 30, 1.5, 0, 0, SampleDate(2023, 1, 16)},
      {"Fan end", 2, "one measurement", 1, 20.0, 0, 0, CDate()},
      {"Fan end", 0, "no measurements yet", 0, 1.0, 0, 0, CDate()},
  };
  CSampleRandom random(20240501u);
  int32_t result = eSampleDone;
  const int32_t group = [&] {
    CRVXDbMea::LocationStruct l;
    l.name.TextSet("Plant C");
    l.comment.TextSet("the sample plant of the measurement views");
    l.level = eLevelGroup;
    db.location.Clear();
    return db.LocationWrite(l) > 0 && db.LocationAppend(root) > 0 ? db.location.ownChainId : 0;
  }();
  int32_t machine = 0;
  if (group) {
    CRVXDbMea::LocationStruct l;
    l.name.TextSet("Pump 3");
    l.signature.TextSet("P-3");
    l.comment.TextSet("main feed pump");
    l.level = eLevelMachine;
    db.location.Clear();
    if (db.LocationWrite(l) > 0 && db.LocationAppend(group) > 0) machine = db.location.ownChainId;
  }
  if (!machine) result = eSampleWriteFailed;
  const char* pointName = nullptr;
  int32_t pointChain = 0;
  std::vector<int32_t> pointIds;
  for (const structSampleType& t : types) {
    if (result != eSampleDone) break;
    if (!pointName || std::string(pointName) != t.point) {
      CRVXDbMea::LocationStruct l;
      l.name.TextSet(t.point);
      l.comment.TextSet("bearing housing");
      l.level = eLevelPoint;
      db.location.Clear();
      if (db.LocationWrite(l) < 1 || db.LocationAppend(machine) < 1) {
        result = eSampleWriteFailed;
        break;
      }
      pointChain = db.location.ownChainId;
      pointName = t.point;
      pointIds.push_back(db.location.recordId);
    }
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
