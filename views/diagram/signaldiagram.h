// What the diagrams of the time-signal, coasting, phase and recording views share over the measurement
// diagram (views/diagram/meadiagram.h):
//   - CMeaHeld: a diagram's own copy of the measurement it shows and its own kind object. The series'
//     current record is shared by everything that reads a measurement (the results table reads each row
//     it draws into it), so a diagram that read its points through the series' kind object would show
//     whatever row was read last; with its own copy it shows the measurement it loaded until it loads
//     another;
//   - CUIMeaDiagramSignal: the axes' set-up of these diagrams, their points read once per load into two
//     arrays (a redraw walks the arrays, never the record), the zero line, the chart's section counts
//     over the one count each kind gives (PointsBetween), and the diagrams of a view acting together: a
//     scroll, a key or a mouse action in one reaches every diagram of the group the kind names;
//   - CUIMeaSignal: the view of these diagrams: its series display flags, its graph of the diagrams in
//     one column over a status line, and the status line's date and value titles.
//
// Ownership: the held object owns its record and its kind object; a diagram owns its held measurement
// and its arrays, never the series, the data root or the other diagrams of its group. Results: above 0
// success, 0 nothing done, negative the failed step.
#pragma once

#include <cstdint>
#include <vector>

#include "domain/kinds/meacache.h"
#include "domain/kinds/measurement.h"
#include "views/diagram/meadiagram.h"
#include "views/frame/mea.h"

class CMeasurements;
class CUIStatus;

class CMeaHeld {
 public:
  // Reads entry i of the series (negative: the series' current index) into the own record and makes its
  // kind object: 1; 0 (no kind object) without series, for an index outside the entries or an unreadable
  // record.
  int32_t Load(CMeasurements* series, int32_t entry);
  // Drops the measurement.
  void Clear();

  CRVXMea* kind = nullptr;  // owned by the cache below; null without a measurement
  int32_t entry = -1;       // the entry loaded
  CMeaRecord record;
  CRVXMeaManager cache;
};

// Makes room in an axis title for the titles the signal diagrams append behind the legend (the 256 bytes
// of an axis title; the text is kept).
void MeaTitleRoomMake(CStr& title);

// Diagrams that act together: a scroll, a key or a mouse action in one reaches every diagram of its
// group. The group is the kind's (its view's diagrams in use); by default there is none.
class CMeaDiagramGroup {
 public:
  virtual ~CMeaDiagramGroup() = default;
  // The diagrams acting together (the one asking among them).
  virtual int32_t GroupCountGet() { return 0; }
  virtual CUIMeaDiagram* GroupMemberGet(int32_t) { return nullptr; }

  // Every diagram of the group (or self alone) scrolls.
  void GroupActionScroll(CUIMeaDiagram& self, CUIWin::structActionScroll* scroll);
  // The key as a scale move or a cursor move on self (0 taken, 1 not), then on every other diagram of
  // the group, each on its own canvas.
  int32_t GroupKeyboardProcess(CUIMeaDiagram& self);
  // The mouse event on self, then on every other diagram of the group.
  void GroupMouseProcess(CUIMeaDiagram& self);
};

class CUIMeaDiagramSignal : public CUIMeaDiagram, public CMeaDiagramGroup {
 public:
  // Points read of pointsRead (besides the count).
  static constexpr int32_t kPointsUnreadable = -3;

  // The measurement diagram with the axes of these diagrams: decimal values with automatic decimals,
  // section size 1.5 mm, X bands 4 and 8 mm, Y bands yLabelDepth tenths of a millimetre and 5 mm; the
  // plain cursor without the band lines; the X read-out with xDecimals.
  CUIMeaDiagramSignal(CRVXMain* root, CMeasurements* series, int32_t slotCount, int32_t yLabelDepth,
                      int32_t xDecimals);

  // The group's actions (CMeaDiagramGroup).
  void ActionScroll(structActionScroll* scroll) override { GroupActionScroll(*this, scroll); }
  int32_t KeyboardProcess() override { return GroupKeyboardProcess(*this); }
  void MouseProcess() override { GroupMouseProcess(*this); }

  // The arrays' point i: 1; 0 without a measurement; -1 for a negative index; -2 at or beyond the
  // count; kPointsUnreadable when the points could not be read.
  int32_t PointGet(const structPointIndex& which, structPoint* out, CCanvas* canvas) override;
  // The pixel positions of a run of the arrays' points in one pass.
  int32_t PointsPixelsGet(int32_t first, int32_t count, int32_t series, CIntPoint* out,
                          CCanvas* canvas) override;
  // The kind's points with from <= x < to, or from <= x <= to with toIncluded (-HUGE_VAL: from the
  // first; HUGE_VAL: to the last), counted over the kind's own measurement (a negative count as the
  // kind's rules give it).
  virtual int32_t PointsBetween(double from, double to, int32_t toIncluded) = 0;
  // The chart's section counts over PointsBetween with the bounds of the X axis's sections: the points
  // before section column, in it, and from it to the last one included.
  int32_t PointsBefore(int32_t column) override;
  int32_t ColumnPointCount(int32_t column) override;
  int32_t PointsFrom(int32_t column) override;
  // The X value at the start of a section of the X axis (its value map).
  double SectionX(int32_t column) const;
  // The X ranges of a data set-up: the current range minimum .. maximum, the whole range and the scale
  // shown 0 .. maximum at zoom level 0, the line step given.
  void XRangesFromZero(double minimum, double maximum, double step);
  // A horizontal line at Y = 0 across the chart with the X axis's pen, when 0 lies in the chart.
  void ZeroLineDraw(CCanvas* canvas);

  CMeaHeld held;
  std::vector<double> xs;  // the points shown, read by the kind's data set-up
  std::vector<double> ys;
  int32_t pointsRead = 0;  // the points in the arrays, or kPointsUnreadable
};

class CUIMeaSignal : public CUIMea {
 public:
  CUIMeaSignal(const structMeaViewContext& viewContext, CWin* parentWin) : CUIMea(viewContext, parentWin) {}

  // The series display flags of the kind (0x2000 cleared, then those of kept kept and those of set
  // set), the status line and the graph of the diagrams (count of them, one column) over it.
  void GraphBuild(CUIWin* const* diagrams, int32_t count, uint32_t kept, uint32_t set);
  // The status line: the series' date title and value title of its current measurement, also as the
  // status window's text; redrawn when asked.
  void StatusUpdate(int32_t redraw);
  // The status line below the graph; null without the graph.
  CUIStatus* PrintStatusGet() override { return graph ? status : nullptr; }

  CUIStatus* status = nullptr;  // child
};
