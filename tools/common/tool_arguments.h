#pragma once
// The command lines of the tools, read and refused the same way in every tool. A check that
// refuses an argument throws cxxopts' exception with a message naming the option and the rule;
// the tool catches it with cxxopts' own and leaves through ArgumentError.

#include <cxxopts.hpp>

#include <cstdint>
#include <string>

// Reports a mistake in `tool`'s command line on stderr, "TOOL: MESSAGE" followed by a pointer to
// its --help, and returns the exit code to leave with (1).
int ArgumentError(const std::string& tool, const std::string& message);

// Adds -h/--help and --version, which every tool has.
void AddStandardOptions(cxxopts::Options& options);
// Prints the help (followed by `notes`) or the version when asked; returns true if it did. A
// standard output that cannot take it ends the tool with the reason and exit code 1.
bool AnswerHelpOrVersion(const cxxopts::Options& options, const cxxopts::ParseResult& args, const std::string& notes);
// "TOOL (Morvex) VERSION", the project's version.
std::string ToolVersion(const std::string& tool);

// Refuses arguments that no option or positional took; `expected` says what the tool takes.
void RefuseExtraArguments(const cxxopts::ParseResult& args, const std::string& expected);
// A time in seconds, such as 90 or 1.5, greater than 0 and at most `most`.
double SecondsArgument(const std::string& option, const std::string& text, double most);
// A time in seconds, such as 0 or 1.5, at most `most`: a moment of a run.
double MomentArgument(const std::string& option, const std::string& text, double most);
// A whole number from `least` to `most`.
uint64_t CountArgument(const std::string& option, const std::string& text, uint64_t least, uint64_t most);
