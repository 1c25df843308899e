// The measurements pane (view flag 0x80): the right-hand pane that shows the node selected in the
// measurement tree. For the database node its properties, for a location its properties and, in a
// strip above them, its comment with an editor; for a measurement type the view of its kind (made by
// the factory hook of meaview.h) over the series of its measurements; otherwise a message.
//
// The pane owns the series (domain/series/measseries.h), the view and the side panes. Before it shows
// another node it takes the view's edits back into the series and writes back what changed
// (MeaTypeSave); a view that cannot give its edits back is kept and the user told, and a failed write
// is said. Browsing writes nothing.
//
// Ownership: everything named here is owned by the pane except the application.
#pragma once

#include <cstdint>
#include <memory>

#include "device/job/transferhost.h"
#include "foundation/base/str.h"
#include "toolkit/controls/tree.h"
#include "toolkit/window/window.h"

class CUIBenchApp;
class CMeasurements;
class CUIMeaView;
class CUITextViewDialog;
class CUIWinEdit;
class CUILocationProperties;
class CUIDatabaseProperties;
class CUILocationCommentEdit;
struct structRecordKey;

// Results of CUIMeasurements::NodeShow (what the pane shows).
enum enumNodeShown : int32_t {
  eShownView = 1,
  eShownNothing = 0,  // no key, no tree selection or no database
  eShownDatabase = 2,
  eShownLocation = 3,
  eShownMessage = 4,    // a message: no measurements, none from the defined date, a read error
  eShownViewKept = -1,  // the view could not give its edits back: it is kept
};

// Results of CUIMeasurements::MeaTypeSave beyond the series' own (enumSelectionSave).
constexpr int32_t kMeaTypeSaveRefused = -100;  // the view's exchange refused (MeaDataExchange below 1)

// The message text of a load result that shows no view: six line feeds and the message ("Measurement
// read error!" with "Error # %li." for r < 0, "No measurements!" for 0, "No measurements from defined
// date!" above 0). The text's pointer.
const char* NodeMessageText(int32_t loadResult, CStr& text);
// The title "text : \"name\"" (the name left out when blank) into title. The title's pointer.
const char* NodeTitleText(const char* text, const char* name, CStr& title);

class CUIMeasurements : public CUIWin {
 public:
  // Title "Measurements", a child window; the series is made.
  CUIMeasurements(CUIBenchApp* app, CWin* parentWin);
  // ViewsClear, then the series goes.
  ~CUIMeasurements() override;

  // The measurement tree's selection notice (code 7, structNodeNotice) shows the node it names; the
  // pane's own posted show of the selected node again likewise; other records are ignored (0).
  int32_t ActionNotify(structAction* record) override;
  // The first child (the comment view when there is one) takes a top strip of its content height,
  // the next the rest. Other children are not placed.
  int32_t ChildPlace(structPlace* place) override;

  // Shows the node of the key (the tree's notice brings it; null: nothing). An enumNodeShown result;
  // eShownMessage also when the view's window or data could not be made (the view is dropped and the
  // pane says so).
  int32_t NodeShow(const structNodeKey* key);
  // The view of the measurement type code (the factory hook); false when a view exists already or the
  // factory gives none.
  [[nodiscard]] bool ViewCreate(int32_t typeCode);
  // Saves and deletes the view and deletes the side panes. 1; eShownViewKept when the view could not
  // give its edits back (it stays, the user is told).
  [[nodiscard]] int32_t ViewsClear();
  // When view flag 0x80 is set, shows the tree's selected node again (the tree sends its notice).
  void Refresh();
  // Takes the view's edits back and writes back what changed; then (written) re-captions the tree's
  // selected item and its parents and, with postRefresh, shows the node again later. The series'
  // enumSelectionSave result, kMeaTypeSaveRefused, or 0 without a view.
  [[nodiscard]] int32_t MeaTypeSave(int32_t postRefresh);
  // Switches the series between single and multiple result selection and lets the view follow. 1; 0
  // without view or with fewer than two measurements.
  int32_t SelectionModeToggle();
  // The title: the text of the number (-1: "Measurements") and " : \"name\"" when the name is not blank.
  void TitleSet(int32_t textNumber, const char* name);
  using CUIWin::TitleSet;
  // After a comment was stored: the series is loaded again (keeping its selection mode) and the view
  // reloads its diagrams.
  void SeriesReload();
  // The measurement tree rebuilds the captions of its selected item, its siblings and its parents up to
  // the database item, so that changed counters show. 1; 0 without tree or selection.
  int32_t TreeCaptionsRebuild();
  // The last save's failure in words for the user; null when it is none.
  static const char* SaveMessage(int32_t result);

  CUIBenchApp* application;  // not owned
  CTreeItem nodeItem;
  structNodeKey nodeKey;
  std::unique_ptr<CUIMeaView> view;
  CUIWin* sidePane = nullptr;  // the one of the three below that is shown; lent from it
  std::unique_ptr<CUITextViewDialog> commentView;
  std::unique_ptr<CMeasurements> series;
  std::unique_ptr<CUILocationProperties> locationProperties;
  std::unique_ptr<CUIDatabaseProperties> databaseProperties;
  std::unique_ptr<CUILocationCommentEdit> locationCommentEdit;
  std::unique_ptr<CUIWinEdit> messageText;
  int32_t lastSave = 0;  // the last MeaTypeSave result
};
