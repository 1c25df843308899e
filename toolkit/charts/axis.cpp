// Axes: bands, fonts, labels and titles; the value axis's map, step fitting and value/pixel conversion.
#include "toolkit/charts/axis.h"

#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <new>
#include <string>

#include "foundation/base/number.h"
#include "foundation/base/numeric.h"

namespace {

// Cuts a rectangle into title band, label band and scale, and ties the pixels of that scale to
// values. ValueLayout picks a step and section count from the measured label size, then hands over
// to AxisLayout; drawing comes afterwards and relies on the bands, frame and fonts left behind.
// The value map holds the step and the shown range that labels, layout and conversions share.
// TransformGet and PositionValueGet read it together with the visible sections and the frame, so
// their answers fit the last layout only.
constexpr int32_t kLabelTextProbe = 64;  // the text the widest label is measured in
constexpr int32_t kTitleLabelSize = 32;  // each end label appended to a title

int32_t TenthsMmToPixels(int32_t tenths, int32_t dpi) {
  return CUIUnit::ValueConvert(eUnitPixel, eUnitTenthMm, tenths, 0, dpi);
}

// The edges are inclusive, so rectangles that merely share an edge pixel intersect: one ending at
// 10 meets one starting at 10.
bool Intersect(const CIntRect& a, const CIntRect& b) {
  return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

}  // namespace

// --- CUIAxis ---

CUIAxis::CUIAxis() {
  titleWork.BufferClear(kTitleWorkSize);
}

int32_t CUIAxis::LabelDepthPixels(const CCanvas* canvas) const {
  return labelDepth.ValueGet(eUnitPixel, AxisMetricsPick(1, canvas));
}

int32_t CUIAxis::TitleDepthPixels(const CCanvas* canvas) const {
  return titleDepth.ValueGet(eUnitPixel, AxisMetricsPick(1, canvas));
}

int32_t CUIAxis::LabelBandPixels(const CCanvas* canvas) const {
  return compact >= eCompactNoTexts ? 0 : LabelDepthPixels(canvas);
}

int32_t CUIAxis::TitleBandPixels(const CCanvas* canvas) const {
  return compact >= eCompactNoTitle ? 0 : TitleDepthPixels(canvas);
}

void CUIAxis::LabelTextGet(int32_t, CStr*) {}

int32_t CUIAxis::LabelDraw(CCanvas* canvas, structLabel* label) {
  if (!label || labelDepth.value < 1) return eTickNone;
  if (SectionPixels(label->index, canvas) < 1) return eTickNone;
  if (compact >= eCompactNoTexts) return eTickNormal;
  LabelTextGet(label->index, &label->text);
  if (label->text.TextIsBlank()) return eTickNormal;
  // The label's place around its anchor; a label that would run into the one drawn before it is left
  // out (its section keeps a normal tick).
  structTextSize extent;
  labelFont.TextExtentGet(canvas, label->text.text, &extent);
  // Right and bottom lie one before left and top: with inclusive edges this covers no pixel and
  // only marks the anchor point. TextRectPlace then turns it into the box the text would fill.
  CIntRect place(label->x, label->y, label->x - 1, label->y - 1);
  TextRectPlace(&place, static_cast<int32_t>(labelAlign), extent);
  // The record's box still holds the last label drawn, because only the TextDraw below writes it.
  // A label left out here does not touch it, so the next one is again compared with the last label
  // that was really drawn.
  if (!label->box.IsEmpty() && Intersect(label->box, place)) return eTickNormal;
  CIntRect anchor(label->x, label->y, label->x - 1, label->y - 1);
  const int32_t drawn =
      labelFont.TextDraw(canvas, anchor, static_cast<int32_t>(labelAlign), label->text.text, -1, &label->box);
  if (drawn < 0) return drawn;
  return drawn > 0 ? eTickBold : eTickNormal;
}

void CUIAxis::AxisFontsSet(CCanvas* canvas) {
  if (!canvas) return;
  const int32_t pixels = TenthsMmToPixels(kFontTenthsMm, AxisMetricsPick(0, canvas).dpi);
  // A font that cannot be made leaves no handle: the next layout makes it again, and the text draws in
  // the canvas's own font meanwhile.
  if (labelFont.SizeSet(pixels) || !labelFont.HandleHas()) (void)labelFont.FontCreate();
  bool changed = titleFont.SizeSet(pixels) != 0;
  const double angle = IsVertical() ? kPi / 2 : 0.0;
  // The angle is compared with a tolerance, so that an unchanged direction does not make the font
  // anew at each call.
  if (std::fabs(titleFont.angle - angle) >= 1e-12) {
    titleFont.AngleSet(angle);
    changed = true;
  }
  if (changed || !titleFont.HandleHas()) (void)titleFont.FontCreate();  // as the label font
}

void CUIAxis::AxisDefaultsApply() {
  // The direction is settled before the side, because the default side on the next line depends on
  // IsHorizontal.
  if (!(scaleFlags & (eScaleHorizontal | eScaleVertical))) scaleFlags |= eScaleHorizontal;
  if (!(scaleFlags & (eScaleBefore | eScaleAfter))) scaleFlags |= IsHorizontal() ? eScaleAfter : eScaleBefore;
}

int32_t CUIAxis::AxisLayout(const CIntRect* rectangle, CCanvas* canvas, CIntRect* content) {
  if (!rectangle || !canvas) return eAxisNoRoom;
  CIntRect w(rectangle);
  const int32_t label = LabelBandPixels(canvas);
  const int32_t titleBandDepth = TitleBandPixels(canvas);
  AxisDefaultsApply();
  const bool before = (scaleFlags & eScaleBefore) != 0;
  const int32_t side = IsHorizontal() ? (before ? eSideTop : eSideBottom) : (before ? eSideLeft : eSideRight);
  // Title band at the outer edge, label band inside it; a negative depth lies outside the edge and
  // takes nothing from the rectangle.
  titleBand.SideStrip(w, side, titleBandDepth);
  // Growing by a negative depth cuts the title band off w, so the label band is taken from what
  // remains inside it. A title depth of 20 in a height of 100 leaves 80 for labels and scale.
  if (titleBandDepth > 0) w.SideGrow(side, -titleBandDepth);
  labelBand.SideStrip(w, side, label);
  if (label > 0) w.SideGrow(side, -label);
  if (w.Width() < 1 || w.Height() < 1) return eAxisNoRoom;
  if (ScaleLayout(&w, canvas, content) < 1) return eAxisScaleFailed;
  MarkersPlace(canvas);
  // The bands were cut from the whole rectangle; now that the scale is laid out they take the
  // frame's ends along the axis. TitleDraw centres in titleBand and TitleShorten measures its room
  // there, so the title follows the frame.
  if (IsHorizontal()) {
    labelBand.left = titleBand.left = frame.left;
    labelBand.right = titleBand.right = frame.right;
  } else {
    labelBand.top = titleBand.top = frame.top;
    labelBand.bottom = titleBand.bottom = frame.bottom;
  }
  return eAxisLaidOut;
}

void CUIAxis::AxisDraw(CCanvas* canvas) {
  if (!canvas) return;
  const bool before = (scaleFlags & eScaleBefore) != 0;
  // LabelDraw places its text by labelAlign, so the flags are set before the scale is drawn.
  // Labels of a scale before the content end at their anchor (bottom or right), the others start
  // there.
  if (IsHorizontal()) {
    labelAlign = before ? eTextHCentre | eTextBottom : eTextHCentre;
  } else {
    labelAlign = before ? eTextRight | eTextVCentre : eTextLeft | eTextVCentre;
  }
  ScaleDraw(canvas);
  if (scaleFlags & eScaleFrame)
    frame.FrameDraw(canvas, eSideTopBit | eSideRightBit | eSideBottomBit | eSideLeftBit);
  MarkersDraw(canvas);
}

void CUIAxis::TitleDraw(CCanvas* canvas) {
  if (!canvas || title.TextLength() == 0 || compact >= eCompactNoTitle) return;
  if (titleWork.size < kTitleWorkSize) titleWork.BufferClear(kTitleWorkSize);
  titleWork.TextCopy(title.text, -1);
  if (scaleFlags & eScaleTitleRange) {
    CStr low(kTitleLabelSize);
    CStr high(kTitleLabelSize);
    LabelTextGet(0, &low);
    // Index count is one past the last section, and its value is the end of the scale. With offset
    // 0, step 2 and 5 sections the title gets " [0,10]" behind it.
    LabelTextGet(count, &high);
    titleWork.TextAppendInPlace(" [", -1);
    titleWork.TextAppendInPlace(low.text, -1);
    titleWork.TextAppendInPlace(",", -1);
    titleWork.TextAppendInPlace(high.text, -1);
    titleWork.TextAppendInPlace("]", -1);
  }
  int32_t flags = eTextHCentre | eTextVCentre;
  // The title is cut before it is measured, so the extent below belongs to the text that is drawn.
  TitleShorten(canvas);
  structTextSize extent;
  titleFont.TextExtentGet(canvas, titleWork.text, &extent);
  if (IsHorizontal() && VisibleSizeGet(canvas) < extent.width) flags &= ~static_cast<int32_t>(eTextRight);
  titleFont.TextDraw(canvas, titleBand, flags, titleWork.text, -1, &titleBox);
}

void CUIAxis::TitleShorten(CCanvas* canvas) {
  // A vertical title is turned and runs along the height of its band, so that is the length it has
  // to fit.
  const int32_t room = IsHorizontal() ? titleBand.Width() : titleBand.Height();
  if (room < 1 || !titleWork.text) return;
  CStr fitted;
  if (titleFont.TextFit(canvas, titleWork.text, room, IsHorizontal() ? 0 : 1, &fitted) == 1)
    titleWork.TextCopy(fitted.text, -1);
}

// --- CUIAxisValue ---

CUIAxisValue::CUIAxisValue() : valueMap(new (std::nothrow) structValueMap()) {
  scaleFlags |= eScaleHalfLabelEnd;
}

CUIAxisValue::~CUIAxisValue() = default;

void CUIAxisValue::LabelTextGet(int32_t index, CStr* out) {
  ValueTextGet(index, out);
}

void CUIAxisValue::ValueTextGet(int32_t index, CStr* out) {
  if (!out || !out->text || out->size < 1) return;
  const double value =
      valueMap && valueMap->mode < eValueNone ? index * valueMap->step + valueMap->offset : 0.0;
  NumberFormat(out->text, out->size, value, 0, valueMap ? valueMap->decimals : 0, nullptr);
}

int32_t CUIAxisValue::ModeValid(uint32_t mode) {
  return mode < 4 ? 1 : 0;
}

int32_t CUIAxisValue::ScaleCommand(int32_t) {
  return 2;
}

void CUIAxisValue::StepFit(int32_t length, int32_t spacing) {
  if (!valueMap) return;
  structValueMap& m = *valueMap;
  // A step within the tolerance of zero means "not chosen yet". ValueLayout uses this: it sets the
  // step back to 0 to have it fitted a second time.
  if (std::fabs(m.step) >= kValueTolerance || m.mode >= eValueNone) return;
  if (length < 1 || spacing < 1) return;
  // One label per spacing, at least one section however long the labels are.
  int32_t n = length / spacing;
  if (n < 1) n = 1;
  // An example: 0 to 97 over 400 pixels with a spacing of 80 gives n = 5 and a raw step of 19.4.
  // If RangeStepFit makes that 20, the widened range is 0 to 100, and without eScaleKeepMaximum
  // the end goes back to 97.
  double step = (m.end - m.offset) / n;
  double low = m.offset;
  double high = m.end;
  RangeStepFit(static_cast<int32_t>(m.mode), &step, &low, &high);
  m.step = step;
  // The shown range widened to whole steps.
  m.offset = std::fabs(step) >= kValueTolerance ? StepFloor(m.offset, step) : 0.0;
  m.end = std::fabs(step) >= kValueTolerance ? StepCeil(m.end, step) : 0.0;
  if (!(scaleFlags & eScaleKeepMinimum)) m.offset = m.minimum;
  if (!(scaleFlags & eScaleKeepMaximum)) m.end = m.maximum;
}

int32_t CUIAxisValue::ValueLayout(CCanvas* canvas, const CIntRect* rectangle, CIntRect* content) {
  if (!rectangle) return eValueNoRectangle;
  if (!valueMap) return eValueNoMap;
  AxisDefaultsApply();
  structValueMap& m = *valueMap;
  const int32_t length = IsVertical() ? rectangle->Height() : rectangle->Width();
  // Remembered before StepFit fills the step in, as it decides below whether the sections are new
  // and a second fit is due.
  const bool stepZero = std::fabs(m.step) < kValueTolerance;
  // Label size depends on the step and the step on label size, so a first spacing is estimated
  // from the length alone: 400 pixels give 20 x 1.1 = 22, hence 18 sections. The real spacing is
  // measured from the labels this makes.
  StepFit(length, static_cast<int32_t>(std::sqrt(static_cast<double>(length)) * 1.1));
  // ValueTextGet formats with these decimals, so they must be known before the label is measured
  // below.
  m.decimals = DecimalsNeeded(m.step);
  if (m.mode < eValueNone) {
    // A step fitted afresh makes new sections: the visible range of the old ones means nothing for
    // them, so all of them are shown (a kept step keeps the visible range).
    if (stepZero) VisibleRangeRestart();
    SectionCountSet(StepCountGet(m.end - m.offset, m.step));
    // The spacing of the labels from the widest of them, the last one.
    CStr text(kLabelTextProbe);
    LabelTextGet(count - 1, &text);
    structTextSize extent;
    labelFont.TextExtentGet(canvas, text.text, &extent);
    const int32_t dpi = AxisMetricsPick(0, canvas).dpi;
    // Labels side by side get 6 mm between them, stacked ones 2 mm; the arguments are tenths of a
    // millimetre.
    const int32_t spacing =
        IsHorizontal() ? extent.width + TenthsMmToPixels(60, dpi) : extent.height + TenthsMmToPixels(20, dpi);
    if (stepZero) {
      m.step = 0.0;
      StepFit(length, spacing);
      VisibleRangeRestart();
      SectionCountSet(StepCountGet(m.end - m.offset, m.step));
    }
    // Half a spacing is kept free at the end: a spacing of 45 pixels reserves 22.
    if (scaleFlags & eScaleHalfLabelEnd) reservedEnd = spacing / 2 < 0 ? 0 : spacing / 2;
  }
  return AxisLayout(rectangle, canvas, content) > 0 ? eValueLaidOut : eValueAxisFailed;
}

void CUIAxisValue::VisibleRangeRestart() {
  firstVisible = 0;
  // -1 stands for "up to the last section". While it stands, TransformGet finds no span between
  // its first and last value and places each value at base, so ValueLayout calls SectionCountSet
  // straight after the restart.
  lastVisible = -1;
  scrollIndex = 0;
}

void CUIAxisValue::ValueScaleSet(double minimum, double maximum, double step) {
  if (!valueMap) return;
  structValueMap& m = *valueMap;
  m.minimum = m.offset = minimum;
  m.maximum = m.end = maximum;
  m.step = step;
  // Equal bounds would leave no range to divide into steps: 5 and 5 give an end of 6, while
  // maximum stays 5 as asked for.
  if (std::fabs(minimum - maximum) < kValueTolerance) m.end = maximum + 1;
}

void CUIAxisValue::ValueScaleReset(double minimum, double maximum, double step) {
  SectionsFromRange(minimum, maximum, step);
  ValueScaleSet(minimum, maximum, step);
  if (valueMap) valueMap->decimals = -1;
}

double CUIAxisValue::IndexValueGet(double* stepOut, int32_t index) const {
  if (!valueMap) {
    if (stepOut) *stepOut = 1.0;
    return index;
  }
  if (valueMap->mode >= eValueNone) {
    if (stepOut) *stepOut = 0.0;
    return 0.0;
  }
  if (stepOut) *stepOut = valueMap->step;
  return index * valueMap->step + valueMap->offset;
}

CUIAxisValue::structTransform CUIAxisValue::TransformGet() const {
  // The values at the start of the first visible section and at the end of the last.
  double first, last;
  if (!valueMap) {
    first = firstVisible;
    last = lastVisible + 1.0;
  } else if (valueMap->mode >= eValueNone) {
    first = last = 0.0;
  } else {
    first = firstVisible * valueMap->step + valueMap->offset;
    // Adding 1.0 makes the sum a double, so a lastVisible of INT32_MAX cannot overflow.
    last = (lastVisible + 1.0) * valueMap->step + valueMap->offset;
  }
  structTransform t;
  const double span = last - first;
  t.first = first;
  // Sections 0 to 4 with step 10 and offset 0 span 50; over 200 pixels the scale is 4, and value
  // 20 lies 80 pixels from base. Without a span the scale is 0, which avoids the division.
  t.scale = std::fabs(span) >= kValueTolerance ? sectionsSize / span : 0.0;
  const bool reversed = (scaleFlags & eScaleReversed) != 0;
  if (IsHorizontal()) {
    // A reversed axis counts from its far edge with direction -1, so on a vertical one larger
    // values lie higher up.
    t.base = reversed ? frame.right : frame.left;
  } else if (IsVertical()) {
    t.base = reversed ? frame.bottom : frame.top;
  } else {
    t.scale = 0.0;  // neither direction: every value at 0
  }
  t.direction = reversed ? -1 : 1;
  return t;
}

void CUIAxisValue::structTransform::PointsPlace(const structTransform& tx, const structTransform& ty,
                                                const double* xs, const double* ys, size_t stride,
                                                int32_t count, int32_t dx, int32_t dy, CIntPoint* out,
                                                const CIntPoint* gap) {
  if (!xs || !ys || !out || count < 1) return;
  int32_t i = 0;
#if defined(__SSE2__)
  // Both coordinates in the two lanes: the direction goes into the scale (rounding half away from zero
  // is symmetric, so -round (d) = round (-d)), a value that is no number counts as 0, the distance is
  // held to the limit and rounded as Position rounds it, by truncating d + 0.5 with the sign of d.
  if ((tx.direction == 1 || tx.direction == -1) && (ty.direction == 1 || ty.direction == -1)) {
    // _mm_set_pd takes the high lane first: X sits in the low lane and Y in the high one, here and
    // in each vector below.
    const __m128d first = _mm_set_pd(ty.first, tx.first);
    const __m128d scale = _mm_set_pd(ty.scale * ty.direction, tx.scale * tx.direction);
    const __m128d limit = _mm_set1_pd(kPixelLimit);
    const __m128d lowLimit = _mm_set1_pd(-kPixelLimit);
    const __m128d half = _mm_set1_pd(0.5);
    const __m128d sign = _mm_set1_pd(-0.0);
    const __m128i base = _mm_set_epi32(0, 0, ty.base + dy, tx.base + dx);
    for (; i < count; ++i) {
      // The stride counts doubles, not bytes, and the product is formed in size_t so that large
      // counts do not overflow an int32_t.
      const size_t k = static_cast<size_t>(i) * stride;
      const __m128d v = _mm_set_pd(ys[k], xs[k]);
      __m128d d = _mm_mul_pd(_mm_sub_pd(v, first), scale);
      // Comparing d with itself gives an all-zero mask for not-a-number, which turns it into 0.
      // This must come before the limits, because _mm_max_pd returns its second operand for such a
      // value and would move it to the lower limit.
      d = _mm_and_pd(d, _mm_cmpord_pd(d, d));
      d = _mm_min_pd(_mm_max_pd(d, lowLimit), limit);
      // Half with the sign of d is added, then the conversion truncates: 2.4 becomes 2.9 and gives
      // 2, -2.5 becomes -3.0 and gives -3.
      d = _mm_add_pd(d, _mm_or_pd(_mm_and_pd(d, sign), half));
      const __m128i r = _mm_add_epi32(_mm_cvttpd_epi32(d), base);
      // The two results fill the low 8 bytes, X first, so this store relies on CIntPoint being two
      // 32-bit integers in that order.
      _mm_storel_epi64(reinterpret_cast<__m128i*>(&out[i]), r);
      if (gap && std::isnan(ys[k])) out[i] = *gap;
    }
    return;
  }
#endif
  // Takes the points one by one where SSE2 is not available or a direction is neither 1 nor -1.
  for (; i < count; ++i) {
    const size_t k = static_cast<size_t>(i) * stride;
    if (gap && std::isnan(ys[k])) {
      out[i] = *gap;
      continue;
    }
    out[i] = {tx.Position(xs[k]) + dx, ty.Position(ys[k]) + dy};
  }
}

int32_t CUIAxisValue::ValuePositionCalc(double value) const {
  return TransformGet().Position(value);
}

int32_t CUIAxisValue::ValuePositionGet(double value) const {
  return ValuesHas() ? ValuePositionCalc(value) : 0;
}

double CUIAxisValue::PositionValueGet(int32_t pixel) const {
  const bool reversed = (scaleFlags & eScaleReversed) != 0;
  double d;
  if (IsVertical()) {
    // The distance from the edge TransformGet uses as base, so this undoes that mapping except for
    // the rounding. With a frame starting at 10, 200 pixels and values 0 to 50, pixel 90 gives d =
    // 80 and value 20. Pixels outside the frame are extrapolated.
    d = reversed ? static_cast<double>(frame.bottom) - pixel : static_cast<double>(pixel) - frame.top;
  } else {
    d = reversed ? static_cast<double>(frame.right) - pixel : static_cast<double>(pixel) - frame.left;
  }
  const double first = IndexValueGet(nullptr, firstVisible);
  if (sectionsSize == 0) return first;  // nothing laid out: no pixels to divide by
  // At INT32_MAX the index stays as it is, since adding 1 would overflow.
  const double last = IndexValueGet(nullptr, lastVisible == INT32_MAX ? lastVisible : lastVisible + 1);
  return first + (last - first) * d / sectionsSize;
}

void CUIAxisValue::StateGet(structAxisState* out, const CUIAxisValue* axis) {
  if (!out || !axis) return;
  // Without a value map the offset, end and decimals in out keep what they held; the fields below
  // are filled either way.
  if (axis->valueMap) {
    out->offset = axis->valueMap->offset;
    out->end = axis->valueMap->end;
    out->decimals = axis->valueMap->decimals;
  }
  // The snapshot points into the axis's own title, so it must not be used after that text changes
  // or the axis goes.
  out->title = axis->title.text;
  out->thickness = axis->thickness;
  out->labelDepth = axis->labelDepth;
  out->titleDepth = axis->titleDepth;
}
