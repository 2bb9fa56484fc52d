#pragma once
// Puts the font, the logo and the palette together into the picture file.

#include "tools/art/glyph_art.h"
#include "tools/art/logo_art.h"
#include "tools/art/palette_table.h"

struct PictureSources {
    GlyphCells glyphs;
    LogoFrames logo;
    PaletteTable palette;
};

// The whole file: header, palette, and the pixel grid with background wherever no cell or frame is.
void AssemblePicture(const PictureSources& sources, PictureImage& image);
