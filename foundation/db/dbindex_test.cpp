// The indexed database: open and close with the index file, neighbours and moves, index upkeep that
// cannot follow, and the tree copy of the database check.
#include "foundation/db/dbindex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "foundation/db/db_testutil.h"
#include "tests/fault_fileos.h"

using namespace dbtest;

namespace {

const std::string kName = "kd_db_dbindex.db";

// Chain 1 holds A (id 2), B (id 3), C (id 4); B has a child D (id 5) in chain 4.
Bytes Base() {
  return Join({Record(0, 1, 0, 0, "header"), Record(1, 3, 2, 1, "A"), Record(1, 4, 3, 1, "B"),
               Record(4, 6, 5, 2, "D"), Record(1, 5, 4, 1, "C")});
}

class DbIndexTest : public ::testing::Test {
 protected:
  kdtest::CWorkDirTemp m_workDir;  // every test in a fresh working directory
  CIndexedDb db{kName};
  void SetUp() override {
    FileWrite(kName, Base());
    ASSERT_EQ(db.DatabaseOpen(), 1);
    ASSERT_EQ(db.IndexIsOpen(), 1);
  }
  void TearDown() override {
    db.databaseFile.ChangeCountSet(0);
    (void)db.DatabaseClose();  // the cases of the close have closed it already
  }
  std::vector<int32_t> ChainIds(int32_t chain) {
    std::vector<int32_t> ids;
    CRecord::structChainScan scan;
    if (db.ChainScanBegin(chain, &scan, nullptr) < 1) return ids;
    while (db.ChainScanNextHeader(&scan) > 0) ids.push_back(scan.header.recordId);
    return ids;
  }
  // Record ids of the index entries in their order.
  std::vector<int32_t> EntryIds() {
    std::vector<int32_t> ids;
    CBuffer* image = static_cast<CFileIndex&>(db).MemoryImageGet();
    for (int32_t o = kIndexHeaderSize; o + 32 <= image->used; o += 32)
      ids.push_back(BytesI32Get(image->data + o));
    return ids;
  }
};

TEST_F(DbIndexTest, MovesAmongSiblings) {
  EXPECT_EQ(db.RecordMove(2, -1), 0);  // the first of its chain
  EXPECT_EQ(db.RecordMove(4, 1), 0);   // the last
  EXPECT_EQ(ChainIds(1), (std::vector<int32_t>{2, 3, 4}));
  EXPECT_EQ(db.RecordMove(3, 1), 1);
  EXPECT_EQ(ChainIds(1), (std::vector<int32_t>{2, 4, 3}));
  EXPECT_EQ(EntryIds(), (std::vector<int32_t>{0, 2, 5, 4, 3}));
  EXPECT_EQ(db.RecordMoveTo(3, 2), 1);  // before A
  EXPECT_EQ(ChainIds(1), (std::vector<int32_t>{3, 2, 4}));
  EXPECT_EQ(db.RecordMoveTo(3, 3), -1);
  EXPECT_EQ(db.RecordMoveTo(3, 99), -2);
  EXPECT_EQ(db.RecordMoveTo(-3, 2), 0);
  EXPECT_EQ(ChainIds(1), (std::vector<int32_t>{3, 2, 4}));
}

TEST_F(DbIndexTest, NeighbourSearch) {
  structRecordFound f;
  EXPECT_EQ(db.RecordSearch(-2, 4, &f), 52);  // the third of chain 1 gives the first
  EXPECT_EQ(f.header.recordId, 2);
  EXPECT_GT(db.RecordSearch(2, 2, &f), 0);
  EXPECT_EQ(f.header.recordId, 4);
  EXPECT_EQ(db.RecordSearch(-1, 2, &f), -10);
  EXPECT_EQ(db.RecordSearch(3, 2, &f), -10);
  EXPECT_EQ(db.RecordSearch(1, 99, &f), -1);
  EXPECT_EQ(db.RecordSearch(0, 3, &f), db.RecordFind(3, eSelectRecordId, nullptr));
  EXPECT_GT(static_cast<CFileIndex&>(db).IndexClose(), 0);
  EXPECT_EQ(db.RecordSearch(1, 2, &f), -5);
}

TEST_F(DbIndexTest, InsertBeforeTheFirstOfAChainComesFirstThroughTheIndex) {
  RecordSet(db, 1, 9, 9, 1, "new");
  ASSERT_EQ(db.RecordInsert(2), 49);
  EXPECT_EQ(ChainIds(1), (std::vector<int32_t>{9, 2, 3, 4}));
  EXPECT_EQ(EntryIds(), (std::vector<int32_t>{0, 9, 2, 3, 5, 4}));
}

TEST_F(DbIndexTest, CloseDeletesTheIndexAndOpenBuildsItAgain) {
  EXPECT_TRUE(FileThere(kName + "i") || static_cast<CFileIndex&>(db).MemoryImageIs());
  EXPECT_EQ(db.DatabaseClose(), 1);
  EXPECT_FALSE(FileThere(kName + "i"));
  EXPECT_EQ(db.IndexIsOpen(), 0);
  ASSERT_EQ(db.DatabaseOpen(), 1);
  EXPECT_EQ(EntryIds(), (std::vector<int32_t>{0, 2, 3, 5, 4}));
  CIndexedDb missing("kd_db_no_such_file.db");
  EXPECT_EQ(missing.DatabaseOpen(), 0);
  CIndexedDb blank("  ");
  EXPECT_EQ(blank.DatabaseOpen(), 0);
}

// An open leaves the file's first record held, also when the index gives its id to another record (the
// first has a negative data kind and no entry of its own).
TEST_F(DbIndexTest, AnOpenHoldsTheFirstRecord) {
  const std::string name = "kd_db_dbindex_first.db";
  const Bytes unindexed = Join({Record(0, 1, 7, -1, "first"), Record(1, 3, 7, 1, "second with id 7")});
  for (const Bytes& file : {Base(), unindexed}) {
    FileWrite(name, file);
    CIndexedDb other(name);
    ASSERT_EQ(other.DatabaseOpen(), 1);
    ASSERT_EQ(other.IndexIsOpen(), 1);
    CRecord first;
    ASSERT_GT(first.RecordRead(&other.databaseFile, 0), 0);
    EXPECT_EQ(other.location.recordId, first.location.recordId);
    EXPECT_EQ(other.location.dataKind, first.location.dataKind);
    EXPECT_EQ(Bytes(other.data, other.data + other.used), Bytes(first.data, first.data + first.used));
    EXPECT_EQ(other.DatabaseClose(), 1);
  }
}

// An open gives the held record the room of a record from the middle of the file, so that the first
// find after it asks for no memory (the allocation after a large open's reads is slow); a middle record
// above the room's limit gets none, and the held record keeps its bytes either way.
TEST_F(DbIndexTest, TheFirstFindAfterAnOpenAsksForNoMemory) {
  const std::string name = "kd_db_dbindex_room.db";
  struct structCase {
    int32_t dataBytes;
    bool roomGiven;
  } const cases[] = {
      {200, true}, {CIndexedDb::kFindWarmRoomMax, true}, {CIndexedDb::kFindWarmRoomMax + 1, false}};
  for (const structCase& c : cases) {
    SCOPED_TRACE(c.dataBytes);
    Bytes file = Record(0, 1, 0, 0, "header");
    for (int32_t i = 0; i < 5; ++i) {
      const Bytes r = Record(1, 10 + i, 2 + i, 1, std::string(static_cast<size_t>(c.dataBytes), 'a' + i));
      file.insert(file.end(), r.begin(), r.end());
    }
    FileWrite(name, file);
    CIndexedDb other(name);
    ASSERT_EQ(other.DatabaseOpen(), 1);
    EXPECT_EQ(std::string(other.data, other.data + other.used), "header");
    EXPECT_EQ(other.capacity >= c.dataBytes, c.roomGiven);
    if (c.roomGiven) {
      g_MemoryFailAfter = 0;  // the next allocation fails
      EXPECT_GT(other.RecordReadFound(4, eSelectRecordId), 0);
      g_MemoryFailAfter = -1;
      EXPECT_EQ(other.used, c.dataBytes);
      EXPECT_EQ(other.data[0], 'c');
    }
    EXPECT_EQ(other.DatabaseClose(), 1);
  }
}

// Only a file that is not there is missing (0): an empty one, or one that is there and does not open,
// fails the open (-1), and neither is created over or changed.
TEST_F(DbIndexTest, OnlyAFileThatIsNotThereIsMissing) {
  const std::string name = "kd_db_dbindex_other.db";
  struct Case {
    const char* what;
    Bytes file;
    int32_t openFault;  // the stream open that fails (0: none)
  };
  const Case cases[] = {{"empty", Bytes(), 0}, {"does not open", Base(), 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FileWrite(name, c.file);
    {
      CFileOSFault fault;
      if (c.openFault > 0) fault.Arm(CFileOSFault::eFaultOpen, c.openFault);
      CIndexedDb other(name);
      EXPECT_EQ(other.DatabaseOpen(), -1);
      EXPECT_EQ(other.IndexIsOpen(), 0);
      EXPECT_EQ(other.DatabaseClose(), 0);
    }
    EXPECT_EQ(FileRead(name), c.file);
    FileGone(name);
  }
}

// The open of a sound file completed in place leaves what a creation over the same file leaves: the
// property table, the index and, after the close, the file (a missing second property record appended).
TEST(DbIndexOpenComplete, MakesWhatTheCreationMakes) {
  kdtest::CWorkDirTemp workDir;
  const struct {
    const char* what;
    Bytes file;
  } cases[] = {
      {"one property record", Base()},
      {"two property records", Join({Record(0, 1, 0, 0, "header"), Record(0, 7, 6, 0, "second"),
                                     Record(1, 3, 2, 1, "A"), Record(3, 5, 4, 2, "B")})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FileWrite("created.db", c.file);
    FileWrite("completed.db", c.file);
    CIndexedDb created("created.db");
    CIndexedDb completed("completed.db");
    ASSERT_EQ(created.DatabaseCreate(), 1);
    ASSERT_EQ(completed.DatabaseOpen(), 1);
    ASSERT_EQ(completed.DatabaseOpenComplete(), 1);
    ASSERT_EQ(completed.PropertyCount(), 2);
    ASSERT_EQ(created.PropertyCount(), 2);
    for (int32_t n = 0; n < 2; ++n) {
      ASSERT_NE(created.PropertyRead(n), nullptr);
      ASSERT_NE(completed.PropertyRead(n), nullptr);
      EXPECT_EQ(completed.location.recordId, created.location.recordId);
      EXPECT_EQ(completed.location.ownChainId, created.location.ownChainId);
      EXPECT_EQ(DataText(completed), DataText(created));
    }
    EXPECT_EQ(completed.IndexIsOpen(), 1);
    const CBuffer* a = static_cast<CFileIndex&>(created).MemoryImageGet();
    const CBuffer* b = static_cast<CFileIndex&>(completed).MemoryImageGet();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(Bytes(b->data, b->data + b->used), Bytes(a->data, a->data + a->used));
    EXPECT_EQ(completed.DatabaseClose(), 1);
    EXPECT_EQ(created.DatabaseClose(), 1);
    EXPECT_EQ(FileRead("completed.db"), FileRead("created.db"));
  }
  CIndexedDb closed("completed.db");
  EXPECT_EQ(closed.DatabaseOpenComplete(), 0);
}

TEST_F(DbIndexTest, CloseReturnsTheDatabaseResult) {
  RecordSet(db, 1, 9, 9, 1, "new");
  ASSERT_GT(db.RecordAppend(), 0);
  {
    CFileOSFault fault;
    fault.Arm(CFileOSFault::eFaultReplace, 1);
    EXPECT_LT(db.DatabaseClose(), 0);  // the write-back failed, even though the index was deleted
  }
  EXPECT_FALSE(FileThere(kName + "i"));
  EXPECT_EQ(FileRead(kName), Base());
}

TEST_F(DbIndexTest, AnIndexThatCannotFollowIsDroppedAndTheWriterFails) {
  RecordSet(db, 4, 9, 9, 2, "E");
  {
    CFileOSFault fault;
    fault.Arm(CFileOSFault::eFaultAlloc, 3);
    const int32_t r = db.RecordInsert(-5);
    if (fault.FiredIs()) {
      EXPECT_EQ(r, 0);
    }
  }
  // Whatever step failed, finds answer from the file or from a whole index.
  if (!db.IndexIsOpen()) {
    EXPECT_FALSE(FileThere(kName + "i"));
  }
  structRecordFound viaIndex;
  structRecordFound viaFile;
  for (int32_t id = 0; id < 10; ++id) {
    const int32_t a = db.RecordFind(id, eSelectRecordId, &viaIndex);
    const int32_t b = db.CRecord::RecordFind(id, eSelectRecordId, &viaFile);
    EXPECT_EQ(a < 0, b < 0) << id;
    if (a >= 0) {
      EXPECT_EQ(a, b) << id;
    }
  }
  // The next open builds the index anew.
  EXPECT_GT(db.DatabaseClose(), 0);
  ASSERT_EQ(db.DatabaseOpen(), 1);
  EXPECT_EQ(db.IndexIsOpen(), 1);
}

TEST_F(DbIndexTest, KeysAndFoundRecords) {
  CFileIndex::structEntry key;
  int32_t entry = 0;
  EXPECT_EQ(CDatabaseFileIndex::KeyBuild(eSelectOrdinal, 3, &key, &entry), 1);
  EXPECT_EQ(entry, 3);
  EXPECT_EQ(key.recordId, -1);
  EXPECT_EQ(CDatabaseFileIndex::KeyBuild(eSelectOwnChainId, 6, &key, &entry), 1);
  EXPECT_EQ(key.ownChainId, 6);
  EXPECT_EQ(entry, -1);
  EXPECT_EQ(CDatabaseFileIndex::KeyBuild(5, 6, &key, &entry), -1);
  EXPECT_EQ(CDatabaseFileIndex::KeyBuild(1, 6, nullptr, &entry), 0);
  structRecordFound f;
  EXPECT_EQ(db.RecordFind(5, eSelectRecordId, &f), 52 + 47 + 47);
  EXPECT_EQ(f.ordinal, 3);
  EXPECT_EQ(f.length, 47);
  EXPECT_EQ(f.header.ownChainId, 6);
  EXPECT_EQ(f.header.MagicIs(), 1);
  EXPECT_EQ(db.RecordFind(2, eSelectOrdinal, &f), 52 + 47);
  EXPECT_EQ(f.header.recordId, 3);
  EXPECT_EQ(db.ChainCount(1), 3);
  EXPECT_EQ(db.ChainCount(-1), 5);
}

// --- Tree copy of the check ---

TEST(ViewIndex, LevelBitsFromTheTree) {
  // Chain 1: group G (own 2); G holds machine M (own 3); M holds point P (own 4) with a type T.
  // A second top location L (own 6) holds a type directly.
  Bytes image = Join({Record(0, 1, 0, 0, "h"), Record(1, 2, 1, 1, "G"), Record(2, 3, 2, 1, "M"),
                      Record(3, 4, 3, 1, "P"), Record(4, 5, 4, 2, "T"), Record(1, 6, 5, 1, "L"),
                      Record(6, 7, 6, 2, "T2")});
  std::vector<int32_t> offsets;
  for (size_t o = 0; o < image.size(); o += BytesU32Get(image.data() + o))
    offsets.push_back(static_cast<int32_t>(o));
  TArray<CRecord::CView, long> table(static_cast<long>(offsets.size()));
  for (size_t i = 0; i < offsets.size(); ++i) table.data[i].header = image.data() + offsets[i] + 4;
  CViewIndex* head = nullptr;
  int32_t types = 0;
  EXPECT_EQ(CViewIndex::ChainBuild(0, &head, &table, &types, nullptr), 7);
  auto bits = [&](size_t i) {
    return CRecordLocation::Field16Get(table.data[i].header, CRecordLocation::kOffAppBits);
  };
  EXPECT_EQ(bits(1), 1);  // G stays a group
  EXPECT_EQ(bits(2), 2);  // M becomes a machine
  EXPECT_EQ(bits(3), 5);  // P becomes a point (bit 0 stays)
  EXPECT_EQ(bits(4), 1);  // the type itself
  EXPECT_EQ(bits(5), 5);  // L holds a type: a point; its parent is the header record (chain 0)
  EXPECT_EQ(types, 0);
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(head->ItemCount(), 1);
  ASSERT_NE(head->firstChild, nullptr);
  EXPECT_EQ(head->firstChild->ItemCount(), 2);  // G and L
  EXPECT_EQ((TListAuto<CViewIndex, long>::ListDelete(&head)), 1);
  // A measurement in the table is refused; no list head.
  Bytes withMeasurement = Join({Record(0, 1, 0, 0, "h"), Record(1, 2, 1, 3, "m")});
  TArray<CRecord::CView, long> small(2);
  small.data[0].header = withMeasurement.data() + 4;
  small.data[1].header = withMeasurement.data() + 47 + 4;
  EXPECT_EQ(CViewIndex::ChainBuild(1, &head, &small, nullptr, nullptr), -1);
  TListAuto<CViewIndex, long>::ListDelete(&head);
  EXPECT_EQ(CViewIndex::ChainBuild(1, nullptr, &small, nullptr, nullptr), -3);
}

// The table of record ids that an open of a large file builds in place of the index (IndexEnsure)
// answers as the whole index does: each case runs the same steps on two opens of the same file, one
// with the table (the deferral lowered to every file) and one with the whole index at its open, and
// the answers, the records read and the file written must be the same. The steps name whether the
// table still stands in for the index after them.
struct structDeferCase {
  const char* name;
  std::function<void(CIndexedDb&, std::string&)> steps;
  int32_t deferredAfter;  // IndexDeferredIs of the open with the table, after the steps
};

// The answer of a find by record id and the record read, as text.
void DeferFind(CIndexedDb& db, int32_t id, std::string& out) {
  structRecordFound found;
  const int32_t position = db.RecordFind(id, eSelectRecordId, &found);
  out += " find " + std::to_string(id) + "=" + std::to_string(position);
  if (position < 0) return;
  out += "/" + std::to_string(found.length) + "/" + std::to_string(found.header.chainId) + "/" +
         std::to_string(found.header.ownChainId) + "/" + std::to_string(found.header.dataKind);
  const int32_t read = db.RecordReadFound(id, eSelectRecordId);
  out += " read " + std::to_string(read) + ":" + DataText(db);
}

void DeferUpdate(CIndexedDb& db, int32_t id, size_t n, std::string& out) {
  RecordSet(db, 1 + id % 3, 500 + id, id, 1, std::string(n, static_cast<char>('a' + id % 26)));
  out += " update " + std::to_string(id) + "=" + std::to_string(db.RecordUpdate(id));
}

Bytes DeferFile() {
  Bytes file = Join({Record(0, 1, 0, 0, "header"), Record(0, 2, 1, 0, "second")});
  for (int32_t id = 2; id < 120; ++id) {
    const Bytes r =
        Record(1 + id % 3, 500 + id, id, 1, std::string(20 + id % 7, static_cast<char>('A' + id % 26)));
    file.insert(file.end(), r.begin(), r.end());
  }
  // A record the index leaves out (negative id) and two records that share an id.
  const Bytes odd =
      Join({Record(2, 900, -5, 1, "negative"), Record(3, 901, 200, 1, "one"), Record(3, 902, 200, 1, "two")});
  file.insert(file.end(), odd.begin(), odd.end());
  return file;
}

const structDeferCase kDeferCases[] = {
    {"finds by record id",
     [](CIndexedDb& db, std::string& out) {
       for (int32_t id : {0, 1, 2, 60, 119, 120, 121, -5, 5000}) DeferFind(db, id, out);
     },
     1},
    {"updates that keep, grow and shrink their records, then finds behind them",
     [](CIndexedDb& db, std::string& out) {
       DeferUpdate(db, 30, 26, out);
       DeferUpdate(db, 10, 300, out);
       DeferUpdate(db, 50, 3, out);
       DeferUpdate(db, 10, 0, out);
       DeferUpdate(db, 119, 90, out);
       for (int32_t id : {2, 10, 11, 30, 49, 50, 51, 100, 119}) DeferFind(db, id, out);
     },
     1},
    {"appends behind moved records, and removals of found records",
     [](CIndexedDb& db, std::string& out) {
       DeferUpdate(db, 20, 200, out);
       for (int32_t id = 300; id < 304; ++id) {
         RecordSet(db, 2, 700 + id, id, 1, "appended " + std::to_string(id));
         out += " append=" + std::to_string(db.RecordAppend());
       }
       DeferUpdate(db, 301, 77, out);
       out += " remove=" + std::to_string(db.RecordRemove(40));
       out += " remove=" + std::to_string(db.RecordRemove(302));
       out += " remove=" + std::to_string(db.RecordRemove(40));
       DeferUpdate(db, 5, 1, out);
       for (int32_t id : {5, 20, 39, 40, 41, 119, 300, 301, 302, 303}) DeferFind(db, id, out);
     },
     1},
    {"walks over every record, headers and whole, with updates between: no whole index",
     [](CIndexedDb& db, std::string& out) {
       for (const bool whole : {false, true}) {
         CRecord target;
         CRecord::structChainScan scan;
         out += " scan=" + std::to_string(db.ChainScanBegin(-1, &scan, &target));
         while ((whole ? db.ChainScanNextRecord(&scan) : db.ChainScanNextHeader(&scan)) > 0) {
           out += " " + std::to_string(scan.header.recordId) + "@" + std::to_string(scan.position);
           if (whole) out += ":" + DataText(target);
         }
         out += " matched=" + std::to_string(scan.matched);
         DeferUpdate(db, 33, 120, out);
       }
     },
     1},
    {"an update that changes the record's id: the whole index",
     [](CIndexedDb& db, std::string& out) {
       RecordSet(db, 1, 500 + 70, 400, 1, "renamed");
       out += " update=" + std::to_string(db.RecordUpdate(70));
       for (int32_t id : {69, 70, 71, 400}) DeferFind(db, id, out);
     },
     0},
    {"a shared id: the whole index answers",
     [](CIndexedDb& db, std::string& out) { DeferFind(db, 200, out); }, 0},
    {"a find by own chain id, a chain scan and count: the whole index",
     [](CIndexedDb& db, std::string& out) {
       DeferUpdate(db, 15, 100, out);
       structRecordFound found;
       out += " own=" + std::to_string(db.RecordFind(560, eSelectOwnChainId, &found));
       out += " count=" + std::to_string(db.ChainCount(2));
       CRecord::structChainScan scan;
       out += " scan=" + std::to_string(db.ChainScanBegin(3, &scan, nullptr));
       while (db.ChainScanNextHeader(&scan) > 0) out += " " + std::to_string(scan.header.recordId);
       DeferFind(db, 16, out);
     },
     0},
    {"an insertion and a move: the whole index",
     [](CIndexedDb& db, std::string& out) {
       DeferUpdate(db, 8, 60, out);
       RecordSet(db, 1, 800, 500, 1, "inserted");
       out += " insert=" + std::to_string(db.RecordInsert(12));
       out += " move=" + std::to_string(db.RecordMoveTo(90, 3));
       for (int32_t id : {3, 8, 12, 13, 89, 90, 91, 500}) DeferFind(db, id, out);
     },
     0},
};

TEST(DbIndexDeferred, TheTableOfIdsAnswersAsTheWholeIndex) {
  kdtest::CWorkDirTemp workDir;
  for (const structDeferCase& c : kDeferCases) {
    SCOPED_TRACE(c.name);
    std::string answers[2];
    Bytes files[2];
    for (int32_t deferred = 0; deferred < 2; ++deferred) {
      FileWrite(kName, DeferFile());
      CIndexedDb db(kName);
      if (deferred) db.IndexDeferFromSet(1);
      ASSERT_EQ(db.DatabaseOpen(), eIndexedOpened);
      EXPECT_EQ(db.IndexDeferredIs(), deferred);
      EXPECT_EQ(db.IndexIsOpen(), 1);
      c.steps(db, answers[deferred]);
      if (deferred) {
        EXPECT_EQ(db.IndexDeferredIs(), c.deferredAfter);
      }
      EXPECT_EQ(db.IndexIsOpen(), 1);
      EXPECT_EQ(db.DatabaseClose(), 1);
      files[deferred] = FileRead(kName);
    }
    EXPECT_EQ(answers[1], answers[0]);
    EXPECT_EQ(files[1], files[0]);
  }
}

// A damaged record or ids far from dense: no table, the whole index (or none) as before.
TEST(DbIndexDeferred, ADamagedFileOrScatteredIdsGetNoTable) {
  kdtest::CWorkDirTemp workDir;
  Bytes damaged = DeferFile();
  damaged[2 * 52 + 4 + kRecordMagicOffset] ^= 1;  // the magic of the third record
  const Bytes scattered =
      Join({Record(0, 1, 0, 0, "header"), Record(1, 2, 1, 1, "near"), Record(1, 3, 900000, 1, "far")});
  struct {
    const char* name;
    Bytes file;
    int32_t opened;
  } const cases[] = {{"damaged", damaged, eIndexedOpenedUnindexed},
                     {"scattered ids", scattered, eIndexedOpened}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FileWrite(kName, c.file);
    CIndexedDb db(kName);
    db.IndexDeferFromSet(1);
    EXPECT_EQ(db.DatabaseOpen(), c.opened);
    EXPECT_EQ(db.IndexDeferredIs(), 0);
    EXPECT_EQ(db.DatabaseClose(), 1);
    EXPECT_EQ(FileRead(kName), c.file);
  }
}

// The table of a mapped file is built from reads of the file, not from the view: records whose headers
// cross the end of a read and a record larger than a read are found as the whole index finds them, and
// a read that fails leaves the open with the whole index, built from the view.
TEST(DbIndexDeferred, TheTableOfAMappedFileIsBuiltFromReadsOfTheFile) {
  kdtest::CWorkDirTemp workDir;
  const size_t chunk = CDatabaseFileIndex::kIdsReadChunk;
  Bytes file = Join({Record(0, 1, 0, 0, "header"), Record(0, 2, 1, 0, "second")});
  std::vector<int32_t> ids;
  for (int32_t id = 2; file.size() < 3 * chunk + 20000; ++id) {
    size_t length = static_cast<size_t>(id * 53 % 611);
    // A header across the end of the first read, and a record longer than a read behind it.
    const size_t end = file.size() + kRecordOverhead + length;
    if (file.size() < chunk && end + kRecordOverhead > chunk)
      length = chunk - file.size() - kRecordOverhead + 10;
    if (id == 1500) length = chunk + 5000;
    const Bytes r =
        Record(1 + id % 3, 500 + id, id, 1, std::string(length, static_cast<char>('a' + id % 26)));
    file.insert(file.end(), r.begin(), r.end());
    ids.push_back(id);
  }
  FileWrite(kName, file);
  auto answers = [&](CIndexedDb& db) {
    std::string out;
    for (const int32_t id : ids) {
      if (id % 7 == 0 || id == 1500 || id == 1501 || id == ids.back()) DeferFind(db, id, out);
    }
    DeferFind(db, ids.back() + 1, out);
    return out;
  };
  std::string whole;
  {
    CIndexedDb db(kName);
    db.IndexDeferFromSet(0);
    ASSERT_EQ(db.DatabaseOpen(), eIndexedOpened);
    whole = answers(db);
    EXPECT_EQ(db.DatabaseClose(), 1);
  }
  for (const bool readFails : {false, true}) {
    SCOPED_TRACE(readFails ? "a read fails" : "read");
    CFileOSFault fault;
    if (readFails) fault.Arm(CFileOSFault::eFaultRead, 2);
    CIndexedDb db(kName);
    db.IndexDeferFromSet(1);
    ASSERT_EQ(db.DatabaseOpen(), eIndexedOpened);
    EXPECT_EQ(db.databaseFile.ImageMappedIs(), 1);
    EXPECT_EQ(db.IndexDeferredIs(), readFails ? 0 : 1);
    if (readFails) {
      EXPECT_TRUE(fault.FiredIs());
    }
    EXPECT_EQ(answers(db), whole);
    EXPECT_EQ(db.DatabaseClose(), 1);
  }
  EXPECT_EQ(FileRead(kName), file);
}

// The cache of the table of record ids beside the file: taken only while the file, its length, change
// time and first bytes match; a cache that matches but is damaged never gives a wrong answer (the
// records it points at are checked, and an id it names no record for is looked up in the whole index).
// Each case changes the file or its cache after an open that wrote the cache, opens again with the
// table and compares the answers with an open that builds the whole index.
struct structCacheCase {
  const char* name;
  std::function<void(Bytes& cache)> change;  // of the cache's bytes (the file: see fileChanged)
  bool fileChanged;                          // the file is written anew (the same bytes, a new time)
  int32_t fromCache;                         // IndexFromCacheIs after the open
};

const structCacheCase kCacheCases[] = {
    {"unchanged: the table from the cache", [](Bytes&) {}, false, 1},
    {"the file written again: its change time differs", [](Bytes&) {}, true, 0},
    {"a slot that points at another record",
     [](Bytes& c) { std::swap(c[kIdCacheHeaderSize + 4 * 60], c[kIdCacheHeaderSize + 4 * 61 + 1]); }, false,
     1},
    {"a slot that names no record",
     [](Bytes& c) {
       for (int32_t b = 0; b < 4; ++b) c[kIdCacheHeaderSize + 4 * 60 + b] = 0xff;
     },
     false, 1},
    {"a slot far behind the end of the file", [](Bytes& c) { c[kIdCacheHeaderSize + 4 * 50 + 3] = 0x40; },
     false, 1},
    {"cut short", [](Bytes& c) { c.resize(c.size() - 4); }, false, 0},
    {"another length of the file", [](Bytes& c) { c[8] ^= 1; }, false, 0},
    {"other first bytes of the file", [](Bytes& c) { c[64 + 30] ^= 1; }, false, 0},
    {"no cache", [](Bytes& c) { c.clear(); }, false, 0},
};

TEST(DbIndexDeferred, TheCacheIsTakenOnlyWhileItMatchesAndNeverGivesAWrongAnswer) {
  kdtest::CWorkDirTemp workDir;
  const std::string cacheName = kName + g_IdCacheSuffix;
  auto steps = [](CIndexedDb& db, std::string& out) {
    for (int32_t id : {0, 2, 50, 59, 60, 61, 62, 119, 120, 200, 5000}) DeferFind(db, id, out);
    DeferUpdate(db, 70, 90, out);
    for (int32_t id : {60, 69, 70, 71}) DeferFind(db, id, out);
  };
  for (const structCacheCase& c : kCacheCases) {
    SCOPED_TRACE(c.name);
    FileGone(cacheName);
    FileWrite(kName, DeferFile());
    {
      CIndexedDb first(kName);
      first.IndexDeferFromSet(1);
      first.IndexCacheAllow(1);
      ASSERT_EQ(first.DatabaseOpen(), eIndexedOpened);
      EXPECT_EQ(first.IndexFromCacheIs(), 0);
      EXPECT_EQ(first.DatabaseClose(), 1);
    }
    Bytes cache = FileRead(cacheName);
    ASSERT_EQ(cache.size(), static_cast<size_t>(kIdCacheHeaderSize) + 4 * 201);
    c.change(cache);
    if (cache.empty()) {
      FileGone(cacheName);
    } else {
      FileWrite(cacheName, cache);
    }
    if (c.fileChanged) FileWrite(kName, DeferFile());
    std::string answers[2];
    // With the table first: the update it writes back changes the file, which goes back for the other.
    for (int32_t deferred = 1; deferred >= 0; --deferred) {
      CIndexedDb db(kName);
      if (deferred) db.IndexDeferFromSet(1);
      db.IndexCacheAllow(1);
      ASSERT_EQ(db.DatabaseOpen(), eIndexedOpened);
      if (deferred) {
        EXPECT_EQ(db.IndexFromCacheIs(), c.fromCache);
      }
      steps(db, answers[deferred]);
      EXPECT_EQ(db.DatabaseClose(), 1);
      FileWrite(kName, DeferFile());
    }
    EXPECT_EQ(answers[1], answers[0]);
  }
  // Without the owner's allowance nothing is read from the cache, nor written beside the file.
  FileGone(cacheName);
  FileWrite(kName, DeferFile());
  for (int32_t round = 0; round < 2; ++round) {
    CIndexedDb db(kName);
    db.IndexDeferFromSet(1);
    ASSERT_EQ(db.DatabaseOpen(), eIndexedOpened);
    EXPECT_EQ(db.IndexDeferredIs(), 1);
    EXPECT_EQ(db.IndexFromCacheIs(), 0);
    EXPECT_EQ(db.DatabaseClose(), 1);
    EXPECT_FALSE(FileThere(cacheName));
  }
}

// A cache of a megabyte or more is handed to the disk as the open writes it, a smaller one is not; a
// cache whose hand-over fails is removed, and the next open writes it again.
TEST(DbIndexDeferred, ALargeCacheIsHandedToTheDiskAndOneThatFailsThereIsRemoved) {
  kdtest::CWorkDirTemp workDir;
  const std::string cacheName = kName + g_IdCacheSuffix;
  Bytes large = Join({Record(0, 1, 0, 0, "header"), Record(0, 2, 1, 0, "second")});
  for (int32_t id = 2; id < 262200; ++id) {
    const Bytes r = Record(1 + id % 3, 500 + id, id, 1, "");
    large.insert(large.end(), r.begin(), r.end());
  }
  struct {
    const char* name;
    Bytes file;
    bool fails;       // the hand-over fails
    bool handedOver;  // the cache is handed to the disk
  } const cases[] = {{"large", large, false, true},
                     {"large, the hand-over fails", large, true, true},
                     {"small", DeferFile(), true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FileGone(cacheName);
    FileWrite(kName, c.file);
    {
      CFileOSFault fault;
      fault.Arm(CFileOSFault::eFaultFlush, c.fails ? 1 : 0);
      CIndexedDb db(kName);
      db.IndexDeferFromSet(1);
      db.IndexCacheAllow(1);
      ASSERT_EQ(db.DatabaseOpen(), eIndexedOpened);
      EXPECT_EQ(db.IndexDeferredIs(), 1);
      EXPECT_EQ(fault.Count(CFileOSFault::eFaultFlush) > 0, c.handedOver);
      EXPECT_EQ(FileThere(cacheName), !(c.fails && c.handedOver));
      EXPECT_EQ(db.DatabaseClose(), 1);
    }
    for (const int32_t fromCache : {FileThere(cacheName) ? 1 : 0, 1}) {
      CIndexedDb db(kName);
      db.IndexDeferFromSet(1);
      db.IndexCacheAllow(1);
      ASSERT_EQ(db.DatabaseOpen(), eIndexedOpened);
      EXPECT_EQ(db.IndexFromCacheIs(), fromCache);
      std::string out;
      DeferFind(db, 100, out);
      EXPECT_NE(out.find("read"), std::string::npos);
      EXPECT_EQ(db.DatabaseClose(), 1);
    }
    EXPECT_EQ(FileRead(kName), c.file);
  }
}

}  // namespace

// The index built at the open grows past its first memory however the record sizes change along the
// file: every record gets its entry, in file order, and is found by its id.
TEST(DbIndexBuild, EveryRecordGetsItsEntryWhateverTheSizesAlongTheFile) {
  kdtest::CWorkDirTemp workDir;
  for (const bool smallFirst : {true, false}) {
    SCOPED_TRACE(smallFirst);
    Bytes file = Record(0, 1, 0, 0, "header");
    std::vector<int32_t> ids{0};
    for (int32_t i = 0; i < 6000; ++i) {
      const bool small = (i < 3000) == smallFirst;
      const int32_t id = 2 + i;
      const Bytes record = Record(1 + i % 7, 10000 + i, id, 1, std::string(small ? 1 : 400, 'a' + i % 26));
      file.insert(file.end(), record.begin(), record.end());
      ids.push_back(id);
    }
    FileWrite(kName, file);
    CIndexedDb db(kName);
    ASSERT_EQ(db.DatabaseOpen(), 1);
    ASSERT_EQ(db.IndexIsOpen(), 1);
    ASSERT_EQ(db.IndexEnsure(), 1);  // the whole index (a file this large gets its ids at the open)
    const CBuffer* image = static_cast<CFileIndex&>(db).MemoryImageGet();
    std::vector<int32_t> entryIds;
    for (int32_t o = kIndexHeaderSize; o + kIndexEntrySize <= image->used; o += kIndexEntrySize)
      entryIds.push_back(BytesI32Get(image->data + o));
    EXPECT_EQ(entryIds, ids);
    for (const int32_t id : {2, 3001, 3002, 6001}) {
      ASSERT_GT(db.RecordReadFound(id, eSelectRecordId), 0) << id;
      EXPECT_EQ(db.location.recordId, id);
      EXPECT_EQ(db.used, (id - 2 < 3000) == smallFirst ? 1 : 400) << id;
    }
    EXPECT_GT(db.DatabaseClose(), 0);
  }
}

// A file large enough to be indexed while it is read, in steps: records of many sizes put headers
// across the steps' ends. The index holds the entries an independent encoding gives, in file order (a
// record with a negative id gets none); a damaged record (also one whose header crosses a step's end)
// gives no index, and a read that fails half way fails the open; the file is never changed.
TEST(DbIndexBuild, ALargeFileIsIndexedAsItIsRead) {
  kdtest::CWorkDirTemp workDir;
  Bytes file = Record(0, 1, 0, 0, "header");
  Bytes expected = IndexEntry(0, 0, 0, 0, 1, 0, 0, static_cast<int32_t>(file.size()));
  std::vector<size_t> starts;
  // The record that starts 20 bytes before the end of the second step, its header across it.
  const size_t crossing = 2 * static_cast<size_t>(CFileIO::kImageReadStep) - 20;
  for (int32_t i = 0; file.size() < static_cast<size_t>(CFileIO::kImageReadWatchFrom) + 300000; ++i) {
    const int32_t id = i % 997 == 5 ? -1 : 2 + i;
    size_t length = static_cast<size_t>(i * 37 % 701);
    // The record before it fills the bytes up to it.
    const size_t end = file.size() + kRecordOverhead + length;
    if (file.size() < crossing && end + kRecordOverhead + 701 > crossing)
      length = crossing - file.size() - kRecordOverhead;
    const Bytes record = Record(1 + i % 7, 10000 + i, id, 1, std::string(length, 'x'));
    if (id >= 0) {
      const Bytes e = IndexEntry(id, 1 + i % 7, 1, static_cast<int32_t>(file.size()), 10000 + i, 0, 0,
                                 static_cast<int32_t>(record.size()));
      expected.insert(expected.end(), e.begin(), e.end());
    }
    starts.push_back(file.size());
    file.insert(file.end(), record.begin(), record.end());
  }
  ASSERT_NE(std::find(starts.begin(), starts.end(), crossing), starts.end());
  FileWrite(kName, file);
  // Mapped (the index built in one pass over the view) and read (built step by step as the bytes come).
  for (const bool read : {false, true}) {
    SCOPED_TRACE(read ? "read" : "mapped");
    CFileOSFault seam;
    seam.MapRefuse(read);
    CIndexedDb db(kName);
    db.IndexDeferFromSet(0);  // the whole index at the open, as the file is read
    ASSERT_EQ(db.DatabaseOpen(), 1);
    ASSERT_EQ(db.IndexIsOpen(), 1);
    EXPECT_EQ(db.databaseFile.ImageMappedIs(), read ? 0 : 1);
    const CBuffer* image = static_cast<CFileIndex&>(db).MemoryImageGet();
    ASSERT_GE(image->used, kIndexHeaderSize);
    EXPECT_EQ(Bytes(image->data + kIndexHeaderSize, image->data + image->used), expected);
    ASSERT_GT(db.RecordReadFound(2 + 20000, eSelectRecordId), 0);
    EXPECT_EQ(db.used, 20000 * 37 % 701);
    EXPECT_EQ(db.DatabaseClose(), 1);
  }
  // The record across the end of the second step, and the last record.
  for (const size_t at : {crossing, starts.back()}) {
    SCOPED_TRACE(at);
    Bytes damaged = file;
    damaged[at + 4 + kRecordMagicOffset] ^= 0x20;
    FileWrite(kName, damaged);
    CIndexedDb db(kName);
    EXPECT_EQ(db.DatabaseOpen(), eIndexedOpenedUnindexed);
    EXPECT_EQ(db.IndexIsOpen(), 0);
    EXPECT_EQ(db.DatabaseClose(), 1);
    EXPECT_EQ(FileRead(kName), damaged);
  }
  FileWrite(kName, file);
  {
    CFileOSFault fault;
    fault.MapRefuse(true);  // the file is read, not mapped
    fault.Arm(CFileOSFault::eFaultRead, 3);
    CIndexedDb db(kName);
    EXPECT_EQ(db.DatabaseOpen(), -1);
    EXPECT_TRUE(fault.FiredIs());
    EXPECT_EQ(db.IndexIsOpen(), 0);
  }
  EXPECT_EQ(FileRead(kName), file);
}
