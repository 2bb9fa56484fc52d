#pragma once
// The loader: checks a module image and unpacks it into the replayer's tables.

#include "replayer/replayer_state.h"

#include <cstdint>

enum class ModuleFault : uint8_t {
    None,
    NoTag,
    Truncated,
    TracksTooLong,
    BlocksTooLong,
    TooManyInstruments,
    WaveformsTooLong,
};

// Where each area of a checked module lies, in bytes from the image's first byte.
struct ModuleLayout {
    uint32_t tag;
    uint16_t trackLoop[ChannelCount];
    uint16_t trackLength[ChannelCount];
    uint32_t blocks;
    uint32_t blockBytes;
    uint32_t instruments;
    uint32_t instrumentCount;
    uint32_t waveforms;
    uint32_t waveformBytes;
    uint32_t sampleTables;
    uint32_t sampleData;
};

// Finds the tag and checks that every area lies inside the image and fits its table.
ModuleFault ModuleCheck(const uint8_t* image, uint32_t size, ModuleLayout& layout);
// One line naming a fault, for messages.
const char* ModuleFaultText(ModuleFault fault);

// Loads the module of `size` bytes at `image`, which must be followed by one readable byte (the
// mixer reads one byte past a sample that ends the image). Returns 0 when loaded, 1 when the image
// has no tag or does not fit; then nothing has been changed. The image must stay in place while
// the replayer plays: voices play its samples where they lie.
uint8_t ReplayerLoad(const uint8_t* image, uint32_t size);
void ChannelReset(ChannelState& channel);
