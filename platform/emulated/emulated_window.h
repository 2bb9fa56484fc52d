#pragma once
// The emulated window system: one window class with its procedure, one window, its message queue
// with the quit request after it, and the mouse cursor's display count.

#include "platform/window.h"

#include <cstdint>

// A message the system sends: it reaches the window procedure at once, past the queue.
intptr_t EmulatedWindowSend(uint32_t message, uintptr_t wParam);
// A message the system posts: it waits in the queue for the message loop.
void EmulatedWindowPost(uint32_t message, uintptr_t wParam);
// True for the window while it exists.
bool EmulatedIsWindow(NativeWindow* window);

// What the program made of its window.
struct EmulatedWindowRecord {
    bool created;
    bool destroyed;
    bool shown;
    uint32_t extendedStyle;
    uint32_t style;
    int32_t x, y, width, height;
    const char* className;
    const char* title;
    WindowClassInfo windowClass;  // as registered
    int32_t cursorCount;          // the cursor shows while it is 0 or more
};
EmulatedWindowRecord EmulatedWindowState();

void EmulatedWindowReset();
