// The rules of the two tree toolbars that need no window: which commands of the measurement tree's
// toolbar a node takes, where a copied node may be pasted, and the shortcut tables of both bars. The
// toolbars (screens/commands: meamenu.h, routemenu.h) apply them; natively they are tested as tables.
#pragma once

#include <cstdint>

#include "domain/dataroot/dataroot.h"

// The commands of the measurement tree's toolbar, by id (the button of id i is index i - 1). Command 18
// has no button: it is reached by its shortcut only.
enum enumMeaCommand : int32_t {
  eMeaDatabaseAdd = 1,
  eMeaDatabaseRemove = 2,
  eMeaTransmissionRemove = 4,
  eMeaTransmissionRestore = 5,
  eMeaSave = 7,
  eMeaGroupInsert = 8,
  eMeaTypeInsert = 9,
  eMeaEdit = 10,
  eMeaCopy = 11,
  eMeaPaste = 12,
  eMeaPasteMeasurements = 13,
  eMeaUp = 15,
  eMeaDown = 16,
  eMeaDelete = 17,
  eMeaCountersRebuild = 18,
  eMeaReport = 19,
  eMeaExport = 20,
};

// What the enabling rules know of the selected node.
struct structNodeState {
  int32_t kind = 0;             // data kind of the node's record (0 database, 1 location, 2 type)
  int32_t level = 3;            // its location level (enumLocationLevel; 3 none)
  int32_t restorePossible = 0;  // the last transmission can be removed (above 0)
  int32_t undoPossible = 0;     // and restored again (above 0)
  int32_t modified = 0;         // the database's memory image holds unsaved changes
  int32_t pasteAllowed = 0;     // the copy buffer may be pasted on the node
};

// Which commands of the measurement toolbar apply: a bit (1 << id) per enabled command. node null:
// nothing is selected (or its database is gone), and only "Adds database." is offered.
uint32_t MeaCommandsEnabled(const structNodeState* node);

// Whether a copied node of that kind and level may be pasted under a target of that kind and level: a
// Point only under a Machine, a Machine only under a Group, a Group only under a Group, a measurement
// type only under a Point; nothing else. 1 allowed; 0 not.
int32_t PasteRuleAllows(int32_t copiedKind, int32_t copiedLevel, int32_t targetKind, int32_t targetLevel);
// The same for the copy buffer (empty: 0) and a target record (null: 0), the levels from the header's
// level bits.
int32_t PasteAllowedFor(const CRVXMain::structCopyBuffer& buffer, const CRecordLocation* target);

// One row of a shortcut table: the key code, whether Ctrl and Shift must be held (1), must not be held
// (0) or do not matter (-1), and the command.
struct structShortcut {
  int32_t code;
  int32_t ctrl;
  int32_t shift;
  int32_t command;
};
// The command of the first row that matches the key and modifiers; 0 none.
int32_t ShortcutCommandGet(const structShortcut* table, int32_t count, int32_t code, int32_t ctrl,
                           int32_t shift);
// The measurement toolbar's seven shortcuts and the route toolbar's six.
extern const structShortcut g_MeaShortcuts[7];
extern const structShortcut g_RouteShortcuts[6];

// Key codes of the shortcuts' letters and of Del (toolkit/window/input.h names the arrows).
constexpr int32_t kShortcutKeyE = 33;
constexpr int32_t kShortcutKeyC = 59;
constexpr int32_t kShortcutKeyV = 60;
constexpr int32_t kShortcutKeyDelete = 77;
