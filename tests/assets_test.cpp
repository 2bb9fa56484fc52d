// The embedded picture and pages, checked against the rules the screen relies on, read straight
// from the bytes compiled into the program.

#include "assets/embedded.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr uint32_t Width = 376;
constexpr uint32_t Height = 32;
constexpr uint32_t Palette = 10;
constexpr uint32_t Pixels = 778;
const std::string Font = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789*-/:&._#+ ";

uint8_t Pixel(uint32_t x, uint32_t y) { return PictureResource[Pixels + y * Width + x]; }

TEST(EmbeddedPicture, HeaderAndSize) {
    EXPECT_EQ(PictureResourceBytes, 12810u);
    EXPECT_EQ(std::memcmp(PictureResource, "RIX3", 4), 0);
    EXPECT_EQ(PictureResource[4] | PictureResource[5] << 8, 376);
    EXPECT_EQ(PictureResource[6] | PictureResource[7] << 8, 32);
    EXPECT_EQ(PictureResource[8], 0xAF);
    EXPECT_EQ(PictureResource[9], 0);
}

TEST(EmbeddedPicture, PaletteHoldsTheColoursOfEveryRole) {
    struct Role {
        uint8_t index, red, green, blue;
    };
    const Role roles[] = {{0, 0, 20, 28}, {0x19, 0, 16, 24}, {0x20, 63, 63, 63}, {0x21, 0, 0, 0},  {0x40, 0, 0, 0},
                          {1, 1, 17, 33}, {2, 53, 9, 5},     {3, 49, 49, 49},    {5, 1, 33, 49},   {7, 1, 29, 45},
                          {8, 61, 57, 1}, {9, 1, 21, 37},    {10, 61, 29, 1},    {11, 61, 61, 61}, {13, 1, 37, 57}};
    for (const Role& role : roles) {
        SCOPED_TRACE(int(role.index));
        const uint8_t* rgb = &PictureResource[Palette + 3 * role.index];
        EXPECT_EQ(rgb[0], role.red);
        EXPECT_EQ(rgb[1], role.green);
        EXPECT_EQ(rgb[2], role.blue);
    }
    for (uint32_t i = 0; i < 768; ++i) EXPECT_LE(PictureResource[Palette + i], 63) << "palette byte " << i;
}

// Fill is 0x20, outline 0x21, background 0.
bool TouchesBackground(uint32_t k, int x, int y) {
    const auto at = [k](int px, int py) { return px < 0 || py < 0 || px > 7 || py > 7 ? 0 : Pixel(8 * k + px, py); };
    return at(x - 1, y) == 0 || at(x + 1, y) == 0 || at(x, y - 1) == 0 || at(x, y + 1) == 0;
}

TEST(EmbeddedPicture, GlyphCellsAreOutlinedWithinTheirTopLeftSevenBySeven) {
    for (uint32_t k = 0; k < 46; ++k) {
        SCOPED_TRACE("cell " + std::to_string(k) + " '" + Font[k] + "'");
        std::set<uint8_t> used;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                const uint8_t v = Pixel(8 * k + x, y);
                used.insert(v);
                if (x == 7 || y == 7) {
                    EXPECT_EQ(v, 0) << "border pixel " << x << "," << y;
                }
                EXPECT_TRUE(v == 0 || v == 0x20 || v == 0x21) << "pixel " << x << "," << y << " is " << int(v);
                if (v == 0x20) {
                    EXPECT_FALSE(TouchesBackground(k, x, y)) << "fill without outline at " << x << "," << y;
                }
            }
        EXPECT_EQ(used, (k == 45 ? std::set<uint8_t>{0} : std::set<uint8_t>{0, 0x20, 0x21}));
    }
}

TEST(EmbeddedPicture, BackgroundOutsideTheCellsAndFrames) {
    for (uint32_t y = 0; y < Height; ++y)
        for (uint32_t x = 0; x < Width; ++x) {
            const bool cell = y < 8 && x < 368;
            const bool frame = y >= 9 && y <= 24 && x < 32;
            if (!cell && !frame) {
                EXPECT_EQ(Pixel(x, y), 0) << "pixel " << x << "," << y;
            }
        }
}

TEST(EmbeddedPicture, EachLogoFrameUsesExactlyTheLogoColours) {
    const std::set<uint8_t> logo = {0, 1, 2, 3, 5, 7, 8, 9, 10, 11, 13};
    std::vector<uint8_t> frames[2];
    for (uint32_t f = 0; f < 2; ++f) {
        for (uint32_t y = 0; y < 16; ++y)
            for (uint32_t x = 0; x < 16; ++x) frames[f].push_back(Pixel(16 * f + x, 9 + y));
        EXPECT_EQ(std::set<uint8_t>(frames[f].begin(), frames[f].end()), logo) << "frame " << f;
    }
    EXPECT_NE(frames[0], frames[1]) << "the two frames must differ to animate";
}

std::vector<std::string> PageLines(const uint8_t* page) {
    std::vector<std::string> lines(1);
    for (const uint8_t* p = page; *p != 0; ++p) {
        if (*p == 0x0D)
            lines.emplace_back();
        else
            lines.back() += static_cast<char>(*p);
    }
    return lines;  // the last entry holds what follows the last line end
}

TEST(EmbeddedPages, SevenPagesOfTheRightSizeInTheGrid) {
    const size_t bytes[] = {149, 25, 66, 67, 66, 147, 66};
    for (uint32_t n = 0; n < 7; ++n) {
        SCOPED_TRACE("page " + std::to_string(n + 1));
        ASSERT_NE(PageTable[n], nullptr);
        const char* text = reinterpret_cast<const char*>(PageTable[n]);
        EXPECT_EQ(std::strlen(text), bytes[n]);
        const std::vector<std::string> lines = PageLines(PageTable[n]);
        EXPECT_EQ(lines.back(), "") << "every line, the last included, ends with 0x0D";
        EXPECT_LE(lines.size() - 1, 9u);
        for (const std::string& line : lines) {
            EXPECT_LE(line.size(), 20u) << line;
            EXPECT_EQ(line.find_first_not_of(Font), std::string::npos) << line;
        }
    }
    EXPECT_EQ(PageTable[7], nullptr);
}

TEST(EmbeddedPages, FixedLinesAreExact) {
    // "?" marks a line of our own, checked below.
    const std::vector<std::vector<std::string>> expected = {
        {"?", "?", "?", "?", "?", "", "         OF         ", "", "   * VARL DESIGN *  "},
        {"", "", "", "", "       PRESENTS     "},
        {"", "", "     ZELK WIN32     ", "", "   DELTA MUSIC 2.2 ", "", "       REPLAYER     "},
        {"", "", "?", "", "?", "", " IN ONLY 3658 BYTES "},
        {"", "  * DIRECTSOUND *   ", "", "  * WAVSTREAMER *   ", "", "   784 BYTES LONG   "},
        {"  * AMIGA PAULA *   ", "   * SOUNDCHIP *    ", "   * SIMULATOR *    ", "", "    32BIT MIXER    ",
         "    WITH LINEAR    ", "   INTERPOLATION    ", "", "   928 BYTES LONG   "},
        {"", "* DELTA MUSIC 2.2 * ", "", "   * REPLAYER *     ", "", "  1946 BYTES LONG   "},
    };
    for (uint32_t n = 0; n < 7; ++n) {
        SCOPED_TRACE("page " + std::to_string(n + 1));
        std::vector<std::string> lines = PageLines(PageTable[n]);
        lines.pop_back();
        ASSERT_EQ(lines.size(), expected[n].size());
        for (size_t i = 0; i < lines.size(); ++i)
            if (expected[n][i] != "?") {
                EXPECT_EQ(lines[i], expected[n][i]) << "line " << i;
            }
    }
}

TEST(EmbeddedPages, OurBannerAndOurLines) {
    const std::vector<std::string> first = PageLines(PageTable[0]);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(first[i].size(), 20u) << first[i];
        EXPECT_EQ(first[i].find_first_not_of("# "), std::string::npos) << first[i];
        EXPECT_NE(first[i].find('#'), std::string::npos) << first[i];
    }
    const std::vector<std::string> fourth = PageLines(PageTable[3]);
    for (const size_t i : {2, 4}) {
        const std::string& line = fourth[i];
        EXPECT_EQ(line.size(), 20u) << line;
        const size_t leading = line.find_first_not_of(' ');
        const size_t trailing = line.size() - 1 - line.find_last_not_of(' ');
        EXPECT_LE(std::max(leading, trailing) - std::min(leading, trailing), 1u) << "not centred: " << line;
    }
}

}  // namespace
