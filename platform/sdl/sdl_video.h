#pragma once
// What the SDL window and display hooks share: SDL's video subsystem, brought up at its first
// need, the SDL window behind the program's window, and the display's refresh.

#include <cstdint>

struct SDL_Window;

// Brings SDL's video subsystem up once; false when there is no display to show a window on.
bool SdlVideoUp();
// The SDL window behind the program's window, null unless that window exists.
SDL_Window* SdlWindow();
// One refresh of the display, in milliseconds: how long an idle message loop waits for events.
uint32_t SdlDisplayRefreshMillis();
