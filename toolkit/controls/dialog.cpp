// Dialogs and the button row: opening, the layout of the buttons and the content, and the turning of
// presses, Enter and Esc into ActionButtonPressed. Platform-free: the windows do the native part.
#include "toolkit/controls/dialog.h"

#include <algorithm>
#include <new>
#include <vector>

#include "foundation/os/application.h"

namespace {

// State of a new dialog: centred in the parent, not created with the parent, kept hidden when the
// parent is shown, a title bar, width and height from the content.
constexpr uint32_t kDialogState = eStateAlignMask | eStateNotCreatedWithParent | eStateNotShownWithParent |
                                  eStateCaption | eStateAutoWidth | eStateAutoHeight;
static_assert(kDialogState == 0x19050F, "the dialog's state flags");

CUIWin* AsWindow(CWin* node) {
  return node && node->IsUIWin() ? static_cast<CUIWin*>(node) : nullptr;
}

// The open dialogs, in the order of their last opening (the innermost last). Not owned.
std::vector<CUIWinDialog*>& OpenDialogs() {
  static std::vector<CUIWinDialog*> open;
  return open;
}

void OpenForget(CUIWinDialog* dialog) {
  std::vector<CUIWinDialog*>& open = OpenDialogs();
  open.erase(std::remove(open.begin(), open.end(), dialog), open.end());
}

}  // namespace

// --- CUIWinDialog ---

CUIWinDialog::CUIWinDialog(CWin* parentWin) : CUIWin(parentWin) {
  KindPush(kKindDialog);
  StateSet(kDialogState);
  placeMask |= ePlaceUserIgnoresAlign;
}

CUIWinDialog::~CUIWinDialog() {
  if (StateHas(eStateCreated)) {
    OpenEnd();
  } else {
    OpenForget(this);
  }
}

CUIWinDialog* CUIWinDialog::InnermostOpenGet(std::initializer_list<const CUIWinDialog*> except) {
  const std::vector<CUIWinDialog*>& open = OpenDialogs();
  for (auto it = open.rbegin(); it != open.rend(); ++it) {
    if (std::find(except.begin(), except.end(), *it) == except.end() && (*it)->StateHas(eStateVisible))
      return *it;
  }
  return nullptr;
}

void CUIWinDialog::OpenEnd() {
  OpenForget(this);
  holdsParent = 0;
  CUIWin* up = ParentWindowGet();
  if (!up) return;
  for (CUIWinDialog* other : OpenDialogs()) {
    if (other->holdsParent && other->StateHas(eStateCreated) && other->ParentWindowGet() == up) return;
  }
  up->WindowEnable();
}

int32_t CUIWinDialog::WindowDestroy() {
  const std::vector<CUIWinDialog*>& open = OpenDialogs();
  // A dialog still open over this one (a message it raised while closing) goes over its parent
  // instead of going with it, and holds that parent as it held this one.
  CUIWin* up = ParentWindowGet();
  if (up) {
    for (CUIWinDialog* other : std::vector<CUIWinDialog*>(open)) {
      if (other == this || other->parent != this || !other->StateHas(eStateVisible)) continue;
      if (other->WindowParentSet(up) == eLinkDone && other->holdsParent) up->WindowDisable();
    }
  }
  const bool innermost = !open.empty() && open.back() == this;
  OpenEnd();
  const int32_t r = CUIWin::WindowDestroy();
  if (innermost) {
    if (CUIWinDialog* next = InnermostOpenGet({this})) next->WindowActivate();
  }
  return r;
}

void CUIWinDialog::DialogOpenBegin() {}

int32_t CUIWinDialog::DialogOpen(int32_t mode) {
  if (!parent) return eDialogNoParent;
  DialogOpenBegin();
  if (WindowCreate() < 1) return eDialogNotCreated;
  OpenForget(this);
  OpenDialogs().push_back(this);
  if (mode & eOpenDisableParent) {
    if (CUIWin* up = ParentWindowGet()) {
      up->WindowDisable();
      holdsParent = 1;
    }
  }
  WindowShow();
  WindowEnable();
  CUIWin* focus = this;
  const int32_t choice = mode & (eOpenFocusFirst | eOpenFocusLast);
  CWin* first = ChildFirstGet();
  if (first && choice == eOpenFocusFirst) {
    if (CUIWin* w = AsWindow(first)) focus = w;
  } else if (first && choice == eOpenFocusLast) {
    if (CUIWin* w = AsWindow(first->ItemLast())) focus = w;
  }
  focus->WindowActivate();
  if (mode & eOpenWait) {
    while (StateHas(eStateVisible)) {
      // Nobody to pump, or the program is ending: waiting longer would never end.
      if (!g_pApplication || g_pApplication->MessagesProcess() == eMessagesQuit) break;
    }
  }
  return eDialogOpened;
}

// --- CUIDialogButtons ---

CUIDialogButtons::CUIDialogButtons(CWin* parentWin, int32_t count) : CUIWinDialog(parentWin) {
  StateSet(eStateFrame | eStateDestroyOnClose);
  (void)ButtonsCreate(count);  // a constructor cannot refuse: without memory the dialog has no buttons
}

CUIDialogButtons::CUIDialogButtons(CWin* parentWin) : CUIWinDialog(parentWin) {
  StateSet(eStateFrame | eStateDestroyOnClose);
}

CUIDialogButtons::~CUIDialogButtons() {
  ButtonsDelete();
}

void CUIDialogButtons::DialogOpenBegin() {
  pressedButton = -1;
}

int32_t CUIDialogButtons::ButtonsCreate(int32_t count) {
  if (count < 1) return 0;
  if (buttons) return 1;
  // The children present keep their order behind the buttons.
  CWin* detached = ChildFirstGet();
  firstChild = nullptr;
  buttons.reset(new (std::nothrow) std::unique_ptr<CUIWinButton>[count]);
  if (buttons) {
    for (int32_t i = 0; i < count; ++i) buttons[i].reset(new (std::nothrow) CUIWinButton(this));
    buttonCount = count;
  }
  while (detached) {
    CWin* nextNode = detached->next;
    ItemUnlink(detached);
    ChildAdd(detached);
    detached = nextNode;
  }
  return buttons ? 1 : 0;
}

void CUIDialogButtons::ButtonsDelete() {
  if (buttons) {
    for (int32_t i = 0; i < buttonCount; ++i) buttons[i].reset();
  }
  buttons.reset();
  buttonCount = 0;
}

CUIWinButton* CUIDialogButtons::ButtonGet(int32_t index) const {
  return buttons && index >= 0 && index < buttonCount ? buttons[index].get() : nullptr;
}

int32_t CUIDialogButtons::ChildPlace(structPlace* place) {
  CIntRect& area = place->parentInner;
  CIntRect& child = place->proposed;
  int32_t width = area.right - area.left + 1;
  if (width < 0) width = 0;
  if (place->index < buttonCount) {
    const int32_t each = (width - (buttonCount + 1) * gap) / buttonCount;
    child.left = area.left + (gap + each) * place->index + gap;
    child.right = child.left + each - 1;
    child.top = area.bottom - gap - buttonHeight;
    child.bottom = child.top + buttonHeight - 1;
    if (place->index == buttonCount - 1) area.bottom -= buttonHeight + 2 * gap;
    return 1;
  }
  if (place->index == buttonCount) {
    int32_t height = area.bottom - area.top + 1;
    if (height < 0) height = 0;
    child.left = area.left + gap;
    child.top = area.top + gap;
    child.right = area.left + gap + (width - 2 * gap) - 1;
    child.bottom = area.top + gap + (height - 2 * gap) - 1;
    return 1;
  }
  return 0;
}

int32_t CUIDialogButtons::ActionNotify(structAction* record) {
  if (!record || record->code != eActionButton || !buttons) return 0;
  for (int32_t i = 0; i < buttonCount; ++i) {
    if (buttons[i] && record->source == buttons[i].get()) {
      pressedButton = i;
      return ActionButtonPressed(i);
    }
  }
  return 0;
}

int32_t CUIDialogButtons::ContentSizeGet(structContentSize* size) {
  if (!size) return 0;
  size->width = (buttonWidth + gap) * buttonCount + gap;
  size->height = buttonHeight + 2 * gap;
  return 1;
}

int32_t CUIDialogButtons::KeyboardProcess() {
  if (g_KeyEventCurrent.state != eKeyStateDown) return 1;
  int32_t index;
  const int32_t code = g_KeyEventCurrent.code;
  if (code == eKeyEscape) {
    index = cancelButton;
  } else if (code == eKeyEnter || code == eKeyNumpadEnter) {
    index = defaultButton;
  } else {
    return 1;
  }
  if (index < 0) return 1;
  pressedButton = index;
  ActionButtonPressed(index);
  return 0;
}

int32_t CUIDialogButtons::ActionButtonPressed(int32_t) {
  return WindowDestroy();
}
