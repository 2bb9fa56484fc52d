#include "platform/emulated/emulated_display.h"
#include "platform/emulated/emulated_hooks.h"
#include "platform/web/web_host.h"
#include "platform/web/web_scheduler.h"

namespace {

constexpr uint32_t OpaqueBlack = 0xFF000000u;

// The picture as the canvas takes it: R, G, B, A in memory.
struct WebDisplay {
    uint32_t colours[PaletteSize];
    alignas(16) uint32_t rgba[EmulatedWidth * EmulatedHeight];
};

WebDisplay display;

void ConvertPalette(const PaletteEntry* palette) {
    for (uint32_t i = 0; i < PaletteSize; ++i) {
        const PaletteEntry e = palette != nullptr ? palette[i] : PaletteEntry{};
        display.colours[i] = OpaqueBlack | (uint32_t{e.blue} << 16) | (uint32_t{e.green} << 8) | e.red;
    }
}

}  // namespace

// The canvas is there from the page's start and keeps what it is given: every step succeeds, and
// the flip is held to the browser's next animation frame, which comes at the display's refresh.
PlatformResult HostDisplayCall(EmulatedDisplayCall call) {
    if (call == EmulatedDisplayCall::Flip) WebWaitFrame();
    return PlatformOk;
}

bool HostPresent(const EmulatedPicture& picture, bool flipped) {
    ConvertPalette(picture.palette);
    for (uint32_t y = 0; y < EmulatedHeight; ++y) {
        const uint8_t* from = picture.pixels + y * static_cast<uint32_t>(picture.pitch);
        uint32_t* to = display.rgba + y * EmulatedWidth;
        for (uint32_t x = 0; x < EmulatedWidth; ++x) to[x] = display.colours[from[x]];
    }
    morvex_web_present(reinterpret_cast<const uint8_t*>(display.rgba), flipped ? 1 : 0);
    return true;
}
