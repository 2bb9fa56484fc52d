#include "tools/art/picture_preview.h"

#include <png.h>

namespace {

constexpr uint32_t GlyphScale = 4;
constexpr uint32_t GlyphsPerRow = 16;
constexpr uint32_t GlyphRows = (GlyphCount + GlyphsPerRow - 1) / GlyphsPerRow;
constexpr uint32_t LogoScale = 8;
constexpr uint32_t Margin = 16;  // pixels of neutral grey around and between the panels
constexpr uint8_t MarginGrey = 96;
constexpr uint32_t GlyphPanelWidth = GlyphsPerRow * CellSize * GlyphScale;
constexpr uint32_t LogoTop = Margin + GlyphRows * CellSize * GlyphScale + Margin;
constexpr uint32_t PreviewWidth = Margin + GlyphPanelWidth + Margin;
constexpr uint32_t PreviewHeight = LogoTop + LogoSize * LogoScale + Margin;
static_assert(LogoFrameCount * LogoSize * LogoScale + Margin <= GlyphPanelWidth);

struct Canvas {
    const PictureImage& image;
    std::vector<uint8_t> rgb = std::vector<uint8_t>(PreviewWidth * PreviewHeight * 3, MarginGrey);
};

// Paints a `size` x `size` block of `scale`-times pixels from the picture's (px, py) to (x, y).
void Blit(Canvas& canvas, uint32_t px, uint32_t py, uint32_t size, uint32_t scale, uint32_t x, uint32_t y) {
    for (uint32_t dy = 0; dy < size * scale; ++dy)
        for (uint32_t dx = 0; dx < size * scale; ++dx) {
            const uint8_t index = canvas.image[PixelsOffset + (py + dy / scale) * PictureWidth + px + dx / scale];
            uint8_t* out = &canvas.rgb[((y + dy) * PreviewWidth + x + dx) * 3];
            for (uint32_t c = 0; c < 3; ++c)
                out[c] = static_cast<uint8_t>(canvas.image[PaletteOffset + 3 * index + c] * 4);  // 6-bit to 8-bit
        }
}

}  // namespace

bool RenderPicturePreview(const PictureImage& image, std::vector<uint8_t>& png, std::string& error) {
    Canvas canvas{image};
    for (uint32_t k = 0; k < GlyphCount; ++k)
        Blit(canvas, k * CellSize, 0, CellSize, GlyphScale, Margin + (k % GlyphsPerRow) * CellSize * GlyphScale,
             Margin + (k / GlyphsPerRow) * CellSize * GlyphScale);
    for (uint32_t f = 0; f < LogoFrameCount; ++f)
        Blit(canvas, f * LogoSize, LogoTopRow, LogoSize, LogoScale, Margin + f * (LogoSize * LogoScale + Margin),
             LogoTop);

    png_image header{};
    header.version = PNG_IMAGE_VERSION;
    header.width = PreviewWidth;
    header.height = PreviewHeight;
    header.format = PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    if (png_image_write_get_memory_size(header, size, 0, canvas.rgb.data(), 0, nullptr)) {
        png.resize(size);
        if (png_image_write_to_memory(&header, png.data(), &size, 0, canvas.rgb.data(), 0, nullptr)) {
            png.resize(size);
            return true;
        }
    }
    error = std::string("cannot make the PNG: ") + header.message;
    png_image_free(&header);
    return false;
}
