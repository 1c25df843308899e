// The measurements pane (view flag 0x80): the right-hand pane that shows the node selected in the
// measurement tree. This program lays it out only with other view flags; what it shows of a node (the
// properties, the comment and the measurement views) comes with the measurement views, so the pane here
// holds its title alone and takes no notifications.
#pragma once

#include <cstdint>

#include "toolkit/window.h"

class CUIBenchMain;

class CUIMeasurements : public CUIWin {
 public:
  // Title "Measurements", a child window.
  CUIMeasurements(CUIBenchMain* app, CWin* parentWin);
  // The records of the measurement tree are not taken yet (0).
  int32_t ActionNotify(structAction* record) override;

  CUIBenchMain* application;
};
