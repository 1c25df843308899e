/*
 * Turns one stored share into the layout of two panes and a bar, and changes that share through
 * mouse events or a stored text. Place computes the rectangles through FirstSizeGet and remembers
 * the area and the bar. MouseHandle measures against those remembered rectangles, so a Place must
 * come before mouse events and again after each eSplitterMoved. Layout never writes position, so a
 * size squeezed by a small window returns when the window grows.
 */
#include "toolkit/controls/splitter.h"

#include <cerrno>
#include <cstdlib>

#include "toolkit/window/input.h"

CSplitter::CSplitter(int32_t axisIn, int32_t wholeIn, int32_t leastFirstIn, int32_t leastSecondIn)
    : axis(axisIn), whole(wholeIn), leastFirst(leastFirstIn), leastSecond(leastSecondIn) {}

int32_t CSplitter::FirstSizeGet(int32_t extent) const {
  const int32_t room = extent - kSplitterBarSize;
  if (room <= 0) return 0;
  if (wholeShown) return whole == eSplitterWholeFirst ? room : 0;
  int32_t size = position;
  if (size < 0) {
    size = defaultFirst >= 0 ? defaultFirst
                             : static_cast<int32_t>(static_cast<int64_t>(extent) * defaultShare / 1000);
  }
  // The order of the limits decides who gives way: with extent 250 and leasts 100 and 200, room is
  // 245, the default 83 drops to 45, then rises to 100.
  if (size > room - leastSecond) size = room - leastSecond;
  if (size < leastFirst) size = leastFirst;
  if (size > room) size = room;
  return size < 0 ? 0 : size;
}

int32_t CSplitter::Place(CIntRect& free, CIntRect& first, CIntRect& bar) {
  // Kept before free shrinks to the second pane, since a drag measures from the whole area.
  areaLast = free;
  const int32_t extent = axis == eSplitterVertical ? free.Width() : free.Height();
  const int32_t size = FirstSizeGet(extent);
  const int32_t barSize = extent < kSplitterBarSize ? (extent > 0 ? extent : 0) : kSplitterBarSize;
  if (axis == eSplitterVertical) {
    first.RectSet(free.left, free.top, free.left + size - 1, free.bottom);
    bar.RectSet(free.left + size, free.top, free.left + size + barSize - 1, free.bottom);
    free.left += size + barSize;
  } else {
    first.RectSet(free.left, free.top, free.right, free.top + size - 1);
    bar.RectSet(free.left, free.top + size, free.right, free.top + size + barSize - 1);
    free.top += size + barSize;
  }
  barLast = bar;
  return 1;
}

int32_t CSplitter::BarHit(int32_t x, int32_t y) const {
  return x >= barLast.left && x <= barLast.right && y >= barLast.top && y <= barLast.bottom ? 1 : 0;
}

int32_t CSplitter::MouseHandle(int32_t code, int32_t x, int32_t y) {
  const int32_t along = axis == eSplitterVertical ? x : y;
  const int32_t barStart = axis == eSplitterVertical ? barLast.left : barLast.top;
  const int32_t areaStart = axis == eSplitterVertical ? areaLast.left : areaLast.top;
  const int32_t extent = axis == eSplitterVertical ? areaLast.Width() : areaLast.Height();
  switch (code) {
    case eMouseLeftDown:
      if (!BarHit(x, y)) return eSplitterNothing;
      dragging = 1;
      // With the area at 40 and the bar at 240, a press at 242 gives grab 2; a move to 342 then
      // gives 342 - 2 - 40 = 300.
      grab = along - barStart;
      return eSplitterNothing;
    case eMouseMove: {
      if (!dragging) return eSplitterNothing;
      int32_t size = along - grab - areaStart;
      const int32_t room = extent - kSplitterBarSize;
      if (size > room - leastSecond) size = room - leastSecond;
      if (size < leastFirst) size = leastFirst;
      if (size < 0) size = 0;
      // TextRead refuses larger positions, so the limit keeps a written state readable.
      if (size > kPositionMax) size = kPositionMax;
      // While one pane has everything, even an unchanged size counts as a move, because it ends
      // that state.
      if (size == position && !wholeShown) return eSplitterNothing;
      position = size;
      wholeShown = 0;
      return eSplitterMoved;
    }
    case eMouseLeftUp:
    case eMouseLeft:
      dragging = 0;
      return eSplitterNothing;
    case eMouseLeftDouble:
      if (!BarHit(x, y)) return eSplitterNothing;
      dragging = 0;
      wholeShown = wholeShown ? 0 : 1;
      return eSplitterMoved;
    default:
      return eSplitterNothing;
  }
}

char* CSplitter::TextWrite(CStr& text) const {
  text.Format("%d %d", position, wholeShown);
  return text.text;
}

int32_t CSplitter::TextRead(const char* text) {
  if (!text || !*text) return 0;
  // strtol sets errno on overflow but never clears it.
  errno = 0;
  char* end = nullptr;
  const long first = std::strtol(text, &end, 10);
  if (end == text || errno) return 0;
  const char* next = end;
  const long second = std::strtol(next, &end, 10);
  if (end == next || errno) return 0;
  while (*end == ' ' || *end == '\t') ++end;
  if (*end) return 0;
  if (first < -1 || first > kPositionMax || (second != 0 && second != 1)) return 0;
  // Assigned only after every check, so a refused text changes neither field.
  position = static_cast<int32_t>(first);
  wholeShown = static_cast<int32_t>(second);
  return 1;
}
