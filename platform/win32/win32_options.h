#pragma once
// The Windows show's command line: --window, --help and --version, anything else refused, read
// before anything else happens.

// Reads the command line: sets win32Windowed, or answers the help, the version or the refusal and
// returns the exit code to end with; -1 to go on with the show.
int Win32ReadOptions();
