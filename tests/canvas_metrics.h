// A canvas with page metrics and no device of its own: what the layout and chart code is tested on
// (natively it draws through the recording back end when one is installed).
#pragma once

#include <cstdint>
#include <vector>

#include "toolkit/window/canvas.h"

struct CCanvasMetrics : CCanvas {
  explicit CCanvasMetrics(int32_t width = 800, int32_t height = 600, int32_t dpi = 96,
                          int32_t kind = eCanvasScreen) {
    widthAxis = structAxis{width, dpi};
    heightAxis = structAxis{height, dpi};
    deviceKind = kind;
    RectSet(0, 0, width - 1, height - 1);
  }
};

#if !defined(_WIN32)
#include "toolkit/window/drawrecord.h"

// A recorder installed for the scope and a canvas of the metrics opened on it.
struct CRecordingCanvas {
  explicit CRecordingCanvas(int32_t width = 800, int32_t height = 600, int32_t dpi = 96,
                            int32_t kind = eCanvasScreen)
      : canvas(width, height, dpi, kind) {
    (void)canvas.ResourceOpen();
  }
  // The calls of a kind.
  std::vector<structDrawCall> Calls(int32_t kind) const { return recorder.CallsOf(kind); }
  int32_t Count(int32_t kind) const { return static_cast<int32_t>(recorder.CallsOf(kind).size()); }

  CDrawRecorder recorder;
  CDrawRecorderUse use{&recorder};
  CCanvasMetrics canvas;
};
#endif

// A colour of 0xRRGGBB.
inline CColor RgbOf(uint32_t v) {
  CColor c;
  c.red = static_cast<uint8_t>(v >> 16);
  c.green = static_cast<uint8_t>(v >> 8);
  c.blue = static_cast<uint8_t>(v);
  return c;
}
inline bool operator==(const CColor& a, const CColor& b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}
