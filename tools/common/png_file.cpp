#include "tools/common/png_file.h"

#include "tools/common/output_file.h"

#include <png.h>

bool PngWrite(const std::string& path, const uint8_t* rgb, uint32_t width, uint32_t height, std::string& error) {
    OutputFile out;
    if (!OutputOpen(out, path, error)) return false;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_RGB;
    if (png_image_write_to_stdio(&image, out.stream, 0, rgb, 0, nullptr) == 0) {
        error = path + ": cannot write PNG: " + image.message;
        OutputDiscard(out);
        return false;
    }
    return OutputCommit(out, error);
}

bool PngRead(const std::string& path, std::vector<uint8_t>& rgb, uint32_t& width, uint32_t& height,
             std::string& error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
        error = path + ": cannot read PNG: " + image.message;
        return false;
    }
    image.format = PNG_FORMAT_RGB;
    rgb.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) == 0) {
        error = path + ": cannot read PNG: " + image.message;
        png_image_free(&image);
        return false;
    }
    width = image.width;
    height = image.height;
    return true;
}
