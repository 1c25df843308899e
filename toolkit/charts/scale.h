// Scales and range fitting.
//
// A scale is a strip of equal sections laid along one edge of a rectangle: the ticks and labels beside
// a chart. CUIScale owns the geometry of the strip (which sections are visible, how many pixels each
// takes, where a section starts, which section lies under a pixel) and draws its ticks, asking
// LabelDraw for the label of each. CUIScaleInput adds the user's control: zooming at a point,
// scrolling to the start, choosing a range of sections with a dragged band. The axes (axis.h) build
// on both and give the sections values.
//
// CUIScaleRange is the range record of the circle diagram: RangeFit turns a largest value into a
// range in 1-2-5 steps with a ring count.
//
// Sizes are converted for the canvas at every use (units.h): along the scale with the canvas's axis
// record of the scale's direction, across it with the other one. Everything here is platform-free;
// drawing goes through the drawing layer. One thread.
#pragma once

#include <cstdint>

#include "foundation/base/geometry.h"
#include "foundation/base/str.h"
#include "toolkit/window/canvas.h"
#include "toolkit/window/draw.h"
#include "toolkit/window/input.h"
#include "toolkit/window/units.h"
#include "toolkit/window/window.h"

// Flags of a scale (CUIScale::scaleFlags).
enum enumScaleFlags : uint32_t {
  eScaleHorizontal = 0x1,        // sections run left to right
  eScaleVertical = 0x2,          // sections run top to bottom
  eScaleReversed = 0x4,          // from the right (horizontal) or the bottom (vertical)
  eScaleFrame = 0x8,             // frame the whole scale rectangle (axes)
  eScaleAxisLine = 0x10,         // draw the axis line: the side of the strip that faces the content
  eScaleMarkerLanes = 0x20,      // the scale's markers share its thickness in lanes
  eScaleCrossingVisible = 0x40,  // a section that crosses the end of the scale counts as visible
  eScaleBefore = 0x80,           // the strip lies before the content (top / left)
  eScaleAfter = 0x100,           // the strip lies after the content (bottom / right)
  eScaleNoSections = 0x200,      // kept by SectionsFromRange: the scale has no sections
  eScaleStepFit = 0x400,         // the step is zero and is fitted at the next layout
  eScaleKeepMinimum = 0x800,     // a step fit keeps the widened shown minimum
  eScaleKeepMaximum = 0x1000,    // ... and the widened shown maximum
  eScaleHalfLabelEnd = 0x2000,   // axes: half the label spacing stays free at the end
  eScaleTitleRange = 0x4000,     // axes: the value range is appended to the title
};

// The scale's switches in its data flag word (CUIData::dataFlags.low).
enum enumScaleData : uint32_t {
  eScaleDataScrollBack = 0x4,  // scroll steps run backwards
  eScaleDataFitAll = 0x10,     // fit all sections into the length, not the visible range
  eScaleDataScrolls = 0x60,    // (0x20 and 0x40, set together) the sections do not fit: the scale scrolls
  eScaleDataZoom = 0x80,       // clicks zoom
  eScaleDataBand = 0x100,      // dragging selects a band of sections
};

// Ticks a label asks for (the result of CUIScale::LabelDraw).
enum enumTick : int32_t { eTickNone = 0, eTickNormal = 1, eTickBold = 2 };

// The number of whole steps in a span: span / step cut towards zero, taking a quotient that lies
// within a billionth of the next whole number as that number (0.3 / 0.1 is 3, not 2). 0 for a step
// below the tolerance or a span that is not finite; held to the 32-bit range.
int32_t StepCountGet(double span, double step);
// v taken down (StepFloor) or up (StepCeil) to a whole multiple of step, with the same tolerance: a
// value within a billionth of a step of a multiple is that multiple (1.1 in steps of 0.1 is 11 of
// them). v itself for a step below the tolerance.
double StepFloor(double v, double step);
double StepCeil(double v, double step);

class CUIScale : public CUIUnitSectionRange, public CUIData {
 public:
  // The record handed to LabelDraw for each section.
  struct structLabel {
    int32_t index = 0;
    int32_t x = 0;  // the end of the tick where the label hangs
    int32_t y = 0;
    CStr text;     // 256-byte buffer, filled by the label text operation
    CIntRect box;  // the label as drawn; empty until one is drawn
  };

  // Results of ScaleLayout (below 1: nothing to draw).
  enum enumLayout : int32_t {
    eLayoutDone = 1,
    eLayoutNoArgument = 0,  // no rectangle or canvas
    eLayoutTooShort = -1,   // the length is not above the margins, or there are no sections
    eLayoutNoVisible = -2,  // no visible section
    eLayoutNoSize = -3,     // the visible size is below 1
    eLayoutNoPixels = -4,   // the visible sections have no pixels
  };
  static constexpr int32_t kLabelTextSize = 256;

  // Tick pens black, solid, width 1; frame, visible range and margins empty; no sections.
  CUIScale();
  ~CUIScale() override = default;

  // Draws the label of one section (record filled with index and anchor) and returns the tick to
  // draw (enumTick; anything else draws none). The base draws no label and asks for a normal tick.
  virtual int32_t LabelDraw(CCanvas* canvas, structLabel* label);

  // Clears the record and gives its text a zero-filled 256-byte buffer.
  static void LabelRecordInit(structLabel* label);

  // Places the strip inside the rectangle, fits the sections and computes the visible range; the
  // content rectangle (when given) becomes the rectangle less the strip. enumLayout.
  int32_t ScaleLayout(const CIntRect* rectangle, CCanvas* canvas, CIntRect* content);
  // The horizontal and vertical halves of the layout (geometry of the strip and visible range).
  void LayoutX(const CIntRect& rectangle, CCanvas* canvas, CIntRect* content);
  void LayoutY(const CIntRect& rectangle, CCanvas* canvas, CIntRect* content);
  // Sets the section size so that the sections first..last fill the scale (a negative first counts
  // from 0, a negative last is the last section; swapped when first > last). 1 done; 0 no section; -1
  // the length is not above the margins or cannot hold a section of the minimum size.
  int32_t VisibleRangeFit(int32_t first, int32_t last, const CIntRect* rectangle, CCanvas* canvas);
  // Fits all sections into the length of the rectangle (as VisibleRangeFit over all). Same results.
  int32_t SectionsAllFit(const CIntRect* rectangle, CCanvas* canvas);

  // The pixel coordinate of the start of a section along the scale (from the left or top edge, or back
  // from the right or bottom edge when reversed).
  int32_t SectionPositionGet(int32_t index, CCanvas* canvas) const;
  // Pixels from the scale's start to the end of a section: 0 for an index below first - 1, the start
  // margin for first - 1, else the start margin plus the sizes of the sections first..index.
  int64_t SectionEndGet(int32_t index, CCanvas* canvas) const;
  // The section whose tick lies nearest to a pixel coordinate along the scale (sections without size
  // have no tick and are passed over); -1 past the last section.
  int32_t SectionAtPosition(int32_t pixel, CCanvas* canvas) const;
  // The last section index that fits into a length from section first: -1 first out of range, -2 a
  // length below 1.
  int32_t VisibleLastFind(int32_t first, int32_t length, CCanvas* canvas) const;
  // Pixels of the sections first..last visible plus both margins; only the margins when the visible
  // range is empty or invalid.
  int32_t VisibleSizeGet(CCanvas* canvas) const;
  // Sets the section count: a negative first visible becomes 0; the last visible becomes count - 1
  // unless it already lies in 1..count - 1.
  void SectionCountSet(int32_t n);
  // The section count from a value range: with a step (at least the tolerance) flag eScaleStepFit is
  // cleared and a positive StepCountGet (maximum - minimum, step) becomes the count (as
  // SectionCountSet); a zero step sets eScaleStepFit and keeps the count. Then eScaleNoSections is
  // set when the count is below 1, cleared otherwise.
  void SectionsFromRange(double minimum, double maximum, double step);
  // Adds n to the scroll index (subtracts it with eScaleDataScrollBack).
  void ScrollBy(int32_t n);
  // Draws ticks, labels and the axis line.
  void ScaleDraw(CCanvas* canvas);
  void TicksDrawX(CCanvas* canvas);
  void TicksDrawY(CCanvas* canvas);

  // The canvas's axis record along the scale (selector 0) or across it (selector 1).
  structAxis AxisMetricsPick(int32_t selector, const CCanvas* canvas) const;
  // The section size in pixels along the scale.
  int32_t SectionPixels(int32_t index, const CCanvas* canvas) const;
  // The sum of the pixel sizes of sections first..last (0 for an empty or invalid range).
  int64_t SectionsPixels(int32_t first, int32_t last, const CCanvas* canvas) const;
  // The scale's thickness in pixels across it.
  int32_t ThicknessPixels(const CCanvas* canvas) const;
  // The length of the scale's rectangle along the scale (never below 0).
  int32_t LengthGet() const;
  int32_t LengthOf(const CIntRect& rectangle) const;
  // The number of scroll positions: one per group of sections (0 without sections).
  int32_t ScrollPositionsGet() const;
  // Horizontal (and not vertical) or vertical.
  bool IsHorizontal() const { return (scaleFlags & eScaleHorizontal) != 0; }
  bool IsVertical() const { return !IsHorizontal() && (scaleFlags & eScaleVertical) != 0; }

  CUIUnitValue minimumSize;  // smallest size a section may be zoomed to; {0, 0}: the tick pen's width
  uint32_t scaleFlags = 0;   // enumScaleFlags
  CUIRectangle frame;        // pen of the axis line and frame; the scale's own rectangle (layout)
  CUIUnitValue thickness;    // depth of the strip across the scale
  CUILine tickNormal;
  CUILine tickBold;
  int32_t firstVisible = 0;
  int32_t lastVisible = 0;
  int32_t startMargin = 0;   // pixels kept free before the first section
  int32_t endMargin = 0;     // pixels left after the last visible section (computed)
  int32_t reservedEnd = 0;   // pixels that must stay free at the end
  int32_t visibleSize = 0;   // pixels of the visible sections and both margins (computed)
  int32_t sectionsSize = 0;  // pixels of the visible sections (computed)
  int32_t scrollIndex = 0;   // the first visible group while the sections scroll
};

class CUIScaleInput : public CUIScale {
 public:
  CUIScaleInput();

  // The scale's part of a mouse event: zooming by a click (eScaleDataZoom: a left click in, a right
  // click out) and a band of sections dragged with the left button (eScaleDataBand); only for events
  // inside the scale's rectangle (edges included). 1 when the event was used.
  int32_t MouseProcess(CCanvas* canvas, const CCommMouse::structMouseEvent* event);
  // The scale's keys, taken only while Z is held and only when pressed: Home scrolls to the start,
  // Ctrl+Home zooms back to the smallest sections at (x, y) (and with Shift to the start), Ctrl+End
  // fits all sections; Ctrl with the arrows along the scale is taken without a change here (the
  // diagram window moves the range). 1 when the key was used.
  int32_t KeyProcess(const CCommKeyboard::structKeyEvent* event, CCanvas* canvas, int32_t x, int32_t y);
  // Changes the section size by delta pixels, held between the minimum size and the length, keeping
  // the section under (x, y) in place; the visible range and the scroll index follow, so that the next
  // layout shows the same range. A band on the screen is removed. 1.
  int32_t ZoomAt(CCanvas* canvas, int32_t x, int32_t y, int32_t delta);
  // The band steps: a press starts the band, a move with the button down extends it, the release fits
  // the band's sections into the scale (kept as the visible range). 1 when the release fitted a band.
  int32_t BandProcess(CCanvas* canvas, const CCommMouse::structMouseEvent* event);
  void BandStart(CCanvas* canvas, int32_t x, int32_t y);
  void BandUpdate(CCanvas* canvas, int32_t x, int32_t y);
  // Inverts the band away (when it is on the screen) and forgets it.
  void BandClear(CCanvas* canvas);
  // 1 when a band of at least two different sections is on the screen.
  int32_t BandShown() const;

  CUIRectangle band;                 // the band's rectangle
  CIntRect* bandOnScreen = nullptr;  // the band rectangle inverted on the screen now, or null
  int32_t bandStart = -1;
  int32_t bandEnd = -1;

 private:
  // The scroll index and visible range that keep first..last on the screen at the next layout.
  void VisibleRangeKeep(int32_t first, int32_t last);
};

// The range record of the circle diagram: a value range fitted in 1-2-5 steps with a section (ring)
// count, and the format of its labels.
struct CUIScaleRange {
  // Modes.
  enum enumRangeMode : int32_t { eRangeList = 1, eRangeHalving = 2 };

  int32_t labelUnit = 0;                      // unit code of the labels (ValueSIFormat)
  int32_t labelValuePrefix = 0;               // SI prefix in which the values are given (8: none)
  const uint32_t* labelPrefixMask = nullptr;  // the prefixes allowed for the labels (null: all)
  int32_t labelDecimals = 0;
  int32_t labelWidth = 0;
  const char* labelSeparator = nullptr;  // digit-group separator; null: a blank
  int32_t spare[2] = {};
  double minimum = 0.0;        // fitted
  double sourceMinimum = 0.0;  // given by the owner
  double maximum = 0.0;        // fitted
  double sourceMaximum = 0.0;  // given by the owner: the largest magnitude to show
  double step = 0.0;           // fitted value per section
  int32_t count = 0;           // fitted number of sections
  int32_t requestedCount = 0;  // sections wanted
  uint8_t enabled = 0;
  uint8_t listPosition = 0;  // 0 not chosen yet; else 1 + the list index (list mode) or the halvings
  uint8_t listLengthCopy = 0;
  int32_t mode = 0;  // enumRangeMode; another value keeps the source maximum
  int32_t spare2 = 0;
  const double* list = nullptr;  // predefined maxima, ascending
  uint8_t listLength = 0;

  // Zeroes the whole record.
  void Reset() { *this = CUIScaleRange(); }
  // Fits minimum, maximum, step and count from the source values: in list mode the first list entry
  // above the maximum (remembered in listPosition until the owner sets it back to 0; the last entry
  // when none is above it), in halving mode the maximum halved listPosition times; then the step is
  // (maximum - minimum) / requested count taken up to a 1-2-5 step, minimum and maximum are widened
  // to it and the count is the number of steps between them. A zero step gives 0, 0, 0, 0.
  void RangeFit();
};
