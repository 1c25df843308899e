// The recording drawing back end of the native build (drawrecord.h).
#include "toolkit/window/draw.h"
#include "toolkit/window/drawrecord.h"

// Stores drawing calls in a list and measures text by plain arithmetic. DrawRecord builds a call
// from its arguments and appends it to the recorder this pointer names, or does nothing when it is
// null; CallsOf and Texts later filter that list in drawing order and return copies.
CDrawRecorder* g_pDrawRecorder = nullptr;

structTextSize CDrawRecorder::TextMeasure(const char* text, int32_t length, const CUIFont* font) {
  structTextSize size;
  if (!text) return size;
  const int32_t n = TextLengthLimit(text, length < 0 ? -1 : length);
  const int32_t lineHeight = font && font->size > 0 ? font->size : 12;
  int32_t lineWidth = 0;
  // Starts at 1, so an empty text is still one line high, while a null text has returned the
  // default size above.
  int32_t lines = 1;
  for (int32_t i = 0; i < n; ++i) {
    if (text[i] == '\n') {
      ++lines;
      lineWidth = 0;
      continue;
    }
    lineWidth += charWidth;
    // Keeps the widest line. At 7 pixels a character and without a font, "Hg\nHgHg" measures 28 x
    // 24.
    if (lineWidth > size.width) size.width = lineWidth;
  }
  size.height = lines * lineHeight;
  return size;
}

std::vector<structDrawCall> CDrawRecorder::CallsOf(int32_t kind) const {
  std::vector<structDrawCall> out;
  for (const structDrawCall& c : calls) {
    if (c.kind == kind) out.push_back(c);
  }
  return out;
}

std::vector<std::string> CDrawRecorder::Texts() const {
  std::vector<std::string> out;
  for (const structDrawCall& c : calls) {
    if (c.kind == eDrawText) out.push_back(c.text);
  }
  return out;
}

int32_t DrawRecord(int32_t kind, const CCanvas* canvas, const CIntRect& rect, const CColor* colour,
                   int32_t width, int32_t flags, const char* text, int32_t length) {
  if (!g_pDrawRecorder) return 0;
  structDrawCall call;
  call.kind = kind;
  call.canvas = canvas;
  call.deviceKind = canvas ? canvas->deviceKind : eCanvasScreen;
  call.rect = rect;
  if (colour) call.colour = *colour;
  call.width = width;
  call.flags = flags;
  if (text) call.text.assign(text, static_cast<size_t>(TextLengthLimit(text, length < 0 ? -1 : length)));
  g_pDrawRecorder->calls.push_back(call);
  return 1;
}
