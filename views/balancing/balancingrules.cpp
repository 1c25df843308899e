/*
 * Turns a balancing object into the texts of a table, the vectors of one or two polar diagrams and
 * the geometry for drawing both. Table and diagram share one path: the run count is clamped, a run
 * is selected and solved into a plain result array, and masses are read from that array by plane.
 * Selecting a run changes the balancing object itself, so readings that belong to a run must
 * follow the selection of that run. The ring scale keeps its zoom state in the list position of
 * the range, where 0 asks for a new fit. The remaining functions are integer geometry on
 * rectangles whose right and bottom edges are inclusive.
 */
#include "views/balancing/balancingrules.h"

#include <cmath>
#include <cstdio>

#include "foundation/base/number.h"
#include "foundation/texts/texttable.h"

namespace {

// A vector shorter than this counts as none.
constexpr double kVectorTiny = 1e-300;
// Reading kinds of the object's run vectors: the first plane's check reading and the second's.
constexpr int32_t kReadingCheckPlane1 = 2;
constexpr int32_t kReadingCheckPlane2 = 7;
// Unit codes of ValueSIFormat.
constexpr int32_t kUnitGram = 1;
constexpr int32_t kUnitDegree = 8;

// The domain's balancing result: plane p's correction M0 at 4p, its trim M1 at 4p + 2.
CComplex ResultMass(const double* result, int32_t plane, int32_t trim) {
  // Each mass takes two neighbouring numbers. Plane 1 with trim 1 gives 4 + 2 = 6, so entries 6
  // and 7 are read and a two-plane result needs at least eight entries.
  int32_t at = 4 * plane + 2 * trim;
  return {result[at], result[at + 1]};
}

// The row description is read without a check, so callers must have got one first.
void PlainNumberWrite(CStr& out, double value, const CRVXMea::structParam* row) {
  ValueSIFormat(out, value, kSIPrefixOff, nullptr, kUnitNone, 0, static_cast<int32_t>(row->decimals),
                nullptr);
}

// A mass component: the magnitude in grams with the best allowed prefix, the angle in degrees.
void MassWrite(CStr& out, CRVXMeaBalancing* mea, int32_t component, double value,
               const CRVXMea::structParam* row) {
  int32_t decimals = static_cast<int32_t>(row->decimals);
  if (component == 0) {
    ValueSIFormat(out, value, kSIPrefixNone, &mea->prefixMask, kUnitGram, 0, decimals, nullptr);
  } else {
    ValueSIFormat(out, value, kSIPrefixOff, nullptr, kUnitDegree, 0, decimals, nullptr);
  }
}

double ComponentOf(CComplex c, int32_t component) {
  return component == 0 ? ComplexMagnitude(c) : ComplexAngleDegrees(c);
}

// The text numbers follow the row kinds, offset by one from the first text. The run is shown as it
// is for a check row but one higher for a residual row, so the residual of run 0 reads M1.
void RowTitleWrite(CStr& out, structBalancingRow row, int32_t position) {
  switch (row.kind) {
    case eBalancingRowHeader:
      BalancingTitleText(out, position);
      return;
    case eBalancingRowCheck:
      out.TextSet(AppText(eTextBalancingRowFirst + 3));
      out.FormatAppend("%i", static_cast<int>(row.run));
      return;
    case eBalancingRowResidual:
      out.TextSet(AppText(eTextBalancingRowFirst + 6));
      out.FormatAppend(" M%i", static_cast<int>(row.run + 1));
      return;
    default:
      // Initial run, the two test runs, test mass, correction mass: texts 257..259, 261, 262.
      out.TextSet(AppText(eTextBalancingRowFirst + row.kind - 1));
      return;
  }
}

}  // namespace

// --- Runs ---

int32_t BalancingRunCountLaidOut(int32_t runCount) {
  if (runCount < 2) return 1;
  return runCount > kBalancingRunCountMax ? kBalancingRunCountMax : runCount;
}

// Without an object the count is 1, which still lays out the short table.
int32_t BalancingRunCountGet(CRVXMeaBalancing* mea) {
  return BalancingRunCountLaidOut(mea ? mea->FinalRunLastGet() : 1);
}

// Residual runs count from 0: a run count of 4 gives 3 as the last one, a count of 1 gives 0.
int32_t BalancingResidualRunLast(int32_t runCount) {
  int32_t r = BalancingRunCountLaidOut(runCount);
  return r >= 2 ? r - 1 : 0;
}

// Limits the runs, moves the object to the wanted one and solves it, overwriting the result array.
// The object stays on that run afterwards, and BalancingRunEmpty depends on this because its
// readings name no run.
int32_t BalancingRunSelect(CRVXMeaBalancing* mea, int32_t run, double* result) {
  if (!mea || !result) return 0;
  int32_t r = BalancingRunCountGet(mea);
  mea->RunBoundsSet(0, r >= 2 ? r : 0);
  mea->RunCurrentSet(run);
  mea->SolutionCompute(result);
  return 1;
}

// Tests the run selected last. A reading is zero when both its components are, and one zero
// reading is enough: with two planes, a missing second reading empties the whole run even if the
// first is there.
int32_t BalancingRunEmpty(CRVXMeaBalancing* mea) {
  if (!mea) return 1;
  auto zero = [mea](int32_t reading) {
    return std::fabs(mea->RunValueGet(reading, 0, nullptr)) < kVectorTiny &&
           std::fabs(mea->RunValueGet(reading, 1, nullptr)) < kVectorTiny;
  };
  if (zero(kReadingCheckPlane1)) return 1;
  return mea->PlaneCountGet() == 2 && zero(kReadingCheckPlane2) ? 1 : 0;
}

// --- The table ---

int32_t BalancingRowCount(int32_t runCount) {
  // With 4 runs there are 4 fixed rows, 5 check rows (runs 0 to 4), 2 mass rows and 4 residual
  // rows, which makes 15. Below 2 runs the residual rows fall away and 8 rows remain.
  // BalancingRowGet must split the rows in the same way.
  int32_t r = BalancingRunCountLaidOut(runCount);
  return r >= 2 ? 2 * r + 7 : 8;
}

structBalancingRow BalancingRowGet(int32_t row, int32_t runCount) {
  int32_t r = BalancingRunCountLaidOut(runCount);
  structBalancingRow out;
  if (row < 0 || row >= BalancingRowCount(r)) return out;
  // For 3 runs, rows 0 to 3 are their own kind, 4 to 7 are the checks of runs 0 to 3, 8 is the
  // test mass, 9 the correction and 10 to 12 the residuals of runs 0 to 2.
  if (row <= eBalancingRowTestPlane2) {
    out.kind = row;
  } else if (row <= r + 4) {
    out.kind = eBalancingRowCheck;
    out.run = row - 4;
  } else if (row == r + 5) {
    out.kind = eBalancingRowTestMass;
  } else if (row == r + 6) {
    out.kind = eBalancingRowCorrection;
  } else {
    out.kind = eBalancingRowResidual;
    out.run = row - r - 7;
  }
  return out;
}

void BalancingTitleText(CStr& out, int32_t position) {
  char text[100];
  // The text from the table is the format itself, so every translation must take exactly one int.
  // The position counts from 0, the shown number from 1.
  std::snprintf(text, sizeof text, AppText(eTextBalancingMeasurementNo), static_cast<int>(position + 1));
  out.BufferClear(kBalancingTextSize);
  out.TextSet(text);
}

structBalancingRow BalancingCellText(CStr& out, CRVXMeaBalancing* mea, int32_t row, int32_t column,
                                     int32_t position, double* result) {
  // Cleared before any test, so each early return below leaves an empty cell rather than the text
  // of the previous one.
  out.BufferClear(kBalancingTextSize);
  const int32_t runCount = BalancingRunCountGet(mea);
  const structBalancingRow kind = BalancingRowGet(row, runCount);
  if (row < 0 || row >= BalancingRowCount(runCount) || column < 0 || column >= kBalancingColumnCount)
    return kind;
  if (column == 0) {
    RowTitleWrite(out, kind, position);
    return kind;
  }
  if (kind.kind == eBalancingRowHeader) {
    out.TextSet(AppText(eTextBalancingColumnFirst + column - 1));
    return kind;
  }
  // Titles and column heads are done by now, so they appear without an object; the values need
  // both the object and the result array.
  if (!mea || !result) return kind;
  const int32_t planes = mea->PlaneCountGet();
  // Columns 1 and 2 are magnitude and angle of the first plane, 3 and 4 those of the second:
  // column 3 gives plane 1, component 0.
  const int32_t plane = column >= 3 ? 1 : 0;
  const int32_t component = (column - 1) % 2;
  if (planes != 1 && planes != 2) return kind;
  // With one plane the second plane's columns and its test run row stay empty.
  if ((plane == 1 || kind.kind == eBalancingRowTestPlane2) && planes != 2) return kind;

  const CRVXMea::structParam* desc = nullptr;
  // Reading kinds of the run rows: {first plane, second plane} per row kind 1..4.
  static const int32_t reading[4][2] = {{0, 3}, {1, 5}, {4, 6}, {kReadingCheckPlane1, kReadingCheckPlane2}};
  switch (kind.kind) {
    case eBalancingRowCheck:
      // The check readings differ from run to run, so the run is selected before the shared
      // reading code. The other rows that share this code select none.
      BalancingRunSelect(mea, kind.run, result);
      [[fallthrough]];
    case eBalancingRowInitial:
    case eBalancingRowTestPlane1:
    case eBalancingRowTestPlane2: {
      double v = mea->RunValueGet(reading[kind.kind - 1][plane], component, &desc);
      // A description left null means there is no such value, and the cell stays empty.
      if (desc) PlainNumberWrite(out, v, desc);
      break;
    }
    case eBalancingRowTestMass: {
      double v = mea->MassGet(component, plane, &desc);
      if (desc) MassWrite(out, mea, component, v, desc);
      break;
    }
    case eBalancingRowCorrection:
    case eBalancingRowResidual: {
      // The correction does not depend on the run: it is taken from the solve of run 0.
      const int32_t trim = kind.kind == eBalancingRowResidual ? 1 : 0;
      BalancingRunSelect(mea, trim ? kind.run : 0, result);
      // Called for the description alone, which supplies the decimals; the number shown comes from
      // the solved result.
      mea->MassGet(component, plane, &desc);
      if (!desc) break;
      // Must follow the selection above. A run without readings shows a plain zero without a unit
      // instead of whatever the solve gave for it.
      if (trim && BalancingRunEmpty(mea)) {
        PlainNumberWrite(out, 0.0, desc);
      } else {
        MassWrite(out, mea, component, ComponentOf(ResultMass(result, plane, trim), component), desc);
      }
      break;
    }
    default:
      break;
  }
  return kind;
}

int32_t BalancingColumnSizeGet(int32_t column, int32_t unit, int32_t referenceSize, int32_t dpi) {
  // Widths are in tenths of a millimetre, 254 to the inch: at 96 dpi the first column is 600 * 96
  // / 254 = 226 pixels. The 64-bit type matters for unit 2, where the product with 10000 passes
  // the 32-bit range from 358 dpi on.
  const int64_t w = column == 0 ? 600 : 300;
  if (unit == 0) return dpi == 0 ? 0 : static_cast<int32_t>(w * dpi / 254);
  if (unit == 2) {
    if (dpi == 0 || referenceSize == 0) return 0;
    return static_cast<int32_t>((w * dpi * 10000 / 254) / referenceSize);
  }
  return static_cast<int32_t>(w);
}

// Ordinary cells keep the table's colours; fixed cells change to black and white on a printer.
structBalancingColours BalancingCellColours(structBalancingColours table, int32_t fixedCell,
                                            int32_t printer) {
  if (!fixedCell) return table;
  if (printer) return {ePaletteBlack, ePaletteWhite};
  return {ePaletteWhite, ePaletteDarkGreen};
}

// --- The view's layout ---

namespace {

// Both ends count, so 0 to 9 is 10; a reversed range gives 0.
int32_t Extent(int32_t low, int32_t high) {
  int32_t n = high - low + 1;
  return n < 0 ? 0 : n;
}

}  // namespace

// Children must be placed in rising order. Child 0 cuts its strip from the bottom of the remaining
// room, child 1 from the top, and child 2 gets what is left; child 3 uses the rectangle that child
// 1 kept for it.
int32_t CBalancingLayout::ChildPlace(int32_t child, CIntRect& remaining, CIntRect& out, int32_t hasTable) {
  switch (child) {
    case 0: {
      const int32_t total = Extent(remaining.top, remaining.bottom);
      const int32_t least = commentLeast < total / 3 ? commentLeast : total / 3;
      int32_t h = total / 8;
      if (h < least) h = least;
      // The room the list and the graph need at least comes first: the pane gives up what it has above
      // its own least.
      const int32_t others = resultsLeast > 0 ? resultsLeast + graphLeast : 0;
      // Example: of 800 with least heights 60, 300 and 450, the eighth is 100 and leaves 700,
      // short of the 750 needed. Giving up all but 50 would go below the pane's own least, so it
      // gets 60.
      if (others > 0 && least > 0 && total - h < others) h = total - others > least ? total - others : least;
      out.RectSet(remaining.left, remaining.bottom - h + 1, remaining.right, remaining.bottom);
      remaining.bottom -= h;
      return 1;
    }
    case 1: {
      const int32_t total = Extent(remaining.top, remaining.bottom);
      int32_t h = total / 2;
      const int32_t graphGiven = total - graphLeast;
      // Half each unless the graph then falls short. Of 400 with a graph least of 250, the list
      // would drop to 150, but a list least of 180 holds it at 180. With no list least it gives
      // way only while it keeps a quarter of the height.
      if (total - h < graphLeast) {
        if (resultsLeast > 0) {
          const int32_t least = resultsLeast < h ? resultsLeast : h;
          h = graphGiven > least ? graphGiven : least;
        } else if (graphGiven >= total / 4) {
          h = graphGiven;
        }
      }
      out.RectSet(remaining.left, remaining.top, remaining.right, remaining.top + h - 1);
      remaining.top += h;
      if (hasTable) {
        // The table takes the right 70 percent: of a width of 1000 it gets 700, and 300 stay for
        // child 1.
        int32_t w = Extent(out.left, out.right) * 7 / 10;
        kept.RectSet(out.right - w + 1, out.top, out.right, out.bottom);
        out.right -= w;
      }
      return 1;
    }
    case 2:
      out = remaining;
      return 1;
    case 3:
      if (hasTable) {
        out = kept;
      } else {
        out.RectSet(nullptr);
      }
      return 1;
    default:
      return 0;
  }
}

// --- The polar diagrams ---

namespace {

void VectorAdd(structBalancingPlane& plane, CComplex mass, int32_t first, const char* caption,
               double& maximum) {
  // A vector beyond the limit is dropped and does not raise the maximum either. The maximum is
  // shared by both planes, so their rings have one scale and the lengths can be compared.
  if (plane.count >= kBalancingVectorsMax) return;
  structBalancingVector& v = plane.vectors[plane.count++];
  v.amplitude = ComplexMagnitude(mass);
  v.angle = ComplexAngleDegrees(mass);
  v.first = first;
  std::snprintf(v.caption, sizeof v.caption, "%.7s", caption);
  if (v.amplitude > maximum) maximum = v.amplitude;
}

}  // namespace

int32_t BalancingDiagramBuild(CRVXMeaBalancing* mea, structBalancingDiagram& out) {
  // Reset before the checks, so a build that fails keeps no vectors of an earlier result.
  out = structBalancingDiagram();
  if (!mea) return 0;
  const int32_t planes = mea->PlaneCountGet();
  if (planes != 1 && planes != 2) return 0;
  out.planes = planes;
  double result[kBalancingResultCount];
  // The initial evaluation: M0 and M1 of run 0 are always drawn and always in the range, also when
  // run 0 is empty or its M1 is of no length.
  BalancingRunSelect(mea, 0, result);
  for (int32_t p = 0; p < planes; ++p) {
    VectorAdd(out.plane[p], ResultMass(result, p, 0), 1, p == 0 ? "M0'" : "M0\"", out.maximum);
    VectorAdd(out.plane[p], ResultMass(result, p, 1), 0, p == 0 ? "M1'" : "M1\"", out.maximum);
  }
  // With a run count of 3 this adds runs 1 and 2, captioned 2' and 3' in the first plane. A
  // skipped run leaves a gap in the numbers, and the next vector is joined to the last one that
  // was added.
  const int32_t last = BalancingResidualRunLast(BalancingRunCountGet(mea));
  for (int32_t run = 1; run <= last; ++run) {
    BalancingRunSelect(mea, run, result);
    if (BalancingRunEmpty(mea)) continue;
    for (int32_t p = 0; p < planes; ++p) {
      CComplex m1 = ResultMass(result, p, 1);
      if (ComplexMagnitude(m1) < kVectorTiny) continue;
      char caption[16];
      std::snprintf(caption, sizeof caption, "%i%c", static_cast<int>(run + 1), p == 0 ? '\'' : '"');
      VectorAdd(out.plane[p], m1, 0, caption, out.maximum);
    }
  }
  return 1;
}

// Must rise, since BalancingZoomInnermost takes the first step that is large enough. List
// positions are one above the index, which leaves 0 free to mean that no step is chosen yet.
const double g_BalancingRingSteps[kBalancingZoomLast] = {
    0.001, 0.002, 0.005, 0.01, 0.02, 0.05, 0.1,  0.2,   0.5,   1,     2,      5,      10,     20,
    50,    100,   200,   500,  1000, 2000, 5000, 10000, 20000, 50000, 100000, 200000, 500000,
};

void BalancingScaleSetUp(CUIScaleRange& range, double maximum, const uint32_t* prefixMask) {
  // A position other than 0 is the user's zoom or an earlier fit, and is kept across redraws
  // together with the source range it was made for.
  if (range.listPosition == 0) {
    range.Reset();
    range.sourceMinimum = 0.0;
    range.sourceMaximum = maximum;
    range.requestedCount = 5;
    range.mode = CUIScaleRange::eRangeList;
    range.list = g_BalancingRingSteps;
    range.listLength = kBalancingZoomLast;
    range.labelDecimals = 2;
  }
  // Set on each call, also when the zoom is kept: the prefix mask belongs to the current balancing
  // object, which may have changed since the last drawing.
  range.labelUnit = kUnitGram;
  range.labelValuePrefix = kSIPrefixNone;
  range.labelPrefixMask = prefixMask;
}

int32_t BalancingZoomInnermost(double maximum) {
  // Written as a negation so that a NaN also ends here. For a maximum of 3 the loop stops at 5,
  // index 11, and returns position 12; a maximum beyond the list gets the last step.
  if (!(maximum > 0.0)) return kBalancingZoomFirst;
  for (int32_t i = 0; i < kBalancingZoomLast; ++i)
    if (g_BalancingRingSteps[i] >= maximum) return i + 1;
  return kBalancingZoomLast;
}

void BalancingZoomExpand(CUIScaleRange& range, double maximum) {
  // Stops at the smallest ring that still holds the longest vector: with a maximum of 3, position
  // 14 can go down to 12 and no further.
  if (range.listPosition > kBalancingZoomFirst && range.listPosition > BalancingZoomInnermost(maximum))
    --range.listPosition;
}

void BalancingZoomContract(CUIScaleRange& range) {
  if (range.listPosition != 0 && range.listPosition < kBalancingZoomLast) ++range.listPosition;
}

void BalancingZoomReset(CUIScaleRange& range) {
  // Only marks the scale; BalancingScaleSetUp does the new fit when it next runs.
  range.listPosition = 0;
}

int32_t BalancingPolarFit(const CIntRect& cell, const structBalancingPolarRoom& room,
                          structBalancingPolar& out) {
  out = structBalancingPolar();
  const int32_t width = cell.right - cell.left + 1, height = cell.bottom - cell.top + 1;
  // Room needed outside the ring on each side: for the angle texts left and right, for a text line
  // above and below. A 400 by 300 cell with sides of 26 and 18 allows 174 by width and 132 by
  // height, so the radius is 132.
  const int32_t side = room.angleWidth + room.tick + 1, above = room.textHeight + room.tick + 1;
  const int32_t byWidth = (width - 2 * side) / 2, byHeight = (height - 2 * above) / 2;
  const int32_t radius = byWidth < byHeight ? byWidth : byHeight;
  if (radius < 2) return 0;
  out.radius = radius;
  out.centre = {cell.left + width / 2, cell.top + height / 2};
  // The circle diagram's outer ring is its rectangle less the margin; its centre the ring's middle.
  out.circle = {out.centre.x - radius - room.margin, out.centre.y - radius - room.margin,
                out.centre.x + radius - 1 + room.margin, out.centre.y + radius - 1 + room.margin};
  return 1;
}

namespace {

// Edges are inclusive, so rectangles that share a single pixel line overlap.
int32_t Overlap(const CIntRect& a, const CIntRect& b) {
  return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom ? 1 : 0;
}

}  // namespace

int32_t BalancingSegmentTouches(const CIntRect& r, CIntPoint a, CIntPoint b) {
  // Liang-Barsky: the part of the segment within the rectangle's slabs.
  const double dx = b.x - a.x, dy = b.y - a.y;
  // The segment runs from 0 to 1, and each side cuts off the part beyond it. For a square from 0
  // to 10 and a line from (-10, 5) to (10, 5), the left side raises the start to 0.5 and the right
  // side leaves the end at 1, so they touch.
  double t0 = 0.0, t1 = 1.0;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {static_cast<double>(a.x - r.left), static_cast<double>(r.right - a.x),
                       static_cast<double>(a.y - r.top), static_cast<double>(r.bottom - a.y)};
  for (int32_t i = 0; i < 4; ++i) {
    // Parallel to this side: it misses if it lies outside, otherwise this side cuts nothing. A
    // segment of no length passes here four times and so is tested as a point.
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return 0;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0.0) {
      if (t > t1) return 0;
      if (t > t0) t0 = t;
    } else {
      if (t < t0) return 0;
      if (t < t1) t1 = t;
    }
  }
  return 1;
}

CIntRect BalancingRingColumn(CIntPoint centre, int32_t radius, int32_t textHeight, int32_t ringWidth,
                             int32_t side) {
  // The column ends two pixels above the centre, so vectors that leave the centre sideways or
  // downwards do not count as crossing it.
  const int32_t top = centre.y - radius - textHeight, bottom = centre.y - 2;
  if (side > 0) return CIntRect(centre.x + 1, top, centre.x + 2 + ringWidth + 1, bottom);
  if (side < 0) return CIntRect(centre.x - 2 - ringWidth - 1, top, centre.x - 1, bottom);
  return CIntRect(centre.x - ringWidth / 2 - 1, top, centre.x + ringWidth / 2 + 1, bottom);
}

int32_t BalancingRingSideChoose(CIntPoint centre, int32_t radius, int32_t textHeight, int32_t ringWidth,
                                const CIntPoint* from, const CIntPoint* to, int32_t count) {
  int32_t best = 0, fewest = -1;
  // The order decides ties: a later side must be crossed by strictly fewer vectors, so the centred
  // column stays when nothing is gained by moving it.
  for (const int32_t side : {0, 1, -1}) {
    const CIntRect column = BalancingRingColumn(centre, radius, textHeight, ringWidth, side);
    int32_t touched = 0;
    for (int32_t i = 0; from && to && i < count; ++i)
      touched += BalancingSegmentTouches(column, from[i], to[i]);
    if (fewest < 0 || touched < fewest) {
      best = side;
      fewest = touched;
    }
  }
  return best;
}

int32_t BalancingLabelsPlace(structBalancingLabel* labels, int32_t count, const CIntRect* fixed,
                             int32_t fixedCount, const CIntPoint* from, const CIntPoint* to,
                             int32_t segmentCount, int32_t gap, const CIntRect& bounds) {
  if (!labels || count <= 0) return 0;
  int32_t crowded = 0;
  // Captions are placed one after the other and not moved again, so earlier ones get the better
  // spots.
  for (int32_t i = 0; i < count; ++i) {
    structBalancingLabel& l = labels[i];
    const int32_t w = l.width, h = l.height;
    int32_t bestScore = -1;
    CIntRect best;
    for (int32_t ringOut = 0; ringOut < 4 && bestScore != 0; ++ringOut) {
      // Each round moves the spots out by one caption height: a gap of 2 and a height of 12 try
      // distances of 2, 14, 26 and 38.
      const int32_t d = gap + ringOut * h;
      const CIntPoint a = l.anchor;
      // The corners first (the caption beside the end, off the vector's line), then the sides.
      const CIntRect spots[8] = {
          {a.x + d, a.y - d - h + 1, a.x + d + w - 1, a.y - d},
          {a.x + d, a.y + d, a.x + d + w - 1, a.y + d + h - 1},
          {a.x - d - w + 1, a.y - d - h + 1, a.x - d, a.y - d},
          {a.x - d - w + 1, a.y + d, a.x - d, a.y + d + h - 1},
          {a.x - w / 2, a.y - d - h + 1, a.x - w / 2 + w - 1, a.y - d},
          {a.x - w / 2, a.y + d, a.x - w / 2 + w - 1, a.y + d + h - 1},
          {a.x + d, a.y - h / 2, a.x + d + w - 1, a.y - h / 2 + h - 1},
          {a.x - d - w + 1, a.y - h / 2, a.x - d, a.y - h / 2 + h - 1},
      };
      for (const CIntRect& s : spots) {
        // The score counts collisions, and leaving the bounds weighs no more than one overlap, so
        // a crowded caption may end up partly outside.
        int32_t score = 0;
        if (s.left < bounds.left || s.top < bounds.top || s.right > bounds.right || s.bottom > bounds.bottom)
          score += 1;
        // Only captions before this one are compared; the later ones may still hold their places
        // from the previous drawing.
        for (int32_t k = 0; k < i; ++k) score += Overlap(s, labels[k].placed);
        for (int32_t k = 0; fixed && k < fixedCount; ++k) score += Overlap(s, fixed[k]);
        for (int32_t k = 0; from && to && k < segmentCount; ++k)
          score += BalancingSegmentTouches(s, from[k], to[k]);
        // The first spot is always taken, and ties keep the earlier and nearer one, so every
        // caption gets a place even when none is free.
        if (bestScore < 0 || score < bestScore) {
          bestScore = score;
          best = s;
          if (score == 0) break;
        }
      }
    }
    l.placed = best;
    // Counts captions, not collisions: one that hits three things adds 1.
    if (bestScore > 0) ++crowded;
  }
  return crowded;
}
