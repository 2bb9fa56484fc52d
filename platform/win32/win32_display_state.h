#pragma once
// What the display's files of the Windows backend share: what the show asked of the display,
// kept so that the display can be made again in the other mode, the palette's colours and the
// picture as the window shows them, and DirectDraw's objects while the show is full screen.

#include "platform/display.h"
#include "platform/win32/win32_windowed.h"

#include <ddraw.h>
#include <windows.h>

#include <cstdint>

// The handles the show holds stay the same across switches between full screen and a window.
struct DisplayDriver {};
struct DisplaySurface {};
struct DisplayPalette {};

struct Win32Display {
    // The handles.
    DisplayDriver driver;
    DisplaySurface primary;
    DisplaySurface back;
    DisplayPalette palette;
    // What the show asked for.
    HWND window;
    DWORD cooperativeLevel;
    DWORD width;
    DWORD height;
    DWORD bitsPerPixel;
    DDSURFACEDESC chain;  // the primary surface and its back buffer
    DWORD backCaps;
    DWORD paletteCaps;
    bool chainMade;  // from the creation of the chain to its release: a switch can be made
    // The palette as last set, whichever mode showed it then.
    PALETTEENTRY colours[PaletteSize];
    // The picture in a window: the back buffer, which keeps the last frame between flips.
    uint8_t pixels[WindowedMaxWidth * WindowedMaxHeight];
    // Full screen: DirectDraw's objects; null in a window.
    IDirectDraw* directDraw;
    IDirectDrawSurface* nativePrimary;
    IDirectDrawSurface* nativeBack;
    IDirectDrawPalette* nativePalette;
    // Alt+Enter was pressed: the next lock reports the surfaces lost, and their restore switches.
    bool switchWanted;
};

extern Win32Display win32Display;

// Alt+Enter: the switch between full screen and the window is made at the next frame.
void Win32DisplayToggle();
