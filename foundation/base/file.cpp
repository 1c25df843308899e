// Files: CFileIO, CFile, CFileType and the free functions on file names (see file.h).
#include "foundation/base/file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "foundation/base/buffer.h"
#include "foundation/base/fileos.h"
#include "foundation/base/str.h"

// --- The seam ---

namespace {

CFileOS* g_pFileOS = nullptr;

}  // namespace

CFileOS& FileOSGet() {
  return g_pFileOS ? *g_pFileOS : FileOSNative();
}

CFileOS* FileOSSet(CFileOS* os) {
  CFileOS* previous = &FileOSGet();
  g_pFileOS = os;
  return previous;
}

namespace {

constexpr int32_t kMoveChunkMax = 10485760;  // work buffer of a block move: 10 MiB
constexpr int32_t kSortKeySize = 128;        // lines take part in sorting with their first 127 characters
constexpr int32_t kSortGrowth = 50;          // line records added at a time
constexpr size_t kCopyChunk = 65536;         // bytes a file copy moves at a time
const char* const kLineEnds[3] = {"\r\n", "\n", "\r"};

int32_t NameIsBlank(const char* name) {
  return TextIsBlank(name, -1);
}

int32_t WriteBackFromError(int32_t error) {
  switch (error) {
    case EACCES:
      return eWriteBackAccessDenied;
    case EBADF:
      return eWriteBackBadDescriptor;
    case ENOSPC:
      return eWriteBackDiskFull;
    case EINVAL:
      return eWriteBackInvalid;
    default:
      return eWriteBackOther;
  }
}

// The absolute form of a name through the seam; empty on failure (also without memory for it).
std::string PathFullText(const char* name) {
  try {
    CFileOS& os = FileOSGet();
    std::vector<char> buffer(1024);
    int32_t r = os.PathFull(name, buffer.data(), static_cast<int32_t>(buffer.size()));
    if (r >= static_cast<int32_t>(buffer.size())) {
      buffer.resize(static_cast<size_t>(r) + 1);
      r = os.PathFull(name, buffer.data(), static_cast<int32_t>(buffer.size()));
      if (r >= static_cast<int32_t>(buffer.size())) r = 0;
    }
    if (r <= 0) return std::string();
    return std::string(buffer.data(), static_cast<size_t>(r));
  } catch (const std::bad_alloc&) {
    return std::string();
  }
}

// Byte-by-byte comparison of two texts as unsigned values: -1, 0, 1.
int TextBytesCompare(const char* a, const char* b) {
  const unsigned char* x = reinterpret_cast<const unsigned char*>(a);
  const unsigned char* y = reinterpret_cast<const unsigned char*>(b);
  while (*x && *x == *y) {
    ++x;
    ++y;
  }
  return *x < *y ? -1 : (*x > *y ? 1 : 0);
}

// Length of the file opened read-only; denyWrite 1 refuses a file somebody holds open for writing.
int32_t FileLengthShared(const char* name, int32_t denyWrite) {
  if (NameIsBlank(name)) return kFileFailed;
  CFileOS& os = FileOSGet();
  FILE* f = os.StreamOpen(name, "rb", denyWrite, nullptr);
  if (!f) return kFileFailed;
  int32_t length = os.DescriptorLength(os.StreamDescriptor(f));
  os.StreamClose(f);
  return length;
}

int32_t SeparatorIs(char c) {
  return c == '\\' || c == '/' ? 1 : 0;
}

// Results of BesideWrite.
constexpr int32_t kBesideWritten = 1;
constexpr int32_t kBesideNotCreated = 0;  // the file beside could not be created (*error says why)
constexpr int32_t kBesideShort = -1;      // it could not be written whole; it is gone again

// The file beside a file that takes its new content before it replaces it: the name with "~" appended;
// empty without memory for it.
std::string BesideName(const char* name) {
  try {
    return std::string(name) + "~";
  } catch (const std::bad_alloc&) {
    return std::string();
  }
}

// Creates the file beside (denying other writers), lets write fill it (false: it failed), flushes it,
// hands it to the disk and closes it. Only a complete copy is left behind; the file it is to replace is
// not touched.
template <typename TWrite>
int32_t BesideWrite(const std::string& beside, int32_t* error, TWrite write) {
  CFileOS& os = FileOSGet();
  FILE* out = os.StreamOpen(beside.c_str(), "wb", 1, error);
  if (!out) return kBesideNotCreated;
  bool ok = write(os, out);
  if (ok && os.StreamFlush(out) != 0) ok = false;
  if (ok && os.StreamCommit(out) != 0) ok = false;
  if (os.StreamClose(out) != 0) ok = false;
  if (!ok) {  // error path: the copy is incomplete
    os.FileRemove(beside.c_str());
    return kBesideShort;
  }
  return kBesideWritten;
}

// --- The rollback journal ---
//
// A journal beside a file (its name with g_JournalSuffix appended), little-endian:
//   0   8   kJournalMagic
//   8   u32 the file's length before the save
//   12  u32 the number of ranges
//   16  u32 the journal's own length
//   20  ... each range: u32 position, u32 n, the n old bytes at position (inside the old length)
//   end u32 FNV-1a checksum of every byte in front of it
// A journal that is shorter, longer or otherwise unsound was not complete when the save stopped: the
// file was not touched yet, and the journal is dropped.

constexpr char kJournalMagic[8] = {'K', 'D', 'J', 'R', 'N', 'L', '1', '\0'};
constexpr int32_t kJournalHeaderSize = 20;
constexpr int32_t kJournalRangeHead = 8;
constexpr int32_t kJournalChunk = 1048576;  // bytes a journal's copy or a range's write moves at a time
// Ranges of an in-place save less than this many bytes apart are written as one.
constexpr int32_t kRangeJoinGap = 64;

// Results of JournalRollback.
constexpr int32_t kJournalRolledBack = 1;  // the old bytes are back in the file and the journal is gone
constexpr int32_t kJournalNone = 2;        // there is no journal
constexpr int32_t kJournalDropped = 3;     // an incomplete or cleared journal (or one without its file)
constexpr int32_t kJournalFailed = 0;      // it could not be read, applied or removed: it stays

uint32_t ChecksumAdd(uint32_t sum, const uint8_t* bytes, size_t n) {
  for (size_t i = 0; i < n; ++i) sum = (sum ^ bytes[i]) * 16777619u;
  return sum;
}
constexpr uint32_t kChecksumStart = 2166136261u;

void U32Put(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}
uint32_t U32Get(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Reads exactly n bytes: 1 done; 0 the stream ended first; -1 a read error.
int32_t ExactRead(CFileOS& os, FILE* f, uint8_t* out, size_t n) {
  if (n == 0) return 1;
  const size_t got = os.StreamRead(out, n, f);
  if (got == n) return 1;
  return os.StreamEndIs(f) ? 0 : -1;
}

// Clears the header of a journal that could not be removed, so that it counts as incomplete: true when
// that reached the disk.
bool JournalClear(const std::string& journal) {
  CFileOS& os = FileOSGet();
  FILE* j = os.StreamOpen(journal.c_str(), "r+b", 0, nullptr);
  if (!j) return false;
  const uint8_t zero[kJournalHeaderSize] = {};
  bool ok = os.StreamWrite(zero, sizeof zero, j) == sizeof zero;
  if (ok && os.StreamFlush(j) != 0) ok = false;
  if (ok && os.StreamCommit(j) != 0) ok = false;
  if (os.StreamClose(j) != 0) ok = false;
  return ok;
}

// Removes a journal, its directory entry handed to the disk: true when it is gone for good (or, the
// removal failing, its header is cleared on the disk).
bool JournalRemove(const std::string& journal) {
  CFileOS& os = FileOSGet();
  if (os.FileRemove(journal.c_str()) == 1) return os.DirectoryCommit(journal.c_str()) == 0;
  return JournalClear(journal);
}

// Checks the journal open in j (length bytes) whole: 1 sound (its old length and range count out), 0
// unsound, -1 it could not be read.
int32_t JournalCheck(CFileOS& os, FILE* j, int32_t length, uint8_t* buffer, uint32_t* oldLength,
                     uint32_t* count) {
  if (length < kJournalHeaderSize + 4) return 0;
  uint8_t head[kJournalHeaderSize];
  int32_t r = ExactRead(os, j, head, sizeof head);
  if (r < 1) return r;
  if (memcmp(head, kJournalMagic, sizeof kJournalMagic) != 0 ||
      U32Get(head + 16) != static_cast<uint32_t>(length))
    return 0;
  *oldLength = U32Get(head + 8);
  *count = U32Get(head + 12);
  if (*oldLength > static_cast<uint32_t>(INT32_MAX)) return 0;
  uint32_t sum = ChecksumAdd(kChecksumStart, head, sizeof head);
  int64_t at = kJournalHeaderSize;
  for (uint32_t i = 0; i < *count; ++i) {
    uint8_t range[kJournalRangeHead];
    if (at + kJournalRangeHead > length - 4) return 0;
    r = ExactRead(os, j, range, sizeof range);
    if (r < 1) return r;
    sum = ChecksumAdd(sum, range, sizeof range);
    const uint32_t position = U32Get(range), n = U32Get(range + 4);
    at += kJournalRangeHead;
    if (position > *oldLength || n > *oldLength - position || at + n > length - 4) return 0;
    for (uint32_t done = 0; done < n;) {
      const uint32_t step = std::min<uint32_t>(n - done, kJournalChunk);
      r = ExactRead(os, j, buffer, step);
      if (r < 1) return r;
      sum = ChecksumAdd(sum, buffer, step);
      done += step;
    }
    at += n;
  }
  if (at != length - 4) return 0;
  uint8_t stored[4];
  r = ExactRead(os, j, stored, sizeof stored);
  if (r < 1) return r;
  return U32Get(stored) == sum ? 1 : 0;
}

// Writes the old bytes of a sound journal (open in j, positioned behind its header) back into the file
// and gives it its old length, handed to the disk: true when all of that went.
bool JournalApply(CFileOS& os, FILE* j, FILE* f, uint32_t oldLength, uint32_t count, uint8_t* buffer) {
  for (uint32_t i = 0; i < count; ++i) {
    uint8_t range[kJournalRangeHead];
    if (ExactRead(os, j, range, sizeof range) < 1) return false;
    const uint32_t position = U32Get(range), n = U32Get(range + 4);
    for (uint32_t done = 0; done < n;) {
      const uint32_t step = std::min<uint32_t>(n - done, kJournalChunk);
      if (ExactRead(os, j, buffer, step) < 1) return false;
      if (os.StreamSeek(f, static_cast<int32_t>(position + done), SEEK_SET) != 0) return false;
      if (os.StreamWrite(buffer, step, f) != step) return false;
      done += step;
    }
  }
  if (os.StreamFlush(f) != 0) return false;
  if (os.DescriptorSizeSet(os.StreamDescriptor(f), static_cast<int32_t>(oldLength)) != 0) return false;
  return os.StreamCommit(f) == 0;
}

// The name of a file's journal; empty without memory for it.
std::string JournalName(const char* name) {
  try {
    return std::string(name) + g_JournalSuffix;
  } catch (const std::bad_alloc&) {
    return std::string();
  }
}

// Rolls the file back from the journal beside it, when there is one: a kJournal* result.
int32_t JournalRollback(const char* name) {
  CFileOS& os = FileOSGet();
  const std::string journal = JournalName(name);
  if (journal.empty()) return kJournalFailed;  // error path: no memory for the name
  int32_t error = 0;
  FILE* j = os.StreamOpen(journal.c_str(), "rb", 0, &error);
  if (!j) return error == ENOENT ? kJournalNone : kJournalFailed;
  uint8_t* buffer = static_cast<uint8_t*>(MemoryAllocUncleared(kJournalChunk));
  const int32_t length = os.DescriptorLength(os.StreamDescriptor(j));
  uint32_t oldLength = 0, count = 0;
  const int32_t sound = buffer && length >= 0 ? JournalCheck(os, j, length, buffer, &oldLength, &count) : -1;
  int32_t result = kJournalFailed;
  if (sound == 0) {
    result = kJournalDropped;  // the save stopped before the file was touched
  } else if (sound == 1) {
    FILE* f = os.StreamOpen(name, "r+b", 0, &error);
    if (!f && error == ENOENT) {
      result = kJournalDropped;  // the file is gone: its journal means nothing any more
    } else if (f) {
      bool ok = os.StreamSeek(j, kJournalHeaderSize, SEEK_SET) == 0 &&
                JournalApply(os, j, f, oldLength, count, buffer);
      if (os.StreamClose(f) != 0) ok = false;
      if (ok) result = kJournalRolledBack;
    }
  }
  MemoryFree(buffer);
  os.StreamClose(j);
  if (result == kJournalFailed) return result;
  // Rolled back, the journal must go: one that stays would roll back a later save. An unsound one
  // that stays is harmless (it stays unsound), but is removed all the same.
  if (!JournalRemove(journal) && result == kJournalRolledBack) return kJournalFailed;
  return result;
}

}  // namespace

const char g_JournalSuffix[] = "-journal";

// --- CChangedRanges ---

CChangedRanges::~CChangedRanges() {
  delete[] m_pRanges;
}

void CChangedRanges::Clear() {
  m_count = 0;
  m_tailFrom = INT32_MAX;
}

void CChangedRanges::Mark(int32_t position, int32_t n) {
  if (n < 1 || position < 0 || position >= m_tailFrom) return;
  const int32_t end = n > INT32_MAX - position ? INT32_MAX : position + n;
  if (m_count > 0) {  // a write that continues or overlaps the last one widens it
    structRange& last = m_pRanges[m_count - 1];
    if (position <= last.end && end >= last.start) {
      last.start = std::min(last.start, position);
      last.end = std::max(last.end, end);
      return;
    }
  }
  if (m_count == m_capacity) {
    // (its own allocation, not the images' MemoryAlloc: a table that cannot grow fails nothing, the
    // save then writes the whole image)
    const int64_t grown = m_capacity < 64 ? 64 : static_cast<int64_t>(m_capacity) * 2;
    structRange* more =
        grown <= INT32_MAX / 8 ? new (std::nothrow) structRange[static_cast<size_t>(grown)] : nullptr;
    if (!more) {  // error path: what cannot be told apart counts as changed
      TailMark(0);
      return;
    }
    if (m_count > 0) memcpy(more, m_pRanges, static_cast<size_t>(m_count) * sizeof(structRange));
    delete[] m_pRanges;
    m_pRanges = more;
    m_capacity = static_cast<int32_t>(grown);
  }
  m_pRanges[m_count++] = {position, end};
}

void CChangedRanges::TailMark(int32_t position) {
  if (position < 0) position = 0;
  if (position < m_tailFrom) m_tailFrom = position;
}

int32_t CChangedRanges::Settle(int32_t end, int32_t gap) {
  if (end > m_tailFrom) end = m_tailFrom;
  int32_t kept = 0;
  for (int32_t i = 0; i < m_count; ++i) {
    if (m_pRanges[i].start >= end) continue;
    m_pRanges[kept] = m_pRanges[i];
    if (m_pRanges[kept].end > end) m_pRanges[kept].end = end;
    ++kept;
  }
  m_count = kept;
  std::sort(m_pRanges, m_pRanges + m_count,
            [](const structRange& a, const structRange& b) { return a.start < b.start; });
  int32_t joined = 0;
  for (int32_t i = 0; i < m_count; ++i) {
    if (joined > 0 && static_cast<int64_t>(m_pRanges[i].start) - m_pRanges[joined - 1].end < gap) {
      m_pRanges[joined - 1].end = std::max(m_pRanges[joined - 1].end, m_pRanges[i].end);
    } else {
      m_pRanges[joined++] = m_pRanges[i];
    }
  }
  m_count = joined;
  return m_count;
}

// --- CFileIO: opening and closing ---

CFileIO::CFileIO() = default;

CFileIO::~CFileIO() {
  // A destructor has no caller to tell: a failed write-back leaves the file as it was.
  if (Held()) (void)CFileIO::FileClose();
  if (m_pBlocks) m_pBlocks->BlocksFree();
  ViewClose();
}

int32_t CFileIO::StreamOpen(const char* name, int32_t mode) {
  if (NameIsBlank(name)) return eFileOpenNameBlank;
  const int32_t closed = HeldClose();
  if (closed < 1) return closed;
  m_mode = static_cast<uint8_t>(mode);
  const char* first = nullptr;
  const char* second = nullptr;
  switch (mode & ~eFileModeMemory) {
    case eFileModeUpdate:
      first = "r+b";
      break;
    case eFileModeReadWrite:
      first = "r+b";
      second = "w+b";
      break;
    case eFileModeWrite:
      first = "wb";
      break;
    case eFileModeRead:
      first = "rb";
      break;
    default:
      return eFileOpenModeBad;
  }
  // A journal beside the file is what an interrupted save left: its old bytes go back before anything
  // else reads or writes the file.
  if (JournalRollback(name) == kJournalFailed) return eFileOpenJournalStays;
  CFileOS& os = FileOSGet();
  int32_t error = 0;
  m_pStream = os.StreamOpen(name, first, 0, &error);
  if (!m_pStream && second && error == ENOENT) {
    // created only when it is missing: "w+b" would empty a file that failed to open for another reason
    error = 0;
    m_pStream = os.StreamOpen(name, second, 0, &error);
  }
  m_openResult = m_pStream ? 0 : error;
  if (!m_pStream) return eFileOpenFailed;
  m_descriptor = os.StreamDescriptor(m_pStream);
  m_lastAccess = eAccessNone;
  m_position = 0;
  m_changeCount = 0;
  if (m_descriptor == 0) {
    StreamDrop();
    return eFileOpenFailed;
  }
  std::string full = PathFullText(name);
  try {
    m_path = full.empty() ? std::string(name) : std::move(full);
  } catch (const std::bad_alloc&) {
    StreamDrop();  // error path: no memory for the name the write-back needs
    return eFileOpenImageNoMemory;
  }
  m_changed.Clear();
  m_journalLeft = eJournalNone;
  if ((mode & eFileModeMemory) == 0) return eFileOpened;

  int32_t length = os.DescriptorLength(m_descriptor);
  if (length < 0) {  // error path: the length of the file is unknown
    StreamDrop();
    return eFileOpenLengthUnknown;
  }
  if (m_growthStep < 1) m_growthStep = length / 10;
  int32_t fresh = m_pImage == nullptr || m_pImage->capacity == 0;
  if (!m_pImage) m_pImage.reset(new (std::nothrow) CBuffer());
  if (!m_pImage) {
    StreamDrop();  // error path: no memory for the image
    return eFileOpenImageNoMemory;
  }
  // Mapped, the image is the view: nothing is read or copied now (a file that does not map is read).
  if (m_mapFrom > 0 && length >= m_mapFrom && ViewOpen(length)) {
    m_pImage->used = 0;
    m_position = 0;
    m_diskLength = length;
    return eFileOpened;
  }
  int64_t capacity = length;
  if (fresh) capacity += m_growthStep;
  if (capacity > INT32_MAX) capacity = INT32_MAX;
  // The read fills the first length bytes at once: only the slack behind them is cleared.
  if (!m_pImage->BufferResetToFill(static_cast<int32_t>(capacity), length) && capacity > 0) {
    StreamDrop();  // error path: no memory for the image
    return eFileOpenImageNoMemory;
  }
  if (m_pImage->capacity < length) {
    m_pImage->BufferReset(0, 0);  // no bytes left unset behind a failed open
    StreamDrop();
    return eFileOpenImageNoMemory;
  }
  m_pImage->used = length;
  // In one read, or in steps while a watch follows the bytes of a large image.
  CImageReadWatch* watch = length >= kImageReadWatchFrom ? m_pReadWatch : nullptr;
  const int32_t step = watch ? kImageReadStep : length;
  int32_t read = 0;
  while (read < length) {
    const size_t n = static_cast<size_t>(std::min(step, length - read));
    if (os.StreamRead(m_pImage->data + read, n, m_pStream) != n) break;
    read += static_cast<int32_t>(n);
    if (watch) watch->ImageRead(m_pImage->data, read, length);
  }
  if (read < length) {
    m_pImage->BufferReset(0, length);  // the bytes the read left unset are cleared
    StreamDrop();                      // error path: the file could not be read whole
    return eFileOpenImageShortRead;
  }
  m_position = 0;
  m_diskLength = length;
  return length == 0 ? eFileOpenedEmpty : eFileOpened;
}

int32_t CFileIO::MemoryOnlyOpen() {
  const int32_t closed = HeldClose();
  if (closed < 1) return closed;
  m_mode = static_cast<uint8_t>(eFileModeReadWrite | eFileModeMemory);
  m_openResult = 0;
  m_position = 0;
  m_changeCount = 0;
  m_lastAccess = eAccessNone;
  m_path.clear();
  // The image as a memory-mode open of an empty file leaves it.
  const bool fresh = m_pImage == nullptr || m_pImage->capacity == 0;
  if (!m_pImage) m_pImage.reset(new (std::nothrow) CBuffer());
  if (!m_pImage) return eFileOpenImageNoMemory;
  const int32_t capacity = fresh ? std::max(m_growthStep, 0) : 0;
  if (!m_pImage->BufferReset(capacity, 0) && capacity > 0) return eFileOpenImageNoMemory;
  m_pImage->used = 0;
  m_memoryOnly = true;
  return eFileOpenedEmpty;
}

void CFileIO::StreamDrop() {
  if (m_pStream) FileOSGet().StreamClose(m_pStream);
  m_pStream = nullptr;
  m_memoryOnly = false;
  m_descriptor = 0;
  m_changeCount = 0;
  m_position = 0;
  m_lastAccess = eAccessNone;
  if (m_pImage && m_pImage->data) {
    memset(m_pImage->data, 0, static_cast<size_t>(m_pImage->used));
    m_pImage->used = 0;
  }
  if (m_pBlocks) m_pBlocks->BlocksFree();
  m_blocked = false;
  ViewClose();
  m_path.clear();
  m_changed.Clear();
  m_diskLength = 0;
}

bool CFileIO::ViewOpen(int32_t length) {
  void* handle = nullptr;
  const uint8_t* view = FileOSGet().DescriptorMap(m_descriptor, length, &handle);
  if (!view) return false;
  m_pView = view;
  m_viewLength = length;
  m_pViewHandle = handle;
  m_viewWhole = true;
  // Only read through it (MemoryImageRead hands it out const; nothing here writes into it).
  m_viewImage.data = const_cast<uint8_t*>(view);
  m_viewImage.used = length;
  m_viewImage.capacity = length;
  m_viewImage.headroom = 0;
  return true;
}

void CFileIO::ViewClose() {
  m_viewImage.data = nullptr;  // the view is not the buffer's to free
  m_viewImage.used = 0;
  m_viewImage.capacity = 0;
  m_viewWhole = false;
  if (!m_pView) return;
  FileOSGet().DescriptorUnmap(m_pView, m_viewLength, m_pViewHandle);
  m_pView = nullptr;
  m_viewLength = 0;
  m_pViewHandle = nullptr;
}

bool CFileIO::ViewEditReady() {
  if (!m_viewWhole) return true;
  if (m_blockSize >= 64 && m_viewLength / 4 >= m_blockSize) {
    if (!m_pBlocks) m_pBlocks.reset(new (std::nothrow) CBufferBlocks());
    if (m_pBlocks && m_pBlocks->BlocksView(m_pView, m_viewLength, m_blockSize) == 1) {
      m_blocked = true;
      m_viewWhole = false;
      m_viewImage.data = nullptr;
      m_viewImage.used = 0;
      m_viewImage.capacity = 0;
      return true;
    }
  }
  // Without memory for the blocks (or where they are not allowed) the image becomes a copy of its own.
  return ImageFlatten();
}

bool CFileIO::ViewBeforeWrite(int32_t tail, int32_t length) {
  if (!m_pView) return true;
  if (m_viewWhole) {
    // Nothing was edited: the save writes the bytes the file holds; only a length change needs the
    // view gone (it is never one here: an edit leaves the view).
    if (length == m_diskLength) return true;
    if (!ImageFlatten()) return false;
    return true;
  }
  if (!m_blocked) {
    ViewClose();
    return true;
  }
  bool ok = true;
  if (length != m_diskLength) {
    // The length changes: the view must be gone first (every block copied).
    ok = m_pBlocks->ViewRelease(0, nullptr, nullptr, 0);
  } else {
    const int32_t count = m_changed.Count();
    auto* bounds =
        count > 0
            ? static_cast<int32_t*>(MemoryAllocUncleared(static_cast<size_t>(count) * 2 * sizeof(int32_t)))
            : nullptr;
    if (count > 0 && !bounds) return false;  // error path: no work table
    for (int32_t i = 0; i < count; ++i) {
      bounds[i] = m_changed.Start(i);
      bounds[count + i] = m_changed.End(i);
    }
    ok = m_pBlocks->ViewRelease(tail, bounds, bounds ? bounds + count : nullptr, count);
    MemoryFree(bounds);
  }
  if (ok && !m_pBlocks->ViewHeld()) ViewClose();
  return ok;
}

bool CFileIO::ViewBeforeReplace(int32_t keep) {
  if (!m_pView) return true;
  if (!keep) {
    // Written whole into the file beside: the image goes with the file's close behind it.
    if (m_pBlocks) m_pBlocks->BlocksFree();
    m_blocked = false;
    ViewClose();
    return true;
  }
  if (m_viewWhole) return ImageFlatten();
  if (m_blocked && !m_pBlocks->ViewRelease(0, nullptr, nullptr, 0)) return false;
  ViewClose();
  return true;
}

int32_t CFileIO::HeldClose() {
  if (!Held()) return 1;
  const int32_t written = MemoryImageFlush();
  // Error path: changes that cannot be written back stay open with the file, not dropped with the image.
  if (written < 1 && written != eWriteBackNotDurable && written != eWriteBackReopenFailed) return written;
  // Nothing is left to write: the content is in place whatever the close answers.
  (void)FileClose();
  return 1;
}

int32_t CFileIO::FileClose() {
  if (!Held()) return 0;
  int32_t writeBack = eWriteBackDone;
  if (ModifiedIs()) {
    writeBack = ImageWriteBack(0);
    // Written, the bytes are the file's: the image is emptied without clearing them one by one (as an
    // unchanged one is), which at a large image cost more than the save that wrote a few of them.
    const bool written = writeBack == eWriteBackDone || writeBack == eWriteBackNotDurable ||
                         writeBack == eWriteBackReopenFailed;
    if (written && m_pImage && !m_blocked) m_pImage->used = 0;
  }
  int32_t closed = 1;
  if (m_pStream && FileOSGet().StreamClose(m_pStream) != 0) closed = 0;
  m_pStream = nullptr;
  StreamDrop();
  if (writeBack < 1) return writeBack;  // error path: the image could not be written back
  return closed;
}

int32_t CFileIO::ContentReplace(const uint8_t* data, int32_t n, int32_t reopen) {
  return ContentReplaceBy(
      [data, n](CFileOS& o, FILE* out) {
        return n < 1 || o.StreamWrite(data, static_cast<size_t>(n), out) == static_cast<size_t>(n);
      },
      reopen);
}

int32_t CFileIO::ImageWriteBack(int32_t reopen) {
  const int32_t left = JournalLeftClear();
  if (left < 1) return left;  // error path: a journal stays that a save must not pass
  const int32_t length = ImageLength();
  const int32_t tail = std::min(m_changed.TailFrom(), m_diskLength);
  int32_t r = 0;
  bool inPlace = false;
  if (m_pStream && !m_path.empty() && length >= m_inPlaceFrom && m_inPlaceFrom > 0) {
    // In place when the journal and the writes together come to less than half the file: else the
    // change moves most of it (an insertion near its start, a compaction, a repair), and one copy
    // beside it is as cheap and needs no journal.
    const int32_t count = m_changed.Settle(tail, kRangeJoinGap);
    int64_t bytes = 0;
    for (int32_t i = 0; i < count; ++i) bytes += m_changed.End(i) - m_changed.Start(i);
    const int64_t journal = bytes + (m_diskLength - tail);
    const int64_t written = bytes + (length - tail);
    // Nothing marked at all is written whole too: changes counted without a mark are not lost.
    inPlace = written > 0 && journal + written < length / 2;
  }
  if (inPlace) {
    r = InPlaceSave(tail, length, reopen);
  } else {
    r = ImageWriteWhole(reopen);
  }
  if (r == eWriteBackDone || r == eWriteBackNotDurable || r == eWriteBackReopenFailed) {
    m_changed.Clear();  // the file holds the image now
    m_diskLength = length;
  }
  return r;
}

int32_t CFileIO::ImageWriteWhole(int32_t reopen) {
  if (m_viewWhole) return ContentReplace(m_pView, m_viewLength, reopen);
  if (!m_blocked) return ContentReplace(m_pImage->data, m_pImage->used, reopen);
  const CBufferBlocks* blocks = m_pBlocks.get();
  return ContentReplaceBy(
      [blocks](CFileOS& o, FILE* out) {
        for (int32_t i = 0; i < blocks->BlockCount(); ++i) {
          const size_t n = static_cast<size_t>(blocks->BlockUsed(i));
          if (o.StreamWrite(blocks->BlockData(i), n, out) != n) return false;
        }
        return true;
      },
      reopen);
}

int32_t CFileIO::MappedBytesRead(int32_t position, uint8_t* out, int32_t n) {
  if (!m_viewWhole || !m_pStream || position < 0 || n < 1 || n > m_viewLength - position) return 0;
  CFileOS& os = FileOSGet();
  m_lastAccess = eAccessNone;
  // Error path: a seek or read that fails; the caller reads the view instead.
  if (os.StreamSeek(m_pStream, position, SEEK_SET) != 0) return 0;
  return ExactRead(os, m_pStream, out, static_cast<size_t>(n)) == 1 ? n : 0;
}

void CFileIO::ImageBytesCopy(int32_t position, uint8_t* out, int32_t n) const {
  if (m_blocked) {
    (void)m_pBlocks->Read(position, out, n);
  } else if (m_viewWhole) {
    memcpy(out, m_pView + position, static_cast<size_t>(n));
  } else {
    memcpy(out, m_pImage->data + position, static_cast<size_t>(n));
  }
}

int32_t CFileIO::JournalLeftClear() {
  if (m_journalLeft == eJournalNone) return 1;
  if (m_journalLeft == eJournalHot) {
    if (JournalRollback(m_path.c_str()) == kJournalFailed) return eWriteBackJournalStays;
  } else if (!JournalRemove(JournalName(m_path.c_str()))) {
    return eWriteBackJournalStays;
  }
  m_journalLeft = eJournalNone;
  return 1;
}

bool CFileIO::JournalWrite(const std::string& journal, int32_t tail) {
  CFileOS& os = FileOSGet();
  const int32_t ranges = m_changed.Count();
  const bool tailOld = tail < m_diskLength;  // old bytes behind the tail to keep
  int64_t length = kJournalHeaderSize + 4;
  for (int32_t i = 0; i < ranges; ++i) length += kJournalRangeHead + (m_changed.End(i) - m_changed.Start(i));
  if (tailOld) length += kJournalRangeHead + (m_diskLength - tail);
  if (length > INT32_MAX) return false;
  uint8_t* buffer = static_cast<uint8_t*>(MemoryAllocUncleared(kJournalChunk));
  if (!buffer) return false;  // error path: no work buffer
  FILE* j = os.StreamOpen(journal.c_str(), "wb", 1, nullptr);
  bool ok = j != nullptr;
  uint32_t sum = kChecksumStart;
  auto put = [&](const uint8_t* bytes, size_t n) {
    if (ok && os.StreamWrite(bytes, n, j) != n) ok = false;
    sum = ChecksumAdd(sum, bytes, n);
  };
  uint8_t head[kJournalHeaderSize];
  memcpy(head, kJournalMagic, sizeof kJournalMagic);
  U32Put(head + 8, static_cast<uint32_t>(m_diskLength));
  U32Put(head + 12, static_cast<uint32_t>(ranges + (tailOld ? 1 : 0)));
  U32Put(head + 16, static_cast<uint32_t>(length));
  put(head, sizeof head);
  // The old bytes of a range, read from the file itself.
  auto range = [&](int32_t start, int32_t end) {
    uint8_t at[kJournalRangeHead];
    U32Put(at, static_cast<uint32_t>(start));
    U32Put(at + 4, static_cast<uint32_t>(end - start));
    put(at, sizeof at);
    for (int32_t p = start; ok && p < end;) {
      const int32_t step = std::min(end - p, kJournalChunk);
      if (os.StreamSeek(m_pStream, p, SEEK_SET) != 0 ||
          ExactRead(os, m_pStream, buffer, static_cast<size_t>(step)) < 1) {
        ok = false;
        break;
      }
      put(buffer, static_cast<size_t>(step));
      p += step;
    }
  };
  for (int32_t i = 0; ok && i < ranges; ++i) range(m_changed.Start(i), m_changed.End(i));
  if (ok && tailOld) range(tail, m_diskLength);
  uint8_t stored[4];
  U32Put(stored, sum);
  put(stored, sizeof stored);
  m_lastAccess = eAccessNone;
  MemoryFree(buffer);
  if (j) {
    if (ok && os.StreamFlush(j) != 0) ok = false;
    if (ok && os.StreamCommit(j) != 0) ok = false;
    if (os.StreamClose(j) != 0) ok = false;
  }
  // Its directory entry too: a journal the disk lost could not roll anything back.
  if (ok && os.DirectoryCommit(journal.c_str()) != 0) ok = false;
  if (!ok && j) (void)os.FileRemove(journal.c_str());  // error path: the file was not touched
  return ok;
}

bool CFileIO::RangesWrite(int32_t tail, int32_t length) {
  CFileOS& os = FileOSGet();
  m_lastAccess = eAccessNone;
  uint8_t* buffer = m_blocked ? static_cast<uint8_t*>(MemoryAllocUncleared(kJournalChunk)) : nullptr;
  if (m_blocked && !buffer) return false;  // error path: no work buffer
  bool ok = true;
  auto write = [&](int32_t start, int32_t end) {
    if (os.StreamSeek(m_pStream, start, SEEK_SET) != 0) ok = false;
    for (int32_t p = start; ok && p < end;) {
      const int32_t step = m_blocked ? std::min(end - p, kJournalChunk) : end - p;
      const uint8_t* bytes = m_blocked ? buffer : (m_viewWhole ? m_pView : m_pImage->data) + p;
      if (m_blocked) ImageBytesCopy(p, buffer, step);
      if (os.StreamWrite(bytes, static_cast<size_t>(step), m_pStream) != static_cast<size_t>(step))
        ok = false;
      p += step;
    }
  };
  for (int32_t i = 0; ok && i < m_changed.Count(); ++i) write(m_changed.Start(i), m_changed.End(i));
  if (ok && tail < length) write(tail, length);
  MemoryFree(buffer);
  if (ok && os.StreamFlush(m_pStream) != 0) ok = false;
  if (ok && length < m_diskLength && os.DescriptorSizeSet(m_descriptor, length) != 0) ok = false;
  if (ok && os.StreamCommit(m_pStream) != 0) ok = false;
  return ok;
}

int32_t CFileIO::InPlaceSave(int32_t tail, int32_t length, int32_t reopen) {
  CFileOS& os = FileOSGet();
  const std::string journal = JournalName(m_path.c_str());
  // The journal is complete on the disk before the file is touched; without it nothing is written. The
  // bytes of the view that the writes change are copied out of it first.
  if (journal.empty() || !ViewBeforeWrite(tail, length) || !JournalWrite(journal, tail))
    return eWriteBackShort;
  if (!RangesWrite(tail, length)) {
    // Error path: the file may hold a part of the new bytes: the old ones go back from the journal. The
    // stream is closed first, so that nothing it still holds reaches the file behind the rollback, and
    // the view ends (the rollback sets the file's length; what lay in the view is copied first).
    (void)ViewBeforeWrite(0, -1);
    os.StreamClose(m_pStream);
    m_pStream = nullptr;
    m_descriptor = 0;
    m_lastAccess = eAccessNone;
    // A journal that cannot be rolled back now stays: the next save, or the next open, rolls it back.
    if (JournalRollback(m_path.c_str()) == kJournalFailed) m_journalLeft = eJournalHot;
    if (reopen) (void)StreamReopen();
    return eWriteBackShort;
  }
  // The new content is on the disk: the journal goes. One that stays would bring the old content back at
  // the next open (and must go before the next save).
  if (!JournalRemove(journal)) {
    if (FileExists(journal.c_str())) m_journalLeft = eJournalStale;
    return eWriteBackNotDurable;
  }
  return eWriteBackDone;
}

template <typename TWrite>
int32_t CFileIO::ContentReplaceBy(TWrite write, int32_t reopen) {
  if (!m_pStream || m_path.empty()) return eWriteBackBadDescriptor;
  CFileOS& os = FileOSGet();
  const std::string temp = BesideName(m_path.c_str());
  if (temp.empty()) return eWriteBackOther;  // error path: no memory for the name; the file was not touched
  int32_t error = 0;
  const int32_t written = BesideWrite(temp, &error, write);
  if (written == kBesideNotCreated) return WriteBackFromError(error);  // error path: no new copy
  if (written != kBesideWritten) return eWriteBackShort;               // error path: the file was not touched
  // The file is closed before it is replaced, its view ended: Windows replaces no file that is open or
  // mapped.
  if (!ViewBeforeReplace(reopen)) {  // error path: no memory for the bytes still in the view
    os.FileRemove(temp.c_str());
    return eWriteBackShort;
  }
  os.StreamClose(m_pStream);
  m_pStream = nullptr;
  m_descriptor = 0;
  m_lastAccess = eAccessNone;
  const int32_t replaced = FileReplaceDurable(temp.c_str(), m_path.c_str());
  if (replaced == 0) {  // error path: the file keeps its old content
    os.FileRemove(temp.c_str());
    // The failed replace is the result; a stream that does not open again leaves the file closed.
    if (reopen) (void)StreamReopen();
    return eWriteBackReplaceFailed;
  }
  if (reopen && StreamReopen() < 1) return eWriteBackReopenFailed;
  return replaced == 1 ? eWriteBackDone : eWriteBackNotDurable;
}

int32_t CFileIO::StreamReopen() {
  CFileOS& os = FileOSGet();
  int32_t error = 0;
  m_pStream = m_path.empty() ? nullptr : os.StreamOpen(m_path.c_str(), "r+b", 0, &error);
  m_openResult = m_pStream ? 0 : error;
  m_descriptor = m_pStream ? os.StreamDescriptor(m_pStream) : 0;
  m_lastAccess = eAccessNone;
  if (!m_pStream || m_descriptor == 0) {  // error path: the object ends up closed
    StreamDrop();
    return 0;
  }
  return 1;
}

int32_t CFileIO::MemoryImageFlush() {
  if (!ModifiedIs()) return eWriteBackDone;
  int32_t r = ImageWriteBack(1);
  if (r == eWriteBackDone) m_changeCount = 0;
  return r;
}

int32_t CFileIO::StreamFlush() {
  if (!Held()) return kFileFailed;
  if (ImageIs()) return 1;
  m_lastAccess = eAccessNone;
  return FileOSGet().StreamFlush(m_pStream) == 0 ? 1 : kFileFailed;
}

int32_t CFileIO::StreamCommit() {
  if (!Held()) return kFileFailed;
  if (ImageIs()) return 1;
  m_lastAccess = eAccessNone;
  CFileOS& os = FileOSGet();
  return os.StreamFlush(m_pStream) == 0 && os.StreamCommit(m_pStream) == 0 ? 1 : kFileFailed;
}

// --- CFileIO: state ---

CBuffer* CFileIO::MemoryImageSettled() {
  if (m_settle) ImageSettle();
  if ((m_blocked || m_viewWhole) && !ImageFlatten()) return nullptr;
  return m_pImage.get();
}

int32_t CFileIO::ImageLength() const {
  if (m_blocked) return m_pBlocks->Length();
  return m_viewWhole ? m_viewLength : m_pImage->used;
}

bool CFileIO::ImageFlatten() {
  if (m_viewWhole) {
    // The view becomes a copy of its own, with room behind the bytes as an open gives it.
    const int64_t capacity =
        std::min<int64_t>(static_cast<int64_t>(m_viewLength) + std::max(m_growthStep, 0), INT32_MAX);
    if (!m_pImage->BufferResetToFill(static_cast<int32_t>(capacity), m_viewLength) ||
        m_pImage->capacity < m_viewLength) {
      m_pImage->used = 0;
      return false;  // error path: no memory for the copy (the view stays)
    }
    memcpy(m_pImage->data, m_pView, static_cast<size_t>(m_viewLength));
    m_pImage->used = m_viewLength;
    ViewClose();
    return true;
  }
  if (!m_blocked) return true;
  // Room behind the bytes as an open gives it, so that the next appends need not grow the image.
  if (m_pBlocks->FlatCopy(m_pImage.get(), std::max(m_growthStep, 0)) < 1) return false;
  m_pBlocks->BlocksFree();
  m_blocked = false;
  ViewClose();
  return true;
}

int32_t CFileIO::MemoryImageIs() const {
  return Held() && ImageIs() ? 1 : 0;
}

int32_t CFileIO::ModifiedIs() const {
  return m_pStream && ImageIs() && (m_mode & eFileModeWrite) != 0 && m_changeCount > 0 ? 1 : 0;
}

int32_t CFileIO::FileLength() {
  if (!HeldWhole()) return kFileFailed;
  if (ImageIs()) return ImageLength();
  CFileOS& os = FileOSGet();
  if (m_lastAccess == eAccessWrite) {  // written bytes may still wait in the stream's buffer
    if (os.StreamFlush(m_pStream) != 0) return kFileFailed;
    m_lastAccess = eAccessNone;
  }
  return os.DescriptorLength(m_descriptor);
}

int32_t CFileIO::FileEndIs() {
  if (!HeldWhole()) return 1;
  if (ImageIs()) return m_position > ImageLength() ? 1 : 0;
  CFileOS& os = FileOSGet();
  if (os.StreamEndIs(m_pStream)) return 1;
  int32_t length = FileLength();
  if (length < 1) return 1;
  int32_t position = os.StreamTell(m_pStream);
  if (position < 0) return 1;
  return position >= length ? 1 : 0;
}

// --- CFileIO: position ---

int32_t CFileIO::PositionSet(int32_t offset) {
  if (!Held()) return kFileFailed;
  if (ImageIs()) {
    if (ImageLength() < 0) return kFileFailed;
    m_position = offset;
    return offset;
  }
  CFileOS& os = FileOSGet();
  if (os.StreamSeek(m_pStream, offset, SEEK_SET) != 0) return kFileFailed;
  m_lastAccess = eAccessNone;
  return os.StreamTell(m_pStream);
}

int32_t CFileIO::PositionEndSet(int32_t /*offset*/) {
  if (!Held()) return kFileFailed;
  if (ImageIs()) {
    m_position = ImageLength();
    return m_position;
  }
  CFileOS& os = FileOSGet();
  if (os.StreamSeek(m_pStream, 0, SEEK_END) != 0) return kFileFailed;
  m_lastAccess = eAccessNone;
  return os.StreamTell(m_pStream);
}

int32_t CFileIO::PositionGet() {
  if (!Held()) return kFileFailed;
  if (ImageIs()) return m_position;
  return FileOSGet().StreamTell(m_pStream);
}

int32_t CFileIO::StreamAccess(enumAccess access) {
  // A stream open for update needs a positioning between a write and a read (and back).
  if (m_lastAccess != eAccessNone && m_lastAccess != access) {
    if (FileOSGet().StreamSeek(m_pStream, 0, SEEK_CUR) != 0) return 0;
  }
  m_lastAccess = access;
  return 1;
}

// --- CFileIO: reading and writing ---

int32_t CFileIO::DataRead(void* buffer, int32_t size, int32_t n) {
  if (!Held() || n < 1) return eDataReadNothing;
  if (size < 1 || !buffer) return eDataReadNoBuffer;
  if (n > size) return eDataReadTooMany;
  if (ImageIs()) {
    if (m_position < 0) return eDataReadBeforeImage;
    if (m_position > ImageLength()) return eDataReadBeyondImage;
    int32_t k = std::min(n, ImageLength() - m_position);
    if (m_blocked) {
      if (k > 0) m_pBlocks->Read(m_position, static_cast<uint8_t*>(buffer), k);
    } else if (m_viewWhole) {
      if (k > 0) memcpy(buffer, m_pView + m_position, static_cast<size_t>(k));
    } else if (k > 0) {
      memcpy(buffer, m_pImage->data + m_position, static_cast<size_t>(k));
    }
    m_position += k;
    return k;
  }
  CFileOS& os = FileOSGet();
  if (!StreamAccess(eAccessRead)) return eDataReadError;  // error path: the stream could not be positioned
  size_t got = os.StreamRead(buffer, static_cast<size_t>(n), m_pStream);
  if (got == static_cast<size_t>(n)) return n;
  if (os.StreamEndIs(m_pStream)) return static_cast<int32_t>(got);
  // Error path: a read error, after some bytes or before any.
  return got > 0 ? eDataReadShort : eDataReadError;
}

int32_t CFileIO::DataWrite(int32_t length, const void* data, int32_t flush) {
  if (!Held() || !data) return eDataWriteNothing;
  if (length < 1) length = TextLength(static_cast<const char*>(data));
  if (length < 1) return eDataWriteNothing;
  if (ImageIs()) {
    if (m_position < 0) return eDataWriteBeforeImage;
    if (m_position > ImageLength()) return eDataWriteBeyondImage;
    int64_t end = static_cast<int64_t>(m_position) + length;
    if (end > INT32_MAX) return eDataWriteNoMemory;
    if (!ViewEditReady()) return eDataWriteNoMemory;  // error path: no memory to leave the view
    m_changed.Mark(m_position, length);
    if (m_blocked) {
      const int32_t r = m_pBlocks->Write(m_position, static_cast<const uint8_t*>(data), length);
      if (r != length) return eDataWriteNoMemory;  // error path: the blocks could not grow
      m_position = static_cast<int32_t>(end);
      ++m_changeCount;
      return length;
    }
    if (end > m_pImage->capacity) {
      int64_t grown = end + std::max(m_growthStep, 0);
      if (grown > INT32_MAX) grown = INT32_MAX;
      if (m_pImage->SizeGrow(static_cast<int32_t>(grown)) < 1) return eDataWriteNoMemory;  // error path
    }
    memcpy(m_pImage->data + m_position, data, static_cast<size_t>(length));
    m_position = static_cast<int32_t>(end);
    if (m_position > m_pImage->used) m_pImage->used = m_position;
    ++m_changeCount;
    return length;
  }
  CFileOS& os = FileOSGet();
  ++m_changeCount;
  if (!StreamAccess(eAccessWrite)) return eDataWriteNothing;  // error path: not positioned
  size_t put = os.StreamWrite(data, static_cast<size_t>(length), m_pStream);
  if (put != static_cast<size_t>(length)) return eDataWriteShort;  // error path: a short write
  if (flush) {
    m_lastAccess = eAccessNone;
    if (os.StreamFlush(m_pStream) != 0) return eDataWriteShort;  // error path: not in the file
  }
  return length;
}

int32_t CFileIO::FileLengthSet(int32_t length) {
  if (!Held()) return eLengthSetFailed;
  if (ImageIs()) {
    if (length < 1) return eLengthSetFailed;
    if (!ImageFlatten()) return eLengthSetNoMemory;  // error path
    m_changed.TailMark(std::min(length, m_pImage->used));
    if (m_pImage->SizeGrow(length) < 1) return eLengthSetNoMemory;  // error path
    if (length < m_pImage->used) {
      memset(m_pImage->data + length, 0, static_cast<size_t>(m_pImage->used - length));
    }
    m_pImage->used = length;
    ++m_changeCount;
    return length;
  }
  if (m_descriptor == 0 || length < 0) return eLengthSetFailed;
  CFileOS& os = FileOSGet();
  m_lastAccess = eAccessNone;
  if (os.StreamFlush(m_pStream) != 0) return eLengthSetFailed;
  if (os.DescriptorSizeSet(m_descriptor, length) != 0) return eLengthSetFailed;  // error path: unchanged size
  return os.DescriptorLength(m_descriptor);
}

int32_t CFileIO::TextRead(char* buffer, int32_t size) {
  if (!Held() || !buffer || size < 1) return kFileFailed;
  int32_t count = 0;
  while (count < size) {
    char c = 0;
    if (DataRead(&c, 1, 1) != 1) break;
    buffer[count++] = c;
    if (c == 0) break;
  }
  buffer[count < size ? count : size - 1] = 0;
  buffer[size - 1] = 0;
  return count;
}

// --- Lines ---

const char* LineEndText(int32_t n) {
  return n >= 0 && n < 3 ? kLineEnds[n] : nullptr;
}

int32_t LineEndMatch(const char* collected, int32_t count, int32_t* index) {
  int32_t result = 0;
  int32_t found = eLineEndNone;
  if (collected && count > 0) {
    for (int32_t i = 0; i < 3; ++i) {
      int32_t length = static_cast<int32_t>(strlen(kLineEnds[i]));
      if (length >= count && memcmp(kLineEnds[i], collected, static_cast<size_t>(count)) == 0) {
        ++result;
        if (length == count) {
          found = i;
          break;
        }
      }
    }
  }
  if (index) *index = found;
  return result;
}

int32_t CFileIO::LineRead(char* buffer, int32_t size, int32_t* lineEnd) {
  if (!HeldWhole()) return eLineReadNothing;
  if (buffer && size < 1) return eLineReadNothing;
  if (lineEnd) *lineEnd = eLineEndNone;
  int32_t consumed = 0;
  int32_t stored = 0;
  int32_t lastComplete = eLineEndNone;
  char collected[2];
  int32_t collectedCount = 0;
  int32_t result = 0;
  for (;;) {
    char c = 0;
    int32_t r = DataRead(&c, 1, 1);
    if (r < 0) {  // error path: a read error is no end of the line
      result = eLineReadError;
      break;
    }
    if (r == 0) break;
    ++consumed;
    if (collectedCount == 2) collectedCount = 0;
    collected[collectedCount++] = c;
    int32_t index = eLineEndNone;
    int32_t matches = LineEndMatch(collected, collectedCount, &index);
    if (matches == 1 && index < eLineEndNone) {
      lastComplete = index;
      break;
    }
    if (matches == 0 && lastComplete < eLineEndNone) {
      // a lone "\r": the byte behind it belongs to the next line and is given back
      --consumed;
      if (ImageIs()) {
        --m_position;
      } else if (FileOSGet().StreamSeek(m_pStream, -1, SEEK_CUR) != 0) {
        result = eLineReadGiveBack;  // error path: the position stays one byte too far
      } else {
        m_lastAccess = eAccessNone;
      }
      break;
    }
    lastComplete = index;
    if (matches == 0) {
      collectedCount = 0;
      if (buffer && stored < size - 1) buffer[stored++] = c;
    }
  }
  if (lineEnd && lastComplete < eLineEndNone) *lineEnd = lastComplete;
  if (buffer) buffer[stored] = 0;
  return result < 0 ? result : consumed;
}

int32_t CFileIO::LineLength() {
  CFilePositionKeep keep(this);
  return LineRead(nullptr, 0, nullptr);
}

int32_t CFileIO::LineReadStr(CStr& text) {
  int32_t start = PositionGet();
  int32_t code = eLineEndNone;
  int32_t r = LineRead(text.size > 0 ? text.text : nullptr, text.size, &code);
  if (r < 0) {
    if (start >= 0) (void)PositionSet(start);  // error path: the read's failure is the result
    return r;
  }
  const char* end = LineEndText(code);
  int32_t characters = r - (end ? static_cast<int32_t>(strlen(end)) : 0);
  if (characters + 1 > text.size && start >= 0) {
    if (PositionSet(start) != start) return eLineReadNothing;
    text.SizeSet(std::max(r, characters + 1), 0);
    r = LineRead(text.size > 0 ? text.text : nullptr, text.size, nullptr);
    if (r < 0) (void)PositionSet(start);  // error path: the read's failure is the result
  }
  return r;
}

int32_t CFileIO::LineWrite(int32_t length, const char* text, const char* lineEnd) {
  if (!Held()) return 0;
  if (!text) {
    length = 0;
  } else if (length < 0) {
    length = TextLength(text);
  }
  if (!lineEnd) lineEnd = "\n";
  int32_t total = 0;
  if (length > 0) {
    if (DataWrite(length, text, 1) != length) return 0;
    total += length;
  }
  int32_t endLength = TextLength(lineEnd);
  if (endLength > 0) {
    if (DataWrite(endLength, lineEnd, 1) != endLength) return 0;
    total += endLength;
  }
  if (!ImageIs() && StreamFlush() < 1) return 0;
  return total;
}

int32_t CFileIO::StrLineWrite(const CStr& text, const char* lineEnd) {
  return LineWrite(-1, text.text, lineEnd);
}

int32_t CFileIO::LinesSkip(int32_t n) {
  if (!HeldWhole()) return eLinesSkipNothing;
  int32_t passed = 0;
  while (passed < n) {
    int32_t r = LineRead(nullptr, 0, nullptr);
    if (r < 0) return eLinesSkipError;
    if (r == 0) break;
    ++passed;
  }
  return passed;
}

// --- Bytes in the middle of a file ---

int32_t CFileIO::BytesInsert(int32_t position, int32_t n, const void* data) {
  if (!Held()) return eBytesFailed;
  if (ImageIs()) {
    const uint8_t* src = static_cast<const uint8_t*>(data);
    if (!ViewEditReady()) return eBytesFailed;  // error path: no memory to leave the view
    m_changed.TailMark(position);
    ImageBlocksEnter();
    if (m_blocked) {
      if (position < 0 || position > ImageLength() || m_pBlocks->Insert(position, n, src) != n) {
        return eBytesFailed;
      }
      m_position = position + n;
      ++m_changeCount;
      return eBytesMemory;
    }
    // In memory the shorter side of the image moves: the bytes in front of position or those behind it.
    if (m_pImage->BytesInsertNearer(position, n, src, src ? n : 0) < 1) return eBytesFailed;
    m_position = position + n;
    ++m_changeCount;
    return eBytesMemory;
  }
  int32_t length = FileLength();
  if (length < 0 || position < 0 || position > length || n < 1 || n > INT32_MAX - length) {
    return eBytesFailed;
  }
  if (FileLengthSet(length + n) < length + n) return eBytesFailed;
  int32_t moved = BlockMove(length - position, position + n, position, 1);
  if (moved < 1) return eBytesFailed;
  if (data) {
    if (PositionSet(position) != position) return eBytesFailed;
    if (DataWrite(n, data, 0) != n) return eBytesFailed;
  }
  if (StreamFlush() < 1) return eBytesFailed;
  return moved;
}

void CFileIO::ImageBlocksEnter() {
  if (m_blocked || m_blockSize < 64 || m_pImage->used / 4 < m_blockSize) return;
  if (!m_pBlocks) m_pBlocks.reset(new (std::nothrow) CBufferBlocks());
  // Without memory for the blocks the image stays one piece.
  if (m_pBlocks && m_pBlocks->BlocksTake(m_pImage.get(), m_blockSize) == 1) m_blocked = true;
}

int32_t CFileIO::BytesRemove(int32_t position, int32_t n) {
  if (!Held()) return eBytesFailed;
  int32_t length = FileLength();
  if (length < 0 || position < 0 || n < 1 || position > length || n > length - position) return eBytesFailed;
  if (ImageIs()) {
    if (!ViewEditReady()) return eBytesFailed;  // error path: no memory to leave the view
    m_changed.TailMark(position);
    ImageBlocksEnter();
    if (m_blocked) {
      if (m_pBlocks->Delete(position, n) != n) return eBytesFailed;
      ++m_changeCount;
      return eBytesMemory;
    }
    if (m_pImage->BytesDeleteNearer(position, n) != n) return eBytesFailed;
    ++m_changeCount;
    return eBytesMemory;
  }
  int32_t moved = BlockMove(length - position - n, position, position + n, 1);
  if (moved < 1) return eBytesFailed;
  if (FileLengthSet(length - n) != length - n) return eBytesFailed;
  return moved;
}

int32_t CFileIO::BlockMove(int32_t count, int32_t destination, int32_t source, int32_t flush) {
  if (!Held()) return eBytesFailed;
  if (count < 1) return eBytesStream;
  if (ImageIs()) {
    m_changed.Mark(destination, count);
    if (!ImageFlatten() || m_pImage->BytesMove(destination, source, count) != 2) return eBytesFailed;
    ++m_changeCount;
    return eBytesMemory;
  }
  int32_t length = FileLength();
  if (length < 0 || destination < 0 || source < 0 || destination > length - count ||
      source > length - count) {
    return eBytesFailed;
  }
  if (destination != source) {
    int32_t chunk = std::min(count, kMoveChunkMax);
    uint8_t* buffer = static_cast<uint8_t*>(MemoryAlloc(static_cast<size_t>(chunk)));
    if (!buffer) return eBytesFailed;  // error path: no work buffer
    int32_t full = count / chunk;
    int32_t rest = count % chunk;
    int32_t ok = 1;
    if (source < destination) {
      // from the end of the block towards its start, the remainder (at the start) last
      for (int32_t i = full - 1; ok && i >= 0; --i) {
        int32_t offset = rest + i * chunk;
        if (ChunkCopy(source + offset, destination + offset, chunk, buffer) != chunk) ok = 0;
      }
      if (ok && rest > 0 && ChunkCopy(source, destination, rest, buffer) != rest) ok = 0;
    } else {
      for (int32_t i = 0; ok && i < full; ++i) {
        int32_t offset = i * chunk;
        if (ChunkCopy(source + offset, destination + offset, chunk, buffer) != chunk) ok = 0;
      }
      int32_t offset = full * chunk;
      if (ok && rest > 0 && ChunkCopy(source + offset, destination + offset, rest, buffer) != rest) ok = 0;
    }
    MemoryFree(buffer);
    if (!ok) return eBytesFailed;  // error path: a part of the block did not move
  }
  if (flush && StreamFlush() < 1) return eBytesFailed;
  return eBytesStream;
}

int32_t CFileIO::ChunkCopy(int32_t readPosition, int32_t writePosition, int32_t count, uint8_t* buffer) {
  if (!Held() || !buffer || count < 1) return 0;
  if (!ImageIs() && StreamFlush() < 1) return 0;
  if (PositionSet(readPosition) != readPosition) return 0;
  if (DataRead(buffer, count, count) != count) return 0;
  if (PositionSet(writePosition) != writePosition) return 0;
  int32_t written = DataWrite(count, buffer, 0);
  return written > 0 ? written : 0;
}

// --- CFilePositionKeep ---

CFilePositionKeep::CFilePositionKeep(CFileIO* file) : m_pFile(file) {
  if (file) m_position = file->PositionGet();
}

void CFilePositionKeep::Restore() {
  // Best effort: Restore has no result to give.
  if (m_position >= 0 && m_pFile) (void)m_pFile->PositionSet(m_position);
  m_position = -1;
  m_pFile = nullptr;
}

// --- CFile ---

CFile::CFile() {
  memset(m_fileName, 0, sizeof(m_fileName));
}

CFile::~CFile() = default;

int32_t CFile::FileOpen(const char* name, int32_t mode) {
  const bool named = !NameIsBlank(name) && name != m_fileName;
  if (!named && NameIsBlank(m_fileName)) return eFileOpenNameBlank;
  // The file held before keeps its name while its changes cannot be written back.
  const int32_t closed = HeldClose();
  if (closed < 1) return closed;
  // A name too long to store leaves the stored name empty: the open refuses it as blank.
  if (named) (void)FileNameSet(name, -1);
  return StreamOpen(m_fileName, mode);
}

int32_t CFile::FileNameSet(const char* text, int32_t length) {
  std::string copy = text ? std::string(text, static_cast<size_t>(TextLengthLimit(text, length))) : "";
  memset(m_fileName, 0, sizeof(m_fileName));
  if (length == 0 || copy.empty()) return -1;
  if (TextIsBlank(copy.c_str(), -1)) return 0;
  if (copy.size() >= sizeof(m_fileName)) return 0;
  memcpy(m_fileName, copy.c_str(), copy.size());
  return static_cast<int32_t>(copy.size());
}

int CFile::LineCompare(const void* a, const void* b) {
  const CSortBuffer::structLine* x = static_cast<const CSortBuffer::structLine*>(a);
  const CSortBuffer::structLine* y = static_cast<const CSortBuffer::structLine*>(b);
  if (!x || !y || !x->file || !y->file) return 0;
  char textX[kSortKeySize];
  char textY[kSortKeySize];
  if (x->file->PositionSet(x->offset) != x->offset || x->file->LineRead(textX, kSortKeySize, nullptr) < 0) {
    return 0;
  }
  if (y->file->PositionSet(y->offset) != y->offset || y->file->LineRead(textY, kSortKeySize, nullptr) < 0) {
    return 0;
  }
  return TextBytesCompare(textX, textY);
}

int32_t CFile::LineRecordsCollect(CSortBuffer& lines, int32_t* total) {
  *total = 0;
  while (FileEndIs() == 0) {
    int32_t offset = PositionGet();
    if (offset < 0) return eSortPosition;
    int32_t code = eLineEndNone;
    int32_t n = LineRead(nullptr, 0, &code);
    if (n < 0) return eSortLineRead;
    if (n == 0) break;
    CSortBuffer::structLine* line = lines.LineAdd();
    if (!line) return eSortNoRecord;
    *line = {offset, n, this, code};
    *total += n;
  }
  // error path: the lines must cover the file, or one was not seen
  return FileLength() == *total ? eSortDone : eSortLineRead;
}

int32_t CFile::LineRecordsOrder(CSortBuffer& lines) {
  const int32_t count = lines.UnitCount();
  // The order and the sorted copy are made first: nothing after them allocates by throwing (the sort's
  // own buffer is taken without throwing), so the keys below are always freed.
  std::vector<int32_t> order;
  std::vector<CSortBuffer::structLine> sorted;
  try {
    order.resize(static_cast<size_t>(count));
    sorted.resize(static_cast<size_t>(count));
  } catch (const std::bad_alloc&) {
    return eSortNoMemory;
  }
  // The sort keys (each line's first 127 characters), read once.
  char* keys = static_cast<char*>(MemoryAlloc(static_cast<size_t>(count) * kSortKeySize));
  if (!keys) return eSortNoMemory;
  int32_t result = eSortDone;
  for (int32_t i = 0; result == eSortDone && i < count; ++i) {
    CSortBuffer::structLine* line = lines.LineGet(i);
    if (PositionSet(line->offset) != line->offset) {
      result = eSortPosition;
    } else if (LineRead(keys + static_cast<size_t>(i) * kSortKeySize, kSortKeySize, nullptr) !=
               line->length) {
      result = eSortLineRead;
    }
  }
  for (int32_t i = 0; i < count; ++i) order[static_cast<size_t>(i)] = i;
  if (result == eSortDone) {
    std::stable_sort(order.begin(), order.end(), [keys](int32_t a, int32_t b) {
      return TextBytesCompare(keys + static_cast<size_t>(a) * kSortKeySize,
                              keys + static_cast<size_t>(b) * kSortKeySize) < 0;
    });
  }
  MemoryFree(keys);
  if (result != eSortDone) return result;
  for (int32_t i = 0; i < count; ++i)
    sorted[static_cast<size_t>(i)] = *lines.LineGet(order[static_cast<size_t>(i)]);
  for (int32_t i = 0; i < count; ++i) *lines.LineGet(i) = sorted[static_cast<size_t>(i)];
  return eSortDone;
}

int32_t CFile::SortedTextBuild(CSortBuffer& lines, uint8_t* text, int32_t size, const char* lastEnd,
                               int32_t* length) {
  const int32_t count = lines.UnitCount();
  const int32_t lastEndLength = lastEnd ? TextLength(lastEnd) : 0;
  int32_t w = 0;
  for (int32_t i = 0; i < count; ++i) {
    CSortBuffer::structLine* line = lines.LineGet(i);
    if (PositionSet(line->offset) != line->offset ||
        DataRead(text + w, size - w, line->length) != line->length) {
      return eSortLineRead;
    }
    line->offset = w;
    w += line->length;
    if (line->lineEnd == eLineEndNone && i < count - 1 && lastEnd) {
      memcpy(text + w, lastEnd, static_cast<size_t>(lastEndLength));
      line->length += lastEndLength;
      w += lastEndLength;
    }
  }
  *length = w;
  return eSortDone;
}

int32_t CFile::SortedContentWrite(const uint8_t* text, int32_t n) {
  if (ImageIs()) {
    if (!ImageFlatten() || m_pImage->SizeGrow(n) < 1) return eSortNoMemory;
    m_changed.TailMark(0);
    memcpy(m_pImage->data, text, static_cast<size_t>(n));
    m_pImage->used = n;
    m_position = 0;
    ++m_changeCount;
    return eSortDone;
  }
  if ((m_mode & eFileModeWrite) == 0 || StreamFlush() < 1 || ContentReplace(text, n, 1) != 1) {
    return eSortWriteFailed;
  }
  return eSortDone;
}

int32_t CFile::LinesSort(CSortBuffer& lines) {
  lines.BytesClear();
  if (!HeldWhole()) return eSortNotOpen;
  if (PositionSet(0) != 0) return eSortRewind;
  int32_t total = 0;
  int32_t result = LineRecordsCollect(lines, &total);
  if (result != eSortDone || lines.UnitCount() < 2) return result;
  result = LineRecordsOrder(lines);
  if (result != eSortDone) return result;
  if (lines.OffsetsAscending()) return eSortDone;  // already in order: nothing is rewritten

  // The sorted text is built whole before anything is written. A last line without line end that does
  // not sort last takes the line end of the line that sorts last.
  const char* lastEnd = LineEndText(lines.LineGet(lines.UnitCount() - 1)->lineEnd);
  const int32_t size = total + (lastEnd ? TextLength(lastEnd) : 0);
  uint8_t* text = static_cast<uint8_t*>(MemoryAlloc(static_cast<size_t>(size)));
  if (!text) return eSortNoMemory;
  int32_t length = 0;
  result = SortedTextBuild(lines, text, size, lastEnd, &length);
  // The new content replaces the old one in one step.
  if (result == eSortDone) result = SortedContentWrite(text, length);
  MemoryFree(text);
  return result;
}

// --- CFile::CSortBuffer ---

CFile::CSortBuffer::CSortBuffer() : CBufferUnit(0, static_cast<int32_t>(sizeof(structLine)), 0) {}

CFile::CSortBuffer::structLine* CFile::CSortBuffer::LineAdd() {
  if (unit < 1) return nullptr;
  if (used > capacity - unit && SizeGrow(capacity + kSortGrowth * unit) < 1) {
    return nullptr;  // error path: no memory for another record
  }
  used += unit;
  structLine* line = LineGet(UnitCount() - 1);
  *line = {0, 0, nullptr, eLineEndNone};
  return line;
}

int32_t CFile::CSortBuffer::OffsetsAscending() const {
  for (int32_t i = 0; i + 1 < UnitCount(); ++i) {
    if (LineGet(i)->offset > LineGet(i + 1)->offset) return 0;
  }
  return 1;
}

// --- Free functions on names ---

int32_t FileLengthGet(const char* name) {
  return FileLengthShared(name, 1);
}

int32_t FileExists(const char* name) {
  // Shares with writers: the program's own open databases exist too.
  return !NameIsBlank(name) && FileLengthShared(name, 0) >= 0 ? 1 : 0;
}

int32_t FileHasData(const char* name) {
  return FileLengthShared(name, 0) >= 1 ? 1 : 0;
}

int32_t FileDataCheck(const char* name) {
  if (NameIsBlank(name)) return eFileDataNone;
  CFileOS& os = FileOSGet();
  int32_t error = 0;
  FILE* f = os.StreamOpen(name, "rb", 0, &error);
  // Only a missing file has no data: one that is there but does not open may hold some.
  if (!f) return error == ENOENT ? eFileDataNone : eFileDataUnreadable;
  const int32_t length = os.DescriptorLength(os.StreamDescriptor(f));
  os.StreamClose(f);
  if (length < 0) return eFileDataUnreadable;
  return length > 0 ? eFileDataHeld : eFileDataNone;
}

int32_t FileCopy(const char* source, const char* target) {
  if (!FileHasData(source)) return 0;
  if (NameIsBlank(target)) return kFileFailed;
  CFileOS& os = FileOSGet();
  // The target is written beside and replaced only once the copy is complete: a copy that fails half
  // way (a full disk, a size limit) leaves the target as it was.
  const std::string temp = BesideName(target);
  if (temp.empty()) return kFileFailed;  // error path: no memory for the name
  uint8_t* chunk = static_cast<uint8_t*>(MemoryAlloc(kCopyChunk));
  if (!chunk) return kFileFailed;  // error path: no work buffer
  FILE* in = os.StreamOpen(source, "rb", 0, nullptr);
  if (!in) {
    MemoryFree(chunk);
    return kFileFailed;
  }
  int32_t error = 0;
  const int32_t written = BesideWrite(temp, &error, [in, chunk](CFileOS& o, FILE* out) {
    for (;;) {
      const size_t n = o.StreamRead(chunk, kCopyChunk, in);
      if (n > 0 && o.StreamWrite(chunk, n, out) != n) return false;
      if (n < kCopyChunk) return o.StreamEndIs(in) == 1;  // a short read is the end or an error
    }
  });
  // The source is closed first: Windows replaces no file that is open, and it may be the target.
  os.StreamClose(in);
  MemoryFree(chunk);
  if (written != kBesideWritten) return kFileFailed;  // error path: the target was not touched
  const int32_t replaced = FileReplaceDurable(temp.c_str(), target);
  if (replaced == 0) {  // error path: the target keeps its old content
    os.FileRemove(temp.c_str());
    return kFileFailed;
  }
  return replaced == 1 ? 1 : kFileFailed;  // error path: the copy is in place but may not survive a power cut
}

int32_t FileReplaceDurable(const char* source, const char* target) {
  if (NameIsBlank(source) || NameIsBlank(target)) return 0;
  CFileOS& os = FileOSGet();
  if (!os.FileReplace(source, target)) return 0;  // error path: both files as they were
  return os.DirectoryCommit(target) == 0 ? 1 : -1;
}

int32_t FileDelete(const char* name) {
  if (NameIsBlank(name)) return 0;
  return FileOSGet().FileRemove(name) ? 1 : -1;
}

int32_t FileDeleteExisting(const char* name) {
  if (NameIsBlank(name)) return 0;
  if (!FileExists(name)) return 2;
  FileOSGet().FileRemove(name);
  return FileExists(name) ? -1 : 1;
}

int32_t PathFullGet(const char* name, CStr& path) {
  if (NameIsBlank(name)) return 0;
  CFileOS& os = FileOSGet();
  int32_t r = os.PathFull(name, path.text, path.size);
  if (r <= 0) return 0;
  if (r < path.size) return r;
  path.SizeSet(r, 0);
  if (!path.text || path.size < r) return -1;
  int32_t again = os.PathFull(name, path.text, path.size);
  if (again <= 0 || again >= path.size) return -2;
  return again;
}

char* PathPartsExtract(char* path, int32_t flags, int32_t size) {
  if (!path || NameIsBlank(path)) return nullptr;
  if (size < 0) size = TextLength(path) + 1;
  if (size == 0) return nullptr;
  std::string work;
  if (flags & 1) {
    work = PathFullText(path);
    if (work.empty()) return nullptr;
    if (flags == 1) {
      if (static_cast<int32_t>(work.size()) + 1 > size) return nullptr;
      memcpy(path, work.c_str(), work.size() + 1);
      return path;
    }
  } else {
    work = path;
    size_t first = work.find_first_not_of(' ');
    size_t last = work.find_last_not_of(' ');
    work = first == std::string::npos ? std::string() : work.substr(first, last - first + 1);
  }
  // drive, directory, file name, extension (each at most 255 characters)
  std::string drive;
  size_t start = 0;
  if (work.size() >= 2 && work[1] == ':') {
    drive = work.substr(0, 2);
    start = 2;
  }
  size_t separator = std::string::npos;
  for (size_t i = start; i < work.size(); ++i) {
    if (SeparatorIs(work[i])) separator = i;
  }
  size_t nameStart = separator == std::string::npos ? start : separator + 1;
  std::string directory = work.substr(start, nameStart - start);
  std::string name = work.substr(nameStart);
  size_t dot = name.rfind('.');
  std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
  if (dot != std::string::npos) name.resize(dot);
  for (std::string* part : {&drive, &directory, &name, &extension}) {
    if (part->size() > 255) part->resize(255);
  }
  std::string out;
  if (flags & 6) {
    out = drive + directory;
    if ((flags & 2) && !(flags & 4) && !out.empty() && SeparatorIs(out.back())) out.pop_back();
  }
  if (flags & 8) out += name;
  if (flags & 0x10) {
    out += extension.empty() ? extension : extension.substr(1);
  } else if (flags & 0x20) {
    out += extension;
  }
  if (static_cast<int32_t>(out.size()) > size - 1) out.resize(static_cast<size_t>(size - 1));
  memcpy(path, out.c_str(), out.size() + 1);
  return path;
}

int32_t DirectoryCreateAll(const char* name) {
  if (NameIsBlank(name)) return -1;
  std::string full = PathFullText(name);
  if (full.empty()) return -1;
  CFileOS& os = FileOSGet();
  if (os.DirectoryExists(full.c_str())) return 1;
  // The first component that can be created: behind "C:\", "\\server\share\" or "/".
  size_t root = 0;
  if (full.size() >= 2 && full[1] == ':') {
    root = 2;
  } else if (full.size() >= 2 && SeparatorIs(full[0]) && SeparatorIs(full[1])) {
    int32_t seen = 0;
    root = 2;
    while (root < full.size() && seen < 2) {
      if (SeparatorIs(full[root])) ++seen;
      ++root;
    }
  }
  for (size_t i = root + 1; i <= full.size(); ++i) {
    if (i < full.size() && !SeparatorIs(full[i])) continue;
    std::string prefix = full.substr(0, i);
    if (prefix.empty() || SeparatorIs(prefix.back())) continue;
    if (!os.DirectoryExists(prefix.c_str()) && !os.DirectoryCreate(prefix.c_str()) &&
        !os.DirectoryExists(prefix.c_str())) {
      return 0;
    }
  }
  return os.DirectoryExists(full.c_str());
}

int32_t DirectoryEnsure(const char* name) {
  if (NameIsBlank(name)) return 0;
  CFileOS& os = FileOSGet();
  if (os.DirectoryExists(name)) return 1;
  if (os.DirectoryCreate(name)) return 2;
  if (DirectoryCreateAll(name) == 1) return 2;
  return -1;
}
