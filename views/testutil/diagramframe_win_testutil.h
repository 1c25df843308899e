// The top-level frame of the diagram window tests: the toolbar (bar, when set) at the top, the diagram
// below it filling the rest.
#pragma once

#include <cstdint>

#include "toolkit/window/window.h"

namespace diagramtest {

class CFrame : public CUIWin {
 public:
  // The frame's box from (30, 30), width by height pixels, with the caption text.
  CFrame(int32_t width, int32_t height, const char* caption) {
    RectSet(30, 30, 30 + width - 1, 30 + height - 1);
    StateSet(eStateCaption | eStateSystemMenu | eStateFrame | eStateSizingFrame);
    title.TextCopy(caption, -1);
  }
  int32_t ChildPlace(structPlace* place) override {
    structContentSize size;
    const int32_t barHeight = bar && bar->ContentSizeGet(&size) > 0 ? size.height : 0;
    place->proposed = place->parentInner;
    if (place->child == bar) {
      place->proposed.bottom = place->proposed.top + barHeight - 1;
    } else {
      place->proposed.top += barHeight;
    }
    return 1;
  }
  CUIWin* bar = nullptr;  // not owned
};

}  // namespace diagramtest
