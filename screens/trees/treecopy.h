// The copy of a tree node into another place, shared by the paste of both tree toolbars, and the upkeep
// of the copy buffer that names the copied node.
//
// A node is copied from a list of its records taken before the first write, so that a node pasted into
// its own subtree is copied once. Only live records are copied, and every copy loses the mark of the
// last transmission (header user bit 3): the target's removal of the last transmission must not take
// the pasted records away. Without measurements every copied location and measurement type has its
// counters zeroed and its display-flag bytes emptied, as it holds no measurement. A copy that fails on
// the way is undone: the records it appended are removed again.
#pragma once

#include <cstdint>
#include <vector>

#include "domain/database/measdb.h"
#include "domain/dataroot/dataroot.h"

// Results of TreeNodeCopy.
enum enumTreeNodeCopy : int32_t {
  eNodeCopied = 1,
  eNodeCopyNoSource = -1,    // the source record is not found, or it is removed
  eNodeCopyWalk = -2,        // the source subtree could not be walked (a damaged tree, a cycle)
  eNodeCopyRead = -3,        // a source record could not be read
  eNodeCopyClean = -4,       // a copied location or measurement type could not be rebuilt
  eNodeCopyAppend = -5,      // an append to the target failed
  eNodeCopyUndoFailed = -6,  // an append failed and not every record appended before could be removed
};

// Copies record sourceId of source with every live record below it (measurements only withMeasurements)
// into chain targetChain of target (source and target may be the same database). The new record's id
// goes to *newId when given. An enumTreeNodeCopy result; on failure target holds what it held before
// (except eNodeCopyUndoFailed).
[[nodiscard]] int32_t TreeNodeCopy(CRVXDbMea& target, int32_t targetChain, CRVXDbMea& source,
                                   int32_t sourceId, int32_t withMeasurements, int32_t* newId);

// The live records of the subtree of record recordId (itself first; measurements only withMeasurements),
// each parent before its children: ids and the list position of each one's parent (-1 for the first).
// 1; eNodeCopyNoSource; eNodeCopyWalk.
struct structTreeEntry {
  int32_t id;
  int32_t parent;
};
[[nodiscard]] int32_t TreeSubtreeList(CRVXDbMea& database, int32_t recordId, int32_t withMeasurements,
                                      std::vector<structTreeEntry>& list);

// After a paste with measurements: the pasted node's counters (a location's own, a measurement type's
// contribution) added to every location above it. 1; 0 no database; -1 the record is not found; -3
// the location or -4 the measurement type could not be read; -5 it is neither; -6 adding failed.
[[nodiscard]] int32_t TreeCountersAdd(CRVXMain& root, CRVXDbMea* database, int32_t recordId);

// Empties the copy buffer (its database's copy-source slot cleared too). The buffer's item is left for
// the caller, who may still rebuild it.
void CopyBufferEmpty(CRVXMain& root);
// The copy buffer after database n left the list (or was put back from another file): a buffer that
// names database n or one after it (whose index the closing renumbers) is emptied. 1 emptied; 0 kept.
int32_t CopyBufferDatabaseGone(CRVXMain& root, uint16_t n);
// The copy buffer after records were removed: emptied when its record is not found any more or is
// flagged removed. 1 emptied; 0 kept.
int32_t CopyBufferRecordCheck(CRVXMain& root);
