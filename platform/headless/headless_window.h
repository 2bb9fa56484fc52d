#pragma once
// The headless window device: the emulated window under a script of window events by frame, the
// keyboard focus and the foreground as the system would move them, message boxes recorded for the
// tests, and the end of the process.

#include "platform/emulated/emulated_window.h"
#include "platform/window.h"

#include <cstdint>

// What the script makes happen to the window, as the system would report it.
enum class HeadlessEvent : uint32_t {
    ActivateOn,   // the program becomes the active application (a sent activation message)
    ActivateOff,  // another application becomes active
    FocusLost,    // the window loses the keyboard focus and the foreground, and the display with them
    FocusBack,    // the window gets them back (its surfaces stay lost until restored)
    Escape,       // Escape is pressed in the window
    Close,        // the user asks the window to close
};

// Schedules an event for the first poll of the message queue at or after retrace `frame`
// (HeadlessRefreshCount). Events of one frame happen in the order they were scheduled.
void HeadlessScript(uint64_t frame, HeadlessEvent event);

// The desktop's size, as the system metrics report it; 1920x1080 unless set.
void HeadlessSetDesktopSize(int32_t width, int32_t height);
// Showing the window activates the application, as on Windows; a test can turn that off.
void HeadlessSetActivateOnShow(bool activate);
// The window is not made: creation returns null.
void HeadlessFailWindowCreation();
// Called with the exit code when the process ends, before it ends.
void HeadlessSetExitListener(void (*listener)(uint32_t code));

// What the program made of its window, and the message boxes it showed.
struct HeadlessWindowReport : EmulatedWindowRecord {
    uint32_t messageBoxes;
    const char* messageText;  // of the last message box, "" when none was shown
    const char* messageCaption;
};
HeadlessWindowReport HeadlessWindowState();
// True for the window while it exists.
bool HeadlessIsWindow(NativeWindow* window);

void HeadlessWindowReset();
