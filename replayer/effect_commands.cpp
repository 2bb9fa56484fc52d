#include "replayer/effect_commands.h"

void SetSpeed(ChannelState&, uint8_t parameter) { replayerState.speed = (parameter + 1) & 15; }

void NoCommand(ChannelState&, uint8_t) {}

void BendUp(ChannelState& channel, uint8_t parameter) { channel.bend = static_cast<int16_t>(-parameter); }

void BendDown(ChannelState& channel, uint8_t parameter) { channel.bend = parameter; }

void SetSlideSpeed(ChannelState& channel, uint8_t parameter) { channel.slideSpeed = parameter; }

void SetVolumeCap(ChannelState& channel, uint8_t parameter) { channel.volumeCap = parameter & 63; }

void SetGlobalVolume(ChannelState&, uint8_t parameter) { replayerState.globalVolume = parameter & 63; }

void SelectArpeggio(ChannelState& channel, uint8_t parameter) { channel.arpTable = ArpeggioTables[parameter & 63]; }

void RunCommand(ChannelState& channel, uint8_t command, uint8_t parameter) {
    CommandTable[(command - 1) & 7](channel, parameter);
}
