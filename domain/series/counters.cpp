// Alarm and warning counters: the recount of a measurement type, the upkeep of the locations above
// it, the recount of a chain of types or of child locations, and the removal of a record's share.
#include "domain/series/counters.h"

#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "domain/database/meatypes.h"
#include "domain/kinds/fourier.h"
#include "domain/kinds/meacache.h"
#include "domain/series/measseries.h"
#include "foundation/base/number.h"

namespace {

// Result of the counter walk's visitor when the change was cut to nothing: the walk ends.
constexpr int32_t kParentWalkEnd = 2;
// Result of the counter walk's visitor when a location above could not be written: the walk fails
// (kept apart from the walk's own results, of which 0 is a missing owner).
constexpr int32_t kParentWriteFailed = -10;

int32_t Sign(int32_t v) {
  return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

// Ids, kinds and flags of the records of one chain of a memory image, in file order (read before
// anything is rewritten, so that no rewrite can move the walk).
struct structChainRecord {
  int32_t recordId;
  int32_t dataKind;
  uint16_t flags;
  int32_t offset;
};

class CChainCollect : public CRecord::CScan {
 public:
  std::vector<structChainRecord> records;
  int32_t Visit() override {
    records.push_back({location.recordId, location.dataKind, location.flags, offset});
    return 1;
  }
};

// The records of chainId in the database's memory image; the walk's result (negative: damaged).
int32_t ChainCollect(CRVXDbMea& database, int32_t chainId, CChainCollect& collect) {
  // The walk only reads.
  CBuffer* image = database.databaseFile.MemoryImageEdit();
  if (!image) return -1;
  return collect.ScanChain(chainId, 0, image, &collect);
}

// 1 when the database file and its index are held in memory (the chain recounts walk the image).
int32_t InMemory(CRVXDbMea* database) {
  if (!database || !database->file) return 0;
  if (!database->databaseFile.MemoryImageRead()) return 0;
  // (the whole index: the table of record ids an open of a large file leaves does not do)
  return database->IndexEnsure() > 0 && static_cast<CFileIndex*>(database)->MemoryImageRead() ? 1 : 0;
}

}  // namespace

// --- Shared pieces ---

void RelationsContribution(const int32_t* stored, int32_t* out) {
  const int32_t alarm = Sign(stored[kRelationAlarm]);
  const int32_t warning = stored[kRelationAlarm] > 0 ? 0 : Sign(stored[kRelationWarning]);
  out[kRelationAlarm] = alarm;
  out[kRelationWarning] = warning;
  out[kRelationMeasurements] = stored[kRelationMeasurements];
}

void RelationsAddClamped(int32_t* counters, const int32_t* delta, int32_t* passed) {
  for (int32_t k = 0; k < kRelationCount; ++k) {
    int64_t v = static_cast<int64_t>(counters[k]) + delta[k];
    if (v < 0) v = 0;
    if (v > INT32_MAX) v = INT32_MAX;
    if (passed) passed[k] = static_cast<int32_t>(v - counters[k]);
    counters[k] = static_cast<int32_t>(v);
  }
}

int32_t RelationsZero(const int32_t* counters) {
  return counters[0] == 0 && counters[1] == 0 && counters[2] == 0 ? 1 : 0;
}

int32_t MeasurementAlertsGet(CRVXMea* kind, const uint8_t* block, int32_t code) {
  if (!kind || !block) return 0;
  int32_t hits = 0;
  for (int32_t j = 0;; ++j) {
    const int32_t row = kind->ParamIndexByFlags(j, kParamAlert);
    if (row < 0) break;
    hits |= AlertValueCheck(block, code, j, kind->ParamValueGet(row, 0));
  }
  return hits;
}

int32_t SpectrumAlertsGet(CRVXMea* kind, CRVXTreeRecords::LocationStruct* owner,
                          CRVXTreeRecords::PointStruct* type) {
  CRVXMeaFourierTransform* spectrum = dynamic_cast<CRVXMeaFourierTransform*>(kind);
  if (!spectrum || !owner || !type) return -1;
  if (!spectrum->MaskLinesLoad(owner) || !spectrum->AlarmLinesLoad(type)) return -1;
  const uint8_t* block = type->FFTBlockGet();
  double tolerance = 0.0;
  if (block) {
    tolerance = DataValueRead(block + kFFTBlockToleranceOffset, kFFTBlockSize - kFFTBlockToleranceOffset,
                              eValueTypeFloat64);
  }
  uint32_t alarms = 0, warnings = 0;
  spectrum->AlarmLinesCheck(&tolerance, &alarms, &warnings, 0);
  if (spectrum->channelCount > 1) {
    uint32_t a = 0, w = 0;
    spectrum->AlarmLinesCheck(&tolerance, &a, &w, 1);
    alarms += a;
    warnings += w;
  }
  int32_t hits = 0;
  if (alarms > 0) hits |= kAlertHitAlarm;
  if (warnings > 0) hits |= kAlertHitWarning;
  return hits;
}

// --- One measurement type ---

int32_t* CMeasurements::MeaTypeRelationsCompute(LocationStruct* owner, CRecordLocation* typeLoc,
                                                int32_t* delta, CRVXMeaManager* cache, PointStruct* work,
                                                CRecordLocation* locWork, MeasurementStruct* meaWork,
                                                CRVXDbMea* database, int32_t typeId) {
  if (!owner || !typeLoc || !delta || !cache || !work || !locWork || !meaWork || !database) return nullptr;
  const int32_t id = typeId < 0 ? typeLoc->recordId : typeId;
  if (database->RecordReadFound(id, eSelectRecordId) < 1) return nullptr;
  *typeLoc = database->location;
  if (typeLoc->dataKind != eDataPoint || typeLoc->recordId != id) return nullptr;
  if (database->PointRead(*work) < 1) return nullptr;

  const int32_t code = work->typeCode;
  const bool evaluated = code < kMeaTypeCount;
  // The limits are read from a copy: growing the type's own block would lengthen its record when the
  // counters are written back, so that a transfer taken back would not leave the file as it was.
  uint8_t limits[kAlertLimitsCapacity] = {};
  if (work->alertLimits.data && work->alertLimits.used > 0) {
    memcpy(limits, work->alertLimits.data,
           static_cast<size_t>(work->alertLimits.used < kAlertLimitsCapacity ? work->alertLimits.used
                                                                             : kAlertLimitsCapacity));
  }
  const uint8_t* block = limits;
  const bool spectrumType = code == kMeaTypeFFT && work->fftBlock.used >= kFFTBlockSize;

  CRecord record;
  record.owner = database;
  CRecord::structChainScan scan;
  scan.Clear();
  if (database->ChainScanBegin(typeLoc->ownChainId, &scan, &record) < 1) {
    RecordReadBufferRelease(&scan);
    return nullptr;
  }
  int32_t old[kRelationCount];
  memcpy(old, work->relations, sizeof old);
  int32_t counts[kRelationCount] = {0, 0, 0};
  // The entry index of the series: live measurements only, in chain order (the display-flag bytes are
  // addressed by it).
  int32_t entry = -1;
  bool failed = false;
  while (database->ChainScanNextRecord(&scan)) {
    *locWork = record.location;
    if (locWork->flags & kRecordFlagRemoved) continue;
    ++entry;
    if (CRVXTreeRecords::MeasurementRecordRead(record, *meaWork, nullptr) < 1) {
      failed = true;
      break;
    }
    ++counts[kRelationMeasurements];
    if (!evaluated) continue;
    CRVXMea* kind = cache->MeaGet(meaWork, code);
    if (!kind) {
      failed = true;
      break;
    }
    CDate date;
    MeaDateTimeGet(kind, &date, nullptr);
    if (!DefinedDateReached(work->definedDate, date)) continue;
    int32_t hits = 0;
    if (spectrumType && dynamic_cast<CRVXMeaFourierTransform*>(kind)) {
      hits = SpectrumAlertsGet(kind, owner, work);
      if (hits < 0) {
        failed = true;
        break;
      }
    } else {
      if (!DisplayFlagTest(work->displayFlags, entry, kDisplayEvaluated)) continue;
      hits = MeasurementAlertsGet(kind, block, code);
    }
    if (hits & kAlertHitAlarm) {
      ++counts[kRelationAlarm];
    } else if (hits & kAlertHitWarning) {
      ++counts[kRelationWarning];
    }
  }
  // A chain that breaks off part-way is a failure, not a shorter count.
  if (scan.matched < 0) failed = true;
  RecordReadBufferRelease(&scan);
  memcpy(work->relations, counts, sizeof counts);
  if (failed) return nullptr;

  if (database->PointUpdate(id, *work) < 1) return nullptr;
  int32_t oldShare[kRelationCount], newShare[kRelationCount];
  RelationsContribution(old, oldShare);
  RelationsContribution(counts, newShare);
  memcpy(work->relations, newShare, sizeof newShare);
  for (int32_t k = 0; k < kRelationCount; ++k) delta[k] = newShare[k] - oldShare[k];
  return delta;
}

int32_t CMeasurements::RelationsUpdate(int32_t typeId, int32_t updateLocation) {
  CRVXDbMea* db = DatabaseGet();
  if (!db) return 0;
  int32_t delta[kRelationCount] = {0, 0, 0};
  const bool shownType = typeId < 0 || typeId == typeLocation.recordId;
  if (shownType && pointLocation.ownChainId == typeLocation.chainId &&
      pointLocation.dataKind == eDataLocation) {
    // The series' own type, with the point as the series holds it (its mask lines as the view has them).
    if (!kindCache) return 0;
    if (!MeaTypeRelationsCompute(&point, &typeLocation, delta, kindCache.get(), &type, &meaLocation, &mea, db,
                                 typeId)) {
      return 0;
    }
    if (updateLocation) RelationsAddClamped(point.relations, delta, nullptr);
    return ParentCountersAdd(db, &typeLocation, delta);
  }

  // Another type (or the series' own type when the series holds no point of it): its own point's mask
  // lines apply, and the series' type, measurement and kind objects stay as they are.
  if (shownType) typeId = typeLocation.recordId;
  if (db->RecordReadFound(typeId, eSelectRecordId) < 1 || db->location.dataKind != eDataPoint) return 0;
  const int32_t chainId = db->location.chainId;
  std::unique_ptr<LocationStruct> own(new (std::nothrow) LocationStruct());
  std::unique_ptr<PointStruct> work(new (std::nothrow) PointStruct());
  std::unique_ptr<MeasurementStruct> meaWork(new (std::nothrow) MeasurementStruct());
  std::unique_ptr<CRVXMeaManager> cache(new (std::nothrow) CRVXMeaManager());
  if (!own || !work || !meaWork || !cache) return 0;
  LocationStruct* owner = own.get();
  bool ownerIsPoint = false;
  if (db->RecordReadFound(chainId, eSelectOwnChainId) > 0 && db->location.dataKind == eDataLocation) {
    if (db->location.recordId == pointLocation.recordId && pointLocation.ownChainId == chainId) {
      owner = &point;
      ownerIsPoint = true;
    } else if (db->LocationRead(*own) < 1) {
      own->Clear();  // a damaged point: no mask lines
    }
  }
  CRecordLocation typeLoc;
  CRecordLocation locWork;
  if (!MeaTypeRelationsCompute(owner, &typeLoc, delta, cache.get(), work.get(), &locWork, meaWork.get(), db,
                               typeId)) {
    return 0;
  }
  if (updateLocation && ownerIsPoint) RelationsAddClamped(point.relations, delta, nullptr);
  return ParentCountersAdd(db, &typeLoc, delta);
}

// --- The locations above ---

void CMeasurements::PointCountersFollow(CRVXDbMea* database, int32_t recordId, const int32_t* counters) {
  if (database && database == DatabaseGet() && recordId == pointLocation.recordId) {
    memcpy(point.relations, counters, sizeof point.relations);
  }
}

int32_t CMeasurements::ParentCountersAdd(CRVXDbMea* database, const CRecordLocation* start,
                                         const int32_t* delta) {
  if (!database || !start || !delta) return 0;
  if (RelationsZero(delta)) return 1;
  if (!database->file) return 0;

  class CAddVisit : public CRVXDbMea::CParentVisit {
   public:
    CMeasurements* series = nullptr;
    int32_t delta[kRelationCount] = {};
    LocationStruct l;
    int32_t Visit(CRVXDbMea& db) override {
      if (db.location.flags & kRecordFlagRemoved) return 1;  // passed over
      if (db.location.dataKind != eDataLocation) return CRVXDbMea::kPathOtherKind;
      if (db.LocationRead(l) < 1) return CRVXDbMea::kPathUnreadable;
      const int32_t recordId = db.location.recordId;
      int32_t passed[kRelationCount];
      RelationsAddClamped(l.relations, delta, passed);
      if (db.LocationUpdate(recordId, l) < 1) return kParentWriteFailed;
      series->PointCountersFollow(&db, recordId, l.relations);
      memcpy(delta, passed, sizeof delta);
      return RelationsZero(delta) ? kParentWalkEnd : 1;
    }
  };
  CAddVisit visit;
  visit.series = this;
  memcpy(visit.delta, delta, sizeof visit.delta);
  // ParentsWalk is bounded: a damaged chain that leads round in a cycle ends it with kPathCycle.
  const int32_t r = database->ParentsWalk(start->chainId, visit);
  return r == CRVXDbMea::kPathDone || r == kParentWalkEnd || r == CRVXDbMea::kPathParentMissing ? 1 : 0;
}

// --- Chains ---

int32_t CMeasurements::MeaTypeChainUpdateRelations(CRVXDbMea* database, int32_t chainId,
                                                   LocationStruct* owner) {
  if (!InMemory(database) || !owner || !kindCache || chainId < 0) return 0;
  CChainCollect collect;
  if (ChainCollect(*database, chainId, collect) < 0) return 0;
  std::unique_ptr<PointStruct> work(new (std::nothrow) PointStruct());
  std::unique_ptr<MeasurementStruct> meaWork(new (std::nothrow) MeasurementStruct());
  if (!work || !meaWork) return 0;
  int32_t sum[kRelationCount] = {0, 0, 0};
  int32_t accepted = 0;
  CRecordLocation typeLoc;
  CRecordLocation locWork;
  for (const structChainRecord& r : collect.records) {
    // A removed type no longer counts above; it is passed over.
    if (r.flags & kRecordFlagRemoved) continue;
    if (r.dataKind != eDataPoint) break;
    int32_t delta[kRelationCount];
    if (!MeaTypeRelationsCompute(owner, &typeLoc, delta, kindCache.get(), work.get(), &locWork, meaWork.get(),
                                 database, r.recordId)) {
      break;
    }
    for (int32_t k = 0; k < kRelationCount; ++k) sum[k] += delta[k];
    ++accepted;
  }
  if (accepted < 1) return 0;
  // The change goes up from the scanned chain (the last type computed stands in it).
  ParentCountersAdd(database, &typeLoc, sum);
  return 1;
}

int32_t CMeasurements::RecordRemoveRelations(const CRecordLocation* loc, CRVXDbMea* database) {
  if (!loc || !database) return kRemoveRelationsOtherKind;
  if (database->location.recordId != loc->recordId &&
      database->RecordReadFound(loc->recordId, eSelectRecordId) < 1) {
    return kRemoveRelationsOtherKind;
  }
  int32_t delta[kRelationCount];
  if (database->location.dataKind == eDataLocation) {
    std::unique_ptr<LocationStruct> l(new (std::nothrow) LocationStruct());
    if (!l || database->LocationRead(*l) < 1) return kRemoveRelationsNoLocation;
    for (int32_t k = 0; k < kRelationCount; ++k) delta[k] = -l->relations[k];
  } else if (database->location.dataKind == eDataPoint) {
    std::unique_ptr<PointStruct> p(new (std::nothrow) PointStruct());
    if (!p || database->PointRead(*p) < 1) return kRemoveRelationsNoType;
    int32_t share[kRelationCount];
    RelationsContribution(p->relations, share);
    for (int32_t k = 0; k < kRelationCount; ++k) delta[k] = -share[k];
  } else {
    return kRemoveRelationsOtherKind;
  }
  const CRecordLocation start = database->location;
  return ParentCountersAdd(database, &start, delta) > 0 ? 1 : kRemoveRelationsParents;
}

int32_t CMeasurements::LocationChainUpdateRelations(CRVXDbMea* database, int32_t locationId) {
  if (!InMemory(database)) return kChainRelationsNotInMemory;
  if (database->RecordReadFound(locationId, eSelectRecordId) < 1) return kChainRelationsUnreadable;
  if (database->location.dataKind != eDataLocation) return kChainRelationsNotLocation;
  std::unique_ptr<LocationStruct> l(new (std::nothrow) LocationStruct());
  std::unique_ptr<LocationStruct> child(new (std::nothrow) LocationStruct());
  if (!l || !child || database->LocationRead(*l) < 1) return kChainRelationsUnreadable;
  const int32_t ownChain = database->location.ownChainId;
  memset(l->relations, 0, sizeof l->relations);

  CChainCollect collect;
  if (ChainCollect(*database, ownChain, collect) < 0) return kChainRelationsWalk;
  const CBuffer* image = database->databaseFile.MemoryImageRead();
  CRecord record;
  int32_t added = 0;
  for (const structChainRecord& r : collect.records) {
    // A removed child no longer counts; it is passed over.
    if (r.flags & kRecordFlagRemoved) continue;
    if (r.dataKind != eDataLocation) break;
    if (CRecord::RecordParse(image, r.offset, &record) < 1) break;
    if (CRVXTreeRecords::LocationRecordRead(record, *child, nullptr) < 1) break;
    for (int32_t k = 0; k < kRelationCount; ++k) l->relations[k] += child->relations[k];
    ++added;
  }
  if (added < 1) return 1;
  if (database->RecordReadFound(locationId, eSelectRecordId) < 1 ||
      database->location.dataKind != eDataLocation || database->location.recordId != locationId) {
    return kChainRelationsPosition;
  }
  if (database->LocationWrite(*l) < 1 || database->RecordUpdate(locationId) < 1) return kChainRelationsWrite;
  PointCountersFollow(database, locationId, l->relations);
  return 1;
}
