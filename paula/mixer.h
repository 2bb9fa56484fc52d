#pragma once
// The mixer: renders the four voices into the MixBuffer one tick at a time and converts the
// accumulators into 16-bit frames of the OutputBlock.

#include "paula/paula_state.h"

// Clears the MixBuffer, runs the tick callback, then mixes voices 0 to 3.
void RenderFrame();
// Adds one voice into the MixBuffer for the current tick and moves it on.
void MixVoice(PaulaVoice& voice);
// Writes the MixBuffer as FramesPerTick frames at the output cursor; the caller moves the cursor.
void ConvertFrame();

// How far a voice plays: its length, cut to what may be read from its start.
inline int32_t PlayableEnd(int32_t length, int32_t reach) { return length < reach ? length : reach; }

// Shortest sample, in bytes, that a voice plays; anything shorter switches it off.
inline constexpr int32_t MinPlayableBytes = 3;
