// The contract suite's rig on the SDL backend, on SDL's display-less drivers: SDL's events pushed
// as the host would deliver them. SDL's state lives for the whole process.

#include "contract_rig.h"
#include "platform/sdl/sdl_video.h"

#include <SDL.h>

#include <cstdlib>

namespace {

// SDL's drivers that need no display and no sound card, unless the test run chose others.
const bool driversChosen = [] {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    return true;
}();

void PushWindowEvent(uint8_t what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = SDL_GetWindowID(SdlWindow());
    event.window.event = what;
    SDL_PushEvent(&event);
}

}  // namespace

bool RigFreshStart() { return !driversChosen; }

void RigHappen(RigInput input) {
    SDL_Event event{};
    switch (input) {
        case RigInput::ActivateOn:
            return PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
        case RigInput::ActivateOff:
            return PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
        case RigInput::Escape:
            event.type = SDL_KEYDOWN;
            event.key.windowID = SDL_GetWindowID(SdlWindow());
            event.key.keysym.sym = SDLK_ESCAPE;
            break;
        case RigInput::Close:
            return PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
        case RigInput::LoseDisplay:
            event.type = SDL_RENDER_DEVICE_RESET;
            break;
    }
    SDL_PushEvent(&event);
}
