#include "platform/headless/headless_window.h"

#include "platform/headless/headless_clock.h"
#include "platform/headless/headless_display.h"
#include "platform/headless/headless_log.h"
#include "platform/process.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// The backend's own objects behind the window system's handles.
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
constexpr uint32_t ScriptCapacity = 64;
constexpr uint32_t TextCapacity = 256;
constexpr int32_t DefaultDesktopWidth = 1920;
constexpr int32_t DefaultDesktopHeight = 1080;
constexpr uint16_t ClassAtom = 0xC000;
constexpr int32_t ButtonOk = 1;

struct ScriptEntry {
    uint64_t frame;
    HeadlessEvent event;
};

struct HeadlessWindows {
    ModuleInstance module;
    StockBrush blackBrush;
    NativeWindow window;
    NativeWindow otherApplication;  // holds the focus and the foreground when the window has not
    HeadlessWindowReport report;
    bool classRegistered;
    bool failCreation;
    bool noActivateOnShow;
    NativeWindow* focus;
    NativeWindow* foreground;
    int32_t desktopWidth = DefaultDesktopWidth;
    int32_t desktopHeight = DefaultDesktopHeight;
    WindowMessage queue[QueueCapacity];
    uint32_t queued;
    bool quitPosted;
    int32_t quitCode;
    ScriptEntry script[ScriptCapacity];
    uint32_t scripted;
    uint32_t played;
    char messageText[TextCapacity];
    char messageCaption[TextCapacity];
    void (*exitListener)(uint32_t);
};

HeadlessWindows windows;

bool Live(NativeWindow* window) {
    return window == &windows.window && windows.report.created && !windows.report.destroyed;
}

intptr_t Send(uint32_t message, uintptr_t wParam) {
    if (!Live(&windows.window)) return 0;
    return windows.report.windowClass.procedure(&windows.window, message, wParam, 0);
}

void Post(uint32_t message, uintptr_t wParam) {
    if (!Live(&windows.window)) return;
    if (windows.queued == QueueCapacity) {
        HeadlessRecord("Message queue full", message);
        return;
    }
    windows.queue[windows.queued++] = {&windows.window, message, wParam, 0, 0, 0, 0};
}

void Happen(HeadlessEvent event) {
    switch (event) {
        case HeadlessEvent::ActivateOn:
            Send(MessageActivateApp, 1);
            break;
        case HeadlessEvent::ActivateOff:
            Send(MessageActivateApp, 0);
            break;
        case HeadlessEvent::FocusLost:
            windows.focus = &windows.otherApplication;
            windows.foreground = &windows.otherApplication;
            HeadlessTakeDisplay();
            break;
        case HeadlessEvent::FocusBack:
            if (!Live(&windows.window)) break;
            windows.focus = &windows.window;
            windows.foreground = &windows.window;
            HeadlessGiveBackDisplay();
            break;
        case HeadlessEvent::Escape:
            Post(MessageKeyDown, KeyEscape);
            break;
        case HeadlessEvent::Close:
            Post(MessageClose, 0);
            break;
    }
}

void PlayDueEvents() {
    const uint64_t now = HeadlessRefreshCount();
    while (windows.played < windows.scripted && windows.script[windows.played].frame <= now)
        Happen(windows.script[windows.played++].event);
}

void CopyText(char* target, const char* text) {
    std::snprintf(target, TextCapacity, "%s", text == nullptr ? "" : text);
}

}  // namespace

StockBrush* StockBlackBrush() { return &windows.blackBrush; }

uint16_t WindowRegisterClass(const WindowClassInfo* windowClass) {
    HeadlessRecord("RegisterClass");
    if (windowClass == nullptr || windowClass->size != WindowClassInfoSize || windowClass->procedure == nullptr ||
        windowClass->className == nullptr || windowClass->instance != &windows.module)
        return 0;
    windows.report.windowClass = *windowClass;
    windows.classRegistered = true;
    return ClassAtom;
}

int32_t SystemMetric(int32_t index) {
    if (index == MetricScreenWidth) return windows.desktopWidth;
    if (index == MetricScreenHeight) return windows.desktopHeight;
    return 0;
}

NativeWindow* WindowCreate(uint32_t extendedStyle, const char* className, const char* title, uint32_t style, int32_t x,
                           int32_t y, int32_t width, int32_t height, NativeWindow*, void*, ModuleInstance* instance,
                           void*) {
    HeadlessRecord("CreateWindow");
    if (windows.failCreation || !windows.classRegistered || windows.report.created || instance != &windows.module ||
        className == nullptr || std::strcmp(className, windows.report.windowClass.className) != 0)
        return nullptr;
    HeadlessWindowReport& r = windows.report;
    r.created = true;
    r.extendedStyle = extendedStyle;
    r.style = style;
    r.x = x;
    r.y = y;
    r.width = width;
    r.height = height;
    r.className = windows.report.windowClass.className;
    r.title = title;
    return &windows.window;
}

int32_t WindowShow(NativeWindow* window, int32_t command) {
    HeadlessRecord("ShowWindow", command);
    if (!Live(window)) return 0;
    const bool wasShown = windows.report.shown;
    windows.report.shown = true;
    windows.foreground = window;
    if (!wasShown && !windows.noActivateOnShow) Send(MessageActivateApp, 1);
    return wasShown ? 1 : 0;
}

NativeWindow* WindowSetFocus(NativeWindow* window) {
    HeadlessRecord("SetFocus");
    NativeWindow* before = windows.focus;
    if (Live(window)) windows.focus = window;
    return before;
}

NativeWindow* WindowGetFocus() { return windows.focus; }
NativeWindow* WindowGetForeground() { return windows.foreground; }

int32_t WindowDestroy(NativeWindow* window) {
    HeadlessRecord("DestroyWindow");
    if (!Live(window)) return 0;
    Send(MessageDestroy, 0);
    windows.report.destroyed = true;
    windows.queued = 0;  // a destroyed window's messages go with it
    if (windows.focus == window) windows.focus = nullptr;
    if (windows.foreground == window) windows.foreground = nullptr;
    return 1;
}

intptr_t WindowDefaultProc(NativeWindow* window, uint32_t message, uintptr_t, intptr_t) {
    HeadlessRecord("DefWindowProc", message);
    if (message == MessageClose) WindowDestroy(window);
    return 0;
}

int32_t MessagePeek(WindowMessage* message, NativeWindow*, uint32_t, uint32_t, uint32_t remove) {
    PlayDueEvents();
    if (windows.queued > 0) {
        *message = windows.queue[0];
        if (remove & PeekRemove)
            std::memmove(windows.queue, windows.queue + 1, --windows.queued * sizeof(WindowMessage));
        return 1;
    }
    if (windows.quitPosted) {
        *message = {nullptr, MessageQuit, static_cast<uintptr_t>(windows.quitCode), 0, 0, 0, 0};
        if (remove & PeekRemove) windows.quitPosted = false;
        return 1;
    }
    HeadlessIdlePoll();
    PlayDueEvents();  // what falls due at the retrace waited for happens at it
    return 0;
}

int32_t MessageTranslate(const WindowMessage*) { return 0; }

intptr_t MessageDispatch(const WindowMessage* message) {
    if (message == nullptr || !Live(message->window)) return 0;
    return windows.report.windowClass.procedure(message->window, message->message, message->wParam, message->lParam);
}

void MessagePostQuit(int32_t code) {
    HeadlessRecord("PostQuitMessage", code);
    windows.quitPosted = true;
    windows.quitCode = code;
}

int32_t MessageBoxShow(NativeWindow*, const char* text, const char* caption, uint32_t) {
    HeadlessRecord("MessageBox");
    CopyText(windows.messageText, text);
    CopyText(windows.messageCaption, caption);
    ++windows.report.messageBoxes;
    std::fprintf(stderr, "message box [%s]: %s\n", windows.messageCaption, windows.messageText);
    return ButtonOk;
}

int32_t CursorShow(int32_t show) {
    HeadlessRecord("ShowCursor", show);
    windows.report.cursorCount += show != 0 ? 1 : -1;
    return windows.report.cursorCount;
}

ModuleInstance* ProcessModuleHandle() { return &windows.module; }

void ProcessExit(uint32_t code) {
    HeadlessRecord("ExitProcess", code);
    if (windows.exitListener != nullptr) windows.exitListener(code);
    std::fflush(nullptr);
    std::_Exit(static_cast<int>(code));
}

void HeadlessScript(uint64_t frame, HeadlessEvent event) {
    if (windows.scripted == ScriptCapacity) return;
    // Kept in order of frame; events of one frame in the order given.
    uint32_t at = windows.scripted;
    while (at > windows.played && windows.script[at - 1].frame > frame) --at;
    std::memmove(windows.script + at + 1, windows.script + at, (windows.scripted - at) * sizeof(ScriptEntry));
    windows.script[at] = {frame, event};
    ++windows.scripted;
}

void HeadlessSetDesktopSize(int32_t width, int32_t height) {
    windows.desktopWidth = width;
    windows.desktopHeight = height;
}

void HeadlessSetActivateOnShow(bool activate) { windows.noActivateOnShow = !activate; }
void HeadlessFailWindowCreation() { windows.failCreation = true; }
void HeadlessSetExitListener(void (*listener)(uint32_t)) { windows.exitListener = listener; }

HeadlessWindowReport HeadlessWindowState() {
    HeadlessWindowReport r = windows.report;
    r.messageText = windows.messageText;
    r.messageCaption = windows.messageCaption;
    return r;
}

bool HeadlessIsWindow(NativeWindow* window) { return Live(window); }

void HeadlessWindowReset() { windows = HeadlessWindows{}; }
