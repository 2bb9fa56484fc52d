#include "platform/emulated/emulated_display.h"
#include "platform/emulated/emulated_hooks.h"
#include "platform/frame_pacing.h"
#include "platform/picture_scaling.h"
#include "platform/sdl/sdl_video.h"

#include <SDL.h>

#include <chrono>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

constexpr uint32_t OpaqueBlack = 0xFF000000u;

struct SdlDisplay {
    SDL_Window* window;
    SDL_Renderer* renderer;
    SDL_Texture* texture;
    Clock::duration refresh;
    Clock::time_point lastFlip;
    uint32_t colours[PaletteSize];  // the palette as texture pixels
};

SdlDisplay display;

void ConvertPalette(const PaletteEntry* palette) {
    for (uint32_t i = 0; i < PaletteSize; ++i) {
        const PaletteEntry e = palette != nullptr ? palette[i] : PaletteEntry{};
        display.colours[i] = OpaqueBlack | (uint32_t{e.red} << 16) | (uint32_t{e.green} << 8) | e.blue;
    }
}

Clock::duration RefreshOf(SDL_Window* window) {
    SDL_DisplayMode mode;
    const int index = SDL_GetWindowDisplayIndex(window);
    int reported = 0;
    if (index >= 0 && SDL_GetCurrentDisplayMode(index, &mode) == 0) reported = mode.refresh_rate;
    return std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(1)) / FramePacingRate(reported);
}

// Converts the picture through its palette into the texture and shows it, scaled to the window
// with its aspect kept and black borders. False when the texture cannot take the picture.
bool Show(const EmulatedPicture& picture) {
    void* target;
    int pitch;
    if (SDL_LockTexture(display.texture, nullptr, &target, &pitch) != 0) return false;
    ConvertPalette(picture.palette);
    for (uint32_t y = 0; y < EmulatedHeight; ++y) {
        const uint8_t* from = picture.pixels + y * static_cast<uint32_t>(picture.pitch);
        auto* to = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target) + static_cast<ptrdiff_t>(y) * pitch);
        for (uint32_t x = 0; x < EmulatedWidth; ++x) to[x] = display.colours[from[x]];
    }
    SDL_UnlockTexture(display.texture);
    SDL_SetRenderDrawColor(display.renderer, 0, 0, 0, SDL_ALPHA_OPAQUE);
    SDL_RenderClear(display.renderer);
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(display.renderer, &width, &height);
    const PictureArea area = PictureFitted(width, height, EmulatedWidth, EmulatedHeight);
    const SDL_Rect shown{area.x, area.y, area.width, area.height};
    SDL_RenderCopy(display.renderer, display.texture, nullptr, &shown);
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
    display.texture = SDL_CreateTexture(display.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                        EmulatedWidth, EmulatedHeight);
    return display.texture != nullptr;
}

void DropRenderer() {
    if (display.texture != nullptr) SDL_DestroyTexture(display.texture);
    if (display.renderer != nullptr) SDL_DestroyRenderer(display.renderer);
    display.texture = nullptr;
    display.renderer = nullptr;
}

// Vertical sync is asked for; a renderer that cannot give it is paced by the flips instead.
PlatformResult MakeRenderer() {
    display.renderer = SDL_CreateRenderer(display.window, -1, SDL_RENDERER_PRESENTVSYNC);
    if (display.renderer == nullptr) display.renderer = SDL_CreateRenderer(display.window, -1, 0);
    if (display.renderer == nullptr || !MakeTexture()) {
        DropRenderer();
        return PlatformFailure;
    }
    display.refresh = RefreshOf(display.window);
    display.lastFlip = Clock::now();
    return PlatformOk;
}

// The window takes the whole desktop, which keeps its own mode, or stays a window with --window:
// the picture is scaled to it.
PlatformResult Fullscreen() {
    display.window = SdlWindow();
    if (display.window == nullptr) return PlatformInvalidArgument;
    return SdlApplyWindowMode(display.window) ? PlatformOk : PlatformFailure;
}

// The texture is made anew.
PlatformResult Restore() {
    if (display.texture != nullptr) SDL_DestroyTexture(display.texture);
    display.texture = nullptr;
    return MakeTexture() ? PlatformOk : PlatformFailure;
}

// The last reference ends the full-screen picture: the renderer goes and the window is hidden.
void Close() {
    DropRenderer();
    if (display.window != nullptr) SDL_HideWindow(display.window);
    display.window = nullptr;
}

}  // namespace

PlatformResult HostDisplayCall(EmulatedDisplayCall call) {
    switch (call) {
        case EmulatedDisplayCall::CreateDriver:
            return SdlVideoUp() ? PlatformOk : PlatformFailure;
        case EmulatedDisplayCall::CooperativeLevel:
            return Fullscreen();
        case EmulatedDisplayCall::PrimarySurface:
            return MakeRenderer();
        case EmulatedDisplayCall::Restore:
            return Restore();
        case EmulatedDisplayCall::Close:
            Close();
            return PlatformOk;
        default:
            return PlatformOk;
    }
}

// Nothing is shown while there is no texture; a picture the texture cannot take is lost.
bool HostPresent(const EmulatedPicture& picture, bool flipped) {
    if (!flipped) return display.texture == nullptr || Show(picture);
    if (!Show(picture)) return false;
    Pace();
    return true;
}

uint32_t SdlDisplayRefreshMillis() {
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(display.refresh).count();
    return millis > 0 ? static_cast<uint32_t>(millis) : 1000 / FramePacingDefaultRate;
}
