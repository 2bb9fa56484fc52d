#include "platform/sdl/sdl_sound_ring.h"
#include "platform/sound_device.h"
#include "platform/web/web_host.h"

#include <emscripten.h>

#include <cstring>

struct SoundDevice {
    bool live;
};

struct SoundBuffer {
    bool live;
    bool primary;
    uint32_t bytes;
};

struct SoundNotify {
    bool live;
};

namespace {

// The one format the device plays: 44100 Hz, signed 16-bit little-endian, stereo.
constexpr uint32_t Rate = 44100;
constexpr uint16_t Channels = 2;
constexpr uint16_t BitsPerSample = 16;
constexpr uint16_t FrameBytes = Channels * BitsPerSample / 8;
// The largest secondary buffer: one second of sound.
constexpr uint32_t MaxBufferBytes = Rate * FrameBytes;
// The most the page asks for at once.
constexpr uint32_t MaxPullFrames = 16384;
// Sizes of the platform's buffer description record, without and with its 3D algorithm field.
constexpr uint32_t DescriptionSize = 20;
constexpr uint32_t DescriptionSizeWith3d = 36;
// The platform's codes for a call out of order, a bad argument, a format it cannot play, and no
// sound device to be had.
constexpr PlatformResult InvalidCall = static_cast<int32_t>(0x88780032u);
constexpr PlatformResult InvalidParameters = static_cast<int32_t>(0x80070057u);
constexpr PlatformResult BadFormat = static_cast<int32_t>(0x88780064u);
constexpr PlatformResult NoDriver = static_cast<int32_t>(0x88780078u);
constexpr uint32_t LowestCooperativeLevel = 1;
constexpr uint32_t HighestCooperativeLevel = 4;

// The page pulls from the ring only while the show is suspended, and the show never suspends
// between a lock and its unlock: the ring needs no lock of its own.
struct WebSound {
    SoundDevice device;
    SoundBuffer primary;
    SoundBuffer secondary;
    SoundNotify notify;
    bool locked;
    SoundRing ring;
    alignas(16) uint8_t data[MaxBufferBytes];
    alignas(16) uint8_t pulled[MaxPullFrames * FrameBytes];
};

WebSound sound;

bool PlaysOurFormat(const SoundFormat* format) {
    return format != nullptr && format->formatTag == SoundFormatPcm && format->channels == Channels &&
           format->samplesPerSecond == Rate && format->bitsPerSample == BitsPerSample &&
           format->blockAlign == FrameBytes && format->averageBytesPerSecond == Rate * FrameBytes;
}

bool Live(const SoundBuffer* buffer) {
    return sound.device.live && buffer != nullptr && buffer->live &&
           (buffer == &sound.primary || buffer == &sound.secondary);
}

bool LiveSecondary(const SoundBuffer* buffer) { return Live(buffer) && buffer == &sound.secondary; }

}  // namespace

// The page's sound output asks for `frames` frames: they are played from the ring, whose
// notifications wake the feeder thread. Returns where the frames are.
extern "C" EMSCRIPTEN_KEEPALIVE const uint8_t* WebSoundPull(uint32_t frames) {
    if (frames > MaxPullFrames) frames = MaxPullFrames;
    SoundRingPlay(sound.ring, sound.pulled, frames * FrameBytes);
    return sound.pulled;
}

// No output in the page (no Web Audio, or no click yet) is a failure: the show then runs silent.
PlatformResult SoundCreate(SoundDevice** device) {
    if (device == nullptr) return InvalidParameters;
    if (sound.device.live) return InvalidCall;
    if (morvex_web_sound_open() == 0) return NoDriver;
    sound.device.live = true;
    *device = &sound.device;
    return PlatformOk;
}

// The page's output belongs to no window: any level is granted, whatever window is given.
PlatformResult SoundSetCooperativeLevel(SoundDevice* device, NativeWindow*, uint32_t level) {
    if (device != &sound.device || !device->live) return InvalidParameters;
    if (level < LowestCooperativeLevel || level > HighestCooperativeLevel) return InvalidParameters;
    return PlatformOk;
}

PlatformResult SoundCreateBuffer(SoundDevice* device, const SoundBufferDescription* description, SoundBuffer** buffer) {
    if (device != &sound.device || !device->live || description == nullptr || buffer == nullptr)
        return InvalidParameters;
    if (description->size != DescriptionSize && description->size != DescriptionSizeWith3d) return InvalidParameters;
    if ((description->flags & SoundBufferPrimary) != 0) {
        if (description->bufferBytes != 0 || description->format != nullptr) return InvalidParameters;
        sound.primary = {true, true, 0};
        *buffer = &sound.primary;
        return PlatformOk;
    }
    if (sound.secondary.live) return InvalidCall;
    if (!PlaysOurFormat(description->format)) return BadFormat;
    if (description->bufferBytes == 0 || description->bufferBytes > MaxBufferBytes ||
        description->bufferBytes % FrameBytes != 0)
        return InvalidParameters;
    std::memset(sound.data, 0, sizeof sound.data);
    sound.secondary = {true, false, description->bufferBytes};
    sound.ring = {sound.data, description->bufferBytes, 0, false, false, 0, {}};
    *buffer = &sound.secondary;
    return PlatformOk;
}

PlatformResult SoundSetFormat(SoundBuffer* primary, const SoundFormat* format) {
    if (!Live(primary) || !primary->primary) return InvalidParameters;
    return PlaysOurFormat(format) ? PlatformOk : BadFormat;
}

PlatformResult SoundQueryNotify(SoundBuffer* buffer, SoundNotify** notify) {
    if (!LiveSecondary(buffer) || notify == nullptr) return InvalidParameters;
    sound.notify.live = true;
    *notify = &sound.notify;
    return PlatformOk;
}

PlatformResult SoundSetNotificationPositions(SoundNotify* notify, uint32_t count,
                                             const SoundNotifyPosition* positions) {
    if (notify != &sound.notify || !notify->live || !sound.secondary.live || count > SoundRingMaxNotifications ||
        (count > 0 && positions == nullptr))
        return InvalidParameters;
    for (uint32_t k = 0; k < count; ++k)
        if (positions[k].offset >= sound.secondary.bytes || positions[k].event == nullptr) return InvalidParameters;
    if (sound.ring.playing) return InvalidCall;  // positions are set while the buffer is stopped
    std::memcpy(sound.ring.notifications, positions, count * sizeof *positions);
    sound.ring.notificationCount = count;
    return PlatformOk;
}

PlatformResult SoundSetCurrentPosition(SoundBuffer* buffer, uint32_t offset) {
    if (!LiveSecondary(buffer) || offset >= buffer->bytes) return InvalidParameters;
    sound.ring.cursor = offset - offset % FrameBytes;
    return PlatformOk;
}

PlatformResult SoundPlay(SoundBuffer* buffer, uint32_t flags) {
    if (!LiveSecondary(buffer)) return InvalidParameters;
    sound.ring.playing = true;
    sound.ring.looping = (flags & SoundPlayLooping) != 0;
    morvex_web_sound_play(1);
    return PlatformOk;
}

PlatformResult SoundGetCurrentPosition(SoundBuffer* buffer, uint32_t* playCursor) {
    if (!LiveSecondary(buffer) || playCursor == nullptr) return InvalidParameters;
    *playCursor = sound.ring.cursor;
    return PlatformOk;
}

PlatformResult SoundLock(SoundBuffer* buffer, uint32_t offset, uint32_t bytes, SoundLockResult* locked) {
    if (!LiveSecondary(buffer) || locked == nullptr || offset >= buffer->bytes || bytes == 0 || bytes > buffer->bytes)
        return InvalidParameters;
    if (sound.locked) return InvalidCall;
    sound.locked = true;
    const uint32_t first = bytes < buffer->bytes - offset ? bytes : buffer->bytes - offset;
    *locked = {sound.data + offset, first, first < bytes ? sound.data : nullptr, bytes - first};
    return PlatformOk;
}

// The page's buffers never lose their memory.
PlatformResult SoundRestore(SoundBuffer* buffer) { return LiveSecondary(buffer) ? PlatformOk : InvalidParameters; }

PlatformResult SoundUnlock(SoundBuffer* buffer, const SoundLockResult*) {
    if (!LiveSecondary(buffer) || !sound.locked) return InvalidParameters;
    sound.locked = false;
    return PlatformOk;
}

PlatformResult SoundStop(SoundBuffer* buffer) {
    if (!LiveSecondary(buffer)) return InvalidParameters;
    sound.ring.playing = false;
    morvex_web_sound_play(0);
    return PlatformOk;
}

void SoundReleaseNotify(SoundNotify* notify) {
    if (notify != &sound.notify || !notify->live) return;
    sound.ring.notificationCount = 0;
    notify->live = false;
}

// The device takes its buffers with it.
void SoundReleaseDevice(SoundDevice* device) {
    if (device != &sound.device || !device->live) return;
    sound.device = {};
    sound.primary = {};
    sound.secondary = {};
    sound.notify = {};
    sound.locked = false;
    sound.ring = {};
}
