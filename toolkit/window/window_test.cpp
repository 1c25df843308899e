// The window tree and the window base without a window system: linking and re-parenting, the kind
// stack, the state walks, layout and fitting, the action climb, key routing and mouse events.
#include "toolkit/window/window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// In the Windows build the same tests run over real native windows.
#include "tests/gui/harness_env.h"

namespace {

// A window that records what reaches it.
class CProbe : public CUIWin {
 public:
  explicit CProbe(CWin* parentWin = nullptr, std::vector<std::string>* log = nullptr, const char* name = "")
      : CUIWin(parentWin), m_log(log), m_name(name) {}
  int32_t ChildPlace(structPlace* place) override {
    if (placeResult > 0) {
      // Stack the children in rows of 10 pixels inside the parent's inner rectangle.
      place->proposed = CIntRect(place->parentInner.left, place->parentInner.top + place->index * 10,
                                 place->parentInner.right, place->parentInner.top + place->index * 10 + 9);
    }
    return placeResult;
  }
  int32_t ActionNotify(structAction* a) override {
    Log("action " + std::to_string(a->code));
    return handlesActions ? 1 : CUIWin::ActionNotify(a);
  }
  int32_t KeyboardProcess() override {
    Log("key " + std::to_string(g_KeyEventCurrent.code) + "/" + std::to_string(g_KeyEventCurrent.state));
    const int32_t r = CUIWin::KeyboardProcess();
    return consumesKeys ? 0 : r;
  }
  void MouseProcess() override {
    Log("mouse " + std::to_string(g_pMouseEventCurrent->code) + " " +
        std::to_string(g_pMouseEventCurrent->buttons) + " " + std::to_string(g_pMouseEventCurrent->x) + "," +
        std::to_string(g_pMouseEventCurrent->y));
  }
  int32_t ContentSizeGet(structContentSize* size) override {
    if (contentWidth < 1) return 0;
    size->width = contentWidth;
    size->height = contentHeight;
    return 1;
  }
  int32_t WindowPlace(CIntRect* proposed) override { return refusePlace ? 0 : CUIWin::WindowPlace(proposed); }

  int32_t placeResult = 0;
  bool handlesActions = false;
  bool consumesKeys = false;
  bool refusePlace = false;
  int32_t contentWidth = 0, contentHeight = 0;

 private:
  void Log(const std::string& s) {
    if (m_log) m_log->push_back(m_name + ": " + s);
  }
  std::vector<std::string>* m_log;
  std::string m_name;
};

std::vector<CWin*> Children(CWin& w) {
  std::vector<CWin*> out;
  for (CWin* c = w.ChildFirstGet(); c; c = c->next) out.push_back(c);
  return out;
}

TEST(WindowTree, KindStackKeepsNineDistinctPushes) {
  CWin w;
  EXPECT_EQ(w.kindCount, 1);
  EXPECT_EQ(w.KindPush(eKindWin), 0);  // the same as the top
  for (int32_t code = 10; w.kindCount < 9; ++code) EXPECT_EQ(w.KindPush(code), 1);
  EXPECT_EQ(w.KindPush(99), 0);  // a tenth is dropped
  EXPECT_EQ(w.kindCount, 9);
  EXPECT_EQ(w.KindHas(99), 0);
  EXPECT_EQ(w.IsUIWin(), 0);
  CUIWin u;
  EXPECT_EQ(u.IsUIWin(), 1);
  EXPECT_EQ(u.KindLast(), eKindUIWin);
  EXPECT_EQ(u.TagValid(), 1);
  EXPECT_EQ(u.StateGet(), static_cast<uint32_t>(eStateEnabled));
  EXPECT_EQ(u.placeMask, ePlaceDefault);
  EXPECT_EQ(u.title.size, kWindowTitleSize);
}

TEST(WindowTree, ChildLinkingAndRemoval) {
  CWin parent;
  CWin* a = new CWin(&parent);
  CWin* b = new CWin(&parent);
  CWin* c = new CWin(&parent);
  EXPECT_EQ(Children(parent), (std::vector<CWin*>{a, b, c}));
  EXPECT_EQ(parent.ChildAdd(b), 1);  // already there: nothing moves
  EXPECT_EQ(Children(parent), (std::vector<CWin*>{a, b, c}));
  EXPECT_EQ(parent.ChildAdd(&parent), CWin::eLinkSelf);
  EXPECT_EQ(parent.ChildAdd(nullptr), CWin::eLinkNull);
  EXPECT_EQ(parent.ChildRemove(a), 1);  // the first: its next sibling becomes first
  EXPECT_EQ(parent.firstChild, b);
  EXPECT_EQ(a->parent, nullptr);
  EXPECT_EQ(Children(parent), (std::vector<CWin*>{b, c}));
  delete a;
  delete c;  // a child that goes leaves its parent's chain
  EXPECT_EQ(Children(parent), (std::vector<CWin*>{b}));
}

TEST(WindowTree, ReparentingLeavesNoStrayChild) {
  // The moved window is the first child of its old parent, which has further children.
  for (int which = 0; which < 3; ++which) {
    SCOPED_TRACE(which);
    CWin* oldParent = new CWin();
    CWin* newParent = new CWin();
    CWin* kids[3] = {new CWin(oldParent), new CWin(oldParent), new CWin(oldParent)};
    CWin* other = new CWin(newParent);
    CWin* moved = kids[which];
    EXPECT_EQ(moved->ParentSet(newParent), 1);
    EXPECT_EQ(moved->parent, newParent);
    EXPECT_EQ(Children(*newParent), (std::vector<CWin*>{other, moved}));
    std::vector<CWin*> rest;
    for (CWin* k : kids) {
      if (k != moved) rest.push_back(k);
    }
    EXPECT_EQ(Children(*oldParent), rest);
    // Deleting the old parent deletes only its own children; the new parent's survive.
    delete oldParent;
    EXPECT_EQ(Children(*newParent), (std::vector<CWin*>{other, moved}));
    delete newParent;  // deletes other and moved (ASan reports any double free or leak)
  }
}

TEST(WindowTree, ReparentingRefusesCycles) {
  CWin root;
  CWin* child = new CWin(&root);
  CWin* grandchild = new CWin(child);
  EXPECT_EQ(child->ParentSet(grandchild), CWin::eLinkCycle);
  EXPECT_EQ(child->ParentSet(child), CWin::eLinkSelf);
  EXPECT_EQ(child->ParentSet(nullptr), CWin::eLinkNull);
  EXPECT_EQ(child->parent, &root);
  EXPECT_EQ(grandchild->parent, child);
}

TEST(WindowTree, ChildWithAliveFlagSurvivesItsParent) {
  int alive = 1;
  CWin* owned = nullptr;
  CWin* kept = nullptr;
  {
    CWin parent;
    owned = new CWin(&parent);
    kept = new CWin(&parent);
    kept->ownerAlive = &alive;
    (void)owned;
  }
  EXPECT_EQ(kept->parent, nullptr);
  EXPECT_EQ(alive, 1);
  delete kept;
  EXPECT_EQ(alive, 0);
}

TEST(WindowBase, CreateShowHideDestroyWalkTheChildren) {
  CProbe parent;
  CProbe* a = new CProbe(&parent);
  CProbe* b = new CProbe(&parent);
  CProbe* notCreated = new CProbe(&parent);
  notCreated->StateSet(eStateNotCreatedWithParent);
  CProbe* notShown = new CProbe(&parent);
  notShown->StateSet(eStateNotShownWithParent);
  EXPECT_EQ(parent.WindowCreate(), 1);
  EXPECT_EQ(parent.WindowCreate(), 2);
  EXPECT_TRUE(a->StateHas(eStateCreated) && b->StateHas(eStateCreated));
  EXPECT_FALSE(notCreated->StateHas(eStateCreated));
  EXPECT_EQ(parent.WindowShow(), 1);
  EXPECT_TRUE(a->StateHas(eStateVisible));
  EXPECT_FALSE(notShown->StateHas(eStateVisible));  // hidden and not shown with the parent
  EXPECT_EQ(notShown->WindowShow(), 1);
  EXPECT_EQ(parent.WindowHide(), 1);
  EXPECT_FALSE(notShown->StateHas(eStateVisible));
  notShown->WindowShow();
  parent.WindowShow();  // created and visible: shown again with the parent
  EXPECT_TRUE(notShown->StateHas(eStateVisible));
  EXPECT_EQ(parent.WindowHide(), 1);
  EXPECT_EQ(parent.WindowHide(), 0);  // already hidden
  EXPECT_EQ(parent.WindowDestroy(), 1);
  for (CProbe* w : {&parent, a, b, notShown}) {
    EXPECT_FALSE(w->StateAny(eStateCreated | eStateVisible | eStateEnabled | eStateActive));
  }
  EXPECT_EQ(parent.WindowEnable(), 1);
  EXPECT_TRUE(a->StateHas(eStateEnabled));
  EXPECT_EQ(CUIWin::ChildListStateSet(parent.ChildFirstGet(), nullptr, 0x4), -1);  // no known bit
  EXPECT_EQ(CUIWin::ChildListStateClear(parent.ChildFirstGet(), nullptr, 0x4), -1);
  EXPECT_EQ(CUIWin::ChildListStateSet(nullptr, nullptr, eStateCreated), 0);
  EXPECT_EQ(CUIWin::ChildListStateSet(parent.ChildFirstGet(), b, eStateCreated),
            2);  // b excepted, 0x100 passed over
  EXPECT_FALSE(b->StateHas(eStateCreated));
}

TEST(WindowBase, RefusedPlacementLeavesTheWindowHidden) {
  CProbe w;
  (void)w.WindowCreate();
  w.refusePlace = true;
  EXPECT_EQ(w.WindowShow(), 1);
  EXPECT_FALSE(w.StateHas(eStateVisible));
}

TEST(WindowBase, LayoutPlacesChildrenInTheInnerRectangle) {
  CProbe parent;
  parent.RectSet(100, 100, 299, 199);
  parent.insetMiddle = CIntBox::structInset{20, 4, 4, 4};
  CProbe* a = new CProbe(&parent);
  CProbe* b = new CProbe(&parent);
  CProbe* grandchild = new CProbe(b);
  b->placeResult = 1;
  a->RectSet(1, 2, 3, 4);
  EXPECT_EQ(parent.ChildListLayout(), 2);  // ChildPlace 0: nothing moves
  EXPECT_EQ(a->left, 1);
  parent.placeResult = 1;
  EXPECT_EQ(parent.ChildListLayout(), 2);
  EXPECT_EQ(a->left, 104);
  EXPECT_EQ(a->top, 120);
  EXPECT_EQ(a->right, 295);
  EXPECT_EQ(a->bottom, 129);
  EXPECT_EQ(b->top, 130);
  EXPECT_EQ(grandchild->top, 130);  // laid out inside b in turn
  EXPECT_EQ(grandchild->bottom, 139);
  parent.placeResult = -1;
  EXPECT_EQ(parent.ChildListLayout(), 0);  // ended at the first child
  CProbe empty;
  EXPECT_EQ(empty.ChildListLayout(), 0);
}

TEST(WindowBase, FitAutomaticSizeLimitsAndAlignment) {
  struct Case {
    uint32_t state;
    int32_t contentWidth;
    CIntRect in;
    uint16_t mask;
    int32_t changes;
    CIntRect out;
  };
  const Case cases[] = {
      // Without a sizing frame the width is the content's exactly (insets 2 + 2 added); the minimum
      // height 20 applies throughout.
      {eStateAutoWidth, 50, {0, 0, 99, 9}, ePlaceDefault, 1, {0, 0, 53, 19}},
      // With a sizing frame a wider rectangle stays; a narrower one grows.
      {eStateAutoWidth | eStateSizingFrame, 50, {0, 0, 99, 9}, ePlaceDefault, 0, {0, 0, 99, 19}},
      {eStateAutoWidth | eStateSizingFrame, 50, {0, 0, 9, 9}, ePlaceDefault, 1, {0, 0, 53, 19}},
      {eStateAutoWidth | eStateAutoHeight, 50, {5, 5, 6, 6}, ePlaceDefault, 2, {5, 5, 58, 39}},
      {eStateAutoWidth, 50, {0, 0, 9, 9}, ePlaceDefault & ~ePlaceAutoSize, 0, {0, 0, 29, 19}},  // not asked
      {eStateAutoWidth, 0, {0, 0, 9, 9}, ePlaceDefault, 0, {0, 0, 29, 19}},  // no content size
      // Minimum 30 x 20 and maximum 80 x 60 (no change counted).
      {0, 0, {0, 0, 9, 9}, ePlaceDefault, 0, {0, 0, 29, 19}},
      {0, 0, {0, 0, 9, 9}, ePlaceDefault & ~(ePlaceMinWidth | ePlaceMinHeight), 0, {0, 0, 9, 9}},
      {0, 0, {0, 0, 199, 199}, ePlaceDefault, 0, {0, 0, 79, 59}},
      {0, 0, {0, 0, 199, 199}, ePlaceDefault & ~(ePlaceMaxWidth | ePlaceMaxHeight), 0, {0, 0, 199, 199}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.state << " " << c.mask);
    CProbe w;
    w.StateSet(c.state);
    w.contentWidth = c.contentWidth;
    w.contentHeight = 30;
    w.insetMiddle = CIntBox::structInset{2, 2, 3, 2};
    w.minWidth = 30;
    w.minHeight = 20;
    w.maxWidth = 80;
    w.maxHeight = 60;
    if (c.state & eStateAutoWidth) w.maxWidth = 0;
    if (c.state & eStateAutoHeight) w.maxHeight = 0;
    CIntRect r = c.in;
    EXPECT_EQ(w.WindowFit(&r, c.mask), c.changes);
    EXPECT_EQ(r.left, c.out.left);
    EXPECT_EQ(r.top, c.out.top);
    EXPECT_EQ(r.right, c.out.right);
    EXPECT_EQ(r.bottom, c.out.bottom);
  }
}

TEST(WindowBase, AlignmentOnlyOnceCreatedAndOnlyMovableEdges) {
  CProbe parent;
  parent.RectSet(0, 0, 399, 299);
  CProbe* child = new CProbe(&parent);
  child->StateSet(eStateAlignRight | eStateAlignBottom);
  child->RectSet(10, 10, 59, 29);
  CIntRect r(10, 10, 59, 29);
  child->WindowFit(&r, ePlaceDefault);  // not created yet: no alignment
  EXPECT_EQ(r.left, 10);
  child->StateSet(eStateCreated);
  child->WindowFit(&r, ePlaceDefault);
  EXPECT_EQ(r.left, 350);
  EXPECT_EQ(r.right, 399);
  EXPECT_EQ(r.top, 280);
  EXPECT_EQ(r.bottom, 299);
  CIntRect fixed(10, 10, 59, 29);
  child->WindowFit(&fixed, ePlaceDefault & ~(ePlaceLeftMoves | ePlaceTopMoves));
  EXPECT_EQ(fixed.left, 10);  // kept from the box
  EXPECT_EQ(fixed.top, 10);
  EXPECT_EQ(fixed.right, 399);
  EXPECT_EQ(fixed.bottom, 299);
}

TEST(WindowBase, ActionsClimbToTheWindowThatHandlesThem) {
  std::vector<std::string> log;
  CProbe top(nullptr, &log, "top");
  CProbe* middle = new CProbe(&top, &log, "middle");
  CProbe* leaf = new CProbe(middle, &log, "leaf");
  CUIWin::structAction record;
  record.source = leaf;
  record.code = eActionButton;
  EXPECT_EQ(leaf->ActionNotify(&record), 0);  // nobody handles it: the top has no parent
  EXPECT_EQ(log, (std::vector<std::string>{"leaf: action 15", "middle: action 15", "top: action 15"}));
  log.clear();
  middle->handlesActions = true;
  EXPECT_EQ(leaf->ActionNotify(&record), 1);
  EXPECT_EQ(log, (std::vector<std::string>{"leaf: action 15", "middle: action 15"}));
  // Deferred actions: layout, show and reset act on the source; others go to ActionNotify.
  log.clear();
  top.DeferredActionRun(eActionScroll, leaf);
  EXPECT_EQ(log, (std::vector<std::string>{"top: action 6"}));
  EXPECT_EQ(top.action.source, leaf);
  leaf->StateSet(eStatePlaced);
  top.DeferredActionRun(eActionPlaceReset, leaf);
  EXPECT_FALSE(leaf->StateHas(eStatePlaced));
  // A source that is gone is not touched.
  CProbe* gone = new CProbe(&top);
  const volatile uintptr_t address = reinterpret_cast<uintptr_t>(static_cast<CWin*>(gone));
  delete gone;
  top.DeferredActionRun(eActionShow, reinterpret_cast<CWin*>(address));
}

TEST(WindowBase, TitleToParentAndTopFrame) {
  CProbe frame;
  frame.StateSet(eStateFrame);
  CProbe* pane = new CProbe(&frame);
  CProbe* leaf = new CProbe(pane);
  EXPECT_EQ(leaf->WindowTopGet(), &frame);
  EXPECT_EQ(frame.WindowTopGet(), nullptr);
  leaf->title.TextCopy("Measurements\nsecond line", -1);
  leaf->StateSet(eStateTitleToParent);
  (void)leaf->WindowCreate();
  EXPECT_STREQ(pane->title.text, "Measurements");  // the parent's title, cut at the line feed
  std::string longTitle(600, 'x');
  EXPECT_EQ(frame.TitleSet(longTitle.c_str()), -1);  // no native window yet
  EXPECT_EQ(std::string(frame.title.text), longTitle);
}

// Key routing: the window, then the frame above the focused window, then the frame above that.
TEST(KeyRouting, FocusChainAndConsumption) {
  std::vector<std::string> log;
  CProbe outer(nullptr, &log, "outer");
  outer.StateSet(eStateFrame);
  CProbe* inner = new CProbe(&outer, &log, "inner");
  inner->StateSet(eStateFrame);
  CProbe* edit = new CProbe(inner, &log, "edit");
  CCommKeyboard::KeyStateReset();
  g_pKeyStateGet = nullptr;
  g_pWindowFocusTop = inner;
  EXPECT_EQ(KeyEventHandle(edit, eKeyStateDown, 'A', 0), 1);
  EXPECT_EQ(log, (std::vector<std::string>{"edit: key 45/0", "inner: key 45/0", "edit: key 45/0",
                                           "outer: key 45/0", "inner: key 45/0", "edit: key 45/0"}));
  EXPECT_EQ(g_pWindowActive, edit);
  EXPECT_EQ(g_pWindowKeyboard, edit);
  EXPECT_EQ(CCommKeyboard::KeyStateGet(45), 1);
  log.clear();
  edit->consumesKeys = true;
  EXPECT_EQ(KeyEventHandle(edit, eKeyStateUp, 'A', 0), 0);
  EXPECT_EQ(log, (std::vector<std::string>{"edit: key 45/1"}));
  EXPECT_EQ(CCommKeyboard::KeyStateGet(45), 0);
  EXPECT_EQ(g_KeyEventPrevious.state, eKeyStateDown);
  log.clear();
  EXPECT_EQ(KeyEventHandle(edit, eKeyStateDown, eVkF13, 0), 1);  // unmapped: nothing changes
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(g_KeyEventCurrent.code, 45);
  g_pWindowFocusTop = nullptr;
}

TEST(MouseEvents, EnteringAnotherWindowTellsTheFirstItWasLeft) {
  std::vector<std::string> log;
  CProbe a(nullptr, &log, "a");
  CProbe b(nullptr, &log, "b");
  g_pWindowMouse = nullptr;
  MouseEventHandle(&a, eMouseMove, 0, (20u << 16) | 10u);
  MouseEventHandle(&a, eMouseLeftDown, 0x1 | 0x10, (0xFFFEu << 16) | 0xFFFFu);  // left and middle, (-1, -2)
  MouseEventHandle(&b, eMouseMove, 0x2, 5u);
  EXPECT_EQ(log, (std::vector<std::string>{"a: mouse 10 8 10,20", "a: mouse 1 3 -1,-2", "a: mouse 0 0 0,0",
                                           "b: mouse 10 12 5,0"}));
  EXPECT_EQ(g_pWindowMouse, &b);
  EXPECT_EQ(g_pMouseEventPrevious->code, eMouseLeftDown);  // the event before this message
  g_pWindowMouse = nullptr;
}

TEST(WindowBase, GoneWindowsLeaveTheGlobalsAndTheRegistry) {
  const int32_t before = WindowLiveCount();
  CProbe* w = new CProbe();
  EXPECT_EQ(WindowIsLive(w), 1);
  EXPECT_EQ(WindowLiveCount(), before + 1);
  g_pWindowActive = g_pWindowFocusTop = g_pWindowMouse = g_pWindowKeyboard = w;
  const volatile uintptr_t address = reinterpret_cast<uintptr_t>(static_cast<CWin*>(w));
  delete w;
  EXPECT_EQ(WindowIsLive(reinterpret_cast<const CWin*>(address)), 0);
  EXPECT_EQ(g_pWindowActive, nullptr);
  EXPECT_EQ(g_pWindowFocusTop, nullptr);
  EXPECT_EQ(g_pWindowMouse, nullptr);
  EXPECT_EQ(g_pWindowKeyboard, nullptr);
}

}  // namespace
