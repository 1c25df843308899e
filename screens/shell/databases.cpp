/*
 * Builds the column's three panes and works out where each goes. The constructors wire a tree to
 * its optional toolbar, leaving out what the view flags or a failed allocation deny. During layout
 * ChildPlace turns a child window into a pane number and carries the shared height from call to
 * call; TreeRefresh updates the measurement tree after a transfer.
 */
#include "screens/shell/databases.h"

#include <new>

#include "foundation/texts/texttable.h"
#include "screens/base/panes.h"
#include "screens/editors/locationedit.h"
#include "screens/editors/pointedit.h"
#include "screens/reports/report.h"
#include "screens/shell/mainwindow.h"
#include "screens/trees/dbproperties.h"
#include "screens/trees/recordremove.h"

namespace {

// The state of the panes of the main window: a child window, without own placement by the user.
constexpr uint32_t kPaneState = eStateChild | eStateToolWindow;

}  // namespace

// --- The measurement database pane ---

CUIDbMea::CUIDbMea(CUIBenchMain* app, CWin* parentWin) : TToolbarTreePane(parentWin), application(app) {
  if (app && (app->viewFlags & eViewMeaToolbar)) toolbar.reset(new (std::nothrow) CUIMeaMenu(app, this));
  tree.reset(new (std::nothrow) CUIMeaData(app, this, 1));
}

// This body runs before the base class gives up the tree and the toolbar, so the dialogs go while
// both still exist.
CUIDbMea::~CUIDbMea() {
  CUIRecordRemove::Release();
  CUIDatabasePropertiesDialog::Release();
  CUIRVXMeaReportDialog::Release();
  LocationEditorsRelease();
  PointEditorsRelease();
}

int32_t CUIDbMea::TreeRefresh() {
  if (tree) {
    tree->ItemSelectedRecaption(0);
    tree->ItemParentsRecaption();
    tree->ItemSelectedReload(0);
  }
  if (application) application->MessagesProcess();
  return 1;
}

// --- The bearing catalogue pane ---

CUIBearings::CUIBearings(CUIBenchMain* app, CWin* parentWin)
    : TToolbarTreePane(parentWin), application(app) {
  TitleSet(AppText(eTextBearingsCatalogue));
  if (app && (app->viewFlags & eViewBearingsToolbar)) {
    toolbar.reset(new (std::nothrow) CUIBearingsMenu(app, this));
  }
  tree.reset(new (std::nothrow) CUIBearingsData(app, this));
  // The two hold plain pointers to each other, so they are linked once both are made. With the
  // toolbar flag off, menu becomes null and the second link is skipped.
  if (tree) tree->menu = toolbar.get();
  if (toolbar) toolbar->tree = tree.get();
}

// --- The databases column ---

CUIDatabases::CUIDatabases(CUIBenchMain* app, CWin* parentWin) : CUIWin(parentWin), application(app) {
  CStr text(kWindowTitleSize);
  text.TextAppendInPlace(AppText(eTextDatabase));
  text.TextAppendInPlace(" / ");
  text.TextAppendInPlace(AppText(eTextRoutes));
  text.TextAppendInPlace(" / ");
  text.TextAppendInPlace(AppText(eTextBearingsCatalogue));
  TitleSet(text.text);
  StateSet(kPaneState);
  placeMask |= ePlaceUserFixed;
  meaPane.reset(new (std::nothrow) CUIDbMea(app, this));
  routePane.reset(new (std::nothrow) CUIDbRoute(app, this));
  bearings.reset(new (std::nothrow) CUIBearings(app, this));
}

CUIDatabases::~CUIDatabases() {
  meaPane.reset();
  routePane.reset();
  bearings.reset();
}

// sharedHeight lives between calls, so the measurement pane has to be placed before the other two,
// which use the height found then. A child that is none of the three goes on as eDatabasesOther.
int32_t CUIDatabases::ChildPlace(structPlace* place) {
  if (!place || !application) return 0;
  int32_t pane = eDatabasesOther;
  if (place->child == meaPane.get()) {
    pane = eDatabasesMeaTree;
  } else if (place->child == routePane.get()) {
    pane = eDatabasesRoute;
  } else if (place->child == bearings.get()) {
    pane = eDatabasesBearings;
  }
  return DatabasesChildPlace(application->viewFlags, pane, sharedHeight, place->parentInner, place->proposed);
}
