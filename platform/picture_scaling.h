#pragma once
// Where the show's picture goes on a screen or in a window that is not its size: the same rule
// for every backend that scales it. In pixels of the screen.

#include <cstdint>

struct PictureArea {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
};

// The largest whole multiple of the picture that fits into a space, and 1 where none does: the
// size a window is given, so that every pixel of the picture is a square of whole pixels.
constexpr int32_t PictureWholeScale(int32_t spaceWidth, int32_t spaceHeight, int32_t pictureWidth,
                                    int32_t pictureHeight) {
    if (pictureWidth <= 0 || pictureHeight <= 0) return 1;
    const int32_t across = spaceWidth / pictureWidth;
    const int32_t down = spaceHeight / pictureHeight;
    const int32_t scale = across < down ? across : down;
    return scale < 1 ? 1 : scale;
}

// The picture as large as the area holds with its shape kept, in the middle of it (rounded down,
// as pixels go); what is left beside it is the area's own. Nothing for an empty area or picture.
constexpr PictureArea PictureFitted(int32_t areaWidth, int32_t areaHeight, int32_t pictureWidth,
                                    int32_t pictureHeight) {
    if (areaWidth <= 0 || areaHeight <= 0 || pictureWidth <= 0 || pictureHeight <= 0) return {0, 0, 0, 0};
    const bool wide = int64_t{areaWidth} * pictureHeight > int64_t{areaHeight} * pictureWidth;
    const int32_t width = wide ? static_cast<int32_t>(int64_t{areaHeight} * pictureWidth / pictureHeight) : areaWidth;
    const int32_t height = wide ? areaHeight : static_cast<int32_t>(int64_t{areaWidth} * pictureHeight / pictureWidth);
    return {(areaWidth - width) / 2, (areaHeight - height) / 2, width, height};
}

// The pixels of `fitted`, where the whole picture is drawn, that show its columns [left, right) and
// rows [top, bottom), and one pixel more on each side, for the rounding of a stretch.
constexpr PictureArea PictureFittedPart(const PictureArea& fitted, int32_t pictureWidth, int32_t pictureHeight,
                                        int32_t left, int32_t top, int32_t right, int32_t bottom) {
    const auto across = [&](int32_t x) {
        return fitted.x + static_cast<int32_t>(int64_t{x} * fitted.width / pictureWidth);
    };
    const auto down = [&](int32_t y) {
        return fitted.y + static_cast<int32_t>(int64_t{y} * fitted.height / pictureHeight);
    };
    const int32_t x = across(left) - 1;
    const int32_t y = down(top) - 1;
    return {x, y, across(right) + 1 - x, down(bottom) + 1 - y};
}
