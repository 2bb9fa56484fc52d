#pragma once
// A module with its names resolved to numbers, area by area, ready to be written as a file.

#include "replayer/module_format.h"

#include <array>
#include <cstdint>
#include <vector>

using InstrumentRecord = std::array<uint8_t, InstrumentRecordBytes>;

struct ModuleParts {
    uint8_t arpeggios[ArpeggioTableCount][ArpeggioTableBytes] = {};
    std::vector<uint8_t> tracks[ChannelCount];  // entries of block number and transpose
    uint16_t trackLoops[ChannelCount] = {};     // in bytes
    std::vector<uint8_t> blocks;
    std::vector<InstrumentRecord> instruments;
    std::vector<uint8_t> waveforms;  // whole waveforms of 256 bytes from waveform 0
    uint32_t sampleLengths[SampleCount] = {};
    uint32_t sampleOffsets[SampleCount] = {};
    std::vector<uint8_t> sampleData;
};

// The module file, the tag at its first byte.
std::vector<uint8_t> WriteModule(const ModuleParts& parts);
