#pragma once
// The show's command line, the same on every system that has one: --window, --help (or -h) and
// --version; anything else is refused, naming it. Arguments are read in order: the first that
// decides (help, version or a refusal) ends the reading. Free of any system's calls and of the C
// library, so that the Windows executable, which has no C runtime, uses it as it is.

#include <cstdint>

enum class ShowRequest : uint8_t {
    Show,     // run the show
    Help,     // print the help, exit 0
    Version,  // print the version, exit 0
    Refused,  // print the refusal naming `refused`, exit 1
};

struct ShowOptions {
    ShowRequest request = ShowRequest::Show;
    bool windowed = false;          // --window: a window instead of full screen
    const char* refused = nullptr;  // the argument refused
};

inline constexpr char ShowHelpText[] =
    "Usage: morvex [--window]\n"
    "Plays the Morvex music show full screen until Escape is pressed or its window is closed.\n"
    "\n"
    "  --window    run in a resizable window instead of full screen\n"
    "  -h, --help  show this help\n"
    "  --version   show the version\n"
    "\n"
    "Alt+Enter switches between the window and full screen while the show runs.\n"
    "Exit code 1 when the command line is wrong or there is no display to show on.\n";
// The version line is this, the version, then a line end.
inline constexpr char ShowVersionName[] = "morvex (Morvex) ";
// The refusal is these two around the argument.
inline constexpr char ShowRefusalBefore[] = "morvex: unknown option '";
inline constexpr char ShowRefusalAfter[] = "'\nTry 'morvex --help'.\n";

inline constexpr int ShowExitOk = 0;
inline constexpr int ShowExitRefused = 1;

constexpr bool ShowSameText(const char* a, const char* b) {
    for (; *a != '\0' && *a == *b; ++a, ++b) {
    }
    return *a == *b;
}

// Takes the next argument; false once the command line is decided and the rest is not read.
constexpr bool ShowOptionTake(ShowOptions& options, const char* argument) {
    if (ShowSameText(argument, "--window")) {
        options.windowed = true;
        return true;
    }
    if (ShowSameText(argument, "--help") || ShowSameText(argument, "-h")) {
        options.request = ShowRequest::Help;
    } else if (ShowSameText(argument, "--version")) {
        options.request = ShowRequest::Version;
    } else {
        options.request = ShowRequest::Refused;
        options.refused = argument;
    }
    return false;
}
