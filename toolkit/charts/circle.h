// The circle diagram: a polar diagram drawn on a canvas with concentric rings for the magnitudes of a
// fitted value range (CUIScaleRange), a small cross at the centre, a value label on each ring and angle
// labels at 0, 180 and 270 degrees; on it the owner places vectors by amplitude and angle, each end
// marked by a small square and, where asked, joined to the end drawn before.
//
// Angles follow the mathematical convention: 0 degrees points right and angles grow counter-clockwise.
// A vector of amplitude a ends (a - range minimum) / range step ring spacings from the centre.
//
// It is no window and takes no input: the owner sets the area (the base rectangle) and the ring pen's
// colour, fills and fits the range, calls DiagramDraw and then VectorDraw for each vector. Sizes are
// given in tenths of a millimetre and converted for the canvas at every drawing. Platform-free; the
// last vector end is one point shared by all circle diagrams (one thread).
#pragma once

#include <cstdint>

#include "foundation/base/geometry.h"
#include "foundation/base/str.h"
#include "toolkit/charts/scale.h"
#include "toolkit/window/draw.h"

class CUICircleDiagram : public CUIRectangle {
 public:
  // Sizes in tenths of a millimetre.
  static constexpr int32_t kEndMarkerTenths = 15;
  static constexpr int32_t kCrossTenths = 30;
  static constexpr int32_t kMarginTenths = 80;
  static constexpr int32_t kTickTenths = 10;
  static constexpr int32_t kFontTenths = 30;
  static constexpr int32_t kLabelSize = 33;

  // Black solid pens of width 1, empty rectangles, sizes 0, the default font, a zeroed range.
  CUICircleDiagram();
  ~CUICircleDiagram() override = default;

  // Zeroes the range record and gives the label text an empty buffer of at least 33 bytes.
  void Reset();
  // Computes the sizes and spacings for the canvas, so that VectorDraw can place ends before the
  // drawing. 1; 0 for a range without rings, or rings that stand no further apart than the font is high
  // or less than two pixels apart horizontally (nothing of it would be drawn).
  int32_t SpacingsSet(CCanvas* canvas);
  // SpacingsSet, then draws rings, cross, ticks and labels where it answered 1.
  void DiagramDraw(CCanvas* canvas);
  // Places a vector end for amplitude and angle (degrees) with the spacings of the last DiagramDraw,
  // frames it with a square in the colour (null: black) and, unless first is set, joins it to the end
  // placed before. Without a canvas it only computes. The end point goes to end when given; a range
  // without a step puts the end at the centre.
  void VectorDraw(CCanvas* canvas, const CColor* colour, int32_t first, CIntPoint* end, double amplitude,
                  double angle);

  // The last end point shared by all circle diagrams ((0, 0) at start).
  static CIntPoint& LastEndGet();

  CUIEllipse ring;  // its pen draws the rings (colour set by the owner, also of cross and ticks)
  // Where each ring's value stands above the ring: 0 centred on the vertical axis, 1 beginning two
  // pixels right of it, -1 ending two pixels left of it (the owner keeps them off its vectors).
  int32_t ringLabelSide = 0;
  int32_t margin = 0;
  int32_t tickLength = 0;
  int32_t ringSpacingX = 0;
  int32_t ringSpacingY = 0;
  CUIScaleRange range;
  CUIFont labelFont;
  CStr labelText;
  CUILine gridLine;
  int32_t endMarkerWidth = 0;
  int32_t endMarkerHeight = 0;
  int32_t crossWidth = 0;
  int32_t crossHeight = 0;
  CUILine vectorLine;
  CUIRectangle endMarker;
};
