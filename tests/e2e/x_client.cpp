#include "tests/e2e/x_client.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/Xfixes.h>

#include <thread>

namespace {

Display* Connection(void* display) { return static_cast<Display*>(display); }

// Windows come and go while the test looks at them (the show makes short-lived ones as it starts):
// a request about one that has gone fails, and the test carries on instead of ending as Xlib would.
int IgnoreError(Display*, XErrorEvent*) { return 0; }

}  // namespace

XClient::XClient(const std::string& display) : display_(XOpenDisplay(display.c_str())) {
    XSetErrorHandler(IgnoreError);
}

XClient::~XClient() {
    if (display_ != nullptr) XCloseDisplay(Connection(display_));
}

XWindowId XClient::FindViewable(const std::string& name) {
    Display* d = Connection(display_);
    Window root, parent, *children = nullptr;
    unsigned int count = 0;
    XWindowId found = 0;
    if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count) == 0) return 0;
    for (unsigned int k = 0; k < count && found == 0; ++k) {
        char* windowName = nullptr;
        XWindowAttributes attributes;
        if (XFetchName(d, children[k], &windowName) != 0 && windowName != nullptr && name == windowName &&
            XGetWindowAttributes(d, children[k], &attributes) != 0 && attributes.map_state == IsViewable)
            found = children[k];
        if (windowName != nullptr) XFree(windowName);
    }
    if (children != nullptr) XFree(children);
    return found;
}

RgbImage XClient::Screenshot() {
    Display* d = Connection(display_);
    const Window root = DefaultRootWindow(d);
    XWindowAttributes attributes;
    XGetWindowAttributes(d, root, &attributes);
    RgbImage image;
    XImage* shot = XGetImage(d, root, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (shot == nullptr) return image;
    image.width = static_cast<uint32_t>(attributes.width);
    image.height = static_cast<uint32_t>(attributes.height);
    image.rgb.resize(size_t{image.width} * image.height * 3);
    uint8_t* out = image.rgb.data();
    for (uint32_t y = 0; y < image.height; ++y)
        for (uint32_t x = 0; x < image.width; ++x, out += 3) {
            const unsigned long pixel = XGetPixel(shot, static_cast<int>(x), static_cast<int>(y));
            out[0] = static_cast<uint8_t>((pixel & shot->red_mask) >> 16);
            out[1] = static_cast<uint8_t>((pixel & shot->green_mask) >> 8);
            out[2] = static_cast<uint8_t>(pixel & shot->blue_mask);
        }
    XDestroyImage(shot);
    return image;
}

void XClient::PressKey(unsigned long keysym) {
    Display* d = Connection(display_);
    const KeyCode code = XKeysymToKeycode(d, keysym);
    XTestFakeKeyEvent(d, code, True, CurrentTime);
    XTestFakeKeyEvent(d, code, False, CurrentTime);
    XSync(d, False);
}

void XClient::PressChord(unsigned long modifier, unsigned long key) {
    Display* d = Connection(display_);
    const KeyCode held = XKeysymToKeycode(d, modifier);
    XTestFakeKeyEvent(d, held, True, CurrentTime);
    PressKey(key);
    XTestFakeKeyEvent(d, held, False, CurrentTime);
    XSync(d, False);
}

void XClient::RequestClose(XWindowId window) {
    Display* d = Connection(display_);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, window, False, NoEventMask, &event);
    XSync(d, False);
}

void XClient::FocusElsewhere() {
    Display* d = Connection(display_);
    if (elsewhere_ == 0) {
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        elsewhere_ = XCreateWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, InputOnly, CopyFromParent,
                                   CWOverrideRedirect, &attributes);
        XMapWindow(d, elsewhere_);
        XSync(d, False);
    }
    XSetInputFocus(d, elsewhere_, RevertToPointerRoot, CurrentTime);
    XSync(d, False);
}

void XClient::FocusOn(XWindowId window) {
    Display* d = Connection(display_);
    XSetInputFocus(d, window, RevertToPointerRoot, CurrentTime);
    XSync(d, False);
}

bool XClient::CursorHidden() {
    XFixesCursorImage* cursor = XFixesGetCursorImage(Connection(display_));
    if (cursor == nullptr) return false;
    bool hidden = true;
    for (int k = 0; k < cursor->width * cursor->height; ++k) hidden = hidden && (cursor->pixels[k] >> 24) == 0;
    XFree(cursor);
    return hidden;
}

// Each drawing of the window makes its damage non-empty, which is reported once and cleared again
// here at once, so every frame counts one. The whole window starts damaged: that report is not a
// frame.
uint32_t XClient::CountPresents(XWindowId window, std::chrono::milliseconds span) {
    Display* d = Connection(display_);
    int eventBase = 0, errorBase = 0;
    if (XDamageQueryExtension(d, &eventBase, &errorBase) == 0) return 0;
    const Damage damage = XDamageCreate(d, window, XDamageReportNonEmpty);
    XDamageSubtract(d, damage, None, None);
    XSync(d, True);
    uint32_t count = 0;
    const auto end = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < end) {
        while (XPending(d) > 0) {
            XEvent event;
            XNextEvent(d, &event);
            if (event.type != eventBase + XDamageNotify) continue;
            ++count;
            XDamageSubtract(d, damage, None, None);
            XFlush(d);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    XDamageDestroy(d, damage);
    XSync(d, False);
    return count;
}
