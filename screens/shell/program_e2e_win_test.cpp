// The shipped TessraComm.exe from the outside, as a user works it: started in a sample working folder
// whose configuration names the case's COM port (the collector simulator behind it), driven only by
// window messages to its windows (the route tree's own messages, the buttons' clicks, the answer to
// "Confirmation!", the file name in the save dialog) and closed by its close box. The route reaches
// the collector's memory (compared by the fixture script), the measurements arrive in the transfer
// file, and the port is in the configuration after the exit.
#include <windows.h>
// The common controls need the platform's types first.
#include <commctrl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "device/testutil/transfercases_testutil.h"
#include "screens/testutil/program_e2e_testutil.h"
#include "tests/gui/harness_win.h"
#include "tests/workdir.h"
#include "tools/sample/sampledata.h"

namespace {

using namespace e2etest;

// A transfer has ended when no window besides the main window has been open for a second.
// Waits for the summary a transfer ends with (a window that says the text), keeps its screenshot and
// closes it as the user would. False when it did not come.
bool SummaryTaken(DWORD process, HWND main, const std::string& text, const char* screenshot) {
  if (!WaitFor([&] { return WindowsSaid(process, main).find(text) != std::string::npos; }, 30000)) return false;
  for (HWND window : Others(process, main)) {
    kdgui::ScreenshotWindow(window, screenshot);
    PostMessageA(window, WM_CLOSE, 0, 0);
  }
  return true;
}

bool TransferEnds(DWORD process, HWND main, int milliseconds) {
  auto quietSince = std::chrono::steady_clock::now();
  return WaitFor(
      [&] {
        if (!Others(process, main).empty()) quietSince = std::chrono::steady_clock::now();
        return std::chrono::steady_clock::now() - quietSince > std::chrono::milliseconds(1000);
      },
      milliseconds);
}

TEST(ProgramEndToEnd, WriteARouteReadMeasurementsAndKeepThePort) {
  const char* com = std::getenv("KD_TEST_COM");
  const int port = com ? std::atoi(com) : 0;
  ASSERT_GT(port, 0) << "KD_TEST_COM not set: run this program through serialpty_fixture.sh";
  kdtest::CWorkDirTemp dir;
  ASSERT_EQ(SampleFolderWrite("work", port), eSampleDone);
  ResourcesProvide("work");
  char work[MAX_PATH] = {};
  ASSERT_GT(GetFullPathNameA("work", MAX_PATH, work, nullptr), 0u);

  // The program beside this test program, started in the working folder.
  const std::string program = ProgramNear("TessraComm.exe");
  ASSERT_TRUE(std::filesystem::exists(program)) << program;
  structProgramRun run;
  ASSERT_TRUE(run.Start(program, work));
  PROCESS_INFORMATION& process = run.process;
  const DWORD id = process.dwProcessId;

  HWND main = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (main = TopWindowFind(id, "TessraComm")) != nullptr; }, 30000));
  HWND write = nullptr;
  HWND read = nullptr;
  ASSERT_TRUE(WaitFor(
      [&] {
        write = ButtonFind(main, "Write routes");
        read = ButtonFind(main, "Read measurements");
        return write && read;
      },
      10000));
  // The route tree is the tree with room (0x509 shows no measurement tree).
  HWND routes = nullptr;
  for (HWND tree : Children(main, WC_TREEVIEWA)) {
    if (IsWindowVisible(tree) && (!routes || Height(tree) > Height(routes))) routes = tree;
  }
  ASSERT_NE(routes, nullptr);
  // The first paint of the route table turns "Write routes" off: no group is chosen yet.
  EXPECT_TRUE(WaitFor([&] { return !IsWindowEnabled(write); }, 10000))
      << "Write routes offered without a group";

  // The database's node opened and its groups chosen, as a user's click on its button
  // and on the group's row do: the tree's own messages, whose arguments are item handles, raise the
  // expansion and selection notices the program fills and follows the tree by.
  HTREEITEM database = nullptr;
  ASSERT_TRUE(
      WaitFor([&] { return (database = TreeItemNext(routes, TVGN_ROOT, nullptr)) != nullptr; }, 10000))
      << "the route tree shows no database";
  LRESULT done = 0;
  ASSERT_TRUE(Send(routes, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(database), &done) && done)
      << "the database's node does not open";
  HTREEITEM group = TreeItemNext(routes, TVGN_CHILD, database);
  ASSERT_NE(group, nullptr) << "the database shows no group";
  // The second group "Plant B" opens too and offers its route: its machine comes when it is expanded,
  // and "Write routes" turns on when it is chosen.
  HTREEITEM second = TreeItemNext(routes, TVGN_NEXT, group);
  ASSERT_NE(second, nullptr) << "the database shows no second group";
  ASSERT_TRUE(Send(routes, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(second), &done))
      << "the second group does not answer";
  EXPECT_NE(TreeItemNext(routes, TVGN_CHILD, second), nullptr) << "the second group does not open";
  ASSERT_TRUE(Send(routes, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(second), &done) && done)
      << "the second group is not selected";
  EXPECT_TRUE(WaitFor([&] { return IsWindowEnabled(write) != FALSE; }, 10000))
      << "Write routes stays off on the second group";
  kdgui::ScreenshotWindow(main, "Program-e2e-second-group");
  ASSERT_TRUE(Send(routes, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(group), &done) && done)
      << "the group is not selected";
  kdgui::ScreenshotWindow(main, "Program-e2e-group");
  ASSERT_TRUE(WaitFor([&] { return IsWindowEnabled(write) != FALSE; }, 10000)) << "Write routes stays off";
  kdgui::ScreenshotWindow(main, "Program-e2e-route-screen");
  Click(write);
  HWND confirmation = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (confirmation = TopWindowFind(id, "Confirmation!")) != nullptr; }, 10000))
      << WindowsSaid(id, main);
  kdgui::ScreenshotWindow(confirmation, "Program-e2e-route-confirmation");
  HWND yes = ButtonFind(confirmation, "Yes");
  ASSERT_NE(yes, nullptr);
  Click(yes);
  // The write ends saying what it wrote into which collector.
  ASSERT_TRUE(SummaryTaken(id, main, "Route written into DEVICE 613 V5.0:", "Program-e2e-route-summary"))
      << WindowsSaid(id, main);
  ASSERT_TRUE(TransferEnds(id, main, 30000)) << WindowsSaid(id, main);

  // "Read measurements" asks for the transfer file first.
  Click(read);
  HWND save = nullptr;
  ASSERT_TRUE(WaitFor(
      [&] {
        for (HWND window : TopWindows(id)) {
          if (ClassOf(window) == "#32770") save = window;
        }
        return save != nullptr;
      },
      10000))
      << WindowsSaid(id, main);
  const std::string transfer = std::string(work) + "\\Transfer.db";
  std::vector<HWND> edits = Children(save, "Edit");
  ASSERT_FALSE(edits.empty());
  ASSERT_TRUE(Send(edits.front(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(transfer.c_str()), nullptr))
      << "the save dialog takes no file name";
  kdgui::ScreenshotWindow(save, "Program-e2e-transfer-file");
  HWND ok = GetDlgItem(save, IDOK);
  ASSERT_NE(ok, nullptr);
  Click(ok);
  ASSERT_TRUE(WaitFor([&] { return !IsWindow(save) || !IsWindowVisible(save); }, 10000));
  ASSERT_TRUE(SummaryTaken(id, main, "measurement(s) read from DEVICE 613 V5.0", "Program-e2e-read-summary"))
      << WindowsSaid(id, main);
  ASSERT_TRUE(TransferEnds(id, main, 30000)) << WindowsSaid(id, main);
  kdgui::ScreenshotWindow(main, "Program-e2e-measurement-screen");
  std::error_code error;
  EXPECT_GT(std::filesystem::file_size(transfer, error), 0u) << transfer;

  // The close box ends the program; the configuration is written at the exit.
  PostMessageA(main, WM_CLOSE, 0, 0);
  ASSERT_EQ(WaitForSingleObject(process.hProcess, 20000), WAIT_OBJECT_0) << WindowsSaid(id, main);
  DWORD code = 1;
  GetExitCodeProcess(process.hProcess, &code);
  EXPECT_EQ(code, 0u);
  std::ifstream cfg("work/TessraComm.cfg");
  std::string title, measurementPort, routePort;
  std::getline(cfg, title);
  std::getline(cfg, measurementPort);
  std::getline(cfg, routePort);
  EXPECT_EQ(measurementPort, std::to_string(port));
  EXPECT_EQ(routePort, std::to_string(port));

  // The transfer file, read back with the program's own database code, holds the machines of the
  // collector's measurement memory and then those of the route just written into it ("Plant A": its
  // points and measurement types, no measurement taken yet), all marked as the last transmission.
  CRVXDbMea exported("work/Transfer.db");
  ASSERT_GT(exported.DatabaseOpenCheck(), 0) << transfer;
  const std::string measured = transfertest::Tree613(eDeviceKind613V50);
  const std::string route =
      "M Pump 1 *\n  P Drive end *\n    T 1 1 *\n    T 0 0 *\n  P Fan end *\n    T 1 1 *\n    T 5 *\n"
      "M Fan 2 *\n  P Bearing *\n    T 11 0 *\n    T 8 0 *\n";
  EXPECT_EQ(transfertest::TreeDump(exported), measured.substr(0, measured.find("M Route")) + route);
}

}  // namespace
