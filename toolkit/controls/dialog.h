// Dialogs: CUIWinDialog, a top-level window that belongs to a parent window, sizes itself to its
// content, opens on demand and can hold its parent disabled while open; and CUIDialogButtons, a dialog
// with a row of push buttons along its bottom edge and one content window above it, which turns button
// presses, Enter and Esc into one virtual operation, ActionButtonPressed (index).
//
// A dialog object is built once (often as a function-local static of its user) and opened many times:
// each DialogOpen creates the native window when it does not exist, and each close (a button, Enter or
// Esc through ActionButtonPressed, which destroys the window) destroys only the native windows and
// enables the parent again, leaving the object ready for the next opening.
//
// Ownership: the buttons are owned by the dialog (deleted with it); the content window is the dialog's
// child like any other (owned as the window tree owns children). Invariant: the buttons are the first
// buttonCount children of the dialog, in index order; the content window is the next child.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>

#include "toolkit/controls/controls.h"
#include "toolkit/window/window.h"

// Kind code of a dialog in the kind stack.
constexpr int32_t kKindDialog = 6;

// Open modes of CUIWinDialog::DialogOpen (bits).
enum enumDialogOpen : int32_t {
  eOpenDisableParent = 1,  // the parent is disabled while the dialog is open
  eOpenWait = 2,           // the call returns only when the dialog was hidden or destroyed
  eOpenFocusFirst = 4,     // the first child is activated instead of the dialog
  eOpenFocusLast = 8,      // the last child is activated instead of the dialog
  eOpenContent = eOpenDisableParent | eOpenFocusLast,       // 9: nearly every dialog
  eOpenFirstButton = eOpenDisableParent | eOpenFocusFirst,  // 5
  eOpenModal = eOpenDisableParent | eOpenWait,              // 3: a question that waits for its answer
};

// Results of CUIWinDialog::DialogOpen.
enum enumDialogOpenResult : int32_t {
  eDialogOpened = 1,
  eDialogNoParent = 0,
  eDialogNotCreated = -1,
};

class CUIWinDialog : public CUIWin {
 public:
  // The window base with the parent; kind 6; centred in the parent, not created with the parent, kept
  // hidden when the parent is shown, a title bar, width and height from ContentSizeGet; once the user
  // moves or sizes it, it stays where the user put it.
  explicit CUIWinDialog(CWin* parentWin = nullptr);
  // A dialog deleted while its window exists enables its parent again (as WindowDestroy).
  ~CUIWinDialog() override;

  // Enables the parent window again unless another open dialog holds it disabled (an inner dialog
  // never enables the windows its outer dialogs keep disabled), then CUIWin::WindowDestroy; when this
  // was the innermost open dialog, the next open one is activated, so that the chain of open dialogs
  // comes back to the front in its order, also without a window manager. An open dialog over this one
  // (a message raised while it closes) is handed to the parent first and stays open.
  int32_t WindowDestroy() override;

  // The open dialog opened last that is still visible, other than those of except (null entries are
  // passed over): the dialog a message belongs to. Null when no such dialog is open.
  static CUIWinDialog* InnermostOpenGet(std::initializer_list<const CUIWinDialog*> except);

  // Opens the dialog with the mode (enumDialogOpen bits): creates it when needed (a failure returns
  // eDialogNotCreated before anything is disabled or shown), disables the parent for eOpenDisableParent
  // (when it is a window), shows and enables it, activates the chosen window (the first or last child
  // for eOpenFocusFirst or eOpenFocusLast alone, else the dialog) and with eOpenWait pumps the message
  // queue through the application object while the dialog is visible. The wait also ends when there is
  // no application object or when a quit message is pending (the program is ending). eDialogOpened;
  // eDialogNoParent without a parent (nothing done).
  [[nodiscard]] int32_t DialogOpen(int32_t mode);

 protected:
  // Called at the start of every DialogOpen with a parent, before anything else; the base does
  // nothing. Dialogs reset what an opening starts afresh here.
  virtual void DialogOpenBegin();

 private:
  // Leaves the list of open dialogs; enables the parent unless another open dialog holds it.
  void OpenEnd();

  int32_t holdsParent = 0;  // 1 while this open dialog keeps its parent disabled
};

class CUIDialogButtons : public CUIWinDialog {
 public:
  static constexpr int32_t kButtonHeight = 27;
  static constexpr int32_t kGap = 7;
  static constexpr int32_t kButtonWidth = 81;

  // A frame; the close box (WM_CLOSE) closes the dialog without pressing a button. With count buttons
  // made at once (a count below 1: none).
  CUIDialogButtons(CWin* parentWin, int32_t count);
  // Without buttons: a derived dialog makes them later (ButtonsCreate).
  explicit CUIDialogButtons(CWin* parentWin = nullptr);
  // Deletes the buttons.
  ~CUIDialogButtons() override;

  // The buttons share the bottom row in equal parts (the stored width only counts for the size wish);
  // the content window fills what is left above them, inset by the gap; later children are not placed
  // (0).
  int32_t ChildPlace(structPlace* place) override;
  // A record from one of the buttons with code 15: the pressed button becomes its index and
  // ActionButtonPressed is called with it (its result is returned). Every other record is dropped
  // (0): a button dialog never passes records on.
  int32_t ActionNotify(structAction* record) override;
  // The button row's wish: width (button width + gap) x count + gap, height button height + 2 x gap. 1.
  int32_t ContentSizeGet(structContentSize* size) override;
  // On a key press: Esc presses the cancel button, Enter and numeric Enter the default button (the
  // pressed button becomes that index, ActionButtonPressed is called and 0 returned). No such button,
  // another key or a key release: 1 (left to the next receiver).
  int32_t KeyboardProcess() override;

  // Called with the index of the pressed button: the base destroys the dialog and returns that
  // result. Derived dialogs override it and call the base to close.
  virtual int32_t ActionButtonPressed(int32_t index);

  // The button of the index, or null.
  CUIWinButton* ButtonGet(int32_t index) const;

  int32_t defaultButton = -1;  // the index Enter presses; -1 none
  int32_t cancelButton = -1;   // the index Esc presses; -1 none
  int32_t pressedButton = -1;  // the last pressed index; -1 none; reset at each opening
  int32_t buttonCount = 0;
  int32_t buttonHeight = kButtonHeight;
  int32_t gap = kGap;
  int32_t buttonWidth = kButtonWidth;
  std::unique_ptr<std::unique_ptr<CUIWinButton>[]> buttons;  // buttonCount entries (an entry may be null)

 protected:
  // pressedButton = -1.
  void DialogOpenBegin() override;
  // Makes count buttons as the first children of the dialog (the children present keep their order
  // behind them). 1 made, or buttons already present (nothing changed); 0 a count below 1 or no memory.
  [[nodiscard]] int32_t ButtonsCreate(int32_t count);
  // Deletes the buttons and frees the array; count 0.
  void ButtonsDelete();
};
