#include "paula/voice_registers.h"
#include "paula/paula_state.h"

#include <gtest/gtest.h>

namespace {

class VoiceRegisters : public ::testing::Test {
protected:
    void SetUp() override { PaulaReset(); }
    PaulaVoice& Voice(uint32_t k) { return paulaState.voices[k]; }
};

TEST_F(VoiceRegisters, ResetLeavesEveryVoiceOffOnTheSilentSampleWithItsPan) {
    for (uint32_t k = 0; k < VoiceCount; ++k) {
        EXPECT_EQ(Voice(k).on, 0u);
        EXPECT_EQ(Voice(k).pan, VoicePanTable[k]);
        EXPECT_EQ(Voice(k).latchedStart, paulaState.silentSample);
        EXPECT_EQ(Voice(k).currentStart, paulaState.silentSample);
        EXPECT_EQ(Voice(k).frequency, 0u);
    }
    EXPECT_EQ(paulaState.selectedVoice, 0);
    EXPECT_EQ(paulaState.tickCallback, nullptr);
    EXPECT_EQ(paulaState.initialised, 0u);
}

TEST_F(VoiceRegisters, SelectKeepsTheLowTwoBits) {
    for (auto [index, voice] : {std::pair{5u, 1}, {255u, 3}, {2u, 2}, {4u, 0}}) {
        PaulaSelectVoice(index);
        EXPECT_EQ(paulaState.selectedVoice, voice) << index;
    }
}

TEST_F(VoiceRegisters, PeriodIsReadAsSignedSixteenBitsAndClamped) {
    struct Case {
        uint32_t period;
        uint32_t frequency;
    };
    for (const Case c : {Case{64, 55420},
                         {428, 8287},
                         {27392, 129},
                         {0xFFFF, 55420},
                         {0x8000, 55420},
                         {0x7000, 129},
                         {1, 55420},
                         {0x101AC, 8287}}) {
        PaulaSetPeriod(c.period);
        EXPECT_EQ(Voice(0).frequency, c.frequency) << std::hex << c.period;
    }
}

TEST_F(VoiceRegisters, PeriodWithZeroLowBitsSwitchesOffAndKeepsTheFrequency) {
    PaulaSetPeriod(428);
    PaulaSetLength(8);
    PaulaSetDma(1);
    ASSERT_EQ(Voice(0).on, 1u);
    PaulaSetPeriod(0x10000);
    EXPECT_EQ(Voice(0).on, 0u);
    EXPECT_EQ(Voice(0).frequency, 8287u);
}

TEST_F(VoiceRegisters, VolumeTakesTheLowByteCappedAt63) {
    for (auto [value, volume] :
         {std::pair{63u, 63u}, {64u, 63u}, {0x140u, 63u}, {0x100u, 0u}, {0x13Fu, 63u}, {7u, 7u}}) {
        PaulaSetVolume(value);
        EXPECT_EQ(Voice(0).volume, volume) << std::hex << value;
    }
}

TEST_F(VoiceRegisters, NullStartIsIgnored) {
    const int8_t sample[4] = {};
    PaulaSetStart(sample);
    PaulaSetStart(nullptr);
    EXPECT_EQ(Voice(0).latchedStart, sample);
}

TEST_F(VoiceRegisters, LengthZeroSwitchesOffAndKeepsTheLatchedLength) {
    PaulaSetLength(8);
    PaulaSetDma(1);
    PaulaSetLength(0);
    EXPECT_EQ(Voice(0).on, 0u);
    EXPECT_EQ(Voice(0).latchedLength, 16);
    PaulaSetDma(1);
    EXPECT_EQ(Voice(0).on, 1u);
    EXPECT_EQ(Voice(0).currentLength, 16);
}

TEST_F(VoiceRegisters, LengthIsLatchedInBytes) {
    PaulaSetLength(1);
    EXPECT_EQ(Voice(0).latchedLength, 2);
    PaulaSetLength(0x40000000);  // twice it does not fit: a negative length, which never plays
    EXPECT_LT(Voice(0).latchedLength, 0);
}

TEST_F(VoiceRegisters, DmaAfterResetLeavesTheVoiceOff) {
    PaulaSetDma(1);
    EXPECT_EQ(Voice(0).on, 0u);
}

TEST_F(VoiceRegisters, DmaRestartsFromTheLatchedStartAtPositionZero) {
    const int8_t first[8] = {}, second[8] = {};
    PaulaSelectVoice(2);
    PaulaSetStart(first);
    PaulaSetLength(2);
    PaulaSetDma(1);
    Voice(2).positionInt = 3;
    Voice(2).positionFrac = 77;
    PaulaSetStart(second);
    EXPECT_EQ(Voice(2).currentStart, first) << "a start only latches";
    PaulaSetDma(1);
    EXPECT_EQ(Voice(2).currentStart, second);
    EXPECT_EQ(Voice(2).positionInt, 0);
    EXPECT_EQ(Voice(2).positionFrac, 0u);
    EXPECT_EQ(Voice(2).on, 1u);
    EXPECT_EQ(Voice(0).on, 0u) << "other voices are untouched";
}

TEST_F(VoiceRegisters, DmaOffKeepsEverythingButTheOnFlag) {
    PaulaSetLength(4);
    PaulaSetPeriod(428);
    PaulaSetVolume(40);
    PaulaSetDma(1);
    Voice(0).positionInt = 5;
    PaulaSetDma(0);
    EXPECT_EQ(Voice(0).on, 0u);
    EXPECT_EQ(Voice(0).positionInt, 5);
    EXPECT_EQ(Voice(0).volume, 40u);
    EXPECT_EQ(Voice(0).currentLength, 8);
}

}  // namespace
