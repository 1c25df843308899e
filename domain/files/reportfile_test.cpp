// The report file: golden lines of a database, a machine and a point (written again from the machine's
// chain), the selection of value kinds with the V/D bits following velocity and displacement, the
// "From selected date" filter, the display flags addressed by entry index past removed records, and
// the results for records that cannot be reported.
#include "domain/files/reportfile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "domain/files/backup.h"
#include "domain/files/chaincopy_testutil.h"
#include "tests/workdir.h"

using namespace copytest;
using kdtest::BytesGet;

namespace {

// A model 613 temperature ('G', 14 raw bytes): the stamp and the value as an IEEE single at 10.
void Temperature613(MeasurementStruct& m, const structStamp& s, float value) {
  Overall613(m, s, 0.0f);
  m.deviceKind = 'G';
  uint32_t bits = 0;
  memcpy(&bits, &value, 4);
  for (int32_t b = 0; b < 4; ++b) m.raw.data[10 + b] = static_cast<uint8_t>(bits >> (8 * b));
  m.raw.used = 14;
}

// Plant (group, G1) / Pump 1 (M-1) / DE (P-DE) / velocity (RMS alarm 5, warning 3; P-K alarm 12.5)
// with three measurements, the second of them removed; NDE / temperature (alarm 80) and V/D; Fan / P1
// / velocity.
class ReportFile : public ::testing::Test {
 protected:
  kdtest::CWorkDirTemp work;
  CRVXDbMea db{"Plant.db"};
  CRVXMeaReport options;
  int32_t plant = 0, plantChain = 0, pump = 0, pumpChain = 0, de = 0, deChain = 0, nde = 0, ndeChain = 0;
  int32_t velocity = 0, velocityChain = 0, temperature = 0, temperatureChain = 0, vd = 0, vdChain = 0;
  int32_t fan = 0, fanChain = 0, p1 = 0, p1Chain = 0, fanVelocity = 0, fanVelocityChain = 0;

  void SetUp() override {
    ASSERT_GT(db.DatabaseOpenCheck(), 0);
    LocationAdd(db, 1, "Plant", eLevelGroup, &plant, &plantChain, "G1");
    LocationAdd(db, plantChain, "Pump 1", eLevelMachine, &pump, &pumpChain, "M-1");
    LocationAdd(db, pumpChain, "DE", eLevelPoint, &de, &deChain, "P-DE");
    PointAdd(db, deChain, 1, &velocity, &velocityChain);
    LimitsSet(db, velocity, {5.0, 3.0, 12.5});
    MeasurementStruct m;
    Overall613(m, At(10, 0, 1), 1.0f, 2.5f, 7.0f);
    MeasurementAdd(db, velocityChain, m);
    Overall613(m, At(10, 0, 2), 9.0f);
    RemovedSet(db, MeasurementAdd(db, velocityChain, m));
    Overall613(m, At(10, 0, 3), 1234.5f, 3.25f);
    MeasurementAdd(db, velocityChain, m);
    LocationAdd(db, pumpChain, "NDE", eLevelPoint, &nde, &ndeChain);
    PointAdd(db, ndeChain, 5, &temperature, &temperatureChain);
    LimitsSet(db, temperature, {80.0});
    Temperature613(m, At(10, 0, 1), 42.5f);
    MeasurementAdd(db, temperatureChain, m);
    PointAdd(db, ndeChain, 3, &vd, &vdChain);
    Overall613(m, At(10, 0, 1), 2.0f, 30.0f, 90.0f);
    MeasurementAdd(db, vdChain, m);
    LocationAdd(db, plantChain, "Fan", eLevelMachine, &fan, &fanChain);
    LocationAdd(db, fanChain, "P1", eLevelPoint, &p1, &p1Chain);
    PointAdd(db, p1Chain, 1, &fanVelocity, &fanVelocityChain);
    Overall613(m, At(10, 0, 1), 0.5f);
    MeasurementAdd(db, fanVelocityChain, m);
    // Velocity RMS and P-K, displacement RMS (V/D RMS D follows it), temperature VAL.
    for (uint32_t bit : {5u, 6u, 10u, 29u}) options.values.BitSet(bit);
  }

  std::string Report() { return BytesGet("plant.db.report"); }
};

const char kVelocityType[] =
    "MEATYPE\tVelocity\t5.000000\t3.000000\t\t12.500000\t0.000000\t\t\t\t\t\t\t\t\t\t\n";
const char kVelocityFirst[] =
    "MEAVALUE\tRMS\tRMS\tmm/s\t1.000\tP-K\tP-K\tmm/s\t2.500\t\t\t\t\t\t\t\t\t\t\t\t\n";
const char kVelocityLast[] =
    "MEAVALUE\tRMS\tRMS\tmm/s\t1 234.500\tP-K\tP-K\tmm/s\t3.250\t\t\t\t\t\t\t\t\t\t\t\t\n";
const char kNde[] =
    "POINT\tNDE\n"
    "MEATYPE\tTemperature\t\t\t\t\t\t\t\t\t\t\t\t\t80.000000\t0.000000\t\n"
    "MEAVALUE\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\tVAL\tT\tC\t42.5\n"
    "MEATYPE\tV/D\t0.000000\t0.000000\t\t0.000000\t0.000000\t\t\t\t\t\t\t\t\t\t\n"
    "MEAVALUE\tRMS\tRMS V\tmm/s\t2.000\tP-K\tRMS D\tum\t30.000\t\t\t\t\t\t\t\t\t\t\t\t\n";
const char kFan[] =
    "MACHINE\tPlant:G1/Fan\n"
    "POINT\tP1\n"
    "MEATYPE\tVelocity\t0.000000\t0.000000\t\t0.000000\t0.000000\t\t\t\t\t\t\t\t\t\t\n"
    "MEAVALUE\tRMS\tRMS\tmm/s\t0.500\tP-K\tP-K\tmm/s\t0.000\t\t\t\t\t\t\t\t\t\t\t\t\n";

TEST_F(ReportFile, GoldenLinesOfEachKindOfNode) {
  struct structCase {
    const char* what;
    int32_t* record;
    int32_t result;
    std::string lines;
    int32_t* reported;  // the chain stored in the options
  } cases[] = {
      {"the database", nullptr, eExportDone,
       std::string("MACHINE\tPlant:G1/Pump 1:M-1\nPOINT\tDE:P-DE\n") + kVelocityType + kVelocityFirst +
           kVelocityLast + kNde + kFan,
       nullptr},
      {"a group", &plant, eExportDone,
       std::string("MACHINE\tPump 1:M-1\nPOINT\tDE:P-DE\n") + kVelocityType + kVelocityFirst + kVelocityLast +
           kNde + "MACHINE\tFan\nPOINT\tP1\n" + (strstr(kFan, "MEATYPE")),
       &plantChain},
      {"a machine: itself above its points", &pump, eExportDone,
       std::string("MACHINE\tPump 1:M-1\nPOINT\tDE:P-DE\n") + kVelocityType + kVelocityFirst + kVelocityLast +
           kNde,
       &pumpChain},
      {"a point: written from its machine's chain", &de, eExportDone,
       std::string("MACHINE\tPump 1:M-1\nPOINT\tDE:P-DE\n") + kVelocityType + kVelocityFirst + kVelocityLast,
       &pumpChain},
  };
  for (const structCase& c : cases) {
    SCOPED_TRACE(c.what);
    const int32_t id = c.record ? *c.record : 0;
    ASSERT_EQ(ReportExport(db, id, &options), c.result);
    EXPECT_EQ(Report(), c.lines);
    EXPECT_EQ(options.reportedChain, c.reported ? *c.reported : 1);
    EXPECT_EQ(options.date.IsEmpty(), 0);
  }
  EXPECT_EQ(Text(options.pathText), "db://Plant.db/Plant/Pump 1/DE");
  // V/D RMS D followed displacement RMS; V/D RMS V (velocity RMS) is set too.
  EXPECT_EQ(ReportValueSelected(3, 1, &options), 1);
  EXPECT_EQ(ReportValueSelected(3, 0, &options), 1);
  EXPECT_EQ(ReportValueSelected(3, 2, &options), 0);
}

TEST_F(ReportFile, DefinedDateAndDisplayFlagsDecide) {
  struct structCase {
    const char* what;
    bool fromDate;         // the filter "From selected date"
    CDate defined;         // of the velocity type
    uint8_t flags[2];      // its display-flag bytes (by entry)
    const char* measured;  // the RMS values written
  } cases[] = {
      {"every measurement", true, {}, {3, 3}, "1.000 1 234.500"},
      {"dated before the defined date", true, {2024, 5, 3}, {3, 3}, "1 234.500"},
      {"the filter off lets them through", false, {2024, 5, 3}, {3, 3}, "1.000 1 234.500"},
      {"a defined date with month 13 is none", true, {2024, 13, 3}, {3, 3}, "1.000 1 234.500"},
      // The second entry is the third record: the removed one has no entry.
      {"not evaluated", true, {}, {3, 1}, "1.000"},
      {"the check bit alone does not matter", true, {}, {2, 2}, "1.000 1 234.500"},
  };
  for (const structCase& c : cases) {
    SCOPED_TRACE(c.what);
    PointStruct p;
    ASSERT_GT(db.PointGet(velocity, p), 0);
    p.definedDate = c.defined;
    p.displayFlags.BufferReset(2, 2);
    memcpy(p.displayFlags.data, c.flags, 2);
    ASSERT_GT(db.PointUpdate(velocity, p), 0);
    if (c.fromDate) {
      options.filters.BitSet(kReportFilterFromDate);
    } else {
      options.filters.BitClear(kReportFilterFromDate);
    }
    ASSERT_EQ(ReportExport(db, de, &options), eExportDone);
    std::string measured;
    const std::string report = Report();
    for (size_t at = report.find("MEAVALUE\tRMS\tRMS\tmm/s\t"); at != std::string::npos;
         at = report.find("MEAVALUE\tRMS\tRMS\tmm/s\t", at + 1)) {
      const size_t from = at + strlen("MEAVALUE\tRMS\tRMS\tmm/s\t");
      if (!measured.empty()) measured += " ";
      measured += report.substr(from, report.find('\t', from) - from);
    }
    EXPECT_EQ(measured, c.measured);
    // The type's line is there in every case.
    EXPECT_NE(report.find(kVelocityType), std::string::npos);
  }
}

TEST_F(ReportFile, RecordsThatCannotBeReported) {
  struct structCase {
    const char* what;
    int32_t record;
    int32_t result;
  } cases[] = {
      {"no such record", 9999, eExportNotFound},
      {"a measurement type: its chain belongs to no location", -1, eExportFailed},
      {"a machine without points", -3, eExportTooShallow},
      {"a removed machine", -2, eExportRemoved},
  };
  RemovedSet(db, fan);
  int32_t empty = 0, emptyChain = 0;
  LocationAdd(db, plantChain, "Spare", eLevelMachine, &empty, &emptyChain);
  for (const structCase& c : cases) {
    SCOPED_TRACE(c.what);
    const int32_t id = c.record == -1 ? velocity : c.record == -2 ? fan : c.record == -3 ? empty : c.record;
    EXPECT_EQ(ReportExport(db, id, &options), c.result);
  }
  EXPECT_EQ(ReportExport(db, pump, nullptr), eExportNotFound);
  // The report file cannot be created: a folder stands in its place.
  (void)FileDelete("plant.db.report");  // there or not: a folder takes its place
  ASSERT_EQ(DirectoryEnsure("plant.db.report"), 2);
  EXPECT_EQ(ReportExport(db, pump, &options), eExportFailed);
  CRVXMeaReportWriter writer(&options);
  EXPECT_EQ(ReportWrite(writer, db, pumpChain, -1), eReportNoFile);
  EXPECT_EQ(ReportWrite(writer, db, -1, -1), eReportBadArguments);
}

TEST(ReportOptions, SelectionBitsAndTheVDFollowers) {
  CRVXMeaReport options;
  EXPECT_EQ(options.filters.BitTest(kReportFilterFromDate), 1);
  EXPECT_EQ(options.reportedChain, -1);
  struct structCase {
    int32_t t, v, result;
  } cases[] = {{0, 0, 0}, {17, 4, 0}, {18, 0, -1}, {-1, 0, -1}, {0, -1, -1}};
  for (const structCase& c : cases) EXPECT_EQ(ReportValueSelected(c.t, c.v, &options), c.result);
  EXPECT_EQ(ReportValueSelected(0, 0, nullptr), -1);
  options.values.BitSet(12);
  options.values.BitSet(16);
  ReportValueBitsVDFollow(options);
  // 15 from 5 (clear), 16 from 10 (clear, so it is cleared), 17 from 12 (set).
  EXPECT_EQ(options.values.BitTest(15), 0);
  EXPECT_EQ(options.values.BitTest(16), 0);
  EXPECT_EQ(options.values.BitTest(17), 1);
}

}  // namespace
