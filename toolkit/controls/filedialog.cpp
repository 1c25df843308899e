// The file dialogs' platform-free part: the file-type list and the database form.
#include "toolkit/controls/filedialog.h"

#include <algorithm>
#include <string>

CUIFile::CFileNameData* g_pFileNameData = nullptr;

namespace {

// Size of the file-type list buffer of a new data record.
constexpr int32_t kFilterSize = 128;

}  // namespace

int32_t FileFilterBuild(CStr* buffer, const char* allFiles, const char* pattern, const char* description) {
  if (!buffer) return 0;
  std::string list = allFiles ? allFiles : "";
  int32_t index = 1;
  if (!TextIsBlank(pattern, -1)) {
    if (!TextIsBlank(description, -1)) {
      list += std::string(description) + " (" + pattern + ")\x01" + pattern + "\x01";
    } else {
      list += std::string(pattern) + "\x01" + pattern + "\x01";
    }
    index = 2;
  }
  // The list with its NULs, ended by one more.
  const int32_t needed = static_cast<int32_t>(list.size()) + 2;
  if (buffer->size < needed) buffer->BufferClear(needed);
  std::fill(buffer->text, buffer->text + buffer->size, '\0');
  for (size_t i = 0; i < list.size(); ++i) buffer->text[i] = list[i] == '\x01' ? '\0' : list[i];
  return index;
}

CUIFile::CFileNameData::CFileNameData(CUIWin* ownerWindow, const char* filterPattern,
                                      const char* filterDescription, const char* defaultExtension)
    : owner(ownerWindow),
      filter(kFilterSize),
      pattern(filterPattern),
      description(filterDescription),
      extension(defaultExtension) {}

int32_t CUIFile::CFileNameData::FileNameCheck(int32_t, const char*) {
  return 1;
}

int32_t CUIFile::DatabaseFileSelect(CUIWin* owner, CStr* fileName, uint32_t flags, const char* description,
                                    const char* title) {
  CFileNameData data(owner, "*.db", description, "db");
  return FileNameSelect(title, fileName, owner, flags, &data);
}
