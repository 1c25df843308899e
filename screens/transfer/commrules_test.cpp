/*
 * Checks the rules of the transfer tables and buttons against lists of cases, each holding the
 * inputs and the results expected for them. The rules take only numbers and text, so no window or
 * database is set up. A trace or a streamed mode names the failing case, and the EXPECT checks let
 * the remaining cases run on.
 */
#include "screens/transfer/commrules.h"

#include <gtest/gtest.h>

#include <string>

#include "domain/database/treerecords.h"

namespace {

TEST(CommRules, MeasurementRowsShownByReadMode) {
  // {mode, target, mode row, port, device}
  const int32_t cases[][5] = {
      {0, 1, 1, 1, 1}, {1, 1, 1, 1, 1}, {2, 0, 1, 1, 1}, {3, 1, 1, 0, 0}, {4, 1, 1, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c[0]);
    EXPECT_EQ(MeaRowShown(eMeaRowTarget, c[0]), c[1]);
    EXPECT_EQ(MeaRowShown(eMeaRowMode, c[0]), c[2]);
    EXPECT_EQ(MeaRowShown(eMeaRowPort, c[0]), c[3]);
    EXPECT_EQ(MeaRowShown(eMeaRowDevice, c[0]), c[4]);
  }
  // The count is one past the last row and must not be shown.
  EXPECT_EQ(MeaRowShown(eMeaRowCount, 0), 0);
}

TEST(CommRules, EditableCells) {
  struct Case {
    int32_t row, column, fixed, mea, route;
  };
  // The same row number means different cells in the two tables: row 1 is the read mode for
  // measurements but the port for routes. So {1, 1, 1} expects 0 and 1, since the fixed mode locks
  // only the measurement table.
  const Case cases[] = {
      {0, 1, 0, 0, 0},                                    // targets and locations are shown only
      {1, 1, 0, 1, 1},                                    // the read mode; the route table's port
      {1, 1, 1, 0, 1},                                    // the read mode fixed to a file
      {2, 1, 0, 1, 0},                                    // the measurement port; the route device
      {2, 1, 1, 1, 0}, {3, 1, 0, 0, 0}, {1, 0, 0, 0, 0},  // captions never
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.column) + " fixed " +
                 std::to_string(c.fixed));
    EXPECT_EQ(MeaCellEditable(c.row, c.column, c.fixed), c.mea);
    EXPECT_EQ(RouteCellEditable(c.row, c.column), c.route);
  }
}

TEST(CommRules, ModeCellNamesTheFileOfTheMode) {
  struct Case {
    int32_t mode;
    const char* exportPath;
    const char* bufferPath;
    const char* expected;
  };
  // The paths differ so that a mixed-up choice shows: mode 4 with an empty export path must still
  // name the buffer, and mode 2 with an empty export path must not fall back to it.
  const Case cases[] = {
      {0, "C:\\out.db", "C:\\buf.db", "Mode"},
      {1, "C:\\out.db", "C:\\buf.db", "Mode"},
      {2, "C:\\out.db", "C:\\buf.db", "Mode C:\\out.db"},
      {3, "C:\\out.db", "C:\\buf.db", "Mode C:\\buf.db"},
      {4, "", "C:\\buf.db", "Mode C:\\buf.db"},
      {2, "", "C:\\buf.db", "Mode"},
      {3, "C:\\out.db", nullptr, "Mode"},
  };
  for (const Case& c : cases) {
    CStr text(64);
    EXPECT_STREQ(MeaModeCellText("Mode", c.mode, c.exportPath, c.bufferPath, text), c.expected) << c.mode;
  }
  CStr text(8);
  // A null name counts as empty, but the separating space stays in front of the path.
  EXPECT_STREQ(MeaModeCellText(nullptr, 2, "x", "", text), " x");
}

TEST(CommRules, TransferButtonsFollowWhatTheUserSees) {
  struct Case {
    int32_t selected, kind, level;
    int32_t target, path, route;
  };
  // The first case has the kind and level of a group and differs from the third only in selected,
  // which proves that selected is tested before them.
  const Case cases[] = {
      {0, eDataLocation, eLevelGroup, eTargetNone, 0, 0},
      {1, eDataDatabase, 0, eTargetDatabase, 1, 1},  // the routes of every group
      {1, eDataLocation, eLevelGroup, eTargetGroup, 1, 1},
      {1, eDataLocation, eLevelMachine, eTargetOther, 0, 0},
      {1, eDataLocation, eLevelPoint, eTargetOther, 0, 0},
      {1, eDataPoint, 0, eTargetOther, 0, 0},
      {1, eDataMeasurement, 0, eTargetOther, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + "/" + std::to_string(c.level));
    const int32_t target = NodeTargetGet(c.selected, c.kind, c.level);
    EXPECT_EQ(target, c.target);
    EXPECT_EQ(TargetPathShown(target), c.path);
    EXPECT_EQ(RouteTransferEnabled(target), c.route);
    // Into a database the read needs the shown target; into a file (mode 2, target row hidden) never.
    for (int32_t mode = 0; mode < kReadModeCount; ++mode) {
      // For a machine c.path is 0, so 1 is expected in eReadToFile alone; for a group it is 1 in
      // each mode.
      EXPECT_EQ(MeaReadEnabled(mode, target), mode == eReadToFile ? 1 : c.path) << mode;
    }
  }
}

}  // namespace
