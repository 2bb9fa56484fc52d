// The picture builder: its sources' rules, where it puts cells and frames, and its preview.

#include "tests/fixtures/run_tool.h"
#include "tests/text_lines.h"
#include "tools/art/glyph_art.h"
#include "tools/art/logo_art.h"
#include "tools/art/palette_table.h"
#include "tools/art/picture_preview.h"
#include "tools/art/rix_picture.h"

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace {

// A valid font: glyph k is one fill pixel in its own place, ringed by outline; the space is blank.
// Glyph k takes lines 9k+1 (header) to 9k+9 (rows 0-7 of its cell).
std::string ValidGlyphs() {
    std::string text;
    for (uint32_t k = 0; k < GlyphCount; ++k) {
        text += std::string("glyph ") + (k == BlankGlyph ? std::string("space") : std::string(1, GlyphOrder[k])) + "\n";
        const uint32_t fx = 1 + k % 5, fy = 1 + k / 5 % 5;
        for (uint32_t y = 0; y < CellSize; ++y) {
            std::string row(CellSize, '.');
            for (uint32_t x = 0; x < CellSize && k != BlankGlyph; ++x)
                if (x + 1 >= fx && x <= fx + 1 && y + 1 >= fy && y <= fy + 1) row[x] = x == fx && y == fy ? '#' : 'o';
            text += row + "\n";
        }
    }
    return text;
}

// A valid logo: frame 0 lists every logo colour along its top row, frame 1 along its bottom row.
// Frame f takes lines 17f+1 (header) to 17f+17.
std::string ValidLogo() {
    const std::string colours = "1235789abd......";
    const std::string blank(LogoSize, '.');
    std::string text;
    for (uint32_t f = 0; f < LogoFrameCount; ++f) {
        text += "frame " + std::to_string(f) + "\n";
        for (uint32_t y = 0; y < LogoSize; ++y)
            text += ((f == 0 ? y == 0 : y == LogoSize - 1) ? colours : blank) + "\n";
    }
    return text;
}

// Every entry the screen needs, one to a line, in the order of PaletteRoles.
std::string ValidPalette() {
    std::string text;
    for (const PaletteRole& role : PaletteRoles)
        text += std::to_string(role.index) + " " + std::to_string(role.red) + " " + std::to_string(role.green) + " " +
                std::to_string(role.blue) + "\n";
    return text;
}

struct BadSource {
    const char* what;
    std::string text;
    std::string error;  // the whole message, "FILE:LINE: ..."
};

TEST(GlyphSource, ValidFontIsRead) {
    GlyphCells cells{};
    std::string error;
    ASSERT_TRUE(ParseGlyphs(SplitSource("font.txt", ValidGlyphs()), cells, error)) << error;
    EXPECT_EQ(cells[0][1 * CellSize + 1], GlyphFillIndex);
    EXPECT_EQ(cells[0][0], GlyphOutlineIndex);
    EXPECT_EQ(cells[0][3 * CellSize + 3], BackgroundIndex);
}

TEST(GlyphSource, BrokenRulesAreRefusedWithTheirLine) {
    const std::string good = ValidGlyphs();
    // Glyph 'A' is lines 1-9 (fill at column 1 of row 1, line 3); 'B' starts at line 10.
    const std::vector<BadSource> cases = {
        {"outline in column 7", WithLine(good, 3, "o#o....o"),
         "font.txt:3: glyph 'A', column 7: column 7 and row 7 of a cell must be background"},
        {"outline in row 7", WithLine(good, 9, "...o...."),
         "font.txt:9: glyph 'A', column 3: column 7 and row 7 of a cell must be background"},
        {"fill beside background", WithLine(good, 3, "o##....."),
         "font.txt:3: glyph 'A', column 2: the fill touches the background; outline it"},
        {"fill on the cell's edge", WithLine(good, 3, "##o....."),
         "font.txt:3: glyph 'A', column 0: the fill touches the background; outline it"},
        {"stray outline", WithLine(good, 7, "....o..."),
         "font.txt:7: glyph 'A', column 4: outline that borders no fill"},
        {"unknown pixel", WithLine(good, 6, "...x...."),
         "font.txt:6: glyph 'A': 'x' is no pixel role (use '#' fill, 'o' outline, '.' background)"},
        {"short row", WithLine(good, 5, "......."), "font.txt:5: glyph 'A': a row has 8 pixels, this one 7"},
        {"glyph out of order", WithLine(good, 10, "glyph C"),
         "font.txt:10: expected \"glyph B\" (glyphs follow the font's order)"},
        {"blank letter", WithLine(WithLine(WithLine(good, 2, "........"), 3, "........"), 4, "........"),
         "font.txt:1: glyph 'A' is blank"},
        {"drawn space", WithLine(good, 9 * BlankGlyph + 4, "ooo....."), "font.txt:409: the space must be blank"},
        {"missing glyphs", FirstLines(good, 9 * 45), "font.txt:405: glyph space missing"},
        {"cell cut short", FirstLines(good, 9 * 45 + 4), "font.txt:409: glyph space has 3 rows; a cell has 8"},
        {"text after the font", good + "glyph A\n", "font.txt:415: text after the last glyph"},
    };
    for (const BadSource& bad : cases) {
        SCOPED_TRACE(bad.what);
        GlyphCells cells{};
        std::string error;
        EXPECT_FALSE(ParseGlyphs(SplitSource("font.txt", bad.text), cells, error));
        EXPECT_EQ(error, bad.error);
    }
}

TEST(GlyphSource, CommentsBlankLinesAndLineEndsAreIgnored) {
    const std::string text = "; the font\n\n" + WithLine(ValidGlyphs(), 2, "ooo.....  \r");
    GlyphCells cells{};
    std::string error;
    EXPECT_TRUE(ParseGlyphs(SplitSource("font.txt", text), cells, error)) << error;
}

TEST(LogoSource, BrokenRulesAreRefusedWithTheirLine) {
    const std::string good = ValidLogo();
    // Frame 0: header line 1, top row line 2; frame 1: header line 18, bottom row line 34.
    const std::vector<BadSource> cases = {
        {"a colour left out", WithLine(good, 2, "1235788abd......"), "logo.txt:1: frame 0 does not use logo colour 9"},
        {"an index the logo may not use, in frame 1", WithLine(good, 34, "12357896bd......"),
         "logo.txt:34: frame 1: index 6 is no logo colour"},
        {"an index the logo may not use", WithLine(good, 5, "4..............."),
         "logo.txt:5: frame 0: index 4 is no logo colour"},
        {"index 14", WithLine(good, 5, "e..............."), "logo.txt:5: frame 0: index 14 is no logo colour"},
        {"zero written as a digit", WithLine(good, 5, "0..............."),
         "logo.txt:5: frame 0: '0' names no colour ('.' for 0, a hex digit 1-9 or a-f for that index)"},
        {"upper-case digit", WithLine(good, 5, "A..............."),
         "logo.txt:5: frame 0: 'A' names no colour ('.' for 0, a hex digit 1-9 or a-f for that index)"},
        {"long row", WithLine(good, 20, "................."), "logo.txt:20: frame 1: a row has 16 pixels, this one 17"},
        {"frames swapped", WithLine(good, 1, "frame 1"), "logo.txt:1: expected \"frame 0\""},
        {"second frame missing", FirstLines(good, 17), "logo.txt:17: frame 1 missing"},
        {"second frame cut short", FirstLines(good, 20), "logo.txt:20: frame 1 has 2 rows; a frame has 16"},
        {"a third frame", good + "frame 2\n", "logo.txt:35: text after the last frame"},
    };
    for (const BadSource& bad : cases) {
        SCOPED_TRACE(bad.what);
        LogoFrames frames{};
        std::string error;
        EXPECT_FALSE(ParseLogo(SplitSource("logo.txt", bad.text), frames, error));
        EXPECT_EQ(error, bad.error);
    }
}

TEST(PaletteSource, ValidTableIsReadAndUnlistedEntriesAreBlack) {
    const std::string text = ValidPalette() + "0x7F 1 2 3 ; a free entry\n";
    PaletteTable palette{};
    palette[200] = {9, 9, 9};
    std::string error;
    ASSERT_TRUE(ParsePalette(SplitSource("palette.txt", text), palette, error)) << error;
    EXPECT_EQ(palette[0x19], (std::array<uint8_t, 3>{0, 16, 24}));
    EXPECT_EQ(palette[0x7F], (std::array<uint8_t, 3>{1, 2, 3}));
    EXPECT_EQ(palette[200], (std::array<uint8_t, 3>{0, 0, 0}));
}

TEST(PaletteSource, BrokenRulesAreRefusedWithTheirLine) {
    const std::string good = ValidPalette();  // line 1 is entry 0, line 3 entry 0x20, line 15 entry 13
    const std::vector<BadSource> cases = {
        {"component above 63", good + "100 0 64 0\n", "palette.txt:16: component 64 is outside 0-63"},
        {"index above 255", good + "256 0 0 0\n", "palette.txt:16: index 256 is outside 0-255"},
        {"entry given twice", good + "0x19 0 16 24\n", "palette.txt:16: entry 25 already given on line 2"},
        {"role with the wrong colour", WithLine(good, 3, "32 63 63 62"),
         "palette.txt:3: entry 32 (glyph fill) must be 63 63 63"},
        {"role left out", WithLine(good, 15, "; no 13"), "palette.txt:15: entry 13 (logo) missing: it must be 1 37 57"},
        {"too few numbers", WithLine(good, 2, "25 0 16"), "palette.txt:2: expected \"INDEX RED GREEN BLUE\""},
        {"not a number", WithLine(good, 2, "25 0 16 x24"), "palette.txt:2: 'x24' is not a number"},
        {"negative", WithLine(good, 2, "25 0 -16 24"), "palette.txt:2: '-16' is not a number"},
    };
    for (const BadSource& bad : cases) {
        SCOPED_TRACE(bad.what);
        PaletteTable palette{};
        std::string error;
        EXPECT_FALSE(ParsePalette(SplitSource("palette.txt", bad.text), palette, error));
        EXPECT_EQ(error, bad.error);
    }
}

PictureSources ValidSources() {
    PictureSources sources{};
    std::string error;
    EXPECT_TRUE(ParseGlyphs(SplitSource("font.txt", ValidGlyphs()), sources.glyphs, error)) << error;
    EXPECT_TRUE(ParseLogo(SplitSource("logo.txt", ValidLogo()), sources.logo, error)) << error;
    EXPECT_TRUE(ParsePalette(SplitSource("palette.txt", ValidPalette()), sources.palette, error)) << error;
    return sources;
}

uint8_t PixelAt(const PictureImage& image, uint32_t x, uint32_t y) {
    return image[PixelsOffset + y * PictureWidth + x];
}

TEST(PictureAssembly, CellsAndFramesLandInTheirPlaces) {
    PictureImage image{};
    AssemblePicture(ValidSources(), image);
    EXPECT_EQ(std::string(image.begin(), image.begin() + 4), "RIX3");
    EXPECT_EQ(image[WidthOffset] | image[WidthOffset + 1] << 8, 376);
    EXPECT_EQ(image[HeightOffset] | image[HeightOffset + 1] << 8, 32);
    EXPECT_EQ(image[PaletteTypeOffset], 0xAF);
    EXPECT_EQ(image[StorageTypeOffset], 0);
    EXPECT_EQ(image[PaletteOffset + 3 * 0x19 + 2], 24);
    for (uint32_t k = 0; k < BlankGlyph; ++k) {
        SCOPED_TRACE(GlyphOrder[k]);
        EXPECT_EQ(PixelAt(image, 8 * k + 1 + k % 5, 1 + k / 5 % 5), GlyphFillIndex);
    }
    const std::vector<uint8_t> colours = {1, 2, 3, 5, 7, 8, 9, 10, 11, 13};
    for (uint32_t i = 0; i < colours.size(); ++i) {
        EXPECT_EQ(PixelAt(image, i, 9), colours[i]);
        EXPECT_EQ(PixelAt(image, 16 + i, 24), colours[i]);
        EXPECT_EQ(PixelAt(image, 16 + i, 9), 0);
    }
}

TEST(PicturePreview, ShowsTheCellsAndFramesInEightBitColours) {
    PictureImage image{};
    AssemblePicture(ValidSources(), image);
    std::vector<uint8_t> png;
    std::string error;
    ASSERT_TRUE(RenderPicturePreview(image, png, error)) << error;

    png_image header{};
    header.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&header, png.data(), png.size())) << header.message;
    header.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(header));
    ASSERT_TRUE(png_image_finish_read(&header, nullptr, rgb.data(), 0, nullptr)) << header.message;
    const auto colour = [&](uint32_t x, uint32_t y) {
        const uint8_t* p = &rgb[(y * header.width + x) * 3];
        return std::array<uint8_t, 3>{p[0], p[1], p[2]};
    };
    // Glyph 'A' at four times its size from (16, 16): its fill pixel (1, 1), its background (3, 3).
    EXPECT_EQ(colour(16 + 4 + 2, 16 + 4 + 2), (std::array<uint8_t, 3>{252, 252, 252}));
    EXPECT_EQ(colour(16 + 12, 16 + 12), (std::array<uint8_t, 3>{0, 80, 112}));
    // Frame 0 at eight times its size below the three rows of glyphs: its pixel (0, 0) is colour 1.
    EXPECT_EQ(colour(16 + 3, 16 + 96 + 16 + 3), (std::array<uint8_t, 3>{4, 68, 132}));
}

// The tool as a program: a refused source leaves no file and says why on one line.
class RixbuildProgram : public ::testing::Test {
protected:
    void SetUp() override {
        Write("font.txt", ValidGlyphs());
        Write("logo.txt", ValidLogo());
        Write("palette.txt", ValidPalette());
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    void Write(const std::string& name, const std::string& text) { std::ofstream(folder / name) << text; }
    std::string Path(const std::string& name) const { return (folder / name).string(); }
    ToolRun Run(const std::string& outputs) const {
        return RunTool(std::string(MORVEX_TOOLS_DIR) + "/rixbuild --glyphs " + Path("font.txt") + " --logo " +
                       Path("logo.txt") + " --palette " + Path("palette.txt") + " " + outputs);
    }
    const std::filesystem::path folder = ScratchDirectory("rixbuild");
};

TEST_F(RixbuildProgram, WritesThePictureAndItsPreview) {
    const ToolRun run = Run("-o " + Path("out.rix") + " --preview " + Path("out.png"));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(std::filesystem::file_size(folder / "out.rix"), 12810u);
    EXPECT_EQ(ReadWholeFile(folder / "out.png").substr(1, 3), "PNG");
}

TEST_F(RixbuildProgram, RefusedSourceLeavesNoFile) {
    Write("logo.txt", WithLine(ValidLogo(), 5, "4..............."));
    const ToolRun run = Run("-o " + Path("out.rix") + " --preview " + Path("out.png"));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "rixbuild: " + Path("logo.txt") + ":5: frame 0: index 4 is no logo colour\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 3);
}

TEST_F(RixbuildProgram, MissingSourceIsNamed) {
    std::filesystem::remove(folder / "palette.txt");
    const ToolRun run = Run("-o " + Path("out.rix"));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "rixbuild: " + Path("palette.txt") + ": cannot open: No such file or directory\n");
    EXPECT_FALSE(std::filesystem::exists(folder / "out.rix"));
}

}  // namespace
