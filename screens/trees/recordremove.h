// The deletion of a location or measurement type with everything below it, asked first: the dialog
// both tree toolbars open through CUIRecordRemove::Open. In the measurement tree the records are
// flagged removed in the database's memory image and the counters of the node are taken off the
// locations above it; in the route tree the records are removed from the file.
//
// Before anything is flagged, the measurements pane clears (and saves) the views it shows
// (treeviews.h), so that nothing writes a removed record back afterwards. The records are flagged
// first and the counters subtracted after: a failed subtraction clears the flags again, so that the
// counters always agree with the children. Every failure is said; the progress is closed on every path.
#pragma once

#include <cstdint>

#include "screens/trees/meadata.h"
#include "toolkit/controls/stddialogs.h"

class CUIBenchApp;

// Results of CUIRecordRemove::Remove (also kept in result after the dialog closed).
enum enumRecordRemove : int32_t {
  eRecordRemoveDone = 1,
  eRecordRemoveNothing = 0,          // not asked, answered No, or nothing to work on
  eRecordRemoveNoDatabase = -1,      // the key names no open database
  eRecordRemoveNotFound = -2,        // the record is not found (or is removed already)
  eRecordRemoveNotInMemory = -3,     // the database is not held in memory: nothing changed
  eRecordRemoveFlagFailed = -4,      // the records could not be flagged (the flags were cleared again)
  eRecordRemoveCountersFailed = -5,  // the counters could not be taken off the parents (flags cleared again)
  eRecordRemoveFileFailed = -6,      // route: the records could not all be removed from the file
  eRecordRemoveViewKept = -7,        // the open view could not give its edits back: nothing removed
};

// Modes of CUIRecordRemove::Open.
enum enumRecordRemoveMode : int32_t { eRemoveMeasurementTree = 0, eRemoveRouteTree = 1, eRemoveNone = 2 };

class CUIRecordRemove : public CUIDialogEdit {
 public:
  // Yes and No, title "Confirmation!", the question in a read-only field; the application's window as
  // parent.
  explicit CUIRecordRemove(CUIBenchApp* app);

  // Asks "Delete selected object with all dependent objects?" about the node of the key and the tree
  // item (both copied) and, after Yes, removes it. The one dialog is made on first use. 1; 0 without
  // an application or tree, or when the dialog could not be opened.
  [[nodiscard]] static int32_t Open(CUIBenchApp* app, int32_t mode, const structNodeKey& key,
                                    const CTreeItem& item, CUIMeaData* tree);
  // The dialog (null before the first Open and after Release).
  static CUIRecordRemove* Get();
  // Deletes the dialog; the panes run it when they go.
  static void Release();

  // Yes removes (Remove); every button then closes the dialog.
  int32_t ActionButtonPressed(enumButton button) override;
  // The removal of the stored node in the mode (enumRecordRemoveMode). An enumRecordRemove result.
  [[nodiscard]] int32_t Remove(int32_t removeMode);

  CUIBenchApp* application;
  CUIMeaData* tree = nullptr;
  CTreeItem item;
  structNodeKey key{};
  int32_t mode = eRemoveNone;
  int32_t result = eRecordRemoveNothing;  // of the last opening
};
