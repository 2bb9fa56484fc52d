#include "shell/app_main.h"

intptr_t WindowProc(NativeWindow* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    switch (message) {
        case MessageActivateApp:
            appActive = static_cast<uint32_t>(wParam);
            return 0;
        case MessageKeyDown:
            if (wParam != KeyEscape) break;
            appActive = 0;
            MessagePostQuit(0);
            return 0;
        case MessageClose:
            WindowDestroy(window);
            return 0;
        case MessageDestroy:
            MessagePostQuit(0);
            return 0;
        default:
            break;
    }
    return WindowDefaultProc(window, message, wParam, lParam);
}
