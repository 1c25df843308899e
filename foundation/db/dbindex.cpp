// The indexed database, neighbour searches, record moves and the tree copy of the database check.
#include "foundation/db/dbindex.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "foundation/db/recordio.h"

namespace {

// How far ahead of the record being read a walk over every record asks for the next ones.
constexpr int32_t kScanPrefetchDistance = 16384;

}  // namespace

// --- CIdPositions ---

const char g_IdCacheSuffix[] = "c";

namespace {

constexpr char kIdCacheMagic[8] = {'K', 'D', 'I', 'D', 'P', 'O', 'S', '1'};
// The cache's slots from which it is handed to the disk as it is written (bytes).
constexpr int32_t kIdCacheCommitFrom = 1048576;

}  // namespace

void CIdPositions::Free() {
  if (!m_borrowed) free(m_at);
  m_borrowed = false;
  free(m_after);
  free(m_sums);
  m_after = nullptr;
  m_sums = nullptr;
  m_moves = 0;
  m_at = nullptr;
  m_count = 0;
  m_capacity = 0;
  m_records = 0;
  m_active = false;
}

void CIdPositions::Start() {
  Free();
  m_active = true;
}

void CIdPositions::Borrow(const int32_t* kept, int32_t count, int32_t records) {
  Free();
  m_at = const_cast<int32_t*>(kept);  // read only until Own copies it
  m_borrowed = true;
  m_count = count;
  m_capacity = count;
  m_records = records;
  m_active = true;
}

bool CIdPositions::Own() {
  if (!m_borrowed) return true;
  const size_t bytes = static_cast<size_t>(std::max(m_count, 1)) * sizeof(int32_t);
  auto* at = static_cast<int32_t*>(malloc(bytes));
  if (!at) {
    Free();
    return false;
  }
  if (m_count > 0) memcpy(at, m_at, static_cast<size_t>(m_count) * sizeof(int32_t));
  m_at = at;
  m_borrowed = false;
  return true;
}

int32_t CIdPositions::Now(int32_t kept) const {
  if (kept < 0 || m_moves == 0) return kept;
  // The moves that start in front of the kept position add to it.
  const int32_t* end = std::lower_bound(m_after, m_after + m_moves, kept);
  const int64_t k = end - m_after;
  if (k == 0) return kept;
  const int64_t now = static_cast<int64_t>(kept) + m_sums[k - 1];
  return now < 0 || now > INT32_MAX ? -1 : static_cast<int32_t>(now);
}

bool CIdPositions::Moved(int32_t kept, int32_t change) {
  if (change == 0) return true;
  if (!m_after) {
    m_after = static_cast<int32_t*>(malloc(kMovesMax * sizeof(int32_t)));
    m_sums = static_cast<int64_t*>(malloc(kMovesMax * sizeof(int64_t)));
    if (!m_after || !m_sums) return false;
  }
  int32_t j = static_cast<int32_t>(std::lower_bound(m_after, m_after + m_moves, kept) - m_after);
  if (j == m_moves || m_after[j] != kept) {
    if (m_moves == kMovesMax) return false;
    memmove(m_after + j + 1, m_after + j, static_cast<size_t>(m_moves - j) * sizeof(int32_t));
    memmove(m_sums + j + 1, m_sums + j, static_cast<size_t>(m_moves - j) * sizeof(int64_t));
    m_after[j] = kept;
    m_sums[j] = j > 0 ? m_sums[j - 1] : 0;
    ++m_moves;
  }
  for (int32_t i = j; i < m_moves; ++i) m_sums[i] += change;
  return true;
}

bool CIdPositions::Add(int32_t id, int32_t position) {
  if (id < 0 || !Own()) return false;
  if (id >= m_count) {
    // Dense: the slots stay within a few for each record.
    if (static_cast<int64_t>(id) + 1 > 4 * static_cast<int64_t>(m_records + 1) + 4096) return false;
    if (id >= m_capacity) {
      const int64_t want = std::max<int64_t>(
          {int64_t{1024}, 2 * static_cast<int64_t>(m_capacity), static_cast<int64_t>(id) + 1});
      if (want > INT32_MAX / static_cast<int64_t>(sizeof(int32_t))) return false;
      auto* at = static_cast<int32_t*>(realloc(m_at, static_cast<size_t>(want) * sizeof(int32_t)));
      if (!at) return false;
      m_at = at;
      m_capacity = static_cast<int32_t>(want);
    }
    for (int32_t i = m_count; i <= id; ++i) m_at[i] = kNone;
    m_count = id + 1;
  }
  m_at[id] = m_at[id] == kNone ? position : kSeveral;
  ++m_records;
  return true;
}

// --- CDatabaseFileIndex: opening and closing ---

CDatabaseFileIndex::CDatabaseFileIndex(const char* name, int32_t length) : CDatabaseFile(name, length) {}

CDatabaseFileIndex::~CDatabaseFileIndex() {
  // A destructor has no caller to tell: a failed write-back leaves the file as it was.
  (void)CDatabaseFileIndex::DatabaseClose();
}

int32_t CDatabaseFileIndex::IndexOpen() {
  return CFileIndex::IndexOpen(databaseFile.FileNameGet(), databaseFile.MemoryImageIs());
}

void CDatabaseFileIndex::IndexDrop() {
  IdsDrop();
  if (!CFileIndex::OpenIs()) return;
  const bool onDisk = CFileIndex::MemoryOnlyIs() == 0;
  ChangeCountSet(0);
  // Nothing is written back; an index file that stays behind is cut at the next open.
  (void)CFileIndex::IndexClose();
  if (onDisk) (void)::FileDelete(CFileIndex::FileNameGet());
}

int32_t CDatabaseFileIndex::DatabaseCreate() {
  // Error path: an open database's changes that cannot be written back stay open, not lost.
  const int32_t written = ChangesWriteBeforeReopen();
  if (written < 1) return written;
  (void)DatabaseClose();  // its changes went back above: nothing is left to write
  int32_t r = CDatabaseFile::DatabaseOpen(0, 1);
  if (r < 1) return r;
  // Reopened held in memory, as every open is: the second property record and everything written
  // until the close go into the image, and the index is built there once.
  r = CDatabaseFile::DatabaseClose();
  if (r < 1) return r;
  r = CDatabaseFile::DatabaseOpen(2, 1);
  if (r < 1) return r;
  return IndexOpen() > 0 ? eIndexedOpened : eIndexedOpenedUnindexed;
}

int32_t CDatabaseFileIndex::DatabaseOpen() {
  const char* name = databaseFile.FileNameGet();
  if (TextIsBlank(name, -1)) return 0;
  if (file) {
    // An open database is left open when its file is not there any more. Only a file that is not there
    // counts as missing: one whose look fails (no access, a read error) is opened, and its open fails,
    // so that nothing is ever created over it.
    if (FileDataCheck(name) == eFileDataNone && !FileExists(name)) return 0;
    // Error path: an open database's changes that cannot be written back stay open, not lost.
    const int32_t written = ChangesWriteBeforeReopen();
    if (written < 1) return written - 1;
  }
  (void)DatabaseClose();  // its changes went back above: nothing is left to write
  // The open itself tells a missing file (its stream does not open: no such file) from one that is
  // there and fails (no access, a read error, empty): no look at the file before it. Its read builds
  // the index entries as the records come.
  m_atRead.Start();
  databaseFile.ImageReadWatchSet(&m_atRead);
  const int32_t r = CDatabaseFile::DatabaseOpen(0, 0);
  databaseFile.ImageReadWatchSet(nullptr);
  if (r < 1) {
    m_atRead.Drop();
    return databaseFile.OpenResultGet() == ENOENT ? 0 : r - 1;
  }
  // A large file gets the table of record ids now and its whole index when it is first needed.
  const int32_t indexed = IdsBuild() ? 1 : IndexOpen();
  m_atRead.Drop();
  FindWarm();
  return indexed > 0 ? eIndexedOpened : eIndexedOpenedUnindexed;
}

void CDatabaseFileIndex::FindWarm() {
  // The record the property table read (the first one of the file) is found again through the lookup
  // tables and read again, the same bytes into the same record: the caller's first find then finds the
  // code of a find, the tables' first lines and the index header in the cache, as every later find
  // does (after a large image they were all pushed out). Only a find the tables answer (no search state
  // allocated); one that gives another record reads nothing.
  if (!IndexIsOpen() || !MapActive() || !file || location.recordId < 0) return;
  // The held record gets the room of a record from the middle of the file (up to kFindWarmRoomMax data
  // bytes), the room the caller's first find would give it: that find copies into room there is, as
  // every later one does, instead of asking the allocator, whose own state the open's large reads
  // pushed out of the cache (a first allocation then cost up to 3 us at 10^6 records).
  structEntry middle;
  const int32_t count = EntryCount();
  if (count > 1 && EntryLookup(eSelectOrdinal, count / 2, &middle) >= 0) {
    const int32_t room = middle.length - kRecordOverhead;
    // Without memory the record stays as it is; the first find then asks for its room itself.
    if (room > capacity && room <= kFindWarmRoomMax) (void)SizeGrow(room);
  }
  structRecordFound found;
  // The bytes were read into this record a moment ago, into the room they take: the read cannot fail.
  if (CDatabaseFileIndex::RecordFind(location.recordId, eSelectRecordId, &found) == 0)
    (void)RecordRead(file, 0);
}

int32_t CDatabaseFileIndex::DatabaseOpenComplete() {
  if (!file) return 0;
  // The table of DatabaseCreate's reopening; the index, when open, follows a property record appended.
  const int32_t r = CDatabaseFile::PropertyTableBuild(2);
  if (r < 1) {
    (void)DatabaseClose();  // error path: the table's failure is the result (closed unwritten)
    return r;
  }
  if (!CFileIndex::OpenIs() && !m_ids.Active() && IndexOpen() < 1) return eIndexedOpenedUnindexed;
  return eIndexedOpened;
}

int32_t CDatabaseFileIndex::DatabaseClose() {
  // Records a compaction cannot delete stay marked removed: they are written as they are.
  if (file && file->ModifiedIs()) (void)ImageCompact();
  file = nullptr;
  IdsDrop();
  // The result is that of the database file: its write-back is what must not fail unseen.
  IoImageDropUnchanged(&databaseFile);
  const int32_t r = databaseFile.FileClose();
  // An index held in memory only has no file to delete.
  const bool hadIndex = CFileIndex::OpenIs() != 0 && CFileIndex::MemoryOnlyIs() == 0;
  ChangeCountSet(0);
  IoImageDropUnchanged(static_cast<CFileIndex*>(this));
  // The index is built anew at every open, and an index file that stays behind is cut there.
  (void)CFileIndex::IndexClose();
  if (hadIndex) (void)::FileDelete(CFileIndex::FileNameGet());
  return r;
}

void CDatabaseFileIndex::IdsDrop() {
  m_ids.Free();
  m_idsCached = false;
  if (m_idCache.OpenIs()) (void)m_idCache.FileClose();
}

bool CDatabaseFileIndex::IdsLoad(const CBuffer* image, int64_t stamp) {
  std::string name = std::string(databaseFile.FileNameGet()) + g_IdCacheSuffix;
  if (m_idCache.FileOpen(name.c_str(), eFileModeRead | eFileModeMemory) != eFileOpened) return false;
  const CBuffer* cache = m_idCache.MemoryImageRead();
  const int32_t start = std::min(image->used, kIdCacheStartSize);
  bool match = cache && cache->used >= kIdCacheHeaderSize && memcmp(cache->data, kIdCacheMagic, 8) == 0;
  const uint8_t* h = match ? cache->data : nullptr;
  const int32_t count = match ? BytesI32Get(h + 12) : -1;
  const int64_t kept =
      match ? static_cast<int64_t>(BytesU32Get(h + 16)) | (static_cast<int64_t>(BytesU32Get(h + 20)) << 32)
            : 0;
  match = match && BytesI32Get(h + 8) == image->used && kept == stamp && count >= 0 &&
          static_cast<int64_t>(cache->used) == kIdCacheHeaderSize + int64_t{4} * count &&
          BytesI32Get(h + 24) >= 0 && BytesI32Get(h + 28) >= 0 && BytesI32Get(h + 32) == start &&
          memcmp(h + 64, image->data, static_cast<size_t>(start)) == 0;
  if (!match) {
    (void)m_idCache.FileClose();
    return false;
  }
  m_ids.Borrow(reinterpret_cast<const int32_t*>(h + kIdCacheHeaderSize), count, BytesI32Get(h + 24));
  removedFlagged = BytesI32Get(h + 28);
  m_idsCached = true;
  return true;
}

void CDatabaseFileIndex::IdsSave(const CBuffer* image, int64_t stamp, int32_t removed) {
  std::string name = std::string(databaseFile.FileNameGet()) + g_IdCacheSuffix;
  uint8_t head[kIdCacheHeaderSize] = {};
  const int32_t start = std::min(image->used, kIdCacheStartSize);
  memcpy(head, kIdCacheMagic, 8);
  BytesI32Put(head + 8, image->used);
  BytesI32Put(head + 12, m_ids.Count());
  BytesU32Put(head + 16, static_cast<uint32_t>(static_cast<uint64_t>(stamp)));
  BytesU32Put(head + 20, static_cast<uint32_t>(static_cast<uint64_t>(stamp) >> 32));
  BytesI32Put(head + 24, m_ids.Records());
  BytesI32Put(head + 28, removed);
  BytesI32Put(head + 32, start);
  memcpy(head + 64, image->data, static_cast<size_t>(start));
  // The old cache goes first and the new one is written as a new file: a file cut to nothing and written
  // again is one a journaling file system writes out with the next commit of its own (ext4 does), which
  // made the next durable save wait for these megabytes.
  (void)::FileDelete(name.c_str());
  CFile cache;
  if (cache.FileOpen(name.c_str(), eFileModeWrite) != eFileOpened) return;
  const int32_t slots = m_ids.Count() * static_cast<int32_t>(sizeof(int32_t));
  // A cache of megabytes is handed to the disk here, at the open: left to the system, it went to the
  // disk with the next durable save, whose journal waited for it (2.7 ms instead of 1.1 at 10^6 records
  // under Wine). A smaller one costs that save little, and its open more than that.
  const bool written = IoWrite(&cache, head, kIdCacheHeaderSize, 0) &&
                       IoWrite(&cache, m_ids.Slots(), slots, 0) &&
                       (slots < kIdCacheCommitFrom || cache.StreamCommit() == 1);
  // A cache written in part is refused by its length; one whose close failed is removed.
  if (cache.FileClose() < 1 || !written) (void)::FileDelete(name.c_str());
}

bool CDatabaseFileIndex::IdsBuild() {
  IdsDrop();
  const CBuffer* image = IoImageFlat(file);
  if (!image || m_deferFrom <= 0 || image->used < m_deferFrom) return false;
  // Unchanged since the cache was written: the table is read from there.
  int64_t stamp = 0;
  const bool stamped = m_cacheAllowed && databaseFile.FileStampGet(&stamp) == 0;
  if (stamped && IdsLoad(image, stamp)) return true;
  const uint8_t* records = image->data;
  const int32_t length = image->used;
  // The image that is the view of the file is passed over in reads of the file itself: a walk through the
  // view would map every page of the file, and ending a view of pages all mapped cost the next save's
  // close up to 15 ms at 10^6 records (without memory for the chunk the view is walked).
  struct structChunkFree {
    void operator()(uint8_t* p) const { MemoryFree(p); }
  };
  const std::unique_ptr<uint8_t, structChunkFree> chunkHeld(
      databaseFile.ImageMappedIs() ? static_cast<uint8_t*>(MemoryAllocUncleared(kIdsReadChunk)) : nullptr);
  uint8_t* chunk = chunkHeld.get();
  int32_t chunkAt = 0;
  int32_t chunkEnd = 0;  // the chunk holds the bytes from chunkAt to chunkEnd
  int32_t position = 0;
  int32_t removed = 0;
  m_ids.Start();
  while (position < length) {
    const int32_t rest = length - position;
    const uint8_t* p = records + position;
    if (chunk) {
      // (the walk only goes forward: a record whose head runs past the chunk starts the next one)
      if (position + std::min(rest, kRecordOverhead) > chunkEnd) {
        const int32_t n = std::min(rest, kIdsReadChunk);
        // Error path: the file cannot be read (the whole index is then built from the view).
        if (databaseFile.MappedBytesRead(position, chunk, n) != n) {
          m_ids.Free();
          return false;
        }
        chunkAt = position;
        chunkEnd = position + n;
      }
      p = chunk + (position - chunkAt);
    }
    const uint32_t total = rest >= kRecordOverhead ? BytesU32Get(p) : 0;
    // The checks of EntriesBuild: a damaged record file gets no index (the whole build reports it).
    if (rest < kRecordOverhead || memcmp(p + 4 + kRecordMagicOffset, g_RecordMagic, kRecordMagicSize) != 0 ||
        total < static_cast<uint32_t>(kRecordOverhead) || total > static_cast<uint32_t>(rest) ||
        BytesU32Get(p + kRecordPrefixSize) != total - kRecordPrefixSize) {
      m_ids.Free();
      return false;
    }
    const uint8_t* h = p + 4;
    if (BytesU16Get(h + CRecordLocation::kOffFlags) & kRecordFlagRemoved) ++removed;
    const int32_t recordId = BytesI32Get(h + CRecordLocation::kOffRecordId);
    // The records the index would leave out (a negative key field) get no slot either.
    if ((recordId | BytesI32Get(h + CRecordLocation::kOffOwnChainId) |
         BytesI32Get(h + CRecordLocation::kOffChainId) | BytesI32Get(h + CRecordLocation::kOffDataKind)) >=
            0 &&
        !m_ids.Add(recordId, position)) {
      m_ids.Free();
      return false;
    }
    position += static_cast<int32_t>(total);
  }
  removedFlagged = removed;
  if (stamped) IdsSave(image, stamp, removed);
  return true;
}

int32_t CDatabaseFileIndex::IndexEnsure() {
  if (!m_ids.Active()) return IndexIsOpen();
  IdsDrop();
  // Built from the records as they are now (an open index file is closed on a failure).
  if (IndexOpen() < 1) IndexDrop();
  return IndexIsOpen();
}

int32_t CDatabaseFileIndex::IdsFollow(int32_t operation, const structChange* change) {
  const CRecordLocation* h = change->header;
  const bool keyed = h && (h->recordId | h->ownChainId | h->chainId | h->dataKind) >= 0;
  // An update of a record that keeps its id (the records behind it move by its change of length), a
  // record appended with a fresh id and the removal of the record found last: the table follows.
  if (operation == eChangeUpdate && keyed) {
    const int32_t kept = m_ids.Get(h->recordId);
    if (kept >= 0 && m_ids.Now(kept) == change->position && m_ids.Moved(kept, change->lengthChange)) return 1;
  }
  if (operation == eChangeAppend && h) {
    const int64_t kept = static_cast<int64_t>(change->position) - m_ids.MovesTotal();
    if (!keyed) return 1;
    if (kept > m_ids.MoveLast() && kept <= INT32_MAX && m_ids.Get(h->recordId) == CIdPositions::kNone &&
        m_ids.Add(h->recordId, static_cast<int32_t>(kept))) {
      return 1;
    }
  }
  if (operation == eChangeRemove && m_idsFoundAt == change->position && m_idsFoundId >= 0 &&
      m_ids.Get(m_idsFoundId) == m_idsFoundKept && m_ids.Moved(m_idsFoundKept, change->lengthChange)) {
    m_ids.Gone(m_idsFoundId);
    m_idsFoundId = -1;
    return 1;
  }
  // Anything else moves records or ids: the whole index, from the records as they now are.
  return IndexEnsure() > 0 ? 1 : 0;
}

int32_t CDatabaseFileIndex::IdsFind(int32_t value, structRecordFound* found) {
  const int32_t kept = m_ids.Get(value);
  // A cache is never trusted to say that a record is not there: the whole index tells.
  if (kept == CIdPositions::kNone) return m_idsCached ? kIdsAsk : -4;
  if (kept < 0) return kIdsAsk;
  const int32_t position = m_ids.Now(kept);
  CRecordLocation header;
  const int32_t length = position < 0 ? -1 : RecordHeaderPeek(file, position, file->FileLength(), &header);
  // Only a sound record with that id is the one asked for: anything else, the whole index answers.
  if (length < 0 || header.recordId != value) return kIdsAsk;
  m_idsFoundId = value;
  m_idsFoundKept = kept;
  m_idsFoundAt = position;
  if (found) {
    found->header = header;
    found->position = position;
    found->length = length;
    found->ordinal = -1;
    found->entry = 0;
  }
  return position;
}

int32_t CDatabaseFileIndex::IndexReopen() {
  const int32_t removed = ImageCompact();
  if (removed < 1) return removed;
  IndexDrop();
  if (IndexOpen() < 1) return kIndexReopenFailed;
  return removed;
}

bool CDatabaseFileIndex::EntriesBuild(const uint8_t* records, int32_t end, int32_t length,
                                      structEntriesBuild* build) {
  if (build->damaged) return false;
  CBuffer* entries = build->entries;
  int32_t at = build->at;
  int32_t position = build->position;
  // No prefetching ahead: the image was just read (in the cache while small, and a stream in order
  // the processor follows by itself); asking for every line of it cost more than it saved.
  while (position < length && end - position >= kRecordOverhead) {
    const uint8_t* p = records + position;
    const int32_t rest = length - position;
    const uint32_t total = BytesU32Get(p);
    // The checks of RecordHeaderPeek: a damaged record file gets no index.
    if (memcmp(p + 4 + kRecordMagicOffset, g_RecordMagic, kRecordMagicSize) != 0 ||
        total < static_cast<uint32_t>(kRecordOverhead) || total > static_cast<uint32_t>(rest) ||
        BytesU32Get(p + kRecordPrefixSize) != total - kRecordPrefixSize) {
      build->damaged = true;
      return false;
    }
    const uint8_t* h = p + 4;
    if (BytesU16Get(h + CRecordLocation::kOffFlags) & kRecordFlagRemoved) ++build->removed;
    const int32_t recordId = BytesI32Get(h + CRecordLocation::kOffRecordId);
    const int32_t ownChainId = BytesI32Get(h + CRecordLocation::kOffOwnChainId);
    // Writable: none of the key fields negative (the position never is).
    if ((recordId | ownChainId | BytesI32Get(h + CRecordLocation::kOffChainId) |
         BytesI32Get(h + CRecordLocation::kOffDataKind)) >= 0) {
      if (at > entries->capacity - kIndexEntrySize) {
        // The entries the rest of the records need, projected from those of the records read so far
        // (records of one size need one step, copying only the first entries), and at least a quarter
        // more: the index grows in a few steps however the record sizes vary.
        const int64_t capacity = entries->capacity;
        const int64_t projected =
            position > 0 ? at + (at - kIndexHeaderSize) * static_cast<int64_t>(length - position) / position
                         : 0;
        const int64_t grown = std::max(projected, capacity + capacity / 4) + 64 * kIndexEntrySize;
        if (grown > INT32_MAX || entries->SizeGrow(static_cast<int32_t>(grown)) < 1) {
          build->damaged = true;
          return false;
        }
      }
      // The entry's fields are the header's little-endian fields as they lie, in the entry's order.
      uint8_t* e = entries->data + at;
      memcpy(e + kEntryOffRecordId, h + CRecordLocation::kOffRecordId, 4);
      memcpy(e + kEntryOffChainId, h + CRecordLocation::kOffChainId, 4);
      memcpy(e + kEntryOffDataKind, h + CRecordLocation::kOffDataKind, 4);
      BytesI32Put(e + kEntryOffPosition, position);
      memcpy(e + kEntryOffOwnChainId, h + CRecordLocation::kOffOwnChainId, 4);
      // The record flags and the application bits, two u16 side by side in both.
      static_assert(CRecordLocation::kOffAppBits == CRecordLocation::kOffFlags + 2, "flags, then bits");
      memcpy(e + kEntryOffFlags, h + CRecordLocation::kOffFlags, 4);
      memcpy(e + kEntryOffLength, p, 4);
      memset(e + kEntryOffDiag, 0, 4);
      build->keys.Add(recordId, ownChainId);
      at += kIndexEntrySize;
      // Counted as used at once: a growth copies the used bytes only.
      entries->used = at;
      ++build->written;
    }
    position += static_cast<int32_t>(total);
  }
  build->at = at;
  build->position = position;
  // Bytes left at the end too few for a record: damaged.
  if (end == length && position < length) {
    build->damaged = true;
    return false;
  }
  return true;
}

void CDatabaseFileIndex::CEntriesAtRead::Start() {
  build = structEntriesBuild();
  build.entries = &entries;
  entries.used = 0;
}

void CDatabaseFileIndex::CEntriesAtRead::ImageRead(const uint8_t* image, int32_t end, int32_t length) {
  EntriesBuild(image, end, length, &build);
}

// Swaps what two buffers hold.
static void BufferContentSwap(CBuffer& a, CBuffer& b) {
  std::swap(a.data, b.data);
  std::swap(a.capacity, b.capacity);
  std::swap(a.used, b.used);
  std::swap(a.headroom, b.headroom);
}

void CDatabaseFileIndex::CEntriesAtRead::Drop() {
  build = structEntriesBuild();
  CBuffer gone;
  BufferContentSwap(gone, entries);
}

int32_t CDatabaseFileIndex::IndexBuildInMemory(const CBuffer* records, CBuffer* entries) {
  // Behind the header, where IndexFileOpen put the position.
  const int32_t at = CFileIndex::PositionGet();
  if (at != kIndexHeaderSize || entries->used != kIndexHeaderSize) return -1;
  const structEntriesBuild& read = m_atRead.build;
  structEntriesBuild done;
  if (read.entries && !read.damaged && read.position == records->used && read.written > 0 &&
      databaseFile.ChangeCountGet() == 0 && m_atRead.entries.used == read.at) {
    // Built while the open read the file, and the image is still what it read: the index image takes
    // those entries behind its header.
    memcpy(m_atRead.entries.data, entries->data, kIndexHeaderSize);
    BufferContentSwap(*entries, m_atRead.entries);
    done = read;
  } else {
    done.entries = entries;
    if (!EntriesBuild(records->data, records->used, records->used, &done)) return 0;
  }
  m_atRead.Drop();
  // The build saw every record of the image as it is: the flagged ones are known (a record with a
  // negative key field gets no entry, but is seen).
  if (!done.damaged && done.position == records->used) removedFlagged = done.removed;
  // One change per entry, as writing them one by one counts.
  CFileIndex::ChangeCountAdd(done.written);
  m_builtKeys = done.keys;
  return CFileIndex::PositionSet(done.at) == done.at ? 1 : 0;
}

int32_t CDatabaseFileIndex::IndexBuild() {
  CFileIO* db = file;
  if (!db) return 0;
  const CBuffer* records = IoImage(db);
  // (the index is built at every open and never written back: its edits need no marks)
  CBuffer* entries = IoImageEdit(static_cast<CFileIndex*>(this));
  if (records && entries) {
    const int32_t r = IndexBuildInMemory(records, entries);
    if (r >= 0) return r;
  }
  const int32_t end = db->FileLength();
  int32_t position = 0;
  CRecordLocation header;
  CPositionHold keep(db);
  while (position < end) {
    const int32_t length = RecordHeaderPeek(db, position, end, &header);
    // A damaged record file gets no index: finds and scans walk the file and report the damage.
    if (length < 0) return 0;
    structEntry entry;
    entry.recordId = header.recordId;
    entry.chainId = header.chainId;
    entry.dataKind = header.dataKind;
    entry.position = position;
    entry.ownChainId = header.ownChainId;
    entry.flags = header.flags;
    entry.appBits = header.appBits;
    entry.length = length;
    if (entry.Writable()) {
      uint8_t bytes[kIndexEntrySize];
      entry.Encode(bytes);
      if (!IoWrite(static_cast<CFileIndex*>(this), bytes, kIndexEntrySize, 0)) return 0;
    }
    position += length;
  }
  if (CFileIndex::StreamFlush() < 1 || !keep.Restore()) return 0;
  return 1;
}

// --- Keys and entries ---

int32_t CDatabaseFileIndex::KeyBuild(int32_t selector, int32_t value, structEntry* key,
                                     int32_t* entryNumber) {
  if (!key) return 0;
  *key = structEntry::Any();
  if (entryNumber) *entryNumber = -1;
  switch (selector) {
    case eSelectOrdinal:
      if (entryNumber) *entryNumber = value;
      return 1;
    case eSelectRecordId:
      key->recordId = value;
      return 1;
    case eSelectOwnChainId:
      key->ownChainId = value;
      return 1;
    case eSelectChainId:
      key->chainId = value;
      return 1;
    case eSelectDataKind:
      key->dataKind = value;
      return 1;
    default:
      return -1;
  }
}

int32_t CDatabaseFileIndex::FoundFromEntry(structRecordFound* found, CBuffer* state) {
  if (!found || !state || state->used < static_cast<int32_t>(sizeof(structSearch))) return 0;
  const structSearch* s = reinterpret_cast<const structSearch*>(state->data);
  FoundFromEntryFields(found, s->entry, s->current, s->lastMatch);
  return 1;
}

void CDatabaseFileIndex::FoundFromEntryFields(structRecordFound* found, const structEntry& e, int32_t number,
                                              int32_t match) {
  found->header.Clear();
  found->header.chainId = e.chainId;
  found->header.ownChainId = e.ownChainId;
  found->header.recordId = e.recordId;
  found->header.dataKind = e.dataKind;
  found->header.flags = e.flags;
  found->header.appBits = e.appBits;
  found->position = e.position;
  found->length = e.length;
  found->ordinal = number;
  found->entry = match;
}

CFileIndex::structEntry CDatabaseFileIndex::EntryFromChange(const structChange* change) {
  structEntry e;
  if (change->header) {
    e.recordId = change->header->recordId;
    e.chainId = change->header->chainId;
    e.dataKind = change->header->dataKind;
    e.ownChainId = change->header->ownChainId;
    e.flags = change->header->flags;
    e.appBits = change->header->appBits;
  }
  e.position = change->position;
  e.length = change->length;
  return e;
}

int32_t CDatabaseFileIndex::EntryRecordCheck(const structEntry& entry, CRecordLocation* header) {
  CFileIO* db = file;
  if (!db) return -1;
  if (const CBuffer* image = IoImageFlat(db)) {
    // Held in memory: the record's bytes are checked where they lie, and the header is decoded only for
    // a caller that wants it.
    const int32_t position = entry.position;
    if (position < 0 || position > image->used - kRecordOverhead) return -1;
    const uint8_t* p = image->data + position;
    const uint32_t total = BytesU32Get(p);
    if (memcmp(p + 4 + kRecordMagicOffset, g_RecordMagic, kRecordMagicSize) != 0) return -3;
    if (total < static_cast<uint32_t>(kRecordOverhead) ||
        total > static_cast<uint32_t>(image->used - position) ||
        BytesU32Get(p + kRecordPrefixSize) != total - kRecordPrefixSize) {
      return -5;
    }
    const uint8_t* h = p + 4;
    if (static_cast<int32_t>(total) != entry.length ||
        CRecordLocation::FieldGet(h, CRecordLocation::kOffRecordId) != entry.recordId ||
        CRecordLocation::FieldGet(h, CRecordLocation::kOffChainId) != entry.chainId ||
        CRecordLocation::FieldGet(h, CRecordLocation::kOffOwnChainId) != entry.ownChainId ||
        CRecordLocation::FieldGet(h, CRecordLocation::kOffDataKind) != entry.dataKind) {
      return -6;
    }
    if (header) header->Decode(h);
    return static_cast<int32_t>(total);
  }
  CRecordLocation local;
  if (!header) header = &local;
  const int32_t length = RecordHeaderPeek(db, entry.position, db->FileLength(), header);
  if (length < 0) return length;
  // An entry that names another record than the one at its position: the index is stale.
  if (length != entry.length || header->recordId != entry.recordId || header->chainId != entry.chainId ||
      header->ownChainId != entry.ownChainId || header->dataKind != entry.dataKind) {
    return -6;
  }
  return length;
}

// --- Finds and scans through the index ---

int32_t CDatabaseFileIndex::RecordFind(int32_t value, int32_t selector, structRecordFound* found) {
  if (!IndexIsOpen()) return CRecord::RecordFind(value, selector, found);
  if (value < 0 || !file) return 0;
  if (m_ids.Active()) {
    const int32_t r = selector == eSelectRecordId ? IdsFind(value, found) : kIdsAsk;
    if (r != kIdsAsk) return r;
    // Another key, or an id the table cannot tell: the whole index answers.
    if (IndexEnsure() < 1) return CRecord::RecordFind(value, selector, found);
  }
  structEntry e;
  const int32_t n = EntryLookup(selector, value, &e);
  if (n != kLookupNotHere) {
    // Answered by the lookup tables: the entry a search from the first entry finds.
    if (n == -2) return -2;
    if (n < 0) return -4;
    structRecordFound local;
    structRecordFound* f = found ? found : &local;
    FoundFromEntryFields(f, e, n, selector == eSelectOrdinal ? -1 : 0);
    CRecordLocation header;
    if (EntryRecordCheck(e, &header) < 0) return -3;
    f->header = header;
    return f->position;
  }
  structEntry key;
  int32_t entryNumber = -1;
  if (KeyBuild(selector, value, &key, &entryNumber) < 1) return -1;
  CBuffer state;
  if (SearchBegin(&state, &key, entryNumber, 0) < 1) return -2;
  if (SearchNext(&state) < 1) return structSearch::Of(&state)->failed ? -2 : -4;
  structRecordFound local;
  structRecordFound* f = found ? found : &local;
  if (FoundFromEntry(f, &state) < 1) return -3;
  CRecordLocation header;
  if (EntryRecordCheck(structSearch::Of(&state)->entry, &header) < 0) return -3;
  f->header = header;
  return f->position;
}

int32_t CDatabaseFileIndex::ChainScanBegin(int32_t chainId, structChainScan* scan, CRecord* target) {
  if (CRecord::ChainScanBegin(chainId, scan, target) < 1) return 0;
  // A walk over every record goes through the file in order: the table of record ids needs no whole
  // index for it (the walk passes over the records the index leaves out, ScanLeftOut).
  if (chainId < 0 && m_ids.Active()) return 1;
  if (IndexEnsure() < 1) return 1;
  structEntry key = structEntry::Any();
  if (chainId >= 0) key.chainId = chainId;
  if (SearchBegin(&scan->search, &key, -1, 0) < 1) {
    scan->search.used = 0;
    return 0;
  }
  return 1;
}

bool CDatabaseFileIndex::ScanLeftOut(const structChainScan* scan) const {
  const CRecordLocation& h = scan->header;
  return scan->chainId < 0 && IndexIsOpen() && (h.recordId | h.ownChainId | h.chainId | h.dataKind) < 0;
}

int32_t CDatabaseFileIndex::ChainScanNextHeader(structChainScan* scan) {
  if (!scan) return 0;
  if (scan->search.used < static_cast<int32_t>(sizeof(structSearch)) || !IndexIsOpen()) {
    int32_t r = CRecord::ChainScanNextHeader(scan);
    while (r > 0 && ScanLeftOut(scan)) {
      --scan->matched;
      r = CRecord::ChainScanNextHeader(scan);
    }
    return r;
  }
  if (scan->matched < 0) return 0;
  if (SearchNext(&scan->search) < 1) {
    // A block that could not be read is an error, not the end of the chain.
    if (structSearch::Of(&scan->search)->failed) scan->matched = -1;
    return 0;
  }
  const structEntry& e = structSearch::Of(&scan->search)->entry;
  const CBuffer* image = ScanImage(scan);
  CRecordLocation header;
  const int32_t length = EntryRecordCheck(e, image ? nullptr : &header);
  // A record that checks carries the chain of its entry.
  if (length < 0 || (scan->chainId >= 0 && e.chainId != scan->chainId)) {
    scan->matched = -1;
    return 0;
  }
  scan->position = e.position;
  scan->length = length;
  ScanHeaderSet(scan, image, header);
  ++scan->matched;
  return 1;
}

int32_t CDatabaseFileIndex::ChainScanNextRecord(structChainScan* scan) {
  if (!scan) return 0;
  if (scan->search.used < static_cast<int32_t>(sizeof(structSearch)) || !IndexIsOpen()) {
    int32_t r = CRecord::ChainScanNextRecord(scan);
    while (r > 0 && ScanLeftOut(scan)) {
      --scan->matched;
      r = CRecord::ChainScanNextRecord(scan);
    }
    return r;
  }
  if (scan->matched < 0) return 0;
  if (SearchNext(&scan->search) < 1) {
    if (structSearch::Of(&scan->search)->failed) scan->matched = -1;
    return 0;
  }
  // The entry is read where the search left it, field by field (a copy of it as a whole right behind
  // its decoding would wait for the stores to drain).
  const structEntry& e = structSearch::Of(&scan->search)->entry;
  const int32_t position = e.position;
  const CBuffer* image = ScanImage(scan);
  if (scan->chainId < 0 && image) {
    // A walk over every record goes through the file in order: the records a little ahead are asked
    // into the cache while this one is read.
    const int64_t from = static_cast<int64_t>(position) + kScanPrefetchDistance;
    const int64_t to = std::min<int64_t>(from + e.length, image->used);
    for (int64_t at = from; at < to; at += 64) __builtin_prefetch(image->data + at);
  }
  CRecord* target = scan->target ? scan->target : this;
  // The record read whole decodes its own header: the check needs none. Held in memory the record the
  // check passed is taken as it lies, without checking it a second time.
  const int32_t checked = EntryRecordCheck(e, nullptr);
  const int32_t length = checked < 0 ? -1
                         : image     ? target->RecordTakeChecked(file, image, position, checked)
                                     : target->RecordRead(file, position);
  if (length < 0 || (scan->chainId >= 0 && target->location.chainId != scan->chainId)) {
    scan->matched = -1;
    return 0;
  }
  scan->position = position;
  scan->length = length;
  ScanHeaderSet(scan, image, target->location);
  ++scan->matched;
  return 1;
}

const CBuffer* CDatabaseFileIndex::ScanImage(const structChainScan* scan) {
  // A walk over every record takes the image in one piece; the few records of one chain are read from
  // an image held in blocks as they lie, so that the edits between such walks keep the blocks.
  return scan->chainId < 0 ? IoImage(file) : IoImageFlat(file);
}

void CDatabaseFileIndex::ScanHeaderSet(structChainScan* scan, const CBuffer* image,
                                       const CRecordLocation& decoded) {
  // Held in memory the header is decoded from the checked record at the scan's position: a copy of a
  // header as a whole right behind its decoding would wait for the stores to drain.
  if (image) {
    scan->header.Decode(image->data + scan->position + 4);
  } else {
    scan->header = decoded;
  }
}

int32_t CDatabaseFileIndex::RecordFindNotFound() const {
  return IndexIsOpen() ? -4 : -2;
}

int32_t CDatabaseFileIndex::ChainCount(int32_t chainId) {
  if (IndexEnsure() < 1) return CRecord::ChainCount(chainId);
  structEntry key = structEntry::Any();
  if (chainId >= 0) key.chainId = chainId;
  CBuffer state;
  if (SearchBegin(&state, &key, -1, 0) < 1) return -1;
  int32_t n = 0;
  while (SearchNext(&state) > 0) ++n;
  return structSearch::Of(&state)->failed ? -1 : n;
}

// --- Index upkeep ---

int32_t CDatabaseFileIndex::IndexFollow(int32_t operation, structChange* change) {
  switch (operation) {
    case eChangeUpdate: {
      if (change->lengthChange != 0 && EntriesShift(change->position, change->lengthChange) < 0) {
        return -1;
      }
      // The whole entry follows the record: its header may have changed with the update too.
      structEntry key = structEntry::Any();
      key.position = change->position;
      const structEntry entry = EntryFromChange(change);
      if (!entry.Writable()) return EntryRemoveChecked(key) >= 0 ? 1 : -1;
      const int32_t r = EntrySet(&key, &entry);
      if (r == 0) return EntryInsertOrdered(&entry) > 0 ? 1 : -1;
      return r > 0 ? 1 : -1;
    }
    case eChangeAppend: {
      const structEntry entry = EntryFromChange(change);
      // A record the index leaves out (a negative id) needs no entry.
      if (!entry.Writable()) return 1;
      return EntryWrite(&entry);
    }
    case eChangeRemove: {
      structEntry key = structEntry::Any();
      key.position = change->position;
      if (EntryRemoveChecked(key) < 0) return -1;
      // Entries behind shift also when the removed record had no entry of its own.
      if (change->lengthChange != 0 && EntriesShift(change->position, change->lengthChange) < 0) {
        return -1;
      }
      return 1;
    }
    case eChangeInsert: {
      const int32_t moved = EntriesShift(change->position - 1, change->lengthChange);
      if (moved < 0) return -1;
      const structEntry entry = EntryFromChange(change);
      if (!entry.Writable()) return 1;
      if (moved == 0) return EntryWrite(&entry) > 0 ? 1 : -1;
      return EntryInsertOrdered(&entry) > 0 ? 1 : -1;
    }
    default:
      return 1;
  }
}

int32_t CDatabaseFileIndex::RecordChangeNotify(int32_t operation, int32_t phase, structChange* change) {
  if (phase == 0 || operation < eChangeUpdate || operation > eChangeInsert) return 1;
  if (!change) return 0;
  if (m_ids.Active()) return IdsFollow(operation, change);
  if (!IndexIsOpen()) return 1;
  const int32_t r = IndexFollow(operation, change);
  if (r < 1) {
    // The index could not follow the change: it is dropped so that it never answers with stale
    // entries; the writer reports the failure.
    IndexDrop();
    return 0;
  }
  return r;
}

// --- CDatabaseSearch ---

CDatabaseSearch::CDatabaseSearch(const char* name, int32_t length)
    : CDatabaseFileIndex(name, length), ring(0, static_cast<int32_t>(sizeof(structRecordFound)), 0) {}

int32_t CDatabaseSearch::RecordSearch(int32_t n, int32_t recordId, structRecordFound* found) {
  if (n == 0) return RecordFind(recordId, eSelectRecordId, found);
  structRecordFound self;
  if (RecordFind(recordId, eSelectRecordId, &self) < 0) return -1;
  if (IndexEnsure() < 1) return -5;
  if (n == INT32_MIN) return -10;
  const int32_t steps = n < 0 ? -n : n;
  if (steps >= INT32_MAX / 2 ||
      !ring.UnitsAlloc(steps + 1, steps + 1, static_cast<int32_t>(sizeof(structRecordFound)))) {
    return -6;
  }
  ring.position = 0;
  structEntry key;
  if (KeyBuild(eSelectChainId, self.header.chainId, &key, nullptr) < 1) return -7;
  CBuffer state;
  if (SearchBegin(&state, &key, -1, 0) < 1) return -8;
  int32_t before = 0;
  int32_t after = -1;  // steps counted behind the record itself
  const structRecordFound* result = nullptr;
  while (SearchNext(&state) > 0) {
    structRecordFound f;
    if (FoundFromEntry(&f, &state) < 1) return -9;
    const int32_t slot = ring.PositionNext();
    uint8_t* unit = ring.UnitGet(slot);
    if (!unit) return -11;
    memcpy(unit, &f, sizeof(f));
    if (after < 0) {
      if (f.position == self.position) {
        if (n < 0) {
          if (before < steps) return -10;
          result = reinterpret_cast<const structRecordFound*>(ring.UnitGet(ring.PositionOffset(n)));
          if (!result) return -11;
          break;
        }
        after = 0;
      } else {
        ++before;
      }
    } else if (++after == steps) {
      result = reinterpret_cast<const structRecordFound*>(unit);
      break;
    }
  }
  if (!result) return structSearch::Of(&state)->failed ? -8 : -10;
  if (found) memcpy(found, result, sizeof(*found));
  return result->position;
}

// --- CDatabaseCopy ---

CDatabaseCopy::CDatabaseCopy(const char* name, int32_t length) : CDatabaseSearch(name, length) {
  work.BufferReset(1024, 0);
  neighbour.Clear();
  neighbour.position = -1;
  neighbour.ordinal = -1;
  neighbour.entry = -1;
}

int32_t CDatabaseCopy::RecordMoveTo(int32_t recordId, int32_t target) {
  if (recordId < 0 || target == INT32_MIN) return 0;
  const int32_t targetId = target < 0 ? -target : target;
  if (targetId == recordId) return -1;
  structRecordFound self;
  structRecordFound other;
  // Both must be there before anything is removed.
  if (RecordFind(recordId, eSelectRecordId, &self) < 0 || RecordFind(targetId, eSelectRecordId, &other) < 0) {
    return -2;
  }
  if (RecordReadFound(recordId, eSelectRecordId) < 1) return -2;
  // Held in the work record first: without it a failed insertion could not put the record back.
  if (work.RecordAssign(this) < 0) return -3;
  // A step that failed after the record left the file (the index could not follow, or the insertion
  // failed): the record goes back where it was, so a failed move loses nothing.
  auto putBack = [&]() {
    if (RecordFind(recordId, eSelectRecordId, nullptr) != RecordFindNotFound()) return;
    // Without the record's bytes nothing is put back: the work record still holds it.
    if (RecordAssign(&work) < 0) return;
    CFileIO* db = file;
    // The move's failure is the result; a record that cannot go back stays in the work record.
    if (db && self.position <= db->FileLength()) (void)RecordInsertAt(self.position, nullptr);
  };
  if (RecordRemove(recordId) < 1) {
    putBack();
    return -3;
  }
  if (RecordInsert(target) < 1) {
    putBack();
    return -4;
  }
  return 1;
}

int32_t CDatabaseCopy::RecordMove(int32_t recordId, int32_t n) {
  if (RecordSearch(n, recordId, &neighbour) < 0) return 0;
  const int32_t id = neighbour.header.recordId;
  // Corruption: a neighbour that no id names (a damaged index): there is no neighbour to move to.
  if (id < 0) return 0;
  return RecordMoveTo(recordId, n < 0 ? id : -id) > 0 ? 1 : -1;
}

// --- CViewIndex ---

CViewIndex::~CViewIndex() {
  TListAuto<CViewIndex, long>::ListDelete(&firstChild);
}

int32_t CViewIndex::ChainBuild(int32_t chainId, CViewIndex** head, TArray<CRecord::CView, long>* table,
                               int32_t* typeCount, CViewIndex* parent) {
  if (!head) return -3;
  if (!table) return 0;
  CRecord::CWalkGuard guard(static_cast<int32_t>(table->count) + 1);
  return ChainBuildLevel(chainId, head, table, typeCount, parent, &guard);
}

int32_t CViewIndex::ChainBuildLevel(int32_t chainId, CViewIndex** head, TArray<CRecord::CView, long>* table,
                                    int32_t* typeCount, CViewIndex* parent, CRecord::CWalkGuard* guard) {
  using L = CRecordLocation;
  // A cycle or a too deep tree.
  if (!guard->Enter(chainId)) return -4;
  int32_t built = 0;
  int32_t result = 0;
  for (long i = 0; i < table->count && result == 0; ++i) {
    uint8_t* h = table->data[i].header;
    if (!h || L::FieldGet(h, L::kOffChainId) != chainId) continue;
    const int32_t kind = L::FieldGet(h, L::kOffDataKind);
    if (kind == 3) {
      result = -1;
      break;
    }
    if (kind == 2 && typeCount) ++*typeCount;
    uint16_t bits = L::Field16Get(h, L::kOffAppBits);
    L::Field16Set(h, L::kOffAppBits, static_cast<uint16_t>((bits | 1) & ~6));
    if (!guard->Visit()) {
      result = -4;
      break;
    }
    CViewIndex* node = new (std::nothrow) CViewIndex(static_cast<int32_t>(i), parent);
    if (!node) {
      result = -2;
      break;
    }
    if (!*head) {
      *head = node;
    } else {
      (*head)->ItemLast()->ListInsertAfter(node);
    }
    int32_t children = 0;
    const int32_t below =
        ChainBuildLevel(L::FieldGet(h, L::kOffOwnChainId), &node->firstChild, table, &children, node, guard);
    if (below < 0) {
      result = -4;
      break;
    }
    if (children > 0 && parent) {
      if (L::FieldGet(h, L::kOffChainId) != 0) {
        bits = L::Field16Get(h, L::kOffAppBits);
        L::Field16Set(h, L::kOffAppBits, static_cast<uint16_t>((bits | 4) & ~2));
      }
      uint8_t* ph = table->data[parent->index].header;
      if (ph && L::FieldGet(ph, L::kOffChainId) != 0 && !(L::Field16Get(ph, L::kOffAppBits) & 4)) {
        const uint16_t pb = L::Field16Get(ph, L::kOffAppBits);
        L::Field16Set(ph, L::kOffAppBits, static_cast<uint16_t>((pb | 2) & ~5));
      }
    }
    built += 1 + below;
  }
  guard->Leave();
  return result < 0 ? result : built;
}
