// The pure parts of the measurements pane, its property tables and its comment stores.
#include "screens/measurements/measurements.h"

#include <gtest/gtest.h>

#include <string>

#include "domain/database/measdb.h"
#include "screens/editors/commentedit.h"
#include "screens/measurements/properties.h"
#include "tests/workdir.h"

namespace {

// One case for each branch: zero, a positive result (3 stands for any) and a negative one, whose
// number must appear in the text with its sign.
TEST(MeasurementsPane, MessageTexts) {
  struct Case {
    int32_t load;
    const char* text;
  } cases[] = {
      {0, "\n\n\n\n\n\nNo measurements!"},
      {3, "\n\n\n\n\n\nNo measurements from defined date!"},
      {-3, "\n\n\n\n\n\nMeasurement read error!\n\nError # -3."},
  };
  for (const Case& c : cases) {
    CStr text;
    EXPECT_STREQ(NodeMessageText(c.load, text), c.text) << c.load;
  }
}

// A name of blanks only counts as no name, just like null. The percent sign in the last case would
// spoil the title if the name were ever used as a format.
TEST(MeasurementsPane, Titles) {
  struct Case {
    const char* text;
    const char* name;
    const char* title;
  } cases[] = {
      {"Measurements", "Plant A", "Measurements : \"Plant A\""},
      {"Measurements", "   ", "Measurements"},
      {"Measurements", nullptr, "Measurements"},
      {"Database", "100% sure", "Database : \"100% sure\""},
  };
  for (const Case& c : cases) {
    CStr title;
    EXPECT_STREQ(NodeTitleText(c.text, c.name, title), c.title);
  }
}

TEST(PropertyTables, LocationValuesAndDatabaseColumns) {
  CRVXDbMea::LocationStruct l;
  l.name.TextSet("50% line");
  l.signature.TextSet("S-1");
  l.relations[0] = 2;
  l.relations[1] = 3;
  l.relations[2] = 10071;
  // Rows 2 to 4 show relations 0 to 2 as plain numbers; row 5 lies past the last one and must give
  // an empty text, not null.
  const char* want[] = {"50% line", "S-1", "2", "3", "10071", ""};
  for (int32_t row = 0; row < 6; ++row) {
    CStr text;
    EXPECT_STREQ(LocationPropertyText(l, row, text), want[row]) << row;
  }
  const structAxis axis{1000, 96};
  // 25 mm at 96 dpi: 94 pixels; the rest of 400 pixels is column 1.
  EXPECT_EQ(DatabasePropertyColumnSize(0, eUnitPixel, axis, 400), 94);
  // Column 1 gets what column 0 leaves: 25 / 25.4 * 96 is 94.49, cut to 94, and 400 - 94 = 306.
  EXPECT_EQ(DatabasePropertyColumnSize(1, eUnitPixel, axis, 400), 306);
  // In tenths of a millimetre the 25 mm are 250, whatever the resolution.
  EXPECT_EQ(DatabasePropertyColumnSize(0, eUnitTenthMm, axis, 400), 250);
  // Column 0 alone needs 94 of the 50 pixels; the rest of -44 must be held at 0.
  EXPECT_EQ(DatabasePropertyColumnSize(1, eUnitPixel, axis, 50), 0);
  // An axis whose second number is 0 must give a width of 0 and not a division by zero.
  EXPECT_EQ(DatabasePropertyColumnSize(0, eUnitPixel, structAxis{1000, 0}, 400), 0);
}

// The location table's rows: the values of its location, the signature row hidden, nothing edited; the
// database table's file name a row a left click commits, which takes nothing without a database.
TEST(PropertyTables, TheRowsOfTheLocationAndTheDatabaseTables) {
  CUILocationProperties location(nullptr);
  location.location.name.TextSet("Plant C");
  location.location.signature.TextSet("S-9");
  location.location.relations[0] = 1;
  location.location.relations[1] = 0;
  location.location.relations[2] = 7;
  ASSERT_EQ(location.rows.RowCount(), 5);
  const char* values[] = {"Plant C", "S-9", "1", "0", "7"};
  for (int32_t row = 0; row < 5; ++row) {
    CStr text;
    EXPECT_STREQ(location.rows.ValueRead(row, text), values[row]) << row;
    // Hiding the signature is a matter of the row's state only: its value was still read as "S-9"
    // above.
    EXPECT_EQ(location.rows.StateGet(row), row == 1 ? uint32_t{eRowHidden} : 0u) << row;
    EXPECT_EQ(location.rows.RowEditable(row), 0) << row;
    EXPECT_EQ(location.rows.RowClicks(row, 2), 0) << row;
  }

  // Made without an application, so there is no database to ask: the file name reads as empty and
  // the commit below must do nothing.
  CUIDatabaseProperties database(nullptr, nullptr);
  ASSERT_EQ(database.rows.RowCount(), 2);
  EXPECT_EQ(database.rows.RowEditable(0), 0);
  EXPECT_EQ(database.rows.RowClicks(0, 2), 0);
  EXPECT_EQ(database.rows.RowClicks(1, 2), 1);
  // The row takes event 2, the left click, but not every event: 5 is refused.
  EXPECT_EQ(database.rows.RowClicks(1, 5), 0);
  CStr text;
  EXPECT_STREQ(database.rows.ValueRead(1, text), "");
  structRowValue click;
  click.event = 2;
  EXPECT_EQ(database.rows.Commit(1, click, nullptr), eRowNothing);
}

// A comment store reads the record as it is now: what was written after the editor was bound stays.
TEST(CommentStores, OnlyTheCommentChangesAndFailuresAreTold) {
  kdtest::CWorkDirTemp dir;
  CRVXDbMea db("comments.db");
  ASSERT_GT(db.DatabaseOpenCheck(), 0);
  ASSERT_NE(db.PropertyRead(0), nullptr);
  // Kept in a variable because db.location is shared by all calls on the database and is
  // overwritten by the writes that follow. This is the chain the location is appended to.
  const int32_t top = db.location.ownChainId;
  CRVXDbMea::LocationStruct l;
  l.name.TextSet("Point");
  l.level = eLevelPoint;
  // Cleared before each new record, so that nothing of the record handled before is carried over.
  // After the append it holds the new record's id and its own chain, which are copied out before
  // the next Clear.
  db.location.Clear();
  ASSERT_GT(db.LocationWrite(l), 0);
  ASSERT_GT(db.LocationAppend(top), 0);
  const int32_t point = db.location.recordId;
  const int32_t pointChain = db.location.ownChainId;
  CRVXDbMea::PointStruct p;
  p.typeCode = 1;
  p.TypeParamsDefault();
  db.location.Clear();
  ASSERT_GT(db.PointWrite(p), 0);
  ASSERT_GT(db.PointAppend(pointChain), 0);
  const int32_t type = db.location.recordId;
  const int32_t typeChain = db.location.ownChainId;
  CRVXDbMea::MeasurementStruct m;
  m.deviceType = 4;
  m.deviceKind = 'A';
  m.date.year = 2024;
  m.comment.TextSet("as measured");
  ASSERT_NE(m.raw.BufferReset(5, 5), nullptr);
  // The bytes A0 to A4 all differ, so a lost, moved or zeroed byte shows in the comparison at the
  // end.
  for (int32_t k = 0; k < 5; ++k) m.raw.data[k] = static_cast<uint8_t>(0xA0 + k);
  db.location.Clear();
  ASSERT_GT(db.MeasurementWrite(m), 0);
  ASSERT_GT(db.MeasurementAppend(typeChain), 0);
  const int32_t measurement = db.location.recordId;
  const uint16_t measurementBits = db.location.appBits;

  // Counters written after the editor read the record (a transfer) stay.
  CRVXDbMea::LocationStruct now;
  ASSERT_GT(db.LocationGet(point, now), 0);
  // Written straight to the database, past any copy an editor might hold. The 17 survives the
  // comment store only if the store reads the record afresh before writing it back.
  now.relations[2] = 17;
  ASSERT_GT(db.LocationUpdate(point, now), 0);
  EXPECT_EQ(LocationCommentStore(&db, point, "line 1\nline 2"), eCommentStored);
  ASSERT_GT(db.LocationGet(point, now), 0);
  EXPECT_STREQ(now.comment.text, "line 1\nline 2");
  EXPECT_EQ(now.relations[2], 17);
  EXPECT_EQ(PointCommentStore(&db, type, "type"), eCommentStored);
  CRVXDbMea::PointStruct storedType;
  ASSERT_GT(db.PointGet(type, storedType), 0);
  EXPECT_STREQ(storedType.comment.text, "type");

  // A measurement keeps its header, its raw bytes and its record's bits.
  EXPECT_EQ(MeasurementCommentStore(&db, measurement, "cleaned\nthen measured"), eCommentStored);
  CRVXDbMea::MeasurementStruct storedMea;
  ASSERT_GT(db.MeasurementGet(measurement, storedMea), 0);
  EXPECT_STREQ(storedMea.comment.text, "cleaned\nthen measured");
  // Reads the bits of the record MeasurementGet has just fetched, so this check must stand before
  // any other call that moves db.location.
  EXPECT_EQ(db.location.appBits, measurementBits);
  EXPECT_EQ(storedMea.deviceType, 4);
  EXPECT_EQ(storedMea.deviceKind, 'A');
  EXPECT_EQ(storedMea.date.year, 2024);
  ASSERT_EQ(storedMea.raw.used, 5);
  for (int32_t k = 0; k < 5; ++k) EXPECT_EQ(storedMea.raw.data[k], 0xA0 + k) << k;

  // The id exists but belongs to a measurement type, so a store for another kind must refuse it
  // instead of writing over the record.
  EXPECT_EQ(LocationCommentStore(&db, type, "x"), eCommentNoRecord);  // another kind
  EXPECT_EQ(MeasurementCommentStore(&db, type, "x"), eCommentNoRecord);
  // No record with this id was written here; an unknown id gets the same answer as one of the
  // wrong kind.
  EXPECT_EQ(PointCommentStore(&db, 9999, "x"), eCommentNoRecord);
  EXPECT_EQ(LocationCommentStore(nullptr, point, "x"), eCommentNoDatabase);
  ASSERT_GT(db.DatabaseClose(), 0);
  // A closed database is told apart from a missing record, although the object itself is still
  // there: the answer is the same as for a null pointer.
  EXPECT_EQ(LocationCommentStore(&db, point, "x"), eCommentNoDatabase);
  for (int32_t r : {eCommentNoDatabase, eCommentNoRecord, eCommentWriteFailed})
    EXPECT_NE(CommentStoreMessage(r), nullptr);
  // Success has no message, so a caller can take a null text as the sign that there is nothing to
  // tell.
  EXPECT_EQ(CommentStoreMessage(eCommentStored), nullptr);
}

}  // namespace
