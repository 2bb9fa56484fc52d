#include "platform/emulated/emulated_display.h"

#include "platform/emulated/emulated_hooks.h"
#include "platform/emulated/emulated_window.h"

#include <cstring>

// The model's objects behind the display handles.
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

// Codes the platform gives for a mode it cannot show, and for a surface that the program may not
// restore itself because it belongs to a flipping chain.
constexpr PlatformResult InvalidMode = static_cast<int32_t>(0x88760078u);
constexpr PlatformResult ImplicitlyCreated = static_cast<int32_t>(0x887602DFu);
constexpr uint32_t BitsPerPixel = 8;
constexpr uint32_t SurfaceBytes = static_cast<uint32_t>(EmulatedMaxPitch) * EmulatedHeight;
constexpr uint32_t PrimaryCaps = CapsPrimarySurface | CapsFlip | CapsComplex;
// The members a primary surface's description must give.
constexpr uint32_t PrimaryDescribes = DescribesCaps | DescribesBackBufferCount;

struct EmulatedDisplay {
    DisplayDriver driver;
    DisplaySurface primary;
    DisplaySurface back;
    DisplayPalette palette;
    bool exclusive;
    bool modeSet;
    bool paletteAttached;
    bool locked;
    bool lost;
    bool idle;  // nothing flipped since the message loop last found nothing to do
    uint8_t fill;
    int32_t padding;   // bytes of each surface row past the 640th
    uint32_t visible;  // which of the two buffers is on the screen
    EmulatedDisplayCounts counts;
    uint32_t misuses;
    alignas(16) uint8_t memory[2][SurfaceBytes];
};

EmulatedDisplay display;

PlatformResult Misuse() {
    ++display.misuses;
    return PlatformInvalidArgument;
}

int32_t Pitch() { return static_cast<int32_t>(EmulatedWidth) + display.padding; }

bool ChainExists() { return display.primary.refs > 0 || display.back.refs > 0; }

uint8_t* Buffer(uint32_t which) { return display.memory[display.visible ^ (which == 0 ? 1u : 0u)]; }

bool LiveDriver(const DisplayDriver* driver) { return driver == &display.driver && driver->refs > 0; }

EmulatedPicture Picture(const uint8_t* pixels) {
    return {pixels, Pitch(), display.paletteAttached ? display.palette.entries : nullptr};
}

void DropPalette() {
    if (display.paletteAttached && display.palette.refs > 0) --display.palette.refs;
    display.paletteAttached = false;
}

bool PaletteRangeValid(const DisplayPalette* palette, const PaletteEntry* entries, uint32_t first, uint32_t count) {
    return palette == &display.palette && palette->refs > 0 && entries != nullptr && first <= PaletteSize &&
           count <= PaletteSize - first;
}

}  // namespace

PlatformResult DriverCreate(DisplayDriver** driver) {
    HostTrace("DriverCreate", 0);
    if (driver == nullptr || display.driver.refs > 0) return Misuse();
    if (const PlatformResult fault = HostDisplayCall(EmulatedDisplayCall::CreateDriver)) return fault;
    display.driver.refs = 1;
    *driver = &display.driver;
    return PlatformOk;
}

PlatformResult DriverSetCooperativeLevel(DisplayDriver* driver, NativeWindow* window, uint32_t flags) {
    HostTrace("SetCooperativeLevel", 0);
    if (!LiveDriver(driver) || flags != (CooperativeExclusive | CooperativeFullscreen)) return Misuse();
    if (!EmulatedIsWindow(window)) return PlatformInvalidArgument;
    if (const PlatformResult fault = HostDisplayCall(EmulatedDisplayCall::CooperativeLevel)) return fault;
    display.exclusive = true;
    return PlatformOk;
}

// The mode is the size of the picture; a device may show it scaled.
PlatformResult DriverSetDisplayMode(DisplayDriver* driver, uint32_t width, uint32_t height, uint32_t bitsPerPixel) {
    HostTrace("SetDisplayMode", 0);
    if (!LiveDriver(driver) || !display.exclusive) return Misuse();
    if (width != EmulatedWidth || height != EmulatedHeight || bitsPerPixel != BitsPerPixel) return InvalidMode;
    if (const PlatformResult fault = HostDisplayCall(EmulatedDisplayCall::DisplayMode)) return fault;
    display.modeSet = true;
    return PlatformOk;
}

// The description must give its caps and its back buffer count; it may give other members too.
PlatformResult DriverCreateSurface(DisplayDriver* driver, SurfaceDescription* description, DisplaySurface** surface) {
    HostTrace("CreateSurface", 0);
    if (!LiveDriver(driver) || description == nullptr || surface == nullptr) return Misuse();
    if (description->size != SurfaceDescriptionSize || !display.modeSet || ChainExists()) return Misuse();
    if ((description->flags & PrimaryDescribes) != PrimaryDescribes || description->backBufferCount != 1 ||
        (description->caps & PrimaryCaps) != PrimaryCaps)
        return Misuse();
    if (const PlatformResult fault = HostDisplayCall(EmulatedDisplayCall::PrimarySurface)) return fault;
    display.primary.refs = 1;
    display.visible = 0;
    display.lost = false;
    std::memset(display.memory, display.fill, sizeof display.memory);
    *surface = &display.primary;
    EmulatedDisplayRepaint();
    return PlatformOk;
}

PlatformResult DriverCreatePalette(DisplayDriver* driver, uint32_t caps, PaletteEntry* entries,
                                   DisplayPalette** palette) {
    HostTrace("CreatePalette", 0);
    if (!LiveDriver(driver) || entries == nullptr || palette == nullptr) return Misuse();
    if (caps != (PaletteCaps8Bit | PaletteCapsAllow256) || display.palette.refs > 0) return Misuse();
    if (const PlatformResult fault = HostDisplayCall(EmulatedDisplayCall::CreatePalette)) return fault;
    display.palette.refs = 1;
    std::memcpy(display.palette.entries, entries, sizeof display.palette.entries);
    *palette = &display.palette;
    return PlatformOk;
}

uint32_t DriverRelease(DisplayDriver* driver) {
    HostTrace("Release driver", 0);
    if (!LiveDriver(driver)) {
        Misuse();
        return 0;
    }
    if (--driver->refs > 0) return driver->refs;
    display.exclusive = false;
    display.modeSet = false;
    HostDisplayCall(EmulatedDisplayCall::Close);
    return 0;
}

PlatformResult SurfaceGetAttached(DisplaySurface* surface, uint32_t caps, DisplaySurface** attached) {
    HostTrace("GetAttachedSurface", 0);
    if (surface != &display.primary || surface->refs == 0 || attached == nullptr) return Misuse();
    if (caps != CapsBackBuffer) return PlatformFailure;
    if (const PlatformResult fault = HostDisplayCall(EmulatedDisplayCall::BackBuffer)) return fault;
    ++display.back.refs;
    *attached = &display.back;
    return PlatformOk;
}

PlatformResult SurfaceSetPalette(DisplaySurface* surface, DisplayPalette* palette) {
    HostTrace("SetPalette", 0);
    if (surface != &display.primary || surface->refs == 0 || palette != &display.palette || palette->refs == 0)
        return Misuse();
    if (const PlatformResult fault = HostDisplayCall(EmulatedDisplayCall::AttachPalette)) return fault;
    if (!display.paletteAttached) ++palette->refs;  // the surface holds the palette
    display.paletteAttached = true;
    EmulatedDisplayRepaint();
    return PlatformOk;
}

PlatformResult SurfaceLock(DisplaySurface* surface, SurfaceDescription* description, uint32_t) {
    ++display.counts.locks;
    if (surface != &display.back || surface->refs == 0 || description == nullptr) return Misuse();
    if (description->size != SurfaceDescriptionSize || display.locked) return Misuse();
    if (const PlatformResult fault = HostDisplayCall(EmulatedDisplayCall::Lock)) return fault;
    if (display.lost) return DisplaySurfaceLost;
    description->pitch = Pitch();
    description->pixels = Buffer(0);
    display.locked = true;
    return PlatformOk;
}

PlatformResult SurfaceUnlock(DisplaySurface* surface, uint8_t* pixels) {
    ++display.counts.unlocks;
    if (surface != &display.back || !display.locked || pixels != Buffer(0)) return Misuse();
    display.locked = false;
    return PlatformOk;
}

// A flip the device cannot show loses the surfaces, as a device reset does.
PlatformResult SurfaceFlip(DisplaySurface* surface, uint32_t) {
    ++display.counts.flips;
    if (surface != &display.primary || surface->refs == 0 || display.locked) return Misuse();
    display.idle = false;
    if (const PlatformResult fault = HostDisplayCall(EmulatedDisplayCall::Flip)) return fault;
    if (display.lost) return DisplaySurfaceLost;
    if (!HostPresent(Picture(Buffer(0)), true)) {
        display.lost = true;
        return DisplaySurfaceLost;
    }
    display.visible ^= 1;
    return PlatformOk;
}

PlatformResult SurfaceIsLost(DisplaySurface* surface) {
    HostTrace("IsLost", 0);
    if (surface != &display.primary && surface != &display.back) return Misuse();
    return display.lost ? DisplaySurfaceLost : PlatformOk;
}

// Only the head of the chain restores it; surfaces that are not lost are restored at once.
PlatformResult SurfaceRestore(DisplaySurface* surface) {
    ++display.counts.restores;
    if (surface == &display.back) {
        HostTrace("Restore back buffer", 0);
        return ImplicitlyCreated;
    }
    HostTrace("Restore primary", 0);
    if (surface != &display.primary || surface->refs == 0) return Misuse();
    if (!display.lost) return PlatformOk;
    if (const PlatformResult fault = HostDisplayCall(EmulatedDisplayCall::Restore)) return fault;
    display.lost = false;
    return PlatformOk;
}

uint32_t SurfaceRelease(DisplaySurface* surface) {
    HostTrace(surface == &display.primary ? "Release primary surface" : "Release back buffer", 0);
    if ((surface != &display.primary && surface != &display.back) || surface->refs == 0) {
        Misuse();
        return 0;
    }
    if (--surface->refs == 0 && surface == &display.primary) DropPalette();
    return surface->refs;
}

PlatformResult PaletteGetEntries(DisplayPalette* palette, uint32_t, uint32_t first, uint32_t count,
                                 PaletteEntry* entries) {
    if (!PaletteRangeValid(palette, entries, first, count)) return Misuse();
    std::memcpy(entries, palette->entries + first, count * sizeof(PaletteEntry));
    return PlatformOk;
}

// As with a palette of the display hardware, the screen shows the new colours at once.
PlatformResult PaletteSetEntries(DisplayPalette* palette, uint32_t, uint32_t first, uint32_t count,
                                 const PaletteEntry* entries) {
    HostTrace("SetEntries", 0);
    ++display.counts.paletteWrites;
    if (!PaletteRangeValid(palette, entries, first, count)) return Misuse();
    std::memcpy(palette->entries + first, entries, count * sizeof(PaletteEntry));
    if (display.paletteAttached) EmulatedDisplayRepaint();
    return PlatformOk;
}

uint32_t PaletteRelease(DisplayPalette* palette) {
    HostTrace("Release palette", 0);
    if (palette != &display.palette || palette->refs == 0) {
        Misuse();
        return 0;
    }
    return --palette->refs;
}

void EmulatedDisplayLose() {
    if (ChainExists()) display.lost = true;
}

void EmulatedDisplayRepaint() {
    if (!ChainExists() || display.lost) return;
    if (!HostPresent(Picture(Buffer(1)), false)) display.lost = true;
}

bool EmulatedTakeFlipMark() {
    const bool mark = !display.idle;
    display.idle = true;
    return mark;
}

void EmulatedMarkFlip() { display.idle = false; }

void EmulatedDisplaySetPitch(int32_t pitch) {
    if (pitch >= static_cast<int32_t>(EmulatedWidth) && pitch <= EmulatedMaxPitch)
        display.padding = pitch - static_cast<int32_t>(EmulatedWidth);
}

void EmulatedDisplaySetFill(uint8_t fill) { display.fill = fill; }

uint8_t* EmulatedSurfacePixels(uint32_t which) { return ChainExists() ? Buffer(which) : nullptr; }
int32_t EmulatedSurfacePitch() { return Pitch(); }
PaletteEntry* EmulatedPaletteEntries() { return display.palette.refs > 0 ? display.palette.entries : nullptr; }
EmulatedDisplayCounts EmulatedDisplayCallCounts() { return display.counts; }

bool EmulatedDisplayHeld() { return display.driver.refs > 0 || ChainExists() || display.palette.refs > 0; }

uint32_t EmulatedDisplayMisuses() { return display.misuses; }

void EmulatedDisplayReset() { std::memset(&display, 0, sizeof display); }
