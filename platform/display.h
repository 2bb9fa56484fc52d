#pragma once
// The display service: an exclusive full-screen mode of palette indices, a flipping chain of a
// visible surface and one back buffer, and a palette. The operations and their flags are those of
// the first DirectDraw interfaces; results are PlatformResult codes.

#include "platform/platform_result.h"

#include <cstdint>

struct NativeWindow;
// The display driver object, a surface, a palette: handles owned by the backend.
struct DisplayDriver;
struct DisplaySurface;
struct DisplayPalette;

// One colour of the palette: 8-bit components and the platform's flags byte.
struct PaletteEntry {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
    uint8_t flags;
};
static_assert(sizeof(PaletteEntry) == 4);

inline constexpr uint32_t PaletteSize = 256;

// What a surface is asked to be, and what a lock reports of it. `size` carries the size of the
// platform's own description record, which it checks.
struct SurfaceDescription {
    uint32_t size;
    uint32_t flags;
    uint32_t backBufferCount;
    uint32_t caps;
    int32_t pitch;    // bytes from one row of the locked surface to the next
    uint8_t* pixels;  // the first pixel of the locked surface
};

// The size of the platform's surface description record.
inline constexpr uint32_t SurfaceDescriptionSize = 108;

// Cooperative level: the window owns the whole display.
inline constexpr uint32_t CooperativeExclusive = 0x10;
inline constexpr uint32_t CooperativeFullscreen = 0x01;
// Which members of a SurfaceDescription are given.
inline constexpr uint32_t DescribesCaps = 0x01;
inline constexpr uint32_t DescribesPitch = 0x08;
inline constexpr uint32_t DescribesBackBufferCount = 0x20;
// Surface capabilities.
inline constexpr uint32_t CapsBackBuffer = 0x0004;
inline constexpr uint32_t CapsComplex = 0x0008;
inline constexpr uint32_t CapsFlip = 0x0010;
inline constexpr uint32_t CapsPrimarySurface = 0x0200;
inline constexpr uint32_t CapsVideoMemory = 0x4000;
// Palette capabilities: 8-bit indices, all 256 entries settable.
inline constexpr uint32_t PaletteCaps8Bit = 0x04;
inline constexpr uint32_t PaletteCapsAllow256 = 0x40;
// Lock and flip wait until the surface is free instead of reporting it busy.
inline constexpr uint32_t LockWait = 1;
inline constexpr uint32_t FlipWait = 1;

PlatformResult DriverCreate(DisplayDriver** driver);
PlatformResult DriverSetCooperativeLevel(DisplayDriver* driver, NativeWindow* window, uint32_t flags);
PlatformResult DriverSetDisplayMode(DisplayDriver* driver, uint32_t width, uint32_t height, uint32_t bitsPerPixel);
PlatformResult DriverCreateSurface(DisplayDriver* driver, SurfaceDescription* description, DisplaySurface** surface);
// `entries` gives the 256 initial colours.
PlatformResult DriverCreatePalette(DisplayDriver* driver, uint32_t caps, PaletteEntry* entries,
                                   DisplayPalette** palette);
uint32_t DriverRelease(DisplayDriver* driver);

PlatformResult SurfaceGetAttached(DisplaySurface* surface, uint32_t caps, DisplaySurface** attached);
PlatformResult SurfaceSetPalette(DisplaySurface* surface, DisplayPalette* palette);
// Locks the whole surface; fills in description->pitch and description->pixels.
PlatformResult SurfaceLock(DisplaySurface* surface, SurfaceDescription* description, uint32_t flags);
PlatformResult SurfaceUnlock(DisplaySurface* surface, uint8_t* pixels);
// Flips the chain whose head is `surface` at the next vertical retrace.
PlatformResult SurfaceFlip(DisplaySurface* surface, uint32_t flags);
// PlatformOk while the surface has its memory, DisplaySurfaceLost when it has lost it.
PlatformResult SurfaceIsLost(DisplaySurface* surface);
PlatformResult SurfaceRestore(DisplaySurface* surface);
uint32_t SurfaceRelease(DisplaySurface* surface);

PlatformResult PaletteGetEntries(DisplayPalette* palette, uint32_t flags, uint32_t first, uint32_t count,
                                 PaletteEntry* entries);
PlatformResult PaletteSetEntries(DisplayPalette* palette, uint32_t flags, uint32_t first, uint32_t count,
                                 const PaletteEntry* entries);
uint32_t PaletteRelease(DisplayPalette* palette);
