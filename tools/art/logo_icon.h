#pragma once
// The program's icon, made from the logo's first frame: its pixels in the palette's colours, the
// background transparent, enlarged by whole multiples so that every pixel stays a sharp block.

#include "tools/art/logo_art.h"
#include "tools/art/palette_table.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

using IconColour = std::array<uint8_t, 3>;  // red, green, blue at 8-bit scale

// The frame with its colours renumbered from 1 in order of first use; 0 is transparent.
struct IconImage {
    std::array<uint8_t, LogoSize * LogoSize> pixels{};  // rows top first
    std::vector<IconColour> colours;                    // colours[k - 1] is colour k
};
constexpr uint8_t IconTransparent = 0;

IconImage MakeIconImage(const LogoFrame& frame, const PaletteTable& palette);
// Whether `size` is a whole multiple of the logo's size from 1 to the largest icon size.
bool IconSizeAllowed(uint32_t size);
// An indexed-colour PNG of `size` x `size` pixels with the transparency; false with `error` set if
// the PNG cannot be made.
bool IconPng(const IconImage& image, uint32_t size, std::vector<uint8_t>& png, std::string& error);
// A scalable picture: one square per run of pixels of a colour in a row, edges kept sharp.
std::string IconSvg(const IconImage& image);
