#include "stream/wave_streamer.h"
#include "audio/audio_host.h"
#include "audio/replayer_control.h"
#include "paula/block_render.h"
#include "paula/voice_registers.h"
#include "platform/headless/headless_clock.h"
#include "platform/headless/headless_log.h"
#include "platform/headless/headless_reset.h"
#include "platform/headless/headless_sound.h"
#include "platform/headless/headless_threads.h"
#include "replayer/module_loader.h"
#include "replayer/replayer_state.h"
#include "replayer/sequencer.h"
#include "stream/stream_state.h"
#include "tests/fixtures/handmade_module.h"
#include "tests/fixtures/run_tool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

NativeWindow* const Window = reinterpret_cast<NativeWindow*>(0x1234);

const LoadedImage& Module() {
    static const LoadedImage image = [] {
        const std::string file = ReadWholeFile(std::string(MORVEX_SOURCE_DIR) + "/" + HandmadeModuleFile);
        return WithGuardByte({file.begin(), file.end()});
    }();
    return image;
}

// The first `blocks` blocks of the module as the show's render path makes them.
std::vector<uint8_t> ReferenceBlocks(uint32_t blocks) {
    StartReplayer(Module());
    std::vector<uint8_t> pcm;
    for (uint32_t b = 0; b < blocks; ++b) {
        RenderTicks(TicksPerBlock);
        const auto* bytes = reinterpret_cast<const uint8_t*>(paulaState.outputBlock);
        pcm.insert(pcm.end(), bytes, bytes + QuarterBytes);
    }
    return pcm;
}

std::vector<uint8_t> Block(const std::vector<uint8_t>& pcm, uint32_t index) {
    return {pcm.begin() + index * QuarterBytes, pcm.begin() + (index + 1) * QuarterBytes};
}

class WaveStreamer : public ::testing::Test {
protected:
    void SetUp() override { HeadlessReset(); }
    void TearDown() override {
        ReplayerStop();
        HeadlessReset();
    }
    // The show's start of the sound, with the given faults of the device.
    void Open(const HeadlessSoundFaults& faults = {}) {
        HeadlessSoundSetFaults(faults);
        replayerState = ReplayerPowerOnState;
        ReplayerInit(Window);
        ReplayerLoad(Module().bytes.data(), Module().Size());
    }
    static void Play(uint64_t millis) {
        for (uint64_t t = 0; t < millis; t += 10) HeadlessAdvance(10000);
    }
    static std::vector<uint8_t> Played(uint32_t blocks) {
        const std::vector<uint8_t>& capture = HeadlessSoundCapture();
        return {capture.begin(), capture.begin() + std::min<size_t>(capture.size(), blocks * QuarterBytes)};
    }
    static uint32_t Found(const char* name) { return HeadlessFindCall(name); }
};

TEST_F(WaveStreamer, OpensTheDeviceBuffersAndNotificationsWithASuspendedThread) {
    Open();
    const HeadlessSoundReport device = HeadlessSoundState();
    EXPECT_EQ(streamState.openFlag, 1u);
    EXPECT_EQ(device.cooperativeWindow, Window);
    EXPECT_EQ(device.cooperativeLevel, 3u);
    EXPECT_EQ(device.secondaryDescription.size, 20u);
    EXPECT_EQ(device.secondaryDescription.flags, 0x18100u);
    EXPECT_EQ(device.secondaryDescription.bufferBytes, 141120u);
    EXPECT_EQ(device.primaryFormat.samplesPerSecond, 44100u);
    EXPECT_EQ(device.primaryFormat.averageBytesPerSecond, 176400u);
    EXPECT_EQ(device.primaryFormat.blockAlign, 4);
    EXPECT_EQ(device.primaryFormat.bitsPerSample, 16);
    EXPECT_EQ(device.primaryFormat.channels, 2);
    ASSERT_EQ(device.notificationCount, 4u);
    const uint32_t offsets[] = {35276, 70556, 105836, 141116};
    for (uint32_t k = 0; k < 4; ++k) {
        EXPECT_EQ(device.notifications[k].offset, offsets[k]);
        EXPECT_EQ(device.notifications[k].event, device.notifications[0].event);
    }
    const char* order[] = {
        "SoundCreate",    "SoundSetCooperativeLevel",      "SoundCreatePrimaryBuffer", "SoundCreateSecondaryBuffer",
        "SoundSetFormat", "SoundSetNotificationPositions", "ThreadCreateSuspended",    "ThreadSetPriority"};
    uint32_t at = 0;
    for (const char* name : order) {
        at = HeadlessFindCall(name, at);
        EXPECT_LT(at, HeadlessCallCount()) << name << " missing or out of order";
    }
    EXPECT_EQ(HeadlessCallAt(Found("ThreadSetPriority")).value, 15);
    EXPECT_EQ(Found("ThreadResume"), HeadlessCallCount()) << "not resumed before the start";
    EXPECT_EQ(device.locks, 0u) << "nothing rendered before the start";
}

TEST_F(WaveStreamer, StartPrefillsFortyTicksOnTheCallingThreadThenResumesAndPlays) {
    static std::vector<std::thread::id> tickThreads;
    tickThreads.clear();
    Open();
    paulaState.tickCallback = [] {
        tickThreads.push_back(std::this_thread::get_id());
        ReplayerTick();
    };
    ReplayerStart();
    ASSERT_GE(tickThreads.size(), 40u);
    for (size_t t = 0; t < 40; ++t) EXPECT_EQ(tickThreads[t], std::this_thread::get_id()) << t;
    EXPECT_LT(Found("SoundSetCurrentPosition"), Found("ThreadResume"));
    EXPECT_LT(Found("ThreadResume"), Found("SoundPlay"));
    EXPECT_EQ(HeadlessCallAt(Found("SoundPlay")).value, 1) << "looping";
    Play(250);
    ReplayerStop();
    ASSERT_EQ(tickThreads.size(), 50u) << "one more block, rendered by the feeder thread";
    EXPECT_NE(tickThreads[45], std::this_thread::get_id());
}

TEST_F(WaveStreamer, PlaysTheSongBitForBitAsTheRenderPathMakesIt) {
    const std::vector<uint8_t> expected = ReferenceBlocks(12);
    Open();
    ReplayerStart();
    Play(12 * 200 + 10);
    EXPECT_TRUE(Played(12) == expected) << "the quarters hold the blocks in order, each refilled in time";
    EXPECT_EQ(HeadlessSoundState().unsettledNotifications, 0u);
    EXPECT_EQ(HeadlessSoundState().locks, 4u + 12u) << "one refill for each quarter played";
}

TEST_F(WaveStreamer, ALockFailureDropsOneBlockAndTheQuarterPlaysItsOldOneAgain) {
    const std::vector<uint8_t> expected = ReferenceBlocks(8);
    Open({0, 0, 5});  // the first lock of the feeder thread fails
    ReplayerStart();
    Play(7 * 200 + 10);
    const std::vector<uint8_t> played = Played(7);
    EXPECT_TRUE(Block(played, 4) == Block(expected, 0)) << "quarter 0 again";
    EXPECT_TRUE(Block(played, 5) == Block(expected, 5)) << "block 5 was rendered and dropped; block 6 plays";
    EXPECT_TRUE(Block(played, 6) == Block(expected, 6));
}

TEST_F(WaveStreamer, ALostBufferIsRestoredAndLockedAgain) {
    const std::vector<uint8_t> expected = ReferenceBlocks(6);
    Open({0, 3, 0});
    ReplayerStart();
    Play(6 * 200 + 10);
    EXPECT_EQ(HeadlessSoundState().restores, 3u);
    EXPECT_TRUE(Played(6) == expected);
}

TEST_F(WaveStreamer, AStopIsNotHeldUpByABufferThatStaysLost) {
    Open();
    ReplayerStart();
    HeadlessSoundSetFaults({0, 0xFFFFFFFFu, 0});
    EventSignal(streamState.event);  // the feeder thread now retries its lock for good
    while (HeadlessSoundState().restores < 10) std::this_thread::yield();
    ReplayerStop();
    EXPECT_TRUE(HeadlessSoundState().deviceReleased);
    EXPECT_EQ(HeadlessLiveThreads(), 0u);
}

TEST_F(WaveStreamer, StopStopsPlayThenEndsTheThreadThenReleases) {
    Open();
    ReplayerStart();
    Play(300);
    ReplayerStop();
    const uint32_t stop = Found("SoundStop");
    EXPECT_LT(stop, Found("ThreadWait"));
    EXPECT_EQ(HeadlessCallAt(Found("ThreadWait")).value, 2000);
    EXPECT_LT(Found("ThreadWait"), Found("SoundReleaseNotify"));
    EXPECT_LT(Found("SoundReleaseNotify"), Found("SoundReleaseDevice"));
    EXPECT_LT(Found("SoundReleaseDevice"), Found("ThreadClose"));
    EXPECT_EQ(streamState.openFlag, 0u);
    EXPECT_EQ(HeadlessSoundState().misuses, 0u);
    EXPECT_EQ(HeadlessLiveThreads(), 0u);
    const size_t played = HeadlessSoundCapture().size();
    Play(500);
    EXPECT_EQ(HeadlessSoundCapture().size(), played) << "nothing plays after the stop";
}

TEST_F(WaveStreamer, AThreadThatDoesNotEndKeepsWhatItUses) {
    Open();
    ReplayerStart();
    HeadlessSetThreadsStuck(true);
    ReplayerStop();
    EXPECT_FALSE(HeadlessSoundState().deviceReleased) << "released under a running thread";
    EXPECT_EQ(Found("ThreadClose"), HeadlessCallCount());
    HeadlessSetThreadsStuck(false);
    HeadlessThreadsReset();  // the thread ends at its next look at the stop flag
    EXPECT_EQ(HeadlessSoundState().misuses, 0u);
}

TEST_F(WaveStreamer, StopWithoutStartEndsTheNeverStartedThread) {
    Open();
    ReplayerStop();
    EXPECT_TRUE(HeadlessSoundState().deviceReleased);
    EXPECT_EQ(HeadlessLiveThreads(), 0u);
    EXPECT_EQ(HeadlessSoundState().locks, 0u) << "it rendered nothing";
}

TEST_F(WaveStreamer, AnyFailedSetUpStepLeavesASilentShow) {
    for (uint32_t step = 1; step <= 4; ++step) {
        HeadlessReset();
        static int ticks;
        ticks = 0;
        Open({step, 0, 0});
        EXPECT_EQ(streamState.openFlag, 0u) << step;
        EXPECT_EQ(HeadlessSoundState().deviceReleased, step > 1) << step;
        EXPECT_EQ(Found("ThreadCreateSuspended"), HeadlessCallCount()) << step;
        EXPECT_EQ(paulaState.initialised, 1u) << "the host counts as initialised all the same";
        EXPECT_EQ(replayerState.initialised, 1);
        paulaState.tickCallback = [] { ++ticks; };
        ReplayerStart();
        Play(500);
        ReplayerStop();
        EXPECT_EQ(ticks, 0) << step;
        EXPECT_TRUE(HeadlessSoundCapture().empty()) << step;
        EXPECT_EQ(HeadlessSoundState().misuses, 0u) << step;
    }
}

TEST_F(WaveStreamer, ClosedStreamerIgnoresStartStopAndWrite) {
    StreamStart();
    StreamStop();
    StreamWrite(paulaState.outputBlock);
    EXPECT_EQ(HeadlessCallCount(), 0u);
}

TEST(AudioHost, DoesNothingBeforeInit) {
    HeadlessReset();
    PaulaReset();
    static int ticks;
    ticks = 0;
    paulaState.tickCallback = [] { ++ticks; };
    AudioStart();
    AudioStop();
    RenderBlock();
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(HeadlessCallCount(), 0u);
}

TEST(AudioHost, RenderBlockRunsTenTicksAndWritesOneBlock) {
    HeadlessReset();
    static int ticks;
    ticks = 0;
    AudioInit([] { ++ticks; }, Window);
    streamState.currentQuarter = 2;
    RenderBlock();
    EXPECT_EQ(ticks, 10);
    EXPECT_EQ(HeadlessSoundState().locks, 1u);
    EXPECT_EQ(HeadlessSoundState().unlocks, 1u);
    AudioStop();
    HeadlessReset();
}

TEST(ReplayerControl, StartsOnceAndNotAgainAfterAStop) {
    HeadlessReset();
    replayerState = ReplayerPowerOnState;
    ReplayerStart();
    EXPECT_EQ(HeadlessCallCount(), 0u) << "before init";
    ReplayerInit(Window);
    ReplayerLoad(Module().bytes.data(), Module().Size());
    ReplayerStart();
    ReplayerStart();
    EXPECT_EQ(HeadlessSoundState().locks, 4u) << "one prefill";
    ReplayerStop();
    ReplayerStart();
    EXPECT_EQ(HeadlessSoundState().locks, 4u);
    EXPECT_EQ(replayerState.playing, 1);
    HeadlessReset();
}

}  // namespace
