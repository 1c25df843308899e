// The main window's place on the screen: the opening rectangle from the monitor's work area and the
// place remembered from the last run, and the remembered place as a line of text. No window needed.
#pragma once

#include <cstdint>

#include "foundation/base/geometry.h"
#include "foundation/base/str.h"

// A window's remembered place: its rectangle (inclusive edges, screen coordinates) and whether it was
// maximised.
struct structWindowPlace {
  CIntRect rect;
  int32_t maximised = 0;
};

// The share of the work area's width and height the first opening takes, per mille, centred.
constexpr int32_t kWindowOpeningShare = 900;

// The opening rectangle in the work area: the remembered one (null: none) with its size cut to the
// work area and moved inside it; without one kWindowOpeningShare of the work area, centred. An empty
// work area gives the empty rectangle. Returns 1 for the remembered place, 0 for the default.
int32_t WindowOpeningRectGet(const CIntRect& work, const structWindowPlace* remembered, CIntRect& out);

// The place as "left top right bottom maximised". Returns the text.
char* WindowPlaceTextWrite(const structWindowPlace& place, CStr& text);
// Reads a place TextWrite made: five whole numbers, the rectangle at least one pixel wide and high and
// within +-100000, maximised 0 or 1. A null, empty or malformed text leaves place as it was and
// returns 0; 1 read.
[[nodiscard]] int32_t WindowPlaceTextRead(const char* text, structWindowPlace& place);
