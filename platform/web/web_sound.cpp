#include "platform/web/web_sound.h"

#include "platform/emulated/emulated_hooks.h"
#include "platform/emulated/emulated_sound.h"
#include "platform/web/web_host.h"

#include <emscripten.h>

namespace {

// The platform's code for no sound device to be had.
constexpr PlatformResult NoDriver = static_cast<int32_t>(0x88780078u);
// The most bytes the model plays in one step: one notification's quarter at least.
constexpr uint32_t StepBytes = 65536;

// Bytes the page's device has played that the model's cursor has not yet passed.
uint32_t behind;
alignas(16) uint8_t played[StepBytes];

}  // namespace

// The page's device has played `frames` more frames: the model's cursor follows at the show's next
// wait (WebSoundFollow).
extern "C" EMSCRIPTEN_KEEPALIVE void WebSoundPlayed(uint32_t frames) {
    behind += frames * EmulatedSoundFrameBytes;
    morvex_web_wake();
}

bool WebSoundFollow() {
    if (behind == 0) return false;
    uint32_t step = EmulatedSoundBytesToNotification();
    if (step == 0) {
        behind = 0;  // not playing: there is nothing to follow
        return false;
    }
    if (step > behind) step = behind;
    if (step > StepBytes) step = StepBytes;
    EmulatedSoundPlay(played, step, false);
    behind -= step;
    return true;
}

// No output in the page (no audio worklet) is a failure: the show then runs silent.
PlatformResult HostSoundCall(EmulatedSoundCall call) {
    switch (call) {
        case EmulatedSoundCall::Create:
            behind = 0;
            return morvex_web_sound_open() != 0 ? PlatformOk : NoDriver;
        case EmulatedSoundCall::Play: {
            const EmulatedSoundRecord record = EmulatedSoundState();
            morvex_web_sound_play(EmulatedSoundCursor(), record.secondaryDescription.bufferBytes,
                                  (record.playFlags & SoundPlayLooping) != 0 ? 1 : 0);
            return PlatformOk;
        }
        case EmulatedSoundCall::Stop:
        case EmulatedSoundCall::Release:
            morvex_web_sound_stop();
            return PlatformOk;
        default:
            return PlatformOk;
    }
}

void HostSoundWritten(uint32_t offset, const uint8_t* bytes, uint32_t count) {
    morvex_web_sound_write(offset, bytes, count);
}

// The page's thread is the show's: the model's cursor moves only while the show waits.
void HostSoundHold() {}
void HostSoundRelease() {}
