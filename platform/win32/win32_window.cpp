// The window service over USER32 and GDI32. Our window procedure uses the C calling convention;
// the system calls window procedures in its own, through a routine here that passes the call on.
#include "platform/window.h"

#include "platform/win32/win32_pacing.h"
#include "platform/win32/win32_windowed.h"

#include <windows.h>

namespace {

// The procedure of the one window class the program registers.
WindowProcedure classProcedure;

HWND Native(NativeWindow* window) { return reinterpret_cast<HWND>(window); }
NativeWindow* Ours(HWND window) { return reinterpret_cast<NativeWindow*>(window); }

// Windows enters window procedures with the stack aligned to 4 bytes only. The display answers
// what is its own (Alt+Enter, and painting in a window) before the show's procedure sees it.
__attribute__((force_align_arg_pointer)) LRESULT CALLBACK ClassProcedure(HWND window, UINT message, WPARAM wParam,
                                                                         LPARAM lParam) {
    LRESULT result = 0;
    if (Win32DisplayMessage(window, message, wParam, lParam, &result)) return result;
    return classProcedure(Ours(window), message, wParam, lParam);
}

MSG ToNative(const WindowMessage& message) {
    MSG native{};
    native.hwnd = Native(message.window);
    native.message = message.message;
    native.wParam = message.wParam;
    native.lParam = message.lParam;
    native.time = message.time;
    native.pt = {message.x, message.y};
    return native;
}

WindowMessage ToOurs(const MSG& native) {
    return {Ours(native.hwnd), native.message, native.wParam, native.lParam, native.time, native.pt.x, native.pt.y};
}

}  // namespace

StockBrush* StockBlackBrush() { return reinterpret_cast<StockBrush*>(GetStockObject(BLACK_BRUSH)); }

// One class procedure at a time: a class with another procedure is refused, as a failed
// registration (atom 0).
uint16_t WindowRegisterClass(const WindowClassInfo* windowClass) {
    if (classProcedure != nullptr && classProcedure != windowClass->procedure) return 0;
    classProcedure = windowClass->procedure;
    WNDCLASSEXA native{};
    native.cbSize = windowClass->size;
    native.style = windowClass->style;
    native.lpfnWndProc = ClassProcedure;
    native.cbClsExtra = windowClass->classExtra;
    native.cbWndExtra = windowClass->windowExtra;
    native.hInstance = reinterpret_cast<HINSTANCE>(windowClass->instance);
    native.hIcon = static_cast<HICON>(windowClass->icon);
    native.hCursor = static_cast<HCURSOR>(windowClass->cursor);
    native.hbrBackground = reinterpret_cast<HBRUSH>(windowClass->background);
    native.lpszMenuName = windowClass->menuName;
    native.lpszClassName = windowClass->className;
    native.hIconSm = static_cast<HICON>(windowClass->smallIcon);
    return RegisterClassExA(&native);
}

int32_t SystemMetric(int32_t index) { return GetSystemMetrics(index); }

// With --window the show's full-screen window is made a framed one before it is first shown.
NativeWindow* WindowCreate(uint32_t extendedStyle, const char* className, const char* title, uint32_t style, int32_t x,
                           int32_t y, int32_t width, int32_t height, NativeWindow* parent, void* menu,
                           ModuleInstance* instance, void* parameter) {
    HWND window = CreateWindowExA(extendedStyle, className, title, style, x, y, width, height, Native(parent),
                                  static_cast<HMENU>(menu), reinterpret_cast<HINSTANCE>(instance), parameter);
    if (window != nullptr && win32Windowed) Win32WindowFrame(window);
    return Ours(window);
}

// A window is painted at once: the show serves no message until its start-up has ended.
int32_t WindowShow(NativeWindow* window, int32_t command) {
    const BOOL wasVisible = ShowWindow(Native(window), command);
    if (win32Windowed) UpdateWindow(Native(window));
    return wasVisible;
}

NativeWindow* WindowSetFocus(NativeWindow* window) { return Ours(SetFocus(Native(window))); }

NativeWindow* WindowGetFocus() { return Ours(GetFocus()); }

NativeWindow* WindowGetForeground() { return Ours(GetForegroundWindow()); }

int32_t WindowDestroy(NativeWindow* window) { return DestroyWindow(Native(window)); }

intptr_t WindowDefaultProc(NativeWindow* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    return DefWindowProcA(Native(window), message, wParam, lParam);
}

// A loop that finds nothing and has flipped no frame since it last found nothing cannot present
// (its window lacks the focus, or the display is taken): it waits up to one refresh for a message
// rather than spin.
int32_t MessagePeek(WindowMessage* message, NativeWindow* window, uint32_t first, uint32_t last, uint32_t remove) {
    MSG native{};
    const BOOL taken = PeekMessageA(&native, Native(window), first, last, remove);
    if (taken) {
        *message = ToOurs(native);
    } else if (!Win32PacingTakeFlipMark()) {
        MsgWaitForMultipleObjectsEx(0, nullptr, Win32PacingRefreshMillis(), QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
    return taken;
}

int32_t MessageTranslate(const WindowMessage* message) {
    const MSG native = ToNative(*message);
    return TranslateMessage(&native);
}

intptr_t MessageDispatch(const WindowMessage* message) {
    const MSG native = ToNative(*message);
    return DispatchMessageA(&native);
}

void MessagePostQuit(int32_t code) { PostQuitMessage(code); }

int32_t MessageBoxShow(NativeWindow* owner, const char* text, const char* caption, uint32_t type) {
    return MessageBoxA(Native(owner), text, caption, type);
}

static_assert(sizeof(WNDCLASSEXA) == WindowClassInfoSize);
static_assert(MessageDestroy == WM_DESTROY && MessageClose == WM_CLOSE && MessageQuit == WM_QUIT);
static_assert(MessageActivateApp == WM_ACTIVATEAPP && MessageKeyDown == WM_KEYDOWN && KeyEscape == VK_ESCAPE);
static_assert(ClassHorizontalRedraw == CS_HREDRAW && ClassVerticalRedraw == CS_VREDRAW);
static_assert(WindowStyleTopmost == WS_EX_TOPMOST && WindowStylePopup == WS_POPUP);
static_assert(ShowNormal == SW_SHOWNORMAL && ShowDefault == SW_SHOWDEFAULT && PeekRemove == PM_REMOVE);
static_assert(MetricScreenWidth == SM_CXSCREEN && MetricScreenHeight == SM_CYSCREEN && MessageBoxOk == MB_OK);
