// The index file: its size, keys, searches by match number and entry number, block reads and the
// walks over an index held in memory.
#include "foundation/db/fileindex.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/db/db_testutil.h"

using namespace dbtest;

namespace {

const std::string kName = "kd_db_fileindex.idx";

// Entries with record id i, chain i % 2, position 46 i.
Bytes IndexOfCount(int32_t count) {
  Bytes b = IndexHeader();
  for (int32_t i = 0; i < count; ++i) {
    const Bytes e = IndexEntry(i, i % 2, 1, 46 * i, 100 + i, 0, 0, 46);
    b.insert(b.end(), e.begin(), e.end());
  }
  return b;
}

class FileIndexTest : public ::testing::TestWithParam<bool> {
 protected:
  kdtest::CWorkDirTemp m_workDir;  // every test in a fresh working directory
  CFileIndex index;
  void Open(const Bytes& file) {
    FileWrite(kName, file);
    ASSERT_GE(index.FileOpen(kName.c_str(), GetParam() ? eFileModeUpdate | eFileModeMemory : eFileModeUpdate),
              1);
  }
  void TearDown() override {
    index.ChangeCountSet(0);
    EXPECT_GT(index.IndexClose(), 0);
  }
  int32_t Id(CBuffer& state) { return CFileIndex::structSearch::Of(&state)->entry.recordId; }
};

TEST_P(FileIndexTest, KeysAndMatchNumbers) {
  Open(IndexOfCount(10));
  EXPECT_EQ(index.IndexHeaderCheck(), 68);
  EXPECT_EQ(index.EntryCount(), 10);
  CBuffer state;
  CFileIndex::structEntry key = CFileIndex::structEntry::Any();
  key.chainId = 1;
  // Wanted match 3: the fourth matching entry.
  ASSERT_EQ(index.SearchBegin(&state, &key, -1, 3), 1);
  ASSERT_EQ(index.SearchNext(&state), 1);
  EXPECT_EQ(Id(state), 7);
  EXPECT_EQ(index.SearchNext(&state), 0);
  // 0 and -1: the first, and called again the next ones.
  for (const int32_t wanted : {0, -1}) {
    ASSERT_EQ(index.SearchBegin(&state, &key, -1, wanted), 1);
    ASSERT_EQ(index.SearchNext(&state), 1);
    EXPECT_EQ(Id(state), 1);
    ASSERT_EQ(index.SearchNext(&state), 1);
    EXPECT_EQ(Id(state), 3);
  }
  // By entry number: found once.
  ASSERT_EQ(index.SearchBegin(&state, nullptr, 6, 0), 1);
  ASSERT_EQ(index.SearchNext(&state), 1);
  EXPECT_EQ(Id(state), 6);
  EXPECT_EQ(index.SearchNext(&state), 0);
  // A key with every field -1 matches the first entry; removing with it removes the first.
  CFileIndex::structEntry any = CFileIndex::structEntry::Any();
  EXPECT_EQ(index.EntryRemove(&any), GetParam() ? 2 : 1);
  ASSERT_EQ(index.SearchBegin(&state, &any, -1, 0), 1);
  ASSERT_EQ(index.SearchNext(&state), 1);
  EXPECT_EQ(Id(state), 1);
}

TEST_P(FileIndexTest, WritesInsertsAndShifts) {
  Open(IndexOfCount(3));
  CFileIndex::structEntry e;
  e.recordId = 9;
  e.chainId = 4;
  e.dataKind = 2;
  e.position = 200;
  e.ownChainId = 10;
  e.length = 60;
  EXPECT_EQ(index.EntryWrite(&e), 32);
  CFileIndex::structEntry bad = e;
  bad.ownChainId = -1;
  EXPECT_EQ(index.EntryWrite(&bad), -1);
  EXPECT_EQ(index.EntryWrite(nullptr), -1);
  CFileIndex::structEntry key = CFileIndex::structEntry::Any();
  key.recordId = 1;
  e.recordId = 8;
  EXPECT_GE(index.EntryInsert(&e, &key), 1);
  EXPECT_EQ(index.EntryInsert(&bad, &key), -1);
  key.recordId = 77;
  EXPECT_EQ(index.EntryInsert(&e, &key), 0);
  EXPECT_EQ(index.EntriesShift(46, 10), 3);  // positions 92, 200, 200 move
  EXPECT_EQ(index.EntryLengthSet(2, 99), 1);
  EXPECT_EQ(index.EntryLengthSet(55, 99), 0);
  e.recordId = 5;
  e.position = 150;
  EXPECT_GE(index.EntryInsertOrdered(&e), 1);
  const Bytes expected =
      Join({IndexHeader(), IndexEntry(0, 0, 1, 0, 100, 0, 0, 46), IndexEntry(5, 4, 2, 150, 10, 0, 0, 60),
            IndexEntry(8, 4, 2, 210, 10, 0, 0, 60), IndexEntry(1, 1, 1, 46, 101, 0, 0, 46),
            IndexEntry(2, 0, 1, 102, 102, 0, 0, 99), IndexEntry(9, 4, 2, 210, 10, 0, 0, 60)});
  Bytes now;
  if (GetParam()) {
    CBuffer* image = index.MemoryImageGet();
    now.assign(image->data, image->data + image->used);
  } else {
    now = FileRead(kName);
  }
  // The ordered insertion stands before the first entry with a greater position (210).
  EXPECT_EQ(now, expected);
}

TEST_P(FileIndexTest, FourHundredEntriesTakeTwoBlocks) {
  Open(IndexOfCount(400));
  CBuffer state;
  ASSERT_EQ(index.SearchBegin(&state, nullptr, -1, 0), 1);
  int32_t n = 0;
  while (index.SearchNext(&state) > 0) ++n;
  EXPECT_EQ(n, 400);
  const CFileIndex::structSearch* s = CFileIndex::structSearch::Of(&state);
  EXPECT_EQ(s->blockPosition, 68 + 320 * 32);  // the second block
  EXPECT_EQ(s->blockCount, 80);
  EXPECT_EQ(s->failed, 0);
  // Two searches in turn: each reads its own block again.
  CBuffer other;
  ASSERT_EQ(index.SearchBegin(&state, nullptr, -1, 0), 1);
  ASSERT_EQ(index.SearchBegin(&other, nullptr, 350, 0), 1);
  ASSERT_EQ(index.SearchNext(&state), 1);
  ASSERT_EQ(index.SearchNext(&other), 1);
  ASSERT_EQ(index.SearchNext(&state), 1);
  EXPECT_EQ(Id(state), 1);
  EXPECT_EQ(Id(other), 350);
}

// A search reads its entries through the block held in the read buffer: entries written while it is
// held (overwritten whole, or their length set) are read back as written, without a read elsewhere in
// between.
TEST_P(FileIndexTest, EntriesWrittenDuringASearchAreReadAsWritten) {
  Open(IndexOfCount(10));
  CBuffer state;
  ASSERT_EQ(index.SearchBegin(&state, nullptr, -1, 0), 1);
  ASSERT_EQ(index.SearchNext(&state), 1);
  EXPECT_EQ(Id(state), 0);
  CFileIndex::structEntry key = CFileIndex::structEntry::Any();
  key.recordId = 3;
  CFileIndex::structEntry changed;
  changed.recordId = 3;
  changed.chainId = 7;
  changed.dataKind = 2;
  changed.position = 46 * 3;
  changed.ownChainId = 70;
  changed.length = 77;
  ASSERT_EQ(index.EntrySet(&key, &changed), 1);
  ASSERT_EQ(index.EntryLengthSet(5, 99), 1);
  for (int32_t id = 1; id <= 5; ++id) {
    SCOPED_TRACE(id);
    ASSERT_EQ(index.SearchNext(&state), 1);
    const CFileIndex::structEntry& e = CFileIndex::structSearch::Of(&state)->entry;
    EXPECT_EQ(e.recordId, id);
    EXPECT_EQ(e.chainId, id == 3 ? 7 : id % 2);
    EXPECT_EQ(e.ownChainId, id == 3 ? 70 : 100 + id);
    EXPECT_EQ(e.length, id == 3 ? 77 : id == 5 ? 99 : 46);
  }
}

TEST_P(FileIndexTest, DiagnosticCountersReset) {
  Bytes file = IndexOfCount(3);
  for (int32_t i = 0; i < 3; ++i) BytesI32Put(file.data() + 68 + 32 * i + 28, 5 + i);
  Open(file);
  CFileIndex::CIndexScan scan;
  if (!GetParam()) {
    EXPECT_EQ(index.IndexDiagCounterReset(&scan), -1);  // only for an index held in memory
    return;
  }
  EXPECT_EQ(index.IndexDiagCounterReset(&scan), 3);
  EXPECT_EQ(scan.first, 68);
  EXPECT_EQ(scan.image, nullptr);
  CBuffer* image = index.MemoryImageGet();
  EXPECT_EQ(Bytes(image->data, image->data + image->used), IndexOfCount(3));
  class CStopSecond : public CFileIndex::CIndexScan {
   public:
    int32_t Visit() override { return current == 1 ? 1 : 0; }
  };
  CStopSecond stop;
  EXPECT_EQ(index.IndexScan(&stop), -4);
  EXPECT_NE(stop.EntryGet(2), nullptr);
  EXPECT_EQ(stop.EntryGet(3), nullptr);
  EXPECT_EQ(BytesI32Get(stop.EntryGet(2)), 2);
}

INSTANTIATE_TEST_SUITE_P(BothStorageModes, FileIndexTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("Memory") : std::string("Stream");
                         });

class CEmptyIndex : public CFileIndex {};

TEST(FileIndexOpen, OpenWritesTheHeaderAndNamesTheFile) {
  kdtest::CWorkDirTemp workDir;
  CEmptyIndex index;
  EXPECT_EQ(index.IndexOpen("  ", 0), kIndexNameBlank);
  ASSERT_EQ(index.IndexOpen("kd_db_open.db", 0), 1);
  EXPECT_STREQ(index.FileNameGet(), "kd_db_open.dbi");
  EXPECT_EQ(index.IndexHeaderCheck(), 68);
  EXPECT_STREQ(index.headerText.text, g_IndexHeaderText);
  EXPECT_EQ(index.blockLength, 0);
  EXPECT_EQ(index.IndexClose(), 1);
  EXPECT_EQ(index.blockLength, -1);
  EXPECT_EQ(FileRead("kd_db_open.dbi"), IndexHeader());
}

}  // namespace
