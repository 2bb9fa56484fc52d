#include "platform/sdl/sdl_options.h"

#include "platform/sdl/sdl_video.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int GoOn = -1;
constexpr int ExitOk = 0;
constexpr int ExitRefused = 1;

constexpr const char* Help =
    "Usage: morvex [--window]\n"
    "Plays the Morvex music show full screen until Escape is pressed or its window is closed.\n"
    "\n"
    "  --window    run in a resizable window instead of full screen\n"
    "  -h, --help  show this help\n"
    "  --version   show the version\n"
    "\n"
    "Alt+Enter switches between the window and full screen while the show runs.\n"
    "Exit code 1 when the command line is wrong or there is no display to show on.\n";

int Refuse(const char* argument) {
    std::fprintf(stderr, "morvex: unknown option '%s'\nTry 'morvex --help'.\n", argument);
    return ExitRefused;
}

}  // namespace

int SdlReadOptions(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        if (std::strcmp(argument, "--window") == 0) {
            sdlWindowed = true;
        } else if (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0) {
            std::fputs(Help, stdout);
            return std::fflush(stdout) == 0 ? ExitOk : ExitRefused;
        } else if (std::strcmp(argument, "--version") == 0) {
            std::fputs("morvex (Morvex) " MORVEX_VERSION "\n", stdout);
            return std::fflush(stdout) == 0 ? ExitOk : ExitRefused;
        } else {
            return Refuse(argument);
        }
    }
    return GoOn;
}
