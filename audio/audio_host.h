#pragma once
// The audio host: joins the replayer's ticks, the mixer and the wave streamer.

#include "paula/paula_state.h"

struct NativeWindow;

// Resets the chip model, connects the tick callback and opens the streamer on `window`.
void AudioInit(TickCallback tick, NativeWindow* window);
void AudioStart();
void AudioStop();
// The streamer's render callback: ten ticks into the OutputBlock, handed to StreamWrite.
void RenderBlock();
