// The ready dialogs, the status line, the message report and the progress functions of long
// operations.
#include "toolkit/controls/stddialogs.h"

#include <new>

#include "toolkit/controls/uiapplication.h"

namespace {

// The fixed size of a dialog with a writable field.
constexpr int32_t kEditDialogWidth = 500;
constexpr int32_t kEditDialogHeight = 300;
// Growth step of a bound text copied into a field.
constexpr int32_t kBoundTextStep = 256;

// Gives the field the text with room for its separators (in steps of 256 bytes), converts its line
// breaks and writes it into the control: TextToControl's result.
int32_t FieldTextWrite(CUIWinEdit* field, const char* newText) {
  if (!field) return 0;
  if (!newText) newText = "";
  const int32_t length = TextLength(newText);
  int32_t breaks = 0;
  for (const char* p = newText; *p; ++p) {
    if (*p == '\n') ++breaks;
  }
  const int32_t needed = length + breaks * TextLength(field->separator) + 1;
  if (field->text.size < needed) {
    CStr copy(newText, -1);  // the text may lie in the field's own buffer
    field->text.BufferClear((needed / kBoundTextStep + 1) * kBoundTextStep);
    field->text.TextCopy(copy.text, -1);
  } else {
    field->text.TextCopy(newText, -1);
  }
  return field->TextApply();
}

void PumpOnce() {
  if (g_pApplication) g_pApplication->MessagesProcess();
}

}  // namespace

// --- CUIDialogEdit ---

CUIDialogEdit::CUIDialogEdit(CWin* parentWin, uint32_t flags) : CUIButtonsCommon(parentWin, flags) {
  edit = new (std::nothrow) CUIWinEdit(this, kEditMultiLine);
  content.reset(edit);
}

int32_t CUIDialogEdit::WindowCreate() {
  if (!edit) return -1;  // a dialog without its field is not shown
  if (!edit->HighHas(eEditReadOnly)) {
    StateClear(eStateAutoWidth | eStateAutoHeight);
    right = left + kEditDialogWidth - 1;
    bottom = top + kEditDialogHeight - 1;
  }
  return CUIButtonsSet::WindowCreate() < 1 ? -1 : 1;
}

int32_t CUIDialogEdit::DialogOpen(int32_t mode) {
  const int32_t r = CUIWinDialog::DialogOpen(mode);
  if (r >= 1 && edit) {
    edit->HighSet(eEditKeysToParent);
    edit->WindowActivate();
  }
  return r;
}

CUIPrintDialog::CUIPrintDialog(CWin* parentWin) : CUIDialogEdit(parentWin, (1u << ePrint) | (1u << eClose)) {}

// --- CUITextEditDialog ---

CUITextEditDialog::CUITextEditDialog(CWin* parentWin, enumButton confirm)
    : CUIDialogEdit(parentWin, (1u << confirm) | (1u << eCancel)) {}

int32_t CUITextEditDialog::DialogOpen(CStr* textToEdit) {
  bound = textToEdit;
  return CUIDialogEdit::DialogOpen(eOpenContent);
}

int32_t CUITextEditDialog::WindowCreate() {
  if (!bound) return 0;
  if (CUIDialogEdit::WindowCreate() < 1) return -1;
  FieldTextWrite(edit, bound->text);
  return 1;
}

void CUITextEditDialog::TextApplied() {}

int32_t CUITextEditDialog::ActionButtonPressed(enumButton button) {
  const bool accepts =
      button == eOK || button == eYes || button == eReplace || button == eSave || button == eApply;
  if (accepts && bound && edit) {
    edit->TextFromControl(bound);
    TextApplied();
    if (mirror) FieldTextWrite(mirror, bound->text);
  }
  return CUIButtonsSet::ActionButtonPressed(button);
}

// --- CUITextViewDialog ---

CUITextViewDialog::CUITextViewDialog(CWin* parentWin)
    : CUIDialogEdit(parentWin, 1u << eEdit), editorParent(this) {
  if (edit) edit->HighSet(eEditReadOnly);
}

CUITextViewDialog::~CUITextViewDialog() {
  ownEditor.reset();  // leaves the window tree it hangs in as it goes
}

int32_t CUITextViewDialog::WindowCreate() {
  const int32_t result = CUIDialogEdit::WindowCreate();
  if (!editCaption.TextIsBlank()) {
    if (CUIWinButton* button = ButtonGet(ButtonIndexGet(eEdit))) button->TitleSet(editCaption.text);
  }
  return result;
}

int32_t CUITextViewDialog::ActionButtonPressed(enumButton button) {
  if (!bound) return 0;
  if (button != eEdit) return CUIButtonsSet::ActionButtonPressed(button);
  CUITextEditDialog* editor = externalEditor;
  if (!editor) {
    if (!ownEditor) {
      ownEditor = DialogEditMake<CUITextEditDialog>(editorParent, eOK);
      if (!ownEditor) return 0;
    } else if (ownEditor->parent != editorParent) {
      ownEditor->WindowParentSet(editorParent);
    }
    editor = ownEditor.get();
  }
  editor->mirror = edit;
  CStr editorTitle(title.TextLength() + 3 + TextLength(UIWordGet(kWordEdit)) + 1);
  editorTitle.TextCopy(title.text ? title.text : "", -1);
  if (!title.TextIsBlank()) editorTitle.TextAdd(" - ");
  editorTitle.TextAdd(UIWordGet(kWordEdit));
  editor->TitleSet(editorTitle.text);
  return editor->DialogOpen(bound);
}

// --- CUIInformationDialog, CUIProgressDialog ---

CUIInformationDialog::CUIInformationDialog(CWin* parentWin) : CUIDialogEdit(parentWin, 1u << eOK) {
  if (edit) edit->HighSet(eEditReadOnly);
  TitleSet(UIWordGet(kWordInformation));
}

int32_t CUIInformationDialog::ActionButtonPressed(enumButton button) {
  const int32_t r = CUIDialogEdit::ActionButtonPressed(button);
  if (!waiting.empty() && edit) {
    const std::string next = waiting.front();
    waiting.erase(waiting.begin());
    edit->text.TextCopy(next.c_str(), -1);
    (void)DialogOpen(eOpenContent);  // the button's own result stands; a dialog not made again shows none
  }
  return r;
}

CUIProgressDialog::CUIProgressDialog(CWin* parentWin) : CUIDialogEdit(parentWin, 1u << eCancel) {
  if (edit) edit->HighSet(eEditReadOnly);
  TitleSet(UIWordGet(kWordInformation));
}

int32_t CUIProgressDialog::ProgressTextSet(const char* newTitle, const char* newText) {
  if (!TextIsBlank(newTitle, -1)) TitleSet(newTitle);
  if (!TextIsBlank(newText, -1)) FieldTextWrite(edit, newText);
  const int32_t r = CUIDialogEdit::DialogOpen(eOpenContent);
  cancelled = 0;
  cancelAllowed = 0;
  PumpOnce();
  return r;
}

int32_t CUIProgressDialog::ProgressEnd() {
  TitleSet(UIWordGet(kWordInformation));
  if (edit && edit->text.text) edit->text.text[0] = 0;
  WindowDestroy();
  return 1;
}

int32_t CUIProgressDialog::WindowEnable() {
  const int32_t r = CUIDialogEdit::WindowEnable();
  if (r < 1) return r;
  if (CUIWinButton* cancel = ButtonGet(ButtonIndexGet(eCancel))) {
    if (cancelAllowed) {
      cancel->WindowEnable();
    } else {
      cancel->WindowDisable();
    }
  }
  return 1;
}

int32_t CUIProgressDialog::ActionButtonPressed(enumButton button) {
  cancelled = 1;
  return CUIButtonsSet::ActionButtonPressed(button);
}

// --- CUIStatus ---

CUIStatus::CUIStatus(CWin* parentWin) : CUIWin(parentWin), text(256) {
  bottom = top + 29;
}

int32_t CUIStatus::WindowDraw(CCanvas* canvasTo) {
  FontHeightFromUnitsSet(this, canvasTo, Width() / 2, Height() / 2);
  return 1;
}

int32_t FontHeightFromUnitsSet(CUIStatus* status, CCanvas* canvasTo, int32_t x, int32_t y) {
  if (!status || !canvasTo) return 0;
  const int32_t dpi = canvasTo->heightAxis.dpi;
  const int32_t pixels = dpi > 0 ? (kStatusFontTenthsMm * dpi + 127) / 254 : 0;
  // A font that cannot be made leaves no handle: the next paint makes it again, and the text draws in
  // the canvas's own font meanwhile.
  if (status->statusFont.SizeSet(pixels) || !status->statusFont.HandleHas())
    (void)status->statusFont.FontCreate();
  // A text wider than the window is cut with "..." at its end, so that its head stays readable.
  CStr fitted;
  status->statusFont.TextFit(canvasTo, status->text.text, status->Width(), 0, &fitted);
  const char* shown = fitted.text ? fitted.text : "";
  // The text's own rectangle with its centre on the point.
  structTextSize size;
  if (status->statusFont.TextExtentGet(canvasTo, shown, &size) < 1) return 0;
  const int32_t left = x - size.width / 2, top = y - size.height / 2;
  const CIntRect box(left, top, left + size.width - 1, top + size.height - 1);
  return status->statusFont.TextDraw(canvasTo, box, eTextHCentre | eTextVCentre, shown, -1, nullptr);
}

// --- CMessageLog ---

CMessageLog::CMessageLog(const structRule* ruleTable, int8_t resultCode, CUIApplication* app)
    : CRuleReport(ruleTable, resultCode, nullptr), application(app) {
  if (CUIInformationDialog* dialog = app ? app->InformationDialogGet(nullptr) : nullptr) {
    target = &dialog->edit->text;
  }
}

CMessageLog::~CMessageLog() {
  LogShow();
  // The message went to the target once; the rule report must not append it again.
  target = nullptr;
}

int32_t CMessageLog::LogShow() {
  if (!target || !application) return 0;
  CUIInformationDialog* dialog = application->InformationDialogGet(nullptr);
  if (!dialog) return 0;
  target = &dialog->edit->text;  // the dialog may have been made anew
  const int32_t r = TextRuleSelect(*this, *target);
  target = nullptr;
  if (r != 1) return r;
  dialog->edit->HighSet(eEditEmptyOnDestroy);
  if (dialog->StateHas(eStateVisible)) {
    dialog->edit->TextApply();
    dialog->WindowShow();
  } else if (dialog->DialogOpen(eOpenContent) < 1) {
    return 0;  // the log's text stands in the dialog, unseen
  }
  return r;
}

// --- The application's progress dialog ---

void ApplicationProgressTextSet(structProgressHolder* holder, CUIApplication* app, CUIWin* parentWin,
                                const char* newText) {
  if (!app) return;
  if (holder) holder->application = app;
  if (CUIProgressDialog* dialog = app->ProgressDialogGet(parentWin))
    dialog->ProgressTextSet(nullptr, newText);
  app->MessagesProcess();
}

void ApplicationProgressEnd(structProgressHolder* holder) {
  if (!holder || !holder->application) return;
  CUIApplication* app = holder->application;
  if (CUIProgressDialog* dialog = app->ProgressDialogGet(nullptr)) {
    dialog->ProgressEnd();
    dialog->WindowParentSet(static_cast<CUIWin*>(app));
  }
}

void ApplicationProgressPairEnd(structProgressPair* pair) {
  if (pair && pair->application && pair->dialog) pair->dialog->ProgressEnd();
}
