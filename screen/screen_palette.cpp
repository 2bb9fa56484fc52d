#include "screen/screen_palette.h"

PaletteEntry ScreenPalette[PaletteSize];

namespace {

// A 6-bit component at 8-bit scale: shifted within one byte, so bits above the sixth drop out.
uint8_t Bright(uint8_t component) { return static_cast<uint8_t>(component << 2); }

}  // namespace

void LoadPalette(DisplayPalette* palette, const uint8_t* triples) {
    PaletteGetEntries(palette, 0, 0, PaletteSize, ScreenPalette);
    for (uint32_t i = 0; i < BrightColours; ++i) {
        const uint8_t* rgb = triples + 3 * i;
        PaletteEntry& bright = ScreenPalette[i];
        PaletteEntry& dim = ScreenPalette[BrightColours + i];
        bright.red = Bright(rgb[0]);
        bright.green = Bright(rgb[1]);
        bright.blue = Bright(rgb[2]);
        dim.red = bright.red >> 1;
        dim.green = bright.green >> 1;
        dim.blue = bright.blue >> 1;
    }
    PaletteSetEntries(palette, 0, 0, PaletteSize, ScreenPalette);
}

void BlankPalette(DisplayPalette* palette) {
    PaletteGetEntries(palette, 0, 0, PaletteSize, ScreenPalette);
    for (PaletteEntry& entry : ScreenPalette) entry.red = entry.green = entry.blue = 0;
    PaletteSetEntries(palette, 0, 0, PaletteSize, ScreenPalette);
}
