// Table windows under Wine, driven by native messages: a settings table with header row and column,
// typed value editors opened by a click, typed into, ended by Enter and Esc and walked with Tab and
// Alt+arrows; the highlight under the mouse, scroll bars, screenshots, and a table printed on two
// metafile pages with its header and cell texts dark on light.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/gui/harness_win.h"
#include "toolkit/tables/table_testutil.h"
#include "toolkit/tables/tableedit.h"
#include "toolkit/tables/variable.h"

namespace {

constexpr int32_t kRows = 12;

// A settings table as the parameter screens build one: a header row, a caption column, a number
// column (0..100) and a choice column ("Low" is not offered), one cached editor per column kind.
class CSettingsTable : public CUIWinTableEdit {
 public:
  explicit CSettingsTable(CWin* parentWin) : CUIWinTableEdit(parentWin) {
    RowCountSet(kRows + 1);
    ColumnCountSet(3);
    headerRows = 1;
    headerColumns = 1;
    StyleSet(eGridActive | eGridRowLines | eGridColumnLines);
    StateSet(eStateHScroll | eStateVScroll | eStateClientEdge);
    enabled.AllSet();
    enabled.BitClear(1);
    for (int32_t i = 0; i <= kRows; ++i) {
      numbers[i] = static_cast<unsigned short>(i * 7);
      modes[i] = static_cast<unsigned char>(i % 2 ? 3 : 4);
    }
    number = new TUIVariable<unsigned short>(this);
    number->ownerAlive = &numberAlive;
    number->mode = eVariableMaximum;
    number->maximum = 100;
    choice = new TUIVariable<unsigned char>(this);
    choice->ownerAlive = &choiceAlive;
    choice->textProvider = &texts;
    choice->choices = kChoices;
    choice->choiceCount = 4;
    choice->enabledChoices = &enabled;
  }
  ~CSettingsTable() override {
    if (numberAlive) delete number;
    if (choiceAlive) delete choice;
  }
  int32_t ColumnSizeGet(int32_t column, int32_t u, const structAxis& axis) override {
    return CUIUnit::ValueConvert(u, eUnitTenthMm, column == 0 ? 300 : 250, axis.size, axis.dpi);
  }
  int32_t CellEditableTest(structHit* hit) override {
    if (!hit || hit->column == 0) return 0;
    return CUIWinTableEdit::CellEditableTest(hit);
  }
  int32_t CellEditorCreate(structEditor*, structEditor* request) override {
    if (request->column == 1) {
      number->value = numbers[request->row];
      request->editor = number;
    } else {
      choice->value = modes[request->row];
      request->editor = choice;
    }
    return 1;
  }
  int32_t CellEditorRead(structEditor* request) override {
    ++reads;
    if (request->column == 1) {
      (void)number->ValueRead();
      numbers[request->row] = number->value;
    } else {
      (void)choice->ValueRead();
      modes[request->row] = choice->value;
    }
    return 1;
  }
  int32_t CellDraw(structCellDraw* draw) override {
    CCanvas* canvas = draw->canvas;
    structCellColors* colours = CellDataGet(askingPart, draw->row, draw->column, canvas);
    if (!colours) return 0;
    // The selected cell (the keyboard's cursor) on yellow.
    const bool selected = askingPart == eTablePartBody && (cursor.flags & eCursorColumn) &&
                          draw->row == cursor.row && draw->column == cursor.column;
    const int32_t background = selected ? ePaletteYellow : colours->background;
    if (background != ePaletteCount) draw->cell->AreaFill(canvas, PaletteColorPtrGet(background));
    if (colours->text != ePaletteCount) PaletteColorGet(colours->text, canvas->foreground);
    CStr* text = CellTextBufferGet();
    CUIFont* cellFontNow = CellFontGet(canvas, 37);
    if (!text || !cellFontNow) return 0;
    int32_t align = eTextLeft | eTextVCentre | eTextClip;
    if (draw->row == 0) {
      static const char* const kHeads[] = {"Parameter", "Level", "Mode"};
      text->TextCopy(kHeads[draw->column], -1);
      align = eTextHCentre | eTextVCentre | eTextClip;
    } else if (draw->column == 0) {
      text->Format("Point %d", draw->row);
      CellColonAdd(text, &align);
    } else if (draw->column == 1) {
      text->Format("%u", numbers[draw->row]);
    } else {
      text->TextCopy(texts.TextGet(modes[draw->row]), -1);
    }
    CIntRect inner(draw->cell->left + 3, draw->cell->top, draw->cell->right - 3, draw->cell->bottom);
    cellFontNow->TextDraw(canvas, inner, align, text->text, -1, nullptr);
    return 1;
  }

  static constexpr TUIVariable<unsigned char>::structChoice kChoices[4] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}};
  CChoiceTexts texts;
  CBitSet enabled{4};
  unsigned short numbers[kRows + 1];
  unsigned char modes[kRows + 1];
  TUIVariable<unsigned short>* number;
  TUIVariable<unsigned char>* choice;
  int numberAlive = 1, choiceAlive = 1;
  int32_t reads = 0;
};
constexpr TUIVariable<unsigned char>::structChoice CSettingsTable::kChoices[4];

// A frame that lays its one child out over its client area.
class CFrame : public CUIWin {
 public:
  int32_t ChildPlace(structPlace* place) override {
    place->proposed = place->parentInner;
    place->proposed.left += 6;
    place->proposed.top += 6;
    place->proposed.right -= 6;
    place->proposed.bottom -= 6;
    return 1;
  }
};

class TableWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kdgui::HarnessStart());
    kdgui::KeysHeld({});
    CCommKeyboard::KeyStateReset();
    frame.RectSet(60, 60, 60 + 420 - 1, 60 + 260 - 1);
    frame.StateSet(eStateCaption | eStateSystemMenu | eStateFrame);
    frame.title.TextCopy("Measurement point settings", -1);
    table = new CSettingsTable(&frame);
    ASSERT_EQ(frame.WindowCreate(), 1);
    frame.WindowShow();
    kdgui::MessagesPump();
  }
  void TearDown() override {
    frame.WindowDestroy();
    kdgui::MessagesPump(10, 300);
    kdgui::KeysHeldSystem();
  }
  HWND TableHandle() { return WindowHandleGet(table); }
  // The centre of a body cell in the table's client coordinates.
  POINT CellCentre(int32_t row, int32_t column, int32_t part = eTablePartBody) {
    CIntRect cell;
    EXPECT_EQ(table->CellRectGet(row, column, part, GridMetricsOf(table->CanvasGet()), &cell), 1);
    return POINT{cell.left + cell.Width() / 2, cell.top + cell.Height() / 2};
  }
  void Click(int32_t row, int32_t column) {
    const POINT p = CellCentre(row, column);
    kdgui::MouseSend(TableHandle(), WM_LBUTTONDOWN, p.x, p.y, MK_LBUTTON);
    kdgui::MouseSend(TableHandle(), WM_LBUTTONUP, p.x, p.y);
    kdgui::MessagesPump();
  }
  HWND EditHandle() { return WindowHandleGet(table->number->edit.get()); }
  // A key pressed and released as a user does: each message handled before the next arrives.
  void Keys(HWND target, UINT key, bool extended = false, bool alt = false) {
    kdgui::KeySend(target, key, true, extended, alt);
    kdgui::MessagesPump();
    kdgui::KeySend(target, key, false, extended, alt);
    kdgui::MessagesPump();
  }
  std::string OpenCell() {
    if (!table->EditorOpen()) return "none";
    return std::to_string(table->edit.row) + "," + std::to_string(table->edit.column);
  }

  CFrame frame;
  CSettingsTable* table = nullptr;
};

TEST_F(TableWindows, TypedValueIsClampedOnEnterAndKeptOnEsc) {
  Click(3, 1);
  ASSERT_EQ(OpenCell(), "3,1");
  HWND edit = EditHandle();
  ASSERT_TRUE(IsWindow(edit));
  EXPECT_EQ(GetParent(edit), WindowHandleGet(table->number));
  EXPECT_EQ(GetParent(WindowHandleGet(table->number)), TableHandle());
  char shown[32] = {};
  GetWindowTextA(edit, shown, sizeof shown);
  EXPECT_STREQ(shown, "21");
  // The editor lies exactly over the cell.
  RECT box;
  GetWindowRect(WindowHandleGet(table->number), &box);
  CIntRect cell;
  table->CellRectGet(3, 1, eTablePartBody, GridMetricsOf(table->CanvasGet()), &cell);
  POINT origin = {cell.left, cell.top};
  ClientToScreen(TableHandle(), &origin);
  EXPECT_EQ(box.left, origin.x);
  EXPECT_EQ(box.top, origin.y);
  EXPECT_EQ(box.right - box.left, cell.Width());
  // Typed: 300, above the maximum of 100.
  SetWindowTextA(edit, "");
  for (char c : std::string("300")) SendMessageA(edit, WM_CHAR, static_cast<WPARAM>(c), 1);
  table->reads = 0;
  Keys(edit, VK_RETURN);
  EXPECT_EQ(OpenCell(), "none");
  EXPECT_EQ(table->reads, 1);
  EXPECT_EQ(table->numbers[3], 100);
  EXPECT_FALSE(IsWindow(edit));
  // Esc leaves the value as it was, whatever was typed.
  Click(4, 1);
  edit = EditHandle();
  SetWindowTextA(edit, "55");
  table->reads = 0;
  Keys(edit, VK_ESCAPE);
  EXPECT_EQ(OpenCell(), "none");
  EXPECT_EQ(table->reads, 0);
  EXPECT_EQ(table->numbers[4], 28);
}

TEST_F(TableWindows, TabAndAltArrowsWalkOneCellPerKey) {
  Click(1, 1);
  ASSERT_EQ(OpenCell(), "1,1");
  Keys(EditHandle(), VK_TAB);  // the edit's copy to its parent moves nothing more
  EXPECT_EQ(OpenCell(), "1,2");
  HWND list = WindowHandleGet(table->choice->choiceList.get());
  ASSERT_TRUE(IsWindow(list));
  Keys(list, VK_TAB);  // to the next row's first editable cell: the caption column is skipped
  EXPECT_EQ(OpenCell(), "2,1");
  // Alt+Down and Alt+Up along the column, the same editor moving from cell to cell.
  kdgui::KeysHeld({VK_LMENU});
  kdgui::KeySend(EditHandle(), VK_MENU, true, false, true);
  kdgui::MessagesPump();
  Keys(EditHandle(), VK_DOWN, true, true);
  EXPECT_EQ(OpenCell(), "3,1");
  Keys(EditHandle(), VK_DOWN, true, true);
  EXPECT_EQ(OpenCell(), "4,1");
  Keys(EditHandle(), VK_UP, true, true);
  EXPECT_EQ(OpenCell(), "3,1");
  kdgui::KeySend(EditHandle(), VK_MENU, false, false, true);
  kdgui::KeysHeld({});
  kdgui::MessagesPump();
  // Shift+Tab back to the previous row's last cell.
  kdgui::KeysHeld({VK_RSHIFT});
  kdgui::KeySend(EditHandle(), VK_SHIFT, true);
  kdgui::MessagesPump();
  Keys(EditHandle(), VK_TAB);
  kdgui::KeySend(EditHandle(), VK_SHIFT, false);
  kdgui::KeysHeld({});
  kdgui::MessagesPump();
  EXPECT_EQ(OpenCell(), "2,2");
}

TEST_F(TableWindows, ChoiceEditorSelectsByValueAndReadsTheChoice) {
  table->modes[2] = 3;  // "High", the second item offered ("Low" is left out)
  Click(2, 2);
  ASSERT_EQ(OpenCell(), "2,2");
  HWND list = WindowHandleGet(table->choice->choiceList.get());
  ASSERT_TRUE(IsWindow(list));
  EXPECT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 1);
  char item[32] = {};
  SendMessageA(list, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(item));
  EXPECT_STREQ(item, "High");
  EXPECT_EQ(SendMessageA(list, LB_GETITEMDATA, 1, 0), 3);
  // The keyboard moves the selection to "Off": the item's choice becomes the value.
  SendMessageA(list, LB_SETCURSEL, 0, 0);
  kdgui::KeySend(list, VK_UP, false, true);
  kdgui::MessagesPump();
  EXPECT_EQ(table->choice->value, 1);
  // A click on "Auto" selects it, a double click on it ends the edit with read-back.
  RECT itemRect;
  SendMessageA(list, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&itemRect));
  const int x = (itemRect.left + itemRect.right) / 2, y = (itemRect.top + itemRect.bottom) / 2;
  kdgui::MouseSend(list, WM_LBUTTONDOWN, x, y, MK_LBUTTON);
  kdgui::MouseSend(list, WM_LBUTTONUP, x, y);
  EXPECT_EQ(table->choice->value, 4);
  kdgui::MouseSend(list, WM_LBUTTONDBLCLK, x, y, MK_LBUTTON);
  kdgui::MouseSend(list, WM_LBUTTONUP, x, y);
  kdgui::MessagesPump();
  EXPECT_EQ(OpenCell(), "none");
  EXPECT_EQ(table->modes[2], 4);
  EXPECT_TRUE(kdgui::ScreenshotWindow(&frame, "table-after-choice"));
}

TEST_F(TableWindows, ScreenshotWithHeadersSelectedCellAndOpenEditor) {
  Click(2, 1);
  Keys(EditHandle(), VK_RETURN);  // the cursor stays on the cell: selected
  ASSERT_EQ(table->CellEditBegin(eTablePartBody, 4, 2, nullptr), 1);
  EXPECT_TRUE(IsWindowVisible(WindowHandleGet(table->choice->choiceList.get())));
  EXPECT_TRUE(kdgui::ScreenshotWindow(&frame, "table-edit-choice"));
  Click(5, 1);
  EXPECT_TRUE(kdgui::ScreenshotWindow(&frame, "table-edit-number"));
  // The cells draw themselves: the header row on dark green, the selected cell on yellow.
  Keys(EditHandle(), VK_ESCAPE);
  HDC dc = GetDC(TableHandle());
  const CIntRect& header = table->headers[eTablePartHeaderRows]->GridRectGet();
  const CColor& green = g_PaletteColors[ePaletteDarkGreen];
  const CColor& yellow = g_PaletteColors[ePaletteYellow];
  const COLORREF headerPixel = GetPixel(dc, header.left + 4, header.top + 3);
  EXPECT_EQ(headerPixel, RGB(green.red, green.green, green.blue));
  const POINT selected = CellCentre(5, 1);
  CIntRect cell;
  table->CellRectGet(5, 1, eTablePartBody, GridMetricsOf(table->CanvasGet()), &cell);
  const COLORREF selectedPixel = GetPixel(dc, cell.right - 2, selected.y);
  EXPECT_EQ(selectedPixel, RGB(yellow.red, yellow.green, yellow.blue));
  ReleaseDC(TableHandle(), dc);
}

TEST_F(TableWindows, HighlightUnderTheMouseIsInvertedAndRemoved) {
  const POINT p = CellCentre(6, 2);
  CIntRect cell;
  table->CellRectGet(6, 2, eTablePartBody, GridMetricsOf(table->CanvasGet()), &cell);
  HDC dc = GetDC(TableHandle());
  const int x = cell.right - 2, y = p.y;
  EXPECT_EQ(GetPixel(dc, x, y), RGB(255, 255, 255));  // an active cell on white
  kdgui::MouseSend(TableHandle(), WM_MOUSEMOVE, p.x, p.y);
  EXPECT_EQ(GetPixel(dc, x, y), RGB(0, 0, 0));
  EXPECT_FALSE(table->hoverRect.IsEmpty());
  // A paint draws the table anew without the highlight.
  RedrawWindow(TableHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  EXPECT_TRUE(table->hoverRect.IsEmpty());
  EXPECT_EQ(GetPixel(dc, x, y), RGB(255, 255, 255));
  kdgui::MouseSend(TableHandle(), WM_MOUSEMOVE, p.x, p.y);
  const POINT caption = CellCentre(6, 0, eTablePartHeaderColumns);
  kdgui::MouseSend(TableHandle(), WM_MOUSEMOVE, caption.x, caption.y);  // not active: no highlight
  EXPECT_EQ(GetPixel(dc, x, y), RGB(255, 255, 255));
  ReleaseDC(TableHandle(), dc);
}

TEST_F(TableWindows, ScrollBarsReachTheLastRow) {
  SCROLLINFO info = {};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  ASSERT_TRUE(GetScrollInfo(TableHandle(), SB_VERT, &info));
  EXPECT_EQ(info.nMin, 0);
  EXPECT_EQ(info.nMax, kRows - 1);  // behind the header row
  for (int i = 0; i < 3; ++i) SendMessageA(TableHandle(), WM_VSCROLL, SB_LINEDOWN, 0);
  kdgui::MessagesPump();
  EXPECT_EQ(table->scroll.row, 3);
  EXPECT_EQ(table->firstRow, 4);
  EXPECT_EQ(table->headers[eTablePartHeaderColumns]->firstRow, 4);
  info.fMask = SIF_POS;
  GetScrollInfo(TableHandle(), SB_VERT, &info);
  EXPECT_EQ(info.nPos, 3);
  for (int i = 0; i < 20; ++i) SendMessageA(TableHandle(), WM_VSCROLL, SB_PAGEDOWN, 0);
  kdgui::MessagesPump();
  EXPECT_EQ(table->scroll.row, kRows - 1);
  EXPECT_EQ(table->lastRow, kRows);
  EXPECT_TRUE(kdgui::ScreenshotWindow(&frame, "table-scrolled"));
}

TEST(TablePrint, TwoPagesWithHeaderAndCellTextsDarkOnLight) {
  ASSERT_TRUE(kdgui::HarnessStart());
  kdgui::CPrintTargetMetafile target;
  target.pageHeight = 1200;  // a short page: 21 rows of 5.2 mm at 300 dpi
  kdgui::CPrintTargetUse use(&target);
  CTextTable table(30, 4);
  table.headerRows = 1;
  table.headerColumns = 1;
  int32_t pages = 0;
  std::vector<CIntRect> headerCells;
  {
    CCanvasPrinter printer;
    ASSERT_EQ(printer.ResourceOpen(), CCanvasPrinter::ePrinterOpened);
    int32_t next = table.headerRows;
    while (next < table.RowCountGet()) {
      if (pages > 0) {
        ASSERT_EQ(printer.PageNew(), 1);
      }
      const int32_t after = table.TablePrintRows(&printer, printer, next);
      ASSERT_GT(after, next);
      next = after;
      ++pages;
    }
    // Where the header cells lie on the page (the same on every page).
    for (const int32_t part : {eTablePartHeaderRows, eTablePartHeaderColumns, eTablePartCorner}) {
      CIntRect cell;
      const int32_t row = part == eTablePartHeaderColumns ? table.lastRow : 0;
      const int32_t column = part == eTablePartHeaderRows ? 2 : 0;
      ASSERT_EQ(table.CellRectGet(row, column, part, GridMetricsOf(&printer), &cell), 1) << part;
      headerCells.push_back(cell);
    }
    EXPECT_EQ(printer.ResourceClose(), CCanvasPrinter::ePrinterClosed);
  }
  ASSERT_EQ(pages, 2);
  ASSERT_EQ(target.pages.size(), 2u);
  auto has = [](const std::vector<std::string>& texts, const char* t) {
    for (const std::string& s : texts) {
      if (s == t) return true;
    }
    return false;
  };
  const std::vector<std::string> first = target.PageTexts(0), second = target.PageTexts(1);
  for (const char* t : {"H0.0", "H0.1", "H0.3", "H1.0", "1.1", "17.3"}) EXPECT_TRUE(has(first, t)) << t;
  for (const char* t : {"H0.1", "H0.3", "H18.0", "18.1", "29.3"}) EXPECT_TRUE(has(second, t)) << t;
  EXPECT_FALSE(has(first, "18.1"));
  EXPECT_FALSE(has(second, "17.1"));
  // Played back: the header cells are light grey with dark text on them, no white text.
  for (size_t page = 0; page < 2; ++page) {
    SCOPED_TRACE(page);
    const kdgui::structImage image = target.PagePixels(page, 2);
    ASSERT_GT(image.width, 0);
    for (const CIntRect& cell : headerCells) {
      int dark = 0, white = 0, grey = 0;
      for (int y = cell.top / 2 + 2; y < cell.bottom / 2 - 1; ++y) {
        for (int x = cell.left / 2 + 2; x < cell.right / 2 - 1; ++x) {
          const uint32_t p = image.At(x, y);
          const int sum = static_cast<int>((p >> 16) & 0xFF) + static_cast<int>((p >> 8) & 0xFF) +
                          static_cast<int>(p & 0xFF);
          if (sum < 200) ++dark;
          if (p == 0xFFFFFF) ++white;
          if (p == 0xC0C0C0) ++grey;
        }
      }
      EXPECT_GT(dark, 10);
      EXPECT_EQ(white, 0);
      EXPECT_GT(grey, dark);
    }
    EXPECT_TRUE(target.PageScreenshot(page, "table-printed-page-" + std::to_string(page + 1), 2));
  }
}

}  // namespace
