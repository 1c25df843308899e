// The scalar views under Wine on the sample measurement database, driven through the measurement
// tree's items and the messages of a user's clicks and keys: every scalar type shows its trend, Space
// toggles the evaluation of the measurement at the cursor (written back with the type at the node
// switch), and the toolbar's extrapolation button puts the predicted alarm and warning dates into the
// read-out. With KD_TREE_FILES set (its file check sets it) the database file and what the test read
// are kept there for the independent record reader and the reference fit.
#include <gtest/gtest.h>
#include <windows.h>
// The common controls need the platform's types first.
#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "domain/database/meatypes.h"
#include "tools/sample/sampledata.h"
#include "views/common/diagramrules.h"
#include "views/diagram/meadiagrammenu.h"
#include "views/diagram/meadiagramscalar.h"
#include "views/scalar/meascalar.h"
#include "views/testutil/meaviews_win_testutil.h"

namespace {

// The reference crossings of the sample's rising velocity type (testdata/sample_trend_crossings.py).
#include "views/scalar/testdata/sample_trend_crossings.inc"

bool IsScalarCode(int32_t code) {
  return (code >= 0 && code <= 6) || (code >= 10 && code <= 13);
}

class MeaScalarTest : public meatest::MeaViewsTest {
 protected:
  CUIMeaScalar* View() { return dynamic_cast<CUIMeaScalar*>(Pane()->view.get()); }
  CUIMeaDiagramScalar* Trend() { return View() ? View()->TrendGet() : nullptr; }
  CUIMeaDiagramMenu* Menu() {
    CUIMeaScalar* view = View();
    if (!view || !view->graph || view->graph->toolbarCount < 1) return nullptr;
    return dynamic_cast<CUIMeaDiagramMenu*>(view->graph->toolbars[0]);
  }
  void Repaint() {
    RedrawWindow(WindowHandleGet(Trend()), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    kdgui::MessagesPump();
  }
  void Click(int32_t command) {
    ASSERT_TRUE(kdgui::ToolbarCommandClick(WindowHandleGet(Menu()), command)) << command;
    kdgui::MessagesPump();
    Repaint();
  }
  std::string Readout() {
    CStr text;
    Trend()->ReadoutTextGet(text);
    return text.text ? text.text : "";
  }
  // Every measurement type item below the group (machines, points, types), in tree order.
  std::vector<CUIMeaData::structItem*> TypesOf(const char* group) {
    std::vector<CUIMeaData::structItem*> out;
    CUIMeaData::structItem* g = Path({group});
    for (CUIMeaData::structItem* m = g ? Child(*g, nullptr) : nullptr; m; m = Next(*m))
      for (CUIMeaData::structItem* p = Child(*m, nullptr); p; p = Next(*p))
        for (CUIMeaData::structItem* t = Child(*p, nullptr); t; t = Next(*t)) out.push_back(t);
    return out;
  }
  // Shows the trend of Pump 3's acceleration type (the type after the velocity type, whose item goes
  // to *velocity).
  void AccelerationShow(CUIMeaData::structItem** velocity) {
    CUIMeaData::structItem* v = Path({"Plant C", "Pump 3:P-3", "Drive end", nullptr});
    ASSERT_NE(v, nullptr);
    if (velocity) *velocity = v;
    CUIMeaData::structItem* acceleration = Next(*v);
    ASSERT_NE(acceleration, nullptr);
    Select(*acceleration);
    ASSERT_NE(Trend(), nullptr);
    Repaint();
  }
  int32_t ListedCount() {
    CMeasurements* s = Pane()->series.get();
    int32_t n = 0;
    while (s->entries.EntryFind(n, kEntryValid | kEntrySelected) >= 0) ++n;
    return n;
  }
};

TEST_F(MeaScalarTest, EveryScalarTypeOfTheSampleShowsItsTrend) {
  int32_t trends = 0;
  bool temperature = false, single = false;
  for (const char* group : {"Plant C", "Plant D"}) {
    for (CUIMeaData::structItem* type : TypesOf(group)) {
      Select(*type);
      CMeasurements* s = Pane()->series.get();
      if (!Pane()->view || !IsScalarCode(s->type.typeCode)) continue;
      SCOPED_TRACE(std::string(group) + " " + (type->text.text ? type->text.text : ""));
      ASSERT_NE(View(), nullptr);
      EXPECT_EQ(s->flags, ScalarSeriesFlags(s->flags));
      EXPECT_STREQ(View()->title.text,
                   ("Measurements : \"" + std::string(MeaTypeName(s->type.typeCode)) + "\"").c_str());
      if (s->count <= 1) {
        // One measurement: the results list only.
        EXPECT_TRUE(s->flags & kViewResultsOnly);
        single = true;
        continue;
      }
      ASSERT_NE(Trend(), nullptr);
      Repaint();
      EXPECT_EQ(Trend()->PointCount(), ListedCount());
      EXPECT_GT(Trend()->X().valueMap->end, Trend()->X().valueMap->offset);
      EXPECT_EQ(Trend()->X().title.text,
                "[1:1] Measurement date - " + std::string(MeaTypeName(s->type.typeCode)));
      {
        // The read-out writes the cursor's value as the results table does, with the decimals of the
        // kind's value row.
        ASSERT_GT(s->MeaSelect(s->CurrentIndexGet()), 0);
        CRVXMea* kind = s->kindCache->MeaGet(&s->mea, s->type.typeCode);
        ASSERT_NE(kind, nullptr);
        const std::string value = kind->ParamTextGet(Trend()->parameter);
        s->CurrentMeaRead();
        const std::string readout = Readout() + " ";
        EXPECT_NE(readout.find(":" + value + " "), std::string::npos) << readout << "/ " << value;
      }
      ++trends;
      if (s->type.typeCode == kMeaTypeTemperature) {
        // The temperature's list runs from 0..500 down to 0..5.
        ScaleRangeList list = Trend()->y.list;
        ASSERT_NE(list, nullptr);
        EXPECT_DOUBLE_EQ(list[0]->maximum, 500);
        EXPECT_DOUBLE_EQ(list[RangeListLastIndex(list)]->maximum, 5);
        EXPECT_DOUBLE_EQ(list[RangeListLastIndex(list)]->minimum, 0);
        EXPECT_TRUE(kdgui::ScreenshotWindow(app, "MeaScalar-temperature"));
        temperature = true;
      }
    }
  }
  EXPECT_GE(trends, 6);
  EXPECT_TRUE(temperature);
  EXPECT_TRUE(single);
}

TEST_F(MeaScalarTest, SpaceTogglesTheEvaluationAtTheCursorAndTheNodeSwitchWritesIt) {
  const std::string before = kdtest::BytesGet(kSampleMeasurementsFile);
  CUIMeaData::structItem* velocity = nullptr;
  ASSERT_NO_FATAL_FAILURE(AccelerationShow(&velocity));
  CUIMeaDiagramScalar* trend = Trend();
  constexpr int32_t kPoint = 5;
  ASSERT_EQ(trend->CursorSet(trend->CanvasGet(), kPoint), 1);
  ASSERT_EQ(trend->PointEvaluated(kPoint), 1);
  HWND handle = WindowHandleGet(trend);
  kdgui::KeySend(handle, VK_SPACE, true);
  kdgui::KeySend(handle, VK_SPACE, false);
  kdgui::MessagesPump();
  EXPECT_EQ(trend->PointEvaluated(kPoint), 0);
  Repaint();
  EXPECT_TRUE(kdgui::ScreenshotWindow(app, "MeaScalar-acceleration-space"));
  // Twice on the next point leaves it as it was.
  ASSERT_EQ(trend->CursorSet(trend->CanvasGet(), kPoint + 1), 1);
  for (int i = 0; i < 2; ++i) {
    kdgui::KeySend(handle, VK_SPACE, true);
    kdgui::KeySend(handle, VK_SPACE, false);
    kdgui::MessagesPump();
  }
  EXPECT_EQ(trend->PointEvaluated(kPoint + 1), 1);
  const int32_t entry = Pane()->series->entries.EntryFind(kPoint, kEntryValid | kEntrySelected);
  ASSERT_GE(entry, 0);
  // The node switch writes the type back; the file holds it once the database is closed.
  Select(*velocity);
  CRVXDbMea* db = root->DatabaseGet(1);
  ASSERT_NE(db, nullptr);
  EXPECT_EQ(db->databaseFile.ModifiedIs(), 1);
  delete root;
  root = nullptr;
  app = nullptr;
  kdtest::KeptFilePut("space-before.db", before);
  kdtest::KeptFilePut("space-after.db", kdtest::BytesGet(kSampleMeasurementsFile));
  kdtest::KeptFilePut("space.txt", std::to_string(entry) + "\n");
}

TEST_F(MeaScalarTest, TheSquaresKeptBetweenRedrawsFollowTheEvaluationAndTheChart) {
  ASSERT_NO_FATAL_FAILURE(AccelerationShow(nullptr));
  CUIMeaDiagramScalar* trend = Trend();
  CMeasurements* s = Pane()->series.get();
  ASSERT_TRUE(TrendMarkingOn(s->flags));
  CUIPicture picture;
  const CColor white = {255, 255, 255};
  ASSERT_EQ(picture.PictureCreate(640, 420, &white), 1);
  CCanvas* canvas = nullptr;
  ASSERT_EQ(picture.CanvasGet(&canvas), 1);
  auto draw = [&](int32_t width, int32_t height) {
    CIntRect r(0, 0, width - 1, height - 1);
    trend->DiagramDraw(canvas, &r);
    return kdgui::PixelsRead(picture).pixels;
  };
  // The same squares from the kept runs as from runs built anew (a reload of the points).
  auto fresh = [&] {
    trend->PointsStale();
    return draw(640, 420);
  };
  const auto first = draw(640, 420);
  EXPECT_EQ(draw(640, 420), first);
  EXPECT_EQ(fresh(), first);
  // The evaluation bit of a point changed outside the trend (as the results list changes it): its
  // square is drawn outlined instead of filled.
  constexpr int32_t kPoint = 5;
  ASSERT_EQ(trend->PointEvaluated(kPoint), 1);
  const int32_t entry = s->entries.EntryFind(kPoint, kEntryValid | kEntrySelected);
  ASSERT_GE(entry, 0);
  ASSERT_LT(entry, s->type.displayFlags.capacity);
  s->type.displayFlags.data[entry] ^= kDisplayEvaluated;
  ASSERT_EQ(trend->PointEvaluated(kPoint), 0);
  const auto toggled = draw(640, 420);
  EXPECT_NE(toggled, first);
  EXPECT_EQ(fresh(), toggled);
  // Another chart size, and back.
  const auto smaller = draw(500, 300);
  EXPECT_NE(smaller, toggled);
  EXPECT_EQ(draw(640, 420), toggled);
  s->type.displayFlags.data[entry] ^= kDisplayEvaluated;
  EXPECT_EQ(draw(640, 420), first);
  picture.CanvasClose();
}

TEST_F(MeaScalarTest, AtZoomOneToTwoTheTrendLeavesEmptyExactlyTheColumnsNoPointsSquareCovers) {
  // The hourly velocity type of 10 000 measurements: its measurements fall on days 1 to 28 of each
  // month, so that at 1:2 the days 29 to 31 leave gaps wider than a square, which 1:1 covers.
  CUIMeaData::structItem* velocity = Path({"Plant C", "Pump 3:P-3", "Drive end", nullptr});
  ASSERT_NE(velocity, nullptr);
  Select(*velocity);
  ASSERT_NE(Trend(), nullptr);
  Repaint();
  CUIMeaDiagramScalar* trend = Trend();
  ASSERT_EQ(trend->PointCount(), kSampleVelocityCount);
  Click(eDiagramExpandX);
  EXPECT_EQ(trend->X().title.text, "[1:2] Measurement date - " + std::string(MeaTypeName(kMeaTypeVelocity)));
  EXPECT_TRUE(kdgui::ScreenshotWindow(app, "MeaScalar-velocity-zoom2"));
  constexpr int32_t kWidth = 800, kHeight = 500;
  CUIPicture picture;
  const CColor white = {255, 255, 255};
  ASSERT_EQ(picture.PictureCreate(kWidth, kHeight, &white), 1);
  CCanvas* canvas = nullptr;
  ASSERT_EQ(picture.CanvasGet(&canvas), 1);
  CIntRect r(0, 0, kWidth - 1, kHeight - 1);
  trend->DiagramDraw(canvas, &r);
  const kdgui::structImage image = kdgui::PixelsRead(picture);
  ASSERT_EQ(image.width, kWidth);
  const CIntRect chart = trend->chartRect;
  // The columns a square of some point covers, from the points' pixels alone (a square of 1.8 mm,
  // its left edge half its width before the point).
  const int32_t w = 18 * canvas->widthAxis.dpi / 254;
  const int32_t h = 18 * canvas->heightAxis.dpi / 254;
  std::vector<int> covered(kWidth, 0);
  int32_t cursorX = -1;
  for (int32_t i = 0; i < trend->PointCount(); ++i) {
    CUIChart::structPointIndex which;
    which.index = i;
    CUIChart::structPoint p;
    ASSERT_EQ(trend->PointGet(which, &p, canvas), 1);
    if (i == trend->cursorPoint.index) cursorX = p.px;
    const int32_t top = p.py - h / 2;
    if (top + h - 1 < chart.top || top > chart.bottom) continue;
    for (int32_t x = std::max(p.px - w / 2, chart.left); x <= std::min(p.px - w / 2 + w - 1, chart.right);
         ++x)
      covered[static_cast<size_t>(x)] = 1;
  }
  const CColor& c = trend->colours.marker[3];
  const uint32_t square = (uint32_t{c.red} << 16) | (uint32_t{c.green} << 8) | c.blue;
  int32_t gaps = 0;
  for (int32_t x = chart.left; x <= chart.right; ++x) {
    if (x == cursorX) continue;  // the cursor's line lies over the squares there
    bool drawn = false;
    for (int32_t y = chart.top; y <= chart.bottom && !drawn; ++y) drawn = image.At(x, y) == square;
    EXPECT_EQ(drawn, covered[static_cast<size_t>(x)] == 1) << "column " << x;
    if (!drawn && x > chart.left && covered[static_cast<size_t>(x - 1)]) ++gaps;
  }
  // The visible months leave their gaps (the range runs past the last measurement at most once).
  EXPECT_GE(gaps, 5);
  picture.CanvasClose();
}

TEST_F(MeaScalarTest, ExtrapolationPutsThePredictedDatesIntoTheReadout) {
  const std::string file = kdtest::BytesGet(kSampleMeasurementsFile);
  CUIMeaData::structItem* type = Path({"Plant D", "Gearbox 4:G-4", "Bearing", nullptr});
  ASSERT_NE(type, nullptr);
  Select(*type);
  ASSERT_NE(Trend(), nullptr);
  Repaint();
  EXPECT_EQ(Readout().find("Alarm"), std::string::npos);
  Click(eDiagramExtrapolation);
  const std::string readout = Readout();
  const size_t alarm = readout.find("Alarm:");
  ASSERT_NE(alarm, std::string::npos) << readout;
  EXPECT_EQ(TrendFitValid(Pane()->series->trend), 1);
  // The instants agree with the reference fit within one X step, the read-out names their dates, and
  // the axis reaches the later crossing.
  const structTrendPrediction& p = Trend()->prediction;
  EXPECT_NEAR(p.alarmTime, kSampleTrendAlarmSeconds, kTrendXStep);
  EXPECT_NEAR(p.warningTime, kSampleTrendWarningSeconds, kTrendXStep);
  EXPECT_EQ(readout.substr(alarm),
            std::string("Alarm:") + kSampleTrendAlarmDate + "  Warning:" + kSampleTrendWarningDate);
  EXPECT_GE(Trend()->x.wholeMaximum, p.alarmTime);
  EXPECT_TRUE(kdgui::ScreenshotWindow(app, "MeaScalar-velocity-extrapolation"));
  // Off again: no dates.
  Click(eDiagramExtrapolation);
  EXPECT_EQ(Readout().find("Alarm"), std::string::npos);
  // The file the reference crossings are computed from (testdata/sample_trend_crossings.py).
  kdtest::KeptFilePut("extrapolation.db", file);
}

}  // namespace
