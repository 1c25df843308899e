// The measurement database object: engine overrides, appends, updates, finds, paths, the tree walk, the
// last-transmission list and the route handle.
#include "domain/database/measdb.h"

#include <cstring>

#include "foundation/base/text.h"

int32_t RecordKeyEqual(const structRecordKey& a, const structRecordKey& b) {
  return a.database == b.database && a.kind == b.kind && a.recordId == b.recordId ? 1 : 0;
}

// The buffer fields are reset along with the free, so that nothing in the cursor still points at
// the released block. A null scan does nothing. LocationFindLevel calls this once for the cursor
// of every level it opened.
void RecordReadBufferRelease(CRecord::structChainScan* scan) {
  if (!scan) return;
  MemoryFree(scan->search.data);
  scan->search.data = nullptr;
  scan->search.capacity = 0;
  scan->search.used = 0;
  scan->Clear();
}

// --- Construction ---

CRVXDbMea::CRVXDbMea(const char* name, int32_t length)
    : CDatabaseCopy(name, length), transmissionChains(0, 4, 0) {
  // Clear alone would leave record id 0, which is the id of the header record, so -1 is set
  // afterwards to mean "no record".
  copyLocation.Clear();
  copyLocation.recordId = -1;
  savedLocation.Clear();
  savedLocation.recordId = -1;
  stat.Clear();
}

CRVXDbMea::~CRVXDbMea() {
  MeaManagerSet(nullptr, nullptr);
}

// The old manager is deleted only when it is really replaced and came with a deleter. Passing the
// same manager again keeps it and just exchanges the deleter. The destructor passes null for both,
// which deletes whatever is still held.
void CRVXDbMea::MeaManagerSet(CRVXMeaManager* manager, void (*deleter)(CRVXMeaManager*)) {
  if (m_pMeaManager && m_pMeaManager != manager && m_pMeaManagerDelete) m_pMeaManagerDelete(m_pMeaManager);
  m_pMeaManager = manager;
  m_pMeaManagerDelete = deleter;
}

// Keeps both directions of the link in step: the sink that is replaced loses its back pointer
// before the new one gets it. The old sink is written to here, so a sink must be detached with
// null before it is destroyed.
void CRVXDbMea::ActionOpenSet(CActionOpen* sink) {
  if (m_pActionOpen && m_pActionOpen != sink) m_pActionOpen->database = nullptr;
  m_pActionOpen = sink;
  if (sink) sink->database = this;
}

int32_t CRVXDbMea::EventSend(int32_t code) {
  return m_pActionOpen ? m_pActionOpen->Event(code) : 1;
}

// --- Engine overrides ---

const char* CRVXDbMea::DataNameGet(int32_t kind) {
  switch (kind) {
    case eDataDatabase:
      return "DatabaseData";
    case eDataLocation:
      return "LocationData";
    case eDataPoint:
      return "PointData";
    case eDataMeasurement:
      return "MeasurementData";
    default:
      return "LibraryUnknownData";
  }
}

// Runs the engine's upkeep first and lets its refusal stand. Phase 0 is the moment before the
// record is stored, so rewriting the record buffer here changes what reaches the file. Reads, such
// as the one ParentsWalk announces, pass straight through after the upkeep.
int32_t CRVXDbMea::RecordChangeNotify(int32_t operation, int32_t phase, structChange* change) {
  if (CDatabaseFileIndex::RecordChangeNotify(operation, phase, change) == 0) return 0;
  const bool write = operation == eChangeUpdate || operation == eChangeAppend || operation == eChangeInsert;
  if (phase != 0 || !write || !(flags & kFlagCountersZero)) return 1;
  if (location.dataKind == eDataLocation) {
    LocationStruct l;
    if (LocationRead(l) > 0) {
      for (int32_t& c : l.relations) c = 0;
      // A record that would keep its counters is refused.
      if (LocationWrite(l) < 1) return 0;
    }
  } else if (location.dataKind == eDataPoint) {
    // Same steps as for a location: read the buffer into the structure, zero the counters, write
    // it back, and refuse the change when the write fails.
    PointStruct p;
    if (PointRead(p) > 0) {
      for (int32_t& c : p.relations) c = 0;
      if (PointWrite(p) < 1) return 0;
    }
  }
  return 1;
}

// The user pointer is cast back without a check, so it must have been stored as a CVisitRequest
// pointer, as TreeScan does.
int32_t CRVXDbMea::RecordVisit(structTreeScan* scan) {
  if (!scan || !scan->user) return 0;
  return static_cast<CVisitRequest*>(scan->user)->Visit(*this, scan);
}

int32_t CRVXDbMea::CVisitDefinedDate::Visit(CRVXDbMea& database, CRecord::structTreeScan*) {
  // Returning 1 passes over records of other kinds and lets the walk go on.
  if (database.location.dataKind != eDataPoint) return 1;
  // The date lies at a fixed place of the record: the record keeps its length and the walk its place.
  if (PointRecordDefinedDateSet(database, date) < 1) return 1;
  // A failed update gives 0, which ends the walk. Points already visited keep their new date.
  return database.RecordUpdate(database.location.recordId) > 0 ? 1 : 0;
}

// --- Appends, updates and reads by id ---

int32_t CRVXDbMea::Append(int32_t chainId, int32_t kind) {
  // The ids are recounted only when one of them is negative, that is unknown. Both early returns
  // come before the header is touched, so a refused append leaves the current record as it was.
  if (chainId < 0 || !file) return 0;
  if ((nextFreeChainId < 0 || nextFreeRecordId < 0) && FreeIdsRecount() < 0) return 0;
  location.chainId = chainId;
  location.ownChainId = nextFreeChainId;
  location.recordId = nextFreeRecordId;
  location.dataKind = kind;
  // A new record is live: the buffer may still carry the header of a removed record read before it.
  location.flags = static_cast<uint16_t>(location.flags & ~kRecordFlagRemoved);
  return RecordAppend();
}

int32_t CRVXDbMea::LocationAppend(int32_t chainId) {
  return Append(chainId, eDataLocation);
}

int32_t CRVXDbMea::PointAppend(int32_t chainId) {
  return Append(chainId, eDataPoint);
}

int32_t CRVXDbMea::MeasurementAppend(int32_t chainId) {
  // The list entry is made after the append succeeded, so a refused append leaves no chain in the
  // list.
  const int32_t r = Append(chainId, eDataMeasurement);
  // A measurement the last-transmission list cannot name could not be taken back with it.
  if (r > 0 && TransmissionChainAdd(chainId) < 1) return 0;
  return r;
}

// Leaves the record in the record buffer, where the Update and Get methods take it from. Kind and
// id are compared after the read, so a record that merely was found but is not the wanted one
// counts as not found.
int32_t CRVXDbMea::RecordReadChecked(int32_t recordId, int32_t kind) {
  if (!file || recordId < 0) return 0;
  const int32_t length = RecordReadFound(recordId, eSelectRecordId);
  if (length < 1 || location.dataKind != kind || location.recordId != recordId) return 0;
  return length;
}

int32_t CRVXDbMea::LocationUpdate(int32_t recordId, const LocationStruct& l) {
  // Reading first is what makes this an update: it brings the stored header into the buffer, so
  // the rewritten record keeps its chain ids and flags. PointUpdate and MeasurementUpdate follow
  // the same order.
  if (RecordReadChecked(recordId, eDataLocation) < 1) return 0;
  if (LocationWrite(l) < 1) return 0;
  return RecordUpdate(recordId);
}

int32_t CRVXDbMea::PointUpdate(int32_t recordId, const PointStruct& p) {
  if (RecordReadChecked(recordId, eDataPoint) < 1) return 0;
  if (PointWrite(p) < 1) return 0;
  return RecordUpdate(recordId);
}

int32_t CRVXDbMea::MeasurementUpdate(int32_t recordId, const MeasurementStruct& m) {
  if (RecordReadChecked(recordId, eDataMeasurement) < 1) return 0;
  if (MeasurementWrite(m) < 1) return 0;
  return RecordUpdate(recordId);
}

int32_t CRVXDbMea::LocationGet(int32_t recordId, LocationStruct& l) {
  const int32_t length = RecordReadChecked(recordId, eDataLocation);
  if (length < 1 || LocationRead(l) < 1) return 0;
  return length;
}

int32_t CRVXDbMea::PointGet(int32_t recordId, PointStruct& p) {
  const int32_t length = RecordReadChecked(recordId, eDataPoint);
  if (length < 1 || PointRead(p) < 1) return 0;
  return length;
}

int32_t CRVXDbMea::MeasurementGet(int32_t recordId, MeasurementStruct& m) {
  const int32_t length = RecordReadChecked(recordId, eDataMeasurement);
  if (length < 1 || MeasurementRead(m) < 1) return 0;
  return length;
}

// --- Finding a location by name ---

namespace {

const char* LocationFieldText(const CRVXTreeRecords::LocationStruct& l, int32_t field) {
  switch (field) {
    case CRVXDbMea::eFieldName:
      return l.name.text;
    case CRVXDbMea::eFieldSignature:
      return l.signature.text;
    case CRVXDbMea::eFieldComment:
      return l.comment.text;
    default:
      return nullptr;
  }
}

}  // namespace

int32_t CRVXDbMea::LocationFind(const LocationStruct& key, int32_t chainId, int32_t field, uint16_t mask,
                                int32_t exact, int32_t recurse, uint16_t levelMask) {
  (void)exact;  // the mask test is the same with and without it
  // The text points into key, which must therefore stay unchanged during the search. An unknown
  // field gives null here and ends as "not found".
  const char* keyText = LocationFieldText(key, field);
  if (!keyText || TextIsBlank(keyText, -1) || !file || chainId < 0) return 0;
  // One scratch structure and one guard serve all levels of the recursion; the guard can recognise
  // a cycle because it sees the whole path of chains.
  LocationStruct scratch;
  CWalkGuard guard(WalkBudget());
  return LocationFindLevel(key, keyText, chainId, field, mask, levelMask, recurse, scratch, guard);
}

int32_t CRVXDbMea::LocationFindLevel(const LocationStruct& key, const char* keyText, int32_t chainId,
                                     int32_t field, uint16_t mask, uint16_t levelMask, int32_t recurse,
                                     LocationStruct& scratch, CWalkGuard& guard) {
  // A chain already on the path: the chains form a cycle.
  if (!guard.Enter(chainId)) return kFindDamaged;
  structChainScan scan;
  int32_t result = 0;
  if (ChainScanBegin(chainId, &scan, nullptr) > 0) {
    // The loop stops at any result other than 0, so a hit or kFindDamaged from a deeper level
    // travels up without another record being read. That is why the found location is still the
    // current record when LocationFind returns.
    while (result == 0 && ChainScanNextRecord(&scan) > 0) {
      // This test stands before the descent, so a skipped record also hides everything below it.
      if ((location.flags & mask) || (location.appBits & levelMask)) continue;
      if (location.dataKind != eDataLocation || LocationRead(scratch) < 1) continue;
      const char* text = LocationFieldText(scratch, field);
      if (text && TextCompare(text, keyText, kCompareIgnoreCase, -1)) {
        result = 1;
        break;
      }
      if (!recurse) continue;
      // The recursion reads other records into the same buffer and overwrites scratch, so nothing
      // of this record may be used after the call. The loop goes on from its own cursor.
      const int32_t own = location.ownChainId;
      result = LocationFindLevel(key, keyText, own, field, mask, levelMask, recurse, scratch, guard);
    }
  }
  // Reached on a hit, a failure and the plain end alike, so the cursor's memory is released and
  // the guard's Enter is matched by Leave.
  RecordReadBufferRelease(&scan);
  guard.Leave();
  return result;
}

// --- Walks up and paths ---

int32_t CRVXDbMea::ParentsWalk(int32_t chainId, CParentVisit& visitor) {
  if (!file) return kPathParentMissing;
  CWalkGuard guard(WalkBudget());
  int32_t chain = chainId;
  for (;;) {
    // Bounded: the walk ends when it comes back to a chain it passed or goes deeper than the limit.
    if (!guard.Enter(chain)) return kPathCycle;
    if (RecordChangeNotify(eChangeRead, 0, nullptr) == 0) return kPathUnreadable;
    structRecordFound found;
    // Looks for the record that owns the chain. For example, starting with chain 7, the record
    // with own chain 7 is read; if it lies in chain 3, the next turn looks for the record with own
    // chain 3.
    if (RecordFind(chain, eSelectOwnChainId, &found) < 0) return kPathParentMissing;
    if (RecordRead(file, found.position) < 1) return kPathUnreadable;
    if (location.dataKind == eDataDatabase) return kPathDone;
    const int32_t r = visitor.Visit(*this);
    if (r != 1) return r;
    // Taken from the record buffer after the visit, so a visitor that reads another record would
    // send the walk elsewhere.
    chain = location.chainId;
  }
}

int32_t CRVXDbMea::LocationPathText(int32_t chainId, CStr& path) {
  // Puts the name of each location in front of the path.
  class CPathVisit : public CParentVisit {
   public:
    CStr* path = nullptr;
    LocationStruct l;
    // The walk runs from the bottom up, so each name goes in front of those gathered before. The
    // removed flag is tested first and decides the result even for a record of another kind.
    int32_t Visit(CRVXDbMea& db) override {
      if (db.location.flags & kRecordFlagRemoved) return kPathRemoved;
      if (db.location.dataKind != eDataLocation) return kPathOtherKind;
      if (db.LocationRead(l) < 1) return kPathUnreadable;
      PathNamePrepend(*path, l.name.text, -1);
      return 1;
    }
  };
  if (!path.text) path.SizeSet(kTreeNameSize);
  path.BufferClear(0);
  CPathVisit visit;
  visit.path = &path;
  const int32_t r = ParentsWalk(chainId, visit);
  // Only a complete walk gets the prefix and database name; after a failure the path may hold the
  // names gathered so far.
  if (r == kPathDone) {
    const char* name = databaseFile.FileNameGet();
    // Room for "db://", the name and "/": the prefix is put in only where it fits.
    (void)path.SpaceReserve(TextLength(name) + 16);
    PathBuild(path, name, "Database");
  }
  return r;
}

uint8_t* CRVXDbMea::LocationRecordFromData(const uint8_t* data, CBuffer* image) {
  // Stops at the record whose bytes hold the data pointer.
  class CHolderScan : public CRecord::CScan {
   public:
    const uint8_t* target = nullptr;
    uint8_t* hit = nullptr;
    int32_t Visit() override {
      const uint8_t* start = buffer->data + offset;
      // The end is exclusive: with a record at offset 100 and length 60, a pointer to byte 159 is
      // a hit and one to byte 160 goes on to the next record.
      if (target < start || target >= start + length) return 1;
      hit = const_cast<uint8_t*>(start);
      return 0;
    }
  };
  // The pointer must lie within the used bytes; spare capacity behind them does not count.
  if (!data || !image || !image->data || data < image->data || data >= image->data + image->used) {
    return nullptr;
  }
  CHolderScan scan;
  scan.target = data;
  // A damaged record behind the holder does not matter: the hit is what is looked for.
  (void)CRecord::CScan::BufferScan(&scan, image);
  if (!scan.hit) return nullptr;
  using L = CRecordLocation;
  // The header begins 4 bytes into the record. Its fields are read from the image itself, so no
  // database and no current record are involved.
  const uint8_t* header = scan.hit + 4;
  if (L::FieldGet(header, L::kOffDataKind) != eDataLocation) return nullptr;
  if ((L::Field16Get(header, L::kOffAppBits) & kUserBitsLevel) == 0) return nullptr;
  return scan.hit;
}

// --- Tree walk ---

int32_t CRVXDbMea::TreeScan(int32_t chainId, int32_t startRecordId, CVisitRequest* request,
                            int32_t withoutMeasurements) {
  if (!request) return kTreeScanNoCaller;
  if (chainId < 0) return kTreeScanBadChain;
  CRecordLocation exclude;
  exclude.chainId = -1;
  exclude.ownChainId = -1;
  exclude.recordId = -1;
  exclude.dataKind = eDataMeasurement;
  CRecordLocation start;
  start.chainId = -1;
  start.ownChainId = -1;
  start.recordId = startRecordId;
  start.dataKind = -1;
  // The cursor refers to the two local records above, which must therefore live until
  // ChainTreeScan returns.
  structTreeScan scan;
  scan.flags = eTreeReadWhole | eTreeDescend | eTreeSkipRemoved;
  scan.user = request;
  scan.exclude = withoutMeasurements ? &exclude : nullptr;
  scan.start = startRecordId >= 0 ? &start : nullptr;
  return ChainTreeScan(chainId, &scan);
}

// --- Last transmission ---

void CRVXDbMea::TransmissionChainsClear() {
  transmissionChains.BytesClear();
}

int32_t CRVXDbMea::TransmissionChainCount() const {
  const int32_t n = transmissionChains.UnitCount();
  return n > 0 ? n : 0;
}

int32_t CRVXDbMea::TransmissionChainGet(int32_t n) const {
  const uint8_t* unit = transmissionChains.UnitGet(n);
  // Chain ids that Append accepts are not negative, so -1 cannot be mistaken for an entry.
  return unit ? BytesI32Get(unit) : -1;
}

int32_t CRVXDbMea::TransmissionChainAdd(int32_t chainId) {
  const int32_t n = TransmissionChainCount();
  for (int32_t i = 0; i < n; ++i) {
    if (TransmissionChainGet(i) == chainId) return 2;
  }
  if (transmissionChains.unit != 4) transmissionChains.unit = 4;
  // Growing in steps spares an allocation per entry: an empty list asks for 400 bytes, room for
  // 100 ids, and the 101st id then asks for 800. A failed growth returns before anything is
  // written.
  if ((n + 1) * 4 > transmissionChains.capacity && transmissionChains.SizeGrow((n + 100) * 4) < 0) return 0;
  BytesI32Put(transmissionChains.data + n * 4, chainId);
  transmissionChains.used = (n + 1) * 4;
  return 1;
}

// --- Route handle ---

CRVXDbMea* CRVXDbRoute::DatabaseGet(CRVXDbMea* first) const {
  if (!first) return nullptr;
  // Counts from the head of the list, whichever element was passed in. Index 0 gives the head and
  // index 2 follows next twice; a list that ends earlier gives null.
  CRVXDbMea* db = first->ItemFirst();
  for (uint16_t i = 0; db && i < databaseIndex; ++i) db = db->next;
  return db;
}
