#pragma once
// The 320x240 picture that the show draws into and presents doubled: one palette index per byte,
// rows of 320 bytes, top row first. Only indices 0 to 127 are ever written into it.

#include <cstdint>

inline constexpr uint32_t ScreenWidth = 320;
inline constexpr uint32_t ScreenHeight = 240;
inline constexpr uint32_t ScreenBufferBytes = ScreenWidth * ScreenHeight;
// Indices at or above this show the dim half of the palette.
inline constexpr uint8_t DimIndexBit = 0x80;

alignas(16) extern uint8_t ScreenBuffer[ScreenBufferBytes];

// Fills a rectangle with one colour, four pixels to a store; `left` and `width` are multiples of 4
// and the rectangle lies inside the buffer.
void ScreenFill(uint32_t top, uint32_t left, uint32_t width, uint32_t height, uint8_t colour);
