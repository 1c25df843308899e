// The report of the shipped TessraClient.exe from the outside: the toolbar's report button on the sample
// measurement database, Velocity RMS ticked in its value dialog, "Report" opening the report
// window on "( 1 / n )", its bar paging forwards and backwards with wrap-around, and "Export" putting the
// machines' tables on the clipboard, read back here and (through its fixture script) recomputed from the
// database file by the independent record reader.
#include <windows.h>
// The common controls need the platform's types first.
#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "screens/testutil/program_e2e_testutil.h"
#include "tests/gui/harness_win.h"
#include "tests/workdir.h"
#include "tools/sample/sampledata.h"

namespace {

using namespace e2etest;

constexpr int kReportCommand = 19;  // the measurement bar's report button (command index + 1)

// The screen rectangle of the bar's button with that command (its index + 1, the control's id) in another
// process, read through buffers in that process; empty when there is none.
RECT ToolButtonRect(HANDLE process, HWND bar, int command) {
  RECT result{};
  char* remote = static_cast<char*>(VirtualAllocEx(process, nullptr, 256, MEM_COMMIT, PAGE_READWRITE));
  if (!remote) return result;
  LRESULT count = 0;
  Send(bar, TB_BUTTONCOUNT, 0, 0, &count);
  for (int position = 0; position < count; ++position) {
    TBBUTTON button{};
    LRESULT done = 0;
    if (!Send(bar, TB_GETBUTTON, position, reinterpret_cast<LPARAM>(remote), &done) || !done) continue;
    ReadProcessMemory(process, remote, &button, sizeof button, nullptr);
    if (button.idCommand != command || (button.fsStyle & BTNS_SEP)) continue;
    RECT r{};
    if (Send(bar, TB_GETITEMRECT, position, reinterpret_cast<LPARAM>(remote), &done) && done &&
        ReadProcessMemory(process, remote, &r, sizeof r, nullptr)) {
      MapWindowPoints(bar, nullptr, reinterpret_cast<POINT*>(&r), 2);
      result = r;
    }
    break;
  }
  VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  return result;
}

bool ToolClick(HANDLE process, HWND bar, int command) {
  const RECT r = ToolButtonRect(process, bar, command);
  if (r.right <= r.left) return false;
  MouseClick((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  return true;
}

class ClientReportEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SampleFolderWrite("work", 5, nullptr, 0, 1), eSampleDone);
    ResourcesProvide("work");
    const std::string program = ProgramNear("TessraClient.exe");
    ASSERT_TRUE(std::filesystem::exists(program)) << program;
    ASSERT_TRUE(run.StartIn(program, "work"));
    id = run.process.dwProcessId;
    ASSERT_TRUE(WaitFor([&] { return (main = TopWindowFind(id, "TessraClient")) != nullptr; }, 30000));
    ASSERT_TRUE(MeaTreeAndBarFind(main, &tree, &bar, 10000));
  }
  void TearDown() override {
    if (main) PostMessageA(main, WM_CLOSE, 0, 0);
    if (run.started) WaitForSingleObject(run.process.hProcess, 20000);
  }
  // The top-level window of the program other than the one given whose descendant text starts so.
  HWND WindowWithText(const std::string& prefix, HWND besides = nullptr) {
    for (HWND window : TopWindows(id)) {
      if (window != besides && DescendantWithText(window, prefix)) return window;
    }
    return nullptr;
  }
  std::string MachineLine(HWND report) {
    HWND field = DescendantWithText(report, "Machine : ");
    return field ? TextOf(field) : "";
  }

  kdtest::CWorkDirTemp dir;
  structProgramRun run;
  DWORD id = 0;
  HWND main = nullptr, tree = nullptr, bar = nullptr;
};

TEST_F(ClientReportEndToEnd, AGroupReportedPagedAndExported) {
  // The sample measurement database's node: every machine of its groups.
  HTREEITEM database = TreeItemNext(tree, TVGN_NEXT, TreeItemNext(tree, TVGN_ROOT, nullptr));
  ASSERT_NE(database, nullptr);
  LRESULT done = 0;
  ASSERT_TRUE(Send(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(database), &done) && done);

  HWND dialog = nullptr;
  for (int attempt = 0; attempt < 3 && !dialog; ++attempt) {
    SetForegroundWindow(main);
    ASSERT_TRUE(ToolClick(run.process.hProcess, bar, kReportCommand)) << "no report button";
    WaitFor(
        [&] {
          for (HWND window : TopWindows(id)) {
            if (TextOf(window) == "Report" && ButtonFind(window, "Export")) dialog = window;
          }
          return dialog != nullptr;
        },
        3000);
  }
  ASSERT_NE(dialog, nullptr) << "the report button opens no dialog";
  Sleep(300);
  // Velocity's value cell (the option table's third row) opens its check boxes; RMS is ticked.
  POINT origin{0, 0};
  ClientToScreen(dialog, &origin);
  const int dpi = 96;
  const int row = 52 * dpi / 254, caption = 700 * dpi / 254, value = 1000 * dpi / 254;
  HWND values = nullptr;
  for (int attempt = 0; attempt < 3 && !values; ++attempt) {
    SetForegroundWindow(dialog);
    MouseClick(origin.x + 7 + caption + value / 2, origin.y + 7 + row * 5 / 2);
    WaitFor([&] { return (values = TopWindowFind(id, "Velocity")) != nullptr; }, 3000);
  }
  ASSERT_NE(values, nullptr) << "the velocity cell opens no dialog";
  HWND rms = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (rms = ButtonFind(values, "RMS")) != nullptr; }, 3000));
  Click(rms);
  kdgui::ScreenshotWindow(values, "Client-report-e2e-values");
  ASSERT_TRUE(WaitFor([&] { return SendMessageA(rms, BM_GETCHECK, 0, 0) == BST_CHECKED; }, 3000));
  Click(ButtonFind(values, "End"));
  ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(values); }, 3000));
  kdgui::ScreenshotWindow(dialog, "Client-report-e2e-dialog");

  // "Report": the window on the first machine; the bar pages with wrap-around.
  Click(ButtonFind(dialog, "Report"));
  HWND report = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (report = WindowWithText("Machine : ")) != nullptr; }, 15000))
      << "Report opens no window";
  const std::string first = MachineLine(report);
  const size_t slash = first.rfind(" / ");
  ASSERT_NE(first.find("( 1 / "), std::string::npos) << first;
  const std::string count = first.substr(slash + 3, first.size() - slash - 5);
  ASSERT_GT(std::stoi(count), 1) << first;
  kdgui::ScreenshotWindow(report, "Client-report-e2e-window");
  HWND reportBar = nullptr;
  for (HWND b : Children(report, TOOLBARCLASSNAMEA)) reportBar = b;
  ASSERT_NE(reportBar, nullptr);
  const std::pair<int, std::string> steps[] = {{9, "( 2 / " + count + " )"},
                                               {8, "( 1 / " + count + " )"},
                                               {8, "( " + count + " / " + count + " )"},
                                               {9, "( 1 / " + count + " )"}};
  for (const auto& step : steps) {
    bool moved = false;
    for (int attempt = 0; attempt < 3 && !moved; ++attempt) {
      SetForegroundWindow(report);
      ASSERT_TRUE(ToolClick(run.process.hProcess, reportBar, step.first));
      moved = WaitFor([&] { return MachineLine(report).find(step.second) != std::string::npos; }, 3000);
    }
    EXPECT_TRUE(moved) << step.second << " / " << MachineLine(report);
  }
  Click(ButtonFind(report, "End"));
  ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(report); }, 5000));

  // "Export": the tables on the clipboard, the number of lines said.
  ASSERT_TRUE(WaitFor([&] { return IsWindowEnabled(dialog) != FALSE; }, 5000));
  Click(ButtonFind(dialog, "Export"));
  HWND information = nullptr;
  ASSERT_TRUE(WaitFor(
      [&] { return (information = WindowWithText("To clipboard was exported ", dialog)) != nullptr; }, 30000))
      << "Export says nothing";
  const std::string said = TextOf(DescendantWithText(information, "To clipboard was exported "));
  const std::string text = ClipboardText();
  ASSERT_FALSE(text.empty());
  // Every data line is a date, a quantity and values; the number said is the data lines'.
  int lines = 0;
  size_t at = 0;
  while ((at = text.find("\r\n20", at)) != std::string::npos) {
    ++lines;
    at += 2;
  }
  EXPECT_NE(text.find("\tMeasurement points\t"), std::string::npos);
  EXPECT_NE(said.find(std::to_string(lines) + " line(s)"), std::string::npos) << said << " / " << lines;
  EXPECT_NE(text.find("Velocity RMS ["), std::string::npos);
  EXPECT_EQ(text.find("P-K ["), std::string::npos) << "only RMS was chosen";
  // With KD_E2E_OUT set (the fixture script) the text and the database go there for the independent
  // reader's recomputation.
  if (const char* out = std::getenv("KD_E2E_OUT")) {
    std::ofstream(std::string(out) + "\\export.txt", std::ios::binary) << text;
    std::ifstream in(std::string("work/") + kSampleMeasurementsFile, std::ios::binary);
    std::ofstream(std::string(out) + "\\Measurements.db", std::ios::binary) << in.rdbuf();
  }
}

}  // namespace
