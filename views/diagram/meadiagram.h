// The measurement diagram: the base window of every diagram of a measurement view (the scalar trend,
// the spectrum, timing, coasting, phase, LTR and balancing diagrams). Over the toolkit's diagram window
// it adds what all of them share: the data root and the series of the measurements pane, the colours of
// the settings (the cursor colours XORed with the background on the screen), the read-out strip at the
// top with the cursor's X and Y values, the zoom legends "[1:%i]" and "[F|A:%i]" in the axis titles,
// the X and Y scale commands of the diagram toolbar, horizontal scrolling over the whole X range, the
// predefined Y ranges remembered per measurement type in setting 120, and the coupling of a pair of
// diagrams (the cursor follows the partner's, the pressed diagram is the active one).
//
// A kind diagram derives from CUIMeaDiagram and
//   - overrides BackgroundDraw with its data set-up, calling CUIMeaDiagram::BackgroundDraw first (0:
//     nothing is drawn); the set-up fills x (the whole and current X range, the X step) and y (the data
//     range; list and YRangeApply when the kind has predefined ranges), sets the value scales and
//     appends its titles to the legends the base wrote;
//   - answers the chart's data queries (toolkit/charts/chart.h);
//   - may override MenuCommand for the toolbar commands of its kind, TitleSuffixGet, the scale commands
//     and DataNotify (the toolbar's expand command).
// The pure rules it applies are in views/common/diagramrules.h.
//
// Ownership: the diagram owns its read-out fonts; it never owns the data root, the series or the
// partner. Results: above 0 success, 0 nothing done, negative the failed step.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/base/str.h"
#include "toolkit/charts/diagramwin.h"
#include "views/common/diagramrules.h"
#include "views/common/viewflags.h"

class CRVXMain;
class CMeasurements;
class CUIMeaDiagramMenu;

// Read-out flags of a measurement diagram.
constexpr uint32_t kReadoutShown = 0x1;     // the read-out line is drawn (series flag 0x800)
constexpr uint32_t kReadoutDefaults = 0x6;  // set by the defaults
constexpr uint32_t kReadoutDelta = 0x8;     // the delta values (third and fourth caption) are shown
constexpr uint32_t kReadoutDate = 0x10;     // the X value is seconds from the series' trend origin

// Results of ReadoutDraw.
constexpr int32_t kReadoutOff = 0;
constexpr int32_t kReadoutBadCanvas = -1;
constexpr int32_t kReadoutNoFont = -2;

// The series display flags of the cursor and of the empty diagrams: views/common/viewflags.h.

class CUIMeaDiagram : public CUIWinDiagram {
 public:
  // The diagram under parent (may be null: the results graph adopts it) for the data root and series
  // (either may be null: the diagram then draws only its background), with slotCount Y range slots
  // (0..4) loaded from setting 120.
  CUIMeaDiagram(CRVXMain* root, CMeasurements* series, CWin* parent, int32_t slotCount);
  // Writes the Y range slots back into setting 120, then the window goes.
  ~CUIMeaDiagram() override;

  // --- Hooks of the kinds ---
  // The text appended to the read-out: " <A>" on the active diagram of a spectrum, timing or
  // free-vibration view whose Y scale is not synchronised; empty otherwise.
  virtual void TitleSuffixGet(CStr& out);
  // A toolbar command the generic toolbar leaves to the kind (enumDiagramCommand of meadiagrammenu.h):
  // 1 done; 0 not a command of this kind (the base: none). Command 0 follows every command run: the
  // kind brings the states of its buttons in step.
  virtual int32_t MenuCommand(int32_t command, CUIMeaDiagramMenu* menu);

  // --- The diagram's steps ---
  // Colours, read-out switch, the read-out strip reserved at the top of the layout rectangle (which
  // the drawing then lays the axes out in) and the legends; 0 without canvas, without data root or
  // series, with series flag 0x1, or when the toolkit's background failed.
  int32_t BackgroundDraw(CCanvas* canvas, const CIntRect* rectangle) override;
  // After the layout: the legends written by BackgroundDraw brought in step with the scales the kind's
  // set-up left (LegendsRenew); 0 when the toolkit's step stops the drawing, else 1.
  int32_t ContentPrepare(CCanvas* canvas, const CIntRect* rectangle) override;
  // Places the cursor at its index and draws the read-out line. 1.
  int32_t OverlayDraw(CCanvas* canvas, const CIntRect* rectangle) override;
  // The read-out window repainted, the partner's cursor moved along (cursor coupling), the read-out
  // line drawn again. 1.
  int32_t DiagramRefresh() override;
  // X: 0 current range, 1 whole range at level 0, 2 expand, 3 contract (DiagramXCommand at the cursor);
  // 1 for 0..3, 0 above. Y: DiagramYCommand, the scale set from the range record or the range.
  int32_t ScaleCommandX(int32_t command) override;
  int32_t ScaleCommandY(int32_t command) override;
  // A placed window refits both steps; with a horizontal scroll bar the bar shows the visible X range
  // within the whole range (DiagramScrollMap). 1.
  int32_t WindowDraw(CCanvas* canvas) override;
  // Lines (the X step), pages (the visible span) and the thumb move the X range within the whole range
  // (DiagramScroll); the window is redrawn when it moved.
  void ActionScroll(structActionScroll* scroll) override;
  // A left press makes this diagram the active one of its pair; then the diagram window's handling.
  void MouseProcess() override;

  // --- Operations for the kinds ---
  void ColoursLoad(CCanvas* canvas);
  void LevelColoursLoad(CCanvas* canvas);
  // The Y range of slot (DiagramYApply with setting 120's mode) shown on the Y axis: the slot, or
  // kYSlotNotCounted / kYSlotBeyond.
  int32_t YRangeApply(int32_t slot);
  int32_t YRangeRemember() { return DiagramYRemember(y); }
  // Slots from / into setting 120 (DiagramYRangesLoad / DiagramYRangesSave with the series' type).
  int32_t YRangesLoad(int32_t n);
  [[nodiscard]] int32_t YRangesSave();
  // Setting 120 (null without data root) and its fixed mode.
  CStr* LegendSettingGet() const;
  int32_t LegendFixed() const;
  // The chart's two delta values into values[0] and values[1]. In the difference reading (cursor mode
  // 1) the cursor's X value less the reference's and its inverse (0 for no difference); in the band
  // reading (mode 0) the band's width setting (negative: a percentage of the cursor value) and the
  // width the band has at the cursor; otherwise both 0. A kind reading other values overrides it.
  virtual void ReadoutDeltaGet(double values[2]);
  // The read-out line as drawn: captions, the cursor's values, the delta values (kReadoutDelta, in
  // modes 0 and 1 while the first is not 0: mode 1 the third caption with the first value and the
  // fourth with the second, mode 0 the third caption with the second), the title suffix.
  void ReadoutTextGet(CStr& out);
  // Draws the read-out line centred in the strip: 1; kReadoutOff when switched off or without strip,
  // kReadoutBadCanvas for another canvas kind, kReadoutNoFont when its font cannot be made.
  int32_t ReadoutDraw(CCanvas* canvas);
  // The X legend "[1:%i]" and the Y legend at the head of the axis titles made anew from the zoom
  // level and the Y range index in effect, the kind's titles behind them kept.
  void LegendsRenew();
  // The top 3.7 mm of the layout rectangle become the read-out strip; the rectangle loses them.
  void ReadoutStripReserve(CCanvas* canvas, CIntRect* layout);
  // Segments of angles in degrees (coasting and phase diagrams): a jump of 180 or more is drawn as two
  // segments wrapping through 360. enumSegment.
  int32_t PhaseSegmentDraw(CCanvas* canvas, structSeries* record);
  // The X or Y value scale set to a range record (step given). Nothing for a null record.
  static void AxisRangeSet(CUIAxisValue& axis, const structScaleRange* range, double step);
  // The X value scale to x.minimum .. x.maximum (step 0) and the Y value scale to y.minimum ..
  // y.maximum: what the commands and the set-ups end with.
  void XScaleShow();
  void YScaleShow();
  // The current measurement-type code of the series (0 without series).
  int32_t TypeCodeGet() const;

  CRVXMain* root;         // not owned
  CMeasurements* series;  // not owned
  CUIRectangle unusedFrame;
  CIntRect readoutStrip;   // empty until the first layout
  CColor levelColours[3];  // alarm, warning, mask
  structDiagramColours colours;
  CStr work;
  CStr workShort;
  std::unique_ptr<CUIFont> readoutFonts[2];  // screen, printer
  const char* captions[4] = {};              // X, Y, third, fourth (texts of the table; not owned)
  uint32_t readoutFlags = kReadoutDefaults;
  CUIMeaDiagram* partner = nullptr;  // not owned
  uint32_t syncFlags = 0;            // kSyncCursor, kSyncY, kSyncActive
  int32_t refreshGuard = 0;
  structDiagramX x;
  structDiagramY y;
  int32_t lastScroll = 0;  // the last scroll's result (DiagramScroll), for the tests
  std::string legends[2];  // the legends BackgroundDraw wrote at the head of the X and Y titles
};

// The data root and the series of the view a window lies in (the view's context); null
// when it lies in none.
CRVXMain* MeaRootOf(CWin* window);
CMeasurements* MeaSeriesOf(CWin* window);
