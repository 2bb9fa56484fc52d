#include "replayer/effect_commands.h"
#include "replayer/offline_control.h"

#include <gtest/gtest.h>

namespace {

class EffectCommands : public ::testing::Test {
protected:
    void SetUp() override {
        replayerState = ReplayerPowerOnState;
        ReplayerClear();
        channel = channels[0];
        channel.arpTable = ArpeggioTables[0];
        channel.volumeCap = 63;
    }
    ChannelState channel{};
};

TEST_F(EffectCommands, EachCommandByteSetsItsSetting) {
    struct Case {
        uint8_t command, parameter;
        int32_t speed, bend, slideSpeed, volumeCap, globalVolume, arpTable;
    };
    // Expected settings after the command, from speed 0, no bend, no slide, cap 63, volume 63, table 0.
    const Case cases[] = {
        {1, 5, 6, 0, 0, 63, 63, 0},      {1, 15, 0, 0, 0, 63, 63, 0},      {1, 31, 0, 0, 0, 63, 63, 0},
        {1, 14, 15, 0, 0, 63, 63, 0},    {1, 0, 1, 0, 0, 63, 63, 0},       {2, 99, 0, 0, 0, 63, 63, 0},
        {10, 99, 0, 0, 0, 63, 63, 0},    {3, 0x80, 0, -128, 0, 63, 63, 0}, {3, 0xFF, 0, -255, 0, 63, 63, 0},
        {4, 0xFF, 0, 255, 0, 63, 63, 0}, {5, 8, 0, 0, 8, 63, 63, 0},       {6, 0x47, 0, 0, 0, 7, 63, 0},
        {6, 0x40, 0, 0, 0, 0, 63, 0},    {7, 0, 0, 0, 0, 63, 0, 0},        {7, 0xFF, 0, 0, 0, 63, 63, 0},
        {8, 0x41, 0, 0, 0, 63, 63, 1},   {9, 5, 6, 0, 0, 63, 63, 0},       {255, 20, 0, 0, 0, 63, 20, 0},
        {16, 3, 0, 0, 0, 63, 63, 3},
    };
    for (const Case& c : cases) {
        SetUp();
        RunCommand(channel, c.command, c.parameter);
        const auto table = static_cast<int32_t>((channel.arpTable - ArpeggioTables[0]) / ArpeggioTableBytes);
        EXPECT_EQ(replayerState.speed, c.speed) << int(c.command) << "," << int(c.parameter);
        EXPECT_EQ(channel.bend, c.bend) << int(c.command) << "," << int(c.parameter);
        EXPECT_EQ(channel.slideSpeed, c.slideSpeed) << int(c.command) << "," << int(c.parameter);
        EXPECT_EQ(channel.volumeCap, c.volumeCap) << int(c.command) << "," << int(c.parameter);
        EXPECT_EQ(replayerState.globalVolume, c.globalVolume) << int(c.command) << "," << int(c.parameter);
        EXPECT_EQ(table, c.arpTable) << int(c.command) << "," << int(c.parameter);
    }
}

TEST_F(EffectCommands, SelectingAnArpeggioKeepsItsPosition) {
    channel.arpPos = 5;
    RunCommand(channel, 8, 2);
    EXPECT_EQ(channel.arpPos, 5);
}

}  // namespace
