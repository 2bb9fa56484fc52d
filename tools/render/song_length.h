#pragma once
// How long a module's song is and where it loops, found by playing its lines without mixing.

#include "paula/sound_timing.h"

#include <cstdint>

// A song that has not come back to a line it played within this many ticks (10 minutes) is taken
// to be this long and never to loop.
inline constexpr uint64_t SongCapTicks = 10 * 60 * TicksPerSecond;

struct SongLength {
    uint64_t loopTick;  // the tick the repeated part begins at
    uint64_t endTick;   // the tick one pass ends at: from here on the song repeats from loopTick
    bool loops;         // false: no repeat within SongCapTicks; endTick is the cap
};

// Plays the freshly started module's ticks until every channel, and the speed, are back at a
// place already played at a line step: the song repeats from there. Leaves the replayer past the
// end; start the module again before rendering it.
SongLength SongMeasure();

// Ticks in `passes` passes through the song: the first pass, then passes - 1 times its loop. A
// song without a loop plays once.
uint64_t SongTicks(const SongLength& song, uint32_t passes);
