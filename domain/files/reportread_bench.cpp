// Benchmark of the report file's reader as the report window uses it: every row of every machine of a
// report (30 rows each), read row by row from the file (each row reading the machine's section from the
// file's start) at 5 and 50 machines, and read once per machine into kept rows at 20 and 200 machines.
// Prints the milliseconds (min and median of two interleaved repetitions, five with KD_BENCH_FULL, or as many
// as the first argument says) and the ratio of the larger report to the smaller (ten times the machines) for
// each way: near 10 when the cost grows with the rows, far above it when each row re-reads the file (the
// row-by-row way grows with the square of the machines: at 200 machines it alone took minutes). With
// KD_BENCH_SHORT set (tests/benchshort.h): one repetition at 1 and 10 machines.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "domain/files/reportread.h"
#include "tests/benchshort.h"

namespace {

const char kDatabase[] = "bench.db";
const char kName[] = "bench.db.report";

void ReportMake(int32_t machines) {
  std::string text;
  for (int32_t m = 0; m < machines; ++m) {
    text += "MACHINE\tPlant/Machine " + std::to_string(m) + "\nPOINT\tDE\n";
    for (int32_t t = 0; t < 15; ++t) {
      text += "MEATYPE\tVelocity\t5.000000\t3.000000\t\t12.500000\t10.000000" + std::string(10, '\t') + "\n";
      for (int32_t k = 0; k < 5; ++k) {
        text += "MEAVALUE\tRMS\tRMS\tmm/s\t" + std::to_string(k) + ".250\tP-K\tP-K\tmm/s\t" +
                std::to_string(2 * k) + ".500" + std::string(12, '\t') + "\n";
      }
    }
  }
  FILE* f = fopen(kName, "wb");
  if (!f) return;
  fwrite(text.data(), 1, text.size(), f);
  fclose(f);
}

double Sum(const structReportRow& r) {
  return r.first + r.previous + r.last + r.alarm + static_cast<double>(r.point.size());
}

// Every row of every machine, each row read from the file: the milliseconds.
double RowByRow(const CRVXMeaReport& options, int32_t machines, double* check) {
  const auto start = std::chrono::steady_clock::now();
  for (int32_t m = 0; m < machines; ++m) {
    for (int32_t r = 0;; ++r) {
      CFile file;
      if (file.FileOpen(kName, eFileModeRead) < 1) return -1.0;
      structReportRow row;
      if (ReportRead(&options, file, m, nullptr, r, &row) != r + 1) break;
      *check += Sum(row);
    }
  }
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Every row of every machine from the machine's kept rows, one machine read each with the same kept
// rows (which learn where the sections begin): the milliseconds.
double Kept(CRVXMain& root, const CRVXMeaReport& options, int32_t machines, double* check) {
  const auto start = std::chrono::steady_clock::now();
  CReportMachineRows kept;
  for (int32_t m = 0; m < machines; ++m) {
    const int32_t n = ReportMachineRead(root, &options, m, nullptr, &kept);
    for (int32_t r = 0; r < n; ++r) *check += Sum(*kept.RowGet(r));
  }
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

struct structFigure {
  double min = 0.0, median = 0.0;
};
structFigure Figure(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return {v.front(), v[v.size() / 2]};
}

}  // namespace

static int32_t Run(CRVXMain& root, uint16_t index, int32_t repetitions);

int main(int argc, char** argv) {
  // The repetitions: 5, or the first argument.
  const int32_t repetitions = BenchShortIs() ? 1 : argc > 1 ? std::max(1, atoi(argv[1])) : BenchSize(5, 2, 1);
  // The files live in a folder of their own below the current one.
  char folder[] = "reportread_benchXXXXXX";
  if (!mkdtemp(folder) || chdir(folder) != 0) return 1;
  int32_t result = 0;
  {
    CRVXComm root;
    uint16_t index = 0;
    if (root.DatabaseAdd(kDatabase, -1, &index) != eDatabaseAdded) return 1;
    result = Run(root, index, repetitions);
  }
  remove("TessraComm.cfg");
  if (chdir("..") != 0 || rmdir(folder) != 0) return 1;
  return result;
}

static int32_t Run(CRVXMain& root, uint16_t index, int32_t repetitions) {
  CRVXMeaReport options;
  options.nodeKey.database = index;
  // The machines of the smaller and the larger report of each way: [way][size].
  const int32_t sizes[2][2] = {{BenchSize(5, 1), BenchSize(50, 10)}, {BenchSize(20, 1), BenchSize(200, 10)}};
  std::vector<double> times[2][2];  // [way][size]
  double check = 0.0;
  for (int32_t repetition = 0; repetition < repetitions; ++repetition) {
    for (int32_t s = 0; s < 2; ++s) {
      for (int32_t w = 0; w < 2; ++w) {
        // The row-by-row way over the larger report takes seconds: the default run times it once.
        if (w == 0 && s == 1 && repetition > 0 && !BenchFullIs()) continue;
        ReportMake(sizes[w][s]);
        times[w][s].push_back(w == 0 ? RowByRow(options, sizes[w][s], &check)
                                     : Kept(root, options, sizes[w][s], &check));
      }
    }
  }
  remove(kName);
  const char* ways[2] = {"row by row from the file", "kept rows, one read per machine"};
  for (int32_t w = 0; w < 2; ++w) {
    const structFigure a = Figure(times[w][0]), b = Figure(times[w][1]);
    printf(
        "%-34s %3d machines %9.2f ms (min %9.2f), %3d machines %9.2f ms (min %9.2f), ratio %.1f (min %.1f)\n",
        ways[w], sizes[w][0], a.median, a.min, sizes[w][1], b.median, b.min, b.median / a.median,
        b.min / a.min);
  }
  printf("(check %.0f)\n", check);
  return 0;
}
