#include "tests/e2e/x11_input.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace {

Window FindNamed(Display* display, Window parent, const std::string& title) {
    char* name = nullptr;
    if (XFetchName(display, parent, &name) != 0 && name != nullptr) {
        const bool found = title == name;
        XFree(name);
        if (found) return parent;
    }
    Window root = 0;
    Window up = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, parent, &root, &up, &children, &count) == 0) return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && found == 0; ++i) found = FindNamed(display, children[i], title);
    if (children != nullptr) XFree(children);
    return found;
}

Display* Open(const std::string& name, std::string& error) {
    Display* display = XOpenDisplay(name.c_str());
    if (display == nullptr) error = "cannot open X display " + name;
    return display;
}

}  // namespace

bool PressKeys(const std::string& name, const std::vector<unsigned long>& keysyms, std::string& error) {
    Display* display = Open(name, error);
    if (display == nullptr) return false;
    int event = 0, errorBase = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display, &event, &errorBase, &major, &minor)) {
        XCloseDisplay(display);
        return error = "X display " + name + " has no test extension", false;
    }
    for (const unsigned long keysym : keysyms)
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, keysym), True, CurrentTime);
    for (auto k = keysyms.rbegin(); k != keysyms.rend(); ++k)
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, *k), False, CurrentTime);
    XSync(display, False);
    XCloseDisplay(display);
    return true;
}

bool RequestClose(const std::string& name, const std::string& title, std::string& error) {
    Display* display = Open(name, error);
    if (display == nullptr) return false;
    const Window window = FindNamed(display, DefaultRootWindow(display), title);
    if (window == 0) {
        XCloseDisplay(display);
        return error = "no window named \"" + title + "\" on X display " + name, false;
    }
    XEvent message;
    std::memset(&message, 0, sizeof message);
    message.xclient.type = ClientMessage;
    message.xclient.window = window;
    message.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    message.xclient.format = 32;
    message.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    message.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &message);
    XSync(display, False);
    XCloseDisplay(display);
    return true;
}

bool CountDrawings(const std::string& name, const std::string& title, uint32_t milliseconds, uint32_t& count,
                   std::string& error) {
    Display* display = Open(name, error);
    if (display == nullptr) return false;
    int eventBase = 0, errorBase = 0;
    const Window window = FindNamed(display, DefaultRootWindow(display), title);
    if (window == 0 || XDamageQueryExtension(display, &eventBase, &errorBase) == 0) {
        XCloseDisplay(display);
        return error = window == 0 ? "no window named \"" + title + "\" on X display " + name
                                   : "X display " + name + " has no damage extension",
               false;
    }
    const Damage damage = XDamageCreate(display, window, XDamageReportNonEmpty);
    XDamageSubtract(display, damage, None, None);
    XSync(display, True);
    count = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != eventBase + XDamageNotify) continue;
            ++count;
            XDamageSubtract(display, damage, None, None);
            XFlush(display);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    XDamageDestroy(display, damage);
    XCloseDisplay(display);
    return true;
}
