// The database file: creation, opening with the property table, closing, and the property records.
#include "foundation/db/database.h"

#include <cerrno>
#include <cstring>
#include <new>

#include "foundation/db/recordio.h"

const char g_DatabaseHeaderText[] =
    "Database Header, KWDLibrary record database: variable-length records with 38-byte headers in "
    "chains, property records in chain 0, tree in 1.";
static_assert(sizeof(g_DatabaseHeaderText) == 141, "the header text has 140 characters");

const char g_PropertySeparator[] = "\x01\x01";

// The image of a large database is held in blocks of this size once a record grows or shrinks: the edit
// then moves bytes within one block.
constexpr int32_t kImageBlockSize = 16384;

CDatabaseFile::CDatabaseFile(const char* name, int32_t length) {
  owner = this;
  // A name that cannot be stored leaves the name empty: the open refuses it.
  (void)databaseFile.FileNameSet(name, length);
  databaseFile.ImageBlocksAllow(kImageBlockSize);
}

CDatabaseFile::~CDatabaseFile() {
  // A destructor has no caller to tell: a failed write-back leaves the file as it was.
  (void)CDatabaseFile::DatabaseClose();
  delete properties;
  properties = nullptr;
}

const char* CDatabaseFile::ChainNameGet(int32_t kind) {
  return kind == 0 ? "DatabaseChain" : "LibraryUnknownChain";
}
const char* CDatabaseFile::RecordNameGet(int32_t kind) {
  return kind == 0 ? "LibraryFirstFreeRecord" : "LibraryUnknownRecord";
}
const char* CDatabaseFile::DataNameGet(int32_t kind) {
  return kind == 0 ? "DatabaseData" : "LibraryUnknownData";
}

void CDatabaseFile::FileDrop() {
  file = nullptr;
  (void)databaseFile.FileClose();  // error path: the failure that let the file go is the result
}

// A creation that failed half way: the file was empty before, and is made empty again, so that a
// later creation can run (a database is never created over a file with data).
static void CreationUndo(CDatabaseFile* db) {
  db->file = nullptr;
  // Error path: the creation's failure is the result (a file left with data is never created over).
  (void)db->databaseFile.FileLengthSet(0);
  (void)db->databaseFile.FileClose();
}

int32_t CDatabaseFile::PropertyCount() const {
  return properties ? properties->UnitCount() : 0;
}

CRecordLocation* CDatabaseFile::PropertyEntry(int32_t n) const {
  if (!properties) return nullptr;
  return reinterpret_cast<CRecordLocation*>(properties->UnitGet(n));
}

// Sets the record's header to a fresh property record of chain 0.
static void PropertyHeaderSet(CRecord* record, int32_t ownChainId, int32_t recordId) {
  record->location.Clear();
  record->location.chainId = 0;
  record->location.ownChainId = ownChainId;
  record->location.recordId = recordId;
  record->location.dataKind = 0;
}

int32_t CDatabaseFile::DatabaseCreate(int32_t n) {
  if (n < -1) return 0;
  removedFlagged = -1;
  if (databaseFile.FileOpen(nullptr, eFileModeReadWrite) < 1) return 0;
  // Never a second header behind an existing database.
  if (databaseFile.FileLength() != 0) {
    (void)databaseFile.FileClose();  // nothing was written into it
    return 0;
  }
  nextFreeChainId = -1;
  nextFreeRecordId = -1;
  recordCount = -1;
  if (propertyText.TextIsBlank()) {
    HeaderTextSet(g_DatabaseHeaderText);
    // Without memory for the whole text no header record is written (not one with part of it).
    if (::TextLength(propertyText.text) !=
        ::TextLength(g_DatabaseHeaderText) + ::TextLength(g_PropertySeparator)) {
      if (propertyText.text) propertyText.text[0] = '\0';
      (void)databaseFile.FileClose();  // nothing was written into it
      return 0;
    }
  }
  file = &databaseFile;
  PropertyHeaderSet(this, 1, 0);
  if (DataTextSet(propertyText) < 1 || RecordAppend() < 1) {
    CreationUndo(this);
    return 0;
  }
  for (int32_t i = 1; i < n; ++i) {
    if (!FreeIdsEnsure()) {
      CreationUndo(this);
      return 0;
    }
    PropertyHeaderSet(this, nextFreeChainId, nextFreeRecordId);
    if (DataTextSet(propertyText) < 1 || RecordAppend() < 1) {
      CreationUndo(this);
      return 0;
    }
  }
  return 1;
}

int32_t CDatabaseFile::ChangesWriteBeforeReopen() {
  if (!file || !file->ModifiedIs()) return eWriteBackDone;
  // Records a compaction cannot delete stay marked removed: they are written as they are.
  (void)ImageCompact();
  const int32_t written = databaseFile.MemoryImageFlush();
  if (written == eWriteBackNotDurable || written == eWriteBackReopenFailed) return eWriteBackDone;
  return written;
}

int32_t CDatabaseFile::DatabaseOpen(int32_t n, int32_t create) {
  if (file) {
    // Error path: a close would drop changes it cannot write; they stay open instead of being lost.
    const int32_t written = ChangesWriteBeforeReopen();
    if (written < 1) return written;
    FileDrop();
  }
  removedFlagged = -1;  // until the index's build counts them
  const int32_t opened = databaseFile.FileOpen(nullptr, eFileModeUpdate | eFileModeMemory);
  if (opened != eFileOpened) {
    // Only a missing or an empty file may be created; any other failure (no memory, a short read, no
    // access) leaves an existing file alone.
    const bool missing = opened == eFileOpenFailed && databaseFile.OpenResultGet() == ENOENT;
    const bool empty = opened == eFileOpenedEmpty;
    (void)databaseFile.FileClose();  // nothing was read or written
    if (!create || !(missing || empty)) return 0;
    if (DatabaseCreate(n) < 1) return 0;
  }
  file = &databaseFile;
  return PropertyTableBuild(n);
}

int32_t CDatabaseFile::PropertyTableBuild(int32_t n) {
  if (!file) return 0;
  int32_t p = n;
  if (n == 0) {
    p = 1;
  } else if (n < 0) {
    p = ChainCount(0);
    if (p <= 0) {
      FileDrop();
      return 0;
    }
  }
  if (!properties) {
    properties = new (std::nothrow) CBufferUnit(p, static_cast<int32_t>(sizeof(CRecordLocation)), 0);
  } else {
    properties->UnitsAlloc(p, 0, static_cast<int32_t>(sizeof(CRecordLocation)));
  }
  if (!properties || properties->UnitCapacity() < p) {
    FileDrop();
    return 0;
  }
  if (n == 0) {
    if (RecordReadFound(0, eSelectOrdinal) < 1 || location.chainId != 0) {
      FileDrop();
      return 0;
    }
    properties->UnitsUsedSet(1);
    *PropertyEntry(0) = location;
    return 1;
  }
  structChainScan scan;
  if (ChainScanBegin(0, &scan, nullptr) < 1) {
    FileDrop();
    return 0;
  }
  CStr text(g_DatabaseHeaderText, -1);
  text.TextAppend(g_PropertySeparator);
  // Without memory for the whole text no property record is appended (not one with part of it).
  if (::TextLength(text.text) != ::TextLength(g_DatabaseHeaderText) + ::TextLength(g_PropertySeparator)) {
    FileDrop();
    return 0;
  }
  bool more = true;  // records of chain 0 left to take (none once one was appended)
  for (int32_t i = 0; i < p; ++i) {
    properties->UnitsUsedSet(i + 1);
    if (more && ChainScanNextHeader(&scan) > 0) {
      *PropertyEntry(i) = scan.header;
      continue;
    }
    more = false;
    // A damaged chain 0 is not extended with property records.
    if (scan.matched < 0 || !FreeIdsEnsure()) {
      FileDrop();
      return 0;
    }
    PropertyHeaderSet(this, nextFreeChainId, nextFreeRecordId);
    if (DataTextSet(text) < 1 || RecordAppend() < 1) {
      FileDrop();
      return 0;
    }
    *PropertyEntry(i) = location;
  }
  return 1;
}

int32_t CDatabaseFile::DatabaseClose() {
  // Records a compaction cannot delete stay marked removed: they are written as they are.
  if (file && file->ModifiedIs()) (void)ImageCompact();
  file = nullptr;
  IoImageDropUnchanged(&databaseFile);
  return databaseFile.FileClose();
}

const CRecordLocation* CDatabaseFile::PropertyRead(int32_t n) {
  CRecordLocation* entry = PropertyEntry(n);
  if (!entry) return nullptr;
  if (RecordReadFound(entry->recordId, eSelectRecordId) < 1) return nullptr;
  // The data is taken as a text only up to its end, also when it holds no NUL.
  if (used > 0) {
    propertyText.TextSet(reinterpret_cast<const char*>(data), used);
  } else {
    propertyText.TextSet("", -1);
  }
  if (!strstr(propertyText.text ? propertyText.text : "", g_PropertySeparator)) {
    propertyText.TextAppend(g_PropertySeparator);
    propertyText.TextAppend(databaseFile.FileNameGet());
  }
  return entry;
}

const char* CDatabaseFile::PropertyValueGet() const {
  if (!propertyText.text) return "";
  const char* p = strstr(propertyText.text, g_PropertySeparator);
  return p ? p + 2 : "";
}

const CRecordLocation* CDatabaseFile::PropertyWrite(int32_t n) {
  CRecordLocation* entry = PropertyEntry(n);
  if (!entry) return nullptr;
  location = *entry;
  // No memory for the text: nothing is written.
  if (DataTextSet(propertyText) < 1 && !propertyText.TextIsBlank()) return nullptr;
  if (RecordUpdate(entry->recordId) > 0) return entry;
  // Appended only when the record is missing: a failed update of an existing record must not leave a
  // second record with its id.
  if (CRecord::RecordFind(entry->recordId, eSelectRecordId, nullptr) != -2) return nullptr;
  location = *entry;
  return RecordAppend() > 0 ? entry : nullptr;
}

CStr& CDatabaseFile::HeaderTextSet(const char* text) {
  if (!TextIsBlank(text, -1)) {
    propertyText.TextSet(text, -1);
    propertyText.TextAppend(g_PropertySeparator);
  }
  return propertyText;
}

// Puts piece in front of the text when the whole result still fits the buffer.
static void PrefixInsert(CStr& path, const char* piece) {
  const size_t length = strlen(path.text);
  const size_t n = strlen(piece);
  if (length + n + 1 > static_cast<size_t>(path.size)) return;
  memmove(path.text + n, path.text, length + 1);
  memcpy(path.text, piece, n);
}

const char* CDatabaseFile::PathBuild(CStr& path, const char* name, const char* fallback) {
  if (!path.text) return "";
  const char* piece = TextIsBlank(name, -1) ? fallback : name;
  if (path.text[0] != '\0') PrefixInsert(path, "/");
  if (piece) PrefixInsert(path, piece);
  PrefixInsert(path, "db://");
  return path.text;
}
