#include "platform/emulated/emulated_hooks.h"
#include "platform/emulated/emulated_window.h"
#include "platform/web/web_host.h"
#include "platform/web/web_scheduler.h"

namespace {

// How long a message loop that has nothing to do and shows nothing waits for an input: about one
// refresh of the display.
constexpr uint32_t IdleWaitMs = 16;

// The page is the window. It has the keyboard focus from the show's start, which a click or a key
// made, until the page tells otherwise.
struct WebWindows {
    bool shown;
    bool focused;
};

WebWindows windows = {false, true};

bool InputWaiting(const void*) { return morvex_web_has_input() != 0; }

// The page's inputs as the events of the show's window procedure. A page is not closed as a
// window is: the tab goes, and the show with it.
void Translate(int32_t input) {
    switch (input) {
        case WebInputFocusGained:
            windows.focused = true;
            EmulatedWindowSend(MessageActivateApp, 1);
            return;
        case WebInputFocusLost:
            windows.focused = false;
            EmulatedWindowSend(MessageActivateApp, 0);
            return;
        case WebInputEscape:
            EmulatedWindowPost(MessageKeyDown, KeyEscape);
            return;
        default:
            return;
    }
}

}  // namespace

bool HostWindowCreate(const char*, int32_t, int32_t, int32_t, int32_t) { return true; }

// As a window shown on the desktop is activated, the page that has the focus activates the show.
void HostWindowShow(bool firstTime) {
    windows.shown = true;
    if (firstTime && windows.focused) EmulatedWindowSend(MessageActivateApp, 1);
}

void HostWindowDestroy() { windows.shown = false; }

EmulatedOwner HostFocus() { return windows.focused ? EmulatedOwner::Ours : EmulatedOwner::AnotherApplication; }

EmulatedOwner HostForeground() { return windows.shown ? EmulatedOwner::Ours : EmulatedOwner::Nobody; }

// A page cannot take the focus: it has it or waits for it.
void HostSetFocus() {}

void HostDesktopSize(int32_t* width, int32_t* height) {
    *width = morvex_web_screen_size(0);
    *height = morvex_web_screen_size(1);
}

void HostCursorVisible(bool visible) { morvex_web_cursor(visible ? 1 : 0); }

void HostMessageBox(const char* text, const char* caption) { morvex_web_message(text, caption); }

void HostPumpEvents() {
    for (int32_t input = morvex_web_take_input(); input != WebInputNone; input = morvex_web_take_input())
        Translate(input);
}

// The page runs meanwhile: its sound, its events, and the feeder thread.
void HostIdle() { WebWait(IdleWaitMs, InputWaiting, nullptr); }

// The page keeps no log of its platform calls.
void HostTrace(const char*, int64_t) {}
