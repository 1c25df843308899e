// The controls' native half (Windows): their handlers in the class table and the operations that talk
// to the system controls.
#include "toolkit/controls/controls_win.h"

#include <new>

#include "foundation/base/text.h"
#include "foundation/os/allocnet.h"
#include "toolkit/controls/controls.h"
#include "toolkit/controls/uiapplication.h"

namespace {

// The combo box behind an edit field and the field's own procedure, kept on the field's window.
const char kComboObjectProperty[] = "KdComboObject@VUDIVUrada";
// ComboEditProc receives nothing but a window handle, so it finds its combo box and the procedure
// to call through these two properties.
const char kComboProcedureProperty[] = "KdComboProcedure@VUDIVUrada";

HWND Handle(CUIWin* window) {
  return WindowHandleGet(window);
}

int32_t CtrlHeld() {
  return CCommKeyboard::KeyCombinationTest(nullptr, 1);
}

// The window that receives what the control forwards: its parent window's, also for a control made
// as a window of its own (a drop-down list), whose native parent is the top-level owner instead.
HWND ParentHandle(structWindowOSData* record) {
  if (!record || !record->window) return nullptr;
  // The recorded parent may be gone already, hence the IsWindow test before it is used.
  if (record->parentWindow && IsWindow(record->parentWindow)) return record->parentWindow;
  return GetParent(record->window);
}

// Low-word state bits stand as they are and high-word bits are shifted up by 32, to match the
// 64-bit value of FlagsGet. The zero row ends the table. ES_WANTRETURN makes Enter start a new
// line in a multi-line edit inside a dialog instead of pressing the default button.
const structStyleRow kEditStyles[] = {
    {kEditMultiLine, ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN},
    {static_cast<uint64_t>(eEditAutoHScroll) << 32, ES_AUTOHSCROLL},
    {static_cast<uint64_t>(eEditCentre) << 32, ES_CENTER},
    {static_cast<uint64_t>(eEditRight) << 32, ES_RIGHT},
    {static_cast<uint64_t>(eEditUpperCase) << 32, ES_UPPERCASE},
    {static_cast<uint64_t>(eEditLowerCase) << 32, ES_LOWERCASE},
    {static_cast<uint64_t>(eEditPassword) << 32, ES_PASSWORD},
    {static_cast<uint64_t>(eEditReadOnly) << 32, ES_READONLY},
    {0, 0},
};

// A visitor of a window's child windows (EnumChildWindows): Visit answers non-zero to go on.
class CWindowScan {
 public:
  virtual ~CWindowScan() = default;
  virtual int32_t Visit(HWND child) = 0;
  HWND window = nullptr;  // the last child visited
  int32_t count = 0;      // the children for which Visit answered non-zero
};

BOOL CALLBACK WindowScanCallback(HWND child, LPARAM l) {
  CWindowScan* scan = reinterpret_cast<CWindowScan*>(l);
  // Set before Visit, so window also names the child at which the scan stopped, while count leaves
  // that child out.
  scan->window = child;
  if (!scan->Visit(child)) return FALSE;
  ++scan->count;
  return TRUE;
}

// Subclasses the first child of a combo box: its edit field.
class CComboScan : public CWindowScan {
 public:
  explicit CComboScan(CUIWin* combo) : comboBox(combo) {}
  int32_t Visit(HWND child) override {
    // The property doubles as the mark of a subclassed field. Without this test a second pass
    // would save ComboEditProc as the field's own procedure, and it would then call itself without
    // end.
    if (GetPropA(child, kComboObjectProperty)) return 0;  // already done
    const LONG_PTR own = GetWindowLongPtrA(child, GWLP_WNDPROC);
    if (!own) return 0;
    // Stored as CWin* because ComboEditDispatch casts the property back to exactly that type; a
    // void pointer must return to the type it came from.
    SetPropA(child, kComboObjectProperty, static_cast<CWin*>(comboBox));
    SetPropA(child, kComboProcedureProperty, reinterpret_cast<HANDLE>(own));
    // Comes last: from here on messages reach ComboEditProc, which needs both properties in place.
    SetWindowLongPtrA(child, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ComboEditProc));
    return 0;  // only the first child
  }
  CUIWin* comboBox;
};

// Gives a combo box's edit field its own procedure back and forgets the combo box there.
void ComboEditRelease(HWND edit) {
  if (!edit) return;
  HANDLE own = GetPropA(edit, kComboProcedureProperty);
  // The procedure is put back only while ComboEditProc is still the current one, so a later
  // subclassing by someone else is not overwritten.
  if (own && reinterpret_cast<WNDPROC>(GetWindowLongPtrA(edit, GWLP_WNDPROC)) == ComboEditProc) {
    SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(own));
  }
  // After this a repeated call finds no saved procedure and changes nothing. That matters because
  // WindowDestroy, the destructor and WM_NCDESTROY can all lead here for the same field.
  RemovePropA(edit, kComboObjectProperty);
  RemovePropA(edit, kComboProcedureProperty);
}

// A click of a push button or check box (its BN_CLICKED) goes to the control's ActionNotify with the
// code; handled (0). Other messages go on (1).
int ClickReport(CUIWin* window, structWindowOSData* record, UINT message, WPARAM wParam, LPARAM lParam,
                int32_t code) {
  // WM_COMMAND carries the notification in the high word of wParam and the sender's handle in
  // lParam. Comparing the handle keeps out menu commands, whose lParam is 0, and other controls.
  if (message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED ||
      reinterpret_cast<HWND>(lParam) != record->window)
    return 1;
  CUIWin::structAction action;
  action.source = window;
  action.code = code;
  // Nothing after this call uses window or record, since handling the action may destroy the
  // control.
  window->ActionNotify(&action);
  return 0;
}

}  // namespace

// --- Edit ---

// A paste that would make the field's text longer than its limit is refused with a message (the
// control would cut it without a word). True when refused.
bool EditPasteRefused(CUIWin* window, HWND handle) {
  CUIWinEdit* edit = static_cast<CUIWinEdit*>(window);
  // False leaves the paste to the control. A limit of 0 or below means there is nothing to check,
  // and the clipboard is not even opened.
  if (edit->limit <= 0 || !IsClipboardFormatAvailable(CF_TEXT) || !OpenClipboard(handle)) return false;
  size_t pasted = 0;
  if (HANDLE data = GetClipboardData(CF_TEXT)) {
    if (const char* text = static_cast<const char*>(GlobalLock(data))) {
      // The scan is bounded by the size of the memory block, so it ends even when the text has no
      // terminating zero.
      const size_t room = GlobalSize(data);
      while (pasted < room && text[pasted]) ++pasted;
      GlobalUnlock(data);
    }
  }
  // Closed before the message is shown, so other programs are not kept from the clipboard while
  // the user reads it.
  CloseClipboard();
  DWORD start = 0, end = 0;
  SendMessageA(handle, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  const size_t length = static_cast<size_t>(GetWindowTextLengthA(handle));
  const size_t selected = end > start ? end - start : 0;
  // A paste replaces the selection, so the selected characters do not count. With limit 10, 8
  // characters in the field and 3 of them selected, 5 remain: pasting 5 gives 10 and is allowed,
  // pasting 6 gives 11 and is refused.
  const size_t kept = length > selected ? length - selected : 0;
  if (kept + pasted <= static_cast<size_t>(edit->limit)) return false;
  if (g_pUIApplication) {
    CStr message(256);
    message.Format("The text to paste is longer than the field takes (%i characters): nothing was pasted.",
                   static_cast<int>(edit->limit));
    g_pUIApplication->InformationShow(nullptr, message.text, eOpenContent);
  }
  // Also reached without an application object; the paste is then refused silently.
  return true;
}

int EditFirstHandler(CUIWin* window, structWindowOSData* record, HWND handle, UINT message, WPARAM wParam,
                     LPARAM) {
  // Ctrl+V and the menu's Paste.
  const bool paste = message == WM_PASTE || (message == WM_CHAR && wParam == 0x16);
  if (paste && handle == record->window && EditPasteRefused(window, handle)) {
    record->handlerResult = 0;
    return 0;
  }
  // From here on only typed characters matter: 1 lets the message continue to the control, 0
  // swallows it.
  if (message != WM_CHAR) return 1;
  return EditCharPasses(window->StateGet(), window->dataFlags.high, CtrlHeld(), static_cast<uint8_t>(wParam))
             ? 1
             : 0;
}

int EditSecondHandler(CUIWin* window, structWindowOSData* record, HWND handle, UINT message, WPARAM wParam,
                      LPARAM lParam) {
  if (message != WM_KEYDOWN && message != WM_KEYUP && message != WM_SYSKEYDOWN && message != WM_SYSKEYUP)
    return 1;
  if (handle != record->window) return 1;
  if (EditKeyPostsToParent(window->StateGet(), CtrlHeld(), static_cast<uint32_t>(wParam))) {
    // Posted rather than sent, so the parent reacts after the control has finished with this
    // message. The answer is 1 whether or not the key was forwarded.
    if (HWND parent = ParentHandle(record)) PostMessageA(parent, message, wParam, lParam);
  }
  return 1;
}

int EditPreCreate(CUIWin* window, structWindowOSData* record) {
  // The styles have to be in the record before the window is created, because an existing edit
  // control does not take over changes such as ES_MULTILINE.
  record->style |= static_cast<DWORD>(WindowStylesConvert(window->dataFlags.FlagsGet(), kEditStyles));
  return 1;
}

int EditPostCreate(CUIWin* window, structWindowOSData* record) {
  CUIWinEdit* edit = static_cast<CUIWinEdit*>(window);
  if (edit->HighHas(eEditPassword)) SendMessageA(record->window, EM_SETPASSWORDCHAR, '*', 0);
  // A negative limit is sent as 0; cast to WPARAM it would become a huge number. The limit
  // restrains what the user enters, not the text the program sets, so TextToControl can still
  // write a longer one.
  SendMessageA(record->window, EM_LIMITTEXT, static_cast<WPARAM>(edit->limit < 0 ? 0 : edit->limit), 0);
  return 1;
}

int32_t CUIWinEdit::TextToControl() {
  HWND handle = Handle(this);
  if (!handle) return 0;
  if (!text.text) return -1;
  if (!StateHas(kEditMultiLine)) return SetWindowTextA(handle, text.text) ? 1 : -1;
  // 0 to -1 selects the whole text, which the next message replaces; its FALSE means the change
  // cannot be undone.
  SendMessageA(handle, EM_SETSEL, 0, -1);
  SendMessageA(handle, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.text));
  if (HighHas(eEditReadOnly)) {
    const LRESULT first = SendMessageA(handle, EM_GETFIRSTVISIBLELINE, 0, 0);
    if (first > 0) SendMessageA(handle, EM_LINESCROLL, 0, -first);
    SendMessageA(handle, EM_SETSEL, 0, 0);
  }
  return 1;
}

int32_t CUIWinEdit::LineAppend(const char* newText) {
  // Overwrites the object's text: afterwards it holds only the appended piece, not the whole
  // content of the control.
  TextSet(newText, -1);
  LineBreaksConvert();
  HWND handle = Handle(this);
  if (!handle) return 0;
  if (!text.text) return -1;
  const int end = GetWindowTextLengthA(handle);
  // Equal start and end make an empty selection behind the last character, so the replacement
  // below inserts and removes nothing.
  SendMessageA(handle, EM_SETSEL, static_cast<WPARAM>(end), end);
  SendMessageA(handle, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.text));
  return 1;
}

int32_t CUIWinEdit::TextFromControl(CStr* out) {
  if (!out) return -1;
  HWND handle = Handle(this);
  if (!handle) return 0;
  const int length = GetWindowTextLengthA(handle);
  CStr read(length + 1);
  if (length > 0) GetWindowTextA(handle, read.text, length + 1);
  // Read into a buffer of its own first, because the size needed in out is known only after the
  // conversion: "a\r\nb" has 4 characters in the control but 3 here, so out needs 4 bytes with the
  // terminator.
  TextReplaceAllGrow(read, "\r\n", "\n");
  if (HighHas(eEditGrowOnRead) && out->size < read.TextLength() + 1) out->BufferClear(read.TextLength() + 1);
  // An out that has no buffer, and was not grown above, is left alone, and the read still counts
  // as done.
  if (out->size < 1) return 1;
  out->TextCopy(read.text, -1);
  return 1;
}

// EditPostCreate applies the limit at creation; a limit changed later reaches the control only
// through this call.
int32_t CUIWinEdit::TextLimitSet() {
  HWND handle = Handle(this);
  if (!handle) return 0;
  SendMessageA(handle, EM_LIMITTEXT, static_cast<WPARAM>(limit < 0 ? 0 : limit), 0);
  return 1;
}

// --- List box ---

int ListBoxSecondHandler(CUIWin* window, structWindowOSData* record, HWND handle, UINT message, WPARAM wParam,
                         LPARAM lParam) {
  if (handle != record->window) return 1;
  CUIWinListBox* list = static_cast<CUIWinListBox*>(window);
  switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP:
    case WM_LBUTTONUP:
      // The selection is compared on releases only. Holding the Down key from item 0 to item 5
      // therefore gives one report, with index 5, when the key is let go.
      if (message != WM_KEYDOWN && message != WM_SYSKEYDOWN) {
        const UINT query = list->MultipleSelectionHas() ? LB_GETCARETINDEX : LB_GETCURSEL;
        const int32_t now = static_cast<int32_t>(SendMessageA(handle, query, 0, 0));
        if (now != list->selected) {
          // Stored before the report, so the owner finds the new value in the list as well. It can
          // be -1, which LB_GETCURSEL answers when nothing is selected.
          list->selected = now;
          CUIWinListBox::structActionItem item;
          item.source = list;
          item.index = now;
          list->ActionItemSelected(&item);
          // The owner may delete the list while handling the selection; record and list must not
          // be touched after that.
          if (!WindowIsLive(list)) return 0;
        }
      }
      // Mouse releases end here; only the key messages are forwarded to the parent.
      if (message == WM_LBUTTONUP) return 0;
      if (HWND parent = ParentHandle(record)) PostMessageA(parent, message, wParam, lParam);
      return 1;
    case WM_LBUTTONDBLCLK:
      if (HWND parent = ParentHandle(record)) {
        // The list travels as a CWin* in lParam, so the receiver has to cast it back to CWin*.
        // Being posted, it is handled after this click has been processed.
        PostMessageA(parent, g_WindowMessageID, eActionListDouble,
                     reinterpret_cast<LPARAM>(static_cast<CWin*>(list)));
      }
      return 0;
  }
  return 1;
}

int ListBoxPreCreate(CUIWin*, structWindowOSData* record) {
  // Without LBS_NOINTEGRALHEIGHT the system would shrink the list to a whole number of items, and
  // its height would differ from the one it was given.
  record->style |= WS_VSCROLL | LBS_NOINTEGRALHEIGHT;
  return 1;
}

int32_t CUIWinListBox::MultipleSelectionHas() {
  HWND handle = Handle(this);
  if (!handle) return 0;
  return (GetWindowLongA(handle, GWL_STYLE) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) ? 1 : 0;
}

int32_t CUIWinListBox::ContentSizeGet(structContentSize* size) {
  if (!size) return 0;
  const int32_t count = ItemCountGet();
  if (count < 0) return -1;
  if (count == 0) return 0;
  CCanvasScreen* screen = CanvasGet();
  if (screen->ResourceOpen() < 1) return -2;
  CStr item;
  int32_t width = 0, height = 0, result = 1;
  for (int32_t i = 0; i < count && result > 0; ++i) {
    if (ItemTextGet(&item, i) < 1) {
      result = -3;
      // Leaves the loop instead of returning, so ResourceClose below is still reached.
      break;
    }
    structTextSize extent;
    if (screen->TextExtentGet(&extent, nullptr, item.text ? item.text : "", -1) < 1) {
      // An empty item is one line of the font's height.
      if (screen->TextExtentGet(&extent, nullptr, " ", -1) < 1) {
        result = -4;
        break;
      }
      extent.width = 0;
    }
    // Items of 40, 75 and 60 pixels width, each 16 high, give 75 x 48.
    if (extent.width > width) width = extent.width;
    height += extent.height;
  }
  screen->ResourceClose();
  if (result < 1) return result;
  size->width = width;
  size->height = height;
  return 1;
}

int32_t CUIWinListBox::ItemAdd(const char* itemText, uint32_t data) {
  HWND handle = Handle(this);
  if (!handle) return -3;
  const LRESULT index =
      SendMessageA(handle, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(itemText ? itemText : ""));
  // LB_ERRSPACE is negative too, so it must be tested before the general failure.
  if (index == LB_ERRSPACE) return -2;
  if (index < 0) return -1;
  SendMessageA(handle, LB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data));
  return static_cast<int32_t>(index);
}

int32_t CUIWinListBox::ItemDataGet(int32_t index, uint32_t* out) {
  if (index < 0) return 0;
  HWND handle = Handle(this);
  if (!handle || !out) return -1;
  const LRESULT data = SendMessageA(handle, LB_GETITEMDATA, static_cast<WPARAM>(index), 0);
  // LB_ERR is -1, which in a 32-bit build is also what an item with data 0xFFFFFFFF answers. Only
  // an index at or beyond the count makes it an error.
  if (data == LB_ERR && index >= SendMessageA(handle, LB_GETCOUNT, 0, 0)) return -1;
  *out = static_cast<uint32_t>(data);
  return 1;
}

int32_t CUIWinListBox::ItemDelete(int32_t index) {
  HWND handle = Handle(this);
  if (!handle) return 0;
  if (index < 0) {
    SendMessageA(handle, LB_RESETCONTENT, 0, 0);
    return 1;
  }
  // Success gives the number of items left, which is 0 after the last one is deleted, so only
  // LB_ERR counts as failure.
  return SendMessageA(handle, LB_DELETESTRING, static_cast<WPARAM>(index), 0) == LB_ERR ? -1 : 1;
}

int32_t CUIWinListBox::ItemCountGet() {
  structWindowOSData* record = OSWindowGet();
  if (!record) return -1;
  if (!record->window) return -2;
  const LRESULT count = SendMessageA(record->window, LB_GETCOUNT, 0, 0);
  return count < 0 ? -3 : static_cast<int32_t>(count);
}

int32_t CUIWinListBox::ItemTextGet(CStr* out, int32_t index) {
  if (index < 0) return 0;
  structWindowOSData* record = OSWindowGet();
  if (!record) return -1;
  if (!record->window) return -2;
  const LONG style = GetWindowLongA(record->window, GWL_STYLE);
  // For such a list LB_GETTEXT would deliver the item's data value instead of a text.
  if ((style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) && !(style & LBS_HASSTRINGS)) return -3;
  const LRESULT length = SendMessageA(record->window, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length < 0) return -4;
  if (!out) return -5;
  // LB_GETTEXTLEN leaves out the terminator, and LB_GETTEXT is given no buffer size, so the room
  // has to be ensured here. A buffer that is already larger is kept.
  if (out->size < length + 1) out->BufferClear(static_cast<int32_t>(length) + 1);
  if (SendMessageA(record->window, LB_GETTEXT, static_cast<WPARAM>(index),
                   reinterpret_cast<LPARAM>(out->text)) < 0)
    return -6;
  return 1;
}

int32_t CUIWinListBox::ItemIndexConvert(int32_t from, int32_t to, int32_t value) {
  if (from < eIndexItem || from > eIndexFromEnd || to < eIndexItem || to > eIndexFromEnd) return -5;
  // Answered before the count is read, so this case needs no window and the value is not checked
  // against the list.
  if (from == to) return value;
  const int32_t count = ItemCountGet();
  if (count < 0) return -1;
  // Every other conversion goes through the item index: from is turned into index, index is
  // checked, then index is turned into to. In a list of 5, value 0 from the end is item 4, and
  // item 1 is 3 from the end.
  int32_t index = value;
  if (from == eIndexData) {
    index = -1;
    for (int32_t i = 0; i < count; ++i) {
      uint32_t data = 0;
      if (ItemDataGet(i, &data) < 1) return -4;
      // Compared as unsigned, so a value of -1 finds data 0xFFFFFFFF.
      if (data == static_cast<uint32_t>(value)) {
        index = i;
        break;
      }
    }
    if (index < 0) return -3;
  } else if (from == eIndexFromEnd) {
    index = count - 1 - value;
  }
  if (index < 0 || index >= count) return -2;
  if (to == eIndexItem) return index;
  if (to == eIndexFromEnd) return count - 1 - index;
  uint32_t data = 0;
  if (ItemDataGet(index, &data) < 1) return -4;
  return static_cast<int32_t>(data);
}

int32_t CUIWinListBox::SelectionApply() {
  HWND handle = Handle(this);
  if (!handle) return 0;
  // LB_SETCURSEL works only on single-selection lists, hence the caret for the others. The answer
  // is not tested, because selected = -1 clears the selection and yields LB_ERR although it
  // worked.
  SendMessageA(handle, MultipleSelectionHas() ? LB_SETCARETINDEX : LB_SETCURSEL,
               static_cast<WPARAM>(selected), 0);
  return 1;
}

// --- Combo box ---

int ComboBoxFirstHandler(CUIWin* window, structWindowOSData* record, HWND, UINT message, WPARAM wParam,
                         LPARAM lParam) {
  // Serves the combo box and its edit field alike: ComboEditDispatch calls the record's first
  // handler for the field's messages too.
  CUIWinComboBox* combo = static_cast<CUIWinComboBox*>(window);
  HWND parent = ParentHandle(record);
  switch (message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
      if (wParam != VK_TAB && wParam != VK_ESCAPE) return 1;
      if (parent) PostMessageA(parent, message, wParam, lParam);
      return 0;
    case WM_CHAR:
      // The key itself was already forwarded above; its character is dropped so that the edit
      // field does not act on it as well.
      if (wParam == VK_TAB || wParam == VK_ESCAPE) return 0;
      if (wParam == VK_RETURN) {
        // The parent gets Enter as a key release made from the typed character, because the Enter
        // key messages themselves are not forwarded above.
        if (parent) PostMessageA(parent, WM_KEYUP, VK_RETURN, 0xC0000001);
        return 0;
      }
      return 1;
    case WM_COMMAND:
      if (HIWORD(wParam) != CBN_SELCHANGE || reinterpret_cast<HWND>(lParam) != record->window) return 1;
      // Read and stored before the report, so the parent can take the new index from the combo
      // box.
      combo->selected = static_cast<int32_t>(SendMessageA(record->window, CB_GETCURSEL, 0, 0));
      // Goes straight to the parent window's ActionNotify, not through the combo box's own.
      if (CUIWin* up = combo->ParentWindowGet()) {
        CUIWin::structAction action;
        action.source = combo;
        action.code = eActionComboSelect;
        up->ActionNotify(&action);
      }
      return 0;
  }
  return 1;
}

int ComboBoxPreCreate(CUIWin*, structWindowOSData* record) {
  // CBS_DROPDOWN gives the combo box an editable field as a child window, which ComboBoxPostCreate
  // then subclasses.
  record->style |= CBS_DROPDOWN;
  return 1;
}

int ComboBoxPostCreate(CUIWin* window, structWindowOSData* record) {
  CComboScan scan(window);
  // EnumChildWindows returns only when the scan is over, so the scan object can live on the stack.
  EnumChildWindows(record->window, WindowScanCallback, reinterpret_cast<LPARAM>(&scan));
  return 1;
}

namespace {

// ComboEditProc without its net.
LRESULT ComboEditDispatch(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  WNDPROC own = reinterpret_cast<WNDPROC>(GetPropA(handle, kComboProcedureProperty));
  CWin* node = static_cast<CWin*>(GetPropA(handle, kComboObjectProperty));
  if (!own) return DefWindowProcA(handle, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    // WM_NCDESTROY is the window's last message, so the properties have to go now. The field's own
    // procedure was read beforehand and still gets the message; the handlers do not.
    ComboEditRelease(handle);
    return CallWindowProcA(own, handle, message, wParam, lParam);
  }
  // The pointer in the property may outlive its combo box. WindowIsLive is asked first, so IsUIWin
  // is not called on a deleted object.
  CUIWin* combo = node && WindowIsLive(node) && node->IsUIWin() ? static_cast<CUIWin*>(node) : nullptr;
  structWindowOSData* record = combo ? combo->OSWindowGet() : nullptr;
  if (record && record->first) {
    record->handlerResult = 0;
    // A handler's 0 ends the message: the field's own procedure is skipped and handlerResult is
    // the answer.
    if (record->first(combo, record, handle, message, wParam, lParam) == 0) return record->handlerResult;
  }
  const LRESULT result = CallWindowProcA(own, handle, message, wParam, lParam);
  // The calls above can end in the deletion of the combo box, so it is checked again before its
  // record is used.
  if (combo && WindowIsLive(combo) && record && record->second) {
    record->handlerResult = 0;
    if (record->second(combo, record, handle, message, wParam, lParam) == 0) return record->handlerResult;
  }
  return result;
}

}  // namespace

LRESULT CALLBACK ComboEditProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  // An exception must not leave a window procedure, because the caller is system code. A failed
  // allocation is reported here and the message gets a substitute answer.
  try {
    return ComboEditDispatch(handle, message, wParam, lParam);
  } catch (const std::bad_alloc&) {
    AllocNetReport();
  }
  return WindowMessageFailed(handle, message);
}

HWND ComboEditHandleGet(CUIWin* comboBox) {
  HWND handle = Handle(comboBox);
  return handle ? GetWindow(handle, GW_CHILD) : nullptr;
}

CUIWinComboBox::~CUIWinComboBox() {
  // Needed for a combo box deleted without WindowDestroy: its field would otherwise keep a pointer
  // to a dead object.
  ComboEditRelease(ComboEditHandleGet(this));
}

int32_t CUIWinComboBox::WindowDestroy() {
  // Has to precede the base call, while the combo box still has the handle through which its field
  // is found.
  ComboEditRelease(ComboEditHandleGet(this));
  return CUIWin::WindowDestroy();
}

int32_t CUIWinComboBox::TextSet(const char* newText) {
  HWND handle = Handle(this);
  if (!handle) return 0;
  return SetWindowTextA(handle, newText ? newText : "") ? 1 : -1;
}

int32_t CUIWinComboBox::ItemAdd(const char* itemText) {
  HWND handle = Handle(this);
  if (!handle) return 0;
  // Both failures, CB_ERR and CB_ERRSPACE, are negative and become -1; the new index is not passed
  // on.
  return SendMessageA(handle, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(itemText ? itemText : "")) < 0 ? -1
                                                                                                       : 1;
}

int32_t CUIWinComboBox::TextGet(CStr* out) {
  HWND handle = Handle(this);
  if (!handle) return 0;
  if (!out) return -1;
  const int length = GetWindowTextLengthA(handle);
  if (out->size < length + 1) out->BufferClear(length + 1);
  // GetWindowTextA answers 0 for an empty text as well as for a failure, so the empty case is kept
  // out of this test and handled below.
  if (length > 0 && GetWindowTextA(handle, out->text, length + 1) < 1) return -2;
  if (length == 0) out->text[0] = 0;
  return 1;
}

// --- Button, check box ---

int ButtonSecondHandler(CUIWin* window, structWindowOSData* record, HWND, UINT message, WPARAM wParam,
                        LPARAM lParam) {
  return ClickReport(window, record, message, wParam, lParam, eActionButton);
}

int ButtonPreCreate(CUIWin*, structWindowOSData* record) {
  record->style |= kButtonStyle;
  return 1;
}

int CheckboxSecondHandler(CUIWin* window, structWindowOSData* record, HWND, UINT message, WPARAM wParam,
                          LPARAM lParam) {
  return ClickReport(window, record, message, wParam, lParam, eActionCheckbox);
}

int CheckboxPreCreate(CUIWin*, structWindowOSData* record) {
  // BS_CHECKBOX does not change its mark when clicked; CUIWinCheckbox::ActionNotify does it
  // through CheckSet. An automatic style would toggle the mark a second time.
  record->style |= BS_CHECKBOX | BS_LEFTTEXT | BS_VCENTER | BS_MULTILINE | BS_FLAT | WS_TABSTOP;
  return 1;
}

int32_t CUIWinCheckbox::CheckSet(int32_t state) {
  // Stored even without a window, so that WindowCreate can show it later; any non-zero state
  // becomes 1.
  checked = state ? 1 : 0;
  return CheckApply();
}

int32_t CUIWinCheckbox::CheckApply() {
  HWND handle = Handle(this);
  if (!handle) return 0;
  SendMessageA(handle, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
  return 1;
}

int32_t CUIWinCheckbox::CheckGet() {
  HWND handle = Handle(this);
  if (!handle) return 0;
  // Asks the control itself and not the stored checked.
  return SendMessageA(handle, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
}
