// The whole show over the headless platform, from the entry to the exit code, with scripted
// window events: the order of start-up and shutdown, the ends by Escape and by closing, the loss
// of the focus and the display, and the fatal failures.

#include "assets/embedded.h"
#include "platform/headless/headless_clock.h"
#include "platform/headless/headless_display.h"
#include "platform/headless/headless_log.h"
#include "platform/headless/headless_sound.h"
#include "platform/headless/headless_window.h"
#include "platform/process.h"
#include "screen/logo.h"
#include "screen/screen_buffer.h"
#include "screen/screen_layout.h"
#include "screen/text_pager.h"
#include "shell/app_main.h"
#include "shell/entry.h"
#include "shell/startup_sequence.h"
#include "tests/support/show_reset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The retrace at which the loop presents its first frame: the start-up's pause is 900 ms.
constexpr uint64_t FirstFrame = 55;

struct FrameRecord {
    uint64_t refresh;
    PagerState pager;
    LogoState logo;
    size_t soundBytes;
};
std::vector<FrameRecord> frames;

void RecordFrame(uint32_t, const uint8_t*) {
    frames.push_back({HeadlessRefreshCount(), pagerState, logoState, HeadlessSoundCapture().size()});
}

uint32_t IndexOf(const char* name, uint32_t from = 0) { return HeadlessFindCall(name, from); }

// Whether the calls named come in this order in the log (others may come between).
::testing::AssertionResult InOrder(std::initializer_list<const char*> names) {
    uint32_t at = 0;
    for (const char* name : names) {
        const uint32_t found = IndexOf(name, at);
        if (found >= HeadlessCallCount()) return ::testing::AssertionFailure() << name << " missing or out of order";
        at = found + 1;
    }
    return ::testing::AssertionSuccess();
}

// Whether the visible buffer shows the cleared screen: black, and dim black in a checkerboard.
bool ShowsClearedScreen() {
    for (uint32_t y = 0; y < 480; ++y)
        for (uint32_t x = 0; x < 640; ++x)
            if (VisibleIndex(x, y) != ((x + y) % 2 == 0 ? ClearColour : ClearColour | 0x80)) return false;
    return true;
}

class ShowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetShow();
        frames.clear();
        HeadlessSetFrameListener(RecordFrame);
    }
};

TEST_F(ShowTest, StartsInItsOrderAndEndsInItsOrderWithCodeZero) {
    HeadlessSetDesktopSize(1280, 1024);
    HeadlessScript(FirstFrame + 30, HeadlessEvent::Escape);
    EXPECT_EQ(RunShow(), 0u);
    EXPECT_TRUE(
        InOrder({"RegisterClass", "CreateWindow", "ShowWindow", "SetFocus", "DriverCreate", "SetCooperativeLevel",
                 "SetDisplayMode", "CreateSurface", "GetAttachedSurface", "CreatePalette", "SetPalette", "ShowCursor",
                 "SoundCreate", "ThreadCreateSuspended", "SetEntries", "Sleep", "ThreadResume", "SoundPlay"}));
    // The palette is set after the sound is open and before the pause; the cursor hides after the display.
    EXPECT_LT(IndexOf("SetPalette"), IndexOf("ShowCursor"));
    EXPECT_EQ(HeadlessCallAt(IndexOf("ShowCursor")).value, 0);
    EXPECT_EQ(HeadlessCallAt(IndexOf("Sleep")).value, 900);
    EXPECT_EQ(HeadlessCallAt(IndexOf("Sleep")).micros, 0u) << "something took time before the pause";
    // The first frame comes after the music has started, and already shows the logo's second frame.
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames[0].refresh, FirstFrame);
    EXPECT_NE(frames[0].logo.frameFlag, 0u);
    EXPECT_EQ(frames[0].pager.charIndex, 1u);
    EXPECT_GT(frames[0].soundBytes, 0u) << "the music had not started at the first frame";

    const uint32_t end = IndexOf("SoundStop");
    ASSERT_LT(end, HeadlessCallCount());
    const uint32_t blank = IndexOf("SetEntries", IndexOf("SetEntries") + 1);
    EXPECT_LT(blank, end) << "the palette was not blanked before the music stopped";
    EXPECT_TRUE(InOrder({"SoundStop", "SoundReleaseDevice", "Sleep", "Release back buffer", "Release primary surface",
                         "Release palette", "Release driver", "Sleep", "ShowCursor"}));
    const uint32_t pause = IndexOf("Sleep", end);
    EXPECT_EQ(HeadlessCallAt(pause).value, 100);
    EXPECT_EQ(HeadlessCallAt(IndexOf("Sleep", pause + 1)).value, 200);
    EXPECT_EQ(HeadlessCallAt(HeadlessCallCount() - 1).value, 1) << "the cursor was not shown last";
    EXPECT_EQ(HeadlessWindowState().cursorCount, 0);
    EXPECT_FALSE(HeadlessDisplayHeld());
    EXPECT_EQ(HeadlessDisplayMisuses(), 0u);
    EXPECT_FALSE(HeadlessWindowState().destroyed) << "the shutdown destroyed the window";
}

TEST_F(ShowTest, MakesItsWindowOverTheWholeDesktop) {
    HeadlessSetDesktopSize(1280, 1024);
    HeadlessScript(0, HeadlessEvent::Escape);
    RunShow();
    const HeadlessWindowReport w = HeadlessWindowState();
    EXPECT_EQ(w.windowClass.size, 48u);
    EXPECT_EQ(w.windowClass.style, 3u);
    EXPECT_EQ(w.windowClass.procedure, WindowProc);
    EXPECT_EQ(w.windowClass.instance, ProcessModuleHandle());
    EXPECT_EQ(w.windowClass.background, StockBlackBrush());
    EXPECT_STREQ(w.windowClass.className, "Morvex!");
    EXPECT_EQ(w.windowClass.icon, nullptr);
    EXPECT_EQ(w.windowClass.cursor, nullptr);
    EXPECT_EQ(w.extendedStyle, 8u);
    EXPECT_EQ(w.style, 0x80000000u);
    EXPECT_EQ(w.x, 0);
    EXPECT_EQ(w.y, 0);
    EXPECT_EQ(w.width, 1280);
    EXPECT_EQ(w.height, 1024);
    EXPECT_STREQ(w.title, "Morvex!");
    EXPECT_TRUE(w.shown);
}

TEST_F(ShowTest, EscapeEndsWithTheClearedScreenAsTheLastFrame) {
    HeadlessScript(FirstFrame + 40, HeadlessEvent::Escape);
    EXPECT_EQ(RunShow(), 0u);
    EXPECT_EQ(appActive, 0u);
    EXPECT_TRUE(ShowsClearedScreen());
    const FrameRecord last = frames.back();
    const FrameRecord before = frames[frames.size() - 2];
    EXPECT_EQ(last.pager.charIndex, before.pager.charIndex) << "the content moved in the last frame";
    for (uint32_t i = 0; i < 640 * 480 * 3; ++i) ASSERT_EQ(HeadlessLastFrame()[i], 0) << "byte " << i;
}

TEST_F(ShowTest, ClosingEndsWithTheLogoAndOnePagerStepOnTheClearedScreen) {
    HeadlessScript(FirstFrame + 40, HeadlessEvent::Close);
    EXPECT_EQ(RunShow(), 0u);
    EXPECT_TRUE(HeadlessWindowState().destroyed);
    EXPECT_NE(appActive, 0u);
    ASSERT_GE(frames.size(), 2u);
    const PagerState before = frames[frames.size() - 2].pager;
    const PagerState after = pagerState;
    // Outside the logo and the text cell just typed, the last frame is the cleared screen.
    bool logoDrawn = false;
    for (uint32_t y = 0; y < ScreenHeight; ++y)
        for (uint32_t x = 0; x < ScreenWidth; ++x) {
            const uint8_t p = ScreenBuffer[y * ScreenWidth + x];
            const bool inLogo = y >= LogoAreaRow && y < LogoAreaRow + LogoAreaSize && x >= LogoAreaColumn &&
                                x < LogoAreaColumn + LogoAreaSize;
            const bool inText = y >= TextAreaRow && y < TextAreaRow + TextAreaHeight && x >= TextAreaColumn &&
                                x < TextAreaColumn + TextAreaWidth;
            if (inLogo) logoDrawn |= p != ClearColour;
            if (!inLogo && !inText) {
                ASSERT_EQ(p, ClearColour) << "row " << y << " column " << x;
            }
            ASSERT_EQ(VisibleIndex(2 * x, 2 * y), p) << "row " << y << " column " << x;
        }
    EXPECT_TRUE(logoDrawn);
    // Exactly one pager step from where the last frame of the loop left it.
    pagerState = before;
    PagerStep();
    EXPECT_EQ(pagerState.charIndex, after.charIndex);
    EXPECT_EQ(pagerState.pauseCount, after.pauseCount);
    EXPECT_EQ(pagerState.cursorX, after.cursorX);
    EXPECT_EQ(pagerState.currentPage, after.currentPage);
}

TEST_F(ShowTest, WithoutTheFocusNoFramesComeAndTheContentStandsStillWhileTheMusicPlays) {
    constexpr uint64_t Lost = FirstFrame + 60;
    constexpr uint64_t Back = Lost + 120;
    HeadlessScript(Lost, HeadlessEvent::ActivateOff);
    HeadlessScript(Lost, HeadlessEvent::FocusLost);
    HeadlessScript(Back, HeadlessEvent::FocusBack);
    HeadlessScript(Back, HeadlessEvent::ActivateOn);
    HeadlessScript(Back + 60, HeadlessEvent::Escape);
    EXPECT_EQ(RunShow(), 0u);
    size_t gap = 0;
    while (gap + 1 < frames.size() && frames[gap + 1].refresh <= Lost) ++gap;
    ASSERT_LT(gap + 1, frames.size());
    const FrameRecord& last = frames[gap];
    const FrameRecord& next = frames[gap + 1];
    EXPECT_GE(next.refresh, Back) << "a frame was presented without the focus";
    // The first frame after the focus came back takes one step from where the content stood.
    EXPECT_EQ(next.pager.charIndex + next.pager.pauseCount, last.pager.charIndex + last.pager.pauseCount + 1);
    EXPECT_GT(next.soundBytes - last.soundBytes, size_t{176400}) << "the music did not play on";
}

TEST_F(ShowTest, WhileInactiveWithTheFocusFramesComeButTheContentStandsStill) {
    HeadlessScript(FirstFrame + 10, HeadlessEvent::ActivateOff);
    HeadlessScript(FirstFrame + 40, HeadlessEvent::Escape);
    RunShow();
    ASSERT_GT(frames.size(), 35u);
    EXPECT_EQ(frames[34].pager.charIndex, frames[12].pager.charIndex);
    EXPECT_EQ(frames[34].refresh, frames[12].refresh + 22);
}

TEST_F(ShowTest, TheLastFrameWithoutTheFocusNeitherHangsNorShows) {
    HeadlessScript(FirstFrame + 20, HeadlessEvent::FocusLost);
    HeadlessScript(FirstFrame + 30, HeadlessEvent::Escape);
    EXPECT_EQ(RunShow(), 0u);
    EXPECT_LE(frames.back().refresh, FirstFrame + 20) << "a frame was shown without the display";
    EXPECT_FALSE(HeadlessDisplayHeld());
    EXPECT_EQ(HeadlessWindowState().cursorCount, 0);
}

uint32_t darkWrites;  // frames whose ScreenBuffer held an index of the dim half
const uint8_t* pageSeen[8];
uint32_t pagesSeen;

void CheckFrame(uint32_t, const uint8_t*) {
    if (std::any_of(ScreenBuffer, ScreenBuffer + ScreenBufferBytes, [](uint8_t p) { return p >= 0x80; })) ++darkWrites;
    if (pagesSeen < 8 && (pagesSeen == 0 || pageSeen[pagesSeen - 1] != pagerState.currentPage))
        pageSeen[pagesSeen++] = pagerState.currentPage;
}

TEST_F(ShowTest, ThroughEveryPageTheScreenHoldsOnlyTheBrightHalfOfThePalette) {
    darkWrites = 0;
    pagesSeen = 0;
    HeadlessSetFrameListener(CheckFrame);
    // The seven pages with their pauses take 2693 steps; the first comes again after them.
    HeadlessScript(FirstFrame + 2700, HeadlessEvent::Escape);
    RunShow();
    EXPECT_EQ(darkWrites, 0u);
    ASSERT_EQ(pagesSeen, 8u);
    for (uint32_t page = 0; page < PageCount; ++page) EXPECT_EQ(pageSeen[page], PageTable[page]) << "page " << page + 1;
    EXPECT_EQ(pageSeen[7], PageTable[0]);
}

struct ProcMessage {
    const char* name;
    uint32_t message;
    uintptr_t wParam;
    uint32_t appActiveAfter;  // appActive is 5 before
    bool quits;
    bool defaultProc;
    bool destroys;
};

const ProcMessage ProcMessages[] = {
    {"activation", MessageActivateApp, 1, 1, false, false, false},
    {"deactivation", MessageActivateApp, 0, 0, false, false, false},
    {"Escape", MessageKeyDown, KeyEscape, 0, true, false, false},
    {"another key", MessageKeyDown, 'A', 5, false, true, false},
    {"close", MessageClose, 0, 5, true, false, true},
    {"destruction", MessageDestroy, 0, 5, true, false, false},
    {"anything else", 0x0005, 0, 5, false, true, false},
};

TEST(WindowProc, HandlesItsFourEventsAndPassesOnTheRest) {
    for (const ProcMessage& m : ProcMessages) {
        SCOPED_TRACE(m.name);
        ResetShow();
        OpenDisplay(WindowProc);
        appActive = 5;
        const uint32_t from = HeadlessCallCount();
        EXPECT_EQ(WindowProc(mainWindow, m.message, m.wParam, 0), 0);
        EXPECT_EQ(appActive, m.appActiveAfter);
        const uint32_t quit = HeadlessFindCall("PostQuitMessage", from);
        EXPECT_EQ(quit < HeadlessCallCount(), m.quits);
        if (m.quits) {
            EXPECT_EQ(HeadlessCallAt(quit).value, 0);
        }
        const uint32_t defaultProc = HeadlessFindCall("DefWindowProc", from);
        EXPECT_EQ(defaultProc < HeadlessCallCount(), m.defaultProc);
        EXPECT_EQ(HeadlessWindowState().destroyed, m.destroys);
    }
}

// At the end of the process: what the show had done.
void ReportEnd(uint32_t code) {
    uint32_t releases = 0;
    for (uint32_t i = 0; i < HeadlessCallCount(); ++i)
        releases += std::strstr(HeadlessCallAt(i).name, "Release") != nullptr;
    std::fprintf(stderr, "code=%u frames=%u releases=%u sound=%s stopped=%s cursor=%d\n", code,
                 HeadlessPresentedFrames(), releases, HeadlessSoundState().deviceCreated ? "opened" : "none",
                 HeadlessFindCall("SoundStop") < HeadlessCallCount() ? "yes" : "no", HeadlessWindowState().cursorCount);
}

struct SetUpFailure {
    HeadlessDisplayStep step;
    const char* message;
};

const SetUpFailure SetUpFailures[] = {
    {HeadlessDisplayStep::CreateDriver, "Couldn't init DirectDraw"},
    {HeadlessDisplayStep::CooperativeLevel, "Couldn't set DirectDraw cooperative level"},
    {HeadlessDisplayStep::DisplayMode, "Couldn't set display mode"},
    {HeadlessDisplayStep::PrimarySurface, "Couldn't create primary surface"},
    {HeadlessDisplayStep::BackBuffer, "Couldn't create secondary surface"},
    {HeadlessDisplayStep::CreatePalette, "Couldn't create palette object"},
    {HeadlessDisplayStep::AttachPalette, "Couldn't associate palette to primary surface"},
};

TEST(ShowDeathTest, EachFailedDisplayStepEndsWithItsMessageBeforeAnySoundAndWithCodeOne) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const SetUpFailure& failure : SetUpFailures) {
        EXPECT_EXIT(
            {
                ResetShow();
                HeadlessFailDisplayStep(failure.step);
                HeadlessSetExitListener(ReportEnd);
                ProcessEntry();
            },
            ::testing::ExitedWithCode(1),
            std::string("message box \\[Morvex!\\]: ") + failure.message +
                "\ncode=1 frames=0 releases=0 sound=none stopped=no cursor=0\n")
            << failure.message;
    }
}

TEST(ShowDeathTest, AWindowThatWasNotMadeFailsAtTheCooperativeLevel) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ResetShow();
            HeadlessFailWindowCreation();
            ProcessEntry();
        },
        ::testing::ExitedWithCode(1), "message box \\[Morvex!\\]: Couldn't set DirectDraw cooperative level\n");
}

TEST(ShowDeathTest, ALockFailureInTheLoopEndsWithTheCursorHiddenAndTheMusicPlaying) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ResetShow();
            HeadlessFailLocks(1, HeadlessFailure);
            HeadlessSetExitListener(ReportEnd);
            ProcessEntry();
        },
        ::testing::ExitedWithCode(1),
        "message box \\[Morvex!\\]: Couldn't lock surface\ncode=1 frames=0 releases=0 sound=opened stopped=no "
        "cursor=-1\n");
}

struct NormalEnd {
    const char* what;
    HeadlessEvent event;
    uint32_t failingSoundStep;
    const char* report;
};

// Every normal end gives 0, a show without a sound device too: it runs silent.
const NormalEnd NormalEnds[] = {
    {"Escape", HeadlessEvent::Escape, 0,
     "code=0 frames=[1-9][0-9]* releases=[1-9][0-9]* sound=opened stopped=yes cursor=0\n"},
    {"close", HeadlessEvent::Close, 0,
     "code=0 frames=[1-9][0-9]* releases=[1-9][0-9]* sound=opened stopped=yes cursor=0\n"},
    {"silent show", HeadlessEvent::Escape, 1,
     "code=0 frames=[1-9][0-9]* releases=[1-9][0-9]* sound=none stopped=no cursor=0\n"},
};

TEST(ShowDeathTest, TheEntryEndsTheProcessWithTheQuitCodeZeroOnEveryNormalEnd) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const NormalEnd& end : NormalEnds) {
        EXPECT_EXIT(
            {
                ResetShow();
                HeadlessSoundSetFaults({end.failingSoundStep, 0, 0});
                HeadlessScript(FirstFrame + 5, end.event);
                HeadlessSetExitListener(ReportEnd);
                ProcessEntry();
            },
            ::testing::ExitedWithCode(0), end.report)
            << end.what;
    }
}

}  // namespace
