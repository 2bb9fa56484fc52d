#pragma once
// The display device: the exclusive 640x480 mode of 8-bit indices, its flipping chain of the
// visible primary surface and one back buffer, and the 256-entry palette attached to it.

#include "platform/display.h"

#include <cstdint>

inline constexpr uint32_t DisplayWidth = 640;
inline constexpr uint32_t DisplayHeight = 480;
inline constexpr uint32_t DisplayBitsPerPixel = 8;

struct DisplayDevice {
    DisplayDriver* driver;
    DisplaySurface* primarySurface;
    DisplaySurface* backBuffer;  // holds a reference of its own, released by itself
    DisplayPalette* palette;
    // Describes the primary surface at its creation and the back buffer at every lock.
    SurfaceDescription surfaceDesc;
};

extern DisplayDevice displayDevice;

// Takes the display; a failure of any step ends the process with a message.
void DisplayOpen();
// Locks the back buffer for drawing; surfaceDesc.pixels and surfaceDesc.pitch then describe it.
// Returns false, with nothing locked, when the surfaces are lost and cannot be restored now: the
// frame is then left undrawn. Any other failure ends the process with a message. Here and in
// UnlockAndFlip, surfaces that are restored have the ScreenPalette set on the display again.
bool LockBackBuffer();
// Ends the lock and shows the back buffer at the next vertical retrace.
void UnlockAndFlip();
// Releases what DisplayOpen took, in the reverse order of need, then pauses 200 ms.
void DisplayClose();
