#include "platform/clock.h"
#include "platform/headless/headless_clock.h"
#include "platform/headless/headless_display.h"
#include "platform/headless/headless_log.h"
#include "platform/headless/headless_reset.h"
#include "platform/headless/headless_sound.h"
#include "platform/headless/headless_window.h"
#include "platform/process.h"
#include "platform/threads.h"
#include "platform/window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

struct Advance {
    uint64_t from;
    uint64_t to;
};
std::vector<Advance> advances;
void Listen(uint64_t from, uint64_t to) { advances.push_back({from, to}); }

std::vector<WindowMessage> received;
intptr_t Receive(NativeWindow* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    // The time member carries the frame of arrival.
    received.push_back({window, message, wParam, lParam, static_cast<uint32_t>(HeadlessRefreshCount()), 0, 0});
    return WindowDefaultProc(window, message, wParam, lParam);
}

NativeWindow* MakeWindow() {
    WindowClassInfo windowClass{};
    windowClass.size = WindowClassInfoSize;
    windowClass.procedure = Receive;
    windowClass.instance = ProcessModuleHandle();
    windowClass.className = "test";
    WindowRegisterClass(&windowClass);
    return WindowCreate(0, "test", "test", WindowStylePopup, 0, 0, 640, 480, nullptr, nullptr, ProcessModuleHandle(),
                        nullptr);
}

class HeadlessTest : public ::testing::Test {
protected:
    void SetUp() override {
        HeadlessReset();
        advances.clear();
        received.clear();
    }
};

TEST_F(HeadlessTest, SleepsMoveTheClockAndTellTheListenerBeforeReturning) {
    HeadlessSetTimeListener(Listen);
    ClockSleep(900);
    ClockSleep(5);
    ASSERT_EQ(advances.size(), 2u);
    EXPECT_EQ(advances[0].from, 0u);
    EXPECT_EQ(advances[0].to, 900000u);
    EXPECT_EQ(advances[1].to, 905000u);
    EXPECT_EQ(ClockTickCount(), 905u);
}

struct RetraceCase {
    uint32_t hertz;
    uint64_t frames;
    uint64_t micros;  // simulated time after that many retraces from 0
};

constexpr RetraceCase Retraces[] = {{60, 1, 16667}, {60, 3, 50000}, {60, 60, 1000000}, {50, 1, 20000}, {75, 4, 53334}};

TEST_F(HeadlessTest, EachWaitForARetraceMovesTheClockToTheNextOne) {
    for (const RetraceCase& c : Retraces) {
        HeadlessReset();
        HeadlessSetRefreshRate(c.hertz);
        for (uint64_t i = 0; i < c.frames; ++i) HeadlessWaitForRetrace();
        EXPECT_EQ(HeadlessNowMicros(), c.micros) << c.hertz << " Hz";
        EXPECT_EQ(HeadlessRefreshCount(), c.frames) << c.hertz << " Hz";
    }
    HeadlessReset();
    ClockSleep(10);  // between two retraces: the wait ends at the next one
    HeadlessWaitForRetrace();
    EXPECT_EQ(HeadlessNowMicros(), 16667u);
}

TEST_F(HeadlessTest, TheTickCountWrapsFromItsBase) {
    HeadlessSetTickBase(0xFFFFFFF0u);
    ClockSleep(0x20);
    EXPECT_EQ(ClockTickCount(), 0x10u);
}

TEST_F(HeadlessTest, IdlePollsLetTimePassOnlyWhenNoFrameWasFlipped) {
    NativeWindow* window = MakeWindow();
    ASSERT_NE(window, nullptr);
    WindowMessage message;
    EXPECT_EQ(MessagePeek(&message, nullptr, 0, 0, PeekRemove), 0);
    const uint64_t before = HeadlessNowMicros();
    EXPECT_EQ(MessagePeek(&message, nullptr, 0, 0, PeekRemove), 0);
    EXPECT_EQ(HeadlessNowMicros(), HeadlessRetraceMicros(1));
    EXPECT_GT(HeadlessNowMicros(), before);
    HeadlessMarkFlip();
    const uint64_t flipped = HeadlessNowMicros();
    EXPECT_EQ(MessagePeek(&message, nullptr, 0, 0, PeekRemove), 0);
    EXPECT_EQ(HeadlessNowMicros(), flipped);
}

TEST_F(HeadlessTest, ShowingTheWindowActivatesTheApplication) {
    NativeWindow* window = MakeWindow();
    WindowShow(window, ShowNormal);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].message, MessageActivateApp);
    EXPECT_EQ(received[0].wParam, 1u);
    EXPECT_EQ(WindowGetForeground(), window);
    EXPECT_EQ(WindowSetFocus(window), nullptr);
    EXPECT_EQ(WindowGetFocus(), window);
}

TEST_F(HeadlessTest, ScriptedEventsComeAtTheirFrameInOrder) {
    NativeWindow* window = MakeWindow();
    HeadlessSetActivateOnShow(false);
    WindowShow(window, ShowNormal);
    WindowSetFocus(window);
    HeadlessScript(3, HeadlessEvent::Escape);
    HeadlessScript(2, HeadlessEvent::FocusLost);
    HeadlessScript(2, HeadlessEvent::ActivateOff);
    HeadlessScript(5, HeadlessEvent::FocusBack);
    HeadlessScript(6, HeadlessEvent::Close);
    std::vector<uint64_t> focusLostAt;
    WindowMessage message;
    while (HeadlessRefreshCount() < 8) {
        if (MessagePeek(&message, nullptr, 0, 0, PeekRemove) != 0) MessageDispatch(&message);
        if (WindowGetFocus() != window) focusLostAt.push_back(HeadlessRefreshCount());
    }
    ASSERT_EQ(received.size(), 4u);
    EXPECT_EQ(received[0].message, MessageActivateApp);
    EXPECT_EQ(received[0].wParam, 0u);
    EXPECT_EQ(received[0].time, 2u);
    EXPECT_EQ(received[1].message, MessageKeyDown);
    EXPECT_EQ(received[1].wParam, KeyEscape);
    EXPECT_EQ(received[1].time, 3u);
    EXPECT_EQ(received[2].message, MessageClose);
    EXPECT_EQ(received[2].time, 6u);
    EXPECT_EQ(received[3].message, MessageDestroy);
    EXPECT_FALSE(HeadlessIsWindow(window));
    // Without the focus from frame 2 to 4; from 6 on there is no window to hold it.
    ASSERT_FALSE(focusLostAt.empty());
    EXPECT_EQ(focusLostAt.front(), 2u);
    EXPECT_EQ(std::count(focusLostAt.begin(), focusLostAt.end(), 5u), 0);
}

TEST_F(HeadlessTest, TheExitListenerHearsTheCodeBeforeTheProcessEnds) {
    EXPECT_EXIT(
        {
            HeadlessSetExitListener([](uint32_t code) { std::fprintf(stderr, "ending with %u\n", code); });
            MessageBoxShow(nullptr, "Couldn't do it", "Caption", MessageBoxOk);
            ProcessExit(3);
        },
        ::testing::ExitedWithCode(3), "message box \\[Caption\\]: Couldn't do it\nending with 3");
}

struct PlayCase {
    const char* name;
    uint32_t cursor;
    uint32_t count;
    bool playing;
    bool looping;
    uint32_t cursorAfter;
    bool playingAfter;
    std::vector<bool> signalled;  // per notification at 8, 15 and 0
};

// The emulated buffer's play step, as a device plays it: SDL's audio callback in any chunk, the
// headless clock in steps that end at notification positions.
TEST_F(HeadlessTest, ThePlayStepPlaysFromTheCursorAndSignalsEachPositionPassed) {
    const PlayCase cases[] = {
        {"before a position", 0, 8, true, true, 8, true, {false, false, true}},
        {"onto a position", 0, 9, true, true, 9, true, {true, false, true}},
        {"over the end", 12, 8, true, true, 4, true, {false, true, true}},
        {"the whole ring from 8", 8, 16, true, true, 8, true, {true, true, true}},
        {"once, to the end", 12, 8, true, false, 0, false, {false, true, false}},
        {"stopped", 4, 8, false, true, 4, false, {false, false, false}},
    };
    constexpr uint32_t RingBytes = 16;
    constexpr SoundFormat Format{SoundFormatPcm, 2, 44100, 176400, 4, 16, 0};
    for (const PlayCase& c : cases) {
        HeadlessReset();
        SoundDevice* device;
        SoundBuffer* buffer;
        SoundNotify* notify;
        const SoundBufferDescription description{20, SoundBufferPositionNotify, RingBytes, 0, &Format};
        ASSERT_EQ(SoundCreate(&device), PlatformOk);
        ASSERT_EQ(SoundCreateBuffer(device, &description, &buffer), PlatformOk);
        ASSERT_EQ(SoundQueryNotify(buffer, &notify), PlatformOk);
        SoundLockResult locked;
        ASSERT_EQ(SoundLock(buffer, 0, RingBytes, &locked), PlatformOk);
        uint8_t data[RingBytes];
        for (uint32_t k = 0; k < RingBytes; ++k) data[k] = static_cast<uint8_t>(k + 1);
        std::memcpy(locked.first, data, RingBytes);
        SoundUnlock(buffer, &locked);
        PlatformEvent* events[3] = {EventCreate(), EventCreate(), EventCreate()};
        const SoundNotifyPosition positions[3] = {{8, events[0]}, {15, events[1]}, {0, events[2]}};
        ASSERT_EQ(SoundSetNotificationPositions(notify, 3, positions), PlatformOk);
        ASSERT_EQ(SoundSetCurrentPosition(buffer, c.cursor), PlatformOk);
        if (c.playing) {
            ASSERT_EQ(SoundPlay(buffer, c.looping ? SoundPlayLooping : 0), PlatformOk);
        }

        uint8_t out[24];
        std::memset(out, 0xEE, sizeof out);
        EmulatedSoundPlay(out, c.count, false);
        uint32_t cursor = 0;
        SoundGetCurrentPosition(buffer, &cursor);
        EXPECT_EQ(cursor, c.cursorAfter) << c.name;
        EXPECT_EQ(HeadlessSoundState().playing, c.playingAfter) << c.name;
        // What plays is the ring from the cursor, around its end while it loops, then silence.
        cursor = c.cursor;
        bool playing = c.playing;
        for (uint32_t k = 0; k < c.count; ++k) {
            EXPECT_EQ(out[k], playing ? data[cursor] : 0) << c.name << " byte " << k;
            if (!playing) continue;
            cursor = (cursor + 1) % RingBytes;
            playing = cursor != 0 || c.looping;
        }
        EXPECT_EQ(out[c.count], 0xEE) << c.name;
        for (uint32_t k = 0; k < 3; ++k) {
            EXPECT_EQ(EventWait(events[k], 0) == PlatformOk, c.signalled[k]) << c.name << " position " << k;
            EventClose(events[k]);
        }
    }
}

}  // namespace
