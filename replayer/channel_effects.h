#pragma once
// The per-tick shaping of one channel: sound table, vibrato, envelope, slide, arpeggio, and the
// period and volume written to its voice.

#include "replayer/replayer_state.h"

void ChannelEffects(ChannelState& channel);
