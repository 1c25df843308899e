// Fuzz target: the configuration file "TessraComm.cfg" of any bytes, read over the 127 settings as the
// data root reads it; what was read is written back and read again, and must come back the same. The
// file lives in the in-memory file seam.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "domain/dataroot/config.h"
#include "domain/dataroot/settings.h"
#include "tests/memory_fileos.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  static CFileOSMemory files;
  files.Clear();
  files.FileSet(kConfigFileName, data, size);
  CStr first[kSettingCount];
  CFile file;
  const int32_t read = ConfigFileRead(file, first, kSettingCount);
  if (read != eConfigReadAll) return 0;
  // Written and read again, every setting reads back as it was read.
  if (ConfigFileWrite(file, first, kSettingCount) != eConfigWriteAll) abort();
  CStr second[kSettingCount];
  CFile again;
  if (ConfigFileRead(again, second, kSettingCount) != eConfigReadAll) abort();
  for (int32_t i = 0; i < kSettingCount; ++i) {
    const char* a = first[i].text ? first[i].text : "";
    const char* b = second[i].text ? second[i].text : "";
    if (strcmp(a, b) != 0) abort();
  }
  return 0;
}
