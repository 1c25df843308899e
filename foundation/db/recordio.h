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
// The memory image of a file held in memory, else null.
inline CBuffer* IoImage(CFileIO* file) {
  return file && file->MemoryImageIs() ? file->MemoryImageGet() : nullptr;
}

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
