// The dialogs that change one measurement from its view, under Wine, driven through the toolbar's
// buttons, the table cells and the dialogs' buttons as a user's clicks and keys send them: the
// properties with the comment editor (Save stores only the comment, Close drops the edit, a save that
// cannot be made keeps the dialog), the removal (No keeps everything, Yes removes the measurement asked
// about with its display-flag byte and lowers the counters, the last one leaves "No measurements!"), and
// the level editor of a channel (typed levels read strictly, End takes them back, Save stores them).
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "domain/database/meatypes.h"
#include "domain/series/measseries.h"
#include "screens/editors/commentedit.h"
#include "toolkit/controls/stddialogs.h"
#include "views/common/mearules.h"
#include "views/frame/meaproperties.h"
#include "views/frame/meatablemenu.h"
#include "views/frame/scalarlevels.h"
#include "views/testutil/meaviews_win_testutil.h"

namespace {

using programtest::ButtonClick;
using programtest::TableCellClick;
using programtest::ToolbarCommandClick;

// The frame of a scalar kind as its view sets it up: the results table shows and edits the levels. It
// counts what the level editor tells it.
class CUIMeaLevelsFrame : public CUIMea {
 public:
  CUIMeaLevelsFrame(const structMeaViewContext& viewContext, CWin* parentWin)
      : CUIMea(viewContext, parentWin) {
    CMeasurements* s = SeriesGet();
    graph.reset(new CUIMeaResultsGraph(nullptr, s ? s->flags : 0, this));
  }
  int32_t MeaDataExchange(int32_t direction) override {
    CMeasurements* series = SeriesGet();
    if (series && direction == eExchangeToView) series->flags |= kViewLevels | kViewChannelSelect;
    return CUIMea::MeaDataExchange(direction);
  }
  void LevelsChanged() override {
    ++g_levelsChanged;
    CUIMea::LevelsChanged();
  }
  static int32_t g_levelsChanged;
};
int32_t CUIMeaLevelsFrame::g_levelsChanged = 0;

CUIMeaView* LevelsFrameCreate(int32_t, const structMeaViewContext& viewContext, CWin* parentWin) {
  return new CUIMeaLevelsFrame(viewContext, parentWin);
}

std::string Text(const char* text) {
  return text ? text : "";
}

class MeaDialogsTest : public viewtest::MeaViewsTest {
 protected:
  void SetUp() override {
    MeaViewsTest::SetUp();
    MeaViewFactorySet(LevelsFrameCreate);
    db = root->DatabaseGet(1);
    ASSERT_NE(db, nullptr);
  }
  // The acceleration type with levels (40 measurements) under "Drive end".
  void AccelerationShow() {
    CUIMeaData::structItem* acceleration = TypeItem({"Plant C", "Pump 3:P-3", "Drive end"}, 1);
    ASSERT_NE(acceleration, nullptr);
    Select(*acceleration);
    ASSERT_NE(Series(), nullptr);
    ASSERT_EQ(Series()->count, 40);
  }
  CMeasurements* Series() { return Pane()->series.get(); }
  CUIMeaTableMenu* Menu() {
    CUIMea* view = dynamic_cast<CUIMea*>(Pane()->view.get());
    return view && view->results ? view->results->menu : nullptr;
  }
  void CurrentSet(int32_t index) {
    Series()->currentIndex = index;
    ASSERT_EQ(Series()->CurrentMeaRead(), 1);
  }
  std::string Information() {
    CUIInformationDialog* info = app->informationDialog.get();
    return info && info->StateHas(eStateVisible) ? Text(info->edit->text.text) : "";
  }
  // The measurement counters of the point, the machine and the group above the acceleration type.
  std::vector<int32_t> Counters() {
    std::vector<int32_t> out;
    for (CUIMeaData::structItem* item :
         {Path({"Plant C", "Pump 3:P-3", "Drive end"}), Path({"Plant C", "Pump 3:P-3"}), Path({"Plant C"})}) {
      structNodeKey* key = item ? Tree()->NodeKeyOf(item) : nullptr;
      CRVXDbMea::LocationStruct l;
      out.push_back(key && db->LocationGet(key->recordId, l) > 0 ? l.relations[2] : -1);
    }
    return out;
  }

  // Types the text into the field as the keyboard does: each character's key goes down, gives its
  // character and comes up (the field tells its table of the keys).
  void Type(CUIWinEdit* field, const char* text) {
    HWND handle = WindowHandleGet(field);
    SetWindowTextA(handle, "");
    for (const char* c = text; *c; ++c) {
      const UINT vk = LOBYTE(VkKeyScanA(*c));
      kdgui::KeySend(handle, vk, true);
      SendMessageA(handle, WM_CHAR, static_cast<WPARAM>(*c), 1);
      kdgui::KeySend(handle, vk, false);
    }
    kdgui::MessagesPump();
  }
  // A key pressed and released on the window with the focus.
  void Key(UINT key) {
    HWND target = GetFocus();
    ASSERT_NE(target, nullptr);
    kdgui::KeySend(target, key, true);
    kdgui::MessagesPump();
    if (IsWindow(target)) kdgui::KeySend(target, key, false);
    kdgui::MessagesPump();
  }

  CRVXDbMea* db = nullptr;
};

// Properties: the title names the measurement, the table the first comment line, the editor all of it;
// Close after an edit writes nothing; Save stores the comment and nothing else of the record.
TEST_F(MeaDialogsTest, PropertiesEditTheCommentAndSaveOnlyIt) {
  AccelerationShow();
  CurrentSet(2);
  const int32_t recordId = Series()->meaLocation.recordId;
  ASSERT_EQ(MeasurementCommentStore(db, recordId, "first line\nsecond line"), eCommentStored);
  Pane()->SeriesReload();
  CRVXDbMea::MeasurementStruct before;
  ASSERT_GT(db->MeasurementGet(recordId, before), 0);
  CurrentSet(2);

  ASSERT_TRUE(ToolbarCommandClick(Menu(), eMeaCommandProperties));
  CUIMeaProperties* dialog = CUIMeaProperties::Get(app);
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(dialog->StateHas(eStateVisible));
  EXPECT_STREQ(dialog->title.text, "Measurement # 3");
  EXPECT_EQ(dialog->location.recordId, recordId);
  kdgui::ScreenshotWindow(dialog, "MeaProperties");

  // Close after an edit: nothing is written.
  const bool modifiedBefore = db->databaseFile.ModifiedIs() != 0;
  ASSERT_TRUE(TableCellClick(dialog->table, eMeaPropComment, 1));
  CUITextEditDialog* editor = dialog->table->editor;
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(editor->StateHas(eStateVisible));
  EXPECT_STREQ(editor->title.text, "Measurement # 3 - Comment");
  editor->edit->TextFromControl(&editor->edit->text);
  EXPECT_NE(Text(editor->edit->text.text).find("second line"), std::string::npos);
  kdgui::ScreenshotWindow(editor, "MeaProperties-comment");
  (void)editor->edit->TextWrite("dropped");
  ButtonClick(editor, editor->ButtonIndexGet(eOK));
  EXPECT_STREQ(dialog->held.comment.text, "dropped");
  ButtonClick(dialog, dialog->ButtonIndexGet(eClose));
  EXPECT_FALSE(dialog->StateHas(eStateVisible));
  CRVXDbMea::MeasurementStruct after;
  ASSERT_GT(db->MeasurementGet(recordId, after), 0);
  EXPECT_STREQ(after.comment.text, "first line\nsecond line");
  EXPECT_EQ(db->databaseFile.ModifiedIs() != 0, modifiedBefore);

  // A later opening reads the record afresh; Save stores the edited comment, the rest stays.
  ASSERT_TRUE(ToolbarCommandClick(Menu(), eMeaCommandProperties));
  EXPECT_STREQ(dialog->held.comment.text, "first line\nsecond line");
  ASSERT_TRUE(TableCellClick(dialog->table, eMeaPropComment, 1));
  (void)editor->edit->TextWrite("kept\nwith two lines");
  ButtonClick(editor, editor->ButtonIndexGet(eOK));
  ButtonClick(dialog, dialog->ButtonIndexGet(eSave));
  EXPECT_EQ(dialog->result, eCommentStored);
  EXPECT_FALSE(dialog->StateHas(eStateVisible));
  EXPECT_EQ(dialog->HeldIs(), 0);
  ASSERT_GT(db->MeasurementGet(recordId, after), 0);
  EXPECT_STREQ(after.comment.text, "kept\nwith two lines");
  EXPECT_EQ(after.deviceType, before.deviceType);
  EXPECT_EQ(after.deviceKind, before.deviceKind);
  ASSERT_EQ(after.raw.used, before.raw.used);
  EXPECT_EQ(std::vector<uint8_t>(after.raw.data, after.raw.data + after.raw.used),
            std::vector<uint8_t>(before.raw.data, before.raw.data + before.raw.used));
  EXPECT_EQ(Series()->count, 40);
}

// A save whose record went meanwhile keeps the dialog open and says why.
TEST_F(MeaDialogsTest, AFailedPropertiesSaveKeepsTheDialogAndSaysIt) {
  AccelerationShow();
  CurrentSet(5);
  ASSERT_TRUE(ToolbarCommandClick(Menu(), eMeaCommandProperties));
  CUIMeaProperties* dialog = CUIMeaProperties::Get(app);
  ASSERT_TRUE(dialog->StateHas(eStateVisible));
  ASSERT_GT(db->RecordRemove(dialog->location.recordId), 0);
  ButtonClick(dialog, dialog->ButtonIndexGet(eSave));
  EXPECT_EQ(dialog->result, eCommentNoRecord);
  EXPECT_TRUE(dialog->StateHas(eStateVisible));
  EXPECT_EQ(dialog->HeldIs(), 1);
  EXPECT_NE(Information().find("no longer in its database"), std::string::npos) << Information();
  kdgui::ScreenshotWindow(app, "MeaProperties-save-failed");
  ButtonClick(app->informationDialog.get(), 0);
  ButtonClick(dialog, dialog->ButtonIndexGet(eClose));
  EXPECT_FALSE(dialog->StateHas(eStateVisible));
}

// Removal: No keeps everything; Yes removes the measurement asked about, its display-flag byte (the
// later measurements keep their ticks) and lowers the counters above it.
TEST_F(MeaDialogsTest, RemovalAsksAndRemovesTheMeasurementAskedAbout) {
  AccelerationShow();
  const int32_t typeId = Series()->typeLocation.recordId;
  // Measurements 5 and 6 unticked and stored, so that the bytes behind the removed one differ.
  ASSERT_EQ(Series()->EntryCheckSet(5, 0), 1);
  ASSERT_EQ(Series()->EntryCheckSet(6, 0), 1);
  ASSERT_EQ(Pane()->MeaTypeSave(0), eSaveWritten);
  CRVXDbMea::PointStruct typeBefore;
  ASSERT_GT(db->PointGet(typeId, typeBefore), 0);
  const std::vector<int32_t> countersBefore = Counters();
  ASSERT_EQ(countersBefore[2], 10071);
  CurrentSet(3);
  const int32_t recordId = Series()->meaLocation.recordId;
  const std::string comment = Text(Series()->mea.comment.text);
  ASSERT_EQ(comment, "after service\nsecond line");

  ASSERT_TRUE(ToolbarCommandClick(Menu(), eMeaCommandDelete));
  CUIMeaRemove* dialog = CUIMeaRemove::Get(app);
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(dialog->StateHas(eStateVisible));
  EXPECT_EQ(Text(dialog->question.text), "\nDelete measurement # 4 ?\n\nComment\n\n" + comment);
  EXPECT_STREQ(dialog->title.text, "Confirmation!");
  kdgui::ScreenshotWindow(dialog, "MeaRemove");
  ButtonClick(dialog, dialog->ButtonIndexGet(eNo));
  EXPECT_FALSE(dialog->StateHas(eStateVisible));
  EXPECT_EQ(Series()->count, 40);
  CRVXDbMea::MeasurementStruct m;
  EXPECT_GT(db->MeasurementGet(recordId, m), 0);
  EXPECT_EQ(Counters(), countersBefore);

  // Yes: the measurement asked about goes, even when the current one moved meanwhile.
  CurrentSet(3);
  ASSERT_TRUE(ToolbarCommandClick(Menu(), eMeaCommandDelete));
  ASSERT_TRUE(dialog->StateHas(eStateVisible));
  Series()->currentIndex = 7;
  ButtonClick(dialog, dialog->ButtonIndexGet(eYes));
  EXPECT_EQ(dialog->result, eMeaRemoveDone);
  EXPECT_FALSE(dialog->StateHas(eStateVisible));
  EXPECT_EQ(db->MeasurementGet(recordId, m), 0);
  ASSERT_NE(Series(), nullptr);
  EXPECT_EQ(Series()->count, 39);
  CRVXDbMea::PointStruct typeAfter;
  ASSERT_GT(db->PointGet(typeId, typeAfter), 0);
  ASSERT_EQ(typeAfter.displayFlags.used + 1, typeBefore.displayFlags.used);
  std::vector<uint8_t> expected(typeBefore.displayFlags.data,
                                typeBefore.displayFlags.data + typeBefore.displayFlags.used);
  expected.erase(expected.begin() + 3);
  EXPECT_EQ(std::vector<uint8_t>(typeAfter.displayFlags.data,
                                 typeAfter.displayFlags.data + typeAfter.displayFlags.used),
            expected);
  EXPECT_EQ(typeAfter.relations[2], typeBefore.relations[2] - 1);
  const std::vector<int32_t> countersAfter = Counters();
  for (size_t k = 0; k < countersAfter.size(); ++k) EXPECT_EQ(countersAfter[k], countersBefore[k] - 1) << k;
  EXPECT_EQ(Information(), "");
  kdgui::ScreenshotWindow(app, "MeaRemove-after");
}

// The last measurement of a type goes: the pane says "No measurements!".
TEST_F(MeaDialogsTest, RemovingTheLastMeasurementLeavesNoMeasurements) {
  CUIMeaData::structItem* single = TypeItem({"Plant C", "Pump 3:P-3", "Fan end"}, 1);
  ASSERT_NE(single, nullptr);
  Select(*single);
  ASSERT_EQ(Series()->count, 1);
  CurrentSet(0);
  ASSERT_TRUE(ToolbarCommandClick(Menu(), eMeaCommandDelete));
  CUIMeaRemove* dialog = CUIMeaRemove::Get(app);
  EXPECT_EQ(Text(dialog->question.text).rfind("\nDelete measurement # 1 ?\n", 0), 0u);
  ButtonClick(dialog, dialog->ButtonIndexGet(eYes));
  EXPECT_EQ(dialog->result, eMeaRemoveDone);
  EXPECT_EQ(Pane()->view.get(), nullptr);
  ASSERT_NE(Pane()->messageText, nullptr);
  EXPECT_NE(Text(Pane()->messageText->text.text).find("No measurements!"), std::string::npos);
  kdgui::ScreenshotWindow(app, "MeaRemove-last");
}

// A measurement that went after the question was asked is not removed in its place, and the user hears
// why.
TEST_F(MeaDialogsTest, ARemovalThatCannotBeMadeIsSaid) {
  AccelerationShow();
  CurrentSet(4);
  const int32_t recordId = Series()->meaLocation.recordId;
  ASSERT_TRUE(ToolbarCommandClick(Menu(), eMeaCommandDelete));
  CUIMeaRemove* dialog = CUIMeaRemove::Get(app);
  ASSERT_GT(db->RecordRemove(recordId), 0);
  Pane()->SeriesReload();
  ButtonClick(dialog, dialog->ButtonIndexGet(eYes));
  EXPECT_EQ(dialog->result, eMeaRemoveNotFound);
  EXPECT_EQ(Series()->count, 39);
  EXPECT_NE(Information().find("was not deleted"), std::string::npos) << Information();
  ButtonClick(app->informationDialog.get(), 0);
}

// Levels: a click on the unit row of a level column opens the channel's levels; a typed "5,5" is the
// warning level at once, "abc" is refused and said, End takes the edits back (leaving the view writes
// nothing), Save stores "1 234,5" as 1234.5 and "0,5" as 0.5 in the type's record and recounts it.
TEST_F(MeaDialogsTest, LevelsEditReadStrictlyEndTakesBackSaveStores) {
  AccelerationShow();
  const int32_t typeId = Series()->typeLocation.recordId;
  ASSERT_FALSE(db->databaseFile.ModifiedIs());

  ASSERT_TRUE(TableCellClick(Table(), 1, kMeaTableFixedColumns));
  CUIScalarLevelsDialog* dialog = CUIScalarLevelsDialog::Get(app);
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(dialog->StateHas(eStateVisible));
  CUIScalarLevels* levels = dialog->table;
  EXPECT_EQ(levels->RowCountGet(), 2);
  EXPECT_EQ(levels->ChannelGet(), 0);
  ASSERT_NE(levels->LevelGet(eMeaLevelWarning), nullptr);
  EXPECT_EQ(*levels->LevelGet(eMeaLevelAlarm), 7.5);
  EXPECT_EQ(*levels->LevelGet(eMeaLevelWarning), 6.5);
  kdgui::ScreenshotWindow(dialog, "ScalarLevels");

  struct Typed {
    const char* text;
    double warning;
    int32_t parse;
  } typed[] = {{"5,5", 5.5, eMeaLevelRead}, {"abc", 5.5, eMeaLevelRefused}, {"1.2.3", 5.5, eMeaLevelRefused}};
  for (const Typed& t : typed) {
    const int32_t told = CUIMeaLevelsFrame::g_levelsChanged;
    ASSERT_TRUE(TableCellClick(levels, eMeaLevelWarning, 1)) << t.text;
    CUIWinEdit* field = levels->fieldEdit;
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(levels->EditorOpen()) << t.text;
    Type(field, t.text);
    Key(VK_RETURN);
    EXPECT_FALSE(levels->EditorOpen()) << t.text;
    EXPECT_EQ(levels->lastParse, t.parse) << t.text;
    EXPECT_EQ(*levels->LevelGet(eMeaLevelWarning), t.warning) << t.text;
    EXPECT_GT(CUIMeaLevelsFrame::g_levelsChanged, told) << t.text;
    if (t.parse == eMeaLevelRefused) {
      EXPECT_NE(Information(), "") << t.text;
      ButtonClick(app->informationDialog.get(), 0);
    }
  }
  ButtonClick(dialog, dialog->ButtonIndexGet(eEnd));
  EXPECT_FALSE(dialog->StateHas(eStateVisible));
  // (The block as loaded: growing it to its capacity would itself be a change to write.)
  EXPECT_EQ(*MeaLevelGet(Series()->type.alertLimits.data, Series()->type.typeCode, 0, eMeaLevelWarning), 6.5);
  CUIMeaData::structItem* velocity = TypeItem({"Plant C", "Pump 3:P-3", "Drive end"}, 0);
  ASSERT_NE(velocity, nullptr);
  Select(*velocity);
  EXPECT_FALSE(db->databaseFile.ModifiedIs());

  // Save stores what was typed, and the type's counters follow: with the warning level lowered below
  // the values, measurements are in warning (the type's flag turns yellow).
  CRVXDbMea::PointStruct counted;
  ASSERT_GT(db->PointGet(typeId, counted), 0);
  AccelerationShow();
  ASSERT_TRUE(TableCellClick(Table(), 1, kMeaTableFixedColumns));
  ASSERT_TRUE(dialog->StateHas(eStateVisible));
  ASSERT_TRUE(TableCellClick(levels, eMeaLevelAlarm, 1));
  ASSERT_TRUE(levels->EditorOpen());
  Type(levels->fieldEdit, "1 234,5");
  ASSERT_TRUE(TableCellClick(levels, eMeaLevelWarning, 1));
  ASSERT_EQ(*levels->LevelGet(eMeaLevelAlarm), 1234.5);
  Type(levels->fieldEdit, "0,5");
  // Return ends the edit on this second opening as on the first.
  Key(VK_RETURN);
  EXPECT_FALSE(levels->EditorOpen());
  EXPECT_EQ(*levels->LevelGet(eMeaLevelWarning), 0.5);
  ButtonClick(dialog, dialog->ButtonIndexGet(eSave));
  EXPECT_FALSE(dialog->StateHas(eStateVisible));
  EXPECT_EQ(dialog->lastSave, eSaveWritten);
  kdgui::MessagesPump();
  CRVXDbMea::PointStruct stored;
  ASSERT_GT(db->PointGet(typeId, stored), 0);
  EXPECT_EQ(*MeaLevelGet(stored.AlertLimitsGet(), stored.typeCode, 0, eMeaLevelAlarm), 1234.5);
  EXPECT_EQ(*MeaLevelGet(stored.AlertLimitsGet(), stored.typeCode, 0, eMeaLevelWarning), 0.5);
  EXPECT_EQ(stored.relations[0], 0);
  EXPECT_GT(stored.relations[1], counted.relations[1]);
}

// The phase type shows the centre row on its phase channels only.
TEST_F(MeaDialogsTest, PhaseLevelsHaveACentreOnChannelsOneAndThree) {
  CUIMeaData::structItem* type = TypeItem({"Plant D", "Gearbox 4:G-4", "Input shaft"}, 0);
  for (; type; type = Next(*type)) {
    Select(*type);
    if (Series()->type.typeCode == kMeaTypePhase && Series()->count == 3) break;
  }
  ASSERT_NE(type, nullptr);
  CUIScalarLevelsDialog* dialog = CUIScalarLevelsDialog::Get(app);
  for (int32_t channel : {0, 1, 2, 3}) {
    ASSERT_EQ(dialog->Open(channel), 1) << channel;
    EXPECT_EQ(dialog->table->RowCountGet(), channel % 2 ? 3 : 2) << channel;
    EXPECT_EQ(dialog->table->LevelGet(eMeaLevelCentre) != nullptr, channel % 2 == 1) << channel;
    if (channel == 1) kdgui::ScreenshotWindow(dialog, "ScalarLevels-phase");
    ButtonClick(dialog, dialog->ButtonIndexGet(eEnd));
  }
  EXPECT_FALSE(db->databaseFile.ModifiedIs());
}

}  // namespace
