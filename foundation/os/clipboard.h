// The clipboard and the text of a system error code.
//
// A text goes to the clipboard as CF_TEXT with every line feed widened to carriage return + line feed
// (a pair already there gains one more carriage return); a window's client area goes as a CF_BITMAP
// (clipboard_win.h). The clipboard is opened and closed within each call, with the main window as its
// owner; when another window holds it open nothing is put there, the memory is freed again and the
// failed step is reported. The text to put is prepared by a platform-free step (ClipboardTextPrepare).
#pragma once

#include <cstdint>

#include "foundation/base/str.h"

// Results of TextToClipboard (eClipboardDone also of WindowToClipboard).
enum enumClipboard : int32_t {
  eClipboardDone = 1,
  eClipboardNullText = 0,
  eClipboardNoMemory = -1,    // no global memory
  eClipboardNotLocked = -2,   // the memory could not be locked
  eClipboardNotOpened = -3,   // another window holds the clipboard
  eClipboardNotEmptied = -4,  // the clipboard could not be emptied
  eClipboardNotTaken = -5,    // the clipboard did not take the data
};

// The failed steps of a window picture put on the clipboard (WindowToClipboard, CUIWin::ImageToClipboard).
enum enumWindowClipboard : int32_t {
  eWindowClipNoContext = -1,  // no device context of the window (or no native window at all)
  eWindowClipNoMemoryContext = -2,
  eWindowClipNoClient = -3,  // no client rectangle
  eWindowClipNoBitmap = -4,
  eWindowClipNotOpened = -5,  // another window holds the clipboard
  eWindowClipNotEmptied = -6,
  eWindowClipNotTaken = -7,  // the clipboard did not take the bitmap
};

// The text as the clipboard takes it: every "\n" becomes "\r\n". out receives the text (grown as
// needed). 1; 0 for a null text or out.
int32_t ClipboardTextPrepare(const char* text, CStr* out);

// Puts the text on the clipboard (ClipboardTextPrepare). eClipboardDone; eClipboardNullText; the first
// failed step (enumClipboard), after which the clipboard holds what it held before and the memory is
// freed. Natively there is no clipboard: eClipboardNotOpened.
int32_t TextToClipboard(const char* text);

// The error text of a message and a code, "message (code)", into out (sized for it); its text, null for
// a null out. ErrorTextGet's last step.
const char* ErrorTextFormat(CStr* out, const char* message, uint32_t code);

// Writes the system's message for the error code, a blank and the code in decimal within parentheses
// ("The system cannot find the file specified.\r\n (2)") into out (sized for it) and returns its text;
// without a system message only " (code)". Null for a null out.
const char* ErrorTextGet(CStr* out, uint32_t code);
