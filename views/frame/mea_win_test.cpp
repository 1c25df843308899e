// The measurements pane and the measurement views under Wine, driven through the measurement tree's
// items and the messages a user's clicks and keys send: the database, location and type nodes of the
// sample measurement database, the results table's value click and keys, the toolbar's Copy, the
// comment editor, and browsing that leaves the database unchanged.
#include <gtest/gtest.h>
#include <windows.h>
// The common controls need the platform's types first.
#include <commctrl.h>

#include <deque>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "domain/dataroot/dataroot.h"
#include "domain/series/measseries.h"
#include "foundation/os/clipboard.h"
#include "foundation/texts/texttable.h"
#include "screens/base/meaview.h"
#include "screens/editors/commentedit.h"
#include "screens/measurements/measurements.h"
#include "screens/measurements/properties.h"
#include "screens/shell/databases.h"
#include "screens/testutil/program_e2e_testutil.h"
#include "screens/testutil/program_testutil.h"
#include "screens/trees/meadata.h"
#include "tests/gui/harness_win.h"
#include "tests/workdir.h"
#include "toolkit/controls/stddialogs.h"
#include "toolkit/window/window_win.h"
#include "tools/sample/sampledata.h"
#include "views/diagram/meadiagrammenu.h"
#include "views/frame/mea.h"
#include "views/frame/meatablemenu.h"
#include "views/kinds/meafactory.h"
#include "views/fft/fftmea.h"
#include "views/testutil/meaviews_win_testutil.h"

namespace {

using e2etest::ClipboardText;
using namespace programtest;
using viewtest::MeaViewsTest;

// A view that cannot give its edits back (as a spectrum view whose line lists cannot be written).
class CUIMeaRefusing : public CUIMea {
 public:
  using CUIMea::CUIMea;
  int32_t MeaDataExchange(int32_t direction) override {
    return direction == eExchangeToSeries ? -1 : CUIMea::MeaDataExchange(direction);
  }
};
CUIMeaView* RefusingViewCreate(int32_t, const structMeaViewContext& viewContext, CWin* parentWin) {
  return new CUIMeaRefusing(viewContext, parentWin);
}

// A view whose window (step 0) or whose data (step 1) cannot be made.
int32_t g_failedStep = 0;
class CUIMeaFailing : public CUIMea {
 public:
  using CUIMea::CUIMea;
  int32_t WindowCreate() override { return g_failedStep == 0 ? 0 : CUIMea::WindowCreate(); }
  int32_t MeaDataExchange(int32_t direction) override {
    return g_failedStep == 1 && direction == eExchangeToView ? -1 : CUIMea::MeaDataExchange(direction);
  }
};
CUIMeaView* FailingViewCreate(int32_t, const structMeaViewContext& viewContext, CWin* parentWin) {
  return new CUIMeaFailing(viewContext, parentWin);
}

TEST_F(MeaViewsTest, NodesShowTheirPropertiesCommentsAndViews) {
  CUIMeaData::structItem* database = Path({});
  ASSERT_NE(database, nullptr);
  Select(*database);
  EXPECT_STREQ(Pane()->title.text, "Database : \"Database\\Measurements.db\"");
  ASSERT_NE(Pane()->databaseProperties, nullptr);
  kdgui::ScreenshotWindow(app, "MeaViews-database");

  CUIMeaData::structItem* group = Path({"Plant C"});
  ASSERT_NE(group, nullptr);
  Select(*group);
  EXPECT_STREQ(Pane()->title.text, "Measurements : \"Plant C\"");
  ASSERT_NE(Pane()->locationProperties, nullptr);
  CStr text;
  EXPECT_STREQ(LocationPropertyText(Pane()->locationProperties->location, 4, text), "10071");
  ASSERT_NE(Pane()->commentView, nullptr);
  kdgui::ScreenshotWindow(app, "MeaViews-group");

  CUIMeaData::structItem* point = Path({"Plant C", "Pump 3:P-3", "Fan end"});
  ASSERT_NE(point, nullptr);
  CUIMeaData::structItem* first = Child(*point, nullptr);
  ASSERT_NE(first, nullptr);
  Select(*point);
  kdgui::ScreenshotWindow(app, "MeaViews-point");
  CUIMeaData::structItem* second = Next(*first);
  ASSERT_NE(second, nullptr);
  CUIMeaData::structItem* third = Next(*second);
  ASSERT_NE(third, nullptr);
  Select(*third);
  ASSERT_NE(Pane()->messageText, nullptr);
  EXPECT_STREQ(Pane()->messageText->text.text,
               "\r\n\r\n\r\n\r\n\r\n\r\nNo measurements!");  // the field's line ends
  EXPECT_EQ(Pane()->view.get(), nullptr);

  CUIMeaData::structItem* velocity = Path({"Plant C", "Pump 3:P-3", "Drive end", nullptr});
  ASSERT_NE(velocity, nullptr);
  Select(*velocity);
  ASSERT_NE(Pane()->view.get(), nullptr);
  EXPECT_EQ(Pane()->series->count, kSampleVelocityCount);
  ASSERT_NE(Table(), nullptr);
  EXPECT_EQ(Pane()->series->currentIndex, kSampleVelocityCount - 1);  // the view opens on the newest
  // The comment sections, left to right machine, point, measurement type, each button named after what
  // it edits, as the native buttons read.
  CUIMea* view = dynamic_cast<CUIMea*>(Pane()->view.get());
  ASSERT_NE(view, nullptr);
  ASSERT_NE(view->comment, nullptr);
  const char* captions[3] = {"Measurement type", "Point", "Machine"};
  for (int32_t i = 0; i < 3; ++i) {
    CUITextViewDialog* section = view->comment->sections[i];
    ASSERT_NE(section, nullptr);
    CUIWinButton* button = section->ButtonGet(section->ButtonIndexGet(eEdit));
    ASSERT_NE(button, nullptr);
    char text[64] = {};
    GetWindowTextA(WindowHandleGet(button), text, sizeof text);
    EXPECT_STREQ(text, captions[i]) << i;
  }
  kdgui::ScreenshotWindow(app, "MeaViews-velocity");
}

TEST_F(MeaViewsTest, ValueClickCopyAndKeysOnTheResultsTable) {
  CUIMeaData::structItem* velocity = Path({"Plant C", "Pump 3:P-3", "Drive end", nullptr});
  ASSERT_NE(velocity, nullptr);
  CUIMeaData::structItem* acceleration = Next(*velocity);
  ASSERT_NE(acceleration, nullptr);
  Select(*acceleration);
  CMeasurements* s = Pane()->series.get();
  ASSERT_NE(Table(), nullptr);
  ASSERT_EQ(s->count, 40);
  // The list opens scrolled to its end: the newest measurement's row is in sight, the first listed
  // one (below the summary rows of the scalar views) is not.
  const int32_t firstRow = kMeaTableSummaryRows;
  CUIMeaTable* table = Table();
  table->RectInvalidate(nullptr, 0);
  kdgui::MessagesPump();
  const structGridMetrics metrics = GridMetricsOf(table->CanvasGet());
  CIntRect cell;
  EXPECT_GT(table->scroll.row, 0);
  EXPECT_GT(table->CellRectGet(firstRow + 39, 3, eTablePartBody, metrics, &cell), 0);
  EXPECT_EQ(table->lastRow - (table->lastRowPartial ? 1 : 0), firstRow + 39) << "the last fully visible row";
  EXPECT_LT(table->CellRectGet(firstRow, 3, eTablePartBody, metrics, &cell), 1);
  // The value of the first visible listed measurement's first value column.
  const int32_t visibleRow = firstRow + table->scroll.row;
  CellClick(visibleRow, 3);
  CStr expected;
  const std::string clicked = ClipboardText();
  EXPECT_EQ(clicked, MeaCellText(*s, visibleRow, 3, expected));
  EXPECT_FALSE(clicked.empty());
  // A click on the date or on the comment of a row makes its measurement the current one.
  for (int32_t column : {1, 2}) {
    const int32_t row = visibleRow + 2 - column;
    CellClick(row, column);
    EXPECT_EQ(s->currentIndex, row - firstRow) << column;
  }

  // Number column: the clicked measurement becomes the current one.
  CUITable::structHit number;
  number.row = firstRow + 3;
  number.column = 0;
  number.part = eTablePartHeaderColumns;
  EXPECT_EQ(Table()->ActionCellClicked(2, &number), 1);
  EXPECT_EQ(s->currentIndex, 3);
  HWND handle = WindowHandleGet(Table());
  struct Key {
    UINT key;
    bool extended;
    int32_t current;
  } keys[] = {
      {VK_UP, true, 2}, {VK_HOME, true, 0}, {VK_UP, true, 39}, {VK_DOWN, true, 0}, {VK_END, true, 39}};
  for (const Key& k : keys) {
    kdgui::KeySend(handle, k.key, true, k.extended);
    kdgui::KeySend(handle, k.key, false, k.extended);
    kdgui::MessagesPump();
    EXPECT_EQ(s->currentIndex, k.current) << k.key;
    // The current measurement's number cell stays in sight.
    EXPECT_GT(table->CellRectGet(firstRow + k.current, 0, eTablePartHeaderColumns, metrics, &cell), 0)
        << k.key;
  }

  // Copy: the title line and the current measurement's values, tab-separated, "\r\n" line ends.
  CUIMea* view = dynamic_cast<CUIMea*>(Pane()->view.get());
  ASSERT_NE(view, nullptr);
  CUIMeaTableMenu* menu = view->results->menu;
  CUIWinToolbar::structActionItem click;
  click.source = menu;
  click.code = eActionToolClick;
  click.index = eMeaCommandCopy - 1;
  EXPECT_EQ(menu->ActionItemClicked(&click), 1);
  const std::string copied = ClipboardText();
  EXPECT_EQ(copied.rfind("40\tDate [yyyy-mm-dd]\tComment\t", 0), 0u) << copied;
  EXPECT_NE(copied.find("\r\n40\t"), std::string::npos) << copied;
  EXPECT_EQ(copied.substr(copied.size() - 2), "\r\n");
  kdgui::ScreenshotWindow(app, "MeaViews-acceleration");
}

// Multiple selection: a click on a measurement's number with a Ctrl key held (either side, as the key
// messages and the key state tell it) toggles its check, keeping at least two checked; with a Shift key
// held it checks the measurements from the current one to the clicked one; without either a checked
// measurement becomes the current one and an unchecked one is ignored. The selection mode button's hint
// names both keys.
TEST_F(MeaViewsTest, CtrlClickChecksMeasurementsInMultipleSelection) {
  CUIMeaData::structItem* spectrum = Path({"Plant D", "Gearbox 4:G-4", "Input shaft", nullptr});
  ASSERT_NE(spectrum, nullptr);
  Select(*spectrum);
  CMeasurements* s = Pane()->series.get();
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->count, 4);
  ASSERT_EQ(Pane()->SelectionModeToggle(), 1);
  ASSERT_TRUE(s->flags & kViewMultiple);
  // Entries 2 and 3 checked, 3 current.
  for (int32_t e = 0; e < 4; ++e) s->EntryCheckSet(e, e >= 2 ? 1 : 0);
  s->currentIndex = 3;
  CUIMeaTable* table = Table();
  ASSERT_NE(table, nullptr);
  HWND handle = WindowHandleGet(table);
  // A click on the entry's number, the list scrolled to its row first; the Ctrl key of that side held
  // through its key messages.
  auto click = [&](int32_t entry, UINT key) {
    table->scroll.row = entry;
    RedrawWindow(handle, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    kdgui::MessagesPump();
    const bool right = key == VK_RCONTROL || key == VK_RSHIFT;
    const UINT generic = key == VK_LSHIFT || key == VK_RSHIFT ? VK_SHIFT : VK_CONTROL;
    if (key) {
      kdgui::KeysHeld({key});
      kdgui::KeySend(handle, generic, true, right && generic == VK_CONTROL);
    }
    CellClick(table->headerRows + entry, 0);
    if (key) {
      kdgui::KeysHeld({});
      kdgui::KeySend(handle, generic, false, right && generic == VK_CONTROL);
      kdgui::KeysHeldSystem();
    }
  };
  struct Step {
    const char* what;
    int32_t entry;
    UINT key;
    int32_t checks[4];
    int32_t current;
  } steps[] = {
      {"a checked one of two stays checked", 2, VK_LCONTROL, {0, 0, 1, 1}, 3},
      {"an unchecked one is checked", 0, VK_LCONTROL, {1, 0, 1, 1}, 3},
      {"a checked one of three is unchecked (right Ctrl)", 2, VK_RCONTROL, {1, 0, 0, 1}, 3},
      {"the current one is left as it is", 3, VK_LCONTROL, {1, 0, 0, 1}, 3},
      {"without Ctrl an unchecked one is ignored", 1, 0, {1, 0, 0, 1}, 3},
      {"without Ctrl a checked one becomes current", 0, 0, {1, 0, 0, 1}, 0},
      {"Shift checks from the current one to the clicked one", 1, VK_LSHIFT, {1, 1, 0, 1}, 0},
      {"Shift's range reaches past the checked ones (right Shift)", 2, VK_RSHIFT, {1, 1, 1, 1}, 0},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    click(step.entry, step.key);
    for (int32_t e = 0; e < 4; ++e) EXPECT_EQ(s->EntryIsShown(e), step.checks[e]) << e;
    EXPECT_EQ(s->currentIndex, step.current);
    EXPECT_EQ(CCommKeyboard::KeyStateGet(eKeyCtrlLeft) + CCommKeyboard::KeyStateGet(eKeyCtrlRight), 0);
    EXPECT_EQ(CCommKeyboard::KeyStateGet(eKeyShiftLeft) + CCommKeyboard::KeyStateGet(eKeyShiftRight), 0);
  }
  // The selection mode button says how the multiple selection is made.
  CUIMea* view = dynamic_cast<CUIMea*>(Pane()->view.get());
  ASSERT_TRUE(view && view->results && view->results->menu);
  const HWND bar = WindowHandleGet(view->results->menu);
  const LRESULT position =
      SendMessageA(bar, TB_COMMANDTOINDEX, static_cast<WPARAM>(eMeaCommandSelectionMode), 0);
  ASSERT_GE(position, 0);
  TBBUTTON button{};
  ASSERT_TRUE(SendMessageA(bar, TB_GETBUTTON, static_cast<WPARAM>(position), reinterpret_cast<LPARAM>(&button)));
  const std::string hint(button.dwData ? reinterpret_cast<const char*>(button.dwData) : "");
  EXPECT_EQ(hint.rfind(AppText(142), 0), 0u) << hint;
  EXPECT_NE(hint.find("Ctrl+click"), std::string::npos) << hint;
  EXPECT_NE(hint.find("Shift+click"), std::string::npos) << hint;
  kdgui::ScreenshotWindow(app, "MeaViews-multiple-selection");
  ASSERT_EQ(Pane()->SelectionModeToggle(), 1);
}

TEST_F(MeaViewsTest, BrowsingWritesNothingAndACommentSaveWritesOnlyItsRecord) {
  CRVXDbMea* db = root->DatabaseGet(1);
  ASSERT_NE(db, nullptr);
  ASSERT_EQ(db->databaseFile.ModifiedIs(), 0);
  for (const char* pointName : {"Drive end", "Fan end"}) {
    CUIMeaData::structItem* type = Path({"Plant C", "Pump 3:P-3", pointName, nullptr});
    ASSERT_NE(type, nullptr);
    for (; type; type = Next(*type)) Select(*type);
  }
  CUIMeaData::structItem* group = Path({"Plant C"});
  ASSERT_NE(group, nullptr);
  Select(*group);
  EXPECT_EQ(db->databaseFile.ModifiedIs(), 0);

  // The group's comment through its editor: Save writes the group's record, and only its comment.
  CUILocationCommentEdit* editor = Pane()->locationCommentEdit.get();
  ASSERT_NE(editor, nullptr);
  ASSERT_EQ(editor->DialogOpen(editor->bound), 1);
  kdgui::MessagesPump();
  (void)editor->edit->TextWrite("edited in the test");
  EXPECT_EQ(editor->ActionButtonPressed(eSave), 1);
  EXPECT_EQ(editor->lastResult, eCommentStored);
  CRVXDbMea::LocationStruct stored;
  ASSERT_GT(db->LocationGet(editor->key.recordId, stored), 0);
  EXPECT_STREQ(stored.comment.text, "edited in the test");
  EXPECT_EQ(stored.relations[2], 10071);
  EXPECT_EQ(db->databaseFile.ModifiedIs(), 1);
}

// A view whose window or data cannot be made is dropped whole and the pane says so; the next node
// shows its view as before.
TEST_F(MeaViewsTest, AViewThatCannotBeMadeIsDroppedAndThePaneSaysSo) {
  CUIMeaData::structItem* velocity = Path({"Plant C", "Pump 3:P-3", "Drive end", nullptr});
  ASSERT_NE(velocity, nullptr);
  CUIMeaData::structItem* acceleration = Next(*velocity);
  ASSERT_NE(acceleration, nullptr);
  for (int32_t step : {0, 1}) {
    SCOPED_TRACE(step);
    g_failedStep = step;
    MeaViewFactorySet(FailingViewCreate);
    Select(*velocity);
    EXPECT_EQ(Pane()->view.get(), nullptr);
    ASSERT_NE(Pane()->messageText, nullptr);
    const std::string message = Pane()->messageText->text.text ? Pane()->messageText->text.text : "";
    EXPECT_NE(message.find("The view of this measurement type could not be opened."), std::string::npos);
    if (step == 0) kdgui::ScreenshotWindow(app, "MeaViews-view-not-made");
    MeaViewFactorySet(MeaViewCreate);
    Select(*acceleration);
    EXPECT_NE(Pane()->view.get(), nullptr);
    EXPECT_EQ(Pane()->messageText, nullptr);
  }
}

// The pane shows the node the tree's notice names: a selection record of the tree that is no notice
// of it shows none (the tree's selection is not read again), and the tree's notice sent anew shows its
// selected node.
TEST_F(MeaViewsTest, ThePaneShowsTheNodeTheTreesNoticeNames) {
  CUIMeaData::structItem* velocity = Path({"Plant C", "Pump 3:P-3", "Drive end", nullptr});
  ASSERT_NE(velocity, nullptr);
  Select(*velocity);
  ASSERT_NE(Pane()->view.get(), nullptr);
  CUIWin::structAction bare;
  bare.source = Tree();
  bare.code = eActionTreeSelect;
  EXPECT_EQ(Pane()->ActionNotify(&bare), 1);
  EXPECT_EQ(Pane()->view.get(), nullptr);
  EXPECT_EQ(Tree()->NodeNoticeOf(&bare), nullptr);
  EXPECT_EQ(Tree()->NodeNoticeSend(Pane()), 1);
  ASSERT_NE(Pane()->view.get(), nullptr);
  const structNodeKey* selected = Tree()->NodeKeySelectedGet(nullptr);
  ASSERT_NE(selected, nullptr);
  EXPECT_EQ(Pane()->nodeKey.recordId, selected->recordId);
  EXPECT_EQ(Pane()->series->key.recordId, selected->recordId);
}

// A view whose edits cannot be taken back stays, and the user is told; a comment that cannot be stored
// keeps its editor open.
TEST_F(MeaViewsTest, RefusedSavesKeepTheViewAndTheEditor) {
  MeaViewFactorySet(RefusingViewCreate);
  CUIMeaData::structItem* velocity = Path({"Plant C", "Pump 3:P-3", "Drive end", nullptr});
  ASSERT_NE(velocity, nullptr);
  CUIMeaData::structItem* acceleration = Next(*velocity);
  ASSERT_NE(acceleration, nullptr);
  Select(*acceleration);
  CUIMeaView* shown = Pane()->view.get();
  ASSERT_NE(shown, nullptr);
  Select(*velocity);
  EXPECT_EQ(Pane()->view.get(), shown);
  EXPECT_EQ(Pane()->lastSave, kMeaTypeSaveRefused);
  ASSERT_NE(app->informationDialog.get(), nullptr);
  EXPECT_NE(std::string(app->informationDialog->edit->text.text).find("could not be taken back"),
            std::string::npos);
  MeaViewFactorySet(MeaViewCreate);

  // The comment pane's type editor after its record is gone.
  CUIMea* view = dynamic_cast<CUIMea*>(Pane()->view.get());
  ASSERT_NE(view, nullptr);
  CUIPointCommentEdit* editor = view->comment->typeEditor.get();
  ASSERT_NE(editor, nullptr);
  ASSERT_EQ(editor->DialogOpen(editor->bound), 1);
  kdgui::MessagesPump();
  (void)editor->edit->TextWrite("lost");
  CRVXDbMea* db = root->DatabaseGet(1);
  ASSERT_GT(db->RecordRemove(editor->key.recordId), 0);
  EXPECT_EQ(editor->ActionButtonPressed(eSave), 0);
  EXPECT_EQ(editor->lastResult, eCommentNoRecord);
  EXPECT_TRUE(editor->StateHas(eStateVisible));
  kdgui::ScreenshotWindow(app, "MeaViews-comment-refused");
  editor->ActionButtonPressed(eCancel);
}

// The graph's picture lands on the clipboard as a bitmap; while another window holds the clipboard the
// step that failed is told and the clipboard keeps what it held.
TEST_F(MeaViewsTest, GraphPictureGoesToTheClipboardOrTellsTheFailedStep) {
  CUIMeaData::structItem* velocity = Path({"Plant C", "Pump 3:P-3", "Drive end", nullptr});
  ASSERT_NE(velocity, nullptr);
  Select(*velocity);
  CUIMea* view = dynamic_cast<CUIMea*>(Pane()->view.get());
  ASSERT_NE(view, nullptr);
  ASSERT_NE(view->graph, nullptr);
  ASSERT_TRUE(e2etest::ClipboardEmpty());
  {
    CStr title;
    EXPECT_STREQ(view->graph->title.text, CUIMeaTable::ListDateTitle(*Pane()->series, title));
    EXPECT_EQ(std::string(view->graph->title.text).rfind("Measurement list from ", 0), 0u);
  }
  EXPECT_EQ(view->graph->PictureToClipboard(), 1);
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));
  {
    // The picture is the diagram's rectangle, without the toolbar above it.
    CUIWin* diagram = view->graph->DiagramGet(0);
    ASSERT_NE(diagram, nullptr);
    ASSERT_TRUE(OpenClipboard(nullptr));
    HBITMAP bitmap = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
    BITMAP info = {};
    const bool read = bitmap && GetObjectA(bitmap, sizeof info, &info) == sizeof info;
    CloseClipboard();
    ASSERT_TRUE(read);
    EXPECT_EQ(info.bmWidth, diagram->right - diagram->left + 1);
    EXPECT_EQ(info.bmHeight, diagram->bottom - diagram->top + 1);
    RECT client = {};
    ASSERT_TRUE(GetClientRect(WindowHandleGet(view->graph.get()), &client));
    EXPECT_LT(info.bmHeight, client.bottom - client.top);
  }

  ASSERT_EQ(TextToClipboard("before"), eClipboardDone);
  HANDLE opened = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  std::thread holder([&] {
    HWND other = CreateWindowExA(0, "STATIC", "holder", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    OpenClipboard(other);
    SetEvent(opened);
    WaitForSingleObject(release, 10000);
    CloseClipboard();
    DestroyWindow(other);
  });
  ASSERT_EQ(WaitForSingleObject(opened, 10000), WAIT_OBJECT_0);
  EXPECT_EQ(view->graph->PictureToClipboard(), eWindowClipNotOpened);
  SetEvent(release);
  holder.join();
  CloseHandle(opened);
  CloseHandle(release);
  EXPECT_EQ(ClipboardText(), "before");
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_BITMAP));
}

// The spectrum views: one diagram per channel; browsing them writes nothing; a line the user adds stays
// across the reload of the series a saved comment makes and reaches the point's record when the view is
// left.
TEST_F(MeaViewsTest, ASpectrumTypeOfOneMeasurementShowsItsSpectrum) {
  CUIMeaData::structItem* one = Path({"Plant D", "Gearbox 4:G-4", "Input shaft", nullptr});
  ASSERT_NE(one, nullptr);
  Select(*one);
  auto* view = dynamic_cast<CUIMeaFourierTransform*>(Pane()->view.get());
  ASSERT_NE(view, nullptr);
  ASSERT_NE(view->graph, nullptr);
  ASSERT_NE(view->spectra[0], nullptr);
  // The flag the series sets for a type of at most one measurement: the spectrum view lays its graph
  // out all the same.
  CMeasurements* s = Pane()->series.get();
  s->flags |= kViewResultsOnly;
  // The main window laid out anew, as after a change of its size.
  HWND main = WindowHandleGet(app);
  RECT frame = {};
  ASSERT_TRUE(GetWindowRect(main, &frame));
  for (int32_t grow : {-8, 0}) {
    SetWindowPos(main, nullptr, 0, 0, frame.right - frame.left + grow, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER);
    kdgui::MessagesPump();
  }
  EXPECT_TRUE(IsWindowVisible(WindowHandleGet(view->spectra[0])));
  RECT graph = {}, results = {}, spectrum = {};
  ASSERT_TRUE(GetClientRect(WindowHandleGet(view->graph.get()), &graph));
  ASSERT_TRUE(GetClientRect(WindowHandleGet(view->results), &results));
  ASSERT_TRUE(GetClientRect(WindowHandleGet(view->spectra[0]), &spectrum));
  EXPECT_GT(graph.bottom - graph.top, results.bottom - results.top);
  EXPECT_GT(spectrum.bottom - spectrum.top, 100);
  EXPECT_TRUE(kdgui::ScreenshotWindow(app, "MeaViews-spectrum-results-only-flag"));
  s->flags &= ~kViewResultsOnly;
}

// A spectrum is loaded once per data load, once for the diagrams of both channels, and the drawings
// after it load none and leave the series' current record where it was (the series counts the records
// read into its current measurement). In multiple selection the drawing ends on the current record.
TEST_F(MeaViewsTest, ASpectrumIsLoadedOncePerDataLoadAndNotByItsDrawings) {
  CUIMeaData::structItem* one = Path({"Plant D", "Gearbox 4:G-4", "Input shaft", nullptr});
  ASSERT_NE(one, nullptr);
  CUIMeaData::structItem* two = Next(*one);
  ASSERT_NE(two, nullptr);
  const struct {
    CUIMeaData::structItem* item;
    int32_t channels;
  } cases[] = {{one, 1}, {two, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.channels);
    Select(*c.item);
    auto* view = dynamic_cast<CUIMeaFourierTransform*>(Pane()->view.get());
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->channelCount, c.channels);
    CMeasurements* s = Pane()->series.get();
    const auto drawings = [&] {
      for (int32_t k = 0; k < 3; ++k) {
        for (CUIDiagramFourierTransform* d : view->spectra)
          if (d) RedrawWindow(WindowHandleGet(d), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        kdgui::MessagesPump();
      }
    };
    const auto currentRecord = [&] {
      const CBufferMeasurements::structEntry* entry = s->entries.EntryGet(s->currentIndex);
      return entry ? entry->recordId : -1;
    };
    drawings();
    const uint32_t before = s->meaSelectCount;
    ASSERT_EQ(view->DiagramsDataLoad(0), 1);
    EXPECT_EQ(s->meaSelectCount - before, 1u);
    ASSERT_NE(view->spectra[0]->mea, nullptr);
    if (view->spectra[1]) {
      EXPECT_EQ(view->spectra[1]->mea, view->spectra[0]->mea);
    }
    const int32_t current = s->currentIndex;
    drawings();
    EXPECT_EQ(s->meaSelectCount - before, 1u);
    EXPECT_EQ(s->currentIndex, current);
    EXPECT_EQ(s->meaLocation.recordId, currentRecord());
    if (s->count < 2) continue;
    // The results list moves the current result: its record is read once for the spectra and once for
    // the values of the status line, and not by the drawings.
    s->currentIndex = 0;
    const uint32_t moved = s->meaSelectCount;
    ASSERT_EQ(view->ResultsSelectionChanged(eResultsCurrentMoved), 1);
    EXPECT_EQ(s->meaSelectCount - moved, 2u);
    drawings();
    EXPECT_EQ(s->meaSelectCount - moved, 2u);
    EXPECT_EQ(s->meaLocation.recordId, currentRecord());
    // In multiple selection the shown spectra are drawn one after the other; the current record is
    // the one the series holds afterwards.
    ASSERT_EQ(Pane()->SelectionModeToggle(), 1);
    drawings();
    EXPECT_EQ(s->meaLocation.recordId, currentRecord());
    ASSERT_EQ(Pane()->SelectionModeToggle(), 1);
  }
}

TEST_F(MeaViewsTest, SpectrumViewsKeepTheirLineEditsAcrossAReload) {
  CRVXDbMea* db = root->DatabaseGet(1);
  ASSERT_NE(db, nullptr);
  CUIMeaData::structItem* one = Path({"Plant D", "Gearbox 4:G-4", "Input shaft", nullptr});
  ASSERT_NE(one, nullptr);
  CUIMeaData::structItem* two = Next(*one);
  ASSERT_NE(two, nullptr);
  Select(*two);
  auto* view = dynamic_cast<CUIMeaFourierTransform*>(Pane()->view.get());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->channelCount, 2);
  ASSERT_NE(view->spectra[1], nullptr);
  // The scalar graph's button is enabled in multiple selection only.
  ASSERT_NE(view->graph, nullptr);
  ASSERT_GT(view->graph->toolbarCount, 0);
  HWND bar = WindowHandleGet(view->graph->toolbars[0]);
  view->RectInvalidate(nullptr, 0);
  kdgui::MessagesPump();
  EXPECT_FALSE(SendMessageA(bar, TB_ISBUTTONENABLED, eDiagramScalarGraph, 0));
  ASSERT_EQ(Pane()->SelectionModeToggle(), 1);
  view->RectInvalidate(nullptr, 0);
  kdgui::MessagesPump();
  EXPECT_TRUE(SendMessageA(bar, TB_ISBUTTONENABLED, eDiagramScalarGraph, 0));
  ASSERT_EQ(Pane()->SelectionModeToggle(), 1);
  kdgui::ScreenshotWindow(app, "MeaViews-spectrum-two-channels");
  Select(*one);
  EXPECT_EQ(db->databaseFile.ModifiedIs(), 0);
  view = dynamic_cast<CUIMeaFourierTransform*>(Pane()->view.get());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->channelCount, 1);
  CUIDiagramFourierTransform* d = view->spectra[0];
  ASSERT_NE(d, nullptr);
  // The status line under the diagram: the current measurement's date and time, then its values.
  ASSERT_NE(view->status, nullptr);
  const std::string status = view->status->text.text ? view->status->text.text : "";
  EXPECT_EQ(status.rfind("Measurement date and time:", 0), 0u) << status;
  EXPECT_TRUE(IsWindowVisible(WindowHandleGet(view->status)));
  RECT statusBox, diagramBox;
  GetWindowRect(WindowHandleGet(view->status), &statusBox);
  GetWindowRect(WindowHandleGet(d), &diagramBox);
  EXPECT_GE(statusBox.top, diagramBox.bottom);
  EXPECT_GT(statusBox.bottom, statusBox.top);
  RedrawWindow(WindowHandleGet(d), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  kdgui::MessagesPump();
  ASSERT_NE(d->mea, nullptr);
  ASSERT_EQ(d->CursorSet(d->CanvasGet(), 10), 1);
  const double f = d->cursorPoint.x;
  ASSERT_EQ(d->LineToggleAtCursor(0), eFftLineAdded);
  const int32_t masks = view->lines.mask->ItemCount();
  // A saved comment loads the series again: new spectrum objects, the same lists.
  Pane()->SeriesReload();
  RedrawWindow(WindowHandleGet(d), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  kdgui::MessagesPump();
  ASSERT_NE(d->MeaCurrentGet(), nullptr);
  EXPECT_EQ(d->mea->maskList.get(), view->lines.mask.get());
  EXPECT_EQ(view->lines.mask->ItemCount(), masks);
  kdgui::ScreenshotWindow(app, "MeaViews-spectrum");
  const int32_t pointId = Pane()->series->pointLocation.recordId;
  CUIMeaData::structItem* group = Path({"Plant D"});
  ASSERT_NE(group, nullptr);
  Select(*group);
  CRVXDbMea::LocationStruct point;
  ASSERT_GT(db->LocationGet(pointId, point), 0);
  CFFTMask stored;
  ASSERT_GT(stored.LinesRead(&point.maskLines), kFFTLinesReadEmpty);
  ASSERT_EQ(stored.ItemCount(), masks);
  bool found = false;
  for (int32_t k = 0; k < stored.ItemCount(); ++k) found = found || stored.LineGet(k)->frequency == f;
  EXPECT_TRUE(found) << f;
}

}  // namespace
