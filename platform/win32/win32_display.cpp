// The display service: full screen over the first DirectDraw interfaces, passed through; or, with
// --window, the same surfaces and palette kept in memory and drawn into the window through GDI.
// What the show asks for is kept, so that Alt+Enter can make the display again in the other mode:
// the next lock then reports the surfaces lost, and the show's restore of them makes the switch,
// after which the show sets its palette again.
#include "platform/display.h"

#include "platform/win32/win32_display_state.h"
#include "platform/win32/win32_pacing.h"

Win32Display win32Display;

namespace {

Win32Display& d = win32Display;

bool InPalette(uint32_t first, uint32_t count) { return first <= PaletteSize && count <= PaletteSize - first; }

// The refresh rate of the display mode, 0 when the system does not report one.
uint32_t ModeRefreshRate(IDirectDraw* driver) {
    DDSURFACEDESC mode{};
    mode.dwSize = sizeof mode;
    if (driver->GetDisplayMode(&mode) != DD_OK || (mode.dwFlags & DDSD_REFRESHRATE) == 0) return 0;
    return mode.dwRefreshRate;
}

// The refresh rate of the desktop, which a window is drawn at; 0 or 1 when the system does not know.
uint32_t DesktopRefreshRate() {
    HDC screen = GetDC(nullptr);
    const int rate = GetDeviceCaps(screen, VREFRESH);
    ReleaseDC(nullptr, screen);
    return rate > 0 ? static_cast<uint32_t>(rate) : 0;
}

// Full screen, each step from what the show asked for.
// An object that could not be made is not held, whatever the call left behind.
HRESULT NativeCreate() {
    const HRESULT result = DirectDrawCreate(nullptr, &d.directDraw, nullptr);
    if (result != DD_OK) d.directDraw = nullptr;
    return result;
}

HRESULT NativeCooperate() { return d.directDraw->SetCooperativeLevel(d.window, d.cooperativeLevel); }

HRESULT NativeSetMode() { return d.directDraw->SetDisplayMode(d.width, d.height, d.bitsPerPixel); }

HRESULT NativeCreateChain() {
    DDSURFACEDESC chain = d.chain;
    const HRESULT result = d.directDraw->CreateSurface(&chain, &d.nativePrimary, nullptr);
    if (result == DD_OK) Win32PacingStart(ModeRefreshRate(d.directDraw));
    return result;
}

HRESULT NativeFindBack() {
    DDSCAPS caps{d.backCaps};
    return d.nativePrimary->GetAttachedSurface(&caps, &d.nativeBack);
}

HRESULT NativeCreatePalette() {
    return d.directDraw->CreatePalette(d.paletteCaps, d.colours, &d.nativePalette, nullptr);
}

HRESULT NativeAttachPalette() { return d.nativePrimary->SetPalette(d.nativePalette); }

// Full screen given up: the chain and the palette released, the desktop's mode and normal
// cooperation back. DirectDraw's object is kept for the next switch: making it anew each time costs
// more than all the rest of a switch (under Wine a tenth of a second, while the sound plays).
void NativeLeave() {
    if (d.nativeBack != nullptr) d.nativeBack->Release();
    if (d.nativePrimary != nullptr) d.nativePrimary->Release();
    if (d.nativePalette != nullptr) d.nativePalette->Release();
    d.nativeBack = nullptr;
    d.nativePrimary = nullptr;
    d.nativePalette = nullptr;
    if (d.directDraw == nullptr) return;
    d.directDraw->RestoreDisplayMode();
    d.directDraw->SetCooperativeLevel(d.window, DDSCL_NORMAL);
}

bool NativeOpen() {
    return (d.directDraw != nullptr || NativeCreate() == DD_OK) && NativeCooperate() == DD_OK &&
           NativeSetMode() == DD_OK && NativeCreateChain() == DD_OK && NativeFindBack() == DD_OK &&
           NativeCreatePalette() == DD_OK && NativeAttachPalette() == DD_OK;
}

void EnterWindow() {
    win32Windowed = true;
    Win32WindowFrame(d.window);
    Win32PacingStart(DesktopRefreshRate());
}

// Full screen that cannot be had leaves the show in its window.
void Switch() {
    d.switchWanted = false;
    if (win32Windowed) {
        win32Windowed = false;
        Win32WindowCover(d.window);
        if (NativeOpen()) return;
    }
    NativeLeave();
    EnterWindow();
}

IDirectDrawSurface* Native(DisplaySurface* surface) { return surface == &d.primary ? d.nativePrimary : d.nativeBack; }

}  // namespace

void Win32DisplayToggle() {
    if (d.chainMade) d.switchWanted = !d.switchWanted;
}

// A window needs no DirectDraw, but has its object made at the start, while no sound plays yet, so
// that Alt+Enter is quick; without it, the window goes on and a switch tries again.
PlatformResult DriverCreate(DisplayDriver** driver) {
    *driver = &d.driver;
    const HRESULT result = NativeCreate();
    return win32Windowed ? PlatformOk : result;
}

PlatformResult DriverSetCooperativeLevel(DisplayDriver*, NativeWindow* window, uint32_t flags) {
    d.window = reinterpret_cast<HWND>(window);
    d.cooperativeLevel = flags;
    return win32Windowed ? PlatformOk : NativeCooperate();
}

// A window shows a picture of 8-bit indices as large as its memory holds.
PlatformResult DriverSetDisplayMode(DisplayDriver*, uint32_t width, uint32_t height, uint32_t bitsPerPixel) {
    d.width = width;
    d.height = height;
    d.bitsPerPixel = bitsPerPixel;
    if (!win32Windowed) return NativeSetMode();
    return bitsPerPixel == 8 && width <= WindowedMaxWidth && height <= WindowedMaxHeight ? PlatformOk
                                                                                         : DDERR_INVALIDMODE;
}

// The show makes one chain: its primary surface, whose back buffer it then asks for.
PlatformResult DriverCreateSurface(DisplayDriver*, SurfaceDescription* description, DisplaySurface** surface) {
    d.chain = DDSURFACEDESC{};
    d.chain.dwSize = description->size;
    d.chain.dwFlags = description->flags;
    d.chain.dwBackBufferCount = description->backBufferCount;
    d.chain.ddsCaps.dwCaps = description->caps;
    *surface = &d.primary;
    const PlatformResult result = win32Windowed ? PlatformOk : NativeCreateChain();
    if (win32Windowed) Win32PacingStart(DesktopRefreshRate());
    d.chainMade = result == PlatformOk;
    return result;
}

PlatformResult DriverCreatePalette(DisplayDriver*, uint32_t caps, PaletteEntry* entries, DisplayPalette** palette) {
    for (uint32_t i = 0; i < PaletteSize; ++i)
        d.colours[i] = {entries[i].red, entries[i].green, entries[i].blue, entries[i].flags};
    d.paletteCaps = caps;
    *palette = &d.palette;
    return win32Windowed ? PlatformOk : NativeCreatePalette();
}

// The end of the show: whatever mode it is in is given up. Releasing DirectDraw's object ends the
// exclusive mode and gives the desktop its mode back.
uint32_t DriverRelease(DisplayDriver*) {
    if (d.directDraw != nullptr) d.directDraw->Release();
    d.directDraw = nullptr;
    d.chainMade = false;
    d.switchWanted = false;
    Win32PacingStop();
    return 0;
}

PlatformResult SurfaceGetAttached(DisplaySurface*, uint32_t caps, DisplaySurface** attached) {
    d.backCaps = caps;
    *attached = &d.back;
    return win32Windowed ? PlatformOk : NativeFindBack();
}

PlatformResult SurfaceSetPalette(DisplaySurface*, DisplayPalette*) {
    return win32Windowed ? PlatformOk : NativeAttachPalette();
}

PlatformResult SurfaceLock(DisplaySurface* surface, SurfaceDescription* description, uint32_t flags) {
    if (d.switchWanted) return DDERR_SURFACELOST;
    if (win32Windowed) {
        description->pitch = static_cast<int32_t>(d.width);
        description->pixels = d.pixels;
        return PlatformOk;
    }
    DDSURFACEDESC native{};
    native.dwSize = description->size;
    native.dwFlags = description->flags;
    const HRESULT result = Native(surface)->Lock(nullptr, &native, flags, nullptr);
    if (result != DD_OK) return result;
    description->pitch = native.lPitch;
    description->pixels = static_cast<uint8_t*>(native.lpSurface);
    return result;
}

PlatformResult SurfaceUnlock(DisplaySurface* surface, uint8_t* pixels) {
    return win32Windowed ? PlatformOk : Native(surface)->Unlock(pixels);
}

// A window is drawn at once and held to the refresh like a flip that does not wait.
PlatformResult SurfaceFlip(DisplaySurface* surface, uint32_t flags) {
    HRESULT result = PlatformOk;
    if (win32Windowed)
        Win32WindowFlip(d.window);
    else
        result = Native(surface)->Flip(nullptr, flags);
    if (result == DD_OK) Win32PacingHoldFlip();
    return result;
}

PlatformResult SurfaceIsLost(DisplaySurface* surface) {
    if (d.switchWanted) return DDERR_SURFACELOST;
    return win32Windowed ? PlatformOk : Native(surface)->IsLost();
}

PlatformResult SurfaceRestore(DisplaySurface* surface) {
    if (d.switchWanted) {
        Switch();
        return PlatformOk;
    }
    return win32Windowed ? PlatformOk : Native(surface)->Restore();
}

uint32_t SurfaceRelease(DisplaySurface* surface) {
    IDirectDrawSurface*& native = surface == &d.primary ? d.nativePrimary : d.nativeBack;
    if (native != nullptr) native->Release();
    native = nullptr;
    return 0;
}

PlatformResult PaletteGetEntries(DisplayPalette*, uint32_t flags, uint32_t first, uint32_t count,
                                 PaletteEntry* entries) {
    if (!InPalette(first, count)) return DDERR_INVALIDPARAMS;
    PALETTEENTRY read[PaletteSize];
    const HRESULT result = win32Windowed ? PlatformOk : d.nativePalette->GetEntries(flags, first, count, read);
    // A failed read leaves the caller's table as it was, as it would the platform's own.
    if (result != DD_OK) return result;
    for (uint32_t i = 0; i < count; ++i) {
        const PALETTEENTRY& e = win32Windowed ? d.colours[first + i] : read[i];
        entries[i] = {e.peRed, e.peGreen, e.peBlue, e.peFlags};
    }
    return result;
}

// A window shows new colours at once, as the palette of a display mode does.
PlatformResult PaletteSetEntries(DisplayPalette*, uint32_t flags, uint32_t first, uint32_t count,
                                 const PaletteEntry* entries) {
    if (!InPalette(first, count)) return DDERR_INVALIDPARAMS;
    for (uint32_t i = 0; i < count; ++i)
        d.colours[first + i] = {entries[i].red, entries[i].green, entries[i].blue, entries[i].flags};
    if (!win32Windowed) return d.nativePalette->SetEntries(flags, first, count, d.colours + first);
    Win32WindowDraw(d.window);
    return PlatformOk;
}

uint32_t PaletteRelease(DisplayPalette*) {
    if (d.nativePalette != nullptr) d.nativePalette->Release();
    d.nativePalette = nullptr;
    return 0;
}

static_assert(sizeof(DDSURFACEDESC) == SurfaceDescriptionSize);
static_assert(DisplaySurfaceLost == DDERR_SURFACELOST);
static_assert(CooperativeExclusive == DDSCL_EXCLUSIVE && CooperativeFullscreen == DDSCL_FULLSCREEN);
static_assert(DescribesCaps == DDSD_CAPS && DescribesPitch == DDSD_PITCH &&
              DescribesBackBufferCount == DDSD_BACKBUFFERCOUNT);
static_assert(CapsBackBuffer == DDSCAPS_BACKBUFFER && CapsComplex == DDSCAPS_COMPLEX && CapsFlip == DDSCAPS_FLIP &&
              CapsPrimarySurface == DDSCAPS_PRIMARYSURFACE && CapsVideoMemory == DDSCAPS_VIDEOMEMORY);
static_assert(PaletteCaps8Bit == DDPCAPS_8BIT && PaletteCapsAllow256 == DDPCAPS_ALLOW256);
static_assert(LockWait == DDLOCK_WAIT && FlipWait == DDFLIP_WAIT);
