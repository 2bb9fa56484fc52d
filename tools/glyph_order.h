#pragma once
// The characters of the font, in the order of their cells in the picture: cell k draws character
// k. The pager looks characters up in this order, so text may hold only these.

#include <cstdint>
#include <string_view>

constexpr std::string_view GlyphOrder = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789*-/:&._#+ ";
constexpr uint32_t GlyphCount = 46;
static_assert(GlyphOrder.size() == GlyphCount);

// The index of `c` in GlyphOrder, or GlyphCount when the font has no such character.
constexpr uint32_t GlyphIndex(char c) {
    const size_t k = GlyphOrder.find(c);
    return k == std::string_view::npos ? GlyphCount : static_cast<uint32_t>(k);
}
