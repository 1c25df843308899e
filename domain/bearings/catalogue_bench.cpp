// Benchmark of removing one manufacturer from the bearing catalogue: a catalogue of 5 000 lines, 1 000
// of them bearings of one manufacturer spread through the file, is written afresh before every run.
// Three sides, interleaved over several repetitions: one whole rewrite of the file as the catalogue
// makes it (a line replaced through a file beside it), the removal line by line (a scan whose visitor
// removes each matching line, one whole rewrite per bearing removed) and the removal in one pass
// written once. Prints the smallest and the median time of each and their ratios to the one rewrite.
// Meaningful figures need an optimised build without sanitizers (scripts/bench).
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "domain/bearings/bearings.h"
#include "domain/bearings/bearingvisitors.h"
#include "domain/bearings/catalogue.h"
#include "tests/benchshort.h"

namespace {

// In the short mode (tests/benchshort.h) one run over 100 lines.
const int32_t kLines = BenchSize(5000, 100);
const int32_t kRemoved = kLines / 5;  // every fifth line
const int32_t kRuns = BenchSize(5, 2, 1);
const char kRemovedName[] = "Removed maker";

using Clock = std::chrono::steady_clock;

[[noreturn]] void Fail(const char* what) {
  fprintf(stderr, "catalogue bench: %s failed\n", what);
  exit(1);
}

void CatalogueWrite() {
  std::string text;
  const char* others[] = {"FAG", "INA", "SKF", "NSK"};
  for (int32_t i = 0; i < kLines; ++i) {
    const std::string maker = i % 5 == 0 ? kRemovedName : others[i % 4];
    char line[160];
    snprintf(line, sizeof line, "%s\tT%d\t%d.125000000\t%d.250000000\t0.375000000\t0.400000000\r\n",
             maker.c_str(), i, i % 9, i % 11);
    text += line;
  }
  FILE* f = fopen("Database/Bearing.db", "wb");
  if (!f || fwrite(text.data(), 1, text.size(), f) != text.size()) Fail("writing the catalogue");
  fclose(f);
}

double Seconds(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double OneRewrite() {
  CatalogueWrite();
  CPLBearings catalogue;
  if (catalogue.FileOpen(kBearingFileName, eFileModeReadWrite) != eFileOpened) Fail("open");
  CPLBearings::CRecordBearing bearing;
  if (catalogue.RecordRead(&bearing, 0) != eReadBearing) Fail("read");
  const Clock::time_point start = Clock::now();
  if (catalogue.RecordReplace(&bearing, 0) != 0) Fail("one rewrite");
  const double t = Seconds(start);
  if (catalogue.FileClose() < 1) Fail("close");
  return t;
}

double LineByLine() {
  CatalogueWrite();
  CPLBearings catalogue;
  CActionRemove remove(&catalogue, kRemovedName);
  const Clock::time_point start = Clock::now();
  if (catalogue.RecordsScan(&remove) != kLines - kRemoved) Fail("removal line by line");
  return Seconds(start);
}

double OnePass() {
  CatalogueWrite();
  CPLBearings catalogue;
  const Clock::time_point start = Clock::now();
  if (CatalogueManufacturerRemove(catalogue, kRemovedName) != kRemoved) Fail("removal in one pass");
  return Seconds(start);
}

struct Figures {
  std::vector<double> times;
  double Min() const { return *std::min_element(times.begin(), times.end()); }
  double Median() const {
    std::vector<double> t = times;
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
  }
};

}  // namespace

int main() {
  // A folder of its own under the system's temporary folder, removed at the end.
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::temp_directory_path(error) / "kd_catalogue_bench";
  std::filesystem::remove_all(folder, error);
  std::filesystem::create_directories(folder / "Database", error);
  const std::filesystem::path previous = std::filesystem::current_path(error);
  std::filesystem::current_path(folder, error);
  if (error) Fail("making the working folder");
  Figures rewrite;
  Figures before;
  Figures after;
  // The line-by-line way takes seconds a run: the default run times it in the first run only.
  for (int32_t run = 0; run < kRuns; ++run) {
    rewrite.times.push_back(OneRewrite());
    if (run == 0 || BenchFullIs()) before.times.push_back(LineByLine());
    after.times.push_back(OnePass());
  }
  printf(
      "bearing catalogue: removing %d bearings of one manufacturer from %d lines (%d runs interleaved, "
      "%d of them line by line)\n",
      kRemoved, kLines, kRuns, static_cast<int32_t>(before.times.size()));
  printf("  one whole rewrite of the file:   min %9.3f ms  median %9.3f ms\n", rewrite.Min() * 1e3,
         rewrite.Median() * 1e3);
  printf("  removal line by line:            min %9.3f ms  median %9.3f ms  ratio %8.1f x (median %8.1f x)\n",
         before.Min() * 1e3, before.Median() * 1e3, before.Min() / rewrite.Min(),
         before.Median() / rewrite.Median());
  printf("  removal in one pass, one write:  min %9.3f ms  median %9.3f ms  ratio %8.1f x (median %8.1f x)\n",
         after.Min() * 1e3, after.Median() * 1e3, after.Min() / rewrite.Min(),
         after.Median() / rewrite.Median());
  std::filesystem::current_path(previous, error);
  std::filesystem::remove_all(folder, error);
  return 0;
}
