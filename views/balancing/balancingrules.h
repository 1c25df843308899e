// The rules of the balancing table and the balancing polar diagrams, without a window: which row shows
// what, the texts of every cell, the runs that have a residual mass, the magnitude range and the
// vectors of each plane's diagram, the zoom steps of the diagram's outer ring, the view's layout and the
// colours of the table's fixed cells. The windows call these and only draw what they return.
//
// Runs. A balancing object has a run count R (FinalRunLastGet: 1 for the model 724 kinds, 9 for the
// model 613 kind). A run count below 2 is laid out as 1: the table has 8 rows and its two check rows
// both show run 0 (the run bounds are then 0 and 0). With R of 2 or more the run bounds are 0 and R, the
// table has 2R + 7 rows and check rows for runs 0 .. R.
//
// Residual runs. The residual (trim) mass after run r is shown for r = 0 .. R - 1 (only run 0 when R is
// below 2): the table's residual rows, the diagram's magnitude range and its vectors all take exactly
// these runs. A later run (r of 1 or more) is left out when it is empty, its check reading zero (both
// components below 1e-300) on the first plane or, with two planes, on the second: the table shows 0
// for it, the diagram skips its vector and its caption number. Run 0 is the initial evaluation: the
// diagram always draws its M1 joined to M0 and takes it into the range, empty or not (the table still
// shows 0 for an empty run 0). The range leaves out run R, which has no residual row and is never
// drawn: an outer ring fitted to a vector that is not shown would only shrink the ones that are.
//
// Every operation that solves sets the object's run bounds and current run first (BalancingRunSelect),
// so that the table and the diagram never depend on which of them drew first.
#pragma once

#include <cstdint>

#include "domain/kinds/balancing.h"
#include "foundation/base/geometry.h"
#include "foundation/base/str.h"
#include "toolkit/charts/scale.h"

// --- Runs ---

// The run count as laid out: R for R >= 2, else 1; never above kBalancingRunCountMax.
constexpr int32_t kBalancingRunCountMax = 32;
int32_t BalancingRunCountLaidOut(int32_t runCount);
// The object's run count laid out; 1 for a null object.
int32_t BalancingRunCountGet(CRVXMeaBalancing* mea);
// The highest run with a residual mass: R - 1 for a laid-out R >= 2, else 0.
int32_t BalancingResidualRunLast(int32_t runCount);
// Sets the object's run bounds for its run count (0 and R, or 0 and 0 below 2), sets the run with the
// wrap rule and solves into result (eight doubles, the layout of the domain's balancing result). 1; 0
// (nothing done) for a null object or result. The run set is the object's RunCurrentGet.
int32_t BalancingRunSelect(CRVXMeaBalancing* mea, int32_t run, double* result);
// 1 when the run's check reading (read after BalancingRunSelect of that run) is zero on the first plane
// or, with two planes, on the second: both components below 1e-300 in magnitude. Else 0.
int32_t BalancingRunEmpty(CRVXMeaBalancing* mea);

// --- The table ---

enum enumBalancingRowKind : int32_t {
  eBalancingRowHeader = 0,
  eBalancingRowInitial = 1,
  eBalancingRowTestPlane1 = 2,
  eBalancingRowTestPlane2 = 3,
  eBalancingRowCheck = 4,
  eBalancingRowTestMass = 5,
  eBalancingRowCorrection = 6,
  eBalancingRowResidual = 7,
};
struct structBalancingRow {
  int32_t kind = eBalancingRowHeader;
  int32_t run = -1;  // check run c or residual run r; -1 for the other kinds
};

constexpr int32_t kBalancingColumnCount = 5;
// The text buffer the cell and title texts are written into (out gets at least this size).
constexpr int32_t kBalancingTextSize = 100;
// Rows of the table for the run count: 2R + 7 for a laid-out R >= 2, else 8.
int32_t BalancingRowCount(int32_t runCount);
// The kind (and run) of a row; a row outside the table is the header kind with run -1.
structBalancingRow BalancingRowGet(int32_t row, int32_t runCount);

// The table's texts are the application texts eTextBalancingColumnFirst.. ("P.1 - value" to "P.2 - angle"),
// eTextBalancingRowFirst.. ("Initial run" to "Residual mass") and eTextBalancingMeasurementNo.

// The text of a cell into out (emptied first). position is the current measurement's position in the
// series (0 first; written + 1 in the header); result receives the last solve (eight doubles). Column
// 0 holds the row titles, row 0 the column titles; the other cells the values of the object's runs,
// masses and solution. A cell that shows no value (columns 3 and 4 and row 3 of a one-plane
// measurement, a value without its parameter description, no object) stays empty. Returns the row.
structBalancingRow BalancingCellText(CStr& out, CRVXMeaBalancing* mea, int32_t row, int32_t column,
                                     int32_t position, double* result);

// The title of the table: "Measurement no %i." with position + 1.
void BalancingTitleText(CStr& out, int32_t position);

// Width of a table column: 600 tenths of a millimetre for column 0, 300 for the others, in the unit
// asked: 0 pixels (w dpi / 254), 1 tenths of a millimetre (also any unknown unit), 2 ten-thousandths of
// the reference size ((w dpi 10000 / 254) / reference); 0 where the dpi or the reference is 0.
int32_t BalancingColumnSizeGet(int32_t column, int32_t unit, int32_t referenceSize, int32_t dpi);

// Palette indexes {text, background} of a cell. The table's own pair stays for an ordinary cell; a
// fixed cell (header row or title column) is black on white on a printer, white on dark green on the
// screen.
struct structBalancingColours {
  int32_t text = ePaletteCount;
  int32_t background = ePaletteCount;
};
structBalancingColours BalancingCellColours(structBalancingColours table, int32_t fixedCell, int32_t printer);

// --- The view's layout ---

// Places the view's children in creation order (0 comment pane, 1 results list, 2 graph, 3 table): the
// comment pane the bottom eighth, the results list the top half (its right 7/10 kept for the table when
// the view has one), the graph the rest, the table the kept rectangle. The comment pane is raised to
// commentLeast (never beyond a third); where the half would leave the polar diagrams less than
// graphLeast, the results list gives the graph that height down to resultsLeast (never beyond the
// half). A list of unknown least height (0) keeps a quarter instead, and a graph too low even then keeps
// the half. Where the three least heights do not fit, the comment pane above its own least gives the
// difference first; then the list keeps its least and the graph gets the rest.
// Returns 1 for children 0..3, 0 for another child (nothing placed).
constexpr int32_t kBalancingGraphLeastHeight = 260;
// The view asks the comment pane for one line of its fields and the list for one measurement row: with
// the diagrams' height that fits the view beside the data transfer pane.
constexpr int32_t kBalancingCommentLeastLines = 1;
constexpr int32_t kBalancingResultsLeastRows = 1;
// The gap between the comment pane's fields, their buttons and the pane's edges in pixels.
constexpr int32_t kBalancingCommentGap = 3;
class CBalancingLayout {
 public:
  int32_t ChildPlace(int32_t child, CIntRect& remaining, CIntRect& out, int32_t hasTable);
  int32_t commentLeast = 0;                         // pixels; 0: the eighth alone
  int32_t resultsLeast = 0;                         // pixels; 0: unknown
  int32_t graphLeast = kBalancingGraphLeastHeight;  // pixels
  CIntRect kept;  // the table's rectangle of this layout pass; empty until the results list is placed
};

// --- The polar diagrams ---

// One vector of a plane's diagram: its amplitude (grams) and angle (degrees, [0, 360)), whether it
// starts at the centre (first) and its caption ("M0'", "M1'", "2'" ... for the first plane, with '"'
// for the second).
struct structBalancingVector {
  double amplitude = 0.0;
  double angle = 0.0;
  int32_t first = 0;
  char caption[8] = {};
};
constexpr int32_t kBalancingVectorsMax = kBalancingRunCountMax + 1;
struct structBalancingPlane {
  int32_t count = 0;
  structBalancingVector vectors[kBalancingVectorsMax];
};
struct structBalancingDiagram {
  int32_t planes = 0;    // 1 or 2; 0 when there is nothing to draw
  double maximum = 0.0;  // the largest magnitude of every vector drawn
  structBalancingPlane plane[2];
};
// The vectors of both planes and their magnitude range: M0 of run 0 from the centre and M1 of run 0
// joined to it (both always), then M1 of every later residual run that is not empty and whose M1 is at
// least 1e-300 long, each joined to the one before.
// 1 with the diagram filled; 0 without an object or with a plane count other than 1 and 2.
int32_t BalancingDiagramBuild(CRVXMeaBalancing* mea, structBalancingDiagram& out);

// The ring scale: the 27 outer-ring values 0.001, 0.002, 0.005 ... 500000.
constexpr int32_t kBalancingZoomFirst = 1;
constexpr int32_t kBalancingZoomLast = 27;
extern const double g_BalancingRingSteps[kBalancingZoomLast];
// Sets the circle diagram's range up for the largest magnitude when its zoom index (listPosition) is 0
// (the first set-up, after the natural scale and after the current result moved): cleared, minimum 0,
// the maximum, 5 rings asked for, the step list, 2 decimals. Every call refreshes the ring texts' unit
// (grams), prefix (given without one) and the allowed-prefix mask (kept by the caller). RangeFit then
// picks the outer ring.
void BalancingScaleSetUp(CUIScaleRange& range, double maximum, const uint32_t* prefixMask);
// The zoom commands: "expand" (next) moves the outer ring one step down the list, "contract"
// (previous) one step up, never past indexes 1 and 27; nothing before the first fit (index 0). Expand
// never takes the outer ring below maximum, the largest magnitude drawn: every vector stays inside the
// rings (BalancingZoomInnermost).
void BalancingZoomExpand(CUIScaleRange& range, double maximum);
// The lowest zoom index whose outer ring holds the maximum: the first list value at or above it, 27
// for one beyond the list, 1 for a maximum of 0 or below (or not a number).
int32_t BalancingZoomInnermost(double maximum);
void BalancingZoomContract(CUIScaleRange& range);
// The natural scale and a move of the current result: the scale is built again at the next drawing.
void BalancingZoomReset(CUIScaleRange& range);

// --- The geometry of a plane's polar diagram ---

// What the rings need around them, in pixels: the height of a ring or angle text, the width of the
// widest angle text ("180"), the length of the ticks and the circle diagram's margin (its rectangle
// lies that far outside the outer ring).
struct structBalancingPolarRoom {
  int32_t textHeight = 0;
  int32_t angleWidth = 0;
  int32_t tick = 0;
  int32_t margin = 0;
};
struct structBalancingPolar {
  CIntPoint centre;
  int32_t radius = 0;  // of the outer ring
  CIntRect circle;     // the circle diagram's rectangle (the outer ring and its margin)
};
// The largest circle that fits in the cell with its texts: the ring value above it and the angle texts
// at its left, right and bottom, each beyond a tick and a pixel. The centre is the cell's. 1 with out
// filled; 0 (out zeroed) when the cell leaves no room for a ring of at least 2 pixels.
int32_t BalancingPolarFit(const CIntRect& cell, const structBalancingPolarRoom& room,
                          structBalancingPolar& out);

// A vector caption to place: the end of its vector, the size of its text; placed is its rectangle.
struct structBalancingLabel {
  CIntPoint anchor;
  int32_t width = 0;
  int32_t height = 0;
  CIntRect placed;
};
// Places each caption beside its anchor, in order, at the first of the candidate spots (the four
// corners of the anchor, then above, below, right and left of it, then the same a text height further
// out, up to four rings of spots) that lies inside bounds and overlaps neither a caption placed
// before, nor a fixed rectangle (the ring and angle texts), nor a segment (the vectors: from[i] to
// to[i]); where no spot is free, the spot with the fewest such overlaps. gap is the distance from the
// anchor. Returns the number of captions left overlapping something (0: all apart).
int32_t BalancingLabelsPlace(structBalancingLabel* labels, int32_t count, const CIntRect* fixed,
                             int32_t fixedCount, const CIntPoint* from, const CIntPoint* to,
                             int32_t segmentCount, int32_t gap, const CIntRect& bounds);
// 1 when the segment from a to b touches the rectangle (edges included), else 0.
int32_t BalancingSegmentTouches(const CIntRect& r, CIntPoint a, CIntPoint b);
// The column of the ring values above the centre of a circle of the radius, from a text height above the
// outer ring down to two pixels above the centre, ringWidth wide (the widest value) with a pixel to
// spare: centred on the vertical axis (side 0), beginning two pixels right of it (1) or ending two
// pixels left of it (-1), as CUICircleDiagram::ringLabelSide places them.
CIntRect BalancingRingColumn(CIntPoint centre, int32_t radius, int32_t textHeight, int32_t ringWidth,
                             int32_t side);
// The side of the vertical axis for the ring values: of centred, right and left (in that order on a tie)
// the one whose column the fewest vector segments (from[i] to to[i]) touch, so that the values do not
// stand over the vectors. 0, 1 or -1.
int32_t BalancingRingSideChoose(CIntPoint centre, int32_t radius, int32_t textHeight, int32_t ringWidth,
                                const CIntPoint* from, const CIntPoint* to, int32_t count);
