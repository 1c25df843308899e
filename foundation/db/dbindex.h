// The indexed database: the index file kept under the database file, record neighbours and moves, and
// the in-memory tree copy of the database check.
//
// Between open and close every write passes RecordChangeNotify, which keeps the index entry for entry
// equal to the database file (entries of records with a negative id, chain id, data kind or own chain id are
// left out, at the build as on every change). When the index cannot follow a change, the writer reports
// failure and the index is dropped: finds and scans then walk the record file until the next open
// builds the index anew. Finds and scans check every record they reach through the index (sound, and
// the record the entry names), so a damaged index gives failures, never wrong records.
#pragma once

#include <cstdint>

#include "foundation/base/buffer.h"
#include "foundation/base/list.h"
#include "foundation/db/database.h"
#include "foundation/db/fileindex.h"

// The file position of each record id of an open database, in one array indexed by the id (record ids
// are handed out in sequence, so the array is dense: 4 bytes a record). A record that grows, shrinks
// or goes moves every record behind it: the array keeps the positions as they were, and a short table
// of the moves (kMovesMax at most, each the position behind which the records moved and by how much,
// in the array's positions) gives a position as it is now. Its memory comes from malloc, as the lookup
// tables' does (indexmap.h). Owns its arrays.
class CIdPositions {
 public:
  static constexpr int32_t kNone = -1;     // no record carries the id
  static constexpr int32_t kSeveral = -2;  // more than one record carries it (a damaged or hand-made file)
  CIdPositions() = default;
  ~CIdPositions() { Free(); }
  CIdPositions(const CIdPositions&) = delete;
  CIdPositions& operator=(const CIdPositions&) = delete;
  // Frees the array: Active is false.
  void Free();
  // An empty table in use.
  void Start();
  // The table of count slots at kept (not owned, read only: the first change copies it; it must live
  // as long as the table or until Free), with records records, in use.
  void Borrow(const int32_t* kept, int32_t count, int32_t records);
  // 1 while the slots are the borrowed ones.
  bool BorrowedIs() const { return m_borrowed; }
  // The slots (Count of them) as they are kept.
  const int32_t* Slots() const { return m_at; }
  int32_t Count() const { return m_count; }
  bool Active() const { return m_active; }
  // The record at position carries id (at least 0). false without memory, or when the ids would be far
  // from dense (more than 4 slots a record and 4096 besides).
  bool Add(int32_t id, int32_t position);
  // The position of id as the array keeps it (before the moves); kNone, or kSeveral.
  int32_t Get(int32_t id) const { return id >= 0 && id < m_count ? m_at[id] : kNone; }
  // A kept position as it is now.
  int32_t Now(int32_t kept) const;
  // The records behind the one kept at kept moved by change bytes. false: no room for another move.
  bool Moved(int32_t kept, int32_t change);
  // The record of id is gone.
  void Gone(int32_t id) {
    if (id >= 0 && id < m_count && Own()) m_at[id] = kNone;
  }
  // What all moves add: the kept position of a record appended at position now is position minus it.
  int64_t MovesTotal() const { return m_moves > 0 ? m_sums[m_moves - 1] : 0; }
  // The highest kept position a move starts behind (-1 without moves).
  int32_t MoveLast() const { return m_moves > 0 ? m_after[m_moves - 1] : -1; }
  static constexpr int32_t kMovesMax = 4096;
  // Records added (each once).
  int32_t Records() const { return m_records; }

 private:
  int32_t* m_at = nullptr;
  bool m_borrowed = false;  // m_at is Borrow's (not to be written or freed)
  int32_t m_count = 0;      // slots in use (the highest id + 1)
  int32_t m_capacity = 0;   // slots allocated
  int32_t m_records = 0;
  bool m_active = false;
  int32_t* m_after = nullptr;  // the moves, in order of their kept positions
  int64_t* m_sums = nullptr;   // what the moves up to each one add together
  int32_t m_moves = 0;
  // Copies borrowed slots into an allocation of their own: false without memory (the table is freed).
  bool Own();
};

// The cache of the table of record ids beside a database file (the file's name with
// g_IdCacheSuffix appended), so that the next open of an unchanged file reads the table instead of
// every record: the header (little-endian) magic (8 bytes), i32 database length, i32 slot count, i64
// the file's change time, i32 records, i32 records flagged removed, i32 bytes of the file's start kept,
// 28 zero bytes, then kIdCacheStartSize bytes: the database file's first bytes (zero behind them),
// then one i32 position per slot in the host's order (both builds are little-endian). It is taken only
// when its length, the database's length, change time and first bytes all match; a record where a
// slot points is still checked at every find, an id the cache names no record for is looked up in the
// whole index, and the check and repair of a file never use it (they build the whole index).
extern const char g_IdCacheSuffix[];
constexpr int32_t kIdCacheStartSize = 256;
constexpr int32_t kIdCacheHeaderSize = 64 + kIdCacheStartSize;

// Result of CDatabaseFileIndex::IndexReopen when the index could not be opened again.
constexpr int32_t kIndexReopenFailed = -1111;

// The successes of CDatabaseFileIndex::DatabaseCreate, DatabaseOpen and DatabaseOpenComplete.
enum enumIndexedOpen : int32_t {
  eIndexedOpened = 1,
  eIndexedOpenedUnindexed = 2,  // open and usable, but the index could not be built (a damaged record
                                // or no memory): finds and scans walk the record file until the next open
};

class CDatabaseFileIndex : public CDatabaseFile, public CFileIndex {
 public:
  CDatabaseFileIndex(const char* name, int32_t length = -1);
  // The most data bytes of room an open gives the record it holds for the caller's first find (that of
  // a record from the middle of the file, when it has less).
  static constexpr int32_t kFindWarmRoomMax = 4096;
  // Closes (both files; the index file is deleted).
  ~CDatabaseFileIndex() override;

  // Finds, chain scans and the write notice through the index (each falls back to the CRecord version,
  // the walk of the record file, while the index is not open).
  [[nodiscard]] int32_t RecordFind(int32_t value, int32_t selector, structRecordFound* found) override;
  [[nodiscard]] int32_t ChainScanBegin(int32_t chainId, structChainScan* scan, CRecord* target) override;
  [[nodiscard]] int32_t ChainScanNextHeader(structChainScan* scan) override;
  [[nodiscard]] int32_t ChainScanNextRecord(structChainScan* scan) override;
  [[nodiscard]] int32_t ChainCount(int32_t chainId) override;
  [[nodiscard]] int32_t RecordChangeNotify(int32_t operation, int32_t phase, structChange* change) override;
  int32_t RecordFindNotFound() const override;

  // Opens or creates: closes (the changes of an open database written back first: when that fails, the
  // write-back's result, enumFileWriteBack, and the database left open with them); opens the database
  // file (creating a missing or empty one); closes it and opens it again with two property records, then
  // the index. eIndexedOpened, eIndexedOpenedUnindexed when the index could not be built; else 0 or the
  // failing step's result.
  [[nodiscard]] int32_t DatabaseCreate();
  // Opens an existing database and its index: eIndexedOpened, eIndexedOpenedUnindexed when the index
  // could not be built; 0 blank name or no such file (a file that is there but cannot be looked at is no
  // missing one); a failed open gives its result minus 1 (-1); the changes of an open database that
  // cannot be written back give the write-back's result minus 1 (-2..-8), the database left open with
  // them.
  [[nodiscard]] int32_t DatabaseOpen();
  // Makes of a database that DatabaseOpen left open what DatabaseCreate would make of it, without
  // reading the file and building the index again: the property table of two entries (the second
  // property record appended when it is missing) and the index open (built only when it is not).
  // eIndexedOpened, eIndexedOpenedUnindexed when the index could not be built; 0 not open, or the table
  // failed (the file is then closed unwritten).
  [[nodiscard]] int32_t DatabaseOpenComplete();
  // Opens the index of the database file (in memory when the database is).
  [[nodiscard]] int32_t IndexOpen();
  // Closes the database file (compacted and written back) and the index, deleting the index file.
  // Returns the result of closing the database file (1 done, 0 not open, negative write-back failed).
  [[nodiscard]] int32_t DatabaseClose() override;
  // Closing the index part closes the whole database too.
  [[nodiscard]] int32_t FileClose() override { return DatabaseClose(); }
  // Compacts the memory image and, when records were removed, rebuilds the index: the number removed;
  // 0 or negative from the compaction; kIndexReopenFailed when the index could not be opened again.
  [[nodiscard]] int32_t IndexReopen();
  // Builds the index: one entry per record of the database file, in file order. 1; 0 without
  // an open database or when a record of the file is damaged (the index is then not used).
  [[nodiscard]] int32_t IndexBuild() override;
  // 1 when the index is in use: the index file open, or the table of record ids an open of a large
  // file builds instead (see IndexEnsure).
  int32_t IndexIsOpen() const { return OpenIs() || m_ids.Active() ? 1 : 0; }
  // The open of a file of at least kIndexDeferFrom bytes reads only the record ids and their positions
  // from the records (a dense table, CIdPositions; from its cache beside the file when the owner allows
  // the cache and the file has not changed since, g_IdCacheSuffix), and the finds by record id and the
  // updates that leave every record where it is use that table; the whole index is built from the records as
  // they then are when anything else first needs it (a find by another key, a chain scan or count, a
  // neighbour search, a change that moves records). A smaller file gets the whole index at its open.
  static constexpr int32_t kIndexDeferFrom = 1048576;
  // The table of a mapped image is built from reads of the file of this many bytes, not from the view.
  static constexpr int32_t kIdsReadChunk = 262144;
  // The smallest file whose whole index waits (0 or below: none); tests set it.
  void IndexDeferFromSet(int32_t bytes) { m_deferFrom = bytes; }
  int32_t IndexDeferFromGet() const { return m_deferFrom; }
  // allow 1: the table of record ids is kept in its cache beside the file and read from there while the
  // file is unchanged; 0 (the start value): no cache is read or written, so that an open leaves nothing
  // beside the file.
  void IndexCacheAllow(int32_t allow) { m_cacheAllowed = allow != 0; }
  // 1 while the table of record ids stands in for the index.
  int32_t IndexDeferredIs() const { return m_ids.Active() ? 1 : 0; }
  // 1 while that table is the one read from its cache beside the file.
  int32_t IndexFromCacheIs() const { return m_idsCached ? 1 : 0; }
  // Builds the whole index now when the open left the table of record ids in its place: IndexIsOpen
  // afterwards (0: it could not be built, finds and scans walk the record file).
  int32_t IndexEnsure();

  // A key with every field -1 and entry number -1, then the selected field set to value (selector 0:
  // the entry number). 1; -1 selector above 4; 0 without key.
  [[nodiscard]] static int32_t KeyBuild(int32_t selector, int32_t value, structEntry* key,
                                        int32_t* entryNumber);
  // Fills found from the current entry of the search state. 1; 0 without state or found.
  [[nodiscard]] static int32_t FoundFromEntry(structRecordFound* found, CBuffer* state);
  // The index entry of a written record.
  static structEntry EntryFromChange(const structChange* change);
  // Fills found from an entry: its header fields, position and length; ordinal = number, entry number
  // = match.
  static void FoundFromEntryFields(structRecordFound* found, const structEntry& e, int32_t number,
                                   int32_t match);

 protected:
  // A build of index entries from the records of an image, in file order: the entries go into entries
  // from at on (behind the index header).
  struct structEntriesBuild {
    CBuffer* entries = nullptr;
    int32_t at = kIndexHeaderSize;
    int32_t position = 0;  // of the next record
    int32_t written = 0;
    int32_t removed = 0;  // records flagged removed
    structEntryKeys keys;
    bool damaged = false;  // a damaged record, or no memory: the build stopped
  };
  // The entries built while an open reads the file, step by step as the bytes come (in the cache then):
  // IndexBuildInMemory takes them when they cover the image as it still is.
  class CEntriesAtRead : public CFileIO::CImageReadWatch {
   public:
    CBuffer entries;
    structEntriesBuild build;
    // Ready for the read of an open.
    void Start();
    // Frees the entries and forgets the build.
    void Drop();
    void ImageRead(const uint8_t* image, int32_t end, int32_t length) override;
  };
  CEntriesAtRead m_atRead;
  CIdPositions m_ids;                     // while the whole index waits (IndexEnsure)
  int32_t m_deferFrom = kIndexDeferFrom;  // IndexDeferFromSet
  CFile m_idCache;                        // the cache the table was taken from, while it is borrowed
  bool m_idsCached = false;               // the table came from the cache
  bool m_cacheAllowed = false;            // IndexCacheAllow

  // Frees the table and lets its cache go.
  void IdsDrop();
  // The table from the cache beside the file, when it matches the file (image: the file's image):
  // true when it stands in for the index now.
  bool IdsLoad(const CBuffer* image, int64_t stamp);
  // Writes the table into the cache beside the file (nothing when it cannot be written; a cache left
  // in part is refused by its length at the next open).
  void IdsSave(const CBuffer* image, int64_t stamp, int32_t removed);

  // The table of record ids from the records of the image (one pass over their headers), for a file of
  // at least m_deferFrom bytes: true when it stands in for the index now; false when the file is
  // smaller, a record is damaged, the ids are not dense or there was no memory (nothing kept).
  bool IdsBuild();
  // The table's part of RecordChangeNotify phase 1: an update that keeps its record's id, an append of
  // a fresh id and the removal of the record IdsFind found last are followed; anything else builds the
  // whole index from the records as they now are. 1 done; 0 the whole index could not be built
  // (dropped: the writer fails).
  [[nodiscard]] int32_t IdsFollow(int32_t operation, const structChange* change);
  // RecordFind by record id through the table: the position (found filled in, its ordinal -1: the
  // number of an entry is not known); -4 no such id; kIdsAsk when the table cannot tell (several
  // records carry the id, or the record where it points is damaged or another one).
  static constexpr int32_t kIdsAsk = -100;
  [[nodiscard]] int32_t IdsFind(int32_t value, structRecordFound* found);
  // The record IdsFind found last (a removal names its position only): its id and kept position.
  int32_t m_idsFoundId = -1;
  int32_t m_idsFoundKept = -1;
  int32_t m_idsFoundAt = -1;

  // Builds the entries of the records whose first kRecordOverhead bytes lie below end, of an image of
  // length bytes, from where the build stands. false when it stopped (damaged).
  static bool EntriesBuild(const uint8_t* records, int32_t end, int32_t length, structEntriesBuild* build);
  // Closes and deletes the index file; finds and scans walk the record file from now on.
  void IndexDrop();
  // Finds the first record of the file (the one an open's property table reads) again through the index
  // and reads it again, so that the first find after an open costs what a later one does; gives the held
  // record the room of the data of the middle record of the file when it is larger than the room it has
  // and at most kFindWarmRoomMax bytes. Leaves the record's bytes as they were.
  void FindWarm();
  // IndexBuild with both files held in memory: the entries written straight into the index image.
  // 1 built; 0 a damaged record or no memory; -1 the image is not as IndexFileOpen leaves it (the
  // entries are then written one by one).
  [[nodiscard]] int32_t IndexBuildInMemory(const CBuffer* records, CBuffer* entries);
  // The index update of phase 1: above 0 done.
  [[nodiscard]] int32_t IndexFollow(int32_t operation, structChange* change);
  // Checks the record an index entry names: its total length (header in header, when given); negative when
  // the record there is damaged or is not the entry's.
  [[nodiscard]] int32_t EntryRecordCheck(const structEntry& entry, CRecordLocation* header);
  // Sets the header of a scan step at the scan's position: from the checked record in the image of a
  // database held in memory, else decoded.
  // The image a scan step reads from: in one piece for a walk over every record; for one chain the
  // image as it is (null while it is held in blocks: the records are read through the file then).
  const CBuffer* ScanImage(const structChainScan* scan);
  static void ScanHeaderSet(structChainScan* scan, const CBuffer* image, const CRecordLocation& decoded);
  // A walk over every record that goes through the file while an index is in use (the table of record
  // ids stands in for it) passes over what the index leaves out: true for such a record at the scan.
  bool ScanLeftOut(const structChainScan* scan) const;
};

class CDatabaseSearch : public CDatabaseFileIndex {
 public:
  CBufferModulo ring;  // of structRecordFound units: the last records passed by a neighbour search

  CDatabaseSearch(const char* name, int32_t length = -1);

  // Position of the record n places before (n < 0) or after (n > 0) record recordId in its chain, with
  // its found record copied out (may be null); n = 0 is RecordFind by record id. -1 not found; -5 the
  // index is not open; -6 no memory; -7 key; -8 the search could not begin; -9 an entry unreadable;
  // -10 no such neighbour; -11 a ring unit missing.
  [[nodiscard]] int32_t RecordSearch(int32_t n, int32_t recordId, structRecordFound* found);
};

class CDatabaseCopy : public CDatabaseSearch {
 public:
  CRecord work;                 // holds a record while it is moved
  structRecordFound neighbour;  // the neighbour found last

  CDatabaseCopy(const char* name, int32_t length = -1);

  // Moves record recordId before target (after it, for a negated target). 1; 0 negative id; -1 the
  // target is the record itself; -2 the record or the target not found; -3 removal failed; -4 the
  // insertion failed (the record is put back where it was; the work record holds it).
  [[nodiscard]] int32_t RecordMoveTo(int32_t recordId, int32_t target);
  // Moves the record before (n < 0) or after (n > 0) its neighbour n places away. 1; 0 no such
  // neighbour; -1 the move failed.
  [[nodiscard]] int32_t RecordMove(int32_t recordId, int32_t n);
};

// One node of the in-memory tree copy the database check builds over its header table.
class CViewIndex : public TListAuto<CViewIndex, long> {
 public:
  int32_t index = 0;  // of the record in the header table
  CViewIndex* parent = nullptr;
  CViewIndex* firstChild = nullptr;  // head of the list of its children

  CViewIndex(int32_t index, CViewIndex* parent) : index(index), parent(parent) {}
  // Deletes the child list and unlinks the node.
  ~CViewIndex() override;

  // Builds the nodes of chain chainId and below from the table (in table order), setting the level
  // bits of the headers. The number of nodes built; -1 a record of data kind 3; -2 no memory; -3 no
  // list head; -4 a failure below (a cycle or a tree deeper than kChainDepthMax included).
  [[nodiscard]] static int32_t ChainBuild(int32_t chainId, CViewIndex** head,
                                          TArray<CRecord::CView, long>* table, int32_t* typeCount,
                                          CViewIndex* parent);

 private:
  [[nodiscard]] static int32_t ChainBuildLevel(int32_t chainId, CViewIndex** head,
                                               TArray<CRecord::CView, long>* table, int32_t* typeCount,
                                               CViewIndex* parent, CRecord::CWalkGuard* guard);
};
