#include "tests/e2e/screen_check.h"

#include "screen/screen_layout.h"

#include <fstream>
#include <iterator>

namespace {

constexpr uint32_t PaletteOffset = 10;
constexpr uint32_t Scale = 2;  // each picture pixel is 2x2 on the screen
constexpr uint32_t Width = 640;
constexpr uint32_t Height = 480;
// Mismatches reported one by one before they are only counted.
constexpr uint32_t ReportedMismatches = 5;

struct Rows {
    uint32_t first;
    uint32_t count;
    uint8_t colour;
    const char* name;
};

// The rows of the picture filled with one colour from edge to edge.
constexpr Rows FixedRows[] = {
    {TopBandRow, BandRows, BandColour, "top band"},
    {TopLineRow, 1, LineColour, "top line"},
    {BottomLineRow, 1, LineColour, "bottom line"},
    {BottomBandRow, BandRows, BandColour, "bottom band"},
};

bool InArea(uint32_t row, uint32_t column, uint32_t top, uint32_t left, uint32_t height, uint32_t width) {
    return row >= top && row < top + height && column >= left && column < left + width;
}

bool InLogo(uint32_t row, uint32_t column) {
    return InArea(row, column, LogoAreaRow, LogoAreaColumn, LogoAreaSize, LogoAreaSize);
}

bool InText(uint32_t row, uint32_t column) {
    return InArea(row, column, TextAreaRow, TextAreaColumn, TextAreaHeight, TextAreaWidth);
}

// The colour of screen pixel (x, y) for picture colour `index`: dimmed where x + y is odd.
Rgb Expected(const ShowColours& colours, uint8_t index, uint32_t x, uint32_t y) {
    return (x + y) % 2 == 0 ? colours.bright[index] : colours.dim[index];
}

std::string Describe(Rgb c) {
    return "(" + std::to_string(c.red) + "," + std::to_string(c.green) + "," + std::to_string(c.blue) + ")";
}

// Checks every screen pixel of picture rows [first, first + count) against one colour, but for
// the picture pixels that `skip` names.
void CheckFill(const XwdImage& screen, const ShowColours& colours, uint32_t first, uint32_t count, uint8_t colour,
               const char* name, bool (*skip)(uint32_t, uint32_t), std::vector<std::string>& problems) {
    uint32_t wrong = 0;
    for (uint32_t y = first * Scale; y < (first + count) * Scale; ++y)
        for (uint32_t x = 0; x < Width; ++x) {
            if (skip != nullptr && skip(y / Scale, x / Scale)) continue;
            const Rgb want = Expected(colours, colour, x, y);
            if (screen.At(x, y) == want) continue;
            if (++wrong <= ReportedMismatches)
                problems.push_back(std::string(name) + ": pixel " + std::to_string(x) + "," + std::to_string(y) +
                                   " is " + Describe(screen.At(x, y)) + ", expected " + Describe(want));
        }
    if (wrong > ReportedMismatches)
        problems.push_back(std::string(name) + ": " + std::to_string(wrong) + " pixels wrong in all");
}

bool InLogoOrText(uint32_t row, uint32_t column) { return InLogo(row, column) || InText(row, column); }

// A 2x2 block shows one colour bright at top left and bottom right, dimmed at the other two.
bool BlockIsCheckered(const XwdImage& screen, const ShowColours& colours, uint32_t x, uint32_t y) {
    const Rgb topLeft = screen.At(x, y);
    const Rgb topRight = screen.At(x + 1, y);
    if (screen.At(x + 1, y + 1) != topLeft || screen.At(x, y + 1) != topRight) return false;
    for (uint32_t i = 0; i < colours.bright.size(); ++i)
        if (colours.bright[i] == topLeft && colours.dim[i] == topRight) return true;
    return false;
}

bool AreaDiffers(const XwdImage& a, const XwdImage& b, bool (*inArea)(uint32_t, uint32_t)) {
    for (uint32_t y = 0; y < Height; ++y)
        for (uint32_t x = 0; x < Width; ++x)
            if (inArea(y / Scale, x / Scale) && a.At(x, y) != b.At(x, y)) return true;
    return false;
}

enum class Cell { Same, Empty, Other };

// Text cell (column, line) of `part` against the same cell of `whole`.
Cell CompareCell(const XwdImage& part, const XwdImage& whole, const ShowColours& colours, uint32_t column,
                 uint32_t line) {
    const uint32_t left = (TextAreaColumn + column * TextCellSize) * Scale;
    const uint32_t top = (TextAreaRow + line * TextCellSize) * Scale;
    bool same = true;
    bool empty = true;
    for (uint32_t y = top; y < top + TextCellSize * Scale; ++y)
        for (uint32_t x = left; x < left + TextCellSize * Scale; ++x) {
            same = same && part.At(x, y) == whole.At(x, y);
            empty = empty && part.At(x, y) == Expected(colours, BackgroundColour, x, y);
        }
    return same ? Cell::Same : empty ? Cell::Empty : Cell::Other;
}

}  // namespace

bool ShowColoursRead(const std::string& picturePath, ShowColours& colours, std::string& error) {
    std::ifstream in(picturePath, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < PaletteOffset + 3 * colours.bright.size())
        return error = picturePath + ": no picture palette in it", false;
    for (uint32_t i = 0; i < colours.bright.size(); ++i) {
        auto scaled = [&](uint32_t c) { return static_cast<uint8_t>(bytes[PaletteOffset + 3 * i + c] << 2); };
        colours.bright[i] = {scaled(0), scaled(1), scaled(2)};
        const Rgb& b = colours.bright[i];
        colours.dim[i] = {static_cast<uint8_t>(b.red >> 1), static_cast<uint8_t>(b.green >> 1),
                          static_cast<uint8_t>(b.blue >> 1)};
    }
    return true;
}

bool ShowsLayout(const XwdImage& screen, const ShowColours& colours) {
    if (screen.width != Width || screen.height != Height) return false;
    for (const Rows& rows : FixedRows)
        for (uint32_t x = 0; x < Width; x += 7) {
            const uint32_t y = rows.first * Scale;
            if (screen.At(x, y) != Expected(colours, rows.colour, x, y)) return false;
        }
    return true;
}

std::vector<std::string> ScreenProblems(const XwdImage& screen, const ShowColours& colours) {
    std::vector<std::string> problems;
    if (screen.width != Width || screen.height != Height) {
        problems.push_back("the screen is " + std::to_string(screen.width) + "x" + std::to_string(screen.height) +
                           ", not 640x480");
        return problems;
    }
    for (const Rows& rows : FixedRows)
        CheckFill(screen, colours, rows.first, rows.count, rows.colour, rows.name, nullptr, problems);
    CheckFill(screen, colours, FieldRow, FieldRows, BackgroundColour, "field", InLogoOrText, problems);
    uint32_t unchecked = 0;
    for (uint32_t y = 0; y < Height; y += Scale)
        for (uint32_t x = 0; x < Width; x += Scale) unchecked += BlockIsCheckered(screen, colours, x, y) ? 0 : 1;
    if (unchecked != 0) problems.push_back(std::to_string(unchecked) + " doubled pixels lack the dimmed checkerboard");
    return problems;
}

bool LogoDiffers(const XwdImage& a, const XwdImage& b) { return AreaDiffers(a, b, InLogo); }

bool TextDiffers(const XwdImage& a, const XwdImage& b) { return AreaDiffers(a, b, InText); }

bool TextPartOf(const XwdImage& part, const XwdImage& whole, const ShowColours& colours) {
    if (part.width != Width || part.height != Height || whole.width != Width || whole.height != Height) return false;
    bool missing = false;
    for (uint32_t line = 0; line < TextLines; ++line)
        for (uint32_t column = 0; column < TextColumns; ++column) {
            const Cell cell = CompareCell(part, whole, colours, column, line);
            if (cell == Cell::Other) return false;
            missing = missing || cell == Cell::Empty;
        }
    return missing;
}
