// COS, the base of every object that owns operating-system resources (the application, windows,
// canvases, pens, pictures, fonts).
//
// Such an object keeps its native handles in a private OS record held in a byte block (CBuffer) that
// is created on first use. Only the OS layer reads the record; every class names the record type it
// needs by overriding OSDataCreate.
#pragma once

#include <cstdint>

class CBuffer;

class COS {
 public:
  COS() = default;
  COS(const COS&) = delete;
  COS& operator=(const COS&) = delete;
  // Frees the record, zeroes the block and frees it.
  virtual ~COS();

  // Creates the OS block on first use with the class's record, zero-filled; when the block exists it
  // only zero-fills the record again. Returns the record (null when no memory could be had).
  // Implementations call OSRecordCreate with the size of their record.
  virtual void* OSDataCreate() = 0;

  // The OS record: created through OSDataCreate when there is no block yet. Null when no memory could
  // be had. The record belongs to this object.
  void* OSDataGet();

  // The OS block, null until first use.
  CBuffer* OSBlockGet() const { return m_pOSData; }

 protected:
  // The work of OSDataCreate for a record of size bytes (size >= 1): a zeroed block with a zero-filled
  // data area of size bytes (capacity = size, used = 0), or, when the block exists, the existing
  // record zero-filled. Returns the record, null when no memory could be had.
  void* OSRecordCreate(int32_t size);

 private:
  CBuffer* m_pOSData = nullptr;  // the OS block; owned
};
