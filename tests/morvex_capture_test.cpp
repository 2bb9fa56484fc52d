#include "tests/fixtures/run_tool.h"
#include "tools/common/png_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const std::string Tool = std::string(MORVEX_TOOLS_DIR) + "/morvex-capture";
const std::string Render = std::string(MORVEX_TOOLS_DIR) + "/dm2render";
constexpr size_t WavHeader = 44;
constexpr size_t BytesPerTick = 882 * 4;

std::vector<uint8_t> Picture(const std::filesystem::path& path) {
    std::vector<uint8_t> rgb;
    uint32_t width = 0, height = 0;
    std::string error;
    EXPECT_TRUE(PngRead(path.string(), rgb, width, height, error)) << error;
    EXPECT_EQ(width, 640u);
    EXPECT_EQ(height, 480u);
    return rgb;
}

bool Black(const std::vector<uint8_t>& rgb) {
    return std::all_of(rgb.begin(), rgb.end(), [](uint8_t c) { return c == 0; });
}

TEST(MorvexCapture, WritesFramesSoundAndSummaryOfARunEndedByEscape) {
    const auto dir = ScratchDirectory("capture-escape");
    const ToolRun run = RunTool(Tool + " --seconds 3 --every 50 --out " + dir.string());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Frames come from retrace 55 (after the 900 ms pause) to 180, then the shutdown's frame.
    EXPECT_EQ(ReadWholeFile(dir / "run.txt"), "frames=127\nexit_code=0\nmessage=\nmusic_start=0.900\n");
    for (const char* name : {"frame-000050.png", "frame-000100.png", "frame-000127.png"})
        EXPECT_TRUE(std::filesystem::exists(dir / name)) << name;
    EXPECT_FALSE(std::filesystem::exists(dir / "frame-000001.png"));
    EXPECT_FALSE(Black(Picture(dir / "frame-000100.png")));
    EXPECT_TRUE(Black(Picture(dir / "frame-000127.png"))) << "the last frame after Escape is not the cleared screen";

    const std::string wav = ReadWholeFile(dir / "show.wav");
    ASSERT_GT(wav.size(), WavHeader + 100 * BytesPerTick);
    EXPECT_EQ(wav.compare(0, 4, "RIFF"), 0);
    const size_t ticks = (wav.size() - WavHeader) / BytesPerTick;
    const ToolRun reference = RunTool(Render + " --embedded --ticks " + std::to_string(ticks) + " -o -");
    ASSERT_EQ(reference.exitCode, 0) << reference.err;
    EXPECT_TRUE(wav.compare(WavHeader, ticks * BytesPerTick, reference.out, WavHeader, ticks * BytesPerTick) == 0)
        << "the sound played is not what dm2render makes of the module";
    std::filesystem::remove_all(dir);
}

TEST(MorvexCapture, ClosingLeavesTheLogoOnTheLastFrameAndTheFirstFrameIsNumberOne) {
    const auto dir = ScratchDirectory("capture-close");
    const ToolRun run = RunTool(Tool + " --seconds 5 --close-at 1.5 --every 1 --out " + dir.string());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadWholeFile(dir / "run.txt"), "frames=37\nexit_code=0\nmessage=\nmusic_start=0.900\n");
    EXPECT_TRUE(std::filesystem::exists(dir / "frame-000001.png"));
    EXPECT_FALSE(Black(Picture(dir / "frame-000037.png")));
    std::filesystem::remove_all(dir);
}

TEST(MorvexCapture, NoFramesComeWhileTheFocusIsAway) {
    const auto dir = ScratchDirectory("capture-focus");
    const ToolRun run = RunTool(Tool + " --seconds 3 --focus-loss 1.5-2.5 --every 1000 --out " + dir.string());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadWholeFile(dir / "run.txt"), "frames=67\nexit_code=0\nmessage=\nmusic_start=0.900\n");
    std::filesystem::remove_all(dir);
}

TEST(MorvexCapture, ByDefaultWritesOneFrameASecondAndTheLast) {
    const auto dir = ScratchDirectory("capture-default");
    const ToolRun run = RunTool(Tool + " --seconds 3 --out " + dir.string());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> frames;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().extension() == ".png") frames.push_back(entry.path().filename().string());
    std::sort(frames.begin(), frames.end());
    EXPECT_EQ(frames, (std::vector<std::string>{"frame-000060.png", "frame-000120.png", "frame-000127.png"}));
    const ToolRun help = RunTool(Tool + " --help");
    EXPECT_NE(help.out.find("60 Hz refresh rate"), std::string::npos) << "the help says what frames are counted at";
    std::filesystem::remove_all(dir);
}

TEST(MorvexCapture, AnEarlierRunsFramesAreRefusedUnlessForced) {
    const auto dir = ScratchDirectory("capture-again");
    ASSERT_EQ(RunTool(Tool + " --seconds 2 --every 7 --out " + dir.string()).exitCode, 0);
    RunTool("touch " + (dir / "notes.txt").string());
    const ToolRun again = RunTool(Tool + " --seconds 2 --out " + dir.string());
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_EQ(again.err, "morvex-capture: " + dir.string() +
                             ": holds 10 frames of an earlier run; give --force to clear them, or another --out\n");
    const ToolRun forced = RunTool(Tool + " --seconds 2 --force --out " + dir.string());
    ASSERT_EQ(forced.exitCode, 0) << forced.err;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names,
              (std::vector<std::string>{"frame-000060.png", "frame-000067.png", "notes.txt", "run.txt", "show.wav"}))
        << "only the earlier run's frames are cleared";
    std::filesystem::remove_all(dir);
}

TEST(MorvexCapture, RefusesBadArgumentsWithOneLineAndWritesNothing) {
    const auto dir = ScratchDirectory("capture-bad");
    const std::filesystem::path file = dir / "file";
    RunTool("touch " + file.string());
    const std::string out = " --out " + (dir / "out").string();
    struct Case {
        std::string arguments;
        std::string message;
    };
    const Case cases[] = {
        {out, "no --seconds given"},
        {"--seconds 2", "no --out directory given"},
        {"--seconds 0" + out, "--seconds: give more than 0"},
        {"--seconds 601" + out, "--seconds: give more than 0"},
        {"--seconds two" + out, "--seconds: give a number of seconds such as 90 or 1.5, not 'two'"},
        {"--seconds 2 --every 0" + out, "--every: give a whole number from 1 to 36000, not 0"},
        {"--seconds 2.5 --escape-at 2.6" + out, "--escape-at: 2.6 is after the end of the run (--seconds 2.5)"},
        {"--seconds 2 --close-at 3" + out, "--close-at: 3 is after the end of the run (--seconds 2)"},
        {"--seconds 2 --focus-loss 1-3" + out, "--focus-loss: 3 is after the end of the run (--seconds 2)"},
        {"--seconds 2 --escape-at 1 --close-at 1" + out, "give at most one of --escape-at and --close-at"},
        {"--seconds 2 --focus-loss 2" + out, "--focus-loss: give FROM-TO"},
        {"--seconds 2 --focus-loss 2-1" + out, "--focus-loss: TO must come after FROM"},
        {"--seconds 2 --out " + (file / "sub").string(), "sub: cannot make the directory"},
        {"--seconds 2 stray" + out, "unexpected argument 'stray'"},
    };
    for (const Case& c : cases) {
        const ToolRun run = RunTool(Tool + " " + c.arguments);
        EXPECT_EQ(run.exitCode, 1) << c.arguments;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.arguments << "\n" << run.err;
        EXPECT_EQ(run.err.rfind("morvex-capture: ", 0), 0u) << run.err;
        EXPECT_FALSE(std::filesystem::exists(dir / "out")) << c.arguments;
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
