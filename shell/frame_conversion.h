#pragma once
// The doubling of the 320x240 ScreenBuffer into the 640x480 display: every source pixel p becomes
// a 2x2 block of p and p | 0x80 in the upper row, (p & 0x7F) | 0x80 and p & 0x7F in the lower row,
// so over the screen every device pixel whose column plus row is odd shows the dim colour.
// Exactly 640 bytes of each of the 480 device rows are written, the rows `pitch` bytes apart.

#include <cstdint>

// The fastest conversion the target's baseline instruction set allows.
void ConvertScreen(const uint8_t* source, uint8_t* target, int32_t pitch);
// The portable conversion: 32-bit words, four source pixels to two words of each device row.
void ConvertScreenWords(const uint8_t* source, uint8_t* target, int32_t pitch);
