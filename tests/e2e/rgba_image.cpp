#include "tests/e2e/rgba_image.h"

#include <fstream>
#include <iterator>
#include <vector>

namespace {

constexpr uint32_t Width = 640;
constexpr uint32_t Height = 480;
constexpr uint32_t BytesPerPixel = 4;
constexpr char RgbaSuffix[] = ".rgba";

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

bool RgbaRead(const std::string& path, XwdImage& image, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() != size_t{Width} * Height * BytesPerPixel) {
        error = path + ": not a 640x480 RGBA frame (" + std::to_string(bytes.size()) + " bytes)";
        return false;
    }
    image.width = Width;
    image.height = Height;
    image.pixels.resize(size_t{Width} * Height);
    for (size_t i = 0; i < image.pixels.size(); ++i)
        image.pixels[i] = {bytes[i * BytesPerPixel], bytes[i * BytesPerPixel + 1], bytes[i * BytesPerPixel + 2]};
    return true;
}

bool ShotRead(const std::string& path, XwdImage& image, std::string& error) {
    return EndsWith(path, RgbaSuffix) ? RgbaRead(path, image, error) : XwdRead(path, image, error);
}
