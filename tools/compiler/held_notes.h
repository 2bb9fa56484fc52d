#pragma once
// Follows each channel through its track as the replayer will, and finds every period index that
// its held note can form with the track's transposes and the arpeggio tables' offsets outside the
// notes that have names (C-0 to B-5). The compiler reports them; the decompiler writes the notes
// that form them as numbers, which are taken as they are.

#include "tools/compiler/module_parts.h"

#include <cstdint>
#include <functional>

struct HeldNoteProblem {
    uint32_t channel;
    uint32_t entry;     // the track entry being played
    int32_t line;       // the line of the entry's block where the index is formed, -1 at the entry's start
    uint8_t block;      // the entry's block
    uint8_t noteBlock;  // where the held note was set: block and line
    uint8_t noteLine;
    uint8_t note;
    uint8_t transpose;
    int8_t offset;  // the arpeggio's
    uint8_t index;  // note + transpose + offset, modulo 256: 0, or above 72
};

// Calls `found` for each problem, in the order the song meets them (some more than once). A track
// of odd length ends in an entry whose transpose counts as 0; blocks past the block data are empty.
void FindHeldNoteProblems(const ModuleParts& parts, const std::function<void(const HeldNoteProblem&)>& found);
