// Rules shared by the diagrams of the time-signal, coasting, phase and recording views, without
// windows: the X value of an axis section, the number of points between two X values by binary search
// over the increasing X values of a measurement, the common index of diagrams that share one Y range
// list, and the width of a results-table value column in a unit.
//
// Nothing here owns what it is given; every function is plain arithmetic over its arguments.
#pragma once

#include <cstdint>

#include "toolkit/charts/axis.h"

// Results of the counts below besides a count of 0 or more.
constexpr int32_t kCountNoSource = -1;  // no measurement

// The X value of a section: section x step + offset with a map of mode 0..2, 0 with a map of a higher
// mode, the section number itself without a map (null).
double SectionXGet(int32_t section, const CUIAxisValue::structValueMap* map);
// A value map of mode 0 (decimal numbers) with the step and offset, for the section queries.
CUIAxisValue::structValueMap SectionMapMake(double step, double offset);

// The X values of a measurement's points, point 0 first.
class CXSequence {
 public:
  virtual ~CXSequence() = default;
  // The number of points (0 or more).
  virtual int32_t XCountGet() = 0;
  // The X value of point i (0..count - 1) into *x: 1; 0 or below when it cannot be read.
  virtual int32_t XGet(int32_t i, double* x) = 0;
};

// Comparison with a tolerance: 0 when |a - b| is below tolerance, else -1 (a below b) or 1.
int32_t ValueCompare(double a, double b, double tolerance);

// 1 when the X values never decrease (a difference below tolerance counts as equal); 0 when one does;
// -1 - i when x(i) cannot be read.
int32_t XSequenceAscending(CXSequence& points, double tolerance);

// The number of points with lo <= x <= hi (includeEnd) or lo <= x < hi, values compared with the
// tolerance (ValueCompare). With ascending set the X values must never decrease (XSequenceAscending)
// and the count takes two binary searches (O(log n) reads); without, every point is read. 0 when hi
// lies before lo; -1 - i when x(i) cannot be read.
int32_t XCountBetween(CXSequence& points, double lo, double hi, int32_t includeEnd, double tolerance,
                      int32_t ascending);

// Diagrams that show one Y range list together (ordered from the widest range to the narrowest) all
// take the widest of their ranges: the smallest of the count indices (entries below 0 have no range
// and are skipped). Every other entry is set to it and its bit (1 << position) is set in *changed
// when given. Returns the common index; -1 when no entry has a range.
int32_t RangeIndicesShare(int32_t* indices, int32_t count, uint32_t* changed);
// Every entry with a range (0 or more) whose index is above target (a narrower range) takes target;
// the others keep theirs. Returns the bits of the changed entries (1 << position).
uint32_t RangeIndicesWiden(int32_t* indices, int32_t count, int32_t target);

// A results-table value column width given in tenths of a millimetre, in the unit asked for: unit 1
// (tenths of a millimetre) the width itself; unit 0 (pixels) width x dpi / 254; unit 2 (ten-thousandths
// of the reference size) width x 10000 / 254 x dpi / size; both cut toward zero and 0 when dpi or size is
// 0; a negative width (the table's default) stays as it is.
int32_t ColumnWidthInUnit(int32_t tenths, int32_t unit, int32_t size, int32_t dpi);
// The width of a column from a view's table of widths by column (tenths of a millimetre, -1 for the
// table's default), in the unit asked for; -1 for a column beyond the table.
constexpr int32_t kValueColumnCount = 9;
int32_t ColumnWidthOf(const int32_t (&tenths)[kValueColumnCount], int32_t column, int32_t unit, int32_t size,
                      int32_t dpi);
