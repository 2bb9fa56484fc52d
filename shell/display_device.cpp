#include "shell/display_device.h"

#include "platform/clock.h"
#include "screen/screen_palette.h"
#include "shell/app_main.h"
#include "shell/fatal_error.h"

DisplayDevice displayDevice;

namespace {

constexpr uint32_t PrimaryCaps = CapsPrimarySurface | CapsFlip | CapsComplex | CapsVideoMemory;
constexpr uint32_t CloseSettleMillis = 200;
// Locks of one frame at the most; see LockBackBuffer.
constexpr uint32_t LockTries = 4;

void Require(PlatformResult result, const char* failure) {
    if (result != PlatformOk) FatalError(failure);
}

// The display that another program had may come back with its colours: once the surfaces are
// restored, the show's own are set on it again.
PlatformResult RestoreSurfaces() {
    DisplayDevice& d = displayDevice;
    const PlatformResult result = SurfaceRestore(d.primarySurface);
    if (result == PlatformOk) PaletteSetEntries(d.palette, 0, 0, PaletteSize, ScreenPalette);
    return result;
}

}  // namespace

void DisplayOpen() {
    DisplayDevice& d = displayDevice;
    Require(DriverCreate(&d.driver), "Couldn't init DirectDraw");
    Require(DriverSetCooperativeLevel(d.driver, mainWindow, CooperativeExclusive | CooperativeFullscreen),
            "Couldn't set DirectDraw cooperative level");
    Require(DriverSetDisplayMode(d.driver, DisplayWidth, DisplayHeight, DisplayBitsPerPixel),
            "Couldn't set display mode");
    d.surfaceDesc.size = SurfaceDescriptionSize;
    d.surfaceDesc.flags = DescribesCaps | DescribesBackBufferCount;
    d.surfaceDesc.caps = PrimaryCaps;
    d.surfaceDesc.backBufferCount = 1;
    Require(DriverCreateSurface(d.driver, &d.surfaceDesc, &d.primarySurface), "Couldn't create primary surface");
    d.surfaceDesc.size = SurfaceDescriptionSize;
    d.surfaceDesc.caps = CapsBackBuffer;
    Require(SurfaceGetAttached(d.primarySurface, d.surfaceDesc.caps, &d.backBuffer),
            "Couldn't create secondary surface");
    Require(DriverCreatePalette(d.driver, PaletteCaps8Bit | PaletteCapsAllow256, ScreenPalette, &d.palette),
            "Couldn't create palette object");
    Require(SurfaceSetPalette(d.primarySurface, d.palette), "Couldn't associate palette to primary surface");
}

// A lost surface is restored and the lock tried again. The back buffer belongs to the flipping
// chain, which only its primary surface can restore. While the display is not ours (the window in
// the background, as for the shutdown's last frame without the focus) that restore fails: the
// frame is then left undrawn rather than retried without end, and a later frame tries again. The
// count of tries ends the loop too should a restore report success and the surface stay lost.
bool LockBackBuffer() {
    DisplayDevice& d = displayDevice;
    for (uint32_t tries = 0; tries < LockTries; ++tries) {
        const PlatformResult result = SurfaceLock(d.backBuffer, &d.surfaceDesc, LockWait);
        if (result == PlatformOk) return true;
        if (result != DisplaySurfaceLost) FatalError("Couldn't lock surface");
        if (RestoreSurfaces() != PlatformOk) return false;
    }
    return false;
}

void UnlockAndFlip() {
    DisplayDevice& d = displayDevice;
    SurfaceUnlock(d.backBuffer, d.surfaceDesc.pixels);
    // A lost flip drops the frame; the next one redraws the whole picture.
    if (SurfaceFlip(d.primarySurface, FlipWait) == DisplaySurfaceLost && SurfaceIsLost(d.primarySurface) != PlatformOk)
        RestoreSurfaces();
}

void DisplayClose() {
    DisplayDevice& d = displayDevice;
    if (d.driver == nullptr) return;
    if (d.backBuffer != nullptr) {
        SurfaceRelease(d.backBuffer);
        d.backBuffer = nullptr;
    }
    if (d.primarySurface != nullptr) {
        SurfaceRelease(d.primarySurface);
        d.primarySurface = nullptr;
    }
    if (d.palette != nullptr) {
        PaletteRelease(d.palette);
        d.palette = nullptr;
    }
    DriverRelease(d.driver);
    d.driver = nullptr;
    ClockSleep(CloseSettleMillis);
}
