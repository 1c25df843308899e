// The time-signal, coasting and recording views under Wine on the sample measurement database's records,
// driven through the tree's items, the diagram toolbar's buttons and the keys a user presses: the
// diagrams each measurement gives, their titles, the difference reading, "Expand graph." on and off, the
// samples' clipboard text, the harmonic group, the shared Y ranges and the value-kind stepping. With
// KD_TREE_FILES set the database file and the clipboard texts are kept there for the independent check
// (signalviews_files_check.py).
#include <gtest/gtest.h>
#include <windows.h>
// The common controls need the platform's types first.
#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <string>

#include "domain/codes/codes.h"
#include "domain/database/measdb.h"
#include "domain/database/treerecords.h"
#include "domain/dataroot/dataroot.h"
#include "domain/kinds/kinds613time.h"
#include "domain/kinds/meaencode_testutil.h"
#include "domain/series/measseries.h"
#include "screens/base/meaview.h"
#include "screens/measurements/measurements.h"
#include "screens/testutil/program_e2e_testutil.h"
#include "screens/testutil/program_testutil.h"
#include "screens/trees/meadata.h"
#include "tests/gui/harness_win.h"
#include "tests/workdir.h"
#include "toolkit/window/window_win.h"
#include "tools/sample/sampledata.h"
#include "views/diagram/meadiagrammenu.h"
#include "views/frame/meatablemenu.h"
#include "views/kinds/meafactory.h"
#include "views/signals/coasting.h"
#include "views/signals/ltr.h"
#include "views/signals/timing.h"
#include "views/signals/vibrationphase.h"
#include "views/fft/fftdiagram.h"
#include "views/fft/fftmea.h"
#include "views/testutil/signalviews_testutil.h"

namespace {

using e2etest::ClipboardText;
using namespace programtest;

void FileKeep(const std::string& name, const std::string& bytes) {
  const char* folder = std::getenv("KD_TREE_FILES");
  if (!folder || !*folder) return;
  std::ofstream out(std::string(folder) + "\\" + name, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

class SignalViewsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(client.Start()); }

  template <class TView>
  TView* TypeShow(const char* pointName, int32_t n) {
    return client.template TypeShow<TView>(pointName, n);
  }
  static CUIMeaDiagramMenu* MenuOf(CUIMea* view) { return signaltest::CSampleClient::MenuOf(view); }
  // A click of the toolbar's button of the command, with the mouse messages of a click on it.
  static void CommandClick(CUIMea* view, int32_t command) {
    CUIMeaDiagramMenu* menu = MenuOf(view);
    ASSERT_NE(menu, nullptr);
    int32_t position = -1;
    for (int32_t p = 0; p < menu->buttonCount && position < 0; ++p) {
      CUIWinToolbar::structButton b;
      if (menu->ButtonGet(p, &b) == 1 && b.index == command - 1) position = p;
    }
    ASSERT_GE(position, 0) << "no button of command " << command;
    ASSERT_TRUE(kdgui::ToolbarButtonClick(WindowHandleGet(menu), position));
    kdgui::MessagesPump();
    EXPECT_EQ(menu->lastCommand, command);
  }
  // The diagram drawn now, so that its titles and scales are those the user sees.
  static void Drawn(CUIWin* window) {
    window->RectInvalidate(nullptr, 0);
    UpdateWindow(WindowHandleGet(window));
    kdgui::MessagesPump();
  }
  static void KeyPress(CUIWin* window, UINT key, bool extended = false) {
    HWND handle = WindowHandleGet(window);
    kdgui::KeySend(handle, key, true, extended);
    kdgui::KeySend(handle, key, false, extended);
    kdgui::MessagesPump();
  }

  // The cursor and Y coupling buttons of a two-channel view: enabled, pressed while both channels are
  // coupled; a coupled cursor follows the other channel's, coupled Y scales take one range.
  static void CouplingCheck(CUIMea* view, CUIMeaDiagram* a, CUIMeaDiagram* b) {
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(a->partner, b);
    CUIMeaDiagramMenu* menu = MenuOf(view);
    ASSERT_NE(menu, nullptr);
    HWND bar = WindowHandleGet(menu);
    auto shown = [&] {
      view->RectInvalidate(nullptr, 0);
      UpdateWindow(WindowHandleGet(view));
      kdgui::MessagesPump();
    };
    auto pressed = [&](int32_t command) { return SendMessageA(bar, TB_ISBUTTONPRESSED, command, 0) != 0; };
    shown();
    for (int32_t command : {eDiagramSyncCursor, eDiagramSyncY}) {
      EXPECT_TRUE(SendMessageA(bar, TB_ISBUTTONENABLED, command, 0)) << command;
      EXPECT_FALSE(pressed(command)) << command;
    }
    ASSERT_NO_FATAL_FAILURE(CommandClick(view, eDiagramSyncCursor));
    shown();
    EXPECT_TRUE(a->syncFlags & kSyncCursor);
    EXPECT_TRUE(b->syncFlags & kSyncCursor);
    EXPECT_TRUE(pressed(eDiagramSyncCursor));
    EXPECT_FALSE(pressed(eDiagramSyncY));
    // The first channel's cursor moved by the keys: the second one's follows.
    ASSERT_EQ(a->CursorSet(a->CanvasGet(), 10), 1);
    KeyPress(a, VK_RIGHT, true);
    KeyPress(a, VK_RIGHT, true);
    EXPECT_GT(a->cursorPoint.index, 10);
    EXPECT_EQ(b->cursorPoint.index, a->cursorPoint.index);
    ASSERT_NO_FATAL_FAILURE(CommandClick(view, eDiagramSyncY));
    shown();
    EXPECT_TRUE(pressed(eDiagramSyncY));
    // The channels' Y scales fitted together take one range.
    ASSERT_NO_FATAL_FAILURE(CommandClick(view, eDiagramFitY));
    shown();
    EXPECT_EQ(a->y.index, b->y.index);
    EXPECT_EQ(a->Y().valueMap->maximum, b->Y().valueMap->maximum);
    // Uncoupled again: the buttons are no longer pressed.
    ASSERT_NO_FATAL_FAILURE(CommandClick(view, eDiagramSyncCursor));
    ASSERT_NO_FATAL_FAILURE(CommandClick(view, eDiagramSyncY));
    shown();
    EXPECT_FALSE(pressed(eDiagramSyncCursor));
    EXPECT_FALSE(pressed(eDiagramSyncY));
    EXPECT_FALSE(a->syncFlags & (kSyncCursor | kSyncY));
  }

  kdtest::CWorkDirTemp dir;
  signaltest::CSampleClient client;
};

// The types under the input shaft: two spectra, two phase types, then the time signals of one and two
// channels.
constexpr int32_t kTimingOne = 4, kTimingTwo = 5;

TEST_F(SignalViewsTest, TimingDiagramsPerChannelWithTheirTitles) {
  struct structCase {
    int32_t type;
    int32_t diagrams;
    const char* xTitles[2];
  } cases[] = {
      {kTimingOne, 1, {"[1:1] Time [s]", nullptr}},
      {kTimingTwo, 2, {"[1:1] Channel A Time [s]", "[1:1] Channel B Time [s]"}},
  };
  for (const auto& c : cases) {
    CUIMeaTiming* view = TypeShow<CUIMeaTiming>("Input shaft", c.type);
    ASSERT_NE(view, nullptr) << c.type;
    ASSERT_EQ(view->diagramCount, c.diagrams);
    ASSERT_NE(view->graph, nullptr);
    EXPECT_EQ(view->graph->diagramCount, c.diagrams);
    for (int32_t i = 0; i < c.diagrams; ++i) {
      CUIDiagramTiming* d = view->diagrams[i];
      ASSERT_NE(d, nullptr);
      Drawn(d);
      EXPECT_STREQ(d->X().title.text, c.xTitles[i]);
      // The sample's acceleration timing type: the range legend, the type's name and the quantity.
      EXPECT_NE(std::string(d->Y().title.text).find("] Timing Acceleration [m/s2]"), std::string::npos)
          << d->Y().title.text;
      EXPECT_EQ(d->sampleCount, 2048 / c.diagrams);
    }
    // The status line is the status window's own text too, as other programs read it.
    ASSERT_NE(view->status, nullptr);
    char line[512] = {};
    GetWindowTextA(WindowHandleGet(view->status), line, sizeof line);
    EXPECT_EQ(std::string(line).rfind("Measurement date and time:2023-01-03 10:02:14,", 0), 0u)
        << line << " / " << view->status->title.text;
    if (c.diagrams == 2) {
      EXPECT_EQ(view->diagrams[0]->partner, view->diagrams[1]);
      EXPECT_EQ(view->diagrams[1]->partner, view->diagrams[0]);
    }
    kdgui::ScreenshotWindow(client.app,
                            c.diagrams == 1 ? "SignalViews-timing-one" : "SignalViews-timing-two");
  }
}

// "Toggles full screen mode.": the graph over the whole monitor of the main window, its diagram drawn
// there; the second press puts it back under the view where it was.
TEST_F(SignalViewsTest, FullScreenShowsTheGraphOverTheMonitorAndBack) {
  CUIMeaTiming* view = TypeShow<CUIMeaTiming>("Input shaft", kTimingTwo);
  ASSERT_NE(view, nullptr);
  CUIMeaResultsGraph* graph = view->graph.get();
  ASSERT_NE(graph, nullptr);
  HWND graphWindow = WindowHandleGet(graph), viewWindow = WindowHandleGet(view);
  ASSERT_EQ(GetParent(graphWindow), viewWindow);
  RECT before, diagramBefore;
  GetWindowRect(graphWindow, &before);
  GetWindowRect(WindowHandleGet(view->diagrams[0]), &diagramBefore);
  MONITORINFO monitor;
  monitor.cbSize = sizeof monitor;
  ASSERT_TRUE(GetMonitorInfoA(MonitorFromWindow(WindowHandleGet(client.app), MONITOR_DEFAULTTONEAREST), &monitor));
  ASSERT_LT(before.right - before.left, monitor.rcMonitor.right - monitor.rcMonitor.left);

  CommandClick(view, eDiagramFullScreen);
  ASSERT_NE(graph->fullScreen, nullptr);
  HWND host = WindowHandleGet(graph->fullScreen.get());
  EXPECT_EQ(GetParent(graphWindow), host);
  EXPECT_TRUE(IsWindowVisible(host));
  EXPECT_TRUE(IsWindowVisible(graphWindow));
  RECT full;
  GetWindowRect(graphWindow, &full);
  EXPECT_EQ(full.left, monitor.rcMonitor.left);
  EXPECT_EQ(full.top, monitor.rcMonitor.top);
  EXPECT_EQ(full.right, monitor.rcMonitor.right);
  EXPECT_EQ(full.bottom, monitor.rcMonitor.bottom);
  for (int32_t i = 0; i < 2; ++i) Drawn(view->diagrams[i]);
  RECT diagramFull;
  GetWindowRect(WindowHandleGet(view->diagrams[0]), &diagramFull);
  EXPECT_GT(diagramFull.right - diagramFull.left, diagramBefore.right - diagramBefore.left);
  EXPECT_GT(diagramFull.bottom - diagramFull.top, diagramBefore.bottom - diagramBefore.top);
  kdgui::ScreenshotWindow(graph->fullScreen.get(), "SignalViews-timing-full-screen");

  // The toolbar's commands still reach the view's diagrams there: channel B pressed (the active one),
  // then its X axis expanded.
  CUIDiagramTiming* b = view->diagrams[1];
  const double span = b->X().valueMap->maximum - b->X().valueMap->minimum;
  const int x = (b->Chart().chartRect.left + b->Chart().chartRect.right) / 2;
  const int y = (b->Chart().chartRect.top + b->Chart().chartRect.bottom) / 2;
  kdgui::MouseSend(WindowHandleGet(b), WM_LBUTTONDOWN, x, y, MK_LBUTTON);
  kdgui::MouseSend(WindowHandleGet(b), WM_LBUTTONUP, x, y);
  kdgui::MessagesPump();
  CommandClick(view, eDiagramExpandX);
  Drawn(b);
  EXPECT_LT(b->X().valueMap->maximum - b->X().valueMap->minimum, span);

  CommandClick(view, eDiagramFullScreen);
  EXPECT_EQ(graph->fullScreen, nullptr);
  EXPECT_EQ(GetParent(graphWindow), viewWindow);
  EXPECT_TRUE(IsWindowVisible(graphWindow));
  RECT after;
  GetWindowRect(graphWindow, &after);
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.top, before.top);
  EXPECT_EQ(after.right, before.right);
  EXPECT_EQ(after.bottom, before.bottom);
  kdgui::ScreenshotWindow(client.app, "SignalViews-timing-full-screen-back");

  // Full screen when another node is shown: the view goes with its graph and the window over the monitor.
  CommandClick(view, eDiagramFullScreen);
  ASSERT_NE(graph->fullScreen, nullptr);
  host = WindowHandleGet(graph->fullScreen.get());
  ASSERT_NE(TypeShow<CUIMeaTiming>("Input shaft", kTimingOne), nullptr);
  EXPECT_FALSE(IsWindow(host));
}

TEST_F(SignalViewsTest, SpaceReadsTheTimeDifferenceAndItsFrequency) {
  CUIMeaTiming* view = TypeShow<CUIMeaTiming>("Input shaft", kTimingOne);
  ASSERT_NE(view, nullptr);
  CUIDiagramTiming* d = view->diagrams[0];
  ASSERT_NE(d, nullptr);
  Drawn(d);
  CCanvasScreen* canvas = d->CanvasGet();
  ASSERT_NE(canvas, nullptr);
  canvas->ResourceOpen();
  ASSERT_EQ(d->CursorSet(canvas, 100), 1);
  canvas->ResourceClose();
  // Space at sample 100, then 82 steps right: 82 samples at 4096 Hz, about one period of the 50 Hz tone.
  KeyPress(d, VK_SPACE);
  EXPECT_EQ(d->cursorMode, static_cast<uint32_t>(eCursorDifference));
  for (int32_t i = 0; i < 82; ++i) KeyPress(d, VK_RIGHT, true);
  EXPECT_EQ(d->cursorPoint.index, 182);
  CStr readout;
  d->ReadoutTextGet(readout);
  // References: 82 / 4096 s and 4096 / 82 Hz to four decimals.
  EXPECT_NE(std::string(readout.text).find("Delta t:0.0200"), std::string::npos) << readout.text;
  EXPECT_NE(std::string(readout.text).find("f:49.9512"), std::string::npos) << readout.text;
  kdgui::ScreenshotWindow(client.app, "SignalViews-timing-delta");
  // Space again with a difference read: a new reference at the cursor; once more: off.
  KeyPress(d, VK_SPACE);
  EXPECT_EQ(d->cursorMode, static_cast<uint32_t>(eCursorDifference));
  KeyPress(d, VK_SPACE);
  EXPECT_EQ(d->cursorMode, static_cast<uint32_t>(eCursorPlain));
}

TEST_F(SignalViewsTest, TwoChannelsCoupleTheirCursorsAndTheirYScales) {
  {
    SCOPED_TRACE("time signal");
    CUIMeaTiming* view = TypeShow<CUIMeaTiming>("Input shaft", kTimingTwo);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->channelCount, 2);
    CouplingCheck(view, view->diagrams[0], view->diagrams[1]);
    kdgui::ScreenshotWindow(client.app, "SignalViews-timing-two-coupled");
  }
  {
    SCOPED_TRACE("spectrum");
    auto* view = TypeShow<CUIMeaFourierTransform>("Input shaft", 1);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->channelCount, 2);
    CouplingCheck(view, view->spectra[0], view->spectra[1]);
  }
}

TEST_F(SignalViewsTest, ExpandFitsTheVisibleSamplesAndGivesTheScaleBack) {
  CUIMeaTiming* view = TypeShow<CUIMeaTiming>("Input shaft", kTimingTwo);
  ASSERT_NE(view, nullptr);
  CUIDiagramTiming* d = view->diagrams[0];
  ASSERT_NE(d, nullptr);
  Drawn(d);
  // The scale asked for (the layout rounds the shown ends outward to whole sections).
  const double start = d->Y().valueMap->minimum, end = d->Y().valueMap->maximum;
  const std::string legend = d->Y().title.text;
  CommandClick(view, eDiagramExpand);
  Drawn(d);
  EXPECT_EQ(d->expand, 1);
  // The Y scale spans the channel's samples in view: the whole signal is in view.
  CRVXMeaTiming* mea = d->TimingGet();
  ASSERT_NE(mea, nullptr);
  double low = HUGE_VAL, high = -HUGE_VAL;
  for (int32_t i = 0; i < d->sampleCount; ++i) {
    low = std::fmin(low, mea->SampleGet(i, 0));
    high = std::fmax(high, mea->SampleGet(i, 0));
  }
  EXPECT_DOUBLE_EQ(d->Y().valueMap->minimum, low);
  EXPECT_DOUBLE_EQ(d->Y().valueMap->maximum, high);
  EXPECT_NE(std::string(d->Y().title.text).find(" {"), std::string::npos) << d->Y().title.text;
  kdgui::ScreenshotWindow(client.app, "SignalViews-timing-expanded");
  CommandClick(view, eDiagramExpand);
  Drawn(d);
  EXPECT_EQ(d->expand, 0);
  EXPECT_EQ(d->Y().valueMap->minimum, start);
  EXPECT_EQ(d->Y().valueMap->maximum, end);
  EXPECT_EQ(std::string(d->Y().title.text), legend);
}

TEST_F(SignalViewsTest, DataCopyPutsTheSamplesOnTheClipboard) {
  for (int32_t type : {kTimingOne, kTimingTwo}) {
    CUIMeaTiming* view = TypeShow<CUIMeaTiming>("Input shaft", type);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(e2etest::ClipboardEmpty());
    CommandClick(view, eDiagramDataPut);
    const std::string text = ClipboardText();
    ASSERT_EQ(text.rfind("Timing\r\n#\tTime [s]\t", 0), 0u) << text.substr(0, 80);
    FileKeep(type == kTimingOne ? "timing-one.txt" : "timing-two.txt", text);
  }
  std::ifstream in(kSampleMeasurementsFile, std::ios::binary);
  FileKeep("measurements.db",
           std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

// The types under the output shaft: run-downs of input A, input B and both.
TEST_F(SignalViewsTest, CoastingDiagramsPerInputAndTheHarmonicGroup) {
  struct structCase {
    int32_t type;
    int32_t diagrams;
    const char* prefix;  // of the first amplitude diagram's Y title
    const char* shot;
  } cases[] = {
      {0, 2, "Input A, ", "SignalViews-coasting-a"},
      {1, 2, "Input B, ", "SignalViews-coasting-b"},
      {2, 4, "Input A, ", "SignalViews-coasting-both"},
  };
  for (const auto& c : cases) {
    CUIMeaCoasting* view = TypeShow<CUIMeaCoasting>("Output shaft", c.type);
    ASSERT_NE(view, nullptr) << c.type;
    ASSERT_EQ(view->countInUse, c.diagrams);
    EXPECT_EQ(view->graph->diagramCount, c.diagrams);
    EXPECT_EQ(view->graph->columns, c.diagrams / 2);
    // The phase diagrams in the top row, the amplitude diagrams below.
    const int32_t amplitude = c.diagrams / 2;
    for (int32_t i = 0; i < c.diagrams; ++i) {
      ASSERT_NE(view->diagrams[i], nullptr);
      EXPECT_EQ(view->diagrams[i]->component, i < amplitude ? eCoastingPhase : eCoastingAmplitude) << i;
      Drawn(view->diagrams[i]);
    }
    // The amplitude diagrams' Y range: a record of the list that holds the diagram's largest amplitude,
    // the narrowest one that holds the largest of them all (they share the widest of their ranges).
    double largest = -HUGE_VAL;
    for (int32_t i = amplitude; i < c.diagrams; ++i) {
      const CUIDiagramCoasting* d = view->diagrams[i];
      ASSERT_GT(d->pointsRead, 0) << i;
      largest = std::max(largest, *std::max_element(d->ys.begin(), d->ys.begin() + d->pointsRead));
    }
    for (int32_t i = amplitude; i < c.diagrams; ++i) {
      const CUIDiagramCoasting* d = view->diagrams[i];
      ASSERT_NE(d->y.list, nullptr) << i;
      ASSERT_NE(d->y.list[d->y.index], nullptr) << i;
      EXPECT_GE(d->y.list[d->y.index]->maximum, largest) << i << " " << d->y.index;
      // The next narrower record holds not the largest, but the smallest: the range is the largest one's.
      const structScaleRange* narrower = d->y.list[d->y.index + 1];
      ASSERT_NE(narrower, nullptr) << i;
      EXPECT_LT(narrower->maximum, largest) << i;
      EXPECT_LT(*std::min_element(d->ys.begin(), d->ys.begin() + d->pointsRead), narrower->maximum) << i;
    }
    const std::string title = view->diagrams[amplitude]->Y().title.text;
    EXPECT_NE(title.find(std::string(c.prefix) + "Acceleration [mm/s2] 1X"), std::string::npos) << title;
    EXPECT_STREQ(view->diagrams[amplitude]->X().title.text, "[1:1] Speed [RPM]");
    kdgui::ScreenshotWindow(client.app, c.shot);
  }

  // Both inputs: the N-th harmonic and back, the group's pressed button following.
  CUIMeaCoasting* view = client.app->measurements
                             ? dynamic_cast<CUIMeaCoasting*>(client.app->measurements->view.get())
                             : nullptr;
  ASSERT_NE(view, nullptr);
  CUIMeaDiagramMenu* menu = MenuOf(view);
  ASSERT_NE(menu, nullptr);
  auto pressed = [&](int32_t command) {
    for (int32_t p = 0; p < menu->buttonCount; ++p) {
      CUIWinToolbar::structButton b;
      if (menu->ButtonGet(p, &b) == 1 && b.index == command - 1) return (b.state & eToolStatePressed) != 0;
    }
    return false;
  };
  EXPECT_TRUE(pressed(eDiagramKindFirst));
  CommandClick(view, eDiagramKindSecond);
  EXPECT_EQ(view->harmonic, eCoastingNthHarmonic);
  EXPECT_FALSE(pressed(eDiagramKindFirst));
  EXPECT_TRUE(pressed(eDiagramKindSecond));
  const uint32_t order = view->diagrams[2]->CoastingGet()->HarmonicOrderGet();
  for (int32_t i = 0; i < 4; ++i) {
    Drawn(view->diagrams[i]);
    const std::string title = view->diagrams[i]->Y().title.text;
    EXPECT_NE(title.find(" " + std::to_string(order) + "X"), std::string::npos) << title;
  }
  kdgui::ScreenshotWindow(client.app, "SignalViews-coasting-nth");
  CommandClick(view, eDiagramKindFirst);
  EXPECT_TRUE(pressed(eDiagramKindFirst));
  EXPECT_FALSE(pressed(eDiagramKindSecond));
  Drawn(view->diagrams[3]);
  EXPECT_NE(std::string(view->diagrams[3]->Y().title.text).find("Input B, Acceleration [mm/s2] 1X"),
            std::string::npos);

  // "Fit whole Y-axis" on the amplitude diagram of input B leaves input A's no narrower.
  CUIDiagramCoasting* a = view->diagrams[2];
  CUIDiagramCoasting* b = view->diagrams[3];
  b->ScaleCommandY(eScaleFit);
  EXPECT_LE(a->y.index, b->y.index);
  EXPECT_GE(a->Y().valueMap->end, b->Y().valueMap->end);

  // The range input A's amplitude diagram takes from B's goes, with fixed ranges, to the slot of the
  // harmonic mode (the diagram's current slot after it); with automatic ranges into no slot.
  struct structSyncCase {
    const char* setting;
    int32_t command;
    int32_t slot;  // the slot that takes the range; -1 none
  } syncCases[] = {
      {"1", eDiagramKindFirst, 0},
      {"1", eDiagramKindSecond, 1},
      {"0", eDiagramKindSecond, -1},
  };
  CStr* setting = a->LegendSettingGet();
  ASSERT_NE(setting, nullptr);
  const std::string before(setting->text ? setting->text : "");
  for (const auto& c : syncCases) {
    SCOPED_TRACE(std::string(c.setting) + " " + std::to_string(c.command));
    setting->TextSet(c.setting);
    CommandClick(view, c.command);
    a = view->diagrams[2];
    b = view->diagrams[3];
    ASSERT_EQ(a->y.slotCount, 2);
    b->ScaleCommandY(eScaleFit);
    // A narrower than B, by A's own zoom (which its current slot, 0 after the load, remembers).
    for (int32_t i = 0; i < 10 && a->y.index <= b->y.index; ++i) a->ScaleCommandY(eScaleExpand);
    ASSERT_GT(a->y.index, b->y.index);
    ASSERT_EQ(a->y.slot, 0);
    const int32_t own = a->y.index;
    a->y.slots[1] = -1;
    b->ScaleCommandY(eScaleFit);
    EXPECT_EQ(a->y.index, b->y.index);
    EXPECT_DOUBLE_EQ(a->Y().valueMap->end, b->Y().valueMap->end);
    EXPECT_EQ(a->y.slots[0], c.slot == 0 ? b->y.index : own);
    EXPECT_EQ(a->y.slots[1], c.slot == 1 ? b->y.index : -1);
    EXPECT_EQ(a->y.slot, c.slot == 1 ? 1 : 0);
  }
  setting->TextSet(before.c_str());
}

// The types under the housing: recordings of input A, input B and both.
TEST_F(SignalViewsTest, RecordingDiagramsAndTheValueKindStep) {
  struct structCase {
    int32_t type;
    int32_t diagrams;
    const char* input;
  } cases[] = {{0, 1, "Input A"}, {1, 1, "Input B"}, {2, 2, "Input A"}};
  for (const auto& c : cases) {
    CUIMeaLTR* view = TypeShow<CUIMeaLTR>("Housing", c.type);
    ASSERT_NE(view, nullptr) << c.type;
    ASSERT_EQ(view->countInUse, c.diagrams);
    EXPECT_EQ(view->graph->diagramCount, c.diagrams);
    Drawn(view->diagrams[0]);
    const std::string title = view->diagrams[0]->Y().title.text;
    EXPECT_EQ(title.substr(title.size() - 7), c.input) << title;
    kdgui::ScreenshotWindow(client.app, std::string("SignalViews-recording-") + std::to_string(c.type));
  }
  CUIMeaLTR* view = dynamic_cast<CUIMeaLTR*>(client.app->measurements->view.get());
  ASSERT_NE(view, nullptr);
  // A velocity source: RMS, P-K, P-P and RMS again; both diagrams on one Y range after each step.
  const int32_t kinds[] = {CRVXMea_D613_LTR::eValueRMS, CRVXMea_D613_LTR::eValuePK,
                           CRVXMea_D613_LTR::eValuePP, CRVXMea_D613_LTR::eValueRMS};
  for (int32_t step = 0; step < 4; ++step) {
    if (step > 0) CommandClick(view, eDiagramKindFirst);
    for (int32_t i = 0; i < 2; ++i) {
      EXPECT_EQ(view->diagrams[i]->valueKind, kinds[step]) << step << " " << i;
      Drawn(view->diagrams[i]);
    }
    EXPECT_EQ(view->diagrams[0]->y.index, view->diagrams[1]->y.index) << step;
    EXPECT_EQ(view->diagrams[0]->Y().valueMap->end, view->diagrams[1]->Y().valueMap->end) << step;
    EXPECT_EQ(view->diagrams[0]->Y().valueMap->offset, view->diagrams[1]->Y().valueMap->offset) << step;
  }
  kdgui::ScreenshotWindow(client.app, "SignalViews-recording-stepped");
  // The last range of the list is taken like any other: the Y scale ends at its maximum.
  CUIDiagramLTR* d = view->diagrams[0];
  ASSERT_NE(d->y.list, nullptr);
  const int32_t last = RangeListLastIndex(d->y.list);
  ASSERT_GT(last, 0);
  d->YRangeIndexSet(last);
  Drawn(d);
  EXPECT_EQ(d->y.index, last);
  EXPECT_EQ(d->y.dataMaximum, d->y.list[last]->maximum);
  EXPECT_EQ(d->Y().valueMap->end, d->y.list[last]->maximum);
  d->YRangeIndexSet(last + 1);  // none behind the last
  EXPECT_EQ(d->y.index, last);
  kdgui::ScreenshotWindow(client.app, "SignalViews-recording-last-range");
}

// The own chain of the location of that name in the chain; 0 when there is none.
int32_t LocationChainFind(CRVXDbMea& db, int32_t chain, const char* name) {
  CRecord work;
  CRecord::structChainScan scan;
  if (db.ChainScanBegin(chain, &scan, &work) < 1) return 0;
  int32_t found = 0;
  while (!found && db.ChainScanNextRecord(&scan) > 0) {
    CRVXDbMea::LocationStruct l;
    if (work.location.dataKind == eDataLocation &&
        CRVXTreeRecords::LocationRecordRead(work, l, nullptr) > 0 && l.name.text &&
        std::string(l.name.text) == name)
      found = work.location.ownChainId;
  }
  RecordReadBufferRelease(&scan);
  return found;
}

// A fourth recording type under the housing: the bearing condition's kurtosis on inputs A and B, one
// measurement of 60 samples every 10 s (a source of one value kind).
bool KurtosisRecordingAdd(const char* fileName) {
  CRVXDbMea db(fileName);
  if (db.DatabaseOpenCheck() < 1) return false;
  int32_t chain = db.PropertyRead(0) ? db.location.ownChainId : 0;
  for (const char* name : {"Plant D", "Gearbox 4", "Housing"})
    chain = chain ? LocationChainFind(db, chain, name) : 0;
  bool done = chain != 0;
  if (done) {
    CRVXDbMea::PointStruct p;
    p.typeCode = kMeaTypeLTR;
    p.comment.TextSet("recording of the kurtosis, inputs A and B");
    p.TypeParamsDefault();
    db.location.Clear();
    done = db.PointWrite(p) > 0 && db.PointAppend(chain) > 0;
  }
  if (done) {
    const int32_t typeChain = db.location.ownChainId;
    CRVXDbMea::MeasurementStruct m;
    m.Clear();
    m.deviceType = eDeviceKind613V50;
    m.deviceKind = 'L';
    m.date.year = 2023;
    m.date.month = 2;
    m.date.day = 1;
    m.time.hour = 9;
    meatest::RecordingPut(m.raw, 100, 15, 60, 'B', 2, 3, 1, [](int32_t input, int32_t, int32_t i) {
      return (input ? 2.5 : 3.0) + 0.4 * std::sin(i / 6.0);
    });
    meatest::Stamp613Put(m.raw.data, 2023, 2, 1, 9, 0, 0);
    db.location.Clear();
    done = db.MeasurementWrite(m) > 0 && db.MeasurementAppend(typeChain) > 0;
  }
  return db.DatabaseClose() > 0 && done;
}

// A kurtosis source keeps its one value kind through the toolbar's steps, both diagrams on one Y range.
TEST(SignalViewsKurtosis, RecordingKeepsItsOneValueKind) {
  kdtest::CWorkDirTemp dir;
  signaltest::CSampleClient client;
  ASSERT_TRUE(client.Start(KurtosisRecordingAdd));
  CUIMeaLTR* view = client.TypeShow<CUIMeaLTR>("Housing", 3);
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->countInUse, 2);
  for (int32_t step = 0; step < 3; ++step) {
    if (step > 0) {
      CUIMeaDiagramMenu* menu = signaltest::CSampleClient::MenuOf(view);
      ASSERT_NE(menu, nullptr);
      ASSERT_TRUE(kdgui::ToolbarCommandClick(WindowHandleGet(menu), eDiagramKindFirst));
      kdgui::MessagesPump();
    }
    for (int32_t i = 0; i < 2; ++i) {
      CUIDiagramLTR* d = view->diagrams[i];
      ASSERT_NE(d, nullptr);
      EXPECT_EQ(d->valueKind, CRVXMea_D613_LTR::eValueKurtosis) << step << " " << i;
      d->RectInvalidate(nullptr, 0);
      UpdateWindow(WindowHandleGet(d));
      kdgui::MessagesPump();
      const std::string title = d->Y().title.text;
      EXPECT_NE(title.find("Bearing condition - kurtosis"), std::string::npos) << title;
    }
    EXPECT_EQ(view->diagrams[0]->Y().valueMap->offset, view->diagrams[1]->Y().valueMap->offset) << step;
    EXPECT_EQ(view->diagrams[0]->Y().valueMap->end, view->diagrams[1]->Y().valueMap->end) << step;
  }
  kdgui::ScreenshotWindow(client.app, "SignalViews-recording-kurtosis");
}

// The phase types under the input shaft: one input, then inputs A and B.
TEST_F(SignalViewsTest, PhaseDiagramsFollowTheInputsAndActTogether) {
  struct structCase {
    int32_t type;
    int32_t diagrams;
    int32_t channels[3];  // shown by the phase, RMS A and RMS B diagrams
  } cases[] = {{2, 2, {1, 0, -1}}, {3, 3, {1, 0, 2}}};
  int32_t columns[2] = {};
  for (const auto& c : cases) {
    CUIMeaVibrationPhase* view = TypeShow<CUIMeaVibrationPhase>("Input shaft", c.type);
    ASSERT_NE(view, nullptr) << c.type;
    ASSERT_EQ(view->countInUse, c.diagrams);
    ASSERT_NE(view->graph, nullptr);
    EXPECT_EQ(view->graph->diagramCount, c.diagrams);
    for (int32_t i = 0; i < c.diagrams; ++i) {
      ASSERT_NE(view->diagrams[i], nullptr);
      Drawn(view->diagrams[i]);
      EXPECT_EQ(view->diagrams[i]->channel, c.channels[i]) << c.type << " " << i;
    }
    ASSERT_NE(view->results, nullptr);
    ASSERT_NE(view->results->table, nullptr);
    columns[c.diagrams - 2] = view->results->table->ColumnCountGet();
    // Copy on the results toolbar writes the columns the table shows (number, date, comment, values),
    // each value under its name.
    ASSERT_NE(view->results->menu, nullptr);
    CUIWinToolbar::structActionItem click;
    click.source = view->results->menu;
    click.code = eActionToolClick;
    click.index = eMeaCommandCopy - 1;
    ASSERT_EQ(view->results->menu->ActionItemClicked(&click), 1);
    const std::string copied = ClipboardText();
    const std::string header = copied.substr(0, copied.find("\r\n"));
    EXPECT_EQ(std::count(header.begin(), header.end(), '\t') + 1, columns[c.diagrams - 2]) << copied;
    EXPECT_EQ(header.find("\t ["), std::string::npos) << copied;
    // The graph draws its diagrams whole where the view leaves it the room above the results' least.
    const int32_t graphLeast = view->GraphLeastHeightGet();
    EXPECT_GT(graphLeast, 0);
    const int32_t room = (view->bottom - view->top + 1) - (view->comment->bottom - view->comment->top + 1) -
                         view->results->LeastHeightGet();
    EXPECT_GE(view->graph->bottom - view->graph->top + 1, room < graphLeast ? room : graphLeast) << c.type;
    kdgui::ScreenshotWindow(client.app, c.diagrams == 2 ? "SignalViews-phase-one" : "SignalViews-phase-two");
    if (c.diagrams != 2) continue;
    // The phase diagram levels its lines around the centre of the input it shows: the type's centres
    // of inputs A and B (bytes 32 and 40 of its alert limits) differ, and a one-input measurement shows
    // input B when that input is chosen.
    CMeasurements* series = view->SeriesGet();
    CBuffer& limits = series->type.alertLimits;
    const std::string stored(reinterpret_cast<const char*>(limits.data), limits.data ? limits.used : 0);
    ASSERT_GT(limits.SizeGrow(48, 0), 0);
    if (limits.used < 48) limits.used = 48;
    const double centres[2] = {30.0, 200.0};
    std::memcpy(limits.data + 32, &centres[0], sizeof centres[0]);
    std::memcpy(limits.data + 40, &centres[1], sizeof centres[1]);
    CUIDiagramVibrationPhase* phase = view->diagrams[0];
    for (int32_t input : {1, 0}) {
      PhaseInputSet(series->CurrentMeaKindGet(), input);
      Drawn(phase);
      EXPECT_EQ(phase->channel, 2 * input + 1) << input;
      EXPECT_EQ(phase->centreValue, centres[input]) << input;
      if (input == 1) kdgui::ScreenshotWindow(client.app, "SignalViews-phase-input-b");
    }
    // The type's limits as they were, so that nothing the test put there is saved.
    std::memcpy(limits.data, stored.data(), stored.size());
    limits.used = static_cast<int32_t>(stored.size());
  }
  // A two-input measurement's table shows one value column less than its rows (dropped once).
  CUIMeaVibrationPhase* view = dynamic_cast<CUIMeaVibrationPhase*>(client.app->measurements->view.get());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(columns[1], kMeaTableFixedColumns + view->SeriesGet()->shownRowCount - 1);
  EXPECT_GT(columns[0], kMeaTableFixedColumns);

  // Laid out low (a view with little room for its three diagrams), each diagram still lays its axes and
  // plane out: below its least height without the readout strip, from it with the strip.
  for (int32_t i = 0; i < 3; ++i) {
    CUIDiagramVibrationPhase* d = view->diagrams[i];
    CCanvasScreen* canvas = d->CanvasGet();
    ASSERT_GE(canvas->ResourceOpen(), 1);
    const int32_t least = d->LeastHeightGet(canvas);
    EXPECT_GT(least, 59) << i;
    for (int32_t height : {45, 59, least - 1, least, least + 40}) {
      CIntRect box(0, 0, 399, height - 1);
      ASSERT_NE(d->BackgroundDraw(canvas, &box), 0) << i << " " << height;
      EXPECT_GE(d->DiagramLayout(canvas, &box), 1) << i << " " << height;
      EXPECT_EQ(d->readoutStrip.bottom >= d->readoutStrip.top, height >= least) << i << " " << height;
    }
    canvas->ResourceClose();
    Drawn(d);
  }

  // Expanded along X by the toolbar, then one line scrolled in the RMS B diagram: all three alike.
  CommandClick(view, eDiagramExpandX);
  SendMessageA(WindowHandleGet(view->diagrams[2]), WM_HSCROLL, MAKEWPARAM(SB_LINERIGHT, 0), 0);
  kdgui::MessagesPump();
  for (int32_t i = 0; i < 3; ++i) Drawn(view->diagrams[i]);
  const double start = view->diagrams[0]->X().valueMap->minimum;
  EXPECT_GT(start, view->diagrams[0]->x.wholeMinimum);
  for (int32_t i = 1; i < 3; ++i) {
    EXPECT_EQ(view->diagrams[i]->X().valueMap->minimum, start) << i;
    EXPECT_EQ(view->diagrams[i]->X().valueMap->maximum, view->diagrams[0]->X().valueMap->maximum) << i;
  }
  // A cursor key in the phase diagram moves the cursor of every diagram.
  KeyPress(view->diagrams[0], VK_RIGHT, true);
  EXPECT_EQ(view->diagrams[1]->cursorPoint.index, view->diagrams[0]->cursorPoint.index);
  EXPECT_EQ(view->diagrams[2]->cursorPoint.index, view->diagrams[0]->cursorPoint.index);
  kdgui::ScreenshotWindow(client.app, "SignalViews-phase-scrolled");
}

// The phase view's load takes the first listed measurement: the diagrams get the series' first selected
// channel and its parameter in that measurement until they draw; the series' current slots hold the
// current measurement again after it; a first listed measurement that cannot be read leaves the diagrams
// as they were.
TEST_F(SignalViewsTest, PhaseLoadTakesTheFirstListedMeasurement) {
  CUIMeaVibrationPhase* view = TypeShow<CUIMeaVibrationPhase>("Input shaft", 3);
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->countInUse, 3);
  CMeasurements* s = view->SeriesGet();
  ASSERT_NE(s, nullptr);
  ASSERT_GE(s->count, 2);
  const int32_t first = s->entries.EntryFind(0, kEntryValid | kEntrySelected);
  ASSERT_EQ(first, 0);
  const int32_t last = s->count - 1;
  s->currentIndex = last;
  ASSERT_EQ(s->CurrentMeaRead(), 1);
  for (int32_t i = 0; i < 3; ++i) Drawn(view->diagrams[i]);
  // The parameter of the first selected channel in the first listed measurement, read on its own.
  const int32_t channel = s->ChannelSelectionGet(0);
  CMeasurements::MeasurementStruct m;
  ASSERT_EQ(s->MeaRead(first, nullptr, &m), 1);
  CRVXMea* kind = s->kindCache->MeaGet(&m, s->type.typeCode);
  ASSERT_NE(kind, nullptr);
  const int32_t parameter = kind->ParamIndexByFlags(channel, kParamShown);
  ASSERT_GE(parameter, 0);

  ASSERT_EQ(view->DiagramsDataLoad(0), 1);
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(view->diagrams[i]->channel, channel) << i;
    EXPECT_EQ(view->diagrams[i]->parameter, parameter) << i;
  }
  EXPECT_EQ(s->CurrentIndexGet(), last);
  EXPECT_EQ(s->meaLocation.recordId, s->entries.EntryGet(last)->recordId);

  // The first listed measurement's record no longer where the series has it: nothing changes.
  CBufferMeasurements::structEntry* entry = s->entries.EntryGet(first);
  const int32_t recordId = entry->recordId;
  entry->recordId = recordId + 100000;
  for (int32_t i = 0; i < 3; ++i) view->diagrams[i]->channel = 7;
  EXPECT_EQ(view->DiagramsDataLoad(1), 0);
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(view->diagrams[i]->channel, 7) << i;
  EXPECT_EQ(s->meaLocation.recordId, s->entries.EntryGet(last)->recordId);
  entry->recordId = recordId;
  // Drawn, each diagram chooses its own channel again.
  ASSERT_EQ(view->DiagramsDataLoad(1), 1);
  const int32_t drawn[3] = {1, 0, 2};
  for (int32_t i = 0; i < 3; ++i) {
    Drawn(view->diagrams[i]);
    EXPECT_EQ(view->diagrams[i]->channel, drawn[i]) << i;
  }
}

}  // namespace
