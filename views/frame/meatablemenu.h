// The toolbar over a view's results table: copy the current measurement's values to the clipboard as
// text, print, export the listed measurements to a file (in multiple selection the checked ones), switch between single and multiple result selection (spectrum kinds), properties, the
// send of a balancing result to a model 613 family collector and deletion of the measurement. The buttons are
// chosen from the series shown when the bar is created.
#pragma once

#include <cstdint>

#include "foundation/base/str.h"
#include "toolkit/controls/toolbar.h"

class CMeasurements;
class CUIBenchApp;
class CUIMeaResults;

// Command ids of the bar (a click reports id - 1).
enum enumMeaTableCommand : int32_t {
  eMeaCommandCopy = 2,
  eMeaCommandPrint = 3,
  eMeaCommandSelectionMode = 4,
  eMeaCommandProperties = 5,
  eMeaCommandDelete = 8,
  eMeaCommandSend = 9,
  eMeaCommandExport = 10,
};

// Device types of the model 613 family: the send of a balancing result is offered while one of them is
// enabled in the settings' device mask.
constexpr uint32_t kMeaSendDeviceMask = (1u << 4) | (1u << 6);
// 1 when the bar offers "Send selected result to device." for the type code with the enabled device
// mask: a balancing type and a model 613 family collector enabled; else 0.
int32_t MeaSendOffered(int32_t typeCode, uint32_t deviceMask);

// Results of MeaResultSend besides the manager's enumJobStart (eJobNotStarted, eJobStarted, eJobRefused).
constexpr int32_t kMeaSendNoManager = -1;  // no data root or communication manager: nothing happens

// The send of the series' current measurement to the collector: the series reads it again, then the
// communication manager starts the balancing send for the type selected in the measurement tree. A send
// that could not start (eJobNotStarted) shows the communication error report; a refused one has told
// the user already. The manager's result, or kMeaSendNoManager.
[[nodiscard]] int32_t MeaResultSend(CUIBenchApp* app, CMeasurements& series);

// The copied text of the current measurement: a title line (number, "Date [format]", "Comment", the
// value names with their units) and a value line (number, date, the comment's first line, the value
// texts), tab-separated, with the value columns the results table shows (a two-input phase measurement
// without its last one), each ended by "\n". The text grows as needed. The text's pointer; null when
// the current measurement has no kind object.
const char* MeaCopyValuesText(CMeasurements& series, CStr& text);

// The entries the export of the bar writes, ascending, into entries (room for the series' count): the
// listed measurements of the table (valid and selected), in multiple selection only the checked ones.
// Their number.
int32_t MeaExportEntriesGet(CMeasurements& series, int32_t* entries);

class CUIMeaTableMenu : public CUIWinToolbar {
 public:
  explicit CUIMeaTableMenu(CUIMeaResults* results);
  // The bar, then its buttons for the type shown. 1; 0 when the bar could not be made.
  int32_t WindowCreate() override;
  // Copy, Export, Selection mode and Send; the other commands belong to their dialogs.
  int32_t ActionItemClicked(structActionItem* record) override;

  CUIMeaResults* owner;
  int32_t lastCopy = 0;  // the last copy's clipboard result
  int32_t lastSend = 0;  // the last send's MeaResultSend result
  int32_t lastExport = 0;  // the last export's MeaExportRun result
  // The selection mode button's hint: what the button does, then the keys of the multiple selection.
  CStr modeHint;
};
