// The spectrum diagram under Wine, driven by the messages of a user's clicks and keys: a spectrum with
// harmonic and bearing markers, mask bars and alarm marks at their pixel columns and rows, lines added
// at the cursor by the toolbar and kept by the records, the delta cursor by Space, two channels with
// their channel titles, three checked spectra staggered, the masks on a printer canvas, and the bearing
// markers table edited by clicks and typing; the lines' values and local maxima the diagram keeps between
// redraws following every change, and the frames it draws in polylines setting the pen's frame's pixels.
// The copied texts are kept for fftcopy_check.py.
#include <gtest/gtest.h>
#include <windows.h>
// The common controls need the platform's types first.
#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "domain/dataroot/dataroot.h"
#include "domain/kinds/meaencode_testutil.h"
#include "domain/series/measseries.h"
#include "foundation/os/application.h"
#include "screens/base/meaview.h"
#include "screens/testutil/program_e2e_testutil.h"
#include "screens/testutil/program_testutil.h"
#include "tests/gui/benchtime_win.h"
#include "tests/gui/harness_win.h"
#include "tests/workdir.h"
#include "toolkit/charts/diagramcursor.h"
#include "toolkit/window/window_win.h"
#include "views/common/rangelists.h"
#include "views/diagram/meadiagrammenu.h"
#include "views/fft/fftbearings.h"
#include "views/fft/fftdiagram.h"
#include "views/fft/fftlocalmax.h"
#include "views/fft/fftpanes.h"
#include "views/fft/fftview.h"
#include "views/testutil/diagramframe_win_testutil.h"

namespace {

using LocationStruct = CRVXDbMea::LocationStruct;
using PointStruct = CRVXDbMea::PointStruct;
using MeasurementStruct = CRVXDbMea::MeasurementStruct;

// 1600 lines of 4 Hz (range 6400 Hz): peaks at 100 Hz and its harmonics, 2 Hz wide noise floor.
constexpr double kSpacing = 4.0;
double Amplitude(int32_t i, double scale) {
  const double f = (i + 1) * kSpacing;
  const double k = f / 100.0;
  if (std::fabs(k - std::round(k)) < 1e-9 && k <= 6) return scale * 6.0 / k;
  return 0.05 + 0.01 * (i % 7);
}

void SpectrumEncode(MeasurementStruct& m, char kind, int32_t day, double scale) {
  m.Clear();
  m.deviceType = eDeviceKind613V50;
  m.deviceKind = static_cast<uint16_t>(kind);
  meatest::SpectrumPut(m.raw, 1, 6, 4, [&](int32_t i) {
    const int32_t half = kind == 'M' ? 800 : 1600;
    return Amplitude(i % half, i >= half ? scale / 2 : scale);
  });
  meatest::Stamp613Put(m.raw.data, 2024, 1, day, 8, 30, 0);
  m.date.year = 2024;
  m.date.month = 1;
  m.date.day = static_cast<uint8_t>(day);
}

using diagramtest::CFrame;

// The test frame; with stacked set its diagrams share the room below the toolbar one above the other, as
// the spectrum view lays out two channels.
class CTestFrame : public CFrame {
 public:
  using CFrame::CFrame;
  int32_t ChildPlace(structPlace* place) override {
    const int32_t r = CFrame::ChildPlace(place);
    if (!stacked || place->child == bar) return r;
    const int32_t top = place->proposed.top, height = place->proposed.bottom - top + 1;
    for (int32_t c = 0; c < 2; ++c) {
      if (place->child != stacked[c]) continue;
      place->proposed.top = top + c * height / 2;
      place->proposed.bottom = top + (c + 1) * height / 2 - 1;
    }
    return r;
  }
  CUIWin* const* stacked = nullptr;  // not owned
};

class FftDiagramWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kdgui::HarnessStart());
    programtest::ResourcesLink();
    ASSERT_EQ(root.DatabaseAdd("fft.db", -1, &index), eDatabaseAdded);
    db = root.DatabaseGet(index);
    ASSERT_NE(db, nullptr);
    ASSERT_GT(db->DatabaseOpenCheck(), 0);
    // The bearing catalogue beside the working directory, with the bearing of the point.
    CreateDirectoryA("Database", nullptr);
    FILE* f = std::fopen("Database\\Bearing.db", "wb");
    ASSERT_NE(f, nullptr);
    std::fprintf(f, "Northwind\t6205\t3.584784836\t5.415215164\t2.356747713\t0.398309426\r\n");
    std::fclose(f);
  }
  // A point with a bearing and a mask line at 200 Hz (40 Hz wide, shown), an FFT type with an alarm
  // line at 300 Hz (alarm 5, warning 3), harmonic base 100 Hz and bearing markers at 25 Hz, and count
  // spectra of the kind; the location at the level (a Point unless asked).
  void Store(char kind, int32_t count, int32_t level = eLevelPoint, const char* typeName = "FFT") {
    LocationStruct point;
    point.name.TextSet("Input shaft");
    point.level = level;
    point.bearings.ItemTextAppend("Northwind");
    point.bearings.ItemTextAppend("6205");
    CFFTMask mask;
    ASSERT_EQ(FftMaskLineToggle(&mask, 200.0), eFftLineAdded);
    ASSERT_GT(mask.LinesWrite(&point.maskLines), 0);
    structMaskSettings settings;
    settings.width = 40.0;
    settings.flags = kMaskShown;
    point.maskSettings.BufferReset(kMaskSettingsSize, kMaskSettingsSize);
    MaskSettingsWrite(settings, point.maskSettings.data);
    db->location.Clear();
    ASSERT_GT(db->LocationWrite(point), 0);
    ASSERT_GT(db->LocationAppend(1), 0);
    pointId = db->location.recordId;
    const int32_t pointChain = db->location.ownChainId;
    PointStruct type;
    type.typeCode = kMeaTypeFFT;
    type.name.TextSet(typeName);
    CFFTAlarmWarning alarm;
    ASSERT_EQ(FftAlarmLineToggle(&alarm, 300.0, 5.0, 3.0), eFftLineAdded);
    ASSERT_GT(alarm.LinesWrite(&type.alertLimits), 0);
    structFftSettings s;
    s.harmonicBase = 100.0;
    s.flags = kFftFlagsInitial | kFftShowBase;
    s.harmonicCount = 5;
    s.subharmonicCount = 1;
    s.bearingMask = 0x3;
    s.bearingFlags = 1;
    s.bearingHarmonics = 3;
    s.shaftFrequency = 25.0;
    s.bandWidth = 40.0;
    s.alarmFactor = 1.2;
    s.warningFactor = 1.1;
    FftSettingsWrite(s, type.FFTBlockGet());
    db->location.Clear();
    ASSERT_GT(db->PointWrite(type), 0);
    ASSERT_GT(db->PointAppend(pointChain), 0);
    typeId = db->location.recordId;
    const int32_t typeChain = db->location.ownChainId;
    for (int32_t k = 0; k < count; ++k) {
      MeasurementStruct m;
      SpectrumEncode(m, kind, 10 + k, 1.0 + 0.5 * k);
      db->location.Clear();
      ASSERT_GT(db->MeasurementWrite(m), 0);
      ASSERT_GT(db->MeasurementAppend(typeChain), 0);
    }
    structRecordKey key;
    key.database = index;
    key.recordId = typeId;
    ASSERT_EQ(series.Load(&key), count);
    series.currentIndex = count - 1;
    series.flags |= kSeriesCursorShown | 0x42020F80;
    ASSERT_EQ(lines.FromSeries(&series), 1);
  }
  void Build(int32_t channels = 1, bool stacked = false) {
    menu = new CUIMeaDiagramMenu(series.flags, &frame, &root);
    frame.bar = menu;
    for (int32_t c = 0; c < channels; ++c) {
      diagrams[c] = new CUIDiagramFourierTransform(&root, &series, &frame, c, &lines);
      stack[c] = diagrams[c];
    }
    if (stacked) frame.stacked = stack;
    menu->first = diagrams[0];
    ASSERT_EQ(frame.WindowCreate(), 1);
    frame.WindowShow();
    frame.ChildListLayout();
    kdgui::MessagesPump();
    Repaint();
  }
  void TearDown() override { kdgui::MessagesPump(10, 500); }
  // One spectrum with both line panes shown by their toolbar buttons.
  void PanesShow() {
    Store('C', 1);
    Build();
    Click(eDiagramAlarmProperties);
    Click(eDiagramMaskProperties);
    ASSERT_NE(diagrams[0]->alarmPane, nullptr);
    ASSERT_NE(diagrams[0]->maskPane, nullptr);
  }

  HWND Bar() { return WindowHandleGet(menu); }
  HWND Diagram() { return WindowHandleGet(diagrams[0]); }
  void Repaint() {
    for (CUIDiagramFourierTransform* d : diagrams)
      if (d) RedrawWindow(WindowHandleGet(d), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    kdgui::MessagesPump();
  }
  void Click(int32_t command) {
    const LRESULT position = SendMessageA(Bar(), TB_COMMANDTOINDEX, static_cast<WPARAM>(command), 0);
    ASSERT_GE(position, 0) << command;
    RECT r;
    ASSERT_TRUE(
        SendMessageA(Bar(), TB_GETITEMRECT, static_cast<WPARAM>(position), reinterpret_cast<LPARAM>(&r)));
    const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    kdgui::MouseSend(Bar(), WM_MOUSEMOVE, x, y);
    kdgui::MouseSend(Bar(), WM_LBUTTONDOWN, x, y, MK_LBUTTON);
    kdgui::MouseSend(Bar(), WM_LBUTTONUP, x, y);
    kdgui::MessagesPump(20, 500);
    Repaint();
  }
  // The cursor picked with the mouse at the frequency's pixel column of the channel's diagram.
  void CursorAt(double f, int32_t channel = 0) {
    CUIDiagramFourierTransform* d = diagrams[channel];
    const int x = d->X().ValuePositionCalc(f);
    const int y = (d->Chart().chartRect.top + d->Chart().chartRect.bottom) / 2;
    kdgui::MouseSend(WindowHandleGet(d), WM_LBUTTONDOWN, x, y, MK_LBUTTON);
    kdgui::MouseSend(WindowHandleGet(d), WM_LBUTTONUP, x, y);
    kdgui::MessagesPump();
    Repaint();
  }
  uint32_t Pixel(int x, int y) {
    HDC dc = GetDC(Diagram());
    const COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(Diagram(), dc);
    return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
  }
  static uint32_t Rgb(const CColor& c) { return (c.red << 16) | (c.green << 8) | c.blue; }
  // A click on the value (column 1) of a table row with the button's messages.
  void CellClick(CUIWinTableEdit* table, int32_t row, UINT down = WM_LBUTTONDOWN, UINT up = WM_LBUTTONUP,
                 WPARAM buttons = MK_LBUTTON) {
    const HWND handle = WindowHandleGet(table);
    RedrawWindow(handle, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    kdgui::MessagesPump();
    CIntRect cell;
    const structGridMetrics metrics = GridMetricsOf(table->CanvasGet());
    ASSERT_GT(table->CellRectGet(row, 1, eTablePartBody, metrics, &cell), 0) << row;
    const int x = (cell.left + cell.right) / 2, y = (cell.top + cell.bottom) / 2;
    kdgui::MouseSend(handle, WM_MOUSEMOVE, x, y);
    kdgui::MouseSend(handle, down, x, y, buttons);
    kdgui::MouseSend(handle, up, x, y);
    kdgui::MessagesPump();
  }
  // The row's editor opened by a click, the texts put into its fields (a line editor's fields in order,
  // else the editor's own window), then Enter.
  void CellType(CUIWinTableEdit* table, int32_t row, const std::vector<const char*>& texts) {
    CellClick(table, row);
    CUIWin* editor = table->EditorGet();
    ASSERT_NE(editor, nullptr) << row;
    std::vector<CUIWin*> fields = {editor};
    // Enter goes to the table, or from a line editor's last field through the line editor.
    HWND enter = WindowHandleGet(table);
    if (auto* line = dynamic_cast<CUIFFTAWLineEdit*>(editor)) {
      fields = {line->alarmEdit, line->warningEdit, line->nameEdit};
      enter = WindowHandleGet(line->nameEdit);
    } else if (auto* maskLine = dynamic_cast<CUIFFTMaskLineEdit*>(editor)) {
      fields = {maskLine->nameEdit};
      enter = WindowHandleGet(maskLine->nameEdit);
    }
    for (size_t i = 0; i < fields.size() && i < texts.size(); ++i)
      if (texts[i]) SetWindowTextA(WindowHandleGet(fields[i]), texts[i]);
    kdgui::KeySend(enter, VK_RETURN, false);
    kdgui::MessagesPump();
    EXPECT_EQ(table->EditorOpen(), 0) << row;
  }

  kdtest::CWorkDirTemp dir;
  CRVXComm root;
  CMeasurements series{&root};
  uint16_t index = 0;
  CRVXDbMea* db = nullptr;
  int32_t pointId = 0, typeId = 0;
  CFftViewLines lines;
  CTestFrame frame{900, 560, "Spectrum"};
  CUIMeaDiagramMenu* menu = nullptr;
  CUIDiagramFourierTransform* diagrams[2] = {};
  CUIWin* stack[2] = {};
};

TEST_F(FftDiagramWindow, MarkersMaskBarsAndAlarmMarksStandAtTheirPixels) {
  Store('C', 1);
  Build();
  CUIDiagramFourierTransform* d = diagrams[0];
  ASSERT_NE(d->mea, nullptr);
  EXPECT_EQ(d->lineCount, 1600);
  EXPECT_DOUBLE_EQ(d->x.maximum, 6400.0);
  EXPECT_GT(d->markersDrawn, 0);
  EXPECT_EQ(d->masksDrawn, 1);
  EXPECT_EQ(d->marksDrawn, 2);
  ASSERT_NE(d->bearing, nullptr);
  EXPECT_TRUE(d->bearing->FactorsKnown());
  // A one-channel spectrum never names its channel.
  const std::string xTitle = d->X().title.text ? d->X().title.text : "";
  EXPECT_EQ(xTitle.find("Channel"), std::string::npos) << xTitle;
  EXPECT_NE(xTitle.find("Frequency [Hz]"), std::string::npos) << xTitle;
  EXPECT_TRUE(kdgui::ScreenshotWindow(&frame, "fftdiagram-markers"));

  // The mask bar covers 180 .. 220 Hz in the X axis band, within one pixel.
  const int left = d->X().ValuePositionCalc(180.0), right = d->X().ValuePositionCalc(220.0);
  // The bottom row of the bar: the marker squares on the spectrum's floor reach into its top.
  const int row = d->X().frame.top + 15 * d->CanvasGet()->heightAxis.dpi / 254 - 2;
  const uint32_t mask = Rgb(d->levelColours[2]);
  for (int x = left + 1; x <= right - 1; ++x) EXPECT_EQ(Pixel(x, row), mask) << x;
  EXPECT_NE(Pixel(left - 2, row), mask);
  EXPECT_NE(Pixel(right + 2, row), mask);
  // The peak mark's top stands at the level's row: alarm 5 x 1.2 is not the mark; the stored level is.
  const int centre = d->X().ValuePositionCalc(300.0);
  EXPECT_EQ(Pixel(centre, d->Y().ValuePositionCalc(5.0)), Rgb(d->levelColours[0]));
  EXPECT_EQ(Pixel(centre, d->Y().ValuePositionCalc(3.0)), Rgb(d->levelColours[1]));
}

TEST_F(FftDiagramWindow, ToolbarAddsLinesAtTheCursorAndTheRecordsKeepThem) {
  Store('C', 1);
  Build();
  CursorAt(500.0);
  ASSERT_GE(diagrams[0]->cursorPoint.index, 0);
  const double f = diagrams[0]->cursorPoint.x;
  Click(eDiagramAlarmPlusMinus);
  Click(eDiagramMaskPlusMinus);
  ASSERT_EQ(lines.alarm->ItemCount(), 2);
  ASSERT_EQ(lines.mask->ItemCount(), 2);
  EXPECT_DOUBLE_EQ(lines.alarm->LineGet(1)->frequency, f);
  EXPECT_DOUBLE_EQ(lines.mask->LineGet(1)->frequency, f);
  // Leaving the view: the lists go into the records.
  ASSERT_EQ(lines.ToSeries(&series), 1);
  ASSERT_GT(series.SelectionSave(), 0);
  PointStruct type;
  ASSERT_GT(db->PointGet(typeId, type), 0);
  CFFTAlarmWarning alarm;
  ASSERT_GT(alarm.LinesRead(&type.alertLimits), kFFTLinesReadEmpty);
  ASSERT_EQ(alarm.ItemCount(), 2);
  EXPECT_DOUBLE_EQ(alarm.LineGet(1)->frequency, f);
  LocationStruct point;
  ASSERT_GT(db->LocationGet(pointId, point), 0);
  CFFTMask mask;
  ASSERT_GT(mask.LinesRead(&point.maskLines), kFFTLinesReadEmpty);
  ASSERT_EQ(mask.ItemCount(), 2);
  EXPECT_DOUBLE_EQ(mask.LineGet(1)->frequency, f);
  EXPECT_TRUE(kdgui::ScreenshotWindow(&frame, "fftdiagram-lines-added"));
  // A second click at the same line takes it away again.
  Click(eDiagramAlarmPlusMinus);
  EXPECT_EQ(lines.alarm->ItemCount(), 1);
}

// The name of an alarm/warning line stands at the centre of its alarm mark; with an alarm factor of 1 (no
// alarm mark) at the centre of its warning mark. A line without a name has none.
TEST_F(FftDiagramWindow, PeakMarksNameTheirLines) {
  Store('C', 1);
  Build();
  CUIDiagramFourierTransform* d = diagrams[0];
  const int32_t leg = 30 * d->CanvasGet()->heightAxis.dpi / 254;
  const int centre = d->X().ValuePositionCalc(300.0);
  // Pixels darker than the grid inside the mark's frame (the text; the marks are red and yellow).
  auto dark = [&](double level) {
    const int top = d->Y().ValuePositionCalc(level);
    int32_t n = 0;
    for (int y = top + 1; y < top + leg; ++y)
      for (int x = centre - 25; x <= centre + 25; ++x) {
        const uint32_t c = Pixel(x, y);
        if (((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF) < 3 * 100) ++n;
      }
    return n;
  };
  EXPECT_EQ(d->marksDrawn, 2);
  EXPECT_EQ(d->namesDrawn, 0);
  const int32_t alarmBefore = dark(5.0), warningBefore = dark(3.0);
  ASSERT_NE(lines.alarm->LineGet(0)->NameGet(), nullptr);
  lines.alarm->LineGet(0)->NameGet()->TextSet("Mesh");
  Repaint();
  EXPECT_EQ(d->namesDrawn, 1);
  EXPECT_GT(dark(5.0), alarmBefore + 5);
  EXPECT_EQ(dark(3.0), warningBefore);
  EXPECT_TRUE(kdgui::ScreenshotWindow(&frame, "fftdiagram-named-marks"));
  // An alarm factor of 1: only the warning mark, with the name.
  d->settings.alarmFactor = 1.0;
  d->settings.flags &= ~kFftAlarmFactorDefault;
  Repaint();
  EXPECT_EQ(d->marksDrawn, 1);
  EXPECT_EQ(d->namesDrawn, 1);
  EXPECT_GT(dark(3.0), warningBefore + 5);
  EXPECT_TRUE(kdgui::ScreenshotWindow(&frame, "fftdiagram-named-warning-mark"));
}

// A diagram made while the series is in multiple selection starts in single selection; its frequency
// axis holds the frequency spans and starts at 0 with a 1-2-5 step; a step fit over a span of a few
// thousandths of a hertz that starts below 0 starts at 0 with a step of 0.01 Hz over two steps.
TEST_F(FftDiagramWindow, MadeInSingleSelectionWithAFrequencyAxisFromZero) {
  Store('C', 3);
  series.flags |= kViewMultiple;
  Build();
  CUIDiagramFourierTransform* d = diagrams[0];
  EXPECT_EQ(series.flags & kViewMultiple, 0u);
  EXPECT_EQ(d->shownCount, 1);
  EXPECT_EQ(d->Chart().seriesCount, 1);
  EXPECT_EQ(d->x.list, g_ScaleRangesFrequency);
  CUIAxisValue::structValueMap* m = d->X().valueMap.get();
  ASSERT_NE(m, nullptr);
  EXPECT_DOUBLE_EQ(m->offset, 0.0);
  ASSERT_GT(m->step, 0.0);
  const double mantissa = m->step / std::pow(10.0, std::floor(std::log10(m->step) + 1e-9));
  EXPECT_TRUE(std::fabs(mantissa - 1) < 1e-9 || std::fabs(mantissa - 2) < 1e-9 ||
              std::fabs(mantissa - 5) < 1e-9)
      << m->step;
  EXPECT_GE(m->end, 6400.0);
  EXPECT_LT(m->end, 6400.0 + m->step);
  EXPECT_TRUE(kdgui::ScreenshotWindow(&frame, "fftdiagram-frequency-axis"));
  const CUIAxisValue::structValueMap kept = *m;
  d->X().ValueScaleSet(-0.003, 0.001, 0.0);
  d->StepFitX(800, 80);
  EXPECT_DOUBLE_EQ(m->offset, 0.0);
  EXPECT_DOUBLE_EQ(m->step, 0.01);
  EXPECT_DOUBLE_EQ(m->end, 0.02);
  *m = kept;
}

// A type under a machine (no Point) has no line panes: the toolbar's pane and add-or-remove commands do
// nothing, and no masks and no peak marks are drawn.
TEST_F(FftDiagramWindow, OnlyATypeUnderAPointHasLinePanes) {
  Store('C', 1, eLevelMachine);
  Build();
  CUIDiagramFourierTransform* d = diagrams[0];
  EXPECT_EQ(d->lines, nullptr);
  CursorAt(500.0);
  for (int32_t command :
       {eDiagramAlarmProperties, eDiagramMaskProperties, eDiagramAlarmPlusMinus, eDiagramMaskPlusMinus})
    Click(command);
  EXPECT_EQ(d->alarmPane, nullptr);
  EXPECT_EQ(d->maskPane, nullptr);
  EXPECT_EQ(lines.alarm->ItemCount(), 1);
  EXPECT_EQ(lines.mask->ItemCount(), 1);
  EXPECT_EQ(d->masksDrawn, 0);
  EXPECT_EQ(d->marksDrawn, 0);
  EXPECT_GT(d->markersDrawn, 0);
  EXPECT_TRUE(kdgui::ScreenshotWindow(&frame, "fftdiagram-under-a-machine"));
}

// Space sets the delta cursor at the cursor; the cursor picked then gives the band sum of the diagram's
// own channel between the two (either order) and their frequency difference, the cursor's less the
// reference's: on a one-channel spectrum, and on channel B of a two-channel one (half channel A's
// amplitudes, 8 Hz lines), the cursor picked above the reference and below it.
struct structDeltaCase {
  const char* name;
  char kind;
  int32_t channel;
  double from, to;  // the reference, then the cursor
};

void PrintTo(const structDeltaCase& c, std::ostream* out) {
  *out << c.name;
}

class FftDeltaCursor : public FftDiagramWindow, public ::testing::WithParamInterface<structDeltaCase> {};

TEST_P(FftDeltaCursor, SpaceSetsTheDeltaCursorWithTheBandSum) {
  const structDeltaCase& c = GetParam();
  Store(c.kind, 1);
  Build(c.channel + 1);
  CUIDiagramFourierTransform* d = diagrams[c.channel];
  ASSERT_NE(d, nullptr);
  CursorAt(c.from, c.channel);
  const double f0 = d->cursorPoint.x;
  const HWND handle = WindowHandleGet(d);
  SetFocus(handle);
  kdgui::KeySend(handle, VK_SPACE, true);
  kdgui::KeySend(handle, VK_SPACE, false);
  kdgui::MessagesPump();
  EXPECT_EQ(d->cursorMode, static_cast<uint32_t>(eCursorDifference));
  CursorAt(c.to, c.channel);
  const double f1 = d->cursorPoint.x;
  // The band sum from the lines as stored (the lines under the mask at 180 .. 220 Hz read 0), from the
  // lower of the two up to but without the upper.
  const bool two = c.kind == 'M';
  const double spacing = two ? 2 * kSpacing : kSpacing, low = std::min(f0, f1), high = std::max(f0, f1);
  double squares = 0.0;
  for (int32_t i = 0; i < (two ? 800 : 1600); ++i) {
    const double f = (i + 1) * spacing;
    if (f < low - 1e-9 || f >= high - 1e-9 || (f >= 180.0 && f <= 220.0)) continue;
    const double a = static_cast<float>(Amplitude(i, c.channel == 1 ? 0.5 : 1.0));
    squares += a * a;
  }
  EXPECT_NEAR(d->bandSum, std::sqrt(squares), 1e-9) << f0 << " " << f1;
  EXPECT_GT(d->bandSum, 1.0);  // the peaks between 100 and 400 Hz
  double delta[2] = {};
  d->ReadoutDeltaGet(delta);
  EXPECT_NEAR(delta[0], f1 - f0, 1e-9);
  EXPECT_EQ(delta[1], d->bandSum);
  CStr readout;
  d->ReadoutTextGet(readout);
  const std::string text = readout.text ? readout.text : "";
  EXPECT_NE(text.find("Diff f:"), std::string::npos) << text;
  EXPECT_NE(text.find("Sum:"), std::string::npos) << text;
  EXPECT_EQ(text.find("Diff f:-") != std::string::npos, f1 < f0) << text;
  EXPECT_TRUE(kdgui::ScreenshotWindow(d, std::string("fftdiagram-delta-") + c.name));
  // The spectrum loaded again, as the view does when the series' records come back: the reference stays
  // where it was set, and so does the band sum.
  const double sum = d->bandSum;
  d->loadedEntry = -1;
  d->mea = nullptr;
  ASSERT_EQ(d->ShownLoad(d->shownCurrent), 1);
  Repaint();
  d->DiagramRefresh();
  EXPECT_EQ(d->cursorMode, static_cast<uint32_t>(eCursorDifference));
  EXPECT_EQ(d->bandA[1], f0);
  EXPECT_NEAR(d->bandSum, sum, 1e-12);
  // The user's reference is kept in the type's settings: a diagram made anew over them reads it back.
  std::unique_ptr<CUIDiagramFourierTransform> again(
      new CUIDiagramFourierTransform(&root, &series, &frame, c.channel, &lines));
  EXPECT_TRUE(again->settings.flags & kFftReferenceByUser);
  EXPECT_DOUBLE_EQ(again->settings.reference, f0);
  again.reset();
  kdgui::KeySend(handle, VK_SPACE, true);
  kdgui::KeySend(handle, VK_SPACE, false);
  kdgui::MessagesPump();
  EXPECT_EQ(d->cursorMode, static_cast<uint32_t>(eCursorPlain));
}

INSTANTIATE_TEST_SUITE_P(Cases, FftDeltaCursor,
                         ::testing::Values(structDeltaCase{"one-channel", 'C', 0, 96.0, 412.0},
                                           structDeltaCase{"channel-B-above", 'M', 1, 96.0, 412.0},
                                           structDeltaCase{"channel-B-below", 'M', 1, 412.0, 96.0}),
                         [](const ::testing::TestParamInfo<structDeltaCase>& info) {
                           std::string name = info.param.name;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

TEST_F(FftDiagramWindow, TwoChannelsNameTheirChannels) {
  Store('M', 1);
  Build(2);
  ASSERT_NE(diagrams[1], nullptr);
  const std::string a = diagrams[0]->X().title.text ? diagrams[0]->X().title.text : "";
  const std::string b = diagrams[1]->X().title.text ? diagrams[1]->X().title.text : "";
  EXPECT_NE(a.find("Channel A"), std::string::npos) << a;
  EXPECT_NE(b.find("Channel B"), std::string::npos) << b;
  EXPECT_EQ(diagrams[0]->lineCount, 800);
  EXPECT_TRUE(kdgui::ScreenshotWindow(&frame, "fftdiagram-two-channels"));
}

// The screen's rectangle of a rectangle in the window's client area.
RECT ScreenRect(HWND window, const CIntRect& r) {
  POINT a = {r.left, r.top}, b = {r.right + 1, r.bottom + 1};
  ClientToScreen(window, &a);
  ClientToScreen(window, &b);
  return RECT{a.x, a.y, b.x, b.y};
}

// The pixels of the screen in r darker than the grid and the box's grey (the texts), as a user sees them.
int32_t ScreenDarkPixels(const RECT& r) {
  HDC screen = GetDC(nullptr);
  int32_t n = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) {
      const COLORREF c = GetPixel(screen, x, y);
      if (c != CLR_INVALID && GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 100) ++n;
    }
  ReleaseDC(nullptr, screen);
  return n;
}

// Each channel's read-out box names its channel, and, placed at the diagram's top right in a read-out
// strip as high as itself, covers neither the Y axis' labels (the top one is seen on the screen) nor the
// plot; the Y title of a type without a name starts with no " - ", nor does the box's.
TEST_F(FftDiagramWindow, TwoChannelReadoutBoxesNameTheirChannelsAwayFromTheLabels) {
  Store('M', 1, eLevelPoint, "");
  Build(2, true);
  Repaint();
  const char* const names[2] = {"Channel A - ", "Channel B - "};
  std::string titles[2];
  for (int32_t c = 0; c < 2; ++c) {
    SCOPED_TRACE(c);
    CUIDiagramFourierTransform* d = diagrams[c];
    ASSERT_NE(d->cursorWindow, nullptr);
    const HWND box = WindowHandleGet(d->cursorWindow.get());
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(IsWindowVisible(box));
    char text[256] = {};
    GetWindowTextA(box, text, sizeof text);
    titles[c] = text;
    EXPECT_EQ(titles[c].rfind(names[c], 0), 0u) << titles[c];
    const std::string yTitle = d->Y().title.text ? d->Y().title.text : "";
    EXPECT_EQ(titles[c], names[c] + yTitle);
    EXPECT_EQ(yTitle.find(" - "), std::string::npos) << yTitle;
    EXPECT_NE(yTitle.find("] Displacement"), std::string::npos) << yTitle;
    RECT boxRect;
    ASSERT_TRUE(GetWindowRect(box, &boxRect));
    const HWND diagram = WindowHandleGet(d);
    RECT diagramRect;
    ASSERT_TRUE(GetWindowRect(diagram, &diagramRect));
    const RECT labels = ScreenRect(diagram, d->Y().frame);
    const RECT plot = ScreenRect(diagram, d->Chart().chartRect);
    RECT meet;
    EXPECT_FALSE(IntersectRect(&meet, &boxRect, &labels)) << boxRect.left << "," << boxRect.top;
    EXPECT_FALSE(IntersectRect(&meet, &boxRect, &plot)) << boxRect.bottom << " " << plot.top;
    // At the diagram's top right, within a quarter of its width (the read-out's values stand centred).
    EXPECT_EQ(boxRect.top, diagramRect.top);
    EXPECT_EQ(boxRect.right, diagramRect.right);
    EXPECT_LE(boxRect.right - boxRect.left, std::max<LONG>(CUIDiagramFourierTransform::kReadoutBoxWidthLeast,
                                                           (diagramRect.right - diagramRect.left) / 4));
    // The top label of the Y axis, around the plot's top edge, shows its digits.
    const RECT top = {labels.left, plot.top - 8, labels.right, plot.top + 8};
    EXPECT_GT(ScreenDarkPixels(top), 5);
  }
  EXPECT_NE(titles[0], titles[1]);
  EXPECT_TRUE(kdgui::ScreenshotWindow(&frame, "fftdiagram-two-channel-readout-boxes"));
}

// The bearing markers' captions on the spectrum's floor, a few pixels apart at 1:1, stand in rows of
// their own without touching; those without room are left out while their markers keep their lines; at
// the zoom that spreads the markers every caption is written on the lowest row.
TEST_F(FftDiagramWindow, BearingMarkerCaptionsStandApart) {
  Store('C', 1);
  Build();
  CUIDiagramFourierTransform* d = diagrams[0];
  ASSERT_NE(d->bearing, nullptr);
  // BPFO and BPFI at 25 Hz, three harmonics each: 89.6 .. 406 Hz, some 40 pixels of a 6400 Hz axis.
  auto check = [&](const char* name) {
    SCOPED_TRACE(name);
    const std::vector<CIntRect> boxes(d->captionBoxes, d->captionBoxes + d->captionCount);
    EXPECT_LE(static_cast<int32_t>(boxes.size()) + d->captionsLeftOut, 6);
    for (size_t i = 0; i < boxes.size(); ++i) {
      for (size_t k = i + 1; k < boxes.size(); ++k) {
        const CIntRect& a = boxes[i];
        const CIntRect& b = boxes[k];
        EXPECT_FALSE(a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom)
            << i << " " << k;
      }
      // Each caption is written where it was placed: its text's pixels are there.
      int32_t dark = 0;
      for (int y = boxes[i].top; y <= boxes[i].bottom; ++y)
        for (int x = boxes[i].left; x <= boxes[i].right; ++x) {
          const uint32_t c = Pixel(x, y);
          if (((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF) < 3 * 100) ++dark;
        }
      EXPECT_GT(dark, 5) << i;
    }
  };
  // The shaft marker and the six fault markers, each with its square, whether its caption is there.
  const int32_t markers = d->markersDrawn;
  EXPECT_GE(markers, 7);
  check("1:1");
  EXPECT_EQ(d->captionCount + d->captionsLeftOut, 6);
  EXPECT_GT(d->captionsLeftOut, 0);
  int32_t raised = 0;
  // A raised caption stands a text row (more than the floor's few pixels of noise) higher.
  for (int32_t i = 1; i < d->captionCount; ++i)
    raised += d->captionBoxes[i].top < d->captionBoxes[0].top - 6 ? 1 : 0;
  EXPECT_GT(raised, 0);
  EXPECT_TRUE(kdgui::ScreenshotWindow(&frame, "fftdiagram-bearing-captions"));
  // Zoomed in around 250 Hz (1:16, a span of 400 Hz): every caption in view has room.
  // (The toolbar zooms the view's diagrams, and this frame has no view: its X command is run as the
  // toolbar runs it on each.)
  CursorAt(250.0);
  int32_t xCommand = -1, yCommand = -1;
  ASSERT_EQ(MeaDiagramCommandScales(eDiagramExpandX, kMeaTypeFFT, d->syncFlags, &xCommand, &yCommand), 1);
  for (int i = 0; i < 4; ++i) d->ScaleCommandX(xCommand);
  Repaint();
  EXPECT_EQ(d->X().zoomLevel, 4);
  check("1:16");
  EXPECT_EQ(d->captionsLeftOut, 0);
  EXPECT_GE(d->captionCount, 5);
  EXPECT_TRUE(kdgui::ScreenshotWindow(&frame, "fftdiagram-bearing-captions-zoomed"));
}

TEST_F(FftDiagramWindow, ThreeCheckedSpectraAreStaggered) {
  Store('C', 3);
  Build();
  // Multiple selection is chosen once the diagram is there (its creation starts in single selection).
  series.flags |= kViewMultiple;
  Repaint();
  CUIDiagramFourierTransform* d = diagrams[0];
  EXPECT_EQ(d->shownCount, 3);
  Click(eDiagramMulti);
  ASSERT_TRUE(d->Chart().StyleHas(eChart3D));
  Repaint();
  EXPECT_EQ(d->Chart().seriesCount, 3);
  EXPECT_NE(d->Chart().OffsetXGet(d->CanvasGet(), 1), 0);
  EXPECT_TRUE(kdgui::ScreenshotWindow(&frame, "fftdiagram-staggered"));
}

// On a printer's canvas the mask bars are filled grey 150, 150, 150 (the screen's mask colour would not
// print well).
TEST_F(FftDiagramWindow, PrintedMasksAreGrey) {
  Store('C', 1);
  Build();
  kdgui::CPrintTargetMetafile target;
  kdgui::CPrintTargetUse use(&target);
  CUIDiagramFourierTransform* d = diagrams[0];
  const CIntRect page(200, 200, 2199, 1399);
  {
    CCanvasPrinter printer;
    ASSERT_EQ(printer.ResourceOpen(), 1);
    d->MarkersPrintSet();
    d->DiagramDraw(&printer, &page);
    EXPECT_EQ(printer.ResourceClose(), CCanvasPrinter::ePrinterClosed);
  }
  EXPECT_EQ(d->masksDrawn, 1);
  ASSERT_EQ(target.pages.size(), 1u);
  const int scale = 4;
  const kdgui::structImage image = target.PagePixels(0, scale);
  ASSERT_GT(image.width, 0);
  // The bar's columns (180 .. 220 Hz) as laid out on the page, in the bottom row of the axis band.
  const int left = d->X().ValuePositionCalc(180.0), right = d->X().ValuePositionCalc(220.0);
  int grey = 0, greyOutside = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      if (image.At(x, y) != 0x969696) continue;
      if (x * scale >= left - scale && x * scale <= right + scale) {
        ++grey;
      } else {
        ++greyOutside;
      }
    }
  }
  EXPECT_GT(grey, 0);
  EXPECT_EQ(greyOutside, 0);
  EXPECT_TRUE(target.PageScreenshot(0, "fftdiagram-printed"));
}

using e2etest::ClipboardText;

std::vector<std::string> Split(const std::string& text, const std::string& separator) {
  std::vector<std::string> parts;
  size_t from = 0;
  for (;;) {
    const size_t at = text.find(separator, from);
    parts.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
    if (at == std::string::npos) return parts;
    from = at + separator.size();
  }
}

// The local-maxima window lists the peaks and its Copy button puts the whole table on the clipboard:
// 11 rows of 5 cells for two channels.
TEST_F(FftDiagramWindow, LocalMaximaWindowCopiesItsWholeTable) {
  Store('M', 1);
  Build(2);
  Click(eDiagramLocalMaximum);
  CUIDiagramFourierTransform* d = diagrams[0];
  ASSERT_NE(d->localMaximum, nullptr);
  CUILocalMaximum* window = d->localMaximum.get();
  EXPECT_STREQ(window->title.text, "Maximum:1");
  kdgui::MessagesPump();
  EXPECT_TRUE(kdgui::ScreenshotWindow(window, "fftdiagram-local-maxima"));
  HWND bar = WindowHandleGet(window->menu);
  RECT r;
  ASSERT_TRUE(SendMessageA(bar, TB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r)));
  const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
  kdgui::MouseSend(bar, WM_MOUSEMOVE, x, y);
  kdgui::MouseSend(bar, WM_LBUTTONDOWN, x, y, MK_LBUTTON);
  kdgui::MouseSend(bar, WM_LBUTTONUP, x, y);
  kdgui::MessagesPump();
  EXPECT_GT(window->menu->lastCopy, 0);
  std::string text = ClipboardText();
  // The clipboard widens the line ends.
  for (size_t at; (at = text.find("\r\n")) != std::string::npos;) text.replace(at, 2, "\n");
  kdtest::KeptFilePut("fft-local-maxima.txt", text);  // read back by numpy after the run
  const std::vector<std::string> rows = Split(text, "\n");
  ASSERT_EQ(rows.size(), 11u) << text;
  for (const std::string& row : rows) EXPECT_EQ(Split(row, "\t").size(), 5u) << row;
  EXPECT_EQ(rows[0].substr(0, 13), "No\tChannel A ");
  // Two channels of 800 lines of 8 Hz: the highest peak of channel A (6 at 200 Hz) lies under the mask,
  // so the highest maximum is 3 at 400 Hz; channel B holds half the amplitudes.
  const std::vector<std::string> first = Split(rows[1], "\t");
  EXPECT_EQ(first, (std::vector<std::string>{"1", "3.00", "400.00", "1.50", "400.00"}));
}

// The data export of the toolbar reads back as a table of index, frequency and amplitude.
TEST_F(FftDiagramWindow, DataExportGoesToTheClipboard) {
  Store('C', 1);
  Build();
  Click(eDiagramDataPut);
  std::string text = ClipboardText();
  for (size_t at; (at = text.find("\r\n")) != std::string::npos;) text.replace(at, 2, "\n");
  kdtest::KeptFilePut("fft-export.txt", text);  // read back by numpy after the run
  const std::vector<std::string> rows = Split(text, "\n");
  ASSERT_EQ(rows.size(), 1600u + 3u) << text.substr(0, 200);  // title, header, lines, the last end
  EXPECT_EQ(rows[0], "FFT");
  EXPECT_EQ(rows[1].substr(0, 17), "#\tFrequency[Hz]\t ");
  for (int32_t i = 0; i < 1600; i += 97) {
    int index = -1;
    double f = 0.0, a = 0.0;
    ASSERT_EQ(std::sscanf(rows[2 + i].c_str(), "%d\t%lf\t%lf", &index, &f, &a), 3) << rows[2 + i];
    EXPECT_EQ(index, i);
    EXPECT_DOUBLE_EQ(f, (i + 1) * kSpacing);
    const double masked = f >= 180.0 && f <= 220.0 ? 0.0 : static_cast<float>(Amplitude(i, 1.0));
    EXPECT_NEAR(a, masked, 1e-6);
  }
  EXPECT_EQ(rows.back(), "");
}

// The properties buttons show and hide the line panes; a line added at the cursor is a new row.
TEST_F(FftDiagramWindow, LinePanesShowTheLinesAndFollowTheToolbar) {
  PanesShow();
  if (HasFatalFailure()) return;
  CUIDiagramFourierTransform* d = diagrams[0];
  EXPECT_TRUE(d->alarmPane->shown);
  EXPECT_TRUE(IsWindowVisible(WindowHandleGet(d->alarmPane.get())));
  EXPECT_EQ(d->alarmPane->RowCountGet(), 4);
  EXPECT_EQ(d->maskPane->RowCountGet(), 2);
  CursorAt(500.0);
  Click(eDiagramAlarmPlusMinus);
  EXPECT_EQ(d->alarmPane->RowCountGet(), 5);
  kdgui::MessagesPump();
  EXPECT_TRUE(kdgui::ScreenshotWindow(d->alarmPane.get(), "fftdiagram-alarm-pane"));
  EXPECT_TRUE(kdgui::ScreenshotWindow(d->maskPane.get(), "fftdiagram-mask-pane"));
  Click(eDiagramAlarmProperties);
  EXPECT_FALSE(d->alarmPane->shown);
  EXPECT_FALSE(IsWindowVisible(WindowHandleGet(d->alarmPane.get())));
}

// The header rows show their pictures in the first column: the alarm line (red), the warning line
// (yellow), both; the mask (magenta). The line rows their numbers.
TEST_F(FftDiagramWindow, LinePanesHeadersShowTheirPictures) {
  PanesShow();
  if (HasFatalFailure()) return;
  CUIDiagramFourierTransform* d = diagrams[0];
  constexpr uint32_t kRed = 0xFF0000, kYellow = 0xFFFF00, kMagenta = 0xFF00FF;
  const struct {
    CUIFFTLinesPane* pane;
    int32_t row;
    std::vector<uint32_t> colours;
  } rows[] = {{d->alarmPane.get(), 0, {kRed}},
              {d->alarmPane.get(), 1, {kYellow}},
              {d->alarmPane.get(), 2, {kRed, kYellow}},
              {d->maskPane.get(), 0, {kMagenta}}};
  for (const auto& r : rows) {
    CUIFFTLinesTable* table = r.pane->table;
    const HWND handle = WindowHandleGet(table);
    RedrawWindow(handle, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    kdgui::MessagesPump();
    CIntRect cell;
    ASSERT_GT(table->CellRectGet(r.row, 0, eTablePartBody, GridMetricsOf(table->CanvasGet()), &cell), 0);
    // The whole picture stands in the cell.
    ASSERT_TRUE(table->headerPictures[r.row].PictureHas()) << r.row;
    EXPECT_GE(cell.Width(), table->headerPictures[r.row].width) << r.row;
    EXPECT_GE(cell.Height(), table->headerPictures[r.row].height) << r.row;
    HDC dc = GetDC(handle);
    for (uint32_t colour : r.colours) {
      int32_t n = 0;
      for (int y = cell.top; y <= cell.bottom; ++y)
        for (int x = cell.left; x <= cell.right; ++x) {
          const COLORREF c = GetPixel(dc, x, y);
          if (static_cast<uint32_t>((GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c)) == colour) ++n;
        }
      EXPECT_GE(n, 10) << r.row << " " << std::hex << colour;
    }
    ReleaseDC(handle, dc);
  }
  EXPECT_TRUE(kdgui::ScreenshotWindow(d->alarmPane.get(), "fftdiagram-alarm-pane-headers"));
  EXPECT_TRUE(kdgui::ScreenshotWindow(d->maskPane.get(), "fftdiagram-mask-pane-headers"));
}

// The toolbar shows the bearing markers table. A click on a fault frequency's value switches its markers;
// a typed frequency moves them, a text that is no number changes nothing; a bearing that is not in the
// catalogue shows so and draws no fault markers.
TEST_F(FftDiagramWindow, BearingMarkersTableSwitchesAndMovesTheMarkers) {
  Store('C', 1);
  Build();
  CUIDiagramFourierTransform* d = diagrams[0];
  Click(eDiagramBearingsProperties);
  ASSERT_NE(d->bearingPane, nullptr);
  EXPECT_TRUE(d->bearingPane->shown);
  EXPECT_TRUE(IsWindowVisible(WindowHandleGet(d->bearingPane.get())));
  CUIBearingsMarkers* table = d->bearingPane->table;
  ASSERT_NE(table, nullptr);
  auto type = [&](int32_t row, const char* text) {
    CellType(table, row, {text});
    Repaint();
  };
  // All rows read from the record: the stored mask 0x3 shows BPFO and BPFI (3 harmonics each).
  ASSERT_EQ(d->bearing->mask, 0x3u);
  const int32_t shown = d->markersDrawn;
  CStr text;
  EXPECT_STREQ(BearingMarkersCellText(*d->bearing, 0, 2, text), "Northwind:6205");
  // The right button on BPF's value shows its three markers; the left one hides BPFO's.
  CellClick(table, 5, WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON);
  Repaint();
  EXPECT_EQ(d->bearing->mask, 0x7u);
  EXPECT_EQ(d->markersDrawn, shown + 3);
  CellClick(table, 3);
  Repaint();
  EXPECT_EQ(d->bearing->mask, 0x6u);
  EXPECT_EQ(d->markersDrawn, shown);
  EXPECT_EQ(table->EditorOpen(), 0);  // a fault row opens no editor
  // The settings block keeps the switches.
  structFftSettings stored;
  FftSettingsRead(series.type.fftBlock.data, static_cast<size_t>(series.type.fftBlock.used), &stored);
  EXPECT_EQ(stored.bearingMask, 0x6u);

  // Typed values: harmonics 250 is 100, 0 is 1; a frequency that is no number keeps 25 Hz.
  type(2, "250");
  EXPECT_EQ(d->bearing->harmonics, 100);
  type(2, "0");
  EXPECT_EQ(d->bearing->harmonics, 1);
  type(1, "12,5x");
  EXPECT_DOUBLE_EQ(d->bearing->frequency, 25.0);
  EXPECT_EQ(table->lastRead, 0);
  type(1, "12,5");
  EXPECT_DOUBLE_EQ(d->bearing->frequency, 12.5);
  EXPECT_STREQ(BearingMarkersCellText(*d->bearing, 3 + 1, 2, text), "67.69");
  const int32_t moved = d->markersDrawn;
  EXPECT_EQ(moved, shown - 2 * 3 + 2 * 1);  // one harmonic each of BPFI and BPF
  kdgui::MessagesPump();
  EXPECT_TRUE(kdgui::ScreenshotWindow(d->bearingPane.get(), "fftdiagram-bearing-table"));

  // A bearing not in the catalogue: no factors, no fault markers, said in its row.
  type(0, "Northwind:6206");
  EXPECT_FALSE(d->bearing->FactorsKnown());
  EXPECT_STREQ(BearingMarkersCellText(*d->bearing, 0, 2, text),
               "Northwind:6206 (not in the bearing catalogue)");
  EXPECT_STREQ(BearingMarkersCellText(*d->bearing, 4, 2, text), "-");
  EXPECT_EQ(d->markersDrawn, moved - 3);  // the shaft marker goes too
  kdgui::MessagesPump();
  EXPECT_TRUE(kdgui::ScreenshotWindow(d->bearingPane.get(), "fftdiagram-bearing-unknown"));
  // The point's pair from the list brings the factors back.
  type(0, "northwind:6205");
  EXPECT_TRUE(d->bearing->FactorsKnown());
  EXPECT_EQ(d->markersDrawn, moved);

  Click(eDiagramBearingsProperties);
  EXPECT_FALSE(d->bearingPane->shown);
  EXPECT_FALSE(IsWindowVisible(WindowHandleGet(d->bearingPane.get())));
}

// The panes edit in place: a factor typed or its default chosen, a width as a percentage, a line's levels
// and name, a mask's name; a text that is no number changes nothing.
TEST_F(FftDiagramWindow, LinePanesEditTheirRowsInPlace) {
  PanesShow();
  if (HasFatalFailure()) return;
  CUIDiagramFourierTransform* d = diagrams[0];
  CUIFFTLinesTable* alarm = d->alarmPane->table;
  CUIFFTLinesTable* mask = d->maskPane->table;
  // A text that is no number keeps the factor in effect.
  const double before = d->PaneValuesGet().alarmFactor;
  CellType(alarm, 0, {"2,5 x"});
  EXPECT_LT(alarm->lastRead, 1);
  EXPECT_DOUBLE_EQ(d->PaneValuesGet().alarmFactor, before);
  CellType(alarm, 0, {"2,5"});
  EXPECT_EQ(alarm->lastRead, 1);
  EXPECT_DOUBLE_EQ(d->PaneValuesGet().alarmFactor, 2.5);
  EXPECT_FALSE(d->PaneValuesGet().alarmDefault);
  // A line added at the cursor takes the new factor.
  CursorAt(500.0);
  Click(eDiagramAlarmPlusMinus);
  ASSERT_EQ(d->lines->alarm->ItemCount(), 2);
  CFFTAlarmWarning::CLine* added = d->lines->alarm->LineGet(1);
  const int32_t line = static_cast<int32_t>(std::lround(added->frequency / kSpacing)) - 1;
  EXPECT_NEAR(added->alarmLevel, static_cast<float>(Amplitude(line, 1.0)) * 2.5, 1e-6);
  // The default item of the list: the default factor (1.09 without program settings), marked.
  CStr item(64);
  item.Format("%.2f - %s", d->defaults.alarmFactor, d->PaneValuesGet().defaultText);
  CellType(alarm, 0, {item.text});
  EXPECT_TRUE(d->PaneValuesGet().alarmDefault);
  EXPECT_DOUBLE_EQ(d->PaneValuesGet().alarmFactor, d->defaults.alarmFactor);
  EXPECT_DOUBLE_EQ(d->previousAlarmFactor, 2.5);
  // The band width as 5 % of each line's frequency.
  CellType(alarm, 2, {"5%"});
  EXPECT_DOUBLE_EQ(d->settings.bandWidth, -5.0);
  // Line 1 (300 Hz): a new alarm level and name; the warning text is no number and keeps 3.
  CellType(alarm, 3, {"7", "three", "Gear mesh"});
  CFFTAlarmWarning::CLine* first = d->lines->alarm->LineGet(0);
  EXPECT_DOUBLE_EQ(first->alarmLevel, 7.0);
  EXPECT_DOUBLE_EQ(first->warningLevel, 3.0);
  EXPECT_STREQ(first->NameGet()->text, "Gear mesh");
  EXPECT_EQ(alarm->lastRead, -kFftLevelWarningRefused);
  // The mask's width and name.
  CellType(mask, 0, {"25"});
  EXPECT_DOUBLE_EQ(d->lines->maskSettings.width, 25.0);
  CellType(mask, 1, {"Blade pass"});
  EXPECT_STREQ(d->lines->mask->LineGet(0)->NameGet()->text, "Blade pass");
  Repaint();
  kdgui::MessagesPump();
  EXPECT_TRUE(kdgui::ScreenshotWindow(d->alarmPane.get(), "fftdiagram-alarm-pane-edited"));
  EXPECT_TRUE(kdgui::ScreenshotWindow(d->maskPane.get(), "fftdiagram-mask-pane-edited"));
  EXPECT_TRUE(kdgui::ScreenshotWindow(&frame, "fftdiagram-panes-edited"));
  // The settings block keeps the factor's default and the width.
  structFftSettings stored;
  FftSettingsRead(series.type.fftBlock.data, static_cast<size_t>(series.type.fftBlock.used), &stored);
  EXPECT_TRUE(stored.flags & kFftAlarmFactorDefault);
  EXPECT_DOUBLE_EQ(stored.bandWidth, -5.0);
}

// A click on a line row's picture switches the line off and on again: the diagram then draws no mark
// (no mask bar) for it, and draws it again. The header row's combo box reaches three cell heights below
// its cell, where its list drops.
TEST_F(FftDiagramWindow, ALinesPictureSwitchesItAndTheHeaderListDropsBelowItsCell) {
  PanesShow();
  if (HasFatalFailure()) return;
  CUIDiagramFourierTransform* d = diagrams[0];
  const struct {
    CUIFFTLinesTable* table;
    int32_t row;
    int32_t* drawn;
    int32_t shown;
    const char* shot;
  } panes[] = {{d->alarmPane->table, 3, &d->marksDrawn, 2, "fftdiagram-alarm-line-off"},
               {d->maskPane->table, 1, &d->masksDrawn, 1, "fftdiagram-mask-line-off"}};
  for (const auto& pane : panes) {
    EXPECT_EQ(*pane.drawn, pane.shown) << pane.shot;
    const HWND handle = WindowHandleGet(pane.table);
    for (int32_t turn = 0; turn < 2; ++turn) {
      RedrawWindow(handle, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
      kdgui::MessagesPump();
      CIntRect cell;
      ASSERT_GT(
          pane.table->CellRectGet(pane.row, 1, eTablePartBody, GridMetricsOf(pane.table->CanvasGet()), &cell),
          0);
      const CIntRect picture = pane.table->PictureRectGet(cell);
      const int x = (picture.left + picture.right) / 2, y = (picture.top + picture.bottom) / 2;
      kdgui::MouseSend(handle, WM_MOUSEMOVE, x, y);
      kdgui::MouseSend(handle, WM_LBUTTONDOWN, x, y, MK_LBUTTON);
      kdgui::MouseSend(handle, WM_LBUTTONUP, x, y);
      kdgui::MessagesPump();
      Repaint();
      EXPECT_EQ(pane.table->EditorOpen(), 0) << pane.shot;  // the picture switches, it does not edit
      EXPECT_EQ(*pane.drawn, turn == 0 ? 0 : pane.shown) << pane.shot << " " << turn;
      if (turn == 0) {
        RedrawWindow(handle, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        kdgui::MessagesPump();
        EXPECT_TRUE(kdgui::ScreenshotWindow(
            pane.table == d->alarmPane->table ? static_cast<CUIWin*>(d->alarmPane.get()) : d->maskPane.get(),
            pane.shot));
      }
    }
  }
  EXPECT_TRUE(d->lines->alarm->LineGet(0)->flags & kFFTLineActive);
  EXPECT_TRUE(d->lines->mask->LineGet(0)->flags & kFFTLineActive);

  CUIFFTLinesTable* alarm = d->alarmPane->table;
  CellClick(alarm, 0);
  auto* combo = dynamic_cast<CUIWinComboBox*>(alarm->EditorGet());
  ASSERT_NE(combo, nullptr);
  CIntRect cell;
  ASSERT_GT(alarm->CellRectGet(0, 1, eTablePartBody, GridMetricsOf(alarm->CanvasGet()), &cell), 0);
  // The box of the combo box (edit field and list) is four cell heights high.
  RECT box{};
  GetWindowRect(WindowHandleGet(combo), &box);
  EXPECT_NEAR(box.bottom - box.top, 4 * cell.Height(), 1);
  SendMessageA(WindowHandleGet(combo), CB_SHOWDROPDOWN, TRUE, 0);
  kdgui::MessagesPump();
  EXPECT_TRUE(kdgui::ScreenshotWindow(d->alarmPane.get(), "fftdiagram-alarm-header-list"));
  SendMessageA(WindowHandleGet(combo), CB_SHOWDROPDOWN, FALSE, 0);
  kdgui::KeySend(WindowHandleGet(alarm), VK_ESCAPE, true);
  kdgui::MessagesPump();
}

// The bearing markers' captions are written in the read-out's font: a diagram's first drawing on a canvas
// has them as every later one does (the chart's plane is compared: the Y title's range legend follows
// the scale one drawing late).
TEST_F(FftDiagramWindow, FirstDrawingHasTheBearingMarkersCaptions) {
  Store('C', 1);
  kdgui::structBenchBitmap bitmap(800, 500);
  ASSERT_NE(bitmap.canvas, nullptr);
  CUIDiagramFourierTransform d(&root, &series, nullptr, 0, &lines);
  auto plane = [&] {
    CIntRect area = bitmap.area;
    d.DiagramDraw(bitmap.canvas, &area);
    const kdgui::structImage image = kdgui::PixelsRead(bitmap.picture);
    const CIntRect& r = d.Chart().chartRect;
    std::vector<uint32_t> pixels;
    for (int y = std::max(r.top, 0); y <= std::min(r.bottom, image.height - 1); ++y)
      for (int x = std::max(r.left, 0); x <= std::min(r.right, image.width - 1); ++x)
        pixels.push_back(image.At(x, y));
    return pixels;
  };
  const std::vector<uint32_t> first = plane();
  EXPECT_TRUE(kdgui::ScreenshotPicture(bitmap.picture, "fftdiagram-first-drawing"));
  ASSERT_NE(d.bearing, nullptr);
  EXPECT_GT(d.markersDrawn, 0);
  ASSERT_FALSE(first.empty());
  EXPECT_TRUE(first == plane());
}

// The frames of the marks, markers and mask bars are drawn by FrameSidesDraw: on memory bitmaps it sets
// the pixels the pen's FrameDraw sets, for every set of sides of a frame, a one-pixel-wide and a
// one-pixel-high frame, a single pixel and frames partly off the bitmap, with two pens taking turns.
TEST(FftFrameSides, DrawThePixelsOfThePensFrame) {
  ASSERT_TRUE(kdgui::HarnessStart());
  const CColor white{255, 255, 255};
  kdgui::structBenchBitmap expectedBitmap(40, 30), drawnBitmap(40, 30);
  CCanvas* canvases[2] = {expectedBitmap.canvas, drawnBitmap.canvas};
  ASSERT_NE(canvases[0], nullptr);
  ASSERT_NE(canvases[1], nullptr);
  const CIntRect frames[] = {{5, 4, 20, 12}, {8, 3, 8, 15},    {3, 9, 25, 9},   {7, 7, 7, 7},
                             {-3, -2, 6, 5}, {30, 20, 45, 34}, {12, 20, 13, 21}};
  // The shared pens of FrameSidesDraw live across all the frames, as in one drawing.
  CUIPen shared[2];
  shared[0].CColor::operator=(CColor{200, 0, 0});
  shared[1].CColor::operator=(CColor{0, 0, 160});
  for (const CIntRect& r : frames) {
    for (int32_t sides = 0; sides < 16; ++sides) {
      CUIRectangle clear;
      clear.CIntRect::operator=(expectedBitmap.area);
      for (CCanvas* c : canvases) clear.AreaFill(c, &white);
      // The second pen draws the other sides one pixel further, over the first.
      const CIntRect moved(r.left + 1, r.top + 1, r.right + 1, r.bottom + 1);
      for (int k = 0; k < 2; ++k) {
        const CIntRect& f = k == 0 ? r : moved;
        const int32_t s = k == 0 ? sides : sides ^ 15;
        CUIPen own;
        own.CColor::operator=(shared[k]);
        own.FrameDraw(canvases[0], f.left, f.top, f.right, f.bottom, s);
        EXPECT_EQ(FrameSidesDraw(shared[k], canvases[1], f, s), 1);
      }
      const kdgui::structImage expected = kdgui::PixelsRead(expectedBitmap.picture);
      const kdgui::structImage drawn = kdgui::PixelsRead(drawnBitmap.picture);
      ASSERT_FALSE(expected.pixels.empty());
      EXPECT_TRUE(drawn.pixels == expected.pixels)
          << r.left << "," << r.top << " .. " << r.right << "," << r.bottom << " sides " << sides;
    }
  }
  EXPECT_EQ(FrameSidesDraw(shared[0], nullptr, frames[0], 15), 0);
}

// The diagram keeps its lines' values and the local maxima from one redraw to the next: after every
// change of what they come from it draws the same pixels, and holds the same maxima, as a diagram made
// anew for the same state; every change shows in the drawing.
TEST_F(FftDiagramWindow, KeptLinesFollowEveryChangeOfTheirSources) {
  Store('C', 3);
  kdgui::structBenchBitmap bitmap(800, 500);
  ASSERT_NE(bitmap.canvas, nullptr);
  auto draw = [&](CUIDiagramFourierTransform& d) {
    CIntRect area = bitmap.area;
    d.scaleReset = 1;
    d.DiagramDraw(bitmap.canvas, &area);
    return kdgui::PixelsRead(bitmap.picture);
  };
  auto maxima = [](CUIDiagramFourierTransform& d) {
    std::vector<double> values;
    CRVXMeaFourierTransform* mea = d.MeaCurrentGet();
    if (!mea) return values;
    for (const auto& row : mea->localMaxima)
      for (const auto& m : row) values.insert(values.end(), {m.frequency, m.amplitude});
    return values;
  };
  CUIDiagramFourierTransform kept(&root, &series, nullptr, 0, &lines);
  struct structCase {
    const char* change;
    std::function<void()> make;
  } cases[] = {
      {"a mask line on the 300 Hz peak", [&] { FftMaskLineToggle(lines.mask.get(), 300.0); }},
      {"the first mask line moved to 100 Hz", [&] { lines.mask->LineGet(0)->frequency = 100.0; }},
      {"the mask band widened (as the mask pane lends it)",
       [&] {
         lines.maskSettings.width = 120.0;
         lines.Lend(kept.MeaCurrentGet());
       }},
      {"the masks switched off by the toolbar", [&] { kept.MenuCommand(eDiagramMasks, nullptr); }},
      {"the masks switched on again", [&] { kept.MenuCommand(eDiagramMasks, nullptr); }},
      {"the first spectrum made current", [&] { series.currentIndex = 0; }},
      {"the three spectra shown in multiple selection", [&] { series.flags |= kViewMultiple; }},
      {"the second one unchecked",
       [&] {
         series.type.displayFlags.BufferReset(3, 3);
         const uint8_t both = kDisplayChecked | kDisplayEvaluated;
         const uint8_t flags[3] = {both, kDisplayEvaluated, both};
         std::memcpy(series.type.displayFlags.data, flags, 3);
       }},
      {"a mask line on the 500 Hz peak of them all", [&] { FftMaskLineToggle(lines.mask.get(), 500.0); }},
  };
  kdgui::structImage before = draw(kept);
  ASSERT_FALSE(before.pixels.empty());
  for (const structCase& c : cases) {
    c.make();
    // The Y title's range legend follows the scale one drawing late: the second drawing is compared.
    draw(kept);
    const kdgui::structImage after = draw(kept);
    const std::vector<double> keptMaxima = maxima(kept);
    EXPECT_FALSE(after.pixels == before.pixels) << c.change;
    // So is the new diagram's, whose first drawing has no captions on its bearing markers yet either.
    CUIDiagramFourierTransform fresh(&root, &series, nullptr, 0, &lines);
    draw(fresh);
    const kdgui::structImage expected = draw(fresh);
    EXPECT_TRUE(after.pixels == expected.pixels) << c.change;
    EXPECT_EQ(keptMaxima, maxima(fresh)) << c.change;
    before = after;
  }
  EXPECT_TRUE(kdgui::ScreenshotPicture(bitmap.picture, "fftdiagram-kept-lines"));
}

}  // namespace
