// A canvas with page metrics and no device of its own: what the layout and chart code is tested on
// (natively it draws through the recording back end when one is installed).
#pragma once

#include <cstdint>

#include "toolkit/canvas.h"

struct CCanvasMetrics : CCanvas {
  explicit CCanvasMetrics(int32_t width = 800, int32_t height = 600, int32_t dpi = 96,
                          int32_t kind = eCanvasScreen) {
    widthAxis = structAxis{width, dpi};
    heightAxis = structAxis{height, dpi};
    deviceKind = kind;
    RectSet(0, 0, width - 1, height - 1);
  }
};
