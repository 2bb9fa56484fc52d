// The show's own module, as built from assets/module: it loads, keeps within every table, loops
// after the length we give for it, keeps all four voices busy and stays clear of the mixer's limits.

#include "assets/embedded.h"
#include "paula/block_render.h"
#include "paula/paula_state.h"
#include "replayer/module_loader.h"
#include "replayer/offline_control.h"
#include "replayer/replayer_state.h"
#include "tools/render/song_loop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

// The piece's length before it loops, 112.64 s: 16-line bars, 48 at speed 6 and 8 at speed 8.
constexpr uint64_t ExpectedLoopTicks = (48 * 6 + 8 * 8) * 16;
// The largest magnitude two voices at full volume give on one side.
constexpr int32_t SideLimit = 24990;

void Start() {
    ReplayerInitOffline();
    ASSERT_EQ(ReplayerLoad(ModuleImage, ModuleImageBytes), 0);
    ReplayerStartOffline();
}

TEST(MusicModule, LoadsAndFitsEveryTable) {
    ModuleLayout layout;
    ASSERT_EQ(ModuleCheck(ModuleImage, ModuleImageBytes, layout), ModuleFault::None);
    EXPECT_EQ(layout.tag, 0u) << "the tag at offset 0";
    EXPECT_EQ(ModuleImage[ModuleImageBytes], 0) << "one readable byte after the module";
    for (uint32_t s = 0; s < SampleCount; ++s)
        EXPECT_LE(uint64_t{SampleOffsets[s]} + SampleLengths[s], ModuleImageBytes - layout.sampleData) << s;
}

TEST(MusicModule, LoopsAfterTheLengthWeGiveWithAllTracksTogether) {
    Start();
    const uint64_t loop = TicksToLoop(60 * 60 * TicksPerSecond);
    EXPECT_EQ(loop, ExpectedLoopTicks);
    EXPECT_GE(loop, 90 * TicksPerSecond);
    EXPECT_LE(loop, 180 * TicksPerSecond);
    // In the loop's tick every track takes its loop entry: the four stay together.
    for (const ChannelState& channel : channels) {
        EXPECT_EQ(channel.lineOffset, 64);
        EXPECT_EQ(channel.trackPos + 2, channel.trackLength);
    }
}

// Every channel that has played a note forms, with its current arpeggio table, only period
// indices of the six named octaves, in every tick of the song and of its second time round.
TEST(MusicModule, EveryNoteStaysInTheNamedOctaves) {
    Start();
    for (uint64_t tick = 0; tick < 2 * ExpectedLoopTicks; ++tick) {
        RenderTicks(1);
        for (const ChannelState& channel : channels) {
            if (channel.note == 0) continue;
            for (uint32_t p = 0; p < ArpeggioTableBytes; ++p) {
                const auto offset = static_cast<uint8_t>(channel.arpTable[p]);
                if (p != 0 && offset == ArpeggioRestart) continue;
                const auto index = static_cast<uint8_t>(channel.note + channel.transpose + offset);
                ASSERT_GE(index, 1) << "tick " << tick << ", voice " << channel.voice;
                ASSERT_LE(index, 72) << "tick " << tick << ", voice " << channel.voice;
            }
        }
    }
}

TEST(MusicModule, AllFourVoicesAreBusyAndNoSampleReachesTheLimit) {
    Start();
    uint64_t busy[VoiceCount] = {};
    double sumSquares[2] = {};
    int32_t peak[2] = {};
    for (uint64_t tick = 0; tick < ExpectedLoopTicks; ++tick) {
        RenderTicks(1);
        for (uint32_t v = 0; v < VoiceCount; ++v) {
            const PaulaVoice& voice = paulaState.voices[v];
            if (voice.on != 0 && voice.volume != 0 && voice.frequency != 0) busy[v] += 1;
        }
        for (uint32_t f = 0; f < FramesPerTick; ++f) {
            const int32_t side[2] = {paulaState.outputBlock[f].left, paulaState.outputBlock[f].right};
            for (int s = 0; s < 2; ++s) {
                peak[s] = std::max(peak[s], std::abs(side[s]));
                sumSquares[s] += static_cast<double>(side[s]) * side[s];
            }
        }
    }
    for (uint32_t v = 0; v < VoiceCount; ++v) EXPECT_GE(busy[v] * 10, ExpectedLoopTicks * 7) << "voice " << v;
    for (int s = 0; s < 2; ++s) EXPECT_LT(peak[s], SideLimit) << "side " << s;
    const double balance = 10 * std::log10(sumSquares[0] / sumSquares[1]);
    EXPECT_LT(std::fabs(balance), 1.0) << "left against right, in dB";
}

}  // namespace
