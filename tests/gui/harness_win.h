// The window test harness: what a test of a window, control, table, chart, screen or view needs to
// drive it under Wine on the project's virtual display, the way a user's clicks and keys arrive.
//
//  - HarnessStart: a test application object with its OS record filled as the entry point fills it,
//    the framework's message registered and the monitor table built; once per process.
//  - MessagesPump: dispatches what is pending (and what that posts) until the queue stays empty.
//  - KeySend / KeysHeld / MouseSend: native key and mouse messages sent to a window, with the key
//    state of the sides of Shift, Ctrl and Alt given by the test (the display cannot tell them apart).
//  - CTimerDriver: a thread timer that runs a step inside any modal loop (a dialog's local loop, a
//    message box, the print dialog) until the step says it is done.
//  - Screenshot*: the window's or picture's pixels as build/.../screenshots/NAME.png.
//  - PixelsRead / PixelGet: the pixels of a picture (a memory bitmap) for exact checks.
//  - CPrintTargetMetafile: a print target of printer metrics that records every page as an enhanced
//    metafile; the texts drawn on each page can be read back; faults can be set per step.
//  - SourcePath: a file of the source tree (Resources/...); BmpInfoRead: a bitmap file's own header.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/os/gdi_win.h"
#include "tests/gui/png.h"
#include "toolkit/window/draw.h"
#include "toolkit/window/window_win.h"

namespace kdgui {

// Makes the test application and prepares windowing; later calls do nothing. False when the
// framework's message could not be registered.
bool HarnessStart();

// Dispatches pending messages (through the framework's dispatch) until the queue has stayed empty for
// quietMs milliseconds, at most maxMs in all.
void MessagesPump(int quietMs = 30, int maxMs = 2000);

// The lParam of a key message: repeat count 1, the scan code of the key, the extended bit, and for a
// key-up the previous-state and transition bits.
LPARAM KeyLParam(UINT virtualKey, bool down, bool extended);
// Sends a key-down or key-up of the virtual key to the window (WM_KEYDOWN / WM_KEYUP, or the system
// forms with alt).
LRESULT KeySend(HWND window, UINT virtualKey, bool down, bool extended = false, bool alt = false);
// The key state the key mapping sees: exactly these virtual keys are down (an empty list: none). The
// system's key state comes back with KeysHeldSystem.
void KeysHeld(const std::vector<UINT>& virtualKeys);
void KeysHeldSystem();

// Sends a mouse message at client (x, y) with the native button bits.
LRESULT MouseSend(HWND window, UINT message, int x, int y, WPARAM buttons = 0);
// Milliseconds of the performance counter (for the benchmarks' timings).
double MillisecondsNow();

// Clicks the tool bar button at the position (separators counted) with the mouse messages of a click at
// its centre. False when the bar gives no rectangle for the position.
bool ToolbarButtonClick(HWND bar, int position);
// The same for the button of the command id; false when the bar has no such button.
bool ToolbarCommandClick(HWND bar, int command);

// Runs step every intervalMs milliseconds on this thread's timer (so also inside modal loops) until
// it returns true, or until the driver goes. Ticks counts the calls. A step that pumps messages itself
// (a screenshot does) is not entered again by the ticks that arrive meanwhile.
class CTimerDriver {
 public:
  CTimerDriver(std::function<bool()> step, UINT intervalMs = 50);
  ~CTimerDriver();
  CTimerDriver(const CTimerDriver&) = delete;
  CTimerDriver& operator=(const CTimerDriver&) = delete;
  bool Done() const { return m_done; }
  int Ticks() const { return m_ticks; }

 private:
  static VOID CALLBACK Tick(HWND, UINT, UINT_PTR id, DWORD);
  std::function<bool()> m_step;
  UINT_PTR m_timer = 0;
  bool m_done = false;
  bool m_running = false;
  int m_ticks = 0;
};
// The top-level window of this process with the class and title (null: any), or null.
HWND WindowFind(const char* className, const char* title);

// The folder of the screenshots (created on first use) and the file of one.
std::string ScreenshotDir();
std::string ScreenshotPath(const std::string& name);
// The window as it is on the screen (its frame included), brought to the top and painted first, saved
// as NAME.png. False when it could not be captured or written.
bool ScreenshotWindow(HWND window, const std::string& name);
bool ScreenshotWindow(CUIWin* window, const std::string& name);
// A picture's pixels saved as NAME.png.
bool ScreenshotPicture(CUIPicture& picture, const std::string& name);
// A picture's pixels (0xRRGGBB, rows from the top); an empty image for an empty picture.
structImage PixelsRead(CUIPicture& picture);
// One pixel of a picture (0xRRGGBB); 0xFFFFFFFF outside or for an empty picture.
uint32_t PixelGet(CUIPicture& picture, int x, int y);
// The pixels of a context's rectangle.
structImage ContextPixels(HDC context, int x, int y, int width, int height);

// A file of the source tree (path relative to the tree, forward slashes), in the form the program
// opens.
std::string SourcePath(const std::string& relative);
// The header fields of a bitmap file as stored: width, height, bits per pixel; false when the file is
// missing or no bitmap.
struct structBmpInfo {
  int32_t width = 0;
  int32_t height = 0;
  int32_t bitsPerPixel = 0;
};
bool BmpInfoRead(const std::string& fileName, structBmpInfo* out);
// Writes a bitmap file of 16-colour (4 bits per pixel) pixels from the standard palette indexes.
bool BmpWrite16(const std::string& fileName, int32_t width, int32_t height,
                const std::vector<uint8_t>& indexes);

// A print target that records pages as enhanced metafiles with the metrics of a printer.
class CPrintTargetMetafile : public CPrintTarget {
 public:
  // The printer: dots per inch and page size in pixels, physical offsets.
  int32_t dpi = 300;
  int32_t pageWidth = 2480;  // A4 at 300 dpi
  int32_t pageHeight = 3508;
  int32_t offset = 50;
  // Faults: the step fails on its n-th call (1-based; 0 never; the first page start is the job's).
  int32_t failDeviceOpen = 0;  // the result DeviceOpen gives instead (below 1), 0 none
  int32_t failPageStart = 0;
  int32_t failPageEnd = 0;
  int32_t failJobEnd = 0;

  // What happened: documents started, pages ended, jobs ended and aborted, devices open.
  std::vector<std::string> documents;
  std::vector<HENHMETAFILE> pages;
  int32_t jobsEnded = 0;
  int32_t jobsAborted = 0;
  int32_t devicesOpen = 0;

  ~CPrintTargetMetafile() override;
  int32_t DeviceOpen(structPrinterOSData* record, int32_t choice, HWND owner) override;
  int32_t JobStart(structPrinterOSData* record, const char* documentName) override;
  int32_t PageStart(structPrinterOSData* record) override;
  int32_t PageEnd(structPrinterOSData* record) override;
  int32_t JobEnd(structPrinterOSData* record) override;
  void JobAbort(structPrinterOSData* record) override;
  void DeviceClose(structPrinterOSData* record) override;

  // The texts of the text records of a page, in drawing order.
  std::vector<std::string> PageTexts(size_t page) const;
  // The same with where each was drawn: its reference point (top left) and the bounds the record
  // carries (page pixels, right and bottom inclusive).
  struct structPageText {
    std::string text;
    int32_t x = 0, y = 0;
    int32_t left = 0, top = 0, right = -1, bottom = -1;
  };
  std::vector<structPageText> PageTextPlaces(size_t page) const;
  // The record types of a page.
  std::vector<DWORD> PageRecords(size_t page) const;
  // A page played back onto white at 1/scale of its size: its pixels, or saved as NAME.png.
  structImage PagePixels(size_t page, int scale = 4) const;
  bool PageScreenshot(size_t page, const std::string& name, int scale = 4) const;

 private:
  // Starts recording a page.
  bool PageMake(structPrinterOSData* record);
  HDC m_page = nullptr;  // the metafile being recorded
  HDC m_reference = nullptr;
  int32_t m_pageStarts = 0, m_pageEnds = 0, m_jobEnds = 0;
  bool m_deviceOpen = false;
};

// Puts a print target in place for a scope.
class CPrintTargetUse {
 public:
  explicit CPrintTargetUse(CPrintTarget* target) : m_before(g_pPrintTarget) { g_pPrintTarget = target; }
  ~CPrintTargetUse() { g_pPrintTarget = m_before; }

 private:
  CPrintTarget* m_before;
};

}  // namespace kdgui
