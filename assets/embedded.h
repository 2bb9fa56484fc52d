#pragma once
// The data the show carries in its own image, built from the sources in assets/ at build time.
// The picture and the module are carried packed and unpacked into static storage before the
// program's own code runs; from then on they stay in place, unchanged, for the whole run.

#include <cstdint>

// The picture: "RIX3" header, 256-colour palette of 6-bit components at byte 10, 376x32 pixels
// at byte 778 (the font's glyph cells and the two logo frames).
extern const uint8_t* const PictureResource;
extern const uint32_t PictureResourceBytes;

// The credit pages, in the order they are shown: each a NUL-ended byte string whose lines each
// end with 0x0D; the entry after the last page is null.
constexpr uint32_t PageCount = 7;
extern const uint8_t* const PageTable[PageCount + 1];

// The music module. One readable zero byte follows its last byte: the mixer reads one byte past
// the end of a sample, and the module's last sample ends the image.
extern const uint8_t* const ModuleImage;
extern const uint32_t ModuleImageBytes;
