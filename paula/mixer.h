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
