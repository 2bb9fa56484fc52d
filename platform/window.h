#pragma once
// The window service: a window class with its procedure, one top-level window, its showing and
// keyboard focus, the message queue (peek, translate, dispatch, quit), the default procedure,
// message boxes, the mouse cursor and the size of the desktop. Message numbers and values are the
// Win32 ones; a backend over another system delivers the four events of the show's window
// procedure (activation change, Escape, close request, destruction) as these messages.

#include <cstdint>

struct NativeWindow;
// The program's module, and a brush to paint a background with: handles owned by the backend.
struct ModuleInstance;
struct StockBrush;

using WindowProcedure = intptr_t (*)(NativeWindow* window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// A window class: the members of the platform's extended class record, in its order.
struct WindowClassInfo {
    uint32_t size;
    uint32_t style;
    WindowProcedure procedure;
    int32_t classExtra;
    int32_t windowExtra;
    ModuleInstance* instance;
    void* icon;
    void* cursor;
    StockBrush* background;
    const char* menuName;
    const char* className;
    void* smallIcon;
};
// The size of the platform's class record, which it checks in `size`.
inline constexpr uint32_t WindowClassInfoSize = 48;

// One message of the queue.
struct WindowMessage {
    NativeWindow* window;
    uint32_t message;
    uintptr_t wParam;
    intptr_t lParam;
    uint32_t time;
    int32_t x;
    int32_t y;
};

// Messages.
inline constexpr uint32_t MessageDestroy = 0x0002;
inline constexpr uint32_t MessageClose = 0x0010;
inline constexpr uint32_t MessageQuit = 0x0012;
inline constexpr uint32_t MessageActivateApp = 0x001C;
inline constexpr uint32_t MessageKeyDown = 0x0100;
// The virtual key of Escape, in wParam of MessageKeyDown.
inline constexpr uintptr_t KeyEscape = 0x1B;
// Class styles: redraw on a change of width and of height.
inline constexpr uint32_t ClassHorizontalRedraw = 0x0002;
inline constexpr uint32_t ClassVerticalRedraw = 0x0001;
// Window styles.
inline constexpr uint32_t WindowStyleTopmost = 0x00000008;  // extended style
inline constexpr uint32_t WindowStylePopup = 0x80000000;
// Show commands.
inline constexpr int32_t ShowNormal = 1;
inline constexpr int32_t ShowDefault = 10;
// PeekMessage: take the message off the queue.
inline constexpr uint32_t PeekRemove = 1;
// System metrics: the width and height of the desktop.
inline constexpr int32_t MetricScreenWidth = 0;
inline constexpr int32_t MetricScreenHeight = 1;
// A message box with one OK button.
inline constexpr uint32_t MessageBoxOk = 0;

StockBrush* StockBlackBrush();
uint16_t WindowRegisterClass(const WindowClassInfo* windowClass);
int32_t SystemMetric(int32_t index);
NativeWindow* WindowCreate(uint32_t extendedStyle, const char* className, const char* title, uint32_t style, int32_t x,
                           int32_t y, int32_t width, int32_t height, NativeWindow* parent, void* menu,
                           ModuleInstance* instance, void* parameter);
int32_t WindowShow(NativeWindow* window, int32_t command);
// Returns the window that had the focus before.
NativeWindow* WindowSetFocus(NativeWindow* window);
NativeWindow* WindowGetFocus();
NativeWindow* WindowGetForeground();
int32_t WindowDestroy(NativeWindow* window);
intptr_t WindowDefaultProc(NativeWindow* window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// Nonzero when a message was taken.
int32_t MessagePeek(WindowMessage* message, NativeWindow* window, uint32_t first, uint32_t last, uint32_t remove);
int32_t MessageTranslate(const WindowMessage* message);
intptr_t MessageDispatch(const WindowMessage* message);
void MessagePostQuit(int32_t code);
int32_t MessageBoxShow(NativeWindow* owner, const char* text, const char* caption, uint32_t type);

// Returns the new display count: the cursor shows while it is 0 or more.
int32_t CursorShow(int32_t show);
