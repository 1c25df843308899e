// The program's entry point. Only the program's executable compiles this file (CMake target
// kd_os_entry); everything it does is in ApplicationStart.
#include <windows.h>

#include "foundation/os/startup_win.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine, int showMode) {
  return ApplicationStart(instance, previousInstance, commandLine, showMode);
}
