#pragma once
// The replayer's set-up without a sound device, for rendering to a file and for tests. The show's
// ReplayerInit and ReplayerStart make the same state changes and open and start the device too.

// Clears the channels and every table, numbers the channels' voices and marks the replayer initialised.
void ReplayerClear();
// ReplayerInit without a sound device: the chip model is reset and ticks render, then ReplayerClear.
void ReplayerInitOffline();
// ReplayerStart without a sound device: from then on ticks play, once the replayer is initialised.
// True when this call started it (false before init, and once started).
bool ReplayerStartOffline();
