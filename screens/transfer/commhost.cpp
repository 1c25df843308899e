/*
 * Passes the transfer jobs' calls on to the windows: progress and messages go to the dialogs of
 * g_pUIApplication, selections and refreshes to the trees and panes of application. The two are
 * looked up separately, so a host can have dialogs and no trees. m_cancelled joins the progress
 * calls: ProgressShow clears it and takes it from the dialog, ProgressCancelled only reads it, and
 * ProgressEnd clears it again, so a job has to ask about Cancel before it ends the progress.
 */
#include "screens/transfer/commhost.h"

#include "screens/base/benchapp.h"
#include "screens/trees/meadata.h"
#include "screens/trees/routetree.h"
#include "toolkit/controls/dialog.h"
#include "toolkit/controls/stddialogs.h"
#include "toolkit/controls/uiapplication.h"

// The base is constructed before application is set, so the root has to come from the parameter.
CUITransferHost::CUITransferHost(CUIBenchApp* app)
    : CRVXTransferHost(app ? app->root : nullptr), application(app) {}

CUITransferHost::CUITransferHost(CUIBenchApp* app, CRVXMain* root)
    : CRVXTransferHost(root), application(app) {}

// --- Dialogs ---

namespace {

// The progress dialog of the toolkit's application object; null without one.
CUIProgressDialog* ProgressDialog() {
  return g_pUIApplication ? g_pUIApplication->ProgressDialogGet(nullptr) : nullptr;
}

}  // namespace

void CUITransferHost::ProgressShow(const char* text) {
  CTransferRecordsKeep keep(RootGet());
  // Cleared before the dialog is looked up, so a Cancel from an earlier text does not survive on
  // the path without a dialog either.
  m_cancelled = 0;
  CUIProgressDialog* dialog = ProgressDialog();
  if (!dialog) {
    CRVXTransferHost::ProgressShow(text);
    return;
  }
  // The text's pump is where the user's Cancel arrives; the dialog may be gone after it.
  dialog->cancelAllowed = 1;
  dialog->ProgressTextSet(nullptr, text);
  m_cancelled = dialog->cancelled;
}

int32_t CUITransferHost::ProgressCancelled() {
  return m_cancelled;
}

void CUITransferHost::ProgressEnd() {
  CTransferRecordsKeep keep(RootGet());
  m_cancelled = 0;
  CUIProgressDialog* dialog = ProgressDialog();
  if (dialog) dialog->ProgressEnd();
  MessagesProcess();
}

void CUITransferHost::InformationShow(const char* text) {
  // Each message of a transfer gets the dialog to itself: one shown already waits for the user.
  CTransferRecordsKeep keep(RootGet());
  // Without an application object the text is dropped here; the base host is not called.
  if (g_pUIApplication) g_pUIApplication->InformationQueue(nullptr, text);
}

// --- Trees ---

int32_t CUITransferHost::RouteDatabaseIndex(uint16_t n) const {
  CRVXMain* root = RootGet();
  CRVXDbRoute* route = root ? root->RouteDbGet(n) : nullptr;
  CRVXDbMea* db = route ? route->DatabaseGet(root->databases) : nullptr;
  int32_t index = 0;
  // The loop never visits a null element, so a null db (unknown handle) matches nothing and ends
  // at -1. In a list of three, the last database gives 2.
  for (CRVXDbMea* each = root ? root->databases : nullptr; each; each = each->next, ++index) {
    if (each == db) return index;
  }
  return -1;
}

int32_t CUITransferHost::NodeSelectedGet(uint16_t tree, structNodeKey* key) {
  if (!application || !key) return 0;
  CUIMeaData* view = tree == eTreeMeasurements ? application->MeaTreeGet()
                     : tree == eTreeRoutes     ? static_cast<CUIMeaData*>(application->RouteTreeGet())
                                               : nullptr;
  const structNodeKey* selected = view ? view->NodeKeySelectedGet(nullptr) : nullptr;
  if (!selected) return 0;
  *key = *selected;
  if (tree == eTreeRoutes) {
    const int32_t index = RouteDatabaseIndex(selected->database);
    // The key was already copied, so after this 0 it still holds a route handle; callers may use
    // it only after a 1.
    if (index < 0) return 0;
    key->database = static_cast<uint16_t>(index);
  }
  return 1;
}

void CUITransferHost::MeaTreeRefresh(uint16_t) {
  if (application) {
    application->MeaTreeRefresh();
  }
  // The node the transfer wrote into is shown again with what it holds now.
  if (application) application->MeasurementsRefresh();
}

CMeasurements* CUITransferHost::MeasurementsGet() {
  return application ? application->PaneSeriesGet() : nullptr;
}

void CUITransferHost::ToolbarStateRefresh() {
  TreeToolbarsRefresh(application);
}

int32_t CUITransferHost::RouteDatabaseRescan(uint16_t database) {
  CUIRouteData* tree = application ? application->RouteTreeGet() : nullptr;
  // The leading :: is needed: the member of the same name hides the free function that takes the
  // database and the tree.
  return ::RouteDatabaseRescan(DatabaseGet(database), tree) ? 1 : 0;
}

int32_t CUITransferHost::DatabaseBackup(uint16_t database) {
  CUIMeaData* tree = application ? application->MeaTreeGet() : nullptr;
  // The base class is named explicitly, because a plain call would come back to this override.
  return tree ? tree->DatabaseBackup(database) : CRVXTransferHost::DatabaseBackup(database);
}

int32_t CUITransferHost::DatabaseRestore(uint16_t database) {
  CUIMeaData* tree = application ? application->MeaTreeGet() : nullptr;
  return tree ? tree->DatabaseRestore(database) : CRVXTransferHost::DatabaseRestore(database);
}
