// Fuzz target: a record file of any bytes is opened (held in memory or as a stream) and put through
// every walk, find and chain operation; nothing may read or write outside a buffer, hang or crash. The
// files live in the in-memory file seam.
#include <cstdint>

#include "foundation/base/list.h"
#include "foundation/db/dbindex.h"
#include "tests/memory_fileos.h"

namespace {

class CFuzzDb : public CDatabaseCopy {
 public:
  explicit CFuzzDb(const char* name) : CDatabaseCopy(name, -1) {}
  int32_t DatabaseOpenCheck() override { return CDatabaseFileIndex::DatabaseOpen(); }
  int32_t RecordVisit(structTreeScan*) override { return 1; }
};

class CCount : public CRecord::CChainScanRecord {
 public:
  int32_t Visit() override { return 0; }
};

class CGoOn : public CRecord::CScan {
 public:
  int32_t Visit() override { return 1; }
};

const char kName[] = "kd_fuzz_record.db";

// The walks over a memory image: buffer scans, parents, the tree copy of the check.
void ImageWalks(CBuffer* image) {
  CGoOn visitor;
  visitor.ScanChain(1, 1, image, &visitor);
  visitor.ParentsScan(image, 3, &visitor);
  CRecord::CRecordScan find;
  find.value = 2;
  find.selector = eSelectOwnChainId;
  CRecord::CScan::BufferScan(&find, image);
  // A header table of the records that lie whole in the image.
  TArray<CRecord::CView, long> table(64);
  long n = 0;
  for (int32_t offset = 0; offset < image->used && n < table.count;) {
    uint8_t* header = nullptr;
    const int32_t length = CRecord::RecordLengthCheck(image, offset, &header);
    if (length < kRecordOverhead) break;
    table.data[n++].header = header;
    offset += length;
  }
  CViewIndex* head = nullptr;
  int32_t types = 0;
  CViewIndex::ChainBuild(0, &head, &table, &types, nullptr);
  TListAuto<CViewIndex, long>::ListDelete(&head);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  static CFileOSMemory files;
  files.Clear();
  files.FileSet(kName, data, size);
  const bool memory = size > 0 && (data[size - 1] & 1);
  {
    CFuzzDb db(kName);
    if (memory) {
      if (db.DatabaseOpen() != 1) return 0;
    } else {
      if (db.databaseFile.FileOpen(nullptr, eFileModeUpdate) != 1) return 0;
      db.file = &db.databaseFile;
      db.IndexOpen();
    }
    CRecord::structTreeScan tree;
    tree.flags = CRecord::eTreeDescend | CRecord::eTreeReadWhole;
    db.ChainTreeScan(0, &tree);
    CRecord holder;
    CCount count;
    db.FileScan(&holder, &count);
    db.FreeIdsRecount();
    db.ChainCount(-1);
    for (int32_t id = 0; id < 4; ++id) {
      db.RecordReadFound(id, eSelectRecordId);
      db.RecordFind(id, eSelectOrdinal, nullptr);
    }
    db.ChainLiveRecordCheck();
    db.RecordSearch(1, 2, nullptr);
    if (memory) {
      db.ImageIdsMax(nullptr, nullptr, nullptr, nullptr);
      CRecordLocation h;
      db.ImageRecordFind(2, &h);
      ImageWalks(db.databaseFile.MemoryImageGet());
      // Writes stay in the image (its changes are dropped below).
      db.RecordMove(3, 1);
      db.RecordMoveTo(2, -1);
      db.ChainCopy(7, 1, &db, -1, -1);
      db.ChainRemove(2);
      db.ImageChainRemove(1);
      db.ImageCompact();
      db.databaseFile.ChangeCountSet(0);
    }
    db.DatabaseClose();
  }
  return 0;
}
