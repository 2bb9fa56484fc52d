#include "tools/render/song_length.h"

#include "replayer/replayer_state.h"
#include "replayer/sequencer.h"

#include <array>
#include <map>

namespace {

// Where the next line step plays: each channel's track entry and line, then the speed.
using SongPlace = std::array<int32_t, 2 * ChannelCount + 1>;

// The entry a channel plays its next line from, taking the step to the next entry (and the wrap
// to the loop position) as the note step does.
SongPlace PlaceNow() {
    SongPlace place{};
    for (uint32_t c = 0; c < ChannelCount; ++c) {
        const ChannelState& channel = channels[c];
        int32_t entry = channel.trackPos;
        int32_t line = channel.lineOffset;
        if (line >= static_cast<int32_t>(BlockBytes)) {
            entry += static_cast<int32_t>(TrackEntryBytes);
            if (entry >= channel.trackLength) entry = channel.trackLoop;
            line = 0;
        }
        place[2 * c] = entry;
        place[2 * c + 1] = line;
    }
    place[2 * ChannelCount] = replayerState.speed;
    return place;
}

}  // namespace

SongLength SongMeasure() {
    std::map<SongPlace, uint64_t> seen;
    for (uint64_t tick = 0; tick < SongCapTicks; ++tick) {
        if (replayerState.tickCounter == 0) {
            const auto [at, fresh] = seen.try_emplace(PlaceNow(), tick);
            if (!fresh) return {at->second, tick, true};
        }
        ReplayerTick();
    }
    return {0, SongCapTicks, false};
}

uint64_t SongTicks(const SongLength& song, uint32_t passes) {
    if (!song.loops || passes == 0) return song.endTick;
    return song.endTick + (passes - 1) * (song.endTick - song.loopTick);
}
