// The toolkit's application object: a CApplication that is at the same time the program's main window,
// carrying the idle job that the message loop runs and three dialogs shared by the whole program (an
// information dialog for messages, a progress dialog for long operations and a text dialog that asks a
// question about a text).
//
// The program's application class derives from it and adds its screens; the transfer jobs install
// themselves in the idle job slot (only when it is empty) and report through the shared dialogs.
//
// Ownership: the application owns the main window's children and the three dialogs. The dialogs are
// made on first use as children of the main window (or of the parent given then) and live until the
// application is deleted; the information and progress dialogs may also be deleted earlier by a window
// tree they were moved into, which the application notices (the next use makes them anew).
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "foundation/os/application.h"
#include "toolkit/controls/stddialogs.h"
#include "toolkit/window/window.h"

class CUIApplication : public CApplication, public CUIWin {
 public:
  // The main window's state: enabled, main window, caption, system menu, minimise and maximise boxes;
  // its box is empty, so that it is made at the system's default position.
  static constexpr uint32_t kMainWindowState = eStateEnabled | eStateMainWindow | eStateCaption |
                                               eStateSystemMenu | eStateMinimiseBox | eStateMaximiseBox;

  // The application part (g_pApplication = this), the main window part without parent (kind 5), an
  // empty idle job, no dialogs; g_pUIApplication = this.
  CUIApplication();
  // Deletes the three dialogs, destroys the main window (deleting its children), then the application
  // part; g_pUIApplication = null.
  ~CUIApplication() override;

  // Empties the idle job; creates, shows and activates the main window (their results are not
  // checked). 1.
  int32_t ApplicationInit() override;
  // The message loop with the idle job: its exit code.
  int32_t ApplicationRun() override;
  // Dispatches the pending messages once (MessagesDispatch): 1 the queue is empty, 0 a quit is pending.
  int32_t MessagesProcess() override;
  // Empties the idle job. 1.
  int32_t ApplicationExit() override;
  // The idle job slot.
  structIdleJob* IdleJobGet() override;

  // The information dialog, made on first use as a child of the parent; an existing dialog moves under
  // a parent that is given (and differs from it). Without a parent a closed dialog goes under the
  // innermost open dialog (else the main window), so that a message belongs to the window the user
  // works in. Null when it could not be made.
  CUIInformationDialog* InformationDialogGet(CUIWin* parentWin);
  // Shows the text alone in the information dialog: refreshed in place when the dialog is visible,
  // else opened with the mode (enumDialogOpen). 1; 2 a null or blank text (nothing shown); 0 no dialog
  // or it could not be opened; -1 the text could not be written into the visible dialog.
  int32_t InformationShow(CUIWin* parentWin, const char* message, int32_t mode);
  // A message of its own: shown as InformationShow when the information dialog is hidden; while it is
  // visible with another text, kept and shown when the user has closed that one. 1 shown; 3 kept for
  // later; 2 a null or blank text (nothing shown); 0 no dialog; -1 as InformationShow.
  int32_t InformationQueue(CUIWin* parentWin, const char* message);
  // InformationShow of the text without its leading and trailing blanks.
  int32_t InformationShowTrimmed(CUIWin* parentWin, const char* message, int32_t mode);
  // Adds the text as a new line to the information dialog's text (no line break before the first);
  // refreshed when visible, else opened with eOpenContent. Results as InformationShow.
  int32_t InformationAppend(CUIWin* parentWin, const char* message);
  // The progress dialog, made on first use as a child of the parent; an existing dialog moves under a
  // parent that is given (and differs from it); without one as the information dialog. Null when it
  // could not be made.
  CUIProgressDialog* ProgressDialogGet(CUIWin* parentWin);
  // Asks the question of the text with the buttons Yes and No in the text dialog, titled "Question",
  // and waits for the answer. The button pressed (enumButton: eYes or eNo); eButtonNone when the dialog
  // could not be made or opened, or was closed without a button.
  int32_t TextDialogShow(const char* question);

  structIdleJob idleJob;
  // Made on first use with their edit fields (null before and when they could not be made).
  std::unique_ptr<CUIInformationDialog> informationDialog;
  std::unique_ptr<CUIProgressDialog> progressDialog;
  std::unique_ptr<CUIDialogEdit> textDialog;

  // The dialog held under the key (DialogOneGet), null when none is or a window tree deleted it.
  CUIWin* DialogHeldGet(const void* key);
  // Holds the dialog (made by the caller, given to the application) under the key, in place of one a
  // window tree deleted: its alive flag keeps a window tree from deleting it, and the application
  // deletes it with the three dialogs. 1; -1 without memory (the dialog is not held).
  [[nodiscard]] int32_t DialogHold(const void* key, CUIWin* dialog);

 private:
  struct structHeldDialog {
    const void* key = nullptr;
    int alive = 0;  // before the dialog, which clears it as it goes
    std::unique_ptr<CUIWin> dialog;
  };
  std::vector<std::unique_ptr<structHeldDialog>> heldDialogs;  // each made once, so its flag stays put
  // The alive flags the information and progress dialogs clear when a window tree deletes them.
  int informationAlive = 0;
  int progressAlive = 0;
  // Forgets a dialog that a window tree deleted.
  void DialogsForget();
  // Moves the dialog under the parent (given and different); without one a closed dialog goes under
  // OwnerGet's owner.
  void DialogAttach(CUIWinDialog* dialog, CUIWin* parentWin);
  // The owner of a message: the parent given, else the innermost open dialog that is not one of the
  // application's own (information, progress, question), else the main window.
  CUIWin* OwnerGet(CUIWin* parentWin);
};

// The key of the dialog kind T for DialogHold: one address for each kind.
template <class T>
inline constexpr char kDialogKind = 0;

// The one dialog of type T per application: made on first use as T(app), the application its parent,
// and held by the application (DialogHold), which deletes it when it goes. Null without an
// application or memory.
template <class T, class TApplication>
T* DialogOneGet(TApplication* app) {
  if (!app) return nullptr;
  if (CUIWin* held = app->DialogHeldGet(&kDialogKind<T>)) return static_cast<T*>(held);
  std::unique_ptr<T> dialog(new (std::nothrow) T(app));
  if (!dialog || app->DialogHold(&kDialogKind<T>, dialog.get()) < 1) return nullptr;
  return dialog.release();
}

// The one toolkit application object; null while there is none.
extern CUIApplication* g_pUIApplication;

// The toolkit word of the id in the current language (the main window's word column; English without
// an application object); "" for an id outside the table.
const char* UIWordGet(uint32_t id);
