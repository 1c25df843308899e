// The bearing markers table of a spectrum diagram: a small top-level window with the seven rows of the
// diagram's bearing markers record (bearingmarkers.h): the bearing, the shaft frequency, the harmonics and
// the four fault frequencies, each of those with the OK picture when its markers are shown, else the
// Cancel picture. The bearing is chosen from the point's bearing pairs (CUIBearingPairsCombo), the
// frequency and the harmonics are typed in place; a click on a fault frequency's value shows or hides its
// markers. Every change is drawn at once in the diagram and kept in its settings block.
//
// A typed frequency that is no number (or negative) changes nothing; a typed harmonics count is kept
// within 1..100.
//
// Ownership: the diagram owns the pane, the pane its table, the table its open editor; none owns the
// diagram or its record. Results: above 0 success, 0 nothing done, negative the failed step.
#pragma once

#include <cstdint>

#include "toolkit/controls/controls.h"
#include "toolkit/tables/propertytable.h"
#include "toolkit/window/draw.h"
#include "views/fft/fftpanes.h"

class CUIDiagramFourierTransform;
class CUIBearingPairsCombo;
struct structBearingMarkers;

class CUIBearingsMarkers : public CUIPropertyTable {
 public:
  // Seven rows of two columns, the captions ("Bearing: " ...) 27 mm, the values 55 mm: row 0 the
  // bearing (edited while its text is not blank), rows 1 and 2 the frequency and the harmonics (edited in
  // the table's edit field), the fault rows a switch with their picture on any button.
  CUIBearingsMarkers(CUIDiagramFourierTransform* diagram, CWin* parentWin);
  // The two pictures; then the base creation. 0 without a bearing record.
  int32_t WindowCreate() override;
  // Row 0 the list of the point's bearing pairs (owned by the table); the other rows as the table's.
  int32_t CellEditorCreate(structEditor* state, structEditor* request) override;
  int32_t CellEditorFill(structEditor* request) override;
  // Row 0 loads the chosen pair; row 1 reads the frequency strictly; row 2 the harmonics. The table and
  // the diagram are redrawn and the settings written. 1 read; 0 otherwise.
  int32_t CellEditorRead(structEditor* request) override;

  // Switches the markers of fault 0..3. 1 shown now, 0 hidden now, -1 no such fault or no record.
  int32_t FaultToggle(int32_t fault);
  // The record of the diagram; null without one.
  structBearingMarkers* RecordGet() const;
  // Redraws the table and the diagram, and writes the diagram's settings.
  void ChangedTell();

  CUIDiagramFourierTransform* diagram;       // not owned
  CUIBearingPairsCombo* pairList = nullptr;  // the open list, owned by the table
  int32_t lastRead = 0;                      // the last read-back's result (1 stored, else 0)
};

// The pane: a top-level window holding the table.
class CUIBearingsMarkersPane : public CUIFFTPaneWindow {
 public:
  explicit CUIBearingsMarkersPane(CUIDiagramFourierTransform* diagram);

  CUIBearingsMarkers* table;  // child (the content)
};
