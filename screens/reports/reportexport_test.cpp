#include "screens/reports/reportexport.h"

#include <gtest/gtest.h>

#include "domain/files/reportread_testutil.h"

namespace {

using reporttest::CReportDatabase;
using namespace copytest;

class ReportExportTest : public CReportDatabase {
 protected:
  std::string Export(int32_t recordId, int32_t* lines = nullptr) {
    std::string out;
    int32_t n = -1;
    EXPECT_EQ(ReportExportText(*db, recordId, &options, out, &n), eExportTextDone);
    if (lines) *lines = n;
    return out;
  }
  int32_t OwnChain(int32_t id) {
    EXPECT_GT(db->RecordReadFound(id, eSelectRecordId), 0);
    return db->location.ownChainId;
  }
  // A machine under the chain with one point and a velocity type whose RMS values are measured on the
  // days given; its record id.
  int32_t MachineAdd(int32_t chain, const char* name, std::initializer_list<std::pair<int32_t, float>> days) {
    int32_t machine = 0, machineChain = 0, id = 0, pointChain = 0, type = 0, typeChain = 0;
    LocationAdd(*db, chain, name, eLevelMachine, &machine, &machineChain);
    LocationAdd(*db, machineChain, "B1", eLevelPoint, &id, &pointChain);
    PointAdd(*db, pointChain, 1, &type, &typeChain);
    MeasurementStruct m;
    for (const auto& day : days) {
      Overall613(m, At(9, 0, day.first), day.second);
      MeasurementAdd(*db, typeChain, m);
    }
    return machine;
  }
};

const char kPumpTable[] =
    "Pump\n"
    "Date\tMeasurement points\tDE\tNDE\t\n"
    "2024-05-01\tVelocity RMS [mm/s]\t1.0000\n"
    "2024-05-01\tVelocity P-K [mm/s]\t2.5000\n"
    "2024-05-01\tTemperature T [C]\t\t42.5000\n"
    "2024-05-02\tVelocity RMS [mm/s]\t4.0000\n"
    "2024-05-02\tVelocity P-K [mm/s]\t12.5000\n"
    "2024-05-03\tVelocity RMS [mm/s]\t2.0000\n"
    "2024-05-03\tVelocity P-K [mm/s]\t3.0000\n";
const char kFanTable[] =
    "Fan\n"
    "Date\tMeasurement points\tP1\t\n"
    "2024-05-01\tVelocity RMS [mm/s]\t0.5000\n"
    "2024-05-01\tVelocity P-K [mm/s]\t0.0000\n";

// A group exports its machines in file order (the one without values adds nothing, not even its name);
// a machine itself only its own table; a point none.
TEST_F(ReportExportTest, ANodeExportsTheMachinesBelowIt) {
  int32_t lines = 0;
  EXPECT_EQ(Export(plant, &lines), std::string(kPumpTable) + kFanTable);
  EXPECT_EQ(lines, 9);
  ASSERT_GT(db->RecordReadFound(OwnChain(plant), eSelectChainId), 0);
  const int32_t pump = db->location.recordId;
  EXPECT_EQ(Export(pump, &lines), kPumpTable);
  EXPECT_EQ(lines, 7);
  ASSERT_GT(db->RecordReadFound(OwnChain(pump), eSelectChainId), 0);
  EXPECT_EQ(Export(db->location.recordId, &lines), "");
  EXPECT_EQ(lines, 0);
}

// The range includes both ends; a zero date leaves its side open; only wanted value kinds count.
TEST_F(ReportExportTest, TheDateRangeAndTheSelectionFilterTheValues) {
  options.values.BitClear(6);
  options.fromDate.DateSet(2024, 5, 2);
  options.toDate.DateSet(2024, 5, 3);
  EXPECT_EQ(Export(plant),
            "Pump\nDate\tMeasurement points\tDE\tNDE\t\n"
            "2024-05-02\tVelocity RMS [mm/s]\t4.0000\n"
            "2024-05-03\tVelocity RMS [mm/s]\t2.0000\n");
  options.fromDate = CDate();
  options.toDate.DateSet(2024, 5, 1);
  int32_t lines = 0;
  Export(plant, &lines);
  EXPECT_EQ(lines, 3);
  for (uint32_t bit : {5u, 29u}) options.values.BitClear(bit);
  EXPECT_EQ(Export(plant, &lines), "");
  EXPECT_EQ(lines, 0);
}

// Days sort whatever the measurement order, the first value of a day stays, large values carry the
// group separator, and machines in nested groups follow in file order.
TEST_F(ReportExportTest, DaysSortTheFirstValueStaysAndNestedMachinesFollow) {
  options.values.BitClear(6);
  const int32_t group = OwnChain(plant);
  int32_t hall = 0, hallChain = 0;
  LocationAdd(*db, group, "Hall", eLevelGroup, &hall, &hallChain);
  MachineAdd(hallChain, "Inner", {{9, 12345.6f}, {4, 1.0f}, {9, 7.0f}, {6, 2.0f}});
  const std::string out = Export(plant);
  const std::string inner =
      "Inner\nDate\tMeasurement points\tB1\t\n"
      "2024-05-04\tVelocity RMS [mm/s]\t1.0000\n"
      "2024-05-06\tVelocity RMS [mm/s]\t2.0000\n"
      "2024-05-09\tVelocity RMS [mm/s]\t12 345.5996\n";
  ASSERT_GE(out.size(), inner.size());
  EXPECT_EQ(out.substr(out.size() - inner.size()), inner);
  EXPECT_EQ(out.find("Pump\n"), 0u);
  EXPECT_LT(out.find("Fan\n"), out.find("Inner\n"));
}

TEST(ReportExportTableTest, ValuesOfOneDayAndQuantityShareALine) {
  CRVXMeaReport options;
  options.values.BitSet(5);
  CReportExportTable table(&options);
  EXPECT_EQ(table.ColumnFind(1, 0), 5);
  EXPECT_EQ(table.ColumnFind(1, 1), eColumnNotWanted);
  EXPECT_EQ(table.ColumnFind(18, 0), eColumnBadType);
  EXPECT_EQ(CReportExportTable(nullptr).ColumnFind(1, 0), eColumnNoMap);
  CDate day;
  day.DateSet(2024, 1, 2);
  table.MachineStart("M");
  EXPECT_EQ(table.ValueMerge(day, "q", "1"), eMergeNoPoint);
  table.PointAdd("A");
  table.PointAdd("B");
  EXPECT_EQ(table.ValueMerge(day, "q", "2"), eMergePlaced);
  EXPECT_EQ(table.ValueMerge(day, "q", "3"), eMergeKept);
  table.PointAdd("C");
  EXPECT_EQ(table.ValueMerge(day, "q", "4"), eMergePlaced);
  std::string out;
  EXPECT_EQ(table.TextAppend(out), 1);
  EXPECT_EQ(out, "M\nDate\tMeasurement points\tA\tB\tC\t\n2024-01-02\tq\t\t2\t4\n");
}

}  // namespace
