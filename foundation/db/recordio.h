// Small helpers of the record engine over the file layer: exact reads and writes, and the memory image.
#pragma once

#include <cstdint>

#include "foundation/base/buffer.h"
#include "foundation/base/file.h"

// Reads exactly n bytes (n >= 1): true when all came.
inline bool IoRead(CFileIO* file, void* buffer, int32_t n) {
  return file->DataRead(buffer, n, n) == n;
}
// Writes exactly n bytes (nothing for n < 1): true when all went.
inline bool IoWrite(CFileIO* file, const void* data, int32_t n, int32_t flush) {
  return n < 1 || file->DataWrite(n, data, flush) == n;
}
// Sets the position: true when it is there.
inline bool IoSeek(CFileIO* file, int32_t position) {
  return position >= 0 && file->PositionSet(position) == position;
}
// The memory image of a file held in memory, to read, else null (an image held in blocks is made one
// piece).
inline const CBuffer* IoImage(CFileIO* file) {
  return file && file->MemoryImageIs() ? file->MemoryImageRead() : nullptr;
}
// The memory image to edit, else null: the caller marks every byte it changes (ImageChangedMark,
// ImageChangedFrom), so that the save writes them.
inline CBuffer* IoImageEdit(CFileIO* file) {
  return file && file->MemoryImageIs() ? file->MemoryImageEdit() : nullptr;
}
// The memory image when it is one piece, to read, else null: a step that touches one record reads and
// writes an image held in blocks as a stream (through DataRead and DataWrite), so that the blocks stay.
inline const CBuffer* IoImageFlat(CFileIO* file) {
  return file && !file->ImageBlockedIs() ? IoImage(file) : nullptr;
}
// Before a file held in memory is closed: an image with nothing to write back is emptied here, so that
// the close does not clear its bytes one by one (the close empties it anyway; blocks and a view it just
// lets go).
inline void IoImageDropUnchanged(CFileIO* file) {
  CBuffer* image = file && !file->ImageBlockedIs() && !file->ImageMappedIs() ? IoImageEdit(file) : nullptr;
  if (image && !file->ModifiedIs()) image->used = 0;
}

// Keeps the bytes a walk through a memory image reaches next on their way into the cache: a walk that
// reads one header after the other would otherwise wait for memory at every record. Ahead (offset)
// asks for the cache lines up to a fixed distance behind offset.
class CPrefetchAhead {
 public:
  CPrefetchAhead(const uint8_t* base, int32_t end) : m_base(base), m_end(end) {}
  void Ahead(int32_t offset) {
    const int64_t to = static_cast<int64_t>(offset) + kDistance;
    const int32_t stop = to < m_end ? static_cast<int32_t>(to) : m_end;
    if (m_next < offset) m_next = offset;
    for (; m_next < stop; m_next += kLine) __builtin_prefetch(m_base + m_next);
  }

 private:
  static constexpr int32_t kDistance = 16384;
  static constexpr int32_t kLine = 64;
  const uint8_t* m_base;
  int32_t m_end;
  int32_t m_next = 0;
};

// Remembers where a file stands; Restore sets it back and tells whether that worked (a position that
// could not be read is not restored and counts as restored).
class CPositionHold {
 public:
  explicit CPositionHold(CFileIO* file) : m_file(file), m_position(file ? file->PositionGet() : -1) {}
  ~CPositionHold() { Restore(); }
  CPositionHold(const CPositionHold&) = delete;
  CPositionHold& operator=(const CPositionHold&) = delete;
  bool Restore() {
    if (!m_file || m_position < 0) return true;
    const bool ok = IoSeek(m_file, m_position);
    m_file = nullptr;
    return ok;
  }

 private:
  CFileIO* m_file;
  int32_t m_position;
};
