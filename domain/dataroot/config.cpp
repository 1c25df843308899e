#include "domain/dataroot/config.h"

#include <string>

#include "foundation/base/text.h"

const char kConfigFileName[] = "TessraComm.cfg";
const char kConfigHeader[] = "Tessra configuration file, version: 1.3";

namespace {

const char kConfigLineEnd[] = "\n";
const char kConfigTempSuffix[] = "~";

// Sets the setting to the line read: the buffer is zero-filled (grown when the line does not fit) so
// that nothing of the old text stays behind the new one.
void SettingFromLine(CStr& setting, const CStr& line) {
  const int32_t length = line.TextLength();
  setting.BufferClear(length + 1 > setting.size ? length + 1 : 0);
  setting.TextCopy(line.text ? line.text : "", -1);
}

}  // namespace

int32_t ConfigFileRead(CFile& file, CStr* settings, int32_t count, CStr* layout, int32_t layoutCount) {
  const int32_t opened = file.FileOpen(kConfigFileName, eFileModeRead);
  if (opened != eFileOpened) {
    (void)file.FileClose();  // error path: nothing was read
    return eConfigReadNoFile;
  }
  int32_t result = eConfigReadAll;
  CStr header(kConfigLineSize);
  if (file.LineRead(header.text, header.size, nullptr) < 1) {
    result = eConfigReadNoHeader;
  } else if (!TextCompare(header.text, kConfigHeader, kCompareExact, -1)) {
    result = eConfigReadHeaderWrong;  // another file, or another version: the defaults stay
  } else {
    CStr line(kConfigLineSize);
    for (int32_t n = 0; settings && n < count; ++n) {
      if (file.LineReadStr(line) < 1) {  // error path: a short file keeps the defaults from here on
        result = eConfigReadLineMissing - n;
        break;
      }
      SettingFromLine(settings[n], line);
    }
    for (int32_t n = 0; result == eConfigReadAll && layout && n < layoutCount; ++n) {
      if (file.LineReadStr(line) < 1) break;  // an older file: the layout keeps its defaults
      SettingFromLine(layout[n], line);
    }
  }
  (void)file.FileClose();  // only read
  return result;
}

int32_t ConfigFileWrite(const CFile& file, const CStr* settings, int32_t count, const CStr* layout,
                        int32_t layoutCount) {
  const char* name = file.FileNameGet();
  if (TextIsBlank(name)) return eConfigWriteNoName;
  const std::string temp = std::string(name) + kConfigTempSuffix;
  CFile out;
  if (out.FileOpen(temp.c_str(), eFileModeWrite) != eFileOpened) {
    (void)out.FileClose();  // error path: nothing was written
    return eConfigWriteCreate;
  }
  int32_t result = eConfigWriteAll;
  if (out.LineWrite(-1, kConfigHeader, kConfigLineEnd) < 1) {
    result = eConfigWriteHeader;
  } else {
    for (int32_t n = 0; settings && n < count; ++n) {
      const char* text = settings[n].text ? settings[n].text : "";
      const int32_t expected = TextLength(text) + 1;
      if (out.LineWrite(-1, text, kConfigLineEnd) != expected) {
        result = eConfigWriteLineFailed - n;
        break;
      }
    }
    // The layout lines up to the last one that holds a text: without a layout the file is as before.
    int32_t layoutLines = layout ? layoutCount : 0;
    while (layoutLines > 0 &&
           TextLength(layout[layoutLines - 1].text ? layout[layoutLines - 1].text : "") == 0) {
      --layoutLines;
    }
    for (int32_t n = 0; result == eConfigWriteAll && n < layoutLines; ++n) {
      const char* text = layout[n].text ? layout[n].text : "";
      const int32_t expected = TextLength(text) + 1;
      if (out.LineWrite(-1, text, kConfigLineEnd) != expected) result = eConfigWriteLineFailed - count - n;
    }
  }
  // The old file is replaced only by a complete new one that is on the disk and cleanly closed; the
  // rename is handed to the disk too, so that after a power cut the old or the new file is there.
  if (result == eConfigWriteAll && out.StreamCommit() < 1) result = eConfigWriteReplace;
  if (out.FileClose() < 1 && result == eConfigWriteAll) result = eConfigWriteReplace;
  if (result == eConfigWriteAll) {
    const int32_t replaced = FileReplaceDurable(temp.c_str(), name);
    if (replaced == 0) result = eConfigWriteReplace;
    if (replaced < 0) return eConfigWriteNotDurable;  // in place, the file beside is gone
  }
  if (result != eConfigWriteAll) (void)FileDelete(temp.c_str());  // error path: the incomplete copy goes
  return result;
}
