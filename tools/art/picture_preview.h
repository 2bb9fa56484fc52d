#pragma once
// A PNG of the picture for people to look at: the glyph cells enlarged four times, 16 to a row,
// and the two logo frames enlarged eight times, in the palette's colours at 8-bit scale.

#include "tools/art/rix_layout.h"

#include <string>
#include <vector>

// On failure returns false and sets `error`.
bool RenderPicturePreview(const PictureImage& image, std::vector<uint8_t>& png, std::string& error);
