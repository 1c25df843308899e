/*
 * Connects a data transfer to the application's trees and measurement view. It tells the transfer
 * which node is selected, refreshes the views, and sends rescan, backup and restore through the
 * trees. Each method checks that the window parts it needs exist, so a missing tree yields 0, a
 * skipped refresh or the base class's own handling.
 */
#include "screens/commhost.h"

#include "screens/databases.h"
#include "screens/mainwindow.h"
#include "screens/meadata.h"
#include "screens/measurements.h"
#include "screens/routetree.h"

CUITransferHost::CUITransferHost(CUIBenchMain* app)
    : CRVXTransferHost(app ? app->root : nullptr), application(app) {}

// Gives the position of the route's database in the root's linked list: the third entry gives 2.
// An unknown route or a database not in the list gives -1.
int32_t CUITransferHost::RouteDatabaseIndex(uint16_t n) const {
  CRVXMain* root = RootGet();
  CRVXDbRoute* route = root ? root->RouteDbGet(n) : nullptr;
  CRVXDbMea* db = route ? route->DatabaseGet(root->databases) : nullptr;
  int32_t index = 0;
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
  // Any other tree number leaves view null and the call returns 0.
  const structNodeKey* selected = view ? view->NodeKeySelectedGet(nullptr) : nullptr;
  if (!selected) return 0;
  *key = *selected;
  // A route tree key carries a route number in its database field, which is replaced by the
  // database's list position. When that fails, key has already been overwritten, so callers must
  // not use it after a 0.
  if (tree == eTreeRoutes) {
    const int32_t index = RouteDatabaseIndex(selected->database);
    if (index < 0) return 0;
    key->database = static_cast<uint16_t>(index);
  }
  return 1;
}

void CUITransferHost::MeaTreeRefresh(uint16_t) {
  if (application && application->databases && application->databases->meaPane) {
    application->databases->meaPane->TreeRefresh();
  }
  // The node the transfer wrote into is shown again with what it holds now.
  if (application && application->measurements) application->measurements->Refresh();
}

void CUITransferHost::ToolbarStateRefresh() {
  if (!application) return;
  if (CUIMeaData* tree = application->MeaTreeGet()) tree->ToolbarStateRefresh();
  if (CUIRouteData* tree = application->RouteTreeGet()) tree->ToolbarStateRefresh();
}

int32_t CUITransferHost::RouteDatabaseRescan(uint16_t database) {
  CUIRouteData* tree = application ? application->RouteTreeGet() : nullptr;
  // The leading :: reaches the free function; without it the name would find this method.
  return ::RouteDatabaseRescan(DatabaseGet(database), tree) ? 1 : 0;
}

int32_t CUITransferHost::DatabaseBackup(uint16_t database) {
  CUIMeaData* tree = application ? application->MeaTreeGet() : nullptr;
  // The tree does the backup when there is one; otherwise the base class does it.
  return tree ? tree->DatabaseBackup(database) : CRVXTransferHost::DatabaseBackup(database);
}

int32_t CUITransferHost::DatabaseRestore(uint16_t database) {
  CUIMeaData* tree = application ? application->MeaTreeGet() : nullptr;
  return tree ? tree->DatabaseRestore(database) : CRVXTransferHost::DatabaseRestore(database);
}
