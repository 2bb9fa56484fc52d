// dm2decompile as a command-line tool: the source it writes compiles back into the file, and a
// file that is not a module gets the loader's reason, exit code 1 and no output.

#include "tests/fixtures/run_tool.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

const std::string Tools = std::string(MORVEX_TOOLS_DIR) + "/";
const std::string Module = std::string(MORVEX_SOURCE_DIR) + "/tests/fixtures/handmade.dm2";

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST(Dm2Decompile, WritesTheSourceThatCompilesIntoTheSameFile) {
    const auto dir = ScratchDirectory("dm2decompile");
    const std::string source = (dir / "song.dm2src").string();
    const ToolRun run = RunTool(Tools + "dm2decompile " + Module + " -o " + source);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "") << "the source goes to the file named";
    const std::string text = ReadWholeFile(source);
    EXPECT_EQ(text.rfind("# " + Module + ": 3840 bytes\n# The song runs 24.24 s, then repeats from 1.92 s.\n", 0), 0u)
        << text.substr(0, 200);
    const ToolRun compile = RunTool(Tools + "dm2compile " + source + " -o " + (dir / "song.dm2").string());
    ASSERT_EQ(compile.exitCode, 0) << compile.err;
    EXPECT_EQ(compile.err, "") << "a decompiled source compiles without a warning";
    EXPECT_TRUE(ReadWholeFile(dir / "song.dm2") == ReadWholeFile(Module));

    const ToolRun out = RunTool(Tools + "dm2decompile " + Module);
    EXPECT_EQ(out.exitCode, 0) << out.err;
    EXPECT_TRUE(out.out == text) << "without -o the source goes to standard output";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 2) << "no temporary file left";
    std::filesystem::remove_all(dir);
}

TEST(Dm2Decompile, AFileThatIsNotAModuleGetsTheLoadersReasonAndNoOutput) {
    const auto dir = ScratchDirectory("dm2decompile-bad");
    const std::string module = ReadWholeFile(Module);
    struct Case {
        std::string file;
        std::string bytes;
        std::string reason;
    };
    const Case cases[] = {
        {"text.dm2", "waveform w sine length=32\n", "not a module: no \".FNL\" tag at offset 0 or 3014"},
        {"cut.dm2", module.substr(0, 2000), "truncated module: an area runs past the end of the file"},
        {"empty.dm2", "", "not a module: no \".FNL\" tag at offset 0 or 3014"},
    };
    const std::string out = (dir / "out.dm2src").string();
    for (const Case& c : cases) {
        const std::string path = (dir / c.file).string();
        WriteFile(path, c.bytes);
        const ToolRun run = RunTool(Tools + "dm2decompile " + path + " -o " + out);
        EXPECT_EQ(run.exitCode, 1) << c.file;
        EXPECT_EQ(run.err, "dm2decompile: " + path + ": " + c.reason + "\n") << c.file;
        EXPECT_FALSE(std::filesystem::exists(out)) << c.file;
        const ToolRun piped = RunTool(Tools + "dm2decompile - < " + path);
        EXPECT_EQ(piped.exitCode, 1) << c.file;
        EXPECT_EQ(piped.err, "dm2decompile: standard input: " + c.reason + "\n") << c.file;
        EXPECT_EQ(piped.out, "") << c.file;
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
