/*
 * Runs the main window: it lays out the panes, lets the user drag the splitters between them, and
 * passes tree notifications on to the screens that follow them. The layout text is read when the
 * window is created, applied at the first show and written back before the native window goes.
 * ChildPlace, MouseProcess and WindowDraw all ask SplitterActive, so a splitter that is not laid
 * out neither reacts nor is painted. The program object makes the panes, and one global pointer to
 * it lets the kind finder reach the measurement series.
 */
#include "screens/shell/mainwindow.h"

#include <new>

#include "device/manager/communication.h"
#include "domain/dataroot/settings.h"
#include "domain/kinds/meacache.h"
#include "domain/series/measseries.h"
#include "foundation/os/monitor.h"
#include "foundation/texts/texttable.h"
#include "screens/measurements/measurements.h"
#include "screens/shell/databases.h"
#include "screens/transfer/commhost.h"
#include "screens/transfer/commscreens.h"
#include "screens/transfer/commtexts.h"
#include "toolkit/window/draw.h"

namespace {

// The program whose measurement pane the measurement kinds ask for its current kind object (set while
// the program object exists).
CUIComm* g_pPaneOwner = nullptr;

// The kind object the pane's series holds in its cache for its current measurement and type; null
// without a program, pane, series or cached object. Creates and deletes nothing.
CRVXMea* PaneKindFind() {
  CMeasurements* series = g_pPaneOwner ? g_pPaneOwner->MeasurementsGet() : nullptr;
  if (!series || !series->kindCache) return nullptr;
  return series->kindCache->MeaFind(&series->mea, series->type.typeCode);
}

}  // namespace

// --- The program family's main window ---

CUIBenchMain::CUIBenchMain(CRVXMain* dataRoot, const char* name, const char* version)
    : CUIBenchApp(dataRoot, name, version), transferHost(new (std::nothrow) CUITransferHost(this)) {
  if (root && root->communication) root->communication->HostSet(transferHost.get());
  panesLive = 1;
}

// The order matters: the layout is saved while the splitters and the data root are at hand, and
// the manager loses its plain pointer to the host before the host is deleted.
CUIBenchMain::~CUIBenchMain() {
  LayoutSave();
  if (root && root->communication) root->communication->HostSet(nullptr);
  transferHost.reset();
  databases.reset();
  measurements.reset();
  communication.reset();
  panesLive = 0;
}

// Both splitters need the measurements flag. With the program's flags 0x509 the bit 0x80 is clear,
// so the answer is 0 for either. A splitter other than databasesSplit is taken to be
// measurementsSplit.
int32_t CUIBenchMain::SplitterActive(const CSplitter& splitter) const {
  if (!(viewFlags & eViewMeasurements)) return 0;
  if (&splitter == &databasesSplit) return (viewFlags & eViewDatabases) && databases ? 1 : 0;
  return (viewFlags & eViewCommunication) && measurements && communication ? 1 : 0;
}

int32_t CUIBenchMain::ChildPlace(structPlace* place) {
  if (!place) return 0;
  int32_t pane = eBenchOther;
  if (databases && place->child == databases.get()) {
    pane = eBenchDatabases;
  } else if (measurements && place->child == measurements.get()) {
    pane = eBenchMeasurements;
  } else if (communication && place->child == communication.get()) {
    pane = eBenchCommunication;
  }
  CSplitter* splitter = nullptr;
  // Only the first pane of a splitter is placed through it. The data transfer pane, and a pane
  // whose splitter is inactive, take the plain layout of the view flags.
  if (pane == eBenchDatabases && SplitterActive(databasesSplit)) splitter = &databasesSplit;
  if (pane == eBenchMeasurements && SplitterActive(measurementsSplit)) splitter = &measurementsSplit;
  if (!splitter) return BenchChildPlace(viewFlags, pane, 0, place->parentInner, place->proposed);
  // The default share is the view flags' layout; the splitter's bar is taken from the second pane.
  CIntRect free = place->parentInner, standard;
  // A trial run on copies: it yields the size the pane would have without a splitter and leaves
  // the real free room for Place to divide.
  BenchChildPlace(viewFlags, pane, 0, free, standard);
  splitter->defaultFirst = splitter->axis == eSplitterVertical ? standard.Width() : standard.Height();
  CIntRect bar;
  splitter->Place(place->parentInner, place->proposed, bar);
  return ePanePlaced;
}

int32_t CUIBenchMain::WindowCreate() {
  const int32_t created = CUIBenchApp::WindowCreate();
  // A window that was not created gets no layout, and placeAtShow stays as it was.
  if (created != 1 || !root) return created;
  databasesSplit.TextRead(root->layoutSettings[eLayoutDatabasesSplit].text);
  measurementsSplit.TextRead(root->layoutSettings[eLayoutMeasurementsSplit].text);
  // With the measurements pane the window keeps the room its views draw in, within the work area.
  CIntRect work;
  if ((viewFlags & eViewMeasurements) && OSWorkAreaGet(work) > 0) {
    // The smaller of the two wins on each axis: a work area of 1366 x 728 gives a least size of
    // 1024 x 728, so the window can still fit the screen.
    minWidth = work.Width() < kMeasurementsWindowMinWidth ? work.Width() : kMeasurementsWindowMinWidth;
    minHeight = work.Height() < kMeasurementsWindowMinHeight ? work.Height() : kMeasurementsWindowMinHeight;
  }
  placeAtShow = 1;
  return created;
}

int32_t CUIBenchMain::WindowShow() {
  const int32_t shown = CUIBenchApp::WindowShow();
  if (!placeAtShow || !root) return shown;
  // The first show: the remembered place, or most of the work area, and maximised as it was.
  placeAtShow = 0;
  structWindowPlace remembered;
  const int32_t known = WindowPlaceTextRead(root->layoutSettings[eLayoutMainWindow].text, remembered);
  CIntRect work;
  // The flag is already cleared here, so without a work area the window stays where the base
  // showed it and later shows do not try again.
  if (OSWorkAreaGet(work) < 1) return shown;
  structWindowPlace opening;
  WindowOpeningRectGet(work, known ? &remembered : nullptr, opening.rect);
  opening.maximised = known ? remembered.maximised : 0;
  if (opening.rect.Width() > 0 && opening.rect.Height() > 0) OSWindowPlaceSet(opening);
  return shown;
}

int32_t CUIBenchMain::WindowDestroy() {
  // The place is read from the native window, so it has to be saved before the base destroys it.
  if (OSWindowHas()) LayoutSave();
  return CUIBenchApp::WindowDestroy();
}

int32_t CUIBenchMain::LayoutSave() {
  if (!root) return 0;
  CStr text(kWindowTitleSize);
  structWindowPlace place;
  // When the destructor saves again after the window is gone, this test keeps the place line that
  // WindowDestroy wrote; only the splitter lines are written anew.
  if (OSWindowHas() && OSWindowPlaceGet(place) > 0) {
    root->layoutSettings[eLayoutMainWindow].TextSet(WindowPlaceTextWrite(place, text));
  }
  root->layoutSettings[eLayoutDatabasesSplit].TextSet(databasesSplit.TextWrite(text));
  root->layoutSettings[eLayoutMeasurementsSplit].TextSet(measurementsSplit.TextWrite(text));
  return 1;
}

void CUIBenchMain::MouseProcess() {
  const CCommMouse::structMouseEvent* event = g_pMouseEventCurrent;
  if (!event) return;
  // The event is in client coordinates; the panes are laid out in the box's.
  CIntRect client;
  ClientRectGet(client);
  // With client.left at 4, an event at x 100 lies at 104 in the box. WindowDraw goes the other way
  // and subtracts the same offset.
  const int32_t x = event->x + client.left;
  const int32_t y = event->y + client.top;
  const int32_t draggingBefore = databasesSplit.dragging || measurementsSplit.dragging;
  int32_t moved = 0;
  for (CSplitter* splitter : {&databasesSplit, &measurementsSplit}) {
    if (SplitterActive(*splitter) && splitter->MouseHandle(event->code, x, y) == eSplitterMoved) moved = 1;
  }
  const int32_t draggingAfter = databasesSplit.dragging || measurementsSplit.dragging;
  // The capture changes only when a drag starts or ends, not on every mouse move. Both splitters
  // are counted, so it is held while either is dragged.
  if (draggingAfter != draggingBefore) OSMouseCapture(draggingAfter);
  if (!moved) return;
  // The new layout comes first, so that showing the children and the repaint work from the moved
  // split.
  ChildListLayout();
  DeferredActionRun(eActionShowChildren, this);
  RectInvalidate(nullptr, 0);
}

int32_t CUIBenchMain::WindowDraw(CCanvas* canvasTo) {
  CUIMain::WindowDraw(canvasTo);
  if (!canvasTo) return 1;
  // The splitters' bars in the button face, over the logo and the title block that lie behind the panes.
  CIntRect client;
  ClientRectGet(client);
  const structMonitor* monitor = MonitorGet();
  const CColor face = monitor ? monitor->system.colorButtonFace : CColor{192, 192, 192};
  for (const CSplitter* splitter : {&databasesSplit, &measurementsSplit}) {
    // A bar that has not been laid out yet is empty and is skipped.
    if (!SplitterActive(*splitter) || splitter->barLast.IsEmpty()) continue;
    CUIRectangle bar;
    bar.RectSet(splitter->barLast.left - client.left, splitter->barLast.top - client.top,
                splitter->barLast.right - client.left, splitter->barLast.bottom - client.top);
    bar.AreaFill(canvasTo, &face);
  }
  return 1;
}

// The column, its pane and the tree can each be missing, and every gap gives null. The pane keeps
// ownership of the tree.
CUIMeaData* CUIBenchMain::PaneMeaTreeGet() const {
  return databases && databases->meaPane ? databases->meaPane->tree.get() : nullptr;
}

CUIRouteData* CUIBenchMain::PaneRouteTreeGet() const {
  return databases && databases->routePane ? databases->routePane->tree.get() : nullptr;
}

CUIMeaMenu* CUIBenchMain::PaneMeaMenuGet() const {
  return databases && databases->meaPane ? databases->meaPane->toolbar.get() : nullptr;
}

void CUIBenchMain::PaneMeaTreeRefresh() {
  if (databases && databases->meaPane) databases->meaPane->TreeRefresh();
}

CUIMeasurements* CUIBenchMain::PaneMeasurementsGet() const {
  return measurements.get();
}

CMeasurements* CUIBenchMain::PaneMeasurementsSeriesGet() const {
  return measurements ? measurements->series.get() : nullptr;
}

void CUIBenchMain::PaneMeasurementsRefresh() {
  if (measurements) measurements->Refresh();
}

void CUIBenchMain::PaneMeasurementsReload() {
  if (measurements) measurements->SeriesReload();
}

// Without a pane there is nothing to clear, and the answer is 1 rather than 0.
int32_t CUIBenchMain::PaneMeasurementsViewsClear() {
  return measurements ? measurements->ViewsClear() : 1;
}

int32_t CUIBenchMain::ActionNotify(structAction* record) {
  if (!record) return 0;
  int32_t result = 0;
  // The source is tested for null first, since a missing tree is null too and would otherwise
  // match a record without a source.
  if (record->source && record->source == MeaTreeGet()) {
    if ((viewFlags & eViewMeasurements) && measurements) result = measurements->ActionNotify(record);
    if ((viewFlags & eViewCommunication) && communication && communication->meaScreen) {
      // The read screen's result replaces the one from the measurements pane, which has already
      // handled the record.
      return communication->meaScreen->ActionNotify(record);
    }
  } else if (record->source && record->source == RouteTreeGet()) {
    if ((viewFlags & eViewCommunication) && communication && communication->routeScreen) {
      result = communication->routeScreen->ActionNotify(record);
    }
  }
  return result;
}

// --- The program ---

CUIComm::CUIComm(CRVXMain* dataRoot, uint32_t flags, int32_t nameRow)
    : CUIBenchMain(dataRoot, AppText(nameRow), AppText(nameRow + 1)) {
  // Set before the panes are made, because their constructors read the flags to decide on their
  // toolbars.
  viewFlags = flags;
  databases.reset(new (std::nothrow) CUIDatabases(this, this));
  measurements.reset(new (std::nothrow) CUIMeasurements(this, this));
  communication.reset(new (std::nothrow) CUICommunication(this, this));
  g_pPaneOwner = this;
  PaneKindFinderSet(PaneKindFind);
}

CUIComm::~CUIComm() {
  // Only the registered program clears the finder; if a later one has taken over, its registration
  // stays. This runs before the base deletes the panes, so the finder cannot reach a deleted
  // series.
  if (g_pPaneOwner != this) return;
  g_pPaneOwner = nullptr;
  PaneKindFinderSet(nullptr);
}

CUIComm* CUIComm::Create(CRVXMain* dataRoot, uint32_t flags, int32_t nameRow) {
  try {
    // The nothrow form covers only the object's own memory, giving null. A bad_alloc thrown inside
    // the construction reaches the catch, and the language frees the memory; other exceptions pass
    // through.
    return new (std::nothrow) CUIComm(dataRoot, flags, nameRow);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

int32_t CUIComm::WindowClose() {
  const structIdleJob* job = IdleJobGet();
  // A job record without a function does not count as running and lets the close go on.
  if (job && job->function) {
    InformationShow(nullptr, kTransferRunningText, eOpenContent);
    return 0;
  }
  return CUIBenchMain::WindowClose();
}

// Without a dialog the text is dropped, but the waiting messages are still processed.
void CUIComm::ProgressTextShow(const char* text) {
  if (CUIProgressDialog* dialog = ProgressDialogGet(nullptr)) {
    dialog->ProgressTextSet(nullptr, text);
  } else {
    MessagesProcess();
  }
}

void CUIComm::ProgressHide() {
  if (progressDialog) progressDialog->ProgressEnd();
  MessagesProcess();
}

CMeasurements* CUIComm::MeasurementsGet() {
  return PaneSeriesGet();
}
