// The window test harness.
#include "tests/gui/harness_win.h"
// The common controls need the platform's types first (the harness header brings them).
#include <commctrl.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <set>

#include "foundation/os/startup_win.h"
#include "toolkit/window/input.h"

#ifndef KD_SCREENSHOT_DIR
#define KD_SCREENSHOT_DIR "screenshots"
#endif
#ifndef KD_SOURCE_DIR
#define KD_SOURCE_DIR "."
#endif

namespace kdgui {

namespace {

// The application object of a test program: its loop is the test's own pumping.
class CHarnessApplication : public CApplication {
 public:
  int32_t ApplicationInit() override { return 1; }
  int32_t ApplicationRun() override { return MessageLoopRun(this); }
  int32_t MessagesProcess() override { return MessagesDispatch(OSRecordGet(), nullptr); }
  int32_t ApplicationExit() override { return 1; }
};

// Read only by HeldKeyState, so it has an effect only while KeysHeld has pointed g_pKeyStateGet
// there.
std::set<UINT> g_KeysDown;

int16_t HeldKeyState(uint32_t virtualKey) {
  // The sign bit means "down", as in GetKeyState's result. The toggle bit stays 0, so a lock key
  // never reads as switched on here.
  return g_KeysDown.count(virtualKey) ? static_cast<int16_t>(0x8000) : 0;
}

// Maps a timer's id to its driver, because the timer callback gets the id and no pointer of ours.
// The map is made on first use.
std::map<UINT_PTR, CTimerDriver*>& Drivers() {
  static std::map<UINT_PTR, CTimerDriver*> drivers;
  return drivers;
}

void DirectoryMake(const std::string& path) {
  std::string partial;
  for (size_t i = 0; i < path.size(); ++i) {
    partial.push_back(path[i]);
    // The size test passes over a drive's root: of "C:\a\b" the prefix "C:\" (3 characters) is
    // skipped, "C:\a\" is made here and the whole path after the loop. A folder that exists
    // already just makes the call fail, which is ignored.
    if ((path[i] == '/' || path[i] == '\\') && partial.size() > 3) CreateDirectoryA(partial.c_str(), nullptr);
  }
  CreateDirectoryA(path.c_str(), nullptr);
}

}  // namespace

bool HarnessStart() {
  // 0: not tried yet, 1: ready, -1: failed. A failed start is remembered, so later calls return
  // false without trying again.
  static int started = 0;
  if (started) return started > 0;
  static CHarnessApplication application;
  CApplication::structOSData* record = ApplicationRecordFill(&application, GetModuleHandleA(nullptr), nullptr,
                                                             GetCommandLineA(), SW_SHOWNORMAL);
  started = ApplicationWindowingPrepare(record) > 0 ? 1 : -1;
  // Tests see the windows as a user does: the first show has happened for them.
  if (record) record->firstShown = 1;
  return started > 0;
}

void MessagesPump(int quietMs, int maxMs) {
  const DWORD start = GetTickCount();
  DWORD quietSince = GetTickCount();
  for (;;) {
    MSG peek;
    // Only looks at the message; MessagesDispatch takes it from the queue itself.
    if (PeekMessageA(&peek, nullptr, 0, 0, PM_NOREMOVE)) {
      if (peek.message == WM_QUIT) {
        // A quit message is taken out and dropped, so it neither ends this pump nor stays behind
        // for a loop that runs later.
        PeekMessageA(&peek, nullptr, 0, 0, PM_REMOVE);
      } else {
        MessagesDispatch(g_pApplicationOSData, nullptr);
      }
      // Each message starts the quiet time anew: with quietMs 30, one that arrives after 25 ms
      // keeps the pump going until about 55 ms.
      quietSince = GetTickCount();
    } else {
      if (GetTickCount() - quietSince >= static_cast<DWORD>(quietMs)) return;
      Sleep(2);
    }
    // Checked after every pass, so a window that keeps posting messages cannot hold the test for
    // good. The unsigned differences stay right when the tick count wraps.
    if (GetTickCount() - start >= static_cast<DWORD>(maxMs)) return;
  }
}

LPARAM KeyLParam(UINT virtualKey, bool down, bool extended) {
  const UINT scan = MapVirtualKeyA(virtualKey, 0);
  // The scan code goes into bits 16 to 23. For Enter (scan code 0x1C) a key-down gives 0x001C0001
  // and a key-up, with the two top bits, 0xC01C0001.
  uint32_t l = 1u | ((scan & 0xFFu) << 16);
  if (extended) l |= kKeyExtendedBit;
  if (!down) l |= (1u << 30) | (1u << 31);
  return static_cast<LPARAM>(l);
}

LRESULT KeySend(HWND window, UINT virtualKey, bool down, bool extended, bool alt) {
  LPARAM l = KeyLParam(virtualKey, down, extended);
  // Bit 29 is the context code, which says that Alt is held during the key.
  if (alt) l |= (1 << 29);
  const UINT message = alt ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
  // The message goes straight to the window procedure, past the queue and its loop, and leaves the
  // system's own key state as it was. A test that needs modifiers held must call KeysHeld first.
  return SendMessageA(window, message, virtualKey, l);
}

void KeysHeld(const std::vector<UINT>& virtualKeys) {
  // Replaces the whole set, so keys of an earlier call do not stay down.
  g_KeysDown = std::set<UINT>(virtualKeys.begin(), virtualKeys.end());
  g_pKeyStateGet = HeldKeyState;
}

void KeysHeldSystem() {
  g_KeysDown.clear();
  g_pKeyStateGet = [](uint32_t key) -> int16_t { return GetKeyState(static_cast<int>(key)); };
}

LRESULT MouseSend(HWND window, UINT message, int x, int y, WPARAM buttons) {
  // The casts to WORD keep negative coordinates usable: -1 becomes 0xFFFF, which a window reading
  // signed 16-bit halves gets back as -1.
  return SendMessageA(window, message, buttons, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
}

double MillisecondsNow() {
  // Read once, as the counter's frequency does not change while the system runs.
  static LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return static_cast<double>(t.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

bool ToolbarButtonClick(HWND bar, int position) {
  RECT r{};
  // The rectangle comes back in the bar's client coordinates, the ones mouse messages use, so no
  // conversion is needed.
  if (!SendMessageA(bar, TB_GETITEMRECT, static_cast<WPARAM>(position), reinterpret_cast<LPARAM>(&r)))
    return false;
  const int x = (r.left + r.right) / 2;
  const int y = (r.top + r.bottom) / 2;
  MouseSend(bar, WM_MOUSEMOVE, x, y);
  MouseSend(bar, WM_LBUTTONDOWN, x, y, MK_LBUTTON);
  MouseSend(bar, WM_LBUTTONUP, x, y);
  return true;
}

bool ToolbarCommandClick(HWND bar, int command) {
  // The bar answers -1 for a command it does not have.
  const LRESULT position = SendMessageA(bar, TB_COMMANDTOINDEX, static_cast<WPARAM>(command), 0);
  return position >= 0 && ToolbarButtonClick(bar, static_cast<int>(position));
}

CTimerDriver::CTimerDriver(std::function<bool()> step, UINT intervalMs) : m_step(std::move(step)) {
  // Without a window the system chooses the id and returns it. Any loop of this thread that
  // dispatches messages calls Tick, which is how the step runs inside modal loops. If no timer can
  // be had, the id is 0, the step never runs and Done stays false.
  m_timer = SetTimer(nullptr, 0, intervalMs, Tick);
  if (m_timer) Drivers()[m_timer] = this;
}

CTimerDriver::~CTimerDriver() {
  if (m_timer) {
    KillTimer(nullptr, m_timer);
    // A timer message already in the queue survives KillTimer. With the entry gone, Tick finds no
    // driver for it and does not touch the destroyed object.
    Drivers().erase(m_timer);
  }
}

VOID CALLBACK CTimerDriver::Tick(HWND, UINT, UINT_PTR id, DWORD) {
  auto found = Drivers().find(id);
  if (found == Drivers().end()) return;
  CTimerDriver* driver = found->second;
  // A step that pumps messages lets further ticks arrive before it returns; they are dropped here
  // and not counted.
  if (driver->m_done || driver->m_running) return;
  ++driver->m_ticks;
  driver->m_running = true;
  const bool done = driver->m_step();
  driver->m_running = false;
  if (done) {
    driver->m_done = true;
    KillTimer(nullptr, driver->m_timer);
    Drivers().erase(driver->m_timer);
    // Keeps the destructor from killing or erasing this id again, which the system may have given
    // to another timer by then.
    driver->m_timer = 0;
  }
}

// Carries the search through the enumeration's one parameter: the class and title wanted (null
// matches any) and the window found.
struct structWindowSearch {
  const char* className;
  const char* title;
  HWND found;
};

// Returns TRUE to go on with the next window and FALSE to stop at the first match. Names are
// compared exactly and with case, over at most 255 characters.
BOOL CALLBACK WindowSearchStep(HWND w, LPARAM l) {
  auto* s = reinterpret_cast<structWindowSearch*>(l);
  char text[256] = {};
  if (s->className) {
    GetClassNameA(w, text, sizeof text);
    if (std::strcmp(text, s->className) != 0) return TRUE;
  }
  if (s->title) {
    GetWindowTextA(w, text, sizeof text);
    if (std::strcmp(text, s->title) != 0) return TRUE;
  }
  s->found = w;
  return FALSE;
}

HWND WindowFind(const char* className, const char* title) {
  structWindowSearch search = {className, title, nullptr};
  // Covers the calling thread's windows that are no children, hidden ones included; windows of
  // other threads are not found.
  EnumThreadWindows(GetCurrentThreadId(), WindowSearchStep, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::string ScreenshotDir() {
  static std::string dir;
  if (dir.empty()) {
    dir = KD_SCREENSHOT_DIR;
    DirectoryMake(dir);
  }
  return dir;
}

std::string ScreenshotPath(const std::string& name) {
  return ScreenshotDir() + "/" + name + ".png";
}

// Copies the rectangle into a 32-bit section whose memory can be read directly. An empty image
// comes back for a null context, an empty size or a failed allocation.
structImage ContextPixels(HDC context, int x, int y, int width, int height) {
  structImage image;
  if (!context || width < 1 || height < 1) return image;
  HDC memory = CreateCompatibleDC(context);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // rows from the top
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(context, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (memory && section && bits) {
    HGDIOBJ before = SelectObject(memory, section);
    BitBlt(memory, 0, 0, width, height, context, x, y, SRCCOPY);
    // GDI may batch its calls; the copy must be finished before the memory is read.
    GdiFlush();
    image.width = width;
    image.height = height;
    const uint32_t* p = static_cast<const uint32_t*>(bits);
    // Rows of 32-bit pixels have no padding, so the whole section is one run of width * height
    // values.
    image.pixels.assign(p, p + static_cast<size_t>(width) * height);
    for (uint32_t& v : image.pixels) v &= 0xFFFFFF;  // BGRA in memory is 0x00RRGGBB as a number
    // The section must leave the context before it is deleted, as GDI does not delete a bitmap
    // that is still selected.
    SelectObject(memory, before);
  }
  if (section) DeleteObject(section);
  if (memory) DeleteDC(memory);
  return image;
}

// The pixels come from the screen, so the window is raised (without activating it) and painted
// first. This dispatches messages, so handlers and timers can run during the call.
bool ScreenshotWindow(HWND window, const std::string& name) {
  if (!window || !IsWindow(window)) return false;
  SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  MessagesPump(50, 1000);
  // Taken after the pumping, since a handler may have moved or resized the window.
  RECT r;
  if (!GetWindowRect(window, &r)) return false;
  HDC screen = GetDC(nullptr);
  const structImage image = ContextPixels(screen, r.left, r.top, r.right - r.left, r.bottom - r.top);
  ReleaseDC(nullptr, screen);
  return PngWrite(image, ScreenshotPath(name));
}

bool ScreenshotWindow(CUIWin* window, const std::string& name) {
  return ScreenshotWindow(WindowHandleGet(window), name);
}

structImage PixelsRead(CUIPicture& picture) {
  structImage image;
  if (!picture.PictureHas()) return image;
  structPictureOSData* record = static_cast<structPictureOSData*>(picture.OSDataGet());
  if (!record || !record->context) return image;
  // The bitmap is read through its own memory context.
  HGDIOBJ before = nullptr;
  // While the bitmap is already selected nothing is changed, and before stays null so that nothing
  // is put back.
  if (GetCurrentObject(record->context, OBJ_BITMAP) != record->bitmap) {
    before = SelectObject(record->context, record->bitmap);
  }
  image = ContextPixels(record->context, 0, 0, picture.width, picture.height);
  if (before) SelectObject(record->context, before);
  return image;
}

uint32_t PixelGet(CUIPicture& picture, int x, int y) {
  const structImage image = PixelsRead(picture);
  // Stored pixels have their top byte cleared, so this value cannot be mistaken for a colour.
  // Every call copies the whole picture; for many pixels use PixelsRead once.
  if (x < 0 || y < 0 || x >= image.width || y >= image.height) return 0xFFFFFFFFu;
  return image.At(x, y);
}

bool ScreenshotPicture(CUIPicture& picture, const std::string& name) {
  return PngWrite(PixelsRead(picture), ScreenshotPath(name));
}

std::string SourcePath(const std::string& relative) {
  std::string path = std::string(KD_SOURCE_DIR) + "/" + relative;
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

bool BmpInfoRead(const std::string& fileName, structBmpInfo* out) {
  FILE* f = std::fopen(fileName.c_str(), "rb");
  if (!f) return false;
  // 14 bytes of file header and 40 of info header; a shorter file is refused and out is left
  // untouched.
  unsigned char header[54];
  const size_t n = std::fread(header, 1, sizeof header, f);
  std::fclose(f);
  if (n < sizeof header || header[0] != 'B' || header[1] != 'M') return false;
  auto u32 = [&](int at) {
    return static_cast<uint32_t>(header[at]) | (header[at + 1] << 8) | (header[at + 2] << 16) |
           (static_cast<uint32_t>(header[at + 3]) << 24);
  };
  out->width = static_cast<int32_t>(u32(18));
  const int32_t h = static_cast<int32_t>(u32(22));
  // A negative height marks rows stored from the top; only the size is reported, so -20 gives 20.
  out->height = h < 0 ? -h : h;
  out->bitsPerPixel = header[28] | (header[29] << 8);
  return true;
}

bool BmpWrite16(const std::string& fileName, int32_t width, int32_t height,
                const std::vector<uint8_t>& indexes) {
  if (width < 1 || height < 1 || indexes.size() != static_cast<size_t>(width) * height) return false;
  // Rows are padded to 4 bytes: 5 pixels are 20 bits and take 4 bytes, 9 pixels are 36 bits and
  // take 8.
  const int32_t stride = ((width * 4 + 31) / 32) * 4;
  const uint32_t imageSize = static_cast<uint32_t>(stride * height);
  // The pixels follow the two headers and 16 palette entries of 4 bytes, at byte 118.
  const uint32_t offset = 14 + 40 + 16 * 4;
  std::string bytes;
  auto u16 = [&](uint32_t v) {
    bytes.push_back(static_cast<char>(v));
    bytes.push_back(static_cast<char>(v >> 8));
  };
  auto u32 = [&](uint32_t v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  };
  bytes += "BM";
  u32(offset + imageSize);
  u32(0);
  u32(offset);
  u32(40);
  u32(static_cast<uint32_t>(width));
  // A positive height declares the rows bottom-up, which the loop over y below must match.
  u32(static_cast<uint32_t>(height));
  u16(1);
  u16(4);
  u32(0);
  u32(imageSize);
  u32(2835);
  u32(2835);
  u32(16);
  u32(16);
  for (int i = 0; i < 16; ++i) {
    const CColor& c = g_PaletteColors[i];
    // Palette entries are stored blue first, with a zero fourth byte.
    bytes.push_back(static_cast<char>(c.blue));
    bytes.push_back(static_cast<char>(c.green));
    bytes.push_back(static_cast<char>(c.red));
    bytes.push_back(0);
  }
  for (int32_t y = height - 1; y >= 0; --y) {  // bottom-up rows
    std::string row(static_cast<size_t>(stride), '\0');
    for (int32_t x = 0; x < width; ++x) {
      const uint8_t v = indexes[static_cast<size_t>(y) * width + x] & 0xF;
      // The left pixel of a pair takes the high half of the byte: indexes 3 and 10 give 0x3A.
      row[x / 2] = static_cast<char>(row[x / 2] | (x % 2 ? v : v << 4));
    }
    bytes += row;
  }
  FILE* f = std::fopen(fileName.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // The close comes first so that it happens after a failed write too; its own result counts, as
  // buffered bytes may reach the file only then.
  return std::fclose(f) == 0 && ok;
}

// --- The metafile print target ---

CPrintTargetMetafile::~CPrintTargetMetafile() {
  // A page still being recorded is a context and must be closed into a metafile before it can be
  // deleted. The target owns the handles in pages, so they are valid only as long as it lives.
  if (m_page) DeleteEnhMetaFile(CloseEnhMetaFile(m_page));
  for (HENHMETAFILE page : pages) DeleteEnhMetaFile(page);
  if (m_reference) ReleaseDC(nullptr, m_reference);
}

int32_t CPrintTargetMetafile::DeviceOpen(structPrinterOSData* record, int32_t, HWND) {
  // Leaves before anything is made or counted, so devicesOpen does not change for a refused open.
  if (failDeviceOpen < 0) return failDeviceOpen;
  if (!m_reference) m_reference = GetDC(nullptr);
  // Recording starts here, so the record has a context before the first PageStart, which then
  // takes over this same page.
  if (!PageMake(record)) return -2;
  ++devicesOpen;
  m_deviceOpen = true;
  return PrinterMetricsSet(record, 1, 1, 1, dpi, dpi, pageWidth, pageHeight, offset, offset);
}

int32_t CPrintTargetMetafile::JobStart(structPrinterOSData*, const char* documentName) {
  documents.push_back(documentName ? documentName : "");
  // The job's number is the count of documents so far, so the first is 1 and none is 0.
  return static_cast<int32_t>(documents.size());
}

int32_t CPrintTargetMetafile::PageStart(structPrinterOSData* record) {
  // The failing call is counted too: with failPageStart 2 the first page starts, the second is
  // refused and a third would start again.
  if (++m_pageStarts == failPageStart) return 0;
  if (m_page) {
    // The page made when the device opened.
    record->context = m_page;
    return 1;
  }
  return PageMake(record) ? 1 : 0;
}

bool CPrintTargetMetafile::PageMake(structPrinterOSData* record) {
  // The frame maps the page's pixels onto the reference device's units one to one.
  const int mmX = GetDeviceCaps(m_reference, HORZSIZE), pxX = GetDeviceCaps(m_reference, HORZRES);
  const int mmY = GetDeviceCaps(m_reference, VERTSIZE), pxY = GetDeviceCaps(m_reference, VERTRES);
  // The frame is in hundredths of a millimetre. On a reference of 320 mm over 1280 pixels, 2480
  // page pixels give 2480 * 32000 / 1280 = 62000, that is 620 mm. DeviceOpen must have set
  // m_reference before.
  RECT frame = {0, 0, MulDiv(pageWidth, mmX * 100, pxX), MulDiv(pageHeight, mmY * 100, pxY)};
  m_page = CreateEnhMetaFileA(m_reference, nullptr, &frame, "TessraComm page\0\0");
  record->context = m_page;
  return m_page != nullptr;
}

int32_t CPrintTargetMetafile::PageEnd(structPrinterOSData* record) {
  // A page end that fails leaves the page recording; DeviceClose or the destructor then discards
  // it.
  if (++m_pageEnds == failPageEnd) return 0;
  if (!m_page) return 0;
  // Closing ends the context and gives the finished metafile, so both pointers to the context are
  // cleared next.
  pages.push_back(CloseEnhMetaFile(m_page));
  m_page = nullptr;
  record->context = nullptr;
  return 1;
}

int32_t CPrintTargetMetafile::JobEnd(structPrinterOSData*) {
  if (++m_jobEnds == failJobEnd) return 0;
  ++jobsEnded;
  return 1;
}

void CPrintTargetMetafile::JobAbort(structPrinterOSData*) {
  ++jobsAborted;
}

void CPrintTargetMetafile::DeviceClose(structPrinterOSData* record) {
  if (m_page) {
    // A page of an abandoned job is no page of the document.
    DeleteEnhMetaFile(CloseEnhMetaFile(m_page));
    m_page = nullptr;
  }
  // Only an open that succeeded is taken off the count, so a close after a failed open, or a
  // second close, does not push it below zero.
  if (m_deviceOpen) --devicesOpen;
  m_deviceOpen = false;
  record->context = nullptr;
}

int CALLBACK RecordTypeStep(HDC, HANDLETABLE*, const ENHMETARECORD* r, int, LPARAM l) {
  reinterpret_cast<std::vector<DWORD>*>(l)->push_back(r->iType);
  // Anything but 0 continues the enumeration.
  return 1;
}

int CALLBACK RecordTextPlaceStep(HDC, HANDLETABLE*, const ENHMETARECORD* r, int, LPARAM l) {
  auto* out = reinterpret_cast<std::vector<CPrintTargetMetafile::structPageText>*>(l);
  // Both record kinds share the layout of EMREXTTEXTOUTA but for the string's characters.
  if (r->iType != EMR_EXTTEXTOUTW && r->iType != EMR_EXTTEXTOUTA) return 1;
  const EMREXTTEXTOUTA* t = reinterpret_cast<const EMREXTTEXTOUTA*>(r);
  CPrintTargetMetafile::structPageText place;
  if (r->iType == EMR_EXTTEXTOUTW) {
    // The offset counts from the start of the record, not from the text structure inside it.
    const WCHAR* s = reinterpret_cast<const WCHAR*>(reinterpret_cast<const BYTE*>(r) + t->emrtext.offString);
    char text[1024] = {};
    WideCharToMultiByte(CP_ACP, 0, s, static_cast<int>(t->emrtext.nChars), text, sizeof text - 1, nullptr,
                        nullptr);
    place.text = text;
  } else {
    // The length is taken from the record, as its string need not end with a null.
    place.text.assign(reinterpret_cast<const char*>(r) + t->emrtext.offString, t->emrtext.nChars);
  }
  place.x = t->emrtext.ptlReference.x;
  place.y = t->emrtext.ptlReference.y;
  place.left = t->rclBounds.left;
  place.top = t->rclBounds.top;
  place.right = t->rclBounds.right;
  place.bottom = t->rclBounds.bottom;
  out->push_back(place);
  return 1;
}

std::vector<DWORD> CPrintTargetMetafile::PageRecords(size_t page) const {
  std::vector<DWORD> types;
  // No context is needed because the callback only reads the records and plays none. A page out of
  // range gives an empty list.
  if (page < pages.size()) EnumEnhMetaFile(nullptr, pages[page], RecordTypeStep, &types, nullptr);
  return types;
}

std::vector<std::string> CPrintTargetMetafile::PageTexts(size_t page) const {
  std::vector<std::string> texts;
  for (const structPageText& place : PageTextPlaces(page)) texts.push_back(place.text);
  return texts;
}

std::vector<CPrintTargetMetafile::structPageText> CPrintTargetMetafile::PageTextPlaces(size_t page) const {
  std::vector<structPageText> places;
  if (page < pages.size()) EnumEnhMetaFile(nullptr, pages[page], RecordTextPlaceStep, &places, nullptr);
  return places;
}

structImage CPrintTargetMetafile::PagePixels(size_t page, int scale) const {
  structImage image;
  if (page >= pages.size() || scale < 1) return image;
  // At the default scale of 4 a page of 2480 by 3508 becomes 620 by 877 pixels.
  const int w = pageWidth / scale;
  const int h = pageHeight / scale;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
  HGDIOBJ before = SelectObject(memory, bitmap);
  RECT all = {0, 0, w, h};
  // A new bitmap's content is undefined, and the page's records paint only what was drawn, so the
  // paper has to be laid down first.
  FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  PlayEnhMetaFile(memory, pages[page], &all);
  image = ContextPixels(memory, 0, 0, w, h);
  SelectObject(memory, before);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return image;
}

bool CPrintTargetMetafile::PageScreenshot(size_t page, const std::string& name, int scale) const {
  // Checked here as well, so that no file is written for a page that does not exist.
  if (page >= pages.size() || scale < 1) return false;
  return PngWrite(PagePixels(page, scale), ScreenshotPath(name));
}

}  // namespace kdgui
