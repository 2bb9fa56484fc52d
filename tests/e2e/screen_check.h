#pragma once
// What a person sees of the show on the 640x480 screen, checked against the picture's palette:
// the fixed layout in its colours, the dimmed checkerboard of every doubled pixel, and whether
// the logo and the text have moved between two moments.

#include "tests/e2e/xwd_image.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The 128 colours the show draws with, bright and dimmed, as the screen shows them.
struct ShowColours {
    std::array<Rgb, 128> bright;
    std::array<Rgb, 128> dim;
};

// Reads the palette of the built picture file (6-bit triples at byte 10).
bool ShowColoursRead(const std::string& picturePath, ShowColours& colours, std::string& error);

// The screen shows the layout: bands, lines and the open field around the logo and text areas.
bool ShowsLayout(const XwdImage& screen, const ShowColours& colours);
// Every problem with the layout and the checkerboard, one line each; empty when all holds.
std::vector<std::string> ScreenProblems(const XwdImage& screen, const ShowColours& colours);
// Whether the logo area, or the text area, differs between two screens.
bool LogoDiffers(const XwdImage& a, const XwdImage& b);
bool TextDiffers(const XwdImage& a, const XwdImage& b);
// Whether the text area of `part` shows some of what `whole` shows and no more: each of its cells
// is as in `whole` or still empty, and at least one is still empty where `whole` has one typed.
bool TextPartOf(const XwdImage& part, const XwdImage& whole, const ShowColours& colours);
