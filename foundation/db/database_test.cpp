// The database file: creation, opening with the property table, properties, closing and paths.
#include "foundation/db/database.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/db/db_testutil.h"
#include "tests/fault_fileos.h"

using namespace dbtest;

namespace {

const std::string kName = "kd_db_database.db";

std::string Prop() {
  return std::string(g_DatabaseHeaderText) + "\x01\x01" + std::string(1, '\0');
}

class DatabaseTest : public ::testing::Test {
 protected:
  kdtest::CWorkDirTemp m_workDir;  // every test in a fresh working directory
};

TEST_F(DatabaseTest, MissingFileWithCreateGetsItsPropertyRecords) {
  CPlainDb db(kName);
  EXPECT_EQ(db.DatabaseOpen(3, 0), 0);  // without the create flag nothing is made
  EXPECT_FALSE(FileThere(kName));
  ASSERT_EQ(db.DatabaseOpen(3, 1), 1);
  EXPECT_EQ(db.file->MemoryImageIs(), 0);  // left open as a stream
  ASSERT_EQ(db.PropertyCount(), 3);
  for (int32_t i = 0; i < 3; ++i) {
    const CRecordLocation* p = db.PropertyRead(i);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->recordId, i);
    EXPECT_EQ(p->ownChainId, i + 1);
    EXPECT_EQ(p->chainId, 0);
    EXPECT_STREQ(db.PropertyValueGet(), "");
  }
  EXPECT_EQ(db.DatabaseClose(), 1);
  EXPECT_EQ(FileRead(kName),
            Join({Record(0, 1, 0, 0, Prop()), Record(0, 2, 1, 0, Prop()), Record(0, 3, 2, 0, Prop())}));
}

TEST_F(DatabaseTest, EmptyFileIsCreatedButAFileWithDataNever) {
  FileWrite(kName, Bytes());
  CPlainDb db(kName);
  EXPECT_EQ(db.DatabaseOpen(0, 0), 0);
  ASSERT_EQ(db.DatabaseOpen(0, 1), 1);
  EXPECT_GT(db.DatabaseClose(), 0);
  EXPECT_EQ(FileRead(kName).size(), 189u);
  // A file with data whose first record is damaged: the open fails and nothing is appended.
  Bytes damaged = Join({Record(0, 1, 0, 0, Prop())});
  damaged[30] ^= 1;
  FileWrite(kName, damaged);
  EXPECT_EQ(db.DatabaseOpen(0, 1), 0);
  EXPECT_EQ(db.DatabaseOpen(2, 1), 0);
  EXPECT_EQ(db.DatabaseCreate(1), 0);
  EXPECT_EQ(FileRead(kName), damaged);
  EXPECT_EQ(db.file, nullptr);
}

TEST_F(DatabaseTest, FileThatCannotBeReadIntoMemoryIsNotCreatedOver) {
  const Bytes base = Join({Record(0, 1, 0, 0, Prop()), Record(1, 2, 1, 1, "tree")});
  FileWrite(kName, base);
  CPlainDb db(kName);
  {
    CFileOSFault fault;
    fault.Arm(CFileOSFault::eFaultAlloc, 1);  // the memory image
    EXPECT_EQ(db.DatabaseOpen(0, 1), 0);
    EXPECT_EQ(fault.FiredIs(), 1);
  }
  EXPECT_EQ(FileRead(kName), base);
  ASSERT_EQ(db.DatabaseOpen(0, 1), 1);
  EXPECT_GT(db.DatabaseClose(), 0);
  EXPECT_EQ(FileRead(kName), base);
}

TEST_F(DatabaseTest, OpenFillsOrTakesThePropertyTable) {
  FileWrite(kName, Join({Record(0, 1, 0, 0, "first\x01\x01one"), Record(0, 2, 1, 0, "second"),
                         Record(1, 3, 2, 1, "tree")}));
  CPlainDb db(kName);
  ASSERT_EQ(db.DatabaseOpen(-1, 0), 1);
  EXPECT_EQ(db.PropertyCount(), 2);  // every record of chain 0
  ASSERT_NE(db.PropertyRead(0), nullptr);
  EXPECT_STREQ(db.PropertyValueGet(), "one");
  ASSERT_NE(db.PropertyRead(1), nullptr);
  EXPECT_STREQ(db.PropertyValueGet(), kName.c_str());  // no separator: the file name
  EXPECT_EQ(db.PropertyRead(2), nullptr);
  EXPECT_EQ(db.PropertyRead(-1), nullptr);
  // Five properties: three are appended, with fresh ids above every id.
  ASSERT_EQ(db.DatabaseOpen(5, 0), 1);
  EXPECT_EQ(db.PropertyCount(), 5);
  const CRecordLocation* p = db.PropertyRead(4);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->recordId, 5);
  EXPECT_EQ(p->ownChainId, 6);
  EXPECT_EQ(db.ChainCount(0), 5);
  // Writing a property: in place; the value is what follows the separator.
  db.HeaderTextSet("Title");
  EXPECT_STREQ(db.propertyText.text, "Title\x01\x01");
  db.propertyText.TextAppend("Plant A");
  ASSERT_NE(db.PropertyWrite(1), nullptr);
  ASSERT_NE(db.PropertyRead(1), nullptr);
  EXPECT_STREQ(db.PropertyValueGet(), "Plant A");
  EXPECT_EQ(db.PropertyWrite(7), nullptr);
  EXPECT_EQ(db.DatabaseClose(), 1);
  // n = 0 needs a first record in chain 0.
  FileWrite(kName, Join({Record(4, 1, 0, 0, "not a header")}));
  EXPECT_EQ(db.DatabaseOpen(0, 0), 0);
  EXPECT_EQ(db.file, nullptr);
}

TEST_F(DatabaseTest, CloseReportsAFailedWriteBack) {
  const Bytes base = Join({Record(0, 1, 0, 0, Prop())});
  FileWrite(kName, base);
  CPlainDb db(kName);
  ASSERT_EQ(db.DatabaseOpen(0, 0), 1);
  RecordSet(db, 1, 2, 1, 1, "lost");
  ASSERT_GT(db.RecordAppend(), 0);
  {
    CFileOSFault fault;
    fault.Arm(CFileOSFault::eFaultReplace, 1);
    EXPECT_LT(db.DatabaseClose(), 0);
  }
  EXPECT_EQ(FileRead(kName), base);  // the old content, whole
  EXPECT_EQ(db.DatabaseClose(), 0);  // not open any more
}

TEST(DatabaseNames, KindNamesAndPaths) {
  kdtest::CWorkDirTemp workDir;
  CPlainDb db("kd_db_names.db");
  EXPECT_STREQ(db.ChainNameGet(0), "DatabaseChain");
  EXPECT_STREQ(db.ChainNameGet(3), "LibraryUnknownChain");
  EXPECT_STREQ(db.RecordNameGet(0), "LibraryFirstFreeRecord");
  EXPECT_STREQ(db.RecordNameGet(1), "LibraryUnknownRecord");
  EXPECT_STREQ(db.DataNameGet(0), "DatabaseData");
  EXPECT_STREQ(db.DataNameGet(2), "LibraryUnknownData");
  CStr path(64);
  path.TextCopy("points", -1);
  EXPECT_STREQ(CDatabaseFile::PathBuild(path, "Db1", "Database"), "db://Db1/points");
  CStr blank(64);
  EXPECT_STREQ(CDatabaseFile::PathBuild(blank, "  ", "Database"), "db://Database");
  CStr tight(14);  // "db://" does not fit behind "Db1/points" any more
  tight.TextCopy("points", -1);
  EXPECT_STREQ(CDatabaseFile::PathBuild(tight, "Db1", "Database"), "Db1/points");
  CStr none;
  EXPECT_STREQ(CDatabaseFile::PathBuild(none, "Db1", "x"), "");
}

}  // namespace
