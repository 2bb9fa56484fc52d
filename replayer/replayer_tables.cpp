#include "replayer/replayer_state.h"

#include <cstring>

ReplayerState replayerState = ReplayerPowerOnState;
ChannelState channels[ChannelCount];

int8_t ArpeggioTables[ArpeggioTableCount][ArpeggioTableBytes];
uint8_t TrackData[TrackDataBytes];
uint8_t BlockData[BlockCount * BlockBytes];
uint8_t InstrumentSlots[InstrumentSlotCount][InstrumentSlotBytes];
uint8_t Waveforms[WaveformCount * WaveformBytes + 1];
uint32_t SampleLengths[SampleCount];
uint32_t SampleOffsets[SampleCount];

const uint16_t PeriodTable[PeriodTableEntries] = {
    0,    6848, 6464, 6096, 5760, 5424, 5120, 4832, 4560, 4304, 4064, 3840, 3616, 3424, 3232, 3048, 2880,
    2712, 2560, 2416, 2280, 2152, 2032, 1920, 1808, 1712, 1616, 1524, 1440, 1356, 1280, 1208, 1140, 1076,
    1016, 960,  904,  856,  808,  762,  720,  678,  640,  604,  570,  538,  508,  480,  452,  428,  404,
    381,  360,  339,  320,  302,  285,  269,  254,  240,  226,  214,  202,  190,  180,  170,  160,  151,
    143,  135,  127,  120,  113,  113,  113,  113,  113,  113,  113,  113,  113,  113,  113,  113,  113,
};

uint16_t SlotWord(const uint8_t* slot, uint32_t offset) {
    uint16_t value;
    std::memcpy(&value, slot + offset, sizeof value);
    return value;
}
