#include "screen/screen_buffer.h"

#include <cstring>

alignas(16) uint8_t ScreenBuffer[ScreenBufferBytes];

void ScreenFill(uint32_t top, uint32_t left, uint32_t width, uint32_t height, uint8_t colour) {
    const uint32_t quad = colour * 0x01010101u;
    for (uint32_t y = top; y < top + height; ++y) {
        uint8_t* row = ScreenBuffer + y * ScreenWidth + left;
        for (uint32_t x = 0; x < width; x += 4) std::memcpy(row + x, &quad, 4);
    }
}
