// Native stand-in: there is no system dialog, so every dialog counts as cancelled.
#include "toolkit/controls/filedialog.h"

int32_t CUIFile::FileNameSelect(const char*, CStr* fileName, CUIWin*, uint32_t, CFileNameData* data) {
  if (!data || !fileName) return eFileNoData;
  data->result = 0;
  return 0;
}
