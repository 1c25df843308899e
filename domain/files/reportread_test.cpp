// The report file read back: the rows of report files the writer made from a small database under
// each filter, the machines counted and found, the kept rows against the rows read from the file, the
// first value of a kind missing from a type's first measurement, malformed lines, and the option texts
// with the typed export range.
#include "domain/files/reportread.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "domain/files/chaincopy_testutil.h"
#include "domain/files/reportread_testutil.h"
#include "tests/workdir.h"

using namespace copytest;
using kdtest::BytesPut;

namespace {

std::string Number(double v) {
  char text[64];
  snprintf(text, sizeof text, "%g", v);
  return text;
}

// "point|type|parameter unit|first previous last|alarm warning".
std::string RowText(const structReportRow& r) {
  return r.point + "|" + r.type + "|" + r.parameter + " " + r.unit + "|" + Number(r.first) + " " +
         Number(r.previous) + " " + Number(r.last) + "|" + Number(r.alarm) + " " + Number(r.warning);
}

class ReportRead : public reporttest::CReportDatabase {
 protected:
  // The rows of a machine read once into the kept rows; each checked against its own read from the
  // file.
  std::vector<std::string> Rows(int32_t machine) {
    CReportMachineRows kept;
    CStr text;
    const int32_t count = ReportMachineRead(root, &options, machine, &text, &kept);
    std::vector<std::string> rows;
    if (count < 0) return {"result " + std::to_string(count)};
    EXPECT_EQ(count, static_cast<int32_t>(kept.rows.size()));
    EXPECT_EQ(kept.machineText, Text(text));
    for (int32_t r = 0; r < count; ++r) {
      structReportRow fromFile, fromKept;
      EXPECT_EQ(ReportRowRead(root, &options, machine, r, &fromFile), r + 1);
      EXPECT_EQ(ReportRowRead(root, &options, machine, r, &fromKept, &kept), r + 1);
      EXPECT_EQ(fromFile.machine, Text(text));
      EXPECT_EQ(RowText(fromFile), RowText(fromKept));
      rows.push_back(RowText(fromFile));
    }
    // Past the last row the record stays cleared.
    structReportRow none;
    none.point = "stale";
    EXPECT_EQ(ReportRowRead(root, &options, machine, count, &none), count);
    EXPECT_EQ(none.point, "");
    return rows;
  }
};

const char kRms[] = "DE|Velocity|RMS mm/s|1 4 2|5 3";
const char kPk[] = "DE|Velocity|P-K mm/s|2.5 12.5 3|12.5 10";
const char kTemperature[] = "NDE|Temperature|T C|42.5 42.5 42.5|80 0";
const char kFanRms[] = "P1|Velocity|RMS mm/s|0.5 0.5 0.5|0 0";
const char kFanPk[] = "P1|Velocity|P-K mm/s|0 0 0|0 0";
const char kSpare[] = "X|Velocity| |0 0 0|0 0";

TEST_F(ReportRead, RowsOfEachFilter) {
  ASSERT_EQ(ReportExport(*db, plant, &options), eExportDone);
  using Rows3 = std::vector<std::vector<std::string>>;
  struct structCase {
    const char* what;
    std::initializer_list<uint32_t> filters;
    Rows3 rows;        // of the machines Pump, Fan and Spare
    int32_t machines;  // ReportMachineFind without an index
  } cases[] = {
      {"every kind with a level; one measurement gives one value thrice",
       {},
       {{kRms, kPk, kTemperature}, {kFanRms, kFanPk}, {kSpare, "X|Velocity| |0 0 0|0 0"}},
       3},
      {"non-empty: the type without measurements makes no rows, its machine is not counted",
       {kReportFilterNonEmpty},
       {{kRms, kPk, kTemperature}, {kFanRms, kFanPk}, {}},
       2},
      // A level of 0 is never reached; P-K reached its alarm level (equal counts), which holds its
      // warning count at 0: it is an alarm, no warning.
      {"warnings alone leave out what reached the alarm level",
       {kReportFilterWarnings},
       {{kRms}, {}, {}},
       3},
      {"alarms", {kReportFilterAlarms}, {{kPk}, {}, {}}, 3},
      {"warnings and alarms list a kind once",
       {kReportFilterWarnings, kReportFilterAlarms},
       {{kRms, kPk}, {}, {}},
       3},
      {"non-empty with warnings", {kReportFilterNonEmpty, kReportFilterWarnings}, {{kRms}, {}, {}}, 1},
  };
  for (const structCase& c : cases) {
    SCOPED_TRACE(c.what);
    FiltersSet(c.filters);
    for (int32_t machine = 0; machine < 3; ++machine) EXPECT_EQ(Rows(machine), c.rows[machine]) << machine;
    EXPECT_EQ(Rows(3), std::vector<std::string>{"result -1"});
    EXPECT_EQ(ReportMachineFind(root, &options, index, nullptr), c.machines);
    // The machines paged to: the n-th of those found gives its ordinal and row count.
    int32_t found = 0;
    for (int32_t machine = 0; machine < 3; ++machine) {
      const int32_t rows = static_cast<int32_t>(c.rows[machine].size());
      if (options.filters.BitTest(kReportFilterNonEmpty) && rows == 0) continue;
      int32_t at = found++;
      const int32_t result = ReportMachineFind(root, &options, index, &at);
      if (options.filters.BitTest(kReportFilterNonEmpty)) {
        EXPECT_EQ(result, rows);
        EXPECT_EQ(at, machine);
      } else {
        EXPECT_EQ(result, machine + 1);
      }
    }
    int32_t past = found;
    EXPECT_EQ(ReportMachineFind(root, &options, index, &past),
              options.filters.BitTest(kReportFilterNonEmpty) ? eReportFindNone : 0);
  }
  CStr text;
  EXPECT_EQ(ReportMachineRead(root, &options, 1, &text), 0);
  EXPECT_EQ(Text(text), "Fan");
  // The kept rows serve the rows of their machine without the file; other filters read it again.
  FiltersSet({});
  CReportMachineRows kept;
  ASSERT_EQ(ReportMachineRead(root, &options, 0, &text, &kept), 3);
  EXPECT_EQ(FileDelete("plant.db.report"), 1);
  structReportRow row;
  EXPECT_EQ(ReportRowRead(root, &options, 0, 2, &row, &kept), 3);
  EXPECT_EQ(RowText(row), kTemperature);
  EXPECT_EQ(ReportRowRead(root, &options, 1, 0, &row, &kept), -1);
  ASSERT_EQ(ReportExport(*db, plant, &options), eExportDone);
  FiltersSet({kReportFilterAlarms});
  EXPECT_EQ(ReportRowRead(root, &options, 0, 0, &row, &kept), 1);
  EXPECT_EQ(RowText(row), kPk);
  // Another database index: nothing there.
  EXPECT_EQ(ReportMachineFind(root, &options, static_cast<uint16_t>(index + 1), nullptr), eReportFindNoFile);
  options.nodeKey.database = static_cast<uint16_t>(index + 1);
  EXPECT_EQ(ReportMachineRead(root, &options, 0, &text), -2);
  CFile file;
  EXPECT_EQ(ReportFileOpen(root, static_cast<uint16_t>(index + 1), file), 0);
}

// Hand-written report files: what the writer never writes but a file may hold.
std::string Value(const std::string& rms, const std::string& pk) {
  const std::string r = rms.empty() ? "\t\t\t" : "RMS\tRMS\tmm/s\t" + rms;
  const std::string p = pk.empty() ? "\t\t\t" : "P-K\tPK\tg\t" + pk;
  return "MEAVALUE\t" + r + "\t" + p + "\t\t\t\t\t\t\t\t\t\t\t\t\n";
}

TEST_F(ReportRead, LinesOfOddFiles) {
  // Levels: RMS alarm 5 warning 3; P-K alarm 10 (the fields after RMS's three).
  const std::string type = "MEATYPE\tVelocity\t5\t3\t\t10\t\t\t\t\t\t\t\t\t\t\t\n";
  struct structCase {
    const char* what;
    std::string lines;
    int32_t result;  // of ReportMachineRead (machine 0)
    std::vector<std::string> rows;
  } cases[] = {
      {"a kind missing from the first measurement takes first value, name and unit from its own first",
       "MACHINE\tM\nPOINT\tP\n" + type + Value("1", "") + Value("2", "7") + Value("3", "8"),
       2,
       {"P|Velocity|RMS mm/s|1 2 3|5 3", "P|Velocity|PK g|7 7 8|10 0"}},
      {"an empty field keeps the values of the lines that had one",
       "MACHINE\tM\nPOINT\tP\n" + type + Value("1", "4") + Value("", "5") + Value("2", ""),
       2,
       {"P|Velocity|RMS mm/s|1 1 2|5 3", "P|Velocity|PK g|4 4 5|10 0"}},
      {"CR and CR LF line ends, unknown lines and keys that only begin like one",
       "junk\r\nMACHINE\tM\rPOINTS\tQ\rPOINT\tP\r\n" + type +
           "MEAVALUES\t9\nMEAVALUE\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\n",
       2,
       {"P|Velocity| |0 0 0|5 3", "P|Velocity| |0 0 0|10 0"}},
      {"a MACHINE line without a TAB has an empty text",
       "MACHINE\n" + std::string("POINT\n") + type,
       2,
       {"|Velocity| |0 0 0|5 3", "|Velocity| |0 0 0|10 0"}},
      {"a type line of 15 TABs",
       "MACHINE\tM\nMEATYPE\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\n",
       eReportReadTypeShort,
       {}},
      {"a value line of 19 TABs",
       "MACHINE\tM\n" + type + "MEAVALUE\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\n",
       eReportReadValueShort,
       {}},
      {"malformed lines before the machine are passed over",
       "MEATYPE\tshort\nMEAVALUE\t1\nMACHINE\tM\n",
       0,
       {}},
      // The line is cut at 1,023 characters: the machine text is the rest of the cut line.
      {"a line longer than the buffer",
       "MACHINE\t" + std::string(2000, 'x') + "\n" + type,
       2,
       {"|Velocity| |0 0 0|5 3", "|Velocity| |0 0 0|10 0"}},
  };
  for (const structCase& c : cases) {
    SCOPED_TRACE(c.what);
    BytesPut("plant.db.report", c.lines);
    CReportMachineRows kept;
    CStr text;
    EXPECT_EQ(ReportMachineRead(root, &options, 0, &text, &kept), c.result);
    std::vector<std::string> rows;
    for (const structReportRow& r : kept.rows) rows.push_back(RowText(r));
    EXPECT_EQ(rows, c.rows);
    if (c.result == eReportReadTypeShort || c.result == eReportReadValueShort) {
      EXPECT_EQ(kept.machine, -1);
      structReportRow row;
      EXPECT_EQ(ReportRowRead(root, &options, 0, 0, &row), c.result);
      options.filters.BitSet(kReportFilterNonEmpty);
      EXPECT_EQ(ReportMachineFind(root, &options, index, nullptr), eReportFindNone);
      options.filters.BitClear(kReportFilterNonEmpty);
    }
  }
  BytesPut("plant.db.report", "MACHINE\t" + std::string(2000, 'x') + "\n");
  CStr text;
  EXPECT_EQ(ReportMachineRead(root, &options, 0, &text), 0);
  EXPECT_EQ(text.TextLength(), kReportLineSize - 1 - 8);
}

TEST(ReportOptions, TextsOfTheOptionTable) {
  CRVXMeaReport options;
  CStr text;
  ReportValuesText(1, &options, text);
  EXPECT_EQ(Text(text), "Inactive");
  EXPECT_EQ(ReportValueToggle(1, 0, &options), 0);
  EXPECT_EQ(ReportValueToggle(1, 2, &options), 0);
  text.TextSet("");
  ReportValuesText(1, &options, text);
  EXPECT_EQ(Text(text), "RMS , P-P");
  EXPECT_EQ(ReportValueToggle(1, 2, &options), 1);
  EXPECT_EQ(ReportValueSelected(1, 2, &options), 0);
  EXPECT_EQ(ReportValueToggle(18, 0, &options), -1);
  EXPECT_EQ(ReportValueToggle(0, 0, nullptr), -1);
  text.TextSet("");
  ReportValuesText(18, &options, text);
  EXPECT_EQ(Text(text), "");

  struct structFilters {
    std::initializer_list<uint32_t> bits;
    const char* text;
  } filters[] = {
      {{}, "All measurements"},
      {{kReportFilterWarnings, kReportFilterAlarms}, "Warnings,Alarms"},
      {{kReportFilterNonEmpty, kReportFilterFromDate}, "Non-empty,From selected date"},
  };
  for (const structFilters& f : filters) {
    for (uint32_t b = 0; b < 4; ++b) options.filters.BitClear(b);
    for (uint32_t b : f.bits) options.filters.BitSet(b);
    text.TextSet("");
    ReportFiltersText(&options, text);
    EXPECT_EQ(Text(text), f.text);
  }
  // Offered kinds: temperature and kurtosis VAL; envelope and impact pulses P-K and AVR.
  const int32_t masks[18] = {7, 7, 7, 7, 0, 16, 0, 0, 0, 0, 0, 10, 10, 16, 0, 0, 0, 0};
  for (int32_t t = 0; t < 18; ++t) EXPECT_EQ(ReportValueMask(t), masks[t]) << t;
  EXPECT_EQ(ReportValueMask(-1), 0);
}

TEST(ReportOptions, TypedExportRange) {
  struct structCase {
    const char* typed;
    int32_t result;
    const char* range;  // the range text afterwards
  } cases[] = {
      {"2012-05-01...2012-06-30", 1, "2012-05-01...2012-06-30"},
      {"2012-05-01", 0, "0000-00-00...0000-00-00"},
      {"...2012-06-30", 0, "0000-00-00...0000-00-00"},
      {"2012-05-01...", 0, "2012-05-01...2012-05-01"},
      {" ...2012-06-30", 0, "0000-00-00...2012-06-30"},
      {"2012-05-01...2012-13-30", 0, "2012-05-01...2012-05-01"},
      {"", 0, "0000-00-00...0000-00-00"},
      // Only the first 31 characters count: the second date is cut.
      {"2012-05-01...                 2012-06-30", 0, "2012-05-01...2012-05-01"},
  };
  for (const structCase& c : cases) {
    SCOPED_TRACE(c.typed);
    CRVXMeaReport options;
    options.fromDate.DateSet(2000, 1, 1);
    options.toDate.DateSet(2000, 1, 2);
    EXPECT_EQ(ReportDateRangeParse(&options, c.typed), c.result);
    CStr text;
    ReportDateRangeText(&options, text);
    EXPECT_EQ(Text(text), c.range);
  }
  EXPECT_EQ(ReportDateRangeParse(nullptr, "x"), -1);

  CRVXMeaReport options;
  options.date.DateSet(2024, 5, 10);
  options.time.hour = 9;
  options.time.minute = 4;
  options.time.second = 5;
  CStr text;
  ReportDateTextAppend(&options, text);
  EXPECT_EQ(Text(text), "Date : 2024-05-10 09:04:05");
  options.date.month = 13;
  text.TextSet("");
  ReportDateTextAppend(&options, text);
  EXPECT_EQ(Text(text), "Date : 0000-00-00 09:04:05");
}

}  // namespace
