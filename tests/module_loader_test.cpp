#include "replayer/module_loader.h"
#include "replayer/offline_control.h"
#include "replayer/replayer_state.h"
#include "tests/fixtures/module_builder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TestModule SmallModule() {
    TestModule m;
    m.arpeggios[0][0] = 7;
    m.arpeggios[63][15] = -12;
    for (uint32_t c = 0; c < ChannelCount; ++c) m.tracks[c] = std::vector<TrackEntry>(20, {static_cast<uint8_t>(c), 0});
    m.loops[2] = 4;
    m.blocks.resize(4);
    PutLine(m.blocks[1], 0, 37, 1);
    InstrumentRecord record = SyntheticInstrument(0x0102, 5, {1, 2, 3});
    PutBigEndian16(record, SlotRepeatStart, 0x0102);
    PutBigEndian16(record, SlotPitchBend, 0x0102);
    record[10] = 0xAB;
    record[86] = 0xCD;
    record[87] = 0xEE;
    m.instruments = std::vector<InstrumentRecord>(10, record);
    m.waveforms.assign(512, 0x11);
    m.sampleLengths[1] = 1000;
    m.sampleOffsets[1] = 24;
    m.sampleData.assign(100, 0x22);
    return m;
}

class ModuleLoader : public ::testing::Test {
protected:
    void SetUp() override {
        replayerState = ReplayerPowerOnState;
        ReplayerInitOffline();
    }
    static uint8_t Load(const LoadedImage& image) { return ReplayerLoad(image.bytes.data(), image.Size()); }
};

TEST_F(ModuleLoader, ReadsTheTagAtOffsetZeroOrAfterThePlayerCode) {
    for (uint32_t code : {0u, TagOffsetAfterCode}) {
        TestModule m = SmallModule();
        m.codeBytes = code;
        const LoadedImage image = WithGuardByte(m.Build());
        ASSERT_EQ(Load(image), 0) << code;
        EXPECT_EQ(ArpeggioTables[0][0], 7) << code;
        EXPECT_EQ(ArpeggioTables[63][15], -12) << code;
        EXPECT_EQ(replayerState.sampleData, image.bytes.data() + image.Size() - 100) << code;
    }
}

TEST_F(ModuleLoader, TagAtOffsetZeroWinsOverOneAfterTheCode) {
    TestModule inner = SmallModule();
    inner.arpeggios[0][0] = 3;
    std::vector<uint8_t> bytes = SmallModule().Build();
    const std::vector<uint8_t> second = inner.Build();
    bytes.resize(TagOffsetAfterCode, 0);
    bytes.insert(bytes.end(), second.begin(), second.end());
    ASSERT_EQ(Load(WithGuardByte(bytes)), 0);
    EXPECT_EQ(ArpeggioTables[0][0], 7);
}

TEST_F(ModuleLoader, InstrumentCountIsTheLastOffsetOver88) {
    for (auto [last, count] : {std::pair{880, 10u}, {967, 10u}, {968, 11u}, {87, 0u}}) {
        ReplayerClear();
        TestModule m = SmallModule();
        m.instruments.assign(count, m.instruments[0]);
        m.lastInstrumentOffset = static_cast<uint16_t>(last);
        ASSERT_EQ(Load(WithGuardByte(m.Build())), 0) << last;
        EXPECT_EQ(InstrumentSlots[count == 0 ? 0 : count - 1][SlotTableDelay], count == 0 ? 0 : 5) << last;
        EXPECT_EQ(InstrumentSlots[count][SlotTableDelay], 0) << last;
    }
}

TEST_F(ModuleLoader, SlotsKeepTheRecordWithNumbersInMachineOrderAndDropByte87) {
    ASSERT_EQ(Load(WithGuardByte(SmallModule().Build())), 0);
    const uint8_t* slot = InstrumentSlots[9];
    EXPECT_EQ(SlotWord(slot, SlotLength), 0x0102);
    EXPECT_EQ(SlotWord(slot, SlotRepeatStart), 0x0102);
    EXPECT_EQ(SlotWord(slot, SlotPitchBend), 0x0102);
    EXPECT_EQ(slot[10], 0xAB);
    EXPECT_EQ(slot[SlotSoundTable], 1);
    EXPECT_EQ(slot[86], 0xCD);
    for (uint32_t i = SlotKeptBytes; i < InstrumentSlotBytes; ++i) EXPECT_EQ(slot[i], 0) << i;
}

TEST_F(ModuleLoader, TracksLieBackToBackAndChannelsStandBeforeTheirFirstLine) {
    replayerState.globalVolume = 20;
    ASSERT_EQ(Load(WithGuardByte(SmallModule().Build())), 0);
    for (uint32_t c = 0; c < ChannelCount; ++c) {
        const ChannelState& ch = channels[c];
        EXPECT_EQ(ch.track, 40 * c);
        EXPECT_EQ(TrackData[ch.track], c);
        EXPECT_EQ(ch.trackLength, 40);
        EXPECT_EQ(ch.trackLoop, c == 2 ? 4 : 0);
        EXPECT_EQ(ch.trackPos, -2);
        EXPECT_EQ(ch.lineOffset, 64);
        EXPECT_EQ(ch.volumeCap, 63);
        EXPECT_EQ(ch.arpTable, ArpeggioTables[0]);
        EXPECT_EQ(ch.instrument, InstrumentSlots[0]);
        EXPECT_EQ(ch.voice, c);
    }
    EXPECT_EQ(replayerState.speed, 6);
    EXPECT_EQ(replayerState.tickCounter, 0);
    EXPECT_EQ(replayerState.globalVolume, 20) << "the load leaves the global volume";
    EXPECT_EQ(replayerState.noiseState, 0x76B439FCu) << "and the noise state";
    EXPECT_EQ(BlockData[64], 37);
    EXPECT_EQ(Waveforms[511], 0x11);
    EXPECT_EQ(SampleLengths[1], 1000u);
    EXPECT_EQ(SampleOffsets[1], 24u);
}

TEST_F(ModuleLoader, ChannelResetTouchesOnlyItsFields) {
    ChannelState ch{};
    ch.note = 9;
    ch.pitchAcc = 5;
    ch.bend = 3;
    ch.slideSpeed = 4;
    ChannelReset(ch);
    EXPECT_EQ(ch.note, 9);
    EXPECT_EQ(ch.pitchAcc, 5);
    EXPECT_EQ(ch.bend, 0);
    EXPECT_EQ(ch.slideSpeed, 0);
}

// A module that is not one, or does not fit, is refused before anything changes.
TEST_F(ModuleLoader, RefusesBadImagesAndChangesNothing) {
    const std::vector<uint8_t> good = SmallModule().Build();
    TestModule tooManyTracks = SmallModule();
    tooManyTracks.tracks[3].resize(1024 - 60 + 1);
    TestModule tooManyBlocks = SmallModule();
    tooManyBlocks.blocks.resize(257);
    TestModule tooManyInstruments = SmallModule();
    tooManyInstruments.instruments.resize(129);
    TestModule tooManyWaveforms = SmallModule();
    tooManyWaveforms.waveforms.resize(65537);
    std::vector<uint8_t> noTag = good;
    noTag[1] = 'X';
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        ModuleFault fault;
    };
    const Case cases[] = {
        {"empty", {}, ModuleFault::NoTag},
        {"no tag", noTag, ModuleFault::NoTag},
        {"tag only", {'.', 'F', 'N', 'L'}, ModuleFault::Truncated},
        {"cut in the tracks", {good.begin(), good.begin() + 1100}, ModuleFault::Truncated},
        {"cut in the blocks", {good.begin(), good.begin() + 1300}, ModuleFault::Truncated},
        {"cut in the instruments", {good.begin(), good.begin() + 1800}, ModuleFault::Truncated},
        {"cut in the waveforms", {good.begin(), good.begin() + 2700}, ModuleFault::Truncated},
        {"cut in the sample tables", {good.begin(), good.end() - 101}, ModuleFault::Truncated},
        {"tracks over 2048 bytes", tooManyTracks.Build(), ModuleFault::TracksTooLong},
        {"blocks over 16384 bytes", tooManyBlocks.Build(), ModuleFault::BlocksTooLong},
        {"over 128 instruments", tooManyInstruments.Build(), ModuleFault::TooManyInstruments},
        {"waveforms over 65536 bytes", tooManyWaveforms.Build(), ModuleFault::WaveformsTooLong},
    };
    for (const Case& c : cases) {
        ReplayerClear();
        channels[1].trackPos = 99;
        replayerState.speed = 3;
        ModuleLayout layout;
        const LoadedImage image = WithGuardByte(c.bytes);
        EXPECT_EQ(ModuleCheck(image.bytes.data(), image.Size(), layout), c.fault) << c.name;
        EXPECT_EQ(Load(image), 1) << c.name;
        EXPECT_EQ(channels[1].trackPos, 99) << c.name;
        EXPECT_EQ(replayerState.speed, 3) << c.name;
        EXPECT_EQ(ArpeggioTables[0][0], 0) << c.name;
        EXPECT_EQ(BlockData[64], 0) << c.name;
    }
}

TEST_F(ModuleLoader, AModuleWithoutSampleDataLoads) {
    TestModule m = SmallModule();
    m.sampleData.clear();
    const LoadedImage image = WithGuardByte(m.Build());
    ASSERT_EQ(Load(image), 0);
    EXPECT_EQ(replayerState.sampleBytes, 0u);
}

}  // namespace
