#pragma once
// The eight line commands: speed, bends, slide speed, volume cap, global volume, arpeggio table.

#include "replayer/replayer_state.h"

// Runs command byte `command` (1 to 255; every byte maps onto one of the eight) with its parameter.
void RunCommand(ChannelState& channel, uint8_t command, uint8_t parameter);
