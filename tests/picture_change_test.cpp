// What a new frame changes of the picture a window shows: the smallest rectangle that holds every
// changed pixel, on a small picture whose edges are easy to reach.
#include "platform/picture_change.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

constexpr uint32_t Width = 8;
constexpr uint32_t Height = 4;

struct ChangeCase {
    const char* what;
    std::vector<std::pair<uint32_t, uint32_t>> pixels;  // x, y of each changed pixel
    PictureChange changed;
};

TEST(PictureChangeTest, FindsTheSmallestRectangleThatHoldsEveryChangedPixel) {
    const ChangeCase cases[] = {
        {"nothing", {}, {0, 0, 0, 0}},
        {"one pixel inside", {{3, 2}}, {3, 2, 4, 3}},
        {"the first pixel", {{0, 0}}, {0, 0, 1, 1}},
        {"the last pixel", {{7, 3}}, {7, 3, 8, 4}},
        {"a row's last column", {{7, 1}}, {7, 1, 8, 2}},
        {"two apart", {{1, 0}, {5, 3}}, {1, 0, 6, 4}},
        {"the right one higher", {{6, 0}, {2, 2}}, {2, 0, 7, 3}},
        {"a whole row", {{0, 1}, {7, 1}}, {0, 1, 8, 2}},
    };
    for (const ChangeCase& c : cases) {
        std::array<uint8_t, Width * Height> was{};
        std::array<uint8_t, Width * Height> now{};
        for (const auto& [x, y] : c.pixels) now[y * Width + x] = 0x80;
        const PictureChange changed = PictureChanged(now.data(), was.data(), Width, Height);
        EXPECT_EQ(changed.left, c.changed.left) << c.what;
        EXPECT_EQ(changed.top, c.changed.top) << c.what;
        EXPECT_EQ(changed.right, c.changed.right) << c.what;
        EXPECT_EQ(changed.bottom, c.changed.bottom) << c.what;
    }
}

TEST(PictureChangeTest, APictureOfNoPixelsHasNothingChanged) {
    const uint8_t pixel = 1;
    const uint8_t other = 2;
    EXPECT_EQ(PictureChanged(&pixel, &other, 0, 1).right, 0u);
    EXPECT_EQ(PictureChanged(&pixel, &other, 1, 0).right, 0u);
}

}  // namespace
