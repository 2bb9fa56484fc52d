#include "screen/screen_layout.h"
#include "screen/screen_buffer.h"
#include "tests/support/show_reset.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct RowSpan {
    uint32_t first;
    uint32_t last;
    uint8_t colour;
};

// The rows of a fresh buffer after the layout; the field keeps what it held (0 at the start).
constexpr RowSpan FreshLayout[] = {
    {0, 44, BandColour}, {45, 45, LineColour}, {46, 193, 0}, {194, 194, LineColour}, {195, 239, BandColour},
};

TEST(ScreenLayout, DrawsBandsAndLinesOnAFreshBuffer) {
    ResetShow();
    DrawScreenLayout();
    for (const RowSpan& span : FreshLayout)
        for (uint32_t y = span.first; y <= span.last; ++y)
            for (uint32_t x = 0; x < ScreenWidth; ++x)
                ASSERT_EQ(ScreenBuffer[y * ScreenWidth + x], span.colour) << "row " << y << " column " << x;
}

TEST(ScreenLayout, LeavesTheFieldAsItWas) {
    ResetShow();
    uint8_t* field = ScreenBuffer + FieldRow * ScreenWidth;
    for (uint32_t i = 0; i < FieldRows * ScreenWidth; ++i) field[i] = static_cast<uint8_t>(i % 127);
    DrawScreenLayout();
    for (uint32_t i = 0; i < FieldRows * ScreenWidth; ++i) ASSERT_EQ(field[i], i % 127) << "field byte " << i;
}

}  // namespace
