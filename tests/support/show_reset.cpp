#include "tests/support/show_reset.h"

#include "platform/headless/headless_display.h"
#include "platform/headless/headless_reset.h"
#include "platform/process.h"
#include "platform/window.h"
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
    const PagerState start{nullptr, pagerState.pageTable, 0, nullptr, 0, 0, 0, 0};
    pagerState = start;
    logoState = {};
    displayDevice = {};
    mainWindow = nullptr;
    appActive = 0;
}

void OpenDisplay() {
    static const char className[] = "test window";
    WindowClassInfo windowClass{};
    windowClass.size = WindowClassInfoSize;
    windowClass.procedure = DefaultOnly;
    windowClass.instance = ProcessModuleHandle();
    windowClass.className = className;
    WindowRegisterClass(&windowClass);
    mainWindow = WindowCreate(0, className, className, WindowStylePopup, 0, 0, 640, 480, nullptr, nullptr,
                              ProcessModuleHandle(), nullptr);
    DisplayOpen();
}

uint8_t VisibleIndex(uint32_t x, uint32_t y) {
    return HeadlessSurfacePixels(1)[y * static_cast<uint32_t>(HeadlessSurfacePitch()) + x];
}
