/*
 * Runs the route commands from a toolbar, and builds the pane that holds this toolbar and the
 * route tree. Clicks and shortcuts both end in CommandRun, which reads the selected node and hands
 * it to the matching tree function or editor. In the other direction the tree calls
 * ToolbarStateApply, which turns the node's record into a bit mask for StateApply. Both directions
 * ask RouteCommandsEnabled, so a shortcut obeys the same rule as the button.
 */
#include "screens/commands/routemenu.h"

#include <new>
#include <string>

#include "foundation/texts/texttable.h"
#include "screens/base/benchapp.h"
#include "screens/base/panes.h"
#include "screens/commands/meamenu.h"
#include "screens/editors/locationedit.h"
#include "screens/editors/pointedit.h"
#include "screens/trees/recordremove.h"
#include "screens/trees/treerules.h"

namespace {

// The picture and the hint (application text) of each button of g_RouteButtons.
struct structRouteButton {
  const char* picture;
  int32_t hint;
};
// Paired by position with g_RouteButtons: entry i dresses the button whose id is
// g_RouteButtons[i], so both lists must change together.
const structRouteButton kRouteButtonLook[8] = {
    {"GroupCreate", 289}, {"DataCreate", 293}, {"Properties", 299}, {"Copy", 295},
    {"Paste", 297},       {"ArrowUp", 301},    {"ArrowDown", 303},  {"Trash", 305},
};

// Valid for ids 0 to 31, since a wider shift is undefined; id 3 gives 8.
constexpr uint32_t Bit(int32_t id) {
  return 1u << id;
}

}  // namespace

// --- The route toolbar ---

CUIRouteMenu::CUIRouteMenu(CUIBenchApp* app, CWin* parentWin) : CUIWinToolbar(parentWin), application(app) {}

int32_t CUIRouteMenu::WindowCreate() {
  if (CUIWinToolbar::WindowCreate() < 1) return 0;
  // A repeated call must not add the buttons a second time.
  if (buttonCount > 0) return 1;
  for (int32_t i = 0; i < 8; ++i) {
    const std::string picture = std::string("Resources\\16x15-16\\") + kRouteButtonLook[i].picture + ".bmp";
    const std::string mask =
        std::string("Resources\\16x15-16\\Mask\\") + kRouteButtonLook[i].picture + ".bmp";
    const int32_t image = ButtonAdd(picture.c_str(), mask.c_str());
    // A button the bar refuses is left out; the others keep their ids.
    (void)ButtonInsert(g_RouteButtons[i] - 1, image, nullptr, AppText(kRouteButtonLook[i].hint),
                       eToolButtonDisabled);
    ++buttonCount;
  }
  return 1;
}

// The mask is indexed by id but the bar by id - 1: bit value 8 is id 3 and enables button 2.
void CUIRouteMenu::StateApply(uint32_t enabled) {
  for (int32_t id : g_RouteButtons) {
    if (enabled & Bit(id)) {
      ButtonEnable(id - 1);
    } else {
      ButtonDisable(id - 1);
    }
  }
}

int32_t CUIRouteMenu::ActionItemClicked(structActionItem* record) {
  if (!record || !application) return 0;
  return CommandRun(record->index + 1);
}

int32_t CUIRouteMenu::KeyboardProcess() {
  if (g_KeyEventCurrent.state != eKeyStateDown) return 1;
  // No match gives 0, so 0 cannot serve as a command id.
  const int32_t id = ShortcutCommandGet(g_RouteShortcuts, 6, g_KeyEventCurrent.code,
                                        KeyCombinationTest(nullptr, 1), KeyCombinationTest(nullptr, 0));
  if (!id) return 1;
  // The result is dropped on purpose of the return below: a matched shortcut is consumed even when
  // the node refuses the command.
  CommandRun(id);
  return 0;
}

// Paste leaves before the node is read. The other commands need a selected node, its record and
// its database, and then their bit in the enabled mask.
int32_t CUIRouteMenu::CommandRun(int32_t id) {
  CUIRouteData* tree = application ? application->RouteTreeGet() : nullptr;
  if (!tree) return 0;
  // The paste's own checks say why a target does not take it (a measurement type) or refuse silently.
  if (id == eRoutePaste) return TreePaste(application, tree, 0);
  CUIMeaData::structItem item;
  CRVXDbMea* db = nullptr;
  CRecordLocation location;
  const structNodeKey* key = tree->NodeKeySelectedGet(&item);
  if (!key || !tree->NodeItemRead(&item, &location, &db) || !db) return 0;
  // A command the node does not take does nothing (the buttons of the state say the same).
  if (!(RouteCommandsEnabled(key, location.dataKind,
                             CRVXDbMea::LocationStruct::LevelFromFlags(location.appBits), 0) &
        Bit(id))) {
    return 0;
  }
  switch (id) {
    case eRouteUp:
    case eRouteDown:
      return TreeNodeMove(tree, id == eRouteUp ? -1 : 1);
    case eRouteCopy:
      return TreeCopyTake(application, tree);
    case eRouteDelete:
      return CUIRecordRemove::Open(application, eRemoveRouteTree, *key, item, tree);
    case eRouteGroupInsert:
      return LocationEditorOpen(application, 1, CUIMeaLocation::eModeInsert);
    case eRouteTypeInsert:
      return PointEditorOpen(application, 1, CUIMeaPoint::eModeInsert);
    case eRouteEdit:
      // The record's kind picks the editor: a location opens the location editor, anything else
      // the point editor.
      if (location.dataKind == eDataLocation)
        return LocationEditorOpen(application, 1, CUIMeaLocation::eModeEdit);
      return PointEditorOpen(application, 1, CUIMeaPoint::eModeEdit);
    default:
      return 0;
  }
}

// --- The route tree's toolbar state ---

void CUIRouteData::ToolbarStateApply(const structNodeKey* key) {
  // The tree has no menu when its pane was built without the toolbar flag.
  if (!menu) return;
  CRVXDbMea* db = key ? DatabaseOf(key->database) : nullptr;
  // Without a selection, an open database or a found record, every button is disabled.
  if (!db || db->RecordReadFound(key->recordId, eSelectRecordId) < 1) {
    menu->StateApply(0);
    return;
  }
  const CRecordLocation target = db->location;
  CRVXMain* root = RootGet();
  // Without a root there is no copy buffer to test, so paste counts as not allowed.
  const int32_t paste = root ? PasteAllowedFor(root->copyBuffer, &target) : 0;
  menu->StateApply(RouteCommandsEnabled(key, target.dataKind,
                                        CRVXDbMea::LocationStruct::LevelFromFlags(target.appBits), paste));
}

// --- The route pane ---

CUIDbRoute::CUIDbRoute(CUIBenchApp* app, CWin* parentWin) : TToolbarTreePane(parentWin), application(app) {
  // The toolbar is made before the tree so that its pointer can be handed over below. A failed
  // allocation leaves a null pointer instead of throwing.
  if (app && (app->viewFlags & eViewRouteToolbar)) toolbar.reset(new (std::nothrow) CUIRouteMenu(app, this));
  tree.reset(new (std::nothrow) CUIRouteData(app, this));
  if (tree) tree->menu = toolbar.get();
}

