#pragma once
// The font's text art: for each character of GlyphOrder, in that order, a line "glyph C" (or
// "glyph space") and 8 rows of 8 pixels, one character per pixel role:
//   '#' fill (GlyphFillIndex), 'o' outline (GlyphOutlineIndex), '.' background.

#include "tools/art/rix_layout.h"
#include "tools/art/source_text.h"

#include <array>
#include <string>

using GlyphCell = std::array<uint8_t, CellSize * CellSize>;  // colour indices, row by row
using GlyphCells = std::array<GlyphCell, GlyphCount>;

// Reads all 46 cells and checks each against the font's rules; on failure returns false and sets
// `error` to "FILE:LINE: message".
bool ParseGlyphs(const SourceText& source, GlyphCells& cells, std::string& error);
