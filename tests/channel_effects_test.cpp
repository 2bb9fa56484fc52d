#include "paula/paula_state.h"
#include "replayer/replayer_state.h"
#include "replayer/sequencer.h"
#include "tests/fixtures/module_builder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Plays one note on channel 0 and records a value of it in each of the first ticks.
class ChannelEffectsTest : public ::testing::Test {
protected:
    LoadedImage image;
    const ChannelState& ch = channels[0];
    const PaulaVoice& voice = paulaState.voices[0];

    // Channel 1 sets speed 0 in the same tick, so the note's line lasts 256 ticks.
    void Start(const InstrumentRecord& record, uint8_t note = 37, uint8_t command = 0, uint8_t parameter = 0) {
        Block block{}, slow{};
        PutLine(block, 0, note, 1, command, parameter);
        PutLine(slow, 0, 0, 0, 1, 15);
        TestModule m = SongOnChannel0({record}, block);
        m.blocks.push_back(slow);
        m.tracks[1] = {{2, 0}};
        image = WithGuardByte(m.Build());
        ASSERT_EQ(StartReplayer(image), 0);
    }
    template <typename Value>
    std::vector<int32_t> Ticks(int count, Value value) {
        std::vector<int32_t> values;
        for (int i = 0; i < count; ++i) {
            ReplayerTick();
            values.push_back(static_cast<int32_t>(value()));
        }
        return values;
    }
    int32_t Waveform() const {
        return static_cast<int32_t>((reinterpret_cast<const uint8_t*>(voice.latchedStart) - Waveforms) / WaveformBytes);
    }
    static uint32_t Frequency(uint32_t period) { return 3546895 / period; }
};

InstrumentRecord Loud(InstrumentRecord record) {
    PutEnvelope(record, 0, 255, 255, 0);
    return record;
}

TEST_F(ChannelEffectsTest, TableDelaySetsTicksPerStep) {
    for (auto [delay, ticksPerStep] : {std::pair{0, 1}, {3, 4}, {255, 256}}) {
        Start(SyntheticInstrument(16, static_cast<uint8_t>(delay), {}));
        const std::vector<int32_t> positions = Ticks(600, [&] { return ch.tablePos; });
        int steps = 0;
        for (size_t i = 1; i < positions.size(); ++i)
            if (positions[i] != positions[i - 1]) {
                EXPECT_EQ(i % ticksPerStep, 0u) << "delay " << delay;
                ++steps;
            }
        EXPECT_EQ(steps, 599 / ticksPerStep) << "delay " << delay;
        EXPECT_EQ(positions[0], 2) << "the first step comes in the note's own tick";
    }
}

TEST_F(ChannelEffectsTest, SoundTableJumpsToTheNamedEntry) {
    Start(SyntheticInstrument(16, 0, {0x10, 0x11, 0x12, 0xFF, 0x01}));
    EXPECT_EQ(Ticks(8, [&] { return Waveform(); }), (std::vector<int32_t>{16, 17, 18, 17, 18, 17, 18, 17}));
    EXPECT_EQ(voice.on, 1u);
}

TEST_F(ChannelEffectsTest, TableWithoutJumpPlaysZerosThenTheDelayByteThenStartsAgain) {
    std::vector<uint8_t> table(47);
    for (uint8_t i = 0; i < 47; ++i) table[i] = static_cast<uint8_t>(100 + i);
    Start(SyntheticInstrument(16, 2, table));
    std::vector<int32_t> expected;
    for (int i = 0; i < 47; ++i) expected.push_back(100 + i);
    expected.insert(expected.end(), 16, 0);
    expected.insert(expected.end(), {2, 100, 101});
    // A step every third tick, the first in the note's own tick.
    const std::vector<int32_t> waveforms = Ticks(3 * 66, [&] { return Waveform(); });
    std::vector<int32_t> steps;
    for (size_t i = 0; i < waveforms.size(); i += 3) steps.push_back(waveforms[i]);
    EXPECT_EQ(steps, expected);
}

TEST_F(ChannelEffectsTest, AJumpLoopThatNeverNamesAWaveformEndsTheStep) {
    Start(SyntheticInstrument(16, 0, {0xFF, 0x00}));  // entry 0 jumps to itself
    Ticks(3, [] { return 0; });
    EXPECT_EQ(ch.startPending, 1) << "no waveform, so the voice is never started";
    EXPECT_EQ(voice.on, 0u);
}

TEST_F(ChannelEffectsTest, EnvelopeRisesHoldsFallsAndStays) {
    InstrumentRecord record = SyntheticInstrument(16, 0, {1});
    PutEnvelope(record, 0, 255, 200, 2);
    PutEnvelope(record, 1, 10, 100, 0);
    PutEnvelope(record, 2, 0, 100, 0);
    Start(record);
    const std::vector<int32_t> levels = Ticks(16, [&] { return ch.envLevel; });
    EXPECT_EQ(levels,
              (std::vector<int32_t>{200, 200, 200, 190, 180, 170, 160, 150, 140, 130, 120, 110, 100, 100, 100, 100}));
    Start(record);
    EXPECT_EQ(Ticks(6, [&] { return voice.volume; }), (std::vector<int32_t>{50, 50, 50, 47, 45, 42}));
}

TEST_F(ChannelEffectsTest, RisingEntryCompletesOnlyWhenItPassesItsTarget) {
    InstrumentRecord record = SyntheticInstrument(16, 0, {1});
    PutEnvelope(record, 0, 100, 200, 0);
    Start(record);
    EXPECT_EQ(Ticks(3, [&] { return ch.envLevel * 100 + ch.envIndex; }), (std::vector<int32_t>{10000, 20000, 20003}));
}

TEST_F(ChannelEffectsTest, FifthEnvelopeEntryRepeats) {
    InstrumentRecord record = SyntheticInstrument(16, 0, {1});
    for (uint32_t k = 0; k < 4; ++k) PutEnvelope(record, k, 255, 255, 0);
    PutEnvelope(record, 4, 50, 40, 1);
    Start(record);
    const std::vector<int32_t> levels = Ticks(14, [&] { return ch.envLevel; });
    EXPECT_EQ(levels, (std::vector<int32_t>{255, 255, 255, 255, 255, 205, 155, 105, 55, 40, 40, 40, 40, 40}));
    EXPECT_EQ(ch.envIndex, 12);
}

TEST_F(ChannelEffectsTest, VibratoSwingsAndMovesThroughItsEntries) {
    InstrumentRecord record = SyntheticInstrument(16, 0, {1});
    PutVibrato(record, 0, 0, 2, 1);
    for (uint32_t k = 1; k < 5; ++k) PutVibrato(record, k, 2, 2, 255);
    Start(record);
    EXPECT_EQ(Ticks(10, [&] { return ch.pitchAcc; }), (std::vector<int32_t>{0, 0, -2, -4, -2, 0, -2, -4, -2, 0}));
}

TEST_F(ChannelEffectsTest, ArpeggioAddsItsOffsetsAndRestarts) {
    Start(Loud(SyntheticInstrument(16, 0, {1})));
    ArpeggioTables[0][0] = 0;
    ArpeggioTables[0][1] = 7;
    ArpeggioTables[0][2] = static_cast<int8_t>(0x80);
    const std::vector<int32_t> expected{int32_t(Frequency(856)), int32_t(Frequency(570)), int32_t(Frequency(856)),
                                        int32_t(Frequency(570))};
    EXPECT_EQ(Ticks(4, [&] { return voice.frequency; }), expected);

    Start(Loud(SyntheticInstrument(16, 0, {1})));
    ArpeggioTables[0][0] = static_cast<int8_t>(0xF4);
    ReplayerTick();
    EXPECT_EQ(voice.frequency, Frequency(1712)) << "0xF4 lowers by an octave";
}

TEST_F(ChannelEffectsTest, RestartByteAtPositionZeroIsAnOffsetOf128) {
    Start(Loud(SyntheticInstrument(16, 0, {1})));
    ArpeggioTables[0][0] = static_cast<int8_t>(0x80);
    ReplayerTick();
    EXPECT_EQ(ch.arpPos, 1);
    EXPECT_EQ(voice.on, 0u) << "note 37 + 128 lies past the period table: no period, the voice stops";
}

TEST_F(ChannelEffectsTest, BendMovesThePeriodEveryTick) {
    Start(Loud(SyntheticInstrument(16, 0, {1})), 37, 3, 2);
    EXPECT_EQ(Ticks(3, [&] { return voice.frequency; }),
              (std::vector<int32_t>{int32_t(Frequency(854)), int32_t(Frequency(852)), int32_t(Frequency(850))}));
}

TEST_F(ChannelEffectsTest, InstrumentPitchBendWorksAgainstTheCommandBend) {
    InstrumentRecord record = Loud(SyntheticInstrument(16, 0, {1}));
    PutBigEndian16(record, SlotPitchBend, 5);
    Start(record, 37, 4, 2);
    EXPECT_EQ(Ticks(2, [&] { return ch.pitchAcc; }), (std::vector<int32_t>{-3, -6}));
}

TEST_F(ChannelEffectsTest, SlideClimbsFromZeroToTheNotePeriod) {
    Start(Loud(SyntheticInstrument(16, 0, {1})), 49, 5, 8);
    std::vector<int32_t> periods = Ticks(56, [&] { return ch.slidePeriod; });
    EXPECT_EQ(std::vector<int32_t>(periods.begin(), periods.begin() + 3), (std::vector<int32_t>{8, 16, 24}));
    EXPECT_EQ(periods[52], 424);
    EXPECT_EQ(periods[53], 428);
    EXPECT_EQ(periods[55], 428);
}

TEST_F(ChannelEffectsTest, VolumeIsCappedByTheChannelThenTheGlobalVolume) {
    struct Case {
        uint8_t level, cap, global;
        uint32_t volume;
    };
    for (const Case c : {Case{255, 32, 20, 20}, {3, 32, 20, 0}, {255, 10, 63, 10}, {128, 63, 63, 32}}) {
        InstrumentRecord record = SyntheticInstrument(16, 0, {1});
        PutEnvelope(record, 0, 255, c.level, 0);
        Start(record, 37, 6, c.cap);
        replayerState.globalVolume = c.global;
        ReplayerTick();
        EXPECT_EQ(voice.volume, c.volume) << int(c.level) << " " << int(c.cap) << " " << int(c.global);
    }
}

}  // namespace
