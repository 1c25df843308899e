// The measurement tree's toolbar (view flag 0x4): adds, removes and saves databases, removes and
// restores the last transmission, copies and pastes nodes (also between databases and into routes),
// moves them up and down, deletes them, rebuilds a location's counters, edits a database's name and
// inserts and edits locations (locationedit.h) and measurement types (pointedit.h). Its enabling rules
// are treerules.h's; the paste both toolbars run is here (TreePaste).
//
// The report opens the report dialog (report.h); the export writes a measurement type's measurements to
// a file (meaexport.h).
//
// Results are int32_t: above 0 done, 0 nothing done, negative the failed step.
#pragma once

#include <cstdint>

#include "foundation/base/str.h"
#include "screens/trees/treerules.h"
#include "toolkit/controls/toolbar.h"

class CUIBenchApp;
class CUIMeaData;

// The buttons of the bar in their order (0: a separator).
extern const int32_t g_MeaButtons[18];

// Results of TreePaste.
enum enumTreePaste : int32_t {
  ePasteDone = 1,
  ePasteNothing = 0,          // no buffer, no source, no target, or the rules refuse the target
  ePasteOnType = -1,          // the target is a measurement type (said)
  ePasteNoSourceRecord = -2,  // the copied record is gone
  ePasteCopyFailed = -3,      // the copy failed and was undone (said)
  ePasteCountersFailed = -4,  // the copy stands but its counters could not be added to its parents (said)
};

// Pastes the copy buffer under the node selected in the tree (the measurement tree or the route
// tree): the copied node with everything below it, measurements only withMeasurements (never into a
// route). An enumTreePaste result.
[[nodiscard]] int32_t TreePaste(CUIBenchApp* app, CUIMeaData* tree, int32_t withMeasurements);
// Copies the node selected in the tree into the copy buffer; the node copied before loses its copy
// mark, the new one shows it, and both toolbars follow. 1; 0 nothing selected.
int32_t TreeCopyTake(CUIBenchApp* app, CUIMeaData* tree);
// Moves the selected node one place up (-1) or down (+1) in its chain and selects it again. 1; 0
// nothing moved.
[[nodiscard]] int32_t TreeNodeMove(CUIMeaData* tree, int32_t step);

// The results of CUIMeaMenu::DatabaseAddNamed.
enum enumDatabaseAddCommand : int32_t {
  eAddCommandDone = 1,
  eAddCommandRefused = -1,     // the data root refused the name (said: already listed, or no object)
  eAddCommandOpenFailed = -2,  // the file could not be opened or its items inserted (taken off the list)
};

class CUIMeaMenu : public CUIWinToolbar {
 public:
  CUIMeaMenu(CUIBenchApp* app, CWin* parentWin);
  // Creates the bar and adds the sixteen buttons and two separators. 1; 0 when the bar could not be made.
  int32_t WindowCreate() override;
  // Runs the command of the button (id = index + 1).
  int32_t ActionItemClicked(structActionItem* record) override;
  // The shortcuts of g_MeaShortcuts run their command (0: consumed); other keys pass (1).
  int32_t KeyboardProcess() override;
  // Runs one command (enumMeaCommand) on the node selected in the measurement tree. 1 done; 0 nothing
  // done; negative as the command's own result.
  int32_t CommandRun(int32_t id);
  // Enables the buttons of the bits (MeaCommandsEnabled) and disables the others.
  void StateApply(uint32_t enabled);
  // Command 1 after the file name was chosen: registers, opens and inserts the database in both trees.
  // An enumDatabaseAddCommand result.
  [[nodiscard]] int32_t DatabaseAddNamed(const char* name);
  // Command 2: database n leaves both trees and the list. 1; 0 no such database.
  [[nodiscard]] int32_t DatabaseRemove(uint16_t n);

  CUIBenchApp* application;
  CStr fileName{128};  // the name the file dialog proposes
};
