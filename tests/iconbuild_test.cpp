// The program's icon made from the logo: every size shows the logo's first frame pixel for pixel
// in the palette's colours, enlarged by whole blocks, its background transparent.

#include "tests/fixtures/run_tool.h"
#include "tools/art/ico_file.h"
#include "tools/art/logo_icon.h"

#include <gtest/gtest.h>
#include <png.h>

#include <regex>

namespace {

const std::string Sources = std::string(MORVEX_SOURCE_DIR) + "/assets/picture/";
using Rgba = std::array<uint8_t, 4>;

// The show's own logo and palette.
struct ShowLogo {
    LogoFrames frames{};
    PaletteTable palette{};
    ShowLogo() {
        SourceText logo, table;
        std::string error;
        EXPECT_TRUE(ReadSource(Sources + "logo.txt", logo, error) && ParseLogo(logo, frames, error) &&
                    ReadSource(Sources + "palette.txt", table, error) && ParsePalette(table, palette, error))
            << error;
    }
    // What pixel (x, y) of the icon at `size` must be: frame 0's pixel, transparent where it is
    // the background, else its palette colour at four times the 6-bit value.
    Rgba Expected(uint32_t size, uint32_t x, uint32_t y) const {
        const uint32_t scale = size / LogoSize;
        const uint8_t index = frames[0][(y / scale) * LogoSize + x / scale];
        if (index == BackgroundIndex) return {0, 0, 0, 0};
        const auto& c = palette[index];
        return {static_cast<uint8_t>(c[0] * 4), static_cast<uint8_t>(c[1] * 4), static_cast<uint8_t>(c[2] * 4), 255};
    }
};

// Compares a decoded picture with the logo, naming the first pixel that differs.
void ExpectLogo(const ShowLogo& logo, uint32_t size, const std::vector<Rgba>& pixels, const std::string& what) {
    ASSERT_EQ(pixels.size(), size * size) << what;
    for (uint32_t y = 0; y < size; ++y)
        for (uint32_t x = 0; x < size; ++x)
            if (pixels[y * size + x] != logo.Expected(size, x, y)) {
                ADD_FAILURE() << what << ": pixel (" << x << ", " << y << ") differs";
                return;
            }
}

std::vector<Rgba> DecodePng(const uint8_t* bytes, size_t count, uint32_t& size) {
    png_image header{};
    header.version = PNG_IMAGE_VERSION;
    EXPECT_TRUE(png_image_begin_read_from_memory(&header, bytes, count)) << header.message;
    header.format = PNG_FORMAT_RGBA;
    std::vector<Rgba> pixels(header.width * header.height);
    EXPECT_TRUE(png_image_finish_read(&header, nullptr, pixels.data(), 0, nullptr)) << header.message;
    size = header.width;
    return pixels;
}

uint32_t Read16(const std::string& b, size_t at) { return uint8_t(b[at]) | uint8_t(b[at + 1]) << 8; }
uint32_t Read32(const std::string& b, size_t at) { return Read16(b, at) | Read16(b, at + 2) << 16; }

// A 4-bit icon bitmap with its mask, as the system reads it: bottom-up rows, a colour table of
// blue, green, red, and a mask bit set where the icon is transparent.
std::vector<Rgba> DecodeIconBitmap(const std::string& b, size_t at, uint32_t size) {
    EXPECT_EQ(Read32(b, at), 40u);
    EXPECT_EQ(Read32(b, at + 4), size);
    EXPECT_EQ(Read32(b, at + 8), 2 * size) << "an icon bitmap has its mask's height added";
    EXPECT_EQ(Read16(b, at + 14), 4u);
    const size_t table = at + 40, colours = table + 16 * 4;
    const size_t colourRow = (size * 4 + 31) / 32 * 4, maskRow = (size + 31) / 32 * 4;
    const size_t mask = colours + colourRow * size;
    std::vector<Rgba> pixels(size * size);
    for (uint32_t y = 0; y < size; ++y)
        for (uint32_t x = 0; x < size; ++x) {
            const size_t row = size - 1 - y;
            const uint8_t pair = uint8_t(b[colours + row * colourRow + x / 2]);
            const uint8_t k = x % 2 == 0 ? pair >> 4 : pair & 15;
            const bool clear = (uint8_t(b[mask + row * maskRow + x / 8]) >> (7 - x % 8)) & 1;
            const size_t entry = table + 4 * k;
            pixels[y * size + x] =
                clear ? Rgba{0, 0, 0, 0} : Rgba{uint8_t(b[entry + 2]), uint8_t(b[entry + 1]), uint8_t(b[entry]), 255};
        }
    return pixels;
}

TEST(Icon, EveryImageOfTheIconFileIsTheLogo) {
    const ShowLogo logo;
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(IconIco(MakeIconImage(logo.frames[0], logo.palette), bytes, error)) << error;
    const std::string ico(bytes.begin(), bytes.end());
    ASSERT_EQ(Read16(ico, 0), 0u);
    ASSERT_EQ(Read16(ico, 2), 1u) << "an icon, not a cursor";
    const uint32_t sizes[] = {16, 32, 48, 256};
    ASSERT_EQ(Read16(ico, 4), std::size(sizes));
    size_t end = 6 + 16 * std::size(sizes);
    for (size_t i = 0; i < std::size(sizes); ++i) {
        const size_t entry = 6 + 16 * i;
        const uint32_t size = sizes[i];
        EXPECT_EQ(uint8_t(ico[entry]), size % 256) << "width of image " << i;
        EXPECT_EQ(uint8_t(ico[entry + 1]), size % 256) << "height of image " << i;
        const size_t length = Read32(ico, entry + 8), offset = Read32(ico, entry + 12);
        ASSERT_EQ(offset, end) << "images follow the directory and each other";
        ASSERT_LE(offset + length, ico.size());
        end = offset + length;
        if (size == 256) {
            uint32_t decoded = 0;
            const auto pixels = DecodePng(bytes.data() + offset, length, decoded);
            EXPECT_EQ(decoded, size);
            ExpectLogo(logo, size, pixels, "the icon file's PNG");
        } else {
            ExpectLogo(logo, size, DecodeIconBitmap(ico, offset, size),
                       "the icon file's bitmap " + std::to_string(size));
        }
    }
    EXPECT_EQ(end, ico.size()) << "nothing after the last image";
}

TEST(Icon, PngsOfEverySizeAreTheLogoInWholeBlocks) {
    const ShowLogo logo;
    const IconImage image = MakeIconImage(logo.frames[0], logo.palette);
    EXPECT_EQ(image.colours.size(), LogoIndices.size()) << "each logo colour once";
    for (const uint32_t size : {16u, 32u, 48u, 64u, 128u, 256u}) {
        std::vector<uint8_t> png;
        std::string error;
        ASSERT_TRUE(IconPng(image, size, png, error)) << error;
        uint32_t decoded = 0;
        const auto pixels = DecodePng(png.data(), png.size(), decoded);
        EXPECT_EQ(decoded, size);
        ExpectLogo(logo, size, pixels, "PNG " + std::to_string(size));
    }
}

TEST(Icon, TheScalablePictureCoversExactlyTheLogosPixels) {
    const ShowLogo logo;
    const std::string svg = IconSvg(MakeIconImage(logo.frames[0], logo.palette));
    EXPECT_NE(svg.find("viewBox=\"0 0 16 16\""), std::string::npos);
    std::vector<Rgba> pixels(LogoSize * LogoSize, Rgba{0, 0, 0, 0});
    const std::regex rect("<rect x=\"(\\d+)\" y=\"(\\d+)\" width=\"(\\d+)\" height=\"1\" fill=\"#([0-9a-f]{6})\"/>");
    for (auto m = std::sregex_iterator(svg.begin(), svg.end(), rect); m != std::sregex_iterator(); ++m) {
        const uint32_t x = std::stoul((*m)[1]), y = std::stoul((*m)[2]), width = std::stoul((*m)[3]);
        const unsigned long rgb = std::stoul((*m)[4], nullptr, 16);
        ASSERT_LE(x + width, LogoSize);
        for (uint32_t k = 0; k < width; ++k) {
            Rgba& pixel = pixels[y * LogoSize + x + k];
            EXPECT_EQ(pixel[3], 0) << "(" << x + k << ", " << y << ") painted twice";
            pixel = {uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), 255};
        }
    }
    ExpectLogo(logo, LogoSize, pixels, "SVG");
}

TEST(Icon, TheProgramRefusesWhatItCannotMake) {
    const std::string tool = std::string(MORVEX_TOOLS_DIR) + "/iconbuild";
    const auto dir = ScratchDirectory("iconbuild");
    const std::string out = (dir / "icon").string();
    const std::string sources = " --logo " + Sources + "logo.txt --palette " + Sources + "palette.txt -o " + out;
    struct Case {
        std::string arguments;
        std::string message;
    };
    const std::string help = "\nTry 'iconbuild --help'.\n";
    const Case cases[] = {
        {"--format png --size 20" + sources, "iconbuild: --size must be a multiple of 16 up to 256" + help},
        {"--format png --size 272" + sources, "iconbuild: --size: give a whole number from 1 to 256, not 272" + help},
        {"--format png" + sources, "iconbuild: --size is given with --format png, and only then" + help},
        {"--format ico --size 32" + sources, "iconbuild: --size is given with --format png, and only then" + help},
        {"--format bmp" + sources, "iconbuild: --format must be ico, png or svg" + help},
        {"--format ico --logo " + Sources + "palette.txt --palette " + Sources + "palette.txt -o " + out,
         "iconbuild: " + Sources + "palette.txt:6: expected \"frame 0\"\n"},
    };
    for (const Case& c : cases) {
        const ToolRun run = RunTool(tool + " " + c.arguments);
        EXPECT_EQ(run.exitCode, 1) << c.arguments;
        EXPECT_EQ(run.err, c.message) << c.arguments;
        EXPECT_FALSE(std::filesystem::exists(out)) << c.arguments;
    }
    const ToolRun made = RunTool(tool + " --format ico" + sources);
    EXPECT_EQ(made.exitCode, 0) << made.err;
    EXPECT_EQ(ReadWholeFile(out).substr(0, 4), std::string("\0\0\1\0", 4));
    std::filesystem::remove_all(dir);
}

}  // namespace
