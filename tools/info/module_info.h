#pragma once
// What a module file holds, gathered for dm2info's listing: read from the checked file and from
// the replayer's tables after a load.

#include "replayer/module_format.h"
#include "tools/render/song_length.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct TrackEntryInfo {
    uint8_t block;
    int8_t transpose;
};

struct TrackInfo {
    uint32_t loopEntry;  // the entry play goes on at after the last one
    std::vector<TrackEntryInfo> entries;
};

// Speed, level and hold of an envelope entry; speed, delay and sustain of a vibrato entry.
using ShapeEntry = std::array<uint8_t, 3>;

struct InstrumentInfo {
    bool sample;
    uint32_t sampleNumber;  // 0 to 7, for a sample instrument
    uint32_t lengthBytes;   // the sample's length, or the waveform's
    uint32_t repeatStart;   // bytes into the sample
    uint32_t repeatBytes;
    uint32_t tableDelay;
    std::vector<uint8_t> soundTable;  // the 47 kept entries, trailing zeros cut
    std::array<ShapeEntry, 5> envelope;
    std::array<ShapeEntry, 5> vibrato;
    int16_t pitchBend;
};

struct ModuleInfo {
    std::string file;
    uint64_t fileBytes;
    uint32_t tagOffset;
    SongLength song;
    TrackInfo tracks[ChannelCount];
    uint32_t blockCount;              // blocks in the file
    std::vector<uint8_t> blocksUsed;  // block numbers the tracks name, ascending
    std::vector<InstrumentInfo> instruments;
    uint32_t waveformBytes;
    uint32_t sampleLengths[SampleCount];
    uint32_t sampleOffsets[SampleCount];
    uint64_t sampleDataBytes;
};

// Gathers what the module in `bytes` holds (checked by ModuleBytesTake), listed under the name
// `file`: loads it and measures its song.
void ModuleInfoOf(const std::string& file, const std::vector<uint8_t>& bytes, ModuleInfo& info);

// The listing as text, and as JSON with the same data.
std::string ModuleInfoText(const ModuleInfo& info);
std::string ModuleInfoJson(const ModuleInfo& info);
