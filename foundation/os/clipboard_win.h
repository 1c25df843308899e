// The window picture on the clipboard (Windows).
#pragma once

#include <windows.h>

#include <cstdint>

#include "foundation/os/clipboard.h"

// Copies the window's client area (with part, that rectangle of it, in client coordinates, held to the
// client area) into a bitmap and puts it on the clipboard as CF_BITMAP (the clipboard owns it from then
// on), opening the clipboard for the window. eClipboardDone, or the first failed step
// (enumWindowClipboard: eWindowClipNoClient also for a part outside the client area), after which every
// context and the bitmap are released again.
int32_t WindowToClipboard(HWND window, const RECT* part = nullptr);

// The main window's native window, or null (the owner of the clipboard while text is put there).
HWND MainWindowHandleGet();
