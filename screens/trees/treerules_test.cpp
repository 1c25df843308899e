#include "screens/trees/treerules.h"

#include <gtest/gtest.h>

#include "domain/database/treerecords.h"
#include "foundation/base/str.h"
#include "toolkit/window/input.h"

namespace {

constexpr uint32_t B(int32_t id) {
  return 1u << id;
}

// The measurement toolbar's enabling rules for every node kind and level, with the last transmission
// removable or restorable or not, the database changed or not and a paste allowed or not.
TEST(MeaToolbarRules, CommandsByNode) {
  constexpr uint32_t kAlways = B(eMeaDatabaseAdd) | B(eMeaEdit);
  constexpr uint32_t kMove = B(eMeaCopy) | B(eMeaUp) | B(eMeaDown) | B(eMeaDelete);
  constexpr uint32_t kPaste = B(eMeaPaste) | B(eMeaPasteMeasurements);
  struct Case {
    const char* what;
    int32_t kind, level;
    uint32_t enabled;  // without restore, undo, change or paste
  };
  const Case cases[] = {
      {"database", eDataDatabase, eLevelNone,
       kAlways | B(eMeaGroupInsert) | B(eMeaReport) | B(eMeaDatabaseRemove)},
      {"group", eDataLocation, eLevelGroup, kAlways | kMove | B(eMeaGroupInsert) | B(eMeaReport)},
      {"machine", eDataLocation, eLevelMachine, kAlways | kMove | B(eMeaGroupInsert) | B(eMeaReport)},
      {"location without level", eDataLocation, eLevelNone,
       kAlways | kMove | B(eMeaGroupInsert) | B(eMeaReport)},
      {"point", eDataLocation, eLevelPoint, kAlways | kMove | B(eMeaTypeInsert)},
      {"measurement type", eDataPoint, eLevelNone, kAlways | kMove | B(eMeaExport)},
  };
  for (const Case& c : cases) {
    for (int32_t variant = 0; variant < 16; ++variant) {
      structNodeState node;
      node.kind = c.kind;
      node.level = c.level;
      node.restorePossible = (variant & 1) ? 1 : -1;
      node.undoPossible = (variant & 2) ? 1 : 0;
      node.modified = (variant & 4) ? 1 : 0;
      node.pasteAllowed = (variant & 8) ? 1 : 0;
      SCOPED_TRACE(std::string(c.what) + " variant " + std::to_string(variant));
      uint32_t expected = c.enabled;
      if (c.kind == eDataDatabase) {
        // Only the database node offers save (when changed) and the transmission's removal and restore.
        if (variant & 1) expected |= B(eMeaTransmissionRemove);
        if (variant & 2) expected |= B(eMeaTransmissionRestore);
        if (variant & 4) expected |= B(eMeaSave);
      }
      if (variant & 8) expected |= kPaste;
      EXPECT_EQ(MeaCommandsEnabled(&node), expected);
    }
  }
  // Nothing selected: only "Adds database.".
  EXPECT_EQ(MeaCommandsEnabled(nullptr), B(eMeaDatabaseAdd));
  // The counters' rebuild has no button and is never enabled as one.
  structNodeState any;
  any.kind = eDataLocation;
  any.level = eLevelGroup;
  EXPECT_EQ(MeaCommandsEnabled(&any) & B(eMeaCountersRebuild), 0u);
}

// Where a copied node may go: every copied kind and level against every target.
TEST(MeaToolbarRules, PasteRules) {
  struct Node {
    const char* name;
    int32_t kind, level;
  };
  const Node nodes[] = {
      {"database", eDataDatabase, eLevelNone},
      {"group", eDataLocation, eLevelGroup},
      {"machine", eDataLocation, eLevelMachine},
      {"point", eDataLocation, eLevelPoint},
      {"location without level", eDataLocation, eLevelNone},
      {"type", eDataPoint, eLevelNone},
      {"measurement", eDataMeasurement, eLevelNone},
  };
  // allowed[copied][target]
  const int32_t allowed[7][7] = {
      {0, 0, 0, 0, 0, 0, 0},                         // a database is never pasted
      {0, 1, 0, 0, 0, 0, 0},                         // a group only under a group
      {0, 1, 0, 0, 0, 0, 0},                         // a machine only under a group
      {0, 0, 1, 0, 0, 0, 0},                         // a point only under a machine
      {0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 1, 0, 0, 0},  // a type only under a point
      {0, 0, 0, 0, 0, 0, 0},
  };
  for (int32_t c = 0; c < 7; ++c) {
    for (int32_t t = 0; t < 7; ++t) {
      SCOPED_TRACE(std::string(nodes[c].name) + " onto " + nodes[t].name);
      EXPECT_EQ(PasteRuleAllows(nodes[c].kind, nodes[c].level, nodes[t].kind, nodes[t].level), allowed[c][t]);
    }
  }
  // The buffer's record header decides by its level bits; an empty buffer or no target allows nothing.
  CRVXMain::structCopyBuffer buffer;
  buffer.location.dataKind = eDataLocation;
  buffer.location.appBits = kUserBitMachine | kUserBitTransmission;
  CRecordLocation group;
  group.dataKind = eDataLocation;
  group.appBits = kUserBitGroup;
  CRecordLocation point;
  point.dataKind = eDataLocation;
  point.appBits = kUserBitPoint | kUserBitMachine;  // bit 2 wins
  EXPECT_EQ(PasteAllowedFor(buffer, &group), 0);    // not filled
  buffer.filled = 1;
  EXPECT_EQ(PasteAllowedFor(buffer, &group), 1);
  EXPECT_EQ(PasteAllowedFor(buffer, &point), 0);
  EXPECT_EQ(PasteAllowedFor(buffer, nullptr), 0);
}

// Both bars' shortcuts: the key with the modifiers held, and what each gives.
TEST(TreeToolbarShortcuts, Tables) {
  struct Case {
    int32_t code, ctrl, shift;
    int32_t mea, route;
  };
  const Case cases[] = {
      {kShortcutKeyDelete, 0, 0, eMeaDelete, 14},
      {kShortcutKeyDelete, 0, 1, eMeaDelete, 14},
      {kShortcutKeyDelete, 1, 0, eMeaCountersRebuild, 0},
      {kShortcutKeyE, 1, 0, eMeaEdit, 11},
      {kShortcutKeyE, 0, 0, 0, 0},
      {kShortcutKeyC, 1, 0, eMeaCopy, 9},
      {kShortcutKeyC, 1, 1, eMeaCopy, 9},
      {kShortcutKeyC, 0, 1, 0, 0},
      {kShortcutKeyV, 1, 0, eMeaPaste, 10},
      {eKeyArrowUp, 1, 1, eMeaUp, 12},
      {eKeyArrowUp, 1, 0, 0, 0},
      {eKeyArrowUp, 0, 1, 0, 0},
      {eKeyArrowDown, 1, 1, eMeaDown, 13},
      {eKeyArrowDown, 0, 0, 0, 0},
      {kShortcutKeyE + 1, 1, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + " ctrl " + std::to_string(c.ctrl) + " shift " +
                 std::to_string(c.shift));
    EXPECT_EQ(ShortcutCommandGet(g_MeaShortcuts, 7, c.code, c.ctrl, c.shift), c.mea);
    EXPECT_EQ(ShortcutCommandGet(g_RouteShortcuts, 6, c.code, c.ctrl, c.shift), c.route);
  }
}

// The database title is field 1 of a property text: replacing it keeps field 0 and what follows.
TEST(DatabaseNameField, Replacement) {
  struct Case {
    const char* before;
    const char* name;
    const char* after;
  };
  const Case cases[] = {
      {"Header\x01\x01Old name", "New", "Header\x01\x01New"},
      {"\x01\x01Old", "A much longer name than before, past the growth step",
       "\x01\x01"
       "A much longer name than before, past the growth step"},
      {"H\x01\x01Old\x01\x01tail", "N", "H\x01\x01N\x01\x01tail"},
      {"H\x01\x01", "Name", "H\x01\x01Name"},
      {"H\x01\x01Old", "", "H\x01\x01"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    CStr text(16);
    text.TextCopy(c.before);
    ASSERT_NE(text.TextFieldReplace(1, c.name, "\x01\x01", 16, 0), nullptr);
    EXPECT_STREQ(text.text, c.after);
  }
}

}  // namespace
