// Tests of the transfer jobs: a data root with one measurement database in a temporary working
// directory, the communication manager with a recording host (progress texts, messages, a cancel at a
// chosen progress step, the tree selection), an application object whose idle-job slot the test runs,
// and what a database holds, as text.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "device/job/transferjob.h"
#include "device/manager/communication.h"
#include "domain/dataroot/dataroot.h"
#include "domain/files/chaincopy_testutil.h"
#include "foundation/os/application.h"
#include "tests/workdir.h"

namespace transfertest {

using namespace copytest;

// An application object that only holds the idle-job slot; RunOnce runs the installed job as the
// message loop does. Its message processing calls messages when set (what a window would do then).
class CTestApplication : public CApplication {
 public:
  int32_t ApplicationInit() override { return 1; }
  int32_t ApplicationRun() override { return 0; }
  int32_t MessagesProcess() override {
    if (messages) messages();
    return 1;
  }
  int32_t ApplicationExit() override { return 1; }
  structIdleJob* IdleJobGet() override { return &slot; }
  // The job's result; the slot emptied when it is below 1. 1000 when no job is installed.
  int RunOnce() {
    if (!slot.function) return 1000;
    const int r = slot.function(slot.argument);
    if (r < 1) slot = structIdleJob();
    return r;
  }
  structIdleJob slot;
  std::function<void()> messages;
};

// A data root without screens.
class CTestRoot : public CRVXMain {
 public:
  CRVXAppInterface* AppGet() override { return nullptr; }
};

// A host that records what the jobs show and can stop a job at a chosen progress text.
class CRecordingHost : public CRVXTransferHost {
 public:
  explicit CRecordingHost(CRVXMain* root) : CRVXTransferHost(root) {}

  // With pump set, the texts and the end let the window messages run as the base host does.
  void ProgressShow(const char* text) override {
    progress.push_back(text ? text : "");
    cancelled = cancelAt > 0 && static_cast<int32_t>(progress.size()) == cancelAt;
    if (pump) MessagesProcess();
  }
  int32_t ProgressCancelled() override { return cancelled ? 1 : 0; }
  void ProgressEnd() override {
    ++progressEnds;
    if (pump) MessagesProcess();
  }
  void InformationShow(const char* text) override {
    messages.push_back(text ? text : "");
    if (pump) MessagesProcess();
  }
  int32_t NodeSelectedGet(uint16_t tree, structNodeKey* key) override {
    if (tree > 1 || !selected[tree]) return 0;
    *key = keys[tree];
    return 1;
  }
  void MeaTreeRefresh(uint16_t) override { ++treeRefreshes; }
  int32_t RouteDatabaseRescan(uint16_t database) override {
    ++rescans;
    return CRVXTransferHost::RouteDatabaseRescan(database);
  }
  int32_t DatabaseBackup(uint16_t database) override {
    ++backups;
    return backupFails ? -1 : CRVXTransferHost::DatabaseBackup(database);
  }
  // The base's restore, or restoreFails (an enumDatabaseRestore failure) in its place when set.
  int32_t DatabaseRestore(uint16_t database) override {
    return restoreFails < 0 ? restoreFails : CRVXTransferHost::DatabaseRestore(database);
  }
  CMeasurements* MeasurementsGet() override { return series; }

  // The node selected in a tree.
  void Select(uint16_t tree, uint16_t database, int32_t recordId) {
    selected[tree] = true;
    keys[tree].database = database;
    keys[tree].tree = tree;
    keys[tree].recordId = recordId;
  }
  // The last message, "" when none was shown.
  std::string LastMessage() const { return messages.empty() ? "" : messages.back(); }

  std::vector<std::string> progress;
  std::vector<std::string> messages;
  int32_t cancelAt = 0;  // the progress text (counted from 1) at which the user presses Cancel
  bool cancelled = false;
  bool pump = false;  // the texts and the end let the window messages run (MessagesProcess)
  int32_t progressEnds = 0;
  int32_t treeRefreshes = 0;
  int32_t rescans = 0;
  int32_t backups = 0;
  bool backupFails = false;
  int32_t restoreFails = 0;
  bool selected[2] = {false, false};
  structNodeKey keys[2];
  CMeasurements* series = nullptr;
};

// Marks a record as one of the last transmission, in place.
inline void TransmissionMark(CRVXDbMea& db, int32_t recordId) {
  ASSERT_GT(db.RecordReadFound(recordId, eSelectRecordId), 0);
  db.location.appBits |= kUserBitTransmission;
  ASSERT_GT(db.RecordUpdate(recordId), 0);
}

// Appends a measurement type of the code with parameter byte 0 as the program stores one: its alert
// limits and parameters sized to the type.
inline void TypeAdd(CRVXDbMea& db, int32_t chain, int32_t code, uint8_t param, int32_t* id, int32_t* own) {
  PointStruct p;
  p.typeCode = static_cast<uint16_t>(code);
  const int32_t alerts = AlertLimitsSize(code), params = TypeParamsSize(code);
  p.alertLimits.BufferReset(alerts > 0 ? alerts : 1, alerts);
  p.typeParams.BufferReset(params > 0 ? params : 1, params);
  if (params > 0) p.typeParams.data[0] = param;
  db.location.Clear();
  ASSERT_GT(db.PointWrite(p), 0);
  ASSERT_GT(db.PointAppend(chain), 0);
  *id = db.location.recordId;
  *own = db.location.ownChainId;
}

// The error message of a code as a job shows it.
inline std::string ErrorText(int32_t code) {
  CStr text(256);
  text.Format(TransferText(eTextTransmissionError), static_cast<int>(code));
  return text.text;
}

// A measurement database that takes the first `taken` measurements appended or inserted and refuses
// the others (a store that fails part way); below 0 it takes them all.
class CMeasurementsLimitedDb : public CRVXDbMea {
 public:
  using CRVXDbMea::CRVXDbMea;
  int32_t RecordChangeNotify(int32_t operation, int32_t phase, structChange* change) override {
    // Before the write the record to be written is the current one.
    if (taken >= 0 && (operation == eChangeAppend || operation == eChangeInsert) && phase == 0 &&
        location.dataKind == eDataMeasurement) {
      if (taken == 0) return 0;
      --taken;
    }
    return CRVXDbMea::RecordChangeNotify(operation, phase, change);
  }
  int32_t taken = -1;
};

// A data root with the database "measurements.db" open in memory, the manager with the recording
// host and the application object whose idle-job slot the test runs.
class CDatabaseRig {
 public:
  CDatabaseRig() {
    manager.HostSet(&host);
    manager.measurementPort = 1;
    manager.routePort = 1;
    EXPECT_EQ(root.DatabaseAdd(kName, -1, &index), eDatabaseAdded);
    db = root.DatabaseGet(index);
    EXPECT_NE(db, nullptr);
    if (db) {
      EXPECT_GT(db->DatabaseOpenCheck(), 0);
    }
  }

  // Puts a database object of the same file in the place of the rig's, opened (the root owns it).
  void DatabaseReplace(CRVXDbMea* replacement) {
    EXPECT_EQ(db->DatabaseClose(), 1);
    db->ListInsertAfter(replacement);
    if (root.databases == db) root.databases = replacement;
    delete db;
    db = replacement;
    EXPECT_GT(db->DatabaseOpenCheck(), 0);
  }
  // Runs the installed job once (1000: none was installed).
  int Run() { return app.RunOnce(); }

  // The database file as the close writes it (records marked removed are dropped); the database is
  // opened again.
  std::string Saved() {
    EXPECT_EQ(db->DatabaseClose(), 1);
    const std::string bytes = kdtest::BytesGet(kName);
    EXPECT_GT(db->DatabaseOpenCheck(), 0);
    return bytes;
  }
  // The record location of a record of the database.
  CRecordLocation LocationOf(int32_t recordId) {
    CRecordLocation l;
    l.Clear();
    if (db->RecordReadFound(recordId, eSelectRecordId) > 0) l = db->location;
    return l;
  }
  // The root record of the database (its location tree starts in its own chain).
  CRecordLocation RootLocation() {
    CRecordLocation l;
    l.Clear();
    const CRecordLocation* header = db->HeaderRecordGet(0);
    if (header) l = *header;
    return l;
  }
  // The key of a node of the database.
  structNodeKey Key(int32_t recordId, uint16_t tree = eTreeMeasurements) const {
    structNodeKey k;
    k.database = index;
    k.tree = tree;
    k.recordId = recordId;
    return k;
  }

  static constexpr const char* kName = "measurements.db";
  kdtest::CWorkDirTemp work;
  CTestRoot root;
  CTestApplication app;
  CRecordingHost host{&root};
  CRVXCommunication manager{root};
  uint16_t index = 0;
  CRVXDbMea* db = nullptr;
};

// What a database holds below a chain, one line per record: depth, kind, level letter, name (or the
// type code, or the measurement's device type, kind and raw length), the removed and transmission
// marks.
inline void TreeDumpLevel(CRVXDbMea& db, int32_t chain, int32_t depth, std::string& out) {
  std::vector<std::pair<CRecordLocation, std::string>> records;
  {
    CChainWalk walk(db, chain);
    while (walk.Next()) {
      std::string line(static_cast<size_t>(depth) * 2, ' ');
      const CRecordLocation l = db.location;
      if (l.dataKind == eDataLocation) {
        LocationStruct s;
        if (db.LocationRead(s) < 1) line += "unreadable ";
        const char level = (l.appBits & kUserBitPoint) ? 'P' : (l.appBits & kUserBitMachine) ? 'M' : 'G';
        line += std::string(1, level) + " " + Text(s.name);
        if (!Text(s.signature).empty()) line += " [" + Text(s.signature) + "]";
      } else if (l.dataKind == eDataPoint) {
        PointStruct p;
        if (db.PointRead(p) < 1) line += "unreadable ";
        line += "T " + std::to_string(p.typeCode);
        if (p.typeParams.used > 0) line += " " + std::to_string(p.typeParams.data[0]);
      } else if (l.dataKind == eDataMeasurement) {
        MeasurementStruct m;
        if (db.MeasurementRead(m) < 1) line += "unreadable ";
        line += "m " + std::to_string(m.deviceType) + "/" + std::to_string(m.deviceKind) + " " +
                std::to_string(m.raw.used);
      }
      if (l.flags & kRecordFlagRemoved) line += " removed";
      if (l.appBits & kUserBitTransmission) line += " *";
      records.emplace_back(l, line);
    }
  }
  for (const auto& r : records) {
    out += r.second + "\n";
    if (r.first.dataKind != eDataMeasurement) {
      TreeDumpLevel(db, r.first.ownChainId, depth + 1, out);
    }
  }
}

inline std::string TreeDump(CRVXDbMea& db, int32_t chain = 1) {
  std::string out;
  TreeDumpLevel(db, chain, 0, out);
  return out;
}

}  // namespace transfertest
