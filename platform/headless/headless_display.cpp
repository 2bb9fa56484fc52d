#include "platform/headless/headless_display.h"

#include "platform/headless/headless_clock.h"
#include "platform/headless/headless_log.h"
#include "platform/headless/headless_window.h"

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

// Codes the platform gives for a bad argument and for a surface that the program may not restore
// itself because it belongs to a flipping chain.
constexpr PlatformResult InvalidParameters = static_cast<int32_t>(0x80070057u);
constexpr PlatformResult ImplicitlyCreated = static_cast<int32_t>(0x887602DFu);
constexpr uint32_t SurfaceBytes = static_cast<uint32_t>(HeadlessMaxPitch) * HeadlessHeight;
constexpr uint32_t PrimaryCaps = CapsPrimarySurface | CapsFlip | CapsComplex;

struct HeadlessDisplay {
    DisplayDriver driver;
    DisplaySurface primary;
    DisplaySurface back;
    DisplayPalette palette;
    bool exclusive;
    bool modeSet;
    bool paletteAttached;
    bool locked;
    bool lost;
    bool taken;
    uint32_t refusedRestores;
    int32_t padding;   // bytes of each surface row past the 640th
    uint32_t visible;  // which of the two buffers is on the screen
    alignas(16) uint8_t memory[2][SurfaceBytes];
    PlatformResult stepFaults[HeadlessDisplayStepCount];
    uint32_t lockFaultsLeft;
    PlatformResult lockFault;
    PlatformResult flipFault;
    bool loseAtFlip;
    HeadlessDisplayCounts counts;
    uint32_t presented;
    uint32_t misuses;
    uint8_t lastFrame[HeadlessFrameRgbBytes];
    uint8_t lastIndices[HeadlessWidth * HeadlessHeight];
    void (*listener)(uint32_t, const uint8_t*);
};

HeadlessDisplay display;

PlatformResult Step(HeadlessDisplayStep step, const char* name) {
    HeadlessRecord(name);
    return display.stepFaults[static_cast<uint32_t>(step)];
}

PlatformResult Misuse() {
    ++display.misuses;
    return InvalidParameters;
}

int32_t Pitch() { return static_cast<int32_t>(HeadlessWidth) + display.padding; }

bool ChainExists() { return display.primary.refs > 0 || display.back.refs > 0; }

uint8_t* Buffer(uint32_t which) { return display.memory[display.visible ^ (which == 0 ? 1u : 0u)]; }

void CaptureVisible() {
    const uint8_t* rows = Buffer(1);
    uint8_t* out = display.lastFrame;
    for (uint32_t y = 0; y < HeadlessHeight; ++y) {
        const uint8_t* row = rows + y * static_cast<uint32_t>(Pitch());
        std::memcpy(display.lastIndices + y * HeadlessWidth, row, HeadlessWidth);
        for (uint32_t x = 0; x < HeadlessWidth; ++x, out += 3) {
            const PaletteEntry colour = display.paletteAttached ? display.palette.entries[row[x]] : PaletteEntry{};
            out[0] = colour.red;
            out[1] = colour.green;
            out[2] = colour.blue;
        }
    }
}

void DropPalette() {
    if (display.paletteAttached && display.palette.refs > 0) --display.palette.refs;
    display.paletteAttached = false;
}

}  // namespace

PlatformResult DriverCreate(DisplayDriver** driver) {
    if (driver == nullptr) return Misuse();
    if (const PlatformResult fault = Step(HeadlessDisplayStep::CreateDriver, "DriverCreate")) return fault;
    if (display.driver.refs > 0) return Misuse();
    display.driver.refs = 1;
    *driver = &display.driver;
    return PlatformOk;
}

PlatformResult DriverSetCooperativeLevel(DisplayDriver* driver, NativeWindow* window, uint32_t flags) {
    if (const PlatformResult fault = Step(HeadlessDisplayStep::CooperativeLevel, "SetCooperativeLevel")) return fault;
    if (driver != &display.driver || driver->refs == 0) return Misuse();
    if (!HeadlessIsWindow(window)) return InvalidParameters;
    if (flags != (CooperativeExclusive | CooperativeFullscreen)) return Misuse();
    display.exclusive = true;
    return PlatformOk;
}

PlatformResult DriverSetDisplayMode(DisplayDriver* driver, uint32_t width, uint32_t height, uint32_t bitsPerPixel) {
    if (const PlatformResult fault = Step(HeadlessDisplayStep::DisplayMode, "SetDisplayMode")) return fault;
    if (driver != &display.driver || driver->refs == 0 || !display.exclusive) return Misuse();
    if (width != HeadlessWidth || height != HeadlessHeight || bitsPerPixel != 8) return HeadlessFailure;
    display.modeSet = true;
    return PlatformOk;
}

PlatformResult DriverCreateSurface(DisplayDriver* driver, SurfaceDescription* description, DisplaySurface** surface) {
    if (const PlatformResult fault = Step(HeadlessDisplayStep::PrimarySurface, "CreateSurface")) return fault;
    if (driver != &display.driver || driver->refs == 0 || description == nullptr || surface == nullptr) return Misuse();
    if (description->size != SurfaceDescriptionSize || !display.modeSet || ChainExists()) return Misuse();
    if (description->flags != (DescribesCaps | DescribesBackBufferCount) || description->backBufferCount != 1 ||
        (description->caps & PrimaryCaps) != PrimaryCaps)
        return Misuse();
    display.primary.refs = 1;
    display.visible = 0;
    display.lost = false;
    std::memset(display.memory, HeadlessUnwritten, sizeof display.memory);
    *surface = &display.primary;
    return PlatformOk;
}

PlatformResult DriverCreatePalette(DisplayDriver* driver, uint32_t caps, PaletteEntry* entries,
                                   DisplayPalette** palette) {
    if (const PlatformResult fault = Step(HeadlessDisplayStep::CreatePalette, "CreatePalette")) return fault;
    if (driver != &display.driver || driver->refs == 0 || entries == nullptr || palette == nullptr) return Misuse();
    if (caps != (PaletteCaps8Bit | PaletteCapsAllow256) || display.palette.refs > 0) return Misuse();
    display.palette.refs = 1;
    std::memcpy(display.palette.entries, entries, sizeof display.palette.entries);
    *palette = &display.palette;
    return PlatformOk;
}

uint32_t DriverRelease(DisplayDriver* driver) {
    HeadlessRecord("Release driver");
    if (driver != &display.driver || driver->refs == 0) {
        Misuse();
        return 0;
    }
    if (--driver->refs == 0) {
        display.exclusive = false;
        display.modeSet = false;
    }
    return driver->refs;
}

PlatformResult SurfaceGetAttached(DisplaySurface* surface, uint32_t caps, DisplaySurface** attached) {
    if (const PlatformResult fault = Step(HeadlessDisplayStep::BackBuffer, "GetAttachedSurface")) return fault;
    if (surface != &display.primary || surface->refs == 0 || attached == nullptr) return Misuse();
    if (caps != CapsBackBuffer) return HeadlessFailure;
    ++display.back.refs;
    *attached = &display.back;
    return PlatformOk;
}

PlatformResult SurfaceSetPalette(DisplaySurface* surface, DisplayPalette* palette) {
    if (const PlatformResult fault = Step(HeadlessDisplayStep::AttachPalette, "SetPalette")) return fault;
    if (surface != &display.primary || surface->refs == 0 || palette != &display.palette || palette->refs == 0)
        return Misuse();
    if (!display.paletteAttached) ++palette->refs;  // the surface holds the palette
    display.paletteAttached = true;
    return PlatformOk;
}

PlatformResult SurfaceLock(DisplaySurface* surface, SurfaceDescription* description, uint32_t) {
    ++display.counts.locks;
    if (surface != &display.back || surface->refs == 0 || description == nullptr) return Misuse();
    if (description->size != SurfaceDescriptionSize || display.locked) return Misuse();
    if (display.lockFaultsLeft > 0) {
        --display.lockFaultsLeft;
        HeadlessRecord("Lock fails", display.lockFault);
        return display.lockFault;
    }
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

PlatformResult SurfaceFlip(DisplaySurface* surface, uint32_t) {
    ++display.counts.flips;
    HeadlessWaitForRetrace();
    HeadlessMarkFlip();
    if (surface != &display.primary || surface->refs == 0 || display.locked) return Misuse();
    if (const PlatformResult fault = display.flipFault) {
        display.flipFault = PlatformOk;
        HeadlessRecord("Flip fails", fault);
        return fault;
    }
    if (display.loseAtFlip) {
        display.loseAtFlip = false;
        display.lost = true;
    }
    if (display.lost) return DisplaySurfaceLost;
    display.visible ^= 1;
    CaptureVisible();
    ++display.presented;
    if (display.listener != nullptr) display.listener(display.presented, display.lastFrame);
    return PlatformOk;
}

PlatformResult SurfaceIsLost(DisplaySurface* surface) {
    HeadlessRecord("IsLost");
    if (surface != &display.primary && surface != &display.back) return Misuse();
    return display.lost ? DisplaySurfaceLost : PlatformOk;
}

PlatformResult SurfaceRestore(DisplaySurface* surface) {
    ++display.counts.restores;
    if (surface == &display.back) {
        HeadlessRecord("Restore back buffer");
        return ImplicitlyCreated;
    }
    HeadlessRecord("Restore primary");
    if (surface != &display.primary || surface->refs == 0) return Misuse();
    if (display.taken) return HeadlessFailure;
    if (display.refusedRestores > 0) {
        --display.refusedRestores;
        return HeadlessFailure;
    }
    display.lost = false;
    return PlatformOk;
}

uint32_t SurfaceRelease(DisplaySurface* surface) {
    HeadlessRecord(surface == &display.primary ? "Release primary surface" : "Release back buffer");
    if ((surface != &display.primary && surface != &display.back) || surface->refs == 0) {
        Misuse();
        return 0;
    }
    if (--surface->refs == 0 && surface == &display.primary) DropPalette();
    return surface->refs;
}

PlatformResult PaletteGetEntries(DisplayPalette* palette, uint32_t, uint32_t first, uint32_t count,
                                 PaletteEntry* entries) {
    if (palette != &display.palette || palette->refs == 0 || entries == nullptr) return Misuse();
    if (first > PaletteSize || count > PaletteSize - first) return Misuse();
    std::memcpy(entries, palette->entries + first, count * sizeof(PaletteEntry));
    return PlatformOk;
}

PlatformResult PaletteSetEntries(DisplayPalette* palette, uint32_t, uint32_t first, uint32_t count,
                                 const PaletteEntry* entries) {
    HeadlessRecord("SetEntries");
    ++display.counts.paletteWrites;
    if (palette != &display.palette || palette->refs == 0 || entries == nullptr) return Misuse();
    if (first > PaletteSize || count > PaletteSize - first) return Misuse();
    std::memcpy(palette->entries + first, entries, count * sizeof(PaletteEntry));
    return PlatformOk;
}

uint32_t PaletteRelease(DisplayPalette* palette) {
    HeadlessRecord("Release palette");
    if (palette != &display.palette || palette->refs == 0) {
        Misuse();
        return 0;
    }
    return --palette->refs;
}

void HeadlessFailDisplayStep(HeadlessDisplayStep step, PlatformResult code) {
    display.stepFaults[static_cast<uint32_t>(step)] = code;
}

void HeadlessFailLocks(uint32_t count, PlatformResult code) {
    display.lockFaultsLeft = count;
    display.lockFault = code;
}

void HeadlessLoseSurfaces(uint32_t refusedRestores) {
    display.lost = true;
    display.refusedRestores = refusedRestores;
}

void HeadlessFailNextFlip(PlatformResult code) { display.flipFault = code; }

void HeadlessLoseSurfacesAtNextFlip() { display.loseAtFlip = true; }

void HeadlessSetPitch(int32_t pitch) {
    if (pitch >= static_cast<int32_t>(HeadlessWidth) && pitch <= HeadlessMaxPitch)
        display.padding = pitch - static_cast<int32_t>(HeadlessWidth);
}

void HeadlessTakeDisplay() {
    display.taken = true;
    display.lost = true;
}

void HeadlessGiveBackDisplay() { display.taken = false; }

uint32_t HeadlessPresentedFrames() { return display.presented; }
const uint8_t* HeadlessLastFrame() { return display.lastFrame; }
const uint8_t* HeadlessLastFrameIndices() { return display.lastIndices; }
void HeadlessSetFrameListener(void (*listener)(uint32_t, const uint8_t*)) { display.listener = listener; }

uint8_t* HeadlessSurfacePixels(uint32_t which) { return ChainExists() ? Buffer(which) : nullptr; }
int32_t HeadlessSurfacePitch() { return Pitch(); }
PaletteEntry* HeadlessPaletteEntries() { return display.palette.refs > 0 ? display.palette.entries : nullptr; }
HeadlessDisplayCounts HeadlessDisplayCallCounts() { return display.counts; }

bool HeadlessDisplayHeld() { return display.driver.refs > 0 || ChainExists() || display.palette.refs > 0; }

uint32_t HeadlessDisplayMisuses() { return display.misuses; }

void HeadlessDisplayReset() { std::memset(&display, 0, sizeof display); }
