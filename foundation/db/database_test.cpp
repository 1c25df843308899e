// The database file: creation, opening with the property table, properties, closing and paths.
#include "foundation/db/database.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/db/db_testutil.h"
#include "foundation/db/dbindex.h"
#include "tests/fault_fileos.h"
#ifndef _WIN32
#include "tests/memory_fileos.h"
#endif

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
    fault.MapRefuse(true);                    // read, not mapped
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

// The image of a file the open mapped: edits and saves that change bytes in place, cut the file, let
// it grow or replace it whole, and saves that fail on the way. Each case edits an open database of
// records (large enough to be saved in place and held in blocks), saves, checks whether any byte still
// lies in the view of the file, reads every record back through the open database and then from the
// file, against the records the case left in its own list.
struct structMappedCase {
  const char* name;
  // The edit (and the save) of the open database; the list follows each change. false: a step failed.
  std::function<bool(CIndexedDb&, std::vector<std::string>&, CFileOSFault&)> edit;
  int32_t viewAfter;  // ImageViewIs after the edit
};

std::string MappedData(int32_t i, size_t n) {
  std::string text(n, ' ');
  for (size_t k = 0; k < n; ++k) text[k] = static_cast<char>('a' + (static_cast<size_t>(i) + k) % 26);
  return text;
}

Bytes MappedFile(const std::vector<std::string>& data) {
  Bytes file = Join({Record(0, 1, 0, 0, Prop())});
  for (size_t i = 0; i < data.size(); ++i) {
    if (data[i].empty()) continue;  // removed
    const int32_t id = static_cast<int32_t>(i) + 2;
    const Bytes r = Record(1, 1000 + id, id, 1, data[i]);
    file.insert(file.end(), r.begin(), r.end());
  }
  return file;
}

bool MappedUpdate(CIndexedDb& db, std::vector<std::string>& data, int32_t i, const std::string& text) {
  const int32_t id = i + 2;
  RecordSet(db, 1, 1000 + id, id, 1, text);
  if (db.RecordUpdate(id) < 1) return false;
  data[static_cast<size_t>(i)] = text;
  return true;
}

const structMappedCase kMappedCases[] = {
    {"one record changed in place: the rest stays in the view",
     [](CIndexedDb& db, std::vector<std::string>& data, CFileOSFault&) {
       return MappedUpdate(db, data, 150, MappedData(7, 500)) &&
              db.databaseFile.MemoryImageFlush() == eWriteBackDone;
     },
     1},
    {"the last record shorter: the file is cut, the view ended first",
     [](CIndexedDb& db, std::vector<std::string>& data, CFileOSFault&) {
       return MappedUpdate(db, data, 299, MappedData(8, 100)) &&
              db.databaseFile.MemoryImageFlush() == eWriteBackDone;
     },
     0},
    {"a record appended: the file grows, the view ended first",
     [](CIndexedDb& db, std::vector<std::string>& data, CFileOSFault&) {
       RecordSet(db, 1, 1000 + 302, 302, 1, MappedData(9, 700));
       if (db.RecordAppend() < 1) return false;
       data.push_back(MappedData(9, 700));
       return db.databaseFile.MemoryImageFlush() == eWriteBackDone;
     },
     0},
    {"the first record removed: written whole beside the file, which it replaces",
     [](CIndexedDb& db, std::vector<std::string>& data, CFileOSFault&) {
       if (db.RecordRemove(2) < 1) return false;
       data[0].clear();
       return db.databaseFile.MemoryImageFlush() == eWriteBackDone;
     },
     0},
    {"the cut of the file fails: rolled back with the view ended, the next save writes it",
     [](CIndexedDb& db, std::vector<std::string>& data, CFileOSFault& fault) {
       if (!MappedUpdate(db, data, 299, MappedData(10, 200))) return false;
       fault.Arm(CFileOSFault::eFaultTruncate, 1);
       const int32_t failed = db.databaseFile.MemoryImageFlush();
       const bool fired = fault.FiredIs() == 1;
       fault.Disarm();
       Bytes old = MappedFile(data);
       return failed == eWriteBackShort && fired && FileRead(kName) != old &&
              db.databaseFile.MemoryImageFlush() == eWriteBackDone;
     },
     0},
    {"the map fails: the file is read",
     [](CIndexedDb& db, std::vector<std::string>& data, CFileOSFault&) {
       return db.databaseFile.ImageMappedIs() == 0 && MappedUpdate(db, data, 3, MappedData(11, 500)) &&
              db.databaseFile.MemoryImageFlush() == eWriteBackDone;
     },
     0},
    {"nothing changed: closed with the view",
     [](CIndexedDb& db, std::vector<std::string>&, CFileOSFault&) {
       return db.databaseFile.ImageMappedIs() == 1;
     },
     1},
};

TEST_F(DatabaseTest, TheMappedImageIsEditedAndSavedWithoutWritingThroughTheView) {
  for (const structMappedCase& c : kMappedCases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> data;
    for (int32_t i = 0; i < 300; ++i) data.push_back(MappedData(i, 500));
    FileWrite(kName, MappedFile(data));
    {
      CFileOSFault fault;
      const bool mapFails = std::string(c.name).find("map fails") != std::string::npos;
      if (mapFails) fault.Arm(CFileOSFault::eFaultMap, 1);
      CIndexedDb db(kName);
      ASSERT_EQ(db.DatabaseOpen(), eIndexedOpened);
      EXPECT_EQ(fault.FiredIs(), mapFails ? 1 : 0);
      fault.Disarm();
      ASSERT_TRUE(c.edit(db, data, fault));
      EXPECT_EQ(db.databaseFile.ImageViewIs(), c.viewAfter);
      for (size_t i = 0; i < data.size(); ++i) {
        const int32_t id = static_cast<int32_t>(i) + 2;
        if (data[i].empty()) {
          EXPECT_EQ(db.RecordReadFound(id, eSelectRecordId), 0) << id;
          continue;
        }
        ASSERT_GT(db.RecordReadFound(id, eSelectRecordId), 0) << id;
        EXPECT_EQ(DataText(db), data[i]) << id;
      }
      EXPECT_EQ(FileRead(kName), MappedFile(data));
      EXPECT_EQ(db.DatabaseClose(), 1);
    }
    EXPECT_EQ(FileRead(kName), MappedFile(data));
  }
}

// Records whose lengths say more than the file holds: natively the image is a buffer of exactly the
// file's bytes (the in-memory seam's view), so that a read past it is seen; in the Windows build the
// view of the file. The open reports the damage and nothing is written.
TEST(DatabaseMapped, LengthsPastTheEndOfTheViewAreDamage) {
  kdtest::CWorkDirTemp workDir;
  const Bytes sound = Join({Record(0, 1, 0, 0, Prop()), Record(1, 1002, 2, 1, std::string(300, 'x'))});
  struct {
    const char* name;
    size_t at;  // of the length field changed
    uint32_t value;
  } const cases[] = {
      {"the last record's total length past the end", 189, 346 + 1},
      {"the last record's total length far past the end", 189, 0x7ffffff0u},
      {"the first record's total length past the end", 0, 189 + 346 + 46},
      {"the last record's data length past the end", 189 + 42, 304 + 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes file = sound;
    for (int32_t b = 0; b < 4; ++b)
      file[c.at + static_cast<size_t>(b)] = static_cast<uint8_t>(c.value >> (8 * b));
#ifndef _WIN32
    CFileOSMemory memory;
    memory.FileSet("/mapped.db", file);
#else
    FileWrite("mapped.db", file);
#endif
    CIndexedDb db("mapped.db");
    const int32_t opened = db.DatabaseOpen();
    EXPECT_NE(opened, eIndexedOpened);
    EXPECT_EQ(db.IndexIsOpen(), 0);
    if (opened > 0) {
      EXPECT_EQ(db.databaseFile.ImageMappedIs(), 1);
      EXPECT_LT(db.FreeIdsRecount(), 0);
      EXPECT_EQ(db.RecordReadFound(2, eSelectRecordId), 0);
    }
    (void)db.DatabaseClose();
#ifndef _WIN32
    Bytes after;
    ASSERT_TRUE(memory.FileGet("/mapped.db", &after));
#else
    const Bytes after = FileRead("mapped.db");
#endif
    EXPECT_EQ(after, file);
  }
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
