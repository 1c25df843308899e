// The bearing catalogue pane in the program's application object under Wine, driven through its
// toolbar and dialogs: manufacturers grouped ignoring case and the file sorted, a removal asked first
// and acting on what the tree showed, a duplicate refused with its line, a copy pasted under a
// manufacturer, a manufacturer renamed, and a bearing attached to a point of the measurement tree.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "domain/bearings/catalogue.h"
#include "screens/base/panes.h"
#include "screens/bearings/bearingpane.h"
#include "screens/editors/editorrules.h"
#include "screens/shell/databases.h"
#include "screens/testutil/editor_testutil.h"
#include "screens/testutil/treetoolbar_testutil.h"
#include "tests/gui/harness_win.h"
#include "tests/workdir.h"
#include "toolkit/window/window_win.h"

namespace {

using namespace treetest;

// Interleaved manufacturers, one of them in two spellings.
const char kCatalogue[] =
    "SKF\t6205\t3.585\t5.415\t2.357\t0.398\r\n"
    "ABC\t6205\t3.5\t5.4\t2.3\t0.4\r\n"
    "SKF\t6306\t3.1\t4.9\t1.9\t0.37\r\n"
    "Abc\tNU 210\t7.1\t9.9\t3.2\t0.44\r\n"
    "FAG\t22220\t8.0\t10.0\t3.0\t0.41\r\n";

class BearingPaneTest : public editortest::CEditorTest {
 protected:
  BearingPaneTest() { viewFlags = editortest::kFlags | eViewBearings | eViewBearingsToolbar; }
  void FilesPrepare() override { kdtest::BytesPut(kBearingFileName, kCatalogue); }

  CUIBearings* Pane() { return app->databases->bearings.get(); }
  CUIBearingsData* Catalogue() { return Pane()->tree.get(); }
  // The texts of the root's children, or of the children of the manufacturer given.
  std::vector<std::string> Children(const char* manufacturer) {
    CUIBearingsData* tree = Catalogue();
    std::vector<std::string> texts;
    CUIWinTree::structItem item;
    CUIWinTree::structItem next;
    tree->ItemExpand(&tree->rootItem);
    for (int32_t r = tree->ItemChildGet(&tree->rootItem, &item); r > 0;
         r = tree->ItemNextGet(&item, &next), CTreeItem::Copy(item, next)) {
      if (!manufacturer) {
        texts.push_back(item.text.text);
        continue;
      }
      if (std::string(item.text.text) != manufacturer) continue;
      tree->ItemExpand(&item);
      CUIWinTree::structItem bearing;
      for (int32_t b = tree->ItemChildGet(&item, &bearing); b > 0;
           b = tree->ItemNextGet(&bearing, &next), CTreeItem::Copy(bearing, next))
        texts.push_back(bearing.text.text);
    }
    return texts;
  }
  // The catalogue's lines as "manufacturer/type".
  std::vector<std::string> Lines() {
    CPLBearings catalogue;
    std::vector<structCatalogueEntry> entries;
    EXPECT_EQ(CatalogueEntriesRead(catalogue, &entries), eCatalogueDone);
    std::vector<std::string> out;
    for (const structCatalogueEntry& e : entries) out.push_back(e.manufacturer + "/" + e.type);
    return out;
  }
  // Types the text into the value cell of the row of a dialog's table.
  void Type(CUIWinTableEdit* table, int32_t row, const char* text) {
    ASSERT_EQ(table->CellEditBegin(eTablePartBody, row, 1, nullptr), 1);
    SetWindowTextA(WindowHandleGet(table->EditorGet()), text);
  }
};

TEST_F(BearingPaneTest, ManufacturersAreGroupedIgnoringCaseAndTheFileIsSorted) {
  ASSERT_NE(Pane()->toolbar, nullptr);
  EXPECT_EQ(Children(nullptr), (std::vector<std::string>{"ABC", "FAG", "SKF"}));
  const std::vector<std::string> abc = Children("ABC");
  ASSERT_EQ(abc.size(), 2u);
  EXPECT_EQ(abc[0], "6205 / 0");
  EXPECT_EQ(abc[1], "NU 210 / 1");
  EXPECT_EQ(Lines(),
            (std::vector<std::string>{"ABC/6205", "Abc/NU 210", "FAG/22220", "SKF/6205", "SKF/6306"}));
  ASSERT_EQ(Catalogue()->EntrySelect("SKF", "6306"), 1);
  kdgui::MessagesPump();
  kdgui::ScreenshotWindow(Pane(), "Bearings-pane");
}

TEST_F(BearingPaneTest, RemoveAsksFirstAndTakesEveryBearingTheManufacturerShowed) {
  ASSERT_EQ(Catalogue()->EntrySelect("ABC", ""), 1);
  answer.button = eNo;
  ToolClick(Pane()->toolbar.get(), eBearingRemove);
  ASSERT_EQ(answer.questions.size(), 1u);
  EXPECT_NE(answer.questions[0].find("\"ABC\" with its 2 bearing(s)"), std::string::npos)
      << answer.questions[0];
  EXPECT_EQ(Lines().size(), 5u);
  answer.button = eYes;
  ToolClick(Pane()->toolbar.get(), eBearingRemove);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"FAG/22220", "SKF/6205", "SKF/6306"}));
  EXPECT_EQ(Children(nullptr), (std::vector<std::string>{"FAG", "SKF"}));
  // One bearing: the other of its manufacturer stays.
  ASSERT_EQ(Catalogue()->EntrySelect("SKF", "6205"), 1);
  structCatalogueEntry selected;
  ASSERT_EQ(Catalogue()->SelectionGet(&selected), eBearingItemBearing);
  EXPECT_EQ(selected.type, "6205");
  ToolClick(Pane()->toolbar.get(), eBearingRemove);
  EXPECT_EQ(answer.questions.size(), 3u);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"FAG/22220", "SKF/6306"}));
}

TEST_F(BearingPaneTest, ANewBearingOfAnExistingPairIsRefusedWithItsLine) {
  ASSERT_EQ(Catalogue()->EntrySelect("", ""), 1);
  ToolClick(Pane()->toolbar.get(), eBearingNew);
  CUIBearingsBearingDialog* dialog = Shown(Pane()->toolbar->bearingDialog.get());
  ASSERT_NE(dialog, nullptr);
  Type(dialog->table, 0, "abc");
  Type(dialog->table, 1, "nu 210");
  Type(dialog->table, 2, "7.25");
  kdgui::ScreenshotWindow(dialog, "Bearings-new");
  Press(dialog, eSave);
  EXPECT_EQ(dialog->result, eCatalogueDuplicate);
  EXPECT_TRUE(dialog->StateHas(eStateVisible));
  EXPECT_NE(Information().find("already exist in database at line 1."), std::string::npos);
  // Another type is added; the tree selects it.
  Type(dialog->table, 1, "NU 212");
  Press(dialog, eSave);
  EXPECT_EQ(dialog->result, eCatalogueDone);
  EXPECT_FALSE(dialog->StateHas(eStateVisible));
  structCatalogueEntry selected;
  EXPECT_EQ(Catalogue()->SelectionGet(&selected), eBearingItemBearing);
  EXPECT_EQ(selected.type, "NU 212");
  CPLBearings catalogue;
  CPLBearings::CRecordBearing key;
  CPLBearings::CRecordBearing read;
  key.manufacturer.TextSet("ABC", -1);
  key.type.TextSet("NU 212", -1);
  ASSERT_GT(CatalogueBearingRead(catalogue, key, &read), 0);
  EXPECT_DOUBLE_EQ(read.values[0].value, 7.25);
  // The tree holds what the file holds, once, also after a collapse and an expansion by the user.
  const std::vector<std::string> manufacturers{"ABC", "FAG", "SKF"};
  EXPECT_EQ(Children(nullptr), manufacturers);
  const std::vector<std::string> abc = Children("ABC");
  ASSERT_EQ(abc.size(), 3u);
  EXPECT_EQ(abc[2].rfind("NU 212 / ", 0), 0u) << abc[2];
  HWND tree = WindowHandleGet(Catalogue());
  ASSERT_EQ(Catalogue()->ItemSelectedSet(&Catalogue()->rootItem, 1), 1);
  for (int round = 0; round < 2; ++round) {
    // The keys of the keyboard's number block collapse and expand the selected branch.
    for (WPARAM key : {VK_SUBTRACT, VK_ADD}) {
      SendMessageA(tree, WM_KEYDOWN, key, 1);
      SendMessageA(tree, WM_KEYUP, key, 0xC0000001);
      kdgui::MessagesPump();
    }
    EXPECT_EQ(Children(nullptr), manufacturers) << round;
    EXPECT_EQ(Children("ABC"), abc) << round;
  }
}

TEST_F(BearingPaneTest, ACopyPastedUnderAManufacturerAndARename) {
  ASSERT_EQ(Catalogue()->EntrySelect("SKF", "6306"), 1);
  ToolClick(Pane()->toolbar.get(), eBearingCopy);
  // The copy names the bearing, not its line: a removal before the paste changes nothing of it.
  ASSERT_EQ(Catalogue()->EntrySelect("ABC", "6205"), 1);
  answer.button = eYes;
  ToolClick(Pane()->toolbar.get(), eBearingRemove);
  ASSERT_EQ(Catalogue()->EntrySelect("FAG", ""), 1);
  ToolClick(Pane()->toolbar.get(), eBearingPaste);
  CUIBearingsBearingDialog* dialog = Shown(Pane()->toolbar->bearingDialog.get());
  ASSERT_NE(dialog, nullptr);
  EXPECT_STREQ(dialog->table->bearing.manufacturer.text, "FAG");
  EXPECT_STREQ(dialog->table->bearing.type.text, "6306");
  EXPECT_DOUBLE_EQ(dialog->table->bearing.values[0].value, 3.1);
  EXPECT_EQ(dialog->table->CellEditBegin(eTablePartBody, 0, 1, nullptr), 0);  // the manufacturer is fixed
  Press(dialog, eSave);
  EXPECT_EQ(dialog->result, eCatalogueDone);
  // FAG renamed to "Fag Industries": both its bearings in one write.
  ASSERT_EQ(Catalogue()->EntrySelect("FAG", ""), 1);
  ToolClick(Pane()->toolbar.get(), eBearingProperties);
  CUIBearingsManufacturerDialog* rename = Shown(Pane()->toolbar->manufacturerDialog.get());
  ASSERT_NE(rename, nullptr);
  Type(rename->table, 0, "Fag Industries");
  kdgui::ScreenshotWindow(rename, "Bearings-manufacturer");
  Press(rename, eSave);
  EXPECT_EQ(rename->result, 2);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Abc/NU 210", "Fag Industries/22220", "Fag Industries/6306",
                                               "SKF/6205", "SKF/6306"}));
}

TEST_F(BearingPaneTest, AttachPutsThePairIntoThePointsBearingSet) {
  Select(Tree(), {0, 0, 0});
  ASSERT_EQ(Catalogue()->EntrySelect("Abc", "NU 210"), 1);
  ToolClick(Pane()->toolbar.get(), eBearingAttach);
  ToolClick(Pane()->toolbar.get(), eBearingAttach);  // once only
  CRVXDbMea::LocationStruct l;
  ASSERT_GT(Db()->LocationGet(RecordIdAt({0, 0, 0}), l), 0);
  EXPECT_EQ(BearingPairsListed(l.bearings), 1);
  CStr text(128);
  EXPECT_STREQ(l.bearings.PairText(0, text), "Abc:NU 210");
  SaveAndKeep("attached.db");
}

}  // namespace
