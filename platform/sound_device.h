#pragma once
// The sound service: a device with a primary buffer that sets the output format and a looping
// secondary buffer with position notifications, at the level of the operations the streamer uses.

#include "platform/platform_result.h"

#include <cstdint>

struct NativeWindow;
struct PlatformEvent;
struct SoundDevice;
struct SoundBuffer;
struct SoundNotify;

struct SoundFormat {
    uint16_t formatTag;
    uint16_t channels;
    uint32_t samplesPerSecond;
    uint32_t averageBytesPerSecond;
    uint16_t blockAlign;
    uint16_t bitsPerSample;
    uint16_t extraBytes;
};

struct SoundBufferDescription {
    uint32_t size;
    uint32_t flags;
    uint32_t bufferBytes;
    uint32_t reserved;
    const SoundFormat* format;
};

struct SoundNotifyPosition {
    uint32_t offset;
    PlatformEvent* event;
};

struct SoundLockResult {
    void* first;
    uint32_t firstBytes;
    void* second;
    uint32_t secondBytes;
};

inline constexpr uint16_t SoundFormatPcm = 1;
inline constexpr uint32_t SoundCooperativeExclusive = 3;
inline constexpr uint32_t SoundBufferPrimary = 0x1;
inline constexpr uint32_t SoundBufferPositionNotify = 0x100;
inline constexpr uint32_t SoundBufferGlobalFocus = 0x8000;
inline constexpr uint32_t SoundBufferExactPosition = 0x10000;
inline constexpr uint32_t SoundPlayLooping = 1;

PlatformResult SoundCreate(SoundDevice** device);
PlatformResult SoundSetCooperativeLevel(SoundDevice* device, NativeWindow* window, uint32_t level);
PlatformResult SoundCreateBuffer(SoundDevice* device, const SoundBufferDescription* description, SoundBuffer** buffer);
PlatformResult SoundSetFormat(SoundBuffer* primary, const SoundFormat* format);
PlatformResult SoundQueryNotify(SoundBuffer* buffer, SoundNotify** notify);
PlatformResult SoundSetNotificationPositions(SoundNotify* notify, uint32_t count, const SoundNotifyPosition* positions);
PlatformResult SoundSetCurrentPosition(SoundBuffer* buffer, uint32_t offset);
PlatformResult SoundPlay(SoundBuffer* buffer, uint32_t flags);
PlatformResult SoundGetCurrentPosition(SoundBuffer* buffer, uint32_t* playCursor);
PlatformResult SoundLock(SoundBuffer* buffer, uint32_t offset, uint32_t bytes, SoundLockResult* locked);
PlatformResult SoundRestore(SoundBuffer* buffer);
PlatformResult SoundUnlock(SoundBuffer* buffer, const SoundLockResult* locked);
PlatformResult SoundStop(SoundBuffer* buffer);
void SoundReleaseNotify(SoundNotify* notify);
void SoundReleaseDevice(SoundDevice* device);
