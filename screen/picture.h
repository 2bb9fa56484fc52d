#pragma once
// Where things lie in the embedded picture: a 10-byte header that is never read, a palette of 256
// triples of 6-bit components, then a grid of palette indices 376 pixels wide. Every reader steps
// from row to row by the fixed stride, whatever the header says.

#include "assets/embedded.h"

#include <cstdint>

inline constexpr uint32_t PicturePaletteOffset = 10;
inline constexpr uint32_t PicturePixelsOffset = 778;
inline constexpr uint32_t PictureStride = 376;
inline constexpr uint32_t PictureRows = 32;
inline constexpr uint32_t PictureBytes = PicturePixelsOffset + PictureStride * PictureRows;
static_assert(PicturePixelsOffset == PicturePaletteOffset + 256 * 3);
static_assert(PictureBytes == 12810);

// The font: 8x8 cells side by side in rows 0-7; cell k at columns 8k to 8k+7.
inline constexpr uint32_t GlyphSize = 8;
// The two 16x16 logo frames in rows 9-24, frame 0 at columns 0-15, frame 1 at columns 16-31.
inline constexpr uint32_t LogoFrameSize = 16;
inline constexpr uint32_t LogoFrameRow = 9;
