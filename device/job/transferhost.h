// What the transfer jobs need of the program around them: the dialogs that show their progress and
// their messages, the selection and refresh of the two trees, and the backup, roll-back and check of
// the database they write into.
//
// CRVXTransferHost does all of it without windows: no dialog (progress texts and messages only let the
// pending window messages run, nothing is cancelled), no tree (nothing is selected, nothing to refresh),
// and the backup, roll-back and check of the measurement domain. The screens derive their host from it
// (CUITransferHost: the application object's dialogs, the two trees) and hand it to the communication
// manager (CRVXCommunication::HostSet), so that the jobs reach the windows only through this interface
// and the device layer builds on no window library.
//
// Ownership: the host belongs to whoever made it (the screens); the manager keeps a pointer only and
// falls back on a default host of its own while none is set, so a host must be taken away
// (HostSet(nullptr)) before it is deleted. The host does not own the data root, and the databases and
// the measurement series it hands out belong to the data root and the application. Texts passed in
// are read during the call only. Every call is made on the thread of the message loop, from inside the
// running job.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

class CMeasurements;
class CRecordHeldKeep;
class CRVXDbMea;
class CRVXMain;

// The key of a tree node, the data of every tree item: the database's position in the data root's
// list, the tree (enumTreeKind) and the record id of the node's record (for a database item the
// record of its property 0 in the measurement tree, of property 1 in the route tree).
struct structNodeKey {
  uint16_t database = 0;
  uint16_t tree = 0;
  int32_t recordId = 0;
};
static_assert(sizeof(structNodeKey) == 8, "a node key is eight bytes");
// The trees of structNodeKey::tree.
enum enumTreeKind : uint16_t {
  eTreeMeasurements = 0,
  eTreeRoutes = 1,
};

// Results of CRVXTransferHost::DatabaseRestore.
enum enumDatabaseRestore : int32_t {
  eRestoreDone = 1,
  eRestoreNoDatabase = 0,
  eRestoreCloseFailed = -1,   // on disk: the database could not be closed
  eRestoreReopenFailed = -2,  // on disk: the database could not be opened again
  eRestoreFailed = -3,        // in memory: the removal of the transmission failed
  eRestoreFilesFailed = -4,   // on disk: the backup could not be copied back (the database reopened
                              // as the transfer left it), or it was and the backup could not be deleted
};

// Keeps the held record and file position of every database of the data root while window messages
// run in the middle of a job: a paint, an expand or a selection reads records through the same
// database objects the job reads and writes through, and each gets back what it held when the keeper
// ends. A database closed or replaced meanwhile is left alone. Every pump of the hosts runs inside one.
class CTransferRecordsKeep {
 public:
  explicit CTransferRecordsKeep(CRVXMain* root);
  ~CTransferRecordsKeep();
  CTransferRecordsKeep(const CTransferRecordsKeep&) = delete;
  CTransferRecordsKeep& operator=(const CTransferRecordsKeep&) = delete;

 private:
  CRVXMain* m_pRoot;
  std::vector<CRVXDbMea*> m_databases;
  // One per database, made in place; each puts its record back as it goes.
  std::deque<CRecordHeldKeep> m_kept;
};

class CRVXTransferHost {
 public:
  // root: the data root whose databases the jobs write into (not owned; may be null: no database).
  explicit CRVXTransferHost(CRVXMain* root = nullptr) : m_pRoot(root) {}
  CRVXTransferHost(const CRVXTransferHost&) = delete;
  CRVXTransferHost& operator=(const CRVXTransferHost&) = delete;
  virtual ~CRVXTransferHost() = default;

  CRVXMain* RootGet() const { return m_pRoot; }
  void RootSet(CRVXMain* root) { m_pRoot = root; }
  // The database at the index of the data root's list; null without one.
  CRVXDbMea* DatabaseGet(uint16_t database) const;

  // --- Dialogs ---

  // Every call below that lets the windows work does so inside a CTransferRecordsKeep.

  // Replaces the text of the progress dialog (opening it, without a title) and lets the windows work.
  virtual void ProgressShow(const char* text);
  // 1 when the user asked the progress dialog to stop since the last ProgressShow, else 0.
  virtual int32_t ProgressCancelled();
  // Empties and closes the progress dialog and lets the windows work.
  virtual void ProgressEnd();
  // Dispatches the pending window messages once.
  virtual void MessagesProcess();
  // Shows a message alone in the information dialog (refreshed when it is open, opened otherwise).
  virtual void InformationShow(const char* text);

  // --- Trees ---

  // The node selected in the tree (eTreeMeasurements, eTreeRoutes) into key: 1; 0 when nothing is
  // selected or there is no such tree (the base has none).
  virtual int32_t NodeSelectedGet(uint16_t tree, structNodeKey* key);
  // After a transfer into the database: the measurement tree renews the texts of its selected item
  // and of its parents, its toolbar follows, and the measurements pane shows the selected node again.
  virtual void MeaTreeRefresh(uint16_t database);
  virtual void ToolbarStateRefresh();
  virtual void MeaNodeShow();
  // After a route transfer: the route tree reads the database again. 1, 0 when its structure is damaged
  // (the base checks the structure, as DatabaseCheck).
  virtual int32_t RouteDatabaseRescan(uint16_t database);

  // --- The database of a transfer ---

  // Saves the state of the database before a transfer writes into it: in memory nothing needs saving
  // (1); on disk the file is copied over its backup file (1; 0 the file is missing or empty, -1 the
  // copy failed).
  [[nodiscard]] virtual int32_t DatabaseBackup(uint16_t database);
  // Takes the last transmission out of the database again: in memory the records marked as the last
  // transmission are removed and the relation counters follow; on disk the database is closed, its
  // backup copied back over it and the database opened again (enumDatabaseRestore).
  [[nodiscard]] virtual int32_t DatabaseRestore(uint16_t database);
  // Counts the database's statistics again: 1; 0 when its memory image is damaged or there is no such
  // database (a database on disk has no image to count and gives 1).
  virtual int32_t DatabaseCheck(uint16_t database);
  // The measurement series shown by the measurements pane; null when there is none.
  virtual CMeasurements* MeasurementsGet();

 private:
  CRVXMain* m_pRoot;
};
