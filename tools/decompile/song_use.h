#pragma once
// Where a module's song first plays each block, and which instruments its lines play.

#include "tools/compiler/module_parts.h"

#include <cstdint>
#include <optional>
#include <vector>

struct BlockFirstUse {
    uint32_t channel;
    uint32_t entry;
    int8_t transpose;
};

struct SongUse {
    std::vector<std::optional<BlockFirstUse>> blocks;  // by block number, all 256
    std::vector<uint32_t> order;                       // the blocks the tracks play, in the order first played
    std::vector<bool> instrumentPlayed;                // by instrument number, all 256: a line with a note names it
};

// Every block is 16 lines and the speed is shared, so entry e of every track starts at the same
// moment: the song meets the blocks entry by entry, channel 0 first.
SongUse FindSongUse(const ModuleParts& parts);
