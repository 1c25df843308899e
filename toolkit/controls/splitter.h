// A splitter: the bar between two panes that the user drags with the mouse to share an extent between
// them, and double-clicks to give one pane all of it (and back). The object holds the splitter's state
// and does its layout arithmetic and its mouse handling without a window, so that the window owning the
// two panes calls it from its ChildPlace and its MouseProcess and the rules are tested natively.
//
// Coordinates are those of the owning window's client area; the split extent runs along x for a
// vertical bar (panes side by side) and along y for a horizontal one (panes stacked).
#pragma once

#include <cstdint>

#include "foundation/base/geometry.h"
#include "foundation/base/str.h"

// The direction of the bar.
enum enumSplitterAxis : int32_t {
  eSplitterVertical = 0,    // a vertical bar: the first pane on the left, the second on the right
  eSplitterHorizontal = 1,  // a horizontal bar: the first pane at the top, the second below
};

// Which pane a double click gives the whole extent to.
enum enumSplitterWhole : int32_t {
  eSplitterWholeFirst = 0,
  eSplitterWholeSecond = 1,
};

// Results of CSplitter::MouseHandle.
enum enumSplitterMouse : int32_t {
  eSplitterMoved = 1,    // the share changed: lay the panes out again
  eSplitterNothing = 0,  // the event is not the splitter's, or changed nothing
};

// Width of the bar in pixels.
constexpr int32_t kSplitterBarSize = 5;

class CSplitter {
 public:
  CSplitter(int32_t axis, int32_t whole, int32_t leastFirst, int32_t leastSecond);

  // The first pane's size along the split in an area of extent pixels (bar included): the position
  // the user gave, else defaultFirst when it is 0 or more, else the default share (extent *
  // defaultShare / 1000), kept so that both panes
  // have their least sizes where the extent allows (the second pane gives way first); extent - bar for
  // the first pane or 0 for the second while one pane has the whole extent. Never below 0.
  int32_t FirstSizeGet(int32_t extent) const;
  // Splits free (the area of both panes) into the first pane's rectangle, the bar's and, left in free,
  // the second pane's. Empty rectangles are {x, y, x - 1, y - 1}. Returns 1.
  int32_t Place(CIntRect& free, CIntRect& first, CIntRect& bar);
  // A mouse event (code of enumMouseEvent, input.h) at x, y in the owning window: a left press on
  // the bar starts a drag, a move while dragging sets the position (the whole-extent state ends), the
  // release ends the drag, a double click on the bar toggles the whole-extent state. The bar and the
  // area are those of the last Place. An enumSplitterMouse result.
  int32_t MouseHandle(int32_t code, int32_t x, int32_t y);
  // 1 while the point lies on the bar (the owner shows the sizing cursor there), else 0.
  int32_t BarHit(int32_t x, int32_t y) const;

  // The stored state as text, "position whole" (two decimal numbers; position -1 for the default share).
  // Returns the text.
  char* TextWrite(CStr& text) const;
  // Reads the state from a text TextWrite made. A null, empty or malformed text (anything but two
  // whole numbers with position from -1 to 100000 and whole 0 or 1) leaves the default state and
  // returns 0; 1 read.
  int32_t TextRead(const char* text);

  int32_t axis;
  int32_t whole;               // enumSplitterWhole: the pane a double click enlarges
  int32_t leastFirst;          // least size of the first pane
  int32_t leastSecond;         // least size of the second pane
  int32_t defaultShare = 333;  // per mille of the extent for the first pane while position is -1
  int32_t defaultFirst = -1;   // the owner's default size of the first pane; -1 the default share
  int32_t position = -1;       // the first pane's size the user gave; -1 the default
  int32_t wholeShown = 0;      // 1 while the pane "whole" has all of the extent
  int32_t dragging = 0;        // 1 between a press on the bar and the release
  int32_t grab = 0;            // where on the bar the drag took hold
  CIntRect areaLast;           // the area of the last Place
  CIntRect barLast;            // the bar of the last Place

  static constexpr int32_t kPositionMax = 100000;
};
