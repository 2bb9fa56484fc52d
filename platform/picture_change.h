#pragma once
// What a new frame changes of a picture that a window shows: a backend that pays for each pixel it
// draws draws only that. Free of any system's calls, so that every build's tests run it.

#include <cstdint>

// Columns [left, right) and rows [top, bottom) of the picture; nothing changed when right is 0.
struct PictureChange {
    uint32_t left;
    uint32_t top;
    uint32_t right;
    uint32_t bottom;
};

// The smallest rectangle that holds every pixel in which two pictures of width x height pixels,
// one byte each, rows top first, differ.
constexpr PictureChange PictureChanged(const uint8_t* now, const uint8_t* was, uint32_t width, uint32_t height) {
    PictureChange changed{width, 0, 0, 0};
    for (uint32_t y = 0; y < height; ++y) {
        const uint8_t* row = now + y * width;
        const uint8_t* old = was + y * width;
        uint32_t left = 0;
        while (left < width && row[left] == old[left]) ++left;
        if (left == width) continue;
        uint32_t right = width;
        while (row[right - 1] == old[right - 1]) --right;
        if (changed.right == 0) changed.top = y;
        changed.bottom = y + 1;
        if (left < changed.left) changed.left = left;
        if (right > changed.right) changed.right = right;
    }
    return changed.right == 0 ? PictureChange{0, 0, 0, 0} : changed;
}
