#pragma once
// The show in an ordinary window, the picture drawn into it through GDI from an 8-bit picture in
// memory with the palette as its colour table: no display mode of 8 bits, no DirectDraw. Also the
// window's frame and place in either mode, and the messages the display answers itself.

#include <windows.h>

#include <cstdint>

// The show runs in a window (--window, or Alt+Enter from full screen) rather than full screen.
extern bool win32Windowed;

// The largest picture the window can show: the show's display mode.
inline constexpr uint32_t WindowedMaxWidth = 640;
inline constexpr uint32_t WindowedMaxHeight = 480;

// The window's frame, resizable, and its place: where it last was as a window, or else at the
// largest whole multiple of the picture that fits the work area of its monitor, in the middle.
void Win32WindowFrame(HWND window);
// The window without a frame, above the others, covering the screen; its place as a window kept.
void Win32WindowCover(HWND window);
// Draws the picture into the window, scaled to the client area with its shape kept and black
// beside it.
void Win32WindowDraw(HWND window);
// Draws a new frame of the picture into the window: only what changed since it was last drawn.
void Win32WindowFlip(HWND window);
// The messages the display answers before the show's window procedure sees them: Alt+Enter in
// either mode; in a window also painting, erasing, the cursor over the picture and a change of
// the monitor's DPI. True when the message is answered, with its result.
bool Win32DisplayMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
