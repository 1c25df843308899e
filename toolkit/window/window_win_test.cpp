// Windows under Wine on the virtual display, driven by native messages sent to their handles: creation,
// showing, layout, re-parenting and destruction; close, paint, keys, mouse, scroll bars and control
// notices reaching the virtual operations; foreign windows never taken for the program's.
#include "toolkit/window/window_win.h"

#include <gtest/gtest.h>

#include <new>
#include <set>
#include <string>
#include <vector>

#include "foundation/os/allocnet.h"
#include "tests/fault_fileos.h"
#include "tests/gui/harness_win.h"
#include "toolkit/window/draw.h"

namespace {

std::vector<std::string> g_Log;

// The entries of the log that hold the word.
std::vector<std::string> LogOf(const char* word) {
  std::vector<std::string> out;
  for (const std::string& s : g_Log) {
    if (s.find(word) != std::string::npos) out.push_back(s);
  }
  return out;
}

// A window that records what reaches its virtual operations.
class CTestWin : public CUIWin {
 public:
  explicit CTestWin(CWin* parentWin = nullptr, const char* name = "") : CUIWin(parentWin), m_name(name) {}
  int32_t WindowClose() override {
    Log("close");
    return closeAnswer;
  }
  int32_t WindowDraw(CCanvas* canvas) override {
    Log("draw");
    drawHadContext = canvas->ContextHas();
    CUIRectangle r;
    r.RectSet(0, 0, 9, 9);
    const CColor c = fill;
    r.AreaFill(canvas, &c);
    return 1;
  }
  int32_t ActionNotify(structAction* a) override {
    std::string s = "action " + std::to_string(a->code);
    if (a->code == eActionScroll) {
      s += " event " + std::to_string(action.scrollEvent) + " v " + std::to_string(action.vPos) + " h " +
           std::to_string(action.hPos);
    }
    Log(s);
    return CUIWin::ActionNotify(a);
  }
  int32_t KeyboardProcess() override {
    Log("key " + std::to_string(g_KeyEventCurrent.code) + "/" + std::to_string(g_KeyEventCurrent.state));
    return CUIWin::KeyboardProcess();
  }
  void MouseProcess() override {
    Log("mouse " + std::to_string(g_pMouseEventCurrent->code) + " " +
        std::to_string(g_pMouseEventCurrent->buttons) + " " + std::to_string(g_pMouseEventCurrent->x) + "," +
        std::to_string(g_pMouseEventCurrent->y));
  }
  int32_t ChildPlace(structPlace* place) override {
    if (!layoutRows) return 0;
    const CIntRect& in = place->parentInner;
    const int32_t h = (in.Height() - 10) / 3;
    place->proposed = CIntRect(in.left + 5, in.top + 5 + place->index * h, in.right - 5,
                               in.top + 5 + place->index * h + h - 5);
    return 1;
  }
  HWND Handle() { return WindowHandleGet(this); }

  int32_t closeAnswer = 1;
  bool layoutRows = false;
  int32_t drawHadContext = -1;
  CColor fill;

 private:
  void Log(const std::string& s) { g_Log.push_back(m_name + ": " + s); }
  std::string m_name;
};

// A button: the class table's BUTTON row makes it a subclassed system control.
class CTestButton : public CTestWin {
 public:
  CTestButton(CWin* parentWin, const char* name) : CTestWin(parentWin, name) { KindPush(eKindButton); }
};

int CountChildren(HWND parent) {
  int n = 0;
  EnumChildWindows(
      parent,
      [](HWND, LPARAM l) -> BOOL CALLBACK {
        ++*reinterpret_cast<int*>(l);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&n));
  return n;
}

class Windows : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kdgui::HarnessStart());
    g_Log.clear();
    kdgui::KeysHeld({});
    CCommKeyboard::KeyStateReset();
  }
  void TearDown() override {
    kdgui::MessagesPump(10, 500);
    kdgui::KeysHeldSystem();
  }
  // A top-level frame window at (x, y) of w x h with a caption.
  static void FrameMake(CTestWin& w, int x, int y, int width, int height, const char* title) {
    w.RectSet(x, y, x + width - 1, y + height - 1);
    w.StateSet(eStateCaption | eStateSystemMenu | eStateFrame | eStateSizingFrame);
    w.title.TextCopy(title, -1);
  }
  static void ChildMake(CTestWin& w, int x, int y, int width, int height) {
    w.RectSet(x, y, x + width - 1, y + height - 1);
    w.StateSet(eStateChild | eStateClientEdge);
  }
};

int CALLBACK FontFound(const LOGFONTA*, const TEXTMETRICA*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  return 0;
}

// The glyph of the letter in the face, 32 x 32 black on white.
kdgui::structImage GlyphOf(const char* face, const char* letter) {
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 32, 32);
  HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
  HFONT font = CreateFontA(24, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY, DEFAULT_PITCH, face);
  HGDIOBJ oldFont = SelectObject(memory, font);
  RECT all = {0, 0, 32, 32};
  FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SetTextColor(memory, RGB(0, 0, 0));
  SetBkMode(memory, TRANSPARENT);
  TextOutA(memory, 4, 2, letter, 1);
  kdgui::structImage image = kdgui::ContextPixels(memory, 0, 0, 32, 32);
  SelectObject(memory, oldFont);
  DeleteObject(font);
  SelectObject(memory, oldBitmap);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return image;
}

// The system draws the title bar's buttons as glyphs of its symbol font: the font is there, and its
// "r" (the close box) is a picture, not the letter of a text font.
TEST_F(Windows, TheTitleBarButtonsHaveTheirSymbolFont) {
  HDC screen = GetDC(nullptr);
  LOGFONTA wanted = {};
  wanted.lfCharSet = DEFAULT_CHARSET;
  lstrcpynA(wanted.lfFaceName, "Marlett", LF_FACESIZE);
  bool found = false;
  EnumFontFamiliesExA(screen, &wanted, FontFound, reinterpret_cast<LPARAM>(&found), 0);
  ReleaseDC(nullptr, screen);
  EXPECT_TRUE(found) << "no Marlett: the title bars show the letters 0 1 r";
  EXPECT_NE(GlyphOf("Marlett", "r").pixels, GlyphOf("Tahoma", "r").pixels);
  CTestWin frame(nullptr, "frame");
  FrameMake(frame, 40, 40, 320, 120, "Title bar buttons");
  frame.StateSet(eStateMinimiseBox | eStateMaximiseBox);
  ASSERT_EQ(frame.WindowCreate(), 1);
  EXPECT_EQ(frame.WindowShow(), 1);
  kdgui::MessagesPump();
  kdgui::ScreenshotWindow(&frame, "Window-title-bar-buttons");
  frame.WindowDestroy();
}

TEST_F(Windows, CreatedShownLaidOutAndDestroyedWithTheirChildren) {
  CTestWin frame(nullptr, "frame");
  FrameMake(frame, 40, 40, 420, 300, "Window with children");
  frame.layoutRows = true;
  CTestWin* rows[3];
  const uint32_t colours[3] = {0xC00000, 0x00A000, 0x0000C0};
  for (int i = 0; i < 3; ++i) {
    rows[i] = new CTestWin(&frame, "row");
    ChildMake(*rows[i], 0, 0, 10, 10);
    rows[i]->fill.red = static_cast<uint8_t>(colours[i] >> 16);
    rows[i]->fill.green = static_cast<uint8_t>(colours[i] >> 8);
    rows[i]->fill.blue = static_cast<uint8_t>(colours[i]);
  }
  ASSERT_EQ(frame.WindowCreate(), 1);
  HWND handle = frame.Handle();
  ASSERT_TRUE(IsWindow(handle));
  EXPECT_EQ(kdgui::WindowFind(nullptr, "Window with children"), handle);
  EXPECT_EQ(CountChildren(handle), 3);
  for (CTestWin* r : rows) {
    EXPECT_TRUE(r->StateHas(eStateCreated));
    EXPECT_EQ(GetParent(r->Handle()), handle);
  }
  EXPECT_EQ(frame.insetMiddle.top > 0, true);  // the caption and frame from the native metrics
  EXPECT_EQ(frame.WindowShow(), 1);
  kdgui::MessagesPump();
  EXPECT_TRUE(IsWindowVisible(handle));
  // The size change laid the rows out inside the client area and showed them there.
  RECT client;
  ClientRectToScreen(handle, &client);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(IsWindowVisible(rows[i]->Handle()));
    RECT r;
    GetWindowRect(rows[i]->Handle(), &r);
    EXPECT_EQ(r.left, client.left + 5);
    EXPECT_EQ(r.right, client.right - 5);
    EXPECT_EQ(r.left, rows[i]->left);
    EXPECT_EQ(r.top, rows[i]->top);
    if (i > 0) {
      EXPECT_GT(r.top, rows[i - 1]->bottom);
    }
    EXPECT_EQ(rows[i]->drawHadContext, 1);  // painted through its canvas
  }
  EXPECT_TRUE(kdgui::ScreenshotWindow(&frame, "window-with-children"));
  // Each row painted its own colour into its corner (read from the row's own surface: the screen there
  // may show another program's window).
  for (int i = 0; i < 3; ++i) {
    HDC own = GetDC(rows[i]->Handle());
    const COLORREF p = GetPixel(own, 2, 2);
    ReleaseDC(rows[i]->Handle(), own);
    EXPECT_EQ((GetRValue(p) << 16) | (GetGValue(p) << 8) | GetBValue(p), colours[i]) << i;
  }
  // A resize by the user lays the rows out again.
  SetWindowPos(handle, nullptr, 0, 0, 500, 400, SWP_NOMOVE | SWP_NOZORDER);
  kdgui::MessagesPump();
  ClientRectToScreen(handle, &client);
  EXPECT_EQ(rows[0]->right, client.right - 1 - 5);
  // Destroying leaves no native window and no stray child.
  std::vector<HWND> handles = {handle};
  for (CTestWin* r : rows) handles.push_back(r->Handle());
  EXPECT_EQ(frame.WindowDestroy(), 1);
  for (HWND h : handles) EXPECT_FALSE(IsWindow(h));
  for (CTestWin* r : rows) EXPECT_FALSE(r->StateHas(eStateCreated));
  // Created again, with its children.
  EXPECT_EQ(frame.WindowCreate(), 1);
  EXPECT_EQ(CountChildren(frame.Handle()), 3);
}

TEST_F(Windows, ReparentedWindowsLeaveNoStrayChild) {
  CTestWin a(nullptr, "a"), b(nullptr, "b");
  FrameMake(a, 20, 20, 200, 150, "a");
  FrameMake(b, 260, 20, 200, 150, "b");
  CTestWin* first = new CTestWin(&a, "first");
  CTestWin* second = new CTestWin(&a, "second");
  ChildMake(*first, 30, 60, 50, 30);
  ChildMake(*second, 90, 60, 50, 30);
  ASSERT_EQ(a.WindowCreate(), 1);
  ASSERT_EQ(b.WindowCreate(), 1);
  a.WindowShow();
  b.WindowShow();
  kdgui::MessagesPump();
  HWND moved = first->Handle();
  EXPECT_EQ(first->WindowParentSet(&b), 1);
  EXPECT_EQ(GetParent(moved), b.Handle());
  EXPECT_EQ(CountChildren(a.Handle()), 1);
  EXPECT_EQ(CountChildren(b.Handle()), 1);
  EXPECT_EQ(a.ChildFirstGet(), second);
  // Hiding and destroying a touches only its own child.
  a.WindowHide();
  EXPECT_TRUE(first->StateHas(eStateVisible));
  a.WindowDestroy();
  EXPECT_TRUE(IsWindow(moved));
  EXPECT_TRUE(first->StateHas(eStateCreated));
  EXPECT_FALSE(second->StateHas(eStateCreated));
  b.WindowDestroy();
  EXPECT_FALSE(IsWindow(moved));
}

int32_t g_TellerCalls = 0;

void TellerCount(const char*) {
  ++g_TellerCalls;
}

// A handler whose first allocation fails (the fault seam's kind new): the window procedure answers the
// message as failed, the user is told once, and the window and the program run on.
TEST_F(Windows, AFailedAllocationInAHandlerAnswersTheMessageAsFailedAndTellsOnce) {
  const AllocNetTeller before = AllocNetTellerSet(TellerCount);
  // A name longer than a short string's own room: each entry of the log allocates.
  CTestWin w(nullptr, "the window whose handlers allocate");
  FrameMake(w, 30, 30, 160, 120, "memory");
  w.StateSet(eStateDestroyOnClose);
  ASSERT_EQ(w.WindowCreate(), 1);
  w.WindowShow();
  kdgui::MessagesPump(10, 200);
  HWND h = w.Handle();
  struct structCase {
    const char* what;
    UINT message;
  };
  const structCase cases[] = {{"close", WM_CLOSE}, {"paint", WM_PAINT}};
  for (const structCase& c : cases) {
    SCOPED_TRACE(c.what);
    g_Log.clear();
    g_Log.reserve(8);
    AllocNetCountReset();
    g_TellerCalls = 0;
    LRESULT result = -7;
    {
      CFileOSFault fault;
      fault.Arm(CFileOSFault::eFaultNew, 1);
      if (c.message == WM_PAINT) {
        InvalidateRect(h, nullptr, FALSE);
        UpdateWindow(h);
        result = 0;
      } else {
        result = SendMessageA(h, c.message, 0, 0);
      }
      EXPECT_EQ(fault.FiredIs(), 1);
      fault.Disarm();
    }
    EXPECT_EQ(result, 0);
    EXPECT_EQ(AllocNetCount(), 1);
    EXPECT_EQ(g_TellerCalls, 1);
    EXPECT_TRUE(IsWindow(h));
    // The failed paint took its region as painted: nothing is left to paint.
    RECT update;
    EXPECT_FALSE(GetUpdateRect(h, &update, FALSE));
  }
  // The window runs on: a close without the fault closes it.
  EXPECT_EQ(SendMessageA(h, WM_CLOSE, 0, 0), 0);
  EXPECT_FALSE(IsWindow(h));
  AllocNetTellerSet(before);
  AllocNetCountReset();
}

TEST_F(Windows, CloseIsAskedAndMayBeRefused) {
  struct Case {
    int32_t answer;
    uint32_t state;
    LRESULT result;
    bool alive;
  };
  const Case cases[] = {
      {0, eStateDestroyOnClose, 1, true},  // refused: the window stays
      {1, 0, 0, true},                     // accepted, but neither destroyed nor hidden
      {1, eStateDestroyOnClose, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.answer << " " << c.state);
    CTestWin w(nullptr, "w");
    FrameMake(w, 30, 30, 160, 120, "close");
    w.StateSet(c.state);
    w.closeAnswer = c.answer;
    ASSERT_EQ(w.WindowCreate(), 1);
    w.WindowShow();
    HWND h = w.Handle();
    g_Log.clear();
    EXPECT_EQ(SendMessageA(h, WM_CLOSE, 0, 0), c.result);
    EXPECT_EQ(g_Log, (std::vector<std::string>{"w: close"}));
    EXPECT_EQ(IsWindow(h) != 0, c.alive);
    if (c.alive) {
      EXPECT_TRUE(IsWindowVisible(h));
    }
  }
}

TEST_F(Windows, KeysTravelTheFocusChainWithTheirCodes) {
  CTestWin frame(nullptr, "frame");
  FrameMake(frame, 50, 50, 300, 200, "keys");
  CTestWin* pane = new CTestWin(&frame, "pane");
  ChildMake(*pane, 60, 80, 200, 100);
  CTestWin* field = new CTestWin(pane, "field");
  ChildMake(*field, 70, 90, 100, 40);
  ASSERT_EQ(frame.WindowCreate(), 1);
  frame.WindowShow();
  kdgui::MessagesPump();
  SetFocus(field->Handle());
  kdgui::MessagesPump();
  EXPECT_EQ(g_pWindowFocusTop, &frame);
  EXPECT_TRUE(field->StateHas(eStateActive));
  struct Case {
    std::vector<UINT> held;  // the sides held down as the key goes
    UINT vk;
    bool down, extended;
    int32_t code;
  };
  const Case cases[] = {
      {{}, 'A', true, false, 45},
      {{}, 'A', false, false, 45},
      {{VK_RSHIFT}, VK_SHIFT, true, false, 67},  // right Shift: the display alone would say left
      {{}, VK_SHIFT, false, false, 67},
      {{VK_LCONTROL}, VK_CONTROL, true, false, 69},
      {{}, VK_CONTROL, false, false, 69},
      {{}, VK_RETURN, true, true, 100},  // the numeric pad's Enter
      {{}, VK_RETURN, true, false, 43},
      {{}, VK_UP, true, true, 80},
      {{}, VK_UP, true, false, 89},  // the numeric pad's 8
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.vk << " " << c.down);
    kdgui::KeysHeld(c.held);
    g_Log.clear();
    kdgui::KeySend(field->Handle(), c.vk, c.down, c.extended);
    const std::string key = "key " + std::to_string(c.code) + "/" + (c.down ? "0" : "1");
    // The field, then the frame above the focus (which offers it to its children: the pane and its
    // field).
    EXPECT_EQ(g_Log,
              (std::vector<std::string>{"field: " + key, "frame: " + key, "pane: " + key, "field: " + key}));
    EXPECT_EQ(g_pWindowKeyboard, field);
  }
  // Alt+Tab is the system's: no framework key.
  g_Log.clear();
  kdgui::KeySend(field->Handle(), VK_TAB, true, false, true);
  EXPECT_TRUE(g_Log.empty());
  // An unmapped key changes nothing and goes on to the default handling.
  kdgui::KeySend(field->Handle(), VK_F13, true);
  EXPECT_TRUE(g_Log.empty());
  EXPECT_EQ(g_KeyEventCurrent.code, 89);  // still the last mapped key
}

TEST_F(Windows, MouseEventsGoToTheWindowUnderTheMouse) {
  CTestWin frame(nullptr, "frame");
  FrameMake(frame, 50, 50, 300, 200, "mouse");
  CTestWin* left = new CTestWin(&frame, "left");
  ChildMake(*left, 60, 80, 100, 100);
  CTestWin* right = new CTestWin(&frame, "right");
  ChildMake(*right, 180, 80, 100, 100);
  ASSERT_EQ(frame.WindowCreate(), 1);
  frame.WindowShow();
  kdgui::MessagesPump();
  g_pWindowMouse = nullptr;
  g_Log.clear();
  kdgui::MouseSend(left->Handle(), WM_MOUSEMOVE, 10, 20);
  kdgui::MouseSend(left->Handle(), WM_LBUTTONDOWN, 10, 20, MK_LBUTTON);
  kdgui::MouseSend(left->Handle(), WM_LBUTTONUP, 10, 20);
  kdgui::MouseSend(left->Handle(), WM_LBUTTONDBLCLK, 10, 20, MK_LBUTTON);
  kdgui::MouseSend(left->Handle(), WM_LBUTTONUP, 10, 20);  // after the double click: swallowed
  kdgui::MouseSend(right->Handle(), WM_MOUSEMOVE, -3, 5, MK_RBUTTON);
  EXPECT_EQ(g_Log, (std::vector<std::string>{"left: mouse 10 8 10,20", "left: mouse 1 1 10,20",
                                             "left: mouse 2 0 10,20", "left: mouse 3 1 10,20",
                                             "left: mouse 0 0 0,0", "right: mouse 10 12 -3,5"}));
  // Destroying the window of the last mouse event clears it.
  EXPECT_EQ(g_pWindowMouse, right);
  right->WindowDestroy();
  EXPECT_EQ(g_pWindowMouse, nullptr);
}

TEST_F(Windows, ScrollBarsReportTheirEvents) {
  CTestWin w(nullptr, "w");
  FrameMake(w, 60, 60, 240, 180, "scroll");
  w.StateSet(eStateVScroll | eStateHScroll);
  ASSERT_EQ(w.WindowCreate(), 1);
  w.WindowShow();
  w.ScrollRangeSet(0, 99, 0, 199, 10, 500, 5, 20);  // the vertical page is cut to the range
  HWND h = w.Handle();
  SCROLLINFO info = {};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  GetScrollInfo(h, SB_VERT, &info);
  EXPECT_EQ(info.nMax, 199);
  EXPECT_EQ(info.nPage, 200u);
  EXPECT_EQ(info.nPos, 0);  // a page of the whole range leaves no room to scroll
  w.ScrollRangeSet(0, 99, 0, 199, 10, 30, 5, 20);
  struct Case {
    UINT message;
    WORD code;
    std::string logged;  // empty: no event
  };
  const Case cases[] = {
      {WM_VSCROLL, SB_LINEDOWN, "w: action 6 event 5 v 21 h 0"},
      {WM_VSCROLL, SB_PAGEDOWN, "w: action 6 event 7 v 51 h 0"},
      {WM_VSCROLL, SB_LINEUP, "w: action 6 event 4 v 50 h 0"},
      {WM_VSCROLL, SB_THUMBPOSITION, ""},
      {WM_VSCROLL, SB_ENDSCROLL, ""},
      {WM_HSCROLL, SB_PAGEUP, "w: action 6 event 2 v 50 h -5"},  // not held inside the range here
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    g_Log.clear();
    SendMessageA(h, c.message, MAKEWPARAM(c.code, 0), 0);
    kdgui::MessagesPump();
    EXPECT_EQ(LogOf("action"),
              c.logged.empty() ? std::vector<std::string>() : std::vector<std::string>{c.logged});
  }
}

// A notice handler of the test's button: the press climbs as an action record.
int ButtonNotice(CUIWin* window, structWindowOSData*, HWND, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    CUIWin::structAction a;
    a.source = window;
    a.code = eActionButton;
    window->ActionNotify(&a);
  }
  return 1;
}

TEST_F(Windows, ControlNoticesReachTheControlsObject) {
  CTestWin dialog(nullptr, "dialog");
  FrameMake(dialog, 80, 80, 260, 160, "notices");
  CTestButton* button = new CTestButton(&dialog, "button");
  ChildMake(*button, 100, 120, 90, 28);
  button->title.TextCopy("OK", -1);
  ASSERT_EQ(dialog.WindowCreate(), 1);
  dialog.WindowShow();
  kdgui::MessagesPump();
  char cls[32] = {};
  GetClassNameA(button->Handle(), cls, sizeof cls);
  EXPECT_STREQ(cls, "Button");
  button->OSWindowGet()->second = ButtonNotice;
  g_Log.clear();
  SendMessageA(button->Handle(), BM_CLICK, 0, 0);
  kdgui::MessagesPump();
  EXPECT_EQ(LogOf("action"), (std::vector<std::string>{"button: action 15", "dialog: action 15"}));
  EXPECT_TRUE(kdgui::ScreenshotWindow(&dialog, "dialog-with-button"));
  // The colour messages give brushes of the system's colours, and nothing is made per message: the
  // process holds as many drawing objects after a thousand of them as before, and every answer is the
  // same brush.
  const int32_t objects = DrawObjectsLiveGet();
  HDC dc = GetDC(dialog.Handle());
  const DWORD gdiBefore = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
  const auto colourOf = [](LRESULT brush) {
    LOGBRUSH b = {};
    return GetObjectA(reinterpret_cast<HBRUSH>(brush), sizeof b, &b) == sizeof b ? b.lbColor : CLR_INVALID;
  };
  std::set<LRESULT> brushes;
  for (int i = 0; i < 1000; ++i) {
    brushes.insert(SendMessageA(dialog.Handle(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                reinterpret_cast<LPARAM>(button->Handle())));
  }
  ASSERT_EQ(brushes.size(), 1u);
  EXPECT_EQ(colourOf(*brushes.begin()), GetSysColor(COLOR_WINDOW));
  EnableWindow(button->Handle(), FALSE);
  EXPECT_EQ(colourOf(SendMessageA(dialog.Handle(), WM_CTLCOLORBTN, reinterpret_cast<WPARAM>(dc),
                                  reinterpret_cast<LPARAM>(button->Handle()))),
            GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), gdiBefore);
  ReleaseDC(dialog.Handle(), dc);
  EXPECT_EQ(DrawObjectsLiveGet(), objects);
  // The button's own procedure still runs: destroying it through the framework destroys it.
  HWND b = button->Handle();
  delete button;
  EXPECT_FALSE(IsWindow(b));
}

// A foreign window: its window data points at bytes that look like a window of the program.
LRESULT CALLBACK ForeignProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  return DefWindowProcA(h, m, w, l);
}

TEST_F(Windows, ForeignWindowsAreNeverTakenForTheProgramsOwn) {
  CTestWin parent(nullptr, "parent");
  FrameMake(parent, 100, 100, 240, 160, "foreign");
  ASSERT_EQ(parent.WindowCreate(), 1);
  parent.WindowShow();
  WNDCLASSA wc = {};
  wc.lpfnWndProc = ForeignProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "KdForeignTestWindow";
  RegisterClassA(&wc);
  HWND foreign = CreateWindowExA(0, "KdForeignTestWindow", "", WS_CHILD | WS_VISIBLE, 5, 5, 50, 20,
                                 parent.Handle(), nullptr, GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(foreign, nullptr);
  // Window data that a careless lookup would read as an object: the tree tag at every offset.
  static char bait[256];
  for (size_t i = 0; i + 16 <= sizeof bait; i += 16) memcpy(bait + i, kTreeTag, 16);
  SetWindowLongPtrA(foreign, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(bait));
  EXPECT_EQ(WindowFromHandle(foreign), nullptr);
  EXPECT_EQ(WindowFromHandle(parent.Handle()), &parent);
  // The object mark itself on a foreign window: a value that is no address, the bytes of a window of
  // the program copied elsewhere (tag and kinds intact, but no window the program made), and a window
  // of the program destroyed in storage that stays (its bytes still there, its handle gone).
  alignas(CTestWin) static unsigned char copy[sizeof(CTestWin)];
  memcpy(copy, static_cast<void*>(&parent), sizeof copy);
  alignas(CTestWin) static unsigned char kept[sizeof(CTestWin)];
  CTestWin* dead = new (kept) CTestWin(&parent, "dead");
  ChildMake(*dead, 10, 40, 50, 20);
  ASSERT_EQ(dead->WindowCreate(), 1);
  const HWND deadHandle = dead->Handle();
  ASSERT_EQ(WindowFromHandle(deadHandle), dead);
  dead->~CTestWin();
  EXPECT_FALSE(IsWindow(deadHandle));
  EXPECT_EQ(WindowFromHandle(deadHandle), nullptr);
  for (const void* object : {static_cast<const void*>(copy), static_cast<const void*>(kept),
                             reinterpret_cast<const void*>(0x10)}) {
    WindowObjectSet(foreign, object);
    EXPECT_EQ(WindowFromHandle(foreign), nullptr);
  }
  g_Log.clear();
  // Notices from the foreign window go to the parent's default handling.
  SendMessageA(parent.Handle(), WM_COMMAND, MAKEWPARAM(1, BN_CLICKED), reinterpret_cast<LPARAM>(foreign));
  NMHDR notice = {foreign, 1, static_cast<UINT>(-2)};  // a click notice
  SendMessageA(parent.Handle(), WM_NOTIFY, 1, reinterpret_cast<LPARAM>(&notice));
  // Even with the framework's procedure installed, its messages only reach the default handling.
  SetWindowLongPtrA(foreign, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(WindowProc));
  SendMessageA(foreign, WM_KEYDOWN, 'A', 0);
  SendMessageA(foreign, WM_CLOSE, 0, 0);
  SendMessageA(foreign, WM_PAINT, 0, 0);
  SendMessageA(foreign, g_WindowMessageID, eActionShow, reinterpret_cast<LPARAM>(bait));
  EXPECT_TRUE(g_Log.empty());
  if (IsWindow(foreign)) DestroyWindow(foreign);  // the default handling of WM_CLOSE destroyed it
  // A deferred action that names a window already gone touches nothing.
  CTestWin* gone = new CTestWin(&parent, "gone");
  const volatile uintptr_t address = reinterpret_cast<uintptr_t>(static_cast<CWin*>(gone));
  delete gone;
  SendMessageA(parent.Handle(), g_WindowMessageID, eActionShow, static_cast<LPARAM>(address));
  EXPECT_TRUE(g_Log.empty());
}

TEST_F(Windows, DeferredActionsOfTheFrameworksMessage) {
  CTestWin w(nullptr, "w");
  FrameMake(w, 70, 70, 200, 150, "deferred");
  CTestWin* child = new CTestWin(&w, "child");
  ChildMake(*child, 80, 100, 50, 30);
  child->StateSet(eStateNotShownWithParent);
  ASSERT_EQ(w.WindowCreate(), 1);
  w.WindowShow();
  kdgui::MessagesPump();
  EXPECT_FALSE(IsWindowVisible(child->Handle()));
  PostMessageA(w.Handle(), g_WindowMessageID, eActionShow,
               reinterpret_cast<LPARAM>(static_cast<CWin*>(child)));
  kdgui::MessagesPump();
  EXPECT_TRUE(IsWindowVisible(child->Handle()));
  g_Log.clear();
  PostMessageA(w.Handle(), g_WindowMessageID, 7, reinterpret_cast<LPARAM>(static_cast<CWin*>(child)));
  kdgui::MessagesPump();
  EXPECT_EQ(g_Log, (std::vector<std::string>{"w: action 7"}));
  EXPECT_EQ(w.action.source, child);
}

TEST_F(Windows, MainWindowAtTheSystemsDefaultPlaceTakesTheShowMode) {
  CApplication::structOSData* app = g_pApplicationOSData;
  const int32_t shown = app->firstShown;
  app->firstShown = 0;
  app->mainWindowOSData = nullptr;
  {
    CTestWin main(nullptr, "main");
    main.StateSet(eStateMainWindow | eStateCaption | eStateSystemMenu | eStateSizingFrame);
    main.title.TextCopy("main window", -1);
    ASSERT_EQ(main.WindowCreate(), 1);
    EXPECT_EQ(app->mainWindowOSData, main.OSWindowGet());
    EXPECT_GT(main.Width(), 0);  // the box is the window the system placed
    EXPECT_GT(main.insetOuter.left, 0);
    EXPECT_EQ(main.WindowShow(), 1);
    EXPECT_EQ(app->firstShown, 1);
    EXPECT_TRUE(IsWindowVisible(main.Handle()));
    main.WindowDestroy();
    // WM_DESTROY of the main window posts the quit message.
    MSG m;
    EXPECT_TRUE(PeekMessageA(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  }
  app->firstShown = shown;
  app->mainWindowOSData = nullptr;
}

}  // namespace
