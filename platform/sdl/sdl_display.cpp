#include "platform/display.h"
#include "platform/frame_pacing.h"
#include "platform/sdl/sdl_video.h"

#include <SDL.h>

#include <chrono>
#include <cstring>
#include <thread>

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

using Clock = std::chrono::steady_clock;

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

struct SdlDisplay {
    DisplayDriver driver;
    DisplaySurface primary;
    DisplaySurface back;
    DisplayPalette palette;
    SDL_Window* window;
    SDL_Renderer* renderer;
    SDL_Texture* texture;
    bool modeSet;
    bool paletteAttached;
    bool locked;
    bool lost;
    bool flipMark;
    uint32_t visible;  // which of the two buffers is on the screen
    Clock::duration refresh;
    Clock::time_point lastFlip;
    uint32_t colours[PaletteSize];  // the attached palette as texture pixels
    alignas(16) uint8_t memory[2][Width * Height];
};

SdlDisplay display;

bool ChainExists() { return display.primary.refs > 0; }

uint8_t* BackBuffer() { return display.memory[display.visible ^ 1u]; }

void UpdateColours() {
    for (uint32_t i = 0; i < PaletteSize; ++i) {
        const PaletteEntry& e = display.palette.entries[i];
        display.colours[i] = display.paletteAttached
                                 ? 0xFF000000u | (uint32_t{e.red} << 16) | (uint32_t{e.green} << 8) | e.blue
                                 : 0xFF000000u;
    }
}

Clock::duration RefreshOf(SDL_Window* window) {
    SDL_DisplayMode mode;
    const int index = SDL_GetWindowDisplayIndex(window);
    int reported = 0;
    if (index >= 0 && SDL_GetCurrentDisplayMode(index, &mode) == 0) reported = mode.refresh_rate;
    return std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(1)) / FramePacingRate(reported);
}

// Converts one buffer through the palette into the texture and shows it, scaled to the window
// with its aspect kept and black borders. False when the texture cannot take the picture.
bool Show(const uint8_t* pixels) {
    void* target;
    int pitch;
    if (SDL_LockTexture(display.texture, nullptr, &target, &pitch) != 0) return false;
    for (uint32_t y = 0; y < Height; ++y) {
        const uint8_t* from = pixels + y * Width;
        auto* to = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target) + static_cast<ptrdiff_t>(y) * pitch);
        for (uint32_t x = 0; x < Width; ++x) to[x] = display.colours[from[x]];
    }
    SDL_UnlockTexture(display.texture);
    SDL_SetRenderDrawColor(display.renderer, 0, 0, 0, SDL_ALPHA_OPAQUE);
    SDL_RenderClear(display.renderer);
    SDL_RenderCopy(display.renderer, display.texture, nullptr, nullptr);
    SDL_RenderPresent(display.renderer);
    return true;
}

// Frames come at the display's rate even where the present does not wait for the retrace.
void Pace() {
    const Clock::time_point now = Clock::now();
    display.lastFlip = Clock::time_point(Clock::duration(FramePacingFlipTime(
        display.lastFlip.time_since_epoch().count(), display.refresh.count(), now.time_since_epoch().count())));
    if (display.lastFlip > now) std::this_thread::sleep_until(display.lastFlip);
}

bool MakeTexture() {
    display.texture =
        SDL_CreateTexture(display.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, Width, Height);
    return display.texture != nullptr;
}

void DropRenderer() {
    if (display.texture != nullptr) SDL_DestroyTexture(display.texture);
    if (display.renderer != nullptr) SDL_DestroyRenderer(display.renderer);
    display.texture = nullptr;
    display.renderer = nullptr;
}

// Vertical sync is asked for; a renderer that cannot give it is paced by the flips instead.
bool MakeRenderer() {
    display.renderer = SDL_CreateRenderer(display.window, -1, SDL_RENDERER_PRESENTVSYNC);
    if (display.renderer == nullptr) display.renderer = SDL_CreateRenderer(display.window, -1, 0);
    if (display.renderer == nullptr || SDL_RenderSetLogicalSize(display.renderer, Width, Height) != 0 ||
        !MakeTexture()) {
        DropRenderer();
        return false;
    }
    return true;
}

}  // namespace

PlatformResult DriverCreate(DisplayDriver** driver) {
    if (driver == nullptr) return InvalidParameters;
    if (!SdlVideoUp() || display.driver.refs > 0) return Failure;
    display.driver.refs = 1;
    *driver = &display.driver;
    return PlatformOk;
}

PlatformResult DriverSetCooperativeLevel(DisplayDriver* driver, NativeWindow* window, uint32_t flags) {
    if (driver != &display.driver || driver->refs == 0) return InvalidParameters;
    SDL_Window* sdl = SdlWindowOf(window);
    if (sdl == nullptr || flags != (CooperativeExclusive | CooperativeFullscreen)) return InvalidParameters;
    if (SDL_SetWindowFullscreen(sdl, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) return Failure;
    display.window = sdl;
    return PlatformOk;
}

// The mode is the size of the picture: the desktop keeps its own and the picture is scaled to it.
PlatformResult DriverSetDisplayMode(DisplayDriver* driver, uint32_t width, uint32_t height, uint32_t bitsPerPixel) {
    if (driver != &display.driver || driver->refs == 0 || display.window == nullptr) return InvalidParameters;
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
    if (!MakeRenderer()) return Failure;
    std::memset(display.memory, 0, sizeof display.memory);
    display.visible = 0;
    display.lost = false;
    display.refresh = RefreshOf(display.window);
    display.lastFlip = Clock::now();
    UpdateColours();
    Show(display.memory[0]);
    display.primary.refs = 1;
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

// The last reference ends the full-screen picture: the renderer goes and the window is hidden.
uint32_t DriverRelease(DisplayDriver* driver) {
    if (driver != &display.driver || driver->refs == 0) return 0;
    if (--driver->refs > 0) return driver->refs;
    DropRenderer();
    if (display.window != nullptr) SDL_HideWindow(display.window);
    display.window = nullptr;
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
    SdlDisplayRepaint();
    return PlatformOk;
}

PlatformResult SurfaceLock(DisplaySurface* surface, SurfaceDescription* description, uint32_t) {
    if (surface != &display.back || surface->refs == 0 || description == nullptr) return InvalidParameters;
    if (description->size != SurfaceDescriptionSize || display.locked) return InvalidParameters;
    if (display.lost) return DisplaySurfaceLost;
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

PlatformResult SurfaceFlip(DisplaySurface* surface, uint32_t) {
    if (surface != &display.primary || surface->refs == 0 || display.locked) return InvalidParameters;
    if (display.lost) return DisplaySurfaceLost;
    if (!Show(BackBuffer())) {
        display.lost = true;
        return DisplaySurfaceLost;
    }
    display.visible ^= 1;
    display.flipMark = true;
    Pace();
    return PlatformOk;
}

PlatformResult SurfaceIsLost(DisplaySurface* surface) {
    if (surface != &display.primary && surface != &display.back) return InvalidParameters;
    return display.lost ? DisplaySurfaceLost : PlatformOk;
}

// The texture is made anew; only the head of the chain restores it.
PlatformResult SurfaceRestore(DisplaySurface* surface) {
    if (surface == &display.back) return ImplicitlyCreated;
    if (surface != &display.primary || surface->refs == 0) return InvalidParameters;
    if (!display.lost) return PlatformOk;
    if (display.texture != nullptr) SDL_DestroyTexture(display.texture);
    display.texture = nullptr;
    if (!MakeTexture()) return Failure;
    display.lost = false;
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
    SdlDisplayRepaint();
    return PlatformOk;
}

uint32_t PaletteRelease(DisplayPalette* palette) {
    if (palette != &display.palette || palette->refs == 0) return 0;
    return --palette->refs;
}

void SdlDisplayLose() {
    if (ChainExists()) display.lost = true;
}

void SdlDisplayRepaint() {
    if (!ChainExists() || display.lost || display.texture == nullptr) return;
    if (!Show(display.memory[display.visible])) display.lost = true;
}

bool SdlDisplayTakeFlipMark() {
    const bool mark = display.flipMark;
    display.flipMark = false;
    return mark;
}

uint32_t SdlDisplayRefreshMillis() {
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(display.refresh).count();
    return millis > 0 ? static_cast<uint32_t>(millis) : 1000 / FramePacingDefaultRate;
}
