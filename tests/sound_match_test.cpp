// The end-to-end tests' ear: a recording lined up with the rendering, and the places where the way
// to the speakers inserted sound (a drop-out) or lost some (a jump).

#include "tests/e2e/sound_match.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

constexpr uint64_t Window = 100;
constexpr uint64_t Search = 1000;

// Music that never repeats within the search: each frame its own values.
std::vector<StereoFrame> Music(uint64_t frames) {
    std::vector<StereoFrame> music(frames);
    uint32_t state = 12345;
    for (StereoFrame& frame : music) {
        state = state * 1103515245u + 12345u;
        frame = {static_cast<int16_t>(state >> 16 | 1), static_cast<int16_t>(state >> 8)};
    }
    return music;
}

std::vector<StereoFrame> Silence(uint64_t frames) { return std::vector<StereoFrame>(frames, StereoFrame{0, 0}); }

void Append(std::vector<StereoFrame>& to, const std::vector<StereoFrame>& from, uint64_t begin, uint64_t end) {
    to.insert(to.end(), from.begin() + static_cast<int64_t>(begin), from.begin() + static_cast<int64_t>(end));
}

TEST(SoundMatch, FindsEachDropOutAndJumpWithItsLength) {
    const std::vector<StereoFrame> rendering = Music(20 * Window);
    // 300 frames of silence before the music, 250 more inserted in window 4, and the 130 frames of
    // the music from 1150 on lost, across windows 11 and 12.
    std::vector<StereoFrame> recording = Silence(300);
    Append(recording, rendering, 0, 450);
    const std::vector<StereoFrame> gap = Silence(250);
    recording.insert(recording.end(), gap.begin(), gap.end());
    Append(recording, rendering, 450, 1150);
    Append(recording, rendering, 1280, rendering.size());

    const SoundMatch match = MatchSound(recording, rendering, Search, Window);
    ASSERT_TRUE(match.aligned);
    EXPECT_EQ(match.offset, 300u);
    ASSERT_EQ(match.shiftsAt.size(), 2u);
    EXPECT_EQ(match.shiftsAt[0].window, 5u);
    EXPECT_EQ(match.shiftsAt[0].frames, 250);
    EXPECT_EQ(match.shiftsAt[1].window, 13u);
    EXPECT_EQ(match.shiftsAt[1].frames, -130);
    EXPECT_EQ(match.firstMissed, 4u);
    // The windows that the drop-out and the jump cut are the only ones not heard.
    EXPECT_EQ(match.windows, 20u);
    EXPECT_EQ(match.windows - match.exact, 3u);
}

TEST(SoundMatch, IsPlacedByALaterWindowWhenTheFirstIsGarbled) {
    const std::vector<StereoFrame> rendering = Music(10 * Window);
    std::vector<StereoFrame> recording = Silence(40);
    Append(recording, rendering, 0, 30);
    const std::vector<StereoFrame> gap = Silence(60);
    recording.insert(recording.end(), gap.begin(), gap.end());
    Append(recording, rendering, 30, rendering.size());
    const SoundMatch match = MatchSound(recording, rendering, Search, Window);
    ASSERT_TRUE(match.aligned);
    EXPECT_EQ(match.offset, 100u);
    EXPECT_EQ(match.exact, 9u);
    EXPECT_EQ(match.firstMissed, 0u);
}

TEST(SoundMatch, AWholeRecordingHasNoShift) {
    const std::vector<StereoFrame> rendering = Music(10 * Window);
    std::vector<StereoFrame> recording = Silence(40);
    Append(recording, rendering, 0, rendering.size());
    const SoundMatch match = MatchSound(recording, rendering, Search, Window);
    ASSERT_TRUE(match.aligned);
    EXPECT_TRUE(match.shiftsAt.empty());
    EXPECT_EQ(match.exact, match.windows);
    EXPECT_EQ(match.windows, 10u);
}

}  // namespace
