#pragma once
// The render path with each voice kept apart: the same tick callback and mixer as RenderTicks, each
// voice mixed into its own buffer, so that tools can mute, solo, meter and export voices. All four
// voices converted together give RenderTicks' frames bit for bit.

#include "paula/paula_state.h"

// Bit v stands for voice v (numbered 1 to 4 where people see them).
using VoiceSet = uint8_t;
inline constexpr VoiceSet AllVoices = (1u << VoiceCount) - 1;

// What each voice added to the accumulators in the last tick rendered.
extern StereoAccumulator VoiceMix[VoiceCount][FramesPerTick];

// One tick: the tick callback, then each voice mixed alone into VoiceMix.
void RenderVoicesTick();
// The voices of `voices` added up and converted, as ConvertFrame converts, into FramesPerTick frames at `out`.
void ConvertVoices(VoiceSet voices, StereoSample* out);
// The largest magnitude a voice's samples reached in the last tick, as a 16-bit level (0 to 32767).
int32_t VoicePeak(uint32_t voice);
