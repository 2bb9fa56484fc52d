#pragma once
// The fixed regions of the ScreenBuffer: a band across the top and the bottom, a one-pixel line at
// the inner edge of each, and between them the field with the logo area on the left and the text
// area on the right. Rows and columns are inclusive of their first value.

#include <cstdint>

// Colour indices of the picture's palette that the layout and the shutdown use.
inline constexpr uint8_t BackgroundColour = 0x00;
inline constexpr uint8_t BandColour = 0x19;
inline constexpr uint8_t LineColour = 0x40;  // black

inline constexpr uint32_t TopBandRow = 0;
inline constexpr uint32_t BandRows = 45;
inline constexpr uint32_t TopLineRow = 45;
inline constexpr uint32_t FieldRow = 46;
inline constexpr uint32_t FieldRows = 148;
inline constexpr uint32_t BottomLineRow = 194;
inline constexpr uint32_t BottomBandRow = 195;

// The logo area: 16x16 blocks of 8x8 pixels.
inline constexpr uint32_t LogoAreaRow = 56;
inline constexpr uint32_t LogoAreaColumn = 8;
inline constexpr uint32_t LogoBlockSize = 8;
inline constexpr uint32_t LogoAreaSize = 128;

// The text area: a grid of 20 columns by 9 lines of 8x8 cells.
inline constexpr uint32_t TextAreaRow = 84;
inline constexpr uint32_t TextAreaColumn = 152;
inline constexpr uint32_t TextColumns = 20;
inline constexpr uint32_t TextLines = 9;
inline constexpr uint32_t TextCellSize = 8;
inline constexpr uint32_t TextAreaWidth = TextColumns * TextCellSize;
inline constexpr uint32_t TextAreaHeight = TextLines * TextCellSize;

static_assert(TopLineRow == TopBandRow + BandRows && FieldRow == TopLineRow + 1);
static_assert(BottomLineRow == FieldRow + FieldRows && BottomBandRow + BandRows == 240);
static_assert(LogoAreaRow == FieldRow + 10 && LogoAreaRow + LogoAreaSize + 10 == BottomLineRow);
static_assert(TextAreaRow == FieldRow + 38 && TextAreaRow + TextAreaHeight + 38 == BottomLineRow);
static_assert(TextAreaColumn + TextAreaWidth + 8 == 320 && LogoAreaColumn + LogoAreaSize + 16 == TextAreaColumn);

// Draws the two bands and the two lines; the field is not touched.
void DrawScreenLayout();
