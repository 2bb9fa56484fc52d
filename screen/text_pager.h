#pragma once
// The text pager: types the credit pages into the text area one byte per step with the picture's
// 8x8 font, pauses 300 steps at the end of each page, clears the area on the last of them and goes
// on with the next page; after the last page the first follows again.

#include "screen/screen_buffer.h"
#include "screen/screen_layout.h"

#include <cstdint>

// The characters of the font, in the order of their cells in the picture; the last is the space.
inline constexpr char GlyphOrder[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789*-/:&._#+ ";
inline constexpr uint32_t GlyphCount = 46;
static_assert(sizeof GlyphOrder == GlyphCount + 1);

// The byte that ends a line of a page; a NUL ends the page.
inline constexpr uint8_t PageLineEnd = 0x0D;
// Steps of the pause after a page; the last one clears the text area.
inline constexpr uint32_t PagePauseSteps = 300;
// cursorY is kept in ScreenBuffer bytes: one line of cells is 8 rows of 320.
inline constexpr uint32_t PagerRowPitch = ScreenWidth;
inline constexpr uint32_t PagerLineStep = TextCellSize * PagerRowPitch;

struct PagerState {
    const uint8_t* glyphBase;         // the picture's pixel grid, or null: then nothing is drawn
    const uint8_t* const* pageTable;  // the pages in order, ended by a null entry
    uint32_t pageIndex;               // the entry to take next
    const uint8_t* currentPage;
    uint32_t cursorX;     // pixel column in the text area: 8 x grid column
    uint32_t cursorY;     // top row of the cursor's line in the text area, x 320
    uint32_t charIndex;   // the next byte of currentPage
    uint32_t pauseCount;  // pause steps left; 0 while typing
};

extern PagerState pagerState;

// Puts the pager at the start of the first page with the cursor in the top-left cell.
void PagerInit();
// One step: one byte of the page typed, or one step of the pause.
void PagerStep();

// The cell of `c` in the font; a byte that is not in GlyphOrder gets cell 0.
uint32_t GlyphLookup(uint8_t c);
