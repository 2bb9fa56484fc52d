#pragma once
// The program's frame: the one window with its class and procedure, and the message loop that
// presents a frame whenever no message waits and the window has the keyboard focus.

#include "platform/window.h"

#include <cstdint>

// The program's one window, set once by AppMain; it owns every message box and the display.
extern NativeWindow* mainWindow;
// Nonzero while the system reports the program active; the screen content moves only then.
extern uint32_t appActive;
// The class of the window: its instance and background are filled in by AppMain.
extern WindowClassInfo WindowClass;

// Runs the whole show and returns the quit code. Only the instance is used; the window is shown
// normally whatever the show command says.
uint32_t AppMain(ModuleInstance* instance, ModuleInstance* previousInstance, const char* commandLine,
                 int32_t showCommand);
// Activation sets appActive; Escape clears it and asks to quit; a close request destroys the
// window, whose destruction asks to quit. Everything else goes to the default procedure.
intptr_t WindowProc(NativeWindow* window, uint32_t message, uintptr_t wParam, intptr_t lParam);
