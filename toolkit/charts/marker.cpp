// Markers, their collections, the grab-and-drag input and the markers of scales.
#include "toolkit/charts/marker.h"

#include <new>

#include "toolkit/window/window.h"

// --- CUIMarker ---

CUIMarker::CUIMarker() : colour(PaletteColorPtrGet(ePaletteBlue)) {}

CUIMarker::~CUIMarker() {
  picture.reset();
}

// Edges are inclusive and the half is a whole-number division: position 40 with width 3 gives left
// 39 and right 41. The coordinate across the direction must already be set, since right and bottom
// are both worked out from left and top.
void CUIMarker::MarkerPlace() {
  if (position == kUnplaced) return;
  if (orientation == eAlongY) {
    top = position - height / 2;
  } else {
    left = position - width / 2;
  }
  right = left + width - 1;
  bottom = top + height - 1;
}

// The non-throwing new leaves a null picture when memory runs out, which MarkerDraw tests before
// using it.
void CUIMarker::PictureReset() {
  picture.reset(new (std::nothrow) CUIPicture());
}

int32_t CUIMarker::MarkerDraw(CCanvas* canvas) {
  if (!canvas || width < 1 || height < 1) return 0;
  const CColor fill = colour ? *colour : CColor();
  const bool sameColour = m_pictureColour.red == fill.red && m_pictureColour.green == fill.green &&
                          m_pictureColour.blue == fill.blue;
  if (!picture || !picture->PictureHas() || picture->width != width || picture->height != height ||
      !sameColour) {
    // A picture of another size or colour (a printout takes the printer's colours) is made anew.
    PictureReset();
    // The fill colour is recorded after the picture was created, so a failed attempt does not pass
    // for a picture of the new colour.
    if (!picture || picture->PictureCreate(width, height, &fill) < 1) return 0;
    m_pictureColour = fill;
  }
  // Both edges of the limit still draw: with 20 to 50 a marker at 50 appears and one at 60 does
  // not. The same test applies to the removing paint, so a marker that was not drawn there is not
  // inverted there either.
  if (limit) {
    const int32_t low = orientation == eAlongY ? limit->top : limit->left;
    const int32_t high = orientation == eAlongY ? limit->bottom : limit->right;
    if (position < low || position > high) return 0;
  }
  const int32_t raster = canvas->deviceKind == eCanvasPrinter ? eRasterCopy : eRasterInvert;
  return CUIPicture::PictureDraw(CUIPicture::eDrawCopy, canvas, picture.get(), left, top, raster, Width(),
                                 Height());
}

void CUIMarker::MarkerPaint(CCanvas* canvas) {
  // The hidden test comes first, so a hidden marker keeps its off-canvas flag until it is painted
  // while shown.
  if (!canvas || (flags & eMarkerHidden)) return;
  if (flags & eMarkerOffCanvas) {
    // There is no image to remove; the marker is drawn again once it is moved to a place.
    flags &= ~static_cast<uint32_t>(eMarkerOffCanvas);
    position = kUnplaced;
    return;
  }
  if (position == kUnplaced) return;
  MarkerPlace();
  MarkerDraw(canvas);
}

// The two paints work as a pair: the first inverts the old image away, the second draws at the new
// position. For a marker off the canvas the first paint just clears the flag, so one image
// results. Change size or colour before the first drawing, or the removing paint will not match
// the image.
void CUIMarker::MarkerMove(CCanvas* canvas, CUIMarker* marker, int32_t position) {
  if (!marker) return;
  marker->MarkerPaint(canvas);
  marker->position = position;
  marker->MarkerPaint(canvas);
}

// --- Collections ---

CUIMarkerCollection::~CUIMarkerCollection() = default;

// Pointers into the old array end here, and the new markers start unplaced with size 0.
int32_t CUIMarkerCollection::MarkersAlloc(int32_t n) {
  markers.reset();
  markerCount = 0;
  if (n < 1) return 0;
  markers.reset(new (std::nothrow) CUIMarker[static_cast<size_t>(n)]);
  markerCount = markers ? n : 0;
  return markerCount;
}

void CUIMarkerCollection::MarkersShow() {
  for (int32_t i = 0; i < markerCount; ++i)
    markers[i].flags &= ~static_cast<uint32_t>(CUIMarker::eMarkerHidden);
}

// This sets flags without painting. An image already on the screen stays, because later paints
// skip the marker.
void CUIMarkerCollection::MarkersHide() {
  for (int32_t i = 0; i < markerCount; ++i) markers[i].flags |= CUIMarker::eMarkerHidden;
}

void CUIMarkerCollection::MarkersPrintSet() {
  for (int32_t i = 0; i < markerCount; ++i) markers[i].flags |= CUIMarker::eMarkerOffCanvas;
}

void CUIMarkerCollection::MarkersDraw(CCanvas* canvas) {
  for (int32_t i = 0; i < markerCount; ++i) markers[i].MarkerPaint(canvas);
}

CUIMarker* CUIMarkerCollectionInput::MarkerHit() const {
  const CCommMouse::structMouseEvent* event = g_pMouseEventCurrent;
  if (!event || !(event->buttons & eMouseButtonLeft)) return nullptr;
  // Where markers overlap, the lowest index wins. Placed() is needed because the rectangle keeps
  // its old edges after the position is forgotten.
  for (int32_t i = 0; i < markerCount; ++i) {
    const CUIMarker& m = markers[i];
    if (m.Placed() && m.PointIn(event->x, event->y)) return &markers[i];
  }
  return nullptr;
}

int32_t CUIMarkerCollectionInput::MouseProcess(CUIWin* window) {
  if (!window) return 0;
  const bool before = grabbed != nullptr;
  // The grab is kept between events, so a drag goes on when the mouse leaves the marker's
  // rectangle. The press itself already drags: a marker at 50 pressed at 51 moves to 51.
  if (!grabbed) grabbed = MarkerHit();
  if (grabbed) {
    const CCommMouse::structMouseEvent* event = g_pMouseEventCurrent;
    if (event && (event->buttons & eMouseButtonLeft)) {
      MarkerDrag(window);
    } else {
      grabbed = nullptr;
    }
  }
  return grabbed || before ? 1 : 0;
}

// --- CUIScaleMarker ---

void CUIScaleMarker::MarkersPlace(CCanvas* canvas) {
  if (markerCount < 1 || !markers) return;
  int32_t t = ThicknessPixels(canvas);
  const bool lanes = (scaleFlags & eScaleMarkerLanes) != 0;
  // The division drops the remainder: 40 pixels for four markers give lanes of 10, and 43 also
  // give 10.
  if (lanes) t /= markerCount;
  if (!IsHorizontal() && !IsVertical()) return;
  for (int32_t k = 0; k < markerCount; ++k) {
    CUIMarker& m = markers[k];
    // The limit points at the scale's own frame, so it follows a later layout, while the sizes set
    // below need a new call. The extent along the scale is left to the caller.
    m.limit = &frame;
    const int32_t lane = lanes ? k * t : 0;
    if (IsHorizontal()) {
      m.orientation = CUIMarker::eAlongX;
      m.top = frame.top + lane;
      m.height = t;
      m.bottom = m.top + t - 1;
    } else {
      m.orientation = CUIMarker::eAlongY;
      m.left = frame.right - t - lane;
      m.width = t;
      m.right = m.left + t - 1;
    }
  }
}

void CUIScaleMarker::MarkerDrag(CUIWin* window) {
  if (!grabbed || !grabbed->limit || !window || !g_pMouseEventCurrent) return;
  CCanvas* canvas = window->CanvasGet();
  const bool vertical = IsVertical();
  const int32_t at = vertical ? g_pMouseEventCurrent->y : g_pMouseEventCurrent->x;
  const int32_t low = vertical ? grabbed->limit->top : grabbed->limit->left;
  const int32_t high = vertical ? grabbed->limit->bottom : grabbed->limit->right;
  if (at == 0 || at < low || at > high) return;
  CUIMarker::MarkerMove(canvas, grabbed, at);
}
