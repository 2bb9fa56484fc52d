#pragma once
// Screen images in the X window dump format, as xwd writes them and as the virtual X server keeps
// its screen in a file (Xvfb -fbdir): read straight from the file, without asking the server.

#include <cstdint>
#include <string>
#include <vector>

struct Rgb {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
    bool operator==(const Rgb&) const = default;
};

struct XwdImage {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<Rgb> pixels;  // rows top first
    Rgb At(uint32_t x, uint32_t y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Reads a dump of 24 or 32 bits per pixel in true colour; on failure returns false and sets `error`.
bool XwdRead(const std::string& path, XwdImage& image, std::string& error);
// The same from the dump's bytes, read from `path`.
bool XwdParse(const std::vector<uint8_t>& bytes, const std::string& path, XwdImage& image, std::string& error);
