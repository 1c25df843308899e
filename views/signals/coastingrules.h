// The coasting diagrams' rules, without windows: which diagrams the view shows for the inputs of a run,
// the amplitude or phase of a point, the ranges of a diagram, the points between two speeds, the speed
// axis in revolutions per minute, the Y and X titles, the contracted speed range kept from 0 and the
// results table's column widths.
//
// The run is read through its kind object (not owned; it must outlive the call). Speeds are in
// revolutions per second; the kind gives the points from the lower speed up.
#pragma once

#include <cstdint>

#include "domain/kinds/measurement.h"
#include "foundation/base/str.h"
#include "views/common/sectionrules.h"

// Components of a coasting diagram and its harmonic modes.
enum enumCoastingComponent : int32_t {
  eCoastingAmplitude = 0,
  eCoastingPhase = 1,
};
enum enumCoastingHarmonic : int32_t {
  eCoastingFirstHarmonic = 0,
  eCoastingNthHarmonic = 1,
};

// The diagrams of the view. Both inputs: four in two columns, the phase diagrams in the top row
// (0 A, 1 B) and the amplitude diagrams below (2 A, 3 B); one input: two in one column, phase (0) above
// amplitude (1). The amplitude diagrams have 2 Y range slots, the phase diagrams none.
struct structCoastingLayout {
  int32_t count = 0;      // 2 per recorded input
  int32_t columns = 0;    // count / 2
  int32_t selection = 2;  // 0 input A only, 1 input B only, 2 both (also when neither is recorded)
  struct structDiagram {
    int32_t input = 0;
    int32_t component = eCoastingAmplitude;
    int32_t slots = 0;
  } diagrams[4];
};
structCoastingLayout CoastingLayoutGet(int32_t inputA, int32_t inputB);

// The amplitude diagrams of a view of four share the widest range: indices holds the current range
// index of each diagram of the layout (-1 for one without a range list). Without a diagram (-1) the
// target is the smallest index of the amplitude diagrams; with one (after "Fit whole Y-axis" on it)
// that diagram's index, and nothing for a phase diagram. Every amplitude diagram with a larger index
// takes the target, so none is left narrower. Returns the bits of the changed diagrams (1 << position);
// 0 with fewer than four diagrams in use.
uint32_t CoastingAmplitudeRangesSync(const structCoastingLayout& layout, int32_t (&indices)[4],
                                     int32_t diagram);

// Component 0 the magnitude sqrt (re^2 + im^2); 1 the angle atan2 (im, re) in degrees in 0 .. 360 (a
// negative angle plus 360); another component 0.
double ComponentValue(int32_t component, double re, double im);

// Appends the unit of a coasting quantity in brackets: 0 "[mm/s2]", 1 "[mm/s]", 2 micro metres, 3
// nothing; above 3 (and below 0) the text is left as it is. Returns the text.
const char* CoastingUnitText(int32_t quantity, CStr& text);

// Results of CoastingRangesGet.
enum enumCoastingRanges : int32_t {
  eCoastingRangesDone = 1,
  eCoastingNoMeasurement = 0,
  eCoastingNoPoints = -1,
  eCoastingSpeedUnreadable = -2,
  eCoastingValueUnreadable = -3,
};

// What the ranges of a coasting diagram are made of.
struct structCoastingRanges {
  int32_t count = 0;
  double xMinimum = 0.0;  // current X range: the lowest and the highest speed
  double xMaximum = 0.0;
  double spacing = 0.0;   // (xMaximum - xMinimum) / count, the mean point spacing
  double yMinimum = 0.0;  // the component's smallest value; the whole Y range is yMinimum .. yMaximum
  double yMaximum = 0.0;  // its largest; 360 for the phase (the axis then keeps no maximum of its own)
  int32_t ascending = 0;  // the speeds never decrease: the section counts search (XCountBetween)
};
// The ranges of one diagram (input, harmonic mode, component) into *out (left as it was on a failure).
// The whole X range is 0 .. xMaximum.
int32_t CoastingRangesGet(CRVXMeaCoasting* mea, int32_t input, int32_t harmonic, int32_t component,
                          structCoastingRanges* out);

// The component value of point i into *out: 1; below 1 as the kind's PointValueGet.
int32_t CoastingPointValueGet(CRVXMeaCoasting* mea, int32_t i, int32_t input, int32_t harmonic,
                              int32_t component, double* out);

// The number of points whose speed lies in lo .. hi, both ends included (from the start: -HUGE_VAL as lo;
// to the end: HUGE_VAL as hi); kCountNoSource without a measurement; -1 - i when speed i cannot be read.
// ascending as CoastingRangesGet found it.
int32_t CoastingPointsBetween(CRVXMeaCoasting* mea, double lo, double hi, int32_t ascending);

// The speed axis in revolutions per minute: the section's speed x 60 written with the decimals.
const char* CoastingSectionText(double speed, int32_t decimals, CStr& text);

// The X range after a zoom step: when it begins below 0 (by at least 1e-300) it is moved to begin at 0
// with its span kept: 1; else 0 and the range as it is.
int32_t CoastingXRangeFromZero(double* start, double* end);

// The Y title: "Input A, " or "Input B, ", then the quantity name and its unit (amplitude; quantity codes
// as CoastingUnitText) or "Phase [deg]", a blank and the harmonic: "1X" for the first, order "X" for
// the N-th ("Input A, Velocity [mm/s] 1X"). Replaces the text; returns it.
const char* CoastingYTitleBuild(CStr& title, int32_t input, int32_t component, int32_t harmonic,
                                int32_t order, int32_t quantity);
// The X title behind the zoom legend the title holds: a blank unless blank, "Speed [RPM]".
const char* CoastingXTitleAppend(CStr& title);

// The results table's value column widths of the coasting view (ColumnWidthInUnit): column 3 255,
// columns 4, 5, 7, 8 230, column 6 333 tenths of a millimetre; other columns -1.
int32_t CoastingColumnWidthGet(int32_t column, int32_t unit, int32_t size, int32_t dpi);
