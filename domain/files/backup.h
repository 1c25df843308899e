// The files beside a database, and the taking back of the last transmission: the backup a transfer
// makes before it writes, the removal of what it wrote and the restore of the removed data, and the
// upkeep of the relation counters after each of them.
//
// Files beside a database (DatabaseFileNameDerive): the database file name, ".", and "Report",
// "Backup" or "BackupUndo", the whole name in lower case; so "Database\Measurements.db" has the backup
// file "database\measurements.db.backup".
//
// A database is held whole in memory (the program opens its databases so) or read and written on
// disk, and the two modes take different roads:
// - In memory nothing is copied: every record a transfer writes carries header user bit 3 (the last
//   transmission); the removal sets the removed flag of those records, the restore clears it again, as
//   often as wanted. Records marked removed are dropped from the file when the database is closed.
// - On disk the state before the transfer is the backup file. With the database closed, the removal
//   turns the backup into the database and the database into the undo file; the restore turns the undo
//   file into the database and the database into the backup. The caller (the measurement tree) closes
//   the database before and reopens it after.
//
// Results are int32_t: above 0 success, 0 nothing done, negative the failed step.
#pragma once

#include <cstdint>
#include <vector>

#include "domain/database/measdb.h"
#include "foundation/base/str.h"

class CRVXAppInterface;

// --- Files beside a database ---

enum enumDerivedFile : int32_t {
  eDerivedReport = 0,
  eDerivedBackup = 1,
  eDerivedBackupUndo = 2,
};

// Sets text (growing it) to the name of file index (enumDerivedFile) beside the database file name and
// returns its text; null (text left as it was) for a blank name or another index.
const char* DatabaseFileNameDerive(const char* name, int32_t index, CStr& text);

// 1 when the database's file is open and held in memory.
int32_t DatabaseInMemory(const CRVXDbMea& database);

// --- Before a transfer ---

// Results of TransmissionBackup.
enum enumBackup : int32_t {
  eBackupDone = 1,         // copied (on disk), or nothing to copy (in memory)
  eBackupNoData = 0,       // on disk: the database file is missing or empty
  eBackupCopyFailed = -1,  // on disk: the copy failed
};

// Called by every transfer before it writes: in memory nothing is done (eBackupDone); on disk the
// database file is copied over its backup file.
[[nodiscard]] int32_t TransmissionBackup(CRVXDbMea& database);

// --- Removal and restore on disk (the database closed) ---

// Results of TransmissionFilesRestore.
enum enumFilesRestore : int32_t {
  eFilesRestored = 1,
  eFilesNothing = 0,      // the file to restore from is missing or empty: the database is unchanged
  eFilesNoName = -1,      // a blank database name
  eFilesSaveFailed = -2,  // the present database could not be saved (or not read), or without a present
                          // database an older file of the other direction could not be removed:
                          // nothing was changed
  eFilesCopyFailed = -3,  // the database could not be replaced; the file to restore from is kept
  eFilesFromKept = -4,    // restored and the replaced database saved, but the file restored from could
                          // not be deleted: the step must not be repeated while it is there (it would
                          // save the restored state over the only copy of the replaced one)
};

// With the database file closed: deletes its index file, then, when the backup file (undo false) or the
// undo file (undo true) holds data, saves the present database file as the undo file (the backup file),
// copies the backup (undo) file over the database file and deletes it. The database file is replaced
// only once the present one has been saved (a database that is there but does not open is not
// replaced), and every copy replaces its target only when complete, so a failure never loses the data
// of either direction and leaves a database that opens.
[[nodiscard]] int32_t TransmissionFilesRestore(const char* name, bool undo);

// --- Removal and restore in memory ---

// Visitors of the memory image (CScanRecords::ImageScan): every record with user bit 3 whose removed
// flag is clear (CChainScanRemove) or set (CChainScanRemoveUndo) gets the flag set (cleared); each change
// is counted on the database file, the record's id is noted, and the chain of a measurement is entered
// in the database's last-transmission list. Visit returns 0 (go on); 1 (stop) without a record or a
// database.
class CChainScanRemove : public CScanRecords {
 public:
  CRVXDbMea* database = nullptr;
  int32_t changed = 0;              // records whose flag was changed
  std::vector<int32_t> changedIds;  // their record ids, in image order
  int32_t unlisted = 0;             // chains the last-transmission list had no memory for
  explicit CChainScanRemove(CRVXDbMea* db) : database(db) {}
  int32_t Visit() override;

 protected:
  // The removed flag the records are to have.
  virtual bool RemovedWanted() const { return true; }
};
class CChainScanRemoveUndo : public CChainScanRemove {
 public:
  using CChainScanRemove::CChainScanRemove;

 protected:
  bool RemovedWanted() const override { return false; }
};

// Removes (undo false) or restores (undo true) the last transmission of a database held in memory: the
// last-transmission list is emptied, the visitor marks the records and lists their chains, the
// display-flag bytes of each listed measurement type follow its measurements (those of the removed
// measurements are taken out and kept in the database, so that the later measurements keep their own
// ticks, and the restore puts them back; the bytes of a type that goes or comes back with the
// transmission stay as they are), the relation counters of the listed measurement types and their
// locations are brought up to date (TransmissionRelationsUpdate with app) and the statistics are
// counted again. Returns the number of records changed (0 when there was nothing to change); -1 the
// database is not held in memory; -2 the memory image is damaged (records up to the damage may be
// changed); -3 the display-flag bytes of a type could not be rewritten (the records are changed and the
// counters brought up to date); -4 no memory for the walk (nothing changed); -5 the records are changed
// but the relation counters could not all be brought up to date (a chain that could not be listed, or a
// failed upkeep).
[[nodiscard]] int32_t TransmissionRemove(CRVXDbMea& database, CRVXAppInterface* app, bool undo);

// Whether the removal (undo false) or the restore (undo true) is possible. In memory: 1 when the
// statistics count records of the last transmission that are live (removed, for undo), else 0; the
// statistics are those of the last count (the database check and TransmissionRemove count them). On
// disk: 1 when the backup (undo) file holds data, else -1.
int32_t TransmissionRemovePossible(CRVXDbMea& database, bool undo);

// --- Relation upkeep ---

// Results (through failure) of TransmissionRelationsUpdate.
enum enumRelationsUpkeep : int32_t {
  eUpkeepDone = 1,
  eUpkeepOwnerMissing = -1,   // no record owns a listed chain
  eUpkeepOwnerNotType = -2,   // the live owner of a listed chain is not a measurement type
  eUpkeepComputeFailed = -3,  // the counters of a type could not be computed or stored
  eUpkeepParentsFailed = -4,  // the change could not be carried up through its locations
};

// Brings the relation counters up to date after a transfer, its removal or its restore: for each chain
// of the database's last-transmission list, in order (a negative entry ends the list), the measurement
// type that owns the chain is recomputed from its live measurements, with the mask lines of its own
// point, and the change is carried up through its live locations. A removed type (the transfer that
// made it was removed) counts as holding nothing: its stored counters become zero and its former share
// is taken off every location above it, removed ones included, so that its restore gives the share
// back exactly. A failure ends the upkeep; failure (may be null) receives its enumRelationsUpkeep code,
// or eUpkeepDone.
// When the application's measurement pane shows a measurement type of this database, its series takes
// the changes of its point and reads its type again, so that the new counters appear; without an
// application object or a pane only the database is brought up to date.
// Returns the number of measurement types brought up to date (0 when the list is empty or the database
// is not open).
[[nodiscard]] int32_t TransmissionRelationsUpdate(CRVXDbMea& database, CRVXAppInterface* app,
                                                  int32_t* failure = nullptr);
