#include "domain/files/backup.h"

#include <memory>
#include <new>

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
  // The index is built again when the database opens.
  FileDeleteExisting(index.text);
  CStr from;
  CStr save;
  DatabaseFileNameDerive(name, undo ? eDerivedBackupUndo : eDerivedBackup, from);
  DatabaseFileNameDerive(name, undo ? eDerivedBackup : eDerivedBackupUndo, save);
  if (!FileHasData(from.text)) return eFilesNothing;
  if (FileHasData(name)) {
    // The present database is saved first: without the saved copy it is not replaced.
    if (FileCopy(name, save.text) < 1) return eFilesSaveFailed;
  } else {
    // Nothing to go back to: an older file of the other direction must not stand for it.
    FileDeleteExisting(save.text);
  }
  if (FileCopy(from.text, name) < 1) return eFilesCopyFailed;
  FileDeleteExisting(from.text);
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
  // The image is written back at the close only when it counts a change.
  database->file->ChangeCountAdd(1);
  ++changed;
  if (L::FieldGet(header, L::kOffDataKind) == eDataMeasurement) {
    database->TransmissionChainAdd(L::FieldGet(header, L::kOffChainId));
  }
  return 0;
}

int32_t TransmissionRemove(CRVXDbMea& database, CRVXAppInterface* app, bool undo) {
  if (!DatabaseInMemory(database)) return -1;
  database.TransmissionChainsClear();
  std::unique_ptr<CChainScanRemove> visitor(undo ? new CChainScanRemoveUndo(&database)
                                                 : new CChainScanRemove(&database));
  const int32_t scanned = CScanRecords::ImageScan(visitor.get(), database.file);
  // The counters follow what was changed, also when a damaged record ended the walk.
  TransmissionRelationsUpdate(database, app);
  database.RecordStatCollect();
  if (scanned < 0) return -2;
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
      database.LocationRead(owner);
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
