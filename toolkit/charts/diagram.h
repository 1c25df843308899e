// The diagram: an X value axis, a Y value axis and a chart with its markers, laid out together in one
// rectangle and drawn on any canvas, screen or printer (CUIDiagram is not a window; the diagram window
// embeds one).
//
// It owns the cursor: a point of the current series picked with the mouse or set by index, shown as two
// cursor lines across the chart (chart markers 0 and 1) and a tab on each axis, optionally with a
// second pair of lines (chart markers 2 and 3) marking a band around the cursor or a reference for a
// difference reading. It computes the harmonics and subharmonics of a base value for the owner's
// harmonic markers. The owner (a measurement diagram) answers the chart's data queries and the hooks
// DataNotify, BackgroundDraw, ContentPrepare, OverlayDraw and DiagramRefresh.
//
// The X axis, the Y axis and the chart are the diagram's three bases; X (), Y () and Chart () name
// them where their members share names. Platform-free; one thread.
#pragma once

#include <cstdint>

#include "foundation/base/geometry.h"
#include "toolkit/charts/axis.h"
#include "toolkit/charts/chart.h"
#include "toolkit/window/draw.h"

// Cursor flags of a diagram.
enum enumCursorFlags : uint32_t {
  eCursorPointBefore = 0x1,    // the cursor takes the data point at or before the pointer
  eCursorSnapY = 0x2,          // the cursor's Y pixel snaps to the nearest Y tick
  eCursorPointNearest = 0x8,   // with 0x1: the nearer of the points before and after the pointer
  eCursorSubharmonics = 0x40,  // subharmonic markers
  eCursorHarmonics = 0x80,     // harmonic markers
  eCursorSnapX = 0x100,        // the cursor's X snaps to the nearest X tick and takes the axis value there
  eCursorHarmonicDefault = 0x400,     // the harmonic count is the default
  eCursorSubharmonicDefault = 0x800,  // the subharmonic count is the default
  eCursorBandUser = 0x10000,          // the band width was chosen by the user
};
constexpr uint32_t kCursorFlagsDefault = 0xF0D9;

// Cursor modes.
enum enumCursorMode : uint32_t { eCursorBand = 0, eCursorDifference = 1, eCursorPlain = 2 };

// Chart markers of the diagram.
enum enumDiagramMarker : int32_t {
  eMarkerCursorX = 0,
  eMarkerCursorY = 1,
  eMarkerBandLow = 2,
  eMarkerBandHigh = 3
};

class CUIDiagram : public CUIAxisX, public CUIAxisY, public CUIChartMarker {
 public:
  static constexpr int32_t kHarmonicsMax = 100;
  // Results of DiagramLayout.
  enum enumDiagramLayout : int32_t { eDiagramLaidOut = 1, eDiagramNoX = 0, eDiagramNoY = -1 };

  // The axes and chart set up as a diagram's (see the source), one tab marker on each axis, four chart
  // markers (marker 1 along Y), the cursor without a point, plain cursor mode, cursor flags 0xF0D9.
  CUIDiagram();
  ~CUIDiagram() override = default;

  CUIAxisX& X() { return *this; }
  CUIAxisY& Y() { return *this; }
  CUIChartMarker& Chart() { return *this; }
  const CUIAxisX& X() const { return *this; }
  const CUIAxisY& Y() const { return *this; }
  const CUIChartMarker& Chart() const { return *this; }

  // --- The owner's hooks ---
  // A notification for the owner; the base does nothing.
  virtual void DataNotify(int32_t argument);
  // Fills the rectangle with the background colour: 1 (0 stops the drawing).
  virtual int32_t BackgroundDraw(CCanvas* canvas, const CIntRect* rectangle);
  // After the layout: 1 (0 stops the drawing).
  virtual int32_t ContentPrepare(CCanvas* canvas, const CIntRect* rectangle);
  // After the parts: places the cursor again at its point (CursorSet of the current index). 1.
  virtual int32_t OverlayDraw(CCanvas* canvas, const CIntRect* rectangle);
  // After every cursor move; the base reports nothing done (0).
  virtual int32_t DiagramRefresh();

  // The whole diagram on a canvas: fonts, background, layout, content, parts, overlay, stopping at
  // the first step that fails.
  void DiagramDraw(CCanvas* canvas, const CIntRect* rectangle);
  // Lays out the axes and the chart in the rectangle (enumDiagramLayout): the X axis in the width the
  // Y axis leaves, the Y axis in the full height above the X axis, and the chart's grid after both.
  // Where the sections find no room beside the axes' texts, or the chart would get less than half of
  // the rectangle's width or height, the axes leave out their titles, then their labels too
  // (CUIAxis::compact).
  int32_t DiagramLayout(CCanvas* canvas, const CIntRect* rectangle);
  // Axes with their titles (in their colours), chart and chart markers.
  void PartsDraw(CCanvas* canvas);

  // Places the cursor at the point of the current series under the pixel position (the point at or
  // before it, or the nearer one, by the cursor flags; snapped to the ticks with 0x100 and 0x2).
  void CursorPick(CCanvas* canvas, int32_t x, int32_t y);
  // Places the cursor at a point of the current series (-1: the cursor's own). 1 when the refresh
  // reported success, -1 when not, 0 when the point does not exist.
  int32_t CursorSet(CCanvas* canvas, int32_t index);
  // Moves the cursor markers to the point in the mode (setting the reference from the cursor's
  // value in difference mode when asked). 0 without canvas, else DiagramRefresh's result.
  int32_t CursorMarkersPlace(CCanvas* canvas, const structPoint& point, uint32_t mode, int32_t setReference);
  // The band (mode 0) or the difference (mode 1) for the cursor value: 1; 0 in other modes.
  int32_t CursorBandCalc(double value);
  // The harmonics (k + 2) x base and subharmonics base / (k + 2) for k below the counts (at most 100);
  // the rest of the arrays 0.
  void HarmonicsCalc();
  void SubharmonicsCalc();
  // Every marker of the three collections off the canvas (before a printout).
  void MarkersPrintSet();
  // After a zoom or band in the chart: the axes take its visible range, section sizes, grouping and
  // scroll positions, so that the next layout shows the same.
  void AxesFromChart(CCanvas* canvas);
  // The owner colours: red, olive, blue, purple, grey.
  void ColorsDefault();
  // The pixel position of a point from its values with both axes and the series' stagger.
  void PointPixelsSet(structPoint* point, const CCanvas* canvas) const;

  int32_t pickX = 0, pickY = 0;
  uint32_t cursorMode = eCursorPlain;
  double bandA[2] = {};  // mode 0: the band's lower offset; mode 1: the reference value
  double bandB[2] = {};  // mode 0: the band's upper offset; mode 1: the cursor value
  double bandWidth =
      0.0;  // mode 0: the width (negative: a percentage of the cursor value); mode 1: the difference
  double inverse = 0.0;  // mode 1: 1 / the difference (0 for no difference)
  double harmonicBase = 0.0;
  int32_t harmonicCount = 0;
  int32_t subharmonicCount = 0;
  int32_t harmonicCountDefault = 0;
  int32_t subharmonicCountDefault = 0;
  int32_t harmonicCountUser = 0;
  int32_t subharmonicCountUser = 0;
  double bandWidthDefault = 0.0;
  double bandWidthUser = 0.0;
  double bandLow = 0.0, bandHigh = 0.0;  // where markers 2 and 3 stand
  double harmonics[kHarmonicsMax] = {};
  double subharmonics[kHarmonicsMax] = {};
  int32_t ownerValues[2] = {3, 4};
  CUIUnitValue markerSize;  // width of the X lines and tab, height of the Y line and tab
  CColor cursorColour;
  CColor bandColour;
  CColor ownerColours[5];
  uint32_t cursorFlags = kCursorFlagsDefault;
  structPoint cursorPoint;
  CUIRectangle background;
  CColor backgroundColour;
  CUIRectangle diagramFrame;  // its rectangle is the whole diagram after each layout
  // Kept for the owner: the expand switch and the decimals of its cursor read-out.
  int32_t expand = 0;
  int32_t readoutDecimalsX = 0;
  int32_t readoutDecimalsY = 0;
};
