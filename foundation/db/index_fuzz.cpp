// Fuzz target: an index file of any bytes, first on its own (header check, searches, entry edits, the
// walks over an index held in memory), then standing as the index of a small sound database, whose
// finds, scans and writes must fail cleanly on entries that do not fit the file. The files live in
// the in-memory file seam.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/db/dbindex.h"
#include "tests/memory_fileos.h"

namespace {

class CFuzzDb : public CDatabaseCopy {
 public:
  explicit CFuzzDb(const char* name) : CDatabaseCopy(name, -1) {}
  int32_t DatabaseOpenCheck() override { return CDatabaseFileIndex::DatabaseOpen(); }
};

class CPlainIndex : public CFileIndex {};

const std::string kName = "kd_fuzz_index.db";

CFileOSMemory& Files() {
  static CFileOSMemory files;
  return files;
}

void FileWrite(const std::string& name, const uint8_t* data, size_t size) {
  Files().FileSet(name, data, size);
}

// A sound database of a few records in chains 1 and 2.
std::vector<uint8_t> Database() {
  std::vector<uint8_t> b;
  auto record = [&b](int32_t chain, int32_t own, int32_t id) {
    CRecord r;
    r.location.chainId = chain;
    r.location.ownChainId = own;
    r.location.recordId = id;
    r.location.dataKind = id == 0 ? 0 : 1;
    r.location.MagicSet();
    uint8_t bytes[kRecordOverhead + 3];
    BytesI32Put(bytes, kRecordOverhead + 3);
    r.location.Encode(bytes + 4);
    BytesI32Put(bytes + kRecordPrefixSize, 3 + 4);
    bytes[46] = 'a';
    bytes[47] = 'b';
    bytes[48] = 0;
    b.insert(b.end(), bytes, bytes + sizeof bytes);
  };
  record(0, 1, 0);
  record(1, 2, 1);
  record(2, 3, 2);
  record(1, 4, 3);
  return b;
}

void Alone(const std::string& name, int32_t mode) {
  CPlainIndex index;
  if (index.FileOpen(name.c_str(), mode) < 1) return;
  (void)index.IndexHeaderCheck();
  index.EntryCount();
  CBuffer state;
  CFileIndex::structEntry key = CFileIndex::structEntry::Any();
  key.chainId = 1;
  if (index.SearchBegin(&state, &key, -1, 2) == 1) {
    while (index.SearchNext(&state) > 0) {
    }
  }
  if (index.SearchBegin(&state, nullptr, 330, 0) == 1) (void)index.SearchNext(&state);
  (void)index.EntriesShift(40, 7);
  (void)index.EntryLengthSet(2, 60);
  CFileIndex::structEntry entry;
  entry.recordId = 9;
  entry.position = 100;
  (void)index.EntryInsertOrdered(&entry);
  key = CFileIndex::structEntry::Any();
  key.recordId = 1;
  (void)index.EntryRemove(&key);
  CFileIndex::CIndexScan scan;
  (void)index.IndexScan(&scan);
  (void)index.IndexDiagCounterReset(&scan);
  index.ChangeCountSet(0);
  (void)index.IndexClose();
}

}  // namespace

// The answers of the calls are left unread (cast to void): whatever the input, the calls must end
// without a fault.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  Files().Clear();
  const std::string& name = kName;
  const std::string indexName = name + "i";
  FileWrite(indexName, data, size);
  Alone(indexName, eFileModeUpdate | eFileModeMemory);
  FileWrite(indexName, data, size);
  Alone(indexName, eFileModeUpdate);
  // The same bytes as the index of a sound database (not rebuilt).
  const std::vector<uint8_t> database = Database();
  FileWrite(name, database.data(), database.size());
  FileWrite(indexName, data, size);
  {
    CFuzzDb db(name.c_str());
    const bool memory = size > 0 && (data[0] & 1);
    if (db.databaseFile.FileOpen(nullptr, memory ? eFileModeUpdate | eFileModeMemory : eFileModeUpdate) >=
        1) {
      db.file = &db.databaseFile;
      CFileIndex& index = db;
      if (index.FileOpen(indexName.c_str(), memory ? eFileModeUpdate | eFileModeMemory : eFileModeUpdate) >=
          1) {
        for (int32_t id = 0; id < 5; ++id) (void)db.RecordReadFound(id, eSelectRecordId);
        (void)db.RecordReadFound(2, eSelectOrdinal);
        CRecord::structChainScan scan;
        if (db.ChainScanBegin(1, &scan, nullptr) == 1) {
          while (db.ChainScanNextRecord(&scan) > 0) {
          }
        }
        (void)db.ChainCount(2);
        (void)db.RecordSearch(-1, 3, nullptr);
        (void)db.RecordSearch(1, 1, nullptr);
        db.location.chainId = 1;
        db.location.ownChainId = 9;
        db.location.recordId = 3;
        db.used = 0;
        (void)db.RecordUpdate(3);
        (void)db.RecordInsert(-1);
        (void)db.RecordRemove(2);
        (void)db.RecordMove(1, 1);
        (void)db.ChainRemove(2);
      }
      db.databaseFile.ChangeCountSet(0);
      index.ChangeCountSet(0);
      (void)db.DatabaseClose();
    }
  }
  return 0;
}
