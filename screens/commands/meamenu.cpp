/*
 * Runs the commands of the measurement tree's toolbar and keeps its buttons in step with the
 * selected node. Clicks and shortcuts both end in CommandRun, which reads the selected node and
 * hands the work to the database, the trees or a dialog. TreeCopyTake, TreePaste and TreeNodeMove
 * get their tree as a parameter, so they serve the measurement tree and the route tree alike. A
 * copy and a later paste meet in the root's copy buffer, which names the source node but holds
 * none of its records. In the other direction, ToolbarStateApply collects the state of a node and
 * StateApply turns the resulting bits into enabled and disabled buttons.
 */
#include "screens/commands/meamenu.h"

#include <string>

#include "domain/series/measseries.h"
#include "foundation/texts/texttable.h"
#include "screens/base/benchapp.h"
#include "screens/base/treeviews.h"
#include "screens/commands/meaexport.h"
#include "screens/editors/locationedit.h"
#include "screens/editors/pointedit.h"
#include "screens/reports/report.h"
#include "screens/trees/dbproperties.h"
#include "screens/trees/meadata.h"
#include "screens/trees/recordremove.h"
#include "screens/trees/routetree.h"
#include "screens/trees/treecopy.h"
#include "toolkit/controls/filedialog.h"

// Each position must match the same position of kMeaButtonLook, because WindowCreate walks both
// tables with one index: where a 0 stands here, a null picture stands there. CommandRun also
// accepts eMeaCountersRebuild, which has no button.
const int32_t g_MeaButtons[18] = {eMeaDatabaseAdd,
                                  eMeaDatabaseRemove,
                                  eMeaSave,
                                  eMeaTransmissionRemove,
                                  eMeaTransmissionRestore,
                                  0,
                                  eMeaGroupInsert,
                                  eMeaTypeInsert,
                                  eMeaEdit,
                                  eMeaCopy,
                                  eMeaPaste,
                                  eMeaPasteMeasurements,
                                  eMeaUp,
                                  eMeaDown,
                                  eMeaDelete,
                                  0,
                                  eMeaReport,
                                  eMeaExport};

namespace {

// The picture, the hint (application text) and the first state of each entry of g_MeaButtons.
struct structMeaButton {
  // The bare file name, used for both the picture and its mask; null makes the entry a separator.
  const char* picture;
  int32_t hint;
  // 0 adds the button disabled. StateApply later replaces this state for every button.
  int32_t enabled;
};
const structMeaButton kMeaButtonLook[18] = {
    {"TreeAdd", 72, 1},     {"TreeSub", 74, 0},       {"Save", 84, 1},
    {"Undo", 78, 0},        {"Redo", 80, 0},          {nullptr, 0, 0},
    {"GroupCreate", 86, 0}, {"DataCreate", 88, 0},    {"Properties", 90, 0},
    {"Copy", 92, 0},        {"Paste", 94, 0},         {"PasteMore", 95, 0},
    {"ArrowUp", 99, 0},     {"ArrowDown", 101, 0},    {"Trash", 103, 0},
    {nullptr, 0, 0},        {"DocumentScan", 105, 0}, {"Export", eTextExportHint, 0},
};

// Proposed by the add command while fileName is blank; after that the name held in fileName is
// proposed.
constexpr char kDefaultDatabase[] = "Database\\Measurements.db";

// The bit of a command in the mask of enabled commands, so an id must lie between 0 and 31. The
// bit number is the id itself, not the button index: id 3 gives 8.
constexpr uint32_t Bit(int32_t id) {
  return 1u << id;
}

void Message(CUIBenchApp* app, const char* text) {
  if (app) app->InformationShowTrimmed(nullptr, text, eOpenContent);
}

// The toolbar of the measurement database pane; null without one.
CUIMeaMenu* MeaMenuOf(CUIBenchApp* app) {
  return app ? app->MeaMenuGet() : nullptr;
}

}  // namespace

// --- What both toolbars run ---

int32_t TreeCopyTake(CUIBenchApp* app, CUIMeaData* tree) {
  // Nothing is duplicated here. The buffer gets the node's key and location, and TreePaste reads
  // the records from the source database when it runs, so the source must still be open then.
  CRVXMain* root = app ? app->root : nullptr;
  if (!root || !tree) return 0;
  CUIMeaData::structItem item;
  CRecordLocation location;
  CRVXDbMea* db = nullptr;
  const structNodeKey* key = tree->NodeKeySelectedGet(&item);
  // A database node is refused: only nodes below it can be copied.
  if (!key || !tree->NodeItemRead(&item, &location, &db) || !db || location.dataKind == eDataDatabase)
    return 0;
  // Taken by value, so that the pointer into the tree's data is not needed once items are rebuilt
  // below.
  const structNodeKey copied = *key;
  // Must run while the buffer still names the node copied before; after the new key is written
  // that node could not be found from it.
  TreeCopyMarkDrop(app, *root);
  CRVXMain::structCopyBuffer& buffer = root->copyBuffer;
  buffer.key = {copied.database, copied.tree, copied.recordId};
  buffer.location = location;
  // TreePaste refuses a source database whose copyLocation has a negative recordId, so this must
  // be set together with the buffer.
  db->copyLocation = location;
  buffer.filled = 1;
  // Rebuilt, the item shows the copy mark; the buffer keeps the item as it is now.
  tree->ItemSelectedRecaption(0);
  tree->ItemSelectedGet(&item);
  CTreeItem::Copy(app->copyItem, item);
  // Both trees are refreshed whichever one the node came from, because the filled buffer can make
  // a paste possible in either.
  if (CUIMeaData* meaTree = app->MeaTreeGet()) meaTree->StatisticsRefresh();
  if (CUIRouteData* routeTree = app->RouteTreeGet()) routeTree->ToolbarStateRefresh();
  return 1;
}

// Moves the record in its chain first and then reloads the children of the parent item, which
// brings them into the new order. The reload replaces the items, so the moved node is followed by
// its record id: rememberedId names it and scratch receives its new item.
int32_t TreeNodeMove(CUIMeaData* tree, int32_t step) {
  if (!tree) return 0;
  CUIMeaData::structItem item;
  CUIMeaData::structItem parentItem;
  CRVXDbMea* db = nullptr;
  const structNodeKey* key = tree->NodeKeySelectedGet(&item);
  if (!key || !tree->NodeItemRead(&item, nullptr, &db) || !db) return 0;
  // An item without a parent, such as a database at the top of the tree, cannot be moved.
  if (tree->ItemParentGet(&item, &parentItem) < 1) return 0;
  const int32_t recordId = key->recordId;
  if (db->RecordMove(recordId, step) < 1) return 0;
  tree->rememberedId = recordId;
  // Emptied first, so that an item left from an earlier use is not taken for the moved node.
  tree->scratch.ItemClear();
  tree->ItemReload(&parentItem, 1);
  // Reset at once, so that later reloads do not look for this node.
  tree->rememberedId = -1;
  // When the reload did not meet the node, the selection is left alone, but the result is still 1
  // because the record has moved.
  if (CUIMeaData::ItemHandleGet(&tree->scratch)) tree->ItemSelectedSet(&tree->scratch, 1);
  return 1;
}

// All checks come before the first write and return directly. Once the status text is shown,
// success and failure both run to the common end, which hides the status, shows a message if there
// is one and refreshes both trees.
int32_t TreePaste(CUIBenchApp* app, CUIMeaData* tree, int32_t withMeasurements) {
  CRVXMain* root = app ? app->root : nullptr;
  if (!root || !tree || !root->copyBuffer.filled) return ePasteNothing;
  const CRVXMain::structCopyBuffer& buffer = root->copyBuffer;
  CRVXDbMea* source = root->DatabaseGet(buffer.key.database);
  if (!source || !source->file || source->copyLocation.recordId < 0) return ePasteNothing;
  CRecordLocation target;
  CRVXDbMea* targetDb = nullptr;
  if (!tree->NodeSelectedGet(&target, &targetDb) || !targetDb) return ePasteNothing;
  targetDb->CurrentLocationSave();
  // Tested ahead of the general rule so that this target gets a message; other refused targets
  // return silently.
  if (target.dataKind == eDataPoint) {
    Message(app, AppText(eTextPasteOnType));
    return ePasteOnType;
  }
  if (!PasteAllowedFor(buffer, &target)) return ePasteNothing;
  // A route holds no measurements.
  if (tree->RootPropertyGet() == 1) withMeasurements = 0;
  root->StatusShow(AppText(eTextCopyingData));
  // The flag is set only for the duration of the copy. The whole former value is put back
  // afterwards, so a bit that was already set stays set.
  const uint32_t flagsBefore = targetDb->flags;
  targetDb->flags |= withMeasurements ? 2u : 1u;
  int32_t newId = -1;
  // The target's ownChainId is the chain of its children, so the copy is placed below the target
  // and not beside it.
  const int32_t copied =
      TreeNodeCopy(*targetDb, target.ownChainId, *source, buffer.key.recordId, withMeasurements, &newId);
  targetDb->flags = flagsBefore;
  int32_t result = ePasteDone;
  CStr message(512);
  // No message is shown for a missing source record; only the result tells the caller.
  if (copied == eNodeCopyNoSource) {
    result = ePasteNoSourceRecord;
  } else if (copied < 1) {
    // A copy that was undone and one whose undo failed give the same result; only the message
    // tells them apart.
    result = ePasteCopyFailed;
    message.Format(copied == eNodeCopyUndoFailed
                       ? "The copy failed (Error # %i), and not every record it had written could be taken "
                         "out again.\nSave the database only after checking the pasted node."
                       : "The copy failed (Error # %i). The database is as it was before the paste.",
                   static_cast<int>(copied));
  } else {
    // Only pasted measurements change the counters of the locations above. If adding them fails,
    // the copy stays in place and the tree is still refreshed below.
    if (withMeasurements && TreeCountersAdd(*root, targetDb, newId) < 1) {
      result = ePasteCountersFailed;
      message.Format(
          "The copy was made, but its counters could not be added to the locations above it.\n"
          "Rebuild their counters (Ctrl+Del).");
    }
    // Done after the counters are added, since the captions of the target and of its parents can
    // show them.
    tree->ItemSelectedRecaption(0);
    tree->ItemParentsRecaption();
    // A target that was never expanded has no child items to reload; expanding it brings in the
    // children, the pasted node among them.
    if (tree->ItemSelectedReload(1) == eReloadNeverExpanded) {
      CUIMeaData::structItem item;
      if (tree->ItemSelectedGet(&item) > 0) tree->ItemExpand(&item);
    }
    TreeViewsShow(app);
  }
  root->StatusHide();
  if (message.text && message.text[0]) Message(app, message.text);
  if (CUIMeaData* meaTree = app->MeaTreeGet()) meaTree->StatisticsRefresh();
  if (CUIRouteData* routeTree = app->RouteTreeGet()) routeTree->ToolbarStateRefresh();
  tree->WindowActivate();
  return result;
}

// --- The enabling rules on the measurement tree ---

void CUIMeaData::ToolbarStateApply(const structNodeKey* key) {
  // A null key, an unknown database and a record that cannot be read all give the button state for
  // no selection.
  CUIMeaMenu* menu = MeaMenuOf(application);
  if (!menu) return;
  CRVXDbMea* db = key ? DatabaseOf(key->database) : nullptr;
  if (!db || db->RecordReadFound(key->recordId, eSelectRecordId) < 1) {
    menu->StateApply(MeaCommandsEnabled(nullptr));
    return;
  }
  // RecordReadFound leaves the record it read in db->location. It is copied here because a later
  // read through the same database would overwrite it.
  const CRecordLocation target = db->location;
  structNodeState node;
  node.kind = target.dataKind;
  node.level = CRVXDbMea::LocationStruct::LevelFromFlags(target.appBits);
  CRVXMain* root = RootGet();
  node.pasteAllowed = root ? PasteAllowedFor(root->copyBuffer, &target) : 0;
  // Only a database can be saved or have its last transmission removed or restored; for other
  // kinds these fields keep their initial values.
  if (node.kind == eDataDatabase) {
    node.modified = db->file && db->databaseFile.ModifiedIs() ? 1 : 0;
    node.restorePossible = RestorePossible(key->database);
    node.undoPossible = RestoreUndoPossible(key->database);
  }
  menu->StateApply(MeaCommandsEnabled(&node));
}

// --- The toolbar ---

CUIMeaMenu::CUIMeaMenu(CUIBenchApp* app, CWin* parentWin) : CUIWinToolbar(parentWin), application(app) {
  // Sixteen buttons are wider than the databases column: the rest go onto a second row.
  wrapping = 1;
}

int32_t CUIMeaMenu::WindowCreate() {
  if (CUIWinToolbar::WindowCreate() < 1) return 0;
  // A repeated call must not add the buttons a second time; after the first one the count is 18,
  // separators included.
  if (buttonCount > 0) return 1;
  for (int32_t i = 0; i < 18; ++i) {
    const structMeaButton& look = kMeaButtonLook[i];
    // A button or separator the bar refuses is left out; the others keep their ids.
    if (!look.picture) {
      (void)SeparatorAdd();
    } else {
      const std::string picture = std::string("Resources\\16x15-16\\") + look.picture + ".bmp";
      const std::string mask = std::string("Resources\\16x15-16\\Mask\\") + look.picture + ".bmp";
      const int32_t image = ButtonAdd(picture.c_str(), mask.c_str());
      (void)ButtonInsert(g_MeaButtons[i] - 1, image, nullptr, AppText(look.hint),
                         look.enabled ? 0u : static_cast<uint32_t>(eToolButtonDisabled));
    }
    ++buttonCount;
  }
  return 1;
}

// Bits are numbered by command id but buttons by id - 1: for id 5 the mask is tested with 32 and
// button 4 is switched. Bits of commands without a button are ignored.
void CUIMeaMenu::StateApply(uint32_t enabled) {
  for (int32_t id : g_MeaButtons) {
    if (!id) continue;
    if (enabled & Bit(id)) {
      ButtonEnable(id - 1);
    } else {
      ButtonDisable(id - 1);
    }
  }
}

int32_t CUIMeaMenu::ActionItemClicked(structActionItem* record) {
  if (!record || !application || !application->MeaTreeGet()) return 0;
  return CommandRun(record->index + 1);
}

int32_t CUIMeaMenu::KeyboardProcess() {
  // Only the press counts, so releasing the key does not run the command again.
  if (g_KeyEventCurrent.state != eKeyStateDown) return 1;
  const int32_t id = ShortcutCommandGet(g_MeaShortcuts, 7, g_KeyEventCurrent.code,
                                        KeyCombinationTest(nullptr, 1), KeyCombinationTest(nullptr, 0));
  if (!id) return 1;
  // The state of the button is not asked here, so CommandRun and the functions it calls must check
  // the node themselves. The key counts as consumed even when the command did nothing.
  CommandRun(id);
  return 0;
}

// Registers the database in the root first, which gives the index n that both trees need. If
// either tree fails, the database is closed in both and taken off the list, so no half-added entry
// remains. A missing route tree is no failure.
int32_t CUIMeaMenu::DatabaseAddNamed(const char* name) {
  CRVXMain* root = application ? application->root : nullptr;
  CUIMeaData* tree = application ? application->MeaTreeGet() : nullptr;
  if (!root || !tree || !name) return eAddCommandRefused;
  uint16_t n = 0;
  const int32_t added = root->DatabaseAdd(name, -1, &n);
  if (added != eDatabaseAdded) {
    // A refused add gave no index: nothing of the list may be taken off again.
    CStr message(512);
    if (added == eDatabaseListed) {
      message.Format("The database\n%s\nis in the list already.", name);
    } else {
      message.Format("The database\n%s\ncould not be added (Error # %i).", name, static_cast<int>(added));
    }
    Message(application, message.text);
    return eAddCommandRefused;
  }
  CUIRouteData* routeTree = application->RouteTreeGet();
  if (tree->DatabaseOpen(n, 1, nullptr) < 1 || (routeTree && routeTree->DatabaseInsert(n) < 1)) {
    // The database just added goes again: it has nothing to write, and its items go with it.
    (void)tree->DatabaseClose(n, 0);
    if (routeTree) (void)routeTree->DatabaseClose(n, 0);
    root->DatabaseClose(n);
    tree->StatisticsRefresh();
    return eAddCommandOpenFailed;
  }
  tree->StatisticsRefresh();
  return eAddCommandDone;
}

// The trees come first and the root's list last, because the trees address the database by n.
// Closing it in the root moves the entries behind it down: with 0, 1 and 2 listed, removing 1
// makes the former 2 the new 1.
int32_t CUIMeaMenu::DatabaseRemove(uint16_t n) {
  CRVXMain* root = application ? application->root : nullptr;
  CUIMeaData* tree = application ? application->MeaTreeGet() : nullptr;
  if (!root || !tree || !root->DatabaseGet(n)) return 0;
  // The database leaves the list whatever its close gave: a write that failed was said and the user
  // chose between trying again and keeping the file as it was.
  (void)tree->DatabaseClose(n, 1);
  if (CUIRouteData* routeTree = application->RouteTreeGet()) (void)routeTree->DatabaseClose(n, 1);
  root->DatabaseClose(n);
  TreeViewsShow(application);
  tree->StatisticsRefresh();
  return 1;
}

// Adding a database needs no selection and TreePaste reads its target itself, so both are handled
// before the selected node is read. Every other command returns 0 without a readable node. Results
// of the called functions, negative ones included, are passed on unchanged.
int32_t CUIMeaMenu::CommandRun(int32_t id) {
  CUIMeaData* tree = application ? application->MeaTreeGet() : nullptr;
  CRVXMain* root = application ? application->root : nullptr;
  if (!tree || !root) return 0;
  if (id == eMeaDatabaseAdd) {
    if (fileName.TextIsBlank()) fileName.TextCopy(kDefaultDatabase);
    if (CUIFile::DatabaseFileSelect(application, &fileName, eFileOpenDatabase, AppText(eTextTessraDatabase),
                                    AppText(eTextAddDatabase)) <= 0) {
      return 0;
    }
    return DatabaseAddNamed(fileName.text);
  }
  if (id == eMeaPaste || id == eMeaPasteMeasurements)
    return TreePaste(application, tree, id == eMeaPasteMeasurements);
  CUIMeaData::structItem item;
  CRecordLocation location;
  CRVXDbMea* db = nullptr;
  const structNodeKey* selected = tree->NodeKeySelectedGet(&item);
  if (!selected || !tree->NodeItemRead(&item, &location, &db) || !db) return 0;
  // Kept by value because commands below, such as removing the database, can delete the item the
  // pointer belongs to.
  const structNodeKey key = *selected;
  const bool databaseNode = location.dataKind == eDataDatabase;
  int32_t r = 0;
  switch (id) {
    case eMeaDatabaseRemove:
      return databaseNode ? DatabaseRemove(key.database) : 0;
    case eMeaTransmissionRemove:
    case eMeaTransmissionRestore:
      if (!databaseNode) return 0;
      // The records change: a buffer of this database may name what is gone.
      if (root->copyBuffer.filled && root->copyBuffer.key.database == key.database)
        TreeCopyMarkDrop(application, *root);
      // The names cross here: removing the last transmission is the tree's DatabaseRestore, and
      // bringing it back is DatabaseRestoreUndo.
      r = id == eMeaTransmissionRemove ? tree->DatabaseRestore(key.database)
                                       : tree->DatabaseRestoreUndo(key.database);
      tree->StatisticsRefresh();
      return r;
    case eMeaSave:
      if (!databaseNode) return 0;
      r = tree->DatabaseSave(key.database);
      tree->StatisticsRefresh();
      return r;
    case eMeaGroupInsert:
      return LocationEditorOpen(application, 0, CUIMeaLocation::eModeInsert);
    case eMeaTypeInsert:
      return PointEditorOpen(application, 0, CUIMeaPoint::eModeInsert);
    case eMeaEdit:
      if (databaseNode) return CUIDatabasePropertiesDialog::Open(application, key.database);
      // The database was handled above, so what is not a location here is edited as a measurement
      // type.
      if (location.dataKind == eDataLocation)
        return LocationEditorOpen(application, 0, CUIMeaLocation::eModeEdit);
      return PointEditorOpen(application, 0, CUIMeaPoint::eModeEdit);
    case eMeaCopy:
      return TreeCopyTake(application, tree);
    case eMeaUp:
    case eMeaDown:
      if (databaseNode) return 0;
      r = TreeNodeMove(tree, id == eMeaUp ? -1 : 1);
      tree->StatisticsRefresh();
      return r;
    case eMeaDelete:
      // A database is never deleted through this command; eMeaDatabaseRemove takes it off the list
      // instead.
      if (databaseNode) return 0;
      r = CUIRecordRemove::Open(application, eRemoveMeasurementTree, key, item, tree);
      tree->StatisticsRefresh();
      return r;
    case eMeaCountersRebuild: {
      // Counters are rebuilt from a location downwards only; the series is a temporary one that
      // lives for this call.
      if (location.dataKind != eDataLocation) return 0;
      CMeasurements series(root);
      return series.LocationChainUpdateRelations(db, key.recordId);
    }
    case eMeaReport:
      return CUIRVXMeaReportDialog::Open(application);
    case eMeaExport:
      return location.dataKind == eDataPoint ? MeaExportSelectedType(application) : 0;
    default:
      return 0;
  }
}
