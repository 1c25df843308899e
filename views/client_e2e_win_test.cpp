// The shipped TessraClient.exe from the outside, as a user works it: started in a sample working folder
// with the sample measurement database, driven only by the measurement tree's own messages (item
// handles), read by the texts of its windows, and closed by its close box. The database, group and
// type nodes show their texts; browsing types leaves the database file byte for byte as it was and the
// exit asks nothing.
#include <windows.h>
// The common controls need the platform's types first.
#include <commctrl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "screens/program_e2e_testutil.h"
#include "tests/gui/harness_win.h"
#include "tests/workdir.h"
#include "tools/sample/sampledata.h"

namespace {

using namespace e2etest;

std::vector<char> FileBytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int Top(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return r.top;
}

TEST(ClientEndToEnd, NodesShowTheirTextsAndBrowsingChangesNothing) {
  kdtest::CWorkDirTemp dir;
  ASSERT_EQ(SampleFolderWrite("work", 5, nullptr, 0, 1), eSampleDone);
  ResourcesProvide("work");
  const std::string file = std::string("work/") + kSampleMeasurementsFile;
  const std::vector<char> before = FileBytes(file);
  ASSERT_FALSE(before.empty());
  const std::string program = ProgramNear("../screens/program/TessraClient.exe");
  ASSERT_TRUE(std::filesystem::exists(program)) << program;
  structProgramRun run;
  ASSERT_TRUE(run.StartIn(program, "work"));
  PROCESS_INFORMATION& process = run.process;
  const DWORD id = process.dwProcessId;

  HWND main = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (main = TopWindowFind(id, "TessraClient")) != nullptr; }, 30000));
  // The measurement tree is the upper of the two trees.
  HWND tree = nullptr;
  ASSERT_TRUE(WaitFor(
      [&] {
        for (HWND t : Children(main, WC_TREEVIEWA)) {
          if (IsWindowVisible(t) && (!tree || Top(t) < Top(tree))) tree = t;
        }
        return tree != nullptr && TreeItemNext(tree, TVGN_ROOT, nullptr) != nullptr;
      },
      10000));
  HTREEITEM routes = TreeItemNext(tree, TVGN_ROOT, nullptr);
  HTREEITEM database = TreeItemNext(tree, TVGN_NEXT, routes);
  ASSERT_NE(database, nullptr) << "the measurement database is not in the tree";
  LRESULT done = 0;
  auto select = [&](HTREEITEM item) {
    return Send(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item), &done) && done;
  };
  auto expand = [&](HTREEITEM item) {
    Send(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item), &done);
    return TreeItemNext(tree, TVGN_CHILD, item);
  };
  auto shown = [&](const std::string& text) {
    return WaitFor([&] { return DescendantWithText(main, text) != nullptr; }, 5000);
  };

  ASSERT_TRUE(select(database));
  EXPECT_TRUE(shown("Database : \"Database\\Measurements.db\""));
  kdgui::ScreenshotWindow(main, "Client-e2e-database");
  HTREEITEM group = expand(database);
  ASSERT_NE(group, nullptr);
  ASSERT_TRUE(select(group));
  EXPECT_TRUE(shown("Measurements : \"Plant C\""));
  HTREEITEM machine = expand(group);
  ASSERT_NE(machine, nullptr);
  HTREEITEM drive = expand(machine);
  ASSERT_NE(drive, nullptr);
  ASSERT_TRUE(select(drive));
  EXPECT_TRUE(shown("Measurements : \"Drive end\""));
  kdgui::ScreenshotWindow(main, "Client-e2e-point");

  // Five types browsed: the velocity type of the figures first.
  std::vector<HTREEITEM> types;
  for (HTREEITEM point = drive; point; point = TreeItemNext(tree, TVGN_NEXT, point)) {
    for (HTREEITEM type = expand(point); type; type = TreeItemNext(tree, TVGN_NEXT, type))
      types.push_back(type);
  }
  ASSERT_EQ(types.size(), 5u);
  ASSERT_TRUE(select(types[0]));
  EXPECT_TRUE(shown("Measurements : \"Velocity\""));
  EXPECT_TRUE(shown("Measurement list from "));
  kdgui::ScreenshotWindow(main, "Client-e2e-velocity");
  for (size_t i = 1; i < types.size(); ++i) ASSERT_TRUE(select(types[i]));
  ASSERT_TRUE(select(group));
  EXPECT_TRUE(shown("Measurements : \"Plant C\""));

  // The close box ends the program without a question: nothing was changed.
  PostMessageA(main, WM_CLOSE, 0, 0);
  ASSERT_EQ(WaitForSingleObject(process.hProcess, 20000), WAIT_OBJECT_0);
  DWORD code = 1;
  GetExitCodeProcess(process.hProcess, &code);
  EXPECT_EQ(code, 0u);
  EXPECT_TRUE(FileBytes(file) == before) << "the measurement database changed by browsing";
}

}  // namespace
