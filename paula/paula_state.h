#pragma once
// The state of the four-voice sound chip model: voice registers, the mix buffer and the output block.

#include "paula/sound_timing.h"

#include <bit>
#include <cstdint>

static_assert(std::endian::native == std::endian::little, "the PCM output is little-endian in memory");

inline constexpr uint32_t VoiceCount = 4;
inline constexpr uint32_t SilentSampleBytes = 16;
// Readable areas that voices may play from: the silent sample and what the replayer maps (see PaulaMapMemory).
inline constexpr uint32_t SoundRegionCount = 3;

using TickCallback = void (*)();

struct PaulaVoice {
    uint32_t on;
    int32_t leftGain;
    int32_t rightGain;
    uint32_t volume;
    uint32_t pan;
    const int8_t* latchedStart;
    int32_t latchedLength;
    const int8_t* currentStart;
    int32_t currentLength;
    uint32_t frequency;
    int32_t positionInt;
    uint32_t positionFrac;
    uint32_t stepInt;
    uint32_t stepFrac;
    int32_t end;
    // Bytes that may be played from the latched and the current start, the one byte read past a
    // sample's end not counted; the mixer never plays further, whatever length a module gives.
    int32_t latchedReach;
    int32_t currentReach;
};

struct StereoAccumulator {
    int32_t left;
    int32_t right;
};

struct StereoSample {
    int16_t left;
    int16_t right;
};
static_assert(sizeof(StereoSample) == BytesPerFrame);

struct SoundRegion {
    const int8_t* begin;
    uint32_t bytes;  // readable bytes from begin, the one past the last sample byte included
};

struct PaulaState {
    uint32_t initialised;
    TickCallback tickCallback;
    StereoSample* outputCursor;
    PaulaVoice voices[VoiceCount];
    int8_t silentSample[SilentSampleBytes];
    StereoSample outputBlock[BlockFrames];
    StereoAccumulator mixBuffer[FramesPerTick];
    uint8_t selectedVoice;
    SoundRegion regions[SoundRegionCount];
};
static_assert(sizeof(PaulaState::outputBlock) == 35280);

// Weight of the left side per voice; the right side's weight is pan XOR 255.
inline constexpr uint32_t VoicePanTable[VoiceCount] = {255, 0, 0, 255};

extern PaulaState paulaState;
