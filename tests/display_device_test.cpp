#include "shell/display_device.h"
#include "platform/headless/headless_display.h"
#include "platform/headless/headless_log.h"
#include "screen/screen_buffer.h"
#include "screen/screen_palette.h"
#include "shell/frame_presentation.h"
#include "tests/support/show_reset.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Calls named `name` in the log.
uint32_t Calls(const char* name) {
    uint32_t count = 0;
    for (uint32_t i = 0; i < HeadlessCallCount(); ++i) count += std::strcmp(HeadlessCallAt(i).name, name) == 0;
    return count;
}

class DisplayDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetShow();
        OpenDisplay();
        ASSERT_EQ(HeadlessDisplayMisuses(), 0u);
    }
    void TearDown() override { EXPECT_EQ(HeadlessDisplayMisuses(), 0u); }
};

TEST_F(DisplayDeviceTest, OpensTheModeTheChainAndAnAllBlackPalette) {
    EXPECT_NE(displayDevice.driver, nullptr);
    EXPECT_NE(displayDevice.primarySurface, nullptr);
    EXPECT_NE(displayDevice.backBuffer, nullptr);
    ASSERT_NE(displayDevice.palette, nullptr);
    const PaletteEntry* palette = HeadlessPaletteEntries();
    for (uint32_t i = 0; i < PaletteSize; ++i) EXPECT_EQ(palette[i].red | palette[i].green | palette[i].blue, 0);
}

TEST_F(DisplayDeviceTest, ALostBackBufferIsRestoredThroughItsChainAndTheFrameDrawn) {
    HeadlessLoseSurfaces(0);
    PresentFrame();
    EXPECT_EQ(HeadlessPresentedFrames(), 1u);
    EXPECT_EQ(Calls("Restore primary"), 1u);
}

TEST_F(DisplayDeviceTest, SurfacesThatCannotBeRestoredLeaveTheFrameUndrawnAndALaterFrameRecovers) {
    HeadlessLoseSurfaces(2);  // two restores refused, then the display is ours again
    for (uint32_t frame = 0; frame < 2; ++frame) {
        PresentFrame();  // returns: no endless retry
        EXPECT_EQ(HeadlessPresentedFrames(), 0u);
        EXPECT_EQ(HeadlessDisplayCallCounts().flips, 0u) << "flipped an undrawn frame";
    }
    EXPECT_EQ(HeadlessDisplayCallCounts().locks, HeadlessDisplayCallCounts().unlocks + 2);
    PresentFrame();
    EXPECT_EQ(HeadlessPresentedFrames(), 1u);
}

TEST_F(DisplayDeviceTest, AFrameWhileTheDisplayIsTakenIsLeftUndrawn) {
    HeadlessTakeDisplay();
    PresentFrame();
    EXPECT_EQ(HeadlessPresentedFrames(), 0u);
    HeadlessGiveBackDisplay();
    PresentFrame();
    EXPECT_EQ(HeadlessPresentedFrames(), 1u);
}

TEST_F(DisplayDeviceTest, AFlipThatFindsTheSurfacesLostRestoresThePrimaryAndDropsTheFrame) {
    HeadlessLoseSurfacesAtNextFlip();
    PresentFrame();
    EXPECT_EQ(HeadlessPresentedFrames(), 0u);
    EXPECT_EQ(Calls("IsLost"), 1u);
    EXPECT_EQ(Calls("Restore primary"), 1u);
    EXPECT_EQ(HeadlessDisplayCallCounts().flips, 1u) << "the flip was tried again";
    PresentFrame();
    EXPECT_EQ(HeadlessPresentedFrames(), 1u);
}

struct LossCase {
    const char* what;
    void (*lose)();
    uint32_t framesToRestore;  // presented before the surfaces are restored
};

// The display comes back from another program without the show's colours, whichever path
// restores the surfaces.
TEST_F(DisplayDeviceTest, RestoredSurfacesGetTheShowsColoursBack) {
    const LossCase cases[] = {
        {"lost before the lock", [] { HeadlessLoseSurfaces(0); }, 1},
        {"lost at the flip", HeadlessLoseSurfacesAtNextFlip, 1},
        {"restore refused once", [] { HeadlessLoseSurfaces(1); }, 2},
    };
    for (const LossCase& c : cases) {
        for (uint32_t i = 0; i < PaletteSize; ++i)
            ScreenPalette[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i / 2), 0};
        PaletteSetEntries(displayDevice.palette, 0, 0, PaletteSize, ScreenPalette);
        c.lose();
        std::memset(HeadlessPaletteEntries(), 0, PaletteSize * sizeof(PaletteEntry));
        for (uint32_t frame = 1; frame < c.framesToRestore; ++frame) {
            PresentFrame();
            EXPECT_EQ(HeadlessPaletteEntries()[1].green, 0) << c.what << ": colours set before the restore";
        }
        PresentFrame();
        EXPECT_EQ(std::memcmp(HeadlessPaletteEntries(), ScreenPalette, sizeof ScreenPalette), 0) << c.what;
        PresentFrame();
    }
}

TEST_F(DisplayDeviceTest, AFlipReportedLostWhileTheSurfaceIsNotRestoresNothing) {
    HeadlessFailNextFlip(DisplaySurfaceLost);
    PresentFrame();
    EXPECT_EQ(HeadlessPresentedFrames(), 0u);
    EXPECT_EQ(Calls("IsLost"), 1u);
    EXPECT_EQ(HeadlessDisplayCallCounts().restores, 0u);
}

TEST_F(DisplayDeviceTest, AnotherFlipFailureIsIgnored) {
    HeadlessFailNextFlip(HeadlessFailure);
    PresentFrame();
    EXPECT_EQ(Calls("IsLost"), 0u);
    PresentFrame();
    EXPECT_EQ(HeadlessPresentedFrames(), 1u);
}

TEST_F(DisplayDeviceTest, CloseReleasesEachObjectOnceInOrderThenPauses) {
    const uint32_t from = HeadlessCallCount();
    DisplayClose();
    const char* const expected[] = {"Release back buffer", "Release primary surface", "Release palette",
                                    "Release driver", "Sleep"};
    ASSERT_EQ(HeadlessCallCount() - from, std::size(expected));
    for (uint32_t i = 0; i < std::size(expected); ++i) EXPECT_STREQ(HeadlessCallAt(from + i).name, expected[i]);
    EXPECT_EQ(HeadlessCallAt(from + 4).value, 200);
    EXPECT_FALSE(HeadlessDisplayHeld());
    EXPECT_EQ(displayDevice.driver, nullptr);
    EXPECT_EQ(displayDevice.primarySurface, nullptr);
    EXPECT_EQ(displayDevice.backBuffer, nullptr);
    EXPECT_EQ(displayDevice.palette, nullptr);
    DisplayClose();  // nothing held: nothing more, no pause
    EXPECT_EQ(HeadlessCallCount() - from, std::size(expected));
}

}  // namespace
