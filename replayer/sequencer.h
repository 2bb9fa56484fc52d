#pragma once
// The replayer's tick: noise, the lines that are due, and every channel's effects.

#include "replayer/replayer_state.h"

// The tick callback: runs once before each tick of 882 frames is mixed.
void ReplayerTick();
