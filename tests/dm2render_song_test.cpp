// dm2render's song options: one pass by default, more with --loops; voices left out, stems that add
// up to the whole, a fade that touches only the end, and the Amiga filters as in-process.

#include "tests/fixtures/run_tool.h"
#include "tools/filter/amiga_filter.h"
#include "tools/render/render_module.h"
#include "tools/render/song_length.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

namespace {

const std::string Tool = std::string(MORVEX_TOOLS_DIR) + "/dm2render";
const std::string Module = std::string(MORVEX_SOURCE_DIR) + "/tests/fixtures/handmade.dm2";
constexpr size_t WavHeader = 44;

std::vector<StereoSample> Frames(const std::string& wav) {
    std::vector<StereoSample> frames((wav.size() - WavHeader) / sizeof(StereoSample));
    std::memcpy(frames.data(), wav.data() + WavHeader, frames.size() * sizeof(StereoSample));
    return frames;
}

std::vector<StereoSample> Render(const std::string& options) {
    const ToolRun run = RunTool(Tool + " " + Module + " " + options + " -o -");
    EXPECT_EQ(run.exitCode, 0) << options << ": " << run.err;
    return run.exitCode == 0 ? Frames(run.out) : std::vector<StereoSample>{};
}

uint64_t SongTicksOf(uint32_t passes) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(StartModule(false, Module, bytes, error)) << error;
    return SongTicks(SongMeasure(), passes);
}

bool SameFrames(const std::vector<StereoSample>& a, const std::vector<StereoSample>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(StereoSample)) == 0;
}

TEST(Dm2RenderSong, OnePassByDefaultAndMoreWithLoops) {
    for (const uint32_t passes : {1u, 3u}) {
        const uint64_t ticks = SongTicksOf(passes);
        const auto song = Render(passes == 1 ? "" : "--loops " + std::to_string(passes));
        EXPECT_EQ(song.size(), ticks * FramesPerTick) << passes;
        EXPECT_TRUE(SameFrames(song, Render("--ticks " + std::to_string(ticks)))) << passes << ": the show's frames";
    }
}

TEST(Dm2RenderSong, VoicesLeftOutStemsAndTheirSum) {
    const auto full = Render("");
    const auto noThree = Render("--mute 3");
    const auto edges = Render("--solo 1,4");
    ASSERT_EQ(noThree.size(), full.size());
    EXPECT_TRUE(SameFrames(edges, Render("--mute 2,3"))) << "solo 1,4 is mute 2,3";
    bool differs = false;
    for (size_t f = 0; f < full.size(); ++f) {
        ASSERT_EQ(noThree[f].left, full[f].left) << "voice 3 plays on the right; frame " << f;
        ASSERT_EQ(edges[f].right, 0) << "voices 1 and 4 play on the left; frame " << f;
        differs = differs || noThree[f].right != full[f].right;
    }
    EXPECT_TRUE(differs) << "voice 3 was left out";

    const auto dir = ScratchDirectory("dm2render-stems");
    const ToolRun run = RunTool(Tool + " " + Module + " --stems " + (dir / "stems").string());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::vector<StereoSample> stems[VoiceCount];
    for (uint32_t v = 0; v < VoiceCount; ++v) {
        stems[v] = Frames(ReadWholeFile(dir / "stems" / ("voice" + std::to_string(v + 1) + ".wav")));
        ASSERT_EQ(stems[v].size(), full.size()) << v + 1;
    }
    int32_t worst = 0;
    for (size_t f = 0; f < full.size(); ++f) {
        int32_t sum[2] = {};
        for (uint32_t v = 0; v < VoiceCount; ++v) {
            sum[0] += stems[v][f].left;
            sum[1] += stems[v][f].right;
            ASSERT_EQ(VoicePanTable[v] != 0 ? stems[v][f].right : stems[v][f].left, 0) << "voice " << v + 1;
        }
        worst = std::max({worst, std::abs(sum[0] - full[f].left), std::abs(sum[1] - full[f].right)});
    }
    EXPECT_LE(worst, 1);

    const ToolRun solo = RunTool(Tool + " " + Module + " --solo 2 --stems " + (dir / "solo").string());
    ASSERT_EQ(solo.exitCode, 0) << solo.err;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "solo"), {}), 1) << "voice 2 alone";
    EXPECT_TRUE(std::filesystem::exists(dir / "solo" / "voice2.wav"));
    std::filesystem::remove_all(dir);
}

TEST(Dm2RenderSong, FadeTouchesOnlyTheEndAndTheFiltersAreTheLibrarys) {
    const auto full = Render("");
    const auto faded = Render("--fade 2");
    ASSERT_EQ(faded.size(), full.size());
    const size_t fadeFrom = full.size() - 2 * OutputRate;
    for (size_t f = 0; f < fadeFrom; ++f) ASSERT_EQ(faded[f].left, full[f].left) << f;
    for (size_t f = fadeFrom; f < full.size(); ++f) {
        ASSERT_LE(std::abs(faded[f].left), std::abs(full[f].left)) << f;
        ASSERT_LE(std::abs(faded[f].right), std::abs(full[f].right)) << f;
    }
    EXPECT_EQ(faded.back().left, 0);
    EXPECT_EQ(faded.back().right, 0);

    auto expected = full;
    AmigaFilter filter;
    AmigaFilterSetUp(filter, AmigaModel::A1200, true);
    AmigaFilterRun(filter, expected.data(), static_cast<uint32_t>(expected.size()));
    EXPECT_TRUE(SameFrames(Render("--amiga a1200 --led"), expected));
}

TEST(Dm2RenderSong, RefusesBadOptionsNamingThemAndLeavesNoStems) {
    const auto dir = ScratchDirectory("dm2render-song-bad");
    struct Case {
        std::string arguments;
        std::string message;
    };
    const Case cases[] = {
        {"--mute 5 -o x.wav", "dm2render: --mute: '5' is not a voice: voices are 1 to 4\n"},
        {"--solo 1, -o x.wav", "dm2render: --solo: '1,' is not a list of voices such as 1,3\n"},
        {"--fade 0 -o x.wav", "dm2render: --fade: give more than 0 and at most 3600 seconds, not 0\n"},
        {"--loops 0 -o x.wav", "dm2render: --loops: give a whole number from 1 to 1000, not 0\n"},
        {"--loops 2 --ticks 5 -o x.wav", "dm2render: give at most one of --ticks, --seconds and --loops\n"},
        {"--amiga a3000 -o x.wav", "dm2render: --amiga: give a500 or a1200\n"},
        {"--loops 2", "dm2render: no output given (-o OUT.wav, -o - for standard output, or --stems DIR)\n"},
    };
    for (const Case& c : cases) {
        const ToolRun run = RunTool("cd " + dir.string() + " && " + Tool + " " + Module + " " + c.arguments);
        EXPECT_EQ(run.exitCode, 1) << c.arguments;
        EXPECT_EQ(run.err.substr(0, run.err.find('\n') + 1), c.message) << c.arguments;
    }
    std::ofstream(dir / "taken") << "a file where the folder would go";
    const ToolRun run =
        RunTool(Tool + " " + Module + " --stems " + (dir / "taken").string() + " -o " + (dir / "mix.wav").string());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find((dir / "taken").string() + "/voice1.wav: cannot write"), std::string::npos) << run.err;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1) << "nothing but the file we made";
    std::filesystem::remove_all(dir);
}

}  // namespace
