// The taking back of the last transmission on the measurement tree: the backup before a transfer, the
// removal of what it wrote and the restore of the removed data. In memory the domain marks the records
// of the transmission removed or live again (TransmissionRemove); on disk the database is closed, its
// backup and undo files change places with it (TransmissionFilesRestore) and it is opened again. Both
// roads end with the database's top items of both trees collapsed, so that the next expansion reads
// the new state.
#include "domain/files/backup.h"
#include "foundation/base/file.h"
#include "screens/base/benchapp.h"
#include "screens/trees/meadata.h"
#include "screens/trees/routetree.h"

int32_t CUIMeaData::DatabaseBackup(uint16_t n) {
  CRVXDbMea* db = DatabaseOf(n);
  if (!db) return 0;
  return TransmissionBackup(*db);
}

int32_t CUIMeaData::DatabaseBackupUndo(uint16_t n) {
  CRVXDbMea* db = DatabaseOf(n);
  if (!db) return 0;
  if (DatabaseInMemory(*db)) return 1;
  const char* name = db->databaseFile.FileNameGet();
  CStr undo;
  if (!DatabaseFileNameDerive(name, eDerivedBackupUndo, undo)) return 0;
  return FileCopy(name, undo.text);
}

namespace {

// The removal (undo false) or the restore (undo true) of the last transmission of database n.
int32_t TransmissionTakeBack(CUIMeaData& tree, uint16_t n, bool undo) {
  CRVXDbMea* db = tree.DatabaseOf(n);
  if (!db) return eRestoreNoDatabase;
  int32_t result = eRestoreDone;
  if (DatabaseInMemory(*db)) {
    CRVXMain* root = tree.application ? tree.application->root : nullptr;
    // A failed removal may have changed records up to the damage: the items are collapsed all the same.
    if (TransmissionRemove(*db, root ? root->AppGet() : nullptr, undo) < 0) result = eRestoreFailed;
  } else {
    // The file name outlives the close: the database object stays in the data root's list.
    CStr name(db->databaseFile.FileNameGet(), -1);
    // A database whose file is not open has nothing to close: its files change places all the same.
    if (db->file && tree.DatabaseClose(n, 1) < 1) return eRestoreCloseFailed;
    const int32_t copied = TransmissionFilesRestore(name.text, undo);
    if (tree.DatabaseReopen(n) < 1) return eRestoreReopenFailed;
    if (copied < 0) result = eRestoreFilesFailed;
  }
  CUIBenchApp* app = tree.application;
  CUIMeaData* trees[2] = {app ? app->MeaTreeGet() : &tree, app ? app->RouteTreeGet() : nullptr};
  if (!trees[0]) trees[0] = &tree;
  for (CUIMeaData* t : trees) {
    if (t) t->DatabaseItemCollapse(n);
  }
  return result;
}

}  // namespace

int32_t CUIMeaData::DatabaseRestore(uint16_t n) {
  return TransmissionTakeBack(*this, n, false);
}

int32_t CUIMeaData::DatabaseRestoreUndo(uint16_t n) {
  return TransmissionTakeBack(*this, n, true);
}

int32_t CUIMeaData::RestorePossible(uint16_t n) {
  CRVXDbMea* db = DatabaseOf(n);
  return db ? TransmissionRemovePossible(*db, false) : 0;
}

int32_t CUIMeaData::RestoreUndoPossible(uint16_t n) {
  CRVXDbMea* db = DatabaseOf(n);
  return db ? TransmissionRemovePossible(*db, true) : 0;
}
