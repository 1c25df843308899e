// The data transfer pane ("Data transfer"): in its upper half the measurement read screen CUICommMea
// with its button "Read measurements", in its lower half the route screen CUICommRoute with "Read
// routes" (view flag 0x200 only) and "Write routes", and the confirmation dialog of a route write. The
// screens read the trees' selections themselves when they draw and when a button is pressed; the
// transfers are the communication manager's.
#pragma once

#include <cstdint>
#include <memory>

#include "screens/transfer/commtexts.h"
#include "toolkit/controls/dialog.h"
#include "toolkit/controls/stddialogs.h"
#include "toolkit/window/window.h"

class CUIBenchApp;
class CUICommMeaData;
class CUICommRouteData;

// The dialog state bits a screen clears to live inside its pane as a child window: the alignment, not
// created or shown with the parent, the title bar, the automatic size and the sizing frame.
constexpr uint32_t kScreenStateCleared = 0x0039050F;

// The measurement read screen: its settings table (commtables.h) above "Read measurements".
class CUICommMea : public CUIDialogButtons {
 public:
  // With view flag 0x400 the manager's read mode becomes 2 (into a file).
  CUICommMea(CUIBenchApp* app, CWin* parentWin);
  ~CUICommMea() override;
  // The button row's handling; then a selection of the measurement tree repaints the table.
  int32_t ActionNotify(structAction* record) override;
  // "Read measurements": with view flag 0x400 the export file is asked first (cancel: nothing); modes
  // 0 and 1 refuse a transfer buffer that is open in the measurement tree; the modes that write into
  // the node clear its database's last-transmission marks; the collector is detected and the manager's
  // read started. A read that could not start shows the communication error report. 1 started; 0 not.
  int32_t ActionButtonPressed(int32_t index) override;

  CUIBenchApp* application;
  std::unique_ptr<CUICommMeaData> data;  // null when it could not be made
};

// The confirmation of a route write: Yes and No around a read-only text; Yes starts the write.
class CUICommRouteSave : public CUIDialogEdit {
 public:
  CUICommRouteSave(CUIBenchApp* app, CWin* parentWin);
  // Yes asks the communication manager for the route write (a write that could not start shows the
  // communication error report); every button then closes the dialog.
  int32_t ActionButtonPressed(enumButton button) override;
  using CUIButtonsSet::ActionButtonPressed;

  CUIBenchApp* application;
};

// The route screen.
class CUICommRoute : public CUIDialogButtons {
 public:
  enum enumRouteButton : int32_t { eButtonRouteRead = 0, eButtonRouteWrite = 1 };
  // Without view flag 0x200 "Read routes" is kept hidden.
  CUICommRoute(CUIBenchApp* app, CWin* parentWin);
  ~CUICommRoute() override;
  // The button row's handling; then a selection of the route tree repaints the screen.
  int32_t ActionNotify(structAction* record) override;
  // "Read routes" starts the manager's route read. "Write routes" checks the route for duplicate names
  // under "Route verification..." first: duplicates show their message; a check that cannot run says
  // why; a sound route opens the confirmation. 1 a transfer or the confirmation came; 0 not.
  int32_t ActionButtonPressed(int32_t index) override;

  CUIBenchApp* application;
  std::unique_ptr<CUICommRouteData> data;          // null when it could not be made
  std::unique_ptr<CUICommRouteSave> confirmation;  // made on the first write
};

class CUICommunication : public CUIWin {
 public:
  CUICommunication(CUIBenchApp* app, CWin* parentWin);
  ~CUICommunication() override;
  // The read screen the top half, the route screen the rest (CommunicationChildPlace).
  int32_t ChildPlace(structPlace* place) override;
  // The communication error report of the last failed transfer in the information dialog.
  static void CommErrorReport(CUIBenchApp* app);

  CUIBenchApp* application;
  // Each null when it could not be made.
  std::unique_ptr<CUICommMea> meaScreen;
  std::unique_ptr<CUICommRoute> routeScreen;
};
