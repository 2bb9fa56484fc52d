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
        {(dir / "missing.src").string() + out,
         "dm2compile: " + (dir / "missing.src").string() + ": cannot open: No such file or directory\n"},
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

TEST(Dm2Compile, UsualSlipsGiveOneLineEachAndAllShow) {
    const auto dir = ScratchDirectory("dm2compile-slips");
    WriteFile(dir / "slips.src",
              "\xEF\xBB\xBF; my song\n"
              "waveform w sine length=32\n"
              "instrument a synth\n length 32\n table w\n envelope 255 255 0\n"
              "instrument b synt\n length 16\nend\n"
              "instrument c synth\n length 16\n table w jump 5\n envelope 255 255 0\nend\n");
    const ToolRun run = RunTool(Tool + " " + (dir / "slips.src").string() + " -o " + (dir / "out.dm2").string());
    const std::string file = (dir / "slips.src").string();
    EXPECT_EQ(run.exitCode, 1);
    // The faults of the names follow those of the lines; the broken instrument b gives no more.
    EXPECT_EQ(run.err, file + ":1: ';' does not start a comment: comments start with '#'\n" + file +
                           ":3: no 'end' closes this statement before line 7\n" + file +
                           ":7: expected: instrument NAME synth, or instrument NAME sample SAMPLE\n" + file +
                           ":5: waveform w has 32 bytes, fewer than the 64 bytes the instrument plays (its length 32 "
                           "counts 16-bit words: length 16 plays 32 bytes)\n" +
                           file + ":12: jump 5 goes to entry 5, but the table has 2 entries (0 to 1)\n" + file +
                           ":14: tracks 0, 1, 2 and 3 are missing\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "out.dm2"));
    std::filesystem::remove_all(dir);
}

TEST(Dm2Compile, HelpPointsToTheReferenceWhoseExampleSongCompiles) {
    const ToolRun help = RunTool(Tool + " --help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("(SOURCE | -) -o MODULE"), std::string::npos);
    EXPECT_NE(help.out.find("docs/module-language.md"), std::string::npos);
    const std::string docs = std::string(MORVEX_SOURCE_DIR) + "/docs/";
    EXPECT_NE(ReadWholeFile(docs + "module-language.md").find("(example-song.dm2src)"), std::string::npos);

    const auto dir = ScratchDirectory("dm2compile-example");
    const ToolRun run = RunTool(Tool + " " + docs + "example-song.dm2src -o " + (dir / "example.dm2").string());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "") << "the example compiles without a warning";
    const ToolRun render =
        RunTool(std::string(MORVEX_TOOLS_DIR) + "/dm2render " + (dir / "example.dm2").string() + " --seconds 4 -o -");
    EXPECT_EQ(render.exitCode, 0) << render.err;
    EXPECT_NE(render.out.find_first_not_of('\0', 44), std::string::npos) << "the example is heard";
    std::filesystem::remove_all(dir);
}

}  // namespace
