// The application object that is also the main window: its loop slots, the idle job and the shared
// dialogs.
#include "toolkit/controls/uiapplication.h"

#include <new>
#include <string>
#include <utility>

#include "foundation/base/text.h"

// Runs the main window's life and the dialogs that the whole program shares. The functions that
// present a message first obtain the dialog, which drops pointers to deleted dialogs and then
// reuses or makes one; they then fill its edit field and refresh or open it. The alive flags tie
// this together: a dialog clears its flag when it is deleted, so a stored pointer whose flag is 0
// must be released and not deleted again.
CUIApplication* g_pUIApplication = nullptr;

namespace {

// Shows the information dialog's text: written into the visible dialog (1, -1 when that failed), or
// the dialog opened with the mode (1).
int32_t InformationPresent(CUIInformationDialog* dialog, int32_t mode) {
  // A visible dialog is not opened a second time. Its line breaks are converted before the text
  // goes to the control, and a failure of either step returns before the window is shown again.
  if (dialog->StateHas(eStateVisible)) {
    if (dialog->edit->LineBreaksConvert() < 1 || dialog->edit->TextToControl() < 1) return -1;
    dialog->WindowShow();
    return 1;
  }
  return dialog->DialogOpen(mode) > 0 ? 1 : 0;
}

}  // namespace

const char* UIWordGet(uint32_t id) {
  if (g_pUIApplication) return static_cast<CLocalityUI*>(g_pUIApplication)->TextGet(id);
  // Made on the first call without an application and reused by later ones.
  static CLocalityUI english;
  return english.TextGet(id);
}

CUIApplication::CUIApplication() : CApplication(), CUIWin(nullptr) {
  KindPush(eKindApplication);
  idleJob = structIdleJob();
  // Has to be in place before ApplicationInit creates the window.
  StateSet(kMainWindowState);
  g_pUIApplication = this;
}

CUIApplication::~CUIApplication() {
  // Resetting a pointer whose dialog is already gone would delete it twice, so stale ones are
  // dropped first. The pass is repeated before the held dialogs are cleared, because deleting the
  // dialogs above may have taken others with them.
  DialogsForget();
  informationDialog.reset();
  progressDialog.reset();
  textDialog.reset();
  DialogsForget();
  heldDialogs.clear();
  CUIWin::WindowDestroy();
  // An application object constructed later has put itself into the global, and that entry must
  // survive.
  if (g_pUIApplication == this) g_pUIApplication = nullptr;
}

int32_t CUIApplication::ApplicationInit() {
  idleJob = structIdleJob();
  (void)WindowCreate();  // not checked (see the header): a main window that is not made shows nothing
  WindowShow();
  WindowActivate();
  return 1;
}

int32_t CUIApplication::ApplicationRun() {
  return MessageLoopRun(this);
}

int32_t CUIApplication::MessagesProcess() {
  return MessagesDispatch(OSRecordGet(), nullptr);
}

int32_t CUIApplication::ApplicationExit() {
  idleJob = structIdleJob();
  return 1;
}

CApplication::structIdleJob* CUIApplication::IdleJobGet() {
  return &idleJob;
}

void CUIApplication::DialogsForget() {
  // A window tree deleted them already: only the pointers go.
  if (informationDialog && !informationAlive) static_cast<void>(informationDialog.release());
  if (progressDialog && !progressAlive) static_cast<void>(progressDialog.release());
  for (std::unique_ptr<structHeldDialog>& held : heldDialogs) {
    // The record stays in the list with its key and a null pointer, so DialogHold can fill it
    // again for the same key.
    if (held->dialog && !held->alive) static_cast<void>(held->dialog.release());
  }
}

CUIWin* CUIApplication::DialogHeldGet(const void* key) {
  // Without this pass a deleted dialog could be handed out. A null result makes DialogOneGet build
  // a new one.
  DialogsForget();
  for (const std::unique_ptr<structHeldDialog>& held : heldDialogs) {
    if (held->key == key) return held->dialog.get();
  }
  return nullptr;
}

// On each -1 the caller still owns the dialog, and DialogOneGet relies on this: its unique_ptr
// deletes the dialog on failure and lets go only after success.
int32_t CUIApplication::DialogHold(const void* key, CUIWin* dialog) {
  if (!dialog) return -1;
  DialogsForget();
  structHeldDialog* slot = nullptr;
  for (const std::unique_ptr<structHeldDialog>& held : heldDialogs) {
    if (held->key == key) slot = held.get();
  }
  if (!slot) {
    std::unique_ptr<structHeldDialog> made(new (std::nothrow) structHeldDialog);
    if (!made) return -1;
    try {
      heldDialogs.push_back(std::move(made));
    } catch (const std::bad_alloc&) {
      return -1;
    }
    slot = heldDialogs.back().get();
    slot->key = key;
  }
  slot->dialog.reset(dialog);
  // Set after the reset, since a dialog replaced there clears this same flag as it is deleted.
  slot->alive = 1;
  dialog->ownerAlive = &slot->alive;
  return 1;
}

CUIWin* CUIApplication::OwnerGet(CUIWin* parentWin) {
  if (parentWin) return parentWin;
  // The application's own dialogs come and go with the work: none of them owns a message.
  CUIWin* innermost = CUIWinDialog::InnermostOpenGet({informationDialog.get(), progressDialog.get(), textDialog.get()});
  return innermost ? innermost : static_cast<CUIWin*>(this);
}

void CUIApplication::DialogAttach(CUIWinDialog* dialog, CUIWin* parentWin) {
  if (!parentWin) {
    // Without a parent given an open dialog stays where it is; a closed one goes under the innermost
    // open dialog, else the main window.
    if (dialog->StateHas(eStateCreated) && dialog->parent) return;
    parentWin = OwnerGet(nullptr);
  }
  // A dialog passed as its own parent stays where it is, and one already under the parent is not
  // moved again.
  if (parentWin != dialog && dialog->parent != parentWin) dialog->WindowParentSet(parentWin);
}

CUIInformationDialog* CUIApplication::InformationDialogGet(CUIWin* parentWin) {
  DialogsForget();
  if (informationDialog) {
    DialogAttach(informationDialog.get(), parentWin);
    return informationDialog.get();
  }
  informationDialog = DialogEditMake<CUIInformationDialog>(OwnerGet(parentWin));
  if (!informationDialog) return nullptr;
  // Raised only once the dialog exists. From here on a stored pointer with the flag at 0 means
  // that the dialog was deleted elsewhere.
  informationAlive = 1;
  informationDialog->ownerAlive = &informationAlive;
  informationDialog->edit->HighSet(eEditEmptyOnDestroy);
  return informationDialog.get();
}

int32_t CUIApplication::InformationShow(CUIWin* parentWin, const char* message, int32_t mode) {
  CUIInformationDialog* dialog = InformationDialogGet(parentWin);
  if (!dialog) return 0;
  // Tested after the dialog was fetched, so even a blank message may make or move the dialog, and
  // a missing dialog gives 0 before a blank text can give 2.
  if (TextIsBlank(message, -1)) return 2;
  dialog->edit->text.TextCopy(message, -1);
  return InformationPresent(dialog, mode);
}

int32_t CUIApplication::InformationQueue(CUIWin* parentWin, const char* message) {
  CUIInformationDialog* dialog = InformationDialogGet(parentWin);
  if (!dialog) return 0;
  if (TextIsBlank(message, -1)) return 2;
  // Only a different text has to wait. With "Disk full" on view, "Done" is kept and returns 3,
  // while a second "Disk full" just refreshes the dialog.
  if (dialog->StateHas(eStateVisible) && !dialog->edit->text.TextIsBlank() &&
      std::string(dialog->edit->text.text) != message) {
    dialog->waiting.emplace_back(message);
    return 3;
  }
  return InformationShow(parentWin, message, eOpenContent);
}

int32_t CUIApplication::InformationShowTrimmed(CUIWin* parentWin, const char* message, int32_t mode) {
  // There is nothing to trim in a null text, so InformationShow decides the result. A text of
  // blanks only ends there too, trimmed to an empty one.
  if (!message) return InformationShow(parentWin, message, mode);
  CStr trimmed(message, -1);
  trimmed.TextConvert(eTextConvertTrimLeading);
  trimmed.TextConvert(eTextConvertTrimTrailing);
  return InformationShow(parentWin, trimmed.text, mode);
}

int32_t CUIApplication::InformationAppend(CUIWin* parentWin, const char* message) {
  CUIInformationDialog* dialog = InformationDialogGet(parentWin);
  if (!dialog) return 0;
  if (TextIsBlank(message, -1)) return 2;
  CStr& text = dialog->edit->text;
  // "A" followed by "B" gives "A\nB". The text is extended in place, as going through
  // InformationShow would replace what is already there.
  if (!text.TextIsBlank()) text.TextAppendInPlace("\n", -1);
  text.TextAppendInPlace(message, -1);
  return InformationPresent(dialog, eOpenContent);
}

CUIProgressDialog* CUIApplication::ProgressDialogGet(CUIWin* parentWin) {
  DialogsForget();
  if (progressDialog) {
    DialogAttach(progressDialog.get(), parentWin);
    return progressDialog.get();
  }
  progressDialog = DialogEditMake<CUIProgressDialog>(OwnerGet(parentWin));
  if (!progressDialog) return nullptr;
  progressAlive = 1;
  progressDialog->ownerAlive = &progressAlive;
  return progressDialog.get();
}

int32_t CUIApplication::TextDialogShow(const char* question) {
  // Made under the main window and not moved by DialogAttach, unlike the other two; DialogsForget
  // does not look at it either, as it has no alive flag.
  if (!textDialog) {
    textDialog = DialogEditMake<CUIDialogEdit>(static_cast<CUIWin*>(this), kButtonsYesNo);
    if (!textDialog) return eButtonNone;
  } else {
    // A question without its buttons could not be answered.
    if (textDialog->ButtonsFlagsSet(kButtonsYesNo) < 0) return eButtonNone;
  }
  const char* word = UIWordGet(kWordQuestion);
  textDialog->TitleSet(TextIsBlank(word, -1) ? "" : word);
  textDialog->StateSet(eStateCaption | eStateClientEdge);
  CUIWinEdit* field = textDialog->edit;
  field->TextSet(question ? question : "", -1);
  if (field->LineBreaksConvert() >= 1) field->TextToControl();
  field->HighSet(eEditCentre | eEditReadOnly);
  // The qualified name calls the base class's DialogOpen directly, even if the dialog's own class
  // overrides it.
  if (textDialog->CUIWinDialog::DialogOpen(eOpenModal) < 1) return eButtonNone;
  field->HighSet(eEditKeysToParent);
  field->WindowActivate();
  const int32_t pressed = textDialog->ButtonPressedGet();
  // Negative results are folded into eButtonNone, so callers need to test for one value only.
  return pressed < 0 ? eButtonNone : pressed;
}
