#include "screen/text_pager.h"
#include "assets/embedded.h"
#include "screen/picture.h"
#include "screen/screen_buffer.h"
#include "screen/screen_layout.h"
#include "tests/support/show_reset.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A glyph grid whose every cell holds a pattern of its own, so a drawn cell names its glyph.
uint8_t GlyphPixel(uint32_t cell, uint32_t r, uint32_t c) {
    return static_cast<uint8_t>(1 + (cell * 5 + r * 8 + c) % 126);
}

struct GlyphGrid {
    uint8_t pixels[PictureStride * PictureRows]{};
    GlyphGrid() {
        for (uint32_t cell = 0; cell < GlyphCount - 1; ++cell)
            for (uint32_t r = 0; r < GlyphSize; ++r)
                for (uint32_t c = 0; c < GlyphSize; ++c)
                    pixels[r * PictureStride + cell * 8 + c] = GlyphPixel(cell, r, c);
    }
};
const GlyphGrid grid;
constexpr uint32_t SpaceCell = GlyphCount - 1;

uint8_t CellPixel(uint32_t column, uint32_t line, uint32_t r, uint32_t c) {
    return ScreenBuffer[(TextAreaRow + 8 * line + r) * ScreenWidth + TextAreaColumn + 8 * column + c];
}

// Whether text cell (column, line) shows glyph cell `cell` (the space's cell is all 0).
bool CellShows(uint32_t column, uint32_t line, uint32_t cell) {
    for (uint32_t r = 0; r < 8; ++r)
        for (uint32_t c = 0; c < 8; ++c) {
            const uint8_t expected = cell == SpaceCell ? 0 : GlyphPixel(cell, r, c);
            if (CellPixel(column, line, r, c) != expected) return false;
        }
    return true;
}

bool TextAreaHolds(uint8_t value) {
    for (uint32_t line = 0; line < TextLines; ++line)
        for (uint32_t column = 0; column < TextColumns; ++column)
            for (uint32_t r = 0; r < 8; ++r)
                for (uint32_t c = 0; c < 8; ++c)
                    if (CellPixel(column, line, r, c) != value) return false;
    return true;
}

void Steps(uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) PagerStep();
}

const uint8_t Short[] = "A\r";
const uint8_t Presents[] = "\r\r\r\r       PRESENTS     \r";  // 25 bytes
const uint8_t Blank[] = "B\r\rC\r";
static_assert(sizeof Presents - 1 == 25);

class TextPagerTest : public ::testing::Test {
protected:
    void Start(const uint8_t* const* pages, const uint8_t* glyphs = grid.pixels) {
        ResetShow();
        pagerState.pageTable = pages;
        pagerState.glyphBase = glyphs;
        PagerInit();
    }
};

TEST_F(TextPagerTest, FirstStepDrawsTheFirstByteIntoTheTopLeftCell) {
    const uint8_t* const pages[] = {Presents + 11, nullptr};  // "PRESENTS..."
    Start(pages);
    PagerStep();
    EXPECT_TRUE(CellShows(0, 0, GlyphLookup('P')));
    EXPECT_EQ(pagerState.cursorX, 8u);
    EXPECT_EQ(ScreenBuffer[84 * ScreenWidth + 152], GlyphPixel(GlyphLookup('P'), 0, 0));
}

TEST_F(TextPagerTest, LineEndsDrawNothingAndTwoInARowLeaveAnEmptyLine) {
    const uint8_t* const pages[] = {Blank, nullptr};
    Start(pages);
    std::memset(ScreenBuffer, 0x55, sizeof ScreenBuffer);
    Steps(5);
    EXPECT_TRUE(CellShows(0, 0, GlyphLookup('B')));
    EXPECT_EQ(CellPixel(1, 0, 0, 0), 0x55) << "the line end drew something";
    EXPECT_EQ(CellPixel(0, 1, 0, 0), 0x55) << "the empty line was drawn";
    EXPECT_TRUE(CellShows(0, 2, GlyphLookup('C')));
    EXPECT_EQ(pagerState.cursorY, 3 * PagerLineStep);
}

TEST_F(TextPagerTest, APageOfTwentyFiveBytesOccupiesThreeHundredTwentySixSteps) {
    const uint8_t* const pages[] = {Short, Presents, Blank, nullptr};
    Start(pages);
    Steps(2 + 1 + PagePauseSteps);  // the first page, its end and its pause
    ASSERT_EQ(pagerState.currentPage, Presents);
    Steps(25);
    EXPECT_TRUE(CellShows(7, 4, GlyphLookup('P')));
    PagerStep();  // step 26 reads the NUL: home, next page chosen, text kept
    EXPECT_EQ(pagerState.pauseCount, PagePauseSteps);
    EXPECT_EQ(pagerState.currentPage, Blank);
    EXPECT_EQ(pagerState.cursorX | pagerState.cursorY | pagerState.charIndex, 0u);
    Steps(299);  // step 325
    EXPECT_TRUE(CellShows(7, 4, GlyphLookup('P'))) << "cleared before the last pause step";
    PagerStep();  // step 326 clears
    EXPECT_TRUE(TextAreaHolds(0));
    EXPECT_EQ(pagerState.pauseCount, 0u);
    PagerStep();  // step 327: the next page's first byte
    EXPECT_TRUE(CellShows(0, 0, GlyphLookup('B')));
}

TEST_F(TextPagerTest, TheEmbeddedSecondPageOccupiesThreeHundredTwentySixSteps) {
    Start(PageTable);
    Steps(149 + 1 + PagePauseSteps);  // the first page, its end and its pause
    ASSERT_EQ(pagerState.currentPage, PageTable[1]);
    Steps(325);
    EXPECT_FALSE(TextAreaHolds(0)) << "cleared before the last pause step";
    PagerStep();
    EXPECT_TRUE(TextAreaHolds(0));
    EXPECT_EQ(pagerState.currentPage, PageTable[2]);
    EXPECT_EQ(pagerState.charIndex, 0u);
}

TEST_F(TextPagerTest, TheFirstPageFollowsTheLast) {
    const uint8_t pageText[7][3] = {"A\r", "B\r", "C\r", "D\r", "E\r", "F\r", "G\r"};
    const uint8_t* const pages[] = {pageText[0], pageText[1], pageText[2], pageText[3],
                                    pageText[4], pageText[5], pageText[6], nullptr};
    Start(pages);
    EXPECT_EQ(pagerState.pageIndex, 1u);
    for (uint32_t page = 1; page < 7; ++page) Steps(3 + PagePauseSteps);
    ASSERT_EQ(pagerState.currentPage, pages[6]);
    Steps(3);
    EXPECT_EQ(pagerState.currentPage, pages[0]);
    EXPECT_EQ(pagerState.pageIndex, 1u);
}

struct LookupCase {
    uint8_t byte;
    uint32_t cell;
};

constexpr LookupCase Lookups[] = {
    {'A', 0},
    {'Z', 25},
    {'0', 26},
    {'9', 35},
    {'*', 36},
    {'-', 37},
    {'/', 38},
    {':', 39},
    {'&', 40},
    {'.', 41},
    {'_', 42},
    {'#', 43},
    {'+', 44},
    {' ', 45},
    // Bytes without a glyph take cell 0.
    {'a', 0},
    {'z', 0},
    {'!', 0},
    {0x7F, 0},
    {0x80, 0},
    {0xFF, 0},
    {0x0A, 0},
};

TEST(GlyphLookup, FindsEachCharacterAndGivesCellZeroForTheRest) {
    for (const LookupCase& c : Lookups) EXPECT_EQ(GlyphLookup(c.byte), c.cell) << "byte " << int{c.byte};
}

TEST_F(TextPagerTest, AByteWithoutAGlyphDrawsTheFirstCell) {
    const uint8_t odd[] = {'a', 0xE9, '!', 0x0D, 0};
    const uint8_t* const pages[] = {odd, nullptr};
    Start(pages);
    Steps(3);
    for (uint32_t column = 0; column < 3; ++column) EXPECT_TRUE(CellShows(column, 0, 0)) << "column " << column;
}

TEST_F(TextPagerTest, ASpaceErasesItsCell) {
    const uint8_t* const pages[] = {Presents, nullptr};
    Start(pages);
    std::memset(ScreenBuffer, 0x55, sizeof ScreenBuffer);
    Steps(5);  // four line ends, then the first space of line 4
    EXPECT_TRUE(CellShows(0, 4, SpaceCell));
    EXPECT_EQ(CellPixel(1, 4, 0, 0), 0x55);
}

struct PagerSnapshot {
    uint32_t pageIndex, charIndex, cursorX, cursorY, pauseCount;
    const uint8_t* page;
    bool operator==(const PagerSnapshot&) const = default;
};

std::vector<PagerSnapshot> RunSteps(uint32_t steps) {
    std::vector<PagerSnapshot> states;
    for (uint32_t i = 0; i < steps; ++i) {
        PagerStep();
        const PagerState& p = pagerState;
        states.push_back({p.pageIndex, p.charIndex, p.cursorX, p.cursorY, p.pauseCount, p.currentPage});
    }
    return states;
}

TEST_F(TextPagerTest, WithoutAGlyphSourceStepsRunAsUsualAndDrawNothing) {
    const uint8_t* const pages[] = {Blank, Presents, nullptr};
    constexpr uint32_t Total = 2 * (5 + 25 + 2 + 2 * PagePauseSteps);
    Start(pages);
    const std::vector<PagerSnapshot> drawing = RunSteps(Total);
    Start(pages, nullptr);
    std::memset(ScreenBuffer, 0x55, sizeof ScreenBuffer);
    Steps(5 + 1);
    EXPECT_TRUE(TextAreaHolds(0x55)) << "drew without a glyph source";
    Start(pages, nullptr);
    EXPECT_EQ(RunSteps(Total), drawing);
}

TEST_F(TextPagerTest, OverlongLinesAndPagesStayInsideTheTextArea) {
    std::vector<uint8_t> page(25, 'B');
    page.push_back(PageLineEnd);
    for (uint32_t line = 1; line < 12; ++line) page.insert(page.end(), {'C', PageLineEnd});
    page.push_back(0);
    const uint8_t* const pages[] = {page.data(), nullptr};
    Start(pages);
    std::memset(ScreenBuffer, 0x55, sizeof ScreenBuffer);
    Steps(static_cast<uint32_t>(page.size()) - 1);
    for (uint32_t y = 0; y < ScreenHeight; ++y)
        for (uint32_t x = 0; x < ScreenWidth; ++x) {
            const bool inText = y >= TextAreaRow && y < TextAreaRow + TextAreaHeight && x >= TextAreaColumn &&
                                x < TextAreaColumn + TextAreaWidth;
            if (!inText) {
                ASSERT_EQ(ScreenBuffer[y * ScreenWidth + x], 0x55) << "row " << y << " column " << x;
            }
        }
    for (uint32_t column = 0; column < TextColumns; ++column) EXPECT_TRUE(CellShows(column, 0, GlyphLookup('B')));
    for (uint32_t line = 1; line < TextLines; ++line) EXPECT_TRUE(CellShows(0, line, GlyphLookup('C')));
}

TEST_F(TextPagerTest, TheLineEndOfANinthLineMovesTheCursorBelowTheGrid) {
    std::vector<uint8_t> page;
    for (uint32_t line = 0; line < TextLines; ++line) page.insert(page.end(), {'C', PageLineEnd});
    page.push_back(0);
    const uint8_t* const pages[] = {page.data(), nullptr};
    Start(pages);
    Steps(2 * TextLines);
    EXPECT_EQ(pagerState.cursorY, 23040u);
    EXPECT_EQ(pagerState.cursorX, 0u);
}

}  // namespace
