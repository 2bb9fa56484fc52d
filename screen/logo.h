#pragma once
// The logo: a 16x16 frame, each pixel enlarged to an 8x8 block, alternating between the picture's
// two frames whenever at least 300 ms of the tick count have passed since the last change.

#include <cstdint>

// Milliseconds between two changes of frame, at the least.
inline constexpr int32_t LogoFrameMillis = 300;

struct LogoState {
    uint32_t lastToggle;  // tick count at the last change of frame
    uint32_t frameFlag;   // 0: frame 0; all bits set: frame 1
};

extern LogoState logoState;

// Changes the frame when its time has come, then redraws the current frame.
void LogoUpdate();
