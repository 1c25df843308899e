// The record file format and the record object of the record database engine.
//
// A record file is a sequence of records from offset 0 to the end of the file (little-endian):
//   0   u32  total length of the record = data length + 46
//   4   38   record header (CRecordLocation)
//   42  u32  data length + 4
//   46  ...  data bytes
// A record is sound when its total length is at least 46, it lies wholly inside the file, its header
// carries the record magic and its data-length field equals the total length - 42. Every reader here
// checks all of that before it allocates or moves anything, so a damaged file ends in a result code.
//
// Records form a tree: a record belongs to a chain (chain id) and owns a chain (own chain id) that holds
// its children, in file order. Chain 0 holds the database's property records. The recursive walks keep
// the path of chains they are in and stop with their error code when a chain repeats on the path (a
// cycle), when the path grows deeper than kChainDepthMax, or when they visit more records than the file
// can hold (a damaged file whose chains are shared), so no damaged file makes them loop or overflow the
// stack.
//
// Results are int32_t: above 0 success, 0 nothing done or refused, negative the failed step.
#pragma once

#include <cstdint>

#include "foundation/base/buffer.h"

class CFileIO;
class CStr;
class CRecord;

// --- Sizes and the record magic ---

constexpr int32_t kRecordHeaderSize = 38;   // CRecordLocation
constexpr int32_t kRecordPrefixSize = 42;   // total length field and header
constexpr int32_t kRecordOverhead = 46;     // prefix and data-length field: a record without data
constexpr int32_t kRecordMagicOffset = 22;  // of the magic inside the header
constexpr int32_t kRecordMagicSize = 16;    // "_KwDxXi_ReCoRd_" and its NUL
// Deepest nesting of chains the recursive walks follow; deeper trees count as damaged.
constexpr int32_t kChainDepthMax = 256;

// The 15 characters of the record magic and a NUL.
extern const char g_RecordMagic[kRecordMagicSize];

// Record flags (header offset 18).
constexpr uint16_t kRecordFlagRemoved = 1;

// Selectors of finds, keys and scans.
enum enumRecordSelector : int32_t {
  eSelectOrdinal = 0,
  eSelectRecordId = 1,
  eSelectOwnChainId = 2,
  eSelectChainId = 3,
  eSelectDataKind = 4,
};

// Operation codes of CRecord::RecordChangeNotify.
enum enumRecordChange : int32_t {
  eChangeRead = 0,
  eChangeUpdate = 1,
  eChangeAppend = 2,
  eChangeRemove = 3,
  eChangeInsert = 4,
};

// Results of the record scans (as i32 they are negative).
constexpr int32_t kScanNullParameters = static_cast<int32_t>(0x80000001u);
constexpr int32_t kScanDamaged = static_cast<int32_t>(0x80000002u);  // a cycle, too deep, too many
constexpr int32_t kScanBeginFailed = static_cast<int32_t>(0x80000003u);
constexpr int32_t kScanRefusedBegin = static_cast<int32_t>(0x80000004u);
constexpr int32_t kScanRefusedEnd = static_cast<int32_t>(0x80000005u);

// --- Little-endian fields in bytes ---

inline uint16_t BytesU16Get(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline uint32_t BytesU32Get(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline int32_t BytesI32Get(const uint8_t* p) {
  return static_cast<int32_t>(BytesU32Get(p));
}
inline void BytesU16Put(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline void BytesU32Put(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}
inline void BytesI32Put(uint8_t* p, int32_t v) {
  BytesU32Put(p, static_cast<uint32_t>(v));
}

// --- Record header ---

// The 38-byte record header, also the handle of a record (copied field by field). In files it is read
// and written as its 38 bytes with Decode / Encode; the writer stores the magic, so callers never set it.
class CRecordLocation {
 public:
  // Offsets of the fields inside the 38 header bytes.
  static constexpr int32_t kOffChainId = 0;
  static constexpr int32_t kOffOwnChainId = 4;
  static constexpr int32_t kOffRecordId = 8;
  static constexpr int32_t kOffDataKind = 12;
  static constexpr int32_t kOffReserved = 16;
  static constexpr int32_t kOffFlags = 18;
  static constexpr int32_t kOffAppBits = 20;
  static constexpr int32_t kOffMagic = kRecordMagicOffset;

  int32_t chainId = 0;     // the chain the record belongs to (0: the property records)
  int32_t ownChainId = 0;  // the chain of its children
  int32_t recordId = 0;    // unique in the file
  int32_t dataKind = 0;    // 0 database data; the application defines the others
  uint16_t reserved = 0;   // 0 in every record the engine creates; carried unchanged
  uint16_t flags = 0;      // bit 0 removed
  uint16_t appBits = 0;    // the application's bits
  char magic[kRecordMagicSize] = {};

  // Zeroes the 38 bytes.
  void Clear();
  // Reads the 38 header bytes at src.
  void Decode(const uint8_t* src);
  // Writes the 38 header bytes to dst (the fields as they are, magic included).
  void Encode(uint8_t* dst) const;
  // Stores the record magic.
  void MagicSet();
  // 1 when the magic field equals the record magic with its NUL.
  int32_t MagicIs() const;
  // The header value of selector 1..4 (record id, own chain id, chain id, data kind); 0 for another.
  int32_t SelectorValue(int32_t selector) const;
  // Copies at most 38 bytes from source up to end (null end: 38 bytes) and zero-fills the rest (all zero
  // when source is null or holds nothing). Returns the bytes copied; 0 for a null target.
  static int32_t CopyBounded(CRecordLocation* target, const uint8_t* source, const uint8_t* end);

  // Fields of a header lying in bytes (a memory image), by offset.
  static int32_t FieldGet(const uint8_t* header, int32_t offset) { return BytesI32Get(header + offset); }
  static void FieldSet(uint8_t* header, int32_t offset, int32_t v) { BytesI32Put(header + offset, v); }
  static uint16_t Field16Get(const uint8_t* header, int32_t offset) { return BytesU16Get(header + offset); }
  static void Field16Set(uint8_t* header, int32_t offset, uint16_t v) { BytesU16Put(header + offset, v); }
};

// The result of a find.
struct structRecordFound {
  CRecordLocation header;  // 38 bytes
  int32_t position = 0;    // file position
  int32_t ordinal = 0;     // records passed before it, from the first-record position
  int32_t entry = 0;       // index entry number (0 when found without an index)
  int32_t length = 0;      // total length of the record
  void Clear() { *this = structRecordFound(); }
};

// --- The database behind a record ---

// Base of every open database: the open file through which records reach their file (null while
// closed). DatabaseOpenCheck opens and checks the file (the application fills it in); DatabaseClose
// closes it.
class CDatabase {
 public:
  CFileIO* file = nullptr;

  virtual ~CDatabase() = default;
  [[nodiscard]] virtual int32_t DatabaseOpenCheck() = 0;
  [[nodiscard]] virtual int32_t DatabaseClose() = 0;
};

// The data bytes of a record and the database they belong to (not owned).
class CData : public CBuffer {
 public:
  CDatabase* owner = nullptr;

  // The owner's open file; null without owner or while closed.
  CFileIO* FileGet() const { return owner ? owner->file : nullptr; }
  // Resets the buffer to size bytes, copies text with its NUL (cut to the capacity) and makes the bytes
  // copied the used length; a null or empty text leaves the reset buffer. Returns the bytes copied.
  int32_t TextSet(const char* text, int32_t size);
  // Copies the used bytes of source into target (growing it), sets target's used length and binds it
  // to owner. Returns the bytes copied (0 for an empty source, whose target becomes empty); -1 when the
  // target could not grow (target emptied) or an argument is null.
  [[nodiscard]] static int32_t DataCopy(const CData* source, CData* target, CDatabase* owner);
};

// --- The record object ---

class CRecord : public CData {
 public:
  // The result of a chain scan's steps: a cursor over the file or the index.
  struct structChainScan {
    int32_t chainId = 0;        // chain to match (negative: every record)
    int32_t skipped = 0;        // records passed that were not in the chain
    int32_t matched = 0;        // records of the chain found (-1 after a read error)
    int32_t position = 0;       // of the current record
    int32_t length = 0;         // total length of the current record
    int32_t end = 0;            // the file length when the scan began
    CRecord* target = nullptr;  // receives whole records (null: the scanning record)
    CRecordLocation header;     // of the current record
    CBuffer search;             // search state of an index scan (freed by the scan's owner)
    // Zeroes every field (the search buffer's bytes are kept allocated but cleared).
    void Clear();
  };

  // Path of chains a recursive walk is in, and the visits it has made (see the file comment).
  class CWalkGuard {
   public:
    // budget: the most records a sound walk can visit (the file holds no more).
    explicit CWalkGuard(int32_t budget) : m_budget(budget) {}
    // Enters a chain: false when it is on the path already or the path is full.
    bool Enter(int32_t chainId);
    void Leave() {
      if (m_depth > 0) --m_depth;
    }
    // Counts one visit: false when the budget is spent.
    bool Visit() { return m_visits++ < m_budget; }
    int32_t Depth() const { return m_depth; }
    bool stop = false;  // the walk was ended by a visitor or after its start record

   private:
    int32_t m_path[kChainDepthMax] = {};
    int32_t m_depth = 0;
    int32_t m_budget = 0;
    int32_t m_visits = 0;
  };

  // Parameters and counters of ChainTreeScan.
  struct structTreeScan {
    int32_t visited = 0;
    int32_t depth = 0;  // 0 at the top chain
    uint32_t flags = 0;
    void* user = nullptr;                // passed to the hooks untouched
    CRecordLocation* exclude = nullptr;  // first four fields; -1 matches anything
    CRecordLocation* start = nullptr;    // first four fields; -1 matches anything
    structChainScan* scan = nullptr;     // the scan of the record being visited
    CWalkGuard* guard = nullptr;         // set by ChainTreeScan for the walk
  };

  // Tree-walk flags.
  enum enumTreeScanFlag : uint32_t {
    eTreeReadWhole = 1,     // whole records (ChainScanNextRecord), not headers only (ChainScanNextHeader)
    eTreeChainBegin = 2,    // ChainBeginNotify before each chain
    eTreeChainEnd = 4,      // ChainEndNotify after each chain
    eTreeDescend = 8,       // into the own chain of every visited record
    eTreeStartKeep = 16,    // keep the start filter after the start record
    eTreeSkipRemoved = 32,  // skip records with the removed flag
  };

  // The change record of phase 1 of RecordChangeNotify.
  struct structChange {
    CRecordLocation* header = nullptr;   // of the record written (null for a removal)
    structRecordFound* found = nullptr;  // the record at the insertion point (insert only)
    int32_t position = 0;                // of the record written or removed
    int32_t lengthChange = 0;            // of the file in bytes
    int32_t length = 0;                  // the record's total length (remove: the removed length)
  };

  // Visitor over records serialised in a buffer (a memory image or any buffer of file bytes). Visit
  // returns non-zero to go on and 0 to stop.
  class CScan {
   public:
    int32_t used = 0;           // of the buffer
    int32_t offset = 0;         // of the current record
    int32_t count = 0;          // visited records
    int32_t length = 0;         // total length of the current record
    uint8_t* header = nullptr;  // of the current record, inside the buffer
    CBuffer* buffer = nullptr;
    CRecordLocation location;  // a copy of the current header

    virtual ~CScan() = default;
    virtual int32_t Visit() { return 1; }

    // Walks the records of buffer from offset 0: each is checked with RecordLengthCheck, then the
    // visitor is called; stops when the visitor returns 0 or the offset reaches the used length.
    // Returns the visited count, or the check's result (0 or negative) for a broken record.
    [[nodiscard]] static int32_t BufferScan(CScan* scan, CBuffer* buffer);
    // Calls visitor (null: this) for every record of buffer in chain chainId, and with recurse also for
    // the records of their own chains, depth first. Returns the number of records passed to the
    // visitor; BufferScan's result when that is 0 or negative; kScanDamaged for a cycle or a tree
    // deeper than kChainDepthMax.
    [[nodiscard]] int32_t ScanChain(int32_t chainId, int32_t recurse, CBuffer* buffer, CScan* visitor);
    // From the record with recordId up to the top: that record, the record whose own chain id equals
    // its chain id, and so on; the visitor is called for each; stops after a record of chain 0. Returns
    // the number of levels looked up (0 when the visitor returned 0); kScanDamaged when the walk
    // comes back to a chain it passed (a cycle).
    [[nodiscard]] int32_t ParentsScan(CBuffer* buffer, int32_t recordId, CScan* visitor);
  };

  // Stops at the first record whose selected value equals value (selector 0: the visited count).
  class CRecordScan : public CScan {
   public:
    int32_t value = 0;
    int32_t selector = 0;
    uint8_t* hit = nullptr;  // the record inside the buffer
    int32_t Visit() override;
  };

  // Visitor of FileScan / MemoryScan. Visit returns 0 to go on, 1 to stop, anything else is an error.
  class CChainScanRecord {
   public:
    int32_t count = 0;   // visited records
    int32_t passed = 0;  // bytes passed
    int32_t fileLength = 0;
    int32_t length = 0;         // total length of the current record
    CRecord* record = nullptr;  // holds the current record
    int32_t last = 2;           // the last result of Visit (2 before the first call)
    virtual ~CChainScanRecord() = default;
    virtual int32_t Visit() { return 0; }
  };

  // An element of the header table of the database check: pointers into the memory image.
  struct CView {
    uint8_t* record = nullptr;
    uint8_t* dataLength = nullptr;
    uint8_t* data = nullptr;
    uint8_t* header = nullptr;
  };

  // --- Fields (after the data and owner) ---
  CBuffer positions;             // u32 file positions of records (list 0)
  CRecordLocation location;      // header of the record held in memory
  int32_t firstPosition = 0;     // where sequential finds start
  int32_t nextFreeChainId = -1;  // -1 until counted (FreeIdsRecount)
  int32_t nextFreeRecordId = -1;
  int32_t recordCount = -1;
  // Records of the memory image flagged removed, as far as known: -1 unknown (a compaction walks the
  // image to find them), 0 none (a compaction has nothing to do while the image was not handed out for
  // edits, MemoryImageGet), above 0 some. The index's build at an open counts them; the marks and the
  // writes of this object add theirs.
  int32_t removedFlagged = -1;

  CRecord() = default;
  CRecord(const CRecord&) = delete;
  CRecord& operator=(const CRecord&) = delete;
  virtual ~CRecord() = default;

  // --- What a database with an index replaces (each walks the record file here) ---

  // The file position of the first record from the first-record position whose selected value
  // equals value, found filled (when given). -1 a header could not be read or a record is damaged,
  // -2 no such record; 0 for a negative value, a selector above 4 or no open file. The file position
  // is restored.
  [[nodiscard]] virtual int32_t RecordFind(int32_t value, int32_t selector, structRecordFound* found);
  // Clears the scan (position 0, end the file length), sets the chain id and the target (bound
  // to this record's owner). 1; 0 without open file or scan.
  [[nodiscard]] virtual int32_t ChainScanBegin(int32_t chainId, structChainScan* scan, CRecord* target);
  // The next record of the chain, length and header into the scan. 1 found; 0 at the end or on a
  // read error or damaged record (matched -1).
  [[nodiscard]] virtual int32_t ChainScanNextHeader(structChainScan* scan);
  // As ChainScanNextHeader, reading whole records into the target (or this record). 1 found; 0 at the end or
  // on an error (matched -1).
  [[nodiscard]] virtual int32_t ChainScanNextRecord(structChainScan* scan);
  // The number of records of the chain; -1 when the scan could not begin or met a damaged
  // record.
  [[nodiscard]] virtual int32_t ChainCount(int32_t chainId);
  // Called before (phase 0: change null; 0 refuses) and after (phase 1) every write and before a read
  // by find: where an index follows the writes. A phase-1 result below 1 makes the writer report failure.
  // Base: 1.
  [[nodiscard]] virtual int32_t RecordChangeNotify(int32_t operation, int32_t phase, structChange* change);
  // The result RecordFind gives for "no such record" (the file walk: -2).
  virtual int32_t RecordFindNotFound() const { return -2; }
  // Hooks of ChainTreeScan: before each chain, for each record, after each chain. Base: 0.
  virtual int32_t ChainBeginNotify(structTreeScan* scan);
  virtual int32_t RecordVisit(structTreeScan* scan);
  virtual int32_t ChainEndNotify(structTreeScan* scan);

  // --- Whole records ---

  // Reads length, header and data at position (negative: the current position) into this record.
  // Returns the total length; -1 length unreadable, -2 header unreadable, -3 magic mismatch, -4 the data
  // part unreadable or reaching past the end of the file, -5 the parts do not add up to the length
  // (total length below 46 included). Nothing is allocated before the lengths were checked.
  [[nodiscard]] int32_t RecordRead(CFileIO* file, int32_t position);
  // Writes the record (length, header with the magic stored, data-length field, data), flushing after
  // each part. Returns the bytes written (data length + 46); 0 without file; negative when a part could
  // not be written (minus the part's number, 1..4).
  [[nodiscard]] int32_t RecordWriteRaw(CFileIO* file, int32_t position);
  // RecordChangeNotify (0, 0) must allow it; RecordFind finds it; read whole. Its total length; 0 when
  // refused, not found (value < 0 included) or unreadable.
  [[nodiscard]] int32_t RecordReadFound(int32_t value, int32_t selector);
  // Rewrites the stored record with recordId from this record. The bytes written; 0 when refused, not
  // found, the stored record is damaged, a file step failed or the index could not follow.
  [[nodiscard]] int32_t RecordUpdate(int32_t recordId);
  // Appends this record at the end. The bytes written; 0 refused or no end; -1 writing failed or the
  // index could not follow.
  [[nodiscard]] int32_t RecordAppend();
  // Removes the stored record with recordId. Its length; 0 refused, not found, damaged, failed.
  [[nodiscard]] int32_t RecordRemove(int32_t recordId);
  // Inserts this record before (after, for a negated id) the stored record with that id. The bytes
  // written; 0 refused, not found, damaged or failed.
  [[nodiscard]] int32_t RecordInsert(int32_t recordId);
  // RecordRead of a record in the memory image of file whose magic and lengths the caller has checked
  // (total: its total length, which must lie inside the image): the data and header taken without
  // checking them again, the file position behind the record. total; -1 a null argument or a record
  // outside the image; -4 no memory for the data.
  [[nodiscard]] int32_t RecordTakeChecked(CFileIO* file, const CBuffer* image, int32_t position,
                                          int32_t total);
  // Reads the record at the file position of entry n of list 0. Its length; 0 when the list or entry
  // does not exist or the record is unreadable.
  [[nodiscard]] int32_t RecordReadListed(int32_t list, int32_t n);

  // --- Header and data ---

  [[nodiscard]] int32_t LocationGet(CRecordLocation* target) const;  // 1, 0 for null
  [[nodiscard]] int32_t LocationSet(const CRecordLocation* source);  // 1, 0 for null
  // Copies the source's data and header. data length + 38; -1 for a null source or no memory.
  [[nodiscard]] int32_t RecordAssign(const CRecord* source);
  // CData::TextSet with the text (length + 1 bytes). Returns the bytes copied.
  int32_t DataTextSet(const CStr& text);

  // --- Serialised records in memory ---

  // 1 when at least 42 bytes are available and the 16 bytes at record offset 26 equal the magic.
  static int32_t RecordMagicCheck(const uint8_t* record, int32_t available);
  // The header bytes (record offset 4) when the total length is at least 42 and the magic matches;
  // else null. available: bytes from record on.
  static uint8_t* RecordHeaderGet(uint8_t* record, int32_t available);
  // 0 empty buffer; -1 negative offset; -2 offset not below used - 42; -3 total length below 42; -4
  // header outside the buffer; -5 magic mismatch; -6 the record reaches past the used bytes. Else the
  // total length, with the header's address in header (when given).
  [[nodiscard]] static int32_t RecordLengthCheck(const CBuffer* buffer, int32_t offset, uint8_t** header);
  // Copies the header and the data part of the record at offset into record. The total length; -1
  // offset outside the used bytes (or a null argument), -2 data part unreadable (lengths that disagree
  // or reach past the end, no memory), -3 magic mismatch.
  [[nodiscard]] static int32_t RecordParse(const CBuffer* buffer, int32_t offset, CRecord* record);

  // --- Walks ---

  // Walks chain chainId as flags say. The number of records of the chain the walk read; kScanNull...
  // null parameters, kScanBeginFailed the scan could not begin (also a damaged record met), kScanRefused*
  // by the hooks, kScanDamaged a cycle, a tree deeper than kChainDepthMax or more visits than records.
  [[nodiscard]] int32_t ChainTreeScan(int32_t chainId, structTreeScan* scan);
  // Every record of the file in order into record, the visitor after each. The visited count; -1 no
  // owner or file, -3 nothing open, -4 empty file, -5 length unreadable, -6 rewind failed, -7 a record
  // of length 0, -8 a record unreadable, -9 a record reaching past the end, -10 visitor error. A file
  // held in memory runs MemoryScan.
  [[nodiscard]] int32_t FileScan(CRecord* record, CChainScanRecord* visitor);
  // The same over the memory image: -1 no owner or file, -2 not in memory mode, -4 empty image, -5
  // negative length, -6 a record of length 0, -7 unparsable, -9 past the end, -10 visitor error.
  [[nodiscard]] int32_t MemoryScan(CRecord* record, CChainScanRecord* visitor);
  // 1 when the own chain of the record held in memory holds a record without the removed flag, else 0.
  int32_t ChainLiveRecordCheck();

  // --- Chain operations ---

  // Appends a copy of source to chain chainId with fresh ids (own chain id and record id); data kind
  // and flags kept. 1; -1 the append failed (or the ids could not be counted); 0 null source.
  [[nodiscard]] int32_t ChainAppend(int32_t chainId, CRecord* source);
  // Copies record recordId of source (this or another database) into chain chainId with fresh ids.
  // 1; 0 failed; -1 negative record id; -2 null source; -3 negative chain id.
  [[nodiscard]] int32_t RecordCopyToChain(int32_t recordId, CRecord* source, int32_t chainId);
  // Copies every record of sourceChain with its subtree into targetChain of this database, except
  // records of excludedKind and the record excludedId (-1 none) with their subtrees. 1; -1 negative
  // target; -2 negative source chain; -3 null source; -4 a source chain scan could not begin; -5 an
  // append failed; -6 a sub-chain copy failed (a damaged source tree included); -7 the target chain lies
  // in the copied subtree of this same database (the copy would grow without end: nothing is written).
  [[nodiscard]] int32_t ChainCopy(int32_t targetChain, int32_t sourceChain, CRecord* source,
                                  int32_t excludedKind, int32_t excludedId);
  // Removes every record of the chain and, before each, its subtree. The number removed; -1 the scan
  // could not begin; -2 a subtree removal failed (a cycle or a too deep tree included); -3 a record
  // removal failed.
  [[nodiscard]] int32_t ChainRemove(int32_t chainId);
  // Reads every header and sets the two next free ids and the record count. The record count; -1 a
  // short header or magic mismatch (count -1), -2 a record of length below 46 or reaching past the end
  // (count -2); 0 without file. The file position is restored.
  [[nodiscard]] int32_t FreeIdsRecount();

  // --- Memory image (the database file held whole in memory; -1 when it is not) ---

  // The record count and the four maxima (each out may be null); -2 when the records do not end
  // exactly at the end of the image (a damaged record ends the walk there).
  [[nodiscard]] int32_t ImageIdsMax(int32_t* chainMax, int32_t* ownChainMax, int32_t* recordMax,
                                    int32_t* kindMax);
  // Offset of the first record with recordId and its header (header null when none: the offset is then
  // where the walk ended, at or beyond the last record).
  [[nodiscard]] int32_t ImageRecordFind(int32_t recordId, CRecordLocation* header);
  // Marks every record of the chain and of the subtrees removed; adds the count to the change count.
  // The count marked; -1 not in memory; kScanDamaged for a cycle or a too deep tree (the records marked
  // until then stay marked).
  [[nodiscard]] int32_t ImageChainRemove(int32_t chainId);
  // Deletes the removed records from the image. The number deleted; -3 a damaged record; -2 a deletion
  // failed; -1 not in memory.
  [[nodiscard]] int32_t ImageCompact();

 protected:
  // ImageCompact of an image held in blocks (it stays in blocks); the same results.
  [[nodiscard]] int32_t ImageCompactBlocked(CFileIO* file);
  // Reads length and header at position with every soundness check but the data: the total length;
  // -1 unreadable, -3 magic mismatch, -5 lengths disagree or reach past fileLength.
  [[nodiscard]] static int32_t RecordHeaderPeek(CFileIO* file, int32_t position, int32_t fileLength,
                                                CRecordLocation* header);
  // RecordRead from the memory image of a file held in memory: the same results and position.
  [[nodiscard]] int32_t RecordReadImage(CFileIO* file, const CBuffer* image, int32_t position);
  // The data and header of the record of total length total at p (position in the file), whose lengths
  // were checked, into this record; the file position behind it. total; -4 no memory for the data.
  [[nodiscard]] int32_t RecordTake(CFileIO* file, const uint8_t* p, int32_t position, int32_t total);
  // Counts the free ids when they are still unknown. 1 known or counted; 0 counting failed.
  [[nodiscard]] int32_t FreeIdsEnsure();
  // Inserts this record at a file position (a record start or the end) with its change notification
  // (phase 1 only; found is handed on). The bytes written; 0 failed.
  [[nodiscard]] int32_t RecordInsertAt(int32_t position, structRecordFound* found);
  // The budget of the recursive walks: twice the records a file of its present length can hold.
  int32_t WalkBudget();

 private:
  [[nodiscard]] int32_t ChainTreeScanLevel(int32_t chainId, structTreeScan* scan);
  [[nodiscard]] int32_t ChainTreeScanVisit(structTreeScan* scan, structChainScan* chain);
  [[nodiscard]] int32_t ChainScanStep(structChainScan* scan, bool whole);
  [[nodiscard]] int32_t ChainCopyLevel(int32_t targetChain, int32_t sourceChain, CRecord* source,
                                       int32_t excludedKind, int32_t excludedId, CWalkGuard* guard);
  [[nodiscard]] int32_t ChainRemoveLevel(int32_t chainId, CWalkGuard* guard);
  [[nodiscard]] int32_t ImageChainMark(int32_t chainId, CWalkGuard* guard);
  int32_t ChainInSubtree(int32_t chain, int32_t root);
};

// Keeps the record a database holds in memory (header and data bytes) and its file's position across
// code that reads other records through the same object, such as a window painted or a tree expanded
// while a transfer job waits for the collector between reading a record and writing it. The
// destructor puts them back. A copy, not a re-read: a held record changed but not yet written stays as
// it was changed. When the copy could not be taken (no memory) Kept() is 0 and the destructor puts the
// header back and reads the data of that record id again. The record must outlive the keeper; a file
// that was closed or replaced meanwhile gets no position back; when the record itself may have gone,
// Drop() before the keeper ends.
class CRecordHeldKeep {
 public:
  explicit CRecordHeldKeep(CRecord& record);
  ~CRecordHeldKeep();
  CRecordHeldKeep(const CRecordHeldKeep&) = delete;
  CRecordHeldKeep& operator=(const CRecordHeldKeep&) = delete;
  // 1 when the header, the data and the position were saved; 0 when only the header was.
  int32_t Kept() const { return m_kept; }
  // Puts nothing back at the end (the record is not touched again).
  void Drop() { m_dropped = true; }

 private:
  CRecord& m_record;
  CData m_data;
  CRecordLocation m_location;
  CFileIO* m_file = nullptr;
  int32_t m_position = -1;
  int32_t m_kept = 0;
  bool m_dropped = false;
};
