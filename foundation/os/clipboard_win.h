// The window picture on the clipboard (Windows).
#pragma once

#include <windows.h>

#include <cstdint>

#include "foundation/os/clipboard.h"

// Copies the window's client area into a bitmap and puts it on the clipboard as CF_BITMAP (the
// clipboard owns it from then on), opening the clipboard for the window. eClipboardDone, or the first
// failed step (enumWindowClipboard), after which every context and the bitmap are released again.
int32_t WindowToClipboard(HWND window);

// The main window's native window, or null (the owner of the clipboard while text is put there).
HWND MainWindowHandleGet();
