// The toolkit's ready dialogs and the reporting functions of long operations.
//
//   CUIDialogEdit         a button set around one edit field (multi-line), which is its content window;
//                         a writable field makes the dialog 500 x 300 pixels, a read-only one sizes it
//                         to its text. DialogEditMake makes one (or a derived dialog) with its field.
//   CUIInformationDialog  messages: OK, read-only text, title "Information".
//   CUIProgressDialog     progress texts of long operations: Cancel, read-only text; the operation reads
//                         `cancelled` after each ProgressTextSet (the press happens inside its pump).
//   CUITextViewDialog     a text shown read-only with an Edit button that opens an editor on it.
//   CUITextEditDialog     edits a text owned by someone else; only the accepting buttons change it.
//   CUIPrintDialog        the base of the dialog shown before printing: Print and Close.
//   CUIStatus             a status line: a text drawn centred in a 3 mm font.
//   CMessageLog           the message report of a long operation, shown in the application's
//                         information dialog.
//   ApplicationProgress*  the application's progress dialog for callers that hold only the application.
//
// The application object keeps one information, one progress and one text dialog (uiapplication.h).
// The property table of dialogs (an editable table window with a grid skin) is CUIDialogData, dialogdata.h.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "foundation/base/str.h"
#include "foundation/base/text.h"
#include "toolkit/controls/buttonset.h"
#include "toolkit/controls/controls.h"
#include "toolkit/window/draw.h"

class CUIApplication;

// Toolkit words of the dialog titles.
constexpr uint32_t kWordInformation = 26;
constexpr uint32_t kWordQuestion = 27;
constexpr uint32_t kWordEdit = 21;

class CUIDialogEdit : public CUIButtonsCommon {
 public:
  // The buttons of the flag word and a multi-line edit field (the dialog's child and content window),
  // left out when there was no memory for it.
  CUIDialogEdit(CWin* parentWin, uint32_t flags);

  // A writable edit makes the box a fixed 500 x 300 pixels (no automatic size); then the button set's
  // creation. 1; -1 when that failed or the dialog has no edit field (so that every DialogOpen of a
  // dialog without its field answers eDialogNotCreated and shows nothing).
  [[nodiscard]] int32_t WindowCreate() override;
  // CUIWinDialog::DialogOpen; when that gives 1 or more the edit field passes Enter and Esc on to the
  // dialog (eEditKeysToParent) and is activated. DialogOpen's result.
  [[nodiscard]] int32_t DialogOpen(int32_t mode);

  // Owned as the content window; null when it could not be made (a dialog from DialogEditMake always
  // has it).
  CUIWinEdit* edit;
};

// Makes a dialog of an edit field (CUIDialogEdit or a class derived from it) with the arguments of its
// constructor, without throwing: the dialog, owned by the caller, only with its edit field made; null
// when either could not be made.
template <class TDialog, class... TArgs>
std::unique_ptr<TDialog> DialogEditMake(TArgs&&... args) {
  std::unique_ptr<TDialog> dialog(new (std::nothrow) TDialog(std::forward<TArgs>(args)...));
  if (dialog && !dialog->edit) dialog.reset();
  return dialog;
}

class CUIPrintDialog : public CUIDialogEdit {
 public:
  explicit CUIPrintDialog(CWin* parentWin);  // Print and Close
};

class CUITextEditDialog : public CUIDialogEdit {
 public:
  // The confirm button and Cancel.
  CUITextEditDialog(CWin* parentWin, enumButton confirm);

  // Binds the text (not owned) and opens the dialog with eOpenContent. DialogOpen's result.
  [[nodiscard]] int32_t DialogOpen(CStr* textToEdit);
  using CUIDialogEdit::DialogOpen;
  // 0 without a bound text; -1 when the dialog could not be created; else the bound text is written
  // into the field: 1.
  [[nodiscard]] int32_t WindowCreate() override;
  // OK, Yes, Replace, Save and Apply take the field's text into the bound text, call TextApplied and
  // show it in the mirror edit; every button then closes the dialog.
  int32_t ActionButtonPressed(enumButton button) override;
  using CUIButtonsSet::ActionButtonPressed;
  // Called after an accepted edit was written into the bound text; the base does nothing.
  virtual void TextApplied();

  CStr* bound = nullptr;         // the text being edited; not owned
  CUIWinEdit* mirror = nullptr;  // another field showing the same text; not owned
};

class CUITextViewDialog : public CUIDialogEdit {
 public:
  // The Edit button; the field is read-only.
  explicit CUITextViewDialog(CWin* parentWin);
  // Deletes its own editor.
  ~CUITextViewDialog() override;
  // The dialog edit's creation; then the Edit button takes editCaption when that is not blank. Its
  // result.
  [[nodiscard]] int32_t WindowCreate() override;

  // Nothing while no text is bound. Edit opens the editor on the bound text (the external one when set,
  // else the own one, made on first use with the editor parent as parent and OK as confirm button),
  // titled with the view's title, " - " and the word "Edit" (the word alone under an empty title), with
  // the view's field as its mirror. Other buttons close the view.
  int32_t ActionButtonPressed(enumButton button) override;
  using CUIButtonsSet::ActionButtonPressed;

  CStr* bound = nullptr;                         // not owned; set by the owner
  CStr editCaption;                              // the Edit button's caption; blank: the word "Edit"
  CUIWin* editorParent;                          // the parent of the own editor (the view itself at first)
  std::unique_ptr<CUITextEditDialog> ownEditor;  // made on first use
  CUITextEditDialog* externalEditor = nullptr;   // not owned; used instead of the own one when set
};

class CUIInformationDialog : public CUIDialogEdit {
 public:
  explicit CUIInformationDialog(CWin* parentWin);  // OK, read-only, title "Information"
  // The dialog closes (the base); then the first waiting message, if any, opens it again on its own
  // (eOpenContent).
  int32_t ActionButtonPressed(enumButton button) override;
  using CUIButtonsSet::ActionButtonPressed;

  std::vector<std::string> waiting;  // messages that each get the dialog to themselves, in order
};

class CUIProgressDialog : public CUIDialogEdit {
 public:
  explicit CUIProgressDialog(CWin* parentWin);  // Cancel, read-only, title "Information"

  // A title that is not blank becomes the dialog's title, a text that is not blank the field's text;
  // the dialog is opened (eOpenContent; the field passes Enter and Esc on and is activated); cancelled
  // and cancelAllowed are set to 0; the application pumps the message queue once. A failed opening
  // still clears the fields and pumps. DialogOpen's result.
  int32_t ProgressTextSet(const char* newTitle, const char* newText);
  // Title back to "Information", field emptied, dialog destroyed. 1.
  int32_t ProgressEnd();
  // CUIWin::WindowEnable; then the Cancel button is enabled when cancelAllowed is not 0, else disabled.
  int32_t WindowEnable() override;
  // Cancel: cancelled = 1 and the dialog is destroyed.
  int32_t ActionButtonPressed(enumButton button) override;
  using CUIButtonsSet::ActionButtonPressed;

  int32_t cancelled = 0;      // 1 after Cancel was pressed during the last pump
  int32_t cancelAllowed = 0;  // 0: the Cancel button is shown disabled (Esc still cancels); read at the
                              // dialog's next enabling, so set it before each ProgressTextSet
};

class CUIStatus : public CUIWin {
 public:
  // A 256-byte text; the window 30 pixels high.
  explicit CUIStatus(CWin* parentWin);
  // FontHeightFromUnitsSet on the window's centre point. 1.
  int32_t WindowDraw(CCanvas* canvasTo) override;

  CStr text;
  CUIFont statusFont;
};

// Height of the status font in tenths of a millimetre.
constexpr int32_t kStatusFontTenthsMm = 30;
// Sets the status window's font height to 30 tenths of a millimetre on the canvas (round(30 x vertical
// dpi / 254), 0 without dpi; the font made anew only when the height changed) and draws its text
// centred on the point (a text wider than the window cut with "..." behind its head, CUIFont::TextFit). The
// drawing's result; 0 for a null window or canvas.
int32_t FontHeightFromUnitsSet(CUIStatus* status, CCanvas* canvasTo, int32_t x, int32_t y);

// The message report of a long operation: a rule report whose target is the text of the application's
// information dialog. The message is appended once: by LogShow, or by the destructor when LogShow was
// not called.
class CMessageLog : public CRuleReport {
 public:
  // The target is the text of the application's information dialog (made on first use); none without
  // application.
  CMessageLog(const structRule* ruleTable, int8_t resultCode, CUIApplication* app);
  // LogShow when it has not run.
  ~CMessageLog();

  // Appends the message selected for the code to the target and, when a rule matched, shows the
  // information dialog (opened with eOpenContent, or shown again when visible; its text empties when
  // it closes). 1 a rule matched; 2 no rule matched; 0 no rules or no target (also after an earlier
  // LogShow: the message is appended only once, and when the dialog could not be opened).
  int32_t LogShow();

  CUIApplication* application;
};

// The caller's holder of the application whose progress dialog it uses.
struct structProgressHolder {
  CUIApplication* application = nullptr;
};
// The application and its progress dialog.
struct structProgressPair {
  CUIApplication* application = nullptr;
  CUIProgressDialog* dialog = nullptr;
};

// Remembers the application in the holder, gives the application's progress dialog (for the parent,
// the main window when null) the text without a title, and pumps the message queue once. Nothing
// without an application.
void ApplicationProgressTextSet(structProgressHolder* holder, CUIApplication* app, CUIWin* parentWin,
                                const char* newText);
// Ends the application's progress dialog and attaches it to the main window again. Nothing without an
// application in the holder.
void ApplicationProgressEnd(structProgressHolder* holder);
// Ends the pair's progress dialog when both are set.
void ApplicationProgressPairEnd(structProgressPair* pair);
