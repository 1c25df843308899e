// Record chains and scans: finds, chain scans, the tree walk with its filters and hooks, the walks over
// files, images and buffers, chain copy and removal, the free-id recount and the image operations.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/db/db_testutil.h"

using namespace dbtest;

namespace {

const std::string kName = "kd_db_scan.db";
const std::string kOther = "kd_db_scan_other.db";

// The tree used below (record id: chain -> own chain):
//   0: 0 -> 1 (header)
//   1: 1 -> 2   2: 2 -> 3   3: 3 -> 4 (kind 3)   4: 2 -> 5
//   7: 1 -> 6   8: 6 -> 7   9: 6 -> 8 (kind 3)   10: 1 -> 9
Bytes Tree() {
  return Join({Record(0, 1, 0, 0, "header"), Record(1, 2, 1, 1, "a"), Record(2, 3, 2, 2, "a.1"),
               Record(3, 4, 3, 3, "a.1.m"), Record(2, 5, 4, 2, "a.2"), Record(1, 6, 7, 1, "b"),
               Record(6, 7, 8, 2, "b.1"), Record(6, 8, 9, 3, "b.m"), Record(1, 9, 10, 1, "c")});
}

// Collects the ids the tree walk visits, with their depth; can refuse the hooks.
class CWalkDb : public CIndexedDb {
 public:
  std::vector<int32_t> ids;
  std::vector<int32_t> depths;
  int32_t refuseBegin = 0;
  int32_t refuseEnd = 0;
  int32_t begins = 0;
  int32_t ends = 0;
  using CIndexedDb::CIndexedDb;
  int32_t RecordVisit(structTreeScan* scan) override {
    ids.push_back(scan->scan->header.recordId);
    depths.push_back(scan->depth);
    return 1;
  }
  int32_t ChainBeginNotify(structTreeScan*) override {
    ++begins;
    return refuseBegin ? 0 : 1;
  }
  int32_t ChainEndNotify(structTreeScan*) override {
    ++ends;
    return refuseEnd ? 0 : 1;
  }
};

class ScanTest : public ::testing::TestWithParam<bool> {
 protected:
  kdtest::CWorkDirTemp m_workDir;  // every test in a fresh working directory
  void SetUp() override { FileWrite(kName, Tree()); }
  // Opens with the index (parameter true) or walking the file.
  void Open(CIndexedDb& db) {
    ASSERT_EQ(db.DatabaseOpen(), 1);
    if (!GetParam()) {
      ASSERT_GT(static_cast<CFileIndex&>(db).IndexClose(), 0);
    }
    ASSERT_EQ(db.IndexIsOpen(), GetParam() ? 1 : 0);
  }
};

TEST_P(ScanTest, FindsBySelector) {
  CIndexedDb db(kName);
  Open(db);
  structRecordFound f;
  EXPECT_EQ(db.RecordFind(0, eSelectOrdinal, &f), 0);
  EXPECT_EQ(f.header.recordId, 0);
  const int32_t fourth = db.RecordFind(3, eSelectOrdinal, &f);
  EXPECT_EQ(fourth, 52 + 47 + 49);
  EXPECT_EQ(f.header.recordId, 3);
  EXPECT_EQ(f.ordinal, 3);
  EXPECT_EQ(f.length, 51);
  EXPECT_GT(db.RecordFind(9, eSelectOwnChainId, &f), 0);
  EXPECT_EQ(f.header.recordId, 10);
  EXPECT_GT(db.RecordFind(6, eSelectChainId, &f), 0);
  EXPECT_EQ(f.header.recordId, 8);
  EXPECT_GT(db.RecordFind(3, eSelectDataKind, &f), 0);
  EXPECT_EQ(f.header.recordId, 3);
  EXPECT_LT(db.RecordFind(99, eSelectRecordId, &f), 0);
  EXPECT_EQ(db.RecordFind(-1, eSelectRecordId, &f), 0);
  EXPECT_LE(db.RecordFind(1, 5, &f), 0);
  EXPECT_EQ(db.ChainCount(1), 3);
  EXPECT_EQ(db.ChainCount(6), 2);
  EXPECT_EQ(db.ChainCount(42), 0);
  EXPECT_EQ(db.ChainCount(-1), 9);
}

TEST_P(ScanTest, ChainScanReadsWholeRecordsIntoTheTarget) {
  CIndexedDb db(kName);
  Open(db);
  CRecord target;
  CRecord::structChainScan scan;
  ASSERT_EQ(db.ChainScanBegin(2, &scan, &target), 1);
  std::vector<std::string> texts;
  while (db.ChainScanNextRecord(&scan) > 0) texts.push_back(DataText(target));
  EXPECT_EQ(texts, (std::vector<std::string>{"a.1", "a.2"}));
  EXPECT_EQ(scan.matched, 2);
  EXPECT_EQ(target.owner, static_cast<CDatabase*>(&db));
}

TEST_P(ScanTest, TreeWalkDepthFirstWithDepths) {
  CWalkDb db(kName);
  Open(db);
  CRecord::structTreeScan tree;
  tree.flags = CRecord::eTreeDescend | CRecord::eTreeChainBegin | CRecord::eTreeChainEnd;
  EXPECT_EQ(db.ChainTreeScan(1, &tree), 3);
  EXPECT_EQ(db.ids, (std::vector<int32_t>{1, 2, 3, 4, 7, 8, 9, 10}));
  EXPECT_EQ(db.depths, (std::vector<int32_t>{0, 1, 2, 1, 0, 1, 1, 0}));
  EXPECT_EQ(tree.visited, 8);
  EXPECT_EQ(db.begins, db.ends);
  EXPECT_EQ(db.begins, 9);  // chain 1 and the own chain of every record visited, empty ones too
  db.refuseBegin = 1;
  EXPECT_EQ(db.ChainTreeScan(1, &tree), kScanRefusedBegin);
  db.refuseBegin = 0;
  db.refuseEnd = 1;
  EXPECT_EQ(db.ChainTreeScan(1, &tree), kScanRefusedEnd);
  EXPECT_EQ(db.ChainTreeScan(1, nullptr), kScanNullParameters);
}

TEST_P(ScanTest, StartAndExcludeFilters) {
  CWalkDb db(kName);
  Open(db);
  CRecordLocation start;
  start.chainId = start.ownChainId = start.dataKind = -1;
  start.recordId = 7;
  CRecord::structTreeScan tree;
  tree.flags = CRecord::eTreeDescend;
  tree.start = &start;
  EXPECT_GE(db.ChainTreeScan(1, &tree), 0);
  EXPECT_EQ(db.ids, (std::vector<int32_t>{7, 8, 9}));  // record 1 and its subtree skipped, 10 not reached
  EXPECT_EQ(tree.start, &start);
  // With flag 16 the filter stays: every record matching it is visited.
  start.recordId = -1;
  start.dataKind = 2;
  db.ids.clear();
  tree.flags = CRecord::eTreeDescend | CRecord::eTreeStartKeep;
  EXPECT_GE(db.ChainTreeScan(1, &tree), 0);
  EXPECT_EQ(db.ids, (std::vector<int32_t>{}));  // no kind 2 in chain 1: nothing below is entered
  db.ids.clear();
  EXPECT_GE(db.ChainTreeScan(2, &tree), 0);
  EXPECT_EQ(db.ids, (std::vector<int32_t>{2, 3, 4}));
  // An exclude filter with only the data kind 3 set skips the kind-3 records and their subtrees.
  CRecordLocation exclude;
  exclude.chainId = exclude.ownChainId = exclude.recordId = -1;
  exclude.dataKind = 3;
  CRecord::structTreeScan skip;
  skip.flags = CRecord::eTreeDescend;
  skip.exclude = &exclude;
  db.ids.clear();
  EXPECT_GE(db.ChainTreeScan(1, &skip), 0);
  EXPECT_EQ(db.ids, (std::vector<int32_t>{1, 2, 4, 7, 8, 10}));
}

TEST_P(ScanTest, RemovedRecordsAreSkippedWithFlag32) {
  CWalkDb db(kName);
  Open(db);
  ASSERT_EQ(db.RecordReadFound(7, eSelectRecordId), 47);
  db.location.flags = kRecordFlagRemoved;
  ASSERT_EQ(db.RecordUpdate(7), 47);
  EXPECT_EQ(db.RecordReadFound(1, eSelectRecordId), 47);
  EXPECT_EQ(db.ChainLiveRecordCheck(), 1);
  EXPECT_EQ(db.RecordReadFound(0, eSelectRecordId), 52);
  CRecord::structTreeScan tree;
  tree.flags = CRecord::eTreeDescend | CRecord::eTreeSkipRemoved;
  EXPECT_GE(db.ChainTreeScan(1, &tree), 0);
  EXPECT_EQ(db.ids, (std::vector<int32_t>{1, 2, 3, 4, 10}));
  db.databaseFile.ChangeCountSet(0);
}

TEST_P(ScanTest, ChainRemoveTakesSubtreesFirst) {
  CIndexedDb db(kName);
  Open(db);
  EXPECT_EQ(db.ChainRemove(2), 3);
  EXPECT_EQ(db.ChainCount(-1), 6);
  EXPECT_LT(db.RecordFind(3, eSelectRecordId, nullptr), 0);
  EXPECT_EQ(db.ChainRemove(42), 0);
  db.databaseFile.ChangeCountSet(0);
}

TEST_P(ScanTest, ChainCopyGivesFreshIdsAboveEveryId) {
  // Into another database whose counters are still unknown: they are counted first.
  FileWrite(kOther, Join({Record(0, 1, 0, 0, "other"), Record(1, 30, 20, 1, "x")}));
  CIndexedDb source(kName);
  Open(source);
  CIndexedDb target(kOther);
  ASSERT_EQ(target.DatabaseOpen(), 1);
  ASSERT_EQ(target.nextFreeChainId, -1);
  EXPECT_EQ(target.ChainCopy(30, 1, &source, 3, -1), 1);  // kind 3 left out with its subtree
  CWalkDb check(kOther);
  EXPECT_GT(target.DatabaseClose(), 0);
  ASSERT_EQ(check.DatabaseOpen(), 1);
  CRecord::structTreeScan tree;
  tree.flags = CRecord::eTreeDescend;
  EXPECT_GE(check.ChainTreeScan(30, &tree), 0);
  EXPECT_EQ(check.ids, (std::vector<int32_t>{21, 22, 23, 24, 25, 26}));
  ASSERT_GT(check.RecordReadFound(22, eSelectRecordId), 0);
  EXPECT_EQ(DataText(check), "a.1");
  EXPECT_EQ(check.location.chainId, 31);  // the own chain of copy 21
  EXPECT_GT(check.DatabaseClose(), 0);
  // The record with the excluded id is left out with its subtree; a copy of one record.
  CIndexedDb again(kOther);
  ASSERT_EQ(again.DatabaseOpen(), 1);
  EXPECT_EQ(again.ChainCopy(30, 1, &source, -1, 1), 1);
  EXPECT_EQ(again.ChainCount(30), 5);
  EXPECT_EQ(again.RecordCopyToChain(8, &source, 0), 1);
  EXPECT_EQ(again.ChainCount(0), 2);
  EXPECT_EQ(again.RecordCopyToChain(-1, &source, 0), -1);
  EXPECT_EQ(again.RecordCopyToChain(8, nullptr, 0), -2);
  EXPECT_EQ(again.RecordCopyToChain(8, &source, -1), -3);
  EXPECT_EQ(again.RecordCopyToChain(99, &source, 0), 0);
  again.databaseFile.ChangeCountSet(0);
}

TEST_P(ScanTest, FreeIdsAndFileWalks) {
  CIndexedDb db(kName);
  Open(db);
  EXPECT_EQ(db.FreeIdsRecount(), 9);
  EXPECT_EQ(db.nextFreeChainId, 10);
  EXPECT_EQ(db.nextFreeRecordId, 11);
  EXPECT_EQ(db.ChainAppend(6, &db), 1);
  EXPECT_EQ(db.location.recordId, 11);
  EXPECT_EQ(db.location.ownChainId, 10);
  EXPECT_EQ(db.nextFreeRecordId, 12);
  class CStopAt : public CRecord::CChainScanRecord {
   public:
    int32_t stopAt = 0;
    int32_t Visit() override { return count == stopAt ? 1 : (count == 99 ? 5 : 0); }
  };
  CRecord holder;
  CStopAt all;
  all.stopAt = -1;
  EXPECT_EQ(db.FileScan(&holder, &all), 10);
  EXPECT_EQ(all.passed, db.databaseFile.FileLength());
  CStopAt three;
  three.stopAt = 3;
  EXPECT_EQ(db.FileScan(&holder, &three), 3);
  EXPECT_EQ(DataText(holder), "a.1");
  db.databaseFile.ChangeCountSet(0);
}

INSTANTIATE_TEST_SUITE_P(IndexAndFile, ScanTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("Index") : std::string("File");
                         });

TEST(ScanStream, FileScanOverAStreamEqualsTheImageWalk) {
  kdtest::CWorkDirTemp workDir;
  FileWrite(kName, Tree());
  CPlainDb db(kName);
  ASSERT_EQ(db.databaseFile.FileOpen(nullptr, eFileModeRead), 1);
  db.file = &db.databaseFile;
  class CIds : public CRecord::CChainScanRecord {
   public:
    std::vector<int32_t> ids;
    int32_t Visit() override {
      ids.push_back(record->location.recordId);
      return 0;
    }
  };
  CRecord holder;
  CIds stream;
  EXPECT_EQ(db.FileScan(&holder, &stream), 9);
  EXPECT_EQ(db.MemoryScan(&holder, &stream), -2);
  EXPECT_GT(db.DatabaseClose(), 0);
  ASSERT_EQ(db.DatabaseOpen(0, 0), 1);
  CIds image;
  EXPECT_EQ(db.MemoryScan(&holder, &image), 9);
  EXPECT_EQ(stream.ids, image.ids);
  EXPECT_GT(db.DatabaseClose(), 0);
}

// --- Buffers and the memory image ---

class CIdsScan : public CRecord::CScan {
 public:
  std::vector<int32_t> ids;
  int32_t stopAt = -1;
  int32_t Visit() override {
    ids.push_back(location.recordId);
    return location.recordId == stopAt ? 0 : 1;
  }
};

TEST(ScanBuffer, ChainsDepthFirstAndParents) {
  CBuffer b;
  const Bytes tree = Tree();
  b.BytesWrite(0, static_cast<int32_t>(tree.size()), tree.data(), 0);
  CIdsScan scan;
  EXPECT_EQ(scan.ScanChain(1, 0, &b, nullptr), 3);
  EXPECT_EQ(scan.ids, (std::vector<int32_t>{1, 7, 10}));
  scan.ids.clear();
  EXPECT_EQ(scan.ScanChain(1, 1, &b, &scan), 8);
  EXPECT_EQ(scan.ids, (std::vector<int32_t>{1, 2, 3, 4, 7, 8, 9, 10}));
  scan.ids.clear();
  scan.stopAt = 4;
  EXPECT_EQ(scan.ScanChain(1, 1, &b, &scan), 4);
  EXPECT_EQ(scan.ids.back(), 4);
  scan.ids.clear();
  scan.stopAt = -1;
  EXPECT_EQ(scan.ParentsScan(&b, 3, &scan), 4);
  EXPECT_EQ(scan.ids, (std::vector<int32_t>{3, 2, 1, 0}));
  scan.ids.clear();
  EXPECT_EQ(scan.ParentsScan(&b, 0, &scan), 1);  // a record of the top chain: itself only
  EXPECT_EQ(scan.ParentsScan(&b, 77, &scan), 0);
  CRecord::CRecordScan find;
  find.value = 8;
  find.selector = eSelectRecordId;
  EXPECT_EQ(CRecord::CScan::BufferScan(&find, &b), 7);
  ASSERT_NE(find.hit, nullptr);
  EXPECT_EQ(BytesI32Get(find.hit + 4 + 8), 8);
  find.selector = 9;
  EXPECT_EQ(CRecord::CScan::BufferScan(&find, &b), 1);  // a selector above 4 stops at once
  // A broken record: the check's result.
  Bytes broken = tree;
  broken[52 + 27] ^= 1;  // the magic of record 1
  CBuffer c;
  c.BytesWrite(0, static_cast<int32_t>(broken.size()), broken.data(), 0);
  EXPECT_LT(scan.ScanChain(1, 1, &c, &scan), 0);
}

// A compaction of an image held in blocks takes the removed records out of the blocks (the image stays
// in blocks) and leaves the bytes a compaction of the image in one piece leaves, whatever lies where:
// removed records first, in a run, last, and a damaged record that ends the walk.
TEST(ScanImage, ACompactionInBlocksLeavesTheBytesOfOneInOnePiece) {
  kdtest::CWorkDirTemp workDir;
  constexpr int32_t kRecords = 60;  // ids 2 .. 61, 300 data bytes each
  auto text = [](int32_t id, int32_t n) {
    return std::string(static_cast<size_t>(n), static_cast<char>('a' + id % 26));
  };
  Bytes file = Record(0, 1, 0, 0, "header");
  for (int32_t id = 2; id < 2 + kRecords; ++id) {
    const Bytes r = Record(1, 100 + id, id, 1, text(id, 300));
    file.insert(file.end(), r.begin(), r.end());
  }
  struct structCase {
    std::vector<int32_t> removed;
    int32_t damaged;  // id whose length field is broken; -1 none
    int32_t result;
  } const cases[] = {
      {{}, -1, 0}, {{2}, -1, 1}, {{10, 11, 12}, -1, 3}, {{3, 30, 61}, -1, 3}, {{10, 40}, 30, -3}};
  for (const structCase& c : cases) {
    SCOPED_TRACE(c.removed.size() * 100 + c.damaged);
    Bytes closed[2];
    for (int32_t blocked = 0; blocked < 2; ++blocked) {
      const std::string name = blocked ? "blocked.db" : "flat.db";
      FileWrite(name, file);
      CIndexedDb db(name);
      db.databaseFile.ImageBlocksAllow(blocked ? 256 : 0);
      ASSERT_EQ(db.DatabaseOpen(), 1);
      // A record that grows: the image is cut into blocks (where that is allowed).
      RecordSet(db, 1, 105, 5, 1, text(5, 333));
      ASSERT_GT(db.RecordUpdate(5), 0);
      ASSERT_EQ(db.databaseFile.ImageBlockedIs(), blocked);
      for (const int32_t id : c.removed) {
        ASSERT_GT(db.RecordReadFound(id, eSelectRecordId), 0);
        db.location.flags |= kRecordFlagRemoved;
        ASSERT_GT(db.RecordUpdate(id), 0);
      }
      if (c.damaged >= 0) {
        structRecordFound found;
        const int32_t at = db.RecordFind(c.damaged, eSelectRecordId, &found);
        ASSERT_GE(at, 0);
        const uint8_t broken[4] = {0xff, 0xff, 0xff, 0x7f};
        ASSERT_EQ(db.databaseFile.PositionSet(at), at);
        ASSERT_EQ(db.databaseFile.DataWrite(4, broken, 0), 4);
      }
      EXPECT_EQ(db.ImageCompact(), c.result);
      EXPECT_EQ(db.databaseFile.ImageBlockedIs(), blocked) << "the compaction made the image one piece";
      EXPECT_EQ(db.DatabaseClose(), 1);
      closed[blocked] = FileRead(name);
    }
    EXPECT_TRUE(closed[1] == closed[0]) << "the file of the image in blocks differs";
    if (c.damaged < 0) {
      Bytes expected = Record(0, 1, 0, 0, "header");
      for (int32_t id = 2; id < 2 + kRecords; ++id) {
        if (std::find(c.removed.begin(), c.removed.end(), id) != c.removed.end()) continue;
        const Bytes r = Record(1, 100 + id, id, 1, text(id, id == 5 ? 333 : 300));
        expected.insert(expected.end(), r.begin(), r.end());
      }
      EXPECT_TRUE(closed[1] == expected);
    }
  }
}

TEST(ScanImage, MarkCompactAndMaxima) {
  kdtest::CWorkDirTemp workDir;
  FileWrite(kName, Tree());
  CIndexedDb db(kName);
  ASSERT_EQ(db.DatabaseOpen(), 1);
  int32_t chain = 0, own = 0, record = 0, kind = 0;
  EXPECT_EQ(db.ImageIdsMax(&chain, &own, &record, &kind), 9);
  EXPECT_EQ(chain, 6);
  EXPECT_EQ(own, 9);
  EXPECT_EQ(record, 10);
  EXPECT_EQ(kind, 3);
  CRecordLocation h;
  EXPECT_EQ(db.ImageRecordFind(7, &h), 52 + 47 + 49 + 51 + 49);
  EXPECT_EQ(h.ownChainId, 6);
  EXPECT_EQ(db.ImageRecordFind(77, &h), db.databaseFile.FileLength());
  EXPECT_EQ(h.MagicIs(), 0);
  // Nothing removed: nothing compacted, no change counted.
  EXPECT_EQ(db.ImageCompact(), 0);
  EXPECT_EQ(db.databaseFile.ChangeCountGet(), 0);
  // Chain 2 marked (a.1, a.1.m, a.2), and chain 7 (empty).
  EXPECT_EQ(db.ImageChainRemove(2), 3);
  EXPECT_EQ(db.databaseFile.ChangeCountGet(), 3);
  EXPECT_EQ(db.ImageChainRemove(7), 0);
  EXPECT_EQ(db.ChainCount(2), 2);  // the index still lists them until it is rebuilt
  EXPECT_EQ(db.IndexReopen(), 3);
  EXPECT_EQ(db.ChainCount(-1), 6);
  EXPECT_EQ(db.ChainCount(2), 0);
  EXPECT_EQ(db.DatabaseClose(), 1);
  EXPECT_EQ(FileRead(kName),
            Join({Record(0, 1, 0, 0, "header"), Record(1, 2, 1, 1, "a"), Record(1, 6, 7, 1, "b"),
                  Record(6, 7, 8, 2, "b.1"), Record(6, 8, 9, 3, "b.m"), Record(1, 9, 10, 1, "c")}));
  CPlainDb stream(kName);
  ASSERT_EQ(stream.databaseFile.FileOpen(nullptr, eFileModeRead), 1);
  stream.file = &stream.databaseFile;
  EXPECT_EQ(stream.ImageCompact(), -1);
  EXPECT_EQ(stream.ImageChainRemove(1), -1);
  EXPECT_EQ(stream.ImageIdsMax(nullptr, nullptr, nullptr, nullptr), -1);
  EXPECT_GT(stream.DatabaseClose(), 0);
}

}  // namespace
