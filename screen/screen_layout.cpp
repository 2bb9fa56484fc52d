#include "screen/screen_layout.h"

#include "screen/screen_buffer.h"

void DrawScreenLayout() {
    ScreenFill(TopBandRow, 0, ScreenWidth, BandRows, BandColour);
    ScreenFill(TopLineRow, 0, ScreenWidth, 1, LineColour);
    ScreenFill(BottomLineRow, 0, ScreenWidth, 1, LineColour);
    ScreenFill(BottomBandRow, 0, ScreenWidth, BandRows, BandColour);
}
