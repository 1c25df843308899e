/*
 * Checks the flag rule and the location captions on plain values first, then whole items built
 * from records of a real database in a temporary folder. The fixture adds a small hierarchy and
 * keeps the record ids; Build moves the database to one of them and lets TreeItemBuild fill an
 * item. The picture table holds 100 plus the row number, so an expected image tells at once which
 * row was chosen.
 */
#include "screens/base/treecaption.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "tests/workdir.h"

namespace {

using LocationStruct = CRVXDbMea::LocationStruct;
using PointStruct = CRVXDbMea::PointStruct;

TEST(TreeFlagRule, StatePictureFromAlarmAndWarning) {
  struct Case {
    int32_t alarm, warning;
    int32_t location, type;
  };
  // Each pair is tried as a location and as a measurement type; only (1,1) gives the two different
  // pictures.
  const Case cases[] = {
      {0, 0, eTreePicFlagGreen, eTreePicFlagGreen},
      {0, 2, eTreePicFlagYellow, eTreePicFlagYellow},
      {-1, 3, eTreePicFlagYellow, eTreePicFlagYellow},
      {1, 0, eTreePicFlagRed, eTreePicFlagRed},
      {4, -1, eTreePicFlagRed, eTreePicFlagRed},
      {1, 1, eTreePicFlagRedYellow, eTreePicFlagRed},
      {-1, -1, eTreePicNoFlag, eTreePicNoFlag},
      {-1, 0, eTreePicFlagYellow, eTreePicFlagYellow},  // not both negative: a <= 0 and not both 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.alarm << "," << c.warning);
    // The third counter is set to 7 to show that it has no part in the flag.
    const int32_t counters[3] = {c.alarm, c.warning, 7};
    EXPECT_EQ(TreeFlagPicture(counters, 1), c.location);
    EXPECT_EQ(TreeFlagPicture(counters, 0), c.type);
  }
  EXPECT_EQ(TreeFlagPicture(nullptr, 1), eTreePicNoFlag);
  EXPECT_STREQ(g_TreePictureNames[eTreePicFlagRedYellow], "FlagRedYellow");
  EXPECT_EQ(g_TreePictureNames[eTreePicNoFlag], nullptr);
}

TEST(TreeCaption, LocationsWithSignatureCountersAndTheSixteenCharacterCut) {
  struct Case {
    const char* name;
    const char* signature;
    int32_t level;
    uint32_t display;
    const char* caption;
  };
  // The name has 20 characters and "Twenty character" has 16, so a machine or point loses the last
  // four while a group keeps them. The signature follows the cut name and is not counted in the
  // 16.
  const Case cases[] = {
      {"Twenty characters!!!", "", eLevelMachine, eTreeNoCounters, "Twenty character"},
      {"Twenty characters!!!", "", eLevelPoint, eTreeNoCounters, "Twenty character"},
      {"Twenty characters!!!", "", eLevelGroup, eTreeNoCounters, "Twenty characters!!!"},
      {"Pump", "S-17", eLevelMachine, eTreeNoCounters, "Pump:S-17"},
      {"Pump", "   ", eLevelMachine, eTreeNoCounters, "Pump"},
      {"Pump", "S-17", eLevelMachine, 0, "Pump:S-17 (1,2,30)"},
      {"Twenty characters!!!", "x", eLevelPoint, eTreeRoute, "Twenty character:x (1,2,30)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    LocationStruct l;
    l.name.TextSet(c.name);
    l.signature.TextSet(c.signature);
    l.level = c.level;
    // Three different counters, so that a swapped order would show in the caption.
    l.relations[0] = 1;
    l.relations[1] = 2;
    l.relations[2] = 30;
    CStr text(kTreeItemTextSize);
    EXPECT_STREQ(TreeLocationCaption(l, c.display, text), c.caption);
    EXPECT_STREQ(l.name.text, c.name);  // the record keeps the whole name
  }
}

// A database in a temporary folder with a group, a machine of 20 characters, a point and two
// measurement types whose counters the tests set.
class TreeItemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GT(db.DatabaseOpenCheck(), 0);
    // Reading the property record makes it the current one, which is where the root's chain and
    // record id come from.
    ASSERT_TRUE(db.PropertyRead(0));
    root = db.location.ownChainId;
    rootId = db.location.recordId;
    // Each record is appended to the chain its parent owns, so the order of these calls builds the
    // hierarchy from the top down.
    group = LocationAdd(root, "Hall", eLevelGroup, {0, 2, 9});
    machine = LocationAdd(group.own, "Twenty characters!!!", eLevelMachine, {1, 1, 4});
    point = LocationAdd(machine.own, "Bearing", eLevelPoint, {-1, -1, 0});
    // The same alarm and warning counters as the machine, to show red for a type where a location
    // gets red and yellow.
    velocity = PointAdd(point.own, 1, 1, {1, 1, 3});
  }
  struct structAdded {
    int32_t id = 0, own = 0;
  };
  // Writes the location into the current record, then appends that record to the chain. The ids
  // are taken from the current record after the append.
  structAdded LocationAdd(int32_t chain, const char* name, int32_t level, std::array<int32_t, 3> counters) {
    LocationStruct l;
    l.name.TextSet(name);
    l.level = level;
    for (int32_t i = 0; i < 3; ++i) l.relations[i] = counters[static_cast<size_t>(i)];
    db.location.Clear();
    EXPECT_GT(db.LocationWrite(l), 0);
    EXPECT_GT(db.LocationAppend(chain), 0);
    return {db.location.recordId, db.location.ownChainId};
  }
  structAdded PointAdd(int32_t chain, uint16_t code, uint8_t filter, std::array<int32_t, 3> counters) {
    PointStruct p;
    p.typeCode = code;
    p.TypeParamsDefault();
    p.TypeParamsGet()[0] = filter;
    for (int32_t i = 0; i < 3; ++i) p.relations[i] = counters[static_cast<size_t>(i)];
    // The current record still holds what was added before, so it is cleared before the new one is
    // written.
    db.location.Clear();
    EXPECT_GT(db.PointWrite(p), 0);
    EXPECT_GT(db.PointAppend(chain), 0);
    return {db.location.recordId, db.location.ownChainId};
  }
  // The item of the record with that id, as a tree with the display flags shows it.
  void Build(int32_t id, uint32_t display, CTreeItem& item, const CRVXMain::structCopyBuffer* copy = nullptr,
             uint16_t tree = eTreeMeasurements) {
    // TreeItemBuild works on the current record, so the database has to be moved there first. A
    // failed assertion here ends Build only, not the test that called it.
    ASSERT_GT(db.RecordReadFound(id, eSelectRecordId), 0);
    const structNodeKey key{0, tree, id};
    ASSERT_EQ(TreeItemBuild(item, db, key, display, pictures, copy, locationBuffer, pointBuffer), eItemBuilt);
  }

  kdtest::CWorkDirTemp dir;
  // Declared after the folder, so it is destroyed before the folder is.
  CRVXDbMea db{"Tree.db"};
  int32_t root = 0, rootId = 0;
  structAdded group, machine, point, velocity;
  // Image indexes as a tree would have them: row r holds 100 + r (none for the rows without picture).
  const int32_t pictures[eTreePicCount] = {-1, 101, 102, 103, 104, 105, -1, 107, 108, 109, 110, -1, 112};
  LocationStruct locationBuffer;
  PointStruct pointBuffer;
};

TEST_F(TreeItemTest, CaptionsPicturesAndFlagsByKind) {
  struct Case {
    const char* what;
    int32_t id;
    uint32_t display;
    const char* caption;
    uint32_t flags;
    int32_t image, state;
  };
  // Flags 3 are children and bold, 1 is children alone. The group's counters (0,2) lead to row 9
  // and image 109, the machine's (1,1) to 110, the type's (1,1) to 108; the point's (-1,-1) pick a
  // row without picture, hence -1.
  const Case cases[] = {
      {"database", rootId, 0, "Tree.db", 3, 101, -1},
      {"group", group.id, 0, "Hall (0,2,9)", 1, 102, 109},
      {"group, measurement tree", group.id, kTreeDisplayMeasurements, "Hall", 1, 102, 109},
      {"machine", machine.id, 0, "Twenty character (1,1,4)", 1, 104, 110},
      {"point without counters", point.id, 0, "Bearing (-1,-1,0)", 1, 105, -1},
      {"type", velocity.id, 0, "Velocity 10Hz - 1kHz (1,1,3)", 0, 103, 108},
      {"type, route tree", velocity.id, kTreeDisplayRoutes, "Velocity 10Hz - 1kHz", 0, 103, 108},
      {"type, no flags", velocity.id, eTreeNoFlags | eTreeNoCounters, "Velocity 10Hz - 1kHz", 0, 103, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CTreeItem item;
    Build(c.id, c.display, item);
    EXPECT_STREQ(item.text.text, c.caption);
    EXPECT_EQ(item.flags, c.flags);
    EXPECT_EQ(item.image, c.image);
    EXPECT_EQ(item.selectedImage, c.image);
    EXPECT_EQ(item.stateImage, c.state);
    EXPECT_EQ(item.overlayImage, -1);
  }
}

TEST_F(TreeItemTest, DatabaseTitleOwnNameAndCopyMark) {
  // A title behind the separator of the current property text names the database.
  db.HeaderTextSet("Header").TextAppend("Boiler house");
  // The title is set in memory only; Build reads the record again, so it has to be written first.
  ASSERT_TRUE(db.PropertyWrite(0));
  CTreeItem item;
  Build(rootId, 0, item);
  EXPECT_STREQ(item.text.text, "Boiler house");

  // A measurement type's own name before its type name.
  PointStruct p;
  // The stored type is read whole and written back with the name changed, so its code and
  // parameters stay.
  ASSERT_GT(db.PointGet(velocity.id, p), 0);
  p.name.TextSet("Axial");
  ASSERT_GT(db.PointUpdate(velocity.id, p), 0);
  Build(velocity.id, eTreeTypeOwnName | eTreeNoCounters, item);
  EXPECT_STREQ(item.text.text, "Axial Velocity 10Hz - 1kHz");

  // The copy mark only on the item whose whole key the buffer holds.
  CRVXMain::structCopyBuffer copy;
  copy.key = {0, eTreeMeasurements, machine.id};
  copy.filled = 1;
  Build(machine.id, 0, item, &copy);
  EXPECT_EQ(item.overlayImage, 112);
  // The same record id under the route tree is a different key, so the mark goes away.
  Build(machine.id, 0, item, &copy, eTreeRoutes);
  EXPECT_EQ(item.overlayImage, -1);
  Build(group.id, 0, item, &copy);
  EXPECT_EQ(item.overlayImage, -1);
  // The key still matches the machine; only the filled mark is taken back.
  copy.filled = 0;
  Build(machine.id, 0, item, &copy);
  EXPECT_EQ(item.overlayImage, -1);
}

TEST_F(TreeItemTest, AnItemCopiedShortStillTakesTheWholeCaption) {
  CTreeItem shortItem;
  // A one-character text gives the copy a buffer too short for "Hall (0,2,9)", which would be cut
  // if TreeItemBuild did not enlarge it.
  shortItem.text.TextSet("x");
  CTreeItem item;
  ASSERT_EQ(CTreeItem::Copy(item, shortItem), 1);
  Build(group.id, 0, item);
  EXPECT_STREQ(item.text.text, "Hall (0,2,9)");
}

TEST_F(TreeItemTest, AMeasurementRecordLeavesTheItemAsItWas) {
  CRVXDbMea::MeasurementStruct m;
  m.raw.BufferReset(4, 0);
  db.location.Clear();
  ASSERT_GT(db.MeasurementWrite(m), 0);
  ASSERT_GT(db.MeasurementAppend(velocity.own), 0);
  const int32_t id = db.location.recordId;
  CTreeItem item;
  item.text.TextSet("before");
  // Build cannot be used here, as it asserts eItemBuilt. A measurement is neither database,
  // location nor type, so the default branch is taken.
  ASSERT_GT(db.RecordReadFound(id, eSelectRecordId), 0);
  EXPECT_EQ(TreeItemBuild(item, db, {0, 0, id}, 0, pictures, nullptr, locationBuffer, pointBuffer),
            eItemUnchanged);
  EXPECT_STREQ(item.text.text, "before");
}

}  // namespace
