#pragma once
// The emulated display: an exclusive 640x480 mode of 8-bit indices with a flipping chain of two
// buffers and a palette, with the reference counts, the locked and lost states and the argument
// checks of the real platform. Devices show what it flips through HostPresent.

#include "platform/display.h"

#include <cstdint>

inline constexpr uint32_t EmulatedWidth = 640;
inline constexpr uint32_t EmulatedHeight = 480;
inline constexpr int32_t EmulatedMaxPitch = 1024;

// The device lost the picture (a reset, another program took the display): the surfaces are lost
// until the head of the chain is restored.
void EmulatedDisplayLose();
// Shows the visible buffer again through the current palette (the window was uncovered).
void EmulatedDisplayRepaint();
// True when a frame was flipped since the last call (or the last EmulatedMarkFlip).
bool EmulatedTakeFlipMark();
void EmulatedMarkFlip();

// The pitch of the surfaces (640 to EmulatedMaxPitch; 640 unless set).
void EmulatedDisplaySetPitch(int32_t pitch);
// The byte new surfaces are filled with (0 unless set).
void EmulatedDisplaySetFill(uint8_t fill);

// Inspection: the pixels of the back buffer (0) or the visible buffer (1), null while no chain
// exists; the pitch; the palette's entries, null while none exists.
uint8_t* EmulatedSurfacePixels(uint32_t which);
int32_t EmulatedSurfacePitch();
PaletteEntry* EmulatedPaletteEntries();
// Counts of calls, whether they succeeded or not.
struct EmulatedDisplayCounts {
    uint32_t locks;
    uint32_t unlocks;
    uint32_t flips;
    uint32_t restores;
    uint32_t paletteWrites;
};
EmulatedDisplayCounts EmulatedDisplayCallCounts();
// True while any display object is still held (not released to a count of zero).
bool EmulatedDisplayHeld();
// Misuses the program made of the display (a release too many, an unlock without lock, ...).
uint32_t EmulatedDisplayMisuses();

void EmulatedDisplayReset();
