// Fault injection through the file seam: for every operation the calls of one kind (write, seek, size
// change, flush, open, replace, allocation) are counted, then each of them is made to fail in turn.
// A failure that fired never gives a success result, and never leaves a database that no longer
// opens: the file opens, its records are sound, and operations that change one record leave the file
// as it was before or as it is after the operation.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/db/db_testutil.h"
#include "tests/fault_fileos.h"

using namespace dbtest;

namespace {

const std::string kName = "kd_db_fault.db";

std::string Prop() {
  return std::string(g_DatabaseHeaderText) + "\x01\x01" + std::string(1, '\0');
}

Bytes Base() {
  return Join({Record(0, 1, 0, 0, Prop()), Record(0, 2, 1, 0, Prop()), Record(1, 3, 2, 1, "Hall"),
               Record(3, 4, 3, 1, "Line A"), Record(3, 5, 4, 2, "Motor"), Record(4, 6, 5, 3, "Value 1"),
               Record(4, 7, 6, 3, "Value 2")});
}

struct structOp {
  const char* name;
  bool oneRecord;  // changes one record: the file is the old or the new one afterwards
  bool memoryOnly;
  std::function<void(CIndexedDb&)> prepare;  // runs before the faults are armed
  std::function<bool(CIndexedDb&)> run;      // true: the operation reported success
  // As a stream too, a write of the operation's own bytes that fails leaves the file old or new: the
  // gap opened for a record is closed again, a record taken out for a move is put back.
  bool streamWhole = false;
};

void Nothing(CIndexedDb&) {}

std::vector<structOp> Ops() {
  return {
      {"append", true, false, [](CIndexedDb& db) { RecordSet(db, 3, 9, 9, 1, "Line B with a longer name"); },
       [](CIndexedDb& db) { return db.RecordAppend() > 0; }},
      {"update larger", true, false,
       [](CIndexedDb& db) { RecordSet(db, 3, 5, 4, 2, "Motor with a much longer name than before"); },
       [](CIndexedDb& db) { return db.RecordUpdate(4) > 0; }},
      {"update smaller", true, false, [](CIndexedDb& db) { RecordSet(db, 1, 3, 2, 1, "H"); },
       [](CIndexedDb& db) { return db.RecordUpdate(2) > 0; }},
      {"remove", true, false, Nothing, [](CIndexedDb& db) { return db.RecordRemove(3) > 0; }},
      {"insert", true, false, [](CIndexedDb& db) { RecordSet(db, 3, 9, 9, 1, "Line 0"); },
       [](CIndexedDb& db) { return db.RecordInsert(3) > 0; }, true},
      {"insert after", true, false, [](CIndexedDb& db) { RecordSet(db, 4, 9, 9, 3, "Value 3"); },
       [](CIndexedDb& db) { return db.RecordInsert(-6) > 0; }, true},
      {"move", true, false, Nothing, [](CIndexedDb& db) { return db.RecordMove(6, -1) > 0; }, true},
      {"chain copy", false, false, Nothing,
       [](CIndexedDb& db) { return db.ChainCopy(1, 3, &db, -1, -1) == 1; }},
      {"chain remove", false, false, Nothing, [](CIndexedDb& db) { return db.ChainRemove(3) > 0; }},
      // Only in memory: as a stream, a failure half way through moving the bytes behind the first
      // record leaves that record damaged (databases are edited held in memory).
      {"property write", true, true, [](CIndexedDb& db) { db.HeaderTextSet("Renamed"); },
       [](CIndexedDb& db) { return db.PropertyWrite(0) != nullptr; }},
      {"close", true, true,
       [](CIndexedDb& db) {
         RecordSet(db, 3, 9, 9, 1, "Line B");
         EXPECT_GT(db.RecordAppend(), 0);
       },
       [](CIndexedDb& db) { return db.DatabaseClose() == 1; }},
  };
}

const CFileOSFault::enumFault kKinds[] = {CFileOSFault::eFaultWrite,    CFileOSFault::eFaultSeek,
                                          CFileOSFault::eFaultTruncate, CFileOSFault::eFaultFlush,
                                          CFileOSFault::eFaultOpen,     CFileOSFault::eFaultReplace,
                                          CFileOSFault::eFaultAlloc};

// Opens the base file: in memory (the database and its index held in memory), or as streams.
bool Open(CIndexedDb& db, bool memory) {
  if (memory) return db.DatabaseOpen() == 1 && db.IndexIsOpen() == 1 && db.PropertyCount() == 1;
  if (db.databaseFile.FileOpen(nullptr, eFileModeUpdate) != 1) return false;
  db.file = &db.databaseFile;
  if (db.IndexOpen() != 1) return false;
  // The property table of the header record, as an open builds it.
  db.properties = new CBufferUnit(1, static_cast<int32_t>(sizeof(CRecordLocation)), 1);
  structRecordFound found;
  if (db.RecordFind(0, eSelectRecordId, &found) != 0) return false;
  memcpy(db.properties->UnitGet(0), &found.header, sizeof(CRecordLocation));
  return true;
}

// The database on disk opens and (sound) its records are sound; returns the file's bytes.
Bytes Verify(bool sound) {
  CIndexedDb db(kName);
  // A file damaged by bytes moved half way opens without its index.
  const int32_t opened = db.DatabaseOpen();
  EXPECT_GT(opened, 0);
  EXPECT_EQ(db.IndexIsOpen(), opened == eIndexedOpened ? 1 : 0);
  if (sound) {
    EXPECT_GE(db.FreeIdsRecount(), 2);
    EXPECT_EQ(opened, eIndexedOpened);
  }
  EXPECT_GT(db.DatabaseClose(), 0);
  return FileRead(kName);
}

struct structTrial {
  bool ok = false;
  int32_t fired = 0;
  int32_t count = 0;
  std::string trace;
};

// For each write call of a trace (in their order): true when it moves bytes inside a file (a copy that
// read them just before: "read seek write"), false for a write of the operation's own bytes. Empty
// when the trace does not name every write (two in a row are named once).
std::vector<bool> WritesMovingBytes(const std::string& trace, int32_t writes) {
  std::vector<std::string> steps;
  for (size_t i = 0; i < trace.size();) {
    const size_t j = std::min(trace.find(' ', i), trace.size());
    steps.push_back(trace.substr(i, j - i));
    i = j + 1;
  }
  std::vector<bool> moving;
  for (size_t i = 0; i < steps.size(); ++i) {
    if (steps[i] != "write") continue;
    moving.push_back(i >= 2 && steps[i - 1] == "seek" && steps[i - 2] == "read");
  }
  if (static_cast<int32_t>(moving.size()) != writes) moving.clear();
  return moving;
}

structTrial Trial(const structOp& op, bool memory, CFileOSFault::enumFault kind, int32_t k) {
  FileGone(kName);
  FileWrite(kName, Base());
  structTrial t;
  CFileOSFault fault;
  {
    CIndexedDb db(kName);
    if (!Open(db, memory)) {
      ADD_FAILURE() << "the base file did not open";
      return t;
    }
    op.prepare(db);
    fault.Arm(kind, k);
    t.ok = op.run(db);
    t.fired = fault.FiredIs();
    t.count = fault.Count(kind);
    t.trace = fault.Trace();
    fault.Disarm();
    (void)db.DatabaseClose();  // closed by the close case already, or after a failure: Verify looks
  }
  return t;
}

class DbFaultReopen : public ::testing::Test {
 protected:
  kdtest::CWorkDirTemp m_workDir;
};

class DbFault : public ::testing::TestWithParam<bool> {
 protected:
  kdtest::CWorkDirTemp m_workDir;  // every test in a fresh working directory
};

TEST_P(DbFault, EveryFailingCallOfEveryOperation) {
  const bool memory = GetParam();
  int32_t triedAll = 0;
  for (const structOp& op : Ops()) {
    if (op.memoryOnly && !memory) continue;
    SCOPED_TRACE(op.name);
    // The file after the operation without faults.
    const structTrial clean = Trial(op, memory, CFileOSFault::eFaultWrite, 0);
    ASSERT_TRUE(clean.ok);
    const Bytes after = Verify(true);
    // As streams, bytes moved inside the file by an insertion or removal that fails half way stay
    // moved (the file opens, and its check finds the damage); held in memory (as databases are
    // opened) every step is whole or not done, and so are appends to a stream and a failed write of an
    // inserted or moved record's own bytes (streamWhole).
    const bool strict = memory || std::string(op.name) == "append";
    const Bytes before = Base();
    int32_t tried = 0;
    for (const CFileOSFault::enumFault kind : kKinds) {
      SCOPED_TRACE(CFileOSFault::KindName(kind));
      const structTrial counted = Trial(op, memory, kind, 0);
      const int32_t n = counted.count;
      // The writes of the operation's own bytes (not those of a move of bytes), for streamWhole.
      std::vector<bool> moving;
      if (kind == CFileOSFault::eFaultWrite && !strict && op.streamWhole) {
        moving = WritesMovingBytes(counted.trace, n);
        EXPECT_EQ(static_cast<int32_t>(moving.size()), n) << counted.trace;
      }
      for (int32_t k = 1; k <= n; ++k) {
        SCOPED_TRACE(k);
        const structTrial t = Trial(op, memory, kind, k);
        if (!t.fired) continue;
        ++tried;
        EXPECT_FALSE(t.ok) << "a failed call was reported as success";
        const bool whole = strict || (static_cast<size_t>(k) <= moving.size() && !moving[k - 1]);
        const Bytes now = Verify(whole);
        if (op.oneRecord && whole) {
          EXPECT_TRUE(now == before || now == after) << "the file is neither old nor new";
        }
      }
    }
    // Held in memory, an edit that fits the image and its index makes no call that can fail.
    if (!memory) {
      EXPECT_GT(tried, 0);
    }
    triedAll += tried;
  }
  EXPECT_GT(triedAll, 0);
}

INSTANTIATE_TEST_SUITE_P(BothStorageModes, DbFault, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("Memory") : std::string("Stream");
                         });

TEST(DbFaultCreate, FailedCreationLeavesNoHalfDatabase) {
  kdtest::CWorkDirTemp workDir;
  for (const CFileOSFault::enumFault kind : kKinds) {
    SCOPED_TRACE(CFileOSFault::KindName(kind));
    int32_t n = 0;
    {
      FileGone(kName);
      CFileOSFault fault;
      fault.Arm(kind, 0);
      CIndexedDb db(kName);
      ASSERT_EQ(db.DatabaseCreate(), 1);
      n = fault.Count(kind);
      fault.Disarm();
    }
    for (int32_t k = 1; k <= n; ++k) {
      SCOPED_TRACE(k);
      FileGone(kName);
      int32_t r = 0;
      int32_t fired = 0;
      {
        CFileOSFault fault;
        fault.Arm(kind, k);
        CIndexedDb db(kName);
        r = db.DatabaseCreate();
        fired = fault.FiredIs();
        fault.Disarm();
        // The result says whether the index is there (a failing index is not needed).
        if (r > 0) {
          EXPECT_EQ(db.IndexIsOpen(), r == eIndexedOpened ? 1 : 0);
        }
        (void)db.DatabaseClose();  // after a failed creation there may be nothing to close
      }
      if (!fired) continue;
      // Success is allowed only when the database came out whole.
      const Bytes file = FileRead(kName);
      if (r > 0) {
        EXPECT_EQ(file.size(), 2u * 189u);
      }
      EXPECT_TRUE(file.empty() || file.size() == 189u || file.size() == 2u * 189u) << file.size();
      // Whatever is on disk is empty, or a database that opens; a new creation then succeeds.
      CIndexedDb again(kName);
      EXPECT_EQ(again.DatabaseCreate(), 1);
      EXPECT_EQ(again.PropertyCount(), 2);
      EXPECT_GE(again.FreeIdsRecount(), 1);
      EXPECT_GT(again.DatabaseClose(), 0);
    }
  }
}

TEST(DbFaultOpen, FailedOpenLeavesTheFileAsItWas) {
  kdtest::CWorkDirTemp workDir;
  for (const CFileOSFault::enumFault kind : kKinds) {
    SCOPED_TRACE(CFileOSFault::KindName(kind));
    FileGone(kName);
    FileWrite(kName, Base());
    int32_t n = 0;
    {
      CFileOSFault fault;
      fault.Arm(kind, 0);
      CIndexedDb db(kName);
      ASSERT_EQ(db.DatabaseOpen(), 1);
      n = fault.Count(kind);
      fault.Disarm();
    }
    for (int32_t k = 1; k <= n; ++k) {
      SCOPED_TRACE(k);
      CFileOSFault fault;
      fault.Arm(kind, k);
      CIndexedDb db(kName);
      const int32_t r = db.DatabaseOpen();
      const int32_t fired = fault.FiredIs();
      fault.Disarm();
      if (r > 0) {
        EXPECT_EQ(db.IndexIsOpen(), r == eIndexedOpened ? 1 : 0);
      }
      if (fired && r > 0 && db.IndexIsOpen()) {
        // Opened with its index: the index must be whole.
        EXPECT_EQ(static_cast<CFileIndex&>(db).EntryCount(), 7);
      }
      if (fired && r > 0) {
        EXPECT_EQ(db.ChainCount(4), 2);
      }
      (void)db.DatabaseClose();  // after a failed open there is nothing to close
      EXPECT_EQ(FileRead(kName), Base());
    }
  }
}

}  // namespace

// An open over a changed open database writes its changes back first; when that fails, the open is
// refused and the changes stay open instead of being dropped with the image (the old file reopened as
// if nothing had happened). A creation over an open database opens it anew as well.
TEST_F(DbFaultReopen, ChangesThatCannotBeWrittenBackStayOpen) {
  struct structReopen {
    const char* what;
    int32_t (*reopen)(CIndexedDb&);
    CFileOSFault::enumFault kind;
  };
  const auto open = [](CIndexedDb& db) { return db.DatabaseOpen(); };
  const auto create = [](CIndexedDb& db) { return db.DatabaseCreate(); };
  const structReopen reopens[] = {{"open", open, CFileOSFault::eFaultWrite},
                                  {"open", open, CFileOSFault::eFaultReplace},
                                  {"create", create, CFileOSFault::eFaultWrite},
                                  {"create", create, CFileOSFault::eFaultReplace}};
  for (const structReopen& r : reopens) {
    const CFileOSFault::enumFault kind = r.kind;
    SCOPED_TRACE(std::string(r.what) + ", " + CFileOSFault::KindName(kind));
    FileGone(kName);
    FileWrite(kName, Base());
    CFileOSFault fault;
    {
      CIndexedDb db(kName);
      ASSERT_TRUE(Open(db, true));
      RecordSet(db, 3, 9, 9, 1, "Line B");
      ASSERT_GT(db.RecordAppend(), 0);
      fault.Arm(kind, 1);
      EXPECT_LT(r.reopen(db), 0);
      EXPECT_TRUE(fault.FiredIs());
      fault.Disarm();
      EXPECT_EQ(FileRead(kName), Base());
      structRecordFound found;
      EXPECT_GT(db.RecordFind(9, eSelectRecordId, &found), 0) << "the appended record is still open";
      EXPECT_EQ(db.DatabaseClose(), 1);
    }
    CIndexedDb db(kName);
    ASSERT_EQ(db.DatabaseOpen(), 1);
    structRecordFound found;
    EXPECT_GT(db.RecordFind(9, eSelectRecordId, &found), 0) << "the change reached the file at the close";
    EXPECT_GT(db.DatabaseClose(), 0);
  }
}
