// The measurement database: one record database file with its index that holds the measurement tree
// (treerecords.h), its operations on locations, measurement types and measurements, its open with the
// check and repair of the file (measdbcheck.cpp), and the route handle that stands for it in the route
// tree.
//
// The current record: the engine keeps one record buffer with its header in the object. Every read
// leaves the record it read there and every write takes it from there, so a find followed by
// LocationRead reads the found location.
//
// Walks up the tree (LocationPathText, ParentsWalk) and the recursive find are bounded: a damaged file
// whose chains form a cycle ends them with a failure code instead of a hang.
//
// Results are int32_t: above 0 success, 0 nothing done or not found, negative the failed step.
#pragma once

#include <cstdint>
#include <vector>

#include "domain/database/treerecords.h"
#include "foundation/base/buffer.h"
#include "foundation/base/datetime.h"
#include "foundation/base/list.h"
#include "foundation/base/str.h"
#include "foundation/db/dbindex.h"

class CRVXMeaManager;
class CFileIO;

// --- Record keys ---

// A record named across databases: its database index, its data kind and its record id.
struct structRecordKey {
  uint16_t database = 0;
  uint16_t kind = 0;
  int32_t recordId = 0;
};
// 1 when all three fields agree, else 0.
int32_t RecordKeyEqual(const structRecordKey& a, const structRecordKey& b);
// Frees the search state inside a chain-scan cursor and zeroes the cursor.
void RecordReadBufferRelease(CRecord::structChainScan* scan);

// --- Walks over the serialised records of a memory image ---

// Results of CScanRecords::ImageScan.
constexpr int32_t kImageNotInMemory = -1;
constexpr int32_t kImageBadMagic = -2;
constexpr int32_t kImageShort = -3;            // fewer than 42 bytes left for a record
constexpr int32_t kImageBadLength = -4;        // stored length below 46 or past the end
constexpr int32_t kImageAborted = -5;          // the visitor returned 1
constexpr int32_t kImageBadEnd = -6;           // the walk did not end at the end of the image
constexpr int32_t kImageLengthsDisagree = -7;  // data-length field + 42 is not the stored length
// Results of CScanRecords::ImageRepair (besides kImageNotInMemory and the count of records).
constexpr int32_t kRepairTooShort = -2;    // fewer than 42 bytes in the whole image
constexpr int32_t kRepairMagicFirst = -3;  // magic missing at the first record or right behind it
constexpr int32_t kRepairAborted = -4;
constexpr int32_t kRepairInsertFailed = -5;
constexpr int32_t kRepairRemoveFailed = -6;
// Results of CScanRecords::NextRecordFind besides a position.
constexpr int32_t kNextNoImage = -1;
constexpr int32_t kNextNegative = -2;
constexpr int32_t kNextPastEnd = -3;
constexpr int32_t kNextTooShort = -5;  // fewer than 38 bytes left

// Visitor of the memory-image walks of the database check. Visit is called per record with the fields
// set: 1 aborts the walk, 2 ends it as if at the end, anything else goes on.
class CScanRecords {
 public:
  CBuffer* image = nullptr;
  int32_t offset = 0;         // of the current record
  int32_t length = 0;         // its total length
  uint8_t* header = nullptr;  // its 38 header bytes inside the image
  int32_t count = 0;          // records visited
  int32_t padded = 0;         // ImageRepair: the zero bytes it filled the record up with (a cut record)

  virtual ~CScanRecords() = default;
  virtual int32_t Visit() { return 0; }
  // Marks n bytes from the header's field at fieldOffset as changed in file's image (for the save).
  void HeaderChangedMark(CFileIO* file, int32_t fieldOffset, int32_t n) const {
    if (file) file->ImageChangedMark(offset + 4 + fieldOffset, n);
  }

  // Walks the records of the file's memory image from the start, checking each: at least 42 bytes left
  // (kImageShort), stored length from 46 up to the end (kImageBadLength), magic (kImageBadMagic), data-
  // length field + 42 = stored length (kImageLengthsDisagree); then the visitor. Returns the number of
  // records visited; kImageNotInMemory when the file is not held in memory. The walk counts nothing of
  // the image as changed: a visitor that changes header bytes marks them (HeaderChangedMark).
  [[nodiscard]] static int32_t ImageScan(CScanRecords* visitor, CFileIO* file);
  // As ImageScan, for a visitor that changes nothing: the image of a mapped file stays the read-only view
  // of the file (ImageScan makes it a copy of its own), so image and header must only be read.
  [[nodiscard]] static int32_t ImageScanRead(CScanRecords* visitor, CFileIO* file);
  // Walks like ImageScan but mends the image instead of failing: garbage where a record should begin
  // is cut out through the record before it, a stored length that runs past the end (or is too small)
  // is set to the next plausible record start, and a data-length field that disagrees with the stored
  // length is mended (see measdbcheck.cpp). Returns the number of records visited, or a kRepair code.
  // The caller counts the change of the image.
  [[nodiscard]] static int32_t ImageRepair(CScanRecords* visitor, CFileIO* file);
  // The start of the next plausible record at or after position: the record magic in place, and either
  // lengths that agree (stored length 46 up to the end, data-length field 42 below it) or a header with
  // non-negative chain id, own chain id, record id and data kind, a zero reserved u16, an own chain
  // other than its chain, no flag but "removed" and id 0 only at position 0 (so zero bytes holding the
  // magic are no record). The image's used length when there is none; a kNext code for bad arguments.
  static int32_t NextRecordFind(int32_t position, const CBuffer* image);
};

// The name of the copy a repair keeps of the damaged file before it changes anything: the file name
// with "-fail" appended, or "-fail2", "-fail3", ... when earlier copies exist, so that no copy is ever
// overwritten. false when all the names up to "-fail99" are taken.
bool FailCopyName(const char* name, CStr& copy);

// --- The measurement database ---

// A header flag the repair sets on a record it has a note of, until the repair lists it (never in a file).
constexpr uint16_t kRecordFlagRepairNote = 0x4000;
// The same for a record whose tree the chain check put it in by its neighbours in the file.
constexpr uint16_t kRecordFlagTreeGuessed = 0x2000;

class CRVXDbMea : public CDatabaseCopy, public TListAuto<CRVXDbMea, int>, public CRVXTreeRecords {
 public:
  // Event sink of the open: Event is called with an event code; 0 refuses (stops the operation), any
  // other answer goes on. While it is attached, database points to the database that reports.
  class CActionOpen {
   public:
    CRVXDbMea* database = nullptr;
    virtual ~CActionOpen() = default;
    virtual int32_t Event(int32_t code) = 0;
  };

  enum enumOpenEvent : int32_t {
    eEventWrongFormat = 0,
    eEventCheckBegin = 1,
    eEventFixAsk = 2,
    eEventUnrecoverable = 3,
    eEventRecordsRecover = 4,
    eEventChainsCheck = 5,
    eEventChainsProgress = 6,
    eEventChainsFailed = 7,
    eEventIdsRecover = 8,
    eEventIdsFailed = 9,
    eEventReopen = 10,
    eEventConversion = 11,
    eEventFailCopyFailed = 12,
    eEventRestoreFailed = 13,
    eEventUnreadable = 14,  // the file is there but cannot be opened or read (result eOpenCannotCreate)
  };

  // Results of DatabaseOpenCheck.
  enum enumOpenResult : int32_t {
    eOpenCannotCreate = -1,  // not created, or there but it cannot be opened or read (event 14)
    eOpenWrongFormat = -2,
    eOpenNoHeader = -3,
    eOpenRefused = -4,
    eOpenFixDeclined = -5,
    eOpenStillDamaged = -6,
    eOpenConvertLength = -7,
    eOpenConvertSeek = -8,
    eOpenConvertRead = -9,
    eOpenConvertTable = -10,
    eOpenConvertTree = -11,
    eOpenConvertWriteSeek = -12,
    eOpenConvertWrite = -13,
    eOpenConvertReopen = -15,
    eOpenNoFailCopy = -16,
    eOpenRepairFailed = -17,
    eOpenIdsFailed = -18,
    eOpenChainsFailed = -19,
    eOpenReopenFailed = -20,
    eOpenCloseFailed = -21,
  };

  // Statistics counters: 11 pairs {records, their total length}.
  enum enumStatCounter : int32_t {
    eStatAll = 0,
    eStatKind0 = 2,
    eStatLocations = 4,
    eStatPoints = 6,
    eStatMeasurements = 8,
    eStatTransmitted = 10,         // user bit 3, not removed
    eStatTransmittedRemoved = 12,  // user bit 3, removed
    eStatRemoved = 14,
    eStatGroups = 16,
    eStatMachines = 18,
    eStatPointLevel = 20,
    eStatCount = 22,
  };

  // The statistics visitor.
  class CRecordScanStat : public CScanRecords {
   public:
    int32_t counters[eStatCount] = {};
    void Clear();
    int32_t Visit() override;
  };

  // The record-id repair: the highest id and the number of records renumbered by the last run.
  class CRecordScanIDs {
   public:
    int32_t recordMax = -1;
    int32_t renumbered = 0;
  };

  // What a repair tells of single records (repairNotes, filled by the last open that repaired): a
  // measurement whose cut record was filled up with zero bytes (its comment says so, with the
  // counts: lost of its total data bytes), and a record whose tree nothing in the file told, put into
  // the tree of its neighbours in the file.
  enum enumRepairNote : int32_t {
    eNoteZeroFilled = 1,
    eNoteTreeGuessed = 2,
  };
  struct structRepairNote {
    int32_t kind = 0;
    int32_t recordId = -1;
    int32_t lost = 0;
    int32_t total = 0;
  };

  // The chain check and repair: the highest chain id, the records reached from the root chain, and the
  // number of header fields the repair changed (chain and own chain ids, data kinds, removed flags).
  class CRecordScanChain {
   public:
    int32_t chainMax = -1;
    int32_t reached = 0;
    int32_t cut = 0;
  };

  // The caller object of TreeScan: RecordVisit hands each record to Visit (the record is held in the
  // database's record buffer); a result below 1 ends the walk. job names the request.
  class CVisitRequest {
   public:
    int32_t job = 0;
    virtual ~CVisitRequest() = default;
    virtual int32_t Visit(CRVXDbMea& database, CRecord::structTreeScan* scan) = 0;
  };
  // Job 0: every measurement type met gets the date as its defined date, rewritten in place.
  class CVisitDefinedDate : public CVisitRequest {
   public:
    CDate date;
    CVisitDefinedDate() { job = 0; }
    int32_t Visit(CRVXDbMea& database, CRecord::structTreeScan* scan) override;
  };

  // A visitor of ParentsWalk: Visit is called with the parent record held in the record buffer; 1 goes
  // on, any other result ends the walk with it.
  class CParentVisit {
   public:
    virtual ~CParentVisit() = default;
    virtual int32_t Visit(CRVXDbMea& database) = 0;
  };

  // Fields of LocationFind.
  enum enumLocationField : int32_t {
    eFieldName = 0,
    eFieldSignature = 1,
    eFieldComment = 2,
  };

  // Results of LocationPathText and ParentsWalk.
  static constexpr int32_t kPathDone = 1;
  static constexpr int32_t kPathParentMissing = 0;
  static constexpr int32_t kPathRemoved = -1;
  static constexpr int32_t kPathOtherKind = -2;
  static constexpr int32_t kPathUnreadable = -3;
  static constexpr int32_t kPathCycle = -4;  // the walk came back to a chain it passed, or went too deep
  // Result of LocationFind for a damaged tree (a cycle below the chain).
  static constexpr int32_t kFindDamaged = -1;
  // Results of TreeScan for missing arguments.
  static constexpr int32_t kTreeScanNoCaller = static_cast<int32_t>(0x80000001u);
  static constexpr int32_t kTreeScanBadChain = static_cast<int32_t>(0x80000002u);

  // Flag bit 0: every location or measurement type stored gets its relation counters zeroed.
  static constexpr uint32_t kFlagCountersZero = 1;

  // A display-flag byte kept for a measurement that the removal of the last transmission took out of
  // its type's bytes; the restore puts it back (backup.h).
  struct structFlagKept {
    int32_t recordId;  // the removed measurement
    uint8_t flags;
  };

  // --- Members after the engine bases ---
  CRecordLocation copyLocation;    // the record the tree screens copy (record id -1 when none)
  CRecordLocation savedLocation;   // the saved current location (record id -1 when none)
  CBufferUnit transmissionChains;  // u32 chain ids that received measurements in the last transfer
  std::vector<structFlagKept> transmissionFlagsKept;
  uint32_t flags = 0;
  std::vector<structRepairNote> repairNotes;
  CRecordScanStat stat;
  CRecordScanIDs ids;
  CFileIndex::CIndexScan indexScan;
  CRecordScanChain chains;

  // Builds the engine for the file name without opening anything; no list is linked.
  CRVXDbMea(const char* name, int32_t length = -1);
  // Deletes the kind cache, unlinks from the list; the engine closes file and index.
  ~CRVXDbMea() override;

  // --- Engine overrides ---

  // "DatabaseData", "LocationData", "PointData", "MeasurementData"; "LibraryUnknownData" otherwise.
  const char* DataNameGet(int32_t kind) override;
  // The index upkeep first (a refusal gives 0); then, before a write and while flag bit 0 is set, a
  // location or measurement type about to be stored is rebuilt with its counters zeroed. 1.
  int32_t RecordChangeNotify(int32_t operation, int32_t phase, structChange* change) override;
  // Hands the record to the caller object of TreeScan. Its result; 0 without one.
  int32_t RecordVisit(structTreeScan* scan) override;
  // Opens, checks and when needed repairs the file (measdbcheck.cpp): 1 (or the engine's positive open
  // result) when open; an enumOpenResult otherwise (the file is closed then, and nothing is written
  // into it; no memory for a step refuses the open with that step's code, eOpenCannotCreate and
  // eEventUnreadable where the step has none). A repair is written back once, when it is complete: the file
  // on disk is the damaged one (with its "-fail" copy beside it) or the repaired one, never a step between.
  int32_t DatabaseOpenCheck() override;

  // --- The open's event sink (not owned) ---
  void ActionOpenSet(CActionOpen* sink);
  CActionOpen* ActionOpenGet() const { return m_pActionOpen; }

  // --- Tree records through the current record ---

  [[nodiscard]] int32_t LocationWrite(const LocationStruct& location) {
    return LocationRecordWrite(location, *this);
  }
  [[nodiscard]] int32_t PointWrite(const PointStruct& point) { return PointRecordWrite(point, *this); }
  [[nodiscard]] int32_t MeasurementWrite(const MeasurementStruct& m) {
    return MeasurementRecordWrite(m, *this);
  }
  [[nodiscard]] int32_t LocationRead(LocationStruct& location, int32_t* recordId = nullptr) const {
    return LocationRecordRead(*this, location, recordId);
  }
  [[nodiscard]] int32_t PointRead(PointStruct& point, int32_t* recordId = nullptr) const {
    return PointRecordRead(*this, point, recordId);
  }
  [[nodiscard]] int32_t MeasurementRead(MeasurementStruct& m, int32_t* recordId = nullptr) const {
    return MeasurementRecordRead(*this, m, recordId);
  }
  int32_t RecordPointTypeCode() const { return CRVXTreeRecords::RecordPointTypeCode(*this); }
  // The measurement-type operations of meatypes.h on a database (defined there): PointFindSame walks
  // the chain of the database (this one, or the one given) for the first live measurement type that
  // PointsSame takes for the key: 1 found (it is the current record), 0 not. PointTypeNameAppend appends
  // the name of the type of the current record (or of the record given) to the text.
  int32_t PointFindSame(const PointStruct& key, int32_t chainId, CRecordLocation* found = nullptr);
  static int32_t PointFindSame(CRecord& database, const PointStruct& key, int32_t chainId,
                               CRecordLocation* found);
  const char* PointTypeNameAppend(CStr& text) const;
  static const char* PointTypeNameAppend(const CRecord& record, CStr& text);

  // Appends the current record as a new location, measurement type or measurement to the chain: own
  // chain id and record id are the engine's next free ids (recounted first when unknown); the removed
  // flag of the header is cleared (the record buffer may still hold the header of a removed record read
  // before), the other flags and the user bits are kept. The engine's append result; 0 for a negative
  // chain. MeasurementAppend also enters the chain in the last-transmission list when the append
  // succeeded, and answers 0 when the list had no memory for it (the record stands).
  [[nodiscard]] int32_t LocationAppend(int32_t chainId);
  [[nodiscard]] int32_t PointAppend(int32_t chainId);
  [[nodiscard]] int32_t MeasurementAppend(int32_t chainId);

  // Rewrites the record with that id from the structure (it must be a location, or a measurement type,
  // with that id). The engine's update result; 0 when not open, refused, not found or of another kind.
  [[nodiscard]] int32_t LocationUpdate(int32_t recordId, const LocationStruct& location);
  [[nodiscard]] int32_t PointUpdate(int32_t recordId, const PointStruct& point);
  [[nodiscard]] int32_t MeasurementUpdate(int32_t recordId, const MeasurementStruct& m);
  // Reads the record with that id into the structure. The record's length; 0 otherwise.
  using CRecord::LocationGet;
  [[nodiscard]] int32_t LocationGet(int32_t recordId, LocationStruct& location);
  [[nodiscard]] int32_t PointGet(int32_t recordId, PointStruct& point);
  [[nodiscard]] int32_t MeasurementGet(int32_t recordId, MeasurementStruct& m);

  // Finds in the chain a location whose text (field 0 name, 1 signature, 2 comment) equals the key's,
  // ignoring case, whole texts; records whose header flags share a bit with mask are skipped (mask 1:
  // removed ones); with recurse the own chain of each location is searched depth first before the next
  // record. Records whose header user bits share a bit with levelMask are neither compared nor searched
  // into (kUserBitGroup: groups are passed over). 1 found (the found location is the current record); 0
  // not found, a blank key text or another field; kFindDamaged when the chains below form a cycle.
  int32_t LocationFind(const LocationStruct& key, int32_t chainId, int32_t field, uint16_t mask,
                       int32_t exact, int32_t recurse, uint16_t levelMask = 0);

  // Walks up from the record that owns chainId: each parent is found by its own chain id and read into
  // the record buffer, then handed to the visitor, until the database header record (data kind 0) is
  // reached (not handed over). kPathDone at the header; kPathParentMissing; kPathUnreadable; kPathCycle;
  // or the visitor's result.
  int32_t ParentsWalk(int32_t chainId, CParentVisit& visitor);
  // The path of the location that owns chainId: "db://", the database name, "/", then the location names
  // from the top down joined by "/". The path is emptied first. kPathDone; kPathParentMissing;
  // kPathRemoved; kPathOtherKind; kPathUnreadable; kPathCycle.
  int32_t LocationPathText(int32_t chainId, CStr& path);
  // The serialised record of a whole-file image that holds the data pointer, when it is a location
  // with a level; else null.
  static uint8_t* LocationRecordFromData(const uint8_t* data, CBuffer* image);

  // Walks the tree below the chain (whole records, into the own chains, removed records skipped),
  // handing every record to the request; from startRecordId on only that record and its subtree (-1:
  // all); withoutMeasurements leaves measurement records out. The engine's walk result;
  // kTreeScanNoCaller, kTreeScanBadChain.
  int32_t TreeScan(int32_t chainId, int32_t startRecordId, CVisitRequest* request,
                   int32_t withoutMeasurements);

  // --- Last transmission ---
  void TransmissionChainsClear();
  // Enters the chain unless it is listed already (the list grows by 100 entries). 1 entered; 2 listed
  // already; 0 no memory (the list as it was).
  [[nodiscard]] int32_t TransmissionChainAdd(int32_t chainId);
  int32_t TransmissionChainCount() const;
  // Entry n; -1 outside.
  int32_t TransmissionChainGet(int32_t n) const;

  // --- Small operations ---
  // Copies the current record's header into savedLocation.
  void CurrentLocationSave() { savedLocation = location; }
  // The header record table entry n; null outside.
  const CRecordLocation* HeaderRecordGet(int32_t n) const { return PropertyEntry(n); }
  // The measurement kind cache of the report, owned: deleted with its deleter when replaced and by the
  // destructor.
  void MeaManagerSet(CRVXMeaManager* manager, void (*deleter)(CRVXMeaManager*));
  CRVXMeaManager* MeaManagerGet() const { return m_pMeaManager; }

  // --- Check and repair (measdbcheck.cpp) ---

  // Zeroes the counters and counts every record of the memory image (ImageScan). The counters; null
  // when no record was visited or the image is damaged.
  const int32_t* RecordStatCollect();
  // The same with ImageRepair; then the header record and every removed record that a live record
  // hangs below are made live (the reopening after the repair compacts the image), and every
  // measurement that the repair filled up with zero bytes gets the note of the text
  // eTextRepairedBytesLost at the end of its comment and the mark kRecordFlagRepairNote (the open
  // lists it in repairNotes and takes the mark away). The counters; null when the repair failed.
  const int32_t* RecordRepair();
  // The header record (the first record) gets id 0 back; every other record whose id is negative, is
  // 0, lies above 2^30 (far beyond what a file can hold, measdbcheck.cpp) or is carried by more than one
  // record gets a fresh id, in file order, written into the memory image. The number of records; -1 the
  // image is not in memory; -3 a damaged image; -4 no id left; kIdsNoMemory no memory for the walk.
  [[nodiscard]] int32_t RecordIdsRepair();
  static constexpr int32_t kIdsNoMemory = -5;
  // Walks the trees (the measurement tree from the top chain, the routes from property record 1) over
  // the memory image, reporting each record reached (event 6), and mends them until every record is
  // reached once (measdbcheck.cpp, CTreeMend): links that still hold are kept, a record that nothing
  // reaches goes back into its own tree (the one the file tells: a measurement below it, a reached
  // record of its chain, its chain's owner; else its neighbours' in the file, and the record gets the
  // mark kRecordFlagTreeGuessed) where its ids place it or under the nearest record of that tree that
  // may hold it, an own chain reached twice is cut. Only header fields change. The visitor
  // (cut: the header fields changed); null when not in memory, the image is damaged, no chain id is
  // left, there was no memory for the walk or the sink aborted.
  const CRecordScanChain* ChainsCheck();
  // The records reached by the last chain check (for the progress share of event 6).
  int32_t ChainsReachedGet() const { return chains.reached; }
  const int32_t* StatGet() const { return stat.counters; }

 private:
  CActionOpen* m_pActionOpen = nullptr;
  CRVXMeaManager* m_pMeaManager = nullptr;
  void (*m_pMeaManagerDelete)(CRVXMeaManager*) = nullptr;

  int32_t Append(int32_t chainId, int32_t kind);
  // Reads the record with that id whole, requiring the kind and the id: its length; 0 otherwise.
  int32_t RecordReadChecked(int32_t recordId, int32_t kind);
  int32_t LocationFindLevel(const LocationStruct& key, const char* keyText, int32_t chainId, int32_t field,
                            uint16_t mask, uint16_t levelMask, int32_t recurse, LocationStruct& scratch,
                            CWalkGuard& guard);
  // The sink's answer; 1 without sink.
  int32_t EventSend(int32_t code);
  // The steps of DatabaseOpenCheck (measdbcheck.cpp). OpenFail closes after a failed step without
  // writing the memory image back (a refused file keeps what is on disk) and returns result.
  int32_t OpenFail(int32_t result);
  // After a failed open of a file that has data: eEventUnreadable and eOpenCannotCreate when the file
  // cannot be read or its first record is a sound header record (the open failed for another reason
  // than the format); else eEventWrongFormat and eOpenWrongFormat.
  int32_t OpenFailedWhy();
  int32_t OpenRepair();
  // Lists the records the repair marked (kRecordFlagRepairNote, kRecordFlagTreeGuessed) in repairNotes
  // with their ids as they are now, and takes the marks away. false when the image is damaged or there
  // was no memory.
  bool RepairNotesTake();
  // The "machine-point" conversion, in the memory image (the file is written by OpenComplete): the
  // open result of the index made anew, or the step's failure (the file closed).
  int32_t OpenConvert();
  // The last step of the open: a changed image (what the open completed) is written back in one piece.
  // result when written or nothing to write; when the write-back failed, the file is closed unwritten
  // and the result is failure.
  int32_t OpenComplete(int32_t result, int32_t failure);
  // Takes back the database that the open created in an empty file (emptied again) or where there was
  // no file (deleted), after a failed open.
  void CreationUndo();
  enum enumOpenCreated : int32_t { eCreatedNot = 0, eCreatedFromEmpty = 1, eCreatedFromNothing = 2 };
  int32_t m_openCreated = eCreatedNot;
  // 1 when the memory image's records form sound trees: the header record first (id 0, chain 0, data
  // kind 0, own chain 1, live), no negative or duplicate record id, no negative chain id or data kind, no
  // record or chain id above 2^30, no record of data kind 0 outside chain 0, every record reached once
  // from the top chain or from the own chain of a property record of chain 0 (or such a property
  // record itself), no live record below a removed one. 0 when not; -1 not in memory; kSoundNoMemory
  // no memory for the walk (nothing is known).
  int32_t StructureSound();
  static constexpr int32_t kSoundNoMemory = -2;
  // The steps of DatabaseOpenCheck, which turns an allocation of a standard container that fails in
  // them (the file layer's names, say) into a refused open.
  int32_t OpenSteps();
};

// --- The route handle ---

// The route handle of a measurement database: element n of the data root's route list stands for
// element n of its database list.
class CRVXDbRoute : public TListAuto<CRVXDbRoute, int> {
 public:
  uint16_t databaseIndex = 0;

  explicit CRVXDbRoute(uint16_t index = 0) : databaseIndex(index) {}
  ~CRVXDbRoute() override = default;

  // The database at the handle's position in the list that first belongs to; null when the list is
  // empty or the position lies past its end.
  CRVXDbMea* DatabaseGet(CRVXDbMea* first) const;
};
