// The measurement print: the one dialog of the program behind the results toolbar's "Print
// measurements." command, and the page it prints.
//
// The dialog holds the comment (a multi-line field filled from the comments of the machine, the point,
// the measurement type and the current measurement) and, while the view shows its diagram cursor, the
// check box "Diagram cursor" that says whether the cursor is printed. "Print" prints one page of the
// current view of the measurements pane onto the printer chosen in the print dialog and closes the
// dialog: the head block (location, machine, point, kind and dates), the view's diagrams drawn by the
// diagrams themselves in the arrangement of the kind (meaprintrules.h), the balancing table of a
// balancing view, the comment and the footer.
//
// A cancelled print dialog prints nothing and says nothing; a printer that cannot be opened, a page
// too small for the layout and a job that fails on the printer are said.
//
// Ownership: the dialog is made on first use with the application window as parent and is deleted by
// its holder at process exit; its two items belong to it. It never owns the series or the view.
#pragma once

#include <cstdint>

#include "foundation/base/str.h"
#include "toolkit/controls/buttonset.h"
#include "views/common/meaprintrules.h"

class CCanvasPrinter;
class CMeasurements;
class CUIBenchApp;
class CUIMeaView;
class CUIWinCheckbox;
class CUIWinEdit;

// Results of CUIMeaPrint::Print.
enum enumMeaPrint : int32_t {
  eMeaPrinted = 1,
  eMeaPrintCancelled = 0,   // the print dialog was cancelled (nothing said)
  eMeaPrintNoSeries = -1,   // no pane, series or view: nothing happens
  eMeaPrintNoPrinter = -2,  // the printer could not be opened (said)
  eMeaPrintNoDiagram = -3,  // the view holds no diagram: the job is closed empty (nothing said)
  eMeaPrintNoRoom = -4,     // the printable area cannot take the page (said)
  eMeaPrintJobFailed = -5,  // the printer failed while the page was printed, or its fonts and pen (said)
};

class CUIMeaPrint : public CUIButtonsMatrix {
 public:
  // "Print" and "Close"; the title "Print measurements.".
  explicit CUIMeaPrint(CUIBenchApp* app);

  // The application's one print dialog, made on first use (anew for another application); null
  // without an application.
  static CUIMeaPrint* Get(CUIBenchApp* app);

  // The series reads its current measurement again; then the dialog opens over the disabled main
  // window. 1 opened; 0 without pane or series, or when the dialog could not be opened.
  [[nodiscard]] int32_t Open();

  // Two items: the comment field and the cursor check box.
  uint32_t ItemCountGet() override;
  CUIWin* ItemCreate(uint32_t index) override;
  // The field takes the comments of the series anew; the box is offered (ticked) only while the series
  // shows its diagram cursor, else it is cleared and kept hidden. 1; 0 without series; -1 no item.
  int32_t ItemUpdate(uint32_t index) override;
  // "Print" prints the page (Print with a printer of the print dialog); every button then closes the
  // dialog.
  int32_t ActionButtonPressed(enumButton button) override;
  using CUIButtonsSet::ActionButtonPressed;

  // Item 0 and item 1; null while not made.
  CUIWinEdit* EditGet() const;
  CUIWinCheckbox* CheckboxGet() const;

  // The comment as printed: the field's text (what the field holds without a native control).
  void CommentGet(CStr& out) const;
  // Prints the page of the pane's current view onto the printer (opened and closed here). The series'
  // cursor flag follows the check box for the drawing only. An enumMeaPrint result.
  [[nodiscard]] int32_t Print(CCanvasPrinter& printer);

  CUIBenchApp* application;        // not owned
  int32_t cursorOffered = 0;       // 1 while the check box is offered
  int32_t lastResult = 0;          // of the last Print
  structMeaPageLayout lastLayout;  // the page of the last Print that was laid out

 private:
  struct structPrintJob;
  // The parts of Print, each an enumMeaPrint result. The head: the fonts and the pen made
  // (eMeaPrintJobFailed when one cannot be), the title measured, the page laid out (eMeaPrintNoDiagram,
  // eMeaPrintNoRoom) and the head band drawn.
  int32_t PrintHead(structPrintJob& job);
  // The body: the results table, the status strip, the diagrams and the comment band.
  int32_t PrintBody(structPrintJob& job);
  // The foot: the footer of a page printed so far, the job's close (eMeaPrintJobFailed when it failed),
  // the screen's first diagram laid out afresh.
  int32_t PrintFoot(structPrintJob& job, int32_t result);
};
