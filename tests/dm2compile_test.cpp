// dm2compile as a command-line tool: what it writes, and what it leaves behind when it fails.

#include "tests/fixtures/run_tool.h"
#include "tools/compiler/module_compiler.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

const std::string Tool = std::string(MORVEX_TOOLS_DIR) + "/dm2compile";
const std::string Music = std::string(MORVEX_SOURCE_DIR) + "/assets/module/morvex.dm2src";

void WriteFile(const std::filesystem::path& path, const std::string& text) { std::ofstream(path) << text; }

TEST(Dm2Compile, WritesTheModuleOfItsSource) {
    const auto dir = ScratchDirectory("dm2compile");
    const ToolRun run = RunTool(Tool + " " + Music + " -o " + (dir / "music.dm2").string());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "") << "the show's music compiles without a warning";
    std::vector<uint8_t> module;
    SourceDiagnostics diagnostics;
    ASSERT_TRUE(CompileModule(Music, ReadWholeFile(Music), module, diagnostics));
    EXPECT_TRUE(ReadWholeFile(dir / "music.dm2") == std::string(module.begin(), module.end()));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1) << "no temporary file left";
    std::filesystem::remove_all(dir);
}

TEST(Dm2Compile, FailsWithFileAndLineAndWritesNothing) {
    const auto dir = ScratchDirectory("dm2compile-bad");
    WriteFile(dir / "bad.src", "waveform w sine length=32\nwaveform w saw length=32\n");
    struct Case {
        std::string arguments;
        std::string message;
    };
    const std::string out = " -o " + (dir / "out.dm2").string();
    const Case cases[] = {
        {(dir / "bad.src").string() + out, "bad.src:2: waveform w is already declared at line 1\n"},
        {(dir / "missing.src").string() + out, "dm2compile: " + (dir / "missing.src").string() + ": cannot open\n"},
        {(dir / "bad.src").string(), "dm2compile: no output given (-o MODULE)\n"},
        {out, "dm2compile: no SOURCE given\n"},
    };
    for (const Case& c : cases) {
        const ToolRun run = RunTool(Tool + " " + c.arguments);
        EXPECT_EQ(run.exitCode, 1) << c.arguments;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.arguments << "\n" << run.err;
        EXPECT_FALSE(std::filesystem::exists(dir / "out.dm2")) << c.arguments;
    }
    std::filesystem::remove_all(dir);
}

TEST(Dm2Compile, HelpNamesTheUsage) {
    const ToolRun run = RunTool(Tool + " --help");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.out.find("SOURCE -o MODULE"), std::string::npos);
}

}  // namespace
