// Byte-exact fixtures: what the engine writes equals, byte for byte, files assembled here from the
// formats (record lengths and headers with the magic, property records, index header and entries).
#include <gtest/gtest.h>

#include <string>

#include "foundation/db/db_testutil.h"

using namespace dbtest;

namespace {

const std::string kName = "kd_db_fixture.db";

// The data of a property record this engine creates: the header text, 0x01 0x01 and the NUL.
std::string PropertyData() {
  return std::string(g_DatabaseHeaderText) + "\x01\x01" + std::string(1, '\0');
}

// The expected file: two property records, a location in chain 1 with a child in its own chain.
Bytes ExpectedDatabase() {
  return Join({Record(0, 1, 0, 0, PropertyData()), Record(0, 2, 1, 0, PropertyData()),
               Record(1, 3, 2, 1, std::string("Plant\0", 6)), Record(3, 4, 3, 2, std::string("Pump\0", 5))});
}

// The expected index of that file: header and one entry per record in file order.
Bytes ExpectedIndex() {
  const int32_t p = 46 + 143;  // a property record: 46 + 140 + 2 + 1 = 189 bytes
  return Join({IndexHeader(), IndexEntry(0, 0, 0, 0, 1, 0, 0, p), IndexEntry(1, 0, 0, p, 2, 0, 0, p),
               IndexEntry(2, 1, 1, 2 * p, 3, 0, 0, 52), IndexEntry(3, 3, 2, 2 * p + 52, 4, 0, 0, 51)});
}

class DbFixture : public ::testing::Test {
 protected:
  kdtest::CWorkDirTemp m_workDir;  // every test in a fresh working directory
};

// Builds the small database through the engine.
void BuildSmall(CIndexedDb& db) {
  ASSERT_EQ(db.DatabaseCreate(), 1);
  CRecord source;
  RecordSet(source, 0, 0, 0, 1, std::string("Plant\0", 6));
  ASSERT_EQ(db.ChainAppend(1, &source), 1);
  const int32_t plantChain = db.location.ownChainId;
  RecordSet(source, 0, 0, 0, 2, std::string("Pump\0", 5));
  ASSERT_EQ(db.ChainAppend(plantChain, &source), 1);
}

TEST_F(DbFixture, PropertyRecordIs189Bytes) {
  EXPECT_EQ(strlen(g_DatabaseHeaderText), 140u);
  EXPECT_EQ(Record(0, 1, 0, 0, PropertyData()).size(), 189u);
  EXPECT_EQ(strlen(g_IndexHeaderText), 63u);
  EXPECT_EQ(std::string(g_IndexHeaderText).rfind("Database Index File, Version 1.1, ", 0), 0u);
}

TEST_F(DbFixture, CreatedDatabaseAndIndexEqualTheFormats) {
  CIndexedDb db(kName);
  BuildSmall(db);
  // A new database is held in memory like an opened one, and so is its index.
  ASSERT_EQ(db.IndexIsOpen(), 1);
  CBuffer* image = static_cast<CFileIndex&>(db).MemoryImageGet();
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(Bytes(image->data, image->data + image->used), ExpectedIndex());
  // Held in memory, the index has no file on disk, neither while open nor after the close.
  EXPECT_FALSE(FileThere(kName + "i"));
  EXPECT_EQ(db.DatabaseClose(), 1);
  EXPECT_EQ(FileRead(kName), ExpectedDatabase());
  EXPECT_FALSE(FileThere(kName + "i"));
}

TEST_F(DbFixture, ReopenedIndexInMemoryEqualsTheFormat) {
  FileWrite(kName, ExpectedDatabase());
  CIndexedDb db(kName);
  ASSERT_EQ(db.DatabaseOpen(), 1);
  ASSERT_EQ(db.IndexIsOpen(), 1);
  CBuffer* image = static_cast<CFileIndex&>(db).MemoryImageGet();
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(Bytes(image->data, image->data + image->used), ExpectedIndex());
  EXPECT_EQ(db.DatabaseClose(), 1);
  // Nothing changed: the file is as it was.
  EXPECT_EQ(FileRead(kName), ExpectedDatabase());
}

TEST_F(DbFixture, UpdateRemoveAndInsertKeepFileAndIndexEqualToTheFormats) {
  FileWrite(kName, ExpectedDatabase());
  CIndexedDb db(kName);
  ASSERT_EQ(db.DatabaseOpen(), 1);
  // Grow record 2 by three bytes, insert a record before record 3 and remove record 1.
  RecordSet(db, 1, 3, 2, 1, std::string("Plant A\0\0", 9));
  ASSERT_EQ(db.RecordUpdate(2), 55);
  RecordSet(db, 3, 9, 7, 2, std::string("Fan\0", 4));
  ASSERT_EQ(db.RecordInsert(3), 50);
  ASSERT_EQ(db.RecordRemove(1), 189);
  const Bytes expected =
      Join({Record(0, 1, 0, 0, PropertyData()), Record(1, 3, 2, 1, std::string("Plant A\0\0", 9)),
            Record(3, 9, 7, 2, std::string("Fan\0", 4)), Record(3, 4, 3, 2, std::string("Pump\0", 5))});
  const Bytes index =
      Join({IndexHeader(), IndexEntry(0, 0, 0, 0, 1, 0, 0, 189), IndexEntry(2, 1, 1, 189, 3, 0, 0, 55),
            IndexEntry(7, 3, 2, 244, 9, 0, 0, 50), IndexEntry(3, 3, 2, 294, 4, 0, 0, 51)});
  CBuffer* dbImage = db.databaseFile.MemoryImageGet();
  ASSERT_NE(dbImage, nullptr);
  EXPECT_EQ(Bytes(dbImage->data, dbImage->data + dbImage->used), expected);
  CBuffer* image = static_cast<CFileIndex&>(db).MemoryImageGet();
  EXPECT_EQ(Bytes(image->data, image->data + image->used), index);
  EXPECT_EQ(db.DatabaseClose(), 1);
  EXPECT_EQ(FileRead(kName), expected);
}

TEST_F(DbFixture, RecordWithoutDataIs46BytesWithLengthField4) {
  CPlainDb db(kName);
  ASSERT_EQ(db.DatabaseCreate(1), 1);
  RecordSet(db, 1, 5, 9, 3, "");
  ASSERT_EQ(db.RecordAppend(), 46);
  EXPECT_EQ(db.DatabaseClose(), 1);
  structHeader h;
  h.chain = 1;
  h.own = 5;
  h.id = 9;
  h.kind = 3;
  EXPECT_EQ(FileRead(kName), Join({Record(0, 1, 0, 0, PropertyData()), Record(h, Bytes())}));
}

}  // namespace
