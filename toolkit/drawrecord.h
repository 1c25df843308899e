// A recording drawing back end for the native build.
//
// Natively there is no device context: every canvas refuses to draw. While a CDrawRecorder exists,
// the native drawing layer acts instead as if each canvas held a context and appends one call record
// per drawing operation (lines, pixels, ellipses, fills, inversions, picture copies, texts, clip
// regions), so that the platform-free drawing code above it (scales, axes, charts, diagrams) is
// tested by what it draws. Texts are measured by the recorder's TextMeasure, which tests can replace;
// the default gives every character charWidth pixels and every line the font's size (12 for 0).
//
// Only the native build has this back end (drawrecord_posix.cpp); one recorder at a time, one thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/canvas.h"

class CUIFont;

struct structDrawCall {
  enum enumKind : int32_t {
    eLine = 0,     // x1, y1 to x2, y2; flag: 1 with the end pixel
    ePixel = 1,    // x1, y1
    eEllipse = 2,  // the bounding rectangle x1, y1, x2, y2
    eFill = 3,     // the inclusive rectangle x1, y1, x2, y2 in colour
    eInvert = 4,   // the inclusive rectangle x1, y1, x2, y2
    ePicture = 5,  // a picture of x2 x y2 pixels at x1, y1; colour: its fill colour; flag: the raster
    eText = 6,     // text drawn in the rectangle x1, y1, x2, y2 (as placed); flag: the text flags
    eClip = 7,     // a clip region x1, y1, x2, y2
    eClipRemove = 8,
  };
  int32_t kind = eLine;
  const CCanvas* canvas = nullptr;
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  uint32_t colour = 0;  // 0xRRGGBB of the pen, the fill or the text
  int32_t width = 0;    // pen width
  int32_t style = 0;    // pen style
  int32_t flag = 0;
  std::string text;
};

class CDrawRecorder {
 public:
  // Installs the recorder (the one installed before is put back by the destructor).
  CDrawRecorder();
  virtual ~CDrawRecorder();
  CDrawRecorder(const CDrawRecorder&) = delete;
  CDrawRecorder& operator=(const CDrawRecorder&) = delete;

  // The extent of n characters of one line of text (n < 0: up to the NUL) in the font (null: the
  // canvas's current one, as a font of size 0).
  virtual structTextSize TextMeasure(const char* text, int32_t n, const CUIFont* font);

  // The calls of one kind, in drawing order.
  std::vector<structDrawCall> CallsOf(int32_t kind) const;
  // The number of calls of one kind.
  int32_t CountOf(int32_t kind) const;
  // Forgets what was recorded.
  void Clear() { calls.clear(); }

  std::vector<structDrawCall> calls;
  int32_t charWidth = 6;

 private:
  CDrawRecorder* m_before;
};

// The installed recorder, or null.
extern CDrawRecorder* g_pDrawRecorder;
