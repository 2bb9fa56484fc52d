// The show on SDL2: the process entry of a native program.

#include "platform/sdl/sdl_options.h"
#include "platform/sdl/sdl_video.h"
#include "shell/entry.h"

#include <cstdio>

namespace {

// Exit code of a show that cannot start.
constexpr int ExitNoDisplay = 1;

}  // namespace

int main(int argc, char** argv) {
    if (const int code = SdlReadOptions(argc, argv); code >= 0) return code;
    // Said here in plain words: the shell's own message names the Windows display step.
    if (!SdlVideoUp()) {
        std::fputs(
            "morvex: no display to show on (DISPLAY and WAYLAND_DISPLAY name none that can be opened); "
            "start it from a graphical session\n",
            stderr);
        return ExitNoDisplay;
    }
    ProcessEntry();
}
