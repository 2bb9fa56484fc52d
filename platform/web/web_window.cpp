#include "platform/web/web_display.h"
#include "platform/web/web_host.h"
#include "platform/web/web_scheduler.h"
#include "platform/window.h"

#include <emscripten.h>

#include <cstring>

// The backend's own objects behind the window system's handles.
struct NativeWindow {
    bool created;
    bool destroyed;
};
struct StockBrush {
    uint32_t id;
};

namespace {

constexpr uint32_t QueueCapacity = 64;
constexpr uint16_t ClassAtom = 0xC000;
constexpr int32_t ButtonOk = 1;
// How long a message loop that has nothing to do and shows nothing waits for an input: about one
// refresh of the display.
constexpr uint32_t IdleWaitMs = 16;

// The page is the window. It has the keyboard focus from its start, which a click or key made.
struct WebWindows {
    StockBrush blackBrush;
    NativeWindow window;
    WindowClassInfo windowClass;
    bool classRegistered;
    bool shown;
    bool focused;
    WindowMessage queue[QueueCapacity];
    uint32_t queued;
    bool quitPosted;
    int32_t quitCode;
    int32_t cursorCount;  // the cursor shows while it is 0 or more
};

WebWindows windows = {{}, {}, {}, false, false, true, {}, 0, false, 0, 0};

bool Live(const NativeWindow* window) {
    return window == &windows.window && windows.window.created && !windows.window.destroyed;
}

uint32_t Now() { return static_cast<uint32_t>(static_cast<uint64_t>(emscripten_get_now())); }

// A message the system sends: it reaches the window procedure at once, past the queue.
intptr_t Send(uint32_t message, uintptr_t wParam) {
    if (!Live(&windows.window)) return 0;
    return windows.windowClass.procedure(&windows.window, message, wParam, 0);
}

// A message the system posts: it waits in the queue for the message loop.
void Post(uint32_t message, uintptr_t wParam) {
    if (!Live(&windows.window) || windows.queued == QueueCapacity) return;
    windows.queue[windows.queued++] = {&windows.window, message, wParam, 0, Now(), 0, 0};
}

// The page's inputs as the four events of the show's window procedure.
void Translate(int32_t input) {
    switch (input) {
        case WebInputFocusGained:
            windows.focused = true;
            Send(MessageActivateApp, 1);
            return;
        case WebInputFocusLost:
            windows.focused = false;
            Send(MessageActivateApp, 0);
            return;
        case WebInputEscape:
            Post(MessageKeyDown, KeyEscape);
            return;
        case WebInputClose:
            Post(MessageClose, 0);
            return;
        default:
            return;
    }
}

bool InputWaiting(const void*) { return morvex_web_has_input() != 0; }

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
    if (index == MetricScreenWidth) return morvex_web_screen_size(0);
    if (index == MetricScreenHeight) return morvex_web_screen_size(1);
    return 0;
}

NativeWindow* WindowCreate(uint32_t, const char* className, const char*, uint32_t, int32_t, int32_t, int32_t, int32_t,
                           NativeWindow*, void*, ModuleInstance*, void*) {
    if (!windows.classRegistered || windows.window.created || className == nullptr ||
        std::strcmp(className, windows.windowClass.className) != 0)
        return nullptr;
    windows.window.created = true;
    return &windows.window;
}

// As a shown window is activated on the desktop, the page that has the focus activates the show.
int32_t WindowShow(NativeWindow* window, int32_t) {
    if (!Live(window)) return 0;
    const bool wasShown = windows.shown;
    windows.shown = true;
    if (!wasShown && windows.focused) Send(MessageActivateApp, 1);
    return wasShown ? 1 : 0;
}

// The page cannot take the focus: it has it or waits for it.
NativeWindow* WindowSetFocus(NativeWindow*) { return WindowGetFocus(); }

NativeWindow* WindowGetFocus() { return Live(&windows.window) && windows.focused ? &windows.window : nullptr; }

NativeWindow* WindowGetForeground() { return Live(&windows.window) && windows.shown ? &windows.window : nullptr; }

int32_t WindowDestroy(NativeWindow* window) {
    if (!Live(window)) return 0;
    Send(MessageDestroy, 0);
    window->destroyed = true;
    windows.queued = 0;  // a destroyed window's messages go with it
    return 1;
}

intptr_t WindowDefaultProc(NativeWindow* window, uint32_t message, uintptr_t, intptr_t) {
    if (message == MessageClose) WindowDestroy(window);
    return 0;
}

// Takes the page's inputs (sent ones reach the procedure now, posted ones join the queue), then
// gives the first posted message, or the quit request once the queue is empty. A loop that finds
// nothing and has flipped no frame since it last found nothing cannot present (the page lacks
// the focus): it waits about one refresh for an input rather than spin, and the page runs meanwhile.
int32_t MessagePeek(WindowMessage* message, NativeWindow*, uint32_t, uint32_t, uint32_t remove) {
    for (int32_t input = morvex_web_take_input(); input != WebInputNone; input = morvex_web_take_input())
        Translate(input);
    if (windows.queued > 0) {
        TakeFirst(message, remove);
        return 1;
    }
    if (windows.quitPosted) {
        *message = {nullptr, MessageQuit, static_cast<uintptr_t>(windows.quitCode), 0, Now(), 0, 0};
        if ((remove & PeekRemove) != 0) windows.quitPosted = false;
        return 1;
    }
    if (!WebDisplayTakeFlipMark()) WebWait(IdleWaitMs, InputWaiting, nullptr);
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

int32_t MessageBoxShow(NativeWindow*, const char* text, const char* caption, uint32_t) {
    morvex_web_message(text, caption);
    return ButtonOk;
}

int32_t CursorShow(int32_t show) {
    windows.cursorCount += show != 0 ? 1 : -1;
    morvex_web_cursor(windows.cursorCount >= 0 ? 1 : 0);
    return windows.cursorCount;
}
