#include "platform/emulated/emulated_sound.h"

#include "platform/emulated/emulated_hooks.h"
#include "platform/threads.h"

#include <cstring>

// The model's objects behind the sound handles.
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

// The largest secondary buffer: one second of sound.
constexpr uint32_t MaxBufferBytes = EmulatedSoundRate * EmulatedSoundFrameBytes;
// Sizes of the platform's buffer description record, without and with its 3D algorithm field.
constexpr uint32_t DescriptionSize = 20;
constexpr uint32_t DescriptionSizeWith3d = 36;
// The platform's codes for a call out of order and a format it cannot play.
constexpr PlatformResult InvalidCall = static_cast<int32_t>(0x88780032u);
constexpr PlatformResult BadFormat = static_cast<int32_t>(0x88780064u);
constexpr uint32_t LowestCooperativeLevel = 1;
constexpr uint32_t HighestCooperativeLevel = 4;

// The state the device's player uses is touched only under the device's hold.
struct EmulatedSound {
    SoundDevice device;
    SoundBuffer primary;
    SoundBuffer secondary;
    SoundNotify notify;
    bool locked;  // by the program, which alone touches this flag and the region
    SoundLockResult lockedRegion;
    uint32_t cursor;
    bool looping;
    uint32_t activeNotifications;  // positions signalled while the notify object lives
    EmulatedSoundRecord record;
    alignas(16) uint8_t data[MaxBufferBytes];
};

EmulatedSound sound;

// Holds the device's player off for the life of the object.
struct Hold {
    Hold() { HostSoundHold(); }
    ~Hold() { HostSoundRelease(); }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
};

bool PlaysOurFormat(const SoundFormat* format) {
    return format != nullptr && format->formatTag == SoundFormatPcm && format->channels == EmulatedSoundChannels &&
           format->samplesPerSecond == EmulatedSoundRate && format->bitsPerSample == EmulatedSoundBits &&
           format->blockAlign == EmulatedSoundFrameBytes &&
           format->averageBytesPerSecond == EmulatedSoundRate * EmulatedSoundFrameBytes;
}

bool LiveDevice(const SoundDevice* device) {
    const bool live = device == &sound.device && device->live;
    if (!live) ++sound.record.misuses;
    return live;
}

bool Live(const SoundBuffer* buffer) {
    const bool live = sound.device.live && buffer != nullptr && buffer->live &&
                      (buffer == &sound.primary || buffer == &sound.secondary);
    if (!live) ++sound.record.misuses;
    return live;
}

bool LiveSecondary(const SoundBuffer* buffer) { return Live(buffer) && buffer == &sound.secondary; }

// Signals the notifications at the offsets from `from` (included) to `to` (excluded).
PlatformEvent* SignalPassed(uint32_t from, uint32_t to) {
    PlatformEvent* last = nullptr;
    for (uint32_t k = 0; k < sound.activeNotifications; ++k) {
        const uint32_t offset = sound.record.notifications[k].offset;
        if (offset < from || offset >= to) continue;
        last = sound.record.notifications[k].event;
        EventSignal(last);
    }
    return last;
}

EmulatedSoundPlayed PlayHeld(uint8_t* out, uint32_t count) {
    EmulatedSoundPlayed played{0, nullptr};
    const uint32_t bytes = sound.secondary.bytes;
    while (count > 0 && sound.record.playing && bytes > 0) {
        const uint32_t toEnd = bytes - sound.cursor;
        const uint32_t step = count < toEnd ? count : toEnd;
        std::memcpy(out, sound.data + sound.cursor, step);
        if (PlatformEvent* event = SignalPassed(sound.cursor, sound.cursor + step)) played.signalled = event;
        sound.cursor += step;
        out += step;
        count -= step;
        played.bytes += step;
        if (sound.cursor < bytes) continue;
        sound.cursor = 0;
        sound.record.playing = sound.looping;
    }
    std::memset(out, 0, count);
    return played;
}

}  // namespace

EmulatedSoundPlayed EmulatedSoundPlay(uint8_t* out, uint32_t count, bool held) {
    if (held) return PlayHeld(out, count);
    const Hold hold;
    return PlayHeld(out, count);
}

uint32_t EmulatedSoundCursor() {
    const Hold hold;
    return sound.cursor;
}

uint32_t EmulatedSoundBytesToNotification() {
    const Hold hold;
    const uint32_t bytes = sound.secondary.bytes;
    if (!sound.record.playing || bytes == 0) return 0;
    uint32_t nearest = bytes;
    for (uint32_t k = 0; k < sound.activeNotifications; ++k) {
        const uint32_t offset = sound.record.notifications[k].offset;
        const uint32_t frameEnd = (offset - offset % EmulatedSoundFrameBytes + EmulatedSoundFrameBytes) % bytes;
        uint32_t distance = (frameEnd + bytes - sound.cursor) % bytes;
        if (distance == 0) distance = bytes;
        if (distance < nearest) nearest = distance;
    }
    return nearest;
}

EmulatedSoundRecord EmulatedSoundState() {
    const Hold hold;
    return sound.record;
}

void EmulatedSoundReset() {
    const Hold hold;
    std::memset(&sound, 0, sizeof sound);
}

// No sound device to be had is a failure: the program then runs silent.
PlatformResult SoundCreate(SoundDevice** device) {
    HostTrace("SoundCreate", 0);
    if (device == nullptr) return PlatformInvalidArgument;
    if (sound.device.live) return InvalidCall;
    if (const PlatformResult fault = HostSoundCall(EmulatedSoundCall::Create)) return fault;
    sound.device.live = true;
    sound.record.deviceCreated = true;
    *device = &sound.device;
    return PlatformOk;
}

// The output belongs to no window: any level is granted, whatever window is given.
PlatformResult SoundSetCooperativeLevel(SoundDevice* device, NativeWindow* window, uint32_t level) {
    HostTrace("SoundSetCooperativeLevel", level);
    if (!LiveDevice(device)) return PlatformInvalidArgument;
    if (level < LowestCooperativeLevel || level > HighestCooperativeLevel) return PlatformInvalidArgument;
    if (const PlatformResult fault = HostSoundCall(EmulatedSoundCall::CooperativeLevel)) return fault;
    sound.record.cooperativeWindow = window;
    sound.record.cooperativeLevel = level;
    return PlatformOk;
}

PlatformResult SoundCreateBuffer(SoundDevice* device, const SoundBufferDescription* description, SoundBuffer** buffer) {
    const bool isPrimary = description != nullptr && (description->flags & SoundBufferPrimary) != 0;
    HostTrace(isPrimary ? "SoundCreatePrimaryBuffer" : "SoundCreateSecondaryBuffer", 0);
    if (!LiveDevice(device) || description == nullptr || buffer == nullptr) return PlatformInvalidArgument;
    if (description->size != DescriptionSize && description->size != DescriptionSizeWith3d)
        return PlatformInvalidArgument;
    if (isPrimary) {
        if (description->bufferBytes != 0 || description->format != nullptr) return PlatformInvalidArgument;
        if (const PlatformResult fault = HostSoundCall(EmulatedSoundCall::PrimaryBuffer)) return fault;
        sound.primary = {true, true, 0};
        *buffer = &sound.primary;
        return PlatformOk;
    }
    if (sound.secondary.live) return InvalidCall;
    if (!PlaysOurFormat(description->format)) return BadFormat;
    if (description->bufferBytes == 0 || description->bufferBytes > MaxBufferBytes ||
        description->bufferBytes % EmulatedSoundFrameBytes != 0)
        return PlatformInvalidArgument;
    if (const PlatformResult fault = HostSoundCall(EmulatedSoundCall::SecondaryBuffer)) return fault;
    const Hold hold;
    std::memset(sound.data, 0, sizeof sound.data);
    sound.secondary = {true, false, description->bufferBytes};
    sound.cursor = 0;
    sound.record.secondaryDescription = *description;
    *buffer = &sound.secondary;
    return PlatformOk;
}

PlatformResult SoundSetFormat(SoundBuffer* primary, const SoundFormat* format) {
    HostTrace("SoundSetFormat", 0);
    if (!Live(primary) || !primary->primary) return PlatformInvalidArgument;
    if (!PlaysOurFormat(format)) return BadFormat;
    sound.record.primaryFormat = *format;
    return PlatformOk;
}

PlatformResult SoundQueryNotify(SoundBuffer* buffer, SoundNotify** notify) {
    if (!LiveSecondary(buffer) || notify == nullptr) return PlatformInvalidArgument;
    sound.notify.live = true;
    *notify = &sound.notify;
    return PlatformOk;
}

// Positions are set while the buffer is stopped.
PlatformResult SoundSetNotificationPositions(SoundNotify* notify, uint32_t count,
                                             const SoundNotifyPosition* positions) {
    HostTrace("SoundSetNotificationPositions", count);
    if (notify != &sound.notify || !notify->live || !sound.secondary.live || count > EmulatedSoundMaxNotifications ||
        (count > 0 && positions == nullptr)) {
        ++sound.record.misuses;
        return PlatformInvalidArgument;
    }
    for (uint32_t k = 0; k < count; ++k)
        if (positions[k].offset >= sound.secondary.bytes || positions[k].event == nullptr)
            return PlatformInvalidArgument;
    const Hold hold;
    if (sound.record.playing) return InvalidCall;
    std::memcpy(sound.record.notifications, positions, count * sizeof *positions);
    sound.record.notificationCount = count;
    sound.activeNotifications = count;
    return PlatformOk;
}

// The cursor moves to the start of the frame that holds the offset.
PlatformResult SoundSetCurrentPosition(SoundBuffer* buffer, uint32_t offset) {
    HostTrace("SoundSetCurrentPosition", offset);
    if (!LiveSecondary(buffer) || offset >= buffer->bytes) return PlatformInvalidArgument;
    const Hold hold;
    sound.cursor = offset - offset % EmulatedSoundFrameBytes;
    return PlatformOk;
}

PlatformResult SoundPlay(SoundBuffer* buffer, uint32_t flags) {
    HostTrace("SoundPlay", flags);
    if (!LiveSecondary(buffer)) return PlatformInvalidArgument;
    {
        const Hold hold;
        sound.record.playing = true;
        sound.record.playFlags = flags;
        sound.looping = (flags & SoundPlayLooping) != 0;
    }
    return HostSoundCall(EmulatedSoundCall::Play);
}

PlatformResult SoundGetCurrentPosition(SoundBuffer* buffer, uint32_t* playCursor) {
    if (!LiveSecondary(buffer) || playCursor == nullptr) return PlatformInvalidArgument;
    const Hold hold;
    *playCursor = sound.cursor;
    return PlatformOk;
}

// The player is held off from the lock to the unlock, so it never plays a block being written.
PlatformResult SoundLock(SoundBuffer* buffer, uint32_t offset, uint32_t bytes, SoundLockResult* locked) {
    if (!LiveSecondary(buffer) || locked == nullptr || offset >= buffer->bytes || bytes == 0 || bytes > buffer->bytes)
        return PlatformInvalidArgument;
    if (sound.locked) return InvalidCall;
    HostSoundHold();
    ++sound.record.locks;
    if (const PlatformResult fault = HostSoundCall(EmulatedSoundCall::Lock)) {
        HostSoundRelease();
        return fault;
    }
    sound.locked = true;
    const uint32_t first = bytes < buffer->bytes - offset ? bytes : buffer->bytes - offset;
    *locked = {sound.data + offset, first, first < bytes ? sound.data : nullptr, bytes - first};
    sound.lockedRegion = *locked;
    return PlatformOk;
}

PlatformResult SoundRestore(SoundBuffer* buffer) {
    if (!LiveSecondary(buffer)) return PlatformInvalidArgument;
    const Hold hold;
    ++sound.record.restores;
    return PlatformOk;
}

PlatformResult SoundUnlock(SoundBuffer* buffer, const SoundLockResult*) {
    if (!LiveSecondary(buffer) || !sound.locked) return PlatformInvalidArgument;
    ++sound.record.unlocks;
    sound.locked = false;
    const SoundLockResult& region = sound.lockedRegion;
    const auto* first = static_cast<const uint8_t*>(region.first);
    HostSoundWritten(static_cast<uint32_t>(first - sound.data), first, region.firstBytes);
    if (region.second != nullptr) HostSoundWritten(0, static_cast<const uint8_t*>(region.second), region.secondBytes);
    HostSoundRelease();
    return PlatformOk;
}

PlatformResult SoundStop(SoundBuffer* buffer) {
    HostTrace("SoundStop", 0);
    if (!LiveSecondary(buffer)) return PlatformInvalidArgument;
    {
        const Hold hold;
        sound.record.playing = false;
    }
    return HostSoundCall(EmulatedSoundCall::Stop);
}

void SoundReleaseNotify(SoundNotify* notify) {
    HostTrace("SoundReleaseNotify", 0);
    if (notify != &sound.notify || !notify->live) {
        ++sound.record.misuses;
        return;
    }
    const Hold hold;
    sound.activeNotifications = 0;
    notify->live = false;
    sound.record.notifyReleased = true;
}

// The device takes its buffers with it.
void SoundReleaseDevice(SoundDevice* device) {
    HostTrace("SoundReleaseDevice", 0);
    if (!LiveDevice(device)) return;
    HostSoundCall(EmulatedSoundCall::Release);
    const Hold hold;
    sound.device = {};
    sound.primary = {};
    sound.secondary = {};
    sound.notify = {};
    sound.locked = false;
    sound.activeNotifications = 0;
    sound.record.playing = false;
    sound.record.deviceReleased = true;
}
