#pragma once
// A 640x480 frame as raw RGBA bytes, rows top first, as the web page's test hook gives it.

#include "tests/e2e/xwd_image.h"

#include <string>

bool RgbaRead(const std::string& path, XwdImage& image, std::string& error);
// A shot of the screen in either form: raw RGBA when the name ends in ".rgba", else a window dump.
bool ShotRead(const std::string& path, XwdImage& image, std::string& error);
