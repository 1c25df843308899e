// The editors of the shipped TessraClient.exe from the outside, through the toolbars, the editors' own
// cells and buttons and the keyboard: an FFT type inserted with its range, lines, window and number of
// averages; a type that holds measurements while its measurement counter reads 0 keeps its type and key
// parameters; a type inserted in the route tree through the route editor's two rows; the bearing
// catalogue pane's one rule for "ABC" and "Abc", Remove's question and the refusal of a duplicate. With
// KD_TREE_FILES set (its file check sets it) the database files and the catalogue are kept there before
// and after, for the independent record reader and Python's csv module.
#include <string>
#include <vector>

#include "screens/testutil/tree_testutil.h"
#include "views/testutil/client_toolbar_e2e_testutil.h"

namespace {

using namespace e2etest;

// The codes of the FFT type and the parameter rows and choices entered (the choice lists' item data is
// the choice's index in its table, here equal to the stored code).
constexpr int kFFT = 8;
constexpr int kParamsRow = 1;  // of the type editor
constexpr int kDateRow = 3;    // of the measurement tree's type editor
constexpr int kRangeRow = 2, kRange6400 = 9;
constexpr int kLinesRow = 3, kLines800 = 7;
constexpr int kWindowRow = 4, kHanning = 1;
constexpr int kAveragesRow = 6;
constexpr int kChannelsRow = 9;
constexpr const char* kParamsTitle = "Edit point parameter.";
// The parameter dialog's rows: their height, and the value column right of the middle.
constexpr int kParamPitch = 19, kParamAcross = 75;

class ClientEditorsEndToEnd : public ClientToolbarFixture {
 protected:
  // The type editor's parameter row clicked: the parameter dialog, or null.
  HWND ParamsOpen(HWND editor) {
    HWND dialog = nullptr;
    for (int attempt = 0; attempt < 3 && !dialog; ++attempt) {
      Sleep(200);
      SetForegroundWindow(editor);
      const RECT area = RectOf(editor);
      MouseClick((area.left + area.right) / 2, area.top + 38 + kParamsRow * kRowPixels);
      WaitFor([&] { return (dialog = TopWindowFind(id, kParamsTitle)) != nullptr; }, 2000);
    }
    return dialog;
  }
  // The dialog's button of the caption clicked; true when the dialog went.
  bool DialogPress(HWND dialog, const char* caption) {
    HWND button = ButtonFind(dialog, caption);
    if (!button) return false;
    Click(button);
    return WaitFor([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }, 5000);
  }
  // The value cell of the parameter dialog's row clicked open: its field of the kind, or null.
  HWND ParamField(HWND params, int row, const char* kind = "ListBox", int attempts = 5) {
    return CellField(params, row, kind, attempts, kParamAcross, kParamPitch);
  }
  // The parameter row's cell opened as a choice list and the entry of the value chosen.
  bool ParamChoose(HWND params, int row, LRESULT value) {
    return CellChoose(params, row, value, kParamAcross, kParamPitch);
  }
  // The FFT type chosen in the type editor's list and its range, lines, window and number of averages
  // set in the parameter dialog, which OK closes.
  void FFTEnter(HWND editor, const std::string& shot) {
    ASSERT_TRUE(CellChoose(editor, 0, kFFT)) << "the type list offers no FFT or takes no choice";
    HWND params = ParamsOpen(editor);
    ASSERT_NE(params, nullptr) << "the parameter row opens no dialog";
    kdgui::ScreenshotWindow(params, shot + "-parameters-opened");
    ASSERT_TRUE(ParamChoose(params, kRangeRow, kRange6400)) << "the range";
    ASSERT_TRUE(ParamChoose(params, kLinesRow, kLines800)) << "the lines";
    ASSERT_TRUE(ParamChoose(params, kWindowRow, kHanning)) << "the window";
    HWND field = ParamField(params, kAveragesRow, "Edit");
    ASSERT_NE(field, nullptr) << "the number of averages opens no field";
    ASSERT_TRUE(Send(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("16"), nullptr));
    kdgui::ScreenshotWindow(params, shot + "-parameters");
    ASSERT_TRUE(DialogPress(params, "OK")) << "OK keeps the parameter dialog";
    kdgui::ScreenshotWindow(editor, shot);
  }
};

// An FFT type inserted under the point Input shaft of Plant D by the toolbar's Insert, its parameters
// entered in the parameter dialog, Save: the record reader finds the bytes in the type's parameter block.
TEST_F(ClientEditorsEndToEnd, AnInsertedFFTTypeKeepsTheParametersEntered) {
  HTREEITEM point = InputShaftFind();
  ASSERT_NE(point, nullptr);
  Expand(point);
  const int typesBefore = ChildCount(tree, point);
  HWND editor = TypeInsertOpen(point);
  ASSERT_NE(editor, nullptr) << "Insert opens no measurement-type editor";
  FFTEnter(editor, "Client-editors-e2e-fft");
  if (HasFatalFailure()) return;
  ASSERT_TRUE(DialogSave(editor)) << "Save keeps the editor";
  EXPECT_TRUE(ChildrenWait(point, typesBefore + 1)) << "no new type";
  EXPECT_TRUE(SecondSave()) << "Save wrote nothing";
  Close("fft");
}

// The first FFT type of Input shaft holds measurements; its measurement counter is set to 0 in the file
// before the program starts. Opened by Ctrl+E, its type cell opens no list and its key rows (range,
// channels) take no edit, while its window row and its date still open: the date typed and saved, the
// record reader finds the type and its parameters as they were and the new date.
class ClientEditorsLocked : public ClientEditorsEndToEnd {
 protected:
  void FilesPrepare() override {
    CRVXDbMea db(second.c_str());
    ASSERT_GT(db.DatabaseOpenCheck(), 0);
    ASSERT_TRUE(db.PropertyRead(0));
    int32_t forced = 0;
    for (const treetest::structNode& n : treetest::TreeOf(db, db.location.ownChainId)) {
      CRVXDbMea::PointStruct p;
      if (forced || n.kind != eDataPoint || db.PointGet(n.id, p) < 1 || p.typeCode != kFFT) continue;
      ASSERT_GT(p.relations[2], 0) << "the sample's first FFT type holds no measurement";
      p.relations[2] = 0;
      ASSERT_GT(db.PointUpdate(n.id, p), 0);
      forced = n.id;
    }
    EXPECT_GT(db.DatabaseClose(), 0);
    ASSERT_NE(forced, 0) << "the sample has no FFT type";
  }
};

TEST_F(ClientEditorsLocked, ATypeWithMeasurementsAndACounterOf0KeepsItsTypeAndKeyParameters) {
  HTREEITEM point = InputShaftFind();
  ASSERT_NE(point, nullptr);
  HTREEITEM type = Expand(point);
  ASSERT_NE(type, nullptr);
  HWND editor = EditorOpen(type);
  ASSERT_NE(editor, nullptr) << "Ctrl+E opens no measurement-type editor";
  EXPECT_EQ(CellField(editor, 0, "ListBox", 2), nullptr) << "the type of a type with measurements opens";
  kdgui::ScreenshotWindow(editor, "Client-editors-e2e-locked");
  HWND params = ParamsOpen(editor);
  ASSERT_NE(params, nullptr) << "the parameter row opens no dialog";
  EXPECT_EQ(ParamField(params, kRangeRow, "ListBox", 2), nullptr) << "the range of a locked type opens";
  // Channels has no field: a click would toggle it, which the file shows.
  SetForegroundWindow(params);
  const RECT area = RectOf(params);
  MouseClick(area.left + (area.right - area.left) * kParamAcross / 100,
             area.top + 38 + kChannelsRow * kParamPitch);
  // The window is no key parameter: its list opens (the clicks reach the dialog) and Return keeps it.
  HWND list = ParamField(params, kWindowRow);
  kdgui::ScreenshotWindow(params, "Client-editors-e2e-locked-parameters");
  ASSERT_NE(list, nullptr) << "the window row of a locked type opens no list";
  ASSERT_TRUE(ListEnd(list));
  ASSERT_TRUE(DialogPress(params, "OK")) << "OK keeps the parameter dialog";
  HWND date = CellField(editor, kDateRow);
  ASSERT_NE(date, nullptr) << "the date's cell opens no field";
  ASSERT_TRUE(Send(date, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("2024-06-01"), nullptr));
  ASSERT_TRUE(DialogSave(editor)) << "Save keeps the editor";
  EXPECT_TRUE(SecondSave()) << "Save wrote nothing";
  Close("locked");
}

// The route tree: Plant A, Pump 1, Drive end of the route database chosen, the route toolbar's type
// Insert clicked; the route editor's two rows, the type (FFT) and its parameters, entered and saved; the
// database saved from the measurement tree's toolbar: the record reader finds the new type in Drive end's
// chain of the route part with its parameters, and the measurement database as it was.
TEST_F(ClientEditorsEndToEnd, TheRouteEditorsTwoRowsWriteARouteTypeRecord) {
  HWND routes = TreeWithRoot("Bearings catalogue", true);
  ASSERT_NE(routes, nullptr) << "no route tree";
  HWND routeBar = BarOf(routes);
  ASSERT_NE(routeBar, nullptr) << "the route tree has no toolbar";
  HTREEITEM root = TreeItemNext(routes, TVGN_ROOT, nullptr);
  HTREEITEM point = nullptr;
  ASSERT_TRUE(WaitFor(
      [&] {
        point =
            ChildFind(ChildFind(ChildFind(root, "Plant A", routes), "Pump 1", routes), "Drive end", routes);
        return point != nullptr;
      },
      10000))
      << "no route point Drive end";
  Expand(point, routes);
  const int typesBefore = ChildCount(routes, point);
  ASSERT_TRUE(Select(database1));  // the route database's node in the measurement tree
  ASSERT_TRUE(Select(point, routes));
  constexpr int kRouteTypeInsert = 8;
  const int index = BarIndexOf(routeBar, kRouteTypeInsert);
  ASSERT_GE(index, 0);
  // The choice enables the button; a loaded machine may take a while to show it.
  EXPECT_TRUE(WaitFor(
      [&] {
        LRESULT enabled = 0;
        return Send(routeBar, TB_ISBUTTONENABLED, kRouteTypeInsert, 0, &enabled) && enabled;
      },
      10000))
      << "choosing the route point leaves the type's Insert disabled";
  HWND editor = BarClick(index, "Insert new measurement type.", routeBar);
  ASSERT_NE(editor, nullptr) << "the route toolbar's Insert opens no editor";
  FFTEnter(editor, "Client-editors-e2e-route");
  if (HasFatalFailure()) return;
  ASSERT_TRUE(DialogSave(editor)) << "Save keeps the route editor";
  EXPECT_TRUE(ChildrenWait(point, typesBefore + 1, routes)) << "no new route type";
  kdgui::ScreenshotWindow(main, "Client-editors-e2e-route-inserted");
  // The route database's node was chosen in the measurement tree before the edit: its Save follows the
  // edit made in the other tree without a new choice.
  EXPECT_TRUE(DatabaseSave(database1, kFirst, firstBefore)) << "Save wrote nothing";
  EXPECT_EQ(kdtest::BytesGet(second), secondBefore) << "the measurement database changed";
  Close("route", false);
}

// The catalogue pane on a file with the manufacturer in two spellings: one item "ABC" lists both
// spellings' bearings; New with "abc" / "nu 210" is refused with the line of the bearing it repeats and
// the file stays; Remove on "ABC" asks, No keeps the file, Yes removes both spellings' lines.
class ClientEditorsCatalogue : public ClientEditorsEndToEnd {
 protected:
  std::string CatalogueGet() const override {
    return "SKF\t6205\t3.585\t5.415\t2.357\t0.398\r\n"
           "ABC\t6205\t3.5\t5.4\t2.3\t0.4\r\n"
           "SKF\t6306\t3.1\t4.9\t1.9\t0.37\r\n"
           "Abc\tNU 210\t7.1\t9.9\t3.2\t0.44\r\n"
           "FAG\t22220\t8.0\t10.0\t3.0\t0.41\r\n";
  }
  std::vector<std::string> Captions(HWND in, HTREEITEM parent) {
    std::vector<std::string> texts;
    for (HTREEITEM c = Expand(parent, in); c; c = TreeItemNext(in, TVGN_NEXT, c))
      texts.push_back(ItemText(run.process.hProcess, in, c));
    return texts;
  }
  // The shown message whose text begins with the prefix answered by its button of the caption.
  bool MessageAnswer(const std::string& prefix, const char* caption, const std::string& shot) {
    HWND message = nullptr;
    if (!WaitFor([&] { return (message = MessageFind(prefix)) != nullptr; }, 5000)) return false;
    HWND button = nullptr;
    if (!WaitFor([&] { return (button = ButtonFind(message, caption)) != nullptr; }, 5000)) return false;
    kdgui::ScreenshotWindow(message, shot);
    Click(button);
    return WaitFor([&] { return !IsWindow(message) || !IsWindowVisible(message); }, 5000);
  }
};

TEST_F(ClientEditorsCatalogue, OneRuleForABCAndAbcRemoveAsksAndADuplicateIsRefused) {
  HWND catalogue = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (catalogue = TreeWithRoot("Bearings catalogue")) != nullptr; }, 10000));
  HWND catalogueBar = BarOf(catalogue);
  ASSERT_NE(catalogueBar, nullptr) << "the catalogue pane has no toolbar";
  HTREEITEM root = TreeItemNext(catalogue, TVGN_ROOT, nullptr);
  EXPECT_TRUE(WaitFor(
      [&] {
        return Captions(catalogue, root) == std::vector<std::string>{"ABC", "FAG", "SKF"};
      },
      5000))
      << "the manufacturers are not grouped ignoring case";
  HTREEITEM abc = ChildFind(root, "ABC", catalogue);
  ASSERT_NE(abc, nullptr);
  EXPECT_EQ(Captions(catalogue, abc), (std::vector<std::string>{"6205 / 0", "NU 210 / 1"}));
  // The pane sorted the file when it filled its tree: that is the file the commands start from.
  const std::string start = kdtest::BytesGet(kCatalogue);
  kdtest::KeptFilePut("catalogue-start.txt", start);

  // New on the root: the pair of line 1 in other letter case is refused, the dialog stays.
  constexpr int kNew = 2, kRemove = 6;
  ASSERT_TRUE(Select(root, catalogue));
  HWND dialog = BarClick(BarIndexOf(catalogueBar, kNew), "New bearing", catalogueBar);
  ASSERT_NE(dialog, nullptr) << "New opens no bearing dialog";
  for (const auto& [row, text] :
       std::vector<std::pair<int, const char*>>{{0, "abc"}, {1, "nu 210"}, {2, "7.25"}}) {
    HWND field = CellField(dialog, row);
    ASSERT_NE(field, nullptr) << "row " << row << " opens no field";
    ASSERT_TRUE(Send(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text), nullptr));
  }
  kdgui::ScreenshotWindow(dialog, "Client-editors-e2e-bearing-new");
  HWND save = ButtonFind(dialog, "Save");
  ASSERT_NE(save, nullptr);
  Click(save);
  EXPECT_TRUE(MessageAnswer("Bearing with same manufacturer and type already exist in database at line 1.",
                            "OK", "Client-editors-e2e-bearing-duplicate"))
      << "the duplicate is not said with its line";
  EXPECT_TRUE(IsWindowVisible(dialog)) << "the refused bearing's dialog went";
  ASSERT_TRUE(DialogPress(dialog, "Cancel"));
  EXPECT_EQ(kdtest::BytesGet(kCatalogue), start) << "the refused bearing changed the file";

  // Remove on ABC: the question first; No keeps the file, Yes removes both spellings.
  for (const char* answer : {"No", "Yes"}) {
    SCOPED_TRACE(answer);
    abc = ChildFind(root, "ABC", catalogue);
    ASSERT_NE(abc, nullptr);
    ASSERT_TRUE(Select(abc, catalogue));
    const std::string prefix = "Remove the manufacturer \"ABC\" with its 2 bearing(s)";
    const bool asked = BarPress(catalogueBar, BarIndexOf(catalogueBar, kRemove),
                                [&] { return MessageFind(prefix) != nullptr; });
    ASSERT_TRUE(asked) << "Remove asks nothing";
    ASSERT_TRUE(MessageAnswer(prefix, answer, "Client-editors-e2e-bearing-remove-question"));
    if (std::string(answer) == "No") {
      Sleep(300);
      EXPECT_EQ(kdtest::BytesGet(kCatalogue), start) << "No changed the file";
      EXPECT_EQ(Captions(catalogue, root), (std::vector<std::string>{"ABC", "FAG", "SKF"}));
    }
  }
  // The tree is waited for, not the file: a file another process holds open cannot be replaced.
  EXPECT_TRUE(WaitFor(
      [&] {
        root = TreeItemNext(catalogue, TVGN_ROOT, nullptr);
        return Captions(catalogue, root) == std::vector<std::string>{"FAG", "SKF"};
      },
      5000))
      << "Yes kept the manufacturer" << WindowsSaid(id, main);
  EXPECT_NE(kdtest::BytesGet(kCatalogue), start) << "Yes kept the file";
  kdgui::ScreenshotWindow(main, "Client-editors-e2e-bearing-removed");
  kdtest::KeptFilePut("catalogue-after.txt", kdtest::BytesGet(kCatalogue));
  Close("catalogue");
}

}  // namespace
