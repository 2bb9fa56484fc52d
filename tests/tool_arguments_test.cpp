// Every tool reads its command line the same way: one line naming the tool, the option and the
// rule for a mistake, a pointer to its --help, exit code 1 and nothing on standard output; the
// same --version, "-" for standard input, and times in seconds with decimals.

#include "tests/fixtures/run_tool.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

const std::string Tools = std::string(MORVEX_TOOLS_DIR) + "/";
const std::string Module = std::string(MORVEX_SOURCE_DIR) + "/tests/fixtures/handmade.dm2";
const std::string Music = std::string(MORVEX_SOURCE_DIR) + "/assets/module/morvex.dm2src";
const std::string Pages = std::string(MORVEX_SOURCE_DIR) + "/assets/pages/pages.txt";
const char* const AllTools[] = {"dm2render", "dm2analyse",     "dm2compile", "dm2decompile", "embed",    "rixbuild",
                                "pagebuild", "morvex-capture", "dm2play",    "dm2info",      "iconbuild"};

struct Case {
    std::string tool;
    std::string arguments;
    std::string message;
};

void ExpectRefused(const Case& c) {
    const ToolRun run = RunTool(Tools + c.tool + " " + c.arguments);
    EXPECT_EQ(run.exitCode, 1) << c.tool << " " << c.arguments;
    EXPECT_EQ(run.err, c.tool + ": " + c.message + "\nTry '" + c.tool + " --help'.\n") << c.arguments;
    EXPECT_EQ(run.out, "") << c.tool << " " << c.arguments;
}

TEST(ToolArguments, EveryToolRefusesAWrongCommandLineAlike) {
    const Case cases[] = {
        {"dm2render", "", "no MODULE given (or --embedded)"},
        {"dm2render", "--embedded --ticks 1 -o - --bogus", "Option 'bogus' does not exist"},
        {"dm2render", "a.dm2 b.dm2 --ticks 1 -o -", "unexpected argument 'b.dm2' (dm2render renders one MODULE)"},
        {"dm2analyse", "", "no MODULE given (or --embedded)"},
        {"dm2analyse", "--embedded --bogus", "Option 'bogus' does not exist"},
        {"dm2analyse", "a.dm2 b.dm2", "unexpected argument 'b.dm2' (dm2analyse analyses one MODULE)"},
        {"dm2compile", "", "no SOURCE given"},
        {"dm2compile", "x.dm2src -o x.dm2 --bogus", "Option 'bogus' does not exist"},
        {"dm2compile", "a.dm2src b.dm2src -o x.dm2", "unexpected argument 'b.dm2src' (dm2compile compiles one SOURCE)"},
        {"dm2decompile", "", "no MODULE given"},
        {"dm2decompile", "x.dm2 --bogus", "Option 'bogus' does not exist"},
        {"dm2decompile", "a.dm2 b.dm2", "unexpected argument 'b.dm2' (dm2decompile decompiles one MODULE)"},
        {"embed", "", "no INPUT given"},
        {"embed", "--bogus", "Option 'bogus' does not exist"},
        {"embed", "a b --symbol S --header h -o o", "unexpected argument 'b' (embed reads one INPUT)"},
        {"embed", "a --symbol S --header h --pad -4 -o o", "--pad: give a whole number from 0 to 4096, not '-4'"},
        {"rixbuild", "", "no --glyphs given"},
        {"rixbuild", "--bogus", "Option 'bogus' does not exist"},
        {"rixbuild", "stray",
         "unexpected argument 'stray' (rixbuild reads its sources from --glyphs, --logo and "
         "--palette)"},
        {"pagebuild", "", "no PAGES.txt given"},
        {"pagebuild", "--bogus", "Option 'bogus' does not exist"},
        {"pagebuild", "a b --header h -o o", "unexpected argument 'b' (pagebuild reads one PAGES.txt)"},
        {"morvex-capture", "", "no --seconds given"},
        {"morvex-capture", "--seconds 1 --out x --bogus", "Option 'bogus' does not exist"},
        {"morvex-capture", "--seconds 1 --out x stray",
         "unexpected argument 'stray' (morvex-capture takes options only)"},
    };
    for (const Case& c : cases) ExpectRefused(c);
}

// --seconds means the same in every tool: more than 0, decimals allowed, limits in seconds.
TEST(ToolArguments, TimesAreSecondsWithDecimalsAndTheirLimitsAreSaid) {
    const std::string rule = "--seconds: give a number of seconds such as 90 or 1.5, not ";
    const Case cases[] = {
        {"dm2render", Module + " --seconds abc -o -", rule + "'abc'"},
        {"dm2render", Module + " --seconds -1 -o -", rule + "'-1'"},
        {"dm2render", Module + " --seconds 1e9 -o -", rule + "'1e9'"},
        {"dm2render", Module + " --seconds 0 -o -", "--seconds: give more than 0 and at most 24347 seconds, not 0"},
        {"dm2render", Module + " --seconds 30000 -o -",
         "--seconds: give more than 0 and at most 24347 seconds, not 30000"},
        {"dm2render", Module + " --ticks 1.5 -o -", "--ticks: give a whole number from 1 to 1217394, not '1.5'"},
        {"dm2render", Module + " --ticks 2000000 -o -", "--ticks: give a whole number from 1 to 1217394, not 2000000"},
        {"dm2analyse", Module + " --seconds 0", "--seconds: give more than 0 and at most 600 seconds, not 0"},
        {"dm2analyse", Module + " --seconds 100000", "--seconds: give more than 0 and at most 600 seconds, not 100000"},
        {"morvex-capture", "--out x --seconds 1,5", rule + "'1,5'"},
    };
    for (const Case& c : cases) ExpectRefused(c);

    const ToolRun render = RunTool(Tools + "dm2render " + Module + " --seconds 1.5 -o -");
    EXPECT_EQ(render.exitCode, 0) << render.err;
    EXPECT_EQ(render.out.size(), 44u + 75 * 3528) << "1.5 s is 75 ticks";
    const ToolRun analyse = RunTool(Tools + "dm2analyse " + Module + " --seconds 0.3");
    EXPECT_EQ(analyse.exitCode, 0) << analyse.err;
    EXPECT_NE(analyse.out.find("analysed 15 ticks (0.30 s)"), std::string::npos) << analyse.out;
}

TEST(ToolArguments, EveryToolTellsTheProjectsVersion) {
    for (const char* tool : AllTools) {
        const ToolRun run = RunTool(Tools + tool + " --version");
        EXPECT_EQ(run.exitCode, 0) << tool;
        EXPECT_EQ(run.out, std::string(tool) + " (Morvex) " MORVEX_VERSION "\n");
        const ToolRun help = RunTool(Tools + tool + " --help");
        EXPECT_NE(help.out.find("--version"), std::string::npos) << tool;
    }
}

TEST(ToolArguments, ADirectoryOrAMissingFileIsSaidPlainly) {
    const auto dir = ScratchDirectory("arguments-input");
    const std::string d = dir.string();
    const std::string missing = (dir / "missing").string();
    struct Input {
        std::string tool;
        std::string arguments;  // INPUT stands for the file
    };
    const Input inputs[] = {
        {"dm2render", "INPUT --ticks 1 -o out"},
        {"dm2analyse", "INPUT"},
        {"dm2info", "INPUT"},
        {"dm2compile", "INPUT -o out"},
        {"dm2decompile", "INPUT -o out"},
        {"embed", "INPUT --symbol S --header h -o out"},
        {"pagebuild", "INPUT --header h -o out"},
        {"rixbuild", "--glyphs INPUT --logo INPUT --palette INPUT -o out"},
        {"iconbuild", "--logo INPUT --palette INPUT --format svg -o out"},
    };
    for (const Input& input : inputs) {
        for (const auto& [path, problem] : {std::pair{d, ": is a directory, not a file\n"},
                                            std::pair{missing, ": cannot open: No such file or directory\n"}}) {
            std::string arguments = input.arguments;
            for (size_t at; (at = arguments.find("INPUT")) != std::string::npos;) arguments.replace(at, 5, path);
            const ToolRun run = RunTool(Tools + input.tool + " " + arguments);
            EXPECT_EQ(run.exitCode, 1) << input.tool;
            EXPECT_EQ(run.err, input.tool + ": " + path + problem) << input.tool;
        }
    }
    EXPECT_FALSE(std::filesystem::exists("out"));
    std::filesystem::remove_all(dir);
}

// The text after the first line: generated sources name their input there.
std::string AfterFirstLine(const std::string& text) { return text.substr(text.find('\n') + 1); }

TEST(ToolArguments, ADashReadsStandardInput) {
    struct Pair {
        std::string fromFile;
        std::string fromInput;
        bool namesInput;
    };
    const Pair pairs[] = {
        {"dm2render " + Module + " --ticks 20 -o -", "dm2render - --ticks 20 -o - < " + Module, false},
        {"dm2analyse " + Module + " --seconds 1", "dm2analyse - --seconds 1 < " + Module, false},
        {"dm2compile " + Music + " -o -", "dm2compile - -o - < " + Music, false},
        {"dm2decompile " + Module, "dm2decompile - < " + Module, true},
        {"pagebuild " + Pages + " --header h -o -", "pagebuild - --header h -o - < " + Pages, true},
        {"embed " + Module + " --symbol S --header h -o -", "embed - --symbol S --header h -o - < " + Module, true},
    };
    for (const Pair& pair : pairs) {
        const ToolRun file = RunTool(Tools + pair.fromFile);
        const ToolRun input = RunTool(Tools + pair.fromInput);
        EXPECT_EQ(input.exitCode, 0) << pair.fromInput << "\n" << input.err;
        EXPECT_FALSE(file.out.empty()) << pair.fromFile;
        if (pair.namesInput) {
            EXPECT_TRUE(AfterFirstLine(file.out) == AfterFirstLine(input.out)) << pair.fromInput;
        } else {
            EXPECT_TRUE(file.out == input.out) << pair.fromInput;
        }
    }
    const ToolRun bad = RunTool("echo 'waveform' | " + Tools + "dm2compile - -o -");
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_EQ(bad.err.rfind("standard input:1: ", 0), 0u) << bad.err;
}

}  // namespace
