#pragma once
// A module with its names resolved to numbers, area by area, ready to be written as a file. Every
// byte of the file is here: writing the parts gives the file, and a file read into parts gives
// them back.

#include "replayer/module_format.h"

#include <array>
#include <cstdint>
#include <vector>

using InstrumentRecord = std::array<uint8_t, InstrumentRecordBytes>;

inline constexpr uint32_t InstrumentOffsetCount = InstrumentOffsetTableBytes / 2;

struct ModuleParts {
    std::vector<uint8_t> code;  // the bytes before the tag: none, or TagOffsetAfterCode of them
    uint8_t arpeggios[ArpeggioTableCount][ArpeggioTableBytes] = {};
    std::vector<uint8_t> tracks[ChannelCount];  // entries of block number and transpose; an odd length cuts the last
    uint16_t trackLoops[ChannelCount] = {};     // in bytes
    std::vector<uint8_t> blocks;
    uint16_t instrumentOffsets[InstrumentOffsetCount] = {};  // the loader reads only the last
    std::vector<InstrumentRecord> instruments;
    std::vector<uint8_t> waveforms;  // from waveform 0, 256 bytes each, the last one possibly cut short
    uint32_t sampleLengths[SampleCount] = {};
    uint8_t spareSampleTable[SampleTableBytes] = {};  // between the lengths and the offsets, not read
    uint32_t sampleOffsets[SampleCount] = {};
    std::vector<uint8_t> sampleData;
};

// The instrument offset table a module written from a source has: each record's start, and the
// end of the records for the slots not used.
void StandardInstrumentOffsets(uint32_t count, uint16_t (&offsets)[InstrumentOffsetCount]);

// The module file.
std::vector<uint8_t> WriteModule(const ModuleParts& parts);
