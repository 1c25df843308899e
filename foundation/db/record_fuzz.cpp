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
  (void)visitor.ScanChain(1, 1, image, &visitor);
  (void)visitor.ParentsScan(image, 3, &visitor);
  CRecord::CRecordScan find;
  find.value = 2;
  find.selector = eSelectOwnChainId;
  (void)CRecord::CScan::BufferScan(&find, image);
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
  (void)CViewIndex::ChainBuild(0, &head, &table, &types, nullptr);
  TListAuto<CViewIndex, long>::ListDelete(&head);
}

}  // namespace

// The answers of the calls are left unread (cast to void): whatever the input, the calls must end
// without a fault.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  static CFileOSMemory files;
  files.Clear();
  files.FileSet(kName, data, size);
  const bool memory = size > 0 && (data[size - 1] & 1);
  {
    CFuzzDb db(kName);
    if (memory) {
      if (db.DatabaseOpen() < 1) return 0;  // opened, or opened without its index
    } else {
      if (db.databaseFile.FileOpen(nullptr, eFileModeUpdate) != 1) return 0;
      db.file = &db.databaseFile;
      (void)db.IndexOpen();
    }
    CRecord::structTreeScan tree;
    tree.flags = CRecord::eTreeDescend | CRecord::eTreeReadWhole;
    (void)db.ChainTreeScan(0, &tree);
    CRecord holder;
    CCount count;
    (void)db.FileScan(&holder, &count);
    (void)db.FreeIdsRecount();
    (void)db.ChainCount(-1);
    for (int32_t id = 0; id < 4; ++id) {
      (void)db.RecordReadFound(id, eSelectRecordId);
      (void)db.RecordFind(id, eSelectOrdinal, nullptr);
    }
    db.ChainLiveRecordCheck();
    (void)db.RecordSearch(1, 2, nullptr);
    if (memory) {
      (void)db.ImageIdsMax(nullptr, nullptr, nullptr, nullptr);
      CRecordLocation h;
      (void)db.ImageRecordFind(2, &h);
      ImageWalks(db.databaseFile.MemoryImageGet());
      // Writes stay in the image (its changes are dropped below).
      (void)db.RecordMove(3, 1);
      (void)db.RecordMoveTo(2, -1);
      (void)db.ChainCopy(7, 1, &db, -1, -1);
      (void)db.ChainRemove(2);
      (void)db.ImageChainRemove(1);
      (void)db.ImageCompact();
      db.databaseFile.ChangeCountSet(0);
    }
    (void)db.DatabaseClose();
  }
  return 0;
}
