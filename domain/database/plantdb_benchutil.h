// Helpers of the database benchmarks: a measurement database written as a plant keeps it (groups of
// machines of points, measurement types on every point, measurements below every type), and the record
// engine's own open of such a file with its walk over every record, the reference of the open with the
// check. Header only; a benchmark that fails says what failed and ends with exit code 1.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "domain/database/measdb.h"
#include "foundation/db/dbindex.h"

namespace plantbench {

[[noreturn]] inline void Fail(const char* what) {
  printf("failed: %s\n", what);
  exit(1);
}

// The tree of the database: fanOut groups of fanOut machines of fanOut points, typesPerPoint
// measurement types on every point, perType measurements of rawSize bytes of values below every type.
struct structPlantShape {
  int32_t fanOut;
  int32_t typesPerPoint;
  int32_t perType;
  int32_t rawSize;
};

// Appends a location below the chain and gives its own chain.
inline int32_t LocationAdd(CRVXDbMea& db, int32_t chain, const char* name, int32_t level) {
  CRVXDbMea::LocationStruct l;
  l.name.TextSet(name);
  l.level = level;
  db.location.Clear();
  if (db.LocationWrite(l) < 1 || db.LocationAppend(chain) < 1) Fail("location append");
  return db.location.ownChainId;
}

// Writes the database file (created by the open when it is missing; its folder must exist) in the
// given shape; the number of measurements.
inline int32_t PlantDatabaseWrite(const char* fileName, const structPlantShape& shape) {
  CRVXDbMea db(fileName);
  if (db.DatabaseOpenCheck() < 1 || !db.PropertyRead(0)) Fail("database create");
  const int32_t root = db.location.ownChainId;
  CRVXDbMea::MeasurementStruct m;
  std::vector<uint8_t> raw(static_cast<size_t>(shape.rawSize));
  char name[32];
  int32_t count = 0;
  for (int32_t g = 0; g < shape.fanOut; ++g) {
    snprintf(name, sizeof name, "Plant %d", static_cast<int>(g + 1));
    const int32_t group = LocationAdd(db, root, name, eLevelGroup);
    for (int32_t k = 0; k < shape.fanOut; ++k) {
      snprintf(name, sizeof name, "Machine %d", static_cast<int>(k + 1));
      const int32_t machine = LocationAdd(db, group, name, eLevelMachine);
      for (int32_t p = 0; p < shape.fanOut; ++p) {
        snprintf(name, sizeof name, "Point %d", static_cast<int>(p + 1));
        const int32_t point = LocationAdd(db, machine, name, eLevelPoint);
        for (int32_t t = 0; t < shape.typesPerPoint; ++t) {
          CRVXDbMea::PointStruct type;
          type.typeCode = static_cast<uint16_t>(1 + t);
          type.TypeParamsDefault();
          db.location.Clear();
          if (db.PointWrite(type) < 1 || db.PointAppend(point) < 1) Fail("type append");
          const int32_t typeChain = db.location.ownChainId;
          for (int32_t i = 0; i < shape.perType; ++i) {
            m.Clear();
            m.deviceType = 3;
            m.date.DateSet(2024, static_cast<uint8_t>(1 + i % 12), static_cast<uint8_t>(1 + i % 28));
            m.time.hour = static_cast<uint8_t>(i % 24);
            for (size_t b = 0; b < raw.size(); ++b)
              raw[b] = static_cast<uint8_t>(i + static_cast<int32_t>(b));
            m.raw.BufferReset(shape.rawSize, 0);
            m.raw.BytesWrite(0, shape.rawSize, raw.data(), 0);
            db.location.Clear();
            if (db.MeasurementWrite(m) < 1 || db.MeasurementAppend(typeChain) < 1) Fail("measurement append");
            ++count;
          }
        }
      }
    }
  }
  if (db.DatabaseClose() < 1) Fail("database close");
  return count;
}

// The engine alone: the file opened with its whole index, as the open with the check has it (a large
// file's open would otherwise read only the table of record ids and leave the index to the first need).
class CEngineDb : public CDatabaseCopy {
 public:
  explicit CEngineDb(const char* fileName) : CDatabaseCopy(fileName, -1) { IndexDeferFromSet(0); }
  int32_t DatabaseOpenCheck() override { return CDatabaseFileIndex::DatabaseOpen(); }
};

// The engine's open and, with walk, its walk over every record (chain -1); the number of records
// walked.
inline int64_t EngineOpen(const char* fileName, bool walk) {
  CEngineDb db(fileName);
  if (db.DatabaseOpen() != 1) Fail("engine open");
  int64_t records = 0;
  if (walk) {
    CRecord target;
    CRecord::structChainScan scan;
    if (db.ChainScanBegin(-1, &scan, &target) < 1) Fail("engine scan");
    while (db.ChainScanNextRecord(&scan) > 0) ++records;
  }
  if (db.DatabaseClose() < 1) Fail("engine close");
  return records;
}

}  // namespace plantbench
