// The application as the screens below the shell see it: the framework's main window (CUIMain: the
// logo and the title block, with the data root) and the narrow interface of the program family's main
// window (CUIBenchApp): the two trees and the measurement tree's toolbar, the refresh and the reload of
// the measurements pane, the series it shows, and the state the trees keep on the application (the
// view flags, the opening of the databases, the copied node's item). The information box and the
// progress dialog are the toolkit's application object's. The main window (screens/shell/mainwindow.h,
// CUIBenchApp) implements it with its panes; only the shell and the programs' start-up units include
// that header.
//
// Ownership: nothing here owns a pane; every pointer handed out is the main window's (null while the
// pane or tree does not exist). The data root is not owned.
#pragma once

#include <cstdint>

#include "domain/dataroot/dataroot.h"
#include "foundation/base/str.h"
#include "toolkit/controls/treeitem.h"
#include "toolkit/controls/uiapplication.h"

class CMeasurements;
class CUIMeaData;
class CUIMeaMenu;
class CUIMeasurements;
class CUIRouteData;

// The framework's main window: paints "Resources\Logo.bmp" at the top of the client area, centred,
// and the title block at the bottom.
class CUIMain : public CUIApplication {
 public:
  // The program's name and version become the title "name version".
  CUIMain(CRVXMain* dataRoot, const char* name, const char* version);
  // The logo (left out when the file does not load) and the title block (CRVXMain::HeaderTextBuild, at
  // most 255 characters) centred and bottom-aligned. 1.
  int32_t WindowDraw(CCanvas* canvasTo) override;

  CRVXMain* root;  // not owned
  CStr programName;
  CStr programVersion;
};

// What the trees, editors, reports, the bearing catalogue, the transfer screens, the measurements pane,
// the toolbars and the views reach of the program family's main window. Every answer is the main
// window's while its part lives; before it is made and once its destructor has run (the application's
// own windows, a dialog among them, are destroyed after that) the trees and panes are null and the
// actions do nothing.
class CUIBenchApp : public CUIMain {
 public:
  using CUIMain::CUIMain;

  // The measurement tree and the route tree of the databases column; null when there are none.
  CUIMeaData* MeaTreeGet() const { return panesLive ? PaneMeaTreeGet() : nullptr; }
  CUIRouteData* RouteTreeGet() const { return panesLive ? PaneRouteTreeGet() : nullptr; }
  // The toolbar of the measurement database pane; null without one.
  CUIMeaMenu* MeaMenuGet() const { return panesLive ? PaneMeaMenuGet() : nullptr; }
  // The measurement database pane fills its tree again from the databases (after a transfer).
  void MeaTreeRefresh() {
    if (panesLive) PaneMeaTreeRefresh();
  }

  // The measurements pane; null when it could not be made.
  CUIMeasurements* MeasurementsPaneGet() const { return panesLive ? PaneMeasurementsGet() : nullptr; }
  // The series the measurements pane shows (owned by the pane); null without a pane or series.
  CMeasurements* PaneSeriesGet() const { return panesLive ? PaneMeasurementsSeriesGet() : nullptr; }
  // The measurements pane shows the measurement tree's selected node again. Nothing without a pane.
  void MeasurementsRefresh() {
    if (panesLive) PaneMeasurementsRefresh();
  }
  // The measurements pane reads the series of the type it shows again. Nothing without a pane.
  void MeasurementsReload() {
    if (panesLive) PaneMeasurementsReload();
  }
  // The measurements pane clears its views, saving what they changed: 1 (also without a pane); below
  // 1 a view kept its edits (the user was told).
  [[nodiscard]] int32_t MeasurementsViewsClear() { return panesLive ? PaneMeasurementsViewsClear() : 1; }

  uint32_t viewFlags = 0;
  // Set once the measurement tree has opened the listed databases: later shows do not open them again.
  int32_t databasesOpened = 0;
  int32_t routesInserted = 0;  // the same for the route tree's items
  // The tree item of the node in the data root's copy buffer (CRVXMain::copyBuffer) as the tree showed
  // it when it was copied: its handle finds the live item again when the copy mark goes.
  CTreeItem copyItem;

 protected:
  // The main window's answers over its panes (mainwindow.cpp), asked only while panesLive is set.
  virtual CUIMeaData* PaneMeaTreeGet() const = 0;
  virtual CUIRouteData* PaneRouteTreeGet() const = 0;
  virtual CUIMeaMenu* PaneMeaMenuGet() const = 0;
  virtual void PaneMeaTreeRefresh() = 0;
  virtual CUIMeasurements* PaneMeasurementsGet() const = 0;
  virtual CMeasurements* PaneMeasurementsSeriesGet() const = 0;
  virtual void PaneMeasurementsRefresh() = 0;
  virtual void PaneMeasurementsReload() = 0;
  [[nodiscard]] virtual int32_t PaneMeasurementsViewsClear() = 0;

  // Set by the main window's constructor, cleared at the end of its destructor.
  int32_t panesLive = 0;
};
