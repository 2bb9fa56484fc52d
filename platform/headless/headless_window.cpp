#include "platform/headless/headless_window.h"

#include "platform/emulated/emulated_hooks.h"
#include "platform/headless/headless_clock.h"
#include "platform/headless/headless_display.h"
#include "platform/headless/headless_log.h"
#include "platform/process.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr uint32_t ScriptCapacity = 64;
constexpr uint32_t TextCapacity = 256;
constexpr int32_t DefaultDesktopWidth = 1920;
constexpr int32_t DefaultDesktopHeight = 1080;

struct ScriptEntry {
    uint64_t frame;
    HeadlessEvent event;
};

struct HeadlessWindows {
    bool failCreation;
    bool noActivateOnShow;
    EmulatedOwner focus;
    EmulatedOwner foreground;
    int32_t desktopWidth = DefaultDesktopWidth;
    int32_t desktopHeight = DefaultDesktopHeight;
    ScriptEntry script[ScriptCapacity];
    uint32_t scripted;
    uint32_t played;
    uint32_t messageBoxes;
    char messageText[TextCapacity];
    char messageCaption[TextCapacity];
    void (*exitListener)(uint32_t);
};

HeadlessWindows windows;

bool WindowLives() { return EmulatedWindowState().created && !EmulatedWindowState().destroyed; }

void Happen(HeadlessEvent event) {
    switch (event) {
        case HeadlessEvent::ActivateOn:
            EmulatedWindowSend(MessageActivateApp, 1);
            break;
        case HeadlessEvent::ActivateOff:
            EmulatedWindowSend(MessageActivateApp, 0);
            break;
        case HeadlessEvent::FocusLost:
            windows.focus = EmulatedOwner::AnotherApplication;
            windows.foreground = EmulatedOwner::AnotherApplication;
            HeadlessTakeDisplay();
            break;
        case HeadlessEvent::FocusBack:
            if (!WindowLives()) break;
            windows.focus = EmulatedOwner::Ours;
            windows.foreground = EmulatedOwner::Ours;
            HeadlessGiveBackDisplay();
            break;
        case HeadlessEvent::Escape:
            EmulatedWindowPost(MessageKeyDown, KeyEscape);
            break;
        case HeadlessEvent::Close:
            EmulatedWindowPost(MessageClose, 0);
            break;
    }
}

void CopyText(char* target, const char* text) { std::snprintf(target, TextCapacity, "%s", text); }

}  // namespace

bool HostWindowCreate(const char*, int32_t, int32_t, int32_t, int32_t) { return !windows.failCreation; }

// Showing the window makes it the foreground one and activates the application, as on Windows.
void HostWindowShow(bool firstTime) {
    windows.foreground = EmulatedOwner::Ours;
    if (firstTime && !windows.noActivateOnShow) EmulatedWindowSend(MessageActivateApp, 1);
}

void HostWindowDestroy() {
    if (windows.focus == EmulatedOwner::Ours) windows.focus = EmulatedOwner::Nobody;
    if (windows.foreground == EmulatedOwner::Ours) windows.foreground = EmulatedOwner::Nobody;
}

EmulatedOwner HostFocus() { return windows.focus; }
EmulatedOwner HostForeground() { return windows.foreground; }
void HostSetFocus() { windows.focus = EmulatedOwner::Ours; }

void HostDesktopSize(int32_t* width, int32_t* height) {
    *width = windows.desktopWidth;
    *height = windows.desktopHeight;
}

void HostCursorVisible(bool) {}

void HostMessageBox(const char* text, const char* caption) {
    CopyText(windows.messageText, text);
    CopyText(windows.messageCaption, caption);
    ++windows.messageBoxes;
    std::fprintf(stderr, "message box [%s]: %s\n", windows.messageCaption, windows.messageText);
}

// The script's events that are due by the current retrace happen.
void HostPumpEvents() {
    const uint64_t now = HeadlessRefreshCount();
    while (windows.played < windows.scripted && windows.script[windows.played].frame <= now)
        Happen(windows.script[windows.played++].event);
}

void HostIdle() { HeadlessWaitForRetrace(); }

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
    return {EmulatedWindowState(), windows.messageBoxes, windows.messageText, windows.messageCaption};
}

bool HeadlessIsWindow(NativeWindow* window) { return EmulatedIsWindow(window); }

void HeadlessWindowReset() {
    windows = HeadlessWindows{};
    EmulatedWindowReset();
}
