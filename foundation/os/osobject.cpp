// COS: the OS block of objects that own operating-system resources.
#include "foundation/os/osobject.h"

#include <new>

#include "foundation/base/buffer.h"

COS::~COS() {
  delete m_pOSData;
}

void* COS::OSDataGet() {
  if (!m_pOSData) OSDataCreate();
  return m_pOSData ? m_pOSData->data : nullptr;
}

void* COS::OSRecordCreate(int32_t size) {
  if (!m_pOSData) {
    m_pOSData = new (std::nothrow) CBuffer();
    if (!m_pOSData) return nullptr;
  }
  // A fresh block gets its zero-filled record; an existing one has its record zero-filled again (and a
  // record that could not be allocated before is tried again).
  return m_pOSData->BufferReset(size, 0);
}
