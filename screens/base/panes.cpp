/*
 * Shares out a parent's free rectangle by cutting strips off its top or left edge. Each strip
 * shrinks what the next call receives, so children must be placed in creation order over the same
 * rectangle. A hidden pane takes no room.
 */
#include "screens/base/panes.h"

namespace {

// A full-width strip of height h at the top of free; free starts below it.
void StripTopTake(CIntRect& free, int32_t h, CIntRect& out) {
  if (h < 0) h = 0;
  // Edges are inclusive: height 40 at top 0 covers rows 0 to 39, and height 0 ends at top - 1,
  // which is empty.
  out.RectSet(free.left, free.top, free.right, free.top + h - 1);
  free.top += h;
}

// A full-height strip of width w on the left of free; free starts right of it.
void StripLeftTake(CIntRect& free, int32_t w, CIntRect& out) {
  if (w < 0) w = 0;
  out.RectSet(free.left, free.top, free.left + w - 1, free.bottom);
  free.left += w;
}

}  // namespace

int32_t BenchChildPlace(uint32_t flags, int32_t pane, int32_t toolbarHeight, CIntRect& free, CIntRect& out) {
  out = CIntRect();
  switch (pane) {
    case eBenchToolbar:
      if (flags != 0) StripTopTake(free, toolbarHeight, out);
      return ePanePlaced;
    case eBenchDatabases:
      if (flags & eViewDatabases) {
        int32_t w = free.Width();
        // The division rounds down: of 901 columns 300 go here and 601 stay for the right side.
        if (flags & (eViewMeasurements | eViewCommunication)) w /= 3;
        StripLeftTake(free, w, out);
      }
      return ePanePlaced;
    case eBenchMeasurements:
      if (flags & eViewMeasurements) {
        int32_t h = free.Height();
        if (flags & eViewCommunication) {
          // Height 746 leaves 446 after the reserved 300, more than the half of 373, so 446 wins.
          // Height 900 is capped at 520; at height 400 only 100 is left, so the half of 200
          // stands.
          int32_t least = h - kCommunicationPaneMinHeight;
          if (least > kMeasurementsPaneMinHeight) least = kMeasurementsPaneMinHeight;
          h /= 2;
          if (h < least) h = least;
        }
        StripTopTake(free, h, out);
      }
      return ePanePlaced;
    case eBenchCommunication:
      if (flags & eViewCommunication) StripTopTake(free, free.Height(), out);
      return ePanePlaced;
    default:
      return ePaneNotHere;
  }
}

int32_t DatabasesChildPlace(uint32_t flags, int32_t pane, int32_t& sharedHeight, CIntRect& free,
                            CIntRect& out) {
  out = CIntRect();
  uint32_t flag = 0;
  switch (pane) {
    case eDatabasesMeaTree: {
      int32_t h = free.Height();
      const int32_t shown = ((flags & eViewMeaTree) ? 1 : 0) + ((flags & eViewRouteTree) ? 1 : 0) +
                            ((flags & eViewBearings) ? 1 : 0);
      if (shown > 0) h /= shown;
      // Stored even when this tree is hidden, since the later panes read it; 601 rows for three
      // panes give 200 each.
      sharedHeight = h;
      flag = eViewMeaTree;
      break;
    }
    case eDatabasesRoute:
      flag = eViewRouteTree;
      break;
    case eDatabasesBearings:
      flag = eViewBearings;
      break;
    default:
      return ePaneNotHere;
  }
  if (flags & flag) StripTopTake(free, sharedHeight, out);
  return ePanePlaced;
}

int32_t CommunicationChildPlace(int32_t index, CIntRect& free, CIntRect& out) {
  out = CIntRect();
  if (index == 0) {
    // With 601 rows this takes 300 and the second screen gets 301.
    StripTopTake(free, free.Height() / 2, out);
    return ePanePlaced;
  }
  if (index == 1) {
    StripTopTake(free, free.Height(), out);
    return ePanePlaced;
  }
  return ePaneNotHere;
}

int32_t TreePaneChildPlace(int32_t child, int32_t toolbarHeight, CIntRect& free, CIntRect& out) {
  out = CIntRect();
  if (child == eTreePaneToolbar) {
    int32_t h = toolbarHeight;
    // Keeps a bar 500 high inside a pane 400 high; the tree then gets height 0.
    if (h > free.Height()) h = free.Height();
    StripTopTake(free, h, out);
    return ePanePlaced;
  }
  if (child == eTreePaneTree) {
    StripTopTake(free, free.Height(), out);
    return ePanePlaced;
  }
  return ePaneNotHere;
}
