#pragma once
// The layout of the show's picture: a "RIX3" image of 376x32 pixels with a 256-colour palette of
// 6-bit components, holding the font's glyph cells and the two logo frames.

#include "tools/art/glyph_order.h"

#include <array>
#include <cstdint>

constexpr uint32_t PictureWidth = 376;  // pixels; the show steps rows by exactly this stride
constexpr uint32_t PictureHeight = 32;  // pixels
constexpr uint32_t PaletteEntries = 256;
constexpr uint8_t PaletteComponentMax = 63;  // components are 6-bit
constexpr uint8_t PaletteType = 0xAF;
constexpr uint8_t StorageType = 0;  // pixels follow uncompressed

// Byte offsets in the file.
constexpr uint32_t MagicOffset = 0;
constexpr uint32_t WidthOffset = 4;
constexpr uint32_t HeightOffset = 6;
constexpr uint32_t PaletteTypeOffset = 8;
constexpr uint32_t StorageTypeOffset = 9;
constexpr uint32_t PaletteOffset = 10;
constexpr uint32_t PixelsOffset = PaletteOffset + 3 * PaletteEntries;
constexpr uint32_t PictureBytes = PixelsOffset + PictureWidth * PictureHeight;
static_assert(PixelsOffset == 778 && PictureBytes == 12810);

using PictureImage = std::array<uint8_t, PictureBytes>;

// Glyph cells: cell k covers columns 8k to 8k+7 of rows 0-7; each glyph keeps to the top-left
// 7x7 of its cell, so column 7 and row 7 (background) space letters and lines apart.
constexpr uint32_t CellSize = 8;
constexpr uint32_t GlyphMaxSize = 7;
constexpr uint32_t BlankGlyph = GlyphCount - 1;  // the space
static_assert(GlyphOrder[BlankGlyph] == ' ');
static_assert(GlyphCount * CellSize <= PictureWidth);

// Logo frames: frame f covers columns 16f to 16f+15 of rows 9-24.
constexpr uint32_t LogoFrameCount = 2;
constexpr uint32_t LogoSize = 16;
constexpr uint32_t LogoTopRow = 9;
static_assert(LogoTopRow + LogoSize <= PictureHeight && LogoFrameCount * LogoSize <= PictureWidth);

// Colour indices by role.
constexpr uint8_t BackgroundIndex = 0;
constexpr uint8_t GlyphFillIndex = 0x20;
constexpr uint8_t GlyphOutlineIndex = 0x21;
// Every logo frame uses each of these, and 0, and nothing else.
constexpr std::array<uint8_t, 10> LogoIndices = {1, 2, 3, 5, 7, 8, 9, 10, 11, 13};

struct PaletteRole {
    uint8_t index;
    const char* role;
    uint8_t red, green, blue;
};

// The colours the screen relies on; every other palette entry is free.
constexpr std::array<PaletteRole, 15> PaletteRoles = {{
    {0x00, "background", 0, 20, 28},
    {0x19, "bands", 0, 16, 24},
    {0x20, "glyph fill", 63, 63, 63},
    {0x21, "glyph outline", 0, 0, 0},
    {0x40, "lines", 0, 0, 0},
    {1, "logo", 1, 17, 33},
    {2, "logo", 53, 9, 5},
    {3, "logo", 49, 49, 49},
    {5, "logo", 1, 33, 49},
    {7, "logo", 1, 29, 45},
    {8, "logo", 61, 57, 1},
    {9, "logo", 1, 21, 37},
    {10, "logo", 61, 29, 1},
    {11, "logo", 61, 61, 61},
    {13, "logo", 1, 37, 57},
}};
