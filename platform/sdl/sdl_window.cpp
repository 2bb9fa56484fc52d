#include "platform/emulated/emulated_display.h"
#include "platform/emulated/emulated_hooks.h"
#include "platform/emulated/emulated_window.h"
#include "platform/sdl/sdl_video.h"

#include <SDL.h>

#include <cstdio>

namespace {

struct SdlWindows {
    SDL_Window* window;
    bool shown;
};

SdlWindows windows;

bool OurWindow(uint32_t windowId) { return SdlWindow() != nullptr && SDL_GetWindowID(SdlWindow()) == windowId; }

// SDL's events as the four events of the show's window procedure.
void Translate(const SDL_Event& event) {
    switch (event.type) {
        case SDL_WINDOWEVENT:
            if (!OurWindow(event.window.windowID)) return;
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) EmulatedWindowSend(MessageActivateApp, 1);
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) EmulatedWindowSend(MessageActivateApp, 0);
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) EmulatedWindowPost(MessageClose, 0);
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED) EmulatedDisplayRepaint();
            return;
        case SDL_KEYDOWN:
            if (!OurWindow(event.key.windowID)) return;
            if (event.key.keysym.sym == SDLK_ESCAPE) EmulatedWindowPost(MessageKeyDown, KeyEscape);
            if (event.key.keysym.sym == SDLK_RETURN && (event.key.keysym.mod & KMOD_ALT) != 0 && event.key.repeat == 0)
                SdlToggleWindowMode(SdlWindow());
            return;
        case SDL_QUIT:
            // An interrupt or termination signal: the show ends as when its window is closed.
            EmulatedWindowPost(MessageClose, 0);
            return;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            EmulatedDisplayLose();
            return;
        default:
            return;
    }
}

}  // namespace

SDL_Window* SdlWindow() {
    const EmulatedWindowRecord record = EmulatedWindowState();
    return record.created && !record.destroyed ? windows.window : nullptr;
}

// The window is borderless and covers the given rectangle; the display makes it full screen, or
// a resizable window with --window. It is not kept above other windows: once the show loses the
// focus, the window in front is the user's.
bool HostWindowCreate(const char* title, int32_t x, int32_t y, int32_t width, int32_t height) {
    if (!SdlVideoUp()) return false;
    windows.window = SdlCreateWindow(title, x, y, width, height);
    return windows.window != nullptr;
}

// SDL reports the activation that showing brings through its focus events.
void HostWindowShow(bool) {
    SDL_ShowWindow(windows.window);
    windows.shown = true;
}

// The SDL window is only hidden: the display may still hold a renderer on it, and the end of the
// process takes both.
void HostWindowDestroy() { SDL_HideWindow(windows.window); }

EmulatedOwner HostFocus() {
    return SdlWindow() != nullptr && SDL_GetKeyboardFocus() == windows.window ? EmulatedOwner::Ours
                                                                              : EmulatedOwner::Nobody;
}

// SDL tells the focus only through its events, which nobody pumps before the loop: the show's
// window is the foreground one from when it is shown until it is minimised or destroyed.
EmulatedOwner HostForeground() {
    if (SdlWindow() == nullptr || !windows.shown) return EmulatedOwner::Nobody;
    return (SDL_GetWindowFlags(windows.window) & SDL_WINDOW_MINIMIZED) != 0 ? EmulatedOwner::Nobody
                                                                            : EmulatedOwner::Ours;
}

void HostSetFocus() {
    SDL_RaiseWindow(windows.window);
    SDL_SetWindowInputFocus(windows.window);
}

void HostDesktopSize(int32_t* width, int32_t* height) {
    SDL_DisplayMode desktop;
    if (!SdlVideoUp() || SDL_GetDesktopDisplayMode(0, &desktop) != 0) return;
    *width = desktop.w;
    *height = desktop.h;
}

void HostCursorVisible(bool visible) {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

// The text always goes to stderr as well: without a display SDL cannot show the box. The show's
// window leaves full screen and hides first, or it would cover the box.
void HostMessageBox(const char* text, const char* caption) {
    std::fprintf(stderr, "%s: %s\n", caption, text);
    std::fflush(stderr);
    if (SDL_Window* window = SdlWindow()) {
        SDL_SetWindowFullscreen(window, 0);
        SDL_HideWindow(window);
    }
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption, text, nullptr);
}

void HostPumpEvents() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
    SDL_PumpEvents();
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) Translate(event);
}

// A loop that cannot present (its window lacks the focus) waits up to one refresh for an event.
void HostIdle() {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_WaitEventTimeout(nullptr, static_cast<int>(SdlDisplayRefreshMillis()));
}
