#include "tools/art/ico_file.h"

namespace {

constexpr uint16_t IcoType = 1;            // an icon, not a cursor
constexpr uint32_t IcoHeaderSize = 6;      // reserved, type, count
constexpr uint32_t IcoEntrySize = 16;      // one directory entry an image
constexpr uint32_t BitmapHeaderSize = 40;  // BITMAPINFOHEADER
constexpr uint16_t BitmapBits = 4;
constexpr uint32_t RowAlignment = 4;  // bytes: every bitmap row is padded to this

void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

uint32_t RowBytes(uint32_t size, uint32_t bits) {
    return (size * bits + 8 * RowAlignment - 1) / (8 * RowAlignment) * RowAlignment;
}

// The image at `size` pixels as a bottom-up 4-bit bitmap, its colour table and its AND mask
// (set where the icon is transparent), of double height as icons have them.
std::vector<uint8_t> IconBitmap(const IconImage& image, uint32_t size) {
    const uint32_t scale = size / LogoSize;
    const uint32_t colourRow = RowBytes(size, BitmapBits), maskRow = RowBytes(size, 1);
    std::vector<uint8_t> out;
    Put32(out, BitmapHeaderSize);
    Put32(out, size);
    Put32(out, 2 * size);
    Put16(out, 1);  // planes
    Put16(out, BitmapBits);
    Put32(out, 0);  // no compression
    Put32(out, (colourRow + maskRow) * size);
    for (int unused = 0; unused < 4; ++unused) Put32(out, 0);  // resolution, colours used and important
    for (uint32_t k = 0; k < IcoBitmapColours; ++k) {
        const IconColour colour = k >= 1 && k <= image.colours.size() ? image.colours[k - 1] : IconColour{};
        out.insert(out.end(), {colour[2], colour[1], colour[0], 0});  // blue, green, red
    }
    const auto pixel = [&](uint32_t x, uint32_t row) { return image.pixels[(row / scale) * LogoSize + x / scale]; };
    for (uint32_t row = size; row-- > 0;) {
        std::vector<uint8_t> line(colourRow);
        for (uint32_t x = 0; x < size; ++x) line[x / 2] |= static_cast<uint8_t>(pixel(x, row) << (x % 2 == 0 ? 4 : 0));
        out.insert(out.end(), line.begin(), line.end());
    }
    for (uint32_t row = size; row-- > 0;) {
        std::vector<uint8_t> line(maskRow);
        for (uint32_t x = 0; x < size; ++x)
            if (pixel(x, row) == IconTransparent) line[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        out.insert(out.end(), line.begin(), line.end());
    }
    return out;
}

}  // namespace

bool IconIco(const IconImage& image, std::vector<uint8_t>& ico, std::string& error) {
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> images;
    for (const uint32_t size : IcoBitmapSizes) images.emplace_back(size, IconBitmap(image, size));
    std::vector<uint8_t> png;
    if (!IconPng(image, IcoPngSize, png, error)) return false;
    images.emplace_back(IcoPngSize, std::move(png));

    ico.clear();
    Put16(ico, 0);
    Put16(ico, IcoType);
    Put16(ico, static_cast<uint32_t>(images.size()));
    uint32_t offset = IcoHeaderSize + IcoEntrySize * static_cast<uint32_t>(images.size());
    for (const auto& [size, bytes] : images) {
        const bool bitmap = size != IcoPngSize;
        ico.push_back(static_cast<uint8_t>(size));  // 256 is written as 0
        ico.push_back(static_cast<uint8_t>(size));
        ico.push_back(bitmap ? static_cast<uint8_t>(IcoBitmapColours) : 0);
        ico.push_back(0);
        Put16(ico, 1);  // planes
        Put16(ico, bitmap ? BitmapBits : 32);
        Put32(ico, static_cast<uint32_t>(bytes.size()));
        Put32(ico, offset);
        offset += static_cast<uint32_t>(bytes.size());
    }
    for (const auto& [size, bytes] : images) ico.insert(ico.end(), bytes.begin(), bytes.end());
    return true;
}
