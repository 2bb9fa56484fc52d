#pragma once
// The Windows backend's pacing: flips held to the refresh of the display mode where DirectDraw
// does not wait for the retrace (Wine, emulated 8-bit modes, some drivers), and a message loop
// with nothing to present that waits for a message or one refresh rather than spin.

#include <cstdint>

// From the creation of the flipping chain, at the rate the display mode reports (0 for none). A
// timer period of 1 ms holds while the chain lives, so that a hold ends on time.
void Win32PacingStart(uint32_t reportedRate);
// At the release of the display: the system's timer period as it was.
void Win32PacingStop();
// After every flip that made the back buffer visible.
void Win32PacingHoldFlip();
// Whether a frame was flipped since the last call.
bool Win32PacingTakeFlipMark();
// One refresh, in whole milliseconds.
uint32_t Win32PacingRefreshMillis();
