#include "replayer/sequencer.h"
#include "paula/paula_state.h"
#include "replayer/offline_control.h"
#include "replayer/replayer_state.h"
#include "tests/fixtures/module_builder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class Sequencer : public ::testing::Test {
protected:
    LoadedImage image;
    const ChannelState& ch = channels[0];
    const PaulaVoice& voice = paulaState.voices[0];

    void Start(const TestModule& m) {
        image = WithGuardByte(m.Build());
        ASSERT_EQ(StartReplayer(image), 0);
    }
    // The ticks (from 1) in which channel 0 takes a new line, over `count` ticks.
    std::vector<int> LineTicks(int count) {
        std::vector<int> ticks;
        for (int tick = 1; tick <= count; ++tick) {
            const int16_t before = ch.lineOffset;
            const int16_t pos = ch.trackPos;
            ReplayerTick();
            if (ch.lineOffset != before || ch.trackPos != pos) ticks.push_back(tick);
        }
        return ticks;
    }
};

TestModule EmptySong() { return SongOnChannel0({SyntheticInstrument(16, 0, {1})}, Block{}); }

TEST_F(Sequencer, NoiseRenewsTheFirst64BytesOfWaveformZeroEveryTick) {
    TestModule m = EmptySong();
    m.waveforms.assign(256, 0x77);
    Start(m);
    ReplayerTick();
    const uint8_t first[8] = {0x83, 0xDA, 0xBE, 0x56, 0x33, 0x1E, 0x6E, 0x50};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(Waveforms[i], first[i]) << i;
    EXPECT_EQ(replayerState.noiseState, 0x3F52DF74u);
    EXPECT_EQ(Waveforms[64], 0x77) << "the rest of waveform 0 keeps the module's bytes";
    ReplayerTick();
    EXPECT_NE(Waveforms[0], 0x83);
}

TEST_F(Sequencer, LinesComeEverySpeedTicks) {
    struct Case {
        uint8_t speedParameter;  // command 1 in line 0
        int ticks;
        std::vector<int> lines;
    };
    const Case cases[] = {
        {5, 14, {1, 7, 13}},
        {0, 4, {1, 2, 3, 4}},
        {15, 600, {1, 257, 513}},
    };
    for (const Case& c : cases) {
        Block block{};
        PutLine(block, 0, 0, 0, 1, c.speedParameter);
        Start(SongOnChannel0({}, block));
        EXPECT_EQ(LineTicks(c.ticks), c.lines) << int(c.speedParameter);
    }
}

TEST_F(Sequencer, TrackLoopsToItsLoopPosition) {
    TestModule m = EmptySong();
    m.tracks[0].clear();
    for (uint8_t e = 0; e < 10; ++e) m.tracks[0].push_back({static_cast<uint8_t>(e), 0});
    m.loops[0] = 4;
    m.blocks.resize(10);
    Start(m);
    std::vector<int> entries;
    for (int line = 0; line < 16 * 14; ++line) {
        for (int t = 0; t < 6; ++t) ReplayerTick();
        if (line % 16 == 0) entries.push_back(ch.trackPos / 2);
    }
    EXPECT_EQ(entries, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 2, 3, 4, 5}));
}

TEST_F(Sequencer, ANoteWithoutInstrumentChangesOnlyThePitch) {
    InstrumentRecord record = SyntheticInstrument(16, 0, {1});
    PutEnvelope(record, 0, 10, 200, 0);
    Block block{};
    PutLine(block, 0, 37, 1);
    PutLine(block, 1, 49, 0);
    PutLine(block, 2, 0, 1, 6, 9);  // no note: the instrument is ignored, the command runs
    Start(SongOnChannel0({record}, block));
    for (int t = 0; t < 6; ++t) ReplayerTick();
    const int16_t level = ch.envLevel;
    const int32_t position = voice.positionInt;
    ReplayerTick();
    EXPECT_EQ(ch.note, 49);
    EXPECT_EQ(ch.notePeriod, 428);
    EXPECT_EQ(voice.frequency, 3546895u / 428);
    EXPECT_EQ(ch.envLevel, level + 10) << "the envelope runs on";
    EXPECT_EQ(voice.positionInt, position) << "the voice is not restarted";
    for (int t = 0; t < 6; ++t) ReplayerTick();
    EXPECT_EQ(ch.note, 49);
    EXPECT_EQ(ch.volumeCap, 9);
}

TEST_F(Sequencer, TransposeIsAddedModulo256) {
    TestModule m = EmptySong();
    PutLine(m.blocks[1], 0, 49, 0);
    m.tracks[0] = {{1, -5}};
    Start(m);
    ReplayerTick();
    EXPECT_EQ(ch.notePeriod, 570);
}

TEST_F(Sequencer, NotesOutsideThePeriodTableHaveNoPeriod) {
    TestModule m = EmptySong();
    PutLine(m.blocks[1], 0, 3, 0);
    m.tracks[0] = {{1, -5}};  // note 3 lowered by 5 wraps to 254
    Start(m);
    ReplayerTick();
    EXPECT_EQ(ch.notePeriod, 0);
}

TEST_F(Sequencer, SampleInstrumentsStartTheirSampleAndLatchTheRepeat) {
    TestModule m = SongOnChannel0({SampleInstrument(9, 100, 8), SampleInstrument(2, 0, 1)}, Block{});
    PutLine(m.blocks[1], 0, 37, 1, 6, 40);
    PutLine(m.blocks[1], 1, 37, 2);
    const uint32_t offsets[] = {0, 1000, 3000};
    const uint32_t lengths[] = {1000, 2000, 500};
    for (int s = 0; s < 3; ++s) {
        m.sampleOffsets[s] = offsets[s];
        m.sampleLengths[s] = lengths[s];
    }
    m.sampleData.assign(4000, 1);
    Start(m);
    const auto* data = reinterpret_cast<const int8_t*>(replayerState.sampleData);
    ReplayerTick();
    EXPECT_EQ(voice.on, 1u);
    EXPECT_EQ(voice.currentStart, data + 1000) << "byte 39 = 9 plays sample 1";
    EXPECT_EQ(voice.currentLength, 2000);
    EXPECT_EQ(voice.latchedStart, data + 1100);
    EXPECT_EQ(voice.latchedLength, 16);
    EXPECT_EQ(ch.volumeCap, 40) << "the line's command runs in the same step";
    for (int t = 0; t < 6; ++t) ReplayerTick();
    EXPECT_EQ(voice.currentStart, data + 3000);
    EXPECT_EQ(voice.currentLength, 500);
}

TEST_F(Sequencer, SamplesOutsideTheDataAreCutToIt) {
    TestModule m = SongOnChannel0({SampleInstrument(0, 60000, 100)}, Block{});
    PutLine(m.blocks[1], 0, 37, 1);
    m.sampleOffsets[0] = 0xFFFFFFF0u;
    m.sampleLengths[0] = 5000;
    m.sampleData.assign(10, 1);
    Start(m);
    ReplayerTick();
    const auto* end = reinterpret_cast<const int8_t*>(replayerState.sampleData) + 10;
    EXPECT_EQ(voice.currentStart, end);
    EXPECT_EQ(voice.latchedStart, end);
    EXPECT_EQ(voice.currentReach, 0) << "nothing left to play";
}

TEST_F(Sequencer, InstrumentNumbersPastTheSlotsSelectNoInstrument) {
    InstrumentRecord record = SyntheticInstrument(16, 0, {1});
    PutEnvelope(record, 0, 10, 200, 0);
    Block block{};
    PutLine(block, 0, 37, 1);
    PutLine(block, 1, 40, 200);
    Start(SongOnChannel0({record}, block));
    for (int t = 0; t < 7; ++t) ReplayerTick();
    EXPECT_EQ(ch.instrument, InstrumentSlots[0]);
    EXPECT_EQ(ch.note, 40);
    EXPECT_EQ(ch.envLevel, 70) << "not restarted";
}

TEST_F(Sequencer, EmptyTracksAndLoopsPastTheEndStayInTheTrackTable) {
    TestModule m = EmptySong();
    m.tracks[0].clear();
    m.tracks[1] = {{1, 0}};
    m.loops[1] = 0x8000;  // a negative position
    m.tracks[2] = {{1, 0}};
    m.loops[2] = 2000;
    Start(m);
    for (int t = 0; t < 6 * 16 * 4; ++t) ReplayerTick();
    EXPECT_EQ(channels[0].trackPos, 0) << "an empty track stays at its loop position";
    EXPECT_EQ(channels[1].trackPos, -32764) << "walks on from the negative loop position";
    EXPECT_EQ(channels[1].block, BlockData) << "entries outside the table read as block 0";
    EXPECT_EQ(channels[2].trackPos, 2000);
    EXPECT_EQ(channels[2].block, BlockData);
}

TEST_F(Sequencer, TicksDoNothingUntilTheReplayerIsStarted) {
    replayerState = ReplayerPowerOnState;
    ReplayerTick();
    EXPECT_EQ(replayerState.noiseState, 0x76B439FCu);
    ReplayerInitOffline();
    ReplayerTick();
    EXPECT_EQ(replayerState.noiseState, 0x76B439FCu);
}

}  // namespace
