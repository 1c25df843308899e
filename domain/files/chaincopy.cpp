#include "domain/files/chaincopy.h"

#include <cstring>
#include <vector>

#include "domain/database/meatypes.h"
#include "domain/kinds/measurement.h"
#include "domain/series/measseries.h"

namespace {

using LocationStruct = CRVXDbMea::LocationStruct;
using PointStruct = CRVXDbMea::PointStruct;
using MeasurementStruct = CRVXDbMea::MeasurementStruct;

// The headers of the records of a chain in chain order; false when the chain cannot be walked to its
// end (a damaged record).
bool ChainHeadersGet(CRVXDbMea& db, int32_t chainId, std::vector<CRecordLocation>& out) {
  CRecord::structChainScan scan;
  bool ok = db.ChainScanBegin(chainId, &scan, nullptr) > 0;
  if (ok) {
    while (db.ChainScanNextHeader(&scan) > 0) out.push_back(scan.header);
    ok = scan.matched >= 0;
  }
  RecordReadBufferRelease(&scan);
  return ok;
}

// Reads every live record of the kind in a source chain, in chain order, into the database's record
// buffer and hands its header to visit; removed records are counted in removed. walkFailed and
// readFailed are the codes of a chain that cannot be walked and of a record that cannot be read. The
// first visit result below 1 ends the walk and is returned; else 1.
template <typename TVisit>
int32_t SourceRecordsEach(CRVXDbMea& db, int32_t chainId, int32_t kind, int32_t& removed, int32_t walkFailed,
                          int32_t readFailed, TVisit visit) {
  std::vector<CRecordLocation> headers;
  if (!ChainHeadersGet(db, chainId, headers)) return walkFailed;
  for (const CRecordLocation& h : headers) {
    if (h.dataKind != kind) continue;
    // Deleted data is not carried over.
    if (h.flags & kRecordFlagRemoved) {
      ++removed;
      continue;
    }
    if (db.RecordReadFound(h.recordId, eSelectRecordId) < 1) return readFailed;
    const int32_t r = visit(h);
    if (r < 1) return r;
  }
  return 1;
}

bool Family613(uint16_t deviceType) {
  return deviceType == eDeviceKind613V50 || deviceType == eDeviceKindKR480;
}

// The date and time a model 613 family measurement carries in its stamp; the zero date-time when the
// stamp is not valid.
CDateTime StampGet(const MeasurementStruct& m) {
  CDateTime dt;
  MeaDateTimeDecode613(&m, &dt);
  return dt;
}

// What identifies a measurement without a stamp of its own: device type, device kind, date, time and
// the raw bytes (not the comment, which the user may have edited since).
uint64_t DigestGet(const MeasurementStruct& m) {
  uint64_t h = 1469598103934665603ull;
  auto add = [&h](uint8_t b) {
    h ^= b;
    h *= 1099511628211ull;
  };
  const uint8_t head[12] = {static_cast<uint8_t>(m.deviceType),
                            static_cast<uint8_t>(m.deviceType >> 8),
                            static_cast<uint8_t>(m.deviceKind),
                            static_cast<uint8_t>(m.deviceKind >> 8),
                            static_cast<uint8_t>(m.date.year),
                            static_cast<uint8_t>(m.date.year >> 8),
                            m.date.month,
                            m.date.day,
                            m.time.zone,
                            m.time.hour,
                            m.time.minute,
                            m.time.second};
  for (uint8_t b : head) add(b);
  for (int32_t i = 0; i < m.raw.used && m.raw.data; ++i) add(m.raw.data[i]);
  return h;
}

bool SameMeasurement(const MeasurementStruct& a, const MeasurementStruct& b) {
  if (a.deviceType != b.deviceType || a.deviceKind != b.deviceKind) return false;
  if (memcmp(&a.date, &b.date, sizeof a.date) != 0 || memcmp(&a.time, &b.time, sizeof a.time) != 0) {
    return false;
  }
  if (a.raw.used != b.raw.used) return false;
  return a.raw.used < 1 || memcmp(a.raw.data, b.raw.data, static_cast<size_t>(a.raw.used)) == 0;
}

// One live measurement of the destination chain, in chain order.
struct structChainEntry {
  int32_t recordId = -1;
  bool dated = false;  // of the model 613 family
  CDateTime stamp;     // dated: its stamp
  uint64_t digest = 0;
};

// The merge of one measurement chain: the picture of the destination chain and the writes.
class CMeaMerge {
 public:
  CMeaMerge(CRVXDbMea& source, CRVXDbMea& destination, int32_t chain, structChainCopyCount& count)
      : m_source(source), m_destination(destination), m_chain(chain), m_count(count) {}

  int32_t Run(int32_t sourceChain) {
    const int32_t pictured = Picture();
    if (pictured < 1) return pictured;
    MeasurementStruct m;
    return SourceRecordsEach(m_source, sourceChain, eDataMeasurement, m_count.removed, eMeaCopySourceWalk,
                             eMeaCopySourceRead, [&](const CRecordLocation&) {
                               if (m_source.MeasurementRead(m) < 1)
                                 return static_cast<int32_t>(eMeaCopySourceRead);
                               return Family613(m.deviceType) ? DatedPlace(m) : UndatedPlace(m);
                             });
  }

 private:
  CRVXDbMea& m_source;
  CRVXDbMea& m_destination;
  int32_t m_chain;
  structChainCopyCount& m_count;
  std::vector<structChainEntry> m_entries;
  int32_t m_newest = -1;  // entry of the newest dated measurement (the last one); -1 none

  // Reads the live measurements of the destination chain.
  int32_t Picture() {
    CRecord work;
    CRecord::structChainScan scan;
    int32_t result = eMeaCopyDone;
    if (m_destination.ChainScanBegin(m_chain, &scan, &work) < 1) {
      result = eMeaCopyDestinationWalk;
    } else {
      MeasurementStruct m;
      while (result > 0 && m_destination.ChainScanNextRecord(&scan) > 0) {
        if (work.location.dataKind != eDataMeasurement || (work.location.flags & kRecordFlagRemoved)) {
          continue;
        }
        if (CRVXTreeRecords::MeasurementRecordRead(work, m, nullptr) < 1) {
          result = eMeaCopyDestinationRead;
          break;
        }
        EntryAdd(static_cast<int32_t>(m_entries.size()), work.location.recordId, m);
      }
      // A damaged record ended the scan early.
      if (result > 0 && scan.matched < 0) result = eMeaCopyDestinationWalk;
    }
    RecordReadBufferRelease(&scan);
    return result;
  }

  void EntryAdd(int32_t at, int32_t recordId, const MeasurementStruct& m) {
    structChainEntry e;
    e.recordId = recordId;
    e.dated = Family613(m.deviceType);
    if (e.dated) {
      e.stamp = StampGet(m);
    } else {
      e.digest = DigestGet(m);
    }
    m_entries.insert(m_entries.begin() + at, e);
    if (m_newest >= at) ++m_newest;
    // The newest is the last dated measurement of the chain.
    if (e.dated && at >= m_newest) m_newest = at;
  }

  int32_t DatedPlace(const MeasurementStruct& m) {
    const CDateTime stamp = StampGet(m);
    if (m_newest < 0 || m_entries[m_newest].stamp.IsLess(stamp)) return Append(m);
    if (m_entries[m_newest].stamp.IsEqual(stamp)) {
      ++m_count.duplicates;
      return eMeaCopyDone;
    }
    for (size_t i = 0; i < m_entries.size(); ++i) {
      const structChainEntry& e = m_entries[i];
      if (!e.dated) continue;
      if (e.stamp.IsEqual(stamp)) {
        ++m_count.duplicates;
        return eMeaCopyDone;
      }
      if (stamp.IsLess(e.stamp)) return Insert(static_cast<int32_t>(i), m);
    }
    return Append(m);
  }

  int32_t UndatedPlace(const MeasurementStruct& m) {
    const uint64_t digest = DigestGet(m);
    MeasurementStruct stored;
    for (const structChainEntry& e : m_entries) {
      if (e.dated || e.digest != digest) continue;
      if (m_destination.RecordReadFound(e.recordId, eSelectRecordId) < 1 ||
          m_destination.MeasurementRead(stored) < 1) {
        return eMeaCopyDestinationRead;
      }
      if (SameMeasurement(stored, m)) {
        ++m_count.duplicates;
        return eMeaCopyDone;
      }
    }
    return Append(m);
  }

  // The source record just read becomes the destination's record buffer, marked as transmitted. False
  // without memory for its bytes (nothing may then be written from the buffer).
  bool RecordTake() {
    if (m_destination.RecordAssign(&m_source) < 0) return false;
    CRecordLocation& l = m_destination.location;
    l.flags = static_cast<uint16_t>(l.flags & ~kRecordFlagRemoved);
    l.appBits =
        static_cast<uint16_t>((l.appBits & ~(kUserBitsLevel | kUserBitNoLevel)) | kUserBitTransmission);
    l.dataKind = eDataMeasurement;
    l.reserved = 0;
    return true;
  }

  int32_t Append(const MeasurementStruct& m) {
    if (!RecordTake() || m_destination.MeasurementAppend(m_chain) < 1) return eMeaCopyAppend;
    EntryAdd(static_cast<int32_t>(m_entries.size()), m_destination.location.recordId, m);
    ++m_count.appended;
    return eMeaCopyDone;
  }

  // Inserts the measurement before entry at, with fresh ids.
  int32_t Insert(int32_t at, const MeasurementStruct& m) {
    CRVXDbMea& d = m_destination;
    if ((d.nextFreeChainId < 0 || d.nextFreeRecordId < 0) && d.FreeIdsRecount() < 0) return eMeaCopyIds;
    if (d.nextFreeChainId < 0 || d.nextFreeRecordId < 0 || d.nextFreeChainId == INT32_MAX ||
        d.nextFreeRecordId == INT32_MAX) {
      return eMeaCopyIds;
    }
    if (!RecordTake()) return eMeaCopyInsert;
    d.location.chainId = m_chain;
    d.location.ownChainId = d.nextFreeChainId;
    d.location.recordId = d.nextFreeRecordId;
    if (d.RecordInsert(m_entries[at].recordId) < 1) return eMeaCopyInsert;
    // An insertion does not move the engine's free ids on: they are moved past the ids just used.
    d.nextFreeChainId = d.location.ownChainId + 1;
    d.nextFreeRecordId = d.location.recordId + 1;
    const int32_t listed = d.TransmissionChainAdd(m_chain);
    EntryAdd(at, d.location.recordId, m);
    ++m_count.inserted;
    if (!DisplayFlagsOpen(at)) return eMeaCopyDisplayFlags;
    return listed > 0 ? eMeaCopyDone : eMeaCopyUnlisted;
  }

  // The display-flag bytes of the type are indexed by live measurement: the bytes from at on move up
  // with their measurements, so that each keeps its own tick, and the inserted one is shown and
  // evaluated. A type whose bytes end before at holds none to move. False when the type cannot be
  // rewritten.
  bool DisplayFlagsOpen(int32_t at) {
    PointStruct type;
    int32_t typeId = -1;
    if (!ChainTypeGet(m_destination, m_chain, type, &typeId)) return true;  // no live type: nothing to move
    CBuffer& flags = type.displayFlags;
    if (at >= flags.used) return true;
    const uint8_t fresh = kDisplayChecked | kDisplayEvaluated;
    if (flags.BytesInsert(at, 1, &fresh, 1) < 1) return false;
    return m_destination.PointUpdate(typeId, type) > 0;
  }
};

int32_t StructWrite(CRVXDbMea& d, const LocationStruct& l) {
  return d.LocationWrite(l);
}
int32_t StructWrite(CRVXDbMea& d, const PointStruct& p) {
  return d.PointWrite(p);
}
int32_t StructAppend(CRVXDbMea& d, const LocationStruct&, int32_t chain) {
  return d.LocationAppend(chain);
}
int32_t StructAppend(CRVXDbMea& d, const PointStruct&, int32_t chain) {
  return d.PointAppend(chain);
}

// Writes a copy of the structure (a location or a measurement type) with zeroed counters as a new
// record of the chain, marked as the last transmission. Its own chain id, or the failed step's code.
template <typename TStruct>
int32_t CreatedAppend(CRVXDbMea& destination, TStruct& copy, int32_t chain, int32_t writeFailed,
                      int32_t appendFailed) {
  for (int32_t& r : copy.relations) r = 0;
  destination.location.Clear();
  if (StructWrite(destination, copy) < 1) return writeFailed;
  destination.location.appBits |= kUserBitTransmission;
  if (StructAppend(destination, copy, chain) < 1) return appendFailed;
  return destination.location.ownChainId;
}

// One measurement type of the source (the source's current record) into a point chain.
int32_t TypeCopy(CRVXDbMea& destination, CRVXDbMea& source, int32_t destinationChain,
                 const CRecordLocation& h, int32_t create, PointStruct& p, structChainCopyCount& count) {
  if (source.PointRead(p) < 1) return eChainCopyTypeRead;
  CRecordLocation found;
  int32_t typeChain = -1;
  if (PointFindSame(destination, p, destinationChain, &found) > 0) {
    typeChain = found.ownChainId;
  } else if (!create) {
    ++count.skipped;
    return eChainCopyDone;
  } else {
    typeChain = CreatedAppend(destination, p, destinationChain, eChainCopyTypeWrite, eChainCopyTypeAppend);
    if (typeChain < 0) return typeChain;
    ++count.types;
  }
  const int32_t r = RecordMeaDataChainCopy(source, destination, typeChain, h.ownChainId, &count);
  if (r < 1) {
    count.failure = r;
    count.failureLevel = 3;
    return eChainCopyBelowFailed;
  }
  return eChainCopyDone;
}

int32_t LocationLevelCopy(CRVXDbMea& destination, CRVXDbMea& source, int32_t destinationChain,
                          int32_t sourceChain, int32_t create, int32_t level, structChainCopyCount& count);

// One location of the source (the source's current record) into a chain, with what lies below it.
int32_t LocationCopy(CRVXDbMea& destination, CRVXDbMea& source, int32_t destinationChain,
                     const CRecordLocation& h, int32_t create, int32_t level, LocationStruct& l,
                     structChainCopyCount& count) {
  if (source.LocationRead(l) < 1) return eChainCopySourceRead;
  const int32_t found =
      destination.LocationFind(l, destinationChain, CRVXDbMea::eFieldName, kRecordFlagRemoved, 1, 1);
  // The destination's chains lead round in a cycle.
  if (found < 0) return eChainCopyFindDamaged;
  int32_t own = -1;
  if (found > 0) {
    own = destination.location.ownChainId;
  } else if (!create) {
    ++count.skipped;
    return eChainCopyDone;
  } else {
    own = CreatedAppend(destination, l, destinationChain, eChainCopyLocationWrite, eChainCopyLocationAppend);
    if (own < 0) return own;
    ++count.locations;
  }
  int32_t r = eChainCopyDone;
  if (level == 0) {
    r = LocationLevelCopy(destination, source, own, h.ownChainId, create, 1, count);
  } else {
    PointStruct p;
    r = SourceRecordsEach(source, h.ownChainId, eDataPoint, count.removed, eChainCopySourceWalk,
                          eChainCopyTypeRead, [&](const CRecordLocation& type) {
                            return TypeCopy(destination, source, own, type, create, p, count);
                          });
  }
  if (r < 1) {
    // The innermost failure is kept.
    if (count.failure == 0) {
      count.failure = r;
      count.failureLevel = level + 1;
    }
    return eChainCopyBelowFailed;
  }
  return eChainCopyDone;
}

// The locations of a source chain (level 0 the machines, 1 their points) into a destination chain.
int32_t LocationLevelCopy(CRVXDbMea& destination, CRVXDbMea& source, int32_t destinationChain,
                          int32_t sourceChain, int32_t create, int32_t level, structChainCopyCount& count) {
  LocationStruct l;
  return SourceRecordsEach(source, sourceChain, eDataLocation, count.removed, eChainCopySourceWalk,
                           eChainCopySourceRead, [&](const CRecordLocation& h) {
                             return LocationCopy(destination, source, destinationChain, h, create, level, l,
                                                 count);
                           });
}

}  // namespace

int32_t RecordMeaDataChainCopy(CRVXDbMea& source, CRVXDbMea& destination, int32_t destinationChain,
                               int32_t sourceChain, structChainCopyCount* count) {
  structChainCopyCount local;
  structChainCopyCount& c = count ? *count : local;
  if (&source == &destination || !source.file || !destination.file || destinationChain < 0 ||
      sourceChain < 0) {
    return eMeaCopyBadArguments;
  }
  CMeaMerge merge(source, destination, destinationChain, c);
  return merge.Run(sourceChain);
}

int32_t LocationChainCopy(CRVXDbMea& destination, CRVXDbMea& source, int32_t destinationChain,
                          int32_t sourceChain, int32_t create, structChainCopyCount* count) {
  structChainCopyCount local;
  structChainCopyCount& c = count ? *count : local;
  if (&source == &destination || !source.file || !destination.file || destinationChain < 0 ||
      sourceChain < 0) {
    return eChainCopyBadArguments;
  }
  return LocationLevelCopy(destination, source, destinationChain, sourceChain, create, 0, c);
}
