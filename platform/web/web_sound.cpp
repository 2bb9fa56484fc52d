#include "platform/emulated/emulated_hooks.h"
#include "platform/emulated/emulated_sound.h"
#include "platform/web/web_host.h"

#include <emscripten.h>

namespace {

// The most the page asks for at once.
constexpr uint32_t MaxPullFrames = 16384;
// The platform's code for no sound device to be had.
constexpr PlatformResult NoDriver = static_cast<int32_t>(0x88780078u);

alignas(16) uint8_t pulled[MaxPullFrames * EmulatedSoundFrameBytes];

}  // namespace

// The page's sound output asks for `frames` frames: they are played from the buffer, whose
// notifications wake the feeder thread. Returns where the frames are. The page pulls only while
// the show is suspended, and the show never suspends between a lock of the buffer and its unlock.
extern "C" EMSCRIPTEN_KEEPALIVE const uint8_t* WebSoundPull(uint32_t frames) {
    if (frames > MaxPullFrames) frames = MaxPullFrames;
    EmulatedSoundPlay(pulled, frames * EmulatedSoundFrameBytes, true);
    return pulled;
}

// No output in the page (no Web Audio) is a failure: the show then runs silent.
PlatformResult HostSoundCall(EmulatedSoundCall call) {
    switch (call) {
        case EmulatedSoundCall::Create:
            return morvex_web_sound_open() != 0 ? PlatformOk : NoDriver;
        case EmulatedSoundCall::Play:
            morvex_web_sound_play(1);
            return PlatformOk;
        case EmulatedSoundCall::Stop:
        case EmulatedSoundCall::Release:
            morvex_web_sound_play(0);
            return PlatformOk;
        default:
            return PlatformOk;
    }
}

// The page's thread is the show's: nothing plays while the show writes the buffer.
void HostSoundHold() {}
void HostSoundRelease() {}
