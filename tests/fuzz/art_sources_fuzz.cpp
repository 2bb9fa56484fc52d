// Reads arbitrary text as each of the picture's and the pages' sources: no input may make a
// builder read or write outside its tables; it either accepts the text or names a line.

#include "tools/art/glyph_art.h"
#include "tools/art/logo_art.h"
#include "tools/art/page_text.h"
#include "tools/art/palette_table.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const SourceText source = SplitSource("fuzz.txt", std::string(reinterpret_cast<const char*>(data), size));
    std::string error;
    static GlyphCells glyphs;
    static LogoFrames logo;
    static PaletteTable palette;
    std::vector<PageText> pages;
    const bool accepted[] = {ParseGlyphs(source, glyphs, error), ParseLogo(source, logo, error),
                             ParsePalette(source, palette, error), ParsePages(source, pages, error)};
    for (const bool ok : accepted)
        if (!ok && error.rfind("fuzz.txt:", 0) != 0) std::abort();
    return 0;
}
