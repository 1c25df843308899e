// The platform-free part of the clipboard: the text in the clipboard's form.
#include "foundation/os/clipboard.h"

#include "foundation/base/text.h"

int32_t ClipboardTextPrepare(const char* text, CStr* out) {
  if (!text || !out) return 0;
  out->TextSet(text, -1);
  if (!out->text) out->BufferClear(1);
  TextReplaceAllGrow(*out, "\n", "\r\n");
  return 1;
}

const char* ErrorTextFormat(CStr* out, const char* message, uint32_t code) {
  if (!out) return nullptr;
  if (!message) message = "";
  // The message, " (", at most ten digits, ")" and the NUL.
  out->BufferClear(TextLength(message) + 14);
  out->Format("%s (%lu)", message, static_cast<unsigned long>(code));
  return out->text;
}
