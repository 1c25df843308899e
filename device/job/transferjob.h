// The frame every transfer job shares: the texts it shows, its installation as the application's idle
// job, the error message of a failed step, the check of the database afterwards, and the guard that
// makes a transfer into a database one transmission that can be rolled back or taken back later.
//
// A transfer job runs once, on the turn of the message loop after its start function installed it,
// and keeps the windows alive through its progress dialog. Every job has its own job block, filled only
// when the job is installed, so a request that comes while a job is pending changes nothing of it.
#pragma once

#include <cstdint>
#include <vector>

#include "device/job/transferhost.h"
#include "domain/database/measdb.h"
#include "foundation/base/str.h"
#include "foundation/texts/textids.h"

// The application text of the id ("" outside the table).
const char* TransferText(int32_t id);

// Texts of the transfers that are not in the application's table.
extern const char g_TextStructureError[];    // "Database structure error!"
extern const char g_TextNoMachinesToSave[];  // "No machines was found to save!"
extern const char g_TextReadModeRefused[];   // a read mode the collector family cannot serve
extern const char g_TextBufferDamaged[];     // the transfer buffer database of the file modes
// The route write of the model 2860: a point the collector refused (with "Machine", its name, "Point",
// its name), a point whose exchange failed (the same), and what the collector holds after that.
extern const char g_TextRoutePointRefused[];
extern const char g_TextRoutePointFailed[];
extern const char g_TextRoutePartlyWritten[];
// A read into a file refused because the file of that name is none that a read into a file wrote (a
// database with records of its own or of routes, a damaged or a foreign file); with the file's name.
extern const char g_TextFileNotTransmission[];

// Results of the start functions.
enum enumJobStart : int32_t {
  eJobNotStarted = 0,  // nothing started, nothing shown (the screen reports the communication error)
  eJobStarted = 1,     // installed as the application's idle job
  eJobRefused = 2,     // not started, and the user was told why (a transfer is pending, ...)
};

// Whether a job can be installed: eJobStarted when the application's idle-job slot is free; a slot
// that holds a job already: "Transmission in progress..." is shown through the host (when given) and
// eJobRefused; no application object to run a job: eJobNotStarted.
int32_t IdleJobSlotCheck(CRVXTransferHost* host);
// Installs the function with its argument into the application's idle-job slot, with the function that
// ends the job when a failed allocation stops it (null: nothing to end); nothing without an application
// object.
void IdleJobSet(int (*function)(void*), void* argument, void (*failed)(void*) = nullptr);

class CRVXJobManager;
class CRVXDeviceProtocol;

// The end of a job that a failed allocation stopped (the message loop reports the failure): the
// device's port closed and the progress dialog ended, so that the program runs on without them. What
// the job wrote into a database stays as the last transmission, which the host's restore takes back.
// Nothing without a manager.
void JobAllocFailEnd(CRVXJobManager* manager, CRVXDeviceProtocol* device);
// JobAllocFailEnd for a job block with its transfer object (block->device, whose manager it reaches).
template <class TBlock>
void JobAllocFailed(void* argument) {
  TBlock* block = static_cast<TBlock*>(argument);
  if (block && block->device) JobAllocFailEnd(block->device->manager, block->device);
}

// The start of a job: when the slot is free, fill() fills the job's block and the job is installed
// with it (eJobStarted), ended by JobAllocFailed when a failed allocation stops it; otherwise
// IdleJobSlotCheck's result, and the block is left as it was.
template <class TBlock, class TFill>
int32_t IdleJobStart(CRVXTransferHost* host, int (*function)(void*), TBlock* block, TFill fill) {
  const int32_t r = IdleJobSlotCheck(host);
  if (r != eJobStarted) return r;
  fill();
  IdleJobSet(function, block, &JobAllocFailed<TBlock>);
  return eJobStarted;
}

// Shows "Error #%i has occured !\n\nPlease repeat transmission !" with the code, after the messages
// collected before it when given (separated by a line break).
void TransmissionErrorShow(CRVXTransferHost* host, int32_t code, const char* before = nullptr);
// Checks the database's structure through the host and shows "Database structure error!" when it is
// damaged. The host's result.
int32_t StructureCheck(CRVXTransferHost* host, uint16_t database);

// Writes the structure into the record buffer and appends it to the chain as a record of the last
// transmission (header user bit 3). The append's result; 0 when the write failed.
[[nodiscard]] int32_t TransmittedLocationAppend(CRVXDbMea& database,
                                                const CRVXDbMea::LocationStruct& location, int32_t chainId);
[[nodiscard]] int32_t TransmittedPointAppend(CRVXDbMea& database, const CRVXDbMea::PointStruct& point,
                                             int32_t chainId);
[[nodiscard]] int32_t TransmittedMeasurementAppend(CRVXDbMea& database,
                                                   const CRVXDbMea::MeasurementStruct& measurement,
                                                   int32_t chainId);

// Results of CTransmissionGuard::Begin.
enum enumGuardBegin : int32_t {
  eGuardDone = 1,
  eGuardNoDatabase = 0,
  eGuardBackupFailed = -1,  // the state before the transfer could not be saved
  eGuardImageDamaged = -2,  // the memory image could not be walked (the marks are as they were)
};

// One transfer into a database as a transmission: Begin saves the state before it (the backup of the
// host) and makes it the last transmission (records that carried the mark of an earlier transmission
// lose it and the last-transmission list is emptied); Rollback takes everything the transfer wrote out
// again and gives the earlier transmission its marks back, so that the database is as it was before
// Begin, byte for byte once it is written. Without Rollback the transfer stays, and the host's
// DatabaseRestore can take it back later.
class CTransmissionGuard {
 public:
  // enumGuardBegin. Nothing is changed when the backup fails; the marks are as they were when the image
  // could not be walked.
  [[nodiscard]] int32_t Begin(CRVXTransferHost* host, uint16_t database);
  // Rolls back after a failure (the host's DatabaseRestore result, enumDatabaseRestore: negative when
  // the database could not be restored; eRestoreFailed also when the earlier transmission's marks could
  // not all be given back); 0 when Begin did not succeed.
  [[nodiscard]] int32_t Rollback();
  // Rollback, and when the restore failed the note for the user set to "Database restoring fails!" with
  // the database file's name on the next line (left as it was otherwise). The Rollback result.
  int32_t RollbackNoted(CStr& note);
  int32_t Begun() const { return m_begun ? 1 : 0; }

 private:
  CRVXTransferHost* m_pHost = nullptr;
  uint16_t m_database = 0;
  bool m_begun = false;
  std::vector<int32_t> m_earlier;  // record ids that carried the mark of an earlier transmission
};

// The walk over one chain of a database in stored order, each record read whole into the database's
// record buffer (its current record). Walks nest: each reads its next record afresh.
class CChainWalk {
 public:
  CChainWalk(CRVXDbMea& database, int32_t chain) : m_db(database) {
    m_begun = m_db.ChainScanBegin(chain, &m_scan, nullptr) > 0;
  }
  ~CChainWalk() { RecordReadBufferRelease(&m_scan); }
  CChainWalk(const CChainWalk&) = delete;
  CChainWalk& operator=(const CChainWalk&) = delete;
  bool Begun() const { return m_begun; }
  // The next record (the database's current record): true; false at the end or at a damaged record.
  bool Next() { return m_begun && m_db.ChainScanNextRecord(&m_scan) > 0; }
  // True when the walk ended at a damaged record rather than at the end of the chain.
  bool Damaged() const { return m_scan.matched < 0; }

 private:
  CRVXDbMea& m_db;
  CRecord::structChainScan m_scan;
  bool m_begun = false;
};

// True when the database's current record is marked removed.
inline bool RecordRemoved(const CRVXDbMea& database) {
  return (database.location.flags & kRecordFlagRemoved) != 0;
}

// The beginning of a job's transfer into the database of the index: guard.Begin. A database that is
// not open gives noTarget, a failed backup backupFailed; both are shown (nothing is asked of the
// collector then). 1, or that code.
[[nodiscard]] int32_t TransmissionBegin(CRVXTransferHost* host, uint16_t database, CTransmissionGuard& guard,
                                        int32_t noTarget, int32_t backupFailed);
// After a failed transfer into the database: RollbackNoted, and the error code shown through the host
// below the note of a failed restore (TransmissionErrorShow). The Rollback result.
int32_t TransmissionFailShow(CRVXTransferHost* host, CTransmissionGuard& guard, int32_t code);
// The numbers of a transfer's summary: the live records below a chain.
struct structTransferCounts {
  int32_t points = 0;        // locations of the point level
  int32_t types = 0;         // measurement types
  int32_t measurements = 0;  // measurements
  int32_t transmitted = 0;   // measurements of the last transmission (header user bit 3)
};
// Counts the live records below the chain (a chain below 0: nothing). 1; 0 when the walk failed.
int32_t TransferCountsGet(CRVXDbMea& database, int32_t chainId, structTransferCounts* counts);
// The summary of a route written into the collector model:
//   "Route written into %s:\n%i point(s) with %i measurement type(s)."
void RouteWriteSummary(CStr& text, const char* model, const structTransferCounts& counts);
// The summary of a measurement read from the collector model into a database or a file:
//   "%i measurement(s) read from %s\ninto database \"%s\", %i of them new." (into a database) or
//   "%i measurement(s) read from %s\ninto file \"%s\"." (into a file).
void MeasurementReadSummary(CStr& text, const char* model, int32_t read, const char* target, bool intoFile,
                            int32_t fresh);

// What a transfer job's end does after the line (TransferJobEnd).
enum enumJobEndTree : int32_t {
  eJobEndTreeNone = 0,       // the trees are left alone
  eJobEndTreeRelations = 1,  // measurements arrived: the relation counters, the measurement tree, the check
  eJobEndTreeRoutes = 2,     // the route tree reads its database again
};
// How a job ends (TransferJobEnd).
struct structJobEnd {
  CRVXDeviceProtocol* device = nullptr;  // its failure noted for the error report, its port closed
  CTransmissionGuard* guard = nullptr;   // a failure rolls the transmission back (null: nothing to undo)
  const CStr* messages = nullptr;        // the job's own messages (refused items), each shown once
  int32_t nothingCode = 0;               // the result that means "nothing to save" (0: none)
  bool failureNoted = false;             // the job kept the packets of its failed exchange itself
  bool failureShown = false;             // the job showed its failure itself
  int32_t tree = eJobEndTreeNone;        // enumJobEndTree
  uint16_t database = 0;
  int32_t routeChain = -1;               // a route write: its summary counts the route below this chain
  bool readSummary = false;              // a read into the database: its summary counts the transmission
};
// The end of every transfer job, in one order: on failure the device's packets kept for the error
// report; the port closed and the progress dialog ended; after measurements the relation counters of
// the transmission brought up to date (the tree refreshed when they changed); "nothing to save" or the
// job's messages and its failure (rolled back through the guard, its restore note shown with it); then
// the structure checked or the route tree read again (its message when the database is damaged). A
// transfer that succeeded says what it did (the route write's or the read's summary, followed by the
// job's messages).
void TransferJobEnd(CRVXJobManager& manager, const structJobEnd& end, int32_t result);
// The end of a measurement read into the database: TransferJobEnd with the device, the guard and the
// relations.
void TransmissionEnd(CRVXJobManager& manager, CRVXDeviceProtocol& device, CTransmissionGuard& guard,
                     uint16_t database, int32_t result);

// The job block and its transfer object behind an idle job's argument; null when either is missing or
// the object has no manager (no job runs without one).
template <class TDevice, class TBlock>
TDevice* JobDeviceGet(void* argument, TBlock** block) {
  *block = static_cast<TBlock*>(argument);
  TDevice* device = *block ? (*block)->device : nullptr;
  return device && device->manager ? device : nullptr;
}

// Progress texts: the dialog's text is built in a buffer of this size (longer texts are cut).
constexpr int32_t kProgressTextSize = 512;
