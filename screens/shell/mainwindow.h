// The program's application object and its main window in one: CUIComm (the program) on CUIBenchMain
// (the program family's main window: the panes, their layout by the view flags and the routing of the
// trees' notifications, implementing the narrow interface the screens below the shell reach it through,
// screens/base/benchapp.h) on CUIBenchApp on CUIMain (the framework's main window: the logo and the
// title block) on the toolkit's application object.
//
// The main window holds three panes, each created by the constructor with the main window as parent:
// the databases column (databases.h: the measurement tree, the route tree, the bearing catalogue), the
// measurements pane and the data transfer pane (commscreens.h). The view flags (panes.h) decide which of
// them get room; a pane without room still exists, and its trees still open their databases and hold
// their selections.
//
// Where the measurements pane is shown (view flag 0x80), two splitters let the user share the room: one
// right of the databases column, one below the measurements pane (with the data transfer pane), dragged
// with the mouse; a double click on either gives the measurements pane the whole height (or the right
// side the whole width) and a second one puts it back. Without the measurements pane the layout of the
// view flags stays as it is. The main window opens on most of the monitor's work area, or where it was
// at the last close; the place, the maximised state and the splitters are kept in the data root's
// layout lines of the configuration file (read at the window's creation, written at its destruction).
//
// Ownership: the application object owns its panes (deleted before the framework's destructor runs);
// the data root it is given is not owned: the data root owns the application object.
#pragma once

#include <cstdint>
#include <memory>

#include "domain/dataroot/appinterface.h"
#include "domain/dataroot/dataroot.h"
#include "foundation/base/str.h"
#include "screens/base/benchapp.h"
#include "screens/base/panes.h"
#include "toolkit/controls/splitter.h"
#include "toolkit/controls/toolbar.h"
#include "toolkit/controls/treeitem.h"
#include "toolkit/controls/uiapplication.h"

class CUIDatabases;
class CUIMeasurements;
class CUICommunication;
class CUIMeaData;
class CUIRouteData;
class CUITransferHost;

class CUIBenchMain : public CUIBenchApp {
 public:
  // Makes the transfer host (commhost.h) and gives it to the data root's communication manager.
  CUIBenchMain(CRVXMain* dataRoot, const char* name, const char* version);
  // Takes the host away from the manager, then deletes it and the panes that exist.
  ~CUIBenchMain() override;

  // The pane layout of the view flags (BenchChildPlace); with the measurements pane the splitters share
  // the room.
  int32_t ChildPlace(structPlace* place) override;
  // Creates the window (CUIWin::WindowCreate), reads the splitters' layout lines and, with the measurements
  // pane, sets the least size. The base's result.
  int32_t WindowCreate() override;
  // Shows the window; the first show after the creation puts it at its opening place (the remembered
  // place cut to the work area, else most of the work area) and maximises it when it was maximised at
  // the last close. The base's result.
  int32_t WindowShow() override;
  // Keeps the layout in the data root's layout lines, then destroys the window. The base's result.
  int32_t WindowDestroy() override;
  // Presses, drags, releases and double clicks on the splitters (the mouse is held during a drag).
  void MouseProcess() override;
  // Writes the window's place and the splitters into the data root's layout lines (the place only
  // while the native window exists). 1; 0 without a data root.
  int32_t LayoutSave();
  // 1 while the splitter is laid out (its panes are shown), else 0.
  int32_t SplitterActive(const CSplitter& splitter) const;
  // CUIMain::WindowDraw. 1.
  int32_t WindowDraw(CCanvas* canvasTo) override;
  // A record of the measurement tree goes to the measurements pane (eViewMeasurements) and to the
  // measurement read screen (eViewCommunication); one of the route tree to the route screen
  // (eViewCommunication). The last result.
  int32_t ActionNotify(structAction* record) override;

  // The panes (made by the derived program; each null when it could not be made or is not made).
  std::unique_ptr<CUIDatabases> databases;
  std::unique_ptr<CUIMeasurements> measurements;
  std::unique_ptr<CUICommunication> communication;
  // The manager's host while the application lives; null when it could not be made (the jobs then
  // use the manager's own host).
  std::unique_ptr<CUITransferHost> transferHost;
  // The splitter right of the databases column (a double click gives the right side all the width) and
  // the one below the measurements pane (a double click gives it all the height).
  CSplitter databasesSplit{eSplitterVertical, eSplitterWholeSecond, kDatabasesColumnMinWidth,
                           kRightSideMinWidth};
  // The data transfer pane keeps the height of its two screens' rows and buttons.
  CSplitter measurementsSplit{eSplitterHorizontal, eSplitterWholeFirst, kSplitPaneMinHeight,
                              kCommunicationPaneMinHeight};
  // The least room a dragged splitter leaves to each side.
  static constexpr int32_t kDatabasesColumnMinWidth = 120;
  static constexpr int32_t kRightSideMinWidth = 240;
  static constexpr int32_t kSplitPaneMinHeight = 80;
  // The least size of the main window with the measurements pane (a screen of 1024 x 768 holds it),
  // cut to the work area: every view draws its diagrams in the room the window then leaves it.
  static constexpr int32_t kMeasurementsWindowMinWidth = 1024;
  static constexpr int32_t kMeasurementsWindowMinHeight = 768;

 protected:
  // Set at the creation: the first show puts the window at its opening place.
  int32_t placeAtShow = 0;
  // The narrow interface (benchapp.h) over the panes.
  CUIMeaData* PaneMeaTreeGet() const override;
  CUIRouteData* PaneRouteTreeGet() const override;
  CUIMeaMenu* PaneMeaMenuGet() const override;
  void PaneMeaTreeRefresh() override;
  CUIMeasurements* PaneMeasurementsGet() const override;
  CMeasurements* PaneMeasurementsSeriesGet() const override;
  void PaneMeasurementsRefresh() override;
  void PaneMeasurementsReload() override;
  int32_t PaneMeasurementsViewsClear() override;
};

// The program: view flags 0x509, and the application object the data root hands out to the domain and
// to the communication manager.
class CUIComm : public CUIBenchMain, public CRVXAppInterface {
 public:
  // English texts; the program's name and version from the text table (rows nameRow and nameRow + 1);
  // the view flags; the three panes.
  explicit CUIComm(CRVXMain* dataRoot, uint32_t flags = kViewFlagsProgram, int32_t nameRow = 2);
  ~CUIComm() override;
  // The program's application object, as its start-up unit makes it during static initialisation: an
  // allocation that fails (a pane left out) or throws inside the construction gives null instead of
  // ending the program. The caller owns the result (it hands it to the data root).
  static CUIComm* Create(CRVXMain* dataRoot, uint32_t flags = kViewFlagsProgram, int32_t nameRow = 2);

  // While a transfer job is installed as the application's idle job the close is refused (0) and the
  // information dialog says why: the job would go on writing into databases the close takes away.
  // Otherwise 1.
  int32_t WindowClose() override;

  // --- What the domain and the communication manager reach through the data root ---
  void ProgressTextShow(const char* text) override;
  void ProgressHide() override;
  // The series of the measurements pane (owned by the pane): the relation upkeep after a transfer,
  // its removal or its restore carries the new counters into the type the pane shows. Null without a
  // pane or series.
  CMeasurements* MeasurementsGet() override;
};
