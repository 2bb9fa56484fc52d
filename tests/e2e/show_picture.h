#pragma once
// Reading a screenshot as the show's screen: where its 640x480 picture lies, and whether that
// picture is the show's (every 2x2 block a colour of the palette beside its dim copy, the bands,
// lines and field in their colours, the logo one of its two frames, the text area in the font's
// colours), with what moves in it.

#include "tests/e2e/x_client.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

inline constexpr uint32_t PictureWidth = 640;
inline constexpr uint32_t PictureHeight = 480;

struct PictureBox {
    uint32_t x, y, width, height;
};

// The smallest rectangle that holds every pixel of the screen that is not black; none when all is.
std::optional<PictureBox> FindPicture(const RgbImage& screen);
// The rectangle the picture's two bands span from edge to edge, the top of one to the bottom of the
// other: the picture among other things on the screen (a desktop, a window's frame), at any scale;
// none when no pixel has the bands' colours.
std::optional<PictureBox> FindPictureByBands(const RgbImage& screen);
// The 640x480 picture as the box shows it scaled: each pixel read at the centre of its cell.
RgbImage SamplePicture(const RgbImage& screen, const PictureBox& box);
// Where the picture belongs on a screen of that size: as large as fits with its aspect kept, in
// the middle. Everything outside it is to be black, so FindPicture finds exactly this box.
PictureBox FittedPicture(uint32_t screenWidth, uint32_t screenHeight);

struct ShowReading {
    std::vector<std::string> faults;  // what is not as the show draws it; empty when all is
    int logoFrame = -1;               // the logo frame shown, -1 when neither
    uint32_t glyphFill = 0;           // pixels of the glyphs' fill in the text area
};
ShowReading ReadShowPicture(const RgbImage& picture);
