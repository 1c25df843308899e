// The lookup tables of an index held in memory: the key table itself, and finds through an indexed
// database that must equal the finds that walk the record file whatever the writers did before: ids
// reused after a removal, ids carried twice, updates that change a record's ids, insertions in front of
// the entries, writes that failed half way, and an index that was damaged and then built again.
#include "foundation/db/indexmap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "foundation/db/db_testutil.h"
#include "tests/fault_fileos.h"

using namespace dbtest;

namespace {

const std::string kName = "kd_db_indexmap.db";

TEST(IndexKeyTable, AddFindRemoveWithCrowdedKeysAndDuplicates) {
  struct structCase {
    const char* name;
    int32_t step;  // keys are i * step
  };
  // Consecutive keys, keys that share their low bits (one probe run until the table mixes them), and
  // keys near the ends of the range.
  for (const structCase& c :
       {structCase{"consecutive", 1}, structCase{"same low bits", 1 << 16}, structCase{"large", 0x7fff0}}) {
    SCOPED_TRACE(c.name);
    CIndexKeyTable t;
    const int32_t n = 3000;
    for (int32_t i = 0; i < n; ++i) ASSERT_TRUE(t.Add(i * c.step, i));
    EXPECT_EQ(t.Size(), n);
    for (int32_t i = 0; i < n; ++i) {
      const CIndexKeyTable::structSlot* s = t.Find(i * c.step);
      ASSERT_NE(s, nullptr) << i;
      EXPECT_EQ(s->number, i);
      EXPECT_EQ(s->count, 1);
    }
    EXPECT_EQ(t.Find(-5), nullptr);
    // Every other key removed: the rest stay findable (no probe run is broken).
    for (int32_t i = 0; i < n; i += 2) t.Remove(i * c.step);
    for (int32_t i = 0; i < n; ++i) {
      EXPECT_EQ(t.Find(i * c.step) != nullptr, i % 2 == 1) << i;
    }
    // A key carried twice has no number until one of them goes.
    ASSERT_TRUE(t.Add(c.step, 77));
    EXPECT_EQ(t.Find(c.step)->count, 2);
    EXPECT_EQ(t.Find(c.step)->number, -1);
    t.Remove(c.step);
    EXPECT_EQ(t.Find(c.step)->count, 1);
    t.Remove(c.step);
    EXPECT_EQ(t.Find(c.step), nullptr);
  }
}

// A dense table answers as the hashed form does while keys come and go: ids appended above its range
// grow it, a key far below or above it moves every key into the hashed form, and counts, numbers and
// removals carry over.
// The moves kept aside against a plain model: entries are appended one by one (each stored with what
// the tables add to it then, as the index stores it, room asked for only before a move), moves are
// added behind an entry at runs and groups of every kind (the first run of a group, the last, one in
// between, the last run of the entries); what the tables add to an entry must change by exactly the
// moves made behind it since it came, also when the tables grow while the last group holds a move and
// across a full clearing.
TEST(EntryShifts, WhatTheMovesAddEqualsTheModel) {
  using S = structEntryShifts;
  structEntryShifts shifts;
  std::vector<int64_t> base;     // what the tables added when the entry came
  std::vector<int64_t> applied;  // the moves made behind the entry since
  std::mt19937 random(17);
  auto check = [&](int32_t step) {
    for (size_t n = 0; n < base.size(); ++n) {
      ASSERT_EQ(static_cast<int64_t>(shifts.Of(static_cast<int32_t>(n))) - base[n], applied[n])
          << "entry " << n << " step " << step;
    }
  };
  const int32_t firsts[] = {
      0, 1, S::kRunsInGroup - 1, S::kRunsInGroup, S::kRunsInGroup + 3, 2 * S::kRunsInGroup, -1};
  for (int32_t step = 0; step < 120 && !::testing::Test::HasFatalFailure(); ++step) {
    // Entries come in bursts that end in every part of a run and a group.
    const int32_t arrive = std::uniform_int_distribution<int32_t>(0, S::kGroup / 6)(random);
    for (int32_t k = 0; k < arrive; ++k) {
      // As the index appends: no room asked for (an entry beyond the tables gets nothing added).
      const int32_t n = static_cast<int32_t>(base.size());
      base.push_back(shifts.Of(n));
      applied.push_back(0);
    }
    const int32_t count = static_cast<int32_t>(base.size());
    if (count == 0) continue;
    const int32_t lastRun = (count - 1) >> S::kRunBits;
    int32_t first = firsts[step % 7] < 0 ? lastRun : firsts[step % 7];
    if (step % 11 == 10) first = std::uniform_int_distribution<int32_t>(0, lastRun)(random);
    if (first > lastRun) continue;
    const int32_t change = step % 2 == 0 ? 16 + step : -(5 + step);
    // The room for every entry is asked for before a move, as the index does.
    ASSERT_TRUE(shifts.Reserve(count));
    check(step);
    shifts.Add(first, lastRun, change);
    for (int32_t n = first << S::kRunBits; n < count; ++n) applied[n] += change;
    check(step);
    if (step % 40 == 39) {
      // Taken out run by run, as the moves are written into the entries.
      for (int32_t r = 0; r < shifts.runs; ++r) {
        const int32_t take = shifts.RunTake(r);
        for (int32_t n = r << S::kRunBits; n < std::min(count, (r + 1) << S::kRunBits); ++n) {
          ASSERT_EQ(base[n] + applied[n], take) << "entry " << n;
          base[n] = 0;
          applied[n] = 0;
        }
      }
      shifts.Cleared();
      check(step);
    }
  }
  EXPECT_GT(base.size(), static_cast<size_t>(4 * S::kGroup));
}

TEST(IndexKeyTable, DenseTableAnswersAsTheHashedOne) {
  struct structCase {
    const char* name;
    int32_t added;  // the key added after the first ones
    bool dense;     // the table is still dense afterwards
  };
  for (const structCase& c :
       {structCase{"appended above", 1200, true}, structCase{"far above", 50000000, false},
        structCase{"below", -3, false}, structCase{"lowest i32", INT32_MIN, false}}) {
    SCOPED_TRACE(c.name);
    CIndexKeyTable dense;
    CIndexKeyTable hashed;
    const int32_t n = 1000;
    ASSERT_TRUE(dense.ReserveRange(n, 0, n - 1));
    ASSERT_TRUE(dense.DenseIs());
    for (int32_t i = 0; i < n; ++i) {
      ASSERT_TRUE(dense.Add(i, i));
      ASSERT_TRUE(hashed.Add(i, i));
    }
    // A key carried twice, then once again; one removed; one renumbered.
    for (CIndexKeyTable* t : {&dense, &hashed}) {
      ASSERT_TRUE(t->Add(5, 900));
      ASSERT_TRUE(t->Add(6, 901));
      t->Remove(6);
      t->Remove(7);
      t->NumberSet(8, 444);
      t->NumberSet(5, 333);  // not the only entry: no number
      ASSERT_TRUE(t->Add(c.added, 1234));
    }
    EXPECT_EQ(dense.DenseIs(), c.dense);
    EXPECT_EQ(dense.Size(), hashed.Size());
    for (int32_t key : {0, 5, 6, 7, 8, n - 1, n, c.added, -1}) {
      SCOPED_TRACE(key);
      const CIndexKeyTable::structSlot* a = dense.Find(key);
      const CIndexKeyTable::structSlot* b = hashed.Find(key);
      ASSERT_EQ(a != nullptr, b != nullptr);
      if (!a) continue;
      EXPECT_EQ(a->count, b->count);
      EXPECT_EQ(a->number, b->number);
    }
    EXPECT_EQ(dense.Find(5)->count, 2);
    EXPECT_EQ(dense.Find(6)->number, -1);
    EXPECT_EQ(dense.Find(8)->number, 444);
    EXPECT_EQ(dense.Find(7), nullptr);
  }
}

// A database with a tree under chain 1: records 2 .. 9, each owning chain 100 + id.
Bytes Base() {
  Bytes b = Record(0, 1, 0, 0, "header");
  for (int32_t id = 2; id < 10; ++id) {
    const Bytes r = Record(id < 6 ? 1 : 102, 100 + id, id, 1, "record " + std::to_string(id));
    b.insert(b.end(), r.begin(), r.end());
  }
  return b;
}

class IndexMapDb : public ::testing::Test {
 protected:
  kdtest::CWorkDirTemp m_workDir;  // every test in a fresh working directory
  CIndexedDb db{kName};
  void SetUp() override {
    FileGone(kName);
    FileWrite(kName, Base());
    ASSERT_EQ(db.DatabaseOpen(), 1);
    ASSERT_EQ(db.IndexIsOpen(), 1);
  }
  void TearDown() override {
    db.databaseFile.ChangeCountSet(0);
    EXPECT_GT(db.DatabaseClose(), 0);
    FileGone(kName);
  }
  // Every find by record id, own chain id and ordinal through the index equals the walk of the file;
  // the index entries equal a rebuild (unless entries is false: their bytes are not taken then).
  void FindsAgree(int32_t upTo, bool entries = true) {
    for (int32_t selector = eSelectOrdinal; selector <= eSelectOwnChainId; ++selector) {
      for (int32_t v = 0; v < upTo; ++v) {
        const int32_t value = selector == eSelectOwnChainId ? 100 + v : v;
        structRecordFound a;
        structRecordFound b;
        const int32_t x = db.RecordFind(value, selector, &a);
        const int32_t y = db.CRecord::RecordFind(value, selector, &b);
        ASSERT_EQ(x < 0, y < 0) << "selector " << selector << " value " << value;
        if (x < 0) continue;
        EXPECT_EQ(x, y);
        EXPECT_EQ(a.header.recordId, b.header.recordId);
        EXPECT_EQ(a.ordinal, b.ordinal);
      }
    }
    if (!db.IndexIsOpen() || !entries) return;
    CBuffer* image = static_cast<CFileIndex&>(db).MemoryImageGet();
    Bytes expected = IndexHeader();
    CBuffer* records = db.databaseFile.MemoryImageGet();
    for (int32_t p = 0; p < records->used;) {
      CRecordLocation h;
      h.Decode(records->data + p + 4);
      const int32_t length = static_cast<int32_t>(BytesU32Get(records->data + p));
      const Bytes e =
          IndexEntry(h.recordId, h.chainId, h.dataKind, p, h.ownChainId, h.flags, h.appBits, length);
      expected.insert(expected.end(), e.begin(), e.end());
      p += length;
    }
    EXPECT_EQ(Bytes(image->data, image->data + image->used), expected);
  }
  void Append(int32_t chain, int32_t own, int32_t id, const std::string& text) {
    RecordSet(db, chain, own, id, 1, text);
    ASSERT_GT(db.RecordAppend(), 0);
  }
};

TEST_F(IndexMapDb, IdsReusedAfterRemovalAndCarriedTwice) {
  EXPECT_EQ(static_cast<CFileIndex&>(db).MapActive(), 1);  // built with the index at the open
  FindsAgree(12);
  EXPECT_EQ(static_cast<CFileIndex&>(db).MapActive(), 1);
  // Removed, then given to a new record at the end of the file.
  ASSERT_GT(db.RecordRemove(4), 0);
  FindsAgree(12);
  Append(1, 104, 4, "record 4 again");
  FindsAgree(12);
  EXPECT_EQ(db.RecordFind(4, eSelectRecordId, nullptr), db.databaseFile.FileLength() - 46 - 14);
  // An id carried twice: the first in file order is found; once it is removed, the other one.
  Append(1, 150, 7, "second 7");
  const int32_t first = db.RecordFind(7, eSelectRecordId, nullptr);
  FindsAgree(12);
  ASSERT_GT(db.RecordRemove(7), 0);
  FindsAgree(12);
  EXPECT_GT(db.RecordFind(7, eSelectRecordId, nullptr), first);
  RecordSet(db, 1, 150, 7, 1, "second 7, longer now");
  ASSERT_GT(db.RecordUpdate(7), 0);
  FindsAgree(12);
}

TEST_F(IndexMapDb, UpdatesThatChangeIdsAndInsertionsInFront) {
  // The record asked for takes other ids with its update.
  RecordSet(db, 1, 111, 11, 1, "record 3 renamed");
  ASSERT_GT(db.RecordUpdate(3), 0);
  EXPECT_LT(db.RecordFind(3, eSelectRecordId, nullptr), 0);
  EXPECT_LT(db.RecordFind(103, eSelectOwnChainId, nullptr), 0);
  FindsAgree(12);
  // Insertions before the first tree record move every entry behind them.
  for (int32_t k = 0; k < 3; ++k) {
    RecordSet(db, 1, 120 + k, 20 + k, 1, "in front " + std::to_string(k));
    ASSERT_GT(db.RecordInsert(2), 0);
    FindsAgree(24);
  }
  ASSERT_EQ(db.RecordMoveTo(9, 20), 1);
  ASSERT_EQ(db.RecordMove(5, -1), 1);
  FindsAgree(24);
}

TEST_F(IndexMapDb, FailedWritesLeaveNoStaleLookups) {
  // Each write with its k-th allocation failing: whatever was done, the finds through whatever index
  // is left agree with the file.
  const std::vector<std::function<int32_t(CIndexedDb&)>> writes = {
      [](CIndexedDb& d) {
        RecordSet(d, 1, 130, 30, 1, std::string(3000, 'a'));
        return d.RecordInsert(3);
      },
      [](CIndexedDb& d) {
        RecordSet(d, 1, 131, 31, 1, std::string(5000, 'b'));
        return d.RecordAppend();
      },
      [](CIndexedDb& d) {
        RecordSet(d, 102, 108, 8, 1, std::string(7000, 'c'));
        return d.RecordUpdate(8);
      },
      [](CIndexedDb& d) { return d.ChainCopy(1, 102, &d, -1, -1); },
  };
  for (size_t w = 0; w < writes.size(); ++w) {
    for (int32_t k = 1; k < 8; ++k) {
      SCOPED_TRACE(testing::Message() << "write " << w << " allocation " << k);
      db.databaseFile.ChangeCountSet(0);
      EXPECT_GT(db.DatabaseClose(), 0);
      FileWrite(kName, Base());
      ASSERT_EQ(db.DatabaseOpen(), 1);
      FindsAgree(40);  // the tables are built before the write
      {
        CFileOSFault fault;
        fault.Arm(CFileOSFault::eFaultAlloc, k);
        writes[w](db);
      }
      FindsAgree(40);
    }
  }
}

TEST_F(IndexMapDb, DamagedIndexAnswersAsASearchDoesAndIsBuiltAgain) {
  FindsAgree(12);
  CBuffer* image = static_cast<CFileIndex&>(db).MemoryImageGet();
  image->data[5] ^= 1;  // the header text
  EXPECT_EQ(db.RecordFind(5, eSelectRecordId, nullptr), -2);
  EXPECT_EQ(db.RecordFind(2, eSelectOrdinal, nullptr), -2);
  EXPECT_EQ(db.RecordFind(105, eSelectOwnChainId, nullptr), -2);
  EXPECT_EQ(static_cast<CFileIndex&>(db).EntryCount(), -1);
  image->data[5] ^= 1;
  // Compaction builds the index (and its tables) again from the file.
  ASSERT_GT(db.ImageChainRemove(102), 0);
  ASSERT_EQ(db.IndexReopen(), 4);
  EXPECT_EQ(static_cast<CFileIndex&>(db).EntryCount(), 5);
  FindsAgree(12);
  EXPECT_LT(db.RecordFind(6, eSelectRecordId, nullptr), 0);
}

// Records that grow and shrink move the positions of the entries behind them; the moves of the runs of
// entries behind the edited one wait beside the entries while appends, same-size updates and finds go
// on (over more entries than one run holds), and every find still gives the position the walk of the
// file gives.
TEST_F(IndexMapDb, PositionMovesKeptAsideAnswerEveryFind) {
  int32_t last = 9;
  for (; last < 2200; ++last) Append(1, 101 + last, last + 1, "r");
  std::mt19937 random(5);
  auto pick = [&random](int32_t low, int32_t high) {
    return std::uniform_int_distribution<int32_t>(low, high)(random);
  };
  for (int32_t step = 0; step < 300 && !HasFatalFailure(); ++step) {
    SCOPED_TRACE(step);
    const int32_t id = pick(2, last);
    if (step % 29 == 0) {
      ++last;
      Append(1, 100 + last, last, "appended " + std::to_string(last));
    } else {
      RecordSet(db, id < 6 ? 1 : (id < 10 ? 102 : 1), 100 + id, id, 1,
                std::string(static_cast<size_t>(pick(1, 90)), 'g'));
      ASSERT_GT(db.RecordUpdate(id), 0);
    }
    for (int32_t k = 0; k < 4; ++k) {
      const int32_t value = pick(0, last + 1);
      for (const int32_t selector : {eSelectRecordId, eSelectOrdinal}) {
        structRecordFound a;
        structRecordFound b;
        const int32_t x = db.RecordFind(value, selector, &a);
        const int32_t y = db.CRecord::RecordFind(value, selector, &b);
        ASSERT_EQ(x, y) << "selector " << selector << " value " << value;
      }
    }
  }
  FindsAgree(last + 2);
}

TEST_F(IndexMapDb, RandomWritesKeepEveryFindEqualToTheFileWalk) {
  std::mt19937 random(99);
  auto pick = [&random](int32_t low, int32_t high) {
    return std::uniform_int_distribution<int32_t>(low, high)(random);
  };
  for (int32_t step = 0; step < 300 && !HasFatalFailure(); ++step) {
    SCOPED_TRACE(step);
    const int32_t id = pick(0, 30);
    const std::string text(static_cast<size_t>(pick(0, 40)), static_cast<char>('a' + step % 26));
    // Operations drawn at random fail now and then (an id missing or carried twice): whatever each
    // answers, the finds through the tables must agree with the walk afterwards.
    switch (pick(0, 4)) {
      case 0:  // ids and own chains drawn from a small range: many are reused or carried twice
        RecordSet(db, 1, 100 + pick(0, 30), id, 1, text);
        (void)db.RecordAppend();
        break;
      case 1:
        RecordSet(db, 1, 100 + pick(0, 30), pick(0, 30), 1, text);
        (void)db.RecordUpdate(id);
        break;
      case 2:
        (void)db.RecordRemove(id);
        break;
      case 3:
        RecordSet(db, 1, 100 + pick(0, 30), pick(0, 30), 1, text);
        (void)db.RecordInsert(pick(0, 1) ? id : -id);
        break;
      default:
        (void)db.RecordMoveTo(id, pick(0, 1) ? pick(0, 30) : -pick(0, 30));
        break;
    }
    FindsAgree(32);
  }
}

}  // namespace
