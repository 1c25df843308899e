// Opening a measurement database with the check of its file, the repair of a damaged file (records,
// record ids, chain links) and the "machine-point" conversion of a tree without levels.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "domain/database/measdb.h"
#include "foundation/base/file.h"
#include "foundation/base/list.h"
#include "foundation/db/record.h"

namespace {

using L = CRecordLocation;

CBuffer* MemoryImage(CFileIO* file) {
  return file && file->MemoryImageIs() ? file->MemoryImageGet() : nullptr;
}

// The fields of one sound record of an image.
struct structImageRecord {
  int32_t offset = 0;
  int32_t chainId = 0;
  int32_t ownChainId = 0;
  int32_t recordId = 0;
};

// Collects the records of the image in file order; false when one is damaged.
bool ImageRecordsCollect(const CBuffer* image, std::vector<structImageRecord>& out) {
  out.clear();
  int32_t p = 0;
  while (p < image->used) {
    const int32_t rest = image->used - p;
    if (rest < kRecordOverhead) return false;
    const uint32_t total = BytesU32Get(image->data + p);
    if (total < static_cast<uint32_t>(kRecordOverhead) || total > static_cast<uint32_t>(rest) ||
        !CRecord::RecordMagicCheck(image->data + p, rest)) {
      return false;
    }
    const uint8_t* h = image->data + p + 4;
    structImageRecord r;
    r.offset = p;
    r.chainId = L::FieldGet(h, L::kOffChainId);
    r.ownChainId = L::FieldGet(h, L::kOffOwnChainId);
    r.recordId = L::FieldGet(h, L::kOffRecordId);
    out.push_back(r);
    p += static_cast<int32_t>(total);
  }
  return true;
}

// Walks the tree of the image records from the root chain 0, depth first in file order. Every record
// reached is reported to reached (false aborts). An own chain that was walked already (the chains lead
// back into themselves, or two records own one chain) is not walked again: with cut set its owner gets
// a fresh own chain id above chainMax, written into the image; without it the walk reports damage.
// Returns 1 sound or mended, 0 damage found (cut not set), -1 aborted, -2 no fresh chain id left.
template <class F>
int32_t TreeWalk(CBuffer* image, const std::vector<structImageRecord>& records, bool cut, int32_t* chainMax,
                 int32_t* cutCount, F reached) {
  // Records ordered by chain, each chain in file order.
  std::vector<int32_t> order(records.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int32_t>(i);
  std::stable_sort(order.begin(), order.end(),
                   [&](int32_t a, int32_t b) { return records[a].chainId < records[b].chainId; });
  auto range = [&](int32_t chain, size_t* first, size_t* last) {
    auto lo = std::lower_bound(order.begin(), order.end(), chain,
                               [&](int32_t i, int32_t c) { return records[i].chainId < c; });
    auto hi = std::upper_bound(order.begin(), order.end(), chain,
                               [&](int32_t c, int32_t i) { return c < records[i].chainId; });
    *first = static_cast<size_t>(lo - order.begin());
    *last = static_cast<size_t>(hi - order.begin());
  };
  struct structFrame {
    size_t position;
    size_t end;
  };
  std::unordered_set<int32_t> walked;
  std::vector<structFrame> stack;
  structFrame top{0, 0};
  range(0, &top.position, &top.end);
  walked.insert(0);
  stack.push_back(top);
  while (!stack.empty()) {
    structFrame& f = stack.back();
    if (f.position >= f.end) {
      stack.pop_back();
      continue;
    }
    const structImageRecord r = records[order[f.position++]];
    if (!reached()) return -1;
    if (walked.count(r.ownChainId)) {
      // Corruption: the own chain leads back into a chain walked already (a cycle or a shared chain).
      if (!cut) return 0;
      if (*chainMax == INT32_MAX) return -2;
      L::FieldSet(image->data + r.offset + 4, L::kOffOwnChainId, ++*chainMax);
      ++*cutCount;
      continue;
    }
    walked.insert(r.ownChainId);
    structFrame child{0, 0};
    range(r.ownChainId, &child.position, &child.end);
    stack.push_back(child);
  }
  return 1;
}

}  // namespace

// --- CScanRecords ---

int32_t CScanRecords::NextRecordFind(int32_t position, const CBuffer* image) {
  if (!image || !image->data) return kNextNoImage;
  if (position < 0) return kNextNegative;
  if (position > image->used) return kNextPastEnd;
  if (image->used - position < kRecordHeaderSize) return kNextTooShort;
  const uint8_t* d = image->data;
  for (int32_t s = position; s + kRecordPrefixSize <= image->used; ++s) {
    const uint8_t* h = d + s + 4;
    if (h[kRecordMagicOffset] != static_cast<uint8_t>(g_RecordMagic[0])) continue;
    if (memcmp(h + kRecordMagicOffset, g_RecordMagic, kRecordMagicSize) != 0) continue;
    if (L::FieldGet(h, L::kOffChainId) < 0 || L::FieldGet(h, L::kOffOwnChainId) < 0 ||
        L::FieldGet(h, L::kOffRecordId) < 0 || L::FieldGet(h, L::kOffDataKind) < 0 ||
        L::Field16Get(h, L::kOffReserved) != 0) {
      continue;
    }
    return s;
  }
  return image->used;
}

int32_t CScanRecords::ImageScan(CScanRecords* visitor, CFileIO* file) {
  CBuffer* image = MemoryImage(file);
  if (!image) return kImageNotInMemory;
  CScanRecords plain;
  CScanRecords* v = visitor ? visitor : &plain;
  v->image = image;
  v->count = 0;
  int32_t p = 0;
  while (p < image->used) {
    const int32_t rest = image->used - p;
    // Corruption: a tail too short for a record.
    if (rest < kRecordPrefixSize) return kImageShort;
    const uint32_t total = BytesU32Get(image->data + p);
    // Corruption: a stored length too small for a record or running past the end.
    if (total < static_cast<uint32_t>(kRecordOverhead) || total > static_cast<uint32_t>(rest)) {
      return kImageBadLength;
    }
    if (!CRecord::RecordMagicCheck(image->data + p, rest)) return kImageBadMagic;
    const uint64_t field = BytesU32Get(image->data + p + kRecordPrefixSize);
    // Corruption: the data-length field disagrees with the stored length.
    if (field + kRecordPrefixSize != total) return kImageLengthsDisagree;
    v->offset = p;
    v->length = static_cast<int32_t>(total);
    v->header = image->data + p + 4;
    const int32_t r = v->Visit();
    if (r == 1) return kImageAborted;
    ++v->count;
    if (r == 2) return v->count;
    p += static_cast<int32_t>(total);
  }
  if (p != image->used) return kImageBadEnd;
  return v->count;
}

namespace {

// 1 when position is the end of the image or a plausible record start.
bool RecordStartIs(const CBuffer* image, int64_t position) {
  if (position == image->used) return true;
  if (position < 0 || position > image->used) return false;
  return CScanRecords::NextRecordFind(static_cast<int32_t>(position), image) == position;
}

// Mends a record at p whose data-length field disagrees with its stored length total (found: the
// stored length as the record was found, before a length past the end was cut; extended: the record
// was just extended over garbage). Which of the two lengths holds:
//   - a field that names less than a record, or one that asks for more bytes than the stored length
//     while a record starts right behind the stored length, is implausible: the field is rewritten;
//   - a field that ends right at a record start while the stored length does not: the stored length
//     was the damaged one and becomes the field's;
//   - a field that agrees with the length the record was found with (the end of the file or a lost
//     record start cut it short): zero bytes fill the record up, at most the image's size;
//   - a shorter field behind an extension over garbage, or behind a stored length that ends nowhere:
//     the bytes behind the field are cut out;
//   - else the stored length holds and the field is rewritten.
// Returns the record's new total length, or a kRepair code.
int64_t RecordLengthsMend(CBuffer* image, int32_t p, int64_t found, int64_t total, bool extended) {
  const int64_t want =
      static_cast<int64_t>(BytesU32Get(image->data + p + kRecordPrefixSize)) + kRecordPrefixSize;
  enum { eFieldRewrite, eStoredFromField, ePad, eCut } mend = eFieldRewrite;
  if (want < kRecordOverhead) {
    mend = eFieldRewrite;
  } else if (want < total) {
    if (RecordStartIs(image, p + want)) {
      mend = eStoredFromField;
    } else if (!extended && RecordStartIs(image, p + total)) {
      mend = eFieldRewrite;
    } else {
      mend = eCut;
    }
  } else if (want == found && want - total <= image->used) {
    mend = ePad;
  } else if (RecordStartIs(image, p + total)) {
    mend = eFieldRewrite;
  } else if (p + want <= image->used && RecordStartIs(image, p + want)) {
    mend = eStoredFromField;
  }
  switch (mend) {
    case eFieldRewrite:
      BytesU32Put(image->data + p + kRecordPrefixSize, static_cast<uint32_t>(total - kRecordPrefixSize));
      return total;
    case eCut:
      if (image->BytesDelete(p + static_cast<int32_t>(want), static_cast<int32_t>(total - want)) !=
          total - want) {
        return kRepairRemoveFailed;
      }
      break;
    case ePad: {
      const int32_t add = static_cast<int32_t>(want - total);
      if (image->BytesInsert(p + static_cast<int32_t>(total), add, nullptr, 0) != add)
        return kRepairInsertFailed;
      break;
    }
    case eStoredFromField:
      break;
  }
  BytesU32Put(image->data + p, static_cast<uint32_t>(want));
  return want;
}

}  // namespace

int32_t CScanRecords::ImageRepair(CScanRecords* visitor, CFileIO* file) {
  CBuffer* image = MemoryImage(file);
  if (!image) return kImageNotInMemory;
  if (image->used < kRecordPrefixSize) return kRepairTooShort;
  CScanRecords plain;
  CScanRecords* v = visitor ? visitor : &plain;
  v->image = image;
  v->count = 0;
  // A record is handed to the visitor only once the position behind it proved to be a record start
  // (or the end): until then it may still be extended over garbage and mended again.
  int32_t pending = -1;
  auto visitPending = [&]() {
    if (pending < 0) return true;
    v->offset = pending;
    v->length = static_cast<int32_t>(BytesU32Get(image->data + pending));
    v->header = image->data + pending + 4;
    pending = -1;
    if (v->Visit() == 1) return false;
    ++v->count;
    return true;
  };
  int32_t last = -1;  // the last good record
  bool extended = false;
  int32_t p = 0;
  while (image->used - p >= kRecordPrefixSize) {
    if (!CRecord::RecordMagicCheck(image->data + p, image->used - p)) {
      // Corruption: garbage where a record should begin. The record before is extended over it up to
      // the next plausible record start and mended again: its data-length field cuts the garbage off.
      if (p == 0 || last <= 0) return kRepairMagicFirst;
      int32_t next = NextRecordFind(p, image);
      if (next < 0) next = image->used;
      BytesU32Put(image->data + last, static_cast<uint32_t>(next - last));
      pending = -1;
      p = last;
      last = -1;
      extended = true;
      continue;
    }
    if (!visitPending()) return kRepairAborted;
    const int64_t rest = image->used - p;
    const int64_t found = BytesU32Get(image->data + p);
    int64_t total = found;
    if (total < kRecordOverhead || total > rest) {
      // Corruption: a stored length too small for a record or running past the end: it reaches to the
      // next plausible record start (or the end).
      int32_t next = rest >= 2 * kRecordOverhead ? NextRecordFind(p + kRecordOverhead, image) : -1;
      if (next < 0 || next > image->used) next = image->used;
      total = next - p;
      // Too few bytes for a record: the tail is cut off below.
      if (total < kRecordOverhead) break;
      BytesU32Put(image->data + p, static_cast<uint32_t>(total));
    }
    // Corruption: the data-length field disagrees with the stored length.
    if (BytesU32Get(image->data + p + kRecordPrefixSize) + static_cast<int64_t>(kRecordPrefixSize) != total) {
      total = RecordLengthsMend(image, p, found, total, extended);
      if (total < 0) return static_cast<int32_t>(total);
    }
    extended = false;
    pending = p;
    last = p;
    p += static_cast<int32_t>(total);
  }
  if (!visitPending()) return kRepairAborted;
  // The tail behind the last record is cut off.
  if (p < image->used) image->used = p;
  return v->count;
}

// --- Statistics ---

void CRVXDbMea::CRecordScanStat::Clear() {
  for (int32_t& c : counters) c = 0;
}

int32_t CRVXDbMea::CRecordScanStat::Visit() {
  auto add = [&](int32_t pair) {
    ++counters[pair];
    counters[pair + 1] += length;
  };
  const int32_t kind = L::FieldGet(header, L::kOffDataKind);
  const uint16_t bits = L::Field16Get(header, L::kOffAppBits);
  const bool removed = (L::Field16Get(header, L::kOffFlags) & kRecordFlagRemoved) != 0;
  add(eStatAll);
  if (kind >= eDataDatabase && kind <= eDataMeasurement) add(eStatKind0 + 2 * kind);
  if (bits & kUserBitTransmission) add(removed ? eStatTransmittedRemoved : eStatTransmitted);
  if (removed) add(eStatRemoved);
  if (bits & kUserBitGroup) add(eStatGroups);
  if (bits & kUserBitMachine) add(eStatMachines);
  if (bits & kUserBitPoint) add(eStatPointLevel);
  return 0;
}

const int32_t* CRVXDbMea::RecordStatCollect() {
  stat.Clear();
  return CScanRecords::ImageScan(&stat, file) > 0 ? stat.counters : nullptr;
}

const int32_t* CRVXDbMea::RecordRepair() {
  stat.Clear();
  return CScanRecords::ImageRepair(&stat, file) > 0 ? stat.counters : nullptr;
}

// --- Record ids and chains ---

int32_t CRVXDbMea::RecordIdsRepair() {
  ids.recordMax = -1;
  ids.renumbered = 0;
  CBuffer* image = MemoryImage(file);
  if (!image) return -1;
  std::vector<structImageRecord> records;
  if (!ImageRecordsCollect(image, records)) return -3;
  std::vector<int32_t> sorted;
  sorted.reserve(records.size());
  for (const structImageRecord& r : records) {
    sorted.push_back(r.recordId);
    if (r.recordId > ids.recordMax) ids.recordMax = r.recordId;
  }
  std::sort(sorted.begin(), sorted.end());
  for (const structImageRecord& r : records) {
    const auto span = std::equal_range(sorted.begin(), sorted.end(), r.recordId);
    if (span.second - span.first < 2) continue;
    // Corruption: an id carried by more than one record; every such record gets a new id.
    if (ids.recordMax == INT32_MAX) return -4;
    L::FieldSet(image->data + r.offset + 4, L::kOffRecordId, ++ids.recordMax);
    ++ids.renumbered;
  }
  if (ids.renumbered > 0) file->ChangeCountAdd(1);
  return static_cast<int32_t>(records.size());
}

const CRVXDbMea::CRecordScanChain* CRVXDbMea::ChainsCheck() {
  chains.chainMax = -1;
  chains.reached = 0;
  chains.cut = 0;
  CBuffer* image = MemoryImage(file);
  if (!image) return nullptr;
  std::vector<structImageRecord> records;
  if (!ImageRecordsCollect(image, records)) return nullptr;
  for (const structImageRecord& r : records) {
    chains.chainMax = std::max(chains.chainMax, std::max(r.chainId, r.ownChainId));
  }
  CFileIndex::IndexDiagCounterReset(&indexScan);
  const int32_t r = TreeWalk(image, records, true, &chains.chainMax, &chains.cut, [&]() {
    ++chains.reached;
    return EventSend(eEventChainsProgress) != 0;
  });
  if (chains.cut > 0) file->ChangeCountAdd(1);
  return r > 0 ? &chains : nullptr;
}

int32_t CRVXDbMea::StructureSound() {
  CBuffer* image = MemoryImage(file);
  if (!image) return -1;
  std::vector<structImageRecord> records;
  if (!ImageRecordsCollect(image, records)) return 0;
  std::vector<int32_t> sorted;
  sorted.reserve(records.size());
  int32_t chainMax = -1;
  for (const structImageRecord& r : records) {
    sorted.push_back(r.recordId);
    chainMax = std::max(chainMax, std::max(r.chainId, r.ownChainId));
  }
  std::sort(sorted.begin(), sorted.end());
  if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) return 0;
  int32_t cut = 0;
  return TreeWalk(image, records, false, &chainMax, &cut, []() { return true; }) > 0 ? 1 : 0;
}

// --- Open, check and repair ---

namespace {

// The name of the copy kept before a repair: the file name with "-fail" appended, or "-fail2",
// "-fail3", ... when earlier copies exist, so that no copy is ever overwritten. false when all the
// names up to kFailCopiesMax are taken.
constexpr int32_t kFailCopiesMax = 99;

bool FailCopyName(const char* name, CStr& copy) {
  for (int32_t n = 1; n <= kFailCopiesMax; ++n) {
    copy.TextSet(name, -1);
    if (n == 1) {
      copy.TextAppend("-fail");
    } else {
      char suffix[16];
      snprintf(suffix, sizeof suffix, "-fail%d", static_cast<int>(n));
      copy.TextAppend(suffix);
    }
    if (!FileExists(copy.text)) return true;
  }
  return false;
}

}  // namespace

int32_t CRVXDbMea::OpenFail(int32_t result, bool discard) {
  if (discard) databaseFile.ChangeCountSet(0);
  DatabaseClose();
  // A working index file left on disk by an index build that failed on the damaged file.
  const char* index = CFileIndex::FileNameGet();
  if (!TextIsBlank(index, -1) && !CFileIndex::OpenIs()) FileDeleteExisting(index);
  return result;
}

int32_t CRVXDbMea::OpenRepair() {
  if (EventSend(eEventFixAsk) == 0) {
    return OpenFail(eOpenFixDeclined);
  }
  if (EventSend(eEventRecordsRecover) == 0) {
    return OpenFail(eOpenRefused);
  }
  // The copy of the file as it is on disk, before anything is changed.
  CStr copy;
  const char* name = databaseFile.FileNameGet();
  if (!FailCopyName(name, copy) || FileCopy(name, copy.text) < 1) {
    EventSend(eEventFailCopyFailed);
    return OpenFail(eOpenNoFailCopy);
  }
  if (!RecordRepair()) {
    EventSend(eEventRestoreFailed);
    // The image is not written back: the file keeps its content.
    return OpenFail(eOpenRepairFailed, true);
  }
  if (EventSend(eEventReopen) == 0) return OpenFail(eOpenRefused, true);
  databaseFile.ChangeCountAdd(1);
  if (CDatabaseFileIndex::DatabaseOpen() < 1) {
    return OpenFail(eOpenReopenFailed);
  }
  if (EventSend(eEventIdsRecover) == 0) {
    return OpenFail(eOpenRefused);
  }
  if (RecordIdsRepair() < 0) {
    EventSend(eEventIdsFailed);
    return OpenFail(eOpenIdsFailed);
  }
  if (EventSend(eEventChainsCheck) == 0) {
    return OpenFail(eOpenRefused);
  }
  if (!ChainsCheck()) {
    EventSend(eEventChainsFailed);
    return OpenFail(eOpenChainsFailed);
  }
  if (EventSend(eEventReopen) == 0) {
    return OpenFail(eOpenRefused);
  }
  databaseFile.ChangeCountAdd(1);
  if (DatabaseClose() < 1) return eOpenCloseFailed;
  return 1;
}

int32_t CRVXDbMea::OpenConvert() {
  if (EventSend(eEventConversion) == 0) {
    return OpenFail(eOpenRefused);
  }
  CFileIO* f = file;
  const int32_t length = f ? f->FileLength() : -1;
  if (length < 1) {
    return OpenFail(eOpenConvertLength);
  }
  if (f->PositionSet(0) != 0) {
    return OpenFail(eOpenConvertSeek);
  }
  CBuffer bytes;
  if (!bytes.BufferReset(length, length) || f->DataRead(bytes.data, length, length) != length) {
    return OpenFail(eOpenConvertRead);
  }
  // The table of the records of kinds 0, 1 and 2; on the way every measurement loses its level bits
  // and every other record becomes a Group.
  int32_t entries = 0;
  for (int32_t pass = 0; pass < 2; ++pass) {
    TArray<CRecord::CView, long> table(pass == 1 ? entries : 0);
    int32_t n = 0;
    int32_t p = 0;
    while (p < length) {
      const int32_t rest = length - p;
      const uint32_t total = rest >= kRecordOverhead ? BytesU32Get(bytes.data + p) : 0;
      // Corruption: a record running past the end of the file.
      if (total < static_cast<uint32_t>(kRecordOverhead) || total > static_cast<uint32_t>(rest) ||
          !CRecord::RecordMagicCheck(bytes.data + p, rest)) {
        return OpenFail(eOpenConvertTable);
      }
      uint8_t* h = bytes.data + p + 4;
      const int32_t kind = L::FieldGet(h, L::kOffDataKind);
      if (pass == 1) {
        const uint16_t bits = static_cast<uint16_t>(L::Field16Get(h, L::kOffAppBits) & ~kUserBitsLevel);
        L::Field16Set(h, L::kOffAppBits,
                      kind == eDataMeasurement ? bits : static_cast<uint16_t>(bits | kUserBitGroup));
      }
      if (kind >= eDataDatabase && kind <= eDataPoint) {
        if (n < table.count) {
          CRecord::CView& view = table.data[n];
          view.record = bytes.data + p;
          view.header = h;
          view.dataLength = bytes.data + p + kRecordPrefixSize;
          view.data = bytes.data + p + kRecordOverhead;
        }
        ++n;
      }
      p += static_cast<int32_t>(total);
    }
    if (pass == 0) {
      entries = n;
      continue;
    }
    CViewIndex* head = nullptr;
    int32_t types = 0;
    const int32_t built = CViewIndex::ChainBuild(0, &head, &table, &types, nullptr);
    TListAuto<CViewIndex, long>::ListDelete(&head);
    if (built < 0) {
      return OpenFail(eOpenConvertTree);
    }
  }
  if (f->PositionSet(0) != 0) {
    return OpenFail(eOpenConvertWriteSeek);
  }
  if (f->DataWrite(length, bytes.data, 1) != length) {
    return OpenFail(eOpenConvertWrite);
  }
  if (EventSend(eEventReopen) == 0) {
    return OpenFail(eOpenRefused);
  }
  if (CDatabaseFileIndex::DatabaseCreate() < 1) {
    return OpenFail(eOpenConvertReopen);
  }
  return 1;
}

int32_t CRVXDbMea::DatabaseOpenCheck() {
  const char* name = databaseFile.FileNameGet();
  int32_t recheck = 0;
  // An existing empty file counts as a missing one: it is created.
  const int32_t opened = FileExists(name) && !FileHasData(name) ? 0 : CDatabaseFileIndex::DatabaseOpen();
  if (opened < 0) {
    EventSend(eEventWrongFormat);
    return OpenFail(eOpenWrongFormat);
  }
  if (opened == 0) {
    stat.Clear();
    recheck = 1;
  } else {
    if (EventSend(eEventCheckBegin) == 0) {
      return OpenFail(eOpenRefused);
    }
    // Sound: every record checks, no record id is carried twice and no chain leads back into the tree.
    if (!RecordStatCollect() || StructureSound() < 1) {
      const int32_t r = OpenRepair();
      if (r < 1) return r;
      recheck = 1;
    }
  }
  const int32_t created = CDatabaseFileIndex::DatabaseCreate();
  if (created < 1) {
    return OpenFail(eOpenCannotCreate);
  }
  if (!PropertyRead(0)) {
    return OpenFail(eOpenNoHeader);
  }
  const uint16_t headerBits = location.appBits;
  if (recheck) {
    if (EventSend(eEventCheckBegin) == 0) {
      return OpenFail(eOpenRefused);
    }
    if (!RecordStatCollect() || StructureSound() < 1) {
      EventSend(eEventUnrecoverable);
      return OpenFail(eOpenStillDamaged);
    }
  }
  const int32_t* c = stat.counters;
  if (!(headerBits & kUserBitGroup) ||
      (c[eStatAll] > 2 && (c[eStatMachines] == 0 || c[eStatPointLevel] == 0))) {
    const int32_t r = OpenConvert();
    if (r < 1) return r;
  }
  return created;
}
