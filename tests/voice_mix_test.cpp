// The render path with voices kept apart: all four together are the show's frames bit for bit,
// the stems add up to them within rounding, and muting one voice leaves the other side untouched.

#include "tools/render/voice_mix.h"

#include "paula/block_render.h"
#include "tests/fixtures/module_builder.h"
#include "tests/fixtures/whole_file.h"
#include "tools/render/voice_numbers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr uint32_t Ticks = 400;  // 8 s of the handmade song: every voice has played

LoadedImage Handmade() {
    const std::string file = ReadWholeFile(std::string(MORVEX_SOURCE_DIR) + "/tests/fixtures/handmade.dm2");
    return WithGuardByte({file.begin(), file.end()});
}

// Frames of `ticks` ticks rendered by RenderTicks, the show's path.
std::vector<StereoSample> ShowFrames(const LoadedImage& image) {
    StartReplayer(image);
    std::vector<StereoSample> frames;
    for (uint32_t t = 0; t < Ticks; ++t) {
        RenderTicks(1);
        frames.insert(frames.end(), paulaState.outputBlock, paulaState.outputBlock + FramesPerTick);
    }
    return frames;
}

// Per tick: the voices of each set in `sets`, converted.
std::vector<std::vector<StereoSample>> VoiceFrames(const LoadedImage& image, const std::vector<VoiceSet>& sets) {
    StartReplayer(image);
    std::vector<std::vector<StereoSample>> out(sets.size());
    StereoSample tick[FramesPerTick];
    for (uint32_t t = 0; t < Ticks; ++t) {
        RenderVoicesTick();
        for (size_t s = 0; s < sets.size(); ++s) {
            ConvertVoices(sets[s], tick);
            out[s].insert(out[s].end(), tick, tick + FramesPerTick);
        }
    }
    return out;
}

TEST(VoiceMix, AllVoicesGiveTheShowsFramesAndStemsAddUpWithinOne) {
    const LoadedImage image = Handmade();
    const std::vector<StereoSample> show = ShowFrames(image);
    const auto voices = VoiceFrames(image, {AllVoices, 1, 2, 4, 8, AllVoices & ~4});
    ASSERT_EQ(voices[0].size(), show.size());
    EXPECT_EQ(std::memcmp(voices[0].data(), show.data(), show.size() * sizeof(StereoSample)), 0);
    int32_t worst = 0;
    uint32_t sounding[VoiceCount] = {};
    for (size_t f = 0; f < show.size(); ++f) {
        int32_t left = 0;
        int32_t right = 0;
        for (uint32_t v = 0; v < VoiceCount; ++v) {
            const StereoSample& stem = voices[1 + v][f];
            left += stem.left;
            right += stem.right;
            // Each voice sounds on its own side only.
            ASSERT_EQ(VoicePanTable[v] != 0 ? stem.right : stem.left, 0) << "voice " << v + 1 << ", frame " << f;
            if (stem.left != 0 || stem.right != 0) sounding[v] += 1;
        }
        worst = std::max({worst, std::abs(left - show[f].left), std::abs(right - show[f].right)});
        // Muting voice 3 (on the right) leaves the left side as it was.
        ASSERT_EQ(voices[5][f].left, show[f].left) << "frame " << f;
    }
    EXPECT_LE(worst, 1) << "each stem rounds on its own";
    for (uint32_t v = 0; v < VoiceCount; ++v) EXPECT_GT(sounding[v], 0u) << "voice " << v + 1 << " played";
}

TEST(VoiceMix, VoiceListsAndWhatIsHeard) {
    struct Case {
        const char* text;
        bool valid;
        VoiceSet voices;
    };
    const Case cases[] = {
        {"1", true, 1},  {"1,3", true, 5}, {"4,2,4", true, 10}, {"", false, 0},  {"0", false, 0},
        {"5", false, 0}, {"1,", false, 0}, {"12", false, 0},    {"a", false, 0}, {",1", false, 0},
    };
    for (const Case& c : cases) {
        VoiceSet voices = 0;
        std::string error;
        EXPECT_EQ(VoiceListParse(c.text, voices, error), c.valid) << c.text;
        EXPECT_EQ(voices == c.voices || !c.valid, true) << c.text;
        EXPECT_EQ(error.empty(), c.valid) << c.text;
    }
    EXPECT_EQ(VoicesHeard(0, 0), AllVoices);
    EXPECT_EQ(VoicesHeard(5, 0), 10);
    EXPECT_EQ(VoicesHeard(0, 2), 2);
    EXPECT_EQ(VoicesHeard(2, 2), 0) << "a muted solo voice stays muted";
}

}  // namespace
