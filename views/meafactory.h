// The factory of the measurement views: the view of a measurement type code (0..17) with the
// measurements pane as parent. The program's start-up unit sets it as the pane's factory hook
// (screens/meaview.h). Balancing types get their view (balancing.h); until the other kind views are
// built every other code gets the bare frame: the results list and the comment pane with the display
// flags the series has, and an empty graph area.
#pragma once

#include <cstdint>

#include "screens/meaview.h"

constexpr int32_t kMeaTypeCodeCount = 18;

// The view of the code (owned by the caller); null for a code outside 0..17.
CUIMeaView* MeaViewCreate(int32_t typeCode, CWin* parentWin);
