#include "tools/art/rix_picture.h"

#include <algorithm>

namespace {

void PutUint16(PictureImage& image, uint32_t offset, uint32_t value) {
    image[offset] = static_cast<uint8_t>(value);
    image[offset + 1] = static_cast<uint8_t>(value >> 8);
}

uint8_t& Pixel(PictureImage& image, uint32_t x, uint32_t y) { return image[PixelsOffset + y * PictureWidth + x]; }

}  // namespace

void AssemblePicture(const PictureSources& sources, PictureImage& image) {
    image.fill(BackgroundIndex);
    std::copy_n("RIX3", 4, image.begin() + MagicOffset);
    PutUint16(image, WidthOffset, PictureWidth);
    PutUint16(image, HeightOffset, PictureHeight);
    image[PaletteTypeOffset] = PaletteType;
    image[StorageTypeOffset] = StorageType;
    for (uint32_t i = 0; i < PaletteEntries; ++i)
        std::copy_n(sources.palette[i].begin(), 3, image.begin() + PaletteOffset + 3 * i);
    for (uint32_t k = 0; k < GlyphCount; ++k)
        for (uint32_t y = 0; y < CellSize; ++y)
            for (uint32_t x = 0; x < CellSize; ++x)
                Pixel(image, k * CellSize + x, y) = sources.glyphs[k][y * CellSize + x];
    for (uint32_t f = 0; f < LogoFrameCount; ++f)
        for (uint32_t y = 0; y < LogoSize; ++y)
            for (uint32_t x = 0; x < LogoSize; ++x)
                Pixel(image, f * LogoSize + x, LogoTopRow + y) = sources.logo[f][y * LogoSize + x];
}
