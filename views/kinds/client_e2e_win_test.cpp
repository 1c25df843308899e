// The shipped TessraClient.exe from the outside, as a user works it: started in a sample working folder
// with the sample measurement database, driven only by the measurement tree's own messages (item
// handles), read by the texts of its windows, and closed by its close box. The database, group and
// type nodes show their texts; browsing types leaves the database file byte for byte as it was and the
// exit asks nothing.
#include <windows.h>
// The common controls need the platform's types first.
#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "screens/base/treecaption.h"
#include "screens/testutil/program_e2e_testutil.h"
#include "tests/gui/harness_win.h"
#include "tests/workdir.h"
#include "tools/sample/sampledata.h"
#include "views/common/diagramcommands.h"
#include "views/diagram/meadiagrammenu.h"
#include "views/fft/fftdiagram.h"
#include "views/frame/meatablemenu.h"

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

// The client started on a fresh sample working folder: its process, main window and measurement tree,
// the database file's name and its bytes at the start.
struct structClient {
  kdtest::CWorkDirTemp dir;
  structProgramRun run;
  HWND main = nullptr;
  HWND tree = nullptr;
  std::string file;
  std::vector<char> before;
};

void ClientStart(structClient& c) {
  ASSERT_EQ(SampleFolderWrite("work", 5, nullptr, 0, 1), eSampleDone);
  ResourcesProvide("work");
  c.file = std::string("work/") + kSampleMeasurementsFile;
  c.before = FileBytes(c.file);
  ASSERT_FALSE(c.before.empty());
  const std::string program = ProgramNear("TessraClient.exe");
  ASSERT_TRUE(std::filesystem::exists(program)) << program;
  ASSERT_TRUE(c.run.StartIn(program, "work"));
  const DWORD id = c.run.process.dwProcessId;
  ASSERT_TRUE(WaitFor([&] { return (c.main = TopWindowFind(id, "TessraClient")) != nullptr; }, 30000));
  // The measurement tree is the upper of the two trees.
  ASSERT_TRUE(WaitFor(
      [&] {
        for (HWND t : Children(c.main, WC_TREEVIEWA)) {
          if (IsWindowVisible(t) && (!c.tree || Top(t) < Top(c.tree))) c.tree = t;
        }
        return c.tree != nullptr && TreeItemNext(c.tree, TVGN_ROOT, nullptr) != nullptr;
      },
      10000));
}

// The tree answers a selection only once the node's view is built: the spectrum view's diagrams, tables
// and toolbars take some half a second under Wine at a load of 10, and can pass the two seconds of Send
// while the other test slots run. The selection waits as long as the cases wait for a view.
constexpr UINT kSelectAnswerMs = 15000;

bool TreeSelect(HWND tree, HTREEITEM item) {
  DWORD_PTR done = 0;
  return SendMessageTimeoutA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item),
                             SMTO_ABORTIFHUNG, kSelectAnswerMs, &done) != 0 &&
         done;
}

// The item's first child after it was expanded.
HTREEITEM TreeExpand(HWND tree, HTREEITEM item) {
  LRESULT done = 0;
  Send(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item), &done);
  return TreeItemNext(tree, TVGN_CHILD, item);
}

// The results toolbar of the view shown: the highest visible bar right of the trees that carries Copy
// (the diagram toolbar below it has a copy command of its own); null.
HWND ResultsBarFind(HWND main, HWND tree) {
  RECT treeRect{};
  GetWindowRect(tree, &treeRect);
  HWND bar = nullptr;
  LONG barTop = 0;
  for (HWND b : Children(main, TOOLBARCLASSNAMEA)) {
    RECT r{};
    GetWindowRect(b, &r);
    LRESULT index = -1;
    if (IsWindowVisible(b) && r.left >= treeRect.right &&
        Send(b, TB_COMMANDTOINDEX, eMeaCommandCopy, 0, &index) && index >= 0 && (!bar || r.top < barTop)) {
      bar = b;
      barTop = r.top;
    }
  }
  return bar;
}

// A command of the results toolbar as its button sends it.
void ResultsCommand(HWND bar, int32_t command) {
  PostMessageA(GetParent(bar), WM_COMMAND, MAKEWPARAM(command, BN_CLICKED), reinterpret_cast<LPARAM>(bar));
}

// Copy on the results toolbar, the clipboard emptied first: the text it put there (empty when none came
// within 5 s).
std::string ResultsCopy(HWND bar) {
  (void)ClipboardEmpty();  // the copy below says whether its text came
  LRESULT done = 0;
  Send(GetParent(bar), WM_COMMAND, MAKEWPARAM(eMeaCommandCopy, BN_CLICKED), reinterpret_cast<LPARAM>(bar),
       &done);
  std::string copied;
  WaitFor(
      [&] {
        copied = ClipboardText();
        return !copied.empty();
      },
      5000);
  return copied;
}

// The one other top-level window of the client whose title begins with the text, once it shows.
HWND DialogWait(DWORD process, HWND main, const std::string& title) {
  HWND found = nullptr;
  WaitFor(
      [&] {
        for (HWND w : Others(process, main)) {
          if (IsWindowVisible(w) && TextOf(w).rfind(title, 0) == 0) found = w;
        }
        return found != nullptr;
      },
      8000);
  return found;
}

// The exit's question whether to save the changed database answered Yes; the program's end awaited.
void ExitSaving(structClient& c) {
  PostMessageA(c.main, WM_CLOSE, 0, 0);
  HWND question = nullptr;
  ASSERT_TRUE(WaitFor(
      [&] {
        std::vector<HWND> others = Others(c.run.process.dwProcessId, c.main);
        question = others.empty() ? nullptr : others[0];
        return question != nullptr && (ButtonFind(question, "Yes") || ButtonFind(question, "&Yes"));
      },
      10000));
  kdgui::ScreenshotWindow(question, "Client-e2e-save-question");
  Click(ButtonFind(question, "Yes") ? ButtonFind(question, "Yes") : ButtonFind(question, "&Yes"));
  ASSERT_EQ(WaitForSingleObject(c.run.process.hProcess, 20000), WAIT_OBJECT_0);
}

// The database before and after, for the fixture script's checks, when KD_E2E_OUT names a folder.
void FilesKeep(const structClient& c, const std::string& prefix) {
  const char* out = std::getenv("KD_E2E_OUT");
  if (!out) return;
  const std::vector<char> after = FileBytes(c.file);
  std::ofstream(std::string(out) + "\\" + prefix + "before.db", std::ios::binary)
      .write(c.before.data(), c.before.size());
  std::ofstream(std::string(out) + "\\" + prefix + "after.db", std::ios::binary)
      .write(after.data(), after.size());
}

// Selects the sample's 10 000-measurement velocity type, the first type of the measurement database,
// expanding the nodes above it. False when one is missing or the selection is refused.
bool VelocitySelect(HWND tree) {
  HTREEITEM routes = TreeItemNext(tree, TVGN_ROOT, nullptr);
  HTREEITEM item = routes ? TreeItemNext(tree, TVGN_NEXT, routes) : nullptr;
  for (int level = 0; item && level < 4; ++level) item = TreeExpand(tree, item);
  return item && TreeSelect(tree, item);
}

// The results table below the results toolbar: the child of the bar's parent with a vertical scroll
// bar; null.
HWND ResultsTableFind(HWND bar) {
  HWND parent = bar ? GetParent(bar) : nullptr;
  for (HWND w = parent ? GetWindow(parent, GW_CHILD) : nullptr; w; w = GetWindow(w, GW_HWNDNEXT)) {
    if (w != bar && IsWindowVisible(w) && (GetWindowLongA(w, GWL_STYLE) & WS_VSCROLL)) return w;
  }
  return nullptr;
}

// The client area of the window as the screen shows it, 0x00RRGGBB per pixel row by row, with its
// origin on the screen; empty when it could not be read.
std::vector<uint32_t> ScreenPixels(HWND window, POINT* origin, int* width, int* height) {
  std::vector<uint32_t> pixels;
  RECT client{};
  GetClientRect(window, &client);
  *origin = POINT{0, 0};
  ClientToScreen(window, origin);
  *width = client.right;
  *height = client.bottom;
  if (*width < 1 || *height < 1) return pixels;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = *width;
  info.bmiHeader.biHeight = -*height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap && bits) {
    HGDIOBJ old = SelectObject(memory, bitmap);
    if (BitBlt(memory, 0, 0, *width, *height, screen, origin->x, origin->y, SRCCOPY)) {
      const auto* p = static_cast<const uint32_t*>(bits);
      pixels.assign(p, p + static_cast<size_t>(*width) * *height);
      for (uint32_t& v : pixels) v &= 0xFFFFFFu;
    }
    SelectObject(memory, old);
    DeleteObject(bitmap);
  }
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return pixels;
}

int ScreenDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi;
}

// The left edge of the table's cells in its window (a table narrower than its window stands in the
// middle of it): the first pixel of the middle of the header row that is not the white around the
// cells; -1 while none is (the table not painted yet).
int TableLeft(const std::vector<uint32_t>& pixels, int width, int height) {
  const int y = 52 * ScreenDpi() / 254 / 2;
  if (y >= height) return -1;
  for (int x = 0; x < width; ++x)
    if (pixels[static_cast<size_t>(y) * width + x] != 0xFFFFFFu) return x;
  return -1;
}

// The screen point of the first value cell in the row of the current measurement, found by the table's
// colours: the current number cell is black, the value cells are white (runs of at least 8 and 12
// pixels, longer than a stroke of the texts). False when the table does not show it.
bool CurrentValueCellFind(HWND table, POINT* at) {
  POINT origin{};
  int width = 0, height = 0;
  const std::vector<uint32_t> pixels = ScreenPixels(table, &origin, &width, &height);
  if (pixels.empty() || width < 8) return false;
  auto pixel = [&](int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; };
  const int left = TableLeft(pixels, width, height);
  if (left < 0 || left + 4 >= width) return false;
  const int x0 = left + 4;
  for (int y = 0, run = 0; y < height; ++y) {
    run = pixel(x0, y) == 0 ? run + 1 : 0;
    if (run < 8) continue;
    const int middle = y - run / 2;
    for (int x = x0, white = 0; x < width; ++x) {
      white = pixel(x, middle) == 0xFFFFFFu ? white + 1 : 0;
      if (white >= 12) {
        *at = POINT{origin.x + x - white + 6, origin.y + middle};
        return true;
      }
    }
    return false;
  }
  return false;
}

TEST(ClientEndToEnd, NodesShowTheirTextsAndBrowsingChangesNothing) {
  structClient client;
  ClientStart(client);
  if (HasFatalFailure()) return;
  HWND main = client.main, tree = client.tree;
  PROCESS_INFORMATION& process = client.run.process;
  const std::string& file = client.file;
  const std::vector<char>& before = client.before;
  HTREEITEM routes = TreeItemNext(tree, TVGN_ROOT, nullptr);
  HTREEITEM database = TreeItemNext(tree, TVGN_NEXT, routes);
  ASSERT_NE(database, nullptr) << "the measurement database is not in the tree";
  auto select = [&](HTREEITEM item) { return TreeSelect(tree, item); };
  auto expand = [&](HTREEITEM item) { return TreeExpand(tree, item); };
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

  // Copy on the results toolbar: the current measurement, the newest, as tab-separated text. With
  // KD_E2E_OUT set (the fixture script) the text and the database go there for the checks of Python's
  // csv module and the independent record reader.
  HWND bar = ResultsBarFind(main, tree);
  ASSERT_NE(bar, nullptr) << "no results toolbar";
  const std::string copied = ResultsCopy(bar);
  EXPECT_FALSE(copied.empty());
  EXPECT_EQ(copied.rfind(std::to_string(kSampleVelocityCount) + "\tDate", 0), 0u) << copied;
  if (const char* out = std::getenv("KD_E2E_OUT")) {
    std::ofstream(std::string(out) + "\\copy.txt", std::ios::binary) << copied;
    std::ofstream(std::string(out) + "\\Measurements.db", std::ios::binary)
        .write(before.data(), before.size());
  }
  // A click on the first value of the current measurement's row, the newest in the list's last row
  // when the type opens: its text alone on the clipboard (the fixture script reads it with csv and
  // compares it with the record).
  HWND table = ResultsTableFind(bar);
  ASSERT_NE(table, nullptr) << "no results table";
  POINT cell{};
  // Read from the screen: on a busy machine the list may not have scrolled and painted yet.
  ASSERT_TRUE(WaitFor([&] { return CurrentValueCellFind(table, &cell); }, 10000))
      << "the current measurement's row is not in sight";
  ASSERT_TRUE(ClipboardEmpty());
  MouseClick(cell.x, cell.y);
  std::string value;
  EXPECT_TRUE(WaitFor(
      [&] {
        value = ClipboardText();
        return !value.empty();
      },
      5000));
  EXPECT_EQ(value.find_first_of("\t\r\n"), std::string::npos) << value;
  if (const char* out = std::getenv("KD_E2E_OUT"))
    std::ofstream(std::string(out) + "\\value.txt", std::ios::binary) << value;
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

// The point's comment through the Edit button of its section in the type's comment pane: Save and the
// exit's "Save changes" put the new text into the point's record; the fixture script checks with the
// independent record reader that no other record changed.
// The point's comment replaced through the Point button of the comment section that shows the point's
// comment "bearing housing", and saved; the dialog gone.
void PointCommentSave(const structClient& c, const char* comment, const char* shot) {
  const HWND main = c.main;
  const DWORD id = c.run.process.dwProcessId;
  HWND field = nullptr;
  ASSERT_TRUE(
      WaitFor([&] { return (field = DescendantWithText(main, "bearing housing")) != nullptr; }, 5000));
  HWND edit = ButtonFind(GetParent(field), "Point");
  ASSERT_NE(edit, nullptr);
  Click(edit);
  // The dialog: the other window with a Save button (a tooltip of the toolbars may be open too).
  HWND dialog = nullptr;
  ASSERT_TRUE(WaitFor(
      [&] {
        for (HWND w : Others(id, main))
          if (ButtonFind(w, "Save")) dialog = w;
        return dialog != nullptr;
      },
      5000));
  HWND text = nullptr;
  ASSERT_TRUE(WaitFor(
      [&] {
        std::vector<HWND> fields = Children(dialog, "Edit");
        text = fields.empty() ? nullptr : fields[0];
        return text != nullptr;
      },
      5000));
  LRESULT done = 0;
  ASSERT_TRUE(Send(text, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(comment), &done));
  HWND save = ButtonFind(dialog, "Save");
  ASSERT_NE(save, nullptr);
  kdgui::ScreenshotWindow(dialog, shot);
  Click(save);
  ASSERT_TRUE(WaitFor([&] { return !IsWindow(dialog); }, 5000));
}

TEST(ClientEndToEnd, ACommentEditedThroughItsSectionIsInItsRecord) {
  structClient client;
  ClientStart(client);
  if (HasFatalFailure()) return;
  HWND main = client.main, tree = client.tree;
  ASSERT_TRUE(VelocitySelect(tree));
  const char* comment = "bearing housing, sensor moved";
  PointCommentSave(client, comment, "Client-e2e-comment");
  if (HasFatalFailure()) return;
  EXPECT_TRUE(WaitFor([&] { return DescendantWithText(main, comment) != nullptr; }, 5000));

  // The exit asks to save the changed database: Yes.
  ExitSaving(client);
  if (HasFatalFailure()) return;
  EXPECT_FALSE(FileBytes(client.file) == client.before);
  FilesKeep(client, "");
}

// The dialog of the title a click at the point of the window opens. A click that comes while its window is
// still being laid out (just shown, or built anew) may go unanswered: up to three clicks. Null.
HWND ClickForDialog(const structClient& c, HWND window, int x, int y, const std::string& title) {
  HWND dialog = nullptr;
  for (int i = 0; i < 3 && !dialog; ++i) {
    ClickPost(window, x, y);
    dialog = DialogWait(c.run.process.dwProcessId, c.main, title);
  }
  return dialog;
}

// The table of a dialog: its last visible child that is no button.
HWND DialogCells(HWND dialog) {
  HWND cells = nullptr;
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (ClassOf(child) != "Button" && IsWindowVisible(child)) cells = child;
  }
  return cells;
}

// On the acceleration type's view: Delete of the first measurement answered No, then Yes; Properties of
// the measurement current then, its comment edited through the comment cell's editor and saved; the
// exit saves the database. The fixture script checks the files with the independent record reader.
TEST(ClientEndToEnd, AMeasurementIsDeletedAndItsNeighboursCommentEdited) {
  structClient client;
  ClientStart(client);
  if (HasFatalFailure()) return;
  HWND main = client.main, tree = client.tree;
  const DWORD id = client.run.process.dwProcessId;
  HTREEITEM database = TreeItemNext(tree, TVGN_NEXT, TreeItemNext(tree, TVGN_ROOT, nullptr));
  ASSERT_NE(database, nullptr);
  HTREEITEM drive = TreeExpand(tree, TreeExpand(tree, TreeExpand(tree, database)));
  ASSERT_NE(drive, nullptr);
  HTREEITEM acceleration = TreeItemNext(tree, TVGN_NEXT, TreeExpand(tree, drive));
  ASSERT_NE(acceleration, nullptr);
  ASSERT_TRUE(TreeSelect(tree, acceleration));
  ASSERT_TRUE(WaitFor([&] { return DescendantWithText(main, "Measurement list from ") != nullptr; }, 5000));
  HWND bar = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (bar = ResultsBarFind(main, tree)) != nullptr; }, 5000));

  // The first measurement becomes current by the table's Home key.
  HWND table = nullptr;
  for (HWND child = GetWindow(GetParent(bar), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (child != bar && IsWindowVisible(child)) table = child;
  }
  ASSERT_NE(table, nullptr);
  kdgui::KeySend(table, VK_HOME, true, true);
  kdgui::KeySend(table, VK_HOME, false, true);

  // Delete: No keeps it, Yes removes it.
  for (const char* answer : {"No", "Yes"}) {
    ResultsCommand(bar, eMeaCommandDelete);
    HWND question = DialogWait(id, main, "Confirmation!");
    ASSERT_NE(question, nullptr) << answer;
    std::vector<HWND> fields = Children(question, "Edit");
    ASSERT_FALSE(fields.empty());
    EXPECT_EQ(TextOf(fields[0]).rfind("\r\nDelete measurement # 1 ?\r\n", 0), 0u) << TextOf(fields[0]);
    if (std::string(answer) == "Yes") kdgui::ScreenshotWindow(question, "Client-e2e-remove");
    ASSERT_NE(ButtonFind(question, answer), nullptr);
    Click(ButtonFind(question, answer));
    ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(question); }, 5000)) << answer;
  }
  ASSERT_TRUE(WaitFor([&] { return (bar = ResultsBarFind(main, tree)) != nullptr; }, 5000));

  // Properties of the current measurement: the comment cell (the last of four rows) opens the editor.
  ResultsCommand(bar, eMeaCommandProperties);
  HWND properties = DialogWait(id, main, "Measurement # ");
  ASSERT_NE(properties, nullptr);
  HWND cells = DialogCells(properties);
  ASSERT_NE(cells, nullptr);
  RECT area{};
  GetClientRect(cells, &area);
  const int row = 52 * ScreenDpi() / 254;  // 5.2 mm rows
  const std::string title = TextOf(properties);
  HWND editor = ClickForDialog(client, cells, area.right * 3 / 4, row * 3 + row / 2, title + " - Comment");
  ASSERT_NE(editor, nullptr) << title;
  std::vector<HWND> fields = Children(editor, "Edit");
  ASSERT_FALSE(fields.empty());
  const char* comment = "probe cleaned, value checked";
  LRESULT done = 0;
  ASSERT_TRUE(Send(fields[0], WM_SETTEXT, 0, reinterpret_cast<LPARAM>(comment), &done));
  Click(ButtonFind(editor, "OK"));
  ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(editor); }, 5000));
  kdgui::ScreenshotWindow(properties, "Client-e2e-properties");
  Click(ButtonFind(properties, "Save"));
  ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(properties); }, 5000));

  ExitSaving(client);
  if (HasFatalFailure()) return;
  FilesKeep(client, "removal-");
}

// The trend of the 10 000-measurement velocity type under the diagram toolbar: Fit X, Zoom in X and the
// extrapolation clicked as the toolbar's button clicks reach its window, a screenshot after each (the
// read-out and the legends are drawn, not windows: the window tests check their values). Looking at
// the trend changes nothing: the exit asks nothing and the file is as it was.
TEST(ClientEndToEnd, TheVelocityTrendFitsZoomsAndExtrapolates) {
  structClient client;
  ClientStart(client);
  if (HasFatalFailure()) return;
  HWND main = client.main, tree = client.tree;
  ASSERT_TRUE(VelocitySelect(tree));
  ASSERT_TRUE(
      WaitFor([&] { return DescendantWithText(main, "Measurements : \"Velocity\"") != nullptr; }, 15000));
  // The diagram toolbar: the visible bar that carries the extrapolation command.
  HWND bar = nullptr;
  ASSERT_TRUE(WaitFor(
      [&] {
        for (HWND b : Children(main, TOOLBARCLASSNAMEA)) {
          LRESULT index = -1;
          if (IsWindowVisible(b) && Send(b, TB_COMMANDTOINDEX, eDiagramExtrapolation, 0, &index) &&
              index >= 0)
            bar = b;
        }
        return bar != nullptr;
      },
      5000))
      << "no diagram toolbar";
  // The panes are painted after the toolbar is made: the first screenshot waits for them as the
  // screenshots after the clicks do (on a loaded machine it showed empty panes).
  Sleep(300);
  kdgui::ScreenshotWindow(main, "Client-e2e-trend");
  const struct {
    int32_t command;
    const char* shot;
  } clicks[] = {{eDiagramFitX, "Client-e2e-trend-fit"},
                {eDiagramExpandX, "Client-e2e-trend-zoom-x"},
                {eDiagramExtrapolation, "Client-e2e-trend-extrapolation"}};
  for (const auto& click : clicks) {
    LRESULT done = 0;
    ASSERT_TRUE(Send(GetParent(bar), WM_COMMAND, MAKEWPARAM(click.command, BN_CLICKED),
                     reinterpret_cast<LPARAM>(bar), &done))
        << click.command;
    Sleep(300);
    kdgui::ScreenshotWindow(main, click.shot);
  }
  PROCESS_INFORMATION& process = client.run.process;
  PostMessageA(main, WM_CLOSE, 0, 0);
  ASSERT_EQ(WaitForSingleObject(process.hProcess, 20000), WAIT_OBJECT_0);
  DWORD code = 1;
  GetExitCodeProcess(process.hProcess, &code);
  EXPECT_EQ(code, 0u);
  EXPECT_TRUE(FileBytes(client.file) == client.before) << "looking at the trend changed the database";
}

// The types under Plant D's input shaft, the nodes above expanded: two spectra, two phase types (one
// input, then inputs A and B), then the time signals of one and two channels. Empty when a node is
// missing.
std::vector<HTREEITEM> InputShaftTypes(HWND tree) {
  std::vector<HTREEITEM> types;
  HTREEITEM routes = TreeItemNext(tree, TVGN_ROOT, nullptr);
  HTREEITEM database = routes ? TreeItemNext(tree, TVGN_NEXT, routes) : nullptr;
  HTREEITEM plantC = database ? TreeExpand(tree, database) : nullptr;
  HTREEITEM plantD = plantC ? TreeItemNext(tree, TVGN_NEXT, plantC) : nullptr;
  HTREEITEM gearbox = plantD ? TreeExpand(tree, plantD) : nullptr;
  HTREEITEM oilSump = gearbox ? TreeExpand(tree, gearbox) : nullptr;
  HTREEITEM shaft = oilSump ? TreeItemNext(tree, TVGN_NEXT, oilSump) : nullptr;
  for (HTREEITEM type = shaft ? TreeExpand(tree, shaft) : nullptr; type;
       type = TreeItemNext(tree, TVGN_NEXT, type))
    types.push_back(type);
  return types;
}

// The client started and the n-th type under Plant D's input shaft selected, until its view shows its
// caption "Measurements : \"kind\"" (types: the shaft's types when given).
void ShaftTypeShow(structClient& c, size_t n, const char* kind, std::vector<HTREEITEM>* types) {
  ClientStart(c);
  if (::testing::Test::HasFatalFailure()) return;
  const std::vector<HTREEITEM> shaft = InputShaftTypes(c.tree);
  ASSERT_EQ(shaft.size(), 6u);
  if (types) *types = shaft;
  ASSERT_TRUE(TreeSelect(c.tree, shaft[n]));
  const std::string caption = std::string("Measurements : \"") + kind + "\"";
  ASSERT_TRUE(WaitFor([&] { return DescendantWithText(c.main, caption) != nullptr; }, 15000)) << caption;
}

// The time signal of two channels under Plant D's input shaft: its view with the status line of the
// current measurement, read as the status window's text; the diagrams in the screenshot. Browsing them
// leaves the database as it was.
TEST(ClientEndToEnd, TheTimeSignalViewShowsItsStatusLine) {
  structClient client;
  std::vector<HTREEITEM> types;
  ShaftTypeShow(client, 5, "Timing", &types);
  if (HasFatalFailure()) return;
  HWND main = client.main, tree = client.tree;
  HWND status = nullptr;
  EXPECT_TRUE(WaitFor(
      [&] { return (status = DescendantWithText(main, "Measurement date and time")) != nullptr; }, 5000));
  if (status) {
    // The newest of the three measurements, with the type's parameters.
    const std::string line = TextOf(status);
    EXPECT_EQ(line.rfind("Measurement date and time:2023-01-03 10:02:14,", 0), 0u) << line;
    EXPECT_NE(line.find("Logging time:"), std::string::npos) << line;
  }
  kdgui::ScreenshotWindow(main, "Client-e2e-timing-two");
  ASSERT_TRUE(TreeSelect(tree, types[4]));
  EXPECT_TRUE(
      WaitFor([&] { return DescendantWithText(main, "Measurements : \"Timing\"") != nullptr; }, 15000));
  kdgui::ScreenshotWindow(main, "Client-e2e-timing-one");

  PostMessageA(main, WM_CLOSE, 0, 0);
  ASSERT_EQ(WaitForSingleObject(client.run.process.hProcess, 20000), WAIT_OBJECT_0);
  EXPECT_TRUE(FileBytes(client.file) == client.before) << "the measurement database changed by browsing";
}

// The phase types under Plant D's input shaft from outside: the one-input type shows the phase diagram
// over one RMS diagram, the two-input type over the RMS diagrams of inputs A and B (the diagram windows
// beside the diagram toolbar); Copy on the results toolbar gives the newest measurement with the
// columns of its input mode. With KD_E2E_OUT set the texts and the database go there for the check of
// numpy and the independent record reader (client_e2e_phase_check.py). Browsing changes nothing.
TEST(ClientEndToEnd, ThePhaseViewsFollowTheInputsOfTheirTypes) {
  structClient client;
  ClientStart(client);
  if (HasFatalFailure()) return;
  HWND main = client.main, tree = client.tree;
  const std::vector<HTREEITEM> types = InputShaftTypes(tree);
  ASSERT_EQ(types.size(), 6u);
  const char* out = std::getenv("KD_E2E_OUT");
  const struct {
    int type;
    size_t diagrams;
    const char* header;  // the copied header line's value columns
    const char* name;
  } cases[] = {
      {2, 2, "RMS 1x [mm/s]\tPhase 1x [deg]\tRMS 2x [mm/s]", "phase-one"},
      {3, 3, "Input A 1x [mm/s]\tPhase difference [deg]\tInput B 1x [mm/s]", "phase-two"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(TreeSelect(tree, types[c.type]));
    EXPECT_TRUE(WaitFor(
        [&] { return DescendantWithText(main, "Measurements : \"Vibration phase\"") != nullptr; }, 15000));
    // The diagram windows: the visible children of the graph that holds the diagram toolbar.
    std::vector<HWND> diagrams;
    EXPECT_TRUE(WaitFor(
        [&] {
          diagrams.clear();
          HWND bar = ToolbarWithCommand(main, tree, eDiagramFitX);
          HWND graph = bar ? GetParent(bar) : nullptr;
          for (HWND w = graph ? GetWindow(graph, GW_CHILD) : nullptr; w; w = GetWindow(w, GW_HWNDNEXT)) {
            if (w != bar && IsWindowVisible(w)) diagrams.push_back(w);
          }
          return diagrams.size() == c.diagrams;
        },
        5000))
        << diagrams.size() << " diagram windows";
    // One above the other, equally high.
    for (size_t i = 1; i < diagrams.size(); ++i) {
      EXPECT_EQ(RectOf(diagrams[i]).top, RectOf(diagrams[i - 1]).bottom) << i;
      EXPECT_NEAR(Height(diagrams[i]), Height(diagrams[0]), 1) << i;
    }
    // Beside the transfer pane each comment field keeps room for its lines above its button: at least
    // the button's height (two lines of the dialog font).
    for (const char* caption : {"Machine", "Point", "Measurement type"}) {
      HWND button = ButtonFind(main, caption);
      ASSERT_NE(button, nullptr) << caption;
      const std::vector<HWND> fields = Children(GetParent(button), "Edit");
      ASSERT_EQ(fields.size(), 1u) << caption;
      EXPECT_TRUE(IsWindowVisible(fields[0])) << caption;
      EXPECT_GE(Height(fields[0]), Height(button)) << caption;
    }
    HWND bar = ResultsBarFind(main, tree);
    ASSERT_NE(bar, nullptr) << "no results toolbar";
    const std::string copied = ResultsCopy(bar);
    EXPECT_EQ(copied.rfind(std::string("3\tDate [yyyy-mm-dd]\tComment\t") + c.header, 0), 0u) << copied;
    if (out) std::ofstream(std::string(out) + "\\" + c.name + ".txt", std::ios::binary) << copied;
    kdgui::ScreenshotWindow(main, std::string("Client-e2e-") + c.name);
  }
  if (out) {
    std::ofstream(std::string(out) + "\\phase.db", std::ios::binary)
        .write(client.before.data(), client.before.size());
  }
  PostMessageA(main, WM_CLOSE, 0, 0);
  ASSERT_EQ(WaitForSingleObject(client.run.process.hProcess, 20000), WAIT_OBJECT_0);
  EXPECT_TRUE(FileBytes(client.file) == client.before) << "the measurement database changed by browsing";
}

// --- Every kind of view drawn at the opening size and at the smallest window ---

// The points under Plant D's Gearbox 4, the nodes above expanded: oil sump, input shaft, rotor, output
// shaft, housing, bearing, coupling. Empty when a node is missing.
std::vector<HTREEITEM> GearboxPoints(HWND tree) {
  std::vector<HTREEITEM> points;
  HTREEITEM routes = TreeItemNext(tree, TVGN_ROOT, nullptr);
  HTREEITEM database = routes ? TreeItemNext(tree, TVGN_NEXT, routes) : nullptr;
  HTREEITEM plantC = database ? TreeExpand(tree, database) : nullptr;
  HTREEITEM plantD = plantC ? TreeItemNext(tree, TVGN_NEXT, plantC) : nullptr;
  HTREEITEM gearbox = plantD ? TreeExpand(tree, plantD) : nullptr;
  for (HTREEITEM point = gearbox ? TreeExpand(tree, gearbox) : nullptr; point;
       point = TreeItemNext(tree, TVGN_NEXT, point))
    points.push_back(point);
  return points;
}

// The n-th type below the point (expanded); null.
HTREEITEM PointType(HWND tree, HTREEITEM point, int n) {
  HTREEITEM type = TreeExpand(tree, point);
  for (int i = 0; type && i < n; ++i) type = TreeItemNext(tree, TVGN_NEXT, type);
  return type;
}

// The diagram windows of the view shown: the visible children of the graph that holds the diagram
// toolbar, below the toolbar, without a text of their own (the status line has one).
std::vector<HWND> DiagramWindows(HWND main, HWND tree) {
  std::vector<HWND> diagrams;
  HWND bar = ToolbarWithCommand(main, tree, eDiagramFullScreen);
  HWND graph = bar ? GetParent(bar) : nullptr;
  const RECT barRect = bar ? RectOf(bar) : RECT{};
  for (HWND w = graph ? GetWindow(graph, GW_CHILD) : nullptr; w; w = GetWindow(w, GW_HWNDNEXT)) {
    if (w != bar && IsWindowVisible(w) && RectOf(w).top >= barRect.bottom && TextOf(w).empty())
      diagrams.push_back(w);
  }
  return diagrams;
}

// The pixels of a diagram window in a curve's colours: blue or navy (the charts' first series colour and
// the balancing vectors), which no axis, grid, level line, cursor or text of a diagram takes.
int CurvePixels(HWND window) {
  POINT origin{};
  int width = 0, height = 0;
  const std::vector<uint32_t> pixels = ScreenPixels(window, &origin, &width, &height);
  int count = 0;
  for (uint32_t p : pixels) {
    const uint32_t r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
    count += b >= 0x80 && r <= 0x40 && g <= 0x40;
  }
  return count;
}

// The column titles of the results table's first row that run into both edges of their cells (cut at
// both ends instead of shortened): the cells lie between the grid's black lines on the row's middle,
// the titles are white on the fixed cells' green, and a centred title whose pixels reach the cell's text
// rectangle (4 pixels inside its lines) on both sides is cut. Each as "x..x"; empty when none is.
std::vector<std::string> HeaderTitlesCut(HWND table) {
  std::vector<std::string> cut;
  POINT origin{};
  int width = 0, height = 0;
  const std::vector<uint32_t> pixels = ScreenPixels(table, &origin, &width, &height);
  const int row = 52 * ScreenDpi() / 254;
  if (pixels.empty() || height < row) return cut;
  auto pixel = [&](int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; };
  std::vector<int> lines;
  for (int x = 0; x < width; ++x)
    if (pixel(x, row / 2) == 0) lines.push_back(x);
  for (size_t i = 1; i < lines.size(); ++i) {
    const int a = lines[i - 1], b = lines[i];
    if (b - a < 12 || pixel(a + 1, row / 2) != 0x008000u) continue;
    bool left = false, right = false;
    for (int y = 1; y < row - 1 && y < height; ++y) {
      for (int x = a + 1; x <= a + 4; ++x) left = left || pixel(x, y) == 0xFFFFFFu;
      for (int x = b - 4; x < b; ++x) right = right || pixel(x, y) == 0xFFFFFFu;
    }
    if (left && right) cut.push_back(std::to_string(a) + ".." + std::to_string(b));
  }
  return cut;
}

// Every kind of view with one and two channels (inputs, planes) at the client's opening size and at the
// smallest main window the program allows: each diagram of the view draws its curve, seen as curve
// pixels in the screen's bitmap of its window, and no diagram of the opening size is missing at the
// smallest. Screenshots "Client-e2e-kind-NAME" and "Client-e2e-kind-NAME-small".
TEST(ClientEndToEnd, EveryKindOfViewDrawsItsCurvesAtTheOpeningAndTheSmallestSize) {
  structClient client;
  ClientStart(client);
  if (HasFatalFailure()) return;
  HWND main = client.main, tree = client.tree;
  const std::vector<HTREEITEM> points = GearboxPoints(tree);
  ASSERT_EQ(points.size(), 7u);
  const struct {
    size_t point;
    int type;
    const char* kind;  // the view's caption "Measurements : \"kind\""
    const char* name;
  } cases[] = {
      {0, 0, "Temperature", "scalar-one"},
      {0, 1, "Bearing condition - envelope", "scalar-two"},
      {1, 0, "FFT", "spectrum-one"},
      {1, 1, "FFT", "spectrum-two"},
      {6, 0, "Free vibration", "free-vibration-one"},
      {6, 1, "Free vibration", "free-vibration-two"},
      {1, 4, "Timing", "timing-one"},
      {1, 5, "Timing", "timing-two"},
      {4, 0, "LTR", "recording-one"},
      {4, 2, "LTR", "recording-two"},
      {3, 0, "Coasting start / end", "coasting-one"},
      {3, 2, "Coasting start / end", "coasting-two"},
      {1, 2, "Vibration phase", "phase-one"},
      {1, 3, "Vibration phase", "phase-two"},
      {2, 0, "Balancing", "balancing-one"},
      {2, 1, "Balancing", "balancing-two"},
  };
  std::vector<size_t> opening(std::size(cases), 0);
  for (int small = 0; small < 2; ++small) {
    if (small) {
      const RECT openingRect = RectOf(main);
      // The smallest window: a size far below it asked for, the program's least size given.
      SetWindowPos(main, nullptr, 0, 0, 200, 150, SWP_NOZORDER);
      ASSERT_TRUE(WaitFor([&] { return Height(main) > 150; }, 5000));
      const RECT least = RectOf(main);
      // The least size the client keeps on a screen that holds it, smaller than the opening size.
      EXPECT_EQ(least.right - least.left, 1024);
      EXPECT_EQ(least.bottom - least.top, 768);
      EXPECT_LT(least.right - least.left, openingRect.right - openingRect.left);
      EXPECT_LT(least.bottom - least.top, openingRect.bottom - openingRect.top);
      std::printf("the smallest main window: %ld x %ld (opening %ld x %ld)\n", least.right - least.left,
                  least.bottom - least.top, openingRect.right - openingRect.left,
                  openingRect.bottom - openingRect.top);
    }
    for (size_t n = 0; n < std::size(cases); ++n) {
      const auto& c = cases[n];
      const std::string shot = std::string("Client-e2e-kind-") + c.name + (small ? "-small" : "");
      SCOPED_TRACE(shot);
      // A point between two types, so that the caption of a view of the same kind comes anew.
      ASSERT_TRUE(TreeSelect(tree, points[c.point]));
      HTREEITEM type = PointType(tree, points[c.point], c.type);
      ASSERT_NE(type, nullptr);
      ASSERT_TRUE(TreeSelect(tree, type));
      const std::string caption = std::string("Measurements : \"") + c.kind + "\"";
      ASSERT_TRUE(WaitFor([&] { return DescendantWithText(main, caption) != nullptr; }, 15000)) << caption;
      std::vector<HWND> diagrams;
      EXPECT_TRUE(WaitFor([&] { return !(diagrams = DiagramWindows(main, tree)).empty(); }, 5000));
      // The view settles (its first paints) before its pixels are read.
      RedrawWindow(main, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
      Sleep(300);
      kdgui::ScreenshotWindow(main, shot);
      diagrams = DiagramWindows(main, tree);
      if (!small) opening[n] = diagrams.size();
      EXPECT_EQ(diagrams.size(), opening[n]) << "diagrams at the opening size " << opening[n];
      // The results table's column titles are whole or shortened, never cut at their cells' edges.
      if (HWND table = ResultsTableFind(ResultsBarFind(main, tree))) {
        const std::vector<std::string> cut = HeaderTitlesCut(table);
        EXPECT_TRUE(cut.empty()) << cut.size() << " column titles cut, the first in the cell at x " << cut[0];
      }
      for (size_t d = 0; d < diagrams.size(); ++d) {
        const RECT r = RectOf(diagrams[d]);
        int curve = 0;
        EXPECT_TRUE(WaitFor([&] { return (curve = CurvePixels(diagrams[d])) >= 20; }, 3000))
            << "diagram " << d << " of " << diagrams.size() << " (" << r.right - r.left << " x "
            << r.bottom - r.top << " at " << r.left << "," << r.top << ", " << ClassOf(diagrams[d])
            << "): " << curve << " curve pixels";
      }
    }
  }
  PostMessageA(main, WM_CLOSE, 0, 0);
  ASSERT_EQ(WaitForSingleObject(client.run.process.hProcess, 20000), WAIT_OBJECT_0);
  EXPECT_TRUE(FileBytes(client.file) == client.before) << "the measurement database changed by browsing";
}

// The one-channel spectrum under Plant D's input shaft: a click on the spectrum places its cursor, the
// diagram toolbar's add-or-remove button adds an alarm/warning line there, and the point's comment is
// saved through its section (which loads the series anew); the exit saves the database. The fixture
// script reads the type's line list and the point's comment from the file with the independent record
// reader.
TEST(ClientEndToEnd, AnAlarmLineAddedOnTheSpectrumOutlivesASavedComment) {
  structClient client;
  ShaftTypeShow(client, 0, "FFT", nullptr);
  if (HasFatalFailure()) return;
  HWND main = client.main, tree = client.tree;
  HWND bar = nullptr;
  ASSERT_TRUE(WaitFor(
      [&] { return (bar = ToolbarWithCommand(main, tree, eDiagramAlarmPlusMinus)) != nullptr; }, 5000))
      << "no diagram toolbar";
  // The spectrum is the tallest window of the graph under its toolbar (the channel's header strip lies
  // over its top left): a click a third of the way across and a third of the way down, in its plane
  // (between the read-out at the top and the frequency labels and title at the bottom, whatever height
  // the view leaves the graph).
  const RECT barRect = RectOf(bar);
  HWND spectrum = nullptr;
  for (HWND w = GetWindow(GetParent(bar), GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
    if (w != bar && IsWindowVisible(w) && RectOf(w).top >= barRect.bottom &&
        (!spectrum || Height(w) > Height(spectrum)))
      spectrum = w;
  }
  ASSERT_NE(spectrum, nullptr);
  POINT at = {barRect.left + (barRect.right - barRect.left) / 3, 0};
  ScreenToClient(spectrum, &at);
  at.y = Height(spectrum) / 3;
  // A click that comes while the view is still being laid out may go unanswered: the view settles first,
  // and a second click at the same point picks the same line.
  Sleep(1000);
  for (int i = 0; i < 2; ++i) {
    ClickPost(spectrum, at.x, at.y);
    Sleep(300);
  }
  LRESULT done = 0;
  ASSERT_TRUE(Send(GetParent(bar), WM_COMMAND, MAKEWPARAM(eDiagramAlarmPlusMinus, BN_CLICKED),
                   reinterpret_cast<LPARAM>(bar), &done));
  Sleep(300);
  kdgui::ScreenshotWindow(main, "Client-e2e-spectrum-line-added");
  const char* comment = "bearing housing, gear mesh line";
  PointCommentSave(client, comment, "Client-e2e-spectrum-comment");
  if (HasFatalFailure()) return;
  EXPECT_TRUE(WaitFor([&] { return DescendantWithText(main, comment) != nullptr; }, 5000));
  kdgui::ScreenshotWindow(main, "Client-e2e-spectrum-after-comment");
  ExitSaving(client);
  if (HasFatalFailure()) return;
  FilesKeep(client, "fftlines-");
}

// --- The levels of a channel from the results table's unit row ---

// The view of the acceleration type with levels under "Drive end" (alarm 7.5, warning 6.5 on its first
// channel): its tree item, results toolbar, results table and the diagram toolbar above the trend.
struct structLevelsView {
  HTREEITEM type = nullptr;
  HTREEITEM point = nullptr;
  HWND bar = nullptr;
  HWND table = nullptr;
  HWND diagramBar = nullptr;
};

// The view's windows (anew after the tree selection a Save posts builds the view again).
bool LevelsViewFind(structClient& c, structLevelsView& v) {
  v.table = nullptr;
  return WaitFor(
      [&] {
        if (!(v.bar = ResultsBarFind(c.main, c.tree))) return false;
        for (HWND child = GetWindow(GetParent(v.bar), GW_CHILD); child;
             child = GetWindow(child, GW_HWNDNEXT)) {
          if (child != v.bar && IsWindowVisible(child)) v.table = child;
        }
        v.diagramBar = ToolbarWithCommand(c.main, c.tree, eDiagramExtrapolation);
        return v.table && v.diagramBar;
      },
      5000);
}

// The client started and the view shown.
void LevelsViewShow(structClient& c, structLevelsView& v) {
  ClientStart(c);
  if (::testing::Test::HasFatalFailure()) return;
  HTREEITEM database = TreeItemNext(c.tree, TVGN_NEXT, TreeItemNext(c.tree, TVGN_ROOT, nullptr));
  ASSERT_NE(database, nullptr);
  v.point = TreeExpand(c.tree, TreeExpand(c.tree, TreeExpand(c.tree, database)));
  ASSERT_NE(v.point, nullptr);
  v.type = TreeItemNext(c.tree, TVGN_NEXT, TreeExpand(c.tree, v.point));
  ASSERT_NE(v.type, nullptr);
  ASSERT_TRUE(TreeSelect(c.tree, v.type));
  ASSERT_TRUE(WaitFor([&] { return DescendantWithText(c.main, "Measurement list from ") != nullptr; }, 5000));
  ASSERT_TRUE(LevelsViewFind(c, v));
}

// The screen rows of the trend under the diagram toolbar where the warning line's yellow spans a fifth of
// the width at least (the line is drawn across the chart; the squares and the read-out are no such run).
std::vector<int> WarningRows(HWND main, HWND diagramBar) {
  RedrawWindow(main, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  Sleep(300);
  const RECT bar = RectOf(diagramBar), window = RectOf(main);
  const int width = bar.right - bar.left, height = window.bottom - bar.bottom;
  std::vector<int> rows;
  if (width <= 0 || height <= 0) return rows;
  HDC screen = GetDC(nullptr);
  const kdgui::structImage image = kdgui::ContextPixels(screen, bar.left, bar.bottom, width, height);
  ReleaseDC(nullptr, screen);
  for (int y = 0; y < image.height; ++y) {
    int yellow = 0;
    for (int x = 0; x < image.width; ++x) yellow += image.At(x, y) == 0xFFFF00u;
    if (yellow * 5 >= image.width) rows.push_back(y);
  }
  return rows;
}

// The levels dialog opened by a click on the unit row (row 1) of the first value column: the number
// column, 40 and 30 mm from the cells' left edge, then 35 mm per value column. Moved to the screen's top left
// corner, off the trend.
HWND LevelsOpen(structClient& c, const structLevelsView& v) {
  const int dpi = ScreenDpi();
  const int row = 52 * dpi / 254;
  // The table built anew by a Save paints a moment later; on a loaded machine its cells may still move
  // while it is laid out, so the edge is read again before each new try.
  HWND dialog = nullptr;
  for (int attempt = 0; attempt < 3 && !dialog; ++attempt) {
    int left = -1;
    WaitFor(
        [&] {
          POINT origin{};
          int width = 0, height = 0;
          const std::vector<uint32_t> pixels = ScreenPixels(v.table, &origin, &width, &height);
          return (left = TableLeft(pixels, width, height)) >= 0;
        },
        5000);
    if (left < 0) continue;
    dialog = ClickForDialog(c, v.table, left + 970 * dpi / 254, row + row / 2, "Edit selected element.");
  }
  if (dialog) SetWindowPos(dialog, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
  return dialog;
}

// The visible edit field of the levels table; null.
HWND LevelField(HWND cells) {
  for (HWND f : Children(cells, "Edit"))
    if (IsWindowVisible(f)) return f;
  return nullptr;
}

// Types a level into its cell (row 0 alarm, row 1 warning; the levels in the second 40 mm column) through
// the cell's edit field; with enter, Return reads it back (else the field stays open).
bool LevelType(HWND dialog, int levelRow, const char* text, bool enter) {
  HWND cells = nullptr;
  if (!WaitFor([&] { return (cells = DialogCells(dialog)) != nullptr; }, 5000)) return false;
  const int dpi = ScreenDpi();
  const int row = 52 * dpi / 254;
  HWND field = nullptr;
  if (!WaitFor(
          [&] {
            ClickPost(cells, 600 * dpi / 254, row * levelRow + row / 2);
            return WaitFor([&] { return (field = LevelField(cells)) != nullptr; }, 1000);
          },
          5000))
    return false;
  LRESULT done = 0;
  if (!Send(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text), &done)) return false;
  if (!enter) return true;
  // Return posted as the keyboard's input comes, through the program's message loop.
  const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyA(VK_RETURN, 0)) << 16;
  PostMessageA(field, WM_KEYDOWN, VK_RETURN, scan | 1);
  PostMessageA(field, WM_KEYUP, VK_RETURN, scan | 1 | (LPARAM(3) << 30));
  return WaitFor([&] { return LevelField(cells) == nullptr; }, 5000);
}

HWND ButtonWait(HWND dialog, const char* caption) {
  HWND button = nullptr;
  WaitFor([&] { return (button = ButtonFind(dialog, caption)) != nullptr; }, 5000);
  return button;
}

// A click on the unit row opens the channel's levels; "5,5" typed as the warning level moves the trend's
// warning line down at once; End puts it back where it was, and after leaving the view the exit asks
// nothing and the file is as it was.
TEST(ClientEndToEnd, TheWarningLineFollowsTheLevelsEditorAndEndTakesItBack) {
  structClient client;
  structLevelsView view;
  LevelsViewShow(client, view);
  if (HasFatalFailure()) return;
  const std::vector<int> before = WarningRows(client.main, view.diagramBar);
  ASSERT_FALSE(before.empty()) << "no warning line on the trend";
  HWND dialog = LevelsOpen(client, view);
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(LevelType(dialog, 1, "5,5", true));
  std::vector<int> typed;
  EXPECT_TRUE(WaitFor(
      [&] {
        typed = WarningRows(client.main, view.diagramBar);
        return !typed.empty() && typed.front() > before.back();
      },
      5000))
      << "the warning line did not move down";
  kdgui::ScreenshotWindow(dialog, "Client-e2e-levels");
  kdgui::ScreenshotWindow(client.main, "Client-e2e-levels-typed");
  Click(ButtonWait(dialog, "End"));
  ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(dialog); }, 5000));
  std::vector<int> ended;
  EXPECT_TRUE(WaitFor(
      [&] {
        ended = WarningRows(client.main, view.diagramBar);
        return ended == before;
      },
      5000))
      << "End left the warning line elsewhere";
  kdgui::ScreenshotWindow(client.main, "Client-e2e-levels-ended");

  // Leaving the view writes the type back as it was: nothing to save.
  ASSERT_TRUE(TreeSelect(client.tree, view.point));
  ASSERT_TRUE(WaitFor(
      [&] { return DescendantWithText(client.main, "Measurements : \"Drive end\"") != nullptr; }, 15000));
  PostMessageA(client.main, WM_CLOSE, 0, 0);
  ASSERT_EQ(WaitForSingleObject(client.run.process.hProcess, 20000), WAIT_OBJECT_0) << "the exit asked";
  EXPECT_TRUE(FileBytes(client.file) == client.before) << "End changed the database";
}

// Save stores the typed level: first a warning level of 9 above every value (the type's flag green), then
// 5,5 below some of them (the flag yellow); the exit saves the database and the fixture script reads the
// alert-limit doubles and the counters with the independent record reader.
TEST(ClientEndToEnd, ASavedWarningLevelIsStoredAndTurnsTheFlagYellow) {
  structClient client;
  structLevelsView view;
  LevelsViewShow(client, view);
  if (HasFatalFailure()) return;
  auto flag = [&] {
    LRESULT state = 0;
    Send(client.tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(view.type), TVIS_STATEIMAGEMASK, &state);
    return static_cast<int>((state & TVIS_STATEIMAGEMASK) >> 12);
  };
  int green = -1;
  for (const char* level : {"9", "5,5"}) {
    HWND dialog = LevelsOpen(client, view);
    ASSERT_NE(dialog, nullptr) << level;
    // Save reads the open field back.
    ASSERT_TRUE(LevelType(dialog, 1, level, false)) << level;
    Click(ButtonWait(dialog, "Save"));
    ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(dialog); }, 5000)) << level;
    // The view is built anew by the tree selection the Save posts.
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(view.table); }, 5000)) << level;
    ASSERT_TRUE(LevelsViewFind(client, view)) << level;
    if (green < 0) {
      ASSERT_TRUE(WaitFor([&] { return (green = flag()) > 0; }, 5000));
    } else {
      // The state pictures lie in the order of the tree's picture rows: green, red, yellow.
      EXPECT_TRUE(WaitFor([&] { return flag() == green + (eTreePicFlagYellow - eTreePicFlagGreen); }, 5000))
          << "green " << green << ", now " << flag();
    }
  }
  kdgui::ScreenshotWindow(client.main, "Client-e2e-levels-saved");
  ExitSaving(client);
  if (HasFatalFailure()) return;
  FilesKeep(client, "levels-");
}

}  // namespace

// "Print measurements." on the velocity type: the dialog opens with the comments of the machine, the
// point and the type; its Print button asks the system for a printer: a cancelled print dialog ends
// silently, and a system without printers is told of by the system (and by the program where the
// system's dialog ends with an error). Either way the dialog closes and the exit asks nothing.
TEST(ClientEndToEnd, ThePrintDialogOpensWithTheCommentsAndEndsCleanly) {
  structClient client;
  ClientStart(client);
  if (HasFatalFailure()) return;
  HWND main = client.main, tree = client.tree;
  const DWORD id = client.run.process.dwProcessId;
  ASSERT_TRUE(VelocitySelect(tree));
  HWND bar = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (bar = ResultsBarFind(main, tree)) != nullptr; }, 5000));
  ResultsCommand(bar, eMeaCommandPrint);
  HWND dialog = DialogWait(id, main, "Print measurements.");
  ASSERT_NE(dialog, nullptr);
  std::vector<HWND> fields = Children(dialog, "Edit");
  ASSERT_FALSE(fields.empty());
  EXPECT_NE(TextOf(fields[0]).find("main feed pump\r\n"), std::string::npos) << TextOf(fields[0]);
  kdgui::ScreenshotWindow(dialog, "Client-e2e-print");
  ASSERT_NE(ButtonFind(dialog, "Print"), nullptr);
  Click(ButtonFind(dialog, "Print"));
  // The system answers with its print dialog (Cancel: nothing is said) or, without an installed printer,
  // with its own notice (OK); then the program says that no printer could be opened.
  auto shownOther = [&](auto test) -> HWND {
    for (HWND w : Others(id, main)) {
      if (w != dialog && IsWindowVisible(w) && test(w)) return w;
    }
    return nullptr;
  };
  auto saying = [&](const char* text) {
    return [text](HWND w) {
      for (HWND f : Children(w, "Edit"))
        if (TextOf(f).find(text) != std::string::npos) return true;
      return false;
    };
  };
  HWND system = nullptr;
  ASSERT_TRUE(WaitFor(
      [&] {
        return (system = shownOther([](HWND w) { return ButtonFind(w, "Cancel") || ButtonFind(w, "OK"); })) !=
               nullptr;
      },
      10000));
  kdgui::ScreenshotWindow(system, "Client-e2e-print-system");
  if (ButtonFind(system, "Cancel")) {
    Click(ButtonFind(system, "Cancel"));
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(system) || !IsWindowVisible(system); }, 5000));
    Sleep(500);
    EXPECT_EQ(shownOther(saying("printer")), nullptr);
  } else {
    // The system told of the missing printer itself; where its dialog ends with an error the program
    // says that no printer could be opened.
    Click(ButtonFind(system, "OK"));
    HWND said = nullptr;
    if (WaitFor([&] { return (said = shownOther(saying("could not be opened"))) != nullptr; }, 2000)) {
      kdgui::ScreenshotWindow(said, "Client-e2e-print-no-printer");
      ASSERT_NE(ButtonFind(said, "OK"), nullptr);
      Click(ButtonFind(said, "OK"));
      ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(said); }, 5000));
    }
  }
  EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(dialog); }, 5000));

  // Nothing was changed: the close box ends the program without a question.
  PostMessageA(main, WM_CLOSE, 0, 0);
  ASSERT_EQ(WaitForSingleObject(client.run.process.hProcess, 20000), WAIT_OBJECT_0);
  EXPECT_TRUE(FileBytes(client.file) == client.before);
}
