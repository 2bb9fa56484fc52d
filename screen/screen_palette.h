#pragma once
// The show's palette: entries 0-127 hold the picture's colours at 8-bit scale, entries 128-255 the
// same colours at half intensity, so setting bit 7 of an index shows its colour dimmed.

#include "platform/display.h"

#include <cstdint>

// The colours the show writes into the ScreenBuffer are these first entries.
inline constexpr uint32_t BrightColours = 128;

extern PaletteEntry ScreenPalette[PaletteSize];

// Builds ScreenPalette from the first 128 triples of 6-bit components at `triples` and sets it
// on the display's `palette`. Only the low six bits of a component count.
void LoadPalette(DisplayPalette* palette, const uint8_t* triples);
// Turns all 256 colours of the display's `palette` black, keeping each entry's flags.
void BlankPalette(DisplayPalette* palette);
