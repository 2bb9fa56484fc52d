#include "platform/sdl/sdl_video.h"

#include <SDL.h>

#include <cstring>

bool sdlWindowed = false;

namespace {

// The window's size when it is not full screen: the picture's, doubled as the screen shows it.
constexpr int WindowWidth = 640;
constexpr int WindowHeight = 480;

// SDL falls back on these when it finds no display; they show nothing to anyone.
constexpr const char* InvisibleDrivers[] = {"offscreen", "dummy", "evdev"};

bool Visible(const char* driver) {
    for (const char* invisible : InvisibleDrivers)
        if (std::strcmp(driver, invisible) == 0) return false;
    return true;
}

bool BringUp() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    // One of them asked for by name (as the tests do) is taken.
    if (SDL_GetHint(SDL_HINT_VIDEODRIVER) != nullptr || Visible(SDL_GetCurrentVideoDriver())) return true;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
}

}  // namespace

bool SdlVideoUp() {
    // Tried once: a machine without a display stays without one for the whole run.
    static const bool up = BringUp();
    return up;
}

// The renderer's logical size scales the picture to the window with its shape kept.
bool SdlApplyWindowMode(SDL_Window* window) {
    if (window == nullptr) return false;
    if (!sdlWindowed) return SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
    if (SDL_SetWindowFullscreen(window, 0) != 0) return false;
    SDL_SetWindowBordered(window, SDL_TRUE);
    SDL_SetWindowResizable(window, SDL_TRUE);
    SDL_SetWindowSize(window, WindowWidth, WindowHeight);
    SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    return true;
}

void SdlToggleWindowMode(SDL_Window* window) {
    sdlWindowed = !sdlWindowed;
    if (!SdlApplyWindowMode(window)) sdlWindowed = !sdlWindowed;
}
