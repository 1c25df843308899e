// The clipboard under Wine: text and window pictures put there and read back, the main window as the
// owner, and the refusal when another window holds the clipboard open.
#include "foundation/os/clipboard_win.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "foundation/os/window_win.h"

namespace {

// Checks the clipboard functions against a real window filled with kPaint, which the fixture
// enters as the main window through g_pApplicationOSData. The tests put text or the window's
// picture on the clipboard, read it back through the system's own calls, and compare contents and
// owner. One test holds the clipboard open from a second thread to force the refusals. The last
// test needs no window and compares an error text with the system's message.
constexpr COLORREF kPaint = RGB(10, 200, 30);

// A window painted in one colour, standing in for the main window.
class ClipboardWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "ClipboardTestWindow";
    wc.hbrBackground = CreateSolidBrush(kPaint);
    RegisterClassA(&wc);
    window = CreateWindowExA(0, "ClipboardTestWindow", "Clipboard", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50,
                             200, 120, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    // Paints the window at once, without waiting for a message loop, so the client area has its
    // colour before a test copies it.
    UpdateWindow(window);
    windowRecord = structWindowOSData();
    windowRecord.window = window;
    appRecord = CApplication::structOSData();
    appRecord.mainWindowOSData = &windowRecord;
    g_pApplicationOSData = &appRecord;
  }
  void TearDown() override {
    // The global pointer leads to records inside this fixture, so it is cleared before the window
    // and the fixture go away.
    g_pApplicationOSData = nullptr;
    DestroyWindow(window);
  }
  // Returns a copy, since the data handle stays the clipboard's own and may not be used after
  // closing. The marker text keeps a failed opening apart from an empty clipboard.
  static std::string ClipboardTextRead() {
    std::string text;
    if (!OpenClipboard(nullptr)) return "(not opened)";
    if (HANDLE data = GetClipboardData(CF_TEXT)) {
      if (const char* p = static_cast<const char*>(GlobalLock(data))) text = p;
      GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
  }
  HWND window = nullptr;
  structWindowOSData windowRecord;
  CApplication::structOSData appRecord;
};

TEST_F(ClipboardWindow, TextRoundTripWithTheMainWindowAsOwner) {
  struct {
    const char* text;
    // The third case shows that a line feed gets a carriage return even when one already stands
    // before it.
    const char* read;
  } cases[] = {{"a\nb", "a\r\nb"}, {"plain", "plain"}, {"a\r\nb", "a\r\r\nb"}, {"", ""}};
  for (const auto& c : cases) {
    EXPECT_EQ(TextToClipboard(c.text), eClipboardDone);
    EXPECT_EQ(ClipboardTextRead(), c.read);
    EXPECT_EQ(GetClipboardOwner(), window);
  }
  EXPECT_EQ(MainWindowHandleGet(), window);
}

TEST_F(ClipboardWindow, WindowPictureIsTheClientArea) {
  ASSERT_EQ(WindowToClipboard(window), eClipboardDone);
  ASSERT_TRUE(OpenClipboard(nullptr));
  // The clipboard owns this bitmap, so it is examined while the clipboard is open and is not
  // deleted here.
  HBITMAP bitmap = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
  ASSERT_NE(bitmap, nullptr);
  BITMAP info = {};
  GetObjectA(bitmap, sizeof info, &info);
  RECT client;
  GetClientRect(window, &client);
  EXPECT_EQ(info.bmWidth, client.right);
  EXPECT_EQ(info.bmHeight, client.bottom);
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HGDIOBJ before = SelectObject(memory, bitmap);
  const COLORREF centre = GetPixel(memory, info.bmWidth / 2, info.bmHeight / 2);
  SelectObject(memory, before);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  CloseClipboard();
  EXPECT_EQ(centre, kPaint);
}

TEST_F(ClipboardWindow, RefusedWhileAnotherWindowHoldsTheClipboard) {
  ASSERT_EQ(TextToClipboard("before"), eClipboardDone);
  // Another program's window holds the clipboard open.
  HANDLE opened = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  std::thread holder([&] {
    HWND other = CreateWindowExA(0, "STATIC", "holder", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    if (OpenClipboard(other)) {
      // Both branches signal, so the main thread does not sit out its whole wait when the opening
      // fails.
      SetEvent(opened);
      WaitForSingleObject(release, 10000);
      CloseClipboard();
    } else {
      SetEvent(opened);
    }
    // A window can be destroyed only by the thread that created it, so this happens before the
    // thread ends.
    DestroyWindow(other);
  });
  ASSERT_EQ(WaitForSingleObject(opened, 10000), WAIT_OBJECT_0);
  EXPECT_EQ(TextToClipboard("after"), eClipboardNotOpened);
  EXPECT_EQ(WindowToClipboard(window), eWindowClipNotOpened);
  SetEvent(release);
  // Joining first makes sure the holder has closed the clipboard and no longer uses the two
  // events.
  holder.join();
  CloseHandle(opened);
  CloseHandle(release);
  // The clipboard still holds what it held.
  EXPECT_EQ(ClipboardTextRead(), "before");
  EXPECT_EQ(TextToClipboard("after"), eClipboardDone);
  EXPECT_EQ(ClipboardTextRead(), "after");
}

TEST(ErrorTextSystem, TheSystemsMessageWithTheCode) {
  CStr out;
  char* expected = nullptr;
  FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                 nullptr, 2, 0x400, reinterpret_cast<LPSTR>(&expected), 0, nullptr);
  ASSERT_NE(expected, nullptr);
  EXPECT_EQ(std::string(ErrorTextGet(&out, 2)), std::string(expected) + " (2)");
  LocalFree(expected);
}

}  // namespace
