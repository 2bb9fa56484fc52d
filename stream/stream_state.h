#pragma once
// The streamer's single record and the geometry of its buffer.

#include "paula/sound_timing.h"
#include "platform/sound_device.h"
#include "platform/threads.h"

#include <atomic>
#include <cstdint>

inline constexpr uint32_t QuarterCount = 4;
inline constexpr uint32_t QuarterBytes = BlockFrames * BytesPerFrame;
inline constexpr uint32_t StreamBufferBytes = QuarterCount * QuarterBytes;
// A quarter's notification sits on its last frame: it fires when that frame starts to play.
inline constexpr uint32_t NotificationOffset = QuarterBytes - BytesPerFrame;
// How long the feeder thread waits for a notification before it looks at the stop flag again.
inline constexpr uint32_t NotificationTimeoutMs = 500;
// How long a stop waits for the feeder thread to end.
inline constexpr uint32_t ThreadEndTimeoutMs = 2000;
static_assert(StreamBufferBytes == 141120 && NotificationOffset == 35276);

struct StreamState {
    SoundDevice* device;
    SoundBuffer* primaryBuffer;
    SoundBuffer* secondaryBuffer;
    SoundNotify* notify;
    uint32_t threadId;
    PlatformThread* thread;
    std::atomic<uint8_t> stopFlag;
    PlatformEvent* event;
    uint32_t playCursor;
    uint32_t currentQuarter;
    void (*renderCallback)();
    SoundLockResult lock;
    uint32_t openFlag;
    SoundNotifyPosition positions[QuarterCount];
    SoundFormat format;
};

extern StreamState streamState;

inline constexpr SoundFormat StreamFormat{SoundFormatPcm, 2,  OutputRate, OutputRate* BytesPerFrame,
                                          BytesPerFrame,  16, 0};
