// The screens' side of the transfers: the host the communication manager's jobs reach the program
// through. It reads the selections of the measurement tree and the route tree, refreshes them after a
// transfer, and takes the backup and the restore of the last transmission from the measurement tree,
// which collapses the database's items in both trees so that they show the new state. The dialogs are
// the progress and information dialogs of the toolkit's application object (g_pUIApplication) when
// there is one; without it the base host's (no dialog).
//
// The route tree's keys name a route handle; the jobs read databases by their position in the data
// root's list, so the selection of the route tree is handed out with the position of its database.
//
// Ownership: the application object (CUIBenchApp) owns its host and registers it with the data root's
// manager while it lives (HostSet), taking it away before it is deleted.
#pragma once

#include <cstdint>

#include "device/job/transferhost.h"

class CUIBenchApp;

class CUITransferHost : public CRVXTransferHost {
 public:
  // app: the application whose trees and panes are used (not owned; may be null: the base host).
  explicit CUITransferHost(CUIBenchApp* app);
  // A host with the application object's dialogs and no trees, over the data root root (not owned).
  CUITransferHost(CUIBenchApp* app, CRVXMain* root);

  // The application object's progress dialog: its text replaced (the dialog opened, Cancel allowed)
  // and the windows let work; whether the user pressed Cancel during that text; its end.
  void ProgressShow(const char* text) override;
  int32_t ProgressCancelled() override;
  void ProgressEnd() override;
  // The message alone in the application object's information dialog (refreshed or opened).
  void InformationShow(const char* text) override;

  // The selected node of the tree: the measurement tree's key as it stands, the route tree's with its
  // database's position in the data root's list. 1; 0 nothing selected, no such tree or database.
  int32_t NodeSelectedGet(uint16_t tree, structNodeKey* key) override;
  // The measurement database pane's refresh (selected item and parents rebuilt, children reloaded).
  void MeaTreeRefresh(uint16_t database) override;
  // The toolbar states of both trees for their selections.
  void ToolbarStateRefresh() override;
  // The series of the application's measurements pane (the balancing send takes its current
  // measurement); null without an application, pane or series.
  CMeasurements* MeasurementsGet() override;
  // The route tree's statistics and toolbar after a route transfer: 1; 0 when the database's memory
  // image is damaged or there is no such database.
  int32_t RouteDatabaseRescan(uint16_t database) override;
  // The measurement tree's backup and restore (meabackup.cpp); the base's without a tree.
  int32_t DatabaseBackup(uint16_t database) override;
  int32_t DatabaseRestore(uint16_t database) override;

  // The position in the data root's list of the database of route handle n; -1 when there is none.
  int32_t RouteDatabaseIndex(uint16_t n) const;

  CUIBenchApp* application;

 private:
  int32_t m_cancelled = 0;  // Cancel was pressed during the last progress text
};
