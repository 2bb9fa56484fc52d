#pragma once
// The program's frame: the window, its procedure and the message loop that presents a frame
// whenever no message waits and the window has the keyboard focus.

#include <cstdint>

struct NativeWindow;

// The program's one window, set once by AppMain; it owns every message box and the display.
extern NativeWindow* mainWindow;
// Nonzero while the system reports the program active; the screen content moves only then.
extern uint32_t appActive;
