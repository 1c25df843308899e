#include "screens/editors/nodeedit.h"

#include "screens/base/benchapp.h"
#include "screens/trees/routetree.h"

CUINodeEditor::CUINodeEditor(CUIBenchApp* app, CWin* parentWin)
    : CUIButtonsCommon(parentWin, (1u << eSave) | (1u << eCancel)), application(app) {}

CUIMeaData* CUINodeEditor::TreeGet() {
  return application ? application->MeaTreeGet() : nullptr;
}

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
  if (application && application->root) application->root->StatusHide();
  CUIMeaData* tree = TreeGet();
  if (tree && stored) {
    if (mode == eModeInsert) tree->ItemSelectedReload(1);
    tree->ItemSelectedRecaption(0);
  }
  if (tree) tree->StatisticsRefresh();
  TreeToolbarsRefresh(application);
  if (saveResult > 0 && application) application->MeasurementsRefresh();
  if (failure && application) application->InformationShowTrimmed(this, failure, eOpenContent);
  return saveResult;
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
