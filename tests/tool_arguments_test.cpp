// Every tool refuses a wrong command line the same way: one line naming the tool and the mistake,
// a pointer to its --help, exit code 1 and nothing on standard output.

#include "tests/fixtures/run_tool.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    std::string tool;
    std::string arguments;
    std::string message;
};

TEST(ToolArguments, EveryToolRefusesAWrongCommandLineAlike) {
    const Case cases[] = {
        {"dm2render", "", "no MODULE given (or --embedded)"},
        {"dm2render", "--embedded --ticks 1 -o - --bogus", "Option \u2018bogus\u2019 does not exist"},
        {"dm2analyse", "", "no MODULE given (or --embedded)"},
        {"dm2analyse", "--embedded --bogus", "Option \u2018bogus\u2019 does not exist"},
        {"dm2compile", "", "no SOURCE given"},
        {"dm2compile", "x.dm2src -o x.dm2 --bogus", "Option \u2018bogus\u2019 does not exist"},
        {"embed", "", "missing input"},
        {"embed", "--bogus", "Option \u2018bogus\u2019 does not exist"},
        {"rixbuild", "", "no --glyphs given"},
        {"rixbuild", "--bogus", "Option \u2018bogus\u2019 does not exist"},
        {"pagebuild", "", "missing input"},
        {"pagebuild", "--bogus", "Option \u2018bogus\u2019 does not exist"},
        {"morvex-capture", "", "no --seconds given"},
        {"morvex-capture", "--seconds 1 --out x --bogus", "Option \u2018bogus\u2019 does not exist"},
    };
    for (const Case& c : cases) {
        const ToolRun run = RunTool(std::string(MORVEX_TOOLS_DIR) + "/" + c.tool + " " + c.arguments);
        EXPECT_EQ(run.exitCode, 1) << c.tool << " " << c.arguments;
        EXPECT_EQ(run.err, c.tool + ": " + c.message + "\nTry '" + c.tool + " --help'.\n") << c.arguments;
        EXPECT_EQ(run.out, "") << c.tool << " " << c.arguments;
    }
}

}  // namespace
