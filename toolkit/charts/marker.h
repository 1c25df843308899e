// Markers: small coloured rectangles that slide along one direction of a diagram (the cursor lines
// across a chart, the tabs on an axis strip).
//
// On the screen a marker is drawn by exclusive-or, so painting it twice removes it and it can be moved
// without redrawing what lies behind it; on a printing canvas it is copied. A marker that is not on
// the canvas (just made, or marked for printing) has no place: its next paint removes nothing and it
// is drawn only once it has been moved to a position.
//
// Markers live in collections (an array owned by the collection); a collection that takes input lets
// the user grab a marker with the mouse and drag it. CUIScaleMarker is the scale with its collection:
// its markers run along the scale in its strip. Platform-free; one thread.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/base/geometry.h"
#include "toolkit/charts/scale.h"
#include "toolkit/window/draw.h"

class CUIWin;

class CUIMarker : public CUIRectangle {
 public:
  enum enumMarkerFlags : uint32_t {
    eMarkerHidden = 0x1,
    eMarkerOffCanvas = 0x2,  // no image on the canvas yet: the next paint removes nothing
  };
  enum enumOrientation : int32_t { eAlongX = 0, eAlongY = 1 };
  // The position of a marker that has not been placed since it was last off the canvas.
  static constexpr int32_t kUnplaced = INT32_MIN;

  // Black pen, empty rectangle, not placed, off the canvas, blue, no picture, no limit.
  CUIMarker();
  // Deletes the picture.
  ~CUIMarker() override;
  CUIMarker(const CUIMarker&) = delete;
  CUIMarker& operator=(const CUIMarker&) = delete;

  // The rectangle from the position: centred on it along the marker's direction, width x height; the
  // coordinate across the direction stays as the owner set it.
  void MarkerPlace();
  // Draws the marker's picture (made with its size and colour when it has none, or another size or
  // colour) at its rectangle: exclusive-or on the screen, a copy on a printing canvas; not when the
  // position lies outside the limit or the size is below 1. The drawing result; 0 when nothing was drawn.
  int32_t MarkerDraw(CCanvas* canvas);
  // Places and draws a marker that is shown and placed; a marker off the canvas only comes back on it
  // (nothing is drawn, the position is forgotten). On the screen, painting at an unchanged place
  // removes the marker.
  void MarkerPaint(CCanvas* canvas);
  // Removes the marker's image, moves it and draws it again (a hidden marker only takes the position).
  static void MarkerMove(CCanvas* canvas, CUIMarker* marker, int32_t position);
  // Replaces the picture by a new empty one (none when no memory is left).
  void PictureReset();
  // 1 when the marker is shown and placed.
  int32_t Placed() const { return !(flags & eMarkerHidden) && position != kUnplaced ? 1 : 0; }

  int32_t position = kUnplaced;  // pixel coordinate of the centre along the direction
  int32_t width = 0;
  int32_t height = 0;
  int32_t orientation = eAlongX;
  uint32_t flags = eMarkerOffCanvas;
  const CColor* colour;  // not owned; blue by default
  std::unique_ptr<CUIPicture> picture;
  const CIntRect* limit = nullptr;  // the position must lie in it; null: anywhere; not owned

 private:
  CColor m_pictureColour;  // the colour the picture was filled with
};

class CUIMarkerCollection {
 public:
  CUIMarkerCollection() = default;
  // Destroys the markers.
  virtual ~CUIMarkerCollection();
  CUIMarkerCollection(const CUIMarkerCollection&) = delete;
  CUIMarkerCollection& operator=(const CUIMarkerCollection&) = delete;

  // Destroys the array and makes n default markers (none when no memory is left). The new count.
  [[nodiscard]] int32_t MarkersAlloc(int32_t n);
  // Clears the hidden flag of every marker.
  void MarkersShow();
  // Sets the hidden flag of every marker.
  void MarkersHide();
  // Marks every marker as not on the canvas (before a printout: each is drawn once, freshly placed).
  void MarkersPrintSet();
  // Paints every marker.
  void MarkersDraw(CCanvas* canvas);
  // Marker i, or null.
  CUIMarker* MarkerGet(int32_t i) const { return i >= 0 && i < markerCount ? &markers[i] : nullptr; }

  int32_t markerCount = 0;
  std::unique_ptr<CUIMarker[]> markers;  // markerCount entries
};

class CUIMarkerCollectionInput : public CUIMarkerCollection {
 public:
  // Gives every marker its orientation, its size across the direction and its limit from the owner's
  // geometry.
  virtual void MarkersPlace(CCanvas* canvas) = 0;
  // Moves the grabbed marker to the mouse position.
  virtual void MarkerDrag(CUIWin* window) = 0;

  // Grab, drag and release with the current mouse event: a press on a marker grabs it, moves with the
  // button down drag it, the release lets it go. 1 when a marker is grabbed now or was before this
  // event; 0 without a window or a marker.
  int32_t MouseProcess(CUIWin* window);
  // The first shown, placed marker whose rectangle holds the mouse point (edges included) while the
  // left button is down; null otherwise.
  CUIMarker* MarkerHit() const;

  CUIMarker* grabbed = nullptr;
};

// A scale with its marker collection: the markers run along the scale inside its strip.
class CUIScaleMarker : public CUIScaleInput, public CUIMarkerCollectionInput {
 public:
  // Orientation along the scale, limit the scale's rectangle, and across it the strip's thickness
  // (shared in lanes, one per marker, with eScaleMarkerLanes). A scale without direction places
  // nothing.
  void MarkersPlace(CCanvas* canvas) override;
  // The grabbed marker follows the mouse along the scale within its limit (a coordinate of 0 or
  // outside the limit moves nothing).
  void MarkerDrag(CUIWin* window) override;
};
