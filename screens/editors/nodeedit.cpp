/*
 * Carries what the tree's node editors have in common: a derived editor hands its node key to
 * KeyTake, writes the record in its own Save, and passes the outcome to SaveEnd, which brings the
 * tree, toolbars and panes up to date. DatabaseGet answers null until a key was taken.
 * NodeSelectedRead supplies the selected node from which a toolbar command can open such an
 * editor.
 */
#include "screens/editors/nodeedit.h"

#include "screens/base/benchapp.h"
#include "screens/trees/routetree.h"

CUINodeEditor::CUINodeEditor(CUIBenchApp* app, CWin* parentWin)
    : CUIButtonsCommon(parentWin, (1u << eSave) | (1u << eCancel)), application(app) {}

CUIMeaData* CUINodeEditor::TreeGet() {
  return application ? application->MeaTreeGet() : nullptr;
}

// Goes through the virtual TreeGet, so an editor that overrides only TreeGet also gets the
// database of its own tree.
CRVXDbMea* CUINodeEditor::DatabaseGet() {
  CUIMeaData* tree = TreeGet();
  return tree && hasKey ? tree->DatabaseOf(key.database) : nullptr;
}

int32_t CUINodeEditor::KeyTake(const structNodeKey* nodeKey, int32_t openMode, int32_t chainId) {
  if (!nodeKey) return 0;
  key = *nodeKey;
  hasKey = 1;
  mode = openMode == eModeEdit ? eModeEdit : eModeInsert;
  chain = chainId;
  return 1;
}

int32_t CUINodeEditor::SaveEnd(int32_t saveResult, int32_t stored, const char* failure) {
  // The appended record is the database's current one until anything else reads a record.
  CRVXDbMea* db = mode == eModeInsert && stored ? DatabaseGet() : nullptr;
  const int32_t newId = db ? db->location.recordId : -1;
  if (application && application->root) application->root->StatusHide();
  CUIMeaData* tree = TreeGet();
  // stored and saveResult are judged apart: a negative result with stored set still recaptions the
  // node, while the measurements pane below waits for a result above 0.
  if (tree && stored) {
    tree->ItemSelectedRecaption(0);
    if (newId >= 0) NewNodeShow(tree, newId);
  }
  if (tree) tree->StatisticsRefresh();
  TreeToolbarsRefresh(application);
  if (saveResult > 0 && application) application->MeasurementsRefresh();
  if (failure && application) application->InformationShowTrimmed(this, failure, eOpenContent);
  return saveResult;
}

void CUINodeEditor::NewNodeShow(CUIMeaData* tree, int32_t newId) {
  CUIMeaData::structItem parent;
  if (tree->ItemSelectedGet(&parent) < 1) return;
  // The new record's item is caught while the parent is filled.
  tree->rememberedId = newId;
  tree->scratch.ItemClear();
  // When the reload reports a parent that was never expanded, expanding it does the filling, and
  // rememberedId has to stay set until then for scratch to catch the new item.
  if (tree->ItemReload(&parent, 1) == eReloadNeverExpanded) tree->ItemExpand(&parent);
  tree->rememberedId = -1;
  if (CUIMeaData::ItemHandleGet(&tree->scratch)) tree->ItemSelectedSet(&tree->scratch, 1);
}

int32_t CUINodeEditor::ActionButtonPressed(enumButton button) {
  if (button == eSave) {
    result = Save();
    if (SaveKeepsOpen(result)) return result;
  }
  return CUIButtonsSet::ActionButtonPressed(button);
}

int32_t NodeSelectedRead(CUIBenchApp* app, int32_t routeTree, structNodeSelected* selected) {
  if (!app || !selected) return 0;
  selected->tree = routeTree ? app->RouteTreeGet() : app->MeaTreeGet();
  if (!selected->tree) return 0;
  CRVXDbMea* db = nullptr;
  const structNodeKey* key = selected->tree->NodeKeySelectedGet(&selected->item);
  if (!key || !selected->tree->NodeItemRead(&selected->item, &selected->node, &db) || !db) return 0;
  selected->key = *key;
  return 1;
}

CUIMeaData* RouteTreeOf(CUIBenchApp* app) {
  return app ? app->RouteTreeGet() : nullptr;
}
