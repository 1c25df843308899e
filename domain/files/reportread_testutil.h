// A small measurement database listed in a data root, for the tests of the report file's reader.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "domain/files/chaincopy_testutil.h"
#include "domain/files/reportread.h"
#include "tests/workdir.h"

namespace reporttest {

using namespace copytest;

// Plant / Pump / DE / velocity (RMS alarm 5, warning 3; P-K alarm 12.5, warning 10) measured
// (1, 2.5), (4, 12.5), (2, 3); Pump / NDE / temperature (alarm 80) 42.5; Plant / Fan / P1 / velocity
// with its levels 0, measured 0.5; Plant / Spare / X / velocity without measurements. Plant goes into
// the chain given; its record id into *plant.
inline void ReportPlantBuild(CRVXDbMea& db, int32_t* plant, int32_t rootChain = 1) {
  int32_t plantChain = 0, id = 0, chain = 0, pointChain = 0, type = 0, typeChain = 0;
  LocationAdd(db, rootChain, "Plant", eLevelGroup, plant, &plantChain);
  LocationAdd(db, plantChain, "Pump", eLevelMachine, &id, &chain);
  LocationAdd(db, chain, "DE", eLevelPoint, &id, &pointChain);
  PointAdd(db, pointChain, 1, &type, &typeChain);
  LimitsSet(db, type, {5.0, 3.0, 12.5, 10.0});
  MeasurementStruct m;
  const float measured[3][2] = {{1.0f, 2.5f}, {4.0f, 12.5f}, {2.0f, 3.0f}};
  for (int32_t k = 0; k < 3; ++k) {
    Overall613(m, At(10, 0, 1 + k), measured[k][0], measured[k][1]);
    MeasurementAdd(db, typeChain, m);
  }
  LocationAdd(db, chain, "NDE", eLevelPoint, &id, &pointChain);
  PointAdd(db, pointChain, 5, &type, &typeChain);
  LimitsSet(db, type, {80.0});
  Overall613(m, At(10, 0, 1), 0.0f);
  m.deviceKind = 'G';
  const float temperature = 42.5f;
  memcpy(&m.raw.data[10], &temperature, 4);
  m.raw.used = 14;
  MeasurementAdd(db, typeChain, m);
  LocationAdd(db, plantChain, "Fan", eLevelMachine, &id, &chain);
  LocationAdd(db, chain, "P1", eLevelPoint, &id, &pointChain);
  PointAdd(db, pointChain, 1, &type, &typeChain);
  Overall613(m, At(10, 0, 1), 0.5f);
  MeasurementAdd(db, typeChain, m);
  LocationAdd(db, plantChain, "Spare", eLevelMachine, &id, &chain);
  LocationAdd(db, chain, "X", eLevelPoint, &id, &pointChain);
  PointAdd(db, pointChain, 1, &type, &typeChain);
}

// The plant above in a database listed in a data root, with velocity RMS and P-K and temperature VAL
// selected.
class CReportDatabase : public ::testing::Test {
 protected:
  kdtest::CWorkDirTemp work;
  CRVXComm root;
  uint16_t index = 0;
  CRVXDbMea* db = nullptr;
  CRVXMeaReport options;
  int32_t plant = 0;

  void SetUp() override {
    ASSERT_EQ(root.DatabaseAdd("Plant.db", -1, &index), eDatabaseAdded);
    db = root.DatabaseGet(index);
    ASSERT_GT(db->DatabaseOpenCheck(), 0);
    ReportPlantBuild(*db, &plant);
    // Velocity RMS and P-K, temperature VAL.
    for (uint32_t bit : {5u, 6u, 29u}) options.values.BitSet(bit);
    options.nodeKey.database = index;
  }

  void FiltersSet(std::initializer_list<uint32_t> bits) {
    for (uint32_t b = 0; b < 4; ++b) options.filters.BitClear(b);
    for (uint32_t b : bits) options.filters.BitSet(b);
  }
};

}  // namespace reporttest
