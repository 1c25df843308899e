// What the editors and the bearing catalogue store is what the views show next, in the client's panes
// on the sample measurement database under Wine: the measurement-type editor opened from the tree's
// toolbar over a shown trend, its new limits and "Beginning from" date saved and the type shown again
// with them; and a bearing of the catalogue attached to a point, whose spectrum then draws the fault
// frequencies of that bearing at its factors times the shaft frequency.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>

#include "domain/bearings/bearings.h"
#include "domain/database/meatypes.h"
#include "screens/bearings/bearingpane.h"
#include "screens/commands/meamenu.h"
#include "screens/editors/paramedit.h"
#include "screens/editors/pointedit.h"
#include "screens/shell/databases.h"
#include "screens/testutil/treetoolbar_testutil.h"
#include "views/fft/fftdiagram.h"
#include "views/fft/fftmea.h"
#include "views/fft/fftrules.h"
#include "views/testutil/meaviews_win_testutil.h"

namespace {

// The bearing of the point, with the factors of its four fault frequencies (outer race, inner race,
// ball, cage), between two others.
const char kCatalogue[] =
    "Eastern\t6306\t3.1\t4.9\t1.9\t0.37\r\n"
    "Northwind\t6205\t3.585\t5.415\t2.357\t0.398\r\n"
    "Zenith\t22220\t8.0\t10.0\t3.0\t0.41\r\n";
const double kFactors[4] = {3.585, 5.415, 2.357, 0.398};

class EditShownTest : public meatest::MeaViewsTest {
 protected:
  // The catalogue stands beside the working directory before the program starts.
  EditShownTest() {
    CreateDirectoryA("Database", nullptr);
    kdtest::BytesPut(kBearingFileName, kCatalogue);
  }

  CUIMeaMenu* Menu() { return app->databases->meaPane->toolbar.get(); }
  // The database of the item's node.
  CRVXDbMea* Db(CUIMeaData::structItem* item) {
    const structNodeKey* key = item ? Tree()->NodeKeyOf(item) : nullptr;
    return key ? root->DatabaseGet(key->database) : nullptr;
  }
  int32_t RecordIdOf(CUIMeaData::structItem* item) {
    const structNodeKey* key = item ? Tree()->NodeKeyOf(item) : nullptr;
    return key ? key->recordId : -1;
  }
  void Press(CUIButtonsSet* dialog, enumButton button) {
    programtest::ButtonClick(dialog, dialog->ButtonIndexGet(button));
    kdgui::MessagesPump();
  }
  void CellClick(CUIWinTableEdit* table, int32_t row) {
    CUIWinTableEdit::structHit hit;
    hit.row = row;
    hit.column = 1;
    table->ActionCellClicked(2, &hit);
    kdgui::MessagesPump();
  }
  void Type(CUIWinTableEdit* table, int32_t row, const char* text) {
    ASSERT_EQ(table->CellEditBegin(eTablePartBody, row, 1, nullptr), 1);
    SetWindowTextA(WindowHandleGet(table->EditorGet()), text);
    table->CellEditEnd(1, 1);
  }
  CUIDiagramFourierTransform* Spectrum() {
    auto* view = dynamic_cast<CUIMeaFourierTransform*>(Pane()->view.get());
    return view ? view->spectra[0] : nullptr;
  }
};

TEST_F(EditShownTest, TheEditedTypeIsShownAgainWithItsNewLimitsAndDate) {
  // The acceleration type with levels 7.5 and 6.5 and 40 measurements, one a day from 2023-01-01.
  CUIMeaData::structItem* type = TypeItem({"Plant C", "Pump 3:P-3", "Drive end"}, 1);
  ASSERT_NE(type, nullptr);
  Select(*type);
  ASSERT_NE(Pane()->view.get(), nullptr);
  ASSERT_EQ(Pane()->series->validCount, 40);
  treetest::ToolClick(Menu(), eMeaEdit);
  CUIMeaPoint* editor = PointEditorGet(0, CUIMeaPoint::eModeEdit);
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(editor->StateHas(eStateVisible));
  CellClick(editor->table, ePointRowAlerts);
  CUIMeaTypeAlertsDialog* alerts = PointAlertsGet();
  ASSERT_NE(alerts, nullptr);
  CellClick(alerts->channels, 0);
  CUIAlertDialog* limits = alerts->channels->alertDialog.get();
  ASSERT_NE(limits, nullptr);
  Type(limits->alert, 0, "9.5");
  Type(limits->alert, 1, "8.25");
  Press(limits, eEnd);
  Press(alerts, eEnd);
  Type(editor->table, ePointRowDate, "2023-01-21");
  Press(editor, eSave);
  ASSERT_EQ(editor->result, ePointSaved);

  // The pane shows the type again from what was stored: the days before the 21st left out, the new
  // levels in the series the trend draws its lines from.
  ASSERT_NE(Pane()->view.get(), nullptr);
  CMeasurements* series = Pane()->series.get();
  EXPECT_EQ(series->validCount, 20);
  EXPECT_EQ(series->type.definedDate.day, 21);
  ASSERT_GE(series->type.alertLimits.used, 16);
  double pair[2];
  memcpy(pair, series->type.alertLimits.data, sizeof pair);
  EXPECT_DOUBLE_EQ(pair[0], 9.5);
  EXPECT_DOUBLE_EQ(pair[1], 8.25);
  kdgui::ScreenshotWindow(Pane(), "editshown-trend-after-edit");
  // Nothing of the view written back over what the editor stored.
  CRVXDbMea::PointStruct stored;
  ASSERT_GT(Db(type)->PointGet(RecordIdOf(type), stored), 0);
  memcpy(pair, stored.alertLimits.data, sizeof pair);
  EXPECT_DOUBLE_EQ(pair[0], 9.5);
  EXPECT_EQ(stored.definedDate.day, 21);
}

TEST_F(EditShownTest, ABearingAttachedToAPointPutsItsMarkersOnThePointsSpectrum) {
  CUIMeaData::structItem* point = Path({"Plant D", "Gearbox 4:G-4", "Input shaft"});
  CUIMeaData::structItem* type = TypeItem({"Plant D", "Gearbox 4:G-4", "Input shaft"}, 0);
  ASSERT_NE(point, nullptr);
  ASSERT_NE(type, nullptr);
  // The spectrum type's bearing markers as a user left them: shown, all four faults, two harmonics,
  // the shaft at 25 Hz.
  CRVXDbMea::PointStruct fft;
  ASSERT_GT(Db(type)->PointGet(RecordIdOf(type), fft), 0);
  ASSERT_EQ(fft.typeCode, kMeaTypeFFT);
  structFftSettings settings;
  settings.bearingMask = 0xF;
  settings.bearingFlags = 1;
  settings.bearingHarmonics = 2;
  settings.shaftFrequency = 25.0;
  FftSettingsWrite(settings, fft.FFTBlockGet());
  ASSERT_GT(Db(type)->PointUpdate(RecordIdOf(type), fft), 0);

  // Without a bearing the spectrum has no bearing markers.
  Select(*type);
  CUIDiagramFourierTransform* spectrum = Spectrum();
  ASSERT_NE(spectrum, nullptr);
  EXPECT_EQ(spectrum->bearing, nullptr);
  RedrawWindow(WindowHandleGet(spectrum), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  kdgui::MessagesPump();
  const int32_t before = spectrum->markersDrawn;

  // The point selected, the bearing picked in the catalogue pane and attached from its toolbar.
  Select(*point);
  CUIBearings* pane = app->databases->bearings.get();
  ASSERT_NE(pane, nullptr);
  ASSERT_EQ(pane->tree->EntrySelect("Northwind", "6205"), 1);
  treetest::ToolClick(pane->toolbar.get(), eBearingAttach);
  CRVXDbMea::LocationStruct stored;
  ASSERT_GT(Db(point)->LocationGet(RecordIdOf(point), stored), 0);
  CStr pair(128);
  EXPECT_STREQ(stored.bearings.PairText(0, pair), "Northwind:6205");

  Select(*type);
  spectrum = Spectrum();
  ASSERT_NE(spectrum, nullptr);
  ASSERT_NE(spectrum->bearing, nullptr);
  ASSERT_TRUE(spectrum->bearing->FactorsKnown());
  for (int32_t i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(spectrum->bearing->factors[i], kFactors[i]) << i;
  RedrawWindow(WindowHandleGet(spectrum), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  kdgui::MessagesPump();
  // The shaft's marker and each fault at 1 and 2 times factor x 25 Hz, all within the spectrum's range.
  ASSERT_GT(spectrum->x.maximum, 2 * 5.415 * 25.0);
  EXPECT_EQ(spectrum->markersDrawn - before, 1 + 4 * 2);
  kdgui::ScreenshotWindow(Pane(), "editshown-spectrum-bearing-markers");
}

}  // namespace
