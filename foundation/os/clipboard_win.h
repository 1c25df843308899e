// The window picture on the clipboard (Windows).
#pragma once

#include <windows.h>

#include <cstdint>

#include "foundation/os/clipboard.h"

// Results of WindowToClipboard beyond eClipboardDone.
enum enumWindowClipboard : int32_t {
  eWindowClipNoContext = -1,  // no device context of the window
  eWindowClipNoMemoryContext = -2,
  eWindowClipNoClient = -3,  // no client rectangle
  eWindowClipNoBitmap = -4,
  eWindowClipNotOpened = -5,  // another window holds the clipboard
  eWindowClipNotEmptied = -6,
  eWindowClipNotTaken = -7,
};

// Copies the window's client area into a bitmap and puts it on the clipboard as CF_BITMAP (the
// clipboard owns it from then on), opening the clipboard for the window. eClipboardDone, or the first
// failed step, after which every context and the bitmap are released again.
int32_t WindowToClipboard(HWND window);

// The main window's native window, or null (the owner of the clipboard while text is put there).
HWND MainWindowHandleGet();
