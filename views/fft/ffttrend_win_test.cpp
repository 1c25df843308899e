// The spectrum trend in the client's panes on the sample measurement database under Wine: in multiple
// selection the toolbar's scalar graph command lays a trend beside the spectrum; a click on the
// spectrum trends the amplitude of that line over the checked measurements, Space and a second click
// trend the band sum between the two delta frequencies. The values are those of the sample's records
// as the independent record reader and numpy give them (ffttrend_reference.inc).
#include <gtest/gtest.h>
#include <windows.h>
// The common controls need the platform's types first.
#include <commctrl.h>

#include <cmath>
#include <string>

#include "views/diagram/meadiagrammenu.h"
#include "views/frame/meatable.h"
#include "views/fft/fftdiagram.h"
#include "views/fft/fftmea.h"
#include "views/fft/ffttrend.h"
#include "views/testutil/meaviews_win_testutil.h"

namespace {

#include "views/fft/ffttrend_reference.inc"

class FftTrendTest : public meatest::MeaViewsTest {
 protected:
  // The one-channel spectrum type of the sample (its first type of code 8) shown in the pane.
  CUIMeaFourierTransform* Show() { return ShowType(0); }
  HWND Bar(CUIMeaFourierTransform* view) {
    return view && view->graph && view->graph->toolbarCount > 0 ? WindowHandleGet(view->graph->toolbars[0])
                                                                : nullptr;
  }
  void Repaint(CUIMeaFourierTransform* view) {
    RedrawWindow(WindowHandleGet(view), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    kdgui::MessagesPump();
  }
  // A click on the spectrum at the frequency's pixel column.
  void SpectrumClick(CUIDiagramFourierTransform* d, double f) {
    const int x = d->X().ValuePositionCalc(f);
    const int y = (d->Chart().chartRect.top + d->Chart().chartRect.bottom) / 2;
    kdgui::MouseSend(WindowHandleGet(d), WM_LBUTTONDOWN, x, y, MK_LBUTTON);
    kdgui::MouseSend(WindowHandleGet(d), WM_LBUTTONUP, x, y);
    kdgui::MessagesPump();
  }
  // The n-th spectrum type of the sample shown in the pane.
  CUIMeaFourierTransform* ShowType(int32_t n) {
    CUIMeaData::structItem* type = TypeItem({"Plant D", "Gearbox 4:G-4", "Input shaft"}, n);
    if (!type) return nullptr;
    Select(*type);
    return dynamic_cast<CUIMeaFourierTransform*>(Pane()->view.get());
  }
  // Ctrl and a click on the check column of the measurement's row.
  void CheckToggle(CMeasurements* s, int32_t entry) {
    int32_t row = kMeaTableFixedRows;
    while (row < kMeaTableFixedRows + s->count && MeaRowEntry(*s, row, 0) != entry) ++row;
    ASSERT_EQ(MeaRowEntry(*s, row, 0), entry);
    HWND table = WindowHandleGet(Table());
    kdgui::KeysHeld({VK_CONTROL, VK_LCONTROL});
    kdgui::KeySend(table, VK_CONTROL, true);
    CellClick(row, 0);
    kdgui::KeySend(table, VK_CONTROL, false);
    kdgui::KeysHeldSystem();
  }
  // The Y title behind the legend the base wrote at its head.
  static std::string YTitle(CUIMeaDiagram* d) {
    const std::string title(d->Y().title.text ? d->Y().title.text : "");
    return title.compare(0, d->legends[1].size(), d->legends[1]) == 0 ? title.substr(d->legends[1].size()) : title;
  }
  // The trend's Y axis shows the spectrum's Y range.
  static void ScaleCheck(CUIMeaDiagram* trend, CUIMeaDiagram* spectrum) {
    ASSERT_NE(trend->Y().valueMap, nullptr);
    ASSERT_NE(spectrum->Y().valueMap, nullptr);
    EXPECT_DOUBLE_EQ(trend->Y().valueMap->minimum, spectrum->Y().valueMap->minimum);
    EXPECT_DOUBLE_EQ(trend->Y().valueMap->maximum, spectrum->Y().valueMap->maximum);
    EXPECT_EQ(trend->legends[1], spectrum->legends[1]);
  }
  // The reference measurement whose time is the point's.
  static int32_t ReferenceOf(double seconds) {
    for (int32_t k = 0; k < kReferenceMeasurements; ++k)
      if (std::fabs(g_ReferenceSeconds[k] - seconds) < 0.5) return k;
    return -1;
  }
  // Every point of the trend against the reference measurement of its time (seconds: the reference's
  // times; first: the first reference measurement it may be), the value expected(k) of measurement k.
  template <class TExpected>
  static void PointsCheck(CUIScalarFourierTransform* trend, const double* seconds, int32_t count,
                          int32_t first, double tolerance, TExpected expected) {
    for (int32_t i = 0; i < trend->PointCount(); ++i) {
      double value = 0.0, at = 0.0;
      ASSERT_EQ(trend->PointValueAt(i, &value, &at), 1);
      int32_t k = 0;
      while (k < count && std::fabs(seconds[k] - at) >= 0.5) ++k;
      ASSERT_LT(k, count) << at;
      ASSERT_GE(k, first) << at;
      EXPECT_NEAR(value, expected(k), tolerance) << i;
    }
  }
  // The band sum of the delta cursor's rule over the reference grid: lines ceil((lo - f0) / d) up to but
  // without floor((hi - f0) / d).
  static double ReferenceBandSum(int32_t k, double f1, double f2) {
    const double lo = std::fmin(f1, f2), hi = std::fmax(f1, f2), f0 = kReferenceSpacing;
    const int32_t i0 = static_cast<int32_t>(std::ceil((lo - f0) / kReferenceSpacing));
    const int32_t i1 = static_cast<int32_t>(std::floor((hi - f0) / kReferenceSpacing));
    return i1 > i0 ? std::sqrt(g_ReferenceSquareSums[k][i1] - g_ReferenceSquareSums[k][i0]) : 0.0;
  }
};

TEST_F(FftTrendTest, TheTrendFollowsTheSpectrumCursorOverTheCheckedMeasurements) {
  CUIMeaFourierTransform* view = Show();
  ASSERT_NE(view, nullptr);
  CMeasurements* s = Pane()->series.get();
  ASSERT_EQ(s->count, kReferenceMeasurements);
  CUIDiagramFourierTransform* spectrum = view->spectra[0];
  CUIScalarFourierTransform* trend = view->trends[0];
  ASSERT_NE(spectrum, nullptr);
  ASSERT_NE(trend, nullptr);
  ASSERT_EQ(trend->spectrum, spectrum);
  // Single selection: the spectrum over the whole width, the trend neither shown nor with data.
  Repaint(view);
  EXPECT_FALSE(IsWindowVisible(WindowHandleGet(trend)));
  EXPECT_EQ(trend->PointCount(), 0);
  ASSERT_NE(spectrum->X().valueMap, nullptr);
  EXPECT_DOUBLE_EQ(spectrum->X().valueMap->end, spectrum->x.wholeMaximum);
  HWND bar = Bar(view);
  ASSERT_NE(bar, nullptr);
  EXPECT_FALSE(SendMessageA(bar, TB_ISBUTTONENABLED, eDiagramViewFitX, 0));
  // The sample's point shows its masks: switched off by the toolbar, so that the trend reads the lines as
  // stored, as the reference holds them.
  ASSERT_NE(view->lines.maskSettings.flags & kMaskShown, 0);
  ASSERT_TRUE(kdgui::ToolbarCommandClick(bar, eDiagramMasks));
  kdgui::MessagesPump();
  ASSERT_EQ(view->lines.maskSettings.flags & kMaskShown, 0);

  // Multiple selection, the oldest measurement unchecked, the trend laid out beside the spectrum.
  ASSERT_EQ(Pane()->SelectionModeToggle(), 1);
  kdgui::MessagesPump();
  ASSERT_NE(s->CurrentIndexGet(), 0);
  CheckToggle(s, 0);
  ASSERT_EQ(s->ShownCount(), kReferenceMeasurements - 1);
  ASSERT_TRUE(kdgui::ToolbarCommandClick(bar, eDiagramScalarGraph));
  kdgui::MessagesPump();
  ASSERT_NE(s->flags & kFftTrendShown, 0u);
  Repaint(view);
  ASSERT_TRUE(IsWindowVisible(WindowHandleGet(trend)));
  EXPECT_TRUE(SendMessageA(bar, TB_ISBUTTONENABLED, eDiagramViewFitX, 0));
  RECT rs, rt;
  GetWindowRect(WindowHandleGet(spectrum), &rs);
  GetWindowRect(WindowHandleGet(trend), &rt);
  EXPECT_GE(rt.left, rs.right - 1);
  EXPECT_EQ(rt.top, rs.top);
  // In the half width the frequency axis still reaches the spectrum's last line: from 0 in whole steps,
  // the first label step at or past the last line ending it.
  const CUIAxisValue::structValueMap* m = spectrum->X().valueMap.get();
  ASSERT_NE(m, nullptr);
  EXPECT_DOUBLE_EQ(spectrum->x.wholeMaximum, 1600.0);
  EXPECT_DOUBLE_EQ(m->offset, 0.0);
  EXPECT_GE(m->end, spectrum->x.wholeMaximum);
  EXPECT_LT(m->end, spectrum->x.wholeMaximum + m->step);
  EXPECT_NEAR(m->offset + spectrum->X().count * m->step, m->end, 1e-9);

  // The cursor on the 100 Hz peak: one point per checked measurement with its line's amplitude.
  SpectrumClick(spectrum, 100.0);
  Repaint(view);
  const int32_t line = spectrum->cursorPoint.index;
  ASSERT_GE(line, 0);
  EXPECT_DOUBLE_EQ(spectrum->cursorPoint.x, kReferenceSpacing * (line + 1));
  EXPECT_DOUBLE_EQ(trend->frequency, spectrum->cursorPoint.x);
  ASSERT_EQ(trend->PointCount(), kReferenceMeasurements - 1);
  // The oldest is not checked.
  PointsCheck(trend, g_ReferenceSeconds, kReferenceMeasurements, 1, 1e-6,
              [&](int32_t k) { return g_ReferenceAmplitudes[k][line]; });
  // The trend's cursor stands on the current measurement.
  ASSERT_GE(trend->cursorPoint.index, 0);
  double seconds = 0.0;
  ASSERT_EQ(trend->PointValueAt(trend->cursorPoint.index, nullptr, &seconds), 1);
  EXPECT_EQ(ReferenceOf(seconds), s->CurrentIndexGet());
  CStr readout;
  trend->ReadoutTextGet(readout);
  EXPECT_EQ(std::string(readout.text ? readout.text : "").find("(D)"), std::string::npos);
  EXPECT_TRUE(kdgui::ScreenshotWindow(Pane(), "ffttrend-amplitude"));
  // The trend reads against the spectrum: the spectrum's Y scale and Y title (type, parameters,
  // amplitude); the sample's types have no name, so no " - " stands before the parameters.
  ScaleCheck(trend, spectrum);
  EXPECT_EQ(YTitle(spectrum), " Displacement 100 Hz v [mm/s]");
  EXPECT_EQ(YTitle(trend), YTitle(spectrum));

  // Another line: the trend follows.
  SpectrumClick(spectrum, 52.0);
  Repaint(view);
  const int32_t second = spectrum->cursorPoint.index;
  ASSERT_NE(second, line);
  EXPECT_DOUBLE_EQ(trend->frequency, spectrum->cursorPoint.x);
  PointsCheck(trend, g_ReferenceSeconds, kReferenceMeasurements, 1, 1e-6,
              [&](int32_t k) { return g_ReferenceAmplitudes[k][second]; });

  // The spectrum's Y scale zoomed in below the trend's largest point: the points read again take the
  // zoomed scale as it stands, as the spectrum's lines do.
  for (int32_t i = 0; i < 12 && !(spectrum->y.maximum < trend->ValueMaximum()); ++i)
    spectrum->ScaleCommandY(eScaleExpand);
  ASSERT_LT(spectrum->y.maximum, trend->ValueMaximum());
  trend->Reload(0);
  Repaint(view);
  ScaleCheck(trend, spectrum);

  // The oldest checked again: four points.
  CheckToggle(s, 0);
  Repaint(view);
  ASSERT_EQ(trend->PointCount(), kReferenceMeasurements);
  PointsCheck(trend, g_ReferenceSeconds, kReferenceMeasurements, 0, 1e-6,
              [&](int32_t k) { return g_ReferenceAmplitudes[k][second]; });
  CheckToggle(s, 0);
  Repaint(view);

  // Space with the trend's key (Left Ctrl) held is left to the trend: no delta cursor.
  const double reference = spectrum->cursorPoint.x;
  SetFocus(WindowHandleGet(spectrum));
  ASSERT_EQ(trend->keyCode, eKeyCtrlLeft);
  kdgui::KeysHeld({VK_CONTROL, VK_LCONTROL});
  kdgui::KeySend(WindowHandleGet(spectrum), VK_CONTROL, true);
  kdgui::KeySend(WindowHandleGet(spectrum), VK_SPACE, true);
  kdgui::KeySend(WindowHandleGet(spectrum), VK_SPACE, false);
  kdgui::KeySend(WindowHandleGet(spectrum), VK_CONTROL, false);
  kdgui::KeysHeldSystem();
  kdgui::MessagesPump();
  EXPECT_EQ(trend->DeltaOn(), 0);
  EXPECT_NE(spectrum->cursorMode, eCursorDifference);

  // Space sets the delta reference there; a click at 20 Hz: the band sums between the two.
  kdgui::KeySend(WindowHandleGet(spectrum), VK_SPACE, true);
  kdgui::KeySend(WindowHandleGet(spectrum), VK_SPACE, false);
  kdgui::MessagesPump();
  ASSERT_EQ(trend->DeltaOn(), 1);
  SpectrumClick(spectrum, 20.0);
  Repaint(view);
  const double other = spectrum->cursorPoint.x;
  ASSERT_LT(other, reference);
  ASSERT_EQ(trend->PointCount(), kReferenceMeasurements - 1);
  PointsCheck(trend, g_ReferenceSeconds, kReferenceMeasurements, 1, 1e-5,
              [&](int32_t k) { return ReferenceBandSum(k, reference, other); });
  // Band sums above the spectrum's top (zoomed in) raise the trend's top: no point outside the diagram.
  for (int32_t i = 0; i < 12 && !(spectrum->y.maximum < trend->ValueMaximum()); ++i)
    spectrum->ScaleCommandY(eScaleExpand);
  ASSERT_LT(spectrum->y.maximum, trend->ValueMaximum());
  trend->Reload(0);
  Repaint(view);
  ASSERT_NE(trend->Y().valueMap, nullptr);
  EXPECT_DOUBLE_EQ(trend->Y().valueMap->minimum, spectrum->Y().valueMap->minimum);
  EXPECT_GE(trend->Y().valueMap->maximum, trend->ValueMaximum());
  trend->ReadoutTextGet(readout);
  EXPECT_NE(std::string(readout.text ? readout.text : "").find("(D)"), std::string::npos);
  EXPECT_TRUE(kdgui::ScreenshotWindow(Pane(), "ffttrend-band-sum"));

  // A comment saved on the point loads the series again: the view stays in multiple selection with the
  // same checks, and the trend keeps its place and its points.
  Pane()->SeriesReload();
  Repaint(view);
  EXPECT_NE(s->flags & kViewMultiple, 0u);
  EXPECT_NE(s->flags & kFftTrendShown, 0u);
  EXPECT_EQ(s->ShownCount(), kReferenceMeasurements - 1);
  EXPECT_TRUE(IsWindowVisible(WindowHandleGet(trend)));
  EXPECT_EQ(trend->PointCount(), kReferenceMeasurements - 1);
  EXPECT_TRUE(kdgui::ScreenshotWindow(Pane(), "ffttrend-after-reload"));

  // The command again: the spectrum alone over the width.
  ASSERT_TRUE(kdgui::ToolbarCommandClick(bar, eDiagramScalarGraph));
  kdgui::MessagesPump();
  EXPECT_EQ(s->flags & kFftTrendShown, 0u);
  EXPECT_FALSE(IsWindowVisible(WindowHandleGet(trend)));
}

// The line panes belong to a type under a Point: the same type under a machine shows its spectrum with
// the toolbar's line buttons disabled and neither lines nor masks.
TEST_F(FftTrendTest, TheLineButtonsNeedATypeUnderAPoint) {
  CUIMeaFourierTransform* view = Show();
  ASSERT_NE(view, nullptr);
  HWND bar = Bar(view);
  ASSERT_NE(bar, nullptr);
  for (int32_t command = eDiagramAlarmProperties; command <= eDiagramMasks; ++command)
    EXPECT_TRUE(SendMessageA(bar, TB_ISBUTTONENABLED, static_cast<WPARAM>(command), 0)) << command;
  EXPECT_NE(view->spectra[0]->lines, nullptr);
  // The point becomes a machine in the database; the type is shown again.
  CMeasurements* s = Pane()->series.get();
  CRVXDbMea* db = root->DatabaseGet(s->key.database);
  ASSERT_NE(db, nullptr);
  const int32_t pointId = s->pointLocation.recordId;
  CRVXDbMea::LocationStruct point;
  ASSERT_GT(db->LocationGet(pointId, point), 0);
  point.level = eLevelMachine;
  ASSERT_GT(db->LocationUpdate(pointId, point), 0);
  ASSERT_NE(ShowType(1), nullptr);
  view = Show();
  ASSERT_NE(view, nullptr);
  ASSERT_NE(view->spectra[0], nullptr);
  EXPECT_EQ(Pane()->series->point.level, eLevelMachine);
  EXPECT_EQ(view->spectra[0]->lines, nullptr);
  bar = Bar(view);
  ASSERT_NE(bar, nullptr);
  for (int32_t command = eDiagramAlarmProperties; command <= eDiagramMasks; ++command)
    EXPECT_FALSE(SendMessageA(bar, TB_ISBUTTONENABLED, static_cast<WPARAM>(command), 0)) << command;
  Repaint(view);
  EXPECT_EQ(view->spectra[0]->masksDrawn, 0);
  EXPECT_EQ(view->spectra[0]->marksDrawn, 0);
  EXPECT_TRUE(kdgui::ScreenshotWindow(Pane(), "ffttrend-type-under-a-machine"));
}

// Two channels: spectrum and trend side by side per channel; channel B's trend takes channel B's
// amplitudes.
TEST_F(FftTrendTest, EachChannelHasItsTrendBesideItsSpectrum) {
  CUIMeaFourierTransform* view = ShowType(1);
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->channelCount, 2);
  CMeasurements* s = Pane()->series.get();
  ASSERT_EQ(Pane()->SelectionModeToggle(), 1);
  kdgui::MessagesPump();
  ASSERT_TRUE(kdgui::ToolbarCommandClick(Bar(view), eDiagramScalarGraph));
  kdgui::MessagesPump();
  Repaint(view);
  ASSERT_EQ(view->DiagramCountGet(), 4);
  // Interleaved: spectrum A, trend A, spectrum B, trend B.
  EXPECT_EQ(view->DiagramGet(0), view->spectra[0]);
  EXPECT_EQ(view->DiagramGet(1), view->trends[0]);
  EXPECT_EQ(view->DiagramGet(2), view->spectra[1]);
  EXPECT_EQ(view->DiagramGet(3), view->trends[1]);
  RECT a, b, tb;
  GetWindowRect(WindowHandleGet(view->spectra[0]), &a);
  GetWindowRect(WindowHandleGet(view->spectra[1]), &b);
  GetWindowRect(WindowHandleGet(view->trends[1]), &tb);
  EXPECT_GE(b.top, a.bottom - 1);
  EXPECT_EQ(tb.top, b.top);
  EXPECT_GE(tb.left, b.right - 1);
  CUIDiagramFourierTransform* spectrum = view->spectra[1];
  CUIScalarFourierTransform* trend = view->trends[1];
  SpectrumClick(spectrum, 200.0);
  Repaint(view);
  const int32_t line = spectrum->cursorPoint.index;
  ASSERT_GE(line, 0);
  EXPECT_DOUBLE_EQ(spectrum->cursorPoint.x, kReferenceTwoSpacing * (line + 1));
  ASSERT_EQ(trend->PointCount(), s->count);
  PointsCheck(trend, g_ReferenceTwoSeconds, s->count, 0, 1e-6,
              [&](int32_t k) { return g_ReferenceTwoAmplitudesB[k][line]; });
  EXPECT_TRUE(kdgui::ScreenshotWindow(Pane(), "ffttrend-two-channels"));
}

}  // namespace
