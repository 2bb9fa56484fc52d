#pragma once
// What the SDL window and display hooks share: SDL's video subsystem, brought up at its first
// need, the SDL window behind the program's window, and the display's refresh.

#include <cstdint>

struct SDL_Window;

// The show runs in a resizable window instead of full screen (--window, or Alt+Enter).
extern bool sdlWindowed;

// Brings SDL's video subsystem up once; false when there is no display to show a window on.
bool SdlVideoUp();
// The SDL window behind the program's window, null unless that window exists.
SDL_Window* SdlWindow();
// The SDL window behind the program's window, hidden: borderless over the given rectangle (the
// display makes it full screen), or with --window a resizable window of the picture's size in the
// middle of the desktop.
SDL_Window* SdlCreateWindow(const char* title, int32_t x, int32_t y, int32_t width, int32_t height);
// Puts the window in full screen, or in a resizable window of the picture's size in the middle
// of the desktop, as sdlWindowed says; false when SDL refuses.
bool SdlApplyWindowMode(SDL_Window* window);
// Alt+Enter: switches between the window and full screen.
void SdlToggleWindowMode(SDL_Window* window);
// One refresh of the display, in milliseconds: how long an idle message loop waits for events.
uint32_t SdlDisplayRefreshMillis();
