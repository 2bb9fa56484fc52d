#include "shell/app_main.h"

#include "shell/display_device.h"
#include "shell/fatal_error.h"
#include "shell/frame_presentation.h"
#include "shell/startup_sequence.h"

NativeWindow* mainWindow;
uint32_t appActive;

WindowClassInfo WindowClass = {
    WindowClassInfoSize,
    ClassHorizontalRedraw | ClassVerticalRedraw,
    WindowProc,
    0,
    0,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    ShowCaption,
    nullptr,
};

namespace {

// Serves one message per pass; a pass that finds none presents a frame if the window has the
// focus. It never waits: the lock and the flip of each frame pace it. Returns the quit code, with
// the quit request posted again.
uint32_t RunMessageLoop() {
    WindowMessage message{};
    for (;;) {
        if (MessagePeek(&message, nullptr, 0, 0, PeekRemove) != 0) {
            if (message.message == MessageQuit) {
                MessagePostQuit(static_cast<int32_t>(message.wParam));
                return static_cast<uint32_t>(message.wParam);
            }
            MessageTranslate(&message);
            MessageDispatch(&message);
        } else if (WindowGetFocus() == mainWindow) {
            PresentFrame();
        }
    }
}

}  // namespace

uint32_t AppMain(ModuleInstance* instance, ModuleInstance*, const char*, int32_t) {
    WindowClass.instance = instance;
    WindowClass.background = StockBlackBrush();
    WindowRegisterClass(&WindowClass);
    // The desktop as the program found it, before the display mode changes.
    const int32_t width = SystemMetric(MetricScreenWidth);
    const int32_t height = SystemMetric(MetricScreenHeight);
    mainWindow = WindowCreate(WindowStyleTopmost, ShowCaption, ShowCaption, WindowStylePopup, 0, 0, width, height,
                              nullptr, nullptr, instance, nullptr);
    WindowShow(mainWindow, ShowNormal);
    WindowSetFocus(mainWindow);
    DisplayOpen();
    CursorShow(0);
    StartupSequence();
    const uint32_t quitCode = RunMessageLoop();
    ShutdownSequence();
    return quitCode;
}
