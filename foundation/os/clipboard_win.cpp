// The clipboard and error texts on Windows.
#include "foundation/os/clipboard_win.h"

#include <cstring>

#include "foundation/os/window_win.h"

// Puts text or a picture of a window's client area on the clipboard, and turns system error codes
// into text. Both copies build their data first and then open, empty and fill the clipboard in
// that order, so a failed preparation leaves the old contents alone. Text goes there with the main
// window, found through g_pApplicationOSData, as the owner; a picture goes there with the copied
// window. Once SetClipboardData succeeds the system owns the handle, and until then it is released
// here.
HWND MainWindowHandleGet() {
  if (!g_pApplicationOSData || !g_pApplicationOSData->mainWindowOSData) return nullptr;
  HWND handle = static_cast<structWindowOSData*>(g_pApplicationOSData->mainWindowOSData)->window;
  return handle && IsWindow(handle) ? handle : nullptr;
}

int32_t TextToClipboard(const char* text) {
  if (!text) return eClipboardNullText;
  CStr prepared;
  ClipboardTextPrepare(text, &prepared);
  // Measured after the preparation, which can lengthen the text: "a\nb" becomes "a\r\nb", 4
  // characters, so 5 bytes are allocated and copied, terminator included.
  const size_t length = static_cast<size_t>(prepared.TextLength());
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, length + 1);
  if (!memory) return eClipboardNoMemory;
  void* locked = GlobalLock(memory);
  if (!locked) {
    GlobalFree(memory);
    return eClipboardNotLocked;
  }
  std::memcpy(locked, prepared.text, length + 1);
  GlobalUnlock(memory);
  // With an owner window: an owner-less clipboard refuses data after it was emptied.
  if (!OpenClipboard(MainWindowHandleGet())) {
    GlobalFree(memory);
    return eClipboardNotOpened;
  }
  if (!EmptyClipboard()) {
    CloseClipboard();
    GlobalFree(memory);
    return eClipboardNotEmptied;
  }
  if (!SetClipboardData(CF_TEXT, memory)) {
    CloseClipboard();
    GlobalFree(memory);
    return eClipboardNotTaken;
  }
  CloseClipboard();
  return eClipboardDone;
}

int32_t WindowToClipboard(HWND window, const RECT* part) {
  HDC context = GetDC(window);
  if (!context) return eWindowClipNoContext;
  HDC memory = CreateCompatibleDC(context);
  if (!memory) {
    ReleaseDC(window, context);
    return eWindowClipNoMemoryContext;
  }
  int32_t result = eClipboardDone;
  RECT client;
  HBITMAP bitmap = nullptr;
  const bool clientRead = GetClientRect(window, &client) != 0;
  // A part of 150,50,300,300 on a 200 x 100 client area is cut to 150,50,200,100, a 50 x 50
  // bitmap. A part that misses the client area gives an empty rectangle, which the next test turns
  // into eWindowClipNoClient.
  if (clientRead && part && !IntersectRect(&client, &client, part)) client = RECT{0, 0, 0, 0};
  if (!clientRead || client.right <= client.left || client.bottom <= client.top) {
    result = eWindowClipNoClient;
  } else if (!(bitmap =
                   CreateCompatibleBitmap(context, client.right - client.left, client.bottom - client.top))) {
    result = eWindowClipNoBitmap;
  } else {
    HGDIOBJ before = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, client.right - client.left, client.bottom - client.top, context, client.left,
           client.top, SRCCOPY);
    // The bitmap leaves the memory context before the clipboard takes it.
    SelectObject(memory, before);
    if (!OpenClipboard(window)) {
      result = eWindowClipNotOpened;
    } else if (!EmptyClipboard()) {
      result = eWindowClipNotEmptied;
    } else if (!SetClipboardData(CF_BITMAP, bitmap)) {
      result = eWindowClipNotTaken;
    }
    if (result != eWindowClipNotOpened) CloseClipboard();
    // A result below 1 means the clipboard did not take the bitmap, so it is still owned here.
    if (result < 1) DeleteObject(bitmap);
  }
  DeleteDC(memory);
  ReleaseDC(window, context);
  return result;
}

const char* ErrorTextGet(CStr* out, uint32_t code) {
  if (!out) return nullptr;
  char* message = nullptr;
  FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                 nullptr, code, 0x400, reinterpret_cast<LPSTR>(&message), 0, nullptr);
  // The text is formatted before the system's buffer is freed. When the system has no message for
  // the code, message is still null here and goes on as null.
  const char* text = ErrorTextFormat(out, message, code);
  if (message) LocalFree(message);
  return text;
}
