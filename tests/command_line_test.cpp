// The show's command line as a rule: the options every system's show takes, and the Windows way
// of splitting one command line into arguments, which the Windows show does itself.
#include "platform/command_line.h"
#include "platform/show_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Split(const std::string& line, uint32_t capacity = 64) {
    std::vector<std::string> arguments;
    std::vector<char> argument(capacity + 1, '#');
    for (const char* rest = line.c_str();
         (rest = CommandLineNextArgument(rest, argument.data(), capacity)) != nullptr;) {
        EXPECT_EQ(argument[capacity], '#') << "written past the capacity";
        arguments.emplace_back(argument.data());
    }
    return arguments;
}

struct SplitCase {
    const char* line;
    std::vector<std::string> arguments;
};

TEST(CommandLineRule, SplitsArgumentsAsTheSystemsRuntimeDoes) {
    const SplitCase cases[] = {
        {"", {}},
        {" \t  ", {}},
        {"--window", {"--window"}},
        {"  --window\t--help  ", {"--window", "--help"}},
        {R"("--window")", {"--window"}},
        {R"(--win"dow")", {"--window"}},
        {R"("abc" d e)", {"abc", "d", "e"}},
        {R"(a\\b d"e f"g h)", {R"(a\\b)", "de fg", "h"}},
        {R"(a\\\"b c d)", {R"(a\"b)", "c", "d"}},
        {R"(a\\\\"b c" d e)", {R"(a\\b c)", "d", "e"}},
        {R"(a"b"" c d)", {R"(ab" c d)"}},
        {R"("" x)", {"", "x"}},
        {R"("unended quote)", {"unended quote"}},
        {R"(ends\\)", {R"(ends\\)"}},
    };
    for (const SplitCase& c : cases) EXPECT_EQ(Split(c.line), c.arguments) << c.line;
}

TEST(CommandLineRule, SkipsTheProgramsNameWithoutReadingEscapes) {
    const std::pair<const char*, const char*> cases[] = {
        {"morvex.exe --help", " --help"},
        {R"("C:\Program Files\Morvex\morvex.exe" --window)", " --window"},
        {R"(C:\games\morvex.exe)", ""},
        {R"("C:\no end)", ""},
        {"", ""},
    };
    for (const auto& [line, rest] : cases) EXPECT_STREQ(CommandLineSkipProgram(line), rest) << line;
}

TEST(CommandLineRule, CutsAnArgumentLongerThanItsBufferAndReadsTheNextWhole) {
    EXPECT_EQ(Split("--window --help", 4), (std::vector<std::string>{"--w", "--h"}));
    EXPECT_EQ(Split(R"("a b c" d)", 2), (std::vector<std::string>{"a", "d"}));
    char none[1] = {'#'};
    EXPECT_EQ(CommandLineNextArgument("--help", none, 0), nullptr) << "nothing can be read into no room";
    EXPECT_EQ(none[0], '#');
}

struct OptionsCase {
    std::vector<const char*> arguments;
    ShowRequest request;
    bool windowed;
    const char* refused;
};

ShowOptions Read(const std::vector<const char*>& arguments) {
    ShowOptions options;
    for (const char* argument : arguments)
        if (!ShowOptionTake(options, argument)) break;
    return options;
}

TEST(ShowOptionRule, TakesTheOptionsAndRefusesTheFirstUnknownArgument) {
    const OptionsCase cases[] = {
        {{}, ShowRequest::Show, false, nullptr},
        {{"--window"}, ShowRequest::Show, true, nullptr},
        {{"--window", "--window"}, ShowRequest::Show, true, nullptr},
        {{"--help"}, ShowRequest::Help, false, nullptr},
        {{"-h"}, ShowRequest::Help, false, nullptr},
        {{"--version"}, ShowRequest::Version, false, nullptr},
        {{"--window", "--version"}, ShowRequest::Version, true, nullptr},
        {{"--help", "--bogus"}, ShowRequest::Help, false, nullptr},
        {{"--bogus", "--help"}, ShowRequest::Refused, false, "--bogus"},
        {{"--window", "song.dm2"}, ShowRequest::Refused, true, "song.dm2"},
        {{""}, ShowRequest::Refused, false, ""},
        {{"--WINDOW"}, ShowRequest::Refused, false, "--WINDOW"},
        {{"--win"}, ShowRequest::Refused, false, "--win"},
        {{"--windows"}, ShowRequest::Refused, false, "--windows"},
        {{"-w"}, ShowRequest::Refused, false, "-w"},
    };
    for (const OptionsCase& c : cases) {
        const ShowOptions options = Read(c.arguments);
        const std::string what = c.arguments.empty() ? "(none)" : c.arguments[0];
        EXPECT_EQ(options.request, c.request) << what;
        EXPECT_EQ(options.windowed, c.windowed) << what;
        if (c.refused == nullptr)
            EXPECT_EQ(options.refused, nullptr) << what;
        else
            EXPECT_STREQ(options.refused, c.refused) << what;
    }
}

// A Windows command line through both rules, as the Windows show reads it.
TEST(ShowOptionRule, ReadsAWindowsCommandLine) {
    const std::string line = R"("C:\Program Files\Morvex\morvex.exe" "--window" --bo"gus" --help)";
    std::vector<std::string> arguments = Split(CommandLineSkipProgram(line.c_str()));
    std::vector<const char*> pointers;
    for (const std::string& argument : arguments) pointers.push_back(argument.c_str());
    const ShowOptions options = Read(pointers);
    EXPECT_EQ(options.request, ShowRequest::Refused);
    EXPECT_TRUE(options.windowed);
    EXPECT_STREQ(options.refused, "--bogus");
}

}  // namespace
