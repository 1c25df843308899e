// Holds the desktop of a Wine prefix: a hidden window and its message loop until the prefix's server
// ends the process.
//   kd_desktop_hold.exe [READY_FILE]
// Wine ends the desktop process a moment after the last program with a window has gone, and a program
// that starts while it goes waits seconds for it; one program that never goes keeps every later start
// quick. READY_FILE is written once the window (and so the desktop) exists.
#include <windows.h>

#include <cstdio>
#include <string>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int) {
  HWND window = CreateWindowExA(WS_EX_TOOLWINDOW, "STATIC", "desktop hold", WS_POPUP, 0, 0, 1, 1, nullptr,
                                nullptr, instance, nullptr);
  if (!window) return 1;
  if (commandLine && *commandLine) {
    std::string name = commandLine;
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
    FILE* ready = std::fopen(name.c_str(), "w");
    if (!ready) return 2;
    std::fputs("ready\n", ready);
    std::fclose(ready);
  }
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
  return 0;
}
