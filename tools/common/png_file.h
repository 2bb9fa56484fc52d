#pragma once
// PNG files of 8-bit RGB pixels, as the tools write pictures for people to look at.

#include <cstdint>
#include <string>
#include <vector>

// Writes `width` x `height` RGB pixels, rows top first, to `path`; on failure returns false, sets
// `error` and leaves no file behind.
bool PngWrite(const std::string& path, const uint8_t* rgb, uint32_t width, uint32_t height, std::string& error);
// Reads a PNG file as 8-bit RGB; on failure returns false and sets `error`.
bool PngRead(const std::string& path, std::vector<uint8_t>& rgb, uint32_t& width, uint32_t& height, std::string& error);
