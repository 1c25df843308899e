// The factory of the measurement views: the view of a measurement type code (below kMeaTypeCount) over
// the context the measurements pane gives (its series, the data root, the application), with the pane as
// parent. The program's start-up unit sets it as the pane's factory hook (screens/base/meaview.h). The
// scalar codes get their views (views/scalar/meascalar.h); FFT and free vibration the spectrum views
// (views/fft/fftmea.h); timing, coasting, long-time recording and phase their signal views
// (views/signals); balancing its own (views/balancing/balancing.h); every other code the bare frame: the
// results list and the comment pane with the display flags the series has, and a graph with the diagram
// toolbar only. Each view sets its graph's parts itself (MeaGraphDefaultsSet of
// views/diagram/meadiagrammenu.h) and builds its graph once; the factory only chooses the view.
#pragma once

#include <cstdint>

#include "domain/codes/codes.h"
#include "screens/base/meaview.h"

// The view of the code (owned by the caller); null for a code outside 0 .. kMeaTypeCount - 1.
CUIMeaView* MeaViewCreate(int32_t typeCode, const structMeaViewContext& viewContext, CWin* parentWin);
