// The native show's command line, through the executable: help and version without a display,
// a wrong option refused before the show starts, and no display said in plain words.

#include "tests/fixtures/run_tool.h"

#include <gtest/gtest.h>

namespace {

// No display at all: an option that started the show would end in the no-display message.
std::string WithoutDisplay(const std::string& arguments) {
    const auto dir = ScratchDirectory("show-options");
    return "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_RUNTIME_DIR=" + dir.string() + " " +
           MORVEX_SHOW_PATH + " " + arguments;
}

TEST(ShowOptions, HelpAndVersionAnswerWithoutStartingTheShow) {
    const ToolRun help = RunTool(WithoutDisplay("--help"));
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.out.rfind("Usage: morvex [--window]\n", 0), 0u) << help.out;
    for (const char* told : {"--window", "--version", "Alt+Enter", "Exit code"})
        EXPECT_NE(help.out.find(told), std::string::npos) << told;
    EXPECT_EQ(help.err, "");
    const ToolRun version = RunTool(WithoutDisplay("--version"));
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "morvex (Morvex) " MORVEX_VERSION "\n");
}

TEST(ShowOptions, AWrongCommandLineIsRefusedBeforeTheShowStarts) {
    for (const std::string argument : {"--bogus", "--fullscreen", "song.dm2", "-w"}) {
        const ToolRun run = RunTool(WithoutDisplay("--window " + argument));
        EXPECT_EQ(run.exitCode, 1) << argument;
        EXPECT_EQ(run.err, "morvex: unknown option '" + argument + "'\nTry 'morvex --help'.\n");
        EXPECT_EQ(run.out, "");
    }
}

TEST(ShowOptions, WithoutADisplayItSaysSoInPlainWords) {
    for (const std::string arguments : {"", "--window"}) {
        const ToolRun run = RunTool(WithoutDisplay(arguments));
        EXPECT_EQ(run.exitCode, 1) << arguments;
        EXPECT_NE(run.err.find("morvex: no display to show on"), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("DirectDraw"), std::string::npos) << "the Windows message is not for Linux";
    }
}

}  // namespace
