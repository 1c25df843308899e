/*
 * Shows the route part of the databases in a tree of its own and works out which route commands a
 * node takes. The first show inserts one item per route entry; each insertion finds the database
 * through DatabaseOf and opens its file if it is still closed. Selections and outside changes both
 * end in a toolbar refresh. The databases are shared with the measurement tree, whose failed opens
 * are respected here.
 */
#include "screens/trees/routetree.h"

#include "foundation/texts/texttable.h"
#include "screens/base/benchapp.h"
#include "screens/trees/treerules.h"

const int32_t g_RouteButtons[8] = {eRouteGroupInsert, eRouteTypeInsert, eRouteEdit, eRouteCopy,
                                   eRoutePaste,       eRouteUp,         eRouteDown, eRouteDelete};

namespace {

constexpr uint32_t Bit(int32_t id) {
  // The id must lie between 0 and 31; id 6 gives 64.
  return 1u << id;
}

}  // namespace

uint32_t RouteCommandsEnabled(const structNodeKey* key, int32_t kind, int32_t level, int32_t pasteAllowed) {
  if (!key) return 0;
  uint32_t enabled = Bit(eRouteGroupInsert);
  // A group without paste gets ids 6, 9, 11, 12, 13 and 14, which is 31296. A location of point
  // level swaps id 6 for id 8 and gets 31488, so groups and types are never insertable on the same
  // node.
  if (kind != eDataDatabase) {
    enabled |= Bit(eRouteCopy) | Bit(eRouteUp) | Bit(eRouteDown) | Bit(eRouteDelete) | Bit(eRouteEdit);
    if (kind == eDataPoint) {
      enabled &= ~Bit(eRouteGroupInsert);
    } else if (kind == eDataLocation && level == eLevelPoint) {
      enabled &= ~Bit(eRouteGroupInsert);
      enabled |= Bit(eRouteTypeInsert);
    }
  }
  if (pasteAllowed) enabled |= Bit(eRoutePaste);
  return enabled;
}

// --- The route tree ---

CUIRouteData::CUIRouteData(CUIBenchApp* app, CWin* parentWin) : CUIMeaData(app, parentWin, 1) {
  display = kTreeDisplayRoutes;
}

int32_t CUIRouteData::WindowCreate() {
  if (!ParentWindowGet()) return 0;
  if (!ImageListHas(eTreeImagesNormal)) PicturesLoad(0);
  if (CUIWinTree::WindowCreate() < 1) return -1;
  ImageListApply();
  return 1;
}

int32_t CUIRouteData::WindowDestroy() {
  ImageListDestroy();
  // Calls CUIWin directly, so no WindowDestroy of CUIMeaData runs.
  return CUIWin::WindowDestroy();
}

int32_t CUIRouteData::WindowShow() {
  const int32_t r = CUIWinTree::WindowShow();
  if (r > 0 && application && !application->routesInserted) {
    // The mark belongs to the application and is set before the inserting, so neither a show
    // reached meanwhile nor a later route tree inserts the items twice.
    application->routesInserted = 1;
    DatabasesInsertAll();
  }
  return r;
}

int32_t CUIRouteData::ActionItemSelected(structActionItem* record) {
  if (!record) {
    ToolbarStateApply(nullptr);
  } else {
    ToolbarStateRefresh();
  }
  return CUIWinTree::ActionItemSelected(record);
}

CRVXDbMea* CUIRouteData::DatabaseOf(uint16_t n) {
  CRVXMain* root = RootGet();
  // Here n counts route entries, not positions in root->databases; the entry itself finds its
  // database there.
  CRVXDbRoute* route = root ? root->RouteDbGet(n) : nullptr;
  return route ? route->DatabaseGet(root->databases) : nullptr;
}

int32_t CUIRouteData::DatabasesInsertAll() {
  CRVXMain* root = RootGet();
  if (!root || !root->RouteDbGet(0)) return 0;
  // A database that cannot be opened gets the item that says so (DatabaseInsert).
  for (uint16_t n = 0; root->RouteDbGet(n); ++n) (void)DatabaseInsert(n);
  return 1;
}

int32_t CUIRouteData::DatabaseInsert(uint16_t n) {
  CRVXDbMea* db = DatabaseOf(n);
  if (!db) return 0;
  if (!db->file) {
    // A file the measurement tree could not open (or whose repair the user declined) is not asked about
    // again; the check's progress closes on every way out.
    const CUIMeaData* meaTree = application ? application->MeaTreeGet() : nullptr;
    const int32_t opened = meaTree && meaTree->OpenFailedIs(db) ? 0 : FileOpen(*db);
    ProgressClose();
    if (opened < 1) {
      (void)UnopenedItemInsert(*db);  // without its line the database is still listed and unopened
      return 0;
    }
  }
  return DatabaseItemInsert(n, nullptr, nullptr, 0);
}

const int32_t* RouteDatabaseRescan(CRVXDbMea* database, CUIRouteData* routeTree) {
  if (!database) return nullptr;
  const int32_t* counters = database->RecordStatCollect();
  // The toolbar is refreshed even when the count failed and null is returned.
  if (routeTree) routeTree->ToolbarStateRefresh();
  return counters;
}

void TreeToolbarsRefresh(CUIBenchApp* app) {
  if (!app) return;
  if (CUIMeaData* tree = app->MeaTreeGet()) tree->ToolbarStateRefresh();
  if (CUIRouteData* tree = app->RouteTreeGet()) tree->ToolbarStateRefresh();
}
