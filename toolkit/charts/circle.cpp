// The circle diagram: rings, cross, ticks and labels; vectors with their end markers.
#include "toolkit/charts/circle.h"

#include <cmath>

#include "foundation/base/number.h"
#include "foundation/base/numeric.h"

namespace {

constexpr int32_t kAngleLabelPrefix = 17;  // no prefix handling
constexpr int32_t kAngleLabelUnit = 13;    // no unit
constexpr int32_t kAngleLabelWidth = 3;    // "  0"
// A power of two that both double and int32_t hold exactly, so the casts at either limit cannot
// overflow.
constexpr double kCoordinateLimit = 1 << 30;

// Answers 0 for a dpi of 0 without converting. At 96 dpi the 80 tenths of the margin become 30
// pixels.
int32_t Pixels(int32_t tenths, int32_t dpi) {
  return dpi == 0 ? 0 : CUIUnit::ValueConvert(eUnitPixel, eUnitTenthMm, tenths, 0, dpi);
}

// A coordinate cut towards zero, held where a canvas can still take it.
int32_t CoordinateCut(double v) {
  // Only NaN differs from itself. It passes both limit tests below, and casting it to an integer
  // is undefined.
  if (!(v == v)) return 0;
  if (v > kCoordinateLimit) return static_cast<int32_t>(kCoordinateLimit);
  if (v < -kCoordinateLimit) return -static_cast<int32_t>(kCoordinateLimit);
  return static_cast<int32_t>(v);
}

void PenSet(CUIPen& pen, const CColor& colour) {
  pen.red = colour.red;
  pen.green = colour.green;
  pen.blue = colour.blue;
  pen.style = ePenSolid;
  pen.width = 1;
}

}  // namespace

CUICircleDiagram::CUICircleDiagram() {
  labelFont.DefaultSet();
  Reset();
}

// Returned by reference because VectorDraw both reads the previous end from it and stores the new
// one.
CIntPoint& CUICircleDiagram::LastEndGet() {
  static CIntPoint last;
  return last;
}

// The spacings of the last layout stay as they are; with the range zeroed, SpacingsSet answers 0
// until a range is fitted again.
void CUICircleDiagram::Reset() {
  range.Reset();
  if (labelText.size < kLabelSize) labelText.BufferClear(kLabelSize);
  if (labelText.text) labelText.text[0] = '\0';
}

// Without a canvas or rings nothing is changed. Past that test all sizes are stored even when the
// answer is 0, which lets VectorDraw place ends in a diagram too dense to draw.
int32_t CUICircleDiagram::SpacingsSet(CCanvas* canvas) {
  if (!canvas || range.count <= 0) return 0;
  const int32_t dpiX = canvas->widthAxis.dpi;
  const int32_t dpiY = canvas->heightAxis.dpi;
  endMarkerWidth = Pixels(kEndMarkerTenths, dpiX);
  endMarkerHeight = Pixels(kEndMarkerTenths, dpiY);
  crossWidth = Pixels(kCrossTenths, dpiX);
  crossHeight = Pixels(kCrossTenths, dpiY);
  margin = Pixels(kMarginTenths, dpiX);
  tickLength = Pixels(kTickTenths, dpiX);
  // Set afresh from the base rectangle each time, since DiagramDraw leaves the ring shrunk to the
  // inside of the innermost one.
  ring.RectSet(left + margin, top + margin, right - margin, bottom - margin);
  const int32_t fontSize = Pixels(kFontTenths, dpiY);
  // A font that cannot be made leaves no handle: the next layout makes it again, and the labels draw in
  // the canvas's own font meanwhile.
  if (labelFont.SizeSet(fontSize) || !labelFont.HandleHas()) (void)labelFont.FontCreate();
  // Edges are inclusive, hence the + 1; a rectangle smaller than its margins counts as 0.
  const int32_t w = ring.right - ring.left + 1 < 0 ? 0 : ring.right - ring.left + 1;
  const int32_t h = ring.bottom - ring.top + 1 < 0 ? 0 : ring.bottom - ring.top + 1;
  // Half the extent shared among the rings, rounded down so that they cannot cross. With edges 0
  // to 199 and a margin of 30, 140 pixels remain: five rings stand 14 apart, seven stand 10 apart,
  // which is too close for an 11 pixel font.
  ringSpacingX = w / 2 / range.count;
  ringSpacingY = h / 2 / range.count;
  return ringSpacingY <= fontSize || ringSpacingX < 2 ? 0 : 1;
}

void CUICircleDiagram::DiagramDraw(CCanvas* canvas) {
  if (SpacingsSet(canvas) < 1) return;
  const int32_t w = ring.right - ring.left + 1 < 0 ? 0 : ring.right - ring.left + 1;
  const int32_t h = ring.bottom - ring.top + 1 < 0 ? 0 : ring.bottom - ring.top + 1;
  const CColor lineColour = {ring.red, ring.green, ring.blue};
  PenSet(gridLine, lineColour);
  (void)gridLine.PenCreate();  // a pen that cannot be made draws nothing
  // The centre must be taken before the loop moves the ring's edges.
  const int32_t cx = ring.left + w / 2;
  const int32_t cy = ring.top + h / 2;
  gridLine.LineDraw(canvas, cx - crossWidth / 2, cy, cx + crossWidth / 2, cy, 1);
  gridLine.LineDraw(canvas, cx, cy - crossHeight / 2, cx, cy + crossHeight / 2, 1);
  if (labelText.size < kLabelSize) labelText.BufferClear(kLabelSize);
  (void)ring.PenCreate();  // a pen that cannot be made draws nothing
  // From the outside in: the outermost ring stands for the maximum and each further one for a step
  // less. A range of 0 to 5 gives 5, 4, 3, 2, 1; the minimum is the centre and gets no ring.
  for (int32_t k = 0; k < range.count; ++k) {
    ring.EllipseDraw(canvas);
    ValueSIFormat(labelText, range.maximum - k * range.step, range.labelValuePrefix, range.labelPrefixMask,
                  range.labelUnit, range.labelWidth, range.labelDecimals, range.labelSeparator);
    // Centred on the vertical axis, or beside it (clear of its ticks) where the owner asks.
    const int32_t labelX = ringLabelSide > 0 ? cx + 2 : ringLabelSide < 0 ? cx - 2 : cx;
    const int32_t labelAlign = ringLabelSide > 0 ? eTextLeft : ringLabelSide < 0 ? eTextRight : eTextHCentre;
    labelFont.TextDrawAt(canvas, labelX, ring.top, labelAlign | eTextBottom, labelText.text);
    gridLine.LineDraw(canvas, cx, ring.top, cx, ring.top - tickLength, 0);
    // Angle labels belong to the outermost ring, so they are drawn before it shrinks. They reuse
    // labelText, whose ring value is already on the canvas. At the top the ring's own value and
    // tick stand instead.
    if (k == 0) {
      struct structAngle {
        double degrees;
        int32_t x, y, flags, x1, y1, x2, y2;
      };
      const structAngle angles[] = {
          {0, ring.right + tickLength, cy, eTextLeft | eTextVCentre, ring.right, cy, ring.right + tickLength,
           cy},
          {180, ring.left - tickLength, cy, eTextRight | eTextVCentre, ring.left, cy, ring.left - tickLength,
           cy},
          {270, cx, ring.bottom + tickLength, eTextHCentre, cx, ring.bottom, cx, ring.bottom + tickLength},
      };
      for (const structAngle& a : angles) {
        ValueSIFormat(labelText, a.degrees, kAngleLabelPrefix, nullptr, kAngleLabelUnit, kAngleLabelWidth, 0,
                      nullptr);
        labelFont.TextDrawAt(canvas, a.x, a.y, a.flags, labelText.text);
        gridLine.LineDraw(canvas, a.x1, a.y1, a.x2, a.y2, 0);
      }
    }
    ring.left += ringSpacingX;
    ring.right -= ringSpacingX;
    ring.top += ringSpacingY;
    ring.bottom -= ringSpacingY;
  }
}

void CUICircleDiagram::VectorDraw(CCanvas* canvas, const CColor* colour, int32_t first, CIntPoint* end,
                                  double amplitude, double angle) {
  const double a = kPi * angle / 180.0;
  const double r = amplitude - range.minimum;
  // The centre comes from the base rectangle, not from the ring, whose edges change during
  // drawing.
  const int32_t cx = left + (right - left + 1 < 0 ? 0 : right - left + 1) / 2;
  const int32_t cy = top + (bottom - top + 1 < 0 ? 0 : bottom - top + 1) / 2;
  // Without a fitted step there is no scale for the amplitude: the end stays at the centre.
  const double rings = std::fabs(range.step) >= kValueTolerance ? r / range.step : 0.0;
  // With centre 100, spacing 14, minimum 0 and step 1, amplitude 2.5 at 45 degrees gives 124.7,
  // cut to 124. Amplitudes above the maximum are not clipped and end outside the rings.
  const int32_t x = CoordinateCut(cx + ringSpacingX * std::cos(a) * rings);
  // Subtracted because canvas y grows downwards while angles grow counter-clockwise.
  const int32_t y = CoordinateCut(cy - ringSpacingY * std::sin(a) * rings);
  CIntPoint& last = LastEndGet();
  if (canvas) {
    const CColor c = colour ? *colour : CColor();
    if (first == 0) {
      PenSet(vectorLine, c);
      (void)vectorLine.PenCreate();  // a pen that cannot be made draws nothing
      vectorLine.x1 = last.x;
      vectorLine.y1 = last.y;
      vectorLine.x2 = x;
      vectorLine.y2 = y;
      vectorLine.LineDraw(canvas, last.x, last.y, x, y, 0);
    }
    PenSet(endMarker, c);
    // Centred on the end with inclusive edges: 5 pixels around x = 170 run from 168 to 172.
    endMarker.left = x - endMarkerWidth / 2;
    endMarker.top = y - endMarkerHeight / 2;
    endMarker.right = endMarker.left + endMarkerWidth - 1;
    endMarker.bottom = endMarker.top + endMarkerHeight - 1;
    endMarker.FrameDraw(canvas, eSideTopBit | eSideRightBit | eSideBottomBit | eSideLeftBit);
  }
  // Stored only after the joining line has used the old point, and also without a canvas, so a
  // purely computed end becomes the start of the next joined vector.
  last.x = x;
  last.y = y;
  if (end) *end = last;
}
