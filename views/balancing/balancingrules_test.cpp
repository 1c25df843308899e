#include "views/balancing/balancingrules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "domain/kinds/kinds724.h"
#include "domain/kinds/meaencode_testutil.h"
#include "foundation/base/number.h"

using namespace meatest;

namespace {

std::string Cell(CRVXMeaBalancing* mea, int32_t row, int32_t column, int32_t position = 0) {
  CStr text;
  double result[kBalancingResultCount];
  BalancingCellText(text, mea, row, column, position, result);
  return text.TextLength() ? std::string(text.text) : std::string();
}

// A balancing object whose check readings and residual masses follow the current run, so that a test
// sees which run a cell or a vector was taken from: the check reading of run k on plane p is
// checkReading[k][p] (value, and an angle of 10 k degrees when it is not zero), the residual mass M1 of
// plane p at run k is (k + 1) + 10 p grams at 0 degrees, the correction M0 is 50 + 10 p grams.
class CRunBalancing : public CRVXMeaBalancing {
 public:
  static constexpr int32_t kRuns = 12;
  CRunBalancing(int32_t planeCount, int32_t runLast)
      : CRVXMeaBalancing(nullptr, 0, nullptr), planes(planeCount), runCount(runLast) {
    for (auto& run : checkReading) run[0] = run[1] = 1.0;
  }
  int32_t PlaneCountGet() override { return planes; }
  double RunValueGet(int32_t run, int32_t component, const structParam** rowOut) override {
    if (rowOut) *rowOut = &readingRow;
    int32_t k = selectedItem;
    if ((run != 2 && run != 7) || k < 0 || k >= kRuns) return 100.0 + run + component / 10.0;
    double v = checkReading[k][run == 7 ? 1 : 0];
    return component == 0 ? v : (v != 0.0 ? 10.0 * k : 0.0);
  }
  double MassGet(int32_t component, int32_t plane, const structParam** rowOut) override {
    if (rowOut) *rowOut = component == 0 ? &massRow : &angleRow;
    return component == 0 ? 20.0 + plane : 45.0;
  }
  int32_t SolutionCompute(double* result) override {
    if (!result) return 0;
    for (int32_t p = 0; p < 2; ++p) {
      result[4 * p] = 50.0 + 10 * p;
      result[4 * p + 1] = 0.0;
      result[4 * p + 2] = residual[selectedItem < 0 || selectedItem >= kRuns ? 0 : selectedItem] *
                          (selectedItem + 1 + 10 * p);
      result[4 * p + 3] = 0.0;
    }
    ++solves;
    return 1;
  }
  int32_t FinalRunLastGet() override { return runCount; }

  int32_t planes;
  int32_t runCount;
  int32_t solves = 0;
  double checkReading[kRuns][2];
  double residual[kRuns] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  structParam readingRow{eValueTypeFloat32, 0, 2, 0, "", ""};
  structParam massRow{eValueTypeFloat32, 0, 3, 0, "", ""};
  structParam angleRow{eValueTypeFloat32, 0, 0, 0, "", ""};
};

TEST(BalancingRules, RowsAndTitlesByRunCount) {
  struct {
    int32_t runCount, rows;
  } const counts[] = {{-3, 8},
                      {0, 8},
                      {1, 8},
                      {2, 11},
                      {9, 25},
                      {kBalancingRunCountMax, 2 * kBalancingRunCountMax + 7},
                      {kBalancingRunCountMax + 8, 2 * kBalancingRunCountMax + 7}};  // laid out as the most
  for (const auto& c : counts) {
    CRunBalancing bal(2, c.runCount);
    EXPECT_EQ(BalancingRowCount(c.runCount), c.rows) << c.runCount;
    EXPECT_EQ(BalancingRowCount(BalancingRunCountGet(&bal)), c.rows) << c.runCount;
    EXPECT_EQ(Cell(&bal, c.rows - 1, 0).empty(), false) << c.runCount;
    EXPECT_EQ(Cell(&bal, c.rows, 0), "") << c.runCount;
    EXPECT_EQ(Cell(&bal, -1, 0), "");
  }
  // Every run count below 2 is laid out as 1: two check rows, no residual rows.
  const char* const one[] = {"Measurement no 3.",
                             "Initial run",
                             "Test run with mass on P1",
                             "Test run with mass on P2",
                             "Check run with M0",
                             "Check run with M1",
                             "Test mass",
                             "Correction mass"};
  for (int32_t runCount : {0, 1}) {
    CRunBalancing bal(1, runCount);
    for (int32_t row = 0; row < 8; ++row) EXPECT_EQ(Cell(&bal, row, 0, 2), one[row]) << row;
  }
  CRunBalancing nine(2, 9);
  EXPECT_EQ(Cell(&nine, 0, 0, 0), "Measurement no 1.");
  for (int32_t c = 0; c <= 9; ++c) EXPECT_EQ(Cell(&nine, 4 + c, 0), "Check run with M" + std::to_string(c));
  EXPECT_EQ(Cell(&nine, 14, 0), "Test mass");
  EXPECT_EQ(Cell(&nine, 15, 0), "Correction mass");
  for (int32_t r = 0; r < 9; ++r)
    EXPECT_EQ(Cell(&nine, 16 + r, 0), "Residual mass M" + std::to_string(r + 1));
  const char* const columns[] = {"P.1 - value", "P.1 - angle", "P.2 - value", "P.2 - angle"};
  for (int32_t c = 1; c <= 4; ++c) EXPECT_EQ(Cell(&nine, 0, c), columns[c - 1]);
  EXPECT_EQ(Cell(&nine, 1, 5), "");
  // The row kinds behind the titles.
  structBalancingRow r = BalancingRowGet(24, 9);
  EXPECT_EQ(r.kind, eBalancingRowResidual);
  EXPECT_EQ(r.run, 8);
  r = BalancingRowGet(13, 9);
  EXPECT_EQ(r.kind, eBalancingRowCheck);
  EXPECT_EQ(r.run, 9);
  EXPECT_EQ(BalancingRowGet(7, 1).kind, eBalancingRowCorrection);
}

TEST(BalancingRules, RunCountOfOneShowsRunZeroInBothCheckRows) {
  CRunBalancing bal(2, 1);
  bal.checkReading[0][0] = 3.25;
  bal.checkReading[1][0] = 7.5;
  bal.checkReading[0][1] = 4.5;
  EXPECT_EQ(Cell(&bal, 4, 1), "3.25");
  EXPECT_EQ(Cell(&bal, 5, 1), "3.25");
  EXPECT_EQ(Cell(&bal, 5, 3), "4.50");
  EXPECT_EQ(bal.lowestItem, 0);
  EXPECT_EQ(bal.highestItem, 0);
  // With nine runs the bounds are 0 and 9 and each check row shows its own run.
  CRunBalancing nine(1, 9);
  nine.checkReading[9][0] = 8.0;
  EXPECT_EQ(Cell(&nine, 13, 1), "8.00");
  EXPECT_EQ(Cell(&nine, 13, 2), "90.00");
  EXPECT_EQ(nine.highestItem, 9);
}

TEST(BalancingRules, OnePlaneLeavesThePlaneTwoCellsAndRowThreeEmpty) {
  CRunBalancing bal(1, 9);
  for (int32_t row = 1; row < BalancingRowCount(9); ++row) {
    SCOPED_TRACE(row);
    EXPECT_FALSE(Cell(&bal, row, 0).empty());
    EXPECT_EQ(Cell(&bal, row, 3), "");
    EXPECT_EQ(Cell(&bal, row, 4), "");
    if (row == 3) {
      EXPECT_EQ(Cell(&bal, row, 1), "");
      EXPECT_EQ(Cell(&bal, row, 2), "");
    } else {
      EXPECT_FALSE(Cell(&bal, row, 1).empty());
    }
  }
  EXPECT_EQ(Cell(&bal, 0, 3), "P.2 - value");
  // Masses in grams with their prefix, angles in degrees; the readings as plain numbers.
  EXPECT_EQ(Cell(&bal, 14, 1), "20.000 g");
  EXPECT_EQ(Cell(&bal, 14, 2), "45 deg");
  EXPECT_EQ(Cell(&bal, 15, 1), "50.000 g");
  EXPECT_EQ(Cell(&bal, 1, 1), "100.00");
  // No object, or a plane count the table does not know: titles only.
  EXPECT_EQ(Cell(nullptr, 14, 1), "");
  EXPECT_EQ(Cell(nullptr, 6, 0), "Test mass");
  CRunBalancing three(3, 9);
  EXPECT_EQ(Cell(&three, 14, 1), "");
}

TEST(BalancingRules, AnEmptyRunShowsAPlainZeroResidual) {
  CRunBalancing bal(2, 9);
  bal.checkReading[2][1] = 0.0;  // the second plane's check reading of run 2
  bal.checkReading[5][0] = 0.0;
  for (int32_t r = 0; r < 9; ++r) {
    SCOPED_TRACE(r);
    bool empty = r == 2 || r == 5;
    std::string value = Cell(&bal, 16 + r, 1), angle = Cell(&bal, 16 + r, 2);
    EXPECT_EQ(value, empty ? "0.000" : std::to_string(r + 1) + ".000 g");
    EXPECT_EQ(angle, empty ? "0" : "0 deg");
    EXPECT_EQ(Cell(&bal, 16 + r, 3), empty ? "0.000" : std::to_string(r + 11) + ".000 g");
  }
  // Its masses elsewhere keep their units.
  EXPECT_EQ(Cell(&bal, 14, 3), "21.000 g");
  EXPECT_EQ(Cell(&bal, 15, 3), "60.000 g");
}

TEST(BalancingRules, Model724OnePlaneThroughTheTableAndTheDiagram) {
  // Test mass 10 g; the initial run 1 mm/s, the test run 2 mm/s and the final run 0.5 mm/s, all at
  // 0 degrees: correction 10 g and residual 5 g, both at 180 degrees.
  CMeaRecord record;
  RecordInit(record, eDeviceKind724V41, kKind724Balancing1, 160);
  DeviceFloatPut(record.raw.data + 16, 10.0);
  DeviceFloatPut(record.raw.data + 25, 0.001);
  DeviceFloatPut(record.raw.data + 38, 0.002);
  DeviceFloatPut(record.raw.data + 51, 0.0005);
  CRVXMea* slot = nullptr;
  ASSERT_EQ(CRVXMea::MeaCreate(&record, &slot, kMeaTypeBalancing), kMeaCreated);
  std::unique_ptr<CRVXMea> keep(slot);
  auto* bal = dynamic_cast<CRVXMeaBalancing*>(slot);
  ASSERT_NE(bal, nullptr);
  EXPECT_EQ(BalancingRowCount(bal->FinalRunLastGet()), 8);
  EXPECT_EQ(Cell(bal, 1, 1), "1.00");
  EXPECT_EQ(Cell(bal, 2, 1), "2.00");
  EXPECT_EQ(Cell(bal, 4, 1), "0.50");
  EXPECT_EQ(Cell(bal, 5, 1), "0.50");
  EXPECT_EQ(Cell(bal, 6, 1), "10.00 g");
  EXPECT_EQ(Cell(bal, 7, 1), "10.00 g");
  EXPECT_EQ(Cell(bal, 7, 2), "180 deg");
  EXPECT_EQ(Cell(bal, 7, 3), "");
  structBalancingDiagram d;
  ASSERT_EQ(BalancingDiagramBuild(bal, d), 1);
  ASSERT_EQ(d.plane[0].count, 2);
  EXPECT_NEAR(d.plane[0].vectors[1].amplitude, 5.0, 1e-6);
  EXPECT_NEAR(d.plane[0].vectors[1].angle, 180.0, 1e-6);
  EXPECT_NEAR(d.maximum, 10.0, 1e-6);
}

// --- The numpy solve of model 613 jobs ---

struct structReferenceMass {
  double magnitude;
  double angle;
  int32_t exponent;
};
struct structReferenceJob {
  int32_t planes;
  int32_t tenths[2];
  int32_t degrees[2];
  double p[2][2];
  double t[2][2][2];  // sensor i, test mass in plane j
  double finals[10][2][2];
  structReferenceMass correction[2];
  structReferenceMass residual[9][2];
  int32_t empty[9];
};
const structReferenceJob g_ReferenceJobs[] = {
#include "views/balancing/balancingrules_reference.inc"
};

struct structRecord613 {
  CMeaRecord record;
  explicit structRecord613(const structReferenceJob& job) {
    RecordInit(record, eDeviceKind613V50, 'D', 512);
    record.raw.data[10] = static_cast<uint8_t>(job.planes);
    if (job.planes == 1) {
      MassPut(24, job.tenths[0], job.degrees[0]);
      VectorPut(42, 1, job.p[0]);
      VectorPut(42, 4, job.t[0][0]);
      for (int32_t k = 0; k < 10; ++k) VectorPut(42, 3 * k + 7, job.finals[k][0]);
    } else {
      MassPut(30, job.tenths[0], job.degrees[0]);
      MassPut(36, job.tenths[1], job.degrees[1]);
      VectorPut(198, 1, job.p[0]);
      VectorPut(198, 4, job.p[1]);
      VectorPut(198, 7, job.t[0][0]);
      VectorPut(198, 10, job.t[1][0]);
      VectorPut(198, 13, job.t[0][1]);
      VectorPut(198, 16, job.t[1][1]);
      for (int32_t k = 0; k < 10; ++k) {
        VectorPut(198, 19 + 6 * k, job.finals[k][0]);
        VectorPut(198, 22 + 6 * k, job.finals[k][1]);
      }
    }
  }
  // The mass in tenths of a gram (BCD, point one place in) and whole degrees.
  void MassPut(int32_t at, int32_t tenths, int32_t degrees) {
    uint8_t* b = record.raw.data + at;
    b[0] = 0x21;
    b[1] = Bcd(tenths % 100);
    b[2] = static_cast<uint8_t>(tenths / 100 % 10);
    b[3] = 0;
    b[4] = Bcd(degrees % 100);
    b[5] = static_cast<uint8_t>(degrees / 100);
  }
  void VectorPut(int32_t rowOffset, int32_t e, const double* v) {
    Float32Put(record.raw.data + rowOffset + 4 * e, v[0]);
    Float32Put(record.raw.data + rowOffset + 4 * (e + 1), v[1]);
  }
};

// A cell text "<number> <prefix><unit>" split into the number and the prefix's exponent.
struct structParsed {
  double number = 0.0;
  int32_t exponent = 0;
  std::string unit;
  bool ok = false;
};
structParsed Parse(const std::string& text, const char* unit) {
  structParsed out;
  size_t blank = text.rfind(' ');
  if (blank == std::string::npos) return out;
  std::string digits;
  for (char c : text.substr(0, blank)) {
    if (c != ' ') digits += c;
  }
  std::string suffix = text.substr(blank + 1);
  size_t n = std::strlen(unit);
  if (suffix.size() < n || suffix.compare(suffix.size() - n, n, unit) != 0) return out;
  std::string symbol = suffix.substr(0, suffix.size() - n);
  for (int32_t i = 0; i < kSIPrefixCount; ++i) {
    if (symbol == g_SIPrefixes[i].symbol) {
      out.exponent = g_SIPrefixes[i].exponent;
      char* end = nullptr;
      out.number = std::strtod(digits.c_str(), &end);
      out.ok = end && *end == 0 && !digits.empty();
      return out;
    }
  }
  return out;
}

// A mass cell pair against the numpy solve: the prefix the exponent gives, the value to its three
// decimals, the angle to the whole degree.
void MassCheck(const std::string& value, const std::string& angle, const structReferenceMass& expected) {
  structParsed v = Parse(value, "g");
  ASSERT_TRUE(v.ok) << value;
  EXPECT_EQ(v.exponent, expected.exponent) << value << " for " << expected.magnitude;
  double scale = std::pow(10.0, v.exponent);
  EXPECT_NEAR(v.number * scale, expected.magnitude, (0.5e-3 + 1e-9) * scale + 1e-9 * expected.magnitude)
      << value;
  structParsed a = Parse(angle, "deg");
  ASSERT_TRUE(a.ok) << angle;
  EXPECT_EQ(a.exponent, 0);
  double d = std::fmod(a.number - expected.angle + 540.0, 360.0) - 180.0;
  EXPECT_LE(std::fabs(d), 0.5 + 1e-6) << angle << " for " << expected.angle;
}

TEST(BalancingRules, MassesAgreeWithTheNumpySolveOfTheReadings) {
  int32_t emptySeen = 0;
  for (const structReferenceJob& job : g_ReferenceJobs) {
    SCOPED_TRACE(&job - g_ReferenceJobs);
    structRecord613 r(job);
    CRVXMea_D613_BAL bal(&r.record);
    ASSERT_EQ(BalancingRunCountGet(&bal), 9);
    ASSERT_EQ(BalancingRowCount(bal.FinalRunLastGet()), 25);
    for (int32_t p = 0; p < job.planes; ++p) {
      SCOPED_TRACE(p);
      const int32_t column = 1 + 2 * p;
      MassCheck(Cell(&bal, 15, column), Cell(&bal, 15, column + 1), job.correction[p]);
      for (int32_t run = 0; run < 9; ++run) {
        SCOPED_TRACE(run);
        std::string value = Cell(&bal, 16 + run, column), angle = Cell(&bal, 16 + run, column + 1);
        if (job.empty[run]) {
          EXPECT_EQ(value, "0.000");
          EXPECT_EQ(angle, "0");
          emptySeen += p == 0;
        } else {
          MassCheck(value, angle, job.residual[run][p]);
        }
      }
      // The check readings of runs 0..9, plain numbers of two decimals.
      for (int32_t c = 0; c <= 9; ++c) {
        double expected =
            std::hypot(static_cast<float>(job.finals[c][p][0]), static_cast<float>(job.finals[c][p][1]));
        EXPECT_NEAR(std::strtod(Cell(&bal, 4 + c, column).c_str(), nullptr), expected, 0.005 + 1e-9) << c;
      }
      structParsed mass = Parse(Cell(&bal, 14, column), "g");
      ASSERT_TRUE(mass.ok);
      EXPECT_NEAR(mass.number * std::pow(10.0, mass.exponent), job.tenths[p] / 10.0, 1e-9);
    }
  }
  EXPECT_GT(emptySeen, 0);
}

// --- The polar diagrams ---

TEST(BalancingRules, DiagramTakesTheResidualRunsOfTheTable) {
  CRunBalancing bal(2, 9);
  bal.checkReading[3][1] = 0.0;  // run 3 empty on the second plane: left out on both
  bal.residual[6] = 0.0;         // run 6 has no residual vector
  bal.residual[9] = 1000.0;      // run 9 has no residual row: neither drawn nor in the range
  structBalancingDiagram d;
  ASSERT_EQ(BalancingDiagramBuild(&bal, d), 1);
  ASSERT_EQ(d.planes, 2);
  const char* const first[] = {"M0'", "M1'", "2'", "3'", "5'", "6'", "8'", "9'"};
  const double amplitudes[] = {50, 1, 2, 3, 5, 6, 8, 9};
  ASSERT_EQ(d.plane[0].count, 8);
  for (int32_t i = 0; i < 8; ++i) {
    EXPECT_STREQ(d.plane[0].vectors[i].caption, first[i]);
    EXPECT_DOUBLE_EQ(d.plane[0].vectors[i].amplitude, amplitudes[i]);
    EXPECT_EQ(d.plane[0].vectors[i].first, i == 0 ? 1 : 0);
    EXPECT_STREQ(d.plane[1].vectors[i].caption,
                 std::string(first[i]).replace(std::string(first[i]).size() - 1, 1, "\"").c_str());
  }
  EXPECT_DOUBLE_EQ(d.plane[1].vectors[7].amplitude, 19.0);
  EXPECT_DOUBLE_EQ(d.maximum, 60.0);
  // The table's residual rows agree: run 3 shows 0, run 6 a zero mass, run 9 has no row.
  EXPECT_EQ(Cell(&bal, 16 + 3, 1), "0.000");
  EXPECT_EQ(Cell(&bal, 16 + 6, 1), "0.000 g");
  EXPECT_EQ(BalancingRowCount(9), 25);

  // One plane, run count 1: the initial evaluation only.
  CRunBalancing one(1, 1);
  ASSERT_EQ(BalancingDiagramBuild(&one, d), 1);
  ASSERT_EQ(d.plane[0].count, 2);
  EXPECT_STREQ(d.plane[0].vectors[1].caption, "M1'");
  EXPECT_EQ(d.plane[1].count, 0);
  EXPECT_DOUBLE_EQ(d.maximum, 50.0);
  CRunBalancing none(0, 9);
  EXPECT_EQ(BalancingDiagramBuild(&none, d), 0);
  EXPECT_EQ(BalancingDiagramBuild(nullptr, d), 0);
}

TEST(BalancingRules, DiagramAlwaysDrawsTheInitialEvaluation) {
  // Run 0 is drawn as M0 and M1 whatever its check reading and the length of its M1, and both are in
  // the range; a later run under the same conditions is left out.
  struct structCase {
    const char* name;
    int32_t planes;
    int32_t emptyPlane;  // the plane whose check reading of run 0 (and run 1) is zero; -1 none
    double residual0;    // the factor of run 0's M1 (and run 1's)
    int32_t count;       // vectors of plane 0: M0', M1', then runs 1 .. 8 as 2' .. 9' unless left out
    double maximum;
  };
  const structCase cases[] = {
      {"plain", 2, -1, 1.0, 10, 60.0},
      {"run 0 empty on the first plane", 1, 0, 1.0, 9, 50.0},
      {"run 0 empty on the second plane", 2, 1, 1.0, 9, 60.0},
      {"run 0 empty with a large M1", 2, 1, 100.0, 9, 1100.0},
      {"M1 of run 0 of no length", 1, -1, 0.0, 9, 50.0},
  };
  for (const structCase& c : cases) {
    SCOPED_TRACE(c.name);
    CRunBalancing bal(c.planes, 9);
    if (c.emptyPlane >= 0) bal.checkReading[0][c.emptyPlane] = bal.checkReading[1][c.emptyPlane] = 0.0;
    bal.residual[0] = bal.residual[1] = c.residual0;
    structBalancingDiagram d;
    ASSERT_EQ(BalancingDiagramBuild(&bal, d), 1);
    for (int32_t p = 0; p < c.planes; ++p) {
      SCOPED_TRACE(p);
      const char mark = p == 0 ? '\'' : '"';
      ASSERT_EQ(d.plane[p].count, c.count);
      EXPECT_EQ(std::string(d.plane[p].vectors[0].caption), std::string("M0") + mark);
      EXPECT_EQ(std::string(d.plane[p].vectors[1].caption), std::string("M1") + mark);
      EXPECT_EQ(d.plane[p].vectors[1].first, 0);
      EXPECT_DOUBLE_EQ(d.plane[p].vectors[1].amplitude, c.residual0 * (1 + 10 * p));
      // Run 1 (caption 2) follows only when it is drawn.
      EXPECT_EQ(std::string(d.plane[p].vectors[2].caption), std::string(c.count == 10 ? "2" : "3") + mark);
    }
    EXPECT_DOUBLE_EQ(d.maximum, c.maximum);
  }
}

TEST(BalancingRules, ZoomStepsTheOuterRingAlongTheList) {
  const uint32_t mask = kBalancingPrefixMask;
  CUIScaleRange range;
  struct {
    double maximum;
    int32_t index;
    double outer;
    int32_t rings;  // the step follows the five divisions asked for: 0.002 / 5 becomes 0.0005
  } const fits[] = {{3.7, 12, 5.0, 5},     {5.0, 13, 10.0, 5},          {0.0005, 1, 0.001, 5},
                    {0.0015, 2, 0.002, 4}, {499999.0, 27, 500000.0, 5}, {500000.0, 27, 500000.0, 5},
                    {2e6, 27, 500000.0, 5}};
  for (const auto& f : fits) {
    BalancingZoomReset(range);
    BalancingScaleSetUp(range, f.maximum, &mask);
    range.RangeFit();
    EXPECT_EQ(range.listPosition, f.index) << f.maximum;
    EXPECT_DOUBLE_EQ(range.maximum, f.outer) << f.maximum;
    EXPECT_EQ(range.count, f.rings) << f.maximum;
    EXPECT_EQ(range.labelUnit, 1);
    EXPECT_EQ(range.labelValuePrefix, kSIPrefixNone);
    EXPECT_EQ(range.labelPrefixMask, &mask);
    EXPECT_EQ(range.labelDecimals, 2);
  }
  // The ring texts read as grams with an allowed prefix.
  CStr ring(40);
  auto ringText = [&](double v) {
    ValueSIFormat(ring, v, range.labelValuePrefix, range.labelPrefixMask, range.labelUnit, range.labelWidth,
                  range.labelDecimals, range.labelSeparator);
    return std::string(ring.text);
  };
  EXPECT_EQ(ringText(range.maximum), "500.00 kg");
  EXPECT_EQ(ringText(0.05), "50.00 mg");  // not 5.00 cg: centi is not allowed
  // From index 27: contract stays, expand steps down; a new set-up keeps the zoomed ring.
  BalancingZoomContract(range);
  EXPECT_EQ(range.listPosition, 27);
  BalancingZoomExpand(range, 3.7);
  BalancingZoomExpand(range, 3.7);
  BalancingScaleSetUp(range, 3.7, &mask);
  range.RangeFit();
  EXPECT_EQ(range.listPosition, 25);
  EXPECT_DOUBLE_EQ(range.maximum, 100000.0);
  // Expand stops at the outer ring that still holds the largest vector.
  for (int32_t i = 0; i < 40; ++i) BalancingZoomExpand(range, 3.7);
  EXPECT_EQ(range.listPosition, 12);
  range.RangeFit();
  EXPECT_DOUBLE_EQ(range.maximum, 5.0);
  // Small vectors let it go down to the first value.
  for (int32_t i = 0; i < 40; ++i) BalancingZoomExpand(range, 0.0005);
  EXPECT_EQ(range.listPosition, 1);
  range.RangeFit();
  EXPECT_DOUBLE_EQ(range.maximum, 0.001);
  // The current result moved: the scale is built again from the new data.
  BalancingZoomReset(range);
  BalancingScaleSetUp(range, 3.7, &mask);
  range.RangeFit();
  EXPECT_EQ(range.listPosition, 12);
  // Before the first fit neither command moves the index.
  BalancingZoomReset(range);
  BalancingZoomContract(range);
  BalancingZoomExpand(range, 0.0);
  EXPECT_EQ(range.listPosition, 0);
}

// The innermost zoom index holds the maximum: the list value there is at or above it and the one
// below is not (checked against the list itself, not the rule's loop).
TEST(BalancingRules, ZoomInnermostHoldsTheLargestVector) {
  const struct {
    double maximum;
    int32_t index;
  } cases[] = {{0.0, 1},  {-3.0, 1}, {NAN, 1},        {0.0005, 1},    {0.001, 1},     {0.0011, 2},
               {3.7, 12}, {5.0, 12}, {5.0000001, 13}, {499999.0, 27}, {500000.0, 27}, {2e6, 27}};
  for (const auto& c : cases) {
    EXPECT_EQ(BalancingZoomInnermost(c.maximum), c.index) << c.maximum;
    const int32_t i = BalancingZoomInnermost(c.maximum);
    if (c.maximum > 0.0 && c.maximum <= 500000.0) {
      EXPECT_GE(g_BalancingRingSteps[i - 1], c.maximum);
      if (i > 1) {
        EXPECT_LT(g_BalancingRingSteps[i - 2], c.maximum);
      }
    }
  }
  // Expand from every index never passes below the innermost one, and stops there.
  for (const auto& c : cases) {
    for (int32_t start = 1; start <= kBalancingZoomLast; ++start) {
      CUIScaleRange range;
      range.listPosition = start;
      BalancingZoomExpand(range, c.maximum);
      const int32_t innermost = BalancingZoomInnermost(c.maximum);
      EXPECT_EQ(range.listPosition, start > innermost ? start - 1 : start) << c.maximum << " " << start;
    }
  }
}

// --- The polar diagrams' geometry ---

struct structPixelRoom {
  int32_t textHeight, angleWidth, tick, margin;
};

// The circle and its texts lie inside the cell, and a circle one pixel larger would not: the ring text
// above, the angle texts left, right and below, each beyond a tick and a pixel.
TEST(BalancingRules, PolarFitTakesTheLargestCircleOfTheCell) {
  const struct {
    CIntRect cell;
    structPixelRoom room;
    int32_t fits;
  } cases[] = {
      {{0, 0, 424, 229}, {11, 20, 4, 30}, 1},    // half of an 850 x 230 graph: the height decides
      {{425, 0, 849, 229}, {11, 20, 4, 30}, 1},  // the second plane's cell
      {{0, 0, 849, 229}, {11, 20, 4, 30}, 1},    // one plane across the whole graph
      {{10, 20, 209, 619}, {11, 20, 4, 30}, 1},  // tall: the width decides
      {{0, 0, 299, 300}, {16, 26, 5, 38}, 1},    // odd sizes, a larger font
      {{0, 0, 55, 40}, {11, 20, 4, 30}, 1},      // small, still a ring
      {{0, 0, 52, 35}, {11, 20, 4, 30}, 0},      // no room for a ring of 2 pixels
      {{0, 0, -1, -1}, {11, 20, 4, 30}, 0},      // an empty cell
  };
  for (const auto& c : cases) {
    structBalancingPolarRoom room;
    room.textHeight = c.room.textHeight;
    room.angleWidth = c.room.angleWidth;
    room.tick = c.room.tick;
    room.margin = c.room.margin;
    structBalancingPolar out;
    ASSERT_EQ(BalancingPolarFit(c.cell, room, out), c.fits) << c.cell.right << "x" << c.cell.bottom;
    if (!c.fits) {
      EXPECT_EQ(out.radius, 0);
      continue;
    }
    auto inside = [&](int32_t radius) {
      const int32_t side = room.angleWidth + room.tick + 1, above = room.textHeight + room.tick + 1;
      return out.centre.x - radius - side >= c.cell.left &&
             out.centre.x + radius + side <= c.cell.right + 1 &&
             out.centre.y - radius - above >= c.cell.top &&
             out.centre.y + radius + above <= c.cell.bottom + 1;
    };
    EXPECT_TRUE(inside(out.radius)) << out.radius;
    EXPECT_FALSE(inside(out.radius + 1)) << out.radius;
    // The centre is the cell's middle (within a pixel) and the circle diagram's rectangle is the outer
    // ring widened by the margin on every side.
    EXPECT_LE(std::abs(2 * out.centre.x - (c.cell.left + c.cell.right)), 1);
    EXPECT_LE(std::abs(2 * out.centre.y - (c.cell.top + c.cell.bottom)), 1);
    EXPECT_EQ(out.circle.right - out.circle.left + 1, 2 * (out.radius + room.margin));
    EXPECT_EQ(out.circle.bottom - out.circle.top + 1, 2 * (out.radius + room.margin));
    EXPECT_EQ(out.circle.left + room.margin + out.radius, out.centre.x);
    EXPECT_EQ(out.circle.top + room.margin + out.radius, out.centre.y);
  }
  // In half of an 850 x 230 graph the ring is well above the 70 pixels of a fixed square.
  structBalancingPolarRoom room;
  room.textHeight = 11;
  room.angleWidth = 20;
  room.tick = 4;
  room.margin = 30;
  structBalancingPolar out;
  ASSERT_EQ(BalancingPolarFit({0, 0, 424, 229}, room, out), 1);
  EXPECT_EQ(out.radius, 99);
}

// The ring values stand on the side of the vertical axis that the vectors cross least: centred where
// none crosses the centred column, else right, else left, and the column is where the circle draws them.
TEST(BalancingRules, TheRingValuesStandBesideTheVectorsThatCrossTheirColumn) {
  const CIntPoint c{100, 100};
  const int32_t radius = 80, text = 12, width = 40;
  const struct {
    const char* name;
    std::vector<CIntPoint> from, to;
    int32_t side, crossed;  // the side chosen and the segments that cross its column
  } cases[] = {
      {"no vectors", {}, {}, 0, 0},
      {"sideways below the column", {{100, 100}}, {{170, 120}}, 0, 0},
      {"straight up", {{100, 100}}, {{100, 30}}, 1, 0},
      {"up and to the right", {{100, 100}}, {{130, 40}}, -1, 0},
      {"up and to the left", {{100, 100}}, {{70, 40}}, 1, 0},
      {"a chain up the axis, then left", {{100, 100}, {100, 50}}, {{100, 50}, {60, 40}}, 1, 0},
      {"up, up left and up right",
       {{100, 100}, {100, 100}, {100, 100}},
       {{100, 30}, {70, 40}, {130, 40}},
       1,
       1},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    const int32_t side = BalancingRingSideChoose(c, radius, text, width, k.from.data(), k.to.data(),
                                                 static_cast<int32_t>(k.from.size()));
    EXPECT_EQ(side, k.side);
    // No vector crosses the column chosen where one of the three is free of them.
    const CIntRect column = BalancingRingColumn(c, radius, text, width, side);
    int32_t touched = 0;
    for (size_t i = 0; i < k.from.size(); ++i) touched += BalancingSegmentTouches(column, k.from[i], k.to[i]);
    EXPECT_EQ(touched, k.crossed);
  }
  // The columns: from a text height above the outer ring to two pixels above the centre.
  const struct { int32_t side, left, right; } columns[] = {{0, 79, 121}, {1, 101, 143}, {-1, 57, 99}};
  for (const auto& k : columns) {
    const CIntRect r = BalancingRingColumn(c, radius, text, width, k.side);
    EXPECT_EQ(r.left, k.left) << k.side;
    EXPECT_EQ(r.right, k.right) << k.side;
    EXPECT_EQ(r.top, 8) << k.side;
    EXPECT_EQ(r.bottom, 98) << k.side;
  }
}

// A segment touches a rectangle: checked against points sampled densely along it.
TEST(BalancingRules, SegmentTouchesTheRectangle) {
  const CIntRect r(10, 10, 20, 15);
  const struct {
    CIntPoint a, b;
    int32_t touches;
  } cases[] = {
      {{0, 0}, {30, 30}, 1},   {{0, 12}, {30, 12}, 1}, {{15, 0}, {15, 30}, 1},  {{12, 12}, {13, 13}, 1},
      {{0, 0}, {9, 30}, 0},    {{0, 9}, {30, 9}, 0},   {{21, 0}, {21, 30}, 0},  {{0, 0}, {0, 0}, 0},
      {{20, 15}, {40, 40}, 1}, {{22, 0}, {30, 14}, 0}, {{25, 25}, {25, 25}, 0}, {{0, 30}, {30, 0}, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BalancingSegmentTouches(r, c.a, c.b), c.touches)
        << c.a.x << "," << c.a.y << " " << c.b.x << "," << c.b.y;
    int32_t sampled = 0;
    for (int32_t i = 0; i <= 1000; ++i) {
      const double x = c.a.x + (c.b.x - c.a.x) * i / 1000.0, y = c.a.y + (c.b.y - c.a.y) * i / 1000.0;
      if (x >= r.left && x <= r.right && y >= r.top && y <= r.bottom) sampled = 1;
    }
    EXPECT_EQ(sampled, c.touches);
  }
}

// Captions of vectors that end close together, beside the ring texts' column: each placed apart from
// the others, from the fixed texts and from every vector, checked on a pixel grid.
TEST(BalancingRules, CaptionsKeepApartFromEachOtherTheTextsAndTheVectors) {
  const CIntPoint centre{200, 120};
  const CIntRect bounds(0, 0, 424, 229);
  const struct {
    const char* name;
    std::vector<CIntPoint> ends;
  } cases[] = {
      {"bunched at the centre", {{203, 118}, {206, 121}, {204, 124}, {201, 119}}},
      {"on the ring texts' column", {{200, 60}, {205, 40}, {198, 90}}},
      {"a long chain", {{260, 120}, {230, 160}, {190, 150}, {170, 110}, {200, 80}, {240, 90}}},
      {"at the cell's edge", {{420, 5}, {5, 225}, {420, 225}}},
  };
  const CIntRect fixed[2] = {CIntRect(180, 20, 220, 120), CIntRect(300, 114, 330, 126)};
  for (const auto& c : cases) {
    const int32_t n = static_cast<int32_t>(c.ends.size());
    std::vector<structBalancingLabel> labels(n);
    std::vector<CIntPoint> from(n), to(n);
    for (int32_t i = 0; i < n; ++i) {
      labels[i].anchor = c.ends[i];
      labels[i].width = 18;
      labels[i].height = 11;
      from[i] = i == 0 ? centre : c.ends[i - 1];
      to[i] = c.ends[i];
    }
    EXPECT_EQ(BalancingLabelsPlace(labels.data(), n, fixed, 2, from.data(), to.data(), n, 4, bounds), 0)
        << c.name;
    // A grid of the pixels each thing covers.
    std::vector<int32_t> owner(425 * 230, -1);
    auto mark = [&](int32_t x, int32_t y, int32_t who) {
      if (x < 0 || y < 0 || x > 424 || y > 229) return;
      int32_t& o = owner[y * 425 + x];
      EXPECT_TRUE(o == -1 || o == who) << c.name << ": " << who << " meets " << o << " at " << x << "," << y;
      o = who;
    };
    for (int32_t k = 0; k < 2; ++k)
      for (int32_t y = fixed[k].top; y <= fixed[k].bottom; ++y)
        for (int32_t x = fixed[k].left; x <= fixed[k].right; ++x) mark(x, y, 100 + k);
    for (int32_t i = 0; i < n; ++i) {
      const CIntRect& p = labels[i].placed;
      EXPECT_EQ(p.right - p.left + 1, 18);
      EXPECT_EQ(p.bottom - p.top + 1, 11);
      EXPECT_TRUE(p.left >= bounds.left && p.top >= bounds.top && p.right <= bounds.right &&
                  p.bottom <= bounds.bottom)
          << c.name << " " << i;
      for (int32_t y = p.top; y <= p.bottom; ++y)
        for (int32_t x = p.left; x <= p.right; ++x) mark(x, y, i);
    }
    // No vector crosses a caption.
    for (int32_t i = 0; i < n; ++i)
      for (int32_t s = 0; s <= 2000; ++s) {
        const double x = from[i].x + (to[i].x - from[i].x) * s / 2000.0;
        const double y = from[i].y + (to[i].y - from[i].y) * s / 2000.0;
        for (int32_t k = 0; k < n; ++k) {
          const CIntRect& p = labels[k].placed;
          EXPECT_FALSE(x >= p.left && x <= p.right && y >= p.top && y <= p.bottom)
              << c.name << ": vector " << i << " crosses caption " << k;
        }
      }
  }
  // Where no spot is free the caption still gets one, and the count says so.
  structBalancingLabel crowded[1];
  crowded[0].anchor = {10, 10};
  crowded[0].width = 18;
  crowded[0].height = 11;
  const CIntRect all(0, 0, 424, 229);
  EXPECT_EQ(BalancingLabelsPlace(crowded, 1, &all, 1, nullptr, nullptr, 0, 4, bounds), 1);
  EXPECT_EQ(crowded[0].placed.right - crowded[0].placed.left + 1, 18);
}

// --- Layout, colours, widths ---

std::string R(const CIntRect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

TEST(BalancingRules, ViewLayout) {
  CBalancingLayout layout;
  CIntRect rest(0, 0, 999, 799), out;
  ASSERT_EQ(layout.ChildPlace(0, rest, out, 1), 1);
  EXPECT_EQ(R(out), "0,700,999,799");
  ASSERT_EQ(layout.ChildPlace(1, rest, out, 1), 1);
  EXPECT_EQ(R(out), "0,0,299,349");
  ASSERT_EQ(layout.ChildPlace(2, rest, out, 1), 1);
  EXPECT_EQ(R(out), "0,350,999,699");
  ASSERT_EQ(layout.ChildPlace(3, rest, out, 1), 1);
  EXPECT_EQ(R(out), "300,0,999,349");
  EXPECT_EQ(layout.ChildPlace(4, rest, out, 1), 0);
  // Without a table the results list keeps the whole band and child 3 gets the empty rectangle.
  CBalancingLayout plain;
  CIntRect rest2(10, 20, 109, 59);
  plain.ChildPlace(0, rest2, out, 0);
  EXPECT_EQ(R(out), "10,55,109,59");
  plain.ChildPlace(1, rest2, out, 0);
  EXPECT_EQ(R(out), "10,20,109,36");
  plain.ChildPlace(3, rest2, out, 0);
  EXPECT_EQ(R(out), "0,0,-1,-1");
  // Low views: the graph is given its least height while the results list keeps a quarter; lower still,
  // the halves again.
  struct LowCase {
    int32_t height, resultsBottom;
  };
  for (const LowCase& c : {LowCase{400, 139}, LowCase{360, 99}, LowCase{345, 171}, LowCase{300, 149}}) {
    SCOPED_TRACE(testing::Message() << "height " << c.height);
    CBalancingLayout low;
    CIntRect lowRest(0, 0, 599, c.height - 1);
    CIntRect box;
    low.ChildPlace(1, lowRest, box, 1);
    EXPECT_EQ(box.bottom, c.resultsBottom);
    low.ChildPlace(2, lowRest, box, 1);
    EXPECT_EQ(box.bottom - box.top + 1, c.height - c.resultsBottom - 1);
  }
  // With the least heights of the comment pane and the list: the pane above its least gives way first,
  // then the list down to its least; the graph keeps the rest.
  struct LeastCase {
    int32_t height, commentLeast, resultsLeast, commentTop, resultsBottom;
  };
  for (const LeastCase& c : {
           LeastCase{721, 63, 103, 631, 314},  // room for all: the eighth and the half
           LeastCase{421, 63, 103, 358, 102},  // the client's view beside the transfer pane
           LeastCase{460, 40, 150, 410, 149},  // the eighth above the pane's least gives 7 up
           LeastCase{380, 63, 103, 317, 102},  // too low for all three: both keep their least
           LeastCase{400, 30, 250, 370, 184},  // a list asking more than the half gets the half
           LeastCase{400, 0, 250, 350, 174},   // a pane of unknown least keeps its eighth
       }) {
    SCOPED_TRACE(testing::Message() << "height " << c.height << " leasts " << c.commentLeast << " "
                                    << c.resultsLeast);
    CBalancingLayout least;
    least.commentLeast = c.commentLeast;
    least.resultsLeast = c.resultsLeast;
    CIntRect leastRest(0, 0, 599, c.height - 1), box;
    least.ChildPlace(0, leastRest, box, 1);
    EXPECT_EQ(R(box), "0," + std::to_string(c.commentTop) + ",599," + std::to_string(c.height - 1));
    least.ChildPlace(1, leastRest, box, 1);
    EXPECT_EQ(box.bottom, c.resultsBottom);
    least.ChildPlace(2, leastRest, box, 1);
    EXPECT_EQ(R(box),
              "0," + std::to_string(c.resultsBottom + 1) + ",599," + std::to_string(c.commentTop - 1));
  }
  // A negative height counts as 0.
  CBalancingLayout small;
  CIntRect flat(0, 10, 99, 5);
  small.ChildPlace(0, flat, out, 1);
  EXPECT_EQ(flat.bottom, 5);
}

TEST(BalancingRules, FixedCellColoursAndColumnWidths) {
  structBalancingColours table{ePaletteRed, ePaletteCount};
  struct {
    int32_t fixed, printer, text, background;
  } const colours[] = {{1, 1, ePaletteBlack, ePaletteWhite},
                       {1, 0, ePaletteWhite, ePaletteDarkGreen},
                       {0, 1, ePaletteRed, ePaletteCount},
                       {0, 0, ePaletteRed, ePaletteCount}};
  for (const auto& c : colours) {
    structBalancingColours got = BalancingCellColours(table, c.fixed, c.printer);
    EXPECT_EQ(got.text, c.text);
    EXPECT_EQ(got.background, c.background);
  }
  EXPECT_EQ(g_PaletteColors[ePaletteDarkGreen].green, 0x80);
  struct {
    int32_t column, unit, reference, dpi, width;
  } const widths[] = {{0, 1, 0, 0, 600},      {3, 1, 0, 0, 300},  {2, 7, 5, 96, 300},
                      {0, 0, 0, 96, 226},     {1, 0, 0, 96, 113}, {1, 0, 0, 0, 0},
                      {0, 2, 1000, 96, 2267}, {0, 2, 0, 96, 0},   {0, 2, 1000, 0, 0}};
  for (const auto& w : widths) {
    EXPECT_EQ(BalancingColumnSizeGet(w.column, w.unit, w.reference, w.dpi), w.width)
        << w.column << " " << w.unit << " " << w.dpi;
  }
}

}  // namespace
