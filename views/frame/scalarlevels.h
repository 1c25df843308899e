// The level editor of a channel: the alarm and warning levels (and, for the phase type on its phase
// channels 1 and 3, the centre) of one channel of the series a view shows, opened from the unit row of
// a level column of the results table.
//
//   CUIScalarLevelsDialog  Save and End around the table. The levels as they were at the opening are
//                          kept (CMeaLevelEdit, mearules.h): Save keeps the edits and the measurements
//                          pane writes the series' type back; End (and Esc, or the close box) puts the
//                          kept levels back, so that nothing the user dropped is written later.
//   CUIScalarLevels        the table: the row titles ("Alarm name", "Warning name", "Center name") and
//                          the levels, edited in place; a typed level is read strictly (a refusal is
//                          said and the level keeps its value) and shows at once in the view.
//
// One dialog per application (CUIScalarLevelsDialog::Get), with the application window as parent,
// disabled while the dialog is open. The edits go straight into the alert-limit block of the series'
// type; the view is told through CUIMea::LevelsChanged.
//
// Ownership: the dialog owns the table; neither owns the series, its record or its kind object.
#pragma once

#include <cstdint>

#include "foundation/base/str.h"
#include "toolkit/controls/controls.h"
#include "toolkit/controls/stddialogs.h"
#include "toolkit/tables/propertytable.h"
#include "views/common/mearules.h"

class CUIBenchApp;
class CMeasurements;
class CRVXMea;
class CUIScalarLevelsDialog;

class CUIScalarLevels : public CUIPropertyTable {
 public:
  explicit CUIScalarLevels(CUIScalarLevelsDialog* owner);

  // Takes the pane's series; 0 without it or without a kind object for its current record. Otherwise
  // the rows of the type and channel (LevelRowsMake), then the table's creation (its result).
  int32_t WindowCreate() override;
  // 0 (nothing drawn) without series or while it is stale (flag 0x1); else 1.
  int32_t DrawBegin(CCanvas* canvas, const CIntRect& rectangle) override;
  // The rows of the levels: the row titles (the alarm's black on red, the warning's black on yellow)
  // and the levels, each edited in the table's edit field and read back strictly (MeaLevelParse: a
  // refusal is said, the level keeps its value; the view hears of every read). Both columns 40 mm. The
  // row count.
  int32_t LevelRowsMake(int32_t count);

  // The channel edited: the dialog's index, or the series' first selected one (-1 without series).
  int32_t ChannelGet() const;
  // The level of the row for the edited channel; null without one.
  double* LevelGet(int32_t row) const;
  // The kind object of the series' current record (owned by its kind cache); null without one.
  CRVXMea* KindGet() const;

  CUIScalarLevelsDialog* dialog;      // the owner; not owned
  CMeasurements* series = nullptr;    // taken at the window's creation; not owned
  int32_t lastParse = eMeaLevelNone;  // the last read-back's MeaLevelParse result
};

class CUIScalarLevelsDialog : public CUIButtonsCommon {
 public:
  // Save and End; the table as content.
  explicit CUIScalarLevelsDialog(CUIBenchApp* app);

  // The application's one levels dialog (made on first use, anew for another application); null without
  // an application or when it could not be made.
  static CUIScalarLevelsDialog* Get(CUIBenchApp* app);

  // Opens the dialog on the channel (negative: the series' first selected one): the channel's levels are
  // kept for End. 1 opened; 0 without its table or series, or a channel without levels (nothing opened).
  [[nodiscard]] int32_t Open(int32_t channelIndex);
  // Save: the open cell edit is read back, the edits kept and the series' type written back through the
  // pane (MeaTypeSave). Every button then closes the dialog (End puts the kept levels back as it closes).
  int32_t ActionButtonPressed(enumButton button) override;
  using CUIButtonsSet::ActionButtonPressed;
  // An edit still open (End, Esc, the close box) puts the kept levels back and the view shows them
  // (unless the series was loaded anew meanwhile and its block moved); then the dialog's windows go.
  int32_t WindowDestroy() override;
  // The view shown by the pane hears that the levels changed. 1; 0 without a view.
  int32_t LevelsChangedTell();

  CUIBenchApp* application;         // not owned
  CUIScalarLevels* table;           // the content window (owned through content); may be null
  int32_t channel = -1;             // the index given to Open
  CMeaLevelEdit levels;             // the levels at the opening
  int32_t openingUsed = 0;          // the used length of the type's alert-limit block at the opening
  uint8_t* openingBlock = nullptr;  // the block's address at the opening (the edit's levels lie there)
  int32_t lastSave = 0;             // the pane's MeaTypeSave result of the last Save
};
