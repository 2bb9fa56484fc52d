#include "replayer/offline_control.h"
#include "paula/block_render.h"
#include "paula/paula_state.h"
#include "replayer/replayer_state.h"

#include <gtest/gtest.h>

namespace {

TEST(OfflineControl, InitClearsTheTablesButNotTheGlobalVolumeOrNoise) {
    replayerState = ReplayerPowerOnState;
    replayerState.globalVolume = 20;
    replayerState.noiseState = 123;
    BlockData[5] = 9;
    channels[2].note = 7;
    ReplayerInitOffline();
    EXPECT_EQ(replayerState.globalVolume, 20);
    EXPECT_EQ(replayerState.noiseState, 123u);
    EXPECT_EQ(BlockData[5], 0);
    EXPECT_EQ(channels[2].note, 0);
    EXPECT_EQ(channels[2].voice, 2u);
    EXPECT_EQ(replayerState.initialised, 1);
    EXPECT_EQ(paulaState.initialised, 1u);
}

TEST(OfflineControl, StartNeedsInitAndHappensOnce) {
    replayerState = ReplayerPowerOnState;
    ReplayerStartOffline();
    EXPECT_EQ(replayerState.playing, 0);
    ReplayerInitOffline();
    ReplayerStartOffline();
    EXPECT_EQ(replayerState.playing, 1);
}

}  // namespace
