// The toolbar over a view's results table: copy the current measurement's values to the clipboard as
// text, print, switch between single and multiple result selection (spectrum kinds), properties and
// deletion of the measurement. The buttons are chosen from the series shown when the bar is created.
#pragma once

#include <cstdint>

#include "foundation/base/str.h"
#include "toolkit/toolbar.h"

class CMeasurements;
class CUIMeaResults;

// Command ids of the bar (a click reports id - 1).
enum enumMeaTableCommand : int32_t {
  eMeaCommandCopy = 2,
  eMeaCommandPrint = 3,
  eMeaCommandSelectionMode = 4,
  eMeaCommandProperties = 5,
  eMeaCommandDelete = 8,
  eMeaCommandSend = 9,
};

// The copied text of the current measurement: a title line (number, "Date [format]", "Comment", the
// value names with their units) and a value line (number, date, the comment's first line, the value
// texts), tab-separated, each ended by "\n". The text grows as needed. The text's pointer; null when
// the current measurement has no kind object.
const char* MeaCopyValuesText(CMeasurements& series, CStr& text);

class CUIMeaTableMenu : public CUIWinToolbar {
 public:
  explicit CUIMeaTableMenu(CUIMeaResults* results);
  // The bar, then its buttons for the type shown. 1; 0 when the bar could not be made.
  int32_t WindowCreate() override;
  // Copy and Selection mode; the other commands belong to their dialogs.
  int32_t ActionItemClicked(structActionItem* record) override;

  CUIMeaResults* owner;
  int32_t lastCopy = 0;  // the last copy's clipboard result
};
