/*
 * Runs the data transfer pane, which holds one screen for reading measurements and one for reading
 * and writing routes. A selection in a tree only repaints the screen's table; the work starts with
 * a button press, which makes its checks and then starts a job through the data root's
 * communication manager. A route write takes two steps: the button verifies the routes and opens
 * the confirmation, and the job starts from its Yes. A job that does not start is answered by
 * CommErrorReport with the packets last exchanged.
 */
#include "screens/transfer/commscreens.h"

#include <new>

#include "device/job/transferjob.h"
#include "device/manager/communication.h"
#include "foundation/texts/texttable.h"
#include "screens/base/benchapp.h"
#include "screens/base/panes.h"
#include "screens/transfer/commtables.h"
#include "screens/trees/meadata.h"
#include "screens/trees/routetree.h"

namespace {

// A screen lives inside its pane as a child window.
void ScreenStateSet(CUIWin& screen) {
  screen.StateClear(kScreenStateCleared);
  screen.StateSet(eStateChild);
}

void CaptionSet(CUIDialogButtons& screen, int32_t index, int32_t textId) {
  if (CUIWinButton* button = screen.ButtonGet(index)) button->TitleSet(AppText(textId));
}

// A manager that is not null proves that app and its root are there too, so the button handlers
// use application without a further test once they have one.
CRVXCommunication* ManagerOf(CUIBenchApp* app) {
  return app && app->root ? app->root->communication : nullptr;
}

// The report of the route check: the duplicate names in the information dialog.
class CUIRouteVerifyAction : public CRVXCommunication::CRouteVerify::CAction {
 public:
  explicit CUIRouteVerifyAction(CUIBenchApp* app) : application(app) {}
  void DuplicatesReport() override {
    // Set before the early return, so the caller knows that duplicates were the reason and does
    // not add its own failure text.
    reported = 1;
    if (!scan || !application) return;
    CStr text(kEditTextSize);
    if (DuplicateMessageBuild(scan->report.text, text) > 0)
      application->InformationShow(nullptr, text.text, eOpenContent);
  }
  CUIBenchApp* application;
  int32_t reported = 0;
};

}  // namespace

// --- The measurement read screen ---

CUICommMea::CUICommMea(CUIBenchApp* app, CWin* parentWin) : CUIDialogButtons(parentWin, 1), application(app) {
  ScreenStateSet(*this);
  CaptionSet(*this, 0, eTextReadMeasurements);
  // A failed allocation leaves data null instead of throwing, which is why the handlers test it.
  data.reset(new (std::nothrow) CUICommMeaData(app, this));
  CRVXCommunication* manager = ManagerOf(app);
  // The mode is kept in the manager, not in the screen; the button handler reads it back from
  // there at each press.
  if (manager && app && (app->viewFlags & eViewReadToFile)) manager->readMode = eReadToFile;
}

CUICommMea::~CUICommMea() {
  data.reset();
}

int32_t CUICommMea::ActionNotify(structAction* record) {
  const int32_t r = CUIDialogButtons::ActionNotify(record);
  // Only a selection in the measurement tree matters here: the table's target row names the
  // selected node, so it has to be drawn again.
  if (data && record && application && record->source == application->MeaTreeGet() &&
      record->code == eActionTreeSelect) {
    data->RectInvalidate(nullptr, 0);
  }
  return r;
}

int32_t CUICommMea::ActionButtonPressed(int32_t index) {
  CRVXCommunication* manager = ManagerOf(application);
  if (index != 0 || !manager || !data) return 0;
  // The file is chosen first, so a press that ends here has not yet closed a view or looked for a
  // device.
  if ((application->viewFlags & eViewReadToFile) && !data->TransmissionFileSelect()) return 0;
  // Only the two modes that read into a database test the buffer's path. A refused path stops the
  // read before the views are cleared.
  if (manager->readMode == eReadToDatabase || manager->readMode == eReadToDatabaseDefined) {
    const char* buffer = manager->BufferPathGet();
    if (buffer && application->root && !application->root->DatabaseNameCheck(buffer, -1)) {
      CStr text(kEditTextSize);
      text.Format(AppText(eTextBufferOpen), buffer);
      application->InformationShow(nullptr, text.text, eOpenContent);
      return 0;
    }
  }
  // The marks of the earlier transmission are the job's to take off (its transmission guard), once the
  // transfer really begins, and to give back when it fails.
  if (manager->readMode != eReadToFile) {
    CRVXDbMea* db = nullptr;
    CUIMeaData* tree = application->MeaTreeGet();
    // Any selected node with a database will do here; whether it is a database item or a group is
    // not tested again.
    if (!tree || !tree->NodeSelectedGet(nullptr, &db) || !db) return 0;
    // The view shown saves its changes and goes before the transfer writes into the database: it
    // would otherwise write its older copies over what the transfer brings. The refresh after the
    // transfer shows the node again.
    if (application->MeasurementsViewsClear() < 1) return 0;
  }
  // The modes that read from a file use no collector, so none is looked for.
  if (manager->readMode != eReadFromFile && manager->readMode != eReadFromFileDefined)
    data->DeviceDetectNow();
  const int32_t r = manager->MeaExecute(kMeaOptionRead);
  // Only eJobNotStarted brings up the error report, while any result other than eJobStarted is
  // returned as 0.
  if (r == eJobNotStarted) CUICommunication::CommErrorReport(application);
  return r == eJobStarted ? 1 : 0;
}

// --- The confirmation of a route write ---

CUICommRouteSave::CUICommRouteSave(CUIBenchApp* app, CWin* parentWin)
    : CUIDialogEdit(parentWin, kButtonsYesNo), application(app) {
  TitleSet(AppText(eTextConfirmation));
  if (!edit) return;  // not opened (DialogEditMake hands out no such dialog)
  edit->HighSet(eEditReadOnly);
  CStr text(kEditTextSize);
  text.TextCopy("\n");
  text.TextAppendInPlace(AppText(eTextRouteWriteQuestion));
  edit->TextSet(text.text);
}

int32_t CUICommRouteSave::ActionButtonPressed(enumButton button) {
  CRVXCommunication* manager = ManagerOf(application);
  if (button == eYes && manager && manager->RouteExecute(kRouteWrite) == eJobNotStarted) {
    CUICommunication::CommErrorReport(application);
  }
  // The base gets the button whatever it was, and also after a write that did not start.
  return CUIButtonsSet::ActionButtonPressed(button);
}

// --- The route screen ---

CUICommRoute::CUICommRoute(CUIBenchApp* app, CWin* parentWin)
    : CUIDialogButtons(parentWin, 2), application(app) {
  ScreenStateSet(*this);
  CaptionSet(*this, eButtonRouteRead, eTextReadRoutes);
  CaptionSet(*this, eButtonRouteWrite, eTextWriteRoutes);
  // The read button is hidden rather than left out, so the write button keeps its index
  // eButtonRouteWrite. A missing application hides it too.
  if (!app || !(app->viewFlags & eViewRouteRead)) {
    if (CUIWinButton* read = ButtonGet(eButtonRouteRead)) {
      read->StateSet(eStateNotShownWithParent);
      read->WindowHide();
    }
  }
  data.reset(new (std::nothrow) CUICommRouteData(app, this));
}

CUICommRoute::~CUICommRoute() {
  // The order is fixed here, confirmation before table, instead of being left to the order in
  // which the members are declared.
  confirmation.reset();
  data.reset();
}

int32_t CUICommRoute::ActionNotify(structAction* record) {
  const int32_t r = CUIDialogButtons::ActionNotify(record);
  if (data && record && application && record->source == application->RouteTreeGet() &&
      record->code == eActionTreeSelect) {
    data->RectInvalidate(nullptr, 0);
  }
  return r;
}

int32_t CUICommRoute::ActionButtonPressed(int32_t index) {
  CRVXCommunication* manager = ManagerOf(application);
  if (!manager) return 0;
  if (index == eButtonRouteRead) {
    if (data) data->DeviceDetectNow();
    const int32_t r = manager->RouteExecute(kRouteRead);
    if (r == eJobNotStarted) CUICommunication::CommErrorReport(application);
    return r == eJobStarted ? 1 : 0;
  }
  if (index != eButtonRouteWrite) return 0;
  if (CUIProgressDialog* progress = application->ProgressDialogGet(nullptr)) {
    progress->ProgressTextSet(nullptr, AppText(eTextRouteVerification));
  }
  // Lets the windows work once, so that the progress text can appear before the check begins.
  application->MessagesProcess();
  // The action lives on the stack and serves this one check; its reported flag is read right after
  // the call.
  CUIRouteVerifyAction action(application);
  const int32_t sound = manager->RouteVerifySelected(&action);
  // Runs whatever the check found, ahead of any message.
  if (application->root) application->root->StatusHide();
  if (sound < 1) {
    // Duplicates have shown their message; a check that could not run says why.
    if (!action.reported) application->InformationShow(nullptr, kRouteCheckFailedText, eOpenContent);
    return 0;
  }
  // The device is looked for only after the routes have passed, so a refused write never gets this
  // far.
  if (data) data->DeviceDetectNow();
  // Made at the first write and reused by later ones. The 1 returned below means that the question
  // is open, not that a job has started.
  if (!confirmation) confirmation = DialogEditMake<CUICommRouteSave>(application, application);
  if (!confirmation) return 0;
  return confirmation->DialogOpen(eOpenContent) > 0 ? 1 : 0;
}

// --- The data transfer pane ---

CUICommunication::CUICommunication(CUIBenchApp* app, CWin* parentWin) : CUIWin(parentWin), application(app) {
  TitleSet(AppText(eTextDataTransfer));
  StateSet(eStateChild | eStateToolWindow);
  placeMask |= ePlaceUserFixed;
  meaScreen.reset(new (std::nothrow) CUICommMea(app, this));
  routeScreen.reset(new (std::nothrow) CUICommRoute(app, this));
}

CUICommunication::~CUICommunication() {
  meaScreen.reset();
  routeScreen.reset();
}

void CUICommunication::CommErrorReport(CUIBenchApp* app) {
  CRVXCommunication* manager = ManagerOf(app);
  if (!app || !manager) return;
  const CBuffer* received = nullptr;
  const CBuffer* sent = nullptr;
  int32_t found = manager->ReportPacketsGet(&received, &sent);
  if (!found) {
    // LastPacketsGet takes pointers to non-const buffers, and the addresses of received and sent
    // do not convert to that, hence the separate variables.
    CBuffer* lastReceived = nullptr;
    CBuffer* lastSent = nullptr;
    found = manager->LastPacketsGet(manager->routeDevice, &lastReceived, &lastSent);
    received = lastReceived;
    sent = lastSent;
  }
  CStr text(kEditTextSize);
  // found can still be 0 here with both packets null, so the text builder has to cope with having
  // no packets.
  CommErrorReportText(found, received, sent, text);
  app->InformationShow(nullptr, text.text, eOpenContent);
}

int32_t CUICommunication::ChildPlace(structPlace* place) {
  if (!place) return 0;
  // Index 2 stands for a child that is neither screen; CommunicationChildPlace gets it like the
  // others and decides the place.
  int32_t index = 2;
  if (place->child == meaScreen.get()) {
    index = 0;
  } else if (place->child == routeScreen.get()) {
    index = 1;
  }
  return CommunicationChildPlace(index, place->parentInner, place->proposed);
}
