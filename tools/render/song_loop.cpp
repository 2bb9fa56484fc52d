#include "tools/render/song_loop.h"

#include "replayer/replayer_state.h"
#include "replayer/sequencer.h"

uint64_t TicksToLoop(uint64_t limit) {
    for (uint64_t tick = 0; tick < limit; ++tick) {
        for (const ChannelState& channel : channels) {
            const bool stepsNow =
                replayerState.tickCounter == 0 && channel.lineOffset >= static_cast<int16_t>(BlockBytes);
            if (stepsNow && channel.trackPos + static_cast<int32_t>(TrackEntryBytes) >= channel.trackLength)
                return tick;
        }
        ReplayerTick();
    }
    return limit;
}
