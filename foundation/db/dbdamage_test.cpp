// Damaged record files and index files: each ends in a clear result code, without a hang and without
// reading or writing outside a buffer (the native build runs this under AddressSanitizer).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/db/db_testutil.h"

using namespace dbtest;

namespace {

const std::string kName = "kd_db_damage.db";
const std::string kIndexName = "kd_db_damage.idx";

std::string Prop() {
  return std::string(g_DatabaseHeaderText) + "\x01\x01" + std::string(1, '\0');
}

// A small sound database: header record, a location with two children, one grandchild.
std::vector<Bytes> SoundRecords() {
  return {Record(0, 1, 0, 0, Prop()), Record(1, 2, 1, 1, "Hall"), Record(2, 3, 2, 1, "Line A"),
          Record(2, 4, 3, 2, "Motor"), Record(3, 5, 4, 3, "Value")};
}
Bytes Sound() {
  Bytes b;
  for (const Bytes& r : SoundRecords()) b.insert(b.end(), r.begin(), r.end());
  return b;
}

// Results of the operations a damaged file is put through.
struct structProbe {
  int32_t open = 0;        // indexed open
  int32_t indexed = 0;     // the index is in use
  int32_t recount = 0;     // FreeIdsRecount
  int32_t find = 0;        // RecordFind of the last record's id
  int32_t chainCount = 0;  // ChainCount (2)
  int32_t tree = 0;        // ChainTreeScan of chain 0, descending
  int32_t scan = 0;        // FileScan over the memory image
  int32_t idsMax = 0;      // ImageIdsMax
};

class CCount : public CRecord::CChainScanRecord {
 public:
  int32_t Visit() override { return 0; }
};

class CTreeCount : public CIndexedDb {
 public:
  using CIndexedDb::CIndexedDb;
  int32_t RecordVisit(structTreeScan*) override { return 1; }
};

structProbe Probe(const Bytes& file, int32_t lastId) {
  FileGone(kName);
  FileWrite(kName, file);
  structProbe p;
  CTreeCount db(kName);
  p.open = db.DatabaseOpen();
  p.indexed = db.IndexIsOpen();
  if (p.open < 1) return p;
  p.find = db.RecordFind(lastId, eSelectRecordId, nullptr);
  p.chainCount = db.ChainCount(2);
  CRecord::structTreeScan tree;
  tree.flags = CRecord::eTreeDescend;
  p.tree = db.ChainTreeScan(0, &tree);
  CRecord holder;
  CCount count;
  p.scan = db.FileScan(&holder, &count);
  p.idsMax = db.ImageIdsMax(nullptr, nullptr, nullptr, nullptr);
  p.recount = db.FreeIdsRecount();
  EXPECT_GT(db.DatabaseClose(), 0);
  return p;
}

class DbDamage : public ::testing::Test {
 protected:
  kdtest::CWorkDirTemp m_workDir;  // every test in a fresh working directory
};

TEST_F(DbDamage, SoundFileAnswersEverything) {
  const structProbe p = Probe(Sound(), 4);
  EXPECT_EQ(p.open, 1);
  EXPECT_EQ(p.indexed, 1);
  EXPECT_GT(p.find, 0);
  EXPECT_EQ(p.chainCount, 2);
  EXPECT_EQ(p.tree, 1);  // chain 0 holds one record; the walk visits all five below it
  EXPECT_EQ(p.scan, 5);
  EXPECT_EQ(p.idsMax, 5);
  EXPECT_EQ(p.recount, 5);
}

// Every cut of the sound file: a cut at a record boundary is a smaller sound file; any other cut is
// damage that every walk reports.
TEST_F(DbDamage, TruncationAtEveryOffset) {
  const Bytes sound = Sound();
  std::vector<size_t> boundaries = {0};
  for (const Bytes& r : SoundRecords()) boundaries.push_back(boundaries.back() + r.size());
  for (size_t cut = 0; cut < sound.size(); ++cut) {
    SCOPED_TRACE(cut);
    const structProbe p = Probe(Bytes(sound.begin(), sound.begin() + static_cast<long>(cut)), 4);
    size_t whole = 0;  // records wholly inside the cut
    bool boundary = false;
    for (size_t i = 0; i < boundaries.size(); ++i) {
      if (boundaries[i] <= cut) whole = i;
      if (boundaries[i] == cut) boundary = true;
    }
    if (whole == 0) {
      // No whole header record: the open fails (an empty file is not created over either).
      EXPECT_EQ(p.open, -1);
      continue;
    }
    // A damaged file opens without its index, and says so.
    EXPECT_EQ(p.open, boundary ? eIndexedOpened : eIndexedOpenedUnindexed);
    if (boundary) {
      EXPECT_EQ(p.indexed, 1);
      EXPECT_EQ(p.recount, static_cast<int32_t>(whole));
      EXPECT_EQ(p.scan, static_cast<int32_t>(whole));
      EXPECT_EQ(p.idsMax, static_cast<int32_t>(whole));
    } else {
      EXPECT_EQ(p.indexed, 0);
      EXPECT_LT(p.recount, 0);
      EXPECT_LT(p.scan, 0);
      EXPECT_EQ(p.idsMax, -2);
      EXPECT_LT(p.tree, 0);
      EXPECT_EQ(p.find, -1);
      EXPECT_EQ(p.chainCount, -1);
    }
  }
  // The file is never written by the probes: no header was appended to a damaged file.
}

// Sets the u32 at offset of a byte image.
Bytes WithU32(Bytes b, size_t offset, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[offset + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
  return b;
}

TEST_F(DbDamage, DamagedRecordsTable) {
  const std::vector<Bytes> r = SoundRecords();
  const size_t at = r[0].size() + r[1].size();  // the third record, id 2
  const Bytes sound = Sound();
  Bytes garbage = Join({r[0], r[1], Bytes(13, 0x5A), r[2], r[3], r[4]});
  Bytes magic = sound;
  magic[at + 4 + 22 + 3] ^= 0x20;
  struct structCase {
    const char* name;
    Bytes file;
    int32_t recount;
    int32_t scan;
  };
  const std::vector<structCase> cases = {
      {"length 0", WithU32(sound, at, 0), -2, -6},
      {"length 41", WithU32(sound, at, 41), -2, -7},
      {"length 46 on a record with data", WithU32(sound, at, 46), -2, -7},
      {"length one past the end", WithU32(sound, at, static_cast<uint32_t>(sound.size() - at + 1)), -2, -9},
      {"length 0xFFFFFFFF", WithU32(sound, at, 0xFFFFFFFFu), -2, -5},
      {"data-length field disagrees", WithU32(sound, at + 42, static_cast<uint32_t>(r[2].size() - 41)), -2,
       -7},
      {"wrong magic", magic, -1, -7},
      {"garbage between records", garbage, -1, -9},
  };
  for (const structCase& c : cases) {
    SCOPED_TRACE(c.name);
    const structProbe p = Probe(c.file, 4);
    EXPECT_EQ(p.open, eIndexedOpenedUnindexed);  // the header record is sound, the index cannot be built
    EXPECT_EQ(p.indexed, 0);
    EXPECT_EQ(p.recount, c.recount);
    EXPECT_EQ(p.scan, c.scan);
    EXPECT_EQ(p.idsMax, -2);
    EXPECT_EQ(p.find, -1);
    EXPECT_EQ(p.chainCount, -1);
    EXPECT_EQ(p.tree, kScanDamaged);
    // Reading the damaged record itself fails before anything is allocated for it.
    FileWrite(kName, c.file);
    CPlainDb db(kName);
    ASSERT_EQ(db.DatabaseOpen(0, 0), 1);
    EXPECT_LT(db.RecordRead(db.file, static_cast<int32_t>(at)), 0);
    EXPECT_EQ(db.RecordUpdate(4), 0);
    EXPECT_EQ(db.RecordRemove(4), 0);
    EXPECT_EQ(db.RecordInsert(4), 0);
    CRecord parsed;
    EXPECT_LT(CRecord::RecordParse(db.file->MemoryImageGet(), static_cast<int32_t>(at), &parsed), 0);
    EXPECT_GT(db.DatabaseClose(), 0);
    EXPECT_EQ(FileRead(kName), c.file);  // nothing was written
  }
}

TEST_F(DbDamage, RecordLengthsReadStream) {
  // The same record lengths read from a stream: clear codes before any allocation.
  const std::vector<Bytes> r = SoundRecords();
  const Bytes sound = Sound();
  const size_t at = r[0].size() + r[1].size();
  const struct {
    uint32_t length;
    int32_t expected;
  } rows[] = {{0, -5},           {41, -5},
              {46, -5},          {static_cast<uint32_t>(sound.size() - at + 1), -5},
              {0xFFFFFFFFu, -5}, {static_cast<uint32_t>(r[2].size()), 52}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.length);
    FileWrite(kName, WithU32(sound, at, row.length));
    CFile f;
    ASSERT_EQ(f.FileOpen(kName.c_str(), eFileModeRead), 1);
    CRecord rec;
    EXPECT_EQ(rec.RecordRead(&f, static_cast<int32_t>(at)), row.expected);
    EXPECT_GT(f.FileClose(), 0);
  }
  // A data-length field reaching past the end of the file while the total agrees with it.
  Bytes longer = WithU32(WithU32(sound, at, 1000), at + 42, 1000 - 42);
  FileWrite(kName, longer);
  CFile f;
  ASSERT_EQ(f.FileOpen(kName.c_str(), eFileModeRead), 1);
  CRecord rec;
  EXPECT_EQ(rec.RecordRead(&f, static_cast<int32_t>(at)), -4);
  EXPECT_GT(f.FileClose(), 0);
}

TEST_F(DbDamage, DuplicateAndNegativeIdsOpenAndAnswer) {
  // Two records with id 2; one with the negative id -5 (left out of the index).
  const Bytes file =
      Join({Record(0, 1, 0, 0, Prop()), Record(1, 2, 2, 1, "first"), Record(1, 3, 2, 1, "second"),
            Record(1, 4, -5, 1, "negative"), Record(1, 6, 6, 1, "last")});
  FileWrite(kName, file);
  CIndexedDb db(kName);
  ASSERT_EQ(db.DatabaseOpen(), 1);
  ASSERT_EQ(db.IndexIsOpen(), 1);
  EXPECT_EQ(db.ChainCount(1), 3);  // the negative-id record has no entry
  {
    CPlainDb plain(kName);
    ASSERT_EQ(plain.DatabaseOpen(0, 0), 1);
    EXPECT_EQ(plain.ChainCount(1), 4);  // walking the file finds it
  }
  ASSERT_GT(db.RecordReadFound(2, eSelectRecordId), 0);
  EXPECT_EQ(DataText(db), "first");
  EXPECT_EQ(db.RecordReadFound(-5, eSelectRecordId), 0);
  EXPECT_EQ(db.FreeIdsRecount(), 5);
  EXPECT_EQ(db.nextFreeRecordId, 7);
  // A removal of the duplicate id removes the first; entries behind the negative record still shift.
  ASSERT_EQ(db.RecordRemove(2), 51);
  ASSERT_GT(db.RecordReadFound(6, eSelectRecordId), 0);
  EXPECT_EQ(DataText(db), "last");
  ASSERT_GT(db.RecordReadFound(2, eSelectRecordId), 0);
  EXPECT_EQ(DataText(db), "second");
  EXPECT_EQ(db.DatabaseClose(), 1);
}

// Cycles in the tree: walks end with their damage codes, nothing is written.
TEST_F(DbDamage, CyclesEndEveryRecursiveWalk) {
  const Bytes self =
      Join({Record(0, 1, 0, 0, Prop()), Record(1, 2, 1, 1, "a"), Record(2, 2, 2, 1, "owns its chain")});
  const Bytes pair = Join({Record(0, 1, 0, 0, Prop()), Record(1, 2, 1, 1, "a"), Record(2, 3, 2, 1, "b"),
                           Record(3, 2, 3, 1, "c")});
  for (const Bytes* file : {&self, &pair}) {
    FileWrite(kName, *file);
    CTreeCount db(kName);
    ASSERT_EQ(db.DatabaseOpen(), 1);
    CRecord::structTreeScan tree;
    tree.flags = CRecord::eTreeDescend;
    EXPECT_EQ(db.ChainTreeScan(1, &tree), kScanDamaged);
    EXPECT_EQ(db.ChainRemove(1), -2);
    EXPECT_EQ(db.ChainCopy(9, 2, &db, -1, -1), -6);
    EXPECT_EQ(db.ChainCopy(2, 2, &db, -1, -1), -7);  // into the copied chain itself
    EXPECT_EQ(db.ImageChainRemove(2), kScanDamaged);
    CBuffer* image = db.databaseFile.MemoryImageGet();
    CRecord::CScan visitor;
    EXPECT_EQ(visitor.ScanChain(1, 1, image, &visitor), kScanDamaged);
    // The header table of the check over the same image.
    const int32_t records = file == &self ? 3 : 4;
    TArray<CRecord::CView, long> table(records);
    int32_t n = 0;
    for (int32_t offset = 0; offset < image->used && n < records; ++n) {
      table.data[n].header = image->data + offset + 4;
      offset += static_cast<int32_t>(BytesU32Get(image->data + offset));
    }
    CViewIndex* head = nullptr;
    EXPECT_EQ(CViewIndex::ChainBuild(1, &head, &table, nullptr, nullptr), -4);
    TListAuto<CViewIndex, long>::ListDelete(&head);
    db.databaseFile.ChangeCountSet(0);
    EXPECT_GT(db.DatabaseClose(), 0);
    EXPECT_EQ(FileRead(kName), *file);
  }
}

TEST_F(DbDamage, ParentWalkEndsOnACycle) {
  // Record 1 stands in chain 5, owned by record 2, which stands in chain 6, owned by record 1.
  CBuffer image;
  const Bytes file = Join({Record(0, 1, 0, 0, "h"), Record(5, 6, 1, 1, "x"), Record(6, 5, 2, 1, "y")});
  image.BytesWrite(0, static_cast<int32_t>(file.size()), file.data(), 0);
  CRecord::CScan visitor;
  EXPECT_EQ(visitor.ParentsScan(&image, 1, &visitor), kScanDamaged);
  EXPECT_EQ(visitor.ParentsScan(&image, 0, &visitor), 1);
}

TEST_F(DbDamage, SharedChainsEndOnTheVisitBudget) {
  // Every record of each level owns the same chain: a walk would grow as 2^depth. It ends instead.
  std::vector<Bytes> parts = {Record(0, 1, 0, 0, Prop())};
  int32_t id = 1;
  for (int32_t level = 1; level <= 40; ++level) {
    parts.push_back(Record(level, level + 1, id++, 1, "x"));
    parts.push_back(Record(level, level + 1, id++, 1, "y"));
  }
  Bytes file;
  for (const Bytes& p : parts) file.insert(file.end(), p.begin(), p.end());
  FileWrite(kName, file);
  CTreeCount db(kName);
  ASSERT_EQ(db.DatabaseOpen(), 1);
  CRecord::structTreeScan tree;
  tree.flags = CRecord::eTreeDescend;
  EXPECT_EQ(db.ChainTreeScan(1, &tree), kScanDamaged);
  EXPECT_EQ(db.ChainCopy(999, 1, &db, -1, -1), -6);
  EXPECT_GT(db.DatabaseClose(), 0);
}

TEST_F(DbDamage, ChainCopyIntoItsOwnSubtreeIsRefused) {
  FileWrite(kName, Sound());
  CIndexedDb db(kName);
  ASSERT_EQ(db.DatabaseOpen(), 1);
  EXPECT_EQ(db.ChainCopy(3, 2, &db, -1, -1), -7);  // chain 3 is owned by record 2 of chain 2
  EXPECT_EQ(db.ChainCopy(2, 2, &db, -1, -1), -7);
  EXPECT_EQ(db.ChainCopy(5, 1, &db, -1, -1), -7);
  EXPECT_EQ(db.FreeIdsRecount(), 5);
  // Beside the subtree the copy works: chain 2 copied into a fresh chain under the header record.
  EXPECT_EQ(db.ChainCopy(1, 2, &db, -1, -1), 1);
  EXPECT_EQ(db.FreeIdsRecount(), 8);
  EXPECT_EQ(db.DatabaseClose(), 1);
}

// --- Index files ---

class CIndexFile : public CFileIndex {};

TEST_F(DbDamage, IndexHeaderAndBlockLengthTable) {
  Bytes badText = IndexHeader();
  badText[10] ^= 1;
  Bytes block4 = WithU32(IndexHeader(), 64, 4);
  const Bytes fullHeader = IndexHeader();
  Bytes shortHeader(fullHeader.begin(), fullHeader.begin() + 40);
  const Bytes entries = Join({IndexEntry(1, 1, 1, 0, 2, 0, 0, 50), IndexEntry(2, 1, 1, 50, 3, 0, 0, 50)});
  for (const Bytes& header : {badText, block4, shortHeader, Bytes()}) {
    FileWrite(kIndexName, Join({header, entries}));
    CIndexFile index;
    ASSERT_EQ(index.FileOpen(kIndexName.c_str(), eFileModeUpdate), 1);
    EXPECT_EQ(index.IndexHeaderCheck(), -1);
    CBuffer state;
    EXPECT_EQ(index.SearchBegin(&state, nullptr, -1, 0), 0);
    CFileIndex::structEntry key = CFileIndex::structEntry::Any();
    EXPECT_EQ(index.EntryRemove(&key), 0);
    CFileIndex::structEntry entry;
    entry.recordId = 9;
    EXPECT_EQ(index.EntryInsert(&entry, &key), -2);
    EXPECT_EQ(index.EntriesShift(0, 10), -1);
    EXPECT_EQ(index.EntryLengthSet(1, 99), -1);
    EXPECT_EQ(index.EntryCount(), -1);
    EXPECT_GT(index.IndexClose(), 0);
    EXPECT_EQ(FileRead(kIndexName), Join({header, entries}));
  }
}

TEST_F(DbDamage, PartialEntryAtTheEndIsNeverRead) {
  const Bytes file = Join({IndexHeader(), IndexEntry(1, 1, 1, 0, 2, 0, 0, 50),
                           IndexEntry(2, 1, 1, 50, 3, 0, 0, 50), Bytes(17, 0x77)});
  FileWrite(kIndexName, file);
  CIndexFile index;
  ASSERT_EQ(index.FileOpen(kIndexName.c_str(), eFileModeUpdate), 1);
  EXPECT_EQ(index.EntryCount(), 2);
  CBuffer state;
  ASSERT_EQ(index.SearchBegin(&state, nullptr, -1, 0), 1);
  int32_t n = 0;
  while (index.SearchNext(&state) > 0) ++n;
  EXPECT_EQ(n, 2);
  ASSERT_EQ(index.SearchBegin(&state, nullptr, 2, 0), 1);
  EXPECT_EQ(index.SearchNext(&state), 0);  // entry 2 would be the partial one
  EXPECT_EQ(index.EntriesShift(10, 5), 1);
  EXPECT_GT(index.IndexClose(), 0);
}

// A position so large that a shift would carry it past the file's range is refused in both modes:
// on disk its block stays as it was; a shift back down still works.
TEST_F(DbDamage, AShiftPastTheLargestPositionIsRefused) {
  const Bytes file = Join(
      {IndexHeader(), IndexEntry(1, 1, 1, 0, 2, 0, 0, 50), IndexEntry(2, 1, 1, INT32_MAX - 3, 3, 0, 0, 50)});
  for (int32_t mode : {static_cast<int32_t>(eFileModeUpdate), eFileModeUpdate | eFileModeMemory}) {
    SCOPED_TRACE(mode);
    FileWrite(kIndexName, file);
    CIndexFile index;
    ASSERT_EQ(index.FileOpen(kIndexName.c_str(), mode), 1);
    EXPECT_EQ(index.EntriesShift(10, 7), -1);
    EXPECT_GT(index.IndexClose(), 0);
    if (!(mode & eFileModeMemory)) {
      EXPECT_EQ(FileRead(kIndexName), file);
    }
  }
  // A shift back down from there still works.
  FileWrite(kIndexName, file);
  CIndexFile index;
  ASSERT_EQ(index.FileOpen(kIndexName.c_str(), eFileModeUpdate), 1);
  EXPECT_EQ(index.EntriesShift(10, -(INT32_MAX - 17)), 1);
  EXPECT_GT(index.IndexClose(), 0);
  EXPECT_EQ(FileRead(kIndexName),
            Join({IndexHeader(), IndexEntry(1, 1, 1, 0, 2, 0, 0, 50), IndexEntry(2, 1, 1, 14, 3, 0, 0, 50)}));
}

// The completion of an open that could not build the index tries again, and says that it could not.
TEST_F(DbDamage, ACompletedOpenSaysThatTheIndexIsMissing) {
  Bytes damaged = Record(1, 3, 2, 1, "Hall");
  damaged[4 + kRecordMagicOffset] ^= 0x20;
  const Bytes file = Join({Record(0, 1, 0, 0, Prop()), Record(0, 2, 1, 0, Prop()), damaged});
  FileWrite(kName, file);
  CIndexedDb db(kName);
  ASSERT_EQ(db.DatabaseOpen(), eIndexedOpenedUnindexed);
  EXPECT_EQ(db.DatabaseOpenComplete(), eIndexedOpenedUnindexed);
  EXPECT_EQ(db.IndexIsOpen(), 0);
  EXPECT_GT(db.DatabaseClose(), 0);
  EXPECT_EQ(FileRead(kName), file);
}

TEST_F(DbDamage, StaleIndexFromACrashIsCutWhenOpened) {
  FileWrite(kName, Sound());
  // A leftover index with more entries than the database has records.
  Bytes stale = IndexHeader();
  for (int32_t i = 0; i < 50; ++i) {
    const Bytes e = IndexEntry(100 + i, 1, 1, 40 * i, 7, 0, 0, 46);
    stale.insert(stale.end(), e.begin(), e.end());
  }
  FileWrite(kName + "i", stale);
  for (int32_t memory = 0; memory < 2; ++memory) {
    CIndexedDb db(kName);
    if (memory) {
      ASSERT_EQ(db.DatabaseOpen(), 1);
    } else {
      // Stream mode: the index opened beside a database file opened as a stream.
      ASSERT_EQ(db.databaseFile.FileOpen(nullptr, eFileModeUpdate), 1);
      db.file = &db.databaseFile;
      ASSERT_EQ(db.IndexOpen(), 1);
    }
    ASSERT_EQ(db.IndexIsOpen(), 1);
    EXPECT_EQ(static_cast<CFileIndex&>(db).EntryCount(), 5);
    EXPECT_EQ(db.ChainCount(1), 1);
    EXPECT_LT(db.RecordFind(120, eSelectRecordId, nullptr), 0);
    EXPECT_GT(db.DatabaseClose(), 0);
    FileWrite(kName + "i", stale);
  }
}

TEST_F(DbDamage, EntriesPointingIntoTheMiddleOfARecord) {
  FileWrite(kName, Sound());
  CIndexedDb db(kName);
  ASSERT_EQ(db.databaseFile.FileOpen(nullptr, eFileModeUpdate | eFileModeMemory), 1);
  db.file = &db.databaseFile;
  ASSERT_EQ(db.IndexOpen(), 1);  // held in memory like the database: the test edits its image
  ASSERT_EQ(static_cast<CFileIndex&>(db).MemoryImageIs(), 1);
  // Shift the position of every entry by 7 bytes, into the middle of the records.
  CBuffer* image = static_cast<CFileIndex&>(db).MemoryImageGet();
  for (int32_t e = 0; e < 5; ++e) {
    uint8_t* p = image->data + kIndexHeaderSize + 32 * e + 12;
    BytesI32Put(p, BytesI32Get(p) + 7);
  }
  EXPECT_EQ(db.RecordFind(3, eSelectRecordId, nullptr), -3);
  EXPECT_EQ(db.RecordReadFound(3, eSelectRecordId), 0);
  CRecord::structChainScan scan;
  ASSERT_EQ(db.ChainScanBegin(2, &scan, nullptr), 1);
  EXPECT_EQ(db.ChainScanNextHeader(&scan), 0);
  EXPECT_EQ(scan.matched, -1);
  ASSERT_EQ(db.ChainScanBegin(2, &scan, nullptr), 1);
  EXPECT_EQ(db.ChainScanNextRecord(&scan), 0);
  EXPECT_EQ(scan.matched, -1);
  RecordSet(db, 2, 4, 3, 2, "Motor 2");
  EXPECT_EQ(db.RecordUpdate(3), 0);
  EXPECT_EQ(db.RecordRemove(3), 0);
  EXPECT_EQ(db.ChainCount(2), 2);  // counting entries reads no record
  EXPECT_GT(db.DatabaseClose(), 0);
  EXPECT_EQ(FileRead(kName), Sound());
}

// An index entry whose record id is the lowest i32 (no record has it) stands next to a record in its
// chain: moving the record next to it finds no neighbour to move to.
TEST_F(DbDamage, NeighbourWithoutAnIdIsNoNeighbour) {
  FileWrite(kName, Sound());
  CIndexedDb db(kName);
  ASSERT_EQ(db.databaseFile.FileOpen(nullptr, eFileModeUpdate | eFileModeMemory), 1);
  db.file = &db.databaseFile;
  ASSERT_EQ(db.IndexOpen(), 1);
  CBuffer* image = static_cast<CFileIndex&>(db).MemoryImageGet();
  BytesI32Put(image->data + kIndexHeaderSize + 32 * 3, INT32_MIN);  // Motor's entry, after Line A
  EXPECT_EQ(db.RecordMove(2, 1), 0);
  EXPECT_GT(db.DatabaseClose(), 0);
  EXPECT_EQ(FileRead(kName), Sound());
}

TEST_F(DbDamage, EntryCountsAroundBlockBoundaries) {
  for (const int32_t count : {319, 320, 321, 639, 640, 641}) {
    SCOPED_TRACE(count);
    Bytes file = IndexHeader();
    for (int32_t i = 0; i < count; ++i) {
      const Bytes e = IndexEntry(i, i % 3, 1, 46 * i, 1000 + i, 0, 0, 46);
      file.insert(file.end(), e.begin(), e.end());
    }
    for (const int32_t mode : {int32_t{eFileModeUpdate}, int32_t{eFileModeUpdate | eFileModeMemory}}) {
      FileWrite(kIndexName, file);
      CIndexFile index;
      ASSERT_GE(index.FileOpen(kIndexName.c_str(), mode), 1);
      EXPECT_EQ(index.EntryCount(), count);
      CBuffer state;
      CFileIndex::structEntry key = CFileIndex::structEntry::Any();
      key.chainId = 2;
      ASSERT_EQ(index.SearchBegin(&state, &key, -1, 0), 1);
      int32_t n = 0;
      int32_t last = -1;
      while (index.SearchNext(&state) > 0) {
        ++n;
        last = CFileIndex::structSearch::Of(&state)->entry.recordId;
      }
      int32_t expectedLast = count - 1;
      while (expectedLast % 3 != 2) --expectedLast;
      EXPECT_EQ(n, count / 3);
      EXPECT_EQ(last, expectedLast);
      // The last entry by its number, and the third match by its match number.
      ASSERT_EQ(index.SearchBegin(&state, nullptr, count - 1, 0), 1);
      ASSERT_EQ(index.SearchNext(&state), 1);
      EXPECT_EQ(CFileIndex::structSearch::Of(&state)->entry.recordId, count - 1);
      ASSERT_EQ(index.SearchBegin(&state, &key, -1, 3), 1);
      ASSERT_EQ(index.SearchNext(&state), 1);
      EXPECT_EQ(CFileIndex::structSearch::Of(&state)->entry.recordId, 11);
      // Every entry behind position 0 shifts, block by block.
      EXPECT_EQ(index.EntriesShift(0, 3), count - 1);
      key = CFileIndex::structEntry::Any();
      key.position = 46 * (count - 1) + 3;
      ASSERT_EQ(index.SearchBegin(&state, &key, -1, 0), 1);
      EXPECT_EQ(index.SearchNext(&state), 1);
      EXPECT_EQ(index.EntryLengthSet(count - 1, 77), 1);
      ASSERT_EQ(index.EntryRemove(&key), mode & eFileModeMemory ? 2 : 1);
      EXPECT_EQ(index.EntryCount(), count - 1);
      index.ChangeCountSet(0);
      EXPECT_GT(index.IndexClose(), 0);
    }
  }
}

}  // namespace
