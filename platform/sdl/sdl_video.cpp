#include "platform/sdl/sdl_video.h"

#include <SDL.h>

#include <cstring>

namespace {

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
