// The results table of a measurement view: one row per listed measurement of the series (number, date
// and time, the first line of the comment, one column per shown value of the measurement kind), under
// two fixed rows (titles; units, formats or levels) or five in summary mode. It marks the current
// measurement, the checked ones in multiple selection and the selected channels; clicks and the keys
// Home, End, Up and Down move the current measurement, Ctrl+click checks, a value click copies the
// value. Every change is reported to the view (enumResultsChange). The table keeps no measurement
// state: it reads the series of the measurements pane at every drawing.
//
// The pure rules (cell texts, colours, moves, column widths) are functions below, for the tests.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/base/str.h"
#include "toolkit/tables/tableedit.h"

class CMeasurements;
class CRVXMea;
class CUIMea;

// Fixed rows and columns.
constexpr int32_t kMeaTableFixedRows = 2;
constexpr int32_t kMeaTableSummaryRows = 5;
constexpr int32_t kMeaTableFixedColumns = 3;
constexpr int32_t kMeaTableValueColumnTenthsMm = 350;
// Palette indexes of the cell colours.
constexpr int32_t kMeaColorBlack = 0, kMeaColorWhite = 1, kMeaColorRed = 4, kMeaColorYellow = 6,
                  kMeaColorGreen = 8, kMeaColorKeep = 16;

// What the colour rules need to know of a cell.
struct structMeaCellState {
  uint32_t flags = 0;  // series display flags
  int32_t row = 0;     // table row
  int32_t column = 0;  // table column
  int32_t fixedRows = kMeaTableFixedRows;
  int32_t measurementRows = 0;  // listed measurements
  int32_t valueColumns = 0;
  int32_t entryChecked = 0;  // the row's entry is shown in the diagrams (multiple selection)
  int32_t entryCurrent = 0;  // the row's entry is the current measurement
  int32_t firstChannel = -1, secondChannel = -1;
  int32_t channelsBlocked = 0;  // a vibration phase type whose input mode is not 0
  // For the click rules: the table part hit (eTablePart...) and the measurement-type code.
  int32_t part = 3;
  int32_t typeCode = 0;
};
// The {text, background} palette pair of the cell by the rules of the table (16: left as it is).
void MeaCellColorsGet(const structMeaCellState& cell, int32_t* text, int32_t* background);

// 1 when the channel marks and the channel choice of the table are off: a vibration phase type whose
// current measurement (its kind object; null: none) was taken on two inputs (input mode not 0). The
// phase view then picks each diagram's channels itself. Else 0.
int32_t MeaChannelsBlocked(int32_t typeCode, CRVXMea* current);

// What a click on a cell does, by the rules of the table (fields of structMeaCellState used: flags,
// part, row, column, fixedRows, measurementRows, valueColumns, channelsBlocked, typeCode).
enum enumMeaClick : int32_t {
  eMeaClickNothing = 0,
  eMeaClickValueCopy = 1,  // the value's text goes to the clipboard
  eMeaClickChannel = 2,    // the column's channel is selected
  eMeaClickLevels = 3,     // the column's channel is selected and the level editor opens
  eMeaClickEntry = 4,      // the row's measurement becomes current, or Ctrl toggles its check
  eMeaClickBase = 5,       // the base table's click
};
int32_t MeaCellClickGet(const structMeaCellState& cell);
// 1 when the cell reacts to clicks (the table then also asks its base), else 0.
int32_t MeaCellReacts(const structMeaCellState& cell);

// The new position of a move among positions (step relative or absolute; below 0 wraps to the last,
// at or above the count to 0); -2 when fewer than two positions.
int32_t MeaCurrentMovePosition(int32_t positions, int32_t current, int32_t step, int32_t relative);

// Width of a table column in tenths of a millimetre: 100 for the number column, at least its widest
// number text's width + 40; 400 and 300 for the date and comment columns; a value column the view's
// answer (when not negative) or 350, at least the title's width + 40. textTenthsMm: the measured text
// (the number column's widest number, a value column's title; 0 when not measured); all in tenths of
// a millimetre here.
int32_t MeaColumnWidthTenthsMm(int32_t column, int32_t viewAnswer, int32_t textTenthsMm);
// The widest text the number column shows for a series of count measurements: the count itself (no
// entry number, shown count or current number exceeds it), in summary mode also "[ count ]".
void MeaNumberWidestText(int32_t count, int32_t summary, CStr& text);

// The listed entries of the series (entry flags valid and selected).
int32_t MeaListedCount(const CMeasurements& series);
// Shift+click in multiple selection: checks every listed entry from entry a to entry b (both ends,
// either order). The number of entries newly checked; 0 when all were checked or a or b is no entry.
int32_t MeaEntriesCheck(CMeasurements& series, int32_t a, int32_t b);
// The alert levels drawn in row 1 of value column `channel` when the series shows levels (flag 0x4): the
// alarm limit (white on red, the cell's upper half) and the warning limit (black on yellow, the lower
// half), each when the type holds a limit block of its size with that limit set (magnitude at least
// kValueTolerance), written with 3 decimals and no digit grouping. Returns the halves set (0..2).
struct structMeaLevelHalves {
  int32_t alarmSet = 0, warningSet = 0;
  CStr alarm, warning;
};
int32_t MeaLevelHalvesGet(CMeasurements& series, int32_t channel, structMeaLevelHalves& out);

// The listed entries of a series in list order, taken in one walk over its entries, so that the cells
// of a drawing find their rows' entries without a walk each. It holds no pointer to the series: it is
// right only until the series' entries or their flags change (the table builds it at the start of each
// drawing and drops it at the end).
class CMeaListedRows {
 public:
  // The listed entries of the series: their count; -1 when the list could not be held (the questions
  // of the table then walk the series).
  int32_t Build(const CMeasurements& series);
  // Forgets the list (CountGet -1).
  void Clear() { count = -1; }
  // The listed count of the last Build; -1 before one, after Clear or after a Build that failed.
  int32_t CountGet() const { return count; }
  // MeaRowEntry of the series built from; -1 for none or without a list.
  int32_t RowEntryGet(int32_t row, int32_t summary) const;
  // The listed row (0 = the first below the fixed rows) that shows the entry; -1 when none does or
  // without a list.
  int32_t ListedRowGet(int32_t entry) const;

 private:
  std::unique_ptr<int32_t[]> entries;  // the listed entries' indexes, ascending
  int32_t capacity = 0;
  int32_t count = -1;
};

// The entry shown in table row r (fixed rows first; summary rows 2-4: first, last but one, last); -1
// for none. With rows holding a list (CountGet 0 or more) of the series, from that list; else a walk
// over the series' entries.
int32_t MeaRowEntry(const CMeasurements& series, int32_t row, int32_t summary,
                    const CMeaListedRows* rows = nullptr);
// The kind object of entry e read into the series' current-record slots; null when unreadable.
CRVXMea* MeaEntryKindGet(CMeasurements& series, int32_t entry);
// The text of a cell into text (see the table's rows; rows as for MeaRowEntry). The text's pointer.
const char* MeaCellText(CMeasurements& series, int32_t row, int32_t column, CStr& text,
                        const CMeaListedRows* rows = nullptr);

class CUIMeaTable : public CUIWinTableEdit {
 public:
  // The one question of a table to its view: the width of a value column in the unit (0 pixels, 1
  // tenths of a millimetre, 2 ten-thousandths of the axis); below 0 the table's default.
  class CColumnWidth {
   public:
    virtual ~CColumnWidth() = default;
    virtual int32_t ColumnWidthGet(int32_t column, int32_t unit, const structAxis& axis) = 0;
  };

  CUIMeaTable(CUIMea* ownerView, CWin* parentWin, CColumnWidth* widths);

  // The series of the measurements pane; null without one.
  CMeasurements* SeriesGet() const;

  int32_t WindowCreate() override;
  // 0 without series or while it is stale (flag 0x1); else rows, columns and the title widths.
  int32_t DrawBegin(CCanvas* canvas, const CIntRect& rectangle) override;
  // Reads the current measurement again (drawing read others into the series). 1 when read.
  int32_t DrawEnd(CCanvas* canvas, const CIntRect& rectangle) override;
  int32_t CellDraw(structCellDraw* draw) override;
  // The table's colours, then the rules of MeaCellColorsGet.
  int32_t CellColorsGet(int32_t part, int32_t row, int32_t column, structCellColors* colors,
                        CCanvas* canvas) override;
  int32_t ColumnSizeGet(int32_t column, int32_t u, const structAxis& axis) override;
  int32_t ActionCellClicked(int32_t event, structHit* hit) override;
  int32_t CellEditableTest(structHit* hit) override;
  // Home, End, Up, Down move the current measurement (0: used); other keys pass (1).
  int32_t KeyboardProcess() override;

  // The first selected channel becomes n: 1; 0 n < 0; -1 no series; -4 the channels are blocked
  // (MeaChannelsBlocked); -2 no channel selection (flag 0x2); -3 n not below the channel count.
  int32_t ChannelSelect(int32_t n);
  // MeaChannelsBlocked of the series' type and current measurement; 0 without series.
  int32_t ChannelsBlocked();
  // The rules' view of a cell of the series (row, column and part as hit).
  structMeaCellState CellStateGet(CMeasurements& series, int32_t row, int32_t column, int32_t part);
  // The listed row (0 = the first below the fixed rows) that shows the entry; -1 when none does.
  int32_t ListedRowOf(int32_t entry);
  // Moves the current measurement: 1; -1 no series; -2 fewer than two positions.
  int32_t CurrentMove(int32_t step, int32_t relative);
  // The results list's caption: "Measurement list from %s" and the selection mode.
  static const char* CaptionText(CMeasurements& series, CStr& text);
  // "Measurement list from %s" alone, with the type's start date made the series' list date (when it
  // is a date): the results graph's title, the head of the caption.
  static const char* ListDateTitle(CMeasurements& series, CStr& text);

  CUIMea* view;               // not owned
  CColumnWidth* widths;       // not owned; may be null
  int32_t lastClipboard = 0;  // the last value copy's result
  // Set when the window is made: each drawing scrolls the current measurement (the newest when a
  // type opens) into the last fully visible row, until the scroll is changed by another hand (the
  // scroll bars, a page key) or the current measurement moves.
  int32_t scrollPinned = 0;
  int32_t pinnedScrollRow = 0;  // the scroll the last pinned drawing left
  int32_t numberWidth = 0;      // pixels of the number column's widest text, measured at each drawing
  CMeaListedRows listed;        // the listed entries while a drawing runs (DrawBegin to DrawEnd)
};
