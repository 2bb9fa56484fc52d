#include "platform/sdl/sdl_video.h"
#include "platform/window.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>

// The backend's own objects behind the window system's handles.
struct NativeWindow {
    SDL_Window* sdl;
    bool destroyed;
};
struct StockBrush {
    uint32_t id;
};

namespace {

constexpr uint32_t QueueCapacity = 64;
constexpr uint16_t ClassAtom = 0xC000;
constexpr int32_t ButtonOk = 1;

struct SdlWindows {
    StockBrush blackBrush;
    NativeWindow window;
    WindowClassInfo windowClass;
    bool classRegistered;
    bool shown;
    WindowMessage queue[QueueCapacity];
    uint32_t queued;
    bool quitPosted;
    int32_t quitCode;
    int32_t cursorCount;  // the cursor shows while it is 0 or more
};

SdlWindows windows;

bool Live(const NativeWindow* window) {
    return window == &windows.window && windows.window.sdl != nullptr && !windows.window.destroyed;
}

// A message the system sends: it reaches the window procedure at once, past the queue.
intptr_t Send(uint32_t message, uintptr_t wParam) {
    if (!Live(&windows.window)) return 0;
    return windows.windowClass.procedure(&windows.window, message, wParam, 0);
}

// A message the system posts: it waits in the queue for the message loop.
void Post(uint32_t message, uintptr_t wParam) {
    if (!Live(&windows.window) || windows.queued == QueueCapacity) return;
    windows.queue[windows.queued++] = {&windows.window, message, wParam, 0, SDL_GetTicks(), 0, 0};
}

bool OurWindow(uint32_t windowId) { return Live(&windows.window) && SDL_GetWindowID(windows.window.sdl) == windowId; }

// SDL's events as the four events of the show's window procedure.
void Translate(const SDL_Event& event) {
    switch (event.type) {
        case SDL_WINDOWEVENT:
            if (!OurWindow(event.window.windowID)) return;
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) Send(MessageActivateApp, 1);
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) Send(MessageActivateApp, 0);
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) Post(MessageClose, 0);
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED) SdlDisplayRepaint();
            return;
        case SDL_KEYDOWN:
            if (event.key.keysym.sym == SDLK_ESCAPE && OurWindow(event.key.windowID)) Post(MessageKeyDown, KeyEscape);
            return;
        case SDL_QUIT:
            // An interrupt or termination signal: the show ends as when its window is closed.
            Post(MessageClose, 0);
            return;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            SdlDisplayLose();
            return;
        default:
            return;
    }
}

void TakeFirst(WindowMessage* message, uint32_t remove) {
    *message = windows.queue[0];
    if ((remove & PeekRemove) == 0) return;
    --windows.queued;
    std::memmove(windows.queue, windows.queue + 1, windows.queued * sizeof(WindowMessage));
}

}  // namespace

StockBrush* StockBlackBrush() { return &windows.blackBrush; }

uint16_t WindowRegisterClass(const WindowClassInfo* windowClass) {
    if (windowClass == nullptr || windowClass->size != WindowClassInfoSize || windowClass->procedure == nullptr ||
        windowClass->className == nullptr || windows.classRegistered)
        return 0;
    windows.windowClass = *windowClass;
    windows.classRegistered = true;
    return ClassAtom;
}

int32_t SystemMetric(int32_t index) {
    SDL_DisplayMode desktop;
    if (!SdlVideoUp() || SDL_GetDesktopDisplayMode(0, &desktop) != 0) return 0;
    if (index == MetricScreenWidth) return desktop.w;
    if (index == MetricScreenHeight) return desktop.h;
    return 0;
}

// The window is borderless and covers the given rectangle; the display makes it full screen. It is
// not kept above other windows: once the show loses the focus, the window in front is the user's.
NativeWindow* WindowCreate(uint32_t, const char* className, const char* title, uint32_t, int32_t x, int32_t y,
                           int32_t width, int32_t height, NativeWindow*, void*, ModuleInstance*, void*) {
    if (!windows.classRegistered || windows.window.sdl != nullptr || className == nullptr ||
        std::strcmp(className, windows.windowClass.className) != 0 || !SdlVideoUp())
        return nullptr;
    windows.window.sdl = SDL_CreateWindow(title, x, y, width, height, SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS);
    if (windows.window.sdl == nullptr) return nullptr;
    return &windows.window;
}

int32_t WindowShow(NativeWindow* window, int32_t) {
    if (!Live(window)) return 0;
    const bool wasShown = windows.shown;
    SDL_ShowWindow(window->sdl);
    windows.shown = true;
    return wasShown ? 1 : 0;
}

NativeWindow* WindowSetFocus(NativeWindow* window) {
    NativeWindow* before = WindowGetFocus();
    if (!Live(window)) return before;
    SDL_RaiseWindow(window->sdl);
    SDL_SetWindowInputFocus(window->sdl);
    return before;
}

NativeWindow* WindowGetFocus() {
    return Live(&windows.window) && SDL_GetKeyboardFocus() == windows.window.sdl ? &windows.window : nullptr;
}

// SDL tells the focus only through its events, which nobody pumps before the loop: the show's
// window is the foreground one from when it is shown until it is minimised or destroyed.
NativeWindow* WindowGetForeground() {
    if (!Live(&windows.window) || !windows.shown) return nullptr;
    return (SDL_GetWindowFlags(windows.window.sdl) & SDL_WINDOW_MINIMIZED) != 0 ? nullptr : &windows.window;
}

// As on Win32 the procedure has the destruction at once. The SDL window is only hidden: the
// display may still hold a renderer on it, and the end of the process takes both.
int32_t WindowDestroy(NativeWindow* window) {
    if (!Live(window)) return 0;
    Send(MessageDestroy, 0);
    SDL_HideWindow(window->sdl);
    window->destroyed = true;
    windows.queued = 0;  // a destroyed window's messages go with it
    return 1;
}

intptr_t WindowDefaultProc(NativeWindow* window, uint32_t message, uintptr_t, intptr_t) {
    if (message == MessageClose) WindowDestroy(window);
    return 0;
}

// Takes SDL's pending events (sent ones reach the procedure now, posted ones join the queue),
// then gives the first posted message, or the quit request once the queue is empty. A loop that
// finds nothing and has flipped no frame since it last found nothing cannot present (its window
// lacks the focus): it waits up to one refresh for an event rather than spin.
int32_t MessagePeek(WindowMessage* message, NativeWindow*, uint32_t, uint32_t, uint32_t remove) {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        SDL_PumpEvents();
        SDL_Event event;
        while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) Translate(event);
    }
    if (windows.queued > 0) {
        TakeFirst(message, remove);
        return 1;
    }
    if (windows.quitPosted) {
        *message = {nullptr, MessageQuit, static_cast<uintptr_t>(windows.quitCode), 0, SDL_GetTicks(), 0, 0};
        if ((remove & PeekRemove) != 0) windows.quitPosted = false;
        return 1;
    }
    if (!SdlDisplayTakeFlipMark() && SDL_WasInit(SDL_INIT_VIDEO) != 0)
        SDL_WaitEventTimeout(nullptr, static_cast<int>(SdlDisplayRefreshMillis()));
    return 0;
}

int32_t MessageTranslate(const WindowMessage*) { return 0; }

intptr_t MessageDispatch(const WindowMessage* message) {
    if (message == nullptr || !Live(message->window)) return 0;
    return windows.windowClass.procedure(message->window, message->message, message->wParam, message->lParam);
}

void MessagePostQuit(int32_t code) {
    windows.quitPosted = true;
    windows.quitCode = code;
}

// The text always goes to stderr as well: without a display SDL cannot show the box. The show's
// window leaves full screen and hides first, or it would cover the box.
int32_t MessageBoxShow(NativeWindow* owner, const char* text, const char* caption, uint32_t) {
    std::fprintf(stderr, "%s: %s\n", caption, text);
    std::fflush(stderr);
    if (Live(owner)) {
        SDL_SetWindowFullscreen(owner->sdl, 0);
        SDL_HideWindow(owner->sdl);
    }
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption, text, nullptr);
    return ButtonOk;
}

int32_t CursorShow(int32_t show) {
    windows.cursorCount += show != 0 ? 1 : -1;
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_ShowCursor(windows.cursorCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
    return windows.cursorCount;
}

SDL_Window* SdlWindowOf(NativeWindow* window) { return Live(window) ? window->sdl : nullptr; }
