// The native stand-in's record of a window: without a window system a window's native part is only its
// state. The stand-ins of the controls extend it.
#pragma once

#include <cstdint>

#include "toolkit/window/window.h"

struct structWindowOSData {
  int32_t exists;
  int32_t visible;
  int32_t enabled;
};
