#include "tests/support/show_reset.h"

#include "assets/embedded.h"
#include "platform/headless/headless_display.h"
#include "platform/headless/headless_reset.h"
#include "platform/process.h"
#include "platform/window.h"
#include "replayer/replayer_state.h"
#include "screen/logo.h"
#include "screen/screen_buffer.h"
#include "screen/screen_palette.h"
#include "screen/text_pager.h"
#include "shell/app_main.h"
#include "shell/display_device.h"

#include <cstring>

namespace {

intptr_t DefaultOnly(NativeWindow* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    return WindowDefaultProc(window, message, wParam, lParam);
}

}  // namespace

void ResetShow() {
    HeadlessReset();
    std::memset(ScreenBuffer, 0, sizeof ScreenBuffer);
    std::memset(ScreenPalette, 0, sizeof ScreenPalette);
    const PagerState start{nullptr, PageTable, 0, nullptr, 0, 0, 0, 0};
    pagerState = start;
    logoState = {};
    displayDevice = {};
    mainWindow = nullptr;
    appActive = 0;
    replayerState = ReplayerPowerOnState;
}

void OpenDisplay(WindowProcedure procedure) {
    static const char className[] = "test window";
    WindowClassInfo windowClass{};
    windowClass.size = WindowClassInfoSize;
    windowClass.procedure = procedure != nullptr ? procedure : DefaultOnly;
    windowClass.instance = ProcessModuleHandle();
    windowClass.className = className;
    WindowRegisterClass(&windowClass);
    mainWindow = WindowCreate(0, className, className, WindowStylePopup, 0, 0, 640, 480, nullptr, nullptr,
                              ProcessModuleHandle(), nullptr);
    DisplayOpen();
}

uint32_t RunShow() { return AppMain(ProcessModuleHandle(), nullptr, nullptr, ShowDefault); }

uint8_t VisibleIndex(uint32_t x, uint32_t y) { return HeadlessLastFrameIndices()[y * 640 + x]; }
