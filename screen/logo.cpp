#include "screen/logo.h"

#include "platform/clock.h"
#include "screen/picture.h"
#include "screen/screen_buffer.h"
#include "screen/screen_layout.h"

#include <cstring>

LogoState logoState;

namespace {

// Draws the frame that frameFlag selects over the whole logo area.
void DrawLogo() {
    const uint8_t* frame = PictureResource + PicturePixelsOffset + LogoFrameRow * PictureStride +
                           (logoState.frameFlag != 0 ? LogoFrameSize : 0);
    for (uint32_t r = 0; r < LogoFrameSize; ++r) {
        uint8_t* blockRow = ScreenBuffer + (LogoAreaRow + LogoBlockSize * r) * ScreenWidth + LogoAreaColumn;
        for (uint32_t c = 0; c < LogoFrameSize; ++c) {
            const uint32_t quad = frame[r * PictureStride + c] * 0x01010101u;
            uint8_t* block = blockRow + LogoBlockSize * c;
            for (uint32_t y = 0; y < LogoBlockSize; ++y) {
                std::memcpy(block + y * ScreenWidth, &quad, 4);
                std::memcpy(block + y * ScreenWidth + 4, &quad, 4);
            }
        }
    }
}

}  // namespace

void LogoUpdate() {
    const uint32_t now = ClockTickCount();
    // Modulo 2^32 and signed, so a tick count that wraps past zero still counts forward.
    const auto elapsed = static_cast<int32_t>(now - logoState.lastToggle);
    if (elapsed >= LogoFrameMillis) {
        logoState.frameFlag = ~logoState.frameFlag;
        logoState.lastToggle = now;
    }
    DrawLogo();
}
