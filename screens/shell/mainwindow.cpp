#include "screens/shell/mainwindow.h"

#include <new>

#include "device/manager/communication.h"
#include "domain/kinds/meacache.h"
#include "domain/series/measseries.h"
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

CUIBenchMain::~CUIBenchMain() {
  if (root && root->communication) root->communication->HostSet(nullptr);
  transferHost.reset();
  databases.reset();
  measurements.reset();
  communication.reset();
  panesLive = 0;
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
  return BenchChildPlace(viewFlags, pane, 0, place->parentInner, place->proposed);
}

int32_t CUIBenchMain::WindowDraw(CCanvas* canvasTo) {
  CUIMain::WindowDraw(canvasTo);
  return 1;
}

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
  return measurements ? measurements->series : nullptr;
}

void CUIBenchMain::PaneMeasurementsRefresh() {
  if (measurements) measurements->Refresh();
}

void CUIBenchMain::PaneMeasurementsReload() {
  if (measurements) measurements->SeriesReload();
}

int32_t CUIBenchMain::PaneMeasurementsViewsClear() {
  return measurements ? measurements->ViewsClear() : 1;
}

int32_t CUIBenchMain::ActionNotify(structAction* record) {
  if (!record) return 0;
  int32_t result = 0;
  if (record->source && record->source == MeaTreeGet()) {
    if ((viewFlags & eViewMeasurements) && measurements) result = measurements->ActionNotify(record);
    if ((viewFlags & eViewCommunication) && communication && communication->meaScreen) {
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
  viewFlags = flags;
  databases.reset(new (std::nothrow) CUIDatabases(this, this));
  measurements.reset(new (std::nothrow) CUIMeasurements(this, this));
  communication.reset(new (std::nothrow) CUICommunication(this, this));
  g_pPaneOwner = this;
  PaneKindFinderSet(PaneKindFind);
}

CUIComm::~CUIComm() {
  if (g_pPaneOwner != this) return;
  g_pPaneOwner = nullptr;
  PaneKindFinderSet(nullptr);
}

CUIComm* CUIComm::Create(CRVXMain* dataRoot, uint32_t flags, int32_t nameRow) {
  try {
    return new (std::nothrow) CUIComm(dataRoot, flags, nameRow);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

int32_t CUIComm::WindowClose() {
  const structIdleJob* job = IdleJobGet();
  if (job && job->function) {
    InformationShow(nullptr, kTransferRunningText, eOpenContent);
    return 0;
  }
  return CUIBenchMain::WindowClose();
}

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
