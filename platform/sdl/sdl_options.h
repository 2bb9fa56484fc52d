#pragma once
// The native show's command line: --help, --version and --window. Anything else is refused
// before the show starts.

// Reads the command line; returns -1 to go on with the show, or the exit code to leave with once
// the help, the version or the refusal has been written.
int SdlReadOptions(int argc, char** argv);
