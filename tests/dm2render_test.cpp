#include "paula/block_render.h"
#include "paula/paula_state.h"
#include "tests/fixtures/module_builder.h"
#include "tests/fixtures/run_tool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

namespace {

const std::string Tool = std::string(MORVEX_TOOLS_DIR) + "/dm2render";
const std::string Module = std::string(MORVEX_SOURCE_DIR) + "/tests/fixtures/handmade.dm2";

uint32_t Le32(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The PCM the show's render path makes for the first `ticks` ticks of the handmade module.
std::string InProcessPcm(uint32_t ticks) {
    const std::string file = ReadWholeFile(Module);
    const LoadedImage image = WithGuardByte({file.begin(), file.end()});
    StartReplayer(image);
    std::string pcm;
    for (uint32_t done = 0; done < ticks; done += 10) {
        const uint32_t count = ticks - done < 10 ? ticks - done : 10;
        RenderTicks(count);
        pcm.append(reinterpret_cast<const char*>(paulaState.outputBlock), count * FramesPerTick * BytesPerFrame);
    }
    return pcm;
}

TEST(Dm2Render, WritesExactlyTheTicksAskedForAsAWavFile) {
    const auto dir = ScratchDirectory("dm2render");
    const ToolRun run = RunTool(Tool + " " + Module + " --ticks 25 -o " + (dir / "out.wav").string());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string wav = ReadWholeFile(dir / "out.wav");
    ASSERT_EQ(wav.size(), 44u + 25 * 3528);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(Le32(wav, 4), wav.size() - 8);
    EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(Le32(wav, 20), 0x00020001u) << "PCM, two channels";
    EXPECT_EQ(Le32(wav, 24), 44100u);
    EXPECT_EQ(Le32(wav, 28), 176400u);
    EXPECT_EQ(Le32(wav, 32), 0x00100004u) << "4-byte frames of 16 bits";
    EXPECT_EQ(wav.substr(36, 4), "data");
    EXPECT_EQ(Le32(wav, 40), 25u * 3528);
    EXPECT_TRUE(wav.substr(44) == InProcessPcm(25)) << "the same PCM as the show's render path";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1) << "no temporary file left";
    std::filesystem::remove_all(dir);
}

TEST(Dm2Render, SecondsAndStandardOutput) {
    const ToolRun run = RunTool(Tool + " " + Module + " --seconds 1 -o -");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(run.out.size(), 44u + 50 * 3528);
    EXPECT_TRUE(run.out.substr(44) == InProcessPcm(50));
}

TEST(Dm2Render, RefusesBadInputWithOneLineAndNoOutputFile) {
    const auto dir = ScratchDirectory("dm2render-bad");
    const std::string good = ReadWholeFile(Module);
    WriteFile(dir / "notag.dm2", "this is not a module at all");
    WriteFile(dir / "cut.dm2", good.substr(0, 1500));
    struct Case {
        std::string arguments;
        std::string message;
    };
    const std::string out = " -o " + (dir / "out.wav").string();
    const Case cases[] = {
        {(dir / "missing.dm2").string() + " --ticks 5" + out, "missing.dm2: cannot open: No such file or directory"},
        {(dir / "notag.dm2").string() + " --ticks 5" + out, "notag.dm2: not a module"},
        {(dir / "cut.dm2").string() + " --ticks 5" + out, "cut.dm2: truncated module"},
        {dir.string() + " --ticks 5" + out, ": is a directory, not a file"},
        {Module + out, "give exactly one of --ticks and --seconds"},
        {Module + " --ticks 5 --seconds 1" + out, "give exactly one of --ticks and --seconds"},
        {Module + " --ticks 5", "no output given"},
        {"--ticks 5" + out, "no MODULE given"},
        {Module + " --embedded --ticks 5" + out, "give MODULE or --embedded, not both"},
        {Module + " --ticks 5 -o " + (dir / "no/such/dir.wav").string(), "dir.wav: cannot write"},
    };
    for (const Case& c : cases) {
        const ToolRun run = RunTool(Tool + " " + c.arguments);
        EXPECT_EQ(run.exitCode, 1) << c.arguments;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.arguments << "\n" << run.err;
        EXPECT_EQ(run.err.rfind("dm2render: ", 0), 0u) << run.err;
        EXPECT_FALSE(std::filesystem::exists(dir / "out.wav")) << c.arguments;
    }
    std::filesystem::remove_all(dir);
}

TEST(Dm2Render, EmbeddedRendersTheShowsOwnModule) {
    const std::string built = std::string(MORVEX_TOOLS_DIR) + "/../assets/module/morvex.dm2";
    const ToolRun embedded = RunTool(Tool + " --embedded --ticks 30 -o -");
    const ToolRun file = RunTool(Tool + " " + built + " --ticks 30 -o -");
    ASSERT_EQ(embedded.exitCode, 0) << embedded.err;
    ASSERT_EQ(file.exitCode, 0) << file.err;
    ASSERT_EQ(embedded.out.size(), 44u + 30 * 3528);
    EXPECT_TRUE(embedded.out == file.out) << "the embedded module is the one built from assets/module";
    EXPECT_NE(embedded.out.find_first_not_of('\0', 44), std::string::npos) << "it plays from the first ticks";
}

TEST(Dm2Render, HelpExplainsTheUsage) {
    const ToolRun run = RunTool(Tool + " --help");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.out.find("--ticks"), std::string::npos);
    EXPECT_NE(run.out.find("--seconds"), std::string::npos);
    EXPECT_NE(run.out.find("standard output"), std::string::npos);
}

}  // namespace
