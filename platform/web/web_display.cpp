#include "platform/web/web_display.h"
#include "platform/display.h"
#include "platform/web/web_host.h"
#include "platform/web/web_scheduler.h"

#include <cstring>

// The backend's own objects behind the display handles.
struct DisplayDriver {
    uint32_t refs;
};
struct DisplaySurface {
    uint32_t refs;
};
struct DisplayPalette {
    uint32_t refs;
    PaletteEntry entries[PaletteSize];
};

namespace {

constexpr uint32_t Width = 640;
constexpr uint32_t Height = 480;
constexpr uint32_t BitsPerPixel = 8;
constexpr uint32_t PrimaryCaps = CapsPrimarySurface | CapsFlip | CapsComplex;
// Codes the platform gives for a bad argument, a refused request, a mode it cannot show, and a
// surface that the program may not restore itself because it belongs to a flipping chain.
constexpr PlatformResult InvalidParameters = static_cast<int32_t>(0x80070057u);
constexpr PlatformResult Failure = static_cast<int32_t>(0x80004005u);
constexpr PlatformResult InvalidMode = static_cast<int32_t>(0x88760078u);
constexpr PlatformResult ImplicitlyCreated = static_cast<int32_t>(0x887602DFu);
constexpr uint32_t OpaqueBlack = 0xFF000000u;

// The canvas keeps what it was given, so the surfaces are never lost.
struct WebDisplay {
    DisplayDriver driver;
    DisplaySurface primary;
    DisplaySurface back;
    DisplayPalette palette;
    bool cooperative;
    bool modeSet;
    bool paletteAttached;
    bool locked;
    bool flipMark;
    uint32_t visible;               // which of the two buffers is on the screen
    uint32_t colours[PaletteSize];  // the attached palette as canvas pixels: R, G, B, A in memory
    alignas(16) uint8_t memory[2][Width * Height];
    alignas(16) uint32_t rgba[Width * Height];
};

WebDisplay display;

bool ChainExists() { return display.primary.refs > 0; }

uint8_t* BackBuffer() { return display.memory[display.visible ^ 1u]; }

void UpdateColours() {
    for (uint32_t i = 0; i < PaletteSize; ++i) {
        const PaletteEntry& e = display.palette.entries[i];
        display.colours[i] = display.paletteAttached
                                 ? OpaqueBlack | (uint32_t{e.blue} << 16) | (uint32_t{e.green} << 8) | e.red
                                 : OpaqueBlack;
    }
}

// Converts one buffer through the palette and hands it to the canvas.
void Show(const uint8_t* pixels, bool flipped) {
    for (uint32_t i = 0; i < Width * Height; ++i) display.rgba[i] = display.colours[pixels[i]];
    morvex_web_present(reinterpret_cast<const uint8_t*>(display.rgba), flipped ? 1 : 0);
}

void Repaint() {
    if (ChainExists()) Show(display.memory[display.visible], false);
}

}  // namespace

PlatformResult DriverCreate(DisplayDriver** driver) {
    if (driver == nullptr) return InvalidParameters;
    if (display.driver.refs > 0) return Failure;
    display.driver.refs = 1;
    *driver = &display.driver;
    return PlatformOk;
}

// The page is the window: the canvas fills it whatever window is given.
PlatformResult DriverSetCooperativeLevel(DisplayDriver* driver, NativeWindow* window, uint32_t flags) {
    if (driver != &display.driver || driver->refs == 0 || window == nullptr) return InvalidParameters;
    if (flags != (CooperativeExclusive | CooperativeFullscreen)) return InvalidParameters;
    display.cooperative = true;
    return PlatformOk;
}

// The mode is the size of the picture: the canvas scales it to the page.
PlatformResult DriverSetDisplayMode(DisplayDriver* driver, uint32_t width, uint32_t height, uint32_t bitsPerPixel) {
    if (driver != &display.driver || driver->refs == 0 || !display.cooperative) return InvalidParameters;
    if (width != Width || height != Height || bitsPerPixel != BitsPerPixel) return InvalidMode;
    display.modeSet = true;
    return PlatformOk;
}

PlatformResult DriverCreateSurface(DisplayDriver* driver, SurfaceDescription* description, DisplaySurface** surface) {
    if (driver != &display.driver || driver->refs == 0 || description == nullptr || surface == nullptr)
        return InvalidParameters;
    if (description->size != SurfaceDescriptionSize || !display.modeSet || ChainExists()) return InvalidParameters;
    if ((description->flags & DescribesBackBufferCount) == 0 || description->backBufferCount != 1 ||
        (description->caps & PrimaryCaps) != PrimaryCaps)
        return InvalidParameters;
    std::memset(display.memory, 0, sizeof display.memory);
    display.visible = 0;
    UpdateColours();
    display.primary.refs = 1;
    Repaint();
    *surface = &display.primary;
    return PlatformOk;
}

PlatformResult DriverCreatePalette(DisplayDriver* driver, uint32_t caps, PaletteEntry* entries,
                                   DisplayPalette** palette) {
    if (driver != &display.driver || driver->refs == 0 || entries == nullptr || palette == nullptr)
        return InvalidParameters;
    if (caps != (PaletteCaps8Bit | PaletteCapsAllow256) || display.palette.refs > 0) return InvalidParameters;
    std::memcpy(display.palette.entries, entries, sizeof display.palette.entries);
    display.palette.refs = 1;
    *palette = &display.palette;
    return PlatformOk;
}

uint32_t DriverRelease(DisplayDriver* driver) {
    if (driver != &display.driver || driver->refs == 0) return 0;
    if (--driver->refs > 0) return driver->refs;
    display.cooperative = false;
    display.modeSet = false;
    return 0;
}

PlatformResult SurfaceGetAttached(DisplaySurface* surface, uint32_t caps, DisplaySurface** attached) {
    if (surface != &display.primary || surface->refs == 0 || attached == nullptr) return InvalidParameters;
    if (caps != CapsBackBuffer) return Failure;
    ++display.back.refs;
    *attached = &display.back;
    return PlatformOk;
}

PlatformResult SurfaceSetPalette(DisplaySurface* surface, DisplayPalette* palette) {
    if (surface != &display.primary || surface->refs == 0 || palette != &display.palette || palette->refs == 0)
        return InvalidParameters;
    if (!display.paletteAttached) ++palette->refs;  // the surface holds the palette
    display.paletteAttached = true;
    UpdateColours();
    Repaint();
    return PlatformOk;
}

PlatformResult SurfaceLock(DisplaySurface* surface, SurfaceDescription* description, uint32_t) {
    if (surface != &display.back || surface->refs == 0 || description == nullptr) return InvalidParameters;
    if (description->size != SurfaceDescriptionSize || display.locked) return InvalidParameters;
    description->pitch = static_cast<int32_t>(Width);
    description->pixels = BackBuffer();
    display.locked = true;
    return PlatformOk;
}

PlatformResult SurfaceUnlock(DisplaySurface* surface, uint8_t* pixels) {
    if (surface != &display.back || !display.locked || pixels != BackBuffer()) return InvalidParameters;
    display.locked = false;
    return PlatformOk;
}

// The flip is held to the browser's next animation frame, which comes at the display's refresh.
PlatformResult SurfaceFlip(DisplaySurface* surface, uint32_t) {
    if (surface != &display.primary || surface->refs == 0 || display.locked) return InvalidParameters;
    WebWaitFrame();
    Show(BackBuffer(), true);
    display.visible ^= 1;
    display.flipMark = true;
    return PlatformOk;
}

PlatformResult SurfaceIsLost(DisplaySurface* surface) {
    if (surface != &display.primary && surface != &display.back) return InvalidParameters;
    return PlatformOk;
}

// Only the head of the chain restores it.
PlatformResult SurfaceRestore(DisplaySurface* surface) {
    if (surface == &display.back) return ImplicitlyCreated;
    if (surface != &display.primary || surface->refs == 0) return InvalidParameters;
    return PlatformOk;
}

uint32_t SurfaceRelease(DisplaySurface* surface) {
    if ((surface != &display.primary && surface != &display.back) || surface->refs == 0) return 0;
    if (--surface->refs > 0 || surface != &display.primary) return surface->refs;
    if (display.paletteAttached && display.palette.refs > 0) --display.palette.refs;
    display.paletteAttached = false;
    return 0;
}

PlatformResult PaletteGetEntries(DisplayPalette* palette, uint32_t, uint32_t first, uint32_t count,
                                 PaletteEntry* entries) {
    if (palette != &display.palette || palette->refs == 0 || entries == nullptr) return InvalidParameters;
    if (first > PaletteSize || count > PaletteSize - first) return InvalidParameters;
    std::memcpy(entries, palette->entries + first, count * sizeof(PaletteEntry));
    return PlatformOk;
}

// As with a palette of the display hardware, the screen shows the new colours at once.
PlatformResult PaletteSetEntries(DisplayPalette* palette, uint32_t, uint32_t first, uint32_t count,
                                 const PaletteEntry* entries) {
    if (palette != &display.palette || palette->refs == 0 || entries == nullptr) return InvalidParameters;
    if (first > PaletteSize || count > PaletteSize - first) return InvalidParameters;
    std::memcpy(palette->entries + first, entries, count * sizeof(PaletteEntry));
    UpdateColours();
    Repaint();
    return PlatformOk;
}

uint32_t PaletteRelease(DisplayPalette* palette) {
    if (palette != &display.palette || palette->refs == 0) return 0;
    return --palette->refs;
}

bool WebDisplayTakeFlipMark() {
    const bool mark = display.flipMark;
    display.flipMark = false;
    return mark;
}
