// Canvases under Wine: a window's canvas opened inside an open, and the printer canvas on the
// metafile print target (pages, texts, failures) and on the system's printer road up to its failure.
#include <gtest/gtest.h>

#include <string>

#include "tests/gui/harness_win.h"
#include "toolkit/window/canvas.h"
#include "toolkit/window/draw.h"
#include "toolkit/window/window.h"

namespace {

class Canvases : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(kdgui::HarnessStart()); }
};

TEST_F(Canvases, NestedScreenOpensKeepTheOuterContext) {
  CUIWin window;
  window.RectSet(100, 100, 299, 199);
  window.StateSet(eStateCaption);
  ASSERT_EQ(window.WindowCreate(), 1);
  window.WindowShow();
  kdgui::MessagesPump();
  CCanvasScreen* canvas = window.CanvasGet();
  const int32_t objects = DrawObjectsLiveGet();
  ASSERT_EQ(canvas->ResourceOpen(), 1);
  structCanvasOSData* record = canvas->CanvasRecordGet();
  HDC outer = record->context;
  ASSERT_NE(outer, nullptr);
  EXPECT_GT(canvas->widthAxis.dpi, 0);
  EXPECT_EQ(canvas->ResourceOpen(), 2);  // a drag inside a mouse handler
  EXPECT_EQ(canvas->ResourceOpen(), 2);
  EXPECT_EQ(canvas->ResourceClose(), 2);
  EXPECT_EQ(canvas->ResourceClose(), 2);
  // The outer user still draws on its context.
  EXPECT_EQ(record->context, outer);
  CUIPen pen;
  EXPECT_EQ(pen.LineDraw(canvas, 0, 0, 20, 20, 1), 1);
  EXPECT_EQ(canvas->ResourceClose(), 1);
  EXPECT_EQ(record->context, nullptr);
  EXPECT_EQ(canvas->ResourceClose(), 0);  // not open
  EXPECT_EQ(pen.LineDraw(canvas, 0, 0, 20, 20, 1), 0);
  pen.PenDelete();
  EXPECT_EQ(DrawObjectsLiveGet(), objects);
  // A canvas of a window without native window takes no context.
  CUIWin none;
  EXPECT_EQ(none.CanvasGet()->ResourceOpen(), 0);
  EXPECT_EQ(none.CanvasGet()->DCGet(&none), -1);
  EXPECT_EQ(none.CanvasGet()->DCGet(nullptr), 0);
}

TEST_F(Canvases, PrinterCanvasDrawsTwoPagesOfMetafile) {
  kdgui::CPrintTargetMetafile target;
  kdgui::CPrintTargetUse use(&target);
  const int32_t objects = DrawObjectsLiveGet();
  {
    CCanvasPrinter printer;
    ASSERT_EQ(printer.ResourceOpen(), 1);
    EXPECT_EQ(printer.deviceKind, eCanvasPrinter);
    EXPECT_EQ(printer.widthAxis.size, 2480 - 100);
    EXPECT_EQ(printer.heightAxis.size, 3508 - 100);
    EXPECT_EQ(printer.widthAxis.dpi, 300);
    EXPECT_EQ(printer.right, 2379);
    ASSERT_EQ(target.documents.size(), 1u);
    EXPECT_EQ(target.documents[0], "KWDLibrary");
    CUIFont font;
    font.SizeMetricSet(50, &printer);  // 5 mm at 300 dpi
    EXPECT_EQ(font.size, 59);
    CIntRect r(100, 100, 1999, 399);
    EXPECT_EQ(font.TextDraw(&printer, r, 0, "Machine report\tpage 1", 0, nullptr), 1);
    CUIRectangle frame;
    frame.RectSet(50, 50, 2329, 3357);
    EXPECT_EQ(frame.FrameDraw(&printer, 15), 1);
    EXPECT_EQ(printer.PageNew(), 1);
    EXPECT_EQ(font.TextDraw(&printer, r, 0, "Second page", 0, nullptr), 1);
    EXPECT_EQ(printer.ResourceClose(), CCanvasPrinter::ePrinterClosed);
  }
  EXPECT_EQ(DrawObjectsLiveGet(), objects);
  ASSERT_EQ(target.pages.size(), 2u);
  EXPECT_EQ(target.jobsEnded, 1);
  EXPECT_EQ(target.jobsAborted, 0);
  EXPECT_EQ(target.devicesOpen, 0);
  EXPECT_EQ(target.PageTexts(0), (std::vector<std::string>{"Machine report page 1"}));
  EXPECT_EQ(target.PageTexts(1), (std::vector<std::string>{"Second page"}));
  int lines = 0;
  for (DWORD type : target.PageRecords(0)) lines += type == EMR_LINETO;
  EXPECT_EQ(lines, 4);
  EXPECT_TRUE(target.PageScreenshot(0, "printed-page-1"));
  EXPECT_TRUE(target.PageScreenshot(1, "printed-page-2"));
}

TEST_F(Canvases, PrinterFailuresEndOrAbortTheJobAndAreReported) {
  struct Case {
    const char* name;
    int failPageStart, failPageEnd, failJobEnd, failDevice;
    int openResult, pageNewResult, closeResult;
    size_t pages;
    int ended, aborted;
  };
  const Case cases[] = {
      // The second page cannot start: the job is aborted then, the drawing after it refuses and the
      // close says so.
      {"page start", 2, 0, 0, 0, 1, -1, CCanvasPrinter::ePrinterJobFailed, 1, 0, 1},
      // The first page cannot end at the page change.
      {"page end", 0, 1, 0, 0, 1, -1, CCanvasPrinter::ePrinterJobFailed, 0, 0, 1},
      // The last page cannot end at the close.
      {"last page end", 0, 2, 0, 0, 1, 1, CCanvasPrinter::ePrinterPageFailed, 1, 0, 1},
      {"document end", 0, 0, 1, 0, 1, 1, CCanvasPrinter::ePrinterDocFailed, 2, 0, 0},
      {"no device", 0, 0, 0, -2, CCanvasPrinter::ePrinterNoDevice, -1, CCanvasPrinter::ePrinterNotOpen, 0, 0,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kdgui::CPrintTargetMetafile target;
    target.failPageStart = c.failPageStart;
    target.failPageEnd = c.failPageEnd;
    target.failJobEnd = c.failJobEnd;
    target.failDeviceOpen = c.failDevice;
    kdgui::CPrintTargetUse use(&target);
    const int32_t objects = DrawObjectsLiveGet();
    {
      CCanvasPrinter printer;
      EXPECT_EQ(printer.ResourceOpen(), c.openResult);
      CUIPen pen;
      if (c.openResult == 1) {
        EXPECT_EQ(pen.LineDraw(&printer, 0, 0, 100, 100, 1), 1);
      }
      EXPECT_EQ(printer.PageNew(), c.pageNewResult);
      if (c.pageNewResult < 0) {
        EXPECT_EQ(pen.LineDraw(&printer, 0, 0, 100, 100, 1), 0);  // refused: no context
      }
      EXPECT_EQ(printer.ResourceClose(), c.closeResult);
      EXPECT_EQ(printer.ResourceClose(), CCanvasPrinter::ePrinterNotOpen);  // reported once
    }
    EXPECT_EQ(DrawObjectsLiveGet(), objects);
    EXPECT_EQ(target.pages.size(), c.pages);
    EXPECT_EQ(target.jobsEnded, c.ended);
    EXPECT_EQ(target.jobsAborted, c.aborted);
    EXPECT_EQ(target.devicesOpen, 0);
  }
}

TEST_F(Canvases, SystemPrinterRoadUpToItsFailures) {
  // No printer here: the default entry has no parts, and the dialog is cancelled by a timer.
  CCanvasPrinter printer;
  EXPECT_EQ(printer.ResourceOpen(), CCanvasPrinter::ePrinterNoDevice);
  EXPECT_EQ(printer.deviceResult, -1);
  EXPECT_FALSE(printer.ContextHas());
  CCanvasPrinter dialog;
  dialog.printerChoice = ePrinterDialog;
  bool seen = false;
  kdgui::CTimerDriver cancel([&] {
    HWND box = kdgui::WindowFind("#32770", nullptr);
    if (!box) return false;
    seen = true;
    PostMessageA(box, WM_COMMAND, IDCANCEL, 0);
    return true;
  });
  EXPECT_EQ(dialog.ResourceOpen(), CCanvasPrinter::ePrinterNoDevice);
  EXPECT_EQ(dialog.deviceResult, -3);
  EXPECT_TRUE(seen);
  CCanvasPrinter other;
  other.printerChoice = 7;
  EXPECT_EQ(other.ResourceOpen(), CCanvasPrinter::ePrinterNoDevice);
  EXPECT_EQ(other.deviceResult, -4);
}

}  // namespace
