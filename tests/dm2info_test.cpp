// dm2info's listing of a module we know by heart (the handmade fixture), as text and as JSON, and
// its one-line errors.

#include "tests/fixtures/module_builder.h"
#include "tests/fixtures/run_tool.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

const std::string Tool = std::string(MORVEX_TOOLS_DIR) + "/dm2info";
const std::string Module = std::string(MORVEX_SOURCE_DIR) + "/tests/fixtures/handmade.dm2";

void WriteModule(const std::filesystem::path& path, const TestModule& m) {
    const std::vector<uint8_t> bytes = m.Build();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

TEST(Dm2Info, ListsWhatTheModuleHolds) {
    const ToolRun run = RunTool(Tool + " " + Module);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const char* lines[] = {
        "format       Delta Music 2 module, tag \".FNL\" at offset 0\n",
        "song         24.24 s (1212 ticks), then repeats from 1.92 s (tick 96)\n",
        "instruments  5\n",
        "  1  synthetic, 32 bytes, table delay 2, table 1 2 3 jump 1\n",
        "     envelope 60/240/3 8/160/10 2/100/0 0/100/0 0/0/0, vibrato 0/12/10 2/3/255 0/0/0 0/0/0 0/0/0, bend 0\n",
        ", bend -1\n",
        "  3  sample 0, 400 bytes, repeat 2 bytes from 0\n",
        "  4  sample 1, 160 bytes, repeat 64 bytes from 96\n",
        "waveforms    4 (1024 bytes)\n",
        "samples      560 bytes of sample data\n  0  400 bytes at 0\n  1  160 bytes at 400\n",
    };
    for (const char* line : lines) EXPECT_NE(run.out.find(line), std::string::npos) << line << "in:\n" << run.out;

    const ToolRun json = RunTool(Tool + " --json " + Module);
    ASSERT_EQ(json.exitCode, 0) << json.err;
    const char* fields[] = {
        "\"tagOffset\":0",
        "\"song\":{\"loops\":true,\"ticks\":1212,\"seconds\":24.24,\"loopTick\":96,\"loopSeconds\":1.92",
        "{\"kind\":\"sample\",\"lengthBytes\":160,\"sample\":1,\"repeatStart\":96,\"repeatBytes\":64,",
        "\"waveforms\":{\"count\":4,\"bytes\":1024}",
        "\"samples\":{\"dataBytes\":560,\"list\":[{\"length\":400,\"offset\":0},{\"length\":160,\"offset\":400}",
    };
    for (const char* field : fields) EXPECT_NE(json.out.find(field), std::string::npos) << field;
    EXPECT_EQ(json.out.front(), '{');
    EXPECT_EQ(json.out.substr(json.out.size() - 2), "}\n");
}

TEST(Dm2Info, TagAfterPlayerCodeSongWithoutLoopAndErrors) {
    const auto dir = ScratchDirectory("dm2info");
    TestModule coded;
    coded.codeBytes = 3014;
    coded.tracks[0] = coded.tracks[1] = coded.tracks[2] = coded.tracks[3] = {{0, 0}};
    coded.blocks = {Block{}};
    WriteModule(dir / "coded.dm2", coded);
    TestModule endless = coded;
    endless.codeBytes = 0;
    endless.tracks[0].assign(211, {0, 0});
    endless.tracks[1].assign(223, {0, 0});
    WriteModule(dir / "endless.dm2", endless);
    std::ofstream(dir / "junk.dm2") << "not a module";

    const ToolRun run = RunTool(Tool + " " + (dir / "coded.dm2").string() + " " + (dir / "junk.dm2").string() + " " +
                                (dir / "endless.dm2").string());
    EXPECT_EQ(run.exitCode, 1) << "one file could not be read";
    EXPECT_NE(run.out.find("tag \".FNL\" at offset 3014, after the player code\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("song         does not loop within 600.00 s; played for that long\n"), std::string::npos)
        << run.out;
    EXPECT_EQ(run.err,
              "dm2info: " + (dir / "junk.dm2").string() + ": not a module: no \".FNL\" tag at offset 0 or 3014\n");

    const ToolRun none = RunTool(Tool);
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_EQ(none.err.rfind("dm2info: no FILE given", 0), 0u) << none.err;
    std::filesystem::remove_all(dir);
}

}  // namespace
