// The measurement tree's toolbar of the shipped TessraClient.exe from the outside: a machine of the route
// database copied by Ctrl+C and pasted by Ctrl+V onto a group of the sample measurement database, typed
// as real keyboard input into the program's focused tree (so that its own key-state reading sees Ctrl),
// the tree's own messages choosing the nodes, and the toolbar's Save clicked by the mouse; a machine
// deleted by Del, the question answered No and then Yes; the database renamed by Ctrl+E; a bearing of the
// catalogue pane attached to a point by the pane's toolbar; a group, a machine and a point inserted by the
// toolbar's Insert and the location editor's cells, a velocity type with its limits by the type editor and
// its alert dialogs, and a machine's "Beginning from" date. With KD_TREE_FILES set (its file check sets it)
// both database files are kept there before and after, for the independent record reader.
#include "views/testutil/client_toolbar_e2e_testutil.h"

namespace {

using namespace e2etest;

class ClientToolbarEndToEnd : public ClientToolbarFixture {};

TEST_F(ClientToolbarEndToEnd, AMachineCopiedByCtrlCIsPastedByCtrlVOntoAGroupOfTheOtherDatabaseAndSaved) {
  auto overlay = [&](HTREEITEM item) {
    LRESULT state = 0;
    Send(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), TVIS_OVERLAYMASK, &state);
    return state & TVIS_OVERLAYMASK;
  };
  // The first machine of the route database's first group.
  HTREEITEM group1 = Expand(database1);
  ASSERT_NE(group1, nullptr);
  HTREEITEM machine = Expand(group1);
  ASSERT_NE(machine, nullptr);
  ASSERT_TRUE(TreeFocus());
  ASSERT_TRUE(Select(machine));
  EXPECT_TRUE(KeyTypeUntil('C', true, [&] { return overlay(machine) != 0; })) << "Ctrl+C shows no copy mark";

  // Pasted onto the sample database's group.
  HTREEITEM group2 = Expand(database2);
  ASSERT_NE(group2, nullptr);
  Expand(group2);
  const int childrenBefore = ChildCount(tree, group2);
  ASSERT_TRUE(Select(group2));
  EXPECT_TRUE(KeyTypeUntil('V', true, [&] {
    Expand(group2);
    return ChildCount(tree, group2) > childrenBefore;
  })) << "Ctrl+V added no node to the group";
  Sleep(300);
  EXPECT_EQ(ChildCount(tree, group2), childrenBefore + 1) << "one Ctrl+V pasted more than once";
  kdgui::ScreenshotWindow(main, "Client-toolbar-e2e-pasted");
  EXPECT_TRUE(SecondSave()) << "Save wrote nothing";
  Close("paste");
}

TEST_F(ClientToolbarEndToEnd, DelOnAMachineAsksFirstNoKeepsItAndYesFlagsItsSubtree) {
  HTREEITEM group = Expand(database2);
  ASSERT_NE(group, nullptr);
  HTREEITEM machine = Expand(group);
  ASSERT_NE(machine, nullptr);
  const int childrenBefore = ChildCount(tree, group);
  ASSERT_TRUE(TreeFocus());
  ASSERT_TRUE(Select(machine));
  for (const char* answer : {"No", "Yes"}) {
    SCOPED_TRACE(answer);
    KeyType(VK_DELETE, false, true);
    HWND question = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (question = TopWindowFind(id, "Confirmation!")) != nullptr; }, 5000))
        << "Del asks nothing";
    HWND button = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (button = ButtonFind(question, answer)) != nullptr; }, 5000));
    kdgui::ScreenshotWindow(question, "Client-toolbar-e2e-delete-question");
    Click(button);
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(question) || !IsWindowVisible(question); }, 5000));
    if (std::string(answer) == "No") {
      Sleep(300);
      EXPECT_EQ(ChildCount(tree, group), childrenBefore) << "No removed the machine";
      EXPECT_EQ(kdtest::BytesGet(second), secondBefore) << "No changed the file";
    }
  }
  EXPECT_TRUE(WaitFor([&] { return ChildCount(tree, group) == childrenBefore - 1; }, 10000))
      << "Yes kept the machine in the tree";
  kdgui::ScreenshotWindow(main, "Client-toolbar-e2e-deleted");
  if (kdtest::BytesGet(second) == secondBefore) {
    EXPECT_TRUE(SecondSave()) << "Save wrote nothing";
  }
  Close("delete");
}

TEST_F(ClientToolbarEndToEnd, CtrlEOnTheDatabaseRenamesItInBothTreesAndBothPropertyRecords) {
  HWND dialog = EditorOpen(database2);
  ASSERT_NE(dialog, nullptr) << "Ctrl+E opens no name dialog";
  // The name's cell clicked open, the name typed into its field, then Save.
  HWND edit = CellField(dialog);
  ASSERT_NE(edit, nullptr) << "the name's cell opens no field";
  ASSERT_TRUE(Send(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Plant north"), nullptr));
  kdgui::ScreenshotWindow(dialog, "Client-toolbar-e2e-name");
  HWND save = ButtonFind(dialog, "Save");
  ASSERT_NE(save, nullptr);
  Click(save);
  ASSERT_TRUE(WaitFor([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }, 5000));
  HWND routes = nullptr;
  for (HWND t : Children(main, WC_TREEVIEWA)) {
    // The bearing catalogue's tree is the third one.
    if (t != tree && IsWindowVisible(t) &&
        ItemText(run.process.hProcess, t, TreeItemNext(t, TVGN_ROOT, nullptr)) != "Bearings catalogue")
      routes = t;
  }
  ASSERT_NE(routes, nullptr);
  for (HWND t : {tree, routes}) {
    HTREEITEM item = TreeItemNext(t, TVGN_NEXT, TreeItemNext(t, TVGN_ROOT, nullptr));
    EXPECT_TRUE(WaitFor([&] { return ItemText(run.process.hProcess, t, item) == "Plant north"; }, 5000))
        << ItemText(run.process.hProcess, t, item);
  }
  kdgui::ScreenshotWindow(main, "Client-toolbar-e2e-renamed");
  if (kdtest::BytesGet(second) == secondBefore) {
    EXPECT_TRUE(SecondSave()) << "Save wrote nothing";
  }
  EXPECT_TRUE(std::filesystem::exists(second)) << "the file name changed";
  Close("rename");
}

TEST_F(ClientToolbarEndToEnd, CtrlEOnAMachineStoresItsNameCutTo16CharactersWithTheMessageOnce) {
  HTREEITEM group = Expand(database2);
  ASSERT_NE(group, nullptr);
  HTREEITEM machine = Expand(group);
  ASSERT_NE(machine, nullptr);
  HWND dialog = EditorOpen(machine);
  ASSERT_NE(dialog, nullptr) << "Ctrl+E opens no location editor";
  HWND edit = CellField(dialog);
  ASSERT_NE(edit, nullptr) << "the name's cell opens no field";
  ASSERT_TRUE(Send(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Circulation pump2"), nullptr));
  kdgui::ScreenshotWindow(dialog, "Client-toolbar-e2e-machine-name");
  HWND save = ButtonFind(dialog, "Save");
  ASSERT_NE(save, nullptr);
  Click(save);
  // The message says the cut, once; the caption shows the name cut, then the signature.
  HWND message = nullptr;
  auto messageFind = [&] {
    message = nullptr;
    for (HWND w : TopWindows(id)) {
      if (IsWindowVisible(w) && DescendantWithText(w, "Due to measurement unit limitation")) message = w;
    }
    return message != nullptr;
  };
  ASSERT_TRUE(WaitFor(messageFind, 5000)) << "the cut is not said";
  kdgui::ScreenshotWindow(message, "Client-toolbar-e2e-machine-cut");
  HWND ok = ButtonFind(message, "OK");
  ASSERT_NE(ok, nullptr);
  Click(ok);
  ASSERT_TRUE(WaitFor([&] { return !messageFind(); }, 5000));
  Sleep(300);
  EXPECT_FALSE(messageFind()) << "the cut is said twice";
  EXPECT_TRUE(WaitFor([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }, 5000));
  EXPECT_TRUE(WaitFor(
      [&] { return ItemText(run.process.hProcess, tree, machine).rfind("Circulation pump:", 0) == 0; }, 5000))
      << ItemText(run.process.hProcess, tree, machine);
  if (kdtest::BytesGet(second) == secondBefore) {
    EXPECT_TRUE(SecondSave()) << "Save wrote nothing";
  }
  Close("machine");
}

// The catalogue pane of the client: the point Input shaft chosen in the measurement tree, Northwind 6205
// in the catalogue tree, the pane's Attach clicked by the mouse, the point's spectrum type shown after it
// (the screenshots); the saved file carries the pair in the point's bearing set (the independent record
// reader).
TEST_F(ClientToolbarEndToEnd, AttachFromTheCataloguePanePutsTheBearingIntoThePointsSetAndItsSpectrum) {
  // The catalogue tree: the one whose root item holds the manufacturer Northwind.
  HWND catalogue = nullptr;
  HTREEITEM bearing = nullptr;
  ASSERT_TRUE(WaitFor(
      [&] {
        for (HWND t : Children(main, WC_TREEVIEWA)) {
          HTREEITEM rootItem = TreeItemNext(t, TVGN_ROOT, nullptr);
          if (!rootItem || t == tree) continue;
          LRESULT done = 0;
          Send(t, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(rootItem), &done);
          for (HTREEITEM m = TreeItemNext(t, TVGN_CHILD, rootItem); m; m = TreeItemNext(t, TVGN_NEXT, m)) {
            if (ItemText(run.process.hProcess, t, m) != "Northwind") continue;
            Send(t, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(m), &done);
            catalogue = t;
            bearing = TreeItemNext(t, TVGN_CHILD, m);
          }
        }
        return bearing != nullptr;
      },
      10000))
      << "no catalogue tree lists Northwind";
  EXPECT_EQ(ItemText(run.process.hProcess, catalogue, bearing).find("6205"), 0u)
      << ItemText(run.process.hProcess, catalogue, bearing);
  HWND pane = GetParent(catalogue);
  HWND attachBar = nullptr;
  for (HWND b : Children(main, TOOLBARCLASSNAMEA)) {
    if (IsWindowVisible(b) && GetParent(b) == pane) attachBar = b;
  }
  ASSERT_NE(attachBar, nullptr) << "the catalogue pane has no toolbar";
  // The measurement tree: Plant D, Gearbox 4, Input shaft.
  HTREEITEM node = Expand(database2);
  while (node && ItemText(run.process.hProcess, tree, node) != "Plant D")
    node = TreeItemNext(tree, TVGN_NEXT, node);
  ASSERT_NE(node, nullptr);
  node = Expand(node);
  ASSERT_NE(node, nullptr);
  HTREEITEM point = Expand(node);
  while (point && ItemText(run.process.hProcess, tree, point) != "Input shaft")
    point = TreeItemNext(tree, TVGN_NEXT, point);
  ASSERT_NE(point, nullptr);
  ASSERT_TRUE(Select(point));
  LRESULT done = 0;
  ASSERT_TRUE(Send(catalogue, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(bearing), &done) && done);
  // Attach is the bar's first button.
  LRESULT size = 0;
  ASSERT_TRUE(Send(attachBar, TB_GETBUTTONSIZE, 0, 0, &size));
  const RECT area = RectOf(attachBar);
  SetForegroundWindow(main);
  MouseClick(area.left + LOWORD(size) / 2, area.top + HIWORD(size) / 2);
  Sleep(500);
  kdgui::ScreenshotWindow(main, "Client-toolbar-e2e-attach");
  // The spectrum type under the point, shown with the markers of the bearing.
  HTREEITEM spectrum = Expand(point);
  ASSERT_NE(spectrum, nullptr);
  ASSERT_TRUE(Select(spectrum));
  Sleep(1500);
  kdgui::ScreenshotWindow(main, "Client-toolbar-e2e-attach-spectrum");
  EXPECT_TRUE(SecondSave()) << "the attach left the file as it was";
  Close("attach");
}

// A group under the measurement database, a machine of a 17-character name under it and a point under the
// machine, each by the toolbar's Insert and the location editor's cells and Save: the machine's name is
// stored cut to 16 characters, said once; the saved records are read by the independent record reader.
TEST_F(ClientToolbarEndToEnd, InsertedGroupMachineAndPointReachTheFileWithTheirLevels) {
  ASSERT_TRUE(TreeFocus());
  struct Step {
    const char* name;
    int levelEntry;  // the entry of the level list to click, or -1 for the level offered first
    const char* shown;
  };
  const Step steps[] = {{"Plant E", -1, "Plant E"},
                        {"Circulation pump2", 1, "Circulation pump"},
                        {"Motor side", -1, "Motor side"}};
  HTREEITEM parent = database2;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    ASSERT_TRUE(Select(parent));
    HWND dialog = BarClick(kBarLocationInsert, "Insert new group.");
    ASSERT_NE(dialog, nullptr) << "Insert opens no location editor";
    if (step.levelEntry >= 0) {
      HWND list = CellField(dialog, 1, "ListBox");
      ASSERT_NE(list, nullptr) << "the level's cell opens no list";
      const bool chosen = ListChoose(list, step.levelEntry);
      kdgui::ScreenshotWindow(dialog, "Client-toolbar-e2e-insert-level");
      ASSERT_TRUE(chosen) << "the level list takes no click";
    }
    HWND edit = CellField(dialog);
    ASSERT_NE(edit, nullptr) << "the name's cell opens no field";
    ASSERT_TRUE(Send(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(step.name), nullptr));
    kdgui::ScreenshotWindow(dialog,
                            std::string("Client-toolbar-e2e-insert-") + std::to_string(&step - steps));
    HWND save = ButtonFind(dialog, "Save");
    ASSERT_NE(save, nullptr);
    Click(save);
    if (std::string(step.name).size() > 16) {
      HWND message = nullptr;
      ASSERT_TRUE(WaitFor(
          [&] { return (message = MessageFind("Due to measurement unit limitation")) != nullptr; }, 5000))
          << "the cut is not said";
      HWND ok = ButtonFind(message, "OK");
      ASSERT_NE(ok, nullptr);
      Click(ok);
      ASSERT_TRUE(WaitFor([&] { return !MessageFind("Due to measurement unit limitation"); }, 5000));
      Sleep(300);
      EXPECT_EQ(MessageFind("Due to measurement unit limitation"), nullptr) << "the cut is said twice";
    }
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }, 5000));
    HTREEITEM item = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (item = ChildFind(parent, step.shown)) != nullptr; }, 5000))
        << "no node " << step.shown;
    EXPECT_EQ(ItemText(run.process.hProcess, tree, item).find("Circulation pump2"), std::string::npos)
        << ItemText(run.process.hProcess, tree, item);
    parent = item;
  }
  kdgui::ScreenshotWindow(main, "Client-toolbar-e2e-inserted");
  EXPECT_TRUE(SecondSave()) << "Save wrote nothing";
  Close("insert");
}

// A velocity type inserted under the point Input shaft of Plant D by the toolbar's Insert: the type chosen
// in the editor's list, the alarm and warning of the first channel typed into the alert dialog opened from
// the alerts cell, Save; the record reader finds the limits at their offsets of the type's block.
TEST_F(ClientToolbarEndToEnd, AnInsertedVelocityTypeKeepsItsAlarmAndWarningLimits) {
  HTREEITEM point = InputShaftFind();
  ASSERT_NE(point, nullptr);
  Expand(point);
  const int typesBefore = ChildCount(tree, point);
  HWND editor = TypeInsertOpen(point);
  ASSERT_NE(editor, nullptr) << "Insert opens no measurement-type editor";
  HWND list = CellField(editor, 0, "ListBox");
  ASSERT_NE(list, nullptr) << "the type's cell opens no list";
  const int velocity = ListEntryOf(list, kVelocity);
  ASSERT_GE(velocity, 0) << "no velocity in the type list";
  const bool chosen = ListChoose(list, velocity);
  kdgui::ScreenshotWindow(editor, "Client-toolbar-e2e-velocity-type");
  ASSERT_TRUE(chosen) << "the type list takes no click";
  ASSERT_TRUE(ListEnd(list)) << "the type list stays";
  // The alerts cell (the third row) opens the channels; the first channel's cell its alert dialog.
  HWND alerts = nullptr;
  for (int attempt = 0; attempt < 3 && !alerts; ++attempt) {
    SetForegroundWindow(editor);
    const RECT area = RectOf(editor);
    MouseClick((area.left + area.right) / 2, area.top + 38 + 2 * kRowPixels);
    WaitFor([&] { return (alerts = WindowNew({main, editor})) != nullptr; }, 2000);
  }
  ASSERT_NE(alerts, nullptr) << "the alerts cell opens nothing";
  kdgui::ScreenshotWindow(alerts, "Client-toolbar-e2e-velocity-alerts");
  HWND alert = nullptr;
  for (int attempt = 0; attempt < 3 && !alert; ++attempt) {
    Sleep(200);
    SetForegroundWindow(alerts);
    const RECT area = RectOf(alerts);
    MouseClick((area.left + area.right) / 2, area.top + 38);
    WaitFor([&] { return (alert = WindowNew({main, editor, alerts})) != nullptr; }, 2000);
  }
  ASSERT_NE(alert, nullptr) << "the channel's cell opens no alert dialog";
  for (const auto& [row, text] : std::vector<std::pair<int, const char*>>{{0, "12.5"}, {1, "7.25"}}) {
    HWND field = CellField(alert, row);
    ASSERT_NE(field, nullptr) << "row " << row << " opens no field";
    ASSERT_TRUE(Send(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text), nullptr));
  }
  kdgui::ScreenshotWindow(alert, "Client-toolbar-e2e-velocity-alert");
  ASSERT_TRUE(DialogEnd(alert)) << "End keeps the alert dialog";
  kdgui::ScreenshotWindow(alerts, "Client-toolbar-e2e-velocity-alerts-set");
  ASSERT_TRUE(DialogEnd(alerts)) << "End keeps the alerts";
  kdgui::ScreenshotWindow(editor, "Client-toolbar-e2e-velocity");
  ASSERT_TRUE(DialogSave(editor)) << "Save keeps the editor";
  EXPECT_TRUE(ChildrenWait(point, typesBefore + 1)) << "no new type";
  EXPECT_TRUE(SecondSave()) << "Save wrote nothing";
  Close("velocity");
}

// "Beginning from" typed for Plant C's first machine in the location editor opened by Ctrl+E, Save: the
// record reader finds the date in every measurement type below the machine and in no other.
TEST_F(ClientToolbarEndToEnd, BeginningFromOnAMachineDatesEveryTypeBelowIt) {
  HTREEITEM machine = Expand(ChildFind(database2, "Plant C"));
  ASSERT_NE(machine, nullptr);
  HWND dialog = EditorOpen(machine);
  ASSERT_NE(dialog, nullptr) << "Ctrl+E opens no location editor";
  // A machine shows name, level and date: the date is the third row.
  HWND edit = CellField(dialog, 2);
  ASSERT_NE(edit, nullptr) << "the date's cell opens no field";
  ASSERT_TRUE(Send(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("2024-03-05"), nullptr));
  kdgui::ScreenshotWindow(dialog, "Client-toolbar-e2e-machine-date");
  ASSERT_TRUE(DialogSave(dialog)) << "Save keeps the editor";
  if (kdtest::BytesGet(second) == secondBefore) {
    EXPECT_TRUE(SecondSave()) << "Save wrote nothing";
  }
  Close("dated");
}

}  // namespace
