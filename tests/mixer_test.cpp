#include "paula/mixer.h"
#include "paula/block_render.h"
#include "paula/voice_registers.h"
#include "tests/fixtures/literal_mixer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr int32_t FullGain = 98 * 255 * 256;

// A sample area mapped as sound memory, with room after it.
struct SampleArea {
    std::vector<int8_t> bytes;
    explicit SampleArea(std::vector<int8_t> data) : bytes(std::move(data)) {
        PaulaMapMemory(2, bytes.data(), static_cast<uint32_t>(bytes.size()));
    }
};

class Mixer : public ::testing::Test {
protected:
    void SetUp() override { PaulaReset(); }

    // Starts voice k on `start` for `words` words at `frequency` and `volume`.
    void Play(uint32_t k, const int8_t* start, uint32_t words, uint32_t period, uint32_t volume = 63) {
        PaulaSelectVoice(k);
        PaulaSetStart(start);
        PaulaSetLength(words);
        PaulaSetPeriod(period);
        PaulaSetVolume(volume);
        PaulaSetDma(1);
    }
    static void ClearMix() { std::memset(paulaState.mixBuffer, 0, sizeof paulaState.mixBuffer); }
    PaulaVoice& Voice(uint32_t k) { return paulaState.voices[k]; }
};

TEST_F(Mixer, StepIsTheFrequencyOverTheOutputRateIn32Dot32) {
    struct Case {
        uint32_t frequency, stepInt, stepFrac;
    };
    SampleArea area(std::vector<int8_t>(64, 0));
    for (const Case c : {Case{129, 0, 12563509}, {8287, 0, 807083763}, {55420, 1, 1102472330}}) {
        Play(0, area.bytes.data(), 16, 428);
        Voice(0).frequency = c.frequency;
        MixVoice(Voice(0));
        EXPECT_EQ(Voice(0).stepInt, c.stepInt) << c.frequency;
        EXPECT_EQ(Voice(0).stepFrac, c.stepFrac) << c.frequency;
    }
}

TEST_F(Mixer, GainsFollowVolumeAndPan) {
    SampleArea area(std::vector<int8_t>(64, 0));
    struct Case {
        uint32_t volume;
        int32_t gain;
    };
    for (const Case c : {Case{1, 1}, {32, 50}, {63, 98}}) {
        Play(0, area.bytes.data(), 16, 428, c.volume);
        Play(1, area.bytes.data(), 16, 428, c.volume);
        MixVoice(Voice(0));
        MixVoice(Voice(1));
        EXPECT_EQ(Voice(0).leftGain, c.gain * 255 * 256);
        EXPECT_EQ(Voice(0).rightGain, 0);
        EXPECT_EQ(Voice(1).leftGain, 0);
        EXPECT_EQ(Voice(1).rightGain, c.gain * 255 * 256);
    }
}

// The first frame of a voice at a given fraction shows the interpolated sample.
TEST_F(Mixer, InterpolationMovesAQuarterOfTheWay) {
    struct Case {
        int8_t s0, s1;
        uint32_t fraction;
        int32_t sample;
    };
    for (const Case c : {Case{0, 100, 0x80000000u, 12},
                         {100, 0, 0x80000000u, 87},
                         {0, 100, 0xFFFFFFFFu, 24},
                         {0, 100, 0, 0},
                         {-128, 127, 0xFFFFFFFFu, -65},
                         {10, -10, 0x40000000u, 8}}) {
        SampleArea area({c.s0, c.s1, 0, 0, 0, 0, 0, 0});
        Play(0, area.bytes.data(), 3, 428);
        Voice(0).positionFrac = c.fraction;
        ClearMix();
        MixVoice(Voice(0));
        EXPECT_EQ(paulaState.mixBuffer[0].left, c.sample * FullGain) << int(c.s0) << " " << int(c.s1);
    }
}

TEST_F(Mixer, SilentVoicesAddNothingAndStandStill) {
    SampleArea area(std::vector<int8_t>(64, 50));
    Play(0, area.bytes.data(), 16, 428, 0);  // volume 0
    Voice(0).positionInt = 7;
    PaulaSelectVoice(1);
    PaulaSetStart(area.bytes.data());
    PaulaSetLength(16);
    PaulaSetVolume(63);
    PaulaSetDma(1);  // no period written: frequency 0
    RenderFrame();
    for (const StereoAccumulator& acc : paulaState.mixBuffer) {
        ASSERT_EQ(acc.left, 0);
        ASSERT_EQ(acc.right, 0);
    }
    EXPECT_EQ(Voice(0).positionInt, 7);
    EXPECT_EQ(Voice(1).positionInt, 0);
    PaulaSelectVoice(0);
    PaulaSetVolume(63);
    RenderFrame();
    EXPECT_GT(Voice(0).positionInt, 7) << "continues from where it stopped";
}

TEST_F(Mixer, AllVoicesOffGiveSilentFrames) {
    paulaState.outputCursor = paulaState.outputBlock;
    std::memset(paulaState.outputBlock, 0x55, sizeof paulaState.outputBlock);
    RenderFrame();
    ConvertFrame();
    for (uint32_t i = 0; i < FramesPerTick; ++i) {
        ASSERT_EQ(paulaState.outputBlock[i].left, 0);
        ASSERT_EQ(paulaState.outputBlock[i].right, 0);
    }
    EXPECT_EQ(paulaState.outputBlock[FramesPerTick].left, 0x5555) << "one tick writes 882 frames";
}

TEST_F(Mixer, ShortSamplesSwitchTheVoiceOff) {
    SampleArea area(std::vector<int8_t>(64, 50));
    Play(0, area.bytes.data(), 1, 428);  // two bytes
    ASSERT_EQ(Voice(0).on, 1u);
    RenderFrame();
    EXPECT_EQ(Voice(0).on, 0u);
    EXPECT_EQ(paulaState.mixBuffer[0].left, 0);
}

TEST_F(Mixer, WrapCarriesTheOvershootIntoTheLatchedSample) {
    std::vector<int8_t> bytes(300, 0);
    bytes[200] = 64;  // the latched sample begins at 200
    SampleArea area(bytes);
    Play(0, area.bytes.data(), 50, 428);  // end 100
    PaulaSetStart(area.bytes.data() + 200);
    PaulaSetLength(20);
    Voice(0).positionInt = 100;
    Voice(0).positionFrac = 0x1000;
    ClearMix();
    MixVoice(Voice(0));
    EXPECT_EQ(Voice(0).currentStart, area.bytes.data() + 200);
    EXPECT_EQ(Voice(0).currentLength, 40);
    EXPECT_EQ(paulaState.mixBuffer[0].left, 64 * FullGain) << "frame 0 reads position 0 of the new start";
}

TEST_F(Mixer, WrapOntoATooShortLatchedLengthStopsTheVoiceMidTick) {
    SampleArea area(std::vector<int8_t>(64, 10));
    Play(0, area.bytes.data(), 2, 64);  // 4 bytes at 55420 Hz: wraps after 4 frames
    PaulaSetLength(1);
    ClearMix();
    MixVoice(Voice(0));
    EXPECT_EQ(Voice(0).on, 0u);
    EXPECT_EQ(paulaState.mixBuffer[0].left, 10 * FullGain);
    EXPECT_EQ(paulaState.mixBuffer[3].left, 10 * FullGain);
    EXPECT_EQ(paulaState.mixBuffer[4].left, 0);
    RenderFrame();
    EXPECT_EQ(paulaState.mixBuffer[0].left, 0) << "stays off in the next tick";
}

TEST_F(Mixer, LastPositionInterpolatesWithTheBytePastTheEnd) {
    SampleArea area({0, 0, 0, 100, 0});
    Play(0, area.bytes.data(), 2, 428);  // 3 is the last position of 4 bytes
    PaulaSetLength(2);
    Voice(0).positionInt = 3;
    Voice(0).positionFrac = 0x80000000u;
    area.bytes[3] = 0;
    area.bytes[4] = 100;
    ClearMix();
    MixVoice(Voice(0));
    EXPECT_EQ(paulaState.mixBuffer[0].left, 12 * FullGain);
}

TEST_F(Mixer, TwoVoicesOnOneSideAtFullVolume) {
    SampleArea area(std::vector<int8_t>(64, -128));
    Play(0, area.bytes.data(), 16, 428);
    Play(3, area.bytes.data(), 16, 428);
    paulaState.outputCursor = paulaState.outputBlock;
    RenderFrame();
    ConvertFrame();
    EXPECT_EQ(paulaState.outputBlock[0].left, -24990);
    EXPECT_EQ(paulaState.outputBlock[0].right, 0);
    EXPECT_EQ(paulaState.outputBlock[881].left, -24990);
}

TEST_F(Mixer, ConversionShiftsArithmeticallyWithoutRoundingOrClipping) {
    const int32_t values[][2] = {{-1, -1}, {65535, 0}, {-65536, -1}, {-65537, -2}, {0x7FFFFFFF, 32767}};
    for (auto [acc, sample] : values) {
        paulaState.mixBuffer[0] = {acc, -acc};
        paulaState.outputCursor = paulaState.outputBlock;
        ConvertFrame();
        EXPECT_EQ(paulaState.outputBlock[0].left, sample) << acc;
        EXPECT_EQ(paulaState.outputBlock[0].right, static_cast<int16_t>((-acc) >> 16)) << acc;
    }
}

TEST_F(Mixer, RenderTicksRunsTheCallbackOncePerTickBeforeItsMix) {
    static int calls;
    calls = 0;
    AudioConnect([] { ++calls; });
    RenderTicks(10);
    EXPECT_EQ(calls, 10);
    EXPECT_EQ(paulaState.outputCursor, paulaState.outputBlock + BlockFrames);
    RenderTicks(3);
    EXPECT_EQ(calls, 13);
    EXPECT_EQ(paulaState.outputCursor, paulaState.outputBlock + 3 * FramesPerTick);
}

// Whatever lengths a module asks for, a voice plays only inside the sound memory its start lies in.
TEST_F(Mixer, VoicesNeverPlayPastTheirSoundMemory) {
    SampleArea area({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    Play(0, area.bytes.data() + 2, 30000, 64);
    RenderFrame();
    EXPECT_EQ(Voice(0).end, 7) << "ten bytes from offset 2, one kept for the byte read ahead";
    EXPECT_LT(Voice(0).positionInt, 7);

    const int8_t unmapped[64] = {};
    Play(1, unmapped, 16, 428);
    RenderFrame();
    EXPECT_EQ(Voice(1).on, 0u) << "a start outside sound memory plays nothing";

    Play(2, paulaState.silentSample, 100, 428);
    RenderFrame();
    EXPECT_EQ(Voice(2).end, 15) << "the silent sample's sixteen bytes";
}

bool SameVoice(const PaulaVoice& a, const PaulaVoice& b) {
    return a.on == b.on && a.leftGain == b.leftGain && a.rightGain == b.rightGain && a.volume == b.volume &&
           a.pan == b.pan && a.latchedStart == b.latchedStart && a.latchedLength == b.latchedLength &&
           a.currentStart == b.currentStart && a.currentLength == b.currentLength && a.frequency == b.frequency &&
           a.positionInt == b.positionInt && a.positionFrac == b.positionFrac && a.stepInt == b.stepInt &&
           a.stepFrac == b.stepFrac && a.end == b.end && a.latchedReach == b.latchedReach &&
           a.currentReach == b.currentReach;
}

// The fast mixer against the literal loop: random voices, latches and periods over many ticks.
TEST_F(Mixer, FastMixerMatchesTheLiteralLoopBitForBit) {
    std::mt19937 random(20261213);
    std::vector<int8_t> memory(4096);
    for (int8_t& b : memory) b = static_cast<int8_t>(random());
    SampleArea area(memory);
    auto pick = [&](uint32_t below) { return static_cast<uint32_t>(random() % below); };
    for (int tick = 0; tick < 4000; ++tick) {
        for (uint32_t k = 0; k < VoiceCount; ++k) {
            PaulaSelectVoice(k);
            if (pick(3) == 0) PaulaSetStart(area.bytes.data() + pick(4096));
            if (pick(3) == 0) PaulaSetLength(pick(8) == 0 ? pick(3) : pick(1200));
            if (pick(2) == 0) PaulaSetPeriod(pick(8) == 0 ? random() : 64 + pick(1200));
            if (pick(4) == 0) PaulaSetVolume(pick(70));
            if (pick(6) == 0) PaulaSetDma(pick(5));
        }
        for (uint32_t k = 0; k < VoiceCount; ++k) {
            PaulaVoice copy = Voice(k);
            StereoAccumulator expected[FramesPerTick] = {};
            LiteralMixVoice(copy, expected);
            ClearMix();
            MixVoice(Voice(k));
            ASSERT_EQ(std::memcmp(expected, paulaState.mixBuffer, sizeof expected), 0)
                << "tick " << tick << " voice " << k;
            ASSERT_TRUE(SameVoice(copy, Voice(k))) << "tick " << tick << " voice " << k;
        }
    }
}

}  // namespace
