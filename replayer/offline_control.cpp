#include "replayer/offline_control.h"

#include "paula/block_render.h"
#include "replayer/replayer_state.h"
#include "replayer/sequencer.h"

#include <cstring>

void ReplayerClear() {
    std::memset(channels, 0, sizeof channels);
    std::memset(ArpeggioTables, 0, sizeof ArpeggioTables);
    std::memset(TrackData, 0, sizeof TrackData);
    std::memset(BlockData, 0, sizeof BlockData);
    std::memset(InstrumentSlots, 0, sizeof InstrumentSlots);
    std::memset(Waveforms, 0, sizeof Waveforms);
    std::memset(SampleLengths, 0, sizeof SampleLengths);
    std::memset(SampleOffsets, 0, sizeof SampleOffsets);
    for (uint32_t c = 0; c < ChannelCount; ++c) channels[c].voice = c;
    replayerState.initialised = 1;
}

void ReplayerInitOffline() {
    AudioConnect(ReplayerTick);
    ReplayerClear();
}

bool ReplayerStartOffline() {
    if (replayerState.initialised == 0 || replayerState.playing == 1) return false;
    replayerState.playing = 1;
    return true;
}
