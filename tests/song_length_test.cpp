// Where a song loops and how long it is, for tracks that keep together, drift apart or never meet.

#include "tools/render/song_length.h"

#include "tests/fixtures/module_builder.h"

#include <gtest/gtest.h>

namespace {

// Ticks of one track entry at the load's speed of 6: 16 lines of 6 ticks.
constexpr uint64_t EntryTicks = 16 * 6;
constexpr uint8_t SpeedCommand = 1;

// Every channel plays `lengths[c]` entries of empty block 0 and loops to entry `loops[c]`.
TestModule Tracks(const std::array<uint32_t, 4>& lengths, const std::array<uint16_t, 4>& loops) {
    TestModule m;
    m.blocks = {Block{}, Block{}};
    for (uint32_t c = 0; c < ChannelCount; ++c) {
        m.tracks[c].assign(lengths[c], TrackEntry{0, 0});
        m.loops[c] = static_cast<uint16_t>(loops[c] * TrackEntryBytes);
    }
    return m;
}

SongLength Measure(const TestModule& m) {
    const LoadedImage image = WithGuardByte(m.Build());
    EXPECT_EQ(StartReplayer(image), 0);
    return SongMeasure();
}

TEST(SongLength, FindsTheTickTheSongRepeatsFromAndTheEndOfOnePass) {
    struct Case {
        const char* name;
        TestModule module;
        SongLength expected;
    };
    TestModule faster = Tracks({2, 2, 2, 2}, {1, 1, 1, 1});
    faster.tracks[0][0].block = 1;
    PutLine(faster.blocks[1], 0, 0, 0, SpeedCommand, 2);  // speed 3 from the first line on
    const Case cases[] = {
        {"all loop to the start", Tracks({2, 2, 2, 2}, {0, 0, 0, 0}), {0, 2 * EntryTicks, true}},
        {"all loop to entry 1", Tracks({3, 3, 3, 3}, {1, 1, 1, 1}), {EntryTicks, 3 * EntryTicks, true}},
        {"tracks of 2 and 3 entries meet after 6", Tracks({2, 3, 3, 3}, {0, 0, 0, 0}), {0, 6 * EntryTicks, true}},
        {"loops of 4, 3 and 2 entries, the last from entry 3",
         Tracks({5, 4, 3, 5}, {1, 1, 1, 3}),
         {3 * EntryTicks, 15 * EntryTicks, true}},
        {"a speed command halves the lines", std::move(faster), {EntryTicks / 2, EntryTicks, true}},
        {"loops of 211 and 223 entries meet past the cap",
         Tracks({211, 223, 1, 1}, {0, 0, 0, 0}),
         {0, SongCapTicks, false}},
    };
    for (const Case& c : cases) {
        const SongLength song = Measure(c.module);
        EXPECT_EQ(song.loopTick, c.expected.loopTick) << c.name;
        EXPECT_EQ(song.endTick, c.expected.endTick) << c.name;
        EXPECT_EQ(song.loops, c.expected.loops) << c.name;
    }
}

TEST(SongLength, PassesAddTheLoopAndASongWithoutOnePlaysOnce) {
    const SongLength looping{96, 288, true};
    const SongLength endless{0, SongCapTicks, false};
    EXPECT_EQ(SongTicks(looping, 1), 288u);
    EXPECT_EQ(SongTicks(looping, 2), 288u + 192);
    EXPECT_EQ(SongTicks(looping, 3), 288u + 2 * 192);
    EXPECT_EQ(SongTicks(endless, 3), SongCapTicks);
}

}  // namespace
