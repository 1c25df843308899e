// The recording drawing back end of the native build: the recorder itself and its text measurer.
#include <cstring>

#include "toolkit/draw.h"
#include "toolkit/drawrecord.h"

// Keeps the installed recorder in one global pointer and answers text measuring and queries over
// its recorded calls. Each recorder remembers its predecessor, so nested recorders must be
// destroyed in reverse order of construction, or the pointer comes back to one that is already
// gone.
CDrawRecorder* g_pDrawRecorder = nullptr;

CDrawRecorder::CDrawRecorder() : m_before(g_pDrawRecorder) {
  g_pDrawRecorder = this;
}

CDrawRecorder::~CDrawRecorder() {
  g_pDrawRecorder = m_before;
}

structTextSize CDrawRecorder::TextMeasure(const char* text, int32_t n, const CUIFont* font) {
  structTextSize size;
  if (!text) return size;
  // A count of 0 or more is taken as it stands, without looking for a NUL. With charWidth 6 and no
  // font, "abc" and n = -1 give 18 x 12.
  const int32_t length = n < 0 ? static_cast<int32_t>(std::strlen(text)) : n;
  size.width = length * charWidth;
  size.height = font && font->size > 0 ? font->size : 12;
  return size;
}

std::vector<structDrawCall> CDrawRecorder::CallsOf(int32_t kind) const {
  std::vector<structDrawCall> out;
  for (const structDrawCall& c : calls) {
    if (c.kind == kind) out.push_back(c);
  }
  return out;
}

int32_t CDrawRecorder::CountOf(int32_t kind) const {
  int32_t n = 0;
  for (const structDrawCall& c : calls) n += c.kind == kind ? 1 : 0;
  return n;
}
