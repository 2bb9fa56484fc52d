#pragma once
// The terminal while dm2play shows its status line: keys one at a time without echo, the cursor
// hidden, and everything put back on every way out, Ctrl-C and other signals included.

#include <cstdint>
#include <string>

// Switches standard input to single keys; false if it is not a terminal.
bool TerminalTakeKeys();
// Puts the terminal back as it was; harmless when nothing was changed.
void TerminalRestore();
// Waits up to `milliseconds` for input and returns the bytes read (empty on time-out).
std::string TerminalReadKeys(int32_t milliseconds);
// Rewrites the current line of standard output with `text`.
void TerminalShowLine(const std::string& text);
