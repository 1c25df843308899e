// The application's OS record (Windows). Only the OS layer includes this header.
#pragma once

#include <windows.h>

#include <cstdint>

#include "foundation/os/application.h"

// Class names of the framework's two window classes.
extern const char kWindowClassTop[];    // "WindowBaseClass@VUDIVUrada": top-level windows
extern const char kWindowClassChild[];  // "WindowControlClass@VUDIVUrada": child windows

struct CApplication::structOSData {
  HINSTANCE instance;          // given to the entry point
  HINSTANCE previousInstance;  // given to the entry point
  LPSTR commandLine;           // the command-line pointer given to the entry point
  int32_t showMode;            // the show mode given to the entry point
  const char* classNameTop;    // kWindowClassTop
  const char* classNameChild;  // kWindowClassChild
  uint16_t atomTop;            // class atom of the top-level class; 0 until registered
  uint16_t atomChild;          // class atom of the child class; 0 until registered
  WNDCLASSEXA classTop;        // the registration record of the top-level class
  WNDCLASSEXA classChild;      // the registration record of the child class
  uint32_t commonControls;     // ICC_ bits of the common-control classes already initialised
  MSG message;                 // the message that the dispatch loop fills and dispatches
  int32_t firstShown;          // 0 until the main window has been shown once
  void* mainWindowOSData;      // OS record of the window created at the default position (the main
                               // window); set by window creation
};
