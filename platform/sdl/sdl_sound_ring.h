#pragma once
// The looping buffer that SDL's audio callback plays from: its bytes, play cursor and
// notification positions, apart from SDL so that the play step can be tested on its own.

#include "platform/sound_device.h"

#include <cstdint>

inline constexpr uint32_t SoundRingMaxNotifications = 8;

struct SoundRing {
    uint8_t* data;
    uint32_t bytes;  // 0 while there is no buffer
    uint32_t cursor;
    bool playing;
    bool looping;
    uint32_t notificationCount;
    SoundNotifyPosition notifications[SoundRingMaxNotifications];
};

// Plays `count` bytes from the play cursor into `out` (silence once the ring does not play),
// moves the cursor on and signals the event of each notification position that it passes. A
// ring played without looping stops at its end.
void SoundRingPlay(SoundRing& ring, uint8_t* out, uint32_t count);
