#pragma once
// The eight line commands: speed, bends, slide speed, volume cap, global volume, arpeggio table.

#include "replayer/replayer_state.h"

using CommandOperation = void (*)(ChannelState& channel, uint8_t parameter);

void SetSpeed(ChannelState& channel, uint8_t parameter);
void NoCommand(ChannelState& channel, uint8_t parameter);
void BendUp(ChannelState& channel, uint8_t parameter);
void BendDown(ChannelState& channel, uint8_t parameter);
void SetSlideSpeed(ChannelState& channel, uint8_t parameter);
void SetVolumeCap(ChannelState& channel, uint8_t parameter);
void SetGlobalVolume(ChannelState& channel, uint8_t parameter);
void SelectArpeggio(ChannelState& channel, uint8_t parameter);

inline constexpr CommandOperation CommandTable[8] = {
    SetSpeed, NoCommand, BendUp, BendDown, SetSlideSpeed, SetVolumeCap, SetGlobalVolume, SelectArpeggio,
};

// Runs command byte `command` (1 to 255; every byte maps onto one of the eight) with its parameter.
void RunCommand(ChannelState& channel, uint8_t command, uint8_t parameter);
