#pragma once
// When a loaded song first loops.

#include <cstdint>

// Plays ticks from the current state until a channel is about to take its loop entry after its
// last one; returns the number of ticks played before that tick, or `limit` if none comes.
uint64_t TicksToLoop(uint64_t limit);
