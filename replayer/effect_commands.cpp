#include "replayer/effect_commands.h"

#include <array>

namespace {

using CommandOperation = void (*)(ChannelState& channel, uint8_t parameter);

void SetSpeed(ChannelState&, uint8_t parameter) { replayerState.speed = (parameter + 1) & 15; }

void NoCommand(ChannelState&, uint8_t) {}

void BendUp(ChannelState& channel, uint8_t parameter) { channel.bend = static_cast<int16_t>(-parameter); }

void BendDown(ChannelState& channel, uint8_t parameter) { channel.bend = parameter; }

void SetSlideSpeed(ChannelState& channel, uint8_t parameter) { channel.slideSpeed = parameter; }

void SetVolumeCap(ChannelState& channel, uint8_t parameter) { channel.volumeCap = parameter & 63; }

void SetGlobalVolume(ChannelState&, uint8_t parameter) { replayerState.globalVolume = parameter & 63; }

void SelectArpeggio(ChannelState& channel, uint8_t parameter) {
    channel.arpTable = ArpeggioTables[parameter & (ArpeggioTableCount - 1)];
}

// The entry of a command byte: every byte from 1 to 255 runs one of the eight.
constexpr uint32_t CommandEntry(uint8_t command) { return (command - 1u) & (CommandCount - 1); }

constexpr std::array<CommandOperation, CommandCount> CommandTable = [] {
    std::array<CommandOperation, CommandCount> table{};
    table[CommandEntry(CommandSpeed)] = SetSpeed;
    table[CommandEntry(CommandNone)] = NoCommand;
    table[CommandEntry(CommandBendUp)] = BendUp;
    table[CommandEntry(CommandBendDown)] = BendDown;
    table[CommandEntry(CommandSlide)] = SetSlideSpeed;
    table[CommandEntry(CommandVolumeCap)] = SetVolumeCap;
    table[CommandEntry(CommandVolume)] = SetGlobalVolume;
    table[CommandEntry(CommandArpeggio)] = SelectArpeggio;
    return table;
}();

}  // namespace

void RunCommand(ChannelState& channel, uint8_t command, uint8_t parameter) {
    CommandTable[CommandEntry(command)](channel, parameter);
}
