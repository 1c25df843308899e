// The measurement series: loading, the current measurement, entries, channels, texts, the time axis,
// writing back and the trend. The alarm and warning counters are in counters.cpp.
#include "domain/series/measseries.h"

#include <cmath>
#include <cstring>
#include <new>

#include "domain/dataroot/dataroot.h"
#include "domain/kinds/meacache.h"
#include "domain/series/counters.h"
#include "foundation/base/number.h"
#include "foundation/base/numeric.h"
#include "foundation/texts/texttable.h"

namespace {

// Copies the used bytes of source into target (its used length becomes source's). false: no memory.
bool BufferAssign(CBuffer& target, const CBuffer& source) {
  // An empty source counts as success and returns before the memcpy, so source.data is not read
  // when nothing is in use.
  if (source.used < 1) {
    target.BytesClear();
    return true;
  }
  if (!target.BufferReset(source.used, source.used)) return false;
  memcpy(target.data, source.data, static_cast<size_t>(source.used));
  return true;
}

// Frees the search state of a chain scan when the scan goes out of scope.
class CScanRelease {
 public:
  explicit CScanRelease(CRecord::structChainScan* scan) : m_pScan(scan) {}
  // Load leaves by several returns once the scan has begun; tying the release to scope covers each
  // of them, including a scan whose begin failed. The scan must therefore be cleared before this
  // object is built.
  ~CScanRelease() { RecordReadBufferRelease(m_pScan); }
  // A copy would hold the same scan pointer and release its buffer a second time.
  CScanRelease(const CScanRelease&) = delete;
  CScanRelease& operator=(const CScanRelease&) = delete;

 private:
  CRecord::structChainScan* m_pScan;
};

}  // namespace

// --- Dates and display flags ---

int32_t DateNotAfter(const CDate& defined, const CDate& date) {
  if (defined.month > 12 || defined.day > 31) return 1;  // an invalid defined date is no defined date
  // The first unequal part decides. With defined 15 March and date 2 April of the same year, the
  // months 3 < 4 give 1 and the days are not looked at. Equal dates give 1, so a measurement taken
  // on the defined day itself passes.
  if (defined.year != date.year) return defined.year < date.year ? 1 : 0;
  if (defined.month != date.month) return defined.month < date.month ? 1 : 0;
  return defined.day <= date.day ? 1 : 0;
}

int32_t DefinedDateReached(const CDate& defined, const CDate& date) {
  return DateNotAfter(defined, date);
}

int32_t DisplayFlagTest(const CBuffer& flags, int32_t index, uint8_t mask) {
  // An index outside the buffer, or a buffer without data, leaves this start value in place, so a
  // measurement without a stored byte is treated as checked and evaluated.
  uint8_t byte = kDisplayChecked | kDisplayEvaluated;
  if (index >= 0 && index < flags.used && index < flags.capacity && flags.data) byte = flags.data[index];
  // All bits of the mask have to be set; one matching bit out of two is not enough.
  return (byte & mask) == mask ? 1 : 0;
}

int32_t ChainTypeGet(CRVXDbMea& db, int32_t chainId, CRVXTreeRecords::PointStruct& type, int32_t* recordId) {
  if (chainId < 0 || db.RecordReadFound(chainId, eSelectOwnChainId) < 1) return 0;
  // Copied before PointRead, so that the kind check and the returned id belong to the record the
  // chain search found, whatever the read does to db.location.
  const CRecordLocation owner = db.location;
  if (owner.dataKind != eDataPoint || (owner.flags & kRecordFlagRemoved)) return 0;
  if (db.PointRead(type) < 1) return 0;
  if (recordId) *recordId = owner.recordId;
  return 1;
}

// Both outputs are set to their defaults before anything else, so a null kind, or a kind without a
// date or time, leaves defaults there and not the caller's earlier values. Either pointer may be
// null when that part is not wanted.
void MeaDateTimeGet(CRVXMea* kind, CDate* date, CTime* time) {
  if (date) *date = CDate();
  if (time) *time = CTime();
  if (!kind) return;
  if (date) {
    const CDate* d = kind->DateGet(kind->record);
    if (d) date->DateCopy(*d);
  }
  if (time) {
    const CTime* t = kind->TimeGet(kind->record);
    if (t) *time = *t;
  }
}

// --- The entries ---

CBufferMeasurements::CBufferMeasurements() : CBufferUnit(0, kEntrySize, 0) {}

CBufferMeasurements::~CBufferMeasurements() = default;

void CBufferMeasurements::EntriesReset(int32_t n) {
  if (n < 1) {
    if (data) BytesClear();
    // The unit size is restored even for an empty list, because EntryAppend refuses a buffer whose
    // unit is not kEntrySize.
    unit = kEntrySize;
    return;
  }
  UnitsAlloc(n, 0, kEntrySize);
}

CBufferMeasurements::structEntry* CBufferMeasurements::EntryGet(int32_t i) const {
  return reinterpret_cast<structEntry*>(UnitGet(i));
}

int32_t CBufferMeasurements::EntryCount() const {
  const int32_t n = UnitCount();
  return n > 0 ? n : 0;
}

CBufferMeasurements::structEntry* CBufferMeasurements::EntryAppend(CRVXMea* kind,
                                                                   const CRecordLocation* loc) {
  // Appending does not grow the buffer: EntriesReset has to make the room beforehand, and a full
  // buffer gives nullptr. The returned pointer points into data, so it must not be kept across
  // another EntriesReset.
  if (!kind || !loc || unit != kEntrySize || !data) return nullptr;
  if (used + unit > capacity) return nullptr;
  structEntry* entry = reinterpret_cast<structEntry*>(data + used);
  used += unit;
  entry->recordId = loc->recordId;
  MeaDateTimeGet(kind, &entry->date, nullptr);
  // A new entry is neither valid nor selected. EntryDateCheck gives it the valid bit, and
  // LastSelect later gives it the selected bit.
  entry->flags = 0;
  return entry;
}

// Sets or clears the valid bit by the day alone; the time of the measurement plays no part. The
// clearing branch matters when an entry is checked again against another defined date.
int32_t CBufferMeasurements::EntryDateCheck(structEntry* entry, const CDate& defined) {
  if (!entry) return 0;
  const int32_t passes = DateNotAfter(defined, entry->date);
  if (passes) {
    entry->flags |= kEntryValid;
  } else {
    entry->flags &= ~kEntryValid;
  }
  return passes;
}

// Walks from the end of the list so that the last n valid entries are the ones selected; n below 1
// selects every valid entry. With entries 0, 2, 3 and 4 valid and n = 2, entries 4 and 3 are
// selected and 2 is returned. The old selection bit is cleared on each entry passed, so the call
// can be repeated with another n.
int32_t CBufferMeasurements::LastSelect(int32_t n) {
  int32_t selected = 0;
  for (int32_t i = EntryCount() - 1; i >= 0; --i) {
    structEntry* entry = EntryGet(i);
    if (!entry) return -1;
    entry->flags &= ~kEntrySelected;
    if ((entry->flags & kEntryValid) && (n < 1 || selected < n)) {
      entry->flags |= kEntrySelected;
      ++selected;
    }
  }
  return selected;
}

// Finds the n-th entry, counted from 0, that carries all bits of mask. n is counted down only on a
// match, because the decrement stands last in the condition: with matches at 1, 3 and 4, n = 1
// passes over entry 1 and returns 3.
int32_t CBufferMeasurements::EntryFind(int32_t n, uint32_t mask) const {
  if (n < 0) return -1;
  const int32_t entryCount = EntryCount();
  for (int32_t i = 0; i < entryCount; ++i) {
    const structEntry* entry = EntryGet(i);
    if (entry && (entry->flags & mask) == mask && n-- == 0) return i;
  }
  return -1;
}

// --- Construction ---

CMeasurements::CMeasurements(CRVXMain* root) : m_pRoot(root) {
  // Reset has to come first, since it drops the kind cache that KindCacheRenew then creates.
  Reset();
  KindCacheRenew();
}

CMeasurements::~CMeasurements() = default;

bool CMeasurements::KindCacheRenew() {
  // The objects of the old cache are bound to records of the previous load: they all go.
  kindCache.reset(new (std::nothrow) CRVXMeaManager());
  // Counts up even when the allocation failed, as the old objects are gone in both cases.
  ++kindCacheGeneration;
  return kindCache != nullptr;
}

void CMeasurements::Reset() {
  count = 0;
  currentIndex = 0;
  valueChannelCount = 0;
  shownRowCount = 0;
  shownRowNames.reset();
  outerLocation.Clear();
  machineLocation.Clear();
  pointLocation.Clear();
  typeLocation.Clear();
  meaLocation.Clear();
  outer.Clear();
  machine.Clear();
  point.Clear();
  pointSpare.Clear();
  type.Clear();
  typeSpare.Clear();
  mea.Clear();
  copyType.Clear();
  // With no type code held, MeaPaste refuses until MeaCopy has succeeded.
  copyType.typeCode = kMeaTypeNone;
  copyMea.Clear();
  channels = structChannels();
  kindCache.reset();
  timeOffsets.reset();
}

CRVXDbMea* CMeasurements::DatabaseAt(uint16_t index) const {
  return m_pRoot ? m_pRoot->DatabaseGet(index) : nullptr;
}

CRVXDbMea* CMeasurements::DatabaseGet() const {
  return DatabaseAt(key.database);
}

int32_t CMeasurements::SelectCountGet(int32_t code) const {
  // The setting applies to these two types only. The -1 for other types and the 0 for a missing or
  // unreadable setting have the same effect in LastSelect: no limit on the number selected.
  if (code != kMeaTypeFFT && code != kMeaTypeFreeVibration) return -1;
  CStr* setting = m_pRoot ? m_pRoot->SettingGet(eSettingSeriesSelect) : nullptr;
  int32_t n = 0;
  if (!setting || !setting->text || TextToLong(setting->text, -1, &n) != kTextToLongDone) n = 0;
  if (n < 0) n = 0;
  if (n > kSeriesSelectMax) n = kSeriesSelectMax;
  return n;
}

// --- Loading ---

CBufferMeasurements::structEntry* CMeasurements::EntryAdd(CRVXDbMea* database, CRVXMea* kind,
                                                          int32_t position) {
  // The entry, its file position and its time offset go in together, so that one index addresses all
  // three; a record that finds no room in any of them gets none.
  if (database->positions.capacity - database->positions.used < 4) return nullptr;
  if (!timeOffsets || timeOffsets->capacity - timeOffsets->used < 4) return nullptr;
  // The room for the other two values was checked above, so this is the last step that can refuse.
  // Appending in another order could leave a position or an offset without its entry.
  CBufferMeasurements::structEntry* entry = entries.EntryAppend(kind, &meaLocation);
  if (!entry) return nullptr;
  database->positions.LongAppend(static_cast<uint32_t>(position));
  // -1 marks a measurement without a place on the time axis; EntryTake overwrites it once the date
  // check has passed.
  timeOffsets->LongAppend(static_cast<uint32_t>(-1));
  return entry;
}

int32_t CMeasurements::TypeRead(CRVXDbMea* db, const structRecordKey* recordKey) {
  if (db->file && recordKey->recordId >= 0 && db->RecordChangeNotify(eChangeRead, 0, nullptr) != 0) {
    structRecordFound found;
    if (db->RecordFind(recordKey->recordId, eSelectRecordId, &found) >= 0 &&
        db->RecordRead(db->file, found.position) < 1) {
      return eLoadUnreadable;  // found but damaged
    }
  }
  // Taken over before the kind of record is judged. DatabaseGet works from key.database, so the
  // key has to name the requested database even when the record turns out to be a location or
  // another kind.
  key = *recordKey;

  switch (db->location.dataKind) {
    case eDataDatabase:
      return eLoadDatabaseNode;
    case eDataLocation: {
      LocationStruct read;
      // Read into a local first, so a failed read leaves the held point as it was; the location is
      // taken over either way.
      if (db->LocationRead(read) > 0) point = read;
      pointLocation = db->location;
      return eLoadLocation;
    }
    case eDataPoint:
      break;
    default:
      return eLoadOtherKind;
  }
  if (db->PointRead(type) < 1) return eLoadUnreadable;  // a damaged measurement type
  typeLocation = db->location;
  if (typeLocation.recordId != recordKey->recordId) return eLoadWrongId;
  return 1;
}

int32_t CMeasurements::ArraysPrepare(CRVXDbMea* db, int32_t n) {
  // One display-flag byte per measurement of the chain, new ones checked and evaluated.
  CBuffer& display = type.displayFlags;
  display.SizeGrow(n, kDisplayChecked | kDisplayEvaluated);
  // The used length is set only when the growth succeeded. It also shortens a buffer that holds
  // more bytes than the chain has measurements.
  if (display.capacity >= n) display.used = n;
  // Computed in 64 bits so that the product itself cannot overflow. Positions and offsets take 4
  // bytes per measurement, so n = 1000 asks for 4000 bytes, or kSeriesListMin if that is larger.
  // EntriesReset takes the same number as a count of entries, which leaves room to spare there.
  const int64_t wanted = 4 * static_cast<int64_t>(n);
  const int32_t size = wanted > kSeriesListMin ? static_cast<int32_t>(wanted) : kSeriesListMin;
  db->positions.BufferReset(size, 0);
  entries.EntriesReset(size);
  if (!timeOffsets) timeOffsets.reset(new (std::nothrow) CBuffer());
  // Only the offsets decide the result. If the positions or the entries got no memory, EntryAdd
  // finds no room and the measurements are left out.
  return timeOffsets && timeOffsets->BufferReset(size, 0) ? 1 : 0;
}

int32_t CMeasurements::FirstLiveRecordFind(CRVXDbMea* db, CRecord::structChainScan* scan, int32_t* n) {
  if (db->ChainScanBegin(typeLocation.ownChainId, scan, db) < 1) return eLoadNoCount;
  int32_t got = db->ChainScanNextRecord(scan);
  // Each removed record at the head of the chain is taken off the caller's count: with 5 in the
  // chain and the first two removed, n becomes 3. Removed records further on are skipped in Load,
  // and LoadFinish brings the count down for them.
  while (got && (db->location.flags & kRecordFlagRemoved)) {
    --*n;
    got = db->ChainScanNextRecord(scan);
  }
  if (*n <= 0) {
    type.displayFlags.used = 0;
    return eLoadEmpty;
  }
  // The chain ended (or broke) before the live record the count promised.
  return got ? 1 : eLoadFirstUnreadable;
}

int32_t CMeasurements::MeasurementTake(CRVXDbMea* db, CRVXMea** kind) {
  // EntryAdd takes the record id for the new entry from meaLocation, so it has to be set for each
  // record before the entry is made. mea is overwritten as well; after a load it holds a
  // measurement from the scan, not necessarily the current one.
  meaLocation = db->location;
  *kind = nullptr;
  if (db->MeasurementRead(mea) < 1) return eLoadFirstUnreadable;
  *kind = kindCache->MeaGet(&mea, type.typeCode);
  return *kind ? 1 : eLoadFirstNoKind;
}

int32_t CMeasurements::RowsPrepare(CRVXMea* kind) {
  valueChannelCount = kind->ParamCountByFlags(kParamNumeric);
  shownRowCount = kind->ParamCountByFlags(kParamShown);
  // The name list is created on first need and then reused. If its allocation fails, the names are
  // missing but the channels are still prepared.
  if (!shownRowNames && shownRowCount > 0) shownRowNames.reset(new (std::nothrow) CBufferStrPtr());
  if (shownRowNames) {
    shownRowNames->UnitsAlloc(shownRowCount, 0);
    for (int32_t k = 0; k < shownRowCount; ++k) {
      // k counts only the shown parameters; ParamIndexByFlags turns it into the index among all
      // parameters of the kind, which ParamNameGet needs.
      shownRowNames->ItemAppend(kind->ParamNameGet(kind->ParamIndexByFlags(k, kParamShown)));
    }
  }
  return ChannelArrayReset(valueChannelCount);
}

// Adds one measurement and, if it passes the date check, takes it into the channel extremes, the
// time axis and validCount. One that fails the check keeps its entry and position, so the common
// index still holds, but influences none of these.
void CMeasurements::EntryTake(CRVXDbMea* db, CRVXMea* kind, int32_t position) {
  CBufferMeasurements::structEntry* entry = EntryAdd(db, kind, position);
  if (!entry) return;  // no room: left out
  CDate date;
  CTime time;
  MeaDateTimeGet(kind, &date, &time);
  if (!CBufferMeasurements::EntryDateCheck(entry, type.definedDate)) return;  // offset stays -1
  for (int32_t i = 0; i < channels.count; ++i) {
    structChannel& c = channels.entries[i];
    const double v = kind->ResultValueGet(i, &c.row);
    // The first valid value becomes both extremes. Starting from 0 would give a minimum of 0 for a
    // channel whose values are all positive.
    if (validCount == 0) {
      c.minimum = c.maximum = v;
    } else {
      if (v < c.minimum) c.minimum = v;
      if (v > c.maximum) c.maximum = v;
    }
  }
  // The first valid measurement is the origin of the time axis.
  if (validCount == 0) {
    originDate = date;
    originTime = time;
  }
  lastDate = date;
  lastTime = time;
  // The slot belongs to the entry just appended: for the third entry the offset goes to byte 4 *
  // (3 - 1) = 8. The origin must be set before this, which makes the offset of the first valid
  // measurement 0.
  BytesI32Put(timeOffsets->data + 4 * (entries.EntryCount() - 1), SecondsFromOrigin(lastDate, lastTime));
  // Raised last, because the tests above read validCount == 0 as "this is the first valid
  // measurement".
  ++validCount;
}

int32_t CMeasurements::LoadFinish(CRVXDbMea* db, int32_t n, int32_t selectN) {
  // Only what every array holds counts.
  int32_t held = entries.EntryCount();
  if (db->positions.used / 4 < held) held = db->positions.used / 4;
  if (timeOffsets->used / 4 < held) held = timeOffsets->used / 4;
  // n still includes records left out during the scan. If it is 10 and one record was removed and
  // one damaged, 8 entries are held and count becomes 8.
  count = n > held ? held : n;

  selectedCount = entries.LastSelect(selectN);
  if (selectedCount < 0) return eLoadNoSelection;
  // The current measurement survives a reload by its index, not by its record. With an empty
  // series the index is 0 too, and CurrentIndexGet then reports -1.
  if (currentIndex < 0 || currentIndex >= count) currentIndex = 0;
  // Reload saves the two view flags before calling Load, since they are lost here.
  flags &= ~(kSeriesModified | kSeriesCheckFilter | kSeriesViewToggle);
  if (count <= 1) {
    flags |= kSeriesSingle;
  } else {
    flags &= ~kSeriesSingle;
  }
  TrendFitPrepare(trend, validCount);
  // The order matters: ParentLocationLoad sets pointLocation, from which LocationsLoad starts its
  // walk upwards, and LoadedTake must copy the point after it has been read, or later comparisons
  // would run against an older one.
  ParentLocationLoad();
  LocationsLoad();
  LoadedTake(true, true);
  // The raw count of the chain, not count, which leaves out damaged records. SelectionSave
  // compares it with a new ChainCount to see whether the chain has changed since.
  m_loadedChainCount = db->ChainCount(typeLocation.ownChainId);
  return count;
}

int32_t CMeasurements::Load(const structRecordKey* recordKey) {
  // Cleared before anything can fail, so after an unsuccessful load the index checks against count
  // refuse access to the entries of the previous series.
  count = 0;
  validCount = 0;
  selectedCount = 0;
  valueChannelCount = 0;
  shownRowCount = 0;
  originDate = CDate();
  originTime = CTime();
  lastDate = CDate();
  lastTime = CTime();
  if (!recordKey) return eLoadNoDatabase;
  CRVXDbMea* db = DatabaseAt(recordKey->database);
  if (!db) return eLoadNoDatabase;
  const int32_t typeRead = TypeRead(db, recordKey);
  if (typeRead < 1) return typeRead;

  const int32_t selectN = SelectCountGet(type.typeCode);
  if (!KindCacheRenew()) return eLoadNoCache;
  int32_t n = db->ChainCount(typeLocation.ownChainId);
  if (n == 0) return eLoadEmpty;
  if (n < 0) return eLoadNoCount;
  if (!ArraysPrepare(db, n)) return eLoadNoOffsets;

  CRecord::structChainScan scan;
  // Cleared before the guard below is built, because the guard releases the scan even if it was
  // never begun.
  scan.Clear();
  CScanRelease release(&scan);
  const int32_t first = FirstLiveRecordFind(db, &scan, &n);
  if (first < 1) return first;
  // The first measurement gives the rows and channels of the series; without a valid measurement the
  // time axis begins at the defined date.
  CRVXMea* kind = nullptr;
  const int32_t taken = MeasurementTake(db, &kind);
  if (taken < 1) return taken;
  // Has to run before the first EntryTake, which loops over the channels set up here.
  if (RowsPrepare(kind) < 1) return eLoadNoChannels;
  originDate.DateCopy(type.definedDate);
  originTime = CTime();
  EntryTake(db, kind, scan.position);

  // The further measurements. A record that cannot be read, or has no kind object, gets no entry, no
  // position and no offset, so that the entries, the positions, the offsets and the display-flag bytes
  // keep one index.
  while (db->ChainScanNextRecord(&scan)) {
    // Skipped without touching n; LoadFinish corrects the count from the entries held.
    if (db->location.flags & kRecordFlagRemoved) continue;
    const int32_t position = scan.position;
    if (MeasurementTake(db, &kind) < 1) continue;  // a damaged record: left out
    EntryTake(db, kind, position);
  }
  return LoadFinish(db, n, selectN);
}

void CMeasurements::ParentLocationLoad() {
  CRVXDbMea* db = DatabaseGet();
  if (!db) return;
  // The chain a record lies in is the own chain of its parent, so searching for
  // typeLocation.chainId among the own chains finds the location above the measurement type.
  if (db->RecordReadFound(typeLocation.chainId, eSelectOwnChainId) < 1) return;
  if (db->location.dataKind != eDataLocation) return;
  // A local takes the read, so that point and pointLocation change together or not at all.
  LocationStruct read;
  if (db->LocationRead(read) < 1) return;
  pointLocation = db->location;
  point = read;
}

void CMeasurements::LocationsLoad() {
  machineLocation.Clear();
  machine.Clear();
  outerLocation.Clear();
  outer.Clear();
  groupPath.BufferClear(kGroupPathSize);
  CRVXDbMea* db = DatabaseGet();
  if (!db) return;

  // The first location above the point is the machine; each one above it becomes the outer location
  // and puts its name in front of the group path. ParentsWalk is bounded, so a damaged chain that leads
  // round in a cycle ends the walk.
  class CLocationsVisit : public CRVXDbMea::CParentVisit {
   public:
    CMeasurements* series = nullptr;
    bool machineDone = false;
    LocationStruct read;
    int32_t Visit(CRVXDbMea& database) override {
      if (database.location.dataKind != eDataLocation) return 0;
      if (database.LocationRead(read) < 1) return 0;
      if (!machineDone) {
        machineDone = true;
        series->machine = read;
        series->machineLocation = database.location;
        // The machine's name does not go into groupPath; only the locations above it do.
        return 1;
      }
      series->outer = read;
      series->outerLocation = database.location;
      CStr& path = series->groupPath;
      if (!path.TextIsBlank() && path.TextLength() + 3 < path.size) path.TextInsert(0, " / ", -1, -1);
      const char* name = read.name.text ? read.name.text : "";
      if (TextLength(name) + path.TextLength() < path.size) path.TextInsert(0, name, -1, -1);
      return 1;
    }
  };
  CLocationsVisit visit;
  visit.series = this;
  db->ParentsWalk(pointLocation.chainId, visit);
}

// --- Current measurement and copies ---

int32_t CMeasurements::MeaRead(int32_t i, CRecordLocation* loc, MeasurementStruct* m) {
  CRVXDbMea* db = DatabaseGet();
  if (!db || !m || i < 0 || i >= count) return 0;
  // The index of the entry is also the index in the list of positions, which is why the load adds
  // both together.
  if (db->RecordReadListed(0, i) < 1) return 0;
  // A position that no longer holds the entry's record (the file changed since the load) reads nothing.
  const CBufferMeasurements::structEntry* entry = entries.EntryGet(i);
  if (!entry || db->location.recordId != entry->recordId || db->location.dataKind != eDataMeasurement)
    return 0;
  // Set only after the checks, so a position that holds another record leaves the caller's
  // location unchanged.
  if (loc) *loc = db->location;
  return db->MeasurementRead(*m) > 0 ? 1 : 0;
}

int32_t CMeasurements::MeaSelect(int32_t i) {
  // Counts attempts, including those whose read fails.
  ++meaSelectCount;
  return MeaRead(i, &meaLocation, &mea);
}

int32_t CMeasurements::CurrentMeaRead() {
  if (currentIndex < 0 || currentIndex >= count) return 0;
  return MeaSelect(currentIndex);
}

CRVXMea* CMeasurements::CurrentMeaKindGet() {
  if (!kindCache || CurrentMeaRead() < 1) return nullptr;
  return kindCache->MeaGet(&mea, type.typeCode);
}

int32_t CMeasurements::CurrentIndexGet() const {
  return currentIndex >= 0 && currentIndex < count ? currentIndex : -1;
}

int32_t CMeasurements::MeaCopy() {
  if (currentIndex < 0 || currentIndex >= count) return 0;
  // Reads straight into copyMea, so mea and meaLocation stay as they are. The type is copied only
  // after a successful read.
  if (MeaRead(currentIndex, nullptr, &copyMea) < 1) return 0;
  copyType = type;
  return 1;
}

int32_t CMeasurements::MeaPaste() {
  // A measurement can be pasted only into a series of the same type code; an empty copy is refused
  // as well.
  if (copyType.typeCode == kMeaTypeNone || copyType.typeCode != type.typeCode) return 0;
  CRVXDbMea* db = DatabaseGet();
  if (!db) return 0;
  db->TransmissionChainsClear();
  db->location.Clear();
  // The reload shows whether the measurement was appended.
  if (db->MeasurementWrite(copyMea) > 0) (void)db->MeasurementAppend(typeLocation.ownChainId);
  const structRecordKey again = key;
  Load(&again);
  return 0;
}

int32_t CMeasurements::MeaRemove() {
  CRVXDbMea* db = DatabaseGet();
  const int32_t i = CurrentIndexGet();
  if (!db || i < 0) return 0;
  // Besides filling meaLocation, this read confirms that the position still holds the entry's
  // record, so that RecordRemove does not get the id of a different one.
  if (MeaRead(i, &meaLocation, &mea) < 1) return 0;
  if (db->RecordRemove(meaLocation.recordId) < 1) return 0;
  // The display-flag bytes follow the entries: the removed measurement's byte goes with it, so that
  // the later measurements keep their own ticks. The ticks held in the series are the ones kept.
  CBuffer& display = type.displayFlags;
  // The bytes behind move down by one, as the entries will after the reload: when measurement 2 is
  // removed, the byte of measurement 3 becomes byte 2.
  if (i < display.used) display.BytesDelete(i, 1);
  PointStruct stored;
  bool flagsStored = true;
  // The type is read anew and only its display flags are replaced, so unsaved changes to other
  // fields of the series are not written along with them.
  if (db->PointGet(typeLocation.recordId, stored) > 0 && BufferAssign(stored.displayFlags, display)) {
    flagsStored = db->PointUpdate(typeLocation.recordId, stored) > 0;
  }
  RelationsUpdate(-1, 1);
  const structRecordKey again = key;
  return Load(&again) >= 0 && flagsStored ? 1 : 0;
}

// --- Entries and the check filter ---

int32_t CMeasurements::EntryCheckSet(int32_t i, int32_t on) {
  CBuffer& display = type.displayFlags;
  if (i < 0 || i >= count || i >= display.capacity || !display.data) return 0;
  if (on) {
    display.data[i] |= kDisplayChecked;
  } else {
    display.data[i] &= static_cast<uint8_t>(~kDisplayChecked);
  }
  return 1;
}

// Shown means selected by LastSelect and checked in the display flags. The result is 0 or 1, which
// lets ShownCount and EntryToShown add it up.
int32_t CMeasurements::EntryIsShown(int32_t i) const {
  if (i < 0 || i >= count) return 0;
  const CBufferMeasurements::structEntry* entry = entries.EntryGet(i);
  if (!entry || !(entry->flags & kEntrySelected)) return 0;
  return DisplayFlagTest(type.displayFlags, i, kDisplayChecked);
}

int32_t CMeasurements::ShownCount() const {
  int32_t shown = 0;
  for (int32_t i = 0; i < count; ++i) shown += EntryIsShown(i);
  return shown;
}

int32_t CMeasurements::ShownToEntry(int32_t n, int32_t byFlag) const {
  if (byFlag && !(flags & kSeriesCheckFilter)) return count;
  if (n < 0) return -2;
  // Finds the n-th shown entry, counted from 0: with 0, 2 and 5 shown, n = 1 gives entry 2. Too
  // large an n gives -2.
  for (int32_t i = 0; i < count; ++i) {
    if (EntryIsShown(i) && n-- == 0) return i;
  }
  return -2;
}

// Turns an entry index into its place among the shown ones by counting the shown entries before
// it: with 0, 2 and 5 shown, entry 5 is at place 2. -1 stands for a negative index and -2 for an
// entry that is not shown.
int32_t CMeasurements::EntryToShown(int32_t i, int32_t byFlag) const {
  if (byFlag && !(flags & kSeriesCheckFilter)) return i;
  if (i < 0) return -1;
  if (!EntryIsShown(i)) return -2;
  int32_t position = 0;
  for (int32_t k = 0; k < i; ++k) position += EntryIsShown(k);
  return position;
}

// --- Channels ---

int32_t CMeasurements::ChannelArrayReset(int32_t n) {
  // A series without numeric parameters is not a failure; it has no channels, and both selections
  // are -1.
  if (n < 1) {
    channels.count = 0;
    channels.first = -1;
    channels.second = -1;
    return 1;
  }
  // The array only grows. On a failed allocation the old array is already gone, so the capacity
  // drops to 0 with it.
  if (channels.capacity < n) {
    channels.entries.reset(new (std::nothrow) structChannel[n]);
    channels.capacity = channels.entries ? n : 0;
    if (!channels.entries) {
      channels.count = 0;
      channels.first = channels.second = -1;
      return 0;
    }
  }
  // Runs over the whole capacity, not just n, so no extremes or rows of an earlier series stay
  // behind in the spare channels.
  for (int32_t i = 0; i < channels.capacity; ++i) channels.entries[i] = structChannel();
  channels.count = n;
  channels.first = 0;
  channels.second = -1;
  return 1;
}

int32_t CMeasurements::ChannelSelectionGet(int32_t which) const {
  return which < 1 ? channels.first : channels.second;
}

// Treats the channels as pairs: 0 and 1 belong to item 0, 2 and 3 to item 1. With first = 3 and
// four channels, item 1 is selected, first becomes 2 and second 3. Any other first channel changes
// nothing.
void CMeasurements::ChannelSelectApply() {
  int32_t item = -1;
  if (channels.first == 0 || channels.first == 1) {
    item = 0;
  } else if (channels.first == 2 || channels.first == 3) {
    item = 1;
  } else {
    return;
  }
  if (CRVXMea* kind = CurrentMeaKindGet()) {
    // An item outside the range of the kind wraps round to the opposite end instead of stopping at
    // the nearer one.
    if (item < kind->lowestItem) {
      item = kind->highestItem;
    } else if (item > kind->highestItem) {
      item = kind->lowestItem;
    }
    kind->selectedItem = item;
  }
  const int32_t base = channels.first <= 1 ? 0 : 2;
  if (channels.count > base) channels.first = base;
  if (channels.count > base + 1) channels.second = base + 1;
}

// --- Texts ---

void CMeasurements::ValueTitleText(CStr& text, const char* typeName) {
  if (!text.text) return;
  // The text is extended, not replaced; the comma separates the title from what the caller has
  // already put there.
  if (!text.TextIsBlank()) text.TextAppendInPlace(",");
  const bool nameGiven = typeName && !TextIsBlank(typeName);
  if (nameGiven) {
    text.TextAppendInPlace(typeName);
    if (shownRowCount > 0) text.TextAppendInPlace(",");
  }
  // Reads the current measurement from the database again, so mea and meaLocation are refreshed by
  // building this text.
  CRVXMea* kind = CurrentMeaKindGet();
  if (!kind) return;
  for (int32_t k = 0; k < shownRowCount; ++k) {
    const int32_t row = kind->ParamIndexByFlags(k, kParamShown);
    if (row < 0) break;
    if (k > 0) text.TextAppendInPlace(",");
    text.TextAppendInPlace(kind->ParamNameGet(row));
    text.TextAppendInPlace(":");
    text.TextAppendInPlace(kind->ParamTextGet(row));
    const char* unit = kind->ParamUnitGet(row);
    if (unit && !TextIsBlank(unit)) text.FormatAppend(" [%s]", unit);
  }
}

void CMeasurements::DateTitleText(CStr& text) {
  if (!text.text) return;
  text.TextAppendInPlace(CLocalityRVX::TextGetUnchecked(eTextMeasurementDateTime));
  text.TextAppendInPlace(":");
  dateText.date = mea.date;
  timeText.time = mea.time;
  // The values of mea set above are the fallback. When a kind is found, MeaDateTimeGet resets both
  // and fills in the kind's own date and time.
  if (CRVXMea* kind = kindCache ? kindCache->MeaFind(&mea, type.typeCode) : nullptr) {
    MeaDateTimeGet(kind, &dateText.date, &timeText.time);
  }
  text.TextAppendInPlace(dateText.TextGet());
  text.TextAppendInPlace(" ");
  text.TextAppendInPlace(timeText.TextGet());
}

// --- Time axis ---

int32_t CMeasurements::SecondsFromOrigin(const CDate& date, const CTime& time) const {
  // The difference is held in 64 bits and limited to the 32-bit range, about 68 years either way,
  // because the offsets are stored in 4 bytes each.
  const int64_t s = DateTimeSecondsBetween(originDate, originTime, date, time);
  if (s > INT32_MAX) return INT32_MAX;
  if (s < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(s);
}

int32_t CMeasurements::OriginDateGet(CDate* date, CTime* time, int32_t seconds) const {
  CDate d;
  d.DateCopy(originDate);
  CTime t = originTime;
  // The time of day wraps at midnight and the days carried over go to the date: an origin at
  // 23:00:00 plus 7200 seconds gives 01:00:00 and one day more.
  const int32_t days = t.SecondsAdd(seconds);
  if (days != 0) d.DaysAdd(days);
  if (date) *date = d;
  if (time) *time = t;
  return 1;
}

// --- Writing back ---

int32_t CMeasurements::SelectionReload(int32_t withType) {
  CRVXDbMea* db = DatabaseGet();
  if (!db) return 0;
  flags |= kSeriesModified;
  // LocationGet below overwrites point, so the mask settings and lines are parked in pointSpare
  // first. If they cannot be copied, the method stops before anything is read over them.
  if (!BufferAssign(pointSpare.maskSettings, point.maskSettings) ||
      !BufferAssign(pointSpare.maskLines, point.maskLines)) {
    return 0;
  }
  if (db->LocationGet(pointLocation.recordId, point) < 1) return 0;
  // What was re-read is the state read now; the kept mask settings and lines (and the FFT block below)
  // remain the views' changes against it.
  if (!LoadedTake(true, false)) return 0;
  BufferAssign(point.maskSettings, pointSpare.maskSettings);
  BufferAssign(point.maskLines, pointSpare.maskLines);
  if (!withType) return 1;
  if (!BufferAssign(typeSpare.fftBlock, type.fftBlock)) return 0;
  if (db->PointGet(typeLocation.recordId, type) < 1) return 0;
  if (!LoadedTake(false, true)) return 0;
  BufferAssign(type.fftBlock, typeSpare.fftBlock);
  const int32_t r = RelationsUpdate(-1, 0);
  // The recount reads the stored type into the series; the kept settings block is put back again.
  BufferAssign(type.fftBlock, typeSpare.fftBlock);
  return r > 0 ? 1 : 0;
}

// Copies the editable fields as they were read. SelectionSave compares the series with this copy
// to tell the changes made here from changes made elsewhere, so it must be taken straight after a
// read, before any edits are put back.
bool CMeasurements::LoadedTake(bool withPoint, bool withType) {
  bool ok = true;
  if (withPoint) {
    m_loaded.pointComment.TextSet(point.comment.text ? point.comment.text : "");
    ok = BufferAssign(m_loaded.pointMaskSettings, point.maskSettings) &&
         BufferAssign(m_loaded.pointMaskLines, point.maskLines);
  }
  if (withType) {
    m_loaded.typeComment.TextSet(type.comment.text ? type.comment.text : "");
    ok = ok && BufferAssign(m_loaded.typeAlerts, type.alertLimits) &&
         BufferAssign(m_loaded.typeFlags, type.displayFlags) && BufferAssign(m_loaded.typeFFT, type.fftBlock);
  }
  return ok;
}

namespace {

bool TextsDiffer(const CStr& a, const CStr& b) {
  // A missing text and an empty one count as equal.
  return strcmp(a.text ? a.text : "", b.text ? b.text : "") != 0;
}

bool BuffersDiffer(const CBuffer& a, const CBuffer& b) {
  const int32_t na = a.used > 0 ? a.used : 0, nb = b.used > 0 ? b.used : 0;
  // The length test on na keeps memcmp from being called when both buffers are empty and may have
  // no data.
  return na != nb || (na > 0 && memcmp(a.data, b.data, static_cast<size_t>(na)) != 0);
}

// Copies the text into target when it differs from what was read; true when it did. ok turns false
// when the copy failed.
bool TextChangeApply(CStr& target, const CStr& now, const CStr& read, bool& ok) {
  if (!TextsDiffer(now, read)) return false;
  if (!target.TextSet(now.text ? now.text : "")) ok = false;
  return true;
}

// Display-flag byte i; a missing byte counts as checked and evaluated.
uint8_t FlagByte(const CBuffer& flags, int32_t i) {
  return i < flags.used ? flags.data[i] : static_cast<uint8_t>(kDisplayChecked | kDisplayEvaluated);
}

// The check and evaluation bits of byte i that differ between now and what was read.
uint8_t FlagBitsChanged(const CBuffer& now, const CBuffer& read, int32_t i) {
  // The exclusive or leaves exactly the bits that differ: checked now but not when read gives the
  // checked bit alone. Other bits in the byte are masked out and so are never reported as changed.
  return static_cast<uint8_t>((FlagByte(now, i) ^ FlagByte(read, i)) & (kDisplayChecked | kDisplayEvaluated));
}

bool FlagsDiffer(const CBuffer& now, const CBuffer& read, int32_t n) {
  // Runs over n measurements and not over the used lengths, because one buffer may be shorter;
  // FlagByte supplies the default for its missing bytes.
  for (int32_t i = 0; i < n; ++i)
    if (FlagBitsChanged(now, read, i)) return true;
  return false;
}

bool BufferChangeApply(CBuffer& target, const CBuffer& now, const CBuffer& read, bool& ok) {
  if (!BuffersDiffer(now, read)) return false;
  if (!BufferAssign(target, now)) ok = false;
  return true;
}

}  // namespace

int32_t CMeasurements::Reload() {
  const structRecordKey again = key;
  const uint32_t viewFlags = flags & (kSeriesCheckFilter | kSeriesViewToggle);
  const int32_t before = count;
  const int32_t typeId = typeLocation.recordId;
  // Both the present bytes and the bytes as read are needed to find the unsaved changes, and Load
  // replaces both, so they are copied beforehand.
  CBuffer ticks, ticksRead;
  const bool ticksKept =
      BufferAssign(ticks, type.displayFlags) && BufferAssign(ticksRead, m_loaded.typeFlags);
  const int32_t r = Load(&again);
  // On success r is the number of measurements. If that or the type record differs, index i may
  // mean another measurement, and the old ticks and view flags are not carried over.
  if (r < 2 || r != before || typeLocation.recordId != typeId) return r;
  flags |= viewFlags;
  // The check and evaluation bits changed in the series and not saved yet go onto the bytes as read now
  // (the same measurements, as the chain holds the same number); what another screen wrote stays.
  CBuffer& bytes = type.displayFlags;
  for (int32_t i = 0; ticksKept && i < count && i < bytes.used; ++i) {
    const uint8_t changed = FlagBitsChanged(ticks, ticksRead, i);
    // Changed bits come from the kept ticks, all others from the new read. m_loaded.typeFlags
    // keeps the state just read, so the carried-over changes still count as unsaved.
    bytes.data[i] = static_cast<uint8_t>((bytes.data[i] & ~changed) | (FlagByte(ticks, i) & changed));
  }
  return r;
}

int32_t CMeasurements::SelectionSave() {
  CRVXDbMea* db = DatabaseGet();
  if (!db) return eSaveNoDatabase;
  const bool pointChanged = TextsDiffer(point.comment, m_loaded.pointComment) ||
                            BuffersDiffer(point.maskSettings, m_loaded.pointMaskSettings) ||
                            BuffersDiffer(point.maskLines, m_loaded.pointMaskLines);
  const bool typeChanged = TextsDiffer(type.comment, m_loaded.typeComment) ||
                           BuffersDiffer(type.alertLimits, m_loaded.typeAlerts) ||
                           FlagsDiffer(type.displayFlags, m_loaded.typeFlags, count) ||
                           BuffersDiffer(type.fftBlock, m_loaded.typeFFT);
  if (!pointChanged && !typeChanged) return eSaveNothing;
  flags |= kSeriesModified;
  int32_t result = eSaveWritten;
  if (pointChanged) {
    LocationStruct stored;
    // The stored record is read again and only the fields changed in the series are put on it, so
    // a field altered elsewhere since the load survives. The point is written before the type, so
    // an error from the type part can follow a point already stored.
    if (db->LocationGet(pointLocation.recordId, stored) < 1) return eSavePointRead;
    bool ok = true;
    TextChangeApply(stored.comment, point.comment, m_loaded.pointComment, ok);
    BufferChangeApply(stored.maskSettings, point.maskSettings, m_loaded.pointMaskSettings, ok);
    BufferChangeApply(stored.maskLines, point.maskLines, m_loaded.pointMaskLines, ok);
    if (!ok || db->LocationUpdate(pointLocation.recordId, stored) < 1) return eSavePointWrite;
  }
  if (typeChanged) {
    PointStruct stored;
    if (db->PointGet(typeLocation.recordId, stored) < 1) return eSaveTypeRead;
    bool ok = true;
    TextChangeApply(stored.comment, type.comment, m_loaded.typeComment, ok);
    BufferChangeApply(stored.alertLimits, type.alertLimits, m_loaded.typeAlerts, ok);
    BufferChangeApply(stored.fftBlock, type.fftBlock, m_loaded.typeFFT, ok);
    if (FlagsDiffer(type.displayFlags, m_loaded.typeFlags, count)) {
      // The check and evaluation bits the user changed, byte by byte onto the bytes as they are now;
      // only while the chain holds the measurements it held at the load (a transfer or a merge may
      // have added or moved them, and the bytes with them).
      if (db->ChainCount(typeLocation.ownChainId) != m_loadedChainCount) {
        // Only the flag changes are held back here; the comment, limits and FFT block of the type
        // are still written, and this result reports it at the end.
        result = eSaveFlagsMoved;
      } else {
        CBuffer& bytes = stored.displayFlags;
        // A stored buffer shorter than the series gets the default bytes first, so that each index
        // up to count exists. If it cannot grow, the type is not written.
        if (bytes.used < count) {
          bytes.SizeGrow(count, kDisplayChecked | kDisplayEvaluated);
          if (bytes.capacity >= count) bytes.used = count;
        }
        if (bytes.used < count) {
          ok = false;
        } else {
          for (int32_t i = 0; i < count; ++i) {
            const uint8_t changed = FlagBitsChanged(type.displayFlags, m_loaded.typeFlags, i);
            bytes.data[i] =
                static_cast<uint8_t>((bytes.data[i] & ~changed) | (FlagByte(type.displayFlags, i) & changed));
          }
        }
      }
    }
    if (!ok || db->PointUpdate(typeLocation.recordId, stored) < 1) return eSaveTypeWrite;
    MeaTypeChainUpdateRelations(db, pointLocation.ownChainId, &point);
  }
  const structRecordKey again = key;
  // The reload also renews the snapshot, so what has just been written no longer counts as a
  // change. A negative result here comes after the writes were done.
  if (Load(&again) < 0) return eSaveReload;
  return result;
}

// --- Trend ---

int32_t CMeasurements::TrendPointGet(int32_t i, double* value, CDate* date, CTime* time, int32_t row) {
  if (i < 0) return 0;
  // i counts only entries that are both valid and selected, so it is generally not the entry
  // index; MeaSelect needs the index found here.
  const int32_t e = entries.EntryFind(i, kEntryValid | kEntrySelected);
  if (e < 0) return kTrendPointNone;
  // Loads the measurement into mea and meaLocation, which therefore no longer belong to
  // currentIndex afterwards.
  if (MeaSelect(e) < 1) return kTrendPointUnreadable;
  CRVXMea* kind = kindCache ? kindCache->MeaGet(&mea, type.typeCode) : nullptr;
  if (!kind) return kTrendPointNoKind;
  MeaDateTimeGet(kind, date, time);
  // A negative row stands for the first selected channel, looked up among the parameters that are
  // both numeric and shown.
  if (row < 0) row = kind->ParamIndexByFlags(channels.first, kParamNumeric | kParamShown);
  if (value) *value = kind->ParamValueGet(row, 0);
  return 1;
}

int32_t CMeasurements::TrendArraysFill() {
  const int32_t n = validCount;
  if (n < 1) return 0;
  if (trend.x.UnitCount() > n + 1) return kTrendFillTooManyX;
  if (trend.y.UnitCount() > n + 1) return kTrendFillTooManyY;
  TrendArraysClear(trend);
  double minimum = 0.0, maximum = 0.0;
  int32_t k = 0;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t e = entries.EntryFind(i, kEntryValid | kEntrySelected);
    if (e < 0 || e >= type.displayFlags.capacity) return kTrendFillNoEntry;
    // A measurement excluded from the evaluation gets no point. k is not raised, so the points
    // stay without gaps.
    if (!DisplayFlagTest(type.displayFlags, e, kDisplayEvaluated)) continue;
    ++k;
    double value = 0.0;
    CDate date;
    CTime time;
    if (TrendPointGet(i, &value, &date, &time, -1) < 1) return kTrendFillNoPoint;
    // The x values are measured from the origin of the series and scaled; they do not shift when
    // the first measurement is left out of the evaluation.
    const float x = i == 0 ? 0.0f : static_cast<float>(SecondsFromOrigin(date, time) * kTrendTimeScale);
    if (TrendPointSet(trend, k, x, static_cast<float>(value)) < 1) return kTrendFillNoPoint;
    // Tests k and not i, because the first measurement may have been skipped: if 0 is not
    // evaluated and 1 has the value 5, both extremes start at 5 and not at 0.
    if (k == 1) {
      minimum = maximum = value;
    } else {
      if (value < minimum) minimum = value;
      if (value > maximum) maximum = value;
    }
  }
  TrendPointsCountSet(trend, k);
  // The points and their number are already set at this stage, so a flat series keeps its points
  // and only goes without the fit. If nothing was evaluated, both extremes are still 0.0 and the
  // method ends here as well.
  if (std::fabs(maximum - minimum) < kValueTolerance) return kTrendFillFlat;
  TrendFit(trend);
  return 1;
}

int32_t CMeasurements::TrendFitInverse(double* level) const {
  return TrendFitLevelInverse(trend, level);
}

int32_t CMeasurements::TrendAxisRound(double v) {
  return TrendAxisValueRound(v);
}
