// The report file's reader against an independent reader in Python written from the line rules
// (tests/report_reference.py): the machines and rows, values, levels and percentages of the report
// the writer made from a small database and of every seed of the reader's fuzz corpus, under each
// combination of the filters.
#include <dirent.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "domain/files/reportread.h"
#include "domain/files/reportread_testutil.h"
#include "foundation/base/numeric.h"

using kdtest::BytesGet;
using kdtest::BytesPut;

namespace {

const char kReport[] = "plant.db.report";

std::string Repr(double v) {
  char text[64];
  snprintf(text, sizeof text, "%.17g", v);
  return text;
}

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t from = 0;
  for (size_t at; (at = text.find(separator, from)) != std::string::npos; from = at + 1)
    parts.push_back(text.substr(from, at - from));
  parts.push_back(text.substr(from));
  return parts;
}

std::string Reference(const std::string& filters) {
  const std::string command = std::string("python3 '") + KD_REPORT_REFERENCE + "' " + kReport + " " + filters;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return "no python";
  std::string out;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  return pclose(pipe) == 0 ? out : "python failed:\n" + out;
}

class ReportReference : public reporttest::CReportDatabase {
 protected:
  CReportMachineRows kept;  // with the section starts learnt machine after machine

  void Append(std::string& out, int32_t ordinal) {
    CStr text;
    const int32_t count = ReportMachineRead(root, &options, ordinal, &text, &kept);
    if (count < 0) {
      out += "ERROR " + std::to_string(count) + "\n";
      return;
    }
    out += "MACHINE\t" + kept.machineText + "\t" + std::to_string(count) + "\n";
    for (const structReportRow& r : kept.rows) {
      const double numbers[] = {r.first,
                                r.previous,
                                r.last,
                                r.alarm,
                                r.warning,
                                r.third,
                                PercentGet(r.last, r.warning),
                                PercentGet(r.last, r.alarm)};
      out += r.point + "\t" + r.type + "\t" + r.parameter + "\t" + r.unit;
      for (double v : numbers) out += "\t" + Repr(v);
      out += "\n";
    }
  }
  // The reader's view in the reference's form; false when the machines cannot be counted.
  bool Output(std::string& out) {
    out.clear();
    const int32_t machines = ReportMachineFind(root, &options, index, nullptr);
    if (machines < 0) return false;
    const bool nonEmpty = options.filters.BitTest(kReportFilterNonEmpty) == 1;
    for (int32_t n = 0; n < machines; ++n) {
      int32_t at = n;
      if (nonEmpty && ReportMachineFind(root, &options, index, &at) < 1) return false;
      Append(out, at);
      if (out.find("ERROR") != std::string::npos) break;
    }
    return true;
  }
  void Compare(const std::string& what) {
    static const struct {
      const char* word;
      std::initializer_list<uint32_t> bits;
    } kFilters[] = {{"-", {}},
                    {"n", {kReportFilterNonEmpty}},
                    {"w", {kReportFilterWarnings}},
                    {"a", {kReportFilterAlarms}},
                    {"wa", {kReportFilterWarnings, kReportFilterAlarms}},
                    {"nw", {kReportFilterNonEmpty, kReportFilterWarnings}},
                    {"na", {kReportFilterNonEmpty, kReportFilterAlarms}}};
    for (const auto& f : kFilters) {
      SCOPED_TRACE(what + " filters " + f.word);
      FiltersSet(f.bits);
      kept.starts.clear();  // another file of the same length and date may stand there now
      const std::string expected = Reference(f.word);
      std::string got;
      if (!Output(got)) {
        // Counting the machines with rows stops at a malformed line; the reference says where.
        EXPECT_NE(expected.find("ERROR"), std::string::npos) << expected;
        continue;
      }
      const std::vector<std::string> a = Split(expected, '\n'), b = Split(got, '\n');
      ASSERT_EQ(a.size(), b.size()) << "reference:\n" << expected << "reader:\n" << got;
      for (size_t i = 0; i < a.size(); ++i) {
        const std::vector<std::string> x = Split(a[i], '\t'), y = Split(b[i], '\t');
        ASSERT_EQ(x.size(), y.size()) << a[i] << "\n" << b[i];
        for (size_t k = 0; k < x.size(); ++k) {
          if (x.size() == 12 && k >= 4) {
            const double p = strtod(x[k].c_str(), nullptr), q = strtod(y[k].c_str(), nullptr);
            EXPECT_NEAR(p, q, 1e-9 * (1.0 + std::fabs(p))) << a[i] << "\n" << b[i];
          } else {
            EXPECT_EQ(x[k], y[k]) << a[i] << "\n" << b[i];
          }
        }
      }
    }
  }
};

TEST_F(ReportReference, RowsAgreeWithThePythonReader) {
  ASSERT_EQ(ReportExport(*db, plant, &options), eExportDone);
  Compare("the writer's report");
  // The seeds of the fuzz corpus: a byte of fuzz options, then the file.
  const std::string corpus =
      std::string(KD_REPORT_REFERENCE).substr(0, std::string(KD_REPORT_REFERENCE).rfind('/')) +
      "/corpus/domain_report";
  DIR* folder = opendir(corpus.c_str());
  ASSERT_NE(folder, nullptr) << corpus;
  int32_t seeds = 0;
  for (dirent* entry; (entry = readdir(folder)) != nullptr;) {
    if (entry->d_name[0] == '.') continue;
    const std::string seed = BytesGet(corpus + "/" + entry->d_name);
    if (seed.empty()) continue;
    BytesPut(kReport, seed.substr(1));
    Compare(entry->d_name);
    ++seeds;
  }
  closedir(folder);
  EXPECT_GT(seeds, 0);
}

}  // namespace
