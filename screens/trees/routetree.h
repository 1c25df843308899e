// The route tree: every open database also holds its routes, a second tree of locations and
// measurement types below the record of its property 1, which the route screens write into a
// collector. CUIRouteData is the measurement tree's rules on the route part of the same databases,
// without counters and flags; the route pane that holds it with its toolbar (CUIDbRoute, CUIRouteMenu)
// is screens/commands/routemenu.h, which also applies the toolbar state (ToolbarStateApply).
#pragma once

#include <cstdint>
#include <memory>

#include "screens/trees/meadata.h"
#include "toolkit/controls/toolbar.h"

class CUIBenchApp;
class CUIRouteData;
class CUIRouteMenu;

// The commands of the route toolbar, by id (the button of id i is index i - 1).
enum enumRouteCommand : int32_t {
  eRouteGroupInsert = 6,
  eRouteTypeInsert = 8,
  eRouteCopy = 9,
  eRoutePaste = 10,
  eRouteEdit = 11,
  eRouteUp = 12,
  eRouteDown = 13,
  eRouteDelete = 14,
};
// The buttons of the route toolbar in their order on the bar.
extern const int32_t g_RouteButtons[8];

// Which route commands apply to a node: a bit (1 << id) per enabled command. kind is the node record's
// data kind, level its location level; pasteAllowed whether the copy buffer may be pasted on it. No
// key (nothing selected): none.
uint32_t RouteCommandsEnabled(const structNodeKey* key, int32_t kind, int32_t level, int32_t pasteAllowed);

class CUIRouteData : public CUIMeaData {
 public:
  // Display flags 9: no counters, the route tree.
  CUIRouteData(CUIBenchApp* app, CWin* parentWin);

  // The pictures without the flags, the control and its image lists: 1; -1 when the control could not
  // be made; 0 without a parent.
  int32_t WindowCreate() override;
  // Destroys the image lists and the window; the databases are the measurement tree's to close.
  int32_t WindowDestroy() override;
  // Shows the window; on the first show of the application's run inserts the items of all databases.
  int32_t WindowShow() override;
  // Without a record every route button is disabled; otherwise the toolbar state, then the record goes
  // on as a selection (code 7).
  int32_t ActionItemSelected(structActionItem* record) override;

  // The database of route handle n; null when there is none.
  CRVXDbMea* DatabaseOf(uint16_t n) override;
  int32_t RootPropertyGet() const override { return 1; }
  // The route toolbar's rules for the node.
  void ToolbarStateApply(const structNodeKey* key) override;

  // Inserts the item of every database of the route list: 1; 0 when the list is empty.
  int32_t DatabasesInsertAll();
  // Opens database n when needed (as the measurement tree does, unless the measurement tree's open of it
  // failed in this run) and inserts its route item last: 1. A database that is not open gets an item
  // that says so (UnopenedItemInsert): 0.
  [[nodiscard]] int32_t DatabaseInsert(uint16_t n);

  CUIRouteMenu* menu = nullptr;  // the route toolbar of the pane; not owned
};

// After a route transfer: counts the database's statistics again over its memory image and refreshes
// the route toolbar state. The counters; null when the scan failed or no database was given.
const int32_t* RouteDatabaseRescan(CRVXDbMea* database, CUIRouteData* routeTree);

// Both trees show the same databases: after a change made through either, both toolbars take their
// state from their selected node again (a database's Save is enabled in the other tree too).
void TreeToolbarsRefresh(CUIBenchApp* app);
