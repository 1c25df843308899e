// The tool bar under Wine: pictures loaded with their masks, buttons and separators, clicks by the
// mouse messages a user's click sends the bar, the hint texts its tooltips ask for, the states of the
// buttons, the content width and the background.
#include "toolkit/controls/toolbar_win.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/os/gdi_win.h"
#include "tests/gui/harness_win.h"

namespace {

// A bar that records its clicks.
class CTestBar : public CUIWinToolbar {
 public:
  explicit CTestBar(CWin* parentWin) : CUIWinToolbar(parentWin) {}
  int32_t ActionItemClicked(structActionItem* record) override {
    clicks.push_back(record->index);
    return CUIWinToolbar::ActionItemClicked(record);
  }
  std::vector<int32_t> clicks;
};

// A frame with the bar along its top.
class CBarHost : public CUIWin {
 public:
  CBarHost() {
    RectSet(100, 100, 100 + 420 - 1, 100 + 120 - 1);
    StateSet(eStateCaption | eStateSystemMenu | eStateFrame);
    title.TextCopy("Toolbar", -1);
  }
  int32_t ChildPlace(structPlace* place) override {
    if (place->index != 0) return 0;
    place->proposed = place->parentInner;
    place->proposed.bottom = place->proposed.top + 29;
    return 1;
  }
  int32_t ActionNotify(structAction* a) override {
    codes.push_back(a->code);
    return 1;
  }
  std::vector<int32_t> codes;
};

std::string Picture(const char* name) {
  return kdgui::SourcePath(std::string("Resources/16x15-16/") + name + ".bmp");
}
std::string Mask(const char* name) {
  return kdgui::SourcePath(std::string("Resources/16x15-16/Mask/") + name + ".bmp");
}

const char kHintSave[] = "Save database";
const char kHintPrint[] = "Print report";
const char kHintCopy[] = "Copy to clipboard";
const char kHintZoom[] = "Zoom in";

class Toolbar : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kdgui::HarnessStart());
    bar = new CTestBar(&host);
    ASSERT_EQ(host.WindowCreate(), 1);
    host.WindowShow();
    kdgui::MessagesPump();
  }
  void TearDown() override { kdgui::MessagesPump(10, 500); }
  // Adds a picture and its button as a command bar does, counting it.
  int32_t Command(const char* name, const char* hint, uint32_t style = 0) {
    const int32_t image = bar->ButtonAdd(Picture(name).c_str(), Mask(name).c_str());
    EXPECT_EQ(bar->ButtonInsert(bar->buttonCount, image, nullptr, hint, style), 1);
    ++bar->buttonCount;
    return image;
  }
  void Separator() {
    EXPECT_EQ(bar->SeparatorAdd(), 1);
    ++bar->buttonCount;
  }
  // Clicks the button at the position with the mouse messages of a click.
  void Click(int32_t position) {
    ASSERT_TRUE(kdgui::ToolbarButtonClick(Bar(), position));
    kdgui::MessagesPump(20, 500);
  }
  HWND Bar() { return WindowHandleGet(bar); }
  CBarHost host;
  CTestBar* bar;
};

TEST_F(Toolbar, ButtonsWithPicturesReportTheirIndexAndHint) {
  EXPECT_EQ(Command("Save", kHintSave), 0);
  EXPECT_EQ(Command("Print", kHintPrint), 1);
  Separator();
  EXPECT_EQ(Command("Copy", kHintCopy), 2);
  EXPECT_EQ(Command("ZoomIn", kHintZoom, eToolButtonDisabled), 3);
  host.ChildListLayout();
  bar->WindowShow();
  kdgui::MessagesPump();
  EXPECT_TRUE(kdgui::ScreenshotWindow(&host, "toolbar-with-pictures"));

  // Clicks report the index in adding order, the separator counted; a disabled button reports none.
  for (int32_t position : {0, 1, 3, 4}) Click(position);
  EXPECT_EQ(bar->clicks, (std::vector<int32_t>{0, 1, 3}));
  EXPECT_EQ(host.codes, (std::vector<int32_t>{eActionToolClick, eActionToolClick, eActionToolClick}));

  // The separator takes an index too: Copy is command 4, the disabled Zoom command 5.
  // The tooltip of a button asks its parent for the hint: the button's data.
  struct {
    int32_t command;
    const char* hint;
  } tips[] = {{1, kHintSave}, {2, kHintPrint}, {4, kHintCopy}};
  for (const auto& t : tips) {
    TBBUTTON button = {};
    const LRESULT position = SendMessageA(Bar(), TB_COMMANDTOINDEX, static_cast<WPARAM>(t.command), 0);
    ASSERT_TRUE(
        SendMessageA(Bar(), TB_GETBUTTON, static_cast<WPARAM>(position), reinterpret_cast<LPARAM>(&button)));
    char buffer[80] = {};
    NMTBGETINFOTIPA tip = {};
    tip.hdr.hwndFrom = Bar();
    tip.hdr.code = TBN_GETINFOTIPA;
    tip.pszText = buffer;
    tip.cchTextMax = sizeof buffer;
    tip.iItem = t.command;
    tip.lParam = static_cast<LPARAM>(button.dwData);
    SendMessageA(WindowHandleGet(&host), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&tip));
    EXPECT_STREQ(tip.pszText, t.hint);
  }

  // The states of the buttons.
  CUIWinToolbar::structButton read;
  ASSERT_EQ(bar->ButtonGet(4, &read), 1);
  EXPECT_EQ(read.index, 4);
  EXPECT_EQ(read.image, 3);
  EXPECT_EQ(read.state, static_cast<uint32_t>(eToolStateDisabled));
  EXPECT_EQ(read.data, reinterpret_cast<uintptr_t>(kHintZoom));
  EXPECT_EQ(read.text, nullptr);
  ASSERT_EQ(bar->ButtonGet(2, &read), 1);
  EXPECT_EQ(read.index, -1);  // the separator
  EXPECT_EQ(bar->ButtonGet(-1, &read), 0);
  EXPECT_EQ(bar->ButtonPress(1, 1), 1);
  ASSERT_EQ(bar->ButtonGet(1, &read), 1);
  EXPECT_EQ(read.state, static_cast<uint32_t>(eToolStatePressed));
  bar->ButtonPress(1, 0);
  bar->ButtonAllDisable();
  for (int32_t command : {1, 2, 4, 5}) {
    EXPECT_FALSE(SendMessageA(Bar(), TB_ISBUTTONENABLED, static_cast<WPARAM>(command), 0)) << command;
  }
  EXPECT_EQ(bar->ButtonEnable(3), 1);
  EXPECT_TRUE(SendMessageA(Bar(), TB_ISBUTTONENABLED, 4, 0));
  bar->clicks.clear();
  Click(3);
  EXPECT_EQ(bar->clicks, (std::vector<int32_t>{3}));

  // A button with a caption of its own.
  EXPECT_EQ(bar->ButtonInsert(bar->buttonCount, 0, "Go", kHintSave, 0), 1);
  ++bar->buttonCount;
  char caption[16] = {};
  SendMessageA(Bar(), TB_GETBUTTONTEXTA, static_cast<WPARAM>(bar->buttonCount),
               reinterpret_cast<LPARAM>(caption));
  EXPECT_STREQ(caption, "Go");
  EXPECT_EQ(bar->ButtonInsert(-1, 0, nullptr, nullptr, 0), 0);
}

// The pixels of a picture's bitmap; empty without one.
kdgui::structImage PicturePixels(CUIPicture* picture) {
  auto* image = picture ? static_cast<structPictureOSData*>(picture->OSDataGet()) : nullptr;
  if (!image || !image->context || !image->bitmap) return {};
  return kdgui::ContextPixels(image->context, 0, 0, picture->width, picture->height);
}

// A picture read once is copied into every later bar: each bar owns a bitmap of its own with the
// pixels the files give.
TEST_F(Toolbar, PicturesOfLaterBarsAreCopiesOfTheFirstRead) {
  CUIPicture reference;
  ASSERT_EQ(
      reference.PictureLoadOpaque(Picture("Print").c_str(), Mask("Print").c_str(), bar->ButtonFaceGet()), 1);
  const kdgui::structImage expected = PicturePixels(&reference);
  ASSERT_FALSE(expected.pixels.empty());
  Command("Print", kHintPrint);
  EXPECT_EQ(PicturePixels(bar->PictureGet(0)).pixels, expected.pixels);
  for (int32_t round = 0; round < 2; ++round) {
    auto* later = new CTestBar(&host);
    ASSERT_EQ(later->WindowCreate(), 1);
    ASSERT_EQ(later->ButtonAdd(Picture("Print").c_str(), Mask("Print").c_str()), 0);
    CUIPicture* copy = later->PictureGet(0);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(PicturePixels(copy).pixels, expected.pixels) << round;
    auto* first = static_cast<structPictureOSData*>(bar->PictureGet(0)->OSDataGet());
    EXPECT_NE(static_cast<structPictureOSData*>(copy->OSDataGet())->bitmap, first->bitmap);
  }
}

TEST_F(Toolbar, PicturesContentWidthAndBackground) {
  // With a mask the masked pixels take the button face; a missing file leaves an empty picture.
  EXPECT_EQ(bar->ButtonAdd("missing.bmp", "missing-mask.bmp"), CUIWinToolbar::eAddMaskedNotLoaded);
  EXPECT_EQ(bar->ButtonAdd("missing.bmp", nullptr), CUIWinToolbar::eAddNotLoaded);
  EXPECT_EQ(bar->ButtonAdd(Picture("OK").c_str(), "  "), 0);  // a blank mask: the picture as it is
  ASSERT_NE(bar->pictures, nullptr);
  EXPECT_EQ(bar->pictures->UnitCount(), 3);
  EXPECT_EQ(bar->PictureGet(0)->PictureHas(), 0);
  EXPECT_EQ(bar->PictureGet(2)->PictureHas(), 1);

  // Nothing to disable on an empty bar.
  bar->ButtonAllDisable();
  CUIWin::structContentSize size;
  EXPECT_EQ(bar->ContentSizeGet(&size), 0);
  // The content width follows the last button added.
  Command("Save", kHintSave);
  ASSERT_EQ(bar->ContentSizeGet(&size), 1);
  const int32_t one = size.width;
  RECT window;
  GetWindowRect(Bar(), &window);
  EXPECT_EQ(size.height, window.bottom - window.top);
  Command("Print", kHintPrint);
  ASSERT_EQ(bar->ContentSizeGet(&size), 1);
  EXPECT_GT(size.width, one);
  RECT last;
  SendMessageA(Bar(), TB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&last));
  EXPECT_EQ(size.width, last.right);

  // The background is the button face, drawn by the bar itself.
  host.ChildListLayout();
  bar->WindowShow();
  RedrawWindow(Bar(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  kdgui::MessagesPump();
  // Read from the bar's own surface: the screen at that place may show another program's window (the
  // window tests run side by side on one display).
  RECT client;
  GetClientRect(Bar(), &client);
  HDC own = GetDC(Bar());
  const kdgui::structImage pixel = kdgui::ContextPixels(own, client.right - 5, client.top + 3, 1, 1);
  ReleaseDC(Bar(), own);
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  EXPECT_EQ(pixel.At(0, 0),
            static_cast<uint32_t>((GetRValue(face) << 16) | (GetGValue(face) << 8) | GetBValue(face)));

  // Freeing the pictures empties the list and the count.
  EXPECT_EQ(bar->PictureListFree(), 1);
  EXPECT_EQ(bar->pictures, nullptr);
  EXPECT_EQ(bar->buttonCount, 0);
  // Destroying the window frees them too.
  Command("Save", kHintSave);
  bar->WindowDestroy();
  EXPECT_EQ(bar->pictures, nullptr);
}

}  // namespace
