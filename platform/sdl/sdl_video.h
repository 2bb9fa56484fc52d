#pragma once
// What the SDL window and display backends share: SDL's video subsystem, brought up at its first
// need, and the hooks by which the window's event pump reaches the display.

#include <cstdint>

struct NativeWindow;
struct SDL_Window;

// Brings SDL's video subsystem up once; false when there is no display to show a window on.
bool SdlVideoUp();
// The SDL window behind the program's window, null unless that window exists.
SDL_Window* SdlWindowOf(NativeWindow* window);

// The event pump saw the renderer's device or its targets reset: the surfaces are lost.
void SdlDisplayLose();
// Shows the visible buffer again through the current palette (after an exposure of the window).
void SdlDisplayRepaint();
// True when a frame was flipped since the last call: the message loop is paced by the display.
bool SdlDisplayTakeFlipMark();
// One refresh of the display, in milliseconds: how long an idle message loop waits for events.
uint32_t SdlDisplayRefreshMillis();
