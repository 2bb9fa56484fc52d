#include "screen/text_pager.h"

#include "assets/embedded.h"
#include "screen/picture.h"
#include "screen/screen_buffer.h"
#include "screen/screen_layout.h"

#include <cstring>

PagerState pagerState{nullptr, PageTable, 0, nullptr, 0, 0, 0, 0};

namespace {

void PagerNextPage() {
    const uint8_t* page = pagerState.pageTable[pagerState.pageIndex++];
    if (page == nullptr) {
        pagerState.pageIndex = 0;
        page = pagerState.pageTable[pagerState.pageIndex++];
    }
    pagerState.currentPage = page;
}

uint8_t PagerNextChar() { return pagerState.currentPage[pagerState.charIndex++]; }

void PagerEndPage() {
    pagerState.cursorX = 0;
    pagerState.cursorY = 0;
    PagerNextPage();
    pagerState.charIndex = 0;
}

void PagerNewLine() {
    pagerState.cursorX = 0;
    pagerState.cursorY += PagerLineStep;
}

void ClearTextArea() { ScreenFill(TextAreaRow, TextAreaColumn, TextAreaWidth, TextAreaHeight, BackgroundColour); }

// Draws the glyph of `c` into the cursor's cell, background included. A cell outside the text
// area is not drawn: pages are not checked for their line lengths or counts.
void DrawGlyph(uint8_t c) {
    const uint32_t k = GlyphLookup(c);
    const uint32_t row = pagerState.cursorY / PagerRowPitch;
    if (pagerState.glyphBase == nullptr) return;
    if (pagerState.cursorX + TextCellSize > TextAreaWidth || row + TextCellSize > TextAreaHeight) return;
    const uint8_t* source = pagerState.glyphBase + GlyphSize * k;
    uint8_t* target = ScreenBuffer + (TextAreaRow + row) * ScreenWidth + TextAreaColumn + pagerState.cursorX;
    for (uint32_t r = 0; r < GlyphSize; ++r)
        std::memcpy(target + r * ScreenWidth, source + r * PictureStride, GlyphSize);
}

}  // namespace

uint32_t GlyphLookup(uint8_t c) {
    for (uint32_t k = 0; GlyphOrder[k] != '\0'; ++k)
        if (static_cast<uint8_t>(GlyphOrder[k]) == c) return k;
    return 0;
}

void PagerInit() {
    pagerState.pageIndex = 0;
    pagerState.charIndex = 0;
    pagerState.cursorX = 0;
    pagerState.cursorY = 0;
    PagerNextPage();
}

void PagerStep() {
    if (pagerState.pauseCount != 0) {
        if (pagerState.pauseCount == 1) ClearTextArea();
        --pagerState.pauseCount;
        return;
    }
    const uint8_t c = PagerNextChar();
    if (c == 0) {
        PagerEndPage();
        pagerState.pauseCount = PagePauseSteps;
    } else if (c == PageLineEnd) {
        PagerNewLine();
    } else {
        DrawGlyph(c);
        pagerState.cursorX += TextCellSize;
    }
}
