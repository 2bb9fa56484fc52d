// The display service over the first DirectDraw interfaces.
#include "platform/display.h"

#include "platform/win32/win32_pacing.h"

#include <ddraw.h>
#include <windows.h>

namespace {

// The palette records travel through this table, on the main thread only.
PALETTEENTRY nativeEntries[PaletteSize];

IDirectDraw* Native(DisplayDriver* driver) { return reinterpret_cast<IDirectDraw*>(driver); }
IDirectDrawSurface* Native(DisplaySurface* surface) { return reinterpret_cast<IDirectDrawSurface*>(surface); }
IDirectDrawPalette* Native(DisplayPalette* palette) { return reinterpret_cast<IDirectDrawPalette*>(palette); }

DDSURFACEDESC ToNative(const SurfaceDescription& description) {
    DDSURFACEDESC native{};
    native.dwSize = description.size;
    native.dwFlags = description.flags;
    native.dwBackBufferCount = description.backBufferCount;
    native.ddsCaps.dwCaps = description.caps;
    native.lPitch = description.pitch;
    native.lpSurface = description.pixels;
    return native;
}

// The platform fills in the description it was given; ours receives what it keeps of it.
void CopyBack(const DDSURFACEDESC& native, SurfaceDescription* description) {
    description->flags = native.dwFlags;
    description->backBufferCount = native.dwBackBufferCount;
    description->caps = native.ddsCaps.dwCaps;
    description->pitch = native.lPitch;
    description->pixels = static_cast<uint8_t*>(native.lpSurface);
}

bool InPalette(uint32_t first, uint32_t count) { return first <= PaletteSize && count <= PaletteSize - first; }

// The refresh rate of the display mode, 0 when the system does not report one.
uint32_t ModeRefreshRate(IDirectDraw* driver) {
    DDSURFACEDESC mode{};
    mode.dwSize = sizeof mode;
    if (driver->GetDisplayMode(&mode) != DD_OK || (mode.dwFlags & DDSD_REFRESHRATE) == 0) return 0;
    return mode.dwRefreshRate;
}

}  // namespace

PlatformResult DriverCreate(DisplayDriver** driver) {
    IDirectDraw* native = nullptr;
    const HRESULT result = DirectDrawCreate(nullptr, &native, nullptr);
    *driver = reinterpret_cast<DisplayDriver*>(native);
    return result;
}

PlatformResult DriverSetCooperativeLevel(DisplayDriver* driver, NativeWindow* window, uint32_t flags) {
    return Native(driver)->SetCooperativeLevel(reinterpret_cast<HWND>(window), flags);
}

PlatformResult DriverSetDisplayMode(DisplayDriver* driver, uint32_t width, uint32_t height, uint32_t bitsPerPixel) {
    return Native(driver)->SetDisplayMode(width, height, bitsPerPixel);
}

PlatformResult DriverCreateSurface(DisplayDriver* driver, SurfaceDescription* description, DisplaySurface** surface) {
    DDSURFACEDESC native = ToNative(*description);
    IDirectDrawSurface* created = nullptr;
    const HRESULT result = Native(driver)->CreateSurface(&native, &created, nullptr);
    *surface = reinterpret_cast<DisplaySurface*>(created);
    if (result == DD_OK && (description->caps & CapsPrimarySurface) != 0)
        Win32PacingStart(ModeRefreshRate(Native(driver)));
    return result;
}

PlatformResult DriverCreatePalette(DisplayDriver* driver, uint32_t caps, PaletteEntry* entries,
                                   DisplayPalette** palette) {
    for (uint32_t i = 0; i < PaletteSize; ++i)
        nativeEntries[i] = {entries[i].red, entries[i].green, entries[i].blue, entries[i].flags};
    IDirectDrawPalette* created = nullptr;
    const HRESULT result = Native(driver)->CreatePalette(caps, nativeEntries, &created, nullptr);
    *palette = reinterpret_cast<DisplayPalette*>(created);
    return result;
}

uint32_t DriverRelease(DisplayDriver* driver) {
    const ULONG references = Native(driver)->Release();
    if (references == 0) Win32PacingStop();
    return references;
}

PlatformResult SurfaceGetAttached(DisplaySurface* surface, uint32_t caps, DisplaySurface** attached) {
    DDSCAPS native{caps};
    IDirectDrawSurface* found = nullptr;
    const HRESULT result = Native(surface)->GetAttachedSurface(&native, &found);
    *attached = reinterpret_cast<DisplaySurface*>(found);
    return result;
}

PlatformResult SurfaceSetPalette(DisplaySurface* surface, DisplayPalette* palette) {
    return Native(surface)->SetPalette(Native(palette));
}

PlatformResult SurfaceLock(DisplaySurface* surface, SurfaceDescription* description, uint32_t flags) {
    DDSURFACEDESC native = ToNative(*description);
    const HRESULT result = Native(surface)->Lock(nullptr, &native, flags, nullptr);
    if (result == DD_OK) CopyBack(native, description);
    return result;
}

PlatformResult SurfaceUnlock(DisplaySurface* surface, uint8_t* pixels) { return Native(surface)->Unlock(pixels); }

PlatformResult SurfaceFlip(DisplaySurface* surface, uint32_t flags) {
    const HRESULT result = Native(surface)->Flip(nullptr, flags);
    if (result == DD_OK) Win32PacingHoldFlip();
    return result;
}

PlatformResult SurfaceIsLost(DisplaySurface* surface) { return Native(surface)->IsLost(); }

PlatformResult SurfaceRestore(DisplaySurface* surface) { return Native(surface)->Restore(); }

uint32_t SurfaceRelease(DisplaySurface* surface) { return Native(surface)->Release(); }

PlatformResult PaletteGetEntries(DisplayPalette* palette, uint32_t flags, uint32_t first, uint32_t count,
                                 PaletteEntry* entries) {
    if (!InPalette(first, count)) return DDERR_INVALIDPARAMS;
    const HRESULT result = Native(palette)->GetEntries(flags, first, count, nativeEntries);
    // A failed read leaves the caller's table as it was, as it would the platform's own.
    if (result != DD_OK) return result;
    for (uint32_t i = 0; i < count; ++i) {
        const PALETTEENTRY& e = nativeEntries[i];
        entries[i] = {e.peRed, e.peGreen, e.peBlue, e.peFlags};
    }
    return result;
}

PlatformResult PaletteSetEntries(DisplayPalette* palette, uint32_t flags, uint32_t first, uint32_t count,
                                 const PaletteEntry* entries) {
    if (!InPalette(first, count)) return DDERR_INVALIDPARAMS;
    for (uint32_t i = 0; i < count; ++i)
        nativeEntries[i] = {entries[i].red, entries[i].green, entries[i].blue, entries[i].flags};
    return Native(palette)->SetEntries(flags, first, count, nativeEntries);
}

uint32_t PaletteRelease(DisplayPalette* palette) { return Native(palette)->Release(); }

static_assert(sizeof(DDSURFACEDESC) == SurfaceDescriptionSize);
static_assert(DisplaySurfaceLost == DDERR_SURFACELOST);
static_assert(CooperativeExclusive == DDSCL_EXCLUSIVE && CooperativeFullscreen == DDSCL_FULLSCREEN);
static_assert(DescribesCaps == DDSD_CAPS && DescribesPitch == DDSD_PITCH &&
              DescribesBackBufferCount == DDSD_BACKBUFFERCOUNT);
static_assert(CapsBackBuffer == DDSCAPS_BACKBUFFER && CapsComplex == DDSCAPS_COMPLEX && CapsFlip == DDSCAPS_FLIP &&
              CapsPrimarySurface == DDSCAPS_PRIMARYSURFACE && CapsVideoMemory == DDSCAPS_VIDEOMEMORY);
static_assert(PaletteCaps8Bit == DDPCAPS_8BIT && PaletteCapsAllow256 == DDPCAPS_ALLOW256);
static_assert(LockWait == DDLOCK_WAIT && FlipWait == DDFLIP_WAIT);
