// The line panes of a spectrum diagram: the alarm/warning pane (CUIFFTAlarmWarning) shows the alarm
// factor, the warning factor and the band width of the alarm/warning lines with one row per line; the
// mask pane (CUIFFTMask) shows the mask band width with one row per mask line. The toolbar's
// properties commands show and hide them; its add-or-remove commands change the lists, which the panes
// show at their next drawing. The row texts are FftPaneRowText's (fftview.h).
//
// Ownership: the diagram owns its panes (top-level windows); the panes never own the lists (the view's)
// nor the diagram. Results: above 0 success, 0 nothing done, negative the failed step.
#pragma once

#include <cstdint>

#include "toolkit/controls/controls.h"
#include "toolkit/tables/dialogdata.h"

class CUIDiagramFourierTransform;
struct CFFTAlarmWarningLine;
struct CFFTMaskLine;

// The in-place editor of an alarm/warning line row: the alarm level, the warning level and the name,
// side by side (a third, then half of the rest, then the rest).
class CUIFFTAWLineEdit : public CUIWin {
 public:
  CUIFFTAWLineEdit(CFFTAlarmWarningLine* line, CWin* parentWin);
  int32_t ChildPlace(structPlace* place) override;
  // Esc, Enter and the numeric Enter of the fields go to the table (which ends the edit); other keys 1.
  int32_t KeyboardProcess() override;
  // The three fields filled from the line (levels with the decimals). 1; 0 without line or fields; -1
  // a field did not take its text.
  int32_t Fill(int32_t decimals);
  // Each level read strictly (a text that is no number keeps its level), the name taken: the
  // FftAlarmLineCommit result; 0 without line or fields.
  [[nodiscard]] int32_t Commit();

  CFFTAlarmWarningLine* line;  // not owned
  CUIWinEdit* alarmEdit;       // children
  CUIWinEdit* warningEdit;
  CUIWinEdit* nameEdit;
};

// The in-place editor of a mask line row: the name.
class CUIFFTMaskLineEdit : public CUIWin {
 public:
  CUIFFTMaskLineEdit(CFFTMaskLine* line, CWin* parentWin);
  int32_t ChildPlace(structPlace* place) override;
  // As the alarm/warning line editor's.
  int32_t KeyboardProcess() override;
  int32_t Fill();
  // The name taken. 1; 0 without line or field.
  [[nodiscard]] int32_t Commit();

  CFFTMaskLine* line;    // not owned
  CUIWinEdit* nameEdit;  // child
};

// The table of a pane. A line row shows at its value's left the OK picture for an active line, else the
// Cancel picture; a click on that picture switches the line on or off (a click elsewhere on the value
// edits the row).
class CUIFFTLinesTable : public CUIDialogData {
 public:
  CUIFFTLinesTable(CUIDiagramFourierTransform* diagram, bool mask, CWin* parentWin);
  // Two columns (7.7 mm and 60 mm), the rows of the lists, the line pictures and the header pictures;
  // then the base creation. 0 without lists.
  int32_t WindowCreate() override;
  // Column 0: a header row's picture (its caption in words, "Alarm", "Warning", "Band" or "Mask", when
  // the picture could not be loaded), a line row's number; column 1: the row's text.
  int32_t CellDraw(structCellDraw* draw) override;
  int32_t ColumnSizeGet(int32_t column, int32_t u, const structAxis& axis) override;
  // Column 1 of every row while the lists are there.
  int32_t CellEditableTest(structHit* hit) override;
  // A release of the left button on a line row's picture switches the line (LineSwitch); other clicks
  // edit the cell.
  int32_t ActionCellClicked(int32_t event, structHit* hit) override;
  // A header row (the factors, the band widths) gets a combo box of the value, the value before and the
  // default, whose box reaches three cell heights below the cell (the list drops there); a line row
  // its line editor. All owned by the table.
  int32_t CellEditorCreate(structEditor* state, structEditor* request) override;
  int32_t CellEditorFill(structEditor* request) override;
  // Commits the edit: a header row by FftSettingEditCommit (the default item chosen, or the typed text
  // read strictly; a text that is no number changes nothing), a line row by its editor; then the
  // settings are written and the diagram redrawn. 1 committed; below 1 refused (nothing changed).
  int32_t CellEditorRead(structEditor* request) override;
  // Switches line i of the pane's list on or off (its active bit): the diagram takes its natural scale
  // anew and both are redrawn. 1 now active, 0 now inactive; -1 no such line.
  int32_t LineSwitch(int32_t i);
  // The picture's rectangle at the left of a line row's value cell (cell: the cell's rectangle).
  CIntRect PictureRectGet(const CIntRect& cell);
  // The row count from the lists.
  void RowsCount();
  // The number of header rows: 1 in the mask pane, 3 in the alarm/warning pane.
  int32_t HeadersGet() const { return mask ? 1 : 3; }

  CUIDiagramFourierTransform* diagram;  // not owned
  bool mask;
  CUIWinComboBox* headerEdit = nullptr;    // the open editor of a header row
  CUIFFTAWLineEdit* alarmEdit = nullptr;   // the open editor of an alarm/warning line
  CUIFFTMaskLineEdit* maskEdit = nullptr;  // the open editor of a mask line
  int32_t lastRead = 0;                    // the last read-back's result
  CUIPictureMask pictureOk;                // an active line
  CUIPictureMask pictureCancel;            // an inactive line
  // The header rows' pictures: the alarm line, the warning line and both (the alarm/warning pane), or
  // the mask (the mask pane's one header row).
  CUIPictureMask headerPictures[3];
};

// A top-level window of a spectrum diagram holding one table over its whole client area, shown and
// hidden by the toolbar.
class CUIFFTPaneWindow : public CUIWin {
 public:
  explicit CUIFFTPaneWindow(const char* title);
  // Marks the pane shown, then shows it.
  int32_t WindowShow() override;
  // The content over the whole client area.
  int32_t ChildPlace(structPlace* place) override;
  // Shows a hidden pane, hides a shown one (made on the first call). 1 shown, 0 hidden, -1 not made.
  int32_t Toggle();

  CUIWin* content = nullptr;  // child, set by the derived pane
  bool shown = false;
};

// A line pane.
class CUIFFTLinesPane : public CUIFFTPaneWindow {
 public:
  CUIFFTLinesPane(CUIDiagramFourierTransform* diagram, bool mask);
  // Recounts the table's rows, then shows the pane.
  int32_t WindowShow() override;
  int32_t RowCountGet() const { return table ? table->RowCountGet() : 0; }

  CUIFFTLinesTable* table;  // child (the content)
};

class CUIFFTAlarmWarning : public CUIFFTLinesPane {
 public:
  explicit CUIFFTAlarmWarning(CUIDiagramFourierTransform* diagram) : CUIFFTLinesPane(diagram, false) {}
};

class CUIFFTMask : public CUIFFTLinesPane {
 public:
  explicit CUIFFTMask(CUIDiagramFourierTransform* diagram) : CUIFFTLinesPane(diagram, true) {}
};
