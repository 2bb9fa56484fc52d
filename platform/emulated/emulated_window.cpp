#include "platform/emulated/emulated_window.h"

#include "platform/clock.h"
#include "platform/emulated/emulated_display.h"
#include "platform/emulated/emulated_hooks.h"
#include "platform/process.h"

#include <cstring>

// The model's objects behind the window system's handles.
struct NativeWindow {
    uint32_t id;
};
struct ModuleInstance {
    uint32_t id;
};
struct StockBrush {
    uint32_t id;
};

namespace {

constexpr uint32_t QueueCapacity = 64;
constexpr uint16_t ClassAtom = 0xC000;
constexpr int32_t ButtonOk = 1;

struct EmulatedWindows {
    ModuleInstance module;
    StockBrush blackBrush;
    NativeWindow window;
    NativeWindow otherApplication;  // holds the focus or the foreground when the window does not
    EmulatedWindowRecord record;
    bool classRegistered;
    WindowMessage queue[QueueCapacity];
    uint32_t queued;
    bool quitPosted;
    int32_t quitCode;
};

EmulatedWindows windows;

bool Live(const NativeWindow* window) {
    return window == &windows.window && windows.record.created && !windows.record.destroyed;
}

NativeWindow* Owner(EmulatedOwner owner) {
    if (owner == EmulatedOwner::Ours) return Live(&windows.window) ? &windows.window : nullptr;
    return owner == EmulatedOwner::AnotherApplication ? &windows.otherApplication : nullptr;
}

void TakeFirst(WindowMessage* message, uint32_t remove) {
    *message = windows.queue[0];
    if ((remove & PeekRemove) == 0) return;
    --windows.queued;
    std::memmove(windows.queue, windows.queue + 1, windows.queued * sizeof(WindowMessage));
}

}  // namespace

intptr_t EmulatedWindowSend(uint32_t message, uintptr_t wParam) {
    if (!Live(&windows.window)) return 0;
    return windows.record.windowClass.procedure(&windows.window, message, wParam, 0);
}

void EmulatedWindowPost(uint32_t message, uintptr_t wParam) {
    if (!Live(&windows.window)) return;
    if (windows.queued == QueueCapacity) {
        HostTrace("Message queue full", message);
        return;
    }
    windows.queue[windows.queued++] = {&windows.window, message, wParam, 0, ClockTickCount(), 0, 0};
}

bool EmulatedIsWindow(NativeWindow* window) { return Live(window); }

EmulatedWindowRecord EmulatedWindowState() { return windows.record; }

void EmulatedWindowReset() { windows = EmulatedWindows{}; }

StockBrush* StockBlackBrush() { return &windows.blackBrush; }

ModuleInstance* ProcessModuleHandle() { return &windows.module; }

// One class, registered once, by the program's module.
uint16_t WindowRegisterClass(const WindowClassInfo* windowClass) {
    HostTrace("RegisterClass", 0);
    if (windowClass == nullptr || windowClass->size != WindowClassInfoSize || windowClass->procedure == nullptr ||
        windowClass->className == nullptr || windowClass->instance != &windows.module || windows.classRegistered)
        return 0;
    windows.record.windowClass = *windowClass;
    windows.classRegistered = true;
    return ClassAtom;
}

int32_t SystemMetric(int32_t index) {
    int32_t width = 0;
    int32_t height = 0;
    HostDesktopSize(&width, &height);
    if (index == MetricScreenWidth) return width;
    if (index == MetricScreenHeight) return height;
    return 0;
}

NativeWindow* WindowCreate(uint32_t extendedStyle, const char* className, const char* title, uint32_t style, int32_t x,
                           int32_t y, int32_t width, int32_t height, NativeWindow*, void*, ModuleInstance* instance,
                           void*) {
    HostTrace("CreateWindow", 0);
    EmulatedWindowRecord& r = windows.record;
    if (!windows.classRegistered || r.created || instance != &windows.module || className == nullptr ||
        std::strcmp(className, r.windowClass.className) != 0 || !HostWindowCreate(title, x, y, width, height))
        return nullptr;
    r.created = true;
    r.extendedStyle = extendedStyle;
    r.style = style;
    r.x = x;
    r.y = y;
    r.width = width;
    r.height = height;
    r.className = r.windowClass.className;
    r.title = title;
    return &windows.window;
}

int32_t WindowShow(NativeWindow* window, int32_t command) {
    HostTrace("ShowWindow", command);
    if (!Live(window)) return 0;
    const bool wasShown = windows.record.shown;
    windows.record.shown = true;
    HostWindowShow(!wasShown);
    return wasShown ? 1 : 0;
}

// Returns the window that had the focus before.
NativeWindow* WindowSetFocus(NativeWindow* window) {
    HostTrace("SetFocus", 0);
    NativeWindow* before = WindowGetFocus();
    if (Live(window)) HostSetFocus();
    return before;
}

NativeWindow* WindowGetFocus() { return Owner(HostFocus()); }
NativeWindow* WindowGetForeground() { return Owner(HostForeground()); }

// The procedure has the destruction at once; the window's queued messages go with it.
int32_t WindowDestroy(NativeWindow* window) {
    HostTrace("DestroyWindow", 0);
    if (!Live(window)) return 0;
    EmulatedWindowSend(MessageDestroy, 0);
    windows.record.destroyed = true;
    windows.queued = 0;
    HostWindowDestroy();
    return 1;
}

intptr_t WindowDefaultProc(NativeWindow* window, uint32_t message, uintptr_t, intptr_t) {
    HostTrace("DefWindowProc", message);
    if (message == MessageClose) WindowDestroy(window);
    return 0;
}

// Takes the host's pending input (sent messages reach the procedure now, posted ones join the
// queue), then gives the first posted message, or the quit request once the queue is empty. A loop
// that finds nothing and has flipped no frame since it last found nothing waits for the host; what
// comes meanwhile is taken in, for the next peek.
int32_t MessagePeek(WindowMessage* message, NativeWindow*, uint32_t, uint32_t, uint32_t remove) {
    HostPumpEvents();
    if (windows.queued > 0) {
        TakeFirst(message, remove);
        return 1;
    }
    if (windows.quitPosted) {
        *message = {nullptr, MessageQuit, static_cast<uintptr_t>(windows.quitCode), 0, ClockTickCount(), 0, 0};
        if ((remove & PeekRemove) != 0) windows.quitPosted = false;
        return 1;
    }
    if (!EmulatedTakeFlipMark()) HostIdle();
    HostPumpEvents();
    return 0;
}

int32_t MessageTranslate(const WindowMessage*) { return 0; }

intptr_t MessageDispatch(const WindowMessage* message) {
    if (message == nullptr || !Live(message->window)) return 0;
    return windows.record.windowClass.procedure(message->window, message->message, message->wParam, message->lParam);
}

void MessagePostQuit(int32_t code) {
    HostTrace("PostQuitMessage", code);
    windows.quitPosted = true;
    windows.quitCode = code;
}

int32_t MessageBoxShow(NativeWindow*, const char* text, const char* caption, uint32_t) {
    HostTrace("MessageBox", 0);
    HostMessageBox(text == nullptr ? "" : text, caption == nullptr ? "" : caption);
    return ButtonOk;
}

int32_t CursorShow(int32_t show) {
    HostTrace("ShowCursor", show);
    windows.record.cursorCount += show != 0 ? 1 : -1;
    HostCursorVisible(windows.record.cursorCount >= 0);
    return windows.record.cursorCount;
}
