// The index file: header, entries, block reads and searches.
#include "foundation/db/fileindex.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "foundation/db/record.h"
#include "foundation/db/recordio.h"

const char g_IndexHeaderText[64] = "Database Index File, Version 1.1, KWD index of KWDLibrary files";
static_assert(sizeof("Database Index File, Version 1.1, KWD index of KWDLibrary files") == 64,
              "the index header text has 63 characters");

// --- Entries ---

CFileIndex::structEntry CFileIndex::structEntry::Any() {
  structEntry e;
  e.recordId = e.chainId = e.dataKind = e.position = e.ownChainId = -1;
  return e;
}

void CFileIndex::structEntry::Decode(const uint8_t* src) {
  recordId = BytesI32Get(src);
  chainId = BytesI32Get(src + 4);
  dataKind = BytesI32Get(src + 8);
  position = BytesI32Get(src + 12);
  ownChainId = BytesI32Get(src + 16);
  flags = BytesU16Get(src + 20);
  appBits = BytesU16Get(src + 22);
  length = BytesI32Get(src + 24);
  diag = BytesI32Get(src + 28);
}

void CFileIndex::structEntry::Encode(uint8_t* dst) const {
  BytesI32Put(dst, recordId);
  BytesI32Put(dst + 4, chainId);
  BytesI32Put(dst + 8, dataKind);
  BytesI32Put(dst + 12, position);
  BytesI32Put(dst + 16, ownChainId);
  BytesU16Put(dst + 20, flags);
  BytesU16Put(dst + 22, appBits);
  BytesI32Put(dst + 24, length);
  BytesI32Put(dst + 28, diag);
}

int32_t CFileIndex::structEntry::Matches(const structEntry& key) const {
  auto ok = [](int32_t k, int32_t v) { return k < 0 || k == v; };
  return ok(key.recordId, recordId) && ok(key.chainId, chainId) && ok(key.dataKind, dataKind) &&
                 ok(key.position, position) && ok(key.ownChainId, ownChainId)
             ? 1
             : 0;
}

int32_t CFileIndex::structEntry::Writable() const {
  return recordId >= 0 && chainId >= 0 && dataKind >= 0 && position >= 0 && ownChainId >= 0 ? 1 : 0;
}

CFileIndex::structSearch* CFileIndex::structSearch::Of(CBuffer* buffer) {
  if (!buffer) return nullptr;
  const int32_t n = static_cast<int32_t>(sizeof(structSearch));
  if (buffer->capacity < n && buffer->SizeGrow(n) < 0) return nullptr;
  if (buffer->used < n) {
    new (buffer->data) structSearch();
    buffer->used = n;
  }
  return reinterpret_cast<structSearch*>(buffer->data);
}

uint8_t* CFileIndex::CIndexScan::EntryGet(int32_t n) const {
  if (!image || !image->data || n < 0 || n >= count) return nullptr;
  return image->data + first + kIndexEntrySize * n;
}

// --- Opening and closing ---

CFileIndex::CFileIndex()
    : headerText(kIndexHeaderTextSize), readBuffer(kIndexReadStep / kIndexEntrySize, kIndexEntrySize, 0) {
  // The index edits its image's bytes where they lie: it is read, never mapped.
  ImageMapFromSet(0);
}

CFileIndex::~CFileIndex() {
  // A destructor has no caller to tell.
  (void)CFileIndex::IndexClose();
}

int32_t CFileIndex::IndexClose() {
  m_shifts.Free();
  m_map.Disable();
  m_mapWanted = false;
  const int32_t r = CFileIO::FileClose();
  blockLength = -1;
  block = nullptr;
  readStep = kIndexReadStep;
  readPosition = -1;
  return r;
}

int32_t CFileIndex::IndexOpen(const char* databaseName, int32_t memory) {
  if (TextIsBlank(databaseName, -1)) return kIndexNameBlank;
  const size_t n = strlen(databaseName);
  if (n + 1 > 1023) return kIndexNameBlank;
  char name[1024];
  memcpy(name, databaseName, n);
  name[n] = 'i';
  name[n + 1] = '\0';
  return IndexFileOpen(name, memory);
}

int32_t CFileIndex::IndexFileOpen(const char* indexName, int32_t memory) {
  // Held in memory the index starts small and grows by half its size (EntryWrite, the build), so that
  // an open neither allocates nor clears more than the entries need; it has no file on disk, as it is
  // built at every open and never read back.
  if (memory) GrowthStepSet(kIndexGrowthMin);
  m_shifts.Free();
  int32_t opened = 0;
  if (memory) {
    // The name as a stream open takes it (a blank one: the stored name).
    // A name too long to store leaves the stored name empty: refused as blank below.
    if (!TextIsBlank(indexName, -1) && indexName != FileNameGet()) (void)FileNameSet(indexName, -1);
    opened = TextIsBlank(FileNameGet(), -1) ? eFileOpenNameBlank : MemoryOnlyOpen();
  } else {
    opened = FileOpen(indexName, eFileModeReadWrite);
  }
  if (opened < 1) {
    // A stream left open by a failed open (no memory for its image) is closed.
    ChangeCountSet(0);
    (void)IndexClose();  // error path: nothing is written back
    return opened;
  }
  readPosition = -1;
  m_builtKeys = structEntryKeys();
  // A file left over from a crash is cut behind the header, so none of its entries survive.
  if (IndexHeaderWrite() != kIndexHeaderSize || FileLengthSet(kIndexHeaderSize) != kIndexHeaderSize ||
      !IoSeek(this, kIndexHeaderSize) || IndexBuild() < 1) {
    ChangeCountSet(0);
    (void)IndexClose();  // error path: nothing is written back
    return kIndexOpenFailed;
  }
  // Held in memory, the entries get their lookup tables now, so that the first find costs what every
  // other does (without memory for them every operation still works).
  m_map.Disable();
  m_mapWanted = memory != 0;
  MapReady(&m_builtKeys);
  m_builtKeys = structEntryKeys();
  return 1;
}

int32_t CFileIndex::IndexHeaderWrite() {
  if (!IoSeek(this, 0)) return -1;
  uint8_t zero[4] = {0, 0, 0, 0};
  if (!IoWrite(this, g_IndexHeaderText, kIndexHeaderTextSize, 1) || !IoWrite(this, zero, 4, 1)) {
    return -1;
  }
  return kIndexHeaderSize;
}

int32_t CFileIndex::IndexHeaderCheck() {
  if (!OpenIs() || !IoSeek(this, 0)) return -1;
  char text[kIndexHeaderTextSize];
  const int32_t n = TextRead(text, kIndexHeaderTextSize);
  if (n != kIndexHeaderTextSize || memcmp(text, g_IndexHeaderText, kIndexHeaderTextSize) != 0) {
    return -1;
  }
  uint8_t length[4];
  if (!IoRead(this, length, 4) || BytesU32Get(length) != 0) return -1;
  headerText.TextCopy(text, -1);
  blockLength = 0;
  return kIndexHeaderSize;
}

int32_t CFileIndex::IndexHeaderLength() {
  const CBuffer* image = IoImage(this);
  if (!image || !image->data) return -1;
  const uint8_t* nul = static_cast<const uint8_t*>(memchr(image->data, 0, image->used));
  if (!nul) return -1;
  const int32_t text = static_cast<int32_t>(nul - image->data) + 1;
  if (text + 4 > image->used) return -1;
  const uint32_t block = BytesU32Get(image->data + text);
  if (block > static_cast<uint32_t>(image->used - text - 4)) return -1;
  return text + 4 + static_cast<int32_t>(block);
}

// --- The memory image and its lookup tables ---

structEntryView CFileIndex::EntriesViewShifted() {
  structEntryView v;
  const CBuffer* image = MemoryImageIs() ? m_pImage.get() : nullptr;
  if (!image || !image->data || image->used < kIndexHeaderSize) return v;
  v.first = image->data + kIndexHeaderSize;
  v.count = (image->used - kIndexHeaderSize) / kIndexEntrySize;
  v.shifts = &m_shifts;
  return v;
}

structEntryView CFileIndex::EntriesView() {
  ShiftsApply();
  structEntryView v = EntriesViewShifted();
  v.shifts = nullptr;
  return v;
}

void CFileIndex::ShiftsApply() {
  m_settle = false;
  if (!m_shifts.moved) return;
  const structEntryView v = EntriesViewShifted();
  for (int32_t r = 0; r < m_shifts.runs; ++r) {
    const uint32_t change = static_cast<uint32_t>(m_shifts.RunTake(r));
    const int32_t from = r << structEntryShifts::kRunBits;
    const int32_t to = std::min(v.count, from + structEntryShifts::kRun);
    if (change == 0 || from >= to) continue;
    uint8_t* p = v.first + static_cast<size_t>(from) * kIndexEntrySize + kEntryOffPosition;
    for (int32_t n = from; n < to; ++n, p += kIndexEntrySize) {
      BytesI32Put(p, static_cast<int32_t>(static_cast<uint32_t>(BytesI32Get(p)) + change));
    }
  }
  m_shifts.Cleared();
  readPosition = -1;
}

bool CFileIndex::HeaderSoundInMemory() const {
  const CBuffer* image = m_pImage.get();
  if (!image || !image->data || image->used < kIndexHeaderSize) return false;
  // As IndexHeaderCheck reads it: the text up to its last character (the reader ends the text there
  // itself) and the block length 0.
  return memcmp(image->data, g_IndexHeaderText, kIndexHeaderTextSize - 1) == 0 &&
         BytesU32Get(image->data + kIndexHeaderTextSize) == 0;
}

bool CFileIndex::MapReady(const structEntryKeys* keys) {
  if (!MemoryImageIs()) return false;
  if (m_map.Active()) return true;
  if (!m_mapWanted) return false;
  // Built once for an open; without memory for them the entries are searched as before.
  m_mapWanted = false;
  return m_map.Build(EntriesView(), keys);
}

void CFileIndex::ImageChanged() {
  readPosition = -1;
  ChangeCountAdd(1);
}

int32_t CFileIndex::EntryLookup(int32_t selector, int32_t value, structEntry* entry) {
  if (selector < eSelectOrdinal || selector > eSelectOwnChainId || !MapReady()) return kLookupNotHere;
  if (!HeaderSoundInMemory()) return -2;
  const structEntryView v = EntriesViewShifted();
  int32_t n = CIndexMap::kNone;
  if (selector == eSelectOrdinal) {
    n = value >= 0 && value < v.count ? value : CIndexMap::kNone;
  } else {
    n = m_map.KeyFind(v, selector == eSelectRecordId ? kEntryOffRecordId : kEntryOffOwnChainId, value);
  }
  if (n >= 0 && entry) {
    entry->Decode(v.first + static_cast<size_t>(n) * kIndexEntrySize);
    entry->position = v.Position(n);
  }
  return n;
}

// --- Entries ---

int32_t CFileIndex::EntryWrite(const structEntry* entry) {
  if (!entry || !entry->Writable()) return -1;
  uint8_t bytes[kIndexEntrySize];
  // The entry comes behind every entry that moves kept aside reach: its stored position leaves them out.
  const structEntryView shifted = EntriesViewShifted();
  structEntry stored = *entry;
  if (m_shifts.moved) {
    stored.position = static_cast<int32_t>(static_cast<uint32_t>(entry->position) -
                                           static_cast<uint32_t>(m_shifts.Of(shifted.count)));
  }
  stored.Encode(bytes);
  if (MemoryImageIs()) {
    const CBuffer* image = m_pImage.get();
    if (GrowthStepGet() < image->used / 2) GrowthStepSet(image->used / 2);
  }
  if (PositionEndSet(0) < 0 || !IoWrite(this, bytes, kIndexEntrySize, 1)) {
    // A part of an entry may have gone into the image.
    m_map.Disable();
    return -1;
  }
  if (MapActive()) {
    const structEntryView v = EntriesViewShifted();
    m_map.Inserted(v, v.count - 1);
  }
  return kIndexEntrySize;
}

int32_t CFileIndex::EntryCount() {
  if (IoImage(this)) {
    if (!HeaderSoundInMemory()) return -1;
    return EntriesView().count;
  }
  if (IndexHeaderCheck() < 0) return -1;
  const int32_t length = FileLength();
  return length < kIndexHeaderSize ? -1 : (length - kIndexHeaderSize) / kIndexEntrySize;
}

int32_t CFileIndex::EntryNumberFind(const structEntry& key) {
  if (MapReady()) {
    if (!HeaderSoundInMemory()) return -2;
    const structEntryView v = EntriesViewShifted();
    const int32_t fields = (key.recordId >= 0) + (key.chainId >= 0) + (key.dataKind >= 0) +
                           (key.position >= 0) + (key.ownChainId >= 0);
    // Keys of one field that the tables answer; every other key is searched below.
    if (fields == 0) return v.count > 0 ? 0 : -1;
    if (fields == 1 && key.recordId >= 0) return m_map.KeyFind(v, kEntryOffRecordId, key.recordId);
    if (fields == 1 && key.ownChainId >= 0) return m_map.KeyFind(v, kEntryOffOwnChainId, key.ownChainId);
    if (fields == 1 && key.position >= 0) return m_map.PositionFind(v, key.position);
  }
  CBuffer state;
  if (SearchBegin(&state, &key, -1, 0) < 1) return -2;
  if (SearchNext(&state) < 1) return structSearch::Of(&state)->failed ? -2 : -1;
  return structSearch::Of(&state)->current;
}

bool CFileIndex::HeaderSound() {
  return MemoryImageIs() ? HeaderSoundInMemory() : IndexHeaderCheck() >= 0;
}

int32_t CFileIndex::EntryRemoveAt(int32_t number) {
  // Entry numbers change: the moves kept aside are written first.
  ShiftsApply();
  readPosition = -1;
  if (MapActive()) m_map.Removing(EntriesView(), number);
  const int32_t r = BytesRemove(kIndexHeaderSize + kIndexEntrySize * number, kIndexEntrySize);
  // The tables took the entry out already: they must not outlive a removal that failed.
  if (r == eBytesFailed) m_map.Disable();
  return r;
}

int32_t CFileIndex::EntryInsertAt(int32_t number, const structEntry& entry) {
  ShiftsApply();
  uint8_t bytes[kIndexEntrySize];
  entry.Encode(bytes);
  readPosition = -1;
  const int32_t r = BytesInsert(kIndexHeaderSize + kIndexEntrySize * number, kIndexEntrySize, bytes);
  if (r != eBytesFailed && MapActive()) m_map.Inserted(EntriesView(), number);
  return r;
}

int32_t CFileIndex::EntryRemove(const structEntry* key) {
  if (!key || !HeaderSound()) return 0;
  const int32_t number = EntryNumberFind(*key);
  if (number < 0) return 0;
  return EntryRemoveAt(number);
}

int32_t CFileIndex::EntryRemoveChecked(const structEntry& key) {
  const int32_t number = EntryNumberFind(key);
  if (number == -1) return 0;
  if (number < 0) return -1;
  return EntryRemoveAt(number) > 0 ? 1 : -1;
}

int32_t CFileIndex::EntryInsert(const structEntry* entry, const structEntry* key) {
  if (!entry || !entry->Writable()) return -1;
  if (!key || !HeaderSound()) return -2;
  const int32_t number = EntryNumberFind(*key);
  if (number < 0) return 0;
  return EntryInsertAt(number, *entry);
}

int32_t CFileIndex::EntryInsertOrdered(const structEntry* entry) {
  if (!entry || !entry->Writable()) return -1;
  if (!HeaderSound()) return -2;
  if (MapReady()) {
    const structEntryView v = EntriesView();
    const int32_t number = m_map.PositionAbove(v, entry->position);
    if (number >= v.count) return EntryWrite(entry) == kIndexEntrySize ? 1 : 0;
    return EntryInsertAt(number, *entry);
  }
  CBuffer state;
  if (SearchBegin(&state, nullptr, -1, 0) < 1) return -2;
  int32_t number = -1;
  structSearch* s = structSearch::Of(&state);
  while (SearchNext(&state) > 0) {
    if (s->entry.position > entry->position) {
      number = s->current;
      break;
    }
  }
  if (s->failed) return 0;
  readPosition = -1;
  if (number < 0) return EntryWrite(entry) == kIndexEntrySize ? 1 : 0;
  return EntryInsertAt(number, *entry);
}

int32_t CFileIndex::EntryWriteAt(int32_t number, const structEntry& entry) {
  uint8_t bytes[kIndexEntrySize];
  entry.Encode(bytes);
  const int32_t position = kIndexHeaderSize + kIndexEntrySize * number;
  if (MapActive()) m_map.Replacing(EntriesViewShifted(), number, bytes);
  if (m_shifts.moved) {
    // Stored without the moves kept aside, which reach it when they are written.
    BytesI32Put(bytes + kEntryOffPosition, static_cast<int32_t>(static_cast<uint32_t>(entry.position) -
                                                                static_cast<uint32_t>(m_shifts.Of(number))));
  }
  if (!IoSeek(this, position) || !IoWrite(this, bytes, kIndexEntrySize, 1)) {
    m_map.Disable();
    return -1;
  }
  // Keep a block held in the read buffer equal to the file.
  if (readPosition >= 0 && position >= readPosition &&
      position + kIndexEntrySize <= readPosition + readBuffer.used) {
    memcpy(readBuffer.data + (position - readPosition), bytes, kIndexEntrySize);
  }
  return 1;
}

int32_t CFileIndex::EntriesShift(int32_t position, int32_t change) {
  if (MemoryImageIs()) {
    if (!HeaderSoundInMemory()) return -1;
    const structEntryView v = EntriesViewShifted();
    // While the positions rise, the entries behind position are the ones from the first greater on.
    const bool ascending = MapReady() && m_map.Ascending();
    const int32_t first = ascending ? m_map.PositionAbove(v, position) : 0;
    if (ascending && first >= v.count) return 0;  // no entry lies behind position
    if (ascending) {
      // Every entry from first on moves; the first and the last bound the new positions.
      const int64_t low = static_cast<int64_t>(v.Position(first)) + change;
      const int64_t high = static_cast<int64_t>(v.Position(v.count - 1)) + change;
      if (low >= 0 && high <= INT32_MAX) {
        // The entries up to the end of first's run are written; the runs behind it take the move.
        const int32_t run = first >> structEntryShifts::kRunBits;
        const bool aside = m_shifts.Reserve(v.count);
        const int32_t end = aside ? std::min(v.count, (run + 1) << structEntryShifts::kRunBits) : v.count;
        uint8_t* p = v.first + static_cast<size_t>(first) * kIndexEntrySize + kEntryOffPosition;
        for (int32_t n = first; n < end; ++n, p += kIndexEntrySize) {
          BytesI32Put(
              p, static_cast<int32_t>(static_cast<uint32_t>(BytesI32Get(p)) + static_cast<uint32_t>(change)));
        }
        if (aside && end < v.count) {
          m_shifts.Add(run + 1, (v.count - 1) >> structEntryShifts::kRunBits, change);
          m_settle = true;
        }
        m_map.Shifted(v, first);
        ImageChanged();
        return v.count - first;
      }
    }
    ShiftsApply();
    int32_t changed = 0;
    for (int32_t n = first; n < v.count; ++n) {
      const int32_t at = v.Field(n, kEntryOffPosition);
      if (at <= position) continue;
      const int64_t moved = static_cast<int64_t>(at) + change;
      if (moved < 0 || moved > INT32_MAX) {
        // A position the file cannot have: the entries before it stay changed, as when a block fails.
        m_map.Disable();
        ImageChanged();
        return -1;
      }
      v.FieldSet(n, kEntryOffPosition, static_cast<int32_t>(moved));
      ++changed;
    }
    if (changed > 0) {
      m_map.Shifted(v, first);
      ImageChanged();
    }
    return changed;
  }
  if (IndexHeaderCheck() < 0) return -1;
  int32_t changed = 0;
  int32_t blockPosition = kIndexHeaderSize;
  for (;;) {
    const int32_t n = BlockRead(blockPosition);
    if (n < 0) return -1;
    if (n == 0) break;
    bool dirty = false;
    for (int32_t i = 0; i < n; ++i) {
      uint8_t* p = readBuffer.data + kIndexEntrySize * i;
      const int32_t at = BytesI32Get(p + 12);
      if (at > position) {
        const int64_t moved = static_cast<int64_t>(at) + change;
        // Corruption: an entry whose position would leave the range of a file position (the index
        // does not belong to the file): the shift fails, this block is not written.
        if (moved < 0 || moved > INT32_MAX) {
          readPosition = -1;
          return -1;
        }
        BytesI32Put(p + 12, static_cast<int32_t>(moved));
        dirty = true;
        ++changed;
      }
    }
    if (dirty && (!IoSeek(this, blockPosition) || !IoWrite(this, readBuffer.data, n * kIndexEntrySize, 1))) {
      readPosition = -1;
      return -1;
    }
    blockPosition += n * kIndexEntrySize;
  }
  return changed;
}

int32_t CFileIndex::EntrySet(const structEntry* key, const structEntry* entry) {
  if (!key || !entry) return -1;
  const int32_t number = EntryNumberFind(*key);
  if (number == -1) return 0;
  if (number < 0) return -1;
  return EntryWriteAt(number, *entry);
}

int32_t CFileIndex::EntryLengthSet(int32_t recordId, int32_t length) {
  if (MapReady()) {
    structEntry e;
    const int32_t n = EntryLookup(eSelectRecordId, recordId, &e);
    if (n == -2) return -1;
    if (n < 0) return 0;
    e.length = length;
    return EntryWriteAt(n, e);
  }
  structEntry key = structEntry::Any();
  key.recordId = recordId;
  CBuffer state;
  if (SearchBegin(&state, &key, -1, 0) < 1) return -1;
  if (SearchNext(&state) < 1) return structSearch::Of(&state)->failed ? -1 : 0;
  structSearch* s = structSearch::Of(&state);
  structEntry e = s->entry;
  e.length = length;
  return EntryWriteAt(s->current, e);
}

// --- Searches ---

int32_t CFileIndex::BlockRead(int32_t position) {
  if (!OpenIs()) return -1;
  ShiftsApply();
  if (readBuffer.capacity < kIndexReadStep &&
      !readBuffer.UnitsAlloc(kIndexReadStep / kIndexEntrySize, 0, kIndexEntrySize)) {
    // No read buffer (its memory could not be had): no block can be read, which is not the end.
    readPosition = -1;
    return -1;
  }
  if (position < 0) position = PositionGet();
  const int32_t length = FileLength();
  if (position < 0 || length < 0) {
    readPosition = -1;
    return -1;
  }
  int32_t bytes = length - position;
  if (bytes > readBuffer.capacity) bytes = readBuffer.capacity;
  bytes -= bytes % kIndexEntrySize;
  if (bytes <= 0) {
    readBuffer.used = 0;
    readPosition = position;
    return 0;
  }
  if (!IoSeek(this, position) || !IoRead(this, readBuffer.data, bytes)) {
    readBuffer.used = 0;
    readPosition = -1;
    return -1;
  }
  readBuffer.used = bytes;
  readPosition = position;
  return bytes / kIndexEntrySize;
}

int32_t CFileIndex::SearchBegin(CBuffer* state, const structEntry* key, int32_t wantedEntry,
                                int32_t wantedMatch) {
  if (!OpenIs() || !state) return 0;
  structSearch* s = structSearch::Of(state);
  if (!s || IndexHeaderCheck() < 0) return 0;
  *s = structSearch();
  s->wantedEntry = wantedEntry;
  s->wantedMatch = wantedMatch;
  s->key = key ? *key : structEntry::Any();
  return 1;
}

int32_t CFileIndex::SearchNext(CBuffer* state) {
  structSearch* s = state && state->used >= static_cast<int32_t>(sizeof(structSearch))
                        ? reinterpret_cast<structSearch*>(state->data)
                        : nullptr;
  if (!s || !OpenIs()) return 0;
  if (s->wantedEntry >= 0) {
    if (s->current == s->wantedEntry) return 0;
    // The entry's block is read directly.
    const int64_t position = kIndexHeaderSize + int64_t{kIndexEntrySize} * s->wantedEntry;
    if (position > FileLength() - kIndexEntrySize) return 0;
    const int32_t n = BlockRead(static_cast<int32_t>(position));
    if (n < 1) {
      if (n < 0) s->failed = 1;
      return 0;
    }
    s->blockPosition = static_cast<int32_t>(position);
    s->blockCount = n;
    s->blockIndex = 0;
    s->current = s->wantedEntry;
    s->entry.Decode(readBuffer.data);
    return 1;
  }
  for (;;) {
    if (s->blockPosition >= 0 && readPosition != s->blockPosition) {
      // Another search or an update read a block in between: read the state's block again.
      const int32_t n = BlockRead(s->blockPosition);
      if (n < 0) {
        s->failed = 1;
        return 0;
      }
      s->blockCount = n;
    }
    ++s->blockIndex;
    if (s->blockPosition < 0 || s->blockIndex >= s->blockCount) {
      const int32_t next =
          s->blockPosition < 0 ? kIndexHeaderSize : s->blockPosition + s->blockCount * kIndexEntrySize;
      const int32_t n = BlockRead(next);
      if (n < 1) {
        // The end of the index, or a block that could not be read.
        if (n < 0) s->failed = 1;
        s->blockIndex = s->blockCount;
        return 0;
      }
      s->blockPosition = next;
      s->blockCount = n;
      s->blockIndex = 0;
    }
    ++s->current;
    s->entry.Decode(readBuffer.data + kIndexEntrySize * s->blockIndex);
    if (s->entry.Matches(s->key)) {
      ++s->lastMatch;
      if (s->wantedMatch < 1 || s->lastMatch == s->wantedMatch) return 1;
    }
  }
}

// --- Index held in memory ---

int32_t CFileIndex::IndexScan(CIndexScan* scan) {
  // (the index is built at every open and never written back: its edits need no marks)
  CBuffer* image = IoImageEdit(this);
  if (!image) return -1;
  if (image->used < 1) return -2;
  const int32_t first = IndexHeaderLength();
  if (first < 0) return -3;
  if (!scan) return -1;
  scan->image = image;
  scan->first = first;
  scan->count = (image->used - first) / kIndexEntrySize;
  for (scan->current = 0; scan->current < scan->count; ++scan->current) {
    scan->entry = image->data + first + kIndexEntrySize * scan->current;
    if (scan->Visit() == 1) return -4;
  }
  return scan->count;
}

int32_t CFileIndex::IndexDiagCounterReset(CIndexScan* scan) {
  class CReset : public CIndexScan {
   public:
    int32_t Visit() override {
      BytesI32Put(entry + 28, 0);
      return 0;
    }
  };
  CReset reset;
  const int32_t r = IndexScan(&reset);
  if (scan) {
    scan->image = nullptr;
    scan->current = 0;
    scan->count = 0;
    scan->entry = nullptr;
    scan->first = r >= 0 ? reset.first : 0;
  }
  readPosition = -1;
  return r;
}
