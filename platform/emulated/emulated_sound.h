#pragma once
// The emulated sound device: a primary buffer that takes the output format and one looping
// secondary buffer with its play cursor, lock split and notification positions. The device plays
// from it with EmulatedSoundPlay, from its own thread or from the passing of simulated time.

#include "platform/sound_device.h"

#include <cstdint>

struct PlatformEvent;

// The one format the device plays: 44100 Hz, signed 16-bit, stereo.
inline constexpr uint32_t EmulatedSoundRate = 44100;
inline constexpr uint16_t EmulatedSoundChannels = 2;
inline constexpr uint16_t EmulatedSoundBits = 16;
inline constexpr uint32_t EmulatedSoundFrameBytes = EmulatedSoundChannels * EmulatedSoundBits / 8;
inline constexpr uint32_t EmulatedSoundMaxNotifications = 8;

struct EmulatedSoundPlayed {
    uint32_t bytes;            // bytes of the buffer played; the rest of the output is silence
    PlatformEvent* signalled;  // the last notification signalled on the way, or null
};
// Plays `count` bytes from the play cursor into `out`, moves the cursor on and signals the event
// of each notification position whose byte it plays. A buffer played without looping stops at
// its end. Takes the device's hold (HostSoundHold) unless `held`.
EmulatedSoundPlayed EmulatedSoundPlay(uint8_t* out, uint32_t count, bool held);
// The play cursor's byte offset in the buffer.
uint32_t EmulatedSoundCursor();
// Bytes from the play cursor to the end of the frame at the nearest notification position ahead
// (a whole buffer when there is none), 0 while the buffer does not play.
uint32_t EmulatedSoundBytesToNotification();

struct EmulatedSoundRecord {
    bool deviceCreated;
    bool deviceReleased;
    bool notifyReleased;
    NativeWindow* cooperativeWindow;
    uint32_t cooperativeLevel;
    SoundFormat primaryFormat;
    SoundBufferDescription secondaryDescription;
    uint32_t notificationCount;
    SoundNotifyPosition notifications[EmulatedSoundMaxNotifications];
    uint32_t locks;
    uint32_t restores;
    uint32_t unlocks;
    bool playing;
    uint32_t playFlags;
    // Calls made through an object after it was released, or on one never made.
    uint32_t misuses;
};
// A copy taken under the device's hold.
EmulatedSoundRecord EmulatedSoundState();

void EmulatedSoundReset();
