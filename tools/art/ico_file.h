#pragma once
// The icon as a Windows icon file: 16, 32 and 48 pixels as 16-colour bitmaps with a transparency
// mask, which every Windows reads, and 256 pixels as a PNG, which Windows from Vista on shows in
// its large views.

#include "tools/art/logo_icon.h"

#include <array>

constexpr std::array<uint32_t, 3> IcoBitmapSizes = {16, 32, 48};
constexpr uint32_t IcoPngSize = 256;
constexpr uint32_t IcoBitmapColours = 16;  // 4 bits a pixel: the transparent entry and the logo's colours
static_assert(LogoIndices.size() + 1 <= IcoBitmapColours);

// On failure returns false and sets `error`.
bool IconIco(const IconImage& image, std::vector<uint8_t>& ico, std::string& error);
