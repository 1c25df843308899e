// The measurement-type editor in the program's application object under Wine, opened by the tree
// toolbars' buttons and Ctrl+E and driven through its cells and buttons: the type list of the enabled
// device variants, the alarm and warning limits per channel read strictly, the type fixed by a live
// measurement (not by the counter), a change of type that resets parameters and limits, a failed write
// that keeps the dialog, and the route tree's two-row editor.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "domain/database/meatypes.h"
#include "domain/dataroot/dataroot.h"
#include "domain/kinds/fftlines.h"
#include "screens/commands/meamenu.h"
#include "screens/editors/editorrules.h"
#include "screens/editors/paramedit.h"
#include "screens/editors/pointedit.h"
#include "screens/shell/databases.h"
#include "screens/shell/mainwindow.h"
#include "screens/testutil/editor_testutil.h"
#include "screens/testutil/program_testutil.h"
#include "screens/testutil/tree_testutil.h"
#include "screens/testutil/treetoolbar_testutil.h"
#include "screens/trees/routetree.h"
#include "tests/gui/harness_win.h"
#include "tests/workdir.h"
#include "toolkit/window/window_win.h"
#include "tools/sample/sampledata.h"

namespace {

using namespace programtest;
using namespace treetest;

constexpr uint32_t kAllVariants = 0x7f;

class PointEditorTest : public editortest::CEditorTest {
 protected:
  CUIMeaPoint* Editor(int32_t routeTree, int32_t mode) { return Shown(PointEditorGet(routeTree, mode)); }
  // A click of the left button on a cell of the table, as the user makes it.
  void CellClick(CUIWinTableEdit* table, int32_t row, int32_t column) {
    CUIWinTableEdit::structHit hit;
    hit.row = row;
    hit.column = column;
    table->ActionCellClicked(2, &hit);
    kdgui::MessagesPump();
  }
  // Opens the type list; returns its texts, and clicks the entry of the code when it is listed.
  std::vector<std::string> TypePick(CUIMeaPoint* editor, int32_t code) {
    std::vector<std::string> texts;
    if (editor->table->CellEditBegin(eTablePartBody, ePointRowType, 1, nullptr) != 1) return texts;
    HWND handle = WindowHandleGet(editor->table->EditorGet());
    texts = editortest::ListTexts(handle);
    for (int i = 0; i < static_cast<int>(texts.size()); ++i) {
      if (SendMessageA(handle, LB_GETITEMDATA, static_cast<WPARAM>(i), 0) == code)
        editortest::ListEntryClick(handle, i);
    }
    return texts;
  }
  // Types the limits of the channel into its alert dialog (nullptr leaves a row alone); End closes.
  CUIAlertDialog* LimitsType(CUIMeaTypeAlertsDialog* alerts, int32_t channel,
                             const std::vector<const char*>& texts, const std::string& screenshot = "") {
    CellClick(alerts->channels, channel, 1);
    CUIAlertDialog* dialog = alerts->channels->alertDialog.get();
    EXPECT_NE(dialog, nullptr);
    if (!dialog) return nullptr;
    EXPECT_TRUE(dialog->StateHas(eStateVisible));
    for (size_t row = 0; row < texts.size(); ++row) {
      if (!texts[row]) continue;
      EXPECT_EQ(dialog->alert->CellEditBegin(eTablePartBody, static_cast<int32_t>(row), 1, nullptr), 1);
      SetWindowTextA(WindowHandleGet(dialog->alert->EditorGet()), texts[row]);
      dialog->alert->CellEditEnd(1, 1);
    }
    // The names of the alarm and the warning rows stand on red and on yellow, as the user sees them.
    const HWND table = WindowHandleGet(dialog->alert);
    RedrawWindow(table, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    kdgui::MessagesPump();
    const structGridMetrics metrics = GridMetricsOf(dialog->alert->CanvasGet());
    for (int32_t row = 0; row < 2; ++row) {
      CIntRect cell;
      EXPECT_GT(dialog->alert->CellRectGet(row, 0, eTablePartBody, metrics, &cell), 0) << row;
      CColor expected;
      PaletteColorGet(row == 0 ? ePaletteRed : ePaletteYellow, expected);
      HDC dc = GetDC(table);
      const COLORREF seen = GetPixel(dc, cell.left + 1, cell.bottom - 1);
      ReleaseDC(table, dc);
      EXPECT_EQ(seen, RGB(expected.red, expected.green, expected.blue)) << "row " << row;
    }
    if (!screenshot.empty()) kdgui::ScreenshotWindow(dialog, screenshot);
    Press(dialog, eEnd);
    return dialog;
  }
  // The insert editor opened on the first point with all variants enabled and the type of the code
  // chosen from its list; null when it did not open or the type was not taken.
  CUIMeaPoint* TypeInserted(int32_t code) {
    root->deviceMask = kAllVariants;
    Select(Tree(), {0, 0, 0});
    ToolClick(menu, eMeaTypeInsert);
    CUIMeaPoint* editor = Editor(0, CUIMeaPoint::eModeInsert);
    if (!editor) return nullptr;
    TypePick(editor, code);
    if (editor->table->CellEditEnd(1, 1) != CUIWinTableEdit::eEditEnded) return nullptr;
    return editor->point.typeCode == code ? editor : nullptr;
  }
  // A live measurement below the type of the path; its counters as given.
  void MeasurementUnder(const std::vector<int32_t>& path, bool removed, int32_t counter) {
    const int32_t id = RecordIdAt(path);
    CRVXDbMea* db = Db();
    ASSERT_GT(db->RecordReadFound(id, eSelectRecordId), 0);
    const int32_t chain = db->location.ownChainId;
    CRVXDbMea::MeasurementStruct m;
    m.deviceType = 4;
    m.deviceKind = 'A';
    m.raw.BufferReset(30, 30);
    db->location.Clear();
    ASSERT_GT(db->MeasurementWrite(m), 0);
    ASSERT_GT(db->MeasurementAppend(chain), 0);
    if (removed) {
      // The append clears the removed flag: it is set on the stored record.
      db->location.flags |= kRecordFlagRemoved;
      ASSERT_GT(db->RecordUpdate(db->location.recordId), 0);
    }
    CRVXDbMea::PointStruct p;
    ASSERT_GT(db->PointGet(id, p), 0);
    p.relations[2] = counter;
    ASSERT_GT(db->PointUpdate(id, p), 0);
  }
};

TEST_F(PointEditorTest, TheTypeListOffersTheTypesOfTheEnabledVariants) {
  struct Case {
    uint32_t mask;
    bool plainNames;
  };
  for (const Case& c : {Case{0x40, true}, Case{kAllVariants, false}}) {
    SCOPED_TRACE(c.mask);
    root->deviceMask = c.mask;
    Select(Tree(), {0, 0, 0});
    ToolClick(menu, eMeaTypeInsert);
    CUIMeaPoint* editor = Editor(0, CUIMeaPoint::eModeInsert);
    ASSERT_NE(editor, nullptr);
    const std::vector<std::string> texts = TypePick(editor, -1);
    int32_t codes[18];
    const int32_t count = MeaTypesOffered(c.mask, codes);
    ASSERT_EQ(static_cast<int32_t>(texts.size()), count);
    for (int32_t i = 0; i < count; ++i) {
      if (c.plainNames) {
        EXPECT_EQ(texts[i], MeaTypeName(codes[i]));
      } else {
        EXPECT_EQ(texts[i].compare(0, strlen(MeaTypeName(codes[i])), MeaTypeName(codes[i])), 0) << texts[i];
      }
    }
    kdgui::ScreenshotWindow(editor, c.plainNames ? "Point-type-list-one-variant" : "Point-type-list-all");
    Press(editor, eCancel);
  }
}

TEST_F(PointEditorTest, AVelocityTypeWithLimitsReachesTheFile) {
  CUIMeaPoint* editor = TypeInserted(1);
  ASSERT_NE(editor, nullptr);
  // The alerts: channel 0 with a grouped alarm and a warning, then a typo that keeps the warning.
  CellClick(editor->table, ePointRowAlerts, 1);
  CUIMeaTypeAlertsDialog* alerts = PointAlertsGet();
  ASSERT_NE(alerts, nullptr);
  ASSERT_TRUE(alerts->StateHas(eStateVisible));
  EXPECT_EQ(alerts->channels->RowCountGet(), 3);
  LimitsType(alerts, 0, {"1 000.5", "7,25"}, "Point-alert-channel");
  LimitsType(alerts, 0, {nullptr, "7.2x"});
  EXPECT_NE(Information().find("is not a number"), std::string::npos);
  // A warning above its alarm, an alarm below its warning and a negative velocity are refused, each
  // with its rule; the limits stay.
  struct structRefusal {
    std::vector<const char*> texts;
    const char* rule;
  } refusals[] = {{{nullptr, "2000"}, "must not be above the alarm"},
                  {{"5", nullptr}, "must not be above the alarm"},
                  {{"-1", nullptr}, "never negative"},
                  {{nullptr, "-0.5"}, "never negative"}};
  for (const structRefusal& c : refusals) {
    LimitsType(alerts, 0, c.texts);
    EXPECT_NE(Information().find(c.rule), std::string::npos) << Information();
  }
  kdgui::ScreenshotWindow(alerts, "Point-alerts-channels");
  Press(alerts, eEnd);
  const double* pair = AlertLimitPairGet(editor->point.alertLimits.data, 0, 1);
  EXPECT_DOUBLE_EQ(pair[0], 1000.5);
  EXPECT_DOUBLE_EQ(pair[1], 7.25);
  const char* state = nullptr;
  editor->point.AlertStateText(&state);
  EXPECT_STREQ(state, "Active");
  ASSERT_EQ(editor->table->CellEditBegin(eTablePartBody, ePointRowDate, 1, nullptr), 1);
  SetWindowTextA(WindowHandleGet(editor->table->EditorGet()), "2025-01-31");
  kdgui::ScreenshotWindow(editor, "Point-insert-velocity");
  Press(editor, eSave);
  EXPECT_EQ(editor->result, ePointSaved);
  EXPECT_FALSE(editor->StateHas(eStateVisible));
  // The new type is the third below Drive end.
  CRVXDbMea::PointStruct p;
  ASSERT_GT(Db()->PointGet(RecordIdAt({0, 0, 0, 2}), p), 0);
  EXPECT_EQ(p.typeCode, 1);
  EXPECT_EQ(p.definedDate.year, 2025);
  double stored[2];
  memcpy(stored, p.alertLimits.data, sizeof stored);
  EXPECT_DOUBLE_EQ(stored[0], 1000.5);
  EXPECT_DOUBLE_EQ(stored[1], 7.25);
  SaveAndKeep("velocity.db");
}

TEST_F(PointEditorTest, TheTypeIsFixedByALiveMeasurementNotByTheCounter) {
  root->deviceMask = kAllVariants;
  // Drive end's first type: a live measurement, its counter forced to 0. Fan end's first: only a removed
  // measurement and a counter of 5.
  MeasurementUnder({0, 0, 0, 0}, false, 0);
  MeasurementUnder({0, 0, 1, 0}, true, 5);
  struct Case {
    std::vector<int32_t> path;
    int32_t fixed;
  };
  for (const Case& c : {Case{{0, 0, 0, 0}, 1}, Case{{0, 0, 1, 0}, 0}}) {
    Select(Tree(), c.path);
    KeyType(Tree(), 'E', true, false);
    CUIMeaPoint* editor = Editor(0, CUIMeaPoint::eModeEdit);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->table->typeFixed, c.fixed);
    EXPECT_EQ(editor->table->CellEditBegin(eTablePartBody, ePointRowType, 1, nullptr), c.fixed ? 0 : 1);
    if (c.fixed) kdgui::ScreenshotWindow(editor, "Point-edit-type-fixed");
    Press(editor, eCancel);
  }
}

// Three nested editors (the type, its alerts, one channel's limits) and a message over them: the
// message belongs to the innermost editor, and when it is closed that editor is the active and the
// topmost window again, while the main window and the outer editors still refuse input.
TEST_F(PointEditorTest, AMessageOverNestedEditorsGivesTheFrontBackToTheInnermost) {
  CUIMeaPoint* editor = TypeInserted(1);
  ASSERT_NE(editor, nullptr);
  CellClick(editor->table, ePointRowAlerts, 1);
  CUIMeaTypeAlertsDialog* alerts = Shown(PointAlertsGet());
  ASSERT_NE(alerts, nullptr);
  CellClick(alerts->channels, 0, 1);
  CUIAlertDialog* limits = Shown(alerts->channels->alertDialog.get());
  ASSERT_NE(limits, nullptr);
  ASSERT_EQ(limits->alert->CellEditBegin(eTablePartBody, 0, 1, nullptr), 1);
  SetWindowTextA(WindowHandleGet(limits->alert->EditorGet()), "4.5x");
  limits->alert->CellEditEnd(1, 1);
  kdgui::MessagesPump();
  CUIInformationDialog* message = app->informationDialog.get();
  ASSERT_NE(message, nullptr);
  ASSERT_TRUE(message->StateHas(eStateVisible));
  EXPECT_EQ(message->parent, limits);
  EXPECT_EQ(GetWindow(WindowHandleGet(message), GW_OWNER), WindowHandleGet(limits));
  kdgui::ScreenshotWindow(message, "Point-nested-editors-message");
  EXPECT_NE(Information().find("is not a number"), std::string::npos);
  kdgui::MessagesPump();
  HWND innermost = WindowHandleGet(limits);
  EXPECT_EQ(GetActiveWindow(), innermost);
  // The topmost of the program's visible top-level windows.
  HWND top = GetTopWindow(nullptr);
  while (top && !(IsWindowVisible(top) && GetWindowThreadProcessId(top, nullptr) == GetCurrentThreadId()))
    top = GetWindow(top, GW_HWNDNEXT);
  EXPECT_EQ(top, innermost);
  EXPECT_TRUE(IsWindowEnabled(innermost));
  int outerIndex = 0;
  for (CUIWin* outer : {static_cast<CUIWin*>(app), static_cast<CUIWin*>(editor), static_cast<CUIWin*>(alerts)})
    EXPECT_FALSE(IsWindowEnabled(WindowHandleGet(outer))) << outerIndex++;
  kdgui::ScreenshotWindow(GetDesktopWindow(), "Point-nested-editors-after-message");
  // The next value typed reaches the innermost editor; its End gives the front to the alerts.
  ASSERT_EQ(limits->alert->CellEditBegin(eTablePartBody, 0, 1, nullptr), 1);
  SetWindowTextA(WindowHandleGet(limits->alert->EditorGet()), "4.5");
  limits->alert->CellEditEnd(1, 1);
  Press(limits, eEnd);
  EXPECT_DOUBLE_EQ(AlertLimitPairGet(editor->point.alertLimits.data, 0, 1)[0], 4.5);
  EXPECT_EQ(GetActiveWindow(), WindowHandleGet(alerts));
  EXPECT_FALSE(IsWindowEnabled(WindowHandleGet(app)));
  Press(alerts, eEnd);
  EXPECT_EQ(GetActiveWindow(), WindowHandleGet(editor));
  Press(editor, eCancel);
  EXPECT_TRUE(IsWindowEnabled(WindowHandleGet(app)));
}

TEST_F(PointEditorTest, AChangeOfTypeResetsParametersAndLimitsAndAFailedWriteKeepsTheDialog) {
  root->deviceMask = kAllVariants;
  // Drive end's velocity type with an alarm limit.
  const int32_t id = RecordIdAt({0, 0, 0, 0});
  CRVXDbMea::PointStruct p;
  ASSERT_GT(Db()->PointGet(id, p), 0);
  ASSERT_EQ(p.typeCode, 1);
  const double limits[2] = {4.5, 2.8};
  memcpy(p.AlertLimitsGet(), limits, sizeof limits);
  ASSERT_GT(Db()->PointUpdate(id, p), 0);
  Select(Tree(), {0, 0, 0, 0});
  ToolClick(menu, eMeaEdit);
  CUIMeaPoint* editor = Editor(0, CUIMeaPoint::eModeEdit);
  ASSERT_NE(editor, nullptr);
  // The same type again keeps the limits; another resets them (the alerts then read "Inactive").
  TypePick(editor, 1);
  editor->table->CellEditEnd(1, 1);
  EXPECT_DOUBLE_EQ(AlertLimitPairGet(editor->point.alertLimits.data, 0, 1)[0], 4.5);
  TypePick(editor, 0);
  editor->table->CellEditEnd(1, 1);
  EXPECT_EQ(editor->point.typeCode, 0);
  const char* state = nullptr;
  editor->point.AlertStateText(&state);
  EXPECT_STREQ(state, "Inactive");
  // The record is gone meanwhile: the save says so and keeps the dialog with the new type.
  editor->key.recordId = 0x7ffffff0;
  Press(editor, eSave);
  EXPECT_EQ(editor->result, ePointUpdateFailed);
  EXPECT_TRUE(editor->StateHas(eStateVisible));
  EXPECT_EQ(editor->point.typeCode, 0);
  EXPECT_NE(Information().find("could not be rewritten"), std::string::npos);
  Press(editor, eCancel);
  ASSERT_GT(Db()->PointGet(id, p), 0);
  EXPECT_EQ(p.typeCode, 1);
}

// A spectrum type holds its alarm lines in its alert block: an edit of the type through the editor
// (here its start date) writes them back as they were.
TEST_F(PointEditorTest, AnEditedSpectrumTypeKeepsItsAlarmLines) {
  root->deviceMask = kAllVariants;
  const int32_t id = RecordIdAt({0, 1, 0, 1});  // Fan 2 / Bearing's spectrum
  CRVXDbMea::PointStruct p;
  ASSERT_GT(Db()->PointGet(id, p), 0);
  ASSERT_EQ(p.typeCode, kMeaTypeFFT);
  CFFTAlarmWarning lines;
  for (int32_t i = 0; i < 2; ++i) {
    CFFTAlarmWarningLine* line = lines.LineInsert(-1);
    ASSERT_NE(line, nullptr);
    ASSERT_NE(line->NameGet(), nullptr);
    line->frequency = 50.0 * (i + 1);
    line->alarmLevel = 4.0 + i;
    line->warningLevel = 2.0 + i;
    line->flags = kFFTLineActive;
    line->NameGet()->TextSet(i ? "2X" : "1X");
  }
  ASSERT_GT(lines.LinesWrite(&p.alertLimits), 0);
  const std::string stored(reinterpret_cast<const char*>(p.alertLimits.data), p.alertLimits.used);
  ASSERT_GT(Db()->PointUpdate(id, p), 0);
  Select(Tree(), {0, 1, 0, 1});
  KeyType(Tree(), 'E', true, false);
  CUIMeaPoint* editor = Editor(0, CUIMeaPoint::eModeEdit);
  ASSERT_NE(editor, nullptr);
  kdgui::MessagesPump();
  kdgui::ScreenshotWindow(editor, "Point-edit-spectrum-with-lines");
  ASSERT_EQ(editor->table->CellEditBegin(eTablePartBody, ePointRowDate, 1, nullptr), 1);
  SetWindowTextA(WindowHandleGet(editor->table->EditorGet()), "2024-02-01");
  editor->table->CellEditEnd(1, 1);
  Press(editor, eSave);
  EXPECT_EQ(editor->result, ePointSaved);
  CRVXDbMea::PointStruct after;
  ASSERT_GT(Db()->PointGet(id, after), 0);
  EXPECT_EQ(after.definedDate.year, 2024);
  // The read gives the block its room for limits: the list stands at its start, whole.
  ASSERT_GE(after.alertLimits.used, static_cast<int32_t>(stored.size()));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(after.alertLimits.data), stored.size()), stored);
  CFFTAlarmWarning read;
  EXPECT_EQ(read.LinesRead(&after.alertLimits), static_cast<int32_t>(stored.size()));
}

TEST_F(PointEditorTest, AnFFTTypesParametersAreSetInTheirDialogAndCancelPutsThemBack) {
  CUIMeaPoint* editor = TypeInserted(8);
  ASSERT_NE(editor, nullptr);
  const uint8_t* params = editor->point.typeParams.data;
  // The range chosen, then Cancel: the block as it was.
  CellClick(editor->table, ePointRowParams, 1);
  CUIMeaPointTypeParamDialog* dialog = Shown(PointParamsGet());
  ASSERT_NE(dialog, nullptr);
  auto choose = [&](int32_t row, const char* text) {
    ASSERT_EQ(dialog->table->CellEditBegin(eTablePartBody, row, 1, nullptr), 1);
    HWND list = WindowHandleGet(dialog->table->EditorGet());
    const std::vector<std::string> texts = editortest::ListTexts(list);
    for (int i = 0; i < static_cast<int>(texts.size()); ++i) {
      if (texts[i].compare(0, strlen(text), text) == 0) editortest::ListEntryClick(list, i);
    }
    dialog->table->CellEditEnd(1, 1);
  };
  choose(2, "6.4 kHz");
  EXPECT_EQ(params[2], 9);
  Press(dialog, eCancel);
  EXPECT_EQ(params[2], 0);
  // The close box cancels too.
  CellClick(editor->table, ePointRowParams, 1);
  choose(2, "6.4 kHz");
  SendMessageA(WindowHandleGet(dialog), WM_CLOSE, 0, 0);
  kdgui::MessagesPump();
  EXPECT_FALSE(dialog->StateHas(eStateVisible));
  EXPECT_EQ(params[2], 0);
  // Again: the range, the number of averages typed, two channels; OK keeps them.
  CellClick(editor->table, ePointRowParams, 1);
  choose(2, "6.4 kHz");
  ASSERT_EQ(dialog->table->CellEditBegin(eTablePartBody, 6, 1, nullptr), 1);
  SetWindowTextA(WindowHandleGet(dialog->table->EditorGet()), "16");
  dialog->table->CellEditEnd(1, 1);
  CellClick(dialog->table, 9, 1);
  kdgui::ScreenshotWindow(dialog, "Point-parameters-fft");
  Press(dialog, eOK);
  EXPECT_FALSE(dialog->StateHas(eStateVisible));
  EXPECT_EQ(params[2], 9);
  EXPECT_EQ(params[13], 2);
  // Each opening of an insert's dialog starts from the type's defaults; Cancel puts back what OK kept.
  CellClick(editor->table, ePointRowParams, 1);
  EXPECT_TRUE(dialog->StateHas(eStateVisible));
  EXPECT_EQ(params[2], 0);
  EXPECT_NE(params[6], 16);
  Press(dialog, eCancel);
  EXPECT_EQ(params[2], 9);
  EXPECT_EQ(params[6], 16);
  Press(editor, eSave);
  EXPECT_EQ(editor->result, ePointSaved);
  CRVXDbMea::PointStruct p;
  ASSERT_GT(Db()->PointGet(RecordIdAt({0, 0, 0, 2}), p), 0);
  ASSERT_GE(p.typeParams.used, 14);
  // No dialog default leaks into the new record: it has no name of its own, as the sample's types.
  EXPECT_EQ(std::string(p.name.text ? p.name.text : ""), "");
  EXPECT_EQ(p.typeParams.data[2], 9);
  EXPECT_EQ(p.typeParams.data[6], 16);
  EXPECT_EQ(p.typeParams.data[13], 2);
  SaveAndKeep("fft.db");
}

TEST_F(PointEditorTest, ReturnEndsEachChoiceOfTheParameterDialogInTurn) {
  CUIMeaPoint* editor = TypeInserted(8);
  ASSERT_NE(editor, nullptr);
  CellClick(editor->table, ePointRowParams, 1);
  CUIMeaPointTypeParamDialog* dialog = Shown(PointParamsGet());
  ASSERT_NE(dialog, nullptr);
  // Range, resolution and window, each list clicked open, an entry clicked and Return queued to it as
  // the keyboard queues it.
  for (int32_t row : {2, 3, 4}) {
    SCOPED_TRACE(row);
    CellClick(dialog->table, row, 1);
    ASSERT_TRUE(dialog->table->EditorOpen());
    HWND list = WindowHandleGet(dialog->table->EditorGet());
    editortest::ListEntryClick(list, 1);
    PostMessageA(list, WM_KEYDOWN, VK_RETURN, 1);
    PostMessageA(list, WM_KEYUP, VK_RETURN, 0xC0000001);
    kdgui::MessagesPump();
    EXPECT_FALSE(dialog->table->EditorOpen());
  }
  Press(dialog, eCancel);
  Press(editor, eCancel);
}

TEST_F(PointEditorTest, TheKeyParametersOfATypeWithMeasurementsAreLocked) {
  root->deviceMask = kAllVariants;
  // Fan 2 / Bearing's FFT type with a live measurement.
  MeasurementUnder({0, 1, 0, 1}, false, 1);
  Select(Tree(), {0, 1, 0, 1});
  KeyType(Tree(), 'E', true, false);
  CUIMeaPoint* editor = Editor(0, CUIMeaPoint::eModeEdit);
  ASSERT_NE(editor, nullptr);
  ASSERT_EQ(editor->point.typeCode, 8);
  CellClick(editor->table, ePointRowParams, 1);
  CUIMeaPointTypeParamDialog* dialog = Shown(PointParamsGet());
  ASSERT_NE(dialog, nullptr);
  for (int32_t row : {0, 2, 9})
    EXPECT_EQ(dialog->table->CellEditBegin(eTablePartBody, row, 1, nullptr), 0) << row;
  const uint8_t channels = editor->point.typeParams.data[13];
  CellClick(dialog->table, 9, 1);
  EXPECT_EQ(editor->point.typeParams.data[13], channels);
  EXPECT_EQ(dialog->table->CellEditBegin(eTablePartBody, 4, 1, nullptr), 1);  // the window is no key
  dialog->table->CellEditEnd(1, 0);
  kdgui::ScreenshotWindow(dialog, "Point-parameters-locked");
  Press(dialog, eCancel);
  Press(editor, eCancel);
}

TEST_F(PointEditorTest, APhaseTypeHasFourChannelsAndCentresOnTheOddOnes) {
  uint8_t block[80] = {};
  CUIMeaTypeAlertsDialog alerts(app);
  ASSERT_EQ(alerts.Open(7, block), 1);
  EXPECT_EQ(alerts.channels->RowCountGet(), 4);
  for (int32_t channel = 0; channel < 4; ++channel) {
    SCOPED_TRACE(channel);
    const bool centre = channel == 1 || channel == 3;
    CUIAlertDialog* dialog = LimitsType(&alerts, channel, {"10", "5", centre ? "90" : nullptr},
                                        channel == 1 ? "Point-alert-phase-centre" : "");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->alert->RowCountGet(), centre ? 3 : 2);
  }
  double centres[2];
  memcpy(centres, block + 32, sizeof centres);
  EXPECT_DOUBLE_EQ(centres[0], 90.0);
  EXPECT_DOUBLE_EQ(centres[1], 90.0);
  for (int32_t offset : {0, 16, 48, 64}) {
    double pair[2];
    memcpy(pair, block + offset, sizeof pair);
    EXPECT_DOUBLE_EQ(pair[0], 10.0) << offset;
    EXPECT_DOUBLE_EQ(pair[1], 5.0) << offset;
  }
  Press(&alerts, eEnd);
}

TEST_F(PointEditorTest, TheRouteEditorShowsTwoRowsAndWritesRouteRecords) {
  root->deviceMask = kAllVariants;
  CUIRouteData* route = app->RouteTreeGet();
  Select(route, {0, 0, 0});
  ToolClick(routeMenu, eRouteTypeInsert);
  CUIMeaPoint* editor = Editor(1, CUIMeaPoint::eModeInsert);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->table->RowCountGet(), 2);
  TypePick(editor, 5);
  kdgui::ScreenshotWindow(editor, "Point-route-insert");
  Press(editor, eSave);
  EXPECT_EQ(editor->result, ePointSaved);
  // In the route part (property 1): a third type below its Drive end, of code 5.
  CRVXDbMea* db = Db();
  ASSERT_TRUE(db->PropertyRead(1));
  const std::vector<structNode> routes = TreeOf(*db, db->location.ownChainId);
  int32_t temperatures = 0;
  for (const structNode& n : routes) {
    CRVXDbMea::PointStruct p;
    if (n.kind == eDataPoint && db->PointGet(n.id, p) > 0 && p.typeCode == 5) ++temperatures;
  }
  EXPECT_EQ(temperatures, 2);  // Fan end's and the new one
}

}  // namespace
