#pragma once
// The font's characters as the show's pager has them: cell k of the picture draws character k of
// GlyphOrder, so text may hold only these.

#include "screen/text_pager.h"

#include <string_view>

// The index of `c` in GlyphOrder, or GlyphCount when the font has no such character.
constexpr uint32_t GlyphIndex(char c) {
    const size_t k = std::string_view(GlyphOrder, GlyphCount).find(c);
    return k == std::string_view::npos ? GlyphCount : static_cast<uint32_t>(k);
}
