// Record chains and scans: the sequential find, chain scans, the tree walk, the visitor walks over a
// file, a memory image or a buffer, the chain operations, the free-id recount and the memory-image
// operations.
#include <cstring>

#include "foundation/base/file.h"
#include "foundation/db/record.h"
#include "foundation/db/recordio.h"

// --- Walk guard ---

bool CRecord::CWalkGuard::Enter(int32_t chainId) {
  if (m_depth >= kChainDepthMax) return false;
  for (int32_t i = 0; i < m_depth; ++i) {
    // A chain met again on the path: the tree has a cycle.
    if (m_path[i] == chainId) return false;
  }
  m_path[m_depth++] = chainId;
  return true;
}

int32_t CRecord::WalkBudget() {
  CFileIO* file = FileGet();
  const int32_t length = file ? file->FileLength() : 0;
  // Twice what the file can hold: room for records a visitor adds while the walk goes on.
  return length > 0 ? 2 * (length / kRecordOverhead) + 16 : 16;
}

void CRecord::structChainScan::Clear() {
  chainId = 0;
  skipped = 0;
  matched = 0;
  position = 0;
  length = 0;
  end = 0;
  target = nullptr;
  header.Clear();
  search.BytesClear();
}

// --- The sequential find ---

int32_t CRecord::RecordFind(int32_t value, int32_t selector, structRecordFound* found) {
  CFileIO* file = FileGet();
  if (value < 0 || selector < eSelectOrdinal || selector > eSelectDataKind || !file) return 0;
  CPositionHold keep(file);
  const int32_t end = file->FileLength();
  int32_t position = firstPosition;
  if (position < 0 || position >= end) return -2;
  int32_t ordinal = 0;
  CRecordLocation header;
  while (position < end) {
    const int32_t length = RecordHeaderPeek(file, position, end, &header);
    // A damaged record (also one of length 0) ends the find: no loop on it.
    if (length < 0) {
      keep.Restore();
      return -1;
    }
    const int32_t v = selector == eSelectOrdinal ? ordinal : header.SelectorValue(selector);
    if (v == value) {
      if (found) {
        found->header = header;
        found->position = position;
        found->ordinal = ordinal;
        found->entry = 0;
        found->length = length;
      }
      // A position that could not be set back fails the find.
      return keep.Restore() ? position : -1;
    }
    position += length;
    ++ordinal;
  }
  return keep.Restore() ? -2 : -1;
}

// --- Chain scans ---

int32_t CRecord::ChainScanBegin(int32_t chainId, structChainScan* scan, CRecord* target) {
  CFileIO* file = FileGet();
  if (!file || !scan) return 0;
  scan->Clear();
  scan->chainId = chainId;
  scan->end = file->FileLength();
  if (scan->end < 0) scan->end = 0;
  scan->target = target;
  if (target) target->owner = owner;
  return 1;
}

int32_t CRecord::ChainScanStep(structChainScan* scan, bool whole) {
  CFileIO* file = FileGet();
  if (!scan) return 0;
  if (!file) {
    scan->matched = -1;
    return 0;
  }
  int32_t position = scan->position + scan->length;
  const int32_t fileLength = file->FileLength();
  while (position < scan->end) {
    int32_t length;
    if (whole) {
      CRecord* target = scan->target ? scan->target : this;
      length = target->RecordRead(file, position);
      if (length > 0) scan->header = target->location;
    } else {
      length = RecordHeaderPeek(file, position, fileLength, &scan->header);
    }
    if (length <= 0) {
      // A damaged or unreadable record ends the scan with the error mark.
      scan->position = position;
      scan->length = 0;
      scan->matched = -1;
      return 0;
    }
    scan->position = position;
    scan->length = length;
    if (scan->chainId < 0 || scan->header.chainId == scan->chainId) {
      ++scan->matched;
      return 1;
    }
    ++scan->skipped;
    position += length;
  }
  scan->position = position;
  scan->length = 0;
  return 0;
}

int32_t CRecord::ChainScanNextHeader(structChainScan* scan) {
  if (scan && scan->matched < 0) return 0;
  return ChainScanStep(scan, false);
}

int32_t CRecord::ChainScanNextRecord(structChainScan* scan) {
  if (scan && scan->matched < 0) return 0;
  return ChainScanStep(scan, true);
}

int32_t CRecord::ChainCount(int32_t chainId) {
  structChainScan scan;
  if (ChainScanBegin(chainId, &scan, nullptr) < 1) return -1;
  while (ChainScanNextHeader(&scan) > 0) {
  }
  return scan.matched;
}

// --- Tree walk ---

int32_t CRecord::ChainTreeScan(int32_t chainId, structTreeScan* scan) {
  if (!scan) return kScanNullParameters;
  if (scan->guard) return ChainTreeScanLevel(chainId, scan);
  CWalkGuard guard(WalkBudget());
  scan->guard = &guard;
  const int32_t r = ChainTreeScanLevel(chainId, scan);
  scan->guard = nullptr;
  return r;
}

int32_t CRecord::ChainTreeScanLevel(int32_t chainId, structTreeScan* scan) {
  CWalkGuard* guard = scan->guard;
  // A chain already on the path (a cycle) or a tree deeper than the limit.
  if (!guard->Enter(chainId)) return kScanDamaged;
  structChainScan chain;
  if (ChainScanBegin(chainId, &chain, nullptr) < 1) {
    guard->Leave();
    return kScanBeginFailed;
  }
  if ((scan->flags & eTreeChainBegin) && ChainBeginNotify(scan) < 1) {
    guard->Leave();
    return kScanRefusedBegin;
  }
  int32_t result = 0;
  for (;;) {
    const int32_t got =
        (scan->flags & eTreeReadWhole) ? ChainScanNextRecord(&chain) : ChainScanNextHeader(&chain);
    if (got < 1) break;
    const int32_t v = ChainTreeScanVisit(scan, &chain);
    if (v < 0) {
      result = v;
      break;
    }
    if (v == 0) break;
  }
  // A damaged record met by the chain scan.
  if (result == 0 && chain.matched < 0) result = kScanDamaged;
  if (result == 0 && (scan->flags & eTreeChainEnd) && ChainEndNotify(scan) < 1) {
    result = kScanRefusedEnd;
  }
  guard->Leave();
  return result < 0 ? result : chain.matched;
}

// 1 go on; 0 the walk ends; negative an error.
int32_t CRecord::ChainTreeScanVisit(structTreeScan* scan, structChainScan* chain) {
  const CRecordLocation header = chain->header;
  if ((scan->flags & eTreeSkipRemoved) && (header.flags & kRecordFlagRemoved)) return 1;
  auto equal = [](int32_t filter, int32_t value) { return filter >= 0 && filter == value; };
  if (const CRecordLocation* ex = scan->exclude) {
    if (equal(ex->chainId, header.chainId) || equal(ex->ownChainId, header.ownChainId) ||
        equal(ex->recordId, header.recordId) || equal(ex->dataKind, header.dataKind)) {
      return 1;
    }
  }
  CRecordLocation* const start = scan->start;
  if (start) {
    auto differs = [](int32_t filter, int32_t value) { return filter >= 0 && filter != value; };
    if (differs(start->chainId, header.chainId) || differs(start->ownChainId, header.ownChainId) ||
        differs(start->recordId, header.recordId) || differs(start->dataKind, header.dataKind)) {
      return 1;
    }
    scan->start = nullptr;
  }
  CWalkGuard* guard = scan->guard;
  scan->scan = chain;
  if (RecordVisit(scan) < 1) {
    guard->stop = true;
    scan->start = start;
    return 0;
  }
  // More visits than the file holds records: chains are shared in a damaged file.
  if (!guard->Visit()) return kScanDamaged;
  ++scan->visited;
  if (scan->flags & eTreeDescend) {
    ++scan->depth;
    const int32_t r = ChainTreeScanLevel(header.ownChainId, scan);
    --scan->depth;
    if (r < 0) return r;
    if (guard->stop) return 0;
  }
  if (start) {
    scan->start = start;
    if (!(scan->flags & eTreeStartKeep)) {
      guard->stop = true;
      return 0;
    }
  }
  return 1;
}

// --- File and memory walks ---

namespace {

void VisitorStart(CRecord::CChainScanRecord* visitor, CRecord* record, int32_t fileLength) {
  visitor->count = 0;
  visitor->passed = 0;
  visitor->fileLength = fileLength;
  visitor->record = record;
}

// Counts the record of length r just read, calls the visitor and steps behind the record: the
// visitor's result.
int32_t VisitorStep(CRecord::CChainScanRecord* visitor, int32_t r, int32_t* position) {
  ++visitor->count;
  visitor->length = r;
  const int32_t v = visitor->Visit();
  visitor->last = v;
  *position += r;
  visitor->passed = *position;
  return v;
}

}  // namespace

int32_t CRecord::FileScan(CRecord* record, CChainScanRecord* visitor) {
  CFileIO* file = FileGet();
  if (!file || !record || !visitor) return -1;
  if (IoImage(file)) return MemoryScan(record, visitor);
  if (!file->OpenIs()) return -3;
  const int32_t length = file->FileLength();
  if (length < 0) return -3;
  if (length == 0) return -4;
  if (!IoSeek(file, 0)) return -6;
  VisitorStart(visitor, record, length);
  int32_t position = 0;
  while (position < length) {
    uint8_t bytes[4];
    if (!IoSeek(file, position) || !IoRead(file, bytes, 4)) return -5;
    const uint32_t total = BytesU32Get(bytes);
    if (total == 0) return -7;
    if (static_cast<int64_t>(position) + total > length) return -9;
    const int32_t r = record->RecordRead(file, position);
    if (r < 1) return -8;
    const int32_t v = VisitorStep(visitor, r, &position);
    if (v == 1) break;
    if (v != 0) return -10;
  }
  return visitor->count;
}

int32_t CRecord::MemoryScan(CRecord* record, CChainScanRecord* visitor) {
  CFileIO* file = FileGet();
  if (!file || !record || !visitor) return -1;
  const CBuffer* image = IoImage(file);
  if (!image) return -2;
  if (image->used < 1) return -4;
  VisitorStart(visitor, record, image->used);
  int32_t position = 0;
  while (position < image->used) {
    if (image->used - position < 4) return -9;
    const uint32_t total = BytesU32Get(image->data + position);
    if (total > static_cast<uint32_t>(INT32_MAX)) return -5;
    if (total == 0) return -6;
    if (static_cast<int64_t>(position) + total > image->used) return -9;
    const int32_t r = RecordParse(image, position, record);
    if (r < 1) return -7;
    const int32_t v = VisitorStep(visitor, r, &position);
    if (v == 1) break;
    if (v != 0) return -10;
  }
  return visitor->count;
}

// --- Buffer walks ---

int32_t CRecord::CScan::BufferScan(CScan* scan, CBuffer* buffer) {
  if (!scan || !buffer) return 0;
  scan->buffer = buffer;
  scan->used = buffer->used;
  scan->offset = 0;
  scan->count = 0;
  while (scan->offset < scan->used) {
    uint8_t* header = nullptr;
    const int32_t r = RecordLengthCheck(buffer, scan->offset, &header);
    if (r <= 0) return r;
    scan->header = header;
    scan->length = r;
    scan->location.Decode(header);
    const int32_t v = scan->Visit();
    ++scan->count;
    if (v == 0) break;
    scan->offset += r;
  }
  return scan->count;
}

int32_t CRecord::CRecordScan::Visit() {
  if (selector < eSelectOrdinal || selector > eSelectDataKind) return 0;
  const int32_t v = selector == eSelectOrdinal ? count : location.SelectorValue(selector);
  if (v != value) return 1;
  hit = header ? header - 4 : nullptr;
  return 0;
}

namespace {

// Calls the visitor for every record of one chain of the buffer; recursing with the guard.
class CScanChain : public CRecord::CScan {
 public:
  int32_t chainId = 0;
  int32_t recurse = 0;
  CRecord::CScan* visitor = nullptr;
  CRecord::CWalkGuard* guard = nullptr;
  int32_t passed = 0;
  int32_t error = 0;

  int32_t Visit() override {
    if (location.chainId != chainId) return 1;
    if (!guard->Visit()) {
      error = kScanDamaged;
      return 0;
    }
    visitor->used = used;
    visitor->offset = offset;
    visitor->count = passed;
    visitor->length = length;
    visitor->header = header;
    visitor->buffer = buffer;
    visitor->location = location;
    ++passed;
    if (visitor->Visit() == 0) {
      guard->stop = true;
      return 0;
    }
    if (recurse) {
      const int32_t r = Walk(location.ownChainId);
      if (r < 0) {
        error = r;
        return 0;
      }
      if (guard->stop) return 0;
    }
    return 1;
  }

  int32_t Walk(int32_t chain) {
    // A cycle or a too deep tree.
    if (!guard->Enter(chain)) return kScanDamaged;
    CScanChain level;
    level.chainId = chain;
    level.recurse = recurse;
    level.visitor = visitor;
    level.guard = guard;
    level.passed = 0;
    const int32_t r = BufferScan(&level, buffer);
    guard->Leave();
    passed += level.passed;
    if (level.error < 0) return level.error;
    if (r < 0) return r;
    return level.passed;
  }
};

}  // namespace

int32_t CRecord::CScan::ScanChain(int32_t chainId, int32_t recurse, CBuffer* buffer, CScan* visitor) {
  if (!buffer) return 0;
  CWalkGuard guard(buffer->used / kRecordOverhead + 1);
  CScanChain top;
  top.recurse = recurse;
  top.visitor = visitor ? visitor : this;
  top.guard = &guard;
  top.buffer = buffer;
  const int32_t r = top.Walk(chainId);
  if (r < 0) return r;
  return top.passed;
}

int32_t CRecord::CScan::ParentsScan(CBuffer* buffer, int32_t recordId, CScan* visitor) {
  if (!buffer) return 0;
  if (!visitor) visitor = this;
  CWalkGuard guard(buffer->used / kRecordOverhead + 1);
  CRecordScan find;
  find.value = recordId;
  find.selector = eSelectRecordId;
  int32_t levels = 0;
  for (;;) {
    find.hit = nullptr;
    const int32_t r = BufferScan(&find, buffer);
    if (r < 0) return r;
    if (!find.hit) return levels;
    ++levels;
    visitor->buffer = buffer;
    visitor->used = buffer->used;
    visitor->offset = static_cast<int32_t>(find.hit - buffer->data);
    visitor->length = static_cast<int32_t>(BytesU32Get(find.hit));
    visitor->header = find.hit + 4;
    visitor->location.Decode(find.hit + 4);
    visitor->count = levels - 1;
    if (visitor->Visit() == 0) return 0;
    const int32_t chain = visitor->location.chainId;
    if (chain == 0) return levels;
    // The walk up came back to a chain it passed: a cycle.
    if (!guard.Enter(chain)) return kScanDamaged;
    find.value = chain;
    find.selector = eSelectOwnChainId;
  }
}

int32_t CRecord::ChainLiveRecordCheck() {
  structChainScan scan;
  if (ChainScanBegin(location.ownChainId, &scan, nullptr) < 1) return 0;
  while (ChainScanNextHeader(&scan) > 0) {
    if (!(scan.header.flags & kRecordFlagRemoved)) return 1;
  }
  return 0;
}

// --- Chain operations ---

int32_t CRecord::FreeIdsEnsure() {
  if (nextFreeChainId >= 0 && nextFreeRecordId >= 0) return 1;
  return FreeIdsRecount() >= 0 ? 1 : 0;
}

int32_t CRecord::ChainAppend(int32_t chainId, CRecord* source) {
  if (!source) return 0;
  if (!FreeIdsEnsure()) return -1;
  if (source != this && RecordAssign(source) < 0) return -1;
  location.chainId = chainId;
  location.ownChainId = nextFreeChainId;
  location.recordId = nextFreeRecordId;
  return RecordAppend() > 0 ? 1 : -1;
}

int32_t CRecord::RecordCopyToChain(int32_t recordId, CRecord* source, int32_t chainId) {
  if (recordId < 0) return -1;
  if (!source) return -2;
  if (chainId < 0) return -3;
  if (source->RecordReadFound(recordId, eSelectRecordId) < 1) return 0;
  return ChainAppend(chainId, source) == 1 ? 1 : 0;
}

// 1 when chain lies in the subtree of root (root itself included) within this database; also 1 when
// the walk up meets a cycle or too deep a tree (the copy is refused then too); -1 a find failed.
int32_t CRecord::ChainInSubtree(int32_t chain, int32_t root) {
  int32_t c = chain;
  for (int32_t step = 0; step <= kChainDepthMax; ++step) {
    if (c == root) return 1;
    if (c == 0) return 0;
    structRecordFound owner;
    const int32_t r = RecordFind(c, eSelectOwnChainId, &owner);
    if (r == RecordFindNotFound()) return 0;
    // A find that failed: the copy cannot be shown to be safe.
    if (r < 0) return -1;
    c = owner.header.chainId;
  }
  return 1;
}

int32_t CRecord::ChainCopy(int32_t targetChain, int32_t sourceChain, CRecord* source, int32_t excludedKind,
                           int32_t excludedId) {
  if (targetChain < 0) return -1;
  if (sourceChain < 0) return -2;
  if (!source) return -3;
  // A chain copied into its own subtree would see its own copies and grow without end.
  if (source == this) {
    const int32_t inside = ChainInSubtree(targetChain, sourceChain);
    if (inside < 0) return -4;
    if (inside > 0) return -7;
  }
  if (!FreeIdsEnsure()) return -5;
  CWalkGuard guard(source->WalkBudget());
  return ChainCopyLevel(targetChain, sourceChain, source, excludedKind, excludedId, &guard);
}

int32_t CRecord::ChainCopyLevel(int32_t targetChain, int32_t sourceChain, CRecord* source,
                                int32_t excludedKind, int32_t excludedId, CWalkGuard* guard) {
  // A cycle or a too deep tree in the source.
  if (!guard->Enter(sourceChain)) return -6;
  structChainScan scan;
  if (source->ChainScanBegin(sourceChain, &scan, nullptr) < 1) {
    guard->Leave();
    return -4;
  }
  int32_t result = 1;
  while (source->ChainScanNextRecord(&scan) > 0) {
    const CRecordLocation header = scan.header;
    if ((excludedKind >= 0 && header.dataKind == excludedKind) ||
        (excludedId >= 0 && header.recordId == excludedId)) {
      continue;
    }
    if (!guard->Visit()) {
      result = -6;
      break;
    }
    if (ChainAppend(targetChain, source) != 1) {
      result = -5;
      break;
    }
    const int32_t copyChain = location.ownChainId;
    if (ChainCopyLevel(copyChain, header.ownChainId, source, excludedKind, excludedId, guard) < 1) {
      result = -6;
      break;
    }
  }
  // A damaged record in the source chain.
  if (result == 1 && scan.matched < 0) result = -4;
  guard->Leave();
  return result;
}

int32_t CRecord::ChainRemove(int32_t chainId) {
  CWalkGuard guard(WalkBudget());
  return ChainRemoveLevel(chainId, &guard);
}

int32_t CRecord::ChainRemoveLevel(int32_t chainId, CWalkGuard* guard) {
  // A cycle or a too deep tree: nothing of this chain is removed.
  if (!guard->Enter(chainId)) return -2;
  int32_t removed = 0;
  for (;;) {
    structChainScan scan;
    if (ChainScanBegin(chainId, &scan, nullptr) < 1) {
      guard->Leave();
      return -1;
    }
    if (ChainScanNextHeader(&scan) < 1) {
      guard->Leave();
      return scan.matched < 0 ? -1 : removed;
    }
    const CRecordLocation header = scan.header;
    if (!guard->Visit()) {
      guard->Leave();
      return -3;
    }
    const int32_t below = ChainRemoveLevel(header.ownChainId, guard);
    if (below < 0) {
      guard->Leave();
      return -2;
    }
    removed += below;
    if (RecordRemove(header.recordId) < 1) {
      guard->Leave();
      return -3;
    }
    ++removed;
  }
}

int32_t CRecord::FreeIdsRecount() {
  CFileIO* file = FileGet();
  if (!file) return 0;
  CPositionHold keep(file);
  const int32_t end = file->FileLength();
  int64_t chain = 0;
  int64_t record = 0;
  int32_t count = 0;
  int32_t position = 0;
  int32_t result = 0;
  CRecordLocation header;
  while (position < end) {
    const int32_t length = RecordHeaderPeek(file, position, end, &header);
    if (length == -5) {
      result = -2;
      break;
    }
    if (length < 0) {
      result = -1;
      break;
    }
    if (header.chainId + int64_t{1} > chain) chain = header.chainId + int64_t{1};
    if (header.ownChainId + int64_t{1} > chain) chain = header.ownChainId + int64_t{1};
    if (header.recordId + int64_t{1} > record) record = header.recordId + int64_t{1};
    ++count;
    position += length;
  }
  nextFreeChainId = chain > INT32_MAX ? INT32_MAX : static_cast<int32_t>(chain);
  nextFreeRecordId = record > INT32_MAX ? INT32_MAX : static_cast<int32_t>(record);
  if (!keep.Restore() && result == 0) result = -1;
  recordCount = result < 0 ? result : count;
  return recordCount;
}

// --- Memory image ---

namespace {

// Walks the sound records of an image: calls f (offset, total, header) for each; returns the offset
// where the walk ended (the image length when every record was sound).
template <class F>
int32_t ImageWalk(const CBuffer* image, F f) {
  int32_t offset = 0;
  while (offset < image->used) {
    uint8_t* header = nullptr;
    const int32_t total = CRecord::RecordLengthCheck(image, offset, &header);
    // A damaged record (lengths that disagree included) ends the walk.
    if (total < kRecordOverhead || BytesU32Get(image->data + offset + kRecordPrefixSize) !=
                                       static_cast<uint32_t>(total - kRecordPrefixSize)) {
      break;
    }
    if (!f(offset, total, header)) break;
    offset += total;
  }
  return offset;
}

}  // namespace

int32_t CRecord::ImageIdsMax(int32_t* chainMax, int32_t* ownChainMax, int32_t* recordMax, int32_t* kindMax) {
  const CBuffer* image = IoImage(FileGet());
  if (!image) return -1;
  int32_t count = 0;
  int32_t m[4] = {0, 0, 0, 0};
  const int32_t end = ImageWalk(image, [&](int32_t, int32_t, uint8_t* h) {
    const int32_t v[4] = {CRecordLocation::FieldGet(h, CRecordLocation::kOffChainId),
                          CRecordLocation::FieldGet(h, CRecordLocation::kOffOwnChainId),
                          CRecordLocation::FieldGet(h, CRecordLocation::kOffRecordId),
                          CRecordLocation::FieldGet(h, CRecordLocation::kOffDataKind)};
    for (int i = 0; i < 4; ++i) {
      if (v[i] > m[i]) m[i] = v[i];
    }
    ++count;
    return true;
  });
  if (chainMax) *chainMax = m[0];
  if (ownChainMax) *ownChainMax = m[1];
  if (recordMax) *recordMax = m[2];
  if (kindMax) *kindMax = m[3];
  return end == image->used ? count : -2;
}

int32_t CRecord::ImageRecordFind(int32_t recordId, CRecordLocation* header) {
  const CBuffer* image = IoImage(FileGet());
  if (!image) return -1;
  int32_t hit = -1;
  const int32_t end = ImageWalk(image, [&](int32_t offset, int32_t, uint8_t* h) {
    if (CRecordLocation::FieldGet(h, CRecordLocation::kOffRecordId) != recordId) return true;
    hit = offset;
    if (header) header->Decode(h);
    return false;
  });
  if (hit >= 0) return hit;
  if (header) header->Clear();
  return end;
}

int32_t CRecord::ImageChainRemove(int32_t chainId) {
  CFileIO* file = FileGet();
  if (!IoImage(file)) return -1;
  CWalkGuard guard(WalkBudget());
  const int32_t marked = ImageChainMark(chainId, &guard);
  if (marked > 0) file->ChangeCountAdd(marked);
  if (marked != 0) removedFlagged = removedFlagged >= 0 && marked > 0 ? removedFlagged + marked : -1;
  return marked;
}

int32_t CRecord::ImageChainMark(int32_t chainId, CWalkGuard* guard) {
  CFileIO* file = FileGet();
  const CBuffer* image = IoImageEdit(file);
  if (!image) return -1;
  if (!guard->Enter(chainId)) return kScanDamaged;
  int32_t marked = 0;
  int32_t error = 0;
  ImageWalk(image, [&](int32_t offset, int32_t, uint8_t* h) {
    if (CRecordLocation::FieldGet(h, CRecordLocation::kOffChainId) != chainId) return true;
    if (!guard->Visit()) {
      error = kScanDamaged;
      return false;
    }
    const uint16_t flags = CRecordLocation::Field16Get(h, CRecordLocation::kOffFlags);
    CRecordLocation::Field16Set(h, CRecordLocation::kOffFlags, flags | kRecordFlagRemoved);
    file->ImageChangedMark(offset + 4 + CRecordLocation::kOffFlags, 2);
    ++marked;
    const int32_t below =
        ImageChainMark(CRecordLocation::FieldGet(h, CRecordLocation::kOffOwnChainId), guard);
    if (below < 0) {
      error = below;
      return false;
    }
    marked += below;
    return true;
  });
  guard->Leave();
  return error < 0 ? error : marked;
}

namespace {

// The run of removed records a compaction walks through: each record joins the run or ends it, and an
// ended run is taken out at once by remove (start, length) -> bool, false when that failed.
class CRemovedRun {
 public:
  // The record of total bytes at *offset, removed or not; *offset moves behind it (back by the run
  // taken out). false when the run's removal failed.
  template <typename TRemove>
  bool Step(bool removed, int32_t total, int32_t* offset, TRemove remove) {
    if (removed) {
      if (m_start < 0) m_start = *offset;
      m_length += total;
      ++m_pending;
    } else if (!End(offset, remove)) {
      return false;
    }
    *offset += total;
    return true;
  }
  // Takes the run out (nothing when there is none). false when the removal failed.
  template <typename TRemove>
  bool End(int32_t* offset, TRemove remove) {
    if (m_start < 0) return true;
    if (!remove(m_start, m_length)) return false;
    m_done += m_pending;
    m_pending = 0;
    *offset -= m_length;
    m_start = -1;
    m_length = 0;
    return true;
  }
  // The records taken out.
  int32_t Done() const { return m_done; }

 private:
  int32_t m_start = -1;
  int32_t m_length = 0;
  int32_t m_pending = 0;
  int32_t m_done = 0;
};

}  // namespace

int32_t CRecord::ImageCompact() {
  CFileIO* file = FileGet();
  // Nothing flagged removed, and nobody else edited the bytes: nothing to walk for.
  if (file && file->MemoryImageIs() && removedFlagged == 0 && !file->ImageAllChangedIs()) return 0;
  if (file && file->MemoryImageIs() && file->ImageBlockedIs()) {
    const int32_t r = ImageCompactBlocked(file);
    if (r >= 0) removedFlagged = 0;
    return r;
  }
  CBuffer* image = IoImageEdit(file);
  if (!image) return -1;
  int32_t offset = 0;
  int32_t result = 0;
  CRemovedRun run;
  auto remove = [file, image](int32_t start, int32_t length) {
    file->ImageChangedFrom(start);  // the bytes behind move
    return image->BytesDelete(start, length) == length;
  };
  CPrefetchAhead prefetch(image->data, image->used);
  while (offset < image->used) {
    // (Deletions move the bytes behind the cursor, which then stands on bytes already asked for.)
    prefetch.Ahead(offset);
    uint8_t* header = nullptr;
    const int32_t total = RecordLengthCheck(image, offset, &header);
    if (total < kRecordOverhead || BytesU32Get(image->data + offset + kRecordPrefixSize) !=
                                       static_cast<uint32_t>(total - kRecordPrefixSize)) {
      // A damaged record: nothing behind it is touched.
      result = -3;
      break;
    }
    const bool removed = CRecordLocation::Field16Get(header, CRecordLocation::kOffFlags) & kRecordFlagRemoved;
    if (!run.Step(removed, total, &offset, remove)) {
      result = -2;
      break;
    }
  }
  if (result == 0 && !run.End(&offset, remove)) result = -2;
  if (run.Done() > 0) file->ChangeCountAdd(1);
  if (result == 0) removedFlagged = 0;
  return result < 0 ? result : run.Done();
}

int32_t CRecord::ImageCompactBlocked(CFileIO* file) {
  // The same walk as over an image in one piece, each record's length fields and header read through
  // the file and each run of removed records taken out with one BytesRemove: the blocks stay (making
  // the image one piece would copy all of it, a second image's memory at the peak of a close).
  const int32_t position = file->PositionGet();
  const int32_t changes = file->ChangeCountGet();
  int32_t length = file->FileLength();
  int32_t offset = 0;
  int32_t result = 0;
  CRemovedRun run;
  auto remove = [file, &length](int32_t start, int32_t n) {
    if (file->BytesRemove(start, n) == eBytesFailed) return false;
    length -= n;
    return true;
  };
  uint8_t head[kRecordOverhead];
  while (offset < length) {
    const int32_t available = length - offset;
    const uint32_t total =
        available >= kRecordOverhead && IoSeek(file, offset) && IoRead(file, head, kRecordOverhead)
            ? BytesU32Get(head)
            : 0;
    // The checks of the walk over one piece: a damaged record (or one that cannot be read) ends it, and
    // nothing behind it is touched.
    if (total < static_cast<uint32_t>(kRecordOverhead) || total > static_cast<uint32_t>(available) ||
        !RecordMagicCheck(head, kRecordOverhead) ||
        BytesU32Get(head + kRecordPrefixSize) != total - kRecordPrefixSize) {
      result = -3;
      break;
    }
    const bool removed =
        CRecordLocation::Field16Get(head + 4, CRecordLocation::kOffFlags) & kRecordFlagRemoved;
    if (!run.Step(removed, static_cast<int32_t>(total), &offset, remove)) {
      result = -2;
      break;
    }
  }
  if (result == 0 && !run.End(&offset, remove)) result = -2;
  // One change for the whole compaction, as in one piece.
  file->ChangeCountSet(changes + (run.Done() > 0 ? 1 : 0));
  if (position >= 0) (void)file->PositionSet(position);  // where the caller stood, as in one piece
  return result < 0 ? result : run.Done();
}
