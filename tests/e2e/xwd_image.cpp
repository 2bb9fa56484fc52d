#include "tests/e2e/xwd_image.h"

#include <fstream>
#include <iterator>

namespace {

// The header is a run of big-endian 32-bit fields; these are the ones read here.
enum XwdField : uint32_t {
    HeaderSize = 0,
    PixmapWidth = 4,
    PixmapHeight = 5,
    ByteOrder = 7,
    BitsPerPixel = 11,
    BytesPerLine = 12,
    RedMask = 14,
    GreenMask = 15,
    BlueMask = 16,
    ColourCount = 19,
    FieldCount = 25,
};
constexpr uint32_t ColourEntryBytes = 12;
constexpr uint32_t LeastSignificantFirst = 0;

uint32_t BigEndian(const std::vector<uint8_t>& bytes, size_t at) {
    return uint32_t{bytes[at]} << 24 | uint32_t{bytes[at + 1]} << 16 | uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
}

// A channel of a pixel: its mask, and the shift that brings the mask's lowest bit to bit 0.
struct Channel {
    uint32_t mask;
    uint32_t shift;

    explicit Channel(uint32_t m) : mask(m), shift(0) {
        while (mask != 0 && (mask >> shift & 1) == 0) ++shift;
    }
    uint8_t Of(uint32_t pixel) const { return static_cast<uint8_t>((pixel & mask) >> shift); }
};

}  // namespace

bool XwdRead(const std::string& path, XwdImage& image, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) return error = path + ": cannot be read", false;
    return XwdParse(bytes, path, image, error);
}

bool XwdParse(const std::vector<uint8_t>& bytes, const std::string& path, XwdImage& image, std::string& error) {
    if (bytes.size() < FieldCount * 4) return error = path + ": too short for a window dump", false;
    auto field = [&](XwdField f) { return BigEndian(bytes, f * 4); };
    const uint32_t bitsPerPixel = field(BitsPerPixel);
    if (bitsPerPixel != 24 && bitsPerPixel != 32)
        return error = path + ": " + std::to_string(bitsPerPixel) + " bits per pixel, not true colour", false;
    const uint32_t pixelBytes = bitsPerPixel / 8;
    const uint64_t start = uint64_t{field(HeaderSize)} + uint64_t{field(ColourCount)} * ColourEntryBytes;
    const uint64_t rowBytes = field(BytesPerLine);
    image.width = field(PixmapWidth);
    image.height = field(PixmapHeight);
    if (rowBytes < uint64_t{image.width} * pixelBytes || start + rowBytes * image.height > bytes.size())
        return error = path + ": the image is larger than the file", false;
    const bool leastFirst = field(ByteOrder) == LeastSignificantFirst;
    const Channel red(field(RedMask)), green(field(GreenMask)), blue(field(BlueMask));
    image.pixels.resize(static_cast<size_t>(image.width) * image.height);
    for (uint32_t y = 0; y < image.height; ++y)
        for (uint32_t x = 0; x < image.width; ++x) {
            const uint8_t* p = &bytes[start + rowBytes * y + uint64_t{x} * pixelBytes];
            uint32_t pixel = 0;
            for (uint32_t b = 0; b < pixelBytes; ++b)
                pixel |= uint32_t{p[b]} << (8 * (leastFirst ? b : pixelBytes - 1 - b));
            image.pixels[static_cast<size_t>(y) * image.width + x] = {red.Of(pixel), green.Of(pixel), blue.Of(pixel)};
        }
    return true;
}
