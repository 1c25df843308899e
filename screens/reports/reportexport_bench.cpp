// Benchmark of the clipboard export of one machine of 10^4 measurements (one velocity type, RMS and
// P-K wanted, every measurement on a day of its own) against the walk over the same records alone (the
// tree walk reading every measurement record). Prints the milliseconds (min and median of five
// interleaved repetitions, or as many as the first argument says) and their ratio: a small constant when
// each merged value costs the log of the machine's days, growing with the measurements when every value
// scanned the table from its top.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "domain/database/plantdb_benchutil.h"
#include "domain/files/chaincopy_testutil.h"
#include "screens/reports/reportexport.h"
#include "tests/benchshort.h"

namespace {

// In the short mode (tests/benchshort.h) one repetition with 100 measurements.
const int32_t kMeasurements = BenchSize(10000, 100);
const char kName[] = "exportbench.db";

// The walk alone: every record of the subtree read.
class CReadWalk : public CRVXDbMea::CVisitRequest {
 public:
  int32_t Visit(CRVXDbMea& db, CRecord::structTreeScan*) override {
    if (db.location.dataKind == eDataMeasurement && db.MeasurementRead(m) > 0) ++read;
    return 1;
  }
  CRVXDbMea::MeasurementStruct m;
  int32_t read = 0;
};

double Ms(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

}  // namespace

int main(int argc, char** argv) {
  const int32_t repetitions = BenchShortIs() ? 1 : argc > 1 ? std::max(1, atoi(argv[1])) : 5;
  // A fresh folder under the system's temporary directory is the working folder.
  std::string folder = (std::filesystem::temp_directory_path() / "kd_exportbench_XXXXXX").string();
  if (!mkdtemp(folder.data()) || chdir(folder.c_str()) != 0) plantbench::Fail("working folder");
  CRVXDbMea db(kName);
  if (db.DatabaseOpenCheck() < 1 || !db.PropertyRead(0)) plantbench::Fail("database create");
  const int32_t machineChain = plantbench::LocationAdd(db, db.location.ownChainId, "Machine", eLevelMachine);
  const int32_t machineId = db.location.recordId;
  const int32_t pointChain = plantbench::LocationAdd(db, machineChain, "Point", eLevelPoint);
  CRVXDbMea::PointStruct type;
  type.typeCode = 1;
  type.TypeParamsDefault();
  db.location.Clear();
  if (db.PointWrite(type) < 1 || db.PointAppend(pointChain) < 1) plantbench::Fail("type append");
  const int32_t typeChain = db.location.ownChainId;
  CRVXDbMea::MeasurementStruct m;
  for (int32_t i = 0; i < kMeasurements; ++i) {
    copytest::structStamp stamp;
    stamp.year = 2000 + i / 336;
    stamp.month = 1 + (i / 28) % 12;
    stamp.day = 1 + i % 28;
    copytest::Overall613(m, stamp, 1.0f + static_cast<float>(i % 100), 2.0f);
    db.location.Clear();
    if (db.MeasurementWrite(m) < 1 || db.MeasurementAppend(typeChain) < 1)
      plantbench::Fail("measurement append");
  }
  CRVXMeaReport options;
  options.values.BitSet(5);
  options.values.BitSet(6);

  std::vector<double> exportMs, walkMs;
  int32_t lines = 0, read = 0;
  for (int32_t r = 0; r < repetitions; ++r) {
    std::string text;
    auto t0 = std::chrono::steady_clock::now();
    if (ReportExportText(db, machineId, &options, text, &lines) != eExportTextDone)
      plantbench::Fail("export");
    auto t1 = std::chrono::steady_clock::now();
    CReadWalk walk;
    if (db.TreeScan(machineChain, -1, &walk, 0) < 0) plantbench::Fail("walk");
    auto t2 = std::chrono::steady_clock::now();
    read = walk.read;
    exportMs.push_back(Ms(t1 - t0));
    walkMs.push_back(Ms(t2 - t1));
  }
  std::sort(exportMs.begin(), exportMs.end());
  std::sort(walkMs.begin(), walkMs.end());
  const size_t mid = exportMs.size() / 2;
  printf(
      "clipboard export of a machine of %d measurements (%d data lines) against the walk over its %d "
      "records\n",
      kMeasurements, lines, read);
  printf("  export   min %8.2f ms  median %8.2f ms\n", exportMs[0], exportMs[mid]);
  printf("  walk     min %8.2f ms  median %8.2f ms\n", walkMs[0], walkMs[mid]);
  printf("  ratio    min %8.2f     median %8.2f\n", exportMs[0] / walkMs[0], exportMs[mid] / walkMs[mid]);
  (void)db.DatabaseClose();  // only read: the figures are printed
  unlink(kName);
  return 0;
}
