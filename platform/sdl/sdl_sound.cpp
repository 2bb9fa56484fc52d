#include "platform/emulated/emulated_hooks.h"
#include "platform/emulated/emulated_sound.h"

#include <SDL.h>

namespace {

// Frames SDL asks for at a time: about 186 ms. SDL asks the sound server for a buffer of this
// much, and its thread must refill that buffer before it runs dry: a smaller one inserts silence
// whenever a busy machine holds the thread back for longer. It stays under one quarter of the
// buffer (200 ms), so that one call never passes two notification positions.
constexpr uint16_t CallbackFrames = 8192;
// The platform's code for no sound device to be had.
constexpr PlatformResult NoDriver = static_cast<int32_t>(0x88780078u);

SDL_AudioDeviceID device;

// Runs on SDL's audio thread, which holds the audio lock meanwhile.
void AudioCallback(void*, Uint8* stream, int length) { EmulatedSoundPlay(stream, static_cast<uint32_t>(length), true); }

// Opens the default output, still paused.
PlatformResult Open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return NoDriver;
    SDL_AudioSpec wanted{};
    wanted.freq = EmulatedSoundRate;
    wanted.format = AUDIO_S16LSB;
    wanted.channels = EmulatedSoundChannels;
    wanted.samples = CallbackFrames;
    wanted.callback = AudioCallback;
    SDL_AudioSpec obtained;
    device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device != 0) return PlatformOk;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return NoDriver;
}

void Close() {
    SDL_CloseAudioDevice(device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    device = 0;
}

}  // namespace

PlatformResult HostSoundCall(EmulatedSoundCall call) {
    switch (call) {
        case EmulatedSoundCall::Create:
            return Open();
        case EmulatedSoundCall::Play:
            SDL_PauseAudioDevice(device, 0);
            return PlatformOk;
        case EmulatedSoundCall::Stop:
            SDL_PauseAudioDevice(device, 1);
            return PlatformOk;
        case EmulatedSoundCall::Release:
            Close();
            return PlatformOk;
        default:
            return PlatformOk;
    }
}

// SDL's audio lock keeps the callback off; it is taken only while a device is open.
void HostSoundHold() {
    if (device != 0) SDL_LockAudioDevice(device);
}
void HostSoundRelease() {
    if (device != 0) SDL_UnlockAudioDevice(device);
}

// SDL's callback plays from the model's buffer itself.
void HostSoundWritten(uint32_t, const uint8_t*, uint32_t) {}
