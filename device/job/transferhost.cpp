#include "device/job/transferhost.h"

#include "domain/dataroot/dataroot.h"
#include "domain/files/backup.h"
#include "foundation/db/record.h"
#include "foundation/os/application.h"

// --- The held records kept ---

CTransferRecordsKeep::CTransferRecordsKeep(CRVXMain* root) : m_pRoot(root) {
  if (!root) return;
  for (uint16_t n = 0;; ++n) {
    CRVXDbMea* db = root->DatabaseGet(n);
    if (!db) break;
    m_databases.push_back(db);
    m_kept.emplace_back(*db);
  }
}

CTransferRecordsKeep::~CTransferRecordsKeep() {
  for (size_t n = 0; n < m_kept.size(); ++n) {
    // A database the messages closed must not be touched: only the one still at its place is.
    if (!m_pRoot || m_pRoot->DatabaseGet(static_cast<uint16_t>(n)) != m_databases[n]) m_kept[n].Drop();
  }
  // The keepers put the others back as the member goes.
}

CRVXDbMea* CRVXTransferHost::DatabaseGet(uint16_t database) const {
  return m_pRoot ? m_pRoot->DatabaseGet(database) : nullptr;
}

// --- Dialogs ---

// Without screens there is no dialog: the progress texts and the messages only let the windows work.
void CRVXTransferHost::ProgressShow(const char*) {
  MessagesProcess();
}

int32_t CRVXTransferHost::ProgressCancelled() {
  return 0;
}

void CRVXTransferHost::ProgressEnd() {
  MessagesProcess();
}

void CRVXTransferHost::MessagesProcess() {
  CTransferRecordsKeep keep(m_pRoot);
  if (g_pApplication) g_pApplication->MessagesProcess();
}

void CRVXTransferHost::InformationShow(const char*) {}

// --- Trees ---

int32_t CRVXTransferHost::NodeSelectedGet(uint16_t, structNodeKey*) {
  return 0;
}

void CRVXTransferHost::MeaTreeRefresh(uint16_t) {}

void CRVXTransferHost::ToolbarStateRefresh() {}

void CRVXTransferHost::MeaNodeShow() {}

int32_t CRVXTransferHost::RouteDatabaseRescan(uint16_t database) {
  return DatabaseCheck(database);
}

// --- The database of a transfer ---

int32_t CRVXTransferHost::DatabaseBackup(uint16_t database) {
  CRVXDbMea* db = DatabaseGet(database);
  return db ? TransmissionBackup(*db) : 0;
}

int32_t CRVXTransferHost::DatabaseRestore(uint16_t database) {
  CRVXDbMea* db = DatabaseGet(database);
  if (!db) return eRestoreNoDatabase;
  CRVXAppInterface* app = m_pRoot->AppGet();
  if (DatabaseInMemory(*db)) return TransmissionRemove(*db, app, false) < 0 ? eRestoreFailed : eRestoreDone;
  // On disk: the backup file takes the place of the database file while the database is closed.
  CStr name(db->databaseFile.FileNameGet(), -1);
  if (db->DatabaseClose() < 1) return eRestoreCloseFailed;
  const int32_t copied = TransmissionFilesRestore(name.text, false);
  if (db->DatabaseOpenCheck() < 1) return eRestoreReopenFailed;
  return copied < 0 ? eRestoreFilesFailed : eRestoreDone;
}

int32_t CRVXTransferHost::DatabaseCheck(uint16_t database) {
  CRVXDbMea* db = DatabaseGet(database);
  if (!db) return 0;
  if (!DatabaseInMemory(*db)) return 1;
  return db->RecordStatCollect() ? 1 : 0;
}

CMeasurements* CRVXTransferHost::MeasurementsGet() {
  CRVXAppInterface* app = m_pRoot ? m_pRoot->AppGet() : nullptr;
  return app ? app->MeasurementsGet() : nullptr;
}
