/*
 * Carries a transfer job from the test for a free idle slot to its closing messages. A job that
 * writes into a database starts through TransmissionBegin, which lets the guard back the database
 * up and, in memory, set aside the marks of the transmission before. The append functions then
 * mark each new record, and those marks are what a roll-back in memory and the count of new
 * measurements go by. TransferJobEnd closes the port and the progress dialog, then shows either
 * the failure, rolling back through the guard if there is one, or the summary.
 */
#include "device/job/transferjob.h"

#include <algorithm>

#include "device/job/jobmanager.h"
#include "device/link/protocol.h"
#include "domain/dataroot/dataroot.h"
#include "domain/files/backup.h"
#include "foundation/os/application.h"
#include "foundation/texts/texttable.h"

const char g_TextStructureError[] = "Database structure error!";
const char g_TextNoMachinesToSave[] = "No machines was found to save!";
const char g_TextReadModeRefused[] = "%s\n\nThe read mode \"%s\" cannot be used with this device!";
const char g_TextBufferDamaged[] =
    "Selected database has one or more errors!\n\nPlease open it using database system for data fix and "
    "verify.\n\nBefore making any changes a copy of database will be made.";
const char g_TextRoutePointRefused[] = "%s \"%s\", %s \"%s\" was refused by the device and left out.";
const char g_TextRoutePointFailed[] = "%s \"%s\", %s \"%s\": the device did not answer correctly.";
const char g_TextRoutePartlyWritten[] =
    "The route in the device is incomplete: it ends before this point. Please write the route again.";
const char g_TextFileNotTransmission[] =
    "The file \"%s\" is not a transmission file of this program: it is left as it is.\n\nPlease choose "
    "another file for the measurements.";

const char* TransferText(int32_t id) {
  return CLocalityRVX::TextGetUnchecked(id);
}

// --- The idle job ---

int32_t IdleJobSlotCheck(CRVXTransferHost* host) {
  CApplication::structIdleJob* slot = g_pApplication ? g_pApplication->IdleJobGet() : nullptr;
  if (!slot) return eJobNotStarted;
  // A slot is free while its function is null. eJobStarted here only says that a job may be
  // installed; nothing has been started yet.
  if (!slot->function) return eJobStarted;
  if (host) host->InformationShow(TransferText(eTextTransmissionInProgress));
  return eJobRefused;
}

// Overwrites whatever the slot holds, so IdleJobSlotCheck has to come first: a job still in the
// slot would be replaced without notice.
void IdleJobSet(int (*function)(void*), void* argument, void (*failed)(void*)) {
  CApplication::structIdleJob* slot = g_pApplication ? g_pApplication->IdleJobGet() : nullptr;
  if (!slot) return;
  slot->argument = argument;
  slot->failed = failed;
  // The function goes in last because it is what marks the slot as taken; by then its argument and
  // failure handler are in place.
  slot->function = function;
}

// Clears up when a job ends before it can run: the port and the progress dialog are closed, but no
// message is shown, no packets are noted and nothing is rolled back.
void JobAllocFailEnd(CRVXJobManager* manager, CRVXDeviceProtocol* device) {
  if (!manager) return;
  if (device) device->PortClose();
  if (CRVXTransferHost* host = manager->HostGet()) host->ProgressEnd();
}

// --- Messages ---

void TransmissionErrorShow(CRVXTransferHost* host, int32_t code, const char* before) {
  if (!host) return;
  CStr text(kProgressTextSize);
  if (before && !TextIsBlank(before)) {
    text.TextAppend(before, 256);
    text.TextAppend("\n", 256);
  }
  CStr error(kProgressTextSize);
  error.Format(TransferText(eTextTransmissionError), static_cast<int>(code));
  text.TextAppend(error.text, 256);
  host->InformationShow(text.text);
}

// Hands the host's result on unchanged after showing the message. Without a host the result is 0
// and nothing is shown.
int32_t StructureCheck(CRVXTransferHost* host, uint16_t database) {
  if (!host) return 0;
  const int32_t r = host->DatabaseCheck(database);
  if (r < 1) host->InformationShow(g_TextStructureError);
  return r;
}

// --- Records of the transmission ---

namespace {

// A new record of the last transmission: a fresh header (the record buffer may still hold the header
// of a record read before), the level bits that the writer sets, and the transmission mark.
template <class TStruct, class TWrite>
int32_t TransmittedAppend(CRVXDbMea& database, const TStruct& record, int32_t chainId, TWrite write,
                          int32_t (CRVXDbMea::*append)(int32_t)) {
  database.location.Clear();
  if (write(database, record) < 1) return 0;
  // The mark is added after the writer has run, so the level bits it set are kept, and before the
  // append, so that the record enters the chain already marked.
  database.location.appBits |= kUserBitTransmission;
  return (database.*append)(chainId);
}

}  // namespace

int32_t TransmittedLocationAppend(CRVXDbMea& database, const CRVXDbMea::LocationStruct& location,
                                  int32_t chainId) {
  return TransmittedAppend(
      database, location, chainId,
      [](CRVXDbMea& d, const CRVXDbMea::LocationStruct& l) { return d.LocationWrite(l); },
      &CRVXDbMea::LocationAppend);
}

int32_t TransmittedPointAppend(CRVXDbMea& database, const CRVXDbMea::PointStruct& point, int32_t chainId) {
  return TransmittedAppend(
      database, point, chainId, [](CRVXDbMea& d, const CRVXDbMea::PointStruct& p) { return d.PointWrite(p); },
      &CRVXDbMea::PointAppend);
}

int32_t TransmittedMeasurementAppend(CRVXDbMea& database, const CRVXDbMea::MeasurementStruct& measurement,
                                     int32_t chainId) {
  return TransmittedAppend(
      database, measurement, chainId,
      [](CRVXDbMea& d, const CRVXDbMea::MeasurementStruct& m) { return d.MeasurementWrite(m); },
      &CRVXDbMea::MeasurementAppend);
}

// --- The transmission guard ---

namespace {

// Takes the transmission mark off every record of the memory image that carries it (noting their ids),
// or gives it back to the noted ones.
class CMarkScan : public CScanRecords {
 public:
  CMarkScan(CRVXDbMea& db, std::vector<int32_t>& ids, bool give) : m_db(db), m_ids(ids), m_give(give) {}

  int32_t Visit() override {
    using L = CRecordLocation;
    const uint16_t bits = L::Field16Get(header, L::kOffAppBits);
    const int32_t id = L::FieldGet(header, L::kOffRecordId);
    if (m_give) {
      // The binary search needs ascending ids. The taking pass collects them in the order of the
      // walk, so they must be sorted before a giving pass runs.
      if (!std::binary_search(m_ids.begin(), m_ids.end(), id)) return 0;
      L::Field16Set(header, L::kOffAppBits, static_cast<uint16_t>(bits | kUserBitTransmission));
      HeaderChangedMark(m_db.file, L::kOffAppBits, 2);
    } else {
      if (!(bits & kUserBitTransmission)) return 0;
      // Only the transmission bit is cleared; the other bits of the field, such as the one that
      // tells a point from other locations, stay as they are.
      L::Field16Set(header, L::kOffAppBits, static_cast<uint16_t>(bits & ~kUserBitTransmission));
      HeaderChangedMark(m_db.file, L::kOffAppBits, 2);
      m_ids.push_back(id);
    }
    // The image is written back at the close only when it counts a change.
    m_db.file->ChangeCountAdd(1);
    return 0;
  }

 private:
  CRVXDbMea& m_db;
  std::vector<int32_t>& m_ids;
  bool m_give;
};

}  // namespace

// Sets the earlier marks aside so that a roll-back by mark finds only the new records. If records
// 5 and 9 are marked and the transfer adds 12, the marks of 5 and 9 are taken off here, Rollback
// removes 12 alone, and then 5 and 9 get their marks back.
int32_t CTransmissionGuard::Begin(CRVXTransferHost* host, uint16_t database) {
  m_begun = false;
  m_earlier.clear();
  m_pHost = host;
  m_database = database;
  CRVXDbMea* db = host ? host->DatabaseGet(database) : nullptr;
  if (!db || !db->file) return eGuardNoDatabase;
  // A transfer whose state before it is not saved could not be rolled back: it must not start.
  if (host->DatabaseBackup(database) < 1) return eGuardBackupFailed;
  if (DatabaseInMemory(*db)) {
    CMarkScan scan(*db, m_earlier, false);
    const int32_t walked = CScanRecords::ImageScan(&scan, db->file);
    // Sorted even when the walk failed, because the pass that gives the marks back searches this
    // list too.
    std::sort(m_earlier.begin(), m_earlier.end());
    if (walked < 0) {
      CMarkScan back(*db, m_earlier, true);
      // The walk stops at the same damage: the marks taken before it are given back.
      (void)CScanRecords::ImageScan(&back, db->file);
      m_earlier.clear();
      return eGuardImageDamaged;
    }
  }
  db->TransmissionChainsClear();
  // Set only once every step has succeeded: after a failed Begin, Rollback returns 0 and leaves
  // the database alone.
  m_begun = true;
  return eGuardDone;
}

int32_t CTransmissionGuard::Rollback() {
  if (!m_begun) return 0;
  // Cleared before the restore, so a second call cannot take the transmission out twice.
  m_begun = false;
  int32_t r = m_pHost->DatabaseRestore(m_database);
  CRVXDbMea* db = m_pHost->DatabaseGet(m_database);
  if (db && db->file && DatabaseInMemory(*db) && !m_earlier.empty()) {
    // The earlier marks may return only after the restore. Given back before it, they would make
    // the removal take the older records out as well.
    CMarkScan scan(*db, m_earlier, true);
    // A failed walk turns only a successful restore into eRestoreFailed; a failure code the
    // restore gave itself is kept.
    if (CScanRecords::ImageScan(&scan, db->file) < 0 && r > 0) r = eRestoreFailed;
    db->RecordStatCollect();
  }
  m_earlier.clear();
  return r;
}

int32_t CTransmissionGuard::RollbackNoted(CStr& note) {
  CRVXTransferHost* host = m_pHost;
  const uint16_t database = m_database;
  const int32_t r = Rollback();
  // Only a negative result writes the note. With 0, when nothing was begun or the database is
  // gone, the caller's text stays untouched.
  if (r >= 0) return r;
  CRVXDbMea* db = host ? host->DatabaseGet(database) : nullptr;
  const char* name = db ? db->databaseFile.FileNameGet() : nullptr;
  note.TextSet(TransferText(eTextDatabaseRestoreFailed), -1);
  if (name && !TextIsBlank(name)) {
    note.TextAppend("\n", 256);
    note.TextAppend(name, 256);
  }
  return r;
}

// --- The job frame ---

int32_t TransmissionBegin(CRVXTransferHost* host, uint16_t database, CTransmissionGuard& guard,
                          int32_t noTarget, int32_t backupFailed) {
  const int32_t begun = guard.Begin(host, database);
  if (begun > 0) return 1;
  // The guard's failures are mapped to two codes of the caller: a missing database gives noTarget,
  // while a failed backup and a damaged image both give backupFailed. Neither may be 1, which
  // tells the caller that the transmission has begun.
  const int32_t code = begun == eGuardNoDatabase ? noTarget : backupFailed;
  TransmissionErrorShow(host, code);
  return code;
}

// Rolls back first, so that a failed restore can be told above the error code in the same message.
// The return value is the result of the roll-back, not the code passed in.
int32_t TransmissionFailShow(CRVXTransferHost* host, CTransmissionGuard& guard, int32_t code) {
  CStr note(kProgressTextSize);
  const int32_t r = guard.RollbackNoted(note);
  TransmissionErrorShow(host, code, note.text);
  return r;
}

namespace {

// Counts the records TreeScan hands over.
class CCountVisit : public CRVXDbMea::CVisitRequest {
 public:
  explicit CCountVisit(structTransferCounts* to) : counts(to) {}
  int32_t Visit(CRVXDbMea& database, CRecord::structTreeScan*) override {
    const CRecordLocation& header = database.location;
    // The record kinds do not match the counter names: an eDataPoint record is a measurement type,
    // while a point is a location record that carries kUserBitPoint.
    if (header.dataKind == eDataPoint) ++counts->types;
    if (header.dataKind == eDataLocation && (header.appBits & kUserBitPoint)) ++counts->points;
    if (header.dataKind == eDataMeasurement) {
      ++counts->measurements;
      if (header.appBits & kUserBitTransmission) ++counts->transmitted;
    }
    return 1;
  }
  structTransferCounts* counts;
};

// The summary of a job that succeeded; empty when it has none.
void JobSummary(CRVXJobManager& manager, const structJobEnd& end, CStr& text) {
  CRVXTransferHost* host = manager.HostGet();
  CRVXDbMea* db = host->DatabaseGet(end.database);
  const char* model = end.device ? DeviceKindNameGet(end.device->kind) : "";
  structTransferCounts counts;
  // A chain id of 0 or more selects the route summary. A negative one, or a count that fails,
  // leaves the choice to the read summary below.
  if (end.routeChain >= 0 && db && TransferCountsGet(*db, end.routeChain, &counts) > 0) {
    RouteWriteSummary(text, model, counts);
  } else if (end.readSummary && db && db->HeaderRecordGet(0) &&
             TransferCountsGet(*db, db->HeaderRecordGet(0)->ownChainId, &counts) > 0) {
    // The marked records serve as both numbers: 7 of them read as 7 measurements read, 7 of them
    // new. Measurements that were in the database before are not in this count once their marks
    // are off.
    MeasurementReadSummary(text, model, counts.transmitted, db->databaseFile.FileNameGet(), false,
                           counts.transmitted);
  }
}

}  // namespace

int32_t TransferCountsGet(CRVXDbMea& database, int32_t chainId, structTransferCounts* counts) {
  if (!counts) return 0;
  *counts = structTransferCounts();
  // A negative chain id stands for an empty chain: success, with all counts at zero.
  if (chainId < 0) return 1;
  CCountVisit visit(counts);
  // The scan moves the database's held record from one to the next; the keeper puts the caller's
  // record back on return.
  CRecordHeldKeep keep(database);
  // When the scan fails, the counts still hold what was visited up to that point, so they may be
  // used only with a result of 1.
  return database.TreeScan(chainId, -1, &visit, 0) >= 0 ? 1 : 0;
}

void RouteWriteSummary(CStr& text, const char* model, const structTransferCounts& counts) {
  text.Format("Route written into %s:\n%i point(s) with %i measurement type(s).", model ? model : "",
              static_cast<int>(counts.points), static_cast<int>(counts.types));
}

// The fresh count appears only in the database text; for a file it is ignored.
void MeasurementReadSummary(CStr& text, const char* model, int32_t read, const char* target, bool intoFile,
                            int32_t fresh) {
  if (intoFile) {
    text.Format("%i measurement(s) read from %s\ninto file \"%s\".", static_cast<int>(read),
                model ? model : "", target ? target : "");
  } else {
    text.Format("%i measurement(s) read from %s\ninto database \"%s\", %i of them new.",
                static_cast<int>(read), model ? model : "", target ? target : "", static_cast<int>(fresh));
  }
}

// Ends a job in a fixed order: packets noted, port closed, progress dialog closed, relations
// updated, messages shown, structure checked. Any result below 1 is a failure.
void TransferJobEnd(CRVXJobManager& manager, const structJobEnd& end, int32_t result) {
  CRVXTransferHost* host = manager.HostGet();
  const bool failed = result < 1;
  if (end.device) {
    if (failed && !end.failureNoted) manager.FailureNote(*end.device);
    end.device->PortClose();
  }
  host->ProgressEnd();
  if (end.tree == eJobEndTreeRelations) {
    CRVXDbMea* db = host->DatabaseGet(end.database);
    CRVXAppInterface* app = manager.RootGet() ? manager.RootGet()->AppGet() : nullptr;
    if (db && TransmissionRelationsUpdate(*db, app) > 0) host->MeaTreeRefresh(end.database);
  }
  const bool messages = end.messages && !end.messages->TextIsBlank();
  // A nothingCode of 0 means the job has none. When the result matches it, this message is the
  // only one: no error code, no roll-back and no list of refused items.
  if (end.nothingCode != 0 && result == end.nothingCode) {
    host->InformationShow(g_TextNoMachinesToSave);
  } else if (failed && !end.failureShown) {
    // The refused items and the failure are each a message of their own.
    if (messages) host->InformationShow(end.messages->text);
    if (end.guard) {
      TransmissionFailShow(host, *end.guard, result);
    } else {
      TransmissionErrorShow(host, result);
    }
  } else {
    // Done: what the transfer did, then the items it refused.
    CStr summary(kProgressTextSize * 2);
    // This branch also takes failures the job has already shown. They get no summary and no
    // roll-back here, only the list of refused items if there is one.
    if (!failed) JobSummary(manager, end, summary);
    // The blank line is added only between two texts, so a list without a summary does not start
    // with empty lines.
    if (messages && !summary.TextIsBlank()) summary.TextAppend("\n\n", 256);
    if (messages) summary.TextAppend(end.messages->text, 256);
    if (!summary.TextIsBlank()) host->InformationShow(summary.text);
  }
  // Checked last, so that after a failure it looks at the database as the roll-back left it.
  if (end.tree == eJobEndTreeRelations) StructureCheck(host, end.database);
  if (end.tree == eJobEndTreeRoutes && host->RouteDatabaseRescan(end.database) < 1) {
    host->InformationShow(g_TextStructureError);
  }
}

// Ends a measurement read into a database: a result below 1 rolls the guard back, any other shows
// how many measurements were read.
void TransmissionEnd(CRVXJobManager& manager, CRVXDeviceProtocol& device, CTransmissionGuard& guard,
                     uint16_t database, int32_t result) {
  structJobEnd end;
  end.device = &device;
  end.guard = &guard;
  end.tree = eJobEndTreeRelations;
  end.database = database;
  end.readSummary = true;
  TransferJobEnd(manager, end, result);
}
