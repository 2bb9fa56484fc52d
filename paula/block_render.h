#pragma once
// The one render path of the sound: tick callback, mix and conversion, tick after tick, into the
// OutputBlock. The audio host renders whole blocks with it; the tools and tests render any count.

#include <cstdint>

// Renders `ticks` ticks (at most TicksPerBlock) into the OutputBlock from its first frame.
void RenderTicks(uint32_t ticks);
// The render set-up of the audio host without a sound device: reset the chip model, connect the
// tick callback and mark the host initialised.
void AudioConnect(void (*tick)());
