// Taking back the last transmission: the file names beside a database; on disk the backup, undo and
// database files alternating byte for byte, and failures that leave both directions intact; in memory
// the removal and restore of a merged transfer as often as wanted, the relation counters going back to
// their former values and the roll-back leaving the file byte for byte as before the transfer; the
// relation upkeep with and without the measurement pane.
#include "domain/files/backup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "domain/dataroot/dataroot.h"
#include "domain/files/chaincopy.h"
#include "domain/files/chaincopy_testutil.h"
#include "domain/series/measseries.h"
#include "tests/fault_fileos.h"
#include "tests/workdir.h"

using namespace copytest;
using kdtest::BytesGet;
using kdtest::BytesPut;
using kdtest::Exists;

namespace {

TEST(DerivedNames, BesideTheDatabaseInLowerCase) {
  struct structCase {
    const char* name;
    int32_t index;
    const char* derived;  // null: none
  } cases[] = {
      {"Database\\Measurements.db", eDerivedReport, "database\\measurements.db.report"},
      {"Database\\Measurements.db", eDerivedBackup, "database\\measurements.db.backup"},
      {"Database\\Measurements.db", eDerivedBackupUndo, "database\\measurements.db.backupundo"},
      {"x.DB", 1, "x.db.backup"},
      {"Database\\Measurements.db", 3, nullptr},
      {"Database\\Measurements.db", -1, nullptr},
      {"   ", 1, nullptr},
      {"", 0, nullptr},
      {nullptr, 0, nullptr},
  };
  for (const structCase& c : cases) {
    SCOPED_TRACE(c.name ? c.name : "(null)");
    CStr text("kept", -1);
    const char* r = DatabaseFileNameDerive(c.name, c.index, text);
    if (c.derived) {
      ASSERT_NE(r, nullptr);
      EXPECT_STREQ(r, c.derived);
    } else {
      EXPECT_EQ(r, nullptr);
      EXPECT_EQ(Text(text), "kept");
    }
  }
}

// --- On disk ---

class BackupFiles : public ::testing::Test {
 protected:
  kdtest::CWorkDirTemp work;
  // Beside the working directory's files: the derived names are lower case as a whole, and only the
  // Windows file system finds a mixed-case folder by them.
  const std::string name = "Measurements.DB";
  const std::string backup = "measurements.db.backup";
  const std::string undo = "measurements.db.backupundo";
  std::string before;  // the database before the transfer
  std::string after;   // and after it

  void SetUp() override {
    CRVXDbMea db(name.c_str());
    ASSERT_GT(db.DatabaseOpenCheck(), 0);
    int32_t id = 0, chain = 0;
    PointAdd(db, 1, 1, &id, &chain);
    MeasurementStruct m;
    Overall613(m, At(10, 0), 1.0f);
    MeasurementAdd(db, chain, m);
    ASSERT_EQ(db.DatabaseClose(), 1);
    before = BytesGet(name);
    ASSERT_GT(before.size(), 100u);
    // A transfer: the backup first, then the writing.
    EXPECT_EQ(TransmissionBackup(db), eBackupDone);
    EXPECT_EQ(BytesGet(backup), before);
    ASSERT_GT(db.DatabaseOpenCheck(), 0);
    Overall613(m, At(11, 0), 2.0f);
    MeasurementAdd(db, chain, m);
    ASSERT_EQ(db.DatabaseClose(), 1);
    after = BytesGet(name);
    ASSERT_NE(after, before);
  }
};

TEST_F(BackupFiles, RemovalAndRestoreAlternate) {
  CRVXDbMea db(name.c_str());  // closed: on disk
  struct structStep {
    bool undo;
    int32_t result;
    const std::string* database;
    const std::string* backupFile;  // null: missing
    const std::string* undoFile;
    int32_t removable, restorable;  // TransmissionRemovePossible afterwards
  } steps[] = {
      {false, eFilesRestored, &before, nullptr, &after, -1, 1},
      {false, eFilesNothing, &before, nullptr, &after, -1, 1},  // no backup: nothing changes
      {true, eFilesRestored, &after, &before, nullptr, 1, -1},
      {true, eFilesNothing, &after, &before, nullptr, 1, -1},
      {false, eFilesRestored, &before, nullptr, &after, -1, 1},
      {true, eFilesRestored, &after, &before, nullptr, 1, -1},
  };
  EXPECT_EQ(TransmissionRemovePossible(db, false), 1);
  EXPECT_EQ(TransmissionRemovePossible(db, true), -1);
  int32_t n = 0;
  for (const structStep& s : steps) {
    SCOPED_TRACE(n++);
    // A stale index file goes: the open builds it anew.
    BytesPut(name + "i", "stale");
    EXPECT_EQ(TransmissionFilesRestore(name.c_str(), s.undo), s.result);
    EXPECT_FALSE(Exists(name + "i"));
    EXPECT_EQ(BytesGet(name), *s.database);
    EXPECT_EQ(BytesGet(backup), s.backupFile ? *s.backupFile : "<missing>");
    EXPECT_EQ(BytesGet(undo), s.undoFile ? *s.undoFile : "<missing>");
    EXPECT_EQ(TransmissionRemovePossible(db, false), s.removable);
    EXPECT_EQ(TransmissionRemovePossible(db, true), s.restorable);
  }
  // The database opens after every step.
  ASSERT_GT(db.DatabaseOpenCheck(), 0);
  EXPECT_EQ(db.DatabaseClose(), 1);
}

TEST_F(BackupFiles, FailuresKeepBothDirections) {
  // The undo file cannot be written (a folder stands in its place): the database is not replaced.
  ASSERT_EQ(DirectoryEnsure(undo.c_str()), 2);
  EXPECT_EQ(TransmissionFilesRestore(name.c_str(), false), eFilesSaveFailed);
  EXPECT_EQ(BytesGet(name), after);
  EXPECT_EQ(BytesGet(backup), before);
  std::error_code error;
  std::filesystem::remove(kdtest::Local(undo), error);
  EXPECT_EQ(TransmissionFilesRestore(name.c_str(), false), eFilesRestored);

  // A missing database: nothing to save, and no older undo file may stand for it.
  ASSERT_EQ(FileDelete(name.c_str()), 1);
  BytesPut(backup, before);
  EXPECT_EQ(TransmissionFilesRestore(name.c_str(), false), eFilesRestored);
  EXPECT_EQ(BytesGet(name), before);
  EXPECT_FALSE(Exists(undo));

  EXPECT_EQ(TransmissionFilesRestore("  ", false), eFilesNoName);
  EXPECT_EQ(TransmissionFilesRestore(nullptr, true), eFilesNoName);
}

// The file layer's seam refusing to remove one file (held open by another program, say).
class CRemoveRefused : public CFileOSFault {
 public:
  explicit CRemoveRefused(std::string name) : m_name(std::move(name)) {}
  int32_t FileRemove(const char* name) override {
    return m_name == name ? 0 : CFileOSFault::FileRemove(name);
  }

 private:
  std::string m_name;
};

// A file that must go and cannot: the step says so. The backup restored from stays (a repeat of the step
// would save the restored state over the saved one); an older undo file that would stand for a missing
// database stops the step before anything changes.
TEST_F(BackupFiles, AFileThatCannotBeRemovedIsReported) {
  {
    CRemoveRefused refused(backup);
    EXPECT_EQ(TransmissionFilesRestore(name.c_str(), false), eFilesFromKept);
  }
  EXPECT_EQ(BytesGet(name), before);
  EXPECT_EQ(BytesGet(undo), after);
  EXPECT_EQ(BytesGet(backup), before);

  ASSERT_EQ(FileDelete(name.c_str()), 1);
  BytesPut(undo, "an older undo file");
  {
    CRemoveRefused refused(undo);
    EXPECT_EQ(TransmissionFilesRestore(name.c_str(), false), eFilesSaveFailed);
  }
  EXPECT_FALSE(Exists(name));
  EXPECT_EQ(BytesGet(backup), before);
  EXPECT_EQ(BytesGet(undo), "an older undo file");
}

// A removal or restore that fails at any step of its copies (a full disk, a size limit, a failed
// replace) leaves the database file whole, either as it was or as it is to become, so that it still
// opens; and no direction's data is lost: what the database held is still in one of the three files.
TEST_F(BackupFiles, FailedStepsLeaveTheDatabaseWhole) {
  for (bool restore : {false, true}) {
    // The files as the step finds them: before the removal the database holds the transfer and the
    // backup the state before it; before the restore the other way round.
    const std::string& present = restore ? before : after;
    const std::string& stored = restore ? after : before;
    const std::string& from = restore ? undo : backup;
    const std::string& save = restore ? backup : undo;
    auto lay = [&] {
      BytesPut(name, present);
      BytesPut(from, stored);
      std::error_code error;
      std::filesystem::remove(kdtest::Local(save), error);
    };
    int32_t counts[CFileOSFault::eFaultKinds] = {};
    lay();
    {
      CFileOSFault fault;
      ASSERT_EQ(TransmissionFilesRestore(name.c_str(), restore), eFilesRestored);
      for (int32_t kind = 0; kind < CFileOSFault::eFaultKinds; ++kind) {
        counts[kind] = fault.Count(static_cast<CFileOSFault::enumFault>(kind));
      }
    }
    ASSERT_TRUE(BytesGet(name) == stored);
    int32_t points = 0;
    for (int32_t kind = 0; kind < CFileOSFault::eFaultKinds; ++kind) {
      const auto faultKind = static_cast<CFileOSFault::enumFault>(kind);
      for (int32_t k = 1; k <= counts[kind]; ++k) {
        SCOPED_TRACE(std::string(restore ? "restore, " : "removal, ") + CFileOSFault::KindName(faultKind) +
                     " " + std::to_string(k));
        lay();
        int32_t r;
        {
          CFileOSFault fault;
          fault.Arm(faultKind, k);
          r = TransmissionFilesRestore(name.c_str(), restore);
          EXPECT_EQ(fault.FiredIs(), 1);
        }
        ++points;
        const std::string now = BytesGet(name);
        EXPECT_TRUE(now == present || now == stored) << "the database is damaged";
        if (r == eFilesRestored) {
          EXPECT_TRUE(now == stored);
        } else {
          EXPECT_LE(r, 0);  // nothing done when the file to restore from does not open
          EXPECT_TRUE(now == present);
          EXPECT_TRUE(BytesGet(from) == stored) << "the file to restore from is lost";
        }
        if (now == stored) {
          EXPECT_TRUE(BytesGet(save) == present) << "the replaced database is lost";
        }
        EXPECT_FALSE(Exists(name + "~"));
        EXPECT_FALSE(Exists(save + "~"));
        CRVXDbMea db(name.c_str());
        EXPECT_GT(db.DatabaseOpenCheck(), 0);
        EXPECT_EQ(db.DatabaseClose(), 1);
      }
    }
    EXPECT_GT(points, 6);
  }
}

TEST_F(BackupFiles, BackupOfAMissingFileOrIntoAFolder) {
  CRVXDbMea missing("None.db");
  EXPECT_EQ(TransmissionBackup(missing), eBackupNoData);
  EXPECT_FALSE(Exists("none.db.backup"));
  CRVXDbMea db(name.c_str());
  ASSERT_EQ(FileDelete(backup.c_str()), 1);
  ASSERT_EQ(DirectoryEnsure(backup.c_str()), 2);
  EXPECT_EQ(TransmissionBackup(db), eBackupCopyFailed);
  EXPECT_EQ(BytesGet(name), after);
}

// --- In memory ---

class CRootWithPane : public CRVXMain {
 public:
  CRVXAppInterface* AppGet() override { return app; }
  CRVXAppInterface* app = nullptr;
};

class CAppWithPane : public CRVXAppInterface {
 public:
  CMeasurements* series = nullptr;
  CMeasurements* MeasurementsGet() override { return series; }
};

// Database: Pump 1 (machine) / DE (point) / velocity with alarm 5 and warning 3 on RMS, and RMS values
// 1, 4 (warning) and 6 (alarm) at 10:00, 11:00 and 12:00. The transfer brings three velocity values
// for DE (one of them, 11:00, already there), an acceleration type for DE, a point NDE with a
// velocity type, and a machine Fan.
class TransmissionMemory : public ::testing::Test {
 protected:
  kdtest::CWorkDirTemp work;
  std::unique_ptr<CRootWithPane> root{new CRootWithPane()};
  uint16_t index = 0;
  CRVXDbMea* db = nullptr;
  const std::string name = "measurements.db";
  int32_t pump = 0, pumpChain = 0, de = 0, deChain = 0, velocity = 0, velocityChain = 0;

  void SetUp() override {
    ASSERT_EQ(root->DatabaseAdd(name.c_str(), -1, &index), eDatabaseAdded);
    db = root->DatabaseGet(index);
    ASSERT_NE(db, nullptr);
    ASSERT_GT(db->DatabaseOpenCheck(), 0);
    LocationAdd(*db, 1, "Pump 1", eLevelMachine, &pump, &pumpChain);
    LocationAdd(*db, pumpChain, "DE", eLevelPoint, &de, &deChain);
    VelocityAdd(*db, deChain, &velocity, &velocityChain);
    MeasurementStruct m;
    const float values[] = {1.0f, 4.0f, 6.0f};
    for (int32_t k = 0; k < 3; ++k) {
      Overall613(m, At(10 + k, 0), values[k]);
      MeasurementAdd(*db, velocityChain, m);
    }
    // The counters as the program keeps them, then the file as it was before any transfer.
    db->TransmissionChainsClear();
    EXPECT_GT(db->TransmissionChainAdd(velocityChain), 0);
    int32_t failure = 0;
    ASSERT_EQ(TransmissionRelationsUpdate(*db, nullptr, &failure), 1);
    ASSERT_EQ(failure, eUpkeepDone);
    db->TransmissionChainsClear();
    ASSERT_EQ(db->DatabaseClose(), 1);
    ASSERT_GT(db->DatabaseOpenCheck(), 0);
  }
  void TearDown() override { root.reset(); }

  static void VelocityAdd(CRVXDbMea& d, int32_t chain, int32_t* id, int32_t* own) {
    PointAdd(d, chain, 1, id, own);
    PointStruct p;
    ASSERT_GT(d.PointGet(*id, p), 0);
    double limits[2] = {5.0, 3.0};
    memcpy(p.AlertLimitsGet(), limits, sizeof limits);
    ASSERT_GT(d.PointUpdate(*id, p), 0);
  }

  // The transfer: the buffer merged into the root chain, then the upkeep.
  void Transfer() {
    CRVXDbMea buffer("buffer.db");
    ASSERT_GT(buffer.DatabaseOpenCheck(), 0);
    int32_t id = 0, machine = 0, point = 0, type = 0;
    MeasurementStruct m;
    LocationAdd(buffer, 1, "pump 1", eLevelMachine, &id, &machine);
    LocationAdd(buffer, machine, "de", eLevelPoint, &id, &point);
    VelocityAdd(buffer, point, &id, &type);
    const structStamp stamps[] = {At(9, 30), At(11, 0), At(13, 30)};
    const float values[] = {7.0f, 1.0f, 2.0f};
    for (int32_t k = 0; k < 3; ++k) {
      Overall613(m, stamps[k], values[k]);
      MeasurementAdd(buffer, type, m);
    }
    PointAdd(buffer, point, 0, &id, &type);
    Overall613(m, At(9, 0), 1.0f);
    MeasurementAdd(buffer, type, m);
    LocationAdd(buffer, machine, "NDE", eLevelPoint, &id, &point);
    VelocityAdd(buffer, point, &id, &type);
    Overall613(m, At(9, 0), 8.0f);
    MeasurementAdd(buffer, type, m);
    LocationAdd(buffer, 1, "Fan", eLevelMachine, &id, &machine);
    LocationAdd(buffer, machine, "P1", eLevelPoint, &id, &point);
    VelocityAdd(buffer, point, &id, &type);
    Overall613(m, At(9, 0), 4.0f);
    MeasurementAdd(buffer, type, m);

    ASSERT_EQ(TransmissionBackup(*db), eBackupDone);  // in memory: nothing to copy
    db->TransmissionChainsClear();
    ASSERT_EQ(LocationChainCopy(*db, buffer, 1, 1, 1), eChainCopyDone);
    int32_t failure = 0;
    EXPECT_EQ(TransmissionRelationsUpdate(*db, root->AppGet(), &failure), 4);
    EXPECT_EQ(failure, eUpkeepDone);
    db->RecordStatCollect();
  }

  // A transfer of one velocity value (1.0) for Pump 1 / DE at the stamp, then the upkeep.
  void MergeOne(const structStamp& stamp) {
    CRVXDbMea buffer("buffer.db");
    ASSERT_GT(buffer.DatabaseOpenCheck(), 0);
    int32_t id = 0, machine = 0, point = 0, type = 0;
    LocationAdd(buffer, 1, "Pump 1", eLevelMachine, &id, &machine);
    LocationAdd(buffer, machine, "DE", eLevelPoint, &id, &point);
    VelocityAdd(buffer, point, &id, &type);
    MeasurementStruct m;
    Overall613(m, stamp, 1.0f);
    MeasurementAdd(buffer, type, m);
    db->TransmissionChainsClear();
    ASSERT_EQ(LocationChainCopy(*db, buffer, 1, 1, 1), eChainCopyDone);
    ASSERT_EQ(TransmissionRelationsUpdate(*db, nullptr), 1);
    db->RecordStatCollect();
  }

  std::vector<int32_t> Counters(int32_t id) {
    LocationStruct l;
    if (db->LocationGet(id, l) > 0) return {l.relations[0], l.relations[1], l.relations[2]};
    PointStruct p;
    if (db->PointGet(id, p) > 0) return {p.relations[0], p.relations[1], p.relations[2]};
    return {};
  }
  // The counters of the machines of the root chain and their points, in chain order, live ones.
  std::vector<std::vector<int32_t>> Tree() {
    std::vector<std::vector<int32_t>> out;
    for (const structSeen& machine : ChainSee(*db, 1)) {
      if (machine.flags & kRecordFlagRemoved) continue;
      out.push_back(Counters(machine.recordId));
      LocationStruct l;
      EXPECT_GT(db->LocationGet(machine.recordId, l), 0);
      for (const structSeen& point : ChainSee(*db, db->location.ownChainId)) {
        if (!(point.flags & kRecordFlagRemoved)) out.push_back(Counters(point.recordId));
      }
    }
    return out;
  }
  // Closes the database (its image written back, removed records dropped), reads the file and opens
  // it again.
  std::string Saved() {
    EXPECT_EQ(db->DatabaseClose(), 1);
    std::string bytes = BytesGet(name);
    EXPECT_GT(db->DatabaseOpenCheck(), 0);
    return bytes;
  }
};

TEST_F(TransmissionMemory, RemovedAndRestoredAsOftenAsWanted) {
  using Tree_ = std::vector<std::vector<int32_t>>;
  const Tree_ former = {{1, 0, 3}, {1, 0, 3}};
  ASSERT_EQ(Tree(), former);
  EXPECT_EQ(Counters(velocity), (std::vector<int32_t>{1, 1, 3}));
  const std::string original = Saved();

  Transfer();
  // Pump 1: DE (velocity in alarm with 5 values, acceleration with 1), NDE (velocity 8: alarm); Fan.
  const Tree_ transferred = {{2, 0, 7}, {1, 0, 6}, {1, 0, 1}, {0, 1, 1}, {0, 1, 1}};
  EXPECT_EQ(Tree(), transferred);
  EXPECT_EQ(Counters(velocity), (std::vector<int32_t>{2, 1, 5}));
  EXPECT_EQ(TransmissionRemovePossible(*db, false), 1);
  EXPECT_EQ(TransmissionRemovePossible(*db, true), 0);
  const std::string afterTransfer = Saved();

  struct structStep {
    bool undo;
    bool changes;
    const Tree_* tree;
    int32_t removable, restorable;
  } steps[] = {
      {false, true, &former, 0, 1},
      {false, false, &former, 0, 1},  // twice in a row: nothing left to
                                      // remove
      {true, true, &transferred, 1, 0},
      {true, false, &transferred, 1, 0},
      {false, true, &former, 0, 1},
      {true, true, &transferred, 1, 0},
  };
  int32_t n = 0;
  for (const structStep& s : steps) {
    SCOPED_TRACE(n++);
    const int32_t changed = TransmissionRemove(*db, nullptr, s.undo);
    EXPECT_EQ(changed > 0, s.changes) << changed;
    EXPECT_EQ(Tree(), *s.tree);
    EXPECT_EQ(TransmissionRemovePossible(*db, false), s.removable);
    EXPECT_EQ(TransmissionRemovePossible(*db, true), s.restorable);
  }
  // Restored: the file is the transferred one again.
  EXPECT_EQ(Saved(), afterTransfer);
  // Removed and closed: the records of the transfer leave the file, which is the former one byte for
  // byte.
  EXPECT_GT(TransmissionRemove(*db, nullptr, false), 0);
  EXPECT_EQ(Saved(), original);
}

// The user unticks 11:00 (neither shown nor evaluated); a transfer merges 10:30 before it. Every
// measurement keeps its own display-flag byte through the insert, the removal of the transfer and its
// restore, and the roll-back gives the file byte for byte as before.
TEST_F(TransmissionMemory, AMergedMeasurementLeavesItsNeighboursTheirTicks) {
  auto flagsSet = [this](const std::string& bytes) {
    DisplayFlagsPut(*db, velocity, bytes);
    db->TransmissionChainsClear();
    EXPECT_GT(db->TransmissionChainAdd(velocityChain), 0);
    ASSERT_EQ(TransmissionRelationsUpdate(*db, nullptr), 1);
  };
  auto flags = [this]() { return DisplayFlagsGet(*db, velocity); };
  // The entries the series shows, as their stamps.
  auto shown = [this]() {
    CMeasurements series(root.get());
    structRecordKey key;
    key.database = index;
    key.kind = eDataPoint;
    key.recordId = velocity;
    EXPECT_GT(series.Load(&key), 0);
    std::vector<std::string> stamps;
    for (const structSeen& s : ChainSee(*db, velocityChain)) {
      if (!(s.flags & kRecordFlagRemoved)) stamps.push_back(s.stamp);
    }
    std::string out;
    for (int32_t i = 0; i < series.count && i < static_cast<int32_t>(stamps.size()); ++i) {
      if (!series.EntryIsShown(i)) continue;
      if (!out.empty()) out += " ";
      out += stamps[static_cast<size_t>(i)];
    }
    return out;
  };
  const std::string ticked("\x03\x00\x03", 3);
  flagsSet(ticked);
  // 11:00 (a warning) is no longer evaluated.
  EXPECT_EQ(Counters(velocity), (std::vector<int32_t>{1, 0, 3}));
  EXPECT_EQ(shown(), "10:00 12:00");
  const std::string original = Saved();

  MergeOne(At(10, 30));
  ASSERT_EQ(LiveStamps(*db, velocityChain), "10:00 10:30 11:00 12:00");

  const std::string merged("\x03\x03\x00\x03", 4);
  EXPECT_EQ(flags(), merged);
  EXPECT_EQ(Counters(velocity), (std::vector<int32_t>{1, 0, 4}));
  EXPECT_EQ(shown(), "10:00 10:30 12:00");

  struct structStep {
    bool undo;
    const char* setTick;  // null: none; else the flags set before the step
    std::string flags;
    std::vector<int32_t> counters;
    const char* shown;
  } steps[] = {
      {false, nullptr, ticked, {1, 0, 3}, "10:00 12:00"},
      {true, nullptr, merged, {1, 0, 4}, "10:00 10:30 12:00"},
      // The user unticks 10:30 too: the removal keeps its byte and the restore gives it back.
      {false, "\x03\x02\x00\x03", ticked, {1, 0, 3}, "10:00 12:00"},
      {true, nullptr, std::string("\x03\x02\x00\x03", 4), {1, 0, 4}, "10:00 12:00"},
  };
  int32_t n = 0;
  for (const structStep& step : steps) {
    SCOPED_TRACE(n++);
    if (step.setTick) flagsSet(std::string(step.setTick, 4));
    EXPECT_GT(TransmissionRemove(*db, nullptr, step.undo), 0);
    EXPECT_EQ(flags(), step.flags);
    EXPECT_EQ(Counters(velocity), step.counters);
    EXPECT_EQ(shown(), step.shown);
  }
  // Removed and closed: the file is the one before the transfer, byte for byte.
  EXPECT_GT(TransmissionRemove(*db, nullptr, false), 0);
  EXPECT_EQ(flags(), ticked);
  EXPECT_TRUE(Saved() == original);
}

// A measurement chain damaged behind the transferred measurement gives no places: the removal ends
// with the damage and the type's display-flag bytes stay as they are.
TEST_F(TransmissionMemory, ADamagedChainLeavesTheDisplayFlags) {
  DisplayFlagsPut(*db, velocity, std::string("\x03\x00\x03", 3));
  MergeOne(At(10, 30));
  const std::string merged("\x03\x03\x00\x03", 4);
  ASSERT_EQ(DisplayFlagsGet(*db, velocity), merged);
  // The magic of the 12:00 measurement, which lies behind 10:30 in the file, is broken.
  const std::vector<structSeen> seen = ChainSee(*db, velocityChain);
  ASSERT_EQ(seen.size(), 4u);
  CBuffer* image = db->databaseFile.MemoryImageGet();
  ASSERT_NE(image, nullptr);
  int32_t at = 0;
  while (at < image->used && BytesU32Get(image->data + at + 4 + CRecordLocation::kOffRecordId) !=
                                 static_cast<uint32_t>(seen[3].recordId)) {
    at += static_cast<int32_t>(BytesU32Get(image->data + at));
  }
  ASSERT_LT(at, image->used);
  image->data[at + 4 + kRecordMagicOffset] ^= 0x20;
  EXPECT_EQ(TransmissionRemove(*db, nullptr, false), -2);
  EXPECT_EQ(DisplayFlagsGet(*db, velocity), merged);
  image->data[at + 4 + kRecordMagicOffset] ^= 0x20;
}

// A type that cannot be rewritten keeps its bytes; the removal says so.
TEST(TransmissionFlags, ATypeThatCannotBeRewrittenIsReported) {
  kdtest::CWorkDirTemp work;
  CTypeLockedDb db("locked.db");
  ASSERT_GT(db.DatabaseOpenCheck(), 0);
  CRVXDbMea buffer("buffer.db");
  ASSERT_GT(buffer.DatabaseOpenCheck(), 0);
  int32_t id = 0, chain = 0, sourceId = 0, sourceChain = 0;
  PointAdd(db, 1, 1, &id, &chain);
  PointAdd(buffer, 1, 1, &sourceId, &sourceChain);
  MeasurementStruct m;
  for (int32_t hour : {10, 12}) {
    Overall613(m, At(hour, 0), 1.0f);
    MeasurementAdd(db, chain, m);
  }
  DisplayFlagsPut(db, id, std::string("\x03\x00", 2));
  Overall613(m, At(11, 0), 1.0f);
  MeasurementAdd(buffer, sourceChain, m);
  db.TransmissionChainsClear();
  ASSERT_EQ(RecordMeaDataChainCopy(buffer, db, chain, sourceChain), eMeaCopyDone);
  const std::string merged("\x03\x03\x00", 3);
  ASSERT_EQ(DisplayFlagsGet(db, id), merged);
  db.locked = true;
  EXPECT_EQ(TransmissionRemove(db, nullptr, false), -3);
  db.locked = false;
  EXPECT_EQ(LiveStamps(db, chain), "10:00 12:00");
  EXPECT_EQ(DisplayFlagsGet(db, id), merged);
  // Nothing was taken out, so the restore puts nothing back.
  EXPECT_GT(TransmissionRemove(db, nullptr, true), 0);
  EXPECT_EQ(DisplayFlagsGet(db, id), merged);
}

TEST_F(TransmissionMemory, RollBackOfAFailedTransferRestoresTheFile) {
  const std::string original = Saved();
  Transfer();
  // The transfer failed after writing: the roll-back marks what it wrote.
  EXPECT_GT(TransmissionRemove(*db, nullptr, false), 0);
  EXPECT_EQ(Counters(velocity), (std::vector<int32_t>{1, 1, 3}));
  EXPECT_EQ(Saved(), original);
}

TEST_F(TransmissionMemory, RemovalOfLocationsAloneIsSaved) {
  const std::string original = Saved();
  // A route read: machines and points, no measurement.
  CRVXDbMea buffer("buffer.db");
  ASSERT_GT(buffer.DatabaseOpenCheck(), 0);
  int32_t id = 0, machine = 0;
  LocationAdd(buffer, 1, "Fan", eLevelMachine, &id, &machine);
  LocationAdd(buffer, machine, "P1", eLevelPoint, &id, &machine);
  db->TransmissionChainsClear();
  ASSERT_EQ(LocationChainCopy(*db, buffer, 1, 1, 1), eChainCopyDone);
  EXPECT_NE(Saved(), original);
  EXPECT_EQ(TransmissionRemove(*db, nullptr, false), 2);
  EXPECT_EQ(TransmissionRelationsUpdate(*db, nullptr), 0);  // nothing was listed
  EXPECT_EQ(Saved(), original);
}

TEST_F(TransmissionMemory, ADamagedImageEndsTheRemoval) {
  Transfer();
  // The magic of the last record is broken: the walk stops there.
  CBuffer* image = db->databaseFile.MemoryImageGet();
  ASSERT_NE(image, nullptr);
  int32_t last = 0;
  for (int32_t at = 0; at < image->used;) {
    last = at;
    at += static_cast<int32_t>(BytesU32Get(image->data + at));
  }
  image->data[last + 4 + kRecordMagicOffset] ^= 0x20;
  EXPECT_EQ(TransmissionRemove(*db, nullptr, false), -2);
  // What lay before the damage is removed.
  EXPECT_EQ(LiveStamps(*db, velocityChain), "10:00 11:00 12:00");
  image->data[last + 4 + kRecordMagicOffset] ^= 0x20;
}

// A transferred measurement in a chain that no measurement type owns goes, but its counters cannot
// follow: the removal says so instead of reporting success.
TEST_F(TransmissionMemory, ACounterUpkeepThatFailsIsReported) {
  MeasurementStruct m;
  Overall613(m, At(9, 0), 2.0f);
  db->location.Clear();
  ASSERT_GT(db->MeasurementWrite(m), 0);
  db->location.appBits = static_cast<uint16_t>(db->location.appBits | kUserBitTransmission);
  ASSERT_GT(db->MeasurementAppend(999), 0);
  EXPECT_EQ(TransmissionRemove(*db, nullptr, false), -5);
  EXPECT_EQ(LiveStamps(*db, 999), "");
}

TEST_F(TransmissionMemory, OnDiskRemovalIsRefusedInMemory) {
  CRVXDbMea closed("other.db");
  EXPECT_EQ(TransmissionRemove(closed, nullptr, false), -1);
  EXPECT_EQ(TransmissionRemovePossible(closed, false), -1);
}

TEST_F(TransmissionMemory, UpkeepFailuresEndIt) {
  struct structCase {
    const char* what;
    std::vector<int32_t> chains;  // -100: the velocity chain
    int32_t updated;
    int32_t failure;
  } cases[] = {
      {"an empty list", {}, 0, eUpkeepDone},
      {"a negative entry ends the list", {-1, -100}, 0, eUpkeepDone},
      {"a chain nobody owns", {9999, -100}, 0, eUpkeepOwnerMissing},
      {"a chain owned by a location", {-101, -100}, 0, eUpkeepOwnerNotType},
      {"after one type", {-100, 9999}, 1, eUpkeepOwnerMissing},
  };
  for (const structCase& c : cases) {
    SCOPED_TRACE(c.what);
    db->TransmissionChainsClear();
    for (int32_t chain : c.chains) {
      EXPECT_GT(db->TransmissionChainAdd(chain == -100 ? velocityChain : chain == -101 ? deChain : chain), 0);
    }
    int32_t failure = 0;
    EXPECT_EQ(TransmissionRelationsUpdate(*db, nullptr, &failure), c.updated);
    EXPECT_EQ(failure, c.failure);
  }
  CRVXDbMea closed("other.db");
  EXPECT_EQ(TransmissionRelationsUpdate(closed, nullptr), 0);
}

TEST_F(TransmissionMemory, ThePaneShowingTheTypeTakesItsCounters) {
  CAppWithPane app;
  root->app = &app;
  CMeasurements series(root.get());
  app.series = &series;
  structRecordKey key;
  key.database = index;
  key.kind = eDataPoint;
  key.recordId = velocity;
  ASSERT_EQ(series.Load(&key), 3);
  // An edit not yet saved: the upkeep leaves it.
  series.type.comment.TextSet("edited");
  Transfer();
  EXPECT_EQ(series.type.relations[0], 2);
  EXPECT_EQ(series.type.relations[1], 1);
  EXPECT_EQ(series.type.relations[2], 5);
  EXPECT_EQ(Text(series.type.comment), "edited");
  // Its point follows the change carried up.
  EXPECT_EQ(series.point.relations[2], 6);

  // A pane that shows another database is left as it is.
  uint16_t other = 0;
  ASSERT_EQ(root->DatabaseAdd("second.db", -1, &other), eDatabaseAdded);
  CRVXDbMea* second = root->DatabaseGet(other);
  ASSERT_GT(second->DatabaseOpenCheck(), 0);
  int32_t id = 0, chain = 0;
  PointAdd(*second, 1, 1, &id, &chain);
  MeasurementStruct m;
  Overall613(m, At(10, 0), 9.0f);
  MeasurementAdd(*second, chain, m);
  series.type.relations[2] = 77;
  EXPECT_EQ(TransmissionRelationsUpdate(*second, &app), 1);
  EXPECT_EQ(series.type.relations[2], 77);
  root->app = nullptr;
}

}  // namespace
