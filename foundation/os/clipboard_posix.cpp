// Native stand-in: there is no clipboard and no system message text.
#include "foundation/os/clipboard.h"

int32_t TextToClipboard(const char* text) {
  return text ? eClipboardNotOpened : eClipboardNullText;
}

const char* ErrorTextGet(CStr* out, uint32_t code) {
  return ErrorTextFormat(out, nullptr, code);
}
