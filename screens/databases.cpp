/*
 * Builds the databases column of the main window and lays out its panes, and the toolbar and tree
 * inside two of them. The column's constructor creates the measurement, route and bearing panes
 * and its destructor deletes them. Layout runs through the ChildPlace overrides, which tell the
 * children apart by pointer and have a shared helper fill the proposed rectangle from the parent's
 * inner one. The constructors create a toolbar only when its view flag is set, so its pointer may
 * stay null, while the tree is created in either case.
 */
#include "screens/databases.h"

#include "foundation/texts/texttable.h"
#include "screens/dbproperties.h"
#include "screens/locationedit.h"
#include "screens/mainwindow.h"
#include "screens/panes.h"
#include "screens/pointedit.h"
#include "screens/recordremove.h"
#include "screens/report.h"

namespace {

// The state of the panes of the main window: a child window, without own placement by the user.
constexpr uint32_t kPaneState = eStateChild | eStateToolWindow;

// A pane's toolbar (may be null) a strip of its content height at the top, its tree the rest. 1; 0
// without a record.
int32_t ToolbarAndTreePlace(CUIWinToolbar* toolbar, CUIWin::structPlace* place) {
  if (!place) return 0;
  int32_t child = eTreePaneTree;
  int32_t height = 0;
  if (toolbar && place->child == toolbar) {
    child = eTreePaneToolbar;
    // The width is fitted before the height is asked for, so the height belongs to the width
    // really used. The edges are inclusive: left 0 and right 199 give 200.
    toolbar->WidthFit(place->parentInner.right - place->parentInner.left + 1);
    CUIWin::structContentSize size;
    if (toolbar->ContentSizeGet(&size) > 0) height = size.height;
  }
  TreePaneChildPlace(child, height, place->parentInner, place->proposed);
  return 1;
}

}  // namespace

// --- The measurement database pane ---

CUIDbMea::CUIDbMea(CUIBenchMain* app, CWin* parentWin) : CUIWin(parentWin), application(app) {
  StateSet(eStateFrame | eStateChild);
  if (app && (app->viewFlags & eViewMeaToolbar)) toolbar = new CUIMeaMenu(app, this);
  tree = new CUIMeaData(app, this, 1);
}

CUIDbMea::~CUIDbMea() {
  // The pane holds no pointers to these dialogs and editors, so it lets them go through static and
  // free functions, while its toolbar and tree still exist.
  CUIRecordRemove::Release();
  CUIDatabasePropertiesDialog::Release();
  CUIRVXMeaReportDialog::Release();
  LocationEditorsRelease();
  PointEditorsRelease();
  delete toolbar;
  toolbar = nullptr;
  delete tree;
  tree = nullptr;
}

int32_t CUIDbMea::ChildPlace(structPlace* place) {
  return ToolbarAndTreePlace(toolbar, place);
}

int32_t CUIDbMea::TreeRefresh() {
  if (tree) {
    tree->ItemSelectedRecaption(0);
    tree->ItemParentsRecaption();
    tree->ItemSelectedReload(0);
  }
  // Pending messages run before the return, so other handlers may act in the middle of this call.
  if (application) application->MessagesProcess();
  return 1;
}

// --- The bearing catalogue pane ---

CUIBearings::CUIBearings(CUIBenchMain* app, CWin* parentWin) : CUIWin(parentWin), application(app) {
  StateSet(eStateFrame | eStateChild);
  TitleSet(CLocalityRVX::TextGetUnchecked(eTextBearingsCatalogue));
  if (app && (app->viewFlags & eViewBearingsToolbar)) toolbar = new CUIBearingsMenu(app, this);
  tree = new CUIBearingsData(app, this);
  // Tree and toolbar point at each other. The tree gets a null menu when no toolbar was created.
  tree->menu = toolbar;
  if (toolbar) toolbar->tree = tree;
}

CUIBearings::~CUIBearings() {
  delete toolbar;
  toolbar = nullptr;
  delete tree;
  tree = nullptr;
}

int32_t CUIBearings::ChildPlace(structPlace* place) {
  return ToolbarAndTreePlace(toolbar, place);
}

// --- The databases column ---

CUIDatabases::CUIDatabases(CUIBenchMain* app, CWin* parentWin) : CUIWin(parentWin), application(app) {
  CStr text(kWindowTitleSize);
  text.TextAppendInPlace(CLocalityRVX::TextGetUnchecked(eTextDatabase));
  text.TextAppendInPlace(" / ");
  text.TextAppendInPlace(CLocalityRVX::TextGetUnchecked(eTextRoutes));
  text.TextAppendInPlace(" / ");
  text.TextAppendInPlace(CLocalityRVX::TextGetUnchecked(eTextBearingsCatalogue));
  TitleSet(text.text);
  StateSet(kPaneState);
  placeMask |= ePlaceUserFixed;
  meaPane = new CUIDbMea(app, this);
  routePane = new CUIDbRoute(app, this);
  bearings = new CUIBearings(app, this);
}

CUIDatabases::~CUIDatabases() {
  // Each pointer is nulled right after its delete, so ChildPlace cannot match a freed pane while
  // the next one goes.
  delete meaPane;
  meaPane = nullptr;
  delete routePane;
  routePane = nullptr;
  delete bearings;
  bearings = nullptr;
}

int32_t CUIDatabases::ChildPlace(structPlace* place) {
  if (!place || !application) return 0;
  int32_t pane = eDatabasesOther;
  if (place->child == meaPane) {
    pane = eDatabasesMeaTree;
  } else if (place->child == routePane) {
    pane = eDatabasesRoute;
  } else if (place->child == bearings) {
    pane = eDatabasesBearings;
  }
  // The flags and the shared height are read at each call, so a change to them counts from the
  // next layout.
  return DatabasesChildPlace(application->viewFlags, pane, sharedHeight, place->parentInner, place->proposed);
}
