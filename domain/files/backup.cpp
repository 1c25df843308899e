#include "domain/files/backup.h"

#include <algorithm>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "domain/dataroot/appinterface.h"
#include "domain/kinds/meacache.h"
#include "domain/series/counters.h"
#include "domain/series/measseries.h"
#include "foundation/base/file.h"

namespace {

using LocationStruct = CRVXDbMea::LocationStruct;
using PointStruct = CRVXDbMea::PointStruct;
using MeasurementStruct = CRVXDbMea::MeasurementStruct;

const char* const kDerivedWords[] = {"Report", "Backup", "BackupUndo"};

const char* DerivedName(const CRVXDbMea& database, int32_t index, CStr& text) {
  return DatabaseFileNameDerive(database.databaseFile.FileNameGet(), index, text);
}

// Takes a share off every location above a chain, removed ones included, each counter kept at 0 or
// more; the change let through goes on upward and the walk ends once nothing is left of it.
class CShareTakeOff : public CRVXDbMea::CParentVisit {
 public:
  int32_t delta[kRelationCount] = {};
  LocationStruct location;

  int32_t Visit(CRVXDbMea& db) override {
    if (db.location.dataKind != eDataLocation) return CRVXDbMea::kPathOtherKind;
    if (db.LocationRead(location) < 1) return CRVXDbMea::kPathUnreadable;
    int32_t passed[kRelationCount] = {};
    RelationsAddClamped(location.relations, delta, passed);
    if (db.LocationUpdate(db.location.recordId, location) < 1) return kWriteFailed;
    for (int32_t i = 0; i < kRelationCount; ++i) delta[i] = passed[i];
    return RelationsZero(delta) ? kNothingLeft : 1;
  }

  static constexpr int32_t kNothingLeft = 2;
  static constexpr int32_t kWriteFailed = -10;
};

// The upkeep of a removed measurement type: its share leaves the locations above it and its stored
// counters become zero. An enumRelationsUpkeep code.
int32_t RemovedTypeClear(CRVXDbMea& db, const CRecordLocation& type) {
  PointStruct p;
  if (db.PointGet(type.recordId, p) < 1) return eUpkeepComputeFailed;
  if (RelationsZero(p.relations)) return eUpkeepDone;
  CShareTakeOff takeOff;
  int32_t share[kRelationCount] = {};
  RelationsContribution(p.relations, share);
  for (int32_t i = 0; i < kRelationCount; ++i) takeOff.delta[i] = -share[i];
  if (!RelationsZero(takeOff.delta)) {
    // Bounded: the walk ends with a failure when the chains lead round in a cycle.
    const int32_t r = db.ParentsWalk(type.chainId, takeOff);
    if (r < 0) return eUpkeepParentsFailed;
  }
  for (int32_t& r : p.relations) r = 0;
  return db.PointUpdate(type.recordId, p) > 0 ? eUpkeepDone : eUpkeepComputeFailed;
}

// The display-flag bytes of the measurement types of the last-transmission list after the removal (undo
// false) or the restore (undo true) of the records in changed: a type's bytes are indexed by its live
// measurements, so the byte of each measurement the removal took out goes with it (kept in the
// database), and the restore puts the kept byte back at the measurement's place. A type that itself
// went or came back with the records is left alone: its bytes never moved. False when a type could not
// be rewritten.
bool DisplayFlagsFollow(CRVXDbMea& db, const std::vector<int32_t>& changed, bool undo) {
  std::vector<int32_t> ids(changed);
  std::sort(ids.begin(), ids.end());
  auto isChanged = [&ids](int32_t id) { return std::binary_search(ids.begin(), ids.end(), id); };
  std::vector<CRVXDbMea::structFlagKept>& kept = db.transmissionFlagsKept;
  auto keptFind = [&kept](int32_t id) {
    return std::find_if(kept.begin(), kept.end(),
                        [id](const CRVXDbMea::structFlagKept& k) { return k.recordId == id; });
  };
  bool ok = true;
  PointStruct type;
  const int32_t n = db.TransmissionChainCount();
  for (int32_t i = 0; i < n; ++i) {
    const int32_t chain = db.TransmissionChainGet(i);
    int32_t typeId = -1;
    if (ChainTypeGet(db, chain, type, &typeId) < 1 || isChanged(typeId)) continue;
    // The live index of each changed measurement: before the removal (the removed ones still
    // counted), after the restore.
    std::vector<std::pair<int32_t, int32_t>> moved;  // {live index, record id}
    CRecord::structChainScan scan;
    bool walked = db.ChainScanBegin(chain, &scan, nullptr) > 0;
    if (walked) {
      int32_t live = 0;
      while (db.ChainScanNextHeader(&scan) > 0) {
        const CRecordLocation& h = scan.header;
        if (h.dataKind != eDataMeasurement) continue;
        const bool mine = isChanged(h.recordId);
        if (mine) moved.emplace_back(live, h.recordId);
        if (!(h.flags & kRecordFlagRemoved) || (mine && !undo)) ++live;
      }
      walked = scan.matched >= 0;
    }
    RecordReadBufferRelease(&scan);
    if (!walked) {  // error path: a damaged chain gives no places; its bytes stay as they are
      ok = false;
      continue;
    }
    CBuffer& flags = type.displayFlags;
    bool edited = false;
    const std::vector<CRVXDbMea::structFlagKept> keptBefore = kept;
    if (!undo) {
      // From the last one back, so that the places before stay where they are.
      for (auto m = moved.rbegin(); m != moved.rend(); ++m) {
        auto k = keptFind(m->second);
        if (m->first >= flags.used) {
          if (k != kept.end()) kept.erase(k);  // no byte of its own: nothing to put back
          continue;
        }
        const uint8_t byte = flags.data[m->first];
        if (k != kept.end()) {
          k->flags = byte;
        } else {
          kept.push_back({m->second, byte});
        }
        flags.BytesDelete(m->first, 1);
        edited = true;
      }
    } else {
      // From the first one on: each place is the one it has among the restored measurements.
      for (const auto& m : moved) {
        auto k = keptFind(m.second);
        if (k == kept.end()) continue;
        const uint8_t byte = k->flags;
        kept.erase(k);
        if (m.first > flags.used || flags.BytesInsert(m.first, 1, &byte, 1) < 1) continue;
        edited = true;
      }
    }
    if (edited && db.PointUpdate(typeId, type) < 1) {  // error path: the type keeps its bytes
      kept = keptBefore;
      ok = false;
    }
  }
  return ok;
}

}  // namespace

// --- Files beside a database ---

const char* DatabaseFileNameDerive(const char* name, int32_t index, CStr& text) {
  if (TextIsBlank(name, -1) || index < eDerivedReport || index > eDerivedBackupUndo) return nullptr;
  text.TextSet(name);
  text.TextAppend(".");
  text.TextAppend(kDerivedWords[index]);
  text.TextConvert(3);
  return text.text;
}

int32_t DatabaseInMemory(const CRVXDbMea& database) {
  return database.file && database.file->MemoryImageIs() ? 1 : 0;
}

// --- Before a transfer ---

int32_t TransmissionBackup(CRVXDbMea& database) {
  if (DatabaseInMemory(database)) return eBackupDone;
  const char* name = database.databaseFile.FileNameGet();
  CStr backup;
  if (!DerivedName(database, eDerivedBackup, backup)) return eBackupNoData;
  const int32_t r = FileCopy(name, backup.text);
  if (r == 0) return eBackupNoData;
  return r > 0 ? eBackupDone : eBackupCopyFailed;
}

// --- Removal and restore on disk ---

int32_t TransmissionFilesRestore(const char* name, bool undo) {
  if (TextIsBlank(name, -1)) return eFilesNoName;
  CStr index(name, -1);
  index.TextAppend("i");
  // The index is built again when the database opens (which cuts one left behind).
  (void)FileDeleteExisting(index.text);
  CStr from;
  CStr save;
  DatabaseFileNameDerive(name, undo ? eDerivedBackupUndo : eDerivedBackup, from);
  DatabaseFileNameDerive(name, undo ? eDerivedBackup : eDerivedBackupUndo, save);
  if (!FileHasData(from.text)) return eFilesNothing;
  const int32_t present = FileDataCheck(name);
  // A database that is there but cannot be read now may hold data: it is not replaced unsaved.
  if (present == eFileDataUnreadable) return eFilesSaveFailed;
  if (present == eFileDataHeld) {
    // The present database is saved first: without the saved copy it is not replaced.
    if (FileCopy(name, save.text) < 1) return eFilesSaveFailed;
  } else {
    // Nothing to go back to: an older file of the other direction must not stand for it.
    if (FileDeleteExisting(save.text) < 0) return eFilesSaveFailed;
  }
  if (FileCopy(from.text, name) < 1) return eFilesCopyFailed;
  // Removed outright (not after a look that might fail): a file left behind would offer the same step
  // again, and repeating it would save the restored state over the only copy of the replaced one.
  if (FileDelete(from.text) < 0) return eFilesFromKept;
  return eFilesRestored;
}

// --- Removal and restore in memory ---

int32_t CChainScanRemove::Visit() {
  if (!header || !database || !database->file) return 1;
  using L = CRecordLocation;
  if (!(L::Field16Get(header, L::kOffAppBits) & kUserBitTransmission)) return 0;
  const uint16_t flags = L::Field16Get(header, L::kOffFlags);
  const bool wanted = RemovedWanted();
  if (((flags & kRecordFlagRemoved) != 0) == wanted) return 0;
  L::Field16Set(header, L::kOffFlags,
                static_cast<uint16_t>(wanted ? flags | kRecordFlagRemoved : flags & ~kRecordFlagRemoved));
  HeaderChangedMark(database->file, L::kOffFlags, 2);
  // The compaction at the close takes out what is flagged removed: it learns of one more.
  if (wanted && database->removedFlagged >= 0) ++database->removedFlagged;
  // The image is written back at the close only when it counts a change.
  database->file->ChangeCountAdd(1);
  ++changed;
  changedIds.push_back(L::FieldGet(header, L::kOffRecordId));
  if (L::FieldGet(header, L::kOffDataKind) == eDataMeasurement) {
    if (database->TransmissionChainAdd(L::FieldGet(header, L::kOffChainId)) < 1) ++unlisted;
  }
  return 0;
}

int32_t TransmissionRemove(CRVXDbMea& database, CRVXAppInterface* app, bool undo) {
  if (!DatabaseInMemory(database)) return -1;
  std::unique_ptr<CChainScanRemove> visitor(undo ? new (std::nothrow) CChainScanRemoveUndo(&database)
                                                 : new (std::nothrow) CChainScanRemove(&database));
  if (!visitor) return -4;
  database.TransmissionChainsClear();
  const int32_t scanned = CScanRecords::ImageScan(visitor.get(), database.file);
  // The flags and the counters follow what was changed, also when a damaged record ended the walk.
  const bool flagsFollowed = DisplayFlagsFollow(database, visitor->changedIds, undo);
  int32_t upkeep = eUpkeepDone;
  (void)TransmissionRelationsUpdate(database, app, &upkeep);  // the count of types; upkeep says how it went
  database.RecordStatCollect();
  if (scanned < 0) return -2;
  if (!flagsFollowed) return -3;
  if (visitor->unlisted > 0 || upkeep != eUpkeepDone) return -5;
  return visitor->changed;
}

int32_t TransmissionRemovePossible(CRVXDbMea& database, bool undo) {
  if (DatabaseInMemory(database)) {
    const int32_t* stat = database.StatGet();
    return stat[undo ? CRVXDbMea::eStatTransmittedRemoved : CRVXDbMea::eStatTransmitted] > 0 ? 1 : 0;
  }
  CStr name;
  if (!DerivedName(database, undo ? eDerivedBackupUndo : eDerivedBackup, name)) return -1;
  return FileHasData(name.text) ? 1 : -1;
}

// --- Relation upkeep ---

int32_t TransmissionRelationsUpdate(CRVXDbMea& database, CRVXAppInterface* app, int32_t* failure) {
  if (failure) *failure = eUpkeepDone;
  if (!database.file) return 0;
  const int32_t n = database.TransmissionChainCount();
  if (n < 1) return 0;
  // The pane's series carries the changes when it shows this database (its point follows them);
  // otherwise a series of its own does.
  CMeasurements* pane = app ? app->MeasurementsGet() : nullptr;
  if (pane && pane->DatabaseGet() != &database) pane = nullptr;
  std::unique_ptr<CMeasurements> own;
  CMeasurements* series = pane;
  if (!series) {
    own.reset(new (std::nothrow) CMeasurements(nullptr));
    series = own.get();
  }
  CRVXMeaManager cache;
  LocationStruct owner;
  PointStruct work;
  MeasurementStruct meaWork;
  CRecordLocation typeLocation;
  CRecordLocation locWork;
  int32_t updated = 0;
  int32_t code = series ? eUpkeepDone : eUpkeepComputeFailed;
  for (int32_t i = 0; i < n && code == eUpkeepDone; ++i) {
    const int32_t chain = database.TransmissionChainGet(i);
    if (chain < 0) break;
    if (database.RecordReadFound(chain, eSelectOwnChainId) < 1) {
      code = eUpkeepOwnerMissing;
      break;
    }
    const CRecordLocation type = database.location;
    if (type.flags & kRecordFlagRemoved) {
      // A removed record of another kind owns nothing that is counted.
      if (type.dataKind != eDataPoint) continue;
      code = RemovedTypeClear(database, type);
      if (code == eUpkeepDone) ++updated;
      continue;
    }
    if (type.dataKind != eDataPoint) {
      code = eUpkeepOwnerNotType;
      break;
    }
    // The spectra of the type are checked against the mask lines of its own point.
    owner.Clear();
    if (database.RecordReadFound(type.chainId, eSelectOwnChainId) > 0 &&
        database.location.dataKind == eDataLocation) {
      // An owner that cannot be read counts as a point without mask lines.
      (void)database.LocationRead(owner);
    }
    typeLocation = type;
    int32_t delta[kRelationCount] = {};
    if (!CMeasurements::MeaTypeRelationsCompute(&owner, &typeLocation, delta, &cache, &work, &locWork,
                                                &meaWork, &database, type.recordId)) {
      code = eUpkeepComputeFailed;
      break;
    }
    ++updated;
    if (series->ParentCountersAdd(&database, &typeLocation, delta) < 1) code = eUpkeepParentsFailed;
  }
  // The counters of the type the pane shows; the rest of its structure (edits not yet saved) stays.
  if (pane && pane->typeLocation.dataKind == eDataPoint) {
    PointStruct shown;
    if (database.PointGet(pane->typeLocation.recordId, shown) > 0) {
      for (int32_t k = 0; k < kRelationCount; ++k) pane->type.relations[k] = shown.relations[k];
    }
  }
  if (failure) *failure = code;
  return updated;
}
