// Scales: section geometry, layout, ticks, zoom, band selection and keys; the range record's fitting.
#include "toolkit/charts/scale.h"

#include <cmath>
#include <cstdint>

#include "foundation/base/bytes.h"
#include "foundation/base/numeric.h"

namespace {

constexpr double kCountSlack = 1e-9;  // a quotient this close below a whole number counts as it

// The sum is formed in 64 bits, so it cannot overflow before it is held to the 32-bit range.
int32_t SaturatingAdd(int32_t a, int32_t b) {
  return Saturate32(static_cast<int64_t>(a) + b);
}

}  // namespace

// Counts whole steps towards zero and keeps the quotient's sign. In doubles 0.3 / 0.1 comes out
// just below 3, truncates to 2, and the slack test lifts it back to 3. The negated comparison also
// turns away a step that is not a number.
int32_t StepCountGet(double span, double step) {
  if (!(std::fabs(step) >= kValueTolerance) || !std::isfinite(span) || !std::isfinite(step)) return 0;
  const double q = span / step;
  if (!std::isfinite(q)) return q > 0 ? INT32_MAX : INT32_MIN;
  double n = std::trunc(q);
  if (std::fabs(q - n) > 1.0 - kCountSlack) n += q > 0 ? 1.0 : -1.0;
  // The bounds are tested while the value is still a double, because converting an out-of-range
  // double to an integer is undefined.
  if (n >= 2147483647.0) return INT32_MAX;
  if (n <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(n);
}

// The slack keeps a value that already lies on a step in place: 0.3 with step 0.1 stays at three
// steps instead of falling to two. A step too small to divide by returns the value unchanged.
double StepFloor(double v, double step) {
  if (!(std::fabs(step) >= kValueTolerance)) return v;
  return std::floor(v / step + kCountSlack) * step;
}

// Mirrors StepFloor: the slack is subtracted, so a quotient of 3.0000000001 gives 3 steps and not
// 4.
double StepCeil(double v, double step) {
  if (!(std::fabs(step) >= kValueTolerance)) return v;
  return std::ceil(v / step - kCountSlack) * step;
}

// --- CUIScale ---

CUIScale::CUIScale() {
  // This is a starting value; TicksDraw sets the bold width to twice the normal one before it
  // draws.
  tickBold.width = 2;
}

// Draws no text and asks TicksDraw for the normal pen.
int32_t CUIScale::LabelDraw(CCanvas*, structLabel*) {
  return eTickNormal;
}

void CUIScale::LabelRecordInit(structLabel* label) {
  if (!label) return;
  label->index = 0;
  label->x = 0;
  label->y = 0;
  label->text.BufferClear(kLabelTextSize);
  label->box = CIntRect();
}

structAxis CUIScale::AxisMetricsPick(int32_t selector, const CCanvas* canvas) const {
  if (!canvas) return structAxis();
  const bool along = selector == 0;
  // A vertical scale runs along the canvas's height.
  const bool vertical = IsVertical();
  // Equal flags mean the canvas's height: along a vertical scale or across a horizontal one. The
  // other two cases take the width.
  return along == vertical ? canvas->heightAxis : canvas->widthAxis;
}

int32_t CUIScale::SectionPixels(int32_t index, const CCanvas* canvas) const {
  return SectionSizeGet(index, eUnitPixel, AxisMetricsPick(0, canvas));
}

// Sums the sections from first to last, both included, without walking them. With group 4 the
// sized sections are 0, 5, 10 and so on, so 3 to 12 holds two of them (5 and 10) and gives twice
// the size. The 64-bit result lets callers compare or saturate it themselves.
int64_t CUIScale::SectionsPixels(int32_t first, int32_t last, const CCanvas* canvas) const {
  if (last < 0 || first > last) return 0;
  if (first < 0) first = 0;
  const int64_t size = ValueGet(eUnitPixel, AxisMetricsPick(0, canvas));
  if (group < 1) return size * (static_cast<int64_t>(last) - first + 1);
  // Sized sections are the multiples of g + 1.
  const int64_t step = static_cast<int64_t>(group) + 1;
  const int64_t firstSized = (first + step - 1) / step;
  const int64_t lastSized = last / step;
  return lastSized < firstSized ? 0 : size * (lastSized - firstSized + 1);
}

int32_t CUIScale::ThicknessPixels(const CCanvas* canvas) const {
  return thickness.ValueGet(eUnitPixel, AxisMetricsPick(1, canvas));
}

int32_t CUIScale::LengthOf(const CIntRect& rectangle) const {
  return IsVertical() ? rectangle.Height() : rectangle.Width();
}

int32_t CUIScale::LengthGet() const {
  return LengthOf(frame);
}

int32_t CUIScale::ScrollPositionsGet() const {
  return SizedCount(count, group);
}

// The order matters: the sections are fitted first, then the strip is placed and the visible range
// found, and the sizes are measured last from that range. The result names the step that stopped
// the layout; fields set by earlier steps keep their new values.
int32_t CUIScale::ScaleLayout(const CIntRect* rectangle, CCanvas* canvas, CIntRect* content) {
  if (!rectangle || !canvas) return eLayoutNoArgument;
  // A minimum of 0 pixels counts as not set. The tick width replaces it for good, so a later
  // change of the tick width does not alter it.
  if (minimumSize.value == 0 && minimumSize.unit == eUnitPixel)
    minimumSize = CUIUnitValue(tickNormal.width, eUnitPixel);
  if (dataFlags.low & eScaleDataFitAll) {
    if (SectionsAllFit(rectangle, canvas) < 1) return eLayoutTooShort;
  } else if (VisibleRangeFit(firstVisible, lastVisible, rectangle, canvas) < 1) {
    return eLayoutTooShort;
  }
  if (scaleFlags & eScaleHorizontal) {
    LayoutX(*rectangle, canvas, content);
  } else if (scaleFlags & eScaleVertical) {
    LayoutY(*rectangle, canvas, content);
  }
  // VisibleLastFind reports failure as a negative index, which shows up here as an empty range.
  if (static_cast<int64_t>(lastVisible) - firstVisible + 1 < 1) return eLayoutNoVisible;
  visibleSize = VisibleSizeGet(canvas);
  if (visibleSize < 0) visibleSize = 0;
  if (visibleSize < 1) return eLayoutNoSize;
  // Unlike visibleSize this leaves out the margins, so sections of 0 pixels are noticed even when
  // the margins alone have a size.
  sectionsSize = firstVisible < 0 ? 0 : Saturate32(SectionsPixels(firstVisible, lastVisible, canvas));
  if (sectionsSize == 0) return eLayoutNoPixels;
  return eLayoutDone;
}

namespace {

// Fits n sections into length along the scale's axis (a second time into what the margins leave
// when the first fit leaves less than them); the end margin is what is left.
int32_t SectionsFitInto(CUIScale* scale, int32_t n, int32_t length, CCanvas* canvas) {
  const structAxis axis = scale->AxisMetricsPick(0, canvas);
  const int32_t margins = scale->startMargin + scale->reservedEnd;
  int32_t leftover = 0;
  if (CUIUnitSectionRange::SectionsFit(CUIUnitValue(length, eUnitPixel), axis, scale->minimumSize, scale, n,
                                       &leftover) < 1)
    return -1;
  if (leftover < margins && CUIUnitSectionRange::SectionsFit(CUIUnitValue(length - margins, eUnitPixel), axis,
                                                             scale->minimumSize, scale, n, &leftover) < 1)
    return -1;
  // The start margin is taken from the leftover first: with a start margin of 5, a leftover of 12
  // gives an end margin of 7 and a leftover of 3 gives 0. When a fit fails, the old end margin
  // stays.
  scale->endMargin = leftover - scale->startMargin < 0 ? 0 : leftover - scale->startMargin;
  return 1;
}

}  // namespace

int32_t CUIScale::SectionsAllFit(const CIntRect* rectangle, CCanvas* canvas) {
  if (!rectangle) return 0;
  if (count < 1) return -1;
  const int32_t length = LengthOf(*rectangle);
  // A length equal to the margins is refused too, so the second fit in SectionsFitInto has at
  // least one pixel to work with.
  if (length <= startMargin + reservedEnd) return -1;
  return SectionsFitInto(this, count, length, canvas);
}

// Fits the sections from first to last into the rectangle without changing firstVisible or
// lastVisible; BandProcess records them afterwards. The ends may come in either order, so 7 and 3
// mean five sections. A negative last stands for the scale's last section.
int32_t CUIScale::VisibleRangeFit(int32_t first, int32_t last, const CIntRect* rectangle, CCanvas* canvas) {
  if (!rectangle) return 0;
  if (first < 0) first = 0;
  if (last < 0) last = count - 1;
  if (last < 0) return 0;
  if (first > last) {
    const int32_t t = first;
    first = last;
    last = t;
  }
  const int32_t length = LengthOf(*rectangle);
  if (length <= startMargin + reservedEnd) return -1;
  return SectionsFitInto(this, Saturate32(static_cast<int64_t>(last) - first + 1), length, canvas);
}

namespace {

// One half of the layout: along the scale the rectangle's width (horizontal) or height (vertical),
// across it the other extent. The strip is placed by its side flags; the content loses it.
void LayoutAlong(CUIScale* scale, bool vertical, const CIntRect& rectangle, CCanvas* canvas,
                 CIntRect* content) {
  scale->frame.RectSet(&rectangle);
  if (content) content->RectSet(&rectangle);
  const int32_t length = vertical ? rectangle.Height() : rectangle.Width();
  if (scale->SectionsPixels(0, scale->count - 1, canvas) > length) {
    // The sections scroll; the scroll index counts groups and is held to the groups there are.
    const int32_t positions = scale->ScrollPositionsGet();
    // The upper bound is applied before the lower one, so a scale with no scroll positions ends at
    // 0 and not at -1.
    if (scale->scrollIndex > positions - 1) scale->scrollIndex = positions - 1;
    if (scale->scrollIndex < 0) scale->scrollIndex = 0;
    // With group 4 a scroll index of 3 starts at section 15, which is a sized one.
    scale->firstVisible = Saturate32((static_cast<int64_t>(scale->group) + 1) * scale->scrollIndex);
    scale->dataFlags.low |= eScaleDataScrolls;
  } else {
    scale->firstVisible = 0;
    scale->dataFlags.low &= ~static_cast<uint32_t>(eScaleDataScrolls);
  }
  scale->lastVisible = scale->VisibleLastFind(scale->firstVisible, length, canvas);
  const int32_t across = vertical ? rectangle.Width() : rectangle.Height();
  int32_t t = scale->ThicknessPixels(canvas);
  // A strip thicker than the rectangle is cut to it.
  if (t >= across) t = across;
  // Near edge and far edge across the scale: top and bottom, or left and right.
  int32_t& nearEdge = vertical ? scale->frame.left : scale->frame.top;
  // These are references into the frame, so the assignments below move the strip itself. The far
  // edge is set last because it follows from the near one: top 100 with thickness 40 ends at 139.
  int32_t& farEdge = vertical ? scale->frame.right : scale->frame.bottom;
  if (content && (scale->scaleFlags & eScaleBefore)) (vertical ? content->left : content->top) += t;
  if (scale->scaleFlags & eScaleAfter) {
    nearEdge = (vertical ? rectangle.right : rectangle.bottom) - t;
    if (content) (vertical ? content->right : content->bottom) -= t;
  }
  farEdge = nearEdge + t - 1;
}

}  // namespace

void CUIScale::LayoutX(const CIntRect& rectangle, CCanvas* canvas, CIntRect* content) {
  LayoutAlong(this, false, rectangle, canvas, content);
}

void CUIScale::LayoutY(const CIntRect& rectangle, CCanvas* canvas, CIntRect* content) {
  LayoutAlong(this, true, rectangle, canvas, content);
}

// Finds the last section that shows when drawing starts at first; -1 means first is no section, -2
// that there is no length. With size 10, no group and first 0, length 100 ends at section 9.
// Length 95 ends at 8, or at 9 with eScaleCrossingVisible. If not even one section fits, the
// result can lie below first, and callers must expect that.
int32_t CUIScale::VisibleLastFind(int32_t first, int32_t length, CCanvas* canvas) const {
  if (first < 0 || first >= count) return -1;
  if (length < 1) return -2;
  const int64_t size = ValueGet(eUnitPixel, AxisMetricsPick(0, canvas));
  if (size < 1) return count - 1;  // no section ever fills anything
  // The sized sections from first on: the j-th of them (from 0) is a + j (g + 1), and the sum after
  // it is (j + 1) size.
  const int64_t step = group < 1 ? 1 : static_cast<int64_t>(group) + 1;
  // Rounds first up to the next sized section: with group 4, 7 becomes 10.
  const int64_t a = (first + step - 1) / step * step;
  const int64_t whole = length / size;
  int64_t last;
  if (length % size == 0) {
    last = a + (whole - 1) * step;  // the sum meets the length exactly at this section
  } else {
    const int64_t crossing = a + whole * step;  // the sum passes the length here
    last = (scaleFlags & eScaleCrossingVisible) ? crossing : crossing - 1;
  }
  // The comparison is made in 64 bits, before the value is narrowed.
  if (last > count - 1) return count - 1;
  return static_cast<int32_t>(last);
}

// Distance from the frame's starting edge to the end of a section, start margin included. With
// firstVisible 3, start margin 5 and size 10, section 4 ends at 25. Section 2 gives 5, which is
// where section 3 starts; SectionPositionGet relies on that.
int64_t CUIScale::SectionEndGet(int32_t index, CCanvas* canvas) const {
  if (static_cast<int64_t>(index) < static_cast<int64_t>(firstVisible) - 1) return 0;
  if (static_cast<int64_t>(index) == static_cast<int64_t>(firstVisible) - 1) return startMargin;
  return startMargin + SectionsPixels(firstVisible, index, canvas);
}

int32_t CUIScale::SectionPositionGet(int32_t index, CCanvas* canvas) const {
  // A section starts where the one before it ends. The smallest index is passed on as it is, since
  // subtracting 1 would overflow.
  const int64_t e = SectionEndGet(index == INT32_MIN ? index : index - 1, canvas);
  const bool reversed = (scaleFlags & eScaleReversed) != 0;
  if (IsVertical()) return Saturate32(reversed ? frame.bottom - e : frame.top + e);
  return Saturate32(reversed ? frame.right - e : frame.left + e);
}

int32_t CUIScale::SectionAtPosition(int32_t pixel, CCanvas* canvas) const {
  const bool reversed = (scaleFlags & eScaleReversed) != 0;
  int64_t offset;
  if (IsVertical()) {
    offset = reversed ? static_cast<int64_t>(frame.bottom) - pixel : static_cast<int64_t>(pixel) - frame.top;
  } else {
    offset = reversed ? static_cast<int64_t>(frame.right) - pixel : static_cast<int64_t>(pixel) - frame.left;
  }
  // Adds the pixels scrolled out before the first visible section, so the search below counts from
  // section 0.
  offset += SectionsPixels(0, firstVisible - 1, canvas);
  const int64_t size = ValueGet(eUnitPixel, AxisMetricsPick(0, canvas));
  if (size < 1) return -1;
  // The sized sections end at (j + 1) size; the first whose midpoint lies beyond the offset is the one
  // whose tick (its start) is the nearest.
  const int64_t half = size / 2;
  // Half a size is added to reach the nearest tick: with size 10, offset 14 gives 1 and offset 15
  // gives 2. Offsets before the start are held to 0.
  const int64_t j = offset + half < 0 ? 0 : (offset + half) / size;
  const int64_t index = j * (group < 1 ? 1 : static_cast<int64_t>(group) + 1);
  // Beyond the middle of the last section the nearest tick is the scale's end, which is no
  // section, hence -1: with ten sections of 10 pixels this begins at offset 95.
  return index >= count ? -1 : static_cast<int32_t>(index);
}

int32_t CUIScale::VisibleSizeGet(CCanvas* canvas) const {
  const int64_t margins = static_cast<int64_t>(startMargin) + endMargin;
  // A range that is not valid contributes no sections, so the margins alone remain.
  if (firstVisible < 0 || lastVisible < 0 || lastVisible >= count || firstVisible > lastVisible)
    return Saturate32(margins);
  return Saturate32(SectionsPixels(firstVisible, lastVisible, canvas) + margins);
}

void CUIScale::SectionCountSet(int32_t n) {
  count = n;
  if (firstVisible < 0) firstVisible = 0;
  // A last visible section from 1 to n - 1 is kept, otherwise the range runs to the end. With n =
  // 10, 4 stays while 0 and 12 become 9.
  if (!(lastVisible >= 1 && lastVisible <= n - 1)) lastVisible = n - 1;
}

void CUIScale::SectionsFromRange(double minimum, double maximum, double step) {
  if (std::fabs(step) >= kValueTolerance) {
    scaleFlags &= ~static_cast<uint32_t>(eScaleStepFit);
    // A range of 0 to 100 with step 10 gives ten sections. A count of 0 or less is not taken over;
    // the previous count stays and decides the eScaleNoSections flag below.
    const int32_t n = StepCountGet(maximum - minimum, step);
    if (n > 0) SectionCountSet(n);
  } else {
    scaleFlags |= eScaleStepFit;
  }
  if (count < 1) {
    scaleFlags |= eScaleNoSections;
  } else {
    scaleFlags &= ~static_cast<uint32_t>(eScaleNoSections);
  }
}

void CUIScale::ScrollBy(int32_t n) {
  // The smallest integer has no positive counterpart, so it is turned into the largest. The index
  // is not held to the scroll positions here; LayoutAlong does that when the sections scroll.
  if (dataFlags.low & eScaleDataScrollBack) n = n == INT32_MIN ? INT32_MAX : -n;
  scrollIndex = SaturatingAdd(scrollIndex, n);
}

namespace {

// Walks the ticks of a scale: the sections from the first visible, as long as the index does not pass
// the last visible one or the drawn sizes stay below the length, up to the end of the last section
// (index count); sections without size have no tick. tick (position, label) draws one.
template <typename TTick>
void TicksWalk(CUIScale* scale, CCanvas* canvas, TTick tick) {
  if (scale->firstVisible < 0) return;
  const int32_t length = scale->LengthGet();
  int64_t drawn = 0;
  const int32_t direction = (scale->scaleFlags & eScaleReversed) ? -1 : 1;
  const bool vertical = scale->IsVertical();
  int64_t position = vertical
                         ? ((scale->scaleFlags & eScaleReversed) ? scale->frame.bottom : scale->frame.top)
                         : ((scale->scaleFlags & eScaleReversed) ? scale->frame.right : scale->frame.left);
  // The 64-bit index can step past the largest count without overflowing. Including count itself
  // gives the last section a closing tick at its end.
  for (int64_t i = scale->firstVisible; i <= scale->count && (i <= scale->lastVisible || drawn < length);
       ++i) {
    const int32_t size = scale->SectionPixels(static_cast<int32_t>(i), canvas);
    if (size < 1) continue;
    drawn += size;
    // The tick is drawn before the position moves on, so it marks the section's start. On a
    // reversed scale the position runs from the far edge backwards.
    tick(static_cast<int32_t>(i), Saturate32(position));
    position += static_cast<int64_t>(size) * direction;
  }
}

}  // namespace

namespace {

// The ticks of one direction: across the strip from its near to its far edge (vertical scales from
// the right to the left), each label anchored at the end on the content's far side.
void TicksDraw(CUIScale* scale, bool vertical, CCanvas* canvas) {
  CUIScale::structLabel label;
  CUIScale::LabelRecordInit(&label);
  CUILine& normal = scale->tickNormal;
  CUILine& bold = scale->tickBold;
  // The bold pen takes the normal pen's colour and style on each drawing, so changing tickNormal
  // is enough to change both.
  bold.red = normal.red;
  bold.green = normal.green;
  bold.blue = normal.blue;
  bold.style = normal.style;
  bold.width = normal.width * 2;
  const bool before = (scale->scaleFlags & eScaleBefore) != 0;
  const CIntRect& f = scale->frame;
  TicksWalk(scale, canvas, [&](int32_t index, int32_t at) {
    label.index = index;
    label.x = vertical ? (before ? f.left : f.right) : at;
    label.y = vertical ? at : (before ? f.top : f.bottom);
    // LabelDraw gets its chance first and its answer picks the pen. An answer other than normal or
    // bold leaves out the tick line.
    const int32_t tick = scale->LabelDraw(canvas, &label);
    CUILine* pen = tick == eTickNormal ? &normal : tick == eTickBold ? &bold : nullptr;
    if (!pen) return;
    pen->x1 = vertical ? f.right : at;
    pen->y1 = vertical ? at : f.top;
    pen->x2 = vertical ? f.left : at;
    pen->y2 = vertical ? at : f.bottom;
    (void)pen->PenCreate();  // a pen that cannot be made draws nothing
    pen->LineDraw(canvas, pen->x1, pen->y1, pen->x2, pen->y2, 1);
  });
  label.text.BufferClear(0);
}

}  // namespace

void CUIScale::TicksDrawX(CCanvas* canvas) {
  TicksDraw(this, false, canvas);
}

void CUIScale::TicksDrawY(CCanvas* canvas) {
  TicksDraw(this, true, canvas);
}

void CUIScale::ScaleDraw(CCanvas* canvas) {
  if (!canvas) return;
  if (scaleFlags & eScaleHorizontal) {
    TicksDrawX(canvas);
  } else if (scaleFlags & eScaleVertical) {
    TicksDrawY(canvas);
  }
  if (!(scaleFlags & eScaleAxisLine)) return;
  // The line is drawn on the strip's side that faces the content: the bottom of a strip lying
  // above it, the left of one lying to its right.
  int32_t sides = 0;
  if (IsVertical()) {
    if (scaleFlags & eScaleBefore) sides |= eSideRightBit;
    if (scaleFlags & eScaleAfter) sides |= eSideLeftBit;
  } else {
    if (scaleFlags & eScaleBefore) sides |= eSideBottomBit;
    if (scaleFlags & eScaleAfter) sides |= eSideTopBit;
  }
  if (sides) frame.FrameDraw(canvas, sides);
}

// --- CUIScaleInput ---

CUIScaleInput::CUIScaleInput() = default;

// A started band has bandEnd -1 and does not count until BandUpdate stretches it. Equal ends occur
// on the last section, where the end is held to count - 1: with ten sections, a drag staying on 9
// selects nothing.
int32_t CUIScaleInput::BandShown() const {
  return bandOnScreen && bandStart >= 0 && bandEnd >= 0 && bandStart != bandEnd ? 1 : 0;
}

void CUIScaleInput::BandClear(CCanvas* canvas) {
  // Inverting the same area a second time restores the screen, so band must still hold the edges
  // it was last inverted with.
  if (bandOnScreen && canvas) band.AreaInvert(canvas);
  bandOnScreen = nullptr;
  bandStart = bandEnd = -1;
}

void CUIScaleInput::VisibleRangeKeep(int32_t first, int32_t last) {
  if (first < 0) first = 0;
  if (last < first) last = first;
  firstVisible = first;
  lastVisible = last;
  const int32_t step = group < 1 ? 1 : group + 1;
  // LayoutAlong works out firstVisible from the scroll index when the sections scroll, so both are
  // kept in step. The index rounds down: with group 4, first 12 gives 2, and the next scrolled
  // layout starts at section 10.
  scrollIndex = first / step;
}

int32_t CUIScaleInput::MouseProcess(CCanvas* canvas, const CCommMouse::structMouseEvent* event) {
  const uint32_t flags = dataFlags.low;
  if (!(flags & (eScaleDataZoom | eScaleDataBand)) || !canvas || !event) return 0;
  if (!frame.PointIn(event->x, event->y)) return 0;
  // A click zooms: the left button's release in, the right button's out (a press, a move or a
  // release after a dragged band changes nothing here).
  if ((flags & eScaleDataZoom) && !BandShown()) {
    // With zoom and band both enabled, a plain click has started a band but not stretched it.
    // BandShown is then 0, the click zooms, and ZoomAt clears the started band.
    if (event->code == eMouseLeftUp) return ZoomAt(canvas, event->x, event->y, +1);
    if (event->code == eMouseRightUp) return ZoomAt(canvas, event->x, event->y, -1);
  }
  if ((flags & eScaleDataBand) && BandProcess(canvas, event) != 0) return 1;
  return 0;
}

// Changes the section size by delta pixels and shifts the first section so that the one under the
// mouse stays near it. Example from first section 0 and frame edge 0: going from 10 to 11 pixels
// at pixel 200, the section there changes from 20 to 18, so the first becomes 2.
int32_t CUIScaleInput::ZoomAt(CCanvas* canvas, int32_t x, int32_t y, int32_t delta) {
  const int32_t pixel = IsVertical() ? y : x;
  // This must be read before the size changes, as it is compared with the section found at the
  // same pixel afterwards.
  const int32_t before = SectionAtPosition(pixel, canvas);
  const structAxis axis = AxisMetricsPick(0, canvas);
  const int32_t length = LengthGet();
  int64_t size = static_cast<int64_t>(ValueGet(eUnitPixel, axis)) + delta;
  int64_t least = minimumSize.ValueGet(eUnitPixel, axis);
  if (least < 1) least = 1;
  if (size > length) size = length;
  // The minimum is applied after the length, so it wins when the strip is shorter than one minimum
  // section.
  if (size < least) size = least;
  value = ValueConvert(unit, eUnitPixel, Saturate32(size), axis.size, axis.dpi);
  int32_t first = firstVisible;
  lastVisible = VisibleLastFind(first, length, canvas);
  const int32_t after = SectionAtPosition(pixel, canvas);
  if (before >= 0 && after >= 0) first = SaturatingAdd(first, before - after);
  if (first > count - 1) first = count - 1;
  if (first < 0) first = 0;
  if (SectionsPixels(0, count - 1, canvas) <= length) first = 0;  // everything fits: nothing to scroll
  firstVisible = first;
  const int32_t last = VisibleLastFind(first, length, canvas);
  // When no whole section fits, the first one still counts as visible, which keeps the range from
  // being empty.
  VisibleRangeKeep(first, last < first ? first : last);
  BandClear(canvas);
  return 1;
}

int32_t CUIScaleInput::BandProcess(CCanvas* canvas, const CCommMouse::structMouseEvent* event) {
  if (!event) return 0;
  const bool down = (event->buttons & eMouseButtonLeft) != 0;
  if (!bandOnScreen) {
    // A move with the button already down starts a band too, so a drag may enter the strip from
    // outside.
    if (down && (event->code == eMouseLeftDown || event->code == eMouseMove))
      BandStart(canvas, event->x, event->y);
    return 0;
  }
  if (!down) {
    // The ends are copied because BandClear resets them to -1. The range is recorded only if the
    // fit succeeded, but a stretched band counts as handled either way.
    const int32_t start = bandStart;
    const int32_t end = bandEnd;
    const bool fitted = start >= 0 && end >= 0 && start != end;
    if (fitted && VisibleRangeFit(start, end, &frame, canvas) > 0) {
      VisibleRangeKeep(start < end ? start : end, start < end ? end : start);
    }
    BandClear(canvas);
    return fitted ? 1 : 0;
  }
  BandUpdate(canvas, event->x, event->y);
  return 0;
}

void CUIScaleInput::BandStart(CCanvas* canvas, int32_t x, int32_t y) {
  const int32_t section = SectionAtPosition(IsVertical() ? y : x, canvas);
  if (section < 0) return;
  bandStart = section;
  bandEnd = -1;
  const int32_t position = SectionPositionGet(section, canvas);
  band.RectSet(&frame);
  if (IsVertical()) {
    band.top = position;
    // The edges are inclusive, so an end one pixel before the start makes an empty band. Inverting
    // it below still matters for the order: BandUpdate begins by inverting the band as it was last
    // drawn.
    band.bottom = position - 1;
  } else {
    band.left = position;
    band.right = position - 1;
  }
  bandOnScreen = &band;
  band.AreaInvert(canvas);
}

void CUIScaleInput::BandUpdate(CCanvas* canvas, int32_t x, int32_t y) {
  if (!bandOnScreen || bandStart < 0) return;
  const int32_t section = SectionAtPosition(IsVertical() ? y : x, canvas);
  if (section < 0) return;
  // The old area is inverted back before the edges change. Where the mouse is on no section the
  // method has already returned, and the band stays as it was.
  band.AreaInvert(canvas);
  // The end lies one section beyond the mouse, in the direction of the drag: from start 3, the
  // mouse on 6 gives 7 and on 1 gives 0. The result is then held to the sections there are.
  int32_t end = section >= bandStart ? section + 1 : section - 1;
  if (end > count - 1) end = count - 1;
  if (end < 0) end = 0;
  bandEnd = end;
  const int32_t start = SectionPositionGet(bandStart, canvas);
  const int32_t far = SectionPositionGet(end, canvas);
  // Sorting the two pixels covers drags towards the start as well as reversed scales.
  const int32_t low = start < far ? start : far;
  const int32_t high = start < far ? far : start;
  if (IsVertical()) {
    band.top = low;
    band.bottom = high - 1;
  } else {
    band.left = low;
    band.right = high - 1;
  }
  band.AreaInvert(canvas);
}

int32_t CUIScaleInput::KeyProcess(const CCommKeyboard::structKeyEvent* event, CCanvas* canvas, int32_t x,
                                  int32_t y) {
  if (!event || event->state != eKeyStateDown) return 0;
  if (CCommKeyboard::KeyStateGet(eKeyZ) != 1) return 0;
  const bool ctrl = CCommKeyboard::KeyCombinationTest(nullptr, CCommKeyboard::eGroupCtrl) == 1;
  // Home without Ctrl just resets the scroll index; the visible range follows at the next layout.
  if (event->code == eKeyHome && !ctrl) {
    scrollIndex = 0;
    return 1;
  }
  if (event->code == eKeyHome) {
    value = minimumSize.ValueGet(unit, AxisMetricsPick(0, canvas));
    // A delta of 0 makes ZoomAt apply its size limits and find the visible range again for the
    // minimum size set above.
    ZoomAt(canvas, x, y, 0);
    if (CCommKeyboard::KeyCombinationTest(nullptr, CCommKeyboard::eGroupShift) == 1 && count > 0) {
      const int32_t last = VisibleLastFind(0, LengthGet(), canvas);
      VisibleRangeKeep(0, last < 0 ? 0 : last);
    }
    return 1;
  }
  if (!ctrl) return 0;
  switch (event->code) {
    case eKeyEnd:
      scrollIndex = 0;
      // The room is checked here too, and the visible range is widened only after the sections
      // were fitted; otherwise the old range stays.
      if (count > 0 && LengthGet() > startMargin + reservedEnd && SectionsAllFit(&frame, canvas) > 0) {
        firstVisible = 0;
        lastVisible = count - 1;
      }
      return 1;
    // Arrows along the scale are reported as handled and those across it are not; no field changes
    // here.
    case eKeyArrowLeft:
    case eKeyArrowRight:
      return IsVertical() ? 0 : 1;
    case eKeyArrowUp:
    case eKeyArrowDown:
      return IsVertical() ? 1 : 0;
  }
  return 0;
}

// --- CUIScaleRange ---

void CUIScaleRange::RangeFit() {
  // Starts again from the source values, so repeated calls do not widen a range that was already
  // rounded.
  minimum = sourceMinimum;
  count = requestedCount;
  maximum = sourceMaximum;
  if (mode == eRangeList && list && listLength > 0) {
    if (listPosition == 0) {
      // The first entry above the maximum; the last entry when none is.
      uint8_t chosen = listLength;
      for (uint8_t i = 0; i < listLength; ++i) {
        if (ValueGreater(list[i], maximum)) {
          chosen = static_cast<uint8_t>(i + 1);
          break;
        }
      }
      // The choice is stored counting from 1, as 0 asks for a choice. Later calls keep the same
      // entry until the position is set back to 0. For the list 10, 20, 50 and a maximum of 15,
      // position 2 is stored and the maximum becomes 20.
      listPosition = chosen;
    }
    if (listPosition > listLength) listPosition = listLength;
    maximum = list[listPosition - 1];
  } else if (mode == eRangeHalving) {
    // Each position halves the maximum once more: 100 at position 2 gives 25.
    maximum = sourceMaximum / std::ldexp(1.0, listPosition);
  }
  step = count != 0 ? (maximum - minimum) / count : 0.0;
  step = StepNiceDecimal(step);
  if (std::isfinite(step) && std::fabs(step) >= kValueTolerance) {
    // Both ends move outwards to whole steps and the count is taken from the result, so it can
    // differ from the requested one. With a step of 10, the range 3 to 95 becomes 0 to 100 with
    // ten sections.
    minimum = StepFloor(minimum, step);
    maximum = StepCeil(maximum, step);
    count = StepCountGet(maximum - minimum, step);
  } else {
    // Without a usable step the range is left empty, with all four values at 0.
    step = 0.0;
    minimum = maximum = 0.0;
    count = 0;
  }
}
