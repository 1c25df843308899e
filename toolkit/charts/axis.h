// Axes: a scale with markers, a band of labels, a title and two fonts (CUIAxis), and the value axis
// (CUIAxisValue) whose value map gives section i the value i x step + offset. The value axis chooses a
// readable step for its length and its widest label, converts between values and pixel positions and
// formats the labels. CUIAxisX and CUIAxisY are the horizontal and vertical axes of a diagram; each
// forwards the operations an owner may want to answer per axis to its own virtual operation (...X,
// ...Y), so that a diagram holding both can tell them apart.
//
// From the outside in an axis is: title band, label band, the scale strip with its ticks, the content.
// Platform-free; drawing goes through the drawing layer. One thread.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/base/str.h"
#include "toolkit/charts/marker.h"
#include "toolkit/charts/scale.h"
#include "toolkit/window/draw.h"

class CUIAxis : public CUIScaleMarker {
 public:
  // Results of AxisLayout.
  enum enumAxisLayout : int32_t { eAxisLaidOut = 1, eAxisNoRoom = 0, eAxisScaleFailed = -1 };
  static constexpr int32_t kTitleWorkSize = 256;
  // Label and title font size: 3 mm.
  static constexpr int32_t kFontTenthsMm = 30;

  // Depths {0, 0}, default fonts, black label and title colours, empty title.
  CUIAxis();
  ~CUIAxis() override = default;

  // The label of one section at the record's anchor, with the label font and alignment: 0 (no label
  // and no tick) without a label band or for a section without size; 1 (a normal tick) for a blank
  // text or a label that would overlap the one drawn before it; 2 (a bold tick) when drawn; the
  // drawing's negative code when it failed. The drawn box goes into the record.
  int32_t LabelDraw(CCanvas* canvas, structLabel* label) override;
  // The label text of a section; the base leaves it as it is (empty).
  virtual void LabelTextGet(int32_t index, CStr* out);

  // Sizes both fonts to 3 mm for the canvas (with the dpi along the axis) and turns the title of a
  // vertical axis to read upwards; fonts are made anew when they changed.
  void AxisFontsSet(CCanvas* canvas);
  // An axis with neither direction becomes horizontal; one with neither side lies after the content
  // when horizontal and before it when vertical.
  void AxisDefaultsApply();
  // Lays out title band, label band and scale from the outside in (enumAxisLayout); the content
  // rectangle (when given) is what is left.
  int32_t AxisLayout(const CIntRect* rectangle, CCanvas* canvas, CIntRect* content);
  // Labels, ticks, axis line, frame (eScaleFrame) and markers.
  void AxisDraw(CCanvas* canvas);
  // The title (with the value range appended for eScaleTitleRange) centred in the title band; a title
  // longer than its band is cut to the longest head that fits with "..." behind it.
  void TitleDraw(CCanvas* canvas);
  // titleWork cut so (nothing when it fits or the band has no length).
  void TitleShorten(CCanvas* canvas);
  // The depths in pixels across the axis, as set.
  int32_t LabelDepthPixels(const CCanvas* canvas) const;
  int32_t TitleDepthPixels(const CCanvas* canvas) const;
  // The depths the layout gives the bands: those, 0 for what the compact mode leaves out.
  int32_t LabelBandPixels(const CCanvas* canvas) const;
  int32_t TitleBandPixels(const CCanvas* canvas) const;

  // Texts the axis leaves out where its diagram has too little room for them (the layout's business):
  // 0 none, 1 the title, 2 the title and the labels (the ticks stay).
  enum enumCompact : int32_t { eCompactNone = 0, eCompactNoTitle = 1, eCompactNoTexts = 2 };
  int32_t compact = eCompactNone;
  CUIUnitValue labelDepth;
  CUIUnitValue titleDepth;
  CUIFont labelFont;
  CUIFont titleFont;
  CUIRectangle labelBand;
  CUIRectangle titleBand;
  CColor labelColour;
  CColor titleColour;
  CIntRect titleBox;        // where the title was drawn
  uint32_t labelAlign = 0;  // text flags of the labels (set by AxisDraw)
  CStr title;               // set by the owner
  CStr titleWork;           // the title as drawn
};

class CUIAxisValue : public CUIAxis {
 public:
  // Modes of the value map.
  enum enumValueMode : uint32_t { eValueDecimal = 0, eValueAngle = 1, eValueTime = 2, eValueNone = 3 };
  // Results of ValueLayout.
  enum enumValueLayout : int32_t {
    eValueLaidOut = 1,
    eValueNoRectangle = 0,
    eValueNoMap = -1,
    eValueAxisFailed = -2
  };

  struct structValueMap {
    double step = 0.0;     // value per section
    double minimum = 0.0;  // asked for by the owner
    double maximum = 0.0;
    double offset = 0.0;  // value of section 0 (the shown minimum)
    double end = 0.0;     // value at the end of the last section (the shown maximum)
    uint32_t mode = eValueNone;
    uint32_t spare = 0;
    int32_t decimals = 0;  // of the labels; -1 until the next layout computes them
    uint32_t spare2 = 0;
  };
  // The snapshot for the cursor read-out and the line editors.
  struct structAxisState {
    double offset = 0.0;
    double end = 0.0;
    int32_t decimals = 0;
    const char* title = nullptr;  // the axis's title text, not a copy
    CUIUnitValue thickness;
    CUIUnitValue labelDepth;
    CUIUnitValue titleDepth;
  };

  // The axis's value-to-pixel mapping as laid out: pixel = base + direction x round ((value - first)
  // x scale), rounded half away from zero and held to +-2^30 (not-a-number gives base).
  struct structTransform {
    double first = 0.0;
    double scale = 0.0;  // 0: every value lies at base
    int32_t base = 0;
    int32_t direction = 1;
    int32_t Position(double value) const {
      const double d = (value - first) * scale;
      int32_t r = 0;
      if (d >= 0) {
        r = d < kPixelLimit ? static_cast<int32_t>(d + 0.5) : kPixelLimit;
      } else if (d < 0) {
        r = d > -kPixelLimit ? -static_cast<int32_t>(0.5 - d) : -kPixelLimit;
      }
      return base + direction * r;
    }
    static constexpr double kPixelLimit = 1 << 30;
    // The pixels of count points into out, the i-th at (xs[i x stride], ys[i x stride]) placed by tx and
    // ty as Position places each, plus (dx, dy): the same pixels in one pass, both coordinates of a
    // point at once where the processor has the instructions. With gap, a Y value that is no number
    // gives *gap instead.
    static void PointsPlace(const structTransform& tx, const structTransform& ty, const double* xs,
                            const double* ys, size_t stride, int32_t count, int32_t dx, int32_t dy,
                            CIntPoint* out, const CIntPoint* gap);
  };

  // A value map of mode none; scale flag eScaleHalfLabelEnd.
  CUIAxisValue();
  ~CUIAxisValue() override;
  CUIAxisValue(const CUIAxisValue&) = delete;
  CUIAxisValue& operator=(const CUIAxisValue&) = delete;

  void LabelTextGet(int32_t index, CStr* out) override;
  // The value of section index (modes 0 to 2; 0 otherwise) written into out's buffer with the map's
  // decimals and digit groups. Nothing without a text.
  virtual void ValueTextGet(int32_t index, CStr* out);
  // 1 for a mode below 4.
  virtual int32_t ModeValid(uint32_t mode);
  // Fits a zero step to the length with one label per spacing pixels: (end - offset) / (length /
  // spacing, at least 1) taken to a step of the mode (1-2-5, angle or time), the shown range widened
  // to it; the minimum and maximum asked for come back unless eScaleKeepMinimum / eScaleKeepMaximum
  // keep the widened ones. Nothing for a step already set, the mode none, or a length or spacing below 1.
  virtual void StepFit(int32_t length, int32_t spacing);
  // The owner's scale command: 0 current, 1 fit, 2 expand, 3 contract. The base handles none (2).
  virtual int32_t ScaleCommand(int32_t command);

  // Chooses step and section count for the rectangle, then lays the axis out (enumValueLayout). A step
  // fitted here (one that was zero) shows all the sections it makes.
  int32_t ValueLayout(CCanvas* canvas, const CIntRect* rectangle, CIntRect* content);
  // The value map: minimum and offset = minimum, maximum and end = maximum (end one above when the
  // two are equal), the step.
  void ValueScaleSet(double minimum, double maximum, double step);
  // SectionsFromRange, ValueScaleSet, and decimals -1 until the next layout.
  void ValueScaleReset(double minimum, double maximum, double step);
  // The mapping of values to pixels as laid out (ValuePositionCalc in one structure, for owners that
  // place many points: the same pixels).
  structTransform TransformGet() const;
  // The mapping as ValuePositionGet places values: TransformGet, or one that places every value at 0
  // without a value map or in the mode none.
  structTransform TransformPlacedGet() const { return ValuesHas() ? TransformGet() : structTransform(); }
  // The pixel coordinate of a value along the axis as laid out, rounded (not held to the axis).
  int32_t ValuePositionCalc(double value) const;
  // The same; 0 without a value map or in the mode none.
  int32_t ValuePositionGet(double value) const;
  // The value at a pixel coordinate (the first visible value when no sections are laid out).
  double PositionValueGet(int32_t pixel) const;
  // The value of section index (and the step through stepOut): the index itself without a value map,
  // 0 (step 0) in the mode none.
  double IndexValueGet(double* stepOut, int32_t index) const;
  // Fills the snapshot; nothing for a null output.
  static void StateGet(structAxisState* out, const CUIAxisValue* axis);
  // The visible range starts over: from section 0 to the last, unscrolled.
  void VisibleRangeRestart();
  // 1 when the map gives values (modes 0 to 2).
  int32_t ValuesHas() const { return valueMap && valueMap->mode < eValueNone ? 1 : 0; }

  std::unique_ptr<structValueMap> valueMap;  // null when it could not be made (no values then)
  // Kept for the owner (the views' zoom level and the bounds of their read-out decimals).
  int32_t zoomLevel = 0;
  int32_t decimalsLower = 0;
  int32_t decimalsUpper = 0;
};

// The horizontal value axis of a diagram.
class CUIAxisX : public CUIAxisValue {
 public:
  void ValueTextGet(int32_t index, CStr* out) final { ValueTextGetX(index, out); }
  int32_t ScaleCommand(int32_t command) final { return ScaleCommandX(command); }
  void StepFit(int32_t length, int32_t spacing) final { StepFitX(length, spacing); }
  virtual void ValueTextGetX(int32_t index, CStr* out) { CUIAxisValue::ValueTextGet(index, out); }
  virtual int32_t ScaleCommandX(int32_t command) { return CUIAxisValue::ScaleCommand(command); }
  virtual void StepFitX(int32_t length, int32_t spacing) { CUIAxisValue::StepFit(length, spacing); }
};

// The vertical value axis of a diagram.
class CUIAxisY : public CUIAxisValue {
 public:
  void ValueTextGet(int32_t index, CStr* out) final { ValueTextGetY(index, out); }
  int32_t ScaleCommand(int32_t command) final { return ScaleCommandY(command); }
  void StepFit(int32_t length, int32_t spacing) final { StepFitY(length, spacing); }
  virtual void ValueTextGetY(int32_t index, CStr* out) { CUIAxisValue::ValueTextGet(index, out); }
  virtual int32_t ScaleCommandY(int32_t command) { return CUIAxisValue::ScaleCommand(command); }
  virtual void StepFitY(int32_t length, int32_t spacing) { CUIAxisValue::StepFit(length, spacing); }
};
