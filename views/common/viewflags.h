// The series display flags each of the time-signal, coasting, phase and recording views sets when it
// is built: which toolbar commands and table features the view offers (cursor read-out 0x800, natural
// scale 0x2000000, the kind group 0x10000000, "Expand graph." 0x1000000, data to the clipboard
// 0x40000000, channel selection 0x2, alert levels 0x4, evaluation marking 0x10000). Plain arithmetic.
#pragma once

#include <cstdint>

// The series display flag that shows the cursor and its read-out.
constexpr uint32_t kSeriesCursorShown = 0x800;
// The series display flag that shows nothing in the diagrams.
constexpr uint32_t kSeriesDiagramsOff = 0x1;

// Timing: 0x2000 (results list only) cleared, so that the graph is always laid out, then the flags kept by
// 0xE3006819 with 0x43000800 set.
uint32_t TimingDisplayFlags(uint32_t flags);
// Coasting and recording: 0x2000 cleared, then the flags kept by 0xB2006819 with 0x12000800 set.
uint32_t CoastingDisplayFlags(uint32_t flags);
uint32_t LTRDisplayFlags(uint32_t flags);
// Vibration phase: the flags kept by 0xA201681F (0x2000 among them) with 0x02010806 set.
uint32_t PhaseDisplayFlags(uint32_t flags);
