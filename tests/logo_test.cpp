#include "screen/logo.h"
#include "assets/embedded.h"
#include "platform/clock.h"
#include "platform/headless/headless_clock.h"
#include "screen/picture.h"
#include "screen/screen_buffer.h"
#include "screen/screen_layout.h"
#include "tests/support/show_reset.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

constexpr uint64_t MicrosPerMilli = 1000;
constexpr uint32_t Frame1 = 0xFFFFFFFFu;

uint8_t FramePixel(uint32_t frame, uint32_t r, uint32_t c) {
    return PictureResource[PicturePixelsOffset + (LogoFrameRow + r) * PictureStride + LogoFrameSize * frame + c];
}

// Whether the logo area shows `frame` enlarged eightfold.
bool LogoShows(uint32_t frame) {
    for (uint32_t y = 0; y < LogoAreaSize; ++y)
        for (uint32_t x = 0; x < LogoAreaSize; ++x)
            if (ScreenBuffer[(LogoAreaRow + y) * ScreenWidth + LogoAreaColumn + x] != FramePixel(frame, y / 8, x / 8))
                return false;
    return true;
}

class LogoTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetShow();
        // The two frames must differ, or no test here could see a change of frame.
        bool differ = false;
        for (uint32_t r = 0; r < LogoFrameSize; ++r)
            for (uint32_t c = 0; c < LogoFrameSize; ++c) differ |= FramePixel(0, r, c) != FramePixel(1, r, c);
        ASSERT_TRUE(differ);
    }
    static void AdvanceMillis(uint64_t milliseconds) { HeadlessAdvance(milliseconds * MicrosPerMilli); }
};

TEST_F(LogoTest, ChangesFrameAfterThreeHundredMillisecondsAndNotBefore) {
    AdvanceMillis(5000);
    logoState.lastToggle = ClockTickCount();
    AdvanceMillis(299);
    LogoUpdate();
    EXPECT_EQ(logoState.frameFlag, 0u);
    EXPECT_TRUE(LogoShows(0));
    AdvanceMillis(1);
    LogoUpdate();
    EXPECT_EQ(logoState.frameFlag, Frame1);
    EXPECT_EQ(logoState.lastToggle, 5300u);
    EXPECT_TRUE(LogoShows(1));
}

TEST_F(LogoTest, CountsAcrossAWrapOfTheTickCounter) {
    HeadlessSetTickBase(0xFFFFFF00u);
    logoState.lastToggle = ClockTickCount();
    AdvanceMillis(299);
    ASSERT_LT(ClockTickCount(), 0x100u) << "the counter has not wrapped";
    LogoUpdate();
    EXPECT_EQ(logoState.frameFlag, 0u);
    AdvanceMillis(1);
    LogoUpdate();
    EXPECT_EQ(logoState.frameFlag, Frame1);
    EXPECT_EQ(logoState.lastToggle, 0xFFFFFF00u + 300u);
}

TEST_F(LogoTest, ALongPauseChangesTheFrameOnce) {
    AdvanceMillis(60000);
    LogoUpdate();
    EXPECT_EQ(logoState.frameFlag, Frame1);
    LogoUpdate();
    EXPECT_EQ(logoState.frameFlag, Frame1);
    EXPECT_TRUE(LogoShows(1));
}

TEST_F(LogoTest, EveryCallCoversTheWholeLogoAreaAndNothingElse) {
    std::memset(ScreenBuffer, 0x55, sizeof ScreenBuffer);
    for (const uint32_t wait : {0u, 300u}) {
        for (uint32_t y = 0; y < LogoAreaSize; ++y)
            std::memset(ScreenBuffer + (LogoAreaRow + y) * ScreenWidth + LogoAreaColumn, 0x7E, LogoAreaSize);
        AdvanceMillis(wait);
        LogoUpdate();
        EXPECT_TRUE(LogoShows(logoState.frameFlag != 0 ? 1 : 0)) << "after " << wait << " ms";
    }
    for (uint32_t y = 0; y < ScreenHeight; ++y)
        for (uint32_t x = 0; x < ScreenWidth; ++x) {
            const bool inLogo = y >= LogoAreaRow && y < LogoAreaRow + LogoAreaSize && x >= LogoAreaColumn &&
                                x < LogoAreaColumn + LogoAreaSize;
            if (!inLogo) {
                ASSERT_EQ(ScreenBuffer[y * ScreenWidth + x], 0x55) << "row " << y << " column " << x;
            }
        }
}

}  // namespace
