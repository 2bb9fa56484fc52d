#pragma once
// The command lines of the tools, read and refused the same way in every tool.

#include <string>

// Reports a mistake in `tool`'s command line on stderr, "TOOL: MESSAGE" followed by a pointer to
// its --help, and returns the exit code to leave with (1).
int ArgumentError(const std::string& tool, const std::string& message);
