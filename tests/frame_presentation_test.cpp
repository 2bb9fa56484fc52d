#include "shell/frame_presentation.h"
#include "assets/embedded.h"
#include "platform/headless/headless_clock.h"
#include "platform/headless/headless_display.h"
#include "screen/logo.h"
#include "screen/picture.h"
#include "screen/screen_buffer.h"
#include "screen/screen_layout.h"
#include "screen/screen_palette.h"
#include "screen/text_pager.h"
#include "shell/app_main.h"
#include "shell/display_device.h"
#include "shell/frame_conversion.h"
#include "tests/support/show_reset.h"
#include "tools/common/png_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr uint32_t DeviceWidth = 640;
constexpr uint32_t DeviceHeight = 480;
constexpr uint8_t Untouched = 0xA5;

// The device pixel (x, y) that a source pixel p becomes, written out from the rule.
uint8_t Expected(uint8_t p, uint32_t x, uint32_t y) {
    const bool upper = y % 2 == 0;
    const bool left = x % 2 == 0;
    if (upper) return left ? p : p | 0x80;
    return left ? (p & 0x7F) | 0x80 : p & 0x7F;
}

std::vector<uint8_t> RandomSource(uint32_t seed, uint8_t limit) {
    std::mt19937 random(seed);
    std::vector<uint8_t> source(ScreenBufferBytes);
    for (uint8_t& p : source) p = static_cast<uint8_t>(random() % (uint32_t{limit} + 1));
    return source;
}

using Converter = void (*)(const uint8_t*, uint8_t*, int32_t);

struct ConversionCase {
    const char* name;
    Converter convert;
    int32_t pitch;
};

const ConversionCase Conversions[] = {
    {"fastest", ConvertScreen, 640},    {"fastest", ConvertScreen, 641},    {"fastest", ConvertScreen, 704},
    {"fastest", ConvertScreen, 1024},   {"words", ConvertScreenWords, 640}, {"words", ConvertScreenWords, 643},
    {"words", ConvertScreenWords, 768},
};

TEST(FrameConversion, DoublesEveryPixelThroughThePitchAndWritesNothingElse) {
    for (const ConversionCase& c : Conversions) {
        SCOPED_TRACE(testing::Message() << c.name << " conversion, pitch " << c.pitch);
        const std::vector<uint8_t> source = RandomSource(static_cast<uint32_t>(c.pitch), 255);
        const std::vector<uint8_t> original = source;
        // One spare row after the last, to catch a write past the end.
        std::vector<uint8_t> target(static_cast<size_t>(c.pitch) * (DeviceHeight + 1), Untouched);
        c.convert(source.data(), target.data(), c.pitch);
        for (uint32_t y = 0; y < DeviceHeight + 1; ++y)
            for (uint32_t x = 0; x < static_cast<uint32_t>(c.pitch); ++x) {
                const uint8_t device = target[y * static_cast<uint32_t>(c.pitch) + x];
                const uint8_t want = y < DeviceHeight && x < DeviceWidth
                                         ? Expected(source[(y / 2) * ScreenWidth + x / 2], x, y)
                                         : Untouched;
                ASSERT_EQ(device, want) << "device pixel " << x << ", " << y;
            }
        EXPECT_EQ(source, original) << "the conversion changed its source";
    }
}

TEST(FrameConversion, DimsExactlyThePixelsWhoseColumnPlusRowIsOdd) {
    const std::vector<uint8_t> source = RandomSource(7, 127);
    std::vector<uint8_t> target(DeviceWidth * DeviceHeight);
    ConvertScreen(source.data(), target.data(), DeviceWidth);
    for (uint32_t y = 0; y < DeviceHeight; ++y)
        for (uint32_t x = 0; x < DeviceWidth; ++x) {
            const uint8_t device = target[y * DeviceWidth + x];
            ASSERT_EQ(device & 0x7F, source[(y / 2) * ScreenWidth + x / 2]);
            ASSERT_EQ((device & 0x80) != 0, (x + y) % 2 == 1) << "device pixel " << x << ", " << y;
        }
}

class PresentFrameTest : public ::testing::Test {
protected:
    void Open(int32_t pitch = 640) {
        ResetShow();
        HeadlessSetPitch(pitch);
        OpenDisplay();
        LoadPalette(displayDevice.palette, PictureResource + PicturePaletteOffset);
        pagerState.glyphBase = PictureResource + PicturePixelsOffset;
        PagerInit();
        DrawScreenLayout();
    }
    // Whether the visible buffer shows the ScreenBuffer as it is now.
    static bool ShowsScreenBuffer() {
        for (uint32_t y = 0; y < DeviceHeight; ++y)
            for (uint32_t x = 0; x < DeviceWidth; ++x)
                if (VisibleIndex(x, y) != Expected(ScreenBuffer[(y / 2) * ScreenWidth + x / 2], x, y)) return false;
        return true;
    }
};

TEST_F(PresentFrameTest, AnInactiveFrameIsShownWithTheContentStandingStill) {
    Open();
    appActive = 0;
    std::vector<uint8_t> before(ScreenBuffer, ScreenBuffer + ScreenBufferBytes);
    PresentFrame();
    EXPECT_EQ(HeadlessPresentedFrames(), 1u);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), ScreenBuffer)) << "the content moved";
    EXPECT_EQ(pagerState.charIndex, 0u);
    EXPECT_TRUE(ShowsScreenBuffer());
}

TEST_F(PresentFrameTest, AnActiveFrameTakesOneLogoAndOnePagerStepFirst) {
    Open();
    appActive = 1;
    HeadlessAdvance(900000);
    PresentFrame();
    EXPECT_EQ(pagerState.charIndex, 1u);
    EXPECT_NE(logoState.frameFlag, 0u) << "the logo did not change its frame after 900 ms";
    EXPECT_TRUE(ShowsScreenBuffer()) << "the step was not drawn before the conversion";
    PresentFrame();
    EXPECT_EQ(pagerState.charIndex, 2u);
    EXPECT_EQ(HeadlessPresentedFrames(), 2u);
}

TEST_F(PresentFrameTest, TheClearedScreenShowsBlackAndDimBlackInACheckerboard) {
    Open();
    std::memset(ScreenBuffer, LineColour, ScreenBufferBytes);
    PresentFrame();
    for (uint32_t y = 0; y < DeviceHeight; ++y)
        for (uint32_t x = 0; x < DeviceWidth; ++x)
            ASSERT_EQ(VisibleIndex(x, y), (x + y) % 2 == 0 ? 0x40 : 0xC0) << "device pixel " << x << ", " << y;
}

TEST_F(PresentFrameTest, RowsPastTheSixHundredFortiethByteAreLeftAlone) {
    constexpr int32_t Pitch = 704;
    Open(Pitch);
    for (uint32_t frame = 0; frame < 2; ++frame) PresentFrame();
    EXPECT_TRUE(ShowsScreenBuffer());
    for (uint32_t which = 0; which < 2; ++which)
        for (uint32_t y = 0; y < DeviceHeight; ++y)
            for (uint32_t x = DeviceWidth; x < static_cast<uint32_t>(Pitch); ++x)
                ASSERT_EQ(HeadlessSurfacePixels(which)[y * Pitch + x], HeadlessUnwritten) << "buffer " << which;
}

TEST_F(PresentFrameTest, AFlipThatFindsTheSurfaceLostDropsTheFrameAndTheNextRedrawsAll) {
    Open();
    PresentFrame();
    const HeadlessDisplayCounts before = HeadlessDisplayCallCounts();
    ScreenBuffer[0] = 0x21;
    HeadlessFailNextFlip(DisplaySurfaceLost);  // while the surface itself reports no loss
    PresentFrame();
    EXPECT_EQ(HeadlessPresentedFrames(), 1u);
    EXPECT_EQ(HeadlessDisplayCallCounts().restores, before.restores) << "restored a surface that was not lost";
    PresentFrame();
    EXPECT_EQ(HeadlessPresentedFrames(), 2u);
    EXPECT_TRUE(ShowsScreenBuffer());
}

// Leaves the picture of one presented frame, as the screen shows it, for a person to look at.
TEST_F(PresentFrameTest, APresentedFrameAsAPicture) {
    Open();
    appActive = 1;
    for (uint32_t frame = 0; frame < 160; ++frame) PresentFrame();  // the whole first page
    const std::string path = "presented_frame.png";
    std::string error;
    ASSERT_TRUE(PngWrite(path, HeadlessLastFrame(), DeviceWidth, DeviceHeight, error)) << error;
    std::vector<uint8_t> back;
    uint32_t width = 0, height = 0;
    ASSERT_TRUE(PngRead(path, back, width, height, error)) << error;
    EXPECT_EQ(width, DeviceWidth);
    EXPECT_EQ(height, DeviceHeight);
    EXPECT_TRUE(std::equal(back.begin(), back.end(), HeadlessLastFrame()));
    // Device pixel (0, 0) shows the band's colour undimmed, (1, 0) dimmed.
    EXPECT_EQ(back[2], ScreenPalette[BandColour].blue);
    EXPECT_EQ(back[5], ScreenPalette[BandColour + 128].blue);
}

}  // namespace
