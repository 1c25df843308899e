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

#include <string>

#include "domain/database/meatypes.h"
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
  CUIMeaScalar* View() { return dynamic_cast<CUIMeaScalar*>(Pane()->view); }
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
  int32_t ListedCount() {
    CMeasurements* s = Pane()->series;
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
      CMeasurements* s = Pane()->series;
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
  CUIMeaData::structItem* velocity = Path({"Plant C", "Pump 3:P-3", "Drive end", nullptr});
  ASSERT_NE(velocity, nullptr);
  CUIMeaData::structItem* acceleration = Next(*velocity);
  ASSERT_NE(acceleration, nullptr);
  Select(*acceleration);
  ASSERT_NE(Trend(), nullptr);
  Repaint();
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
