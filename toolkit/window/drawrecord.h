// A recording drawing back end for the native build. Without a window system the native canvases hold
// no device context and every drawing refuses; with a recorder installed (g_pDrawRecorder) every canvas
// opens as if it had one, takes its page metrics from the recorder, and every drawing operation
// succeeds and is appended to the recorder's list of calls. Texts are measured by the recorder's
// TextMeasure, which a test may override. Fonts get a handle when made.
//
// This lets the layout, hit tests, cell iteration and drawing order of grids, tables and table windows
// run and be checked natively under the sanitizers. The Windows build has no such seam: there a test
// reads pixels or the records of a printed metafile instead. One thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/base/geometry.h"
#include "toolkit/window/canvas.h"

class CUIFont;

// The kinds of recorded calls.
enum enumDrawCall : int32_t {
  eDrawLine = 0,      // a line from (left, top) to (right, bottom) in the pen's colour and width
  eDrawPixel = 1,     // one pixel at (left, top)
  eDrawFrame = 2,     // a frame on the rectangle; flags: the sides
  eDrawFill = 3,      // a filled rectangle in the colour
  eDrawInvert = 4,    // an inverted rectangle
  eDrawText = 5,      // a text in the rectangle with the flags, in the canvas's foreground colour
  eDrawClip = 6,      // the clip rectangle set
  eDrawUnclip = 7,    // the clip removed
  eDrawEllipse = 8,   // an ellipse in the rectangle
  eDrawPage = 9,      // a printer page ended and the next begun
  eDrawPicture = 10,  // a picture copied to (left, top) with right x bottom its width x height; colour:
                      // the colour the picture was filled with; flags: the raster operation
};

// Flags of a recorded line.
constexpr int32_t kDrawLineEndPixel = 1;  // the end pixel, which a line leaves out, is set too

// One recorded call.
struct structDrawCall {
  int32_t kind = eDrawLine;
  const CCanvas* canvas = nullptr;
  int32_t deviceKind = eCanvasScreen;
  CIntRect rect;  // for a text: the rectangle as placed by the alignment flags
  CColor colour;
  int32_t width = 0;  // pen width
  int32_t flags = 0;  // sides of a frame, flags of a text
  std::string text;
};

class CDrawRecorder {
 public:
  virtual ~CDrawRecorder() = default;
  // The extent of a text: by default charWidth pixels a character and the font's size (12 without a
  // font or size) a line; lines split at "\n". Turned fonts are measured as CCanvas::TextExtentGet does.
  virtual structTextSize TextMeasure(const char* text, int32_t length, const CUIFont* font);

  // The calls of one kind, in drawing order.
  std::vector<structDrawCall> CallsOf(int32_t kind) const;
  // The texts drawn, in drawing order.
  std::vector<std::string> Texts() const;

  std::vector<structDrawCall> calls;
  int32_t charWidth = 7;
  // Metrics a screen canvas takes when it opens and those a printer canvas takes.
  structAxis screenWidth{1280, 96}, screenHeight{1024, 96};
  structAxis printerWidth{2380, 300}, printerHeight{3408, 300};
  int32_t pages = 0;        // printer pages begun
  int32_t failPageNew = 0;  // the page change fails on this call (1-based; 0 never)
  int32_t pageNewCalls = 0;
};

// The installed recorder; null: the native canvases refuse as before.
extern CDrawRecorder* g_pDrawRecorder;

// Installs a recorder for a scope.
class CDrawRecorderUse {
 public:
  explicit CDrawRecorderUse(CDrawRecorder* recorder) : m_before(g_pDrawRecorder) {
    g_pDrawRecorder = recorder;
  }
  ~CDrawRecorderUse() { g_pDrawRecorder = m_before; }
  CDrawRecorderUse(const CDrawRecorderUse&) = delete;
  CDrawRecorderUse& operator=(const CDrawRecorderUse&) = delete;

 private:
  CDrawRecorder* m_before;
};

// Appends a call to the installed recorder (nothing without one). Returns 1 with a recorder, else 0.
int32_t DrawRecord(int32_t kind, const CCanvas* canvas, const CIntRect& rect, const CColor* colour,
                   int32_t width, int32_t flags, const char* text, int32_t length);
