// The tool bar's native half (Windows): its record, the buttons and bitmaps given to the control, and
// the handlers for the background, the tooltips and the clicks.
#include "toolkit/controls/toolbar_win.h"

#include <string>

#include "foundation/os/gdi_win.h"

namespace {

HWND Bar(CUIWinToolbar* bar) {
  return WindowHandleGet(bar);
}

// A COLORREF holds red in the low byte, then green, then blue, so the channels go through RGB and
// are not copied as a block: red 255 alone gives 0x000000FF.
COLORREF Colour(const CColor& c) {
  return RGB(c.red, c.green, c.blue);
}

}  // namespace

// Reserves the size of the tool bar's record and not of its base, because the adding methods below
// cast OSWindowGet to structToolbarOSData and write its button and addBitmap fields.
void* CUIWinToolbar::OSDataCreate() {
  return OSRecordCreate(sizeof(structToolbarOSData));
}

// The index returned is the one ButtonInsert expects as its image. Both the record and the window
// must exist, since the add structure lives in the record.
int32_t CUIWinToolbar::BitmapAdd(CUIPicture* picture) {
  if (!picture || !picture->PictureHas()) return eAddNoPicture;
  structToolbarOSData* record = static_cast<structToolbarOSData*>(OSWindowGet());
  HWND bar = Bar(this);
  if (!record || !bar) return eAddRefused;
  structPictureOSData* image = static_cast<structPictureOSData*>(picture->OSDataGet());
  if (!image || !image->bitmap) return eAddNoPicture;
  // The control copies the bitmap through a context of its own: it may not stay selected elsewhere.
  HGDIOBJ held = nullptr;
  // A bitmap can be selected into only one device context at a time. If the picture's own context
  // holds it, the former bitmap is put back for the moment; otherwise held stays null and nothing
  // is restored later.
  if (image->context && image->previous && GetCurrentObject(image->context, OBJ_BITMAP) == image->bitmap) {
    held = SelectObject(image->context, image->previous);
  }
  // The control learns from this which TBBUTTON layout the program uses; it has to know before
  // bitmaps or buttons are added.
  SendMessageA(bar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  // The low word is the width and the high word the height: 16 by 15 is sent as 0x000F0010. The
  // size must be known before the bitmap is added, as the control cuts its images by it.
  SendMessageA(bar, TB_SETBITMAPSIZE, 0, MAKELONG(picture->width, picture->height));
  record->addBitmap = TBADDBITMAP();
  // With a null instance the control reads nID as a bitmap handle and not as a resource number.
  record->addBitmap.hInst = nullptr;
  record->addBitmap.nID = reinterpret_cast<UINT_PTR>(image->bitmap);
  const LRESULT index = SendMessageA(bar, TB_ADDBITMAP, 1, reinterpret_cast<LPARAM>(&record->addBitmap));
  // Done before the result is looked at, so that the picture can be drawn on again even when the
  // control refused the bitmap.
  if (held) SelectObject(image->context, image->bitmap);
  return index < 0 ? eAddRefused : static_cast<int32_t>(index);
}

int32_t CUIWinToolbar::ButtonInsert(int32_t index, int32_t image, const char* caption, const char* hint,
                                    uint32_t style) {
  // A negative index would become command 0 or less, and 0 is the command a separator carries.
  if (index < 0) return 0;
  structToolbarOSData* record = static_cast<structToolbarOSData*>(OSWindowGet());
  HWND bar = Bar(this);
  if (!record || !bar) return -1;
  TBBUTTON& button = record->button;
  // The record's button still holds the values of the previous add; clearing it keeps them out of
  // this one.
  button = TBBUTTON();
  button.iBitmap = image;
  // Commands start at 1: index 0 is command 1. ButtonGet and the click handler subtract the 1
  // again.
  button.idCommand = index + 1;
  // The control stores "enabled" where the style says "disabled", so the bit is inverted: style 0
  // gives an enabled button, style 0x3 a pressed one that is not enabled.
  button.fsState = static_cast<BYTE>(((style & eToolButtonDisabled) ? 0 : TBSTATE_ENABLED) |
                                     ((style & eToolButtonPressed) ? TBSTATE_PRESSED : 0));
  button.fsStyle = TBSTYLE_BUTTON;
  // Only the pointer is stored, so the hint text must outlive the button. The tooltip handler
  // hands this same pointer back.
  button.dwData = reinterpret_cast<DWORD_PTR>(hint);
  button.iString = -1;
  if (caption) {
    // The control's string list: the caption followed by an empty string.
    std::string strings(caption);
    strings.push_back('\0');
    strings.push_back('\0');
    const LRESULT at = SendMessageA(bar, TB_ADDSTRINGA, 0, reinterpret_cast<LPARAM>(strings.data()));
    // If the string was refused, iString stays -1 and the button is still added, without its
    // caption.
    if (at >= 0) button.iString = at;
  }
  SendMessageA(bar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  if (!SendMessageA(bar, TB_ADDBUTTONSA, 1, reinterpret_cast<LPARAM>(&button))) return -1;
  SendMessageA(bar, TB_AUTOSIZE, 0, 0);
  return 1;
}

// The command stays 0 from the clearing, which ButtonGet reports as index -1. The separator still
// takes a position in the bar, so the owner has to count it for positions and indexes to agree.
int32_t CUIWinToolbar::SeparatorAdd() {
  structToolbarOSData* record = static_cast<structToolbarOSData*>(OSWindowGet());
  HWND bar = Bar(this);
  if (!record || !bar) return -1;
  TBBUTTON& button = record->button;
  button = TBBUTTON();
  button.fsStyle = TBSTYLE_SEP;
  button.iString = -1;
  SendMessageA(bar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  if (!SendMessageA(bar, TB_ADDBUTTONSA, 1, reinterpret_cast<LPARAM>(&button))) return -1;
  SendMessageA(bar, TB_AUTOSIZE, 0, 0);
  return 1;
}

// The control is addressed by command, not by position, so the index is raised by 1 as in
// ButtonInsert.
int32_t CUIWinToolbar::ButtonPress(int32_t index, int32_t pressed) {
  HWND bar = Bar(this);
  if (!bar || index < 0) return 0;
  return SendMessageA(bar, TB_PRESSBUTTON, static_cast<WPARAM>(index + 1),
                      MAKELONG(pressed ? TRUE : FALSE, 0))
             ? 1
             : 0;
}

int32_t CUIWinToolbar::ButtonEnable(int32_t index) {
  HWND bar = Bar(this);
  if (!bar || index < 0) return 0;
  return SendMessageA(bar, TB_ENABLEBUTTON, static_cast<WPARAM>(index + 1), MAKELONG(TRUE, 0)) ? 1 : 0;
}

int32_t CUIWinToolbar::ButtonDisable(int32_t index) {
  HWND bar = Bar(this);
  if (!bar || index < 0) return 0;
  return SendMessageA(bar, TB_ENABLEBUTTON, static_cast<WPARAM>(index + 1), MAKELONG(FALSE, 0)) ? 1 : 0;
}

// Takes a position and returns an index; the two agree only while the owner numbers its buttons by
// buttonCount and counts separators. On failure out is left untouched.
int32_t CUIWinToolbar::ButtonGet(int32_t position, structButton* out) {
  HWND bar = Bar(this);
  if (!bar || position < 0 || !out) return 0;
  TBBUTTON button = {};
  if (!SendMessageA(bar, TB_GETBUTTON, static_cast<WPARAM>(position), reinterpret_cast<LPARAM>(&button)))
    return 0;
  out->index = button.idCommand - 1;
  out->image = button.iBitmap;
  // A string index is no text of the button's own; a pointer is.
  out->text = button.iString > 0xFFFF ? reinterpret_cast<const char*>(button.iString) : nullptr;
  out->data = static_cast<uintptr_t>(button.dwData);
  out->state = ((button.fsState & TBSTATE_ENABLED) ? 0u : static_cast<uint32_t>(eToolStateDisabled)) |
               ((button.fsState & TBSTATE_PRESSED) ? static_cast<uint32_t>(eToolStatePressed) : 0u);
  return 1;
}

// Relies on buttonCount matching what the control holds, because the last button is looked up at
// position buttonCount - 1. The size is written only after both rectangles were read.
int32_t CUIWinToolbar::ContentSizeGet(structContentSize* size) {
  HWND bar = Bar(this);
  if (!bar || !size || buttonCount < 1) return 0;
  RECT item;
  if (!SendMessageA(bar, TB_GETITEMRECT, static_cast<WPARAM>(buttonCount - 1),
                    reinterpret_cast<LPARAM>(&item)))
    return 0;
  RECT window;
  if (!GetWindowRect(bar, &window)) return 0;
  size->width = item.right;
  size->height = window.bottom - window.top;
  if (!wrapping) return 1;
  // The rows below the first: the widest row and the lowest button.
  LONG top = item.top, bottom = item.bottom;
  for (int32_t i = 0; i < buttonCount; ++i) {
    // An item without a rectangle is passed over and does not spoil the result.
    if (!SendMessageA(bar, TB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item))) continue;
    if (item.right > size->width) size->width = item.right;
    if (item.top < top) top = item.top;
    if (item.bottom > bottom) bottom = item.bottom;
  }
  // The height only grows. Rows from 2 to 24 and 24 to 46 give 46 - 2 + 2 = 46, which replaces a
  // bar height of 28 but not one of 50.
  if (bottom - top + 2 > size->height) size->height = bottom - top + 2;
  return 1;
}

int32_t CUIWinToolbar::WidthFit(int32_t width) {
  HWND bar = Bar(this);
  if (!wrapping || !bar || width < 1) return 0;
  RECT window;
  if (!GetWindowRect(bar, &window)) return 0;
  if (window.right - window.left != width) {
    SetWindowPos(bar, nullptr, 0, 0, width, window.bottom - window.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // Sent even when the width was already right, so that the rows and the bar's height are settled
  // before ContentSizeGet is asked.
  SendMessageA(bar, TB_AUTOSIZE, 0, 0);
  return 1;
}

// --- Handlers ---

int ToolbarFirstHandler(CUIWin* window, structWindowOSData* record, HWND handle, UINT message, WPARAM wParam,
                        LPARAM) {
  if (message != WM_ERASEBKGND || handle != record->window) return 1;
  HDC context = reinterpret_cast<HDC>(wParam);
  RECT client;
  if (!context || !GetClientRect(handle, &client)) return 1;
  const CColor face = static_cast<CUIWinToolbar*>(window)->ButtonFaceGet();
  // The client rectangle with its right and bottom edges.
  RectangleFill(context, Colour(face), client.left, client.top, client.right, client.bottom);
  // Drawn after the fill, which would otherwise paint over the line.
  DrawEdge(context, &client, EDGE_RAISED, BF_BOTTOM | BF_MONO);
  record->handlerResult = 0;
  return 0;
}

// A tool bar sends its notifications and commands to its parent, so the sender is compared with
// the bar's own handle; messages of other controls return 1 untouched.
int ToolbarSecondHandler(CUIWin* window, structWindowOSData* record, HWND, UINT message, WPARAM wParam,
                         LPARAM lParam) {
  CUIWinToolbar* bar = static_cast<CUIWinToolbar*>(window);
  if (message == WM_NOTIFY && lParam) {
    NMHDR* header = reinterpret_cast<NMHDR*>(lParam);
    if (header->hwndFrom != record->window || header->code != static_cast<UINT>(TBN_GETINFOTIPA)) return 1;
    NMTBGETINFOTIPA* tip = reinterpret_cast<NMTBGETINFOTIPA*>(lParam);
    // The lParam is the button's data, the hint pointer given to ButtonInsert. Replacing the text
    // pointer avoids a copy and the length limit of the control's buffer.
    tip->pszText = reinterpret_cast<LPSTR>(tip->lParam);
    record->handlerResult = 0;
    return 0;
  }
  if (message == WM_COMMAND && reinterpret_cast<HWND>(lParam) == record->window) {
    CUIWinToolbar::structActionItem click;
    click.source = bar;
    // The low word is the command: command 4 is index 3.
    click.index = static_cast<int32_t>(LOWORD(wParam)) - 1;
    // The call is virtual, so a derived bar sees the click first. The record lives on the stack
    // and is valid only during the call.
    bar->ActionItemClicked(&click);
    record->handlerResult = 0;
    return 0;
  }
  return 1;
}

// The wrapping field turns into a window style here, so it has to be set by then; changing it
// later would alter what ContentSizeGet and WidthFit do but not the control's style.
int ToolbarPreCreate(CUIWin* window, structWindowOSData* record) {
  record->style |= TBSTYLE_FLAT | TBSTYLE_TOOLTIPS | CCS_NODIVIDER;
  if (static_cast<CUIWinToolbar*>(window)->wrapping) record->style |= TBSTYLE_WRAPABLE;
  return 1;
}
