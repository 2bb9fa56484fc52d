// Where the picture goes on a screen or in a window not its size: the size a window is made at,
// and the picture fitted to an area with its shape kept, black beside it.
#include "platform/picture_scaling.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

constexpr int32_t Width = 640;
constexpr int32_t Height = 480;

struct ScaleCase {
    int32_t spaceWidth;
    int32_t spaceHeight;
    int32_t scale;
};

TEST(PictureScalingTest, AWindowTakesTheLargestWholeMultipleThatFits) {
    const ScaleCase cases[] = {
        {640, 480, 1},
        {1279, 960, 1},  // one pixel short across
        {1280, 959, 1},  // one pixel short down
        {1280, 960, 2},
        {1600 - 16, 1200 - 39, 2},
        {1920 - 16, 1040 - 39, 2},  // a wide monitor: the height decides
        {3840 - 24, 2100 - 50, 4},
        {5120, 2880, 6},
        {639, 479, 1},  // smaller than the picture: still whole
        {0, 0, 1},
        {-20, 300, 1},  // a frame larger than the work area
    };
    for (const ScaleCase& c : cases)
        EXPECT_EQ(PictureWholeScale(c.spaceWidth, c.spaceHeight, Width, Height), c.scale)
            << c.spaceWidth << "x" << c.spaceHeight;
    EXPECT_EQ(PictureWholeScale(1280, 960, 0, Height), 1) << "a picture of no size";
}

struct FitCase {
    int32_t areaWidth;
    int32_t areaHeight;
    PictureArea picture;
};

TEST(PictureScalingTest, FitsThePictureWithItsShapeKeptInTheMiddle) {
    const FitCase cases[] = {
        {640, 480, {0, 0, 640, 480}},
        {1280, 960, {0, 0, 1280, 960}},
        {1280, 720, {160, 0, 960, 720}},  // wider: black left and right
        {800, 800, {0, 100, 800, 600}},   // taller: black above and below
        {1024, 768, {0, 0, 1024, 768}},   // the same shape, not a whole multiple
        {641, 480, {0, 0, 640, 480}},     // one column too many: no room for a wider picture
        {643, 480, {1, 0, 640, 480}},     // three: rounded down on each side
        {1366, 768, {171, 0, 1024, 768}},
        {100, 1, {49, 0, 1, 1}},
        {1, 1, {0, 0, 1, 0}},  // too small to show a row
        {0, 480, {0, 0, 0, 0}},
        {640, -1, {0, 0, 0, 0}},
    };
    for (const FitCase& c : cases) {
        const PictureArea a = PictureFitted(c.areaWidth, c.areaHeight, Width, Height);
        EXPECT_EQ(a.x, c.picture.x) << c.areaWidth << "x" << c.areaHeight;
        EXPECT_EQ(a.y, c.picture.y) << c.areaWidth << "x" << c.areaHeight;
        EXPECT_EQ(a.width, c.picture.width) << c.areaWidth << "x" << c.areaHeight;
        EXPECT_EQ(a.height, c.picture.height) << c.areaWidth << "x" << c.areaHeight;
    }
    const PictureArea none = PictureFitted(1280, 960, 0, 0);
    EXPECT_EQ(none.width, 0) << "a picture of no size";
    EXPECT_EQ(none.height, 0) << "a picture of no size";
}

struct PartCase {
    const char* what;
    PictureArea fitted;
    int32_t left, top, right, bottom;
    PictureArea part;
};

TEST(PictureScalingTest, APartOfThePictureLandsWhereTheWholeDrawsItWithAPixelMoreAround) {
    const PartCase cases[] = {
        {"twice, in a window", {160, 129, 1280, 960}, 10, 5, 12, 6, {179, 138, 6, 4}},
        {"the whole at its own size", {0, 0, 640, 480}, 0, 0, 640, 480, {-1, -1, 642, 482}},
        {"the last column, stretched unevenly", {13, 19, 1574, 1181}, 639, 0, 640, 1, {1583, 18, 5, 4}},
    };
    for (const PartCase& c : cases) {
        const PictureArea a = PictureFittedPart(c.fitted, Width, Height, c.left, c.top, c.right, c.bottom);
        EXPECT_EQ(a.x, c.part.x) << c.what;
        EXPECT_EQ(a.y, c.part.y) << c.what;
        EXPECT_EQ(a.width, c.part.width) << c.what;
        EXPECT_EQ(a.height, c.part.height) << c.what;
    }
}

// However a stretch rounds (the pixel's left edge or its centre), every screen pixel that shows a
// column of the part lies in the part's area: nothing changed is left undrawn.
TEST(PictureScalingTest, APartsAreaHoldsEveryPixelThatShowsIt) {
    for (const int32_t size : {640, 641, 700, 1000, 1280, 1574, 1919, 2560}) {
        const PictureArea fitted{7, 0, size, 1};
        for (int32_t left = 0; left < Width; left += 37) {
            const int32_t right = left + 1 + left % 5;
            const PictureArea part = PictureFittedPart(fitted, Width, 1, left, 0, right, 1);
            for (int32_t x = 0; x < size; ++x) {
                const int32_t byEdge = static_cast<int32_t>(int64_t{x} * Width / size);
                const int32_t byCentre = static_cast<int32_t>((2 * int64_t{x} + 1) * Width / (2 * size));
                for (const int32_t column : {byEdge, byCentre}) {
                    if (column < left || column >= right) continue;
                    ASSERT_GE(fitted.x + x, part.x) << size << " column " << column;
                    ASSERT_LT(fitted.x + x, part.x + part.width) << size << " column " << column;
                }
            }
        }
    }
}

// No overflow in the products on a very large area.
TEST(PictureScalingTest, FitsOnAreasAsLargeAsTheNumbersGo) {
    const PictureArea a = PictureFitted(INT32_MAX, INT32_MAX, Width, Height);
    EXPECT_EQ(a.width, INT32_MAX);
    EXPECT_EQ(a.height, static_cast<int32_t>(int64_t{INT32_MAX} * Height / Width));
    EXPECT_GE(a.y, 0);
}

}  // namespace
