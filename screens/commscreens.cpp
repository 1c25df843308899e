/*
 * Builds the data transfer pane with its two child screens, one for reading measurements and one
 * for routes. Both screens redraw when the selection changes in the tree they depend on. The route
 * screen's write button opens a yes/no question, created on first use. The pane owns its screens
 * and the route screen owns the question, and each is deleted by its owner.
 */
#include "screens/commscreens.h"

#include "foundation/texts/texttable.h"
#include "screens/mainwindow.h"
#include "screens/panes.h"
#include "screens/routetree.h"

namespace {

constexpr int32_t kTextDataTransfer = 39;
constexpr int32_t kTextReadMeasurements = 40;
constexpr int32_t kTextReadRoutes = 41;
constexpr int32_t kTextWriteRoutes = 43;
constexpr int32_t kTextRouteWriteQuestion = 306;
constexpr int32_t kTextConfirmation = 349;

const char* Text(int32_t id) {
  return CLocalityRVX::TextGetUnchecked(id);
}

// A screen lives inside its pane as a child window.
void ScreenStateSet(CUIWin& screen) {
  // Clearing comes first, so it cannot take away the child state set next.
  screen.StateClear(kScreenStateCleared);
  screen.StateSet(eStateChild);
}

void CaptionSet(CUIDialogButtons& screen, int32_t index, int32_t textId) {
  if (CUIWinButton* button = screen.ButtonGet(index)) button->TitleSet(Text(textId));
}

}  // namespace

// --- The measurement read screen ---

CUICommMea::CUICommMea(CUIBenchMain* app, CWin* parentWin)
    : CUIDialogButtons(parentWin, 1), application(app) {
  ScreenStateSet(*this);
  CaptionSet(*this, 0, kTextReadMeasurements);
}

int32_t CUICommMea::ActionNotify(structAction* record) {
  const int32_t r = CUIDialogButtons::ActionNotify(record);
  // The source is compared too, so a selection in another tree causes no redraw here.
  if (record && application && record->source == application->MeaTreeGet() &&
      record->code == eActionTreeSelect) {
    RectInvalidate(nullptr, 0);
  }
  return r;
}

int32_t CUICommMea::ActionButtonPressed(int32_t) {
  return 0;
}

// --- The confirmation of a route write ---

CUICommRouteSave::CUICommRouteSave(CUIBenchMain* app, CWin* parentWin)
    : CUIDialogEdit(parentWin, kButtonsYesNo), application(app) {
  TitleSet(Text(kTextConfirmation));
  edit->HighSet(eEditReadOnly);
  CStr text(kEditTextSize);
  // The newline puts the question on the second line of the read-only text.
  text.TextCopy("\n");
  text.TextAppendInPlace(Text(kTextRouteWriteQuestion));
  edit->TextSet(text.text);
}

int32_t CUICommRouteSave::ActionButtonPressed(enumButton button) {
  // Calls CUIButtonsSet directly and so passes over any handling in CUIDialogEdit.
  return CUIButtonsSet::ActionButtonPressed(button);
}

// --- The route screen ---

CUICommRoute::CUICommRoute(CUIBenchMain* app, CWin* parentWin)
    : CUIDialogButtons(parentWin, 2), application(app) {
  ScreenStateSet(*this);
  CaptionSet(*this, eButtonRouteRead, kTextReadRoutes);
  CaptionSet(*this, eButtonRouteWrite, kTextWriteRoutes);
  // Without the view flag, or without an application, the read button is hidden. The state is set
  // along with the hide so that showing the screen later does not bring the button back.
  if (!app || !(app->viewFlags & eViewRouteRead)) {
    if (CUIWinButton* read = ButtonGet(eButtonRouteRead)) {
      read->StateSet(eStateNotShownWithParent);
      read->WindowHide();
    }
  }
}

CUICommRoute::~CUICommRoute() {
  // Still null if the write button was never pressed, which delete accepts.
  delete confirmation;
  confirmation = nullptr;
}

int32_t CUICommRoute::ActionNotify(structAction* record) {
  const int32_t r = CUIDialogButtons::ActionNotify(record);
  if (record && application && record->source == application->RouteTreeGet() &&
      record->code == eActionTreeSelect) {
    RectInvalidate(nullptr, 0);
  }
  return r;
}

int32_t CUICommRoute::ActionButtonPressed(int32_t index) {
  if (index == eButtonRouteWrite && application) {
    // Kept for later presses, so one dialog serves them all. Its parent is the application window,
    // not this screen.
    if (!confirmation) confirmation = new CUICommRouteSave(application, application);
    confirmation->DialogOpen(eOpenContent);
    return 1;
  }
  // The read button, or a missing application, ends here as not handled.
  return 0;
}

// --- The data transfer pane ---

CUICommunication::CUICommunication(CUIBenchMain* app, CWin* parentWin) : CUIWin(parentWin), application(app) {
  TitleSet(Text(kTextDataTransfer));
  StateSet(eStateChild | eStateToolWindow);
  // Adds one bit and leaves the placing bits set earlier as they are.
  placeMask |= ePlaceUserFixed;
  meaScreen = new CUICommMea(app, this);
  routeScreen = new CUICommRoute(app, this);
}

CUICommunication::~CUICommunication() {
  delete meaScreen;
  meaScreen = nullptr;
  delete routeScreen;
  routeScreen = nullptr;
}

// Turns the child into a position number for CommunicationChildPlace: 0 for the measurement
// screen, 1 for the route screen and 2 for any other child. A null record returns 0 with nothing
// placed.
int32_t CUICommunication::ChildPlace(structPlace* place) {
  if (!place) return 0;
  int32_t index = 2;
  if (place->child == meaScreen) {
    index = 0;
  } else if (place->child == routeScreen) {
    index = 1;
  }
  return CommunicationChildPlace(index, place->parentInner, place->proposed);
}
