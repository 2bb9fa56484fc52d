#pragma once
// The replayer's global record, its four channels and the tables a module is unpacked into.

#include "replayer/module_format.h"

#include <cstdint>

struct ReplayerState {
    uint8_t initialised;
    uint8_t playing;
    uint32_t noiseState;
    const uint8_t* sampleData;
    uint8_t globalVolume;
    uint8_t speed;         // ticks per line, 0 meaning 256
    uint8_t tickCounter;   // ticks left until the next line
    uint32_t sampleBytes;  // bytes of sample data in the image, for the bounds of sample starts
};

// The state when the program starts.
inline constexpr ReplayerState ReplayerPowerOnState{0, 0, 0x76B439FC, nullptr, 63, 0, 0, 0};

struct ChannelState {
    uint32_t voice;
    uint8_t startPending;
    const uint8_t* instrument;  // an InstrumentSlot
    uint16_t track;             // offset of the channel's first entry in TrackData
    const uint8_t* block;       // a block in BlockData
    int16_t trackPos;
    int16_t lineOffset;
    uint8_t tablePos;
    int16_t slidePeriod;
    uint16_t notePeriod;
    uint8_t note;
    uint8_t volumeCap;
    int16_t bend;
    int16_t envLevel;
    uint16_t envIndex;
    uint8_t envHold;
    uint8_t slideSpeed;
    uint8_t tableSpeed;
    uint8_t tableCountdown;
    uint8_t vibDirection;
    int16_t pitchAcc;
    uint8_t vibCountdown;
    uint8_t transpose;
    const int8_t* arpTable;
    uint16_t arpPos;
    uint8_t flags;
    uint8_t vibIndex;
    uint8_t vibSustain;
    int16_t trackLength;
    uint16_t trackLoop;
};

extern ReplayerState replayerState;
extern ChannelState channels[ChannelCount];

extern int8_t ArpeggioTables[ArpeggioTableCount][ArpeggioTableBytes];
extern uint8_t TrackData[TrackDataBytes];
extern uint8_t BlockData[BlockCount * BlockBytes];
extern uint8_t InstrumentSlots[InstrumentSlotCount][InstrumentSlotBytes];
// One zero byte follows the 256 waveforms: the mixer reads one byte past the last one.
extern uint8_t Waveforms[WaveformCount * WaveformBytes + 1];
extern uint32_t SampleLengths[SampleCount];
extern uint32_t SampleOffsets[SampleCount];

inline constexpr uint32_t PeriodTableEntries = 85;
extern const uint16_t PeriodTable[PeriodTableEntries];

// The period of a note index. An index past the table (a note lowered below 1 by its transpose
// wraps to about 250, for instance) has no period, as note 0 has none.
inline uint16_t PeriodOf(uint8_t index) { return index < PeriodTableEntries ? PeriodTable[index] : 0; }

// A 16-bit number kept in an instrument slot in the machine's byte order.
uint16_t SlotWord(const uint8_t* slot, uint32_t offset);
