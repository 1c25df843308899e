// The window base: every window of the program, from the main window to a check box, is a CUIWin, a
// node of the window tree (CWin) that owns a native window, a screen canvas, a title, a font, a 64-bit
// word of state flags and a scroll state. Its virtual operations are the contract between the toolkit
// and everything built on it: the window procedure calls them for native events, parents call them to
// create, show, enable, activate and lay out their children, and children report what happened to
// them through ActionNotify, which climbs the tree until a window handles the record.
//
// Ownership: a window owns its children (deleting it deletes them) unless a child carries an owner's
// alive flag. The tree logic (linking, layout, fitting, the state walks) is platform-free; the native
// halves (the On... operations below) live in the window layer (window_win.cpp), with a stand-in for
// the native build in which a window exists only as its state.
//
// A window's destructor destroys it through CUIWin::WindowDestroy, the base operation: by then the
// derived parts are gone, so a derived window that holds native resources (image lists, pictures) or
// overrides WindowDestroy releases them in its own destructor.
#pragma once

#include <cstdint>

#include "foundation/base/geometry.h"
#include "foundation/base/list.h"
#include "foundation/base/str.h"
#include "foundation/os/osobject.h"
#include "foundation/texts/texttable.h"
#include "toolkit/window/canvas.h"
#include "toolkit/window/input.h"
#include "toolkit/window/placement.h"

class CUIFont;
struct structMonitor;

// Kind codes of the kind stack.
enum enumWindowKind : int32_t {
  eKindWin = 3,
  eKindUIWin = 4,  // every window; a node is a CUIWin when this code is in its stack
  eKindApplication = 5,
  eKindButton = 8,
  eKindCheckbox = 9,
  eKindMonthCalendar = 10,
  eKindEdit = 12,
  eKindListBox = 13,
  eKindComboBox = 14,
  eKindTable = 15,
  eKindTableEdit = 16,
  eKindDateTime = 17,
  eKindToolbar = 18,
  eKindTrackBar = 19,
  eKindTree = 20,
  eKindAnimation = 21,
};

// The tag that marks the window tree's nodes: 16 bytes with the NUL.
extern const char kTreeTag[16];

class CITree {
 public:
  CITree();
  // 1 when the tag is intact.
  int32_t TagValid() const;
  char tag[16];
};

// A node of the window tree.
class CWin : public TListAuto<CWin, int>, public CIntBox, public CITree {
 public:
  // Results of the linking operations.
  enum enumLink : int32_t {
    eLinkDone = 1,
    eLinkNull = 0,
    eLinkSelf = -1,
    eLinkFailed = -2,
    eLinkCycle = -3,  // the new parent lies in the window's own subtree
  };
  static constexpr int32_t kKindMax = 10;

  // Empty box, the tag, kind 3; linked as the parent's last child when a parent is given.
  explicit CWin(CWin* parent = nullptr);
  // Deletes the children it owns (those without an alive flag; every child's parent field is
  // cleared), leaves the parent's chain and clears the owner's alive flag.
  ~CWin() override;

  // Pushes a kind code: only while fewer than nine are held and when it differs from the top. 1
  // pushed, 0 not.
  int32_t KindPush(int32_t code);
  // 1 when the code is anywhere in the stack.
  int32_t KindHas(int32_t code) const;
  // The top of the stack, 0 when empty.
  int32_t KindLast() const;
  // 1 when the node is a CUIWin.
  int32_t IsUIWin() const { return KindHas(eKindUIWin); }

  // Moves the window under parent: it leaves its former parent's chain first and joins the new one's
  // (enumLink; nothing changes on a refusal).
  int32_t ParentSet(CWin* parent);
  // Links child as the last of this window's children, taking it out of a former parent's chain (a
  // child already in the chain stays where it is); the child's parent becomes this window.
  int32_t ChildAdd(CWin* child);
  // Takes child out of this window's chain (the next sibling becomes first when it was first); its
  // parent field is cleared. A window that is not a child changes nothing (1).
  int32_t ChildRemove(CWin* child);
  // The first child (the chain rewound to its head), or null.
  CWin* ChildFirstGet();
  // The number of children.
  int32_t ChildCount();

  int32_t kindCount = 0;
  int32_t kinds[kKindMax] = {};
  CWin* firstChild = nullptr;  // one element of the child chain
  CWin* parent = nullptr;      // null for a top-level window
  int* ownerAlive = nullptr;   // set: the window belongs to another owner, whose flag it clears when deleted
};

// Marks the toolkit's base of everything that needs the monitor table (windows, grids, scales).
class CUICommon {
 public:
  CUICommon();  // builds the monitor table when there is none
};

// The data part of windows, grids and scales: their 64-bit flag word (16 after construction).
class CUIData : public virtual CUICommon {
 public:
  CUIData();
  CFlags64 dataFlags;
};

// State flags of a window (the low 32 bits of the data flag word).
enum enumWindowState : uint32_t {
  eStateAlignLeft = 0x1,
  eStateAlignRight = 0x2,
  eStateAlignTop = 0x4,
  eStateAlignBottom = 0x8,
  eStateAlignMask = 0xF,
  eStateCreated = 0x80,
  eStateNotCreatedWithParent = 0x100,
  eStateVisible = 0x200,
  eStateNotShownWithParent = 0x400,
  eStateEnabled = 0x800,
  eStateActive = 0x1000,
  eStateMainWindow = 0x2000,
  eStateDestroyOnClose = 0x4000,
  eStateFrame = 0x8000,
  eStateCaption = 0x10000,
  eStateTitleToParent = 0x20000,
  eStateSystemMenu = 0x40000,
  eStateAutoWidth = 0x80000,
  eStateAutoHeight = 0x100000,
  eStateSizingFrame = 0x200000,
  eStateMinimiseBox = 0x400000,
  eStateMaximiseBox = 0x800000,
  eStateHScroll = 0x1000000,
  eStateVScroll = 0x2000000,
  eStateToolWindow = 0x4000000,
  eStateStaticEdge = 0x8000000,
  eStateClientEdge = 0x10000000,
  eStateChild = 0x20000000,
  eStatePlaced = 0x40000000,
};

// Placement mask bits (the argument of CUIWin::WindowFit).
enum enumPlaceMask : uint16_t {
  ePlaceAutoSize = 0x1,
  ePlaceMinWidth = 0x2,
  ePlaceMinHeight = 0x4,
  ePlaceMaxWidth = 0x8,
  ePlaceMaxHeight = 0x10,
  ePlaceLeftMoves = 0x20,
  ePlaceTopMoves = 0x40,
  ePlaceRightMoves = 0x80,
  ePlaceBottomMoves = 0x100,
  ePlaceUserIgnoresAlign = 0x200,  // while the user moves or sizes the window
  ePlaceUserFixed = 0x400,         // the user may not move or size the window
  ePlaceDefault = 511,
};

// Action codes of the records passed to ActionNotify and of the framework's deferred actions.
enum enumAction : int32_t {
  eActionListDouble = 0,    // list-box double click
  eActionLayout = 2,        // deferred: lay out the source's children
  eActionShowChildren = 3,  // deferred: show the source's children again after a size change
  eActionShow = 4,          // deferred: show the source
  eActionPlaceReset = 5,    // deferred: reset the source's placement after a paint
  eActionScroll = 6,        // the scroll fields hold the new state
  eActionTreeSelect = 7,
  eActionTreeExpandBegin = 8,
  eActionTreeExpandEnd = 9,
  eActionTreeCollapseBegin = 10,
  eActionTreeCollapseEnd = 11,
  eActionTreeDelete = 12,
  eActionToolClick = 13,
  eActionListSelect = 14,
  eActionButton = 15,
  eActionCheckbox = 16,
  eActionComboSelect = 22,
  eActionPostedFirst = 100,  // from here on: the window's own codes, posted by ActionPost
};

// Scroll event codes of the scroll record.
enum enumScrollEvent : int32_t {
  eScrollLineLeft = 0,
  eScrollLineRight = 1,
  eScrollPageLeft = 2,
  eScrollPageRight = 3,
  eScrollLineUp = 4,
  eScrollLineDown = 5,
  eScrollPageUp = 6,
  eScrollPageDown = 7,
  eScrollTrackH = 12,
  eScrollTrackV = 13,
};

// The window's native record; its layout belongs to the window layer.
struct structWindowOSData;

class CUIWin : public CWin,
               public CUIData,
               public virtual CLocalityUI,
               public COS,
               public virtual CCommKeyboard,
               public virtual CCommMouse {
 public:
  using structOSData = structWindowOSData;

  // The record windows pass to ActionNotify: the source and the action code, extended by the records
  // of the controls.
  struct structAction {
    CWin* source = nullptr;
    int32_t code = 0;
  };
  // The window's own action record, filled by the window procedure.
  struct structActionScroll : structAction {
    int32_t scrollEvent = 0;
    int32_t hMin = 0, hMax = 0, vMin = 0, vMax = 0;
    int32_t hPage = 0, vPage = 0;
    int32_t hPos = 0, vPos = 0;
  };
  // The record of ChildListLayout.
  struct structPlace {
    int32_t index = -1;
    CUIWin* child = nullptr;
    CIntRect parentInner;  // the parent's inner rectangle
    CIntRect proposed;     // filled by ChildPlace
  };
  // Content size asked by ContentSizeGet (both 0 on entry).
  struct structContentSize {
    int32_t width = 0;
    int32_t height = 0;
  };
  // An action applied to the windows of a chain: below 0 aborts, 0 stops, above 0 goes on.
  class CWindowListProcess {
   public:
    virtual ~CWindowListProcess() = default;
    virtual int32_t Process(CUIWin* window) = 0;
  };

  // The monitor table, the locality (country 222, language 0), CWin (parent), the canvas, a 256-byte
  // title, kind 4, state enabled (0x800), placement mask 511.
  explicit CUIWin(CWin* parent = nullptr);
  // Destroys the window (CUIWin::WindowDestroy), frees title, canvas and OS record.
  ~CUIWin() override;

  void* OSDataCreate() override;

  // --- Virtual operations ---
  // Creates the native window and the children (those without 0x100). 1; 2 already created; 0 the
  // native window could not be made (the children are not created).
  [[nodiscard]] virtual int32_t WindowCreate();
  // 1: the window may close; 0 keeps it open.
  virtual int32_t WindowClose();
  // Destroys the children, then the native window; clears created, visible, enabled and active;
  // activates the window to reactivate. 1.
  virtual int32_t WindowDestroy();
  // Places the window in its own box and shows it and its children. 1 (also when the placement
  // refused: then nothing is shown); -1 showing failed.
  virtual int32_t WindowShow();
  // Hides the children, then the window. 1; 0 no native window or already hidden (flags unchanged).
  virtual int32_t WindowHide();
  virtual int32_t WindowEnable();
  virtual int32_t WindowDisable();
  // Activates the window and gives it the focus. 1; 0 no native window.
  virtual int32_t WindowActivate();
  // Gives the focus back to the native parent. 1.
  virtual int32_t WindowDeactivate();
  // Keeps the font (not owned; null: the system font) and gives it to the native window.
  virtual int32_t FontSet(CUIFont* font);
  // Draws the window's content on the canvas; the base draws nothing (1).
  virtual int32_t WindowDraw(CCanvas* canvas);
  // A mark drawn over the content outside WindowDraw (an inverted highlight), which every paint takes
  // away before the window draws: its rectangle in client coordinates into rect (the paint redraws
  // it whole, so that no half of it stays on the screen), 1; 0 no mark (rect unchanged). The base: 0.
  virtual int32_t PaintMarkGet(CIntRect* rect);
  // Takes the mark away on the paint canvas, before WindowDraw. The base does nothing.
  virtual void PaintMarkRemove(CCanvas* canvas);
  // Clears the placed state.
  virtual void WindowPlaceReset();
  // Fits the proposed rectangle (WindowFit with the placement mask), sets the placed state; 1. The
  // caller applies the rectangle.
  virtual int32_t WindowPlace(CIntRect* proposed);
  // Proposes a child's rectangle in place->proposed: above 0 apply it, 0 leave the child, below 0 end
  // the layout. The base leaves every child (0).
  virtual int32_t ChildPlace(structPlace* place);
  // Handles a record from a child or from the window procedure; the base passes it to the parent
  // (0 without a parent window).
  virtual int32_t ActionNotify(structAction* action);
  // The content's size for automatic width and height: above 0 when given; the base has none (0).
  virtual int32_t ContentSizeGet(structContentSize* size);
  // Scroll notification; the base does nothing.
  virtual void ActionScroll(structActionScroll* scroll);

  // Offers the current key event to the children from the first; the first result below 1 is
  // returned, else the last (1 without children).
  int32_t KeyboardProcess() override;

  // --- Non-virtual operations ---
  uint32_t StateGet() const { return dataFlags.low; }
  int32_t StateHas(uint32_t mask) const { return (dataFlags.low & mask) == mask ? 1 : 0; }
  int32_t StateAny(uint32_t mask) const { return (dataFlags.low & mask) != 0 ? 1 : 0; }
  void StateSet(uint32_t mask) { dataFlags.low |= mask; }
  void StateClear(uint32_t mask) { dataFlags.low &= ~mask; }

  // The first action of the mask in the order create (0x80, not for 0x100), show (0x200, not for a
  // 0x400 window that is not created and visible), enable (0x800), activate (0x1000), applied to each
  // window of first's chain but except. The number of results above 0; -1 for a mask without those
  // bits; 0 for a null first.
  static int32_t ChildListStateSet(CWin* first, CWin* except, uint32_t mask);
  // The same with deactivate (0x1000), disable (0x800), hide (0x200), destroy (0x80).
  static int32_t ChildListStateClear(CWin* first, CWin* except, uint32_t mask);
  // Lays out the children: each child's ChildPlace proposal fitted by the child's WindowPlace becomes
  // its box, and its own children are laid out. Returns the number of children (the index reached
  // when a ChildPlace returns below 0).
  int32_t ChildListLayout();
  // Applies action to each window of the chain of window from its head. The count, or the first
  // result below 0.
  static int32_t WindowListProcess(CWin* window, CWindowListProcess* action);
  // Gives the font to every child (FontSet). WindowListProcess's result.
  int32_t FontChildSet(CUIFont* font);
  // Fits the rectangle by the mask: automatic size from ContentSizeGet (with the box's insets), minimum
  // and maximum sizes, then, when the window exists (or is not created with its parent), the alignment
  // bits of the state in the reference (the parent's box, else the monitor's rectangle), keeping from the
  // box every edge that may not move. Returns the number of size changes (0 to 2).
  int32_t WindowFit(CIntRect* rectangle, uint16_t mask);
  // Sets the title (cut at its first line feed) as the native window's text. 1; 0 no window; -1 no
  // native window; -2 refused.
  int32_t TitleUpdate();
  // Copies the title into the parent's and updates the parent's native title.
  void TitleToParent();
  // Sets the title text (copied into the title buffer, grown as needed) and updates the native one.
  int32_t TitleSet(const char* text);
  // The nearest ancestor that is a window with state 0x8000 (a frame), or null.
  CUIWin* WindowTopGet();
  // The canvas with its rectangle set to the box.
  CCanvasScreen* CanvasGet();
  // The monitor record that holds the box, or null without table.
  structMonitor* MonitorGet();
  // Stores ranges and pages in the scroll record and sets the native scroll bars.
  void ScrollRangeSet(int32_t hMin, int32_t hMax, int32_t vMin, int32_t vMax, int32_t hPage, int32_t vPage,
                      int32_t hPos, int32_t vPos);
  // The parent as a window, or null.
  CUIWin* ParentWindowGet() const;
  // Moves the window under another parent (ParentSet) and, when it is created, its native window too.
  // ParentSet's result.
  int32_t WindowParentSet(CWin* newParent);
  // Runs a deferred action of the framework's message (code, source) as the window procedure does.
  void DeferredActionRun(int32_t code, CWin* source);
  // Posts the code (eActionPostedFirst or above) to the window's own message queue: it comes back on
  // the window's thread as an ActionNotify record with the code and this window as source. The one
  // call of a window that another thread may make (while the window exists). 1 posted; 0 no native
  // window (natively there is none: nothing comes back).
  int32_t ActionPost(int32_t code);

  // --- Native halves (window layer) ---
  // 1 created or already there; 0 no window; -1 the class could not be prepared; -2 not created.
  [[nodiscard]] int32_t OSWindowCreate();
  // 1 destroyed; 2 the system refused (the handle is forgotten all the same); 0 no native window.
  int32_t OSWindowDestroy();
  // Shows the native window at the box (the first show of the main window with the entry point's show
  // mode). 1; 0 no native window; -1 the position could not be converted.
  int32_t OSWindowShow();
  // Hides the native window: 1; 0 no native window or already hidden.
  int32_t OSWindowHide();
  // Enables or disables the native window. 1; 0 no native window.
  int32_t OSWindowEnable(int32_t enable);
  // Activates and focuses the native window: 1; 0 no native window.
  int32_t OSWindowActivate();
  // Gives the focus to the native parent when there is one: 1; 0 none.
  int32_t OSWindowDeactivate();
  // Gives the font's handle (or the system font) to the native window with redraw. 1; 0 no native window.
  int32_t OSFontSet(CUIFont* font);
  // Sets the native window's text. 1; -1 no native window; -2 refused.
  int32_t OSTitleSet(const char* text);
  // Invalidates (mode 0, with erasing) or validates (mode 1) a screen rectangle of the window, or all
  // of it for null. 1; 0 no native window; -1 the conversion failed.
  int32_t RectInvalidate(const CIntRect* rectangle, int32_t mode);
  // Sets both native scroll bars (shown only with their state bit). 1; 0 no window; -1 no native window.
  int32_t ScrollBarsSet(int32_t hMin, int32_t hMax, int32_t vMin, int32_t vMax, int32_t hPage, int32_t vPage,
                        int32_t hPos, int32_t vPos);
  // Gives the native window the new parent's native window. 1; 0 nothing to do.
  int32_t OSParentSet();
  // Puts the window's client area (with part, that rectangle of it) on the clipboard as a picture. 1
  // done; else the failed step (enumWindowClipboard of foundation/os/clipboard.h): eWindowClipNoContext
  // also without a native window (always, where there is no window system).
  [[nodiscard]] int32_t ImageToClipboard(const CIntRect* part = nullptr);
  // Takes the mouse (1: every mouse message comes to this window until it lets go, 0) while a drag runs.
  // 1; 0 no native window.
  int32_t OSMouseCapture(int32_t capture);
  // Moves the native top-level window to the place's rectangle (screen coordinates, the frame included),
  // maximised when the place says so; the box follows. 1; 0 no native window; -1 refused.
  int32_t OSWindowPlaceSet(const structWindowPlace& place);
  // The native top-level window's place: its rectangle when it is not maximised or minimised (the
  // restored one otherwise) and whether it is maximised. 1; 0 no native window (place unchanged).
  int32_t OSWindowPlaceGet(structWindowPlace& place);
  // The work area of the monitor that holds the window (or of the primary monitor without a native
  // window), screen coordinates. 1; 0 none known (out unchanged).
  int32_t OSWorkAreaGet(CIntRect& out);

  // The native record, created when absent.
  structOSData* OSWindowGet();
  // 1 while the native window exists.
  int32_t OSWindowHas();

  CCanvasScreen canvas;
  CStr title;
  int32_t minWidth = 0, minHeight = 0, maxWidth = 0, maxHeight = 0;  // 0 = no limit
  CUIFont* font = nullptr;
  structActionScroll action;
  uint16_t placeMask = ePlaceDefault;
  CUIWin* reactivate = nullptr;  // activated when this window is destroyed or deactivated
};

// Size of a window's title buffer after construction.
constexpr int32_t kWindowTitleSize = 256;

// 1 when the object is a live window of the program (constructed and not yet destroyed). The window
// procedure checks every object it finds behind a native window here before touching it.
int32_t WindowIsLive(const CWin* object);
// The number of live windows.
int32_t WindowLiveCount();

// The window last activated or last given a key; the frame above the window that last got the focus;
// the window of the last mouse event; the window of the last key. Cleared when their window goes.
extern CUIWin* g_pWindowActive;
extern CUIWin* g_pWindowFocusTop;
extern CUIWin* g_pWindowMouse;
extern CUIWin* g_pWindowKeyboard;
