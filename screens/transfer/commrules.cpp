/*
 * Decides what the transfer tables show and which buttons they offer, from plain numbers and with
 * no state kept between calls. NodeTargetGet reduces a tree selection to a target, and
 * TargetPathShown turns that into yes or no. Both button rules rest on that one answer, so a
 * button and the path in its cell agree; only reading into a file passes the target by.
 */
#include "screens/transfer/commrules.h"

#include "domain/database/treerecords.h"

int32_t NodeTargetGet(int32_t selected, int32_t kind, int32_t level) {
  if (!selected) return eTargetNone;
  if (kind == eDataDatabase) return eTargetDatabase;
  if (kind == eDataLocation && level == eLevelGroup) return eTargetGroup;
  return eTargetOther;
}

int32_t TargetPathShown(int32_t target) {
  return target == eTargetDatabase || target == eTargetGroup ? 1 : 0;
}

int32_t MeaRowShown(int32_t row, int32_t readMode) {
  if (row == eMeaRowTarget) return readMode == eReadToFile ? 0 : 1;
  if (row == eMeaRowPort || row == eMeaRowDevice) {
    return readMode == eReadFromFile || readMode == eReadFromFileDefined ? 0 : 1;
  }
  // A row number outside the table, such as eMeaRowCount, ends here as not shown.
  return row == eMeaRowMode ? 1 : 0;
}

int32_t MeaCellEditable(int32_t row, int32_t column, int32_t readFixed) {
  if (column != kColumnValue) return 0;
  if (row == eMeaRowMode) return readFixed ? 0 : 1;
  return row == eMeaRowPort ? 1 : 0;
}

int32_t RouteCellEditable(int32_t row, int32_t column) {
  return column == kColumnValue && row == eRouteRowPort ? 1 : 0;
}

const char* MeaModeCellText(const char* modeName, int32_t readMode, const char* exportPath,
                            const char* bufferPath, CStr& text) {
  text.TextSet(modeName ? modeName : "", -1);
  const char* path = nullptr;
  if (readMode == eReadToFile) {
    path = exportPath;
  } else if (readMode == eReadFromFile || readMode == eReadFromFileDefined) {
    path = bufferPath;
  }
  if (path && *path) {
    text.TextAppendInPlace(" ");
    text.TextAppendInPlace(path);
  }
  // The pointer is text's own buffer, so it holds only while text lives unchanged.
  return text.text ? text.text : "";
}

int32_t MeaReadEnabled(int32_t readMode, int32_t target) {
  // Tested first, so mode 2 gives 1 even with eTargetNone, where mode 0 gives 0.
  if (readMode == eReadToFile) return 1;
  return TargetPathShown(target);
}

int32_t RouteTransferEnabled(int32_t target) {
  return TargetPathShown(target);
}
