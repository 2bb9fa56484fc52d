#include "paula/mixer.h"

#include <cstring>

namespace {

// Interpolation works on the top 14 bits of the position's fraction and divides by 2^16, so it
// moves at most a quarter of the way from one sample byte to the next.
constexpr uint32_t FractionShift = 18;
constexpr uint32_t InterpolationShift = 16;
// Volume 63 gives a gain of 98 before panning.
constexpr uint32_t VolumeFactor = 50;
constexpr uint32_t VolumeShift = 5;

// Shortest sample, in bytes, that a voice plays; anything shorter switches it off.
constexpr int32_t MinPlayableBytes = 3;

// How far a voice plays: its length, cut to what may be read from its start.
int32_t PlayableEnd(int32_t length, int32_t reach) { return length < reach ? length : reach; }

struct Gains {
    int32_t left;
    int32_t right;
};

// Mixes `count` frames from position `pos` (32.32) without crossing the end; returns the new position.
template <bool Left, bool Right>
uint64_t MixSpan(const int8_t* start, uint64_t pos, uint64_t step, Gains gains, StereoAccumulator* out,
                 uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        const auto at = static_cast<uint32_t>(pos >> 32);
        const int32_t s0 = start[at];
        const int32_t s1 = start[at + 1];
        const auto t = static_cast<int32_t>(static_cast<uint32_t>(pos) >> FractionShift);
        const int32_t s = s0 + (((s1 - s0) * t) >> InterpolationShift);
        if constexpr (Left) out[i].left += s * gains.left;
        if constexpr (Right) out[i].right += s * gains.right;
        pos += step;
    }
    return pos;
}

uint64_t MixSpanFor(const int8_t* start, uint64_t pos, uint64_t step, Gains gains, StereoAccumulator* out,
                    uint32_t count) {
    if (gains.right == 0) return MixSpan<true, false>(start, pos, step, gains, out, count);
    if (gains.left == 0) return MixSpan<false, true>(start, pos, step, gains, out, count);
    return MixSpan<true, true>(start, pos, step, gains, out, count);
}

void SetTickValues(PaulaVoice& voice) {
    voice.stepInt = voice.frequency / OutputRate;
    voice.stepFrac = static_cast<uint32_t>((static_cast<uint64_t>(voice.frequency % OutputRate) << 32) / OutputRate);
    const auto gain = static_cast<int32_t>((voice.volume * VolumeFactor) >> VolumeShift);
    voice.leftGain = gain * static_cast<int32_t>(voice.pan) * 256;
    voice.rightGain = gain * static_cast<int32_t>(voice.pan ^ 255) * 256;
}

}  // namespace

void MixVoice(PaulaVoice& voice) {
    if (voice.on == 0 || voice.volume == 0 || voice.currentLength == 0 || voice.frequency == 0) return;
    SetTickValues(voice);
    if (voice.currentLength < MinPlayableBytes) {
        voice.on = 0;
        return;
    }
    voice.end = PlayableEnd(voice.currentLength, voice.currentReach);
    if (voice.end < MinPlayableBytes) {
        voice.on = 0;
        return;
    }

    // The position is non-negative and below the end, so it fits 32.32 unsigned.
    uint64_t pos = (static_cast<uint64_t>(static_cast<uint32_t>(voice.positionInt)) << 32) | voice.positionFrac;
    const uint64_t step = (static_cast<uint64_t>(voice.stepInt) << 32) | voice.stepFrac;
    const Gains gains{voice.leftGain, voice.rightGain};
    uint32_t frame = 0;
    while (frame < FramesPerTick) {
        while (pos >= static_cast<uint64_t>(voice.end) << 32) {
            pos -= static_cast<uint64_t>(voice.end) << 32;
            voice.currentStart = voice.latchedStart;
            voice.currentReach = voice.latchedReach;
            const int32_t end = PlayableEnd(voice.latchedLength, voice.latchedReach);
            if (voice.latchedLength < MinPlayableBytes || end < MinPlayableBytes) {
                voice.on = 0;
                frame = FramesPerTick;
                break;
            }
            voice.currentLength = voice.latchedLength;
            voice.end = end;
        }
        if (frame == FramesPerTick) break;
        // Frames until the position reaches the end: the ones mixed without a wrap test.
        const uint64_t left = (static_cast<uint64_t>(voice.end) << 32) - pos;
        const uint64_t untilWrap = (left + step - 1) / step;
        const uint32_t count =
            untilWrap < FramesPerTick - frame ? static_cast<uint32_t>(untilWrap) : FramesPerTick - frame;
        pos = MixSpanFor(voice.currentStart, pos, step, gains, paulaState.mixBuffer + frame, count);
        frame += count;
    }
    voice.positionInt = static_cast<int32_t>(pos >> 32);
    voice.positionFrac = static_cast<uint32_t>(pos);
}

void RenderFrame() {
    std::memset(paulaState.mixBuffer, 0, sizeof paulaState.mixBuffer);
    if (paulaState.tickCallback != nullptr) paulaState.tickCallback();
    for (PaulaVoice& voice : paulaState.voices) MixVoice(voice);
}

void ConvertFrame() {
    StereoSample* out = paulaState.outputCursor;
    for (const StereoAccumulator& acc : paulaState.mixBuffer) {
        *out++ = {static_cast<int16_t>(acc.left >> 16), static_cast<int16_t>(acc.right >> 16)};
    }
}
