#pragma once
// The timing chain of the sound, from the chip's clock to the streamer's blocks.

#include <cstdint>

// Clock of the PAL sound chip in Hz: a period of P plays PaulaClock / P samples per second.
inline constexpr uint32_t PaulaClock = 3546895;
// Output sample rate in Hz.
inline constexpr uint32_t OutputRate = 44100;
// Replayer ticks per second of sound.
inline constexpr uint32_t TicksPerSecond = 50;
// Stereo frames mixed per tick: 20 ms at the output rate.
inline constexpr uint32_t FramesPerTick = OutputRate / TicksPerSecond;
// Ticks in one OutputBlock, the unit the streamer asks for.
inline constexpr uint32_t TicksPerBlock = 10;
// Frames in one OutputBlock: 200 ms.
inline constexpr uint32_t BlockFrames = FramesPerTick * TicksPerBlock;
// Bytes of one stereo frame of signed 16-bit PCM.
inline constexpr uint32_t BytesPerFrame = 4;

static_assert(FramesPerTick == 882);
static_assert(BlockFrames * BytesPerFrame == 35280);
