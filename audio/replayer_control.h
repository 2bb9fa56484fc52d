#pragma once
// The replayer's outer controls for the show: connect to the sound output, start and stop it.

struct NativeWindow;

// Opens the audio host on `window` with ReplayerTick as its tick, then clears the replayer.
void ReplayerInit(NativeWindow* window);
// Starts the music once: the streamer prefills its buffer with the first forty ticks.
void ReplayerStart();
// Stops the sound; the replayer stays in its playing state.
void ReplayerStop();
