// The shipped TessraClient.exe from the outside with a collector on its COM port
// (device/testutil/serialpty_fixture.sh runs each case of client_balancing_e2e_cases.sh against a fresh
// simulator and compares its memory dump afterwards): the two-plane balancing type of the sample measurement
// database chosen by the tree's own messages, its view read by the texts of its windows, and "Send selected
// result to device." given as the results toolbar's command. With a collector the result lands in its memory
// (the dump compared by the fixture); without one the communication error report appears. The database file
// stays as it was.
#include <windows.h>
// The common controls need the platform's types first.
#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "screens/testutil/program_e2e_testutil.h"
#include "tests/gui/harness_win.h"
#include "tests/workdir.h"
#include "tools/sample/sampledata.h"
#include "views/frame/meatablemenu.h"

namespace {

using namespace e2etest;

std::vector<char> FileBytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The item's first child after it was expanded.
HTREEITEM TreeExpand(HWND tree, HTREEITEM item) {
  LRESULT done = 0;
  Send(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item), &done);
  return TreeItemNext(tree, TVGN_CHILD, item);
}

class ClientBalancingEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* com = std::getenv("KD_TEST_COM");
    const int port = com ? std::atoi(com) : 0;
    ASSERT_GT(port, 0) << "KD_TEST_COM not set: run this program through serialpty_fixture.sh";
    ASSERT_EQ(SampleFolderWrite("work", port, nullptr, 0, 1), eSampleDone);
    ResourcesProvide("work");
    file = std::string("work/") + kSampleMeasurementsFile;
    before = FileBytes(file);
    ASSERT_FALSE(before.empty());
    const std::string program = ProgramNear("TessraClient.exe");
    ASSERT_TRUE(std::filesystem::exists(program)) << program;
    ASSERT_TRUE(run.StartIn(program, "work"));
    id = run.process.dwProcessId;
    ASSERT_TRUE(WaitFor([&] { return (main = TopWindowFind(id, "TessraClient")) != nullptr; }, 30000));
    // The measurement tree is the upper of the two trees.
    auto top = [](HWND w) {
      RECT r{};
      GetWindowRect(w, &r);
      return r.top;
    };
    ASSERT_TRUE(WaitFor(
        [&] {
          for (HWND t : Children(main, WC_TREEVIEWA)) {
            if (IsWindowVisible(t) && (!tree || top(t) < top(tree))) tree = t;
          }
          return tree != nullptr && TreeItemNext(tree, TVGN_ROOT, nullptr) != nullptr;
        },
        10000));
  }

  // Chooses the two-plane balancing type: the measurement database (the second root), Plant D (the
  // second group), Gearbox 4, Rotor (the fourth point), its second type; then waits for its view.
  void BalancingChoose() {
    HTREEITEM routes = TreeItemNext(tree, TVGN_ROOT, nullptr);
    HTREEITEM item = TreeItemNext(tree, TVGN_NEXT, routes);
    ASSERT_NE(item, nullptr) << "the measurement database is not in the tree";
    item = TreeItemNext(tree, TVGN_NEXT, TreeExpand(tree, item));  // Plant D
    ASSERT_NE(item, nullptr);
    item = TreeExpand(tree, item);  // Gearbox 4
    ASSERT_NE(item, nullptr);
    item = TreeExpand(tree, item);  // Oil sump, Input shaft, Rotor
    for (int i = 0; i < 2 && item; ++i) item = TreeItemNext(tree, TVGN_NEXT, item);
    ASSERT_NE(item, nullptr);
    item = TreeItemNext(tree, TVGN_NEXT, TreeExpand(tree, item));  // the second balancing type
    ASSERT_NE(item, nullptr);
    LRESULT done = 0;
    ASSERT_TRUE(Send(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item), &done) && done);
    ASSERT_TRUE(
        WaitFor([&] { return DescendantWithText(main, "Measurements : \"Balancing\"") != nullptr; }, 5000))
        << "no balancing view";
    EXPECT_TRUE(WaitFor([&] { return DescendantWithText(main, "balancing, two planes") != nullptr; }, 5000));
  }
  // The results toolbar's send: the command as the toolbar control reports a click to its parent.
  void SendClick() {
    HWND bar = ToolbarWithCommand(main, tree, eMeaCommandSend);
    ASSERT_NE(bar, nullptr) << "no send button on the results toolbar";
    PostMessageA(GetParent(bar), WM_COMMAND, MAKEWPARAM(eMeaCommandSend, BN_CLICKED),
                 reinterpret_cast<LPARAM>(bar));
  }
  // The close box; the program ends without a question and the database file is as it was. While the
  // send still runs the close is refused with "A data transfer is running.": that message is answered
  // and the close tried again. Every other message (a window with an OK button) is kept in said.
  void CloseExpect(std::string* said = nullptr) {
    bool closed = false;
    for (int i = 0; i < 60 && !closed; ++i) {
      PostMessageA(main, WM_CLOSE, 0, 0);
      closed = WaitForSingleObject(run.process.hProcess, 1000) == WAIT_OBJECT_0;
      if (closed) break;
      for (HWND window : Others(id, main)) {
        // What a visible window says: a hidden dialog or one with nothing in it says nothing.
        if (!IsWindowVisible(window)) continue;
        std::string text = TextOf(window);
        for (HWND edit : Children(window, "Edit")) text += " " + TextOf(edit);
        if (text.find("A data transfer is running.") == std::string::npos) {
          // A message waits for its OK; the send's progress window, still up on a busy machine, says
          // nothing to the user that needs an answer.
          if (said && ButtonFind(window, "OK") && text.find_first_not_of(" \t\r\n") != std::string::npos)
            *said += text;
          continue;
        }
        if (HWND ok = ButtonFind(window, "OK")) Click(ok);
      }
    }
    ASSERT_TRUE(closed) << WindowsSaid(id, main);
    DWORD code = 1;
    GetExitCodeProcess(run.process.hProcess, &code);
    EXPECT_EQ(code, 0u);
    EXPECT_TRUE(FileBytes(file) == before) << "the measurement database changed";
  }

  kdtest::CWorkDirTemp dir;
  structProgramRun run;
  DWORD id = 0;
  HWND main = nullptr;
  HWND tree = nullptr;
  std::string file;
  std::vector<char> before;
};

// The send ends without a message (the close waits for it); the fixture finds the result in the
// collector's memory as the first measurement of M001 / P01.
TEST_F(ClientBalancingEndToEnd, SendFromTheViewReachesTheCollector) {
  BalancingChoose();
  if (HasFatalFailure()) return;
  kdgui::ScreenshotWindow(main, "Client-balancing-view");
  SendClick();
  if (HasFatalFailure()) return;
  std::string said;
  CloseExpect(&said);
  EXPECT_EQ(said, "");
}

// Without a collector nothing starts and the communication error report says so.
TEST_F(ClientBalancingEndToEnd, WithoutACollectorTheErrorReportAppears) {
  BalancingChoose();
  if (HasFatalFailure()) return;
  SendClick();
  if (HasFatalFailure()) return;
  std::string said;
  EXPECT_TRUE(WaitFor(
      [&] {
        said = WindowsSaid(id, main);
        return said.find("Communication error") != std::string::npos;
      },
      15000))
      << said;
  EXPECT_NE(said.find("No data was transferred!"), std::string::npos) << said;
  for (HWND window : Others(id, main)) kdgui::ScreenshotWindow(window, "Client-balancing-no-collector");
  for (HWND window : Others(id, main)) {
    if (HWND ok = ButtonFind(window, "OK")) Click(ok);
  }
  EXPECT_TRUE(WaitFor([&] { return Others(id, main).empty(); }, 5000)) << WindowsSaid(id, main);
  CloseExpect();
}

}  // namespace
