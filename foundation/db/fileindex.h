// The index file beside a record file: one 32-byte entry per record, in the order of the records in the
// database file. It is a working file: rebuilt at every open of the database (a file left over from a
// crash is cut behind its header first), deleted at its close. An index held in memory (that of a
// database held in memory) has the same bytes in its image but no file on disk.
//
// Format (little-endian): a 64-byte header text (63 characters and a NUL), a u32 block length (always
// 0), then the entries to the end of the file:
//   0 i32 record id, 4 i32 chain id, 8 i32 data kind, 12 i32 position of the record, 16 i32 own chain
//   id, 20 u16 record flags, 22 u16 application bits, 24 i32 total length, 28 i32 diagnostic counter.
// A key is an entry whose first five fields select entries: a negative field matches any value.
// A header that does not match or a block length other than 0 makes every entry operation fail; bytes
// behind the last whole entry are never read as an entry.
#pragma once

#include <cstdint>

#include "foundation/base/buffer.h"
#include "foundation/base/file.h"
#include "foundation/base/str.h"
#include "foundation/db/indexmap.h"

// The 63-character header text.
extern const char g_IndexHeaderText[64];

constexpr int32_t kIndexHeaderTextSize = 64;
constexpr int32_t kIndexHeaderSize = 68;  // header text and block length
constexpr int32_t kIndexEntrySize = 32;
constexpr int32_t kIndexReadStep = 10240;   // bytes of one block of entries (320 entries)
constexpr int32_t kIndexGrowthMin = 65536;  // growth step of an index held in memory, at the least
// Results of CFileIndex::IndexOpen / IndexFileOpen.
constexpr int32_t kIndexOpenFailed = static_cast<int32_t>(0x80000000u);  // header or build failed
constexpr int32_t kIndexNameBlank = static_cast<int32_t>(0x80000001u);

class CFileIndex : public CFileType {
 public:
  struct structEntry {
    int32_t recordId = 0;
    int32_t chainId = 0;
    int32_t dataKind = 0;
    int32_t position = 0;
    int32_t ownChainId = 0;
    uint16_t flags = 0;
    uint16_t appBits = 0;
    int32_t length = 0;
    int32_t diag = 0;

    // A key that matches every entry.
    static structEntry Any();
    void Decode(const uint8_t* src);
    void Encode(uint8_t* dst) const;
    // 1 when every key field of key that is 0 or more equals this entry's.
    int32_t Matches(const structEntry& key) const;
    // 1 when none of the first five fields is negative (only such entries are written).
    int32_t Writable() const;
  };

  // The state of a search (kept in the bytes of a CBuffer: a chain scan's or a local one).
  struct structSearch {
    int32_t wantedEntry = -1;    // negative: search by key
    int32_t wantedMatch = 0;     // matches count from 0; 0 or below: the first
    int32_t current = -1;        // number of the current entry
    int32_t lastMatch = -1;      // number of the last match
    int32_t blockPosition = -1;  // file position of the block read last
    int32_t blockIndex = -1;     // of the current entry in the block
    int32_t blockCount = -1;     // entries in the block
    int32_t failed = 0;          // 1 when a block could not be read (not the end of the index)
    structEntry key;
    structEntry entry;  // a copy of the current entry
    // The state held in buffer (sized on first use); null when no memory.
    static structSearch* Of(CBuffer* buffer);
  };

  // Visitor over an index held in memory: Visit is called per entry, and its result 1 stops the walk.
  class CIndexScan {
   public:
    CBuffer* image = nullptr;
    int32_t first = 0;    // offset of the first entry
    int32_t current = 0;  // number of the current entry
    int32_t count = 0;    // number of entries
    uint8_t* entry = nullptr;
    virtual ~CIndexScan() = default;
    virtual int32_t Visit() { return 0; }
    // Address of entry n of the image, null outside.
    uint8_t* EntryGet(int32_t n) const;
  };

  CStr headerText;           // the header text read back by the check
  int32_t blockLength = -1;  // read by the check (-1 until a check succeeded)
  uint8_t* block = nullptr;  // no block
  int32_t readStep = kIndexReadStep;
  CBufferUnit readBuffer;     // unit 32, 10240 bytes
  int32_t readPosition = -1;  // of the entries held in the read buffer (-1: none)

  CFileIndex();
  ~CFileIndex() override;

  // Closing the file closes the index (IndexClose).
  [[nodiscard]] int32_t FileClose() override { return IndexClose(); }
  // Writes a changed image back, closes, resets the block fields. 1 closed cleanly, else 0 (or the
  // negative write-back result).
  [[nodiscard]] virtual int32_t IndexClose();
  // Fills the entries behind the header (base: 1).
  [[nodiscard]] virtual int32_t IndexBuild() { return 1; }

  // Opens the index of the database file name (name + "i"). 1; kIndexNameBlank for a blank or too long
  // name; else as IndexFileOpen.
  [[nodiscard]] int32_t IndexOpen(const char* databaseName, int32_t memory);
  // Opens (eFileModeReadWrite; held in memory only, without a file on disk, when asked), writes the
  // header, cuts the file behind it and builds the entries (IndexBuild). 1; the open's result when it
  // failed; kIndexOpenFailed when the header or the build failed (the file is closed then).
  [[nodiscard]] int32_t IndexFileOpen(const char* indexName, int32_t memory);
  // Rewinds and writes the header (flushed). 68; -1 failed.
  [[nodiscard]] int32_t IndexHeaderWrite();
  // Rewinds, checks the header text and the block length 0. 68 with the position on the first entry;
  // -1 on any failure.
  [[nodiscard]] int32_t IndexHeaderCheck();
  // Bytes of header text, NUL, block length and block in an image (-1 when damaged).
  int32_t IndexHeaderLength();

  // Appends the entry (flushed): 32; -1 missing entry, a negative field among the first five, or the
  // write failed.
  [[nodiscard]] int32_t EntryWrite(const structEntry* entry);
  // Removes the first entry matching key: 1 or 2; 0 header check failed or no match.
  [[nodiscard]] int32_t EntryRemove(const structEntry* key);
  // Inserts the entry before the first entry matching key: 1 or 2; -1 a negative field in the entry,
  // -2 the header check failed, 0 no match (or the insertion failed).
  [[nodiscard]] int32_t EntryInsert(const structEntry* entry, const structEntry* key);
  // Inserts the entry before the first entry with a greater position (at the end when none), so the
  // entries stay in file order: 1 or 2; -1 a negative field, -2 header check failed, 0 failed.
  [[nodiscard]] int32_t EntryInsertOrdered(const structEntry* entry);
  // Adds change to the position of every entry whose position is greater than position, writing each
  // changed block back. The number changed; -1 failure (earlier blocks stay changed), also when an
  // entry's position would leave 0..INT32_MAX. Held in memory with the lookup tables and positions in
  // file order, the entries up to the end of a run are written and the runs behind take the move
  // (structEntryShifts): it is written into their entries when the entries are read any other way.
  [[nodiscard]] int32_t EntriesShift(int32_t position, int32_t change);
  // Sets the length field of the entry of recordId: 1; 0 not found; -1 failure.
  [[nodiscard]] int32_t EntryLengthSet(int32_t recordId, int32_t length);
  // Overwrites the first entry matching key with entry: 1; 0 not found; -1 failure.
  [[nodiscard]] int32_t EntrySet(const structEntry* key, const structEntry* entry);
  // Number of entries (whole ones); -1 when the header check fails.
  int32_t EntryCount();

  // Checks the header and prepares a search (key null: every entry). 1; 0 not open, no state, check
  // failed.
  [[nodiscard]] int32_t SearchBegin(CBuffer* state, const structEntry* key, int32_t wantedEntry,
                                    int32_t wantedMatch);
  // Advances to the next wanted entry: 1 found (the state holds it), 0 at the end or on a failure (the
  // state's failed mark set).
  [[nodiscard]] int32_t SearchNext(CBuffer* state);
  // Reads as many whole entries as fit the read buffer from position (negative: the current one). The
  // entries read; -1 failure.
  [[nodiscard]] int32_t BlockRead(int32_t position);

  // 1 while lookup tables follow the entries of an index held in memory (see indexmap.h): the entry
  // operations then reach an entry without reading the ones before it. IndexFileOpen builds them from
  // the entries it wrote.
  int32_t MapActive() const { return m_map.Active() && MemoryImageIs() ? 1 : 0; }
  // The number of the entry a search by selector (0 entry number, 1 record id, 2 own chain id) and
  // value finds first, with the entry, through the lookup tables: the number; -1 no such entry; -2 the
  // header check failed; kLookupNotHere when the tables are off or the selector is another one (the
  // caller searches).
  static constexpr int32_t kLookupNotHere = -3;
  [[nodiscard]] int32_t EntryLookup(int32_t selector, int32_t value, structEntry* entry);

  // Walks the entries of an index held in memory. The number of entries; -1 not in memory, -2 empty
  // image, -3 the header reaches outside the image, -4 the visitor stopped the walk.
  [[nodiscard]] int32_t IndexScan(CIndexScan* scan);
  // Sets every diagnostic counter to 0 (IndexScan with a local visitor); the walk's result. A scan
  // given is left cleared (after a successful walk it holds the first entry's offset).
  [[nodiscard]] int32_t IndexDiagCounterReset(CIndexScan* scan);

 protected:
  CIndexMap m_map;
  bool m_mapWanted = false;     // the tables are still to be built (an index opened in memory)
  structEntryShifts m_shifts;   // moves of positions not yet written into the entries
  structEntryKeys m_builtKeys;  // what IndexBuild learnt of the entries it wrote (count 0: nothing)

  // Writes the moves the runs hold into the entries' positions, in one pass.
  void ShiftsApply();
  // MemoryImageGet gives the image with every entry's position written.
  void ImageSettle() override { ShiftsApply(); }
  // The entries of the memory image as they stand, with the moves kept aside: for the steps that read
  // positions through structEntryView::Position and write entries through EntryWriteAt.
  structEntryView EntriesViewShifted();
  // The tables, built now when they were asked for (keys: from the build of the entries, may be null):
  // true while they follow the entries.
  bool MapReady(const structEntryKeys* keys = nullptr);
  // The entries of the memory image (whole ones behind the header), every position written.
  structEntryView EntriesView();
  // The header check of IndexHeaderCheck on the memory image, without moving the position.
  bool HeaderSoundInMemory() const;
  // The index changed in the image: the block in the read buffer is read again, a change is counted.
  void ImageChanged();
  // The number of the first entry that matches key; -1 none; -2 the search failed.
  [[nodiscard]] int32_t EntryNumberFind(const structEntry& key);
  // Removes the first entry matching key: 1 removed; 0 none matches; -1 failure.
  [[nodiscard]] int32_t EntryRemoveChecked(const structEntry& key);
  // Writes one entry at its number.
  [[nodiscard]] int32_t EntryWriteAt(int32_t number, const structEntry& entry);
  // The header check of the entry operations (on the image while the tables are on).
  bool HeaderSound();
  // Removes the entry at number / inserts entry before number, keeping the tables: a bytes result.
  [[nodiscard]] int32_t EntryRemoveAt(int32_t number);
  [[nodiscard]] int32_t EntryInsertAt(int32_t number, const structEntry& entry);
};
