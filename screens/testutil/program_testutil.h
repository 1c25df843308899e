// What the program's window tests share: the program with a hook in its message pump (the test plays
// the user inside waiting dialogs), the click of a dialog's button, and the answers to its questions.
#pragma once

#include <windows.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "screens/shell/mainwindow.h"
#include "tests/gui/harness_win.h"
#include "toolkit/controls/dialog.h"
#include "toolkit/controls/toolbar.h"
#include "toolkit/tables/tablewin.h"
#include "toolkit/window/window_win.h"

namespace programtest {

// The program with a hook in its message pump: the test plays the user inside waiting dialogs.
class CTestComm : public CUIComm {
 public:
  using CUIComm::CUIComm;
  int32_t MessagesProcess() override {
    if (step) step();
    return CUIComm::MessagesProcess();
  }
  std::function<void()> step;
};

// The program's pictures beside the working directory: a link to the source tree's, or a copy.
inline void ResourcesLink() {
  std::error_code error;
  std::filesystem::create_directory_symlink(kdgui::SourcePath("Resources"), "Resources", error);
  if (error)
    std::filesystem::copy(kdgui::SourcePath("Resources"), "Resources",
                          std::filesystem::copy_options::recursive, error);
}

// Runs the application's message loop until the installed transfer job has ended.
inline void JobRun(CUIApplication* app) {
  kdgui::CTimerDriver quit(
      [&] {
        const auto* job = app->IdleJobGet();
        if (job && job->function) return false;
        PostQuitMessage(0);
        return true;
      },
      20);
  CApplication::MessageLoopRun(app);
}

// Presses a button of a button dialog as its control reports it.
inline void ButtonClick(CUIDialogButtons* dialog, int32_t index) {
  CUIWinButton* button = dialog ? dialog->ButtonGet(index) : nullptr;
  if (button && WindowHandleGet(button)) SendMessageA(WindowHandleGet(button), BM_CLICK, 0, 0);
}

// A click of the left button on the table's cell through the mouse messages of its window, as the user
// makes it (a fixed row or column is clicked in its header grid). False when the cell is not visible.
inline bool TableCellClick(CUIWinTable* table, int32_t row, int32_t column) {
  if (!table) return false;
  CIntRect cell;
  const bool fixedRow = row < table->headerRows, fixedColumn = column < table->headerColumns;
  const int32_t part = fixedRow && fixedColumn ? 2 : fixedRow ? 0 : fixedColumn ? 1 : eTablePartBody;
  if (table->CellRectGet(row, column, part, GridMetricsOf(table->CanvasGet()), &cell) < 1) return false;
  const int x = (cell.left + cell.right) / 2, y = (cell.top + cell.bottom) / 2;
  HWND handle = WindowHandleGet(table);
  kdgui::MouseSend(handle, WM_MOUSEMOVE, x, y);
  kdgui::MouseSend(handle, WM_LBUTTONDOWN, x, y, MK_LBUTTON);
  kdgui::MouseSend(handle, WM_LBUTTONUP, x, y);
  kdgui::MessagesPump();
  return true;
}

// A click of the mouse on the bar's button of the command, as the user makes it. False when the bar
// has no such button.
inline bool ToolbarCommandClick(CUIWinToolbar* bar, int32_t id) {
  HWND handle = bar ? WindowHandleGet(bar) : nullptr;
  for (int32_t position = 0; handle && position < bar->buttonCount; ++position) {
    CUIWinToolbar::structButton button;
    if (bar->ButtonGet(position, &button) < 1 || button.index != id - 1) continue;
    if (!kdgui::ToolbarButtonClick(handle, position)) return false;
    kdgui::MessagesPump();
    return true;
  }
  return false;
}

// Answers the application's question dialog with the button whenever it is open; counts the questions.
struct structAnswer {
  int32_t button = eNo;          // the answer to every question
  std::vector<int32_t> buttons;  // the answers to the next questions, in order, before that
  std::vector<std::string> questions;
  std::string screenshot;  // when set, the next question is saved under this name before it is answered
  void Step(CUIApplication* app) {
    CUIDialogEdit* dialog = app->textDialog.get();
    if (!dialog || !dialog->StateHas(eStateVisible)) return;
    questions.push_back(dialog->edit->text.text ? dialog->edit->text.text : "");
    if (!screenshot.empty()) {
      kdgui::ScreenshotWindow(dialog, screenshot);
      screenshot.clear();
    }
    int32_t pressed = button;
    if (!buttons.empty()) {
      pressed = buttons.front();
      buttons.erase(buttons.begin());
    }
    ButtonClick(dialog, dialog->ButtonIndexGet(static_cast<enumButton>(pressed)));
  }
};

}  // namespace programtest
