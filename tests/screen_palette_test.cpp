#include "screen/screen_palette.h"
#include "platform/headless/headless_display.h"
#include "shell/display_device.h"
#include "tests/support/show_reset.h"

#include <gtest/gtest.h>

#include <array>

namespace {

struct ComponentCase {
    uint8_t component;
    uint8_t bright;
    uint8_t dim;
};

// Only the low six bits of a component count; the dim copy is half of the bright value.
constexpr ComponentCase Components[] = {
    {0, 0, 0}, {20, 80, 40}, {28, 112, 56}, {63, 252, 126}, {64, 0, 0}, {65, 4, 2}, {255, 252, 126},
};

class ScreenPaletteTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetShow();
        OpenDisplay();
    }
    std::array<uint8_t, 256 * 3> triples{};
};

TEST_F(ScreenPaletteTest, BuildsBrightAndDimHalvesFromSixBitComponents) {
    // Triple i holds the case's component as red, then 0 and 63 as green and blue.
    for (uint32_t i = 0; i < std::size(Components); ++i) {
        triples[3 * i] = Components[i].component;
        triples[3 * i + 2] = 63;
    }
    LoadPalette(displayDevice.palette, triples.data());
    for (uint32_t i = 0; i < std::size(Components); ++i) {
        const PaletteEntry bright = ScreenPalette[i];
        const PaletteEntry dim = ScreenPalette[128 + i];
        EXPECT_EQ(bright.red, Components[i].bright) << "component " << int{Components[i].component};
        EXPECT_EQ(dim.red, Components[i].dim) << "component " << int{Components[i].component};
        EXPECT_EQ(bright.green | dim.green, 0);
        EXPECT_EQ(bright.blue, 252);
        EXPECT_EQ(dim.blue, 126);
    }
}

TEST_F(ScreenPaletteTest, IgnoresTheUpperHalfOfThePicturePalette) {
    triples[3 * 127] = 40;
    for (uint32_t i = 3 * 128; i < triples.size(); ++i) triples[i] = 63;
    LoadPalette(displayDevice.palette, triples.data());
    EXPECT_EQ(ScreenPalette[255].red, 80);
    EXPECT_EQ(ScreenPalette[255].green, 0);
    EXPECT_EQ(ScreenPalette[128].red, 0);
}

TEST_F(ScreenPaletteTest, SetsAllEntriesOnTheDisplayAndKeepsTheirFlags) {
    PaletteEntry* display = HeadlessPaletteEntries();
    ASSERT_NE(display, nullptr);
    for (uint32_t i = 0; i < PaletteSize; ++i) display[i].flags = static_cast<uint8_t>(i % 7);
    triples.fill(33);
    const uint32_t writes = HeadlessDisplayCallCounts().paletteWrites;
    LoadPalette(displayDevice.palette, triples.data());
    EXPECT_EQ(HeadlessDisplayCallCounts().paletteWrites, writes + 1);
    for (uint32_t i = 0; i < PaletteSize; ++i) {
        EXPECT_EQ(display[i].red, i < 128 ? 132 : 66) << "entry " << i;
        EXPECT_EQ(display[i].flags, i % 7) << "entry " << i;
    }
}

TEST_F(ScreenPaletteTest, BlankTurnsEveryColourBlackAndKeepsTheFlags) {
    triples.fill(63);
    LoadPalette(displayDevice.palette, triples.data());
    PaletteEntry* display = HeadlessPaletteEntries();
    for (uint32_t i = 0; i < PaletteSize; ++i) display[i].flags = static_cast<uint8_t>(i % 5);
    BlankPalette(displayDevice.palette);
    for (uint32_t i = 0; i < PaletteSize; ++i) {
        EXPECT_EQ(display[i].red | display[i].green | display[i].blue, 0) << "entry " << i;
        EXPECT_EQ(display[i].flags, i % 5) << "entry " << i;
    }
}

}  // namespace
