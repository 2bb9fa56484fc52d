#pragma once
// What a person does to the show's window on the X server: press a key, or ask the window to
// close the way a window manager does (a WM_DELETE_WINDOW message to the window); and how often
// the window is drawn, as a person sees its frames.

#include <cstdint>
#include <string>
#include <vector>

// Presses the keys (X keysyms) in their order and releases them in the reverse order, through the
// server's test extension, as a keyboard would: Escape alone, or Alt and Enter.
bool PressKeys(const std::string& display, const std::vector<unsigned long>& keysyms, std::string& error);
// Sends the close request to the top-level window whose name is `title`.
bool RequestClose(const std::string& display, const std::string& title, std::string& error);
// Counts the drawings of the top-level window whose name is `title` over `milliseconds`: each
// drawing damages the window, which is reported once and cleared again at once, so each frame
// counts one.
bool CountDrawings(const std::string& display, const std::string& title, uint32_t milliseconds, uint32_t& count,
                   std::string& error);
