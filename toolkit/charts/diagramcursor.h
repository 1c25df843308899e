// The cursor read-out of a diagram window: a small tool window beside it, a two-column table with a
// picture (or, when the picture is missing, its name) in the first column and a value in the second,
// one row for each cursor setting of the diagram:
//
//   0 the band width around the cursor (with its share of the cursor value)   combo box
//   1 which harmonic markers are shown                                         CUICursorOptions
//   2 the harmonic base value                                                  edit field
//   3 the harmonic count, 4 the subharmonic count                              combo boxes
//
// The values are edited in place (tableedit.h); each edit writes straight into the diagram and
// repaints it. The owner's view chooses which rows are shown (hiddenRows). Without an owner the
// read-out shows and edits nothing. Platform-free above the window layer; one thread.
#pragma once

#include <cstdint>

#include "foundation/os/winflags.h"
#include "toolkit/controls/controls.h"
#include "toolkit/tables/tableedit.h"
#include "toolkit/window/draw.h"

class CUIWinDiagram;

// A table of marker modes: rows {toolkit word, group mask, flag mask} (as structFlagsRow: first the
// word, second the group mask, mask the flag mask). Choosing a row clears the group mask from the
// diagram's cursor flags and sets the flag mask.
struct structCursorModes {
  int32_t count;
  const structFlagsRow* rows;
};
// Harmonic, Subharmonic, All harmonics.
extern const structCursorModes g_CursorMarkerModes;

// Rows of the read-out.
enum enumCursorRow : int32_t {
  eCursorRowBandWidth = 0,
  eCursorRowMarkers = 1,
  eCursorRowHarmonicBase = 2,
  eCursorRowHarmonics = 3,
  eCursorRowSubharmonics = 4,
  eCursorRowCount = 5,
};

class CUIWinDiagramCursor : public CUIWinTableEdit {
 public:
  static constexpr int32_t kRowHeight = 21;
  static constexpr int32_t kPictureColumnWidth = 20;
  static constexpr int32_t kTypedTextMax = 51;  // longer typed texts count as 0

  // A table of 5 rows of 21 pixels and 2 columns (the first 20 pixels wide, the second 50 mm), without
  // frame or lines, an active grid; a captioned tool window apart from its parent, sized to its
  // content; every row hidden until the owner's view chooses; the five row pictures loaded.
  explicit CUIWinDiagramCursor(CWin* parent = nullptr);
  ~CUIWinDiagramCursor() override;

  // Edits only in the value column (then as the editable table decides).
  int32_t CellEditableTest(structHit* hit) override;
  int32_t CellEditorCreate(structEditor* state, structEditor* request) override;
  int32_t CellEditorFill(structEditor* request) override;
  int32_t CellEditorRead(structEditor* request) override;
  // The table's own edits first; an Esc or Enter press it left gives the focus back to the focus
  // window (0). 1 for any other key.
  int32_t KeyboardProcess() override;

  // Laid out and drawn only with an owner.
  int32_t DrawBegin(CCanvas* canvas, const CIntRect& rectangle) override;
  // 0 for a hidden row, else the table's size.
  int32_t RowSizeGet(int32_t row, int32_t u, const structAxis& axis) override;
  // 20 pixels for the picture column, else the table's size.
  int32_t ColumnSizeGet(int32_t column, int32_t u, const structAxis& axis) override;
  // The picture or name of a row, or its value.
  int32_t CellDraw(structCellDraw* draw) override;

  // The value text of a row (column 1) into text: the band width with its share, the marker mode's
  // word, the base, the counts, marked "Default value" where the default is in use.
  void ValueTextGet(int32_t row, CStr* text);
  // The word of the mode row that matches the diagram's cursor flags best; null when none matches.
  const char* MarkerModeWord(const structCursorModes* modes);

  CUIWinDiagram* owner = nullptr;
  CUIWin* focusWindow = nullptr;  // gets the focus back on Esc or Enter
  uint32_t hiddenRows = 0xFFFFFFFF;
  CUIPictureMask pictures[eCursorRowCount];
};

// The drop-down list of the marker modes in the read-out.
class CUICursorOptions : public CUIWinListBox {
 public:
  CUICursorOptions(CUIWinDiagramCursor* owner, const structCursorModes* modes);
  // Six times as high (room for the list), created, filled with the modes' words and the mode of the
  // owner's diagram selected. 0 without owner or modes; else the creation's result.
  [[nodiscard]] int32_t WindowCreate() override;
  // Every mode's word (item data -1).
  void ItemsFill();
  // The mode row matching the owner's diagram's cursor flags; -1 for none.
  int32_t SelectionFind();

  CUIWinDiagramCursor* owner;
  const structCursorModes* modes;
};
