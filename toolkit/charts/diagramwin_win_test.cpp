// The diagram window under Wine on the virtual display, driven by native messages: picks by clicks,
// cursor keys with their guard and the view following the cursor, marker drags before zooms and picks,
// zooming by clicks and keys kept across repaints, scroll bars; the cursor read-out shown beside it,
// its table editing the cursor, and missing row pictures showing their names.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "tests/gui/harness_win.h"
#include "tests/workdir.h"
#include "toolkit/charts/diagram_testutil.h"
#include "toolkit/charts/diagramcursor.h"
#include "toolkit/charts/diagramwin.h"
#include "toolkit/window/window_win.h"

namespace {

using CWinValues = TValuesDiagram<CUIWinDiagram>;

// A top-level frame whose one child fills its client area.
class CFrame : public CUIWin {
 public:
  CFrame() {
    RectSet(30, 30, 30 + 700 - 1, 30 + 480 - 1);
    StateSet(eStateCaption | eStateSystemMenu | eStateFrame | eStateSizingFrame);
    title.TextCopy("Diagram window", -1);
  }
  int32_t ChildPlace(structPlace* place) override {
    place->proposed = place->parentInner;
    return 1;
  }
};

class DiagramWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kdgui::HarnessStart());
    kdgui::KeysHeld({});
    CCommKeyboard::KeyStateReset();
    diagram = new CWinValues(&frame);
    diagram->RectSet(0, 0, 99, 99);
    diagram->Chart().StyleClear(eGridRowLines | eGridColumnLines);
    for (int i = 0; i <= 100; ++i) diagram->series[0].push_back({static_cast<double>(i), 2 + (i % 10) * 0.4});
    diagram->RangesSet(0, 100, 0, 10);
    diagram->Y().title.TextSet("Velocity [mm/s]");
    ASSERT_EQ(frame.WindowCreate(), 1);
    frame.WindowShow();
    kdgui::MessagesPump();
  }
  void TearDown() override {
    kdgui::MessagesPump(10, 500);
    CCommKeyboard::KeyStateReset();
    kdgui::KeysHeldSystem();
  }
  HWND Handle() { return WindowHandleGet(diagram); }
  // Repaints the diagram window now.
  void Repaint() {
    RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    kdgui::MessagesPump();
  }
  void Click(int x, int y, UINT down = WM_LBUTTONDOWN, UINT up = WM_LBUTTONUP, WPARAM button = MK_LBUTTON) {
    kdgui::MouseSend(Handle(), WM_MOUSEMOVE, x, y);
    kdgui::MouseSend(Handle(), down, x, y, button);
    kdgui::MouseSend(Handle(), up, x, y);
    kdgui::MessagesPump();
  }
  void Key(UINT vk, bool down = true) {
    kdgui::KeySend(Handle(), vk, down, vk == VK_LEFT || vk == VK_RIGHT || vk == VK_HOME || vk == VK_END);
    kdgui::MessagesPump();
  }
  void Tap(UINT vk) {
    Key(vk, true);
    Key(vk, false);
  }
  // The pixel x of an X value and a y inside the chart.
  int32_t XOf(double v) { return diagram->X().ValuePositionCalc(v); }
  int32_t ChartY() { return diagram->Y().ValuePositionCalc(8); }

  CFrame frame;
  CWinValues* diagram = nullptr;
};

TEST_F(DiagramWindow, ClicksPickAndKeysStepTheCursor) {
  ASSERT_GT(diagram->Chart().frame.Width(), 300);
  Click(XOf(30) + 1, ChartY());

  EXPECT_EQ(diagram->cursorPoint.index, 30);
  // A release of the middle or right button inside picks too; one outside the chart does not.
  Click(XOf(40), ChartY(), WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON);
  EXPECT_EQ(diagram->cursorPoint.index, 40);
  Click(XOf(45), ChartY(), WM_MBUTTONDOWN, WM_MBUTTONUP, MK_MBUTTON);
  EXPECT_EQ(diagram->cursorPoint.index, 45);
  Click(XOf(70), diagram->X().frame.bottom + 5);
  EXPECT_EQ(diagram->cursorPoint.index, 45);
  Tap(VK_RIGHT);
  EXPECT_EQ(diagram->cursorPoint.index, 46);
  Tap(VK_LEFT);
  Tap(VK_LEFT);
  EXPECT_EQ(diagram->cursorPoint.index, 44);
  // With a guard key the arrows move the cursor only while it is held.
  diagram->cursorKeyGuard = eKeyShiftLeft;
  Tap(VK_RIGHT);
  EXPECT_EQ(diagram->cursorPoint.index, 44);
  kdgui::KeysHeld({VK_LSHIFT});
  Key(VK_SHIFT, true);
  Tap(VK_RIGHT);
  Key(VK_SHIFT, false);
  EXPECT_EQ(diagram->cursorPoint.index, 45);
  kdgui::KeysHeld({});
  diagram->cursorKeyGuard = eKeyCount;
  // Right on the last point keeps the cursor there.
  Click(diagram->X().frame.right - 1, ChartY());
  EXPECT_EQ(diagram->cursorPoint.index, 100);
  Tap(VK_RIGHT);
  EXPECT_EQ(diagram->cursorPoint.index, 100);
  EXPECT_TRUE(kdgui::ScreenshotWindow(&frame, "diagram-window"));
}

TEST_F(DiagramWindow, TheViewFollowsTheCursorByWholeSteps) {
  struct Case {
    double offset, end, step;
    int32_t cursor;
    double newOffset, newEnd;
  };
  const Case cases[] = {
      {0, 50, 10, 50, 30, 80},  // one past the end: moved by half the range, in steps
      {0, 50, 10, 52, 30, 80}, {40, 90, 10, 40, 10, 60},  // one before the start: moved back
      {0, 50, 10, 30, 0, 50},                             // inside: nothing
      {0, 50, 10, 49, 0, 50},                             // onto the end itself: nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cursor);
    diagram->X().ValueScaleSet(c.offset, c.end, c.step);
    Repaint();
    diagram->CursorSet(diagram->CanvasGet(), c.cursor);
    Tap(c.cursor <= c.offset ? VK_LEFT : VK_RIGHT);
    EXPECT_DOUBLE_EQ(diagram->X().valueMap->offset, c.newOffset);
    EXPECT_DOUBLE_EQ(diagram->X().valueMap->end, c.newEnd);
  }
  // The range 0..100 in steps of 10 and the cursor at 130: 50..150.
  diagram->series[0].push_back({130, 5});
  diagram->X().ValueScaleSet(0, 100, 10);
  Repaint();
  diagram->CursorSet(diagram->CanvasGet(), 101);
  diagram->ViewCentre();
  EXPECT_DOUBLE_EQ(diagram->X().valueMap->offset, 50);
  EXPECT_DOUBLE_EQ(diagram->X().valueMap->end, 150);
  // Without a point nothing moves.
  diagram->cursorPoint = CUIChart::structPoint();
  diagram->ViewCentre();
  EXPECT_DOUBLE_EQ(diagram->X().valueMap->offset, 50);
}

TEST_F(DiagramWindow, DraggingAMarkerComesBeforeZoomingAndPicking) {
  Click(XOf(30), ChartY());  // a pick
  diagram->Chart().StyleSet(eChartZoom);
  Repaint();
  const int32_t size = diagram->X().SectionPixels(0, diagram->CanvasGet());
  const int32_t index = diagram->cursorPoint.index;
  const CUIMarker& line = diagram->Chart().markers[eMarkerCursorX];
  const int32_t at = line.position;
  ASSERT_NE(at, CUIMarker::kUnplaced);
  kdgui::MouseSend(Handle(), WM_LBUTTONDOWN, at, ChartY(), MK_LBUTTON);
  kdgui::MouseSend(Handle(), WM_MOUSEMOVE, at + 40, ChartY() + 10, MK_LBUTTON);
  kdgui::MouseSend(Handle(), WM_LBUTTONUP, at + 40, ChartY() + 10);
  kdgui::MessagesPump();
  EXPECT_EQ(line.position, at + 40);
  EXPECT_EQ(diagram->cursorPoint.index, index);                          // no pick
  EXPECT_EQ(diagram->X().SectionPixels(0, diagram->CanvasGet()), size);  // no zoom
}

TEST_F(DiagramWindow, ZoomsByClicksAndKeysStayAcrossRepaintsAndScroll) {
  diagram->Chart().StyleSet(eChartZoom);
  diagram->StateSet(eStateHScroll);
  Repaint();
  CCanvas* canvas = diagram->CanvasGet();
  const int32_t count = diagram->X().count;
  ASSERT_GE(count, 5);
  const int32_t before = diagram->X().SectionPixels(0, canvas);
  const int32_t x = XOf(55);
  for (int i = 0; i < 80; ++i) {
    kdgui::MouseSend(Handle(), WM_LBUTTONDOWN, x, ChartY(), MK_LBUTTON);
    kdgui::MouseSend(Handle(), WM_LBUTTONUP, x, ChartY());
  }
  kdgui::MessagesPump();
  Repaint();
  EXPECT_GT(diagram->X().SectionPixels(0, canvas), before);
  EXPECT_GT(diagram->X().firstVisible, 0);
  EXPECT_LT(diagram->X().lastVisible - diagram->X().firstVisible + 1, count);
  EXPECT_TRUE(diagram->X().dataFlags.low & eScaleDataScrolls);
  // The value under the point stayed within a section of where it was.
  EXPECT_NEAR(diagram->X().PositionValueGet(x), 55, diagram->X().valueMap->step);
  // The scroll bar shows the groups; a line right moves by one.
  SCROLLINFO info = {};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  ASSERT_TRUE(GetScrollInfo(Handle(), SB_HORZ, &info));
  EXPECT_EQ(info.nMax, count - 1);
  const int32_t first = diagram->X().firstVisible;
  SendMessageA(Handle(), WM_HSCROLL, SB_LINEDOWN, 0);
  kdgui::MessagesPump();
  Repaint();
  EXPECT_EQ(diagram->X().firstVisible, first + 1);
  EXPECT_EQ(diagram->Chart().firstColumn, first + 1);
  // A page left moves back by one page of groups.
  const int32_t page = diagram->action.hPage;
  ASSERT_GT(page, 0);
  SendMessageA(Handle(), WM_HSCROLL, SB_PAGEUP, 0);
  kdgui::MessagesPump();
  Repaint();
  EXPECT_EQ(diagram->X().firstVisible, std::max(0, first + 1 - page));
  // Z held: Ctrl+End fits all sections again, and stays so.
  Key('Z', true);
  kdgui::KeysHeld({VK_LCONTROL});
  Key(VK_CONTROL, true);
  Tap(VK_END);
  Key(VK_CONTROL, false);
  kdgui::KeysHeld({});
  Repaint();
  EXPECT_EQ(diagram->X().firstVisible, 0);
  EXPECT_EQ(diagram->X().lastVisible, count - 1);
  // Z and Ctrl+Home: back to the smallest sections around the cursor.
  Click(XOf(50), ChartY());
  kdgui::KeysHeld({VK_LCONTROL});
  Key(VK_CONTROL, true);
  Tap(VK_HOME);
  Key(VK_CONTROL, false);
  Key('Z', false);
  kdgui::KeysHeld({});
  Repaint();
  EXPECT_LE(diagram->X().SectionPixels(0, canvas), before);
}

TEST_F(DiagramWindow, TheReadOutEditsTheCursor) {
  // Made where the program's pictures are.
  char previous[MAX_PATH] = {};
  GetCurrentDirectoryA(MAX_PATH, previous);
  ASSERT_TRUE(SetCurrentDirectoryA(kdgui::SourcePath("").c_str()));
  CUIWinDiagramCursor* readout = diagram->CursorWindowCreate();
  SetCurrentDirectoryA(previous);
  ASSERT_NE(readout, nullptr);
  EXPECT_EQ(diagram->CursorWindowCreate(), readout);
  EXPECT_EQ(readout->owner, static_cast<CUIWinDiagram*>(diagram));
  readout->hiddenRows = 0;
  readout->RectSet(750, 60, 1000, 200);
  diagram->bandWidthDefault = 2;
  diagram->harmonicCountDefault = 5;
  diagram->subharmonicCountDefault = 3;
  diagram->harmonicCount = 5;
  diagram->subharmonicCount = 3;
  diagram->harmonicBase = 12.5;
  diagram->cursorFlags |= eCursorHarmonicDefault | eCursorSubharmonicDefault;
  diagram->CursorWindowToggle();
  kdgui::MessagesPump();
  ASSERT_TRUE(readout->StateHas(eStateVisible));
  HWND table = WindowHandleGet(readout);
  EXPECT_TRUE(IsWindowVisible(table));
  Click(XOf(50), ChartY());
  Repaint();
  char caption[64] = {};
  GetWindowTextA(table, caption, sizeof caption);
  EXPECT_STREQ(caption, "Velocity [mm/s]");
  // The value texts: the width with its share of the cursor value, the mode, the base, the counts.
  CStr text(100);
  diagram->bandWidth = 2;
  readout->ValueTextGet(eCursorRowBandWidth, &text);
  EXPECT_STREQ(text.text, "2 / 4 % - Default value");
  diagram->bandWidth = -10;
  readout->ValueTextGet(eCursorRowBandWidth, &text);
  EXPECT_STREQ(text.text, "10 % / 5 - Default value");
  readout->ValueTextGet(eCursorRowMarkers, &text);
  EXPECT_STREQ(text.text, "All harmonics");
  readout->ValueTextGet(eCursorRowHarmonics, &text);
  EXPECT_STREQ(text.text, "5 - Default value");
  kdgui::MessagesPump();
  EXPECT_TRUE(kdgui::ScreenshotWindow(table, "cursor-readout"));

  // A typed width of 10 % sets -10 and the band mode; Enter reads it back.
  diagram->cursorMode = eCursorPlain;
  ASSERT_EQ(readout->CellEditBegin(eTablePartBody, eCursorRowBandWidth, 1, nullptr), 1);
  auto* combo = static_cast<CUIWinComboBox*>(readout->EditorGet());
  ASSERT_NE(combo, nullptr);
  combo->TextSet("10%");
  kdgui::KeySend(table, VK_RETURN, false);
  kdgui::MessagesPump();
  EXPECT_EQ(readout->EditorOpen(), 0);
  EXPECT_DOUBLE_EQ(diagram->bandWidth, -10);
  EXPECT_EQ(diagram->cursorMode, static_cast<uint32_t>(eCursorBand));
  EXPECT_TRUE(diagram->cursorFlags & eCursorBandUser);
  EXPECT_DOUBLE_EQ(diagram->bandWidthUser, -10);
  // Choosing the default entry brings the default back.
  ASSERT_EQ(readout->CellEditBegin(eTablePartBody, eCursorRowBandWidth, 1, nullptr), 1);
  combo = static_cast<CUIWinComboBox*>(readout->EditorGet());
  HWND comboHandle = WindowHandleGet(combo);
  EXPECT_EQ(SendMessageA(comboHandle, CB_GETCOUNT, 0, 0), 2);
  SendMessageA(comboHandle, CB_SETCURSEL, 1, 0);
  SendMessageA(table, WM_COMMAND, MAKEWPARAM(0, CBN_SELCHANGE), reinterpret_cast<LPARAM>(comboHandle));
  EXPECT_EQ(combo->selected, 1);
  EXPECT_EQ(readout->CellEditEnd(1, 1), CUIWinTableEdit::eEditEnded);
  EXPECT_DOUBLE_EQ(diagram->bandWidth, 2);
  EXPECT_FALSE(diagram->cursorFlags & eCursorBandUser);
  // Counts are held to 1..100.
  struct Case {
    int32_t row;
    const char* typed;
    int32_t count;
  };
  const Case counts[] = {{eCursorRowHarmonics, "0", 1},
                         {eCursorRowHarmonics, "250", 100},
                         {eCursorRowHarmonics, "7,9", 7},
                         {eCursorRowSubharmonics, "1e30", 100},
                         {eCursorRowSubharmonics, "4", 4}};
  for (const Case& c : counts) {
    SCOPED_TRACE(c.typed);
    ASSERT_EQ(readout->CellEditBegin(eTablePartBody, c.row, 1, nullptr), 1);
    static_cast<CUIWinComboBox*>(readout->EditorGet())->TextSet(c.typed);
    EXPECT_EQ(readout->CellEditEnd(1, 1), CUIWinTableEdit::eEditEnded);
    EXPECT_EQ(c.row == eCursorRowHarmonics ? diagram->harmonicCount : diagram->subharmonicCount, c.count);
  }
  EXPECT_FALSE(diagram->cursorFlags & eCursorHarmonicDefault);
  // The marker modes: the list shows the one in use; choosing Subharmonic sets it alone.
  ASSERT_EQ(readout->CellEditBegin(eTablePartBody, eCursorRowMarkers, 1, nullptr), 1);
  auto* options = static_cast<CUICursorOptions*>(readout->EditorGet());
  HWND list = WindowHandleGet(options);
  EXPECT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 2);  // all harmonics
  SendMessageA(list, LB_SETCURSEL, 1, 0);
  kdgui::KeySend(list, VK_DOWN, false);
  EXPECT_EQ(options->selected, 1);
  EXPECT_EQ(readout->CellEditEnd(1, 1), CUIWinTableEdit::eEditEnded);
  EXPECT_EQ(diagram->cursorFlags & (eCursorHarmonics | eCursorSubharmonics), eCursorSubharmonics);
  readout->ValueTextGet(eCursorRowMarkers, &text);
  EXPECT_STREQ(text.text, "Subharmonic");
  diagram->cursorFlags &= ~static_cast<uint32_t>(eCursorHarmonics | eCursorSubharmonics);
  readout->ValueTextGet(eCursorRowMarkers, &text);
  EXPECT_STREQ(text.text, "");  // no mode matches: nothing, not the row before the table
  // The harmonic base; a text longer than 51 characters gives 0.
  ASSERT_EQ(readout->CellEditBegin(eTablePartBody, eCursorRowHarmonicBase, 1, nullptr), 1);
  (void)static_cast<CUIWinEdit*>(readout->EditorGet())->TextWrite("25,5");
  EXPECT_EQ(readout->CellEditEnd(1, 1), CUIWinTableEdit::eEditEnded);
  EXPECT_DOUBLE_EQ(diagram->harmonicBase, 25.5);
  ASSERT_EQ(readout->CellEditBegin(eTablePartBody, eCursorRowHarmonicBase, 1, nullptr), 1);
  (void)static_cast<CUIWinEdit*>(readout->EditorGet())->TextWrite(std::string(60, '1').c_str());
  EXPECT_EQ(readout->CellEditEnd(1, 1), CUIWinTableEdit::eEditEnded);
  EXPECT_DOUBLE_EQ(diagram->harmonicBase, 0);
  // Only the value column is edited.
  EXPECT_EQ(readout->CellEditBegin(eTablePartBody, eCursorRowHarmonicBase, 0, nullptr), 0);
  diagram->CursorWindowToggle();
  kdgui::MessagesPump();
  EXPECT_FALSE(IsWindowVisible(table));
}

// The texts of the read-out printed on a metafile page.
std::vector<std::string> ReadoutTexts(CUIWinDiagram* owner) {
  kdgui::CPrintTargetMetafile target;
  kdgui::CPrintTargetUse use(&target);
  CUIWinDiagramCursor readout;
  readout.owner = owner;
  readout.hiddenRows = 0;
  {
    CCanvasPrinter printer;
    if (printer.ResourceOpen() < 1) return {};
    (void)readout.TablePrint(&printer, CIntRect(100, 100, 1999, 999));
    printer.ResourceClose();
  }
  return target.pages.empty() ? std::vector<std::string>() : target.PageTexts(0);
}

TEST_F(DiagramWindow, MissingRowPicturesShowTheirNames) {
  std::vector<std::string> without;
  {
    kdtest::CWorkDirTemp empty;  // no Resources folder here
    without = ReadoutTexts(diagram);
  }
  for (const char* name :
       {"Delta: width", "Markers", "Harmonic base", "Harmonic range", "Subharmonic range"}) {
    EXPECT_NE(std::find(without.begin(), without.end(), name), without.end()) << name;
  }
  char previous[MAX_PATH] = {};
  GetCurrentDirectoryA(MAX_PATH, previous);
  ASSERT_TRUE(SetCurrentDirectoryA(kdgui::SourcePath("").c_str()));
  const std::vector<std::string> with = ReadoutTexts(diagram);
  SetCurrentDirectoryA(previous);
  EXPECT_EQ(std::find(with.begin(), with.end(), "Markers"), with.end());
  EXPECT_EQ(with.size() + 5, without.size());
  // Without an owner nothing is drawn.
  EXPECT_TRUE(ReadoutTexts(nullptr).empty());
}

}  // namespace
