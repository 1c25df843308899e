// The tree control under Wine: pictures in its image lists, items written and read back, the
// notifications as records (selection, expansion filled lazily, collapse by the key a user presses,
// deletion), the walks and reloads, and the look of the selection without the focus.
#include "toolkit/controls/tree_win.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/gui/harness_win.h"

namespace {

struct structNotice {
  int32_t code;
  std::string text;  // "" for a record without item
};

// A tree that fills a branch with three children when it is first expanded and logs every record.
class CTestTree : public CUIWinTree {
 public:
  explicit CTestTree(CWin* parentWin) : CUIWinTree(parentWin) {}
  int32_t ActionItemExpandBegin(structActionItem* record) override {
    if (record && fill) {
      structItem none;
      if (ItemChildGet(&record->item, &none) < 1) {
        for (const char* name : {"Bearing", "Motor", "Pump"}) {
          structItem child;
          child.text.TextSet((std::string(record->item.text.text) + " " + name).c_str(), -1);
          child.image = childImage;
          child.value = record->item.value * 10 + 1;
          (void)ItemInsert(&child, &record->item, 0, nullptr);
        }
      }
    }
    return CUIWinTree::ActionItemExpandBegin(record);
  }
  int32_t ActionNotify(structAction* a) override {
    structNotice n{a->code, ""};
    if (a->code >= eActionTreeSelect && a->code <= eActionTreeDelete) {
      auto* r = static_cast<structActionItem*>(a);
      // A record without item (the tree became empty) has no handle.
      if (ItemHandleGet(&r->item) && r->item.text.text) n.text = r->item.text.text;
    }
    notices.push_back(n);
    return 1;
  }
  std::vector<int32_t> Codes() const {
    std::vector<int32_t> out;
    for (const auto& n : notices) out.push_back(n.code);
    return out;
  }
  std::vector<structNotice> notices;
  bool fill = true;
  int32_t childImage = -1;
};

// A frame whose one child fills its client area.
class CTreeHost : public CUIWin {
 public:
  CTreeHost() {
    RectSet(80, 80, 80 + 360 - 1, 80 + 320 - 1);
    StateSet(eStateCaption | eStateSystemMenu | eStateFrame);
    title.TextCopy("Tree", -1);
  }
  int32_t ChildPlace(structPlace* place) override {
    place->proposed = place->parentInner;
    return place->index == 0 ? 1 : 0;
  }
};

std::string Picture(const char* name) {
  return kdgui::SourcePath(std::string("Resources/16x15-16/") + name + ".bmp");
}
std::string Mask(const char* name) {
  return kdgui::SourcePath(std::string("Resources/16x15-16/Mask/") + name + ".bmp");
}

class Tree : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kdgui::HarnessStart());
    kdgui::KeysHeld({});
    CCommKeyboard::KeyStateReset();
    tree = new CTestTree(&host);
  }
  void TearDown() override {
    kdgui::MessagesPump(10, 500);
    kdgui::KeysHeldSystem();
  }
  void Open() {
    ASSERT_EQ(host.WindowCreate(), 1);
    host.WindowShow();
    kdgui::MessagesPump();
  }
  // Inserts a root item.
  CUIWinTree::structItem* Root(const char* text, uint32_t value, int32_t image = -1) {
    roots.emplace_back(new CUIWinTree::structItem());
    CUIWinTree::structItem* item = roots.back().get();
    item->text.TextSet(text, -1);
    item->flags = kTreeItemHasChildren;
    item->image = image;
    item->value = value;
    EXPECT_EQ(tree->ItemInsert(item, nullptr, 0, nullptr), 1);
    return item;
  }
  HWND Handle() { return WindowHandleGet(tree); }
  UINT StateOf(const CUIWinTree::structItem* item, UINT mask) {
    return static_cast<UINT>(SendMessageA(Handle(), TVM_GETITEMSTATE,
                                          reinterpret_cast<WPARAM>(CUIWinTree::ItemHandleGet(item)), mask));
  }
  CTreeHost host;
  CTestTree* tree;
  std::vector<std::unique_ptr<CUIWinTree::structItem>> roots;
};

TEST_F(Tree, PicturesGoIntoTheListsAndItemsShowThem) {
  // The first picture of a new list stands at 0 and 1, the second at 2.
  EXPECT_EQ(tree->ImageAdd(eTreeImagesNormal, Picture("Group").c_str(), Mask("Group").c_str()), 1);
  EXPECT_EQ(tree->ImageAdd(eTreeImagesNormal, Picture("GroupMachine").c_str(), Mask("GroupMachine").c_str()),
            2);
  EXPECT_EQ(tree->ImageAdd(eTreeImagesNormal, Picture("GroupPoint").c_str(), nullptr),
            3);  // without its mask
  EXPECT_EQ(tree->ImageAdd(eTreeImagesState, Picture("FlagRed").c_str(), Mask("FlagRed").c_str()), 1);
  EXPECT_EQ(tree->ImageAdd(eTreeImagesState, Picture("FlagGreen").c_str(), Mask("FlagGreen").c_str()), 2);
  EXPECT_EQ(tree->ImageAdd(eTreeImagesNormal, "missing.bmp", nullptr), -2);
  EXPECT_EQ(tree->OverlayImageAdd(Picture("FlagYellow").c_str(), Mask("FlagYellow").c_str()), 0);
  EXPECT_EQ(tree->OverlayImageAdd("missing.bmp", nullptr), -1);
  Open();
  EXPECT_NE(SendMessageA(Handle(), TVM_GETIMAGELIST, TVSIL_NORMAL, 0), 0);
  EXPECT_NE(SendMessageA(Handle(), TVM_GETIMAGELIST, TVSIL_STATE, 0), 0);

  tree->fill = false;
  CUIWinTree::structItem* plant = Root("Plant", 1, 1);
  plant->stateImage = 2;
  plant->overlayImage = 0;
  plant->flags |= kTreeItemBold;
  EXPECT_EQ(tree->ItemUpdate(plant), 1);
  CUIWinTree::structItem* noImage = Root("No picture", 2);
  CUIWinTree::structItem* machine = Root("Machine", 3, 2);
  machine->stateImage = 1;
  tree->ItemUpdate(machine);
  Root("Point", 4, 3);
  // Read back as written; an item without image shows the first picture.
  CUIWinTree::structItem back;
  ASSERT_EQ(tree->ItemGet(CUIWinTree::ItemHandleGet(plant), &back), 1);
  EXPECT_STREQ(back.text.text, "Plant");
  EXPECT_EQ(back.flags, kTreeItemHasChildren | kTreeItemBold);
  EXPECT_EQ(back.image, 1);
  EXPECT_EQ(back.selectedImage, 1);
  EXPECT_EQ(back.stateImage, 2);
  EXPECT_EQ(back.overlayImage, 0);
  EXPECT_EQ(back.value, 1u);
  ASSERT_EQ(tree->ItemGet(CUIWinTree::ItemHandleGet(noImage), &back), 1);
  EXPECT_EQ(back.image, 0);
  EXPECT_EQ(back.stateImage, -1);
  EXPECT_EQ(back.overlayImage, -1);
  // An update clears what is no longer set.
  plant->flags &= ~kTreeItemBold;
  plant->stateImage = -1;
  plant->overlayImage = -1;
  tree->ItemUpdate(plant);
  ASSERT_EQ(tree->ItemGet(CUIWinTree::ItemHandleGet(plant), &back), 1);
  EXPECT_EQ(back.flags, kTreeItemHasChildren);
  EXPECT_EQ(back.stateImage, -1);
  EXPECT_EQ(back.overlayImage, -1);
  plant->flags |= kTreeItemBold;
  plant->stateImage = 2;
  plant->overlayImage = 0;
  tree->ItemUpdate(plant);
  tree->ItemSelectedSet(machine, 1);
  EXPECT_TRUE(kdgui::ScreenshotWindow(&host, "tree-with-pictures"));

  // Destroying the window destroys the lists; a tree without list inserts items without image.
  tree->WindowDestroy();
  EXPECT_EQ(tree->ImageListHas(eTreeImagesNormal), 0);
  ASSERT_EQ(tree->WindowCreate(), 1);
  CUIWinTree::structItem plain;
  plain.text.TextSet("plain", -1);
  plain.image = 4;
  EXPECT_EQ(tree->ItemInsert(&plain, nullptr, 0, nullptr), 1);
  EXPECT_EQ(plain.image, -1);
}

TEST_F(Tree, NotificationsArriveAsRecords) {
  Open();
  CUIWinTree::structItem* a = Root("A", 1);
  CUIWinTree::structItem* b = Root("B", 2);
  tree->notices.clear();
  struct {
    const char* what;
    std::function<void()> act;
    std::vector<int32_t> codes;
    std::string text;  // of the last record
  } cases[] = {
      {"select", [&] { tree->ItemSelectedSet(b, 1); }, {eActionTreeSelect}, "B"},
      // Selecting clears a selection first (so that selecting the selected item reports it again).
      {"select again", [&] { tree->ItemSelectedSet(b, 1); }, {eActionTreeSelect, eActionTreeSelect}, "B"},
      {"expand fills the branch",
       [&] { tree->ItemExpand(a); },
       {eActionTreeExpandBegin, eActionTreeExpandEnd},
       "A"},
      {"select a child",
       [&] {
         CUIWinTree::structItem child;
         tree->ItemChildGet(a, &child);
         tree->ItemSelectedSet(&child, 1);
       },
       {eActionTreeSelect, eActionTreeSelect},
       "A Bearing"},
      {"the parent selected and collapsed by the left arrow",
       [&] {
         tree->ItemSelectedSet(a, 1);
         kdgui::KeySend(Handle(), VK_LEFT, true, true);
         kdgui::KeySend(Handle(), VK_LEFT, false, true);
       },
       {eActionTreeSelect, eActionTreeSelect, eActionTreeCollapseBegin, eActionTreeCollapseEnd},
       "A"},
      {"the multiply key of the numeric pad does nothing",
       [&] {
         kdgui::KeySend(Handle(), VK_MULTIPLY, true, false);
         kdgui::KeySend(Handle(), VK_MULTIPLY, false, false);
       },
       {},
       ""},
      {"a typed character reaches the control",
       [&] { SendMessageA(Handle(), WM_CHAR, 'b', 1); },
       {eActionTreeSelect},
       "B"},
      {"delete", [&] { tree->ItemDelete(b); }, {eActionTreeDelete, eActionTreeSelect}, "A"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    tree->notices.clear();
    c.act();
    kdgui::MessagesPump(20, 500);
    EXPECT_EQ(tree->Codes(), c.codes);
    if (!tree->notices.empty()) {
      if (c.codes.back() == eActionTreeDelete) {
        EXPECT_EQ(tree->notices.front().text, "B");
      }
      EXPECT_EQ(tree->notices.back().text, c.text);
    }
  }
  EXPECT_EQ(StateOf(a, TVIS_EXPANDED), 0u);  // the multiply key did not open the branch

  // Deleting the last child of an expanded item clears its expanded state; deleting the last item
  // reports an empty selection without an item.
  tree->ItemExpand(a);
  ASSERT_NE(StateOf(a, TVIS_EXPANDED), 0u);
  CUIWinTree::structItem child;
  while (tree->ItemChildGet(a, &child) == 1) tree->ItemDelete(&child);
  EXPECT_EQ(StateOf(a, TVIS_EXPANDED), 0u);
  tree->notices.clear();
  EXPECT_EQ(tree->ItemDelete(a), 1);
  ASSERT_FALSE(tree->notices.empty());
  EXPECT_EQ(tree->notices.back().code, eActionTreeSelect);
  EXPECT_EQ(tree->notices.back().text, "");
  CUIWinTree::structItem none;
  EXPECT_EQ(tree->ItemSelectedGet(&none), 0);
}

TEST_F(Tree, CollapseWithResetMovesTheSelectionAndReloadsAskAgain) {
  Open();
  CUIWinTree::structItem* a = Root("A", 1);
  Root("B", 2);
  tree->ItemExpand(a);
  CUIWinTree::structItem child;
  ASSERT_EQ(tree->ItemChildGet(a, &child), 1);
  CUIWinTree::structItem second;
  ASSERT_EQ(tree->ItemNextGet(&child, &second), 1);
  tree->ItemSelectedSet(&second, 1);
  tree->notices.clear();
  EXPECT_EQ(tree->ItemCollapseReset(a), 1);
  ASSERT_FALSE(tree->notices.empty());
  EXPECT_EQ(tree->notices.back().code, eActionTreeSelect);
  EXPECT_EQ(tree->notices.back().text, "A");
  EXPECT_EQ(tree->ItemChildGet(a, &child), 0);  // the children are gone
  EXPECT_EQ(StateOf(a, TVIS_EXPANDEDONCE), 0u);
  // The next expansion asks for them again, and so does a reload of the open branch.
  tree->notices.clear();
  EXPECT_EQ(tree->ItemExpand(a), 1);
  EXPECT_EQ(tree->Codes(), (std::vector<int32_t>{eActionTreeExpandBegin, eActionTreeExpandEnd}));
  tree->notices.clear();
  EXPECT_EQ(tree->ItemChildrenReload(a), 1);  // the three children go, then come again
  EXPECT_EQ(tree->Codes(), (std::vector<int32_t>{eActionTreeDelete, eActionTreeDelete, eActionTreeDelete,
                                                 eActionTreeExpandBegin, eActionTreeExpandEnd}));
  ASSERT_EQ(tree->ItemChildGet(a, &child), 1);
  EXPECT_STREQ(child.text.text, "A Bearing");
  EXPECT_EQ(tree->ItemParentReload(&child), 1);
  EXPECT_EQ(tree->ItemParentReload(a), -1);  // a root item has no parent
  tree->ItemSelectedSet(a, 1);
  EXPECT_EQ(tree->ItemSelectedReload(), 1);
  tree->ItemSelectedSet(nullptr, 0);
  EXPECT_EQ(tree->ItemSelectedReload(), 0);
}

// The first row shown is one of the children a reset takes away (the tree scrolled down into an open
// branch): the reset leaves the item itself as the first row, and the tree goes on working.
TEST_F(Tree, CollapseWithResetOfTheBranchTheFirstRowBelongsTo) {
  Open();
  CUIWinTree::structItem* a = Root("A", 1);
  for (uint32_t n = 0; n < 40; ++n) Root(("Other " + std::to_string(n)).c_str(), 100 + n);
  ASSERT_EQ(tree->ItemExpand(a), 1);
  CUIWinTree::structItem child, second;
  ASSERT_EQ(tree->ItemChildGet(a, &child), 1);
  ASSERT_EQ(tree->ItemNextGet(&child, &second), 1);
  HTREEITEM row = static_cast<HTREEITEM>(CUIWinTree::ItemHandleGet(&second));
  ASSERT_TRUE(TreeView_Select(Handle(), row, TVGN_FIRSTVISIBLE));
  ASSERT_EQ(TreeView_GetFirstVisible(Handle()), row);
  EXPECT_EQ(tree->ItemCollapseReset(a), 1);
  EXPECT_EQ(tree->ItemChildGet(a, &child), 0);
  EXPECT_EQ(TreeView_GetFirstVisible(Handle()), static_cast<HTREEITEM>(CUIWinTree::ItemHandleGet(a)));
  EXPECT_EQ(tree->ItemExpand(a), 1);
  EXPECT_EQ(tree->ItemChildrenReload(a), 1);
  kdgui::MessagesPump();
  kdgui::ScreenshotWindow(&host, "Tree-reset-first-row");
}

TEST_F(Tree, WalksSearchesAndReselection) {
  Open();
  CUIWinTree::structItem* a = Root("Alpha", 1);
  Root("beta", 2);
  Root("Beta", 3);
  Root("Gamma", 4);
  Root("BETA", 5);
  class CCount : public CUIWinTree::CActionSearch {
   public:
    int32_t Action(CUIWinTree::structItem* item) override {
      values.push_back(item->value);
      return item->value == stopAt ? 0 : 1;
    }
    std::vector<uint32_t> values;
    uint32_t stopAt = 0;
  };
  struct {
    const char* sought;
    uint32_t flags;
    int32_t limit;
    uint32_t stopAt;
    std::vector<uint32_t> visited;
  } cases[] = {
      {"", 0, 0, 0, {1, 2, 3, 4, 5}},                               // every item
      {"Beta", eWalkTextMatch, 0, 0, {3}},                          // exact
      {"beta", eWalkTextMatch | eWalkIgnoreCase, 0, 0, {2, 3, 5}},  // ignoring case
      {"beta", eWalkTextMatch | eWalkIgnoreCase, 1, 0, {2}},        // a limit of 1: the first match
      {"", 0, 0, 3, {1, 2, 3}},                                     // the action stops the walk
      {"Delta", eWalkTextMatch, 0, 0, {}},
  };
  for (const auto& c : cases) {
    CCount count;
    count.stopAt = c.stopAt;
    EXPECT_EQ(tree->ItemWalk(a, c.sought, c.flags, &count, c.limit), static_cast<int32_t>(c.visited.size()))
        << c.sought;
    EXPECT_EQ(count.values, c.visited) << c.sought;
  }
  CUIWinTree::structItem sought, found;
  sought.text.TextSet("BETA", -1);
  EXPECT_EQ(tree->ItemSearch(a, &sought, eWalkIgnoreCase, &found), 3);
  EXPECT_EQ(found.value, 2u);
  EXPECT_EQ(tree->ItemSearch(a, &sought, 0, &found), 1);
  EXPECT_EQ(found.value, 5u);
  // Selecting by text ignores case; the first match wins.
  EXPECT_EQ(tree->ItemSelect(&sought, a), 1);
  CUIWinTree::structItem selected;
  ASSERT_EQ(tree->ItemSelectedGet(&selected), 1);
  EXPECT_EQ(selected.value, 2u);
  sought.text.TextSet("Delta", -1);
  EXPECT_EQ(tree->ItemSelect(&sought, a), 0);
  // The first item of a level.
  CUIWinTree::structItem first;
  EXPECT_EQ(tree->ItemNeighbourGet(&first, &selected), 1);
  EXPECT_EQ(first.value, 1u);

  // After a rename below a parent, the parent's children are read again and the renamed item is
  // selected by its new text.
  tree->ItemExpand(a);
  CUIWinTree::structItem child;
  ASSERT_EQ(tree->ItemChildGet(a, &child), 1);
  CUIWinTree::structItem motor;
  ASSERT_EQ(tree->ItemNextGet(&child, &motor), 1);
  tree->ItemSelectedSet(&motor, 1);
  EXPECT_EQ(tree->ItemReselect(nullptr), 1);
  ASSERT_EQ(tree->ItemSelectedGet(&selected), 1);
  EXPECT_STREQ(selected.text.text, "Alpha Motor");
  EXPECT_EQ(tree->ItemReselect("alpha pump"), 1);
  ASSERT_EQ(tree->ItemSelectedGet(&selected), 1);
  EXPECT_STREQ(selected.text.text, "Alpha Pump");
  EXPECT_EQ(tree->ItemNeighbourGet(&first, &selected), 1);
  EXPECT_STREQ(first.text.text, "Alpha Bearing");
  tree->ItemSelectedSet(a, 1);
  EXPECT_EQ(tree->ItemReselect(nullptr), -1);  // a root item: no parent to reload
  tree->ItemSelectedSet(nullptr, 0);
  EXPECT_EQ(tree->ItemReselect(nullptr), 0);
}

TEST_F(Tree, SelectionWithoutFocusShowsItsOwnColour) {
  Open();
  tree->fill = false;
  CUIWinTree::structItem* a = Root("Selected item", 1);
  tree->ItemSelectedSet(a, 1);
  SetFocus(WindowHandleGet(&host));  // the focus away from the tree
  // The drawing notices the control sends its parent, as it draws.
  struct {
    DWORD stage;
    UINT itemState;
    LRESULT result;
    COLORREF background;
  } cases[] = {
      {CDDS_PREPAINT, 0, CDRF_NOTIFYITEMDRAW, CLR_NONE},
      {CDDS_ITEMPREPAINT, CDIS_SELECTED, CDRF_DODEFAULT, kTreeSelectionInactive},
      {CDDS_ITEMPREPAINT, CDIS_SELECTED | CDIS_FOCUS, CDRF_DODEFAULT, CLR_NONE},
      {CDDS_ITEMPREPAINT, 0, CDRF_DODEFAULT, CLR_NONE},
  };
  for (const auto& c : cases) {
    NMTVCUSTOMDRAW draw = {};
    draw.nmcd.hdr.hwndFrom = Handle();
    draw.nmcd.hdr.code = NM_CUSTOMDRAW;
    draw.nmcd.dwDrawStage = c.stage;
    draw.nmcd.uItemState = c.itemState;
    draw.nmcd.dwItemSpec = reinterpret_cast<DWORD_PTR>(CUIWinTree::ItemHandleGet(a));
    draw.clrTextBk = CLR_NONE;
    EXPECT_EQ(SendMessageA(WindowHandleGet(&host), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&draw)), c.result)
        << c.stage << " " << c.itemState;
    EXPECT_EQ(draw.clrTextBk, c.background) << c.stage << " " << c.itemState;
  }
  // A notice of another window is left alone.
  NMTVCUSTOMDRAW foreign = {};
  foreign.nmcd.hdr.hwndFrom = WindowHandleGet(&host);
  foreign.nmcd.hdr.code = NM_CUSTOMDRAW;
  foreign.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
  foreign.nmcd.uItemState = CDIS_SELECTED;
  foreign.clrTextBk = CLR_NONE;
  SendMessageA(WindowHandleGet(&host), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&foreign));
  EXPECT_EQ(foreign.clrTextBk, static_cast<COLORREF>(CLR_NONE));
}

}  // namespace
