#pragma once
// The palette's table: one line per entry, "INDEX RED GREEN BLUE", an optional "; comment" after
// it. INDEX is decimal or 0x-hexadecimal, 0-255; components are 0-63. Entries not listed are
// black. The entries of PaletteRoles must be listed, with exactly their values.

#include "tools/art/rix_layout.h"
#include "tools/art/source_text.h"

#include <array>
#include <string>

using PaletteTable = std::array<std::array<uint8_t, 3>, PaletteEntries>;  // red, green, blue

// On failure returns false and sets `error` to "FILE:LINE: message".
bool ParsePalette(const SourceText& source, PaletteTable& palette, std::string& error);
