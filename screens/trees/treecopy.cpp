/*
 * Copies a tree node with its subtree into another chain and keeps counters and copy buffer in
 * step with the records. SubtreeList first lists the live records, parents before children;
 * TreeNodeCopy then reads, prepares and appends them one by one, and removes its appended records
 * again on failure. Reads and appends both leave their record in the database's location, which is
 * why values are taken from it at once or copied.
 */
#include "screens/trees/treecopy.h"

#include <set>
#include <vector>

#include "domain/database/treerecords.h"
#include "domain/series/counters.h"
#include "domain/series/measseries.h"

namespace {

int32_t SubtreeList(CRVXDbMea& source, const CRecordLocation& top, int32_t withMeasurements,
                    std::vector<structTreeEntry>& list) {
  // The list is also the queue of the walk, and ownChains runs parallel to it. A machine M with
  // points A and B and a type T below A gives M(-1), A(0), B(0), T(1).
  list.push_back({top.recordId, -1});
  std::vector<int32_t> ownChains{top.ownChainId};
  std::set<int32_t> seen{top.ownChainId};
  for (size_t i = 0; i < list.size(); ++i) {
    CRecord work;
    CRecord::structChainScan scan;
    if (source.ChainScanBegin(ownChains[i], &scan, &work) < 1) {
      // The scan's buffer is released on every way out, also when the scan did not begin.
      RecordReadBufferRelease(&scan);
      return eNodeCopyWalk;
    }
    while (source.ChainScanNextRecord(&scan) > 0) {
      const CRecordLocation& h = work.location;
      if (h.flags & kRecordFlagRemoved) continue;
      if (!withMeasurements && h.dataKind == eDataMeasurement) continue;
      // Each listed record must have an own chain not met before, the top's included; otherwise a
      // cycle would keep the list growing without end.
      if (!seen.insert(h.ownChainId).second) {
        RecordReadBufferRelease(&scan);
        return eNodeCopyWalk;  // an own chain reached twice: the tree leads round
      }
      list.push_back({h.recordId, static_cast<int32_t>(i)});
      ownChains.push_back(h.ownChainId);
    }
    // The scan loop ends both at the chain's end and on an error; a negative matched tells them
    // apart and is read before the release.
    const int32_t failed = scan.matched < 0;
    RecordReadBufferRelease(&scan);
    if (failed) return eNodeCopyWalk;
  }
  return 1;
}

// The copy of the record held by source, ready to append: live, without the transmission mark and,
// without measurements, a location or type without counters and display flags. 1; eNodeCopyClean.
int32_t CopyPrepare(CRecord& copy, CRVXDbMea& source, int32_t withMeasurements) {
  if (copy.RecordAssign(&source) < 0) return eNodeCopyClean;
  const uint16_t bits = static_cast<uint16_t>(source.location.appBits & ~kUserBitTransmission);
  if (!withMeasurements && source.location.dataKind == eDataLocation) {
    CRVXDbMea::LocationStruct l;
    if (CRVXTreeRecords::LocationRecordRead(copy, l, nullptr) != kTreeReadDone) return eNodeCopyClean;
    for (int32_t& c : l.relations) c = 0;
    if (CRVXTreeRecords::LocationRecordWrite(l, copy) < 1) return eNodeCopyClean;
  } else if (!withMeasurements && source.location.dataKind == eDataPoint) {
    CRVXDbMea::PointStruct p;
    if (CRVXTreeRecords::PointRecordRead(copy, p, nullptr) < kTreeReadDone) return eNodeCopyClean;
    for (int32_t& c : p.relations) c = 0;
    p.displayFlags.used = 0;
    if (CRVXTreeRecords::PointRecordWrite(p, copy) < 1) return eNodeCopyClean;
  }
  // Set after any rebuilding of the record, so the source's user bits, less the transmission mark,
  // hold whatever the writers put there.
  copy.location.appBits = bits;
  copy.location.flags = static_cast<uint16_t>(copy.location.flags & ~kRecordFlagRemoved);
  return 1;
}

}  // namespace

int32_t TreeNodeCopy(CRVXDbMea& target, int32_t targetChain, CRVXDbMea& source, int32_t sourceId,
                     int32_t withMeasurements, int32_t* newId) {
  if (source.RecordReadFound(sourceId, eSelectRecordId) < 1 || (source.location.flags & kRecordFlagRemoved)) {
    return eNodeCopyNoSource;
  }
  std::vector<structTreeEntry> list;
  // SubtreeList uses the top's location only before its first scan, so the live location can be
  // passed without a copy.
  int32_t r = SubtreeList(source, source.location, withMeasurements, list);
  if (r < 1) return r;
  std::vector<int32_t> newIds;
  std::vector<int32_t> newChains;
  newIds.reserve(list.size());
  newChains.reserve(list.size());
  for (const structTreeEntry& entry : list) {
    // Each record is read afresh by id, because with source and target being the same database the
    // last append has replaced the location.
    if (source.RecordReadFound(entry.id, eSelectRecordId) < 1) {
      r = eNodeCopyRead;
      break;
    }
    CRecord copy;
    r = CopyPrepare(copy, source, withMeasurements);
    if (r < 1) break;
    // Parents come first in the list, so the parent's new chain is already known: T with parent 1
    // goes into newChains[1], the chain of the copied A.
    const int32_t chain = entry.parent < 0 ? targetChain : newChains[static_cast<size_t>(entry.parent)];
    if (target.ChainAppend(chain, &copy) != 1) {
      r = eNodeCopyAppend;
      break;
    }
    newIds.push_back(target.location.recordId);
    newChains.push_back(target.location.ownChainId);
  }
  if (r < 1) {
    // Undone from the last record appended back to the first.
    for (auto it = newIds.rbegin(); it != newIds.rend(); ++it) {
      // A failed removal does not stop the undoing, but its code replaces the first failure's.
      if (target.RecordRemove(*it) < 1) r = eNodeCopyUndoFailed;
    }
    return r;
  }
  // The list starts with the node itself, so the first new id is that of the copied top.
  if (newId) *newId = newIds.front();
  return eNodeCopied;
}

int32_t TreeSubtreeList(CRVXDbMea& database, int32_t recordId, int32_t withMeasurements,
                        std::vector<structTreeEntry>& list) {
  list.clear();
  if (database.RecordReadFound(recordId, eSelectRecordId) < 1 ||
      (database.location.flags & kRecordFlagRemoved)) {
    return eNodeCopyNoSource;
  }
  const CRecordLocation top = database.location;
  return SubtreeList(database, top, withMeasurements, list);
}

int32_t TreeCountersAdd(CRVXMain& root, CRVXDbMea* database, int32_t recordId) {
  if (!database) return 0;
  if (database->RecordReadFound(recordId, eSelectRecordId) < 1) return -1;
  int32_t delta[kRelationCount] = {};
  if (database->location.dataKind == eDataLocation) {
    CRVXDbMea::LocationStruct l;
    if (database->LocationRead(l) < 1) return -3;
    for (int32_t k = 0; k < kRelationCount; ++k) delta[k] = l.relations[k];
  } else if (database->location.dataKind == eDataPoint) {
    CRVXDbMea::PointStruct p;
    if (database->PointRead(p) < 1) return -4;
    // A measurement type's counters are not added as they stand; its contribution is worked out in
    // the form the locations count in.
    RelationsContribution(p.relations, delta);
  } else {
    return -5;
  }
  // A copy, so that later reads through the database cannot change the starting point.
  const CRecordLocation start = database->location;
  CMeasurements series(&root);
  return series.ParentCountersAdd(database, &start, delta) > 0 ? 1 : -6;
}

void CopyBufferEmpty(CRVXMain& root) {
  CRVXMain::structCopyBuffer& buffer = root.copyBuffer;
  if (buffer.filled) {
    // The slot is found through the buffer's key, so it must be cleared before the key is.
    if (CRVXDbMea* db = root.DatabaseGet(buffer.key.database)) db->copyLocation.recordId = -1;
  }
  buffer.filled = 0;
  buffer.key = {};
}

int32_t CopyBufferDatabaseGone(CRVXMain& root, uint16_t n) {
  // With a buffer naming database 3, the loss of 2 or 3 empties it and the loss of 4 keeps it.
  if (!root.copyBuffer.filled || root.copyBuffer.key.database < n) return 0;
  CopyBufferEmpty(root);
  return 1;
}

int32_t CopyBufferRecordCheck(CRVXMain& root) {
  CRVXMain::structCopyBuffer& buffer = root.copyBuffer;
  if (!buffer.filled) return 0;
  CRVXDbMea* db = root.DatabaseGet(buffer.key.database);
  // A database that is missing or has no open file counts like a lost record. The check reads into
  // db->location, so a caller must not expect its earlier record there.
  if (db && db->file && db->RecordReadFound(buffer.key.recordId, eSelectRecordId) > 0 &&
      !(db->location.flags & kRecordFlagRemoved)) {
    return 0;
  }
  CopyBufferEmpty(root);
  return 1;
}
