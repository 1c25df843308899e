// The window tree and the window base: linking, the kind stack, the state walks, layout and fitting,
// and the base behaviour of the virtual operations. The native halves are in the window layer.
#include "toolkit/window/window.h"

#include <cstring>
#include <unordered_set>

#include "foundation/os/monitor.h"

// The 15 characters and the NUL fill the array exactly; a longer text would not compile.
const char kTreeTag[16] = "NKWDLib::CITree";

CUIWin* g_pWindowActive = nullptr;
CUIWin* g_pWindowFocusTop = nullptr;
CUIWin* g_pWindowMouse = nullptr;
CUIWin* g_pWindowKeyboard = nullptr;

namespace {

// The live windows: added by the constructor, removed by the destructor. The set is built in static
// storage on first use and never destroyed, so that windows that outlive the static objects (a
// function-local dialog of a user) still find it.
std::unordered_set<const CWin*>& LiveWindows() {
  using TLive = std::unordered_set<const CWin*>;
  alignas(TLive) static unsigned char storage[sizeof(TLive)];
  static TLive* live = ::new (static_cast<void*>(storage)) TLive();
  return *live;
}

// The kind stack takes the place of a run-time type check: the downcast is made only when code 4
// was pushed.
CUIWin* AsWindow(CWin* node) {
  return node && node->IsUIWin() ? static_cast<CUIWin*>(node) : nullptr;
}

// Forgets the window wherever a global names it.
void GlobalsForget(const CUIWin* window) {
  if (g_pWindowActive == window) g_pWindowActive = nullptr;
  if (g_pWindowFocusTop == window) g_pWindowFocusTop = nullptr;
  if (g_pWindowMouse == window) g_pWindowMouse = nullptr;
  if (g_pWindowKeyboard == window) g_pWindowKeyboard = nullptr;
}

}  // namespace

// Looks up the address alone and does not read the object, so a pointer to a window already
// deleted may be asked about.
int32_t WindowIsLive(const CWin* object) {
  return object && LiveWindows().count(object) ? 1 : 0;
}

int32_t WindowLiveCount() {
  return static_cast<int32_t>(LiveWindows().size());
}

// --- CITree, CWin ---

CITree::CITree() {
  std::memcpy(tag, kTreeTag, sizeof tag);
}

int32_t CITree::TagValid() const {
  return std::memcmp(tag, kTreeTag, sizeof tag) == 0 ? 1 : 0;
}

CWin::CWin(CWin* parentWin) {
  KindPush(eKindWin);
  if (parentWin && parentWin != this) parentWin->ChildAdd(this);
}

CWin::~CWin() {
  // The children, from the last to the first.
  CWin* child = firstChild ? firstChild->ItemLast() : nullptr;
  // Each child is unlinked and loses its parent before the delete, so its own destructor does not
  // call back into ChildRemove of this half-destroyed node. The previous sibling is read first,
  // while the links still hold.
  while (child) {
    CWin* before = child->previous;
    ItemUnlink(child);
    child->parent = nullptr;
    if (!child->ownerAlive) delete child;
    child = before;
  }
  firstChild = nullptr;
  if (parent) parent->ChildRemove(this);
  if (ownerAlive) *ownerAlive = 0;
  ItemUnlink(this);
}

int32_t CWin::KindPush(int32_t code) {
  // Refuses from nine codes on, so the last of the ten slots stays unused.
  if (kindCount < 0 || kindCount > kKindMax - 2) return 0;
  if (kindCount > 0 && kinds[kindCount - 1] == code) return 0;
  kinds[kindCount++] = code;
  return 1;
}

int32_t CWin::KindHas(int32_t code) const {
  for (int32_t i = 0; i < kindCount && i < kKindMax; ++i) {
    if (kinds[i] == code) return 1;
  }
  return 0;
}

int32_t CWin::KindLast() const {
  return kindCount > 0 && kindCount <= kKindMax ? kinds[kindCount - 1] : 0;
}

int32_t CWin::ParentSet(CWin* newParent) {
  if (!newParent) return eLinkNull;
  if (newParent == this) return eLinkSelf;
  // Meeting this window on the way up means it would become its own ancestor, and the loops that
  // follow parent would not end. ChildAdd refuses only null and itself, so the subtree check is
  // made here.
  for (CWin* p = newParent->parent; p; p = p->parent) {
    if (p == this) return eLinkCycle;
  }
  return newParent->ChildAdd(this);
}

int32_t CWin::ChildAdd(CWin* child) {
  if (!child) return eLinkNull;
  if (child == this) return eLinkSelf;
  if (firstChild && ItemPositionGet(firstChild, child) > 0) {
    child->parent = this;
    return eLinkDone;
  }
  // A child that another window holds leaves that window's chain first, so that the former parent no
  // longer reaches this window's children through it.
  if (child->parent && child->parent != this) child->parent->ChildRemove(child);
  ItemUnlink(child);
  if (!firstChild) {
    firstChild = child;
  } else {
    // firstChild may be any element of the chain, so the last one is looked up first.
    firstChild->ItemLast()->ListInsertAfter(child);
  }
  child->parent = this;
  return eLinkDone;
}

int32_t CWin::ChildRemove(CWin* child) {
  if (!child) return eLinkNull;
  if (child == this) return eLinkSelf;
  if (!firstChild || ItemPositionGet(firstChild, child) < 1) return eLinkDone;
  CWin* head = firstChild->ItemFirst();
  // Settled before the unlink, while child->next still leads to the sibling: of A, B, C, removing
  // A leaves B first, removing B leaves A first.
  firstChild = head == child ? child->next : head;
  ItemUnlink(child);
  if (child->parent == this) child->parent = nullptr;
  return eLinkDone;
}

CWin* CWin::ChildFirstGet() {
  if (firstChild) firstChild = firstChild->ItemFirst();
  return firstChild;
}

int32_t CWin::ChildCount() {
  return firstChild ? firstChild->ItemCount() : 0;
}

// --- CUICommon, CUIData ---

CUICommon::CUICommon() {
  MonitorTableCreate();
}

CUIData::CUIData() {
  dataFlags.low = 16;
  dataFlags.high = 0;
}

// --- CUIWin ---

CUIWin::CUIWin(CWin* parentWin)
    : CLocalityUI(kCountryDefault, kLanguageDefault), CWin(parentWin), canvas(this) {
  title.BufferClear(kWindowTitleSize);
  // The CWin base has already linked the window to its parent. Until this push the parent's walks
  // take it for a plain node and pass over it.
  KindPush(eKindUIWin);
  // Replaces the 16 that CUIData put here, so a new window has eStateEnabled alone.
  dataFlags.low = eStateEnabled;
  dataFlags.high = 0;
  LiveWindows().insert(static_cast<const CWin*>(this));
}

CUIWin::~CUIWin() {
  // Runs while the window is still in the live set and its children are still linked; the CWin
  // base deletes them only after this body. By then this window is off the set, so a child whose
  // reactivate names it leaves it alone.
  CUIWin::WindowDestroy();
  GlobalsForget(this);
  LiveWindows().erase(static_cast<const CWin*>(this));
  canvas.ResourceClose();
  canvas.DCRelease();
}

int32_t CUIWin::WindowCreate() {
  if (StateHas(eStateCreated)) return 2;
  if (StateHas(eStateTitleToParent)) TitleToParent();
  // Fits the box in place. eStateCreated is not set yet, so WindowFit skips the alignment unless
  // eStateNotCreatedWithParent is set.
  WindowFit(this, placeMask);
  if (OSWindowCreate() < 1) return 0;
  StateSet(eStateCreated);
  // The count is dropped: a child that could not be created does not change this window's result.
  ChildListStateSet(ChildFirstGet(), nullptr, eStateCreated);
  return 1;
}

int32_t CUIWin::WindowClose() {
  return 1;
}

int32_t CUIWin::WindowDestroy() {
  ChildListStateClear(ChildFirstGet(), nullptr, eStateCreated);
  // Cleared before the reactivation below, whose WindowActivate may name another window here.
  if (g_pWindowActive == this) g_pWindowActive = nullptr;
  OSWindowDestroy();
  StateClear(eStateCreated | eStateVisible | eStateEnabled | eStateActive);
  // reactivate is a bare pointer that may outlast its window, so the live set is asked before the
  // call.
  if (reactivate && reactivate != this && WindowIsLive(reactivate)) reactivate->WindowActivate();
  return 1;
}

int32_t CUIWin::WindowShow() {
  // The window is its own box, so the fit writes straight into it. The base WindowPlace returns 1
  // each time; only an override can refuse.
  if (WindowPlace(this) < 1) return 1;
  if (OSWindowShow() < 1) return -1;
  StateSet(eStateVisible);
  ChildListStateSet(ChildFirstGet(), nullptr, eStateVisible);
  return 1;
}

int32_t CUIWin::WindowHide() {
  // The children are hidden before this window's own result is known, so a return of 0 does not
  // bring them back.
  ChildListStateClear(ChildFirstGet(), nullptr, eStateVisible);
  if (OSWindowHide() < 1) return 0;
  StateClear(eStateVisible);
  return 1;
}

int32_t CUIWin::WindowEnable() {
  OSWindowEnable(1);
  StateSet(eStateEnabled);
  RectInvalidate(nullptr, 0);
  // Calls WindowEnable on every child window, also on one that had been disabled by itself.
  ChildListStateSet(ChildFirstGet(), nullptr, eStateEnabled);
  return 1;
}

int32_t CUIWin::WindowDisable() {
  ChildListStateClear(ChildFirstGet(), nullptr, eStateEnabled);
  OSWindowEnable(0);
  StateClear(eStateEnabled);
  RectInvalidate(nullptr, 0);
  return 1;
}

int32_t CUIWin::WindowActivate() {
  if (OSWindowActivate() < 1) return 0;
  StateSet(eStateActive);
  g_pWindowActive = this;
  return 1;
}

int32_t CUIWin::WindowDeactivate() {
  OSWindowDeactivate();
  StateClear(eStateActive);
  if (reactivate && reactivate != this && WindowIsLive(reactivate)) reactivate->WindowActivate();
  return 1;
}

int32_t CUIWin::FontSet(CUIFont* newFont) {
  // The pointer is kept even without a native window; OSFontSet then returns 0, and so does this.
  font = newFont;
  return OSFontSet(newFont);
}

int32_t CUIWin::WindowDraw(CCanvas*) {
  return 1;
}

int32_t CUIWin::PaintMarkGet(CIntRect*) {
  return 0;
}

void CUIWin::PaintMarkRemove(CCanvas*) {}

void CUIWin::WindowPlaceReset() {
  StateClear(eStatePlaced);
}

int32_t CUIWin::WindowPlace(CIntRect* proposed) {
  WindowFit(proposed, placeMask);
  StateSet(eStatePlaced);
  return 1;
}

int32_t CUIWin::ChildPlace(structPlace*) {
  return 0;
}

int32_t CUIWin::ActionNotify(structAction* record) {
  CUIWin* up = ParentWindowGet();
  // A virtual call, so the record climbs parent by parent until an override handles it. A parent
  // that is a plain CWin ends the climb with 0.
  return up ? up->ActionNotify(record) : 0;
}

int32_t CUIWin::ContentSizeGet(structContentSize*) {
  return 0;
}

void CUIWin::ActionScroll(structActionScroll*) {}

int32_t CUIWin::CursorGet(int32_t, int32_t) {
  return eCursorArrow;
}

int32_t CUIWin::KeyboardProcess() {
  CWin* child = ChildFirstGet();
  if (!child) return 1;
  int32_t r = 1;
  for (; child; child = child->next) {
    CUIWin* w = AsWindow(child);
    if (!w) continue;
    r = static_cast<CCommKeyboard*>(w)->KeyboardProcess();
    if (r < 1) return r;
  }
  return r;
}

int32_t CUIWin::ChildListStateSet(CWin* first, CWin* except, uint32_t mask) {
  if (!first) return 0;
  int32_t count = 0;
  for (CWin* node = first->ItemFirst(); node;) {
    CWin* nextNode = node->next;  // an action may move the node elsewhere
    CUIWin* w = AsWindow(node);
    if (w && node != except) {
      int32_t r = 0;
      // One call carries out one action, that of the first bit found in this order: a mask of
      // 0x280 creates but does not show. WindowCreate's 2 for a window already created counts too.
      if (mask & eStateCreated) {
        if (!w->StateHas(eStateNotCreatedWithParent)) r = w->WindowCreate();
      } else if (mask & eStateVisible) {
        // StateHas asks for both bits, so a window with eStateNotShownWithParent is shown again
        // only if it is created and already visible.
        if (!w->StateHas(eStateNotShownWithParent) || w->StateHas(eStateCreated | eStateVisible)) {
          r = w->WindowShow();
        }
      } else if (mask & eStateEnabled) {
        r = w->WindowEnable();
      } else if (mask & eStateActive) {
        r = w->WindowActivate();
      } else {
        return -1;
      }
      if (r > 0) ++count;
    }
    node = nextNode;
  }
  return count;
}

int32_t CUIWin::ChildListStateClear(CWin* first, CWin* except, uint32_t mask) {
  if (!first) return 0;
  int32_t count = 0;
  for (CWin* node = first->ItemFirst(); node;) {
    CWin* nextNode = node->next;
    CUIWin* w = AsWindow(node);
    if (w && node != except) {
      int32_t r = 0;
      // The bits are tested in the reverse order of ChildListStateSet: a mask of 0x280 hides but
      // does not destroy.
      if (mask & eStateActive) {
        r = w->WindowDeactivate();
      } else if (mask & eStateEnabled) {
        r = w->WindowDisable();
      } else if (mask & eStateVisible) {
        r = w->WindowHide();
      } else if (mask & eStateCreated) {
        r = w->WindowDestroy();
      } else {
        return -1;
      }
      if (r > 0) ++count;
    }
    node = nextNode;
  }
  return count;
}

int32_t CUIWin::ChildListLayout() {
  structPlace place;
  InnerRectGet(place.parentInner);
  CWin* node = ChildFirstGet();
  if (!node) return 0;
  int32_t index = 0;
  // The index also advances over nodes that are not windows, so it is the place in the chain.
  for (; node; node = node->next, ++index) {
    CUIWin* w = AsWindow(node);
    if (!w) continue;
    place.index = index;
    place.child = w;
    place.proposed = CIntRect();
    const int32_t r = ChildPlace(&place);
    if (r < 0) return index;
    // The child may correct its parent's proposal; the corrected rectangle becomes its box before
    // its own children are laid out, because they are placed inside that box. A result of 0 from
    // ChildPlace skips the whole subtree.
    if (r > 0 && w->WindowPlace(&place.proposed) > 0) {
      w->RectSet(&place.proposed);
      w->ChildListLayout();
    }
  }
  return index;
}

int32_t CUIWin::WindowListProcess(CWin* window, CWindowListProcess* process) {
  if (!window || !process) return 0;
  int32_t count = 0;
  for (CWin* node = window->ItemFirst(); node; node = node->next) {
    CUIWin* w = AsWindow(node);
    if (!w) continue;
    // The next sibling is read only after this call, unlike in the state walks, so the action must
    // leave the node alive and linked.
    const int32_t r = process->Process(w);
    if (r < 0) return r;
    ++count;
    if (r == 0) return count;
  }
  return count;
}

int32_t CUIWin::FontChildSet(CUIFont* newFont) {
  class CFontGive : public CWindowListProcess {
   public:
    explicit CFontGive(CUIFont* f) : font(f) {}
    int32_t Process(CUIWin* w) override {
      if (!w) return -1;
      // A child without a native window makes FontSet return 0, hence -2, which ends the walk:
      // that child has kept the font, its later siblings were not reached.
      return w->FontSet(font) > 0 ? 1 : -2;
    }
    CUIFont* font;
  };
  CFontGive give(newFont);
  CWin* first = ChildFirstGet();
  return first ? WindowListProcess(first, &give) : 0;
}

int32_t CUIWin::WindowFit(CIntRect* rectangle, uint16_t mask) {
  if (!rectangle) return 0;
  CIntRect& r = *rectangle;
  int32_t changes = 0;
  const uint32_t state = StateGet();
  if ((mask & ePlaceAutoSize) && (state & (eStateAutoWidth | eStateAutoHeight))) {
    structContentSize content;
    if (ContentSizeGet(&content) > 0) {
      // All three insets count on both sides: content 100 wide with insets of 2, 1 and 5 at each
      // side gives 116.
      const int32_t w = content.width + insetOuter.left + insetOuter.right + insetMiddle.left +
                        insetMiddle.right + insetInner.left + insetInner.right;
      const int32_t h = content.height + insetOuter.top + insetOuter.bottom + insetMiddle.top +
                        insetMiddle.bottom + insetInner.top + insetInner.bottom;
      const bool sizing = (state & eStateSizingFrame) != 0;
      // With a sizing frame the content is only a lower bound: 300 proposed and 200 needed stays
      // 300. Without one the width becomes 200.
      if ((state & eStateAutoWidth) && (r.Width() < w || !sizing)) {
        r.WidthSet(w);
        ++changes;
      }
      if ((state & eStateAutoHeight) && (r.Height() < h || !sizing)) {
        r.HeightSet(h);
        ++changes;
      }
    }
  }
  // The limits come after the automatic size, and the maximum after the minimum, so the maximum
  // wins: minimum 200 and maximum 150 turn 100 into 150. These steps do not add to changes.
  if ((mask & ePlaceMinWidth) && minWidth > 0 && r.Width() < minWidth) r.WidthSet(minWidth);
  if ((mask & ePlaceMinHeight) && minHeight > 0 && r.Height() < minHeight) r.HeightSet(minHeight);
  if ((mask & ePlaceMaxWidth) && maxWidth > 0 && r.Width() > maxWidth) r.WidthSet(maxWidth);
  if ((mask & ePlaceMaxHeight) && maxHeight > 0 && r.Height() > maxHeight) r.HeightSet(maxHeight);

  const CIntRect* reference = nullptr;
  if (parent) {
    reference = parent;
  } else if (structMonitor* monitor = MonitorGet()) {
    reference = &monitor->monitorRect;
  }
  // Either bit is enough. A window still to be created along with its parent has neither and keeps
  // the proposed position.
  if (reference && (state & (eStateCreated | eStateNotCreatedWithParent))) {
    r.AlignIn(static_cast<int32_t>(state & eStateAlignMask), *reference);
    // An edge without its bit goes back to the box after the alignment, so the final size can
    // differ from the one fitted above.
    if (!(mask & ePlaceLeftMoves)) r.left = left;
    if (!(mask & ePlaceTopMoves)) r.top = top;
    if (!(mask & ePlaceRightMoves)) r.right = right;
    if (!(mask & ePlaceBottomMoves)) r.bottom = bottom;
  }
  return changes;
}

int32_t CUIWin::TitleUpdate() {
  // Converts in place, so the stored title changes as well as the native text.
  title.TextConvert(5);
  return OSTitleSet(title.text ? title.text : "");
}

void CUIWin::TitleToParent() {
  CUIWin* up = ParentWindowGet();
  if (!up) return;
  up->TitleSet(title.text ? title.text : "");
}

int32_t CUIWin::TitleSet(const char* text) {
  if (!text) text = "";
  // One more for the NUL: the constructor's 256 bytes hold 255 characters, and 256 need a buffer
  // of 257.
  const int32_t needed = TextLength(text) + 1;
  if (title.size < needed) title.BufferClear(needed);
  title.TextCopy(text, -1);
  return TitleUpdate();
}

CUIWin* CUIWin::WindowTopGet() {
  // Starts above this window, so a frame window does not get itself.
  for (CWin* p = parent; p; p = p->parent) {
    CUIWin* w = AsWindow(p);
    if (w && w->StateHas(eStateFrame)) return w;
  }
  return nullptr;
}

CCanvasScreen* CUIWin::CanvasGet() {
  // The box may have changed since the last call, so the rectangle is set anew each time; a kept
  // pointer would go on with the old one.
  canvas.RectSet(this);
  return &canvas;
}

structMonitor* CUIWin::MonitorGet() {
  if (!g_pMonitors || g_MonitorCount < 1) return nullptr;
  const int32_t i = MonitorIndexGet(this);
  return i >= 0 && i < g_MonitorCount ? &g_pMonitors[i] : nullptr;
}

void CUIWin::ScrollRangeSet(int32_t hMin, int32_t hMax, int32_t vMin, int32_t vMax, int32_t hPage,
                            int32_t vPage, int32_t hPos, int32_t vPos) {
  // The positions go only to the native bars; hPos and vPos of the record are not written here.
  action.hMin = hMin;
  action.hMax = hMax;
  action.vMin = vMin;
  action.vMax = vMax;
  action.hPage = hPage;
  action.vPage = vPage;
  ScrollBarsSet(hMin, hMax, vMin, vMax, hPage, vPage, hPos, vPos);
}

CUIWin* CUIWin::ParentWindowGet() const {
  return AsWindow(parent);
}

int32_t CUIWin::WindowParentSet(CWin* newParent) {
  const int32_t r = ParentSet(newParent);
  // The tree is relinked first because the native parent follows from it. A null parent gives
  // eLinkNull and changes nothing, so this cannot detach a window.
  if (r == eLinkDone && StateHas(eStateCreated)) OSParentSet();
  return r;
}

void CUIWin::DeferredActionRun(int32_t code, CWin* source) {
  action.source = source;
  action.code = code;
  // A source that is gone by now (the message was posted before it was destroyed) is passed over
  // without being touched.
  CUIWin* from = source && WindowIsLive(source) ? AsWindow(source) : nullptr;
  // The four cases act on the source, which need not be this window, and do nothing when it is
  // gone.
  switch (code) {
    case eActionLayout:
      if (from) from->ChildListLayout();
      return;
    case eActionShowChildren:
      if (from) ChildListStateSet(from->ChildFirstGet(), nullptr, eStateVisible);
      return;
    case eActionShow:
      if (from) from->WindowShow();
      return;
    case eActionPlaceReset:
      if (from) from->WindowPlaceReset();
      return;
    default:
      // Codes without a case, such as those from eActionPostedFirst on, reach this window's own
      // ActionNotify first and climb from there if it does not handle them.
      ActionNotify(&action);
      return;
  }
}
