#include "tools/art/logo_icon.h"

#include <png.h>

namespace {

constexpr uint32_t LargestIconSize = 256;
constexpr uint8_t Opaque = 255;
constexpr uint8_t ComponentScale = 4;  // 6-bit palette components to 8-bit, as the screen shows them

}  // namespace

IconImage MakeIconImage(const LogoFrame& frame, const PaletteTable& palette) {
    IconImage image;
    std::array<uint8_t, PaletteEntries> renumbered{};
    for (size_t i = 0; i < frame.size(); ++i) {
        const uint8_t index = frame[i];
        if (index == BackgroundIndex) continue;
        if (renumbered[index] == 0) {
            const auto& entry = palette[index];
            image.colours.push_back({static_cast<uint8_t>(entry[0] * ComponentScale),
                                     static_cast<uint8_t>(entry[1] * ComponentScale),
                                     static_cast<uint8_t>(entry[2] * ComponentScale)});
            renumbered[index] = static_cast<uint8_t>(image.colours.size());
        }
        image.pixels[i] = renumbered[index];
    }
    return image;
}

bool IconSizeAllowed(uint32_t size) { return size >= LogoSize && size <= LargestIconSize && size % LogoSize == 0; }

bool IconPng(const IconImage& image, uint32_t size, std::vector<uint8_t>& png, std::string& error) {
    const uint32_t scale = size / LogoSize;
    std::vector<uint8_t> indices(size * size);
    for (uint32_t y = 0; y < size; ++y)
        for (uint32_t x = 0; x < size; ++x) indices[y * size + x] = image.pixels[(y / scale) * LogoSize + x / scale];
    std::vector<uint8_t> colourMap = {0, 0, 0, 0};  // entry 0: transparent
    for (const IconColour& colour : image.colours)
        colourMap.insert(colourMap.end(), {colour[0], colour[1], colour[2], Opaque});

    png_image header{};
    header.version = PNG_IMAGE_VERSION;
    header.width = size;
    header.height = size;
    header.format = PNG_FORMAT_RGBA_COLORMAP;
    header.colormap_entries = static_cast<png_uint_32>(image.colours.size() + 1);
    png_alloc_size_t length = 0;
    if (png_image_write_get_memory_size(header, length, 0, indices.data(), 0, colourMap.data())) {
        png.resize(length);
        if (png_image_write_to_memory(&header, png.data(), &length, 0, indices.data(), 0, colourMap.data())) {
            png.resize(length);
            return true;
        }
    }
    error = std::string("cannot make the PNG: ") + header.message;
    png_image_free(&header);
    return false;
}

std::string IconSvg(const IconImage& image) {
    const std::string side = std::to_string(LogoSize);
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + side + "\" height=\"" + side +
                      "\" viewBox=\"0 0 " + side + " " + side + "\" shape-rendering=\"crispEdges\">\n";
    const auto hex = [](uint8_t v) {
        constexpr char Digits[] = "0123456789abcdef";
        return std::string{Digits[v >> 4], Digits[v & 15]};
    };
    for (uint32_t y = 0; y < LogoSize; ++y)
        for (uint32_t x = 0; x < LogoSize;) {
            const uint8_t colour = image.pixels[y * LogoSize + x];
            uint32_t run = 1;
            while (x + run < LogoSize && image.pixels[y * LogoSize + x + run] == colour) ++run;
            if (colour != IconTransparent) {
                const IconColour& rgb = image.colours[colour - 1];
                svg += "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" +
                       std::to_string(run) + "\" height=\"1\" fill=\"#" + hex(rgb[0]) + hex(rgb[1]) + hex(rgb[2]) +
                       "\"/>\n";
            }
            x += run;
        }
    return svg + "</svg>\n";
}
