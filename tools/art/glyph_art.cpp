#include "tools/art/glyph_art.h"

namespace {

constexpr char FillChar = '#';
constexpr char OutlineChar = 'o';
constexpr char BackgroundChar = '.';
constexpr std::string_view HeaderWord = "glyph ";
constexpr std::string_view SpaceName = "space";

std::string GlyphName(uint32_t k) {
    return GlyphOrder[k] == ' ' ? std::string(SpaceName) : "'" + std::string(1, GlyphOrder[k]) + "'";
}

// Reads the line that opens glyph k; `header` receives its number.
bool ReadHeader(SourceReader& reader, uint32_t k, int& header) {
    if (reader.AtEnd()) return reader.Fail(reader.source.lastLine, "glyph " + GlyphName(k) + " missing");
    const SourceLine& line = reader.Take();
    header = line.number;
    const std::string expected =
        std::string(HeaderWord) + (k == BlankGlyph ? std::string(SpaceName) : std::string(1, GlyphOrder[k]));
    if (line.text != expected)
        return reader.Fail(line.number, "expected \"" + expected + "\" (glyphs follow the font's order)");
    return true;
}

uint8_t PixelIndex(char c) {
    return c == FillChar ? GlyphFillIndex : c == OutlineChar ? GlyphOutlineIndex : BackgroundIndex;
}

// Reads the 8 rows of glyph k into `cell` and the source line of each row into `rows`.
bool ReadRows(SourceReader& reader, uint32_t k, GlyphCell& cell, std::array<int, CellSize>& rows) {
    for (uint32_t y = 0; y < CellSize; ++y) {
        if (reader.AtEnd())
            return reader.Fail(reader.source.lastLine,
                               "glyph " + GlyphName(k) + " has " + std::to_string(y) + " rows; a cell has 8");
        const SourceLine& line = reader.Take();
        rows[y] = line.number;
        if (line.text.size() != CellSize)
            return reader.Fail(line.number, "glyph " + GlyphName(k) + ": a row has 8 pixels, this one " +
                                                std::to_string(line.text.size()));
        for (uint32_t x = 0; x < CellSize; ++x) {
            const char c = line.text[x];
            if (c != FillChar && c != OutlineChar && c != BackgroundChar)
                return reader.Fail(line.number, "glyph " + GlyphName(k) + ": '" + std::string(1, c) +
                                                    "' is no pixel role (use '#' fill, 'o' outline, '.' background)");
            cell[y * CellSize + x] = PixelIndex(c);
        }
    }
    return true;
}

// The pixel at (x, y) of the cell, background outside it.
uint8_t At(const GlyphCell& cell, int x, int y) {
    const int size = static_cast<int>(CellSize);
    return x < 0 || y < 0 || x >= size || y >= size ? BackgroundIndex : cell[y * CellSize + x];
}

bool TouchesBackground(const GlyphCell& cell, int x, int y) {
    return At(cell, x - 1, y) == BackgroundIndex || At(cell, x + 1, y) == BackgroundIndex ||
           At(cell, x, y - 1) == BackgroundIndex || At(cell, x, y + 1) == BackgroundIndex;
}

bool BordersFill(const GlyphCell& cell, int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (At(cell, x + dx, y + dy) == GlyphFillIndex) return true;
    return false;
}

// The rules of a cell: the glyph keeps to the top-left 7x7, its fill is closed in by an outline
// one pixel wide, the space is blank and every other glyph is drawn.
bool CheckCell(SourceReader& reader, uint32_t k, const GlyphCell& cell, const std::array<int, CellSize>& rows,
               int header) {
    const std::string name = "glyph " + GlyphName(k);
    bool drawn = false;
    for (int y = 0; y < static_cast<int>(CellSize); ++y) {
        for (int x = 0; x < static_cast<int>(CellSize); ++x) {
            const uint8_t v = At(cell, x, y);
            if (v == BackgroundIndex) continue;
            drawn = true;
            const std::string where = name + ", column " + std::to_string(x) + ": ";
            if (k == BlankGlyph) return reader.Fail(rows[y], "the space must be blank");
            if (x >= static_cast<int>(GlyphMaxSize) || y >= static_cast<int>(GlyphMaxSize))
                return reader.Fail(rows[y], where + "column 7 and row 7 of a cell must be background");
            if (v == GlyphFillIndex && TouchesBackground(cell, x, y))
                return reader.Fail(rows[y], where + "the fill touches the background; outline it");
            if (v == GlyphOutlineIndex && !BordersFill(cell, x, y))
                return reader.Fail(rows[y], where + "outline that borders no fill");
        }
    }
    if (!drawn && k != BlankGlyph) return reader.Fail(header, name + " is blank");
    return true;
}

}  // namespace

bool ParseGlyphs(const SourceText& source, GlyphCells& cells, std::string& error) {
    SourceReader reader{source, error};
    for (uint32_t k = 0; k < GlyphCount; ++k) {
        std::array<int, CellSize> rows{};
        int header = 0;
        if (!ReadHeader(reader, k, header)) return false;
        if (!ReadRows(reader, k, cells[k], rows) || !CheckCell(reader, k, cells[k], rows, header)) return false;
    }
    if (!reader.AtEnd()) return reader.Fail(reader.Peek().number, "text after the last glyph");
    return true;
}
