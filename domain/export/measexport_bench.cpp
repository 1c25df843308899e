// Benchmark of the export of a measurement type of 10^4 measurements: the series' load (what the views
// and the export read first) and the export to CSV and to dataset 58 of a type of overall values, and of
// a type of 400-line spectra. Prints the milliseconds (the smallest and the median of five repetitions,
// or as many as the first argument says) of the load and of each export, and the load with the export
// against the goal of 2 s. In the short mode (tests/benchshort.h) one repetition of 100 measurements
// each, and no goal judged.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "domain/database/plantdb_benchutil.h"
#include "domain/dataroot/dataroot.h"
#include "domain/export/measexport.h"
#include "domain/kinds/meaencode_testutil.h"
#include "domain/series/measseries.h"
#include "tests/benchshort.h"

namespace {

const int32_t kMeasurements = BenchSize(10000, 100);
constexpr double kGoalMs = 2000.0;

class CBenchRoot : public CRVXMain {
 public:
  ~CBenchRoot() override { (void)configFile.FileNameSet("", 0); }
  CRVXAppInterface* AppGet() override { return nullptr; }
};

double Ms(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// A type of the code below the point with n measurements of the model 613 kind: its record id.
int32_t TypeWrite(CRVXDbMea& db, int32_t pointChain, uint16_t code, char kind, int32_t n) {
  CRVXDbMea::PointStruct type;
  type.typeCode = code;
  type.TypeParamsDefault();
  db.location.Clear();
  if (db.PointWrite(type) < 1 || db.PointAppend(pointChain) < 1) plantbench::Fail("type append");
  const int32_t typeId = db.location.recordId;
  const int32_t typeChain = db.location.ownChainId;
  CRVXDbMea::MeasurementStruct m;
  for (int32_t i = 0; i < n; ++i) {
    m.Clear();
    m.deviceType = eDeviceKind613V50;
    m.deviceKind = static_cast<uint16_t>(kind);
    const int32_t day = i / 24;
    m.date.DateSet(static_cast<uint16_t>(2020 + day / 336), static_cast<uint8_t>(1 + day / 28 % 12),
                   static_cast<uint8_t>(1 + day % 28));
    m.time.hour = static_cast<uint8_t>(i % 24);
    m.time.minute = static_cast<uint8_t>(i % 60);
    if (kind == 'C') {
      meatest::SpectrumPut(m.raw, 1, 4, 2, [&](int32_t k) { return 0.1 + std::fabs(std::sin(0.3 * k + i)); });
    } else {
      uint8_t* raw = meatest::RawReset(m.raw, 29);
      meatest::Float32Put(raw + 17, 1.0 + i % 100 * 0.01);
      meatest::Float32Put(raw + 21, 1.4 + i % 100 * 0.01);
      meatest::Float32Put(raw + 25, 2.8 + i % 100 * 0.01);
    }
    if (i % 10 == 3) m.comment.TextSet("after service, \"bearing\"");
    meatest::Stamp613Put(m.raw.data, m.date.year, m.date.month, m.date.day, m.time.hour, m.time.minute, 0);
    db.location.Clear();
    if (db.MeasurementWrite(m) < 1 || db.MeasurementAppend(typeChain) < 1)
      plantbench::Fail("measurement append");
  }
  return typeId;
}

struct structFigure {
  std::vector<double> ms;
  double Min() const { return *std::min_element(ms.begin(), ms.end()); }
  double Median() const {
    std::vector<double> s = ms;
    std::sort(s.begin(), s.end());
    return s[s.size() / 2];
  }
};

}  // namespace

int main(int argc, char** argv) {
  const int32_t repetitions = BenchShortIs() ? 1 : argc > 1 ? std::max(1, atoi(argv[1])) : 5;
  std::string folder = (std::filesystem::temp_directory_path() / "kd_measexportbench_XXXXXX").string();
  if (!mkdtemp(folder.data()) || chdir(folder.c_str()) != 0) plantbench::Fail("working folder");
  std::unique_ptr<CBenchRoot> root(new CBenchRoot());
  uint16_t index = 0;
  if (root->DatabaseAdd("exportbench.db", -1, &index) != eDatabaseAdded) plantbench::Fail("database add");
  CRVXDbMea& db = *root->DatabaseGet(index);
  if (db.DatabaseOpenCheck() < 1 || !db.PropertyRead(0)) plantbench::Fail("database create");
  const int32_t group = plantbench::LocationAdd(db, db.location.ownChainId, "Plant", eLevelGroup);
  const int32_t machine = plantbench::LocationAdd(db, group, "Pump", eLevelMachine);
  const int32_t point = plantbench::LocationAdd(db, machine, "Drive end", eLevelPoint);
  const int32_t types[2] = {TypeWrite(db, point, kMeaTypeVelocity, 'A', kMeasurements),
                            TypeWrite(db, point, kMeaTypeFFT, 'C', kMeasurements)};
  const char* const names[2] = {"overall values", "400-line spectra"};

  printf("export of a type of %d measurements, ms (min / median of %d)\n", static_cast<int>(kMeasurements),
         static_cast<int>(repetitions));
  for (int32_t t = 0; t < 2; ++t) {
    structFigure load, csv, uff;
    for (int32_t r = 0; r < repetitions; ++r) {
      CMeasurements series(root.get());
      structRecordKey key;
      key.database = index;
      key.recordId = types[t];
      auto t0 = std::chrono::steady_clock::now();
      if (series.Load(&key) != kMeasurements) plantbench::Fail("load");
      auto t1 = std::chrono::steady_clock::now();
      structExportRequest request;
      request.format = eExportFormatCSV;
      request.fileName = "out.csv";
      if (MeasurementsExport(series, request) != kMeasurements) plantbench::Fail("csv export");
      auto t2 = std::chrono::steady_clock::now();
      request.format = eExportFormatUFF58;
      request.fileName = "out.uff";
      if (MeasurementsExport(series, request) != kMeasurements) plantbench::Fail("uff58 export");
      auto t3 = std::chrono::steady_clock::now();
      load.ms.push_back(Ms(t1 - t0));
      csv.ms.push_back(Ms(t2 - t1));
      uff.ms.push_back(Ms(t3 - t2));
    }
    const double csvSize = static_cast<double>(std::filesystem::file_size("out.csv")) / 1e6;
    const double uffSize = static_cast<double>(std::filesystem::file_size("out.uff")) / 1e6;
    printf("%s: load %.1f / %.1f\n", names[t], load.Min(), load.Median());
    // The goal is judged on the full run only.
    const auto goal = [&](double ms) {
      return BenchShortIs() ? " (short run)" : ms < kGoalMs ? "" : " not met";
    };
    printf("%s: CSV %.1f / %.1f (%.1f MB), load and CSV %.1f: goal under %.0f%s\n", names[t], csv.Min(),
           csv.Median(), csvSize, load.Median() + csv.Median(), kGoalMs, goal(load.Median() + csv.Median()));
    printf("%s: dataset 58 %.1f / %.1f (%.1f MB), load and dataset 58 %.1f: goal under %.0f%s\n", names[t],
           uff.Min(), uff.Median(), uffSize, load.Median() + uff.Median(), kGoalMs,
           goal(load.Median() + uff.Median()));
  }
  root.reset();
  std::error_code error;
  std::filesystem::remove_all(folder, error);
  return 0;
}
