// The pacing of flips: displays that hold their flips to the retrace are left alone, the others
// are held to the refresh, and the rate comes from a plausible report or is 60 Hz.
#include "platform/frame_pacing.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// A refresh of 60 Hz in microseconds, rounded: what the backends pass is their own clock's unit.
constexpr int64_t Refresh = 16667;

struct RateCase {
    int64_t reported;
    uint32_t paced;
};

TEST(FramePacingTest, PacesByTheReportedRateOnlyWhenItIsPlausible) {
    const RateCase cases[] = {
        {0, 60},  {1, 60},  {-60, 60}, {241, 60},  {1000, 60}, {2, 2},
        {50, 50}, {60, 60}, {75, 75},  {144, 144}, {240, 240},
    };
    for (const RateCase& c : cases) EXPECT_EQ(FramePacingRate(c.reported), c.paced) << c.reported;
}

struct FlipCase {
    const char* what;
    int64_t returnedAfter;  // since the last flip
    int64_t countsAfter;    // when the flip counts as made, since the last flip
};

TEST(FramePacingTest, HoldsAFlipThatTheDisplayDidNotHold) {
    const int64_t last = 1000000;
    const FlipCase cases[] = {
        {"returned at once", 0, Refresh},
        {"returned early in the refresh", 3000, Refresh},
        {"returned just short of three quarters of a refresh", Refresh - Refresh / 4 - 1, Refresh},
        {"held by the display until three quarters of the refresh", Refresh - Refresh / 4, Refresh - Refresh / 4},
        {"held by the display until a slightly early retrace", Refresh - 500, Refresh - 500},
        {"held by the display until the retrace", Refresh, Refresh},
        {"late: a frame that took longer than a refresh", 2 * Refresh + 300, 2 * Refresh + 300},
    };
    for (const FlipCase& c : cases)
        EXPECT_EQ(FramePacingFlipTime(last, Refresh, last + c.returnedAfter), last + c.countsAfter) << c.what;
}

// The loop of the show over a display whose flips return at once: each flip is held, and a hold
// that wakes late (a sleep of whole milliseconds) does not slow the rate down.
TEST(FramePacingTest, KeepsTheRateOfADisplayWithoutVerticalSyncDespiteLateWakeUps) {
    constexpr int64_t Work = 1200;       // drawing a frame
    constexpr int64_t Overshoot = 1900;  // a hold ends this much after its time
    constexpr int Frames = 600;
    int64_t now = 0;
    int64_t last = 0;
    for (int frame = 1; frame <= Frames; ++frame) {
        now += Work;
        const int64_t counted = FramePacingFlipTime(last, Refresh, now);
        ASSERT_EQ(counted, last + Refresh) << "frame " << frame;
        now = counted + Overshoot;
        last = counted;
    }
    EXPECT_EQ(last, Frames * Refresh);
}

// Over a display that holds its flips, with the retrace's jitter, no flip is ever held again.
TEST(FramePacingTest, NeverHoldsAFlipThatTheDisplayHeld) {
    const int64_t jitter[] = {0, 900, -900, 2000, -2000, 40};
    int64_t last = 0;
    int64_t retrace = 0;
    for (int frame = 1; frame <= 600; ++frame) {
        retrace += Refresh;
        const int64_t returned = retrace + jitter[frame % 6];
        ASSERT_EQ(FramePacingFlipTime(last, Refresh, returned), returned) << "frame " << frame;
        last = returned;
    }
}

}  // namespace
