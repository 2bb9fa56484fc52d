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

// A window that enters full screen first covers its display without a frame, as the show's window
// is made: without a window manager to act on the request, that is what full screen is.
bool Fullscreen(SDL_Window* window) {
    SDL_Rect bounds;
    if ((SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == 0 &&
        SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &bounds) == 0) {
        SDL_SetWindowBordered(window, SDL_FALSE);
        SDL_SetWindowPosition(window, bounds.x, bounds.y);
        SDL_SetWindowSize(window, bounds.w, bounds.h);
    }
    return SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
}

}  // namespace

bool SdlVideoUp() {
    // Tried once: a machine without a display stays without one for the whole run.
    static const bool up = BringUp();
    return up;
}

SDL_Window* SdlCreateWindow(const char* title, int32_t x, int32_t y, int32_t width, int32_t height) {
    if (sdlWindowed)
        return SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, WindowWidth, WindowHeight,
                                SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    return SDL_CreateWindow(title, x, y, width, height, SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS);
}

// The display scales the picture to the window with its shape kept. A window that leaves full
// screen gets a frame and the picture's size again.
bool SdlApplyWindowMode(SDL_Window* window) {
    if (window == nullptr) return false;
    if (!sdlWindowed) return Fullscreen(window);
    if ((SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == 0) return true;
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
