#include "platform/win32/win32_windowed.h"

#include "platform/picture_change.h"
#include "platform/picture_scaling.h"
#include "platform/win32/win32_display_state.h"
#include "platform/window.h"

#include <cstring>

bool win32Windowed;

namespace {

// In lParam of a key message: Alt is held; the key was already down (a repeat).
constexpr LPARAM AltHeld = LPARAM{1} << 29;
constexpr LPARAM KeyWasDown = LPARAM{1} << 30;

// The picture as GDI takes it: 8-bit indices, rows top first, the palette as its colour table.
struct PictureBitmap {
    BITMAPINFOHEADER header;
    RGBQUAD colours[PaletteSize];
};

PictureBitmap bitmap;
// The picture as the window shows it, when `shownWhole`: a frame draws only what it changes, as
// GDI's work, and the system's to put it on the screen, grow with the pixels drawn.
uint8_t shown[WindowedMaxWidth * WindowedMaxHeight];
bool shownWhole;
// Where the window was as a window before it covered the screen; length 0 until then.
WINDOWPLACEMENT placement;
// The show's count of the cursor (shown while 0 or more), and whether the system hides it for us:
// full screen hides it everywhere, a window only over the picture, so that its frame can be used.
int32_t cursorCount;
bool cursorHidden;

void FollowCursor() {
    const bool hide = cursorCount < 0 && !win32Windowed;
    if (hide == cursorHidden) return;
    ShowCursor(hide ? FALSE : TRUE);
    cursorHidden = hide;
}

// Over the picture the pointer is hidden as it enters, but a window that changes under a pointer
// standing still gets no message to hide it by.
void HideCursorOverClient(HWND window) {
    POINT pointer;
    RECT client;
    if (cursorCount >= 0 || !GetCursorPos(&pointer) || !ScreenToClient(window, &pointer)) return;
    if (GetClientRect(window, &client) && PtInRect(&client, pointer)) SetCursor(nullptr);
}

// The largest whole multiple of the picture that fits the work area with the frame, in its middle.
void Place(HWND window) {
    RECT outer;
    RECT inner;
    GetWindowRect(window, &outer);
    GetClientRect(window, &inner);
    const int32_t frameWidth = (outer.right - outer.left) - inner.right;
    const int32_t frameHeight = (outer.bottom - outer.top) - inner.bottom;
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoA(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT& work = monitor.rcWork;
    const int32_t workWidth = work.right - work.left;
    const int32_t workHeight = work.bottom - work.top;
    const int32_t scale =
        PictureWholeScale(workWidth - frameWidth, workHeight - frameHeight, WindowedMaxWidth, WindowedMaxHeight);
    const int32_t width = scale * static_cast<int32_t>(WindowedMaxWidth) + frameWidth;
    const int32_t height = scale * static_cast<int32_t>(WindowedMaxHeight) + frameHeight;
    // A window larger than the work area keeps its title bar on the screen.
    const int32_t x = work.left + (workWidth > width ? (workWidth - width) / 2 : 0);
    const int32_t y = work.top + (workHeight > height ? (workHeight - height) / 2 : 0);
    SetWindowPos(window, HWND_NOTOPMOST, x, y, width, height, SWP_NOACTIVATE);
}

void FillBeside(HDC dc, const RECT& client, const PictureArea& picture) {
    const HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    const LONG right = picture.x + picture.width;
    const LONG bottom = picture.y + picture.height;
    const RECT beside[4] = {
        {0, 0, client.right, picture.y},
        {0, bottom, client.right, client.bottom},
        {0, picture.y, picture.x, bottom},
        {right, picture.y, client.right, bottom},
    };
    for (const RECT& part : beside)
        if (part.right > part.left && part.bottom > part.top) FillRect(dc, &part, black);
}

PictureArea Fitted(HWND window, RECT& client) {
    GetClientRect(window, &client);
    return PictureFitted(client.right, client.bottom, static_cast<int32_t>(win32Display.width),
                         static_cast<int32_t>(win32Display.height));
}

// Every pixel a sharp block: the stretch takes the nearest source pixel, nothing is blended.
void Stretch(HDC dc, const PictureArea& picture) {
    const Win32Display& d = win32Display;
    const auto width = static_cast<int32_t>(d.width);
    const auto height = static_cast<int32_t>(d.height);
    bitmap.header = {sizeof bitmap.header, width, -height, 1, 8, BI_RGB, 0, 0, 0, PaletteSize, 0};
    for (uint32_t i = 0; i < PaletteSize; ++i)
        bitmap.colours[i] = {d.colours[i].peBlue, d.colours[i].peGreen, d.colours[i].peRed, 0};
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchDIBits(dc, picture.x, picture.y, picture.width, picture.height, 0, 0, width, height, d.pixels,
                  reinterpret_cast<const BITMAPINFO*>(&bitmap), DIB_RGB_COLORS, SRCCOPY);
}

void Draw(HWND window, HDC dc) {
    RECT client;
    const PictureArea picture = Fitted(window, client);
    FillBeside(dc, client, picture);
    if (picture.width != 0 && picture.height != 0) Stretch(dc, picture);
    memcpy(shown, win32Display.pixels, sizeof shown);
    shownWhole = true;
}

// What only a window answers itself.
bool AnswerInWindow(HWND window, UINT message, LPARAM lParam, LRESULT* result) {
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT paint;
            Draw(window, BeginPaint(window, &paint));
            EndPaint(window, &paint);
            *result = 0;
            return true;
        }
        case WM_ERASEBKGND:
            // Painting covers the whole client area, the black beside the picture included.
            *result = 1;
            return true;
        case WM_SIZE:
            HideCursorOverClient(window);
            return false;
        case WM_SETCURSOR:
            if (LOWORD(lParam) != HTCLIENT) return false;
            SetCursor(cursorCount < 0 ? nullptr : LoadCursorA(nullptr, IDC_ARROW));
            *result = TRUE;
            return true;
        case WM_DPICHANGED: {
            // The size the system proposes for the new monitor's DPI.
            const RECT& proposed = *reinterpret_cast<const RECT*>(lParam);
            SetWindowPos(window, nullptr, proposed.left, proposed.top, proposed.right - proposed.left,
                         proposed.bottom - proposed.top, SWP_NOZORDER | SWP_NOACTIVATE);
            *result = 0;
            return true;
        }
        default:
            return false;
    }
}

}  // namespace

void Win32WindowFrame(HWND window) {
    const LONG style = GetWindowLongA(window, GWL_STYLE);
    SetWindowLongA(window, GWL_STYLE, (style & ~WS_POPUP) | WS_OVERLAPPEDWINDOW);
    SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_FRAMECHANGED | SWP_NOACTIVATE);
    if (placement.length != 0)
        SetWindowPlacement(window, &placement);
    else
        Place(window);
    shownWhole = false;
    FollowCursor();
    HideCursorOverClient(window);
}

void Win32WindowCover(HWND window) {
    placement.length = sizeof placement;
    if (!GetWindowPlacement(window, &placement)) placement.length = 0;
    // Not maximised any more, so that its place as a window, maximised, is taken again.
    const LONG style = GetWindowLongA(window, GWL_STYLE);
    SetWindowLongA(window, GWL_STYLE, (style & ~(WS_OVERLAPPEDWINDOW | WS_MAXIMIZE)) | WS_POPUP);
    SetWindowPos(window, HWND_TOPMOST, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                 SWP_FRAMECHANGED);
    FollowCursor();
}

void Win32WindowDraw(HWND window) {
    HDC dc = GetDC(window);
    Draw(window, dc);
    ReleaseDC(window, dc);
}

// The whole picture is stretched as always, so that each pixel lands where it always does, but
// clipped to where the changed pixels land.
void Win32WindowFlip(HWND window) {
    if (!shownWhole) return Win32WindowDraw(window);
    const Win32Display& d = win32Display;
    const PictureChange changed = PictureChanged(d.pixels, shown, d.width, d.height);
    if (changed.right == 0) return;
    RECT client;
    const PictureArea picture = Fitted(window, client);
    const PictureArea part = PictureFittedPart(
        picture, static_cast<int32_t>(d.width), static_cast<int32_t>(d.height), static_cast<int32_t>(changed.left),
        static_cast<int32_t>(changed.top), static_cast<int32_t>(changed.right), static_cast<int32_t>(changed.bottom));
    HDC dc = GetDC(window);
    IntersectClipRect(dc, part.x, part.y, part.x + part.width, part.y + part.height);
    Stretch(dc, picture);
    ReleaseDC(window, dc);
    memcpy(shown, d.pixels, sizeof shown);
}

// Alt+Enter and its character are answered in either mode, repeats included, so that the default
// procedure does not look for a menu and beep.
bool Win32DisplayMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if ((message == WM_SYSKEYDOWN && wParam == VK_RETURN) || (message == WM_SYSCHAR && wParam == '\r')) {
        if ((lParam & AltHeld) == 0) return false;
        if (message == WM_SYSKEYDOWN && (lParam & KeyWasDown) == 0) Win32DisplayToggle();
        *result = 0;
        return true;
    }
    return win32Windowed && AnswerInWindow(window, message, lParam, result);
}

int32_t CursorShow(int32_t show) {
    cursorCount += show != 0 ? 1 : -1;
    FollowCursor();
    if (win32Windowed && win32Display.window != nullptr) HideCursorOverClient(win32Display.window);
    return cursorCount;
}
