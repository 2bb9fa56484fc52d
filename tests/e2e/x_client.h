#pragma once
// The end-to-end test's own connection to the virtual X screen: it finds the show's window,
// looks at the screen, presses keys, asks the window to close and moves the keyboard focus, as a
// person and a window manager would.

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

// An X window's id; Xlib itself stays out of the tests' headers, whose names its macros would hit.
using XWindowId = unsigned long;

struct RgbImage {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgb;  // rows top first, three bytes a pixel

    const uint8_t* At(uint32_t x, uint32_t y) const { return rgb.data() + (size_t{y} * width + x) * 3; }
    bool operator==(const RgbImage&) const = default;
};

class XClient {
public:
    explicit XClient(const std::string& display);
    ~XClient();
    XClient(const XClient&) = delete;
    XClient& operator=(const XClient&) = delete;

    bool Connected() const { return display_ != nullptr; }
    // The mapped top-level window named `name`, or 0.
    XWindowId FindViewable(const std::string& name);
    RgbImage Screenshot();
    // Presses and releases the key (an X keysym) in the window that has the keyboard focus.
    void PressKey(unsigned long keysym);
    // Presses `key` while `modifier` is held, as Alt+Enter.
    void PressChord(unsigned long modifier, unsigned long key);
    // Asks the window to close as a window manager does: a WM_DELETE_WINDOW message.
    void RequestClose(XWindowId window);
    // Gives the keyboard focus to an invisible window of the test's own.
    void FocusElsewhere();
    void FocusOn(XWindowId window);
    // True when the pointer's cursor shows no pixel.
    bool CursorHidden();
    // How many times the window's content is drawn anew within `span`: the frames it presents.
    uint32_t CountPresents(XWindowId window, std::chrono::milliseconds span);

private:
    void* display_ = nullptr;  // the Xlib connection
    XWindowId elsewhere_ = 0;
};
